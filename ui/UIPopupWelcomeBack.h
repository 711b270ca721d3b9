#pragma once
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"
#include "ui/UIPopup.h"

#include <string>

namespace engine {
class Text;
}

// Welcome back: how long the plant worked without the player and what it earned. Collecting and
// closing both hand the credit to the bank (through OfflineProgress).
class UIPopupWelcomeBack : public UIPopup {
public:
    engine::Ref<engine::Text> textTime;
    engine::Ref<engine::Text> textAmount;
    engine::Ref<engine::Button> buttonCollect;

    // "2 h 0 min", "12 min": whole minutes, rounded down.
    static std::string FormatTime(double seconds);
    // Opens (or, open, updates) the popup with the time away and the amount waiting.
    void ShowCredit(double seconds, const std::string& amount);

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(engine::FieldList<UIPopupWelcomeBack>& f);

protected:
    void OnClose() override;

private:
    engine::Subscription collect_;
};
