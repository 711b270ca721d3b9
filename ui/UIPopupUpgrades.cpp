/*
 * Sets one popup up for either a workshop or a loader and keeps its levels current. Show picks the
 * setup by the sender's type; the setup records the object in shown_, fills the header and calls
 * Refresh, which rewrites the description and hands each line in use a new UpgradableProperty.
 * UpdateVisual goes straight to Refresh, and only for the recorded object, so a level-up leaves
 * the header alone. Since both kinds share the same lines, each Refresh turns on the one its
 * object needs and turns off the other's.
 */
#include "ui/UIPopupUpgrades.h"

#include "core/LoaderState.h"
#include "economy/UpgradableProperty.h"
#include "engine/Reflection.h"
#include "engine/Renderer.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "production/Loader.h"
#include "production/LoaderInfo.h"
#include "production/Workshop.h"
#include "production/WorkshopInfo.h"
#include "ui/UIWidgetUpgradeLine.h"

#include <algorithm>
#include <cmath>
#include <string>

using Kelvane::Tools::BigNumber;

namespace {

// The level's place in its block, kept within the bar; a block of one level shows full.
float PositionInBlock(int level, const UpgradeBlock& block) {
    const int span = block.lastLevel - block.firstLevel;
    // Also keeps the division below away from a span of zero.
    if (span <= 0)
        return 1.0f;
    // For a block from 10 to 20, level 15 gives 5 / 10 = 0.5, and level 8 gives -0.2, held at 0.
    // Without the casts the integer division would give 0 for every level inside the block.
    return std::clamp(static_cast<float>(level - block.firstLevel) / static_cast<float>(span), 0.0f, 1.0f);
}

// The bank's division works in hundredths of the divisor: a period under half a hundredth of a
// second would divide by 0, so it counts as one hundredth.
BigNumber IncomePerSecond(const WorkshopState& s) {
    // Caught first, because a NaN would fail the comparison below and be counted as 0.01 s,
    // showing a hundredfold income.
    if (!std::isfinite(s.period))
        return BigNumber(0);
    // A period of 0.004 s is 0.4 hundredths, which rounds to 0, so 0.01 is used; 0.006 s rounds to
    // 1 and stays as it is. Zero and negative periods become 0.01 too.
    const float period = std::nearbyint(static_cast<double>(s.period) * 100.0) >= 1.0 ? s.period : 0.01f;
    return s.incomePerPeriod / period;
}

} // namespace

void UIPopupUpgrades::Reflect(engine::FieldList<UIPopupUpgrades>& f) {
    f.Add("imgIcon", &UIPopupUpgrades::imgIcon)
        .Add("textTitle", &UIPopupUpgrades::textTitle)
        .Add("textDescription", &UIPopupUpgrades::textDescription)
        .Add("upgradeLineSpeed", &UIPopupUpgrades::upgradeLineSpeed)
        .Add("upgradeLineIncome", &UIPopupUpgrades::upgradeLineIncome)
        .Add("upgradeLineCapacity", &UIPopupUpgrades::upgradeLineCapacity)
        .Inherit<UIPopup>();
}

void UIPopupUpgrades::Show(engine::Component* sender) {
    UIPopup::Show();
    if (auto* loader = dynamic_cast<Loader*>(sender))
        SetupAsLoader(*loader);
    else if (auto* workshop = dynamic_cast<Workshop*>(sender))
        SetupAsWorkshop(*workshop);
}

void UIPopupUpgrades::UpdateVisual(Workshop& workshop) {
    if (shown_ == &workshop)
        Refresh(workshop);
}

void UIPopupUpgrades::UpdateVisual(Loader& loader) {
    if (shown_ == &loader)
        Refresh(loader);
}

namespace {
// The picture a workshop is drawn with once built, or a loader's.
engine::VectorArt* PictureOf(const engine::Component& shown, const engine::Transform* built) {
    const engine::Renderer* r = built ? built->GetComponent<engine::Renderer>() : nullptr;
    // Reached for a loader, which passes no built visual, and for a workshop whose visual is
    // missing or has no renderer on it.
    if (!r)
        r = shown.GetComponentInChildren<engine::Renderer>(true);
    return r ? r->art.get() : nullptr;
}
} // namespace

