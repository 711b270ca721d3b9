#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"

#include <functional>

class UIScreenGameplay;
class UIPopupBuild;
class UIPopupUpgrades;
class UIPopupSettings;
class UIPopupManagers;
class UIPopupShop;
class UITutorialHint;
class UITutorialFakeAction;

// The one door through which game code reaches the gameplay screen, every popup and the
// tutorial's overlays.
class UI : public engine::Component {
public:
    engine::Ref<UIScreenGameplay> screenGameplay;
    engine::Ref<UIPopupBuild> popupBuild;
    engine::Ref<UIPopupUpgrades> popupUpgrades;
    engine::Ref<UIPopupSettings> popupSettings;
    engine::Ref<UIPopupManagers> popupManagers;
    engine::Ref<UIPopupShop> popupShop;
    // The tutorial's overlays.
    engine::Ref<UITutorialHint> tutorialHint;
    engine::Ref<UITutorialFakeAction> tutorialFakeAction;
    engine::Ref<UITutorialHint> tutorialPaper;

    // Set when created; a later scene's UI takes over, and a destroyed one leaves it empty.
    static inline engine::Ref<UI> instance;
    // True while the tutorial shows an overlay or a hint; a touch on the map opens no popup then.
    // The tutorial installs it; empty, nothing covers the map.
    static inline std::function<bool()> tutorialCovers;
    static bool TutorialCovers() { return tutorialCovers && tutorialCovers(); }

    ~UI() override;
    void Awake() override;
    static void Reflect(engine::FieldList<UI>& f);
};
