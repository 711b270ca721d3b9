/*
 * Two counters that write a bank balance into a text, one formatted as a big number, the other as
 * a plain integer. Each follows the bank's change event only while enabled, so a disabled counter
 * goes stale and the refresh at the end of OnEnable catches it up.
 */
#include "ui/UICurrencyCounters.h"

#include "economy/Bank.h"
#include "engine/Reflection.h"
#include "engine/ui/Text.h"

#include <string>

void UIWIdgetCryptoValue::Reflect(engine::FieldList<UIWIdgetCryptoValue>& f) {
    f.Add("textValue", &UIWIdgetCryptoValue::textValue);
}

void UIWIdgetCryptoValue::OnEnable() {
    // The handler ignores the event's argument and reads the bank through its instance, as the
    // first fill does.
    bank_ = Bank::instance().OnBankStateChangedEvent.SubscribeScoped([this](Bank&) { Refresh(); });
    Refresh();
}

void UIWIdgetCryptoValue::OnDisable() {
    bank_.Reset();
}

void UIWIdgetCryptoValue::Refresh() {
    if (engine::Text* text = textValue.get())
        text->text = Bank::instance().cryptoValue().ToString(Kelvane::Tools::BigNumber::FORMAT_XXX_X_C);
}

void UIWidgetSiliconValue::Reflect(engine::FieldList<UIWidgetSiliconValue>& f) {
    f.Add("textValue", &UIWidgetSiliconValue::textValue);
}

void UIWidgetSiliconValue::OnEnable() {
    bank_ = Bank::instance().OnBankStateChangedEvent.SubscribeScoped([this](Bank&) { Refresh(); });
    Refresh();
}

void UIWidgetSiliconValue::OnDisable() {
    bank_.Reset();
}

void UIWidgetSiliconValue::Refresh() {
    if (engine::Text* text = textValue.get())
        text->text = std::to_string(Bank::instance().siliconValue());
}
