/*
 * Fills the build popup from the workshop that was clicked and starts its construction on request.
 * Show opens the popup, stores the workshop and tints the button; while the popup is enabled, bank
 * changes run the same tinting again. The workshop is held by a Ref and looked up at each use, so
 * both the tint and the click cope with having none.
 */
#include "ui/UIPopupBuild.h"

#include "economy/Bank.h"
#include "engine/Reflection.h"
#include "engine/Renderer.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "production/Workshop.h"
#include "production/WorkshopInfo.h"
#include "ui/SFX.h"

void UIPopupBuild::Reflect(engine::FieldList<UIPopupBuild>& f) {
    f.Add("imgIcon", &UIPopupBuild::imgIcon)
        .Add("textTitle", &UIPopupBuild::textTitle)
        .Add("textDescription", &UIPopupBuild::textDescription)
        .Add("buttonBuild", &UIPopupBuild::buttonBuild)
        .Add("imgButtonBuild", &UIPopupBuild::imgButtonBuild)
        .Add("colorActive", &UIPopupBuild::colorActive)
        .Add("colorInactive", &UIPopupBuild::colorInactive)
        .Inherit<UIPopup>();
}

void UIPopupBuild::Reset() {
    // The same values as the member initialisers in the header; change both together.
    colorActive = {0, 1, 0, 1};
    colorInactive = {0.5f, 0.5f, 0.5f, 1};
}

void UIPopupBuild::Show(engine::Component* sender) {
    UIPopup::Show();
    if (auto* workshop = dynamic_cast<Workshop*>(sender))
        SetupAsWorkshop(*workshop);
    // Needed although OnEnable tints too: the popup is shown before the new workshop is stored, so
    // a tint made during that step would judge the previous one.
    UpdateButtonColor();
}

void UIPopupBuild::SetupAsWorkshop(Workshop& workshop) {
    // Stored ahead of the info check: a workshop without info still becomes the one to build,
    // while icon and texts keep their earlier values.
    workshopToBuild_ = &workshop;
    const WorkshopInfo* info = workshop.info.get();
    if (!info)
        return;
    if (engine::Image* icon = imgIcon.get()) {
        icon->sprite = info->icon;
        // The building it will become, as the upgrade popup shows a built one.
        const engine::Transform* built = workshop.buildedVisual.get();
        const engine::Renderer* r = built ? built->GetComponent<engine::Renderer>() : nullptr;
        // Assigned even when null, so the previous workshop's picture does not linger.
        icon->art = r ? r->art.get() : nullptr;
    }
    if (engine::Text* title = textTitle.get())
        title->text = info->title;
    if (engine::Text* description = textDescription.get())
        description->text = "Build for: " + info->buildPrice.ToString();
}

void UIPopupBuild::UpdateButtonColor() {
    engine::Image* image = imgButtonBuild.get();
    if (!image)
        return;
    const Workshop* workshop = workshopToBuild_.get();
    // A missing workshop or info counts as not affordable. The result only picks the tint; the
    // click handler does not consult it.
    const bool affordable =
        workshop && workshop->info && Bank::instance().IsEnoughCrypto(workshop->info->buildPrice);
    image->color = affordable ? colorActive : colorInactive;
}

void UIPopupBuild::OnWorkShopBuild() {
    SFX::PlayClick();
    if (Workshop* workshop = workshopToBuild_.get())
        workshop->StartBuilding();
    Hide();
}

void UIPopupBuild::OnEnable() {
    UIPopup::OnEnable();
    build_ = Listen(buttonBuild, [this] { OnWorkShopBuild(); });
    bank_ = Bank::instance().OnBankStateChangedEvent.SubscribeScoped([this](Bank&) { UpdateButtonColor(); });
    UpdateButtonColor();
}

void UIPopupBuild::OnDisable() {
    // Both handlers capture this, so they are dropped before the base closes down its own part.
    build_.Reset();
    bank_.Reset();
    UIPopup::OnDisable();
}