void UIPopupUpgrades::SetHeader(const std::string& icon, const std::string& title,
                                engine::VectorArt* picture) {
    if (engine::Image* image = imgIcon.get()) {
        image->sprite = icon;
        // Set even when null; otherwise the picture of the object shown before would stay over the
        // new icon.
        image->art = picture;
    }
    if (engine::Text* text = textTitle.get())
        text->text = title;
}

void UIPopupUpgrades::SetupAsWorkshop(Workshop& workshop) {
    // Recorded before the info check, so later level-ups still reach this popup when the header
    // could not be filled.
    shown_ = &workshop;
    if (const WorkshopInfo* info = workshop.info.get())
        SetHeader(info->icon, info->title, PictureOf(workshop, workshop.buildedVisual.get()));
    Refresh(workshop);
}

void UIPopupUpgrades::SetupAsLoader(Loader& loader) {
    shown_ = &loader;
    // A loader without info gets neither a new header nor new lines, since its Refresh needs info
    // for the capacity limit; a workshop's Refresh needs only the state.
    if (const LoaderInfo* info = loader.info.get())
        SetHeader(info->icon, info->title, PictureOf(loader, nullptr));
    Refresh(loader);
}

void UIPopupUpgrades::Refresh(Workshop& workshop) {
    const WorkshopState* s = workshop.state();
    if (!s)
        return;
    if (engine::Text* text = textDescription.get())
        text->text =
            "Speed lvl: " + std::to_string(s->levelSpeed) + "\nIncome: " + IncomePerSecond(*s).ToString();
    if (UIWidgetUpgradeLine* line = upgradeLineCapacity.get())
        line->Deactivate();
    if (UIWidgetUpgradeLine* line = upgradeLineIncome.get())
        line->Activate();
    // The callbacks below can run long after this call, when the workshop may be gone. They
    // capture a Ref and look it up on each click, so a vanished workshop makes the click do
    // nothing.
    const engine::Ref<Workshop> target(&workshop);
    if (UIWidgetUpgradeLine* line = upgradeLineSpeed.get())
        line->Setup(UpgradableProperty(
            workshop, UpgradeKind::Speed,
            [target] {
                if (auto* o = target.get())
                    o->LevelUpSpeed();
            },
            s->levelSpeed, PositionInBlock(s->levelSpeed, s->currentUpgradeBlockSpeed)));
    if (UIWidgetUpgradeLine* line = upgradeLineIncome.get())
        line->Setup(UpgradableProperty(
            workshop, UpgradeKind::Income,
            [target] {
                if (auto* o = target.get())
                    o->LevelUpIncome();
            },
            s->levelIncome, PositionInBlock(s->levelIncome, s->currentUpgradeBlockIncome)));
}

void UIPopupUpgrades::Refresh(Loader& loader) {
    const LoaderState* s = loader.state().get();
    const LoaderInfo* info = loader.info.get();
    if (!s || !info)
        return;
    if (engine::Text* text = textDescription.get())
        text->text =
            "Speed lvl: " + std::to_string(s->levelSpeed) + "\nCapacity: " + std::to_string(s->capacity);
    // The last setup may have been for a workshop, which leaves this line off and the income line
    // on.
    if (UIWidgetUpgradeLine* line = upgradeLineCapacity.get())
        line->Activate();
    if (UIWidgetUpgradeLine* line = upgradeLineIncome.get())
        line->Deactivate();
    const engine::Ref<Loader> target(&loader);
    if (UIWidgetUpgradeLine* line = upgradeLineSpeed.get())
        line->Setup(UpgradableProperty(
            loader, UpgradeKind::Speed,
            [target] {
                if (auto* o = target.get())
                    o->LevelUpSpeed();
            },
            s->levelSpeed, PositionInBlock(s->levelSpeed, s->currentUpgradeBlockSpeed)));
    // A level above the maximum (an edited save) shows as a full bar.
    const float capacityShare =
        info->capacityMax > 0
            ? std::clamp(static_cast<float>(s->capacityLevel) / static_cast<float>(info->capacityMax), 0.0f,
                         1.0f)
            : 1.0f;
    // With capacityLevel 3 and capacityMax 12 the share is 0.25; a capacityMax of 0 or less fills
    // the bar without dividing. The line gets the level, while the description shows the capacity
    // itself.
    if (UIWidgetUpgradeLine* line = upgradeLineCapacity.get())
        line->Setup(UpgradableProperty(
            loader, UpgradeKind::Capacity,
            [target] {
                if (auto* o = target.get())
                    o->LevelUpCapacity();
            },
            s->capacityLevel, capacityShare));
}
