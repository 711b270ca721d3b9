/*
 * Adds two buttons to the common popup, one for the privacy page and one that counts taps towards
 * a crypto grant, and checks the page's address at load time.
 */
#include "ui/UIPopupSettings.h"

#include "economy/Bank.h"
#include "engine/LoadCheck.h"
#include "engine/Platform.h"
#include "engine/Reflection.h"
#include "engine/ui/Button.h"
#include "ui/SFX.h"

void UIPopupSettings::Reflect(engine::FieldList<UIPopupSettings>& f) {
    f.Add("PRIVACY_POLICY_URL", &UIPopupSettings::PRIVACY_POLICY_URL)
        .Inherit<UIPopup>()
        .Add("buttonPrivacyPolicy", &UIPopupSettings::buttonPrivacyPolicy)
        .Add("cheatButton", &UIPopupSettings::cheatButton);
}

void UIPopupSettings::Validate(engine::LoadCheck& check) const {
    // An empty address passes, so a scene may leave it unset.
    if (!PRIVACY_POLICY_URL.empty() && !engine::Platform::IsOpenableURL(PRIVACY_POLICY_URL))
        check.Fail("PRIVACY_POLICY_URL",
                   "not an http or https address with a host, free of blanks, control characters and user "
                   "information");
}

void UIPopupSettings::OnEnable() {
    UIPopup::OnEnable();
    // The count restarts with each opening, so taps from an earlier one do not add up to a grant.
    cheatClickedTimes_ = 0;
    privacy_ = Listen(buttonPrivacyPolicy, [this] { OnPrivacyPolicy(); });
    cheat_ = Listen(cheatButton, [this] { OnCheat(); });
}

void UIPopupSettings::OnDisable() {
    privacy_.Reset();
    cheat_.Reset();
    UIPopup::OnDisable();
}

void UIPopupSettings::OnPrivacyPolicy() {
    SFX::PlayClick();
    engine::Platform::OpenURL(PRIVACY_POLICY_URL);
}

void UIPopupSettings::OnCheat() {
    ++cheatClickedTimes_;
    // The tap is counted before the test: taps 1 and 2 return without a sound, tap 3 makes 3 < 3
    // false and grants 10000000, and so does each further tap.
    if (cheatClickedTimes_ < CHEAT_CLICKS_BEFORE_GRANT)
        return;
    SFX::PlayClick();
    Bank::instance().AddCrypto(Kelvane::Tools::BigNumber(CHEAT_GRANT));
}
