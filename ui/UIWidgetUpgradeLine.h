#pragma once
#include "economy/UpgradableProperty.h"
#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"

#include <optional>
#include <string>

namespace engine {
class Image;
class Text;
} // namespace engine
class ButtonUpgrade;
class UIWidgetProgressBarUpgrade;

// One upgrade line of the upgrade popup: price, level bar, block bounds and a hold-to-repeat
// purchase button tinted by whether the bank can pay. Each click buys through the property it
// was last given.
class UIWidgetUpgradeLine : public engine::Component {
public:
    static constexpr const char* TEXT_MAXED = "MAX";

    engine::Ref<engine::Image> imgIcon;
    engine::Ref<UIWidgetProgressBarUpgrade> progressBar;
    engine::Ref<engine::Text> textPrice;
    engine::Ref<ButtonUpgrade> buttonUpgrade;
    engine::Ref<engine::Image> imgButtonPurchase;
    engine::Color colorActive{0, 1, 0, 1};
    engine::Color colorInactive{0.5f, 0.5f, 0.5f, 1};
    engine::Ref<engine::Text> textLevelMin;
    engine::Ref<engine::Text> textLevelMax;
    // What the buy button says; "{price}" stands for the price. Empty shows the price alone.
    std::string priceLabel;

    void Setup(UpgradableProperty upgradableProperty);
    void Activate();
    void Deactivate();

    const std::optional<UpgradableProperty>& upgradableProperty() const { return upgradableProperty_; }

    void OnEnable() override;
    void OnDisable() override;
    void Reset() override;
    static void Reflect(engine::FieldList<UIWidgetUpgradeLine>& f);

private:
    void OnClick();
    void UpdateButtonColor();
    std::string PriceLabel(const std::string& price) const;

    std::optional<UpgradableProperty> upgradableProperty_;
    engine::Subscription click_;
    engine::Subscription bank_;
};
