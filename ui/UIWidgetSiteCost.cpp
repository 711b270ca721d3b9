#include "ui/UIWidgetSiteCost.h"

#include "core/WorkshopState.h"
#include "core/WorkshopsRegister.h"
#include "economy/Bank.h"
#include "engine/Reflection.h"
#include "engine/ui/Text.h"
#include "production/Workshop.h"
#include "production/WorkshopInfo.h"

#include <string>

namespace {
enum SiteState { kBuiltOrBuilding, kReady, kWaiting };

bool BuiltOrBuilding(const Workshop& w) {
    return w.buildInProgress || (w.state() && w.state()->isBuilt);
}

// Only the next site to build says what it costs: one goal at a time.
bool IsNextSite(const Workshop& w) {
    const WorkshopsRegister* reg = WorkshopsRegister::instance.get();
    if (!reg)
        return true;
    for (const auto& other : reg->workshops)
        if (other && !BuiltOrBuilding(*other))
            return other.get() == &w;
    return false;
}

int StateOf(const Workshop& w) {
    if (BuiltOrBuilding(w) || !IsNextSite(w))
        return kBuiltOrBuilding;
    return w.IsReadyToBuild() ? kReady : kWaiting;
}
} // namespace

void UIWidgetSiteCost::Reflect(engine::FieldList<UIWidgetSiteCost>& f) {
    f.Add("workshop", &UIWidgetSiteCost::workshop).Add("textCost", &UIWidgetSiteCost::textCost);
}

void UIWidgetSiteCost::OnEnable() {
    bank_ = Bank::instance().OnBankStateChangedEvent.SubscribeScoped([this](Bank&) { Refresh(); });
    shownState_ = -1;
    Refresh();
}

void UIWidgetSiteCost::OnDisable() {
    bank_.Reset();
}

void UIWidgetSiteCost::Update() {
    // Building and readiness change without the bank: only a change of state refreshes the text.
    if (const Workshop* w = workshop.get(); w && StateOf(*w) != shownState_)
        Refresh();
}

void UIWidgetSiteCost::Refresh() {
    engine::Text* text = textCost.get();
    const Workshop* w = workshop.get();
    if (!text || !w)
        return;
    shownState_ = StateOf(*w);
    if (shownState_ != kWaiting || !w->info) {
        text->text.clear();
        return;
    }
    const Kelvane::Tools::BigNumber& price = w->info->buildPrice;
    const Kelvane::Tools::BigNumber& bank = Bank::instance().cryptoValue();
    // The formatter leaves a space where a number below a thousand has no order.
    const auto trimmed = [](std::string t) {
        while (!t.empty() && t.back() == ' ')
            t.pop_back();
        return t;
    };
    text->text = "Costs " + trimmed(price.ToString());
    if (bank < price)
        text->text += "\n" + trimmed((price - bank).ToString()) + " to go";
}
