#pragma once
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"
#include "ui/UIPopup.h"

namespace engine {
class Image;
class Text;
class VectorArt;
} // namespace engine
class Loader;
class UIWidgetUpgradeLine;
class Workshop;

// The screen on which the player buys levels for a built workshop (speed and income) or an
// active loader (speed and capacity).
class UIPopupUpgrades : public UIPopup {
public:
    engine::Ref<engine::Image> imgIcon;
    engine::Ref<engine::Text> textTitle;
    engine::Ref<engine::Text> textDescription;
    engine::Ref<UIWidgetUpgradeLine> upgradeLineSpeed;
    engine::Ref<UIWidgetUpgradeLine> upgradeLineIncome;
    engine::Ref<UIWidgetUpgradeLine> upgradeLineCapacity;

    // Opens the popup and sets it up for a loader or a workshop sender; any other sender (or
    // none) leaves the previous content on screen.
    void Show(engine::Component* sender);
    // After a level-up: rewrites description and lines when the popup belongs to that object
    // (open or not); a level-up of any other object leaves it alone.
    void UpdateVisual(Workshop& workshop);
    void UpdateVisual(Loader& loader);

    // The object the popup was last set up for, or nullptr.
    engine::Component* shownObject() const { return shown_.get(); }

    static void Reflect(engine::FieldList<UIPopupUpgrades>& f);

private:
    void SetupAsWorkshop(Workshop& workshop);
    void SetupAsLoader(Loader& loader);
    void Refresh(Workshop& workshop);
    void Refresh(Loader& loader);
    // The header: the icon sprite, drawn as the picture of the thing shown when it has one.
    void SetHeader(const std::string& icon, const std::string& title, engine::VectorArt* picture);

    engine::Ref<engine::Component> shown_;
};
