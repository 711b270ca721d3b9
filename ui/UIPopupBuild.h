#pragma once
#include "engine/Color.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"
#include "ui/UIPopup.h"

namespace engine {
class Image;
class Text;
} // namespace engine
class Workshop;

// Offers to build the workshop that was clicked: the picture of its building, its title and price, and a
// build button tinted by whether the bank can pay.
class UIPopupBuild : public UIPopup {
public:
    engine::Ref<engine::Image> imgIcon;
    engine::Ref<engine::Text> textTitle;
    engine::Ref<engine::Text> textDescription;
    engine::Ref<engine::Button> buttonBuild;
    engine::Ref<engine::Image> imgButtonBuild;
    engine::Color colorActive{0, 1, 0, 1};
    engine::Color colorInactive{0.5f, 0.5f, 0.5f, 1};

    // Opens the popup; a workshop sender becomes the one to build, any other keeps the last.
    void Show(engine::Component* sender);
    // The build button: click, start the build (the workshop checks the bank again), close. With
    // no workshop shown yet it only clicks and closes.
    void OnWorkShopBuild();

    Workshop* workshopToBuild() const { return workshopToBuild_.get(); }

    void OnEnable() override;
    void OnDisable() override;
    void Reset() override;
    static void Reflect(engine::FieldList<UIPopupBuild>& f);

private:
    void SetupAsWorkshop(Workshop& workshop);
    void UpdateButtonColor();

    engine::Ref<Workshop> workshopToBuild_;
    engine::Subscription build_;
    engine::Subscription bank_;
};
