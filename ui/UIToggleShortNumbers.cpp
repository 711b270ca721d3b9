/*
 * Keeps the way big numbers are written in step with a saved preference, in which only the value 1
 * means short suffixes. ApplySaved and Awake read it; a change of the toggle writes it back
 * through Apply.
 */
#include "ui/UIToggleShortNumbers.h"

#include "economy/Bank.h"
#include "economy/BigNumber.h"
#include "engine/Platform.h"
#include "engine/PreferenceStore.h"
#include "engine/Reflection.h"
#include "engine/ui/Toggle.h"
#include "ui/SFX.h"

void UIToggleShortNumbers::Reflect(engine::FieldList<UIToggleShortNumbers>& f) {
    f.Add("toggle", &UIToggleShortNumbers::toggle);
}

void UIToggleShortNumbers::ApplySaved() {
    Kelvane::Tools::BigNumber::SetShortSuffixes(engine::Platform::preferences().GetInt(PREFERENCE_KEY) == 1);
}

void UIToggleShortNumbers::Awake() {
    const bool on = engine::Platform::preferences().GetInt(PREFERENCE_KEY) == 1;
    Apply(on, false);
    if (engine::Toggle* t = toggle.get()) {
        // Set silently and ahead of the subscription, so restoring the saved choice plays no click
        // and saves nothing.
        t->SetIsOnWithoutNotify(on);
        changed_ = t->onValueChanged.SubscribeScoped([this](bool value) {
            SFX::PlayClick();
            Apply(value, true);
        });
    }
}

void UIToggleShortNumbers::OnDestroy() {
    changed_.Reset();
}

void UIToggleShortNumbers::Apply(bool on, bool save) {
    Kelvane::Tools::BigNumber::SetShortSuffixes(on);
    // Awake passes false: the value was just read, so it is neither written back nor announced.
    if (save)
        engine::Platform::preferences().SetInt(PREFERENCE_KEY, on ? 1 : 0);
    // The counters show the new form at once; other texts take it when next set.
    if (save)
        Bank::instance().OnBankStateChangedEvent.Raise(Bank::instance());
}
