/*
 * Shows the time away and the amount waiting, and has the credit collected when the popup is left.
 * The collect button runs the same OnClose as the close controls, so each way out plays the click,
 * hides the popup and then calls OfflineProgress.
 */
#include "ui/UIPopupWelcomeBack.h"

#include "engine/Reflection.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/OfflineProgress.h"
#include "ui/SFX.h"

#include <algorithm>
#include <cmath>

void UIPopupWelcomeBack::Reflect(engine::FieldList<UIPopupWelcomeBack>& f) {
    f.Inherit<UIPopup>()
        .Add("textTime", &UIPopupWelcomeBack::textTime)
        .Add("textAmount", &UIPopupWelcomeBack::textAmount)
        .Add("buttonCollect", &UIPopupWelcomeBack::buttonCollect);
}

std::string UIPopupWelcomeBack::FormatTime(double seconds) {
    // 7530 seconds are 125.5 minutes, floored to 125 and written as "2 h 5 min"; a negative time
    // counts as "0 min".
    const long long minutes = static_cast<long long>(std::floor(std::max(seconds, 0.0) / 60.0));
    if (minutes < 60)
        return std::to_string(minutes) + " min";
    return std::to_string(minutes / 60) + " h " + std::to_string(minutes % 60) + " min";
}

void UIPopupWelcomeBack::ShowCredit(double seconds, const std::string& amount) {
    if (engine::Text* text = textTime.get())
        // A credit left from an earlier launch (the game was closed before collecting) has no time here.
        text->text = seconds > 0 ? "Away for " + FormatTime(seconds) : "While you were away";
    if (engine::Text* text = textAmount.get())
        text->text = "+" + amount;
    Show();
}

void UIPopupWelcomeBack::OnEnable() {
    UIPopup::OnEnable();
    collect_ = Listen(buttonCollect, [this] { OnClose(); });
}

void UIPopupWelcomeBack::OnDisable() {
    collect_.Reset();
    UIPopup::OnDisable();
}

void UIPopupWelcomeBack::OnClose() {
    SFX::PlayClick();
    Hide();
    // Without a live OfflineProgress the popup still closes, but nothing is collected here.
    if (OfflineProgress* progress = OfflineProgress::instance.get())
        progress->Collect();
}
