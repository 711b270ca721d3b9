#pragma once
#include <functional>

namespace engine {
class RectTransform;
}
class Loader;
class UITutorialFakeAction;
class UITutorialHint;
class Workshop;

// Where the tutorial reaches the interface: its two hint panels, its overlay and the popups the
// steps open. The interface installs these when it registers; until then each answers nothing
// (nullptr, or a call that does nothing), so the tutorial runs alone in tests.
struct TutorialInterface {
    static inline std::function<UITutorialHint*()> hint;
    static inline std::function<UITutorialHint*()> paper;
    static inline std::function<UITutorialFakeAction*()> fakeAction;
    static inline std::function<void(Workshop&)> showBuildPopup;
    // The build popup's build button, whose place the second press of the build step covers.
    static inline std::function<engine::RectTransform*()> buildButton;
    // The build popup's own build handler (click sound, build when affordable, close).
    static inline std::function<void()> confirmBuild;
    static inline std::function<void(Loader&)> showUpgradePopup;
    // True while one of the interface's popups is open.
    static inline std::function<bool()> popupOpen;

    static UITutorialHint* Hint() { return hint ? hint() : nullptr; }
    static UITutorialHint* Paper() { return paper ? paper() : nullptr; }
    static UITutorialFakeAction* FakeAction() { return fakeAction ? fakeAction() : nullptr; }
    static bool PopupOpen() { return popupOpen && popupOpen(); }

    static void Reset() {
        hint = {};
        paper = {};
        fakeAction = {};
        showBuildPopup = {};
        buildButton = {};
        confirmBuild = {};
        showUpgradePopup = {};
        popupOpen = {};
    }
};
