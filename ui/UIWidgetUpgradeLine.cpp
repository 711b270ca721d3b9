/*
 * Shows one upgradable property and buys through it. Setup stores the property and writes the
 * texts and the bar from it. Two subscriptions, held from OnEnable to OnDisable, do the rest: a
 * click buys, and a change of the bank recolours the button. A purchase rewrites no text here; the
 * texts change at the next Setup.
 */
#include "ui/UIWidgetUpgradeLine.h"

#include "economy/Bank.h"
#include "engine/Reflection.h"
#include "engine/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/ButtonUpgrade.h"
#include "ui/SFX.h"
#include "ui/UIWidgetProgressBarUpgrade.h"

#include <string>

void UIWidgetUpgradeLine::Reflect(engine::FieldList<UIWidgetUpgradeLine>& f) {
    f.Add("imgIcon", &UIWidgetUpgradeLine::imgIcon)
        .Add("progressBar", &UIWidgetUpgradeLine::progressBar)
        .Add("textPrice", &UIWidgetUpgradeLine::textPrice)
        .Add("priceLabel", &UIWidgetUpgradeLine::priceLabel)
        .Add("buttonUpgrade", &UIWidgetUpgradeLine::buttonUpgrade)
        .Add("imgButtonPurchase", &UIWidgetUpgradeLine::imgButtonPurchase)
        .Add("colorActive", &UIWidgetUpgradeLine::colorActive)
        .Add("colorInactive", &UIWidgetUpgradeLine::colorInactive)
        .Add("textLevelMin", &UIWidgetUpgradeLine::textLevelMin)
        .Add("textLevelMax", &UIWidgetUpgradeLine::textLevelMax);
}

void UIWidgetUpgradeLine::Reset() {
    colorActive = {0, 1, 0, 1};
    colorInactive = {0.5f, 0.5f, 0.5f, 1};
}

// Replaces the first "{price}" only. With price "50", "Buy {price} now" has the mark at 4 and
// gives "Buy 50 now"; a label without the mark, "Buy ", gives "Buy 50".
std::string UIWidgetUpgradeLine::PriceLabel(const std::string& price) const {
    const auto at = priceLabel.find("{price}");
    if (at == std::string::npos)
        return priceLabel.empty() ? price : priceLabel + price;
    // 7 is the length of "{price}", so the two must change together.
    return priceLabel.substr(0, at) + price + priceLabel.substr(at + 7);
}

void UIWidgetUpgradeLine::Setup(UpgradableProperty upgradableProperty) {
    // The parameter is moved from here, so everything below reads the stored copy.
    upgradableProperty_ = std::move(upgradableProperty);
    const UpgradableProperty& p = *upgradableProperty_;
    if (engine::Text* price = textPrice.get())
        price->text = p.isMaxed() ? TEXT_MAXED : PriceLabel(p.priceToUpgrade().ToString());
    // A property without a block leaves the two bounds with their earlier text.
    if (const auto& block = p.upgradeBlock()) {
        if (engine::Text* min = textLevelMin.get())
            min->text = std::to_string(block->firstLevel) + " lvl";
        if (engine::Text* max = textLevelMax.get())
            max->text = std::to_string(block->lastLevel) + " lvl";
    }
    if (UIWidgetProgressBarUpgrade* bar = progressBar.get())
        bar->SetProgress(p.levelNormalized(), std::to_string(p.level()));
    // The colour depends on the new price, and no bank event need follow to set it.
    UpdateButtonColor();
}

void UIWidgetUpgradeLine::Activate() {
    sceneObject().SetActive(true);
}

void UIWidgetUpgradeLine::Deactivate() {
    sceneObject().SetActive(false);
}

void UIWidgetUpgradeLine::OnEnable() {
    if (ButtonUpgrade* button = buttonUpgrade.get())
        click_ = button->OnClickEvent.SubscribeScoped([this] { OnClick(); });
    bank_ = Bank::instance().OnBankStateChangedEvent.SubscribeScoped([this](Bank&) { UpdateButtonColor(); });
}

// Both callbacks capture this object, so neither subscription is kept while it is disabled.
void UIWidgetUpgradeLine::OnDisable() {
    click_.Reset();
    bank_.Reset();
}

void UIWidgetUpgradeLine::OnClick() {
    SFX::PlayClick();
    if (upgradableProperty_)
        upgradableProperty_->Upgrade(); // maxed lines buy nothing
}

void UIWidgetUpgradeLine::UpdateButtonColor() {
    engine::Image* image = imgButtonPurchase.get();
    if (!image)
        return;
    const UpgradableProperty* p = upgradableProperty_ ? &*upgradableProperty_ : nullptr;
    // The order matters: the price is asked only of a property that exists and is not maxed.
    const bool affordable = p && !p->isMaxed() && Bank::instance().IsEnoughCrypto(p->priceToUpgrade());
    image->color = affordable ? colorActive : colorInactive;
}
