#include "ui/OfflineProgress.h"

#include "core/AnalyticsReporter.h"
#include "core/GameManager.h"
#include "core/OfflineCredit.h"
#include "economy/Bank.h"
#include "engine/LoadCheck.h"
#include "engine/Log.h"
#include "engine/Reflection.h"
#include "engine/World.h"
#include "ui/UIPopupWelcomeBack.h"

#include <algorithm>
#include <cmath>

using Kelvane::Tools::BigNumber;

void OfflineProgress::Reflect(engine::FieldList<OfflineProgress>& f) {
    f.Add("maxSeconds", &OfflineProgress::maxSeconds)
        .Add("scale", &OfflineProgress::scale)
        .Add("minimumSeconds", &OfflineProgress::minimumSeconds)
        .Add("exactSeconds", &OfflineProgress::exactSeconds)
        .Add("stepSeconds", &OfflineProgress::stepSeconds)
        .Add("rateSeconds", &OfflineProgress::rateSeconds)
        .Add("popup", &OfflineProgress::popup);
}

void OfflineProgress::Validate(engine::LoadCheck& check) const {
    const auto atLeast = [&check](const char* field, float value, float min) {
        if (!(value >= min) || !std::isfinite(value))
            check.Fail(field, "must be a finite number of at least " + std::to_string(min));
    };
    atLeast("maxSeconds", maxSeconds, 0);
    atLeast("scale", scale, 0);
    atLeast("minimumSeconds", minimumSeconds, 0);
    atLeast("exactSeconds", exactSeconds, 0);
    atLeast("rateSeconds", rateSeconds, 0);
    if (!(stepSeconds > 0.001f && stepSeconds <= 1.0f))
        check.Fail("stepSeconds", "must be above 0.001 and at most 1 second");
}

void OfflineProgress::Awake() {
    instance = this;
}

void OfflineProgress::OnDestroy() {
    if (instance.get() == this)
        instance.reset();
}

OfflineCredit* OfflineProgress::credit() const {
    GameManager* manager = GameManager::instance.get();
    return manager ? manager->offlineCredit.get() : nullptr;
}

void OfflineProgress::Start() {
    EnsureDecided();
}

void OfflineProgress::EnsureDecided() {
    if (decided_)
        return;
    OfflineCredit* c = credit();
    if (!c)
        return;
    decided_ = true;
    // A credit of an earlier launch that was never collected waits in the save; it is offered again.
    if (c->pending() > 0)
        ShowWaiting();
    if (const double away = c->TakeSecondsAway(); away > 0)
        Request(away);
}

void OfflineProgress::OnApplicationPause(bool paused) {
    // The game manager's save of the pause writes the same moment; coming back runs through the time
    // since.
    OfflineCredit* c = credit();
    if (!c || !decided_)
        return;
    if (paused) {
        c->MarkAway();
        return;
    }
    if (const double away = c->TakeSecondsAway(); away > 0)
        Request(away);
}

void OfflineProgress::CreditGap(double seconds) {
    if (seconds > 0)
        Request(seconds);
}

void OfflineProgress::Request(double seconds) {
    OfflineCredit* c = credit();
    if (!c)
        return;
    requested_ += seconds;
    if (due_)
        return;
    due_ = true;
    // From now until the run's end nothing is saved: a save now would store the moment without the
    // time away run through, and the time would be lost.
    c->SetHeld(true);
    world().RunAfterFrame([self = engine::Ref<OfflineProgress>(this)] {
        if (OfflineProgress* progress = self.get())
            progress->RunAway();
    });
}

namespace {
// Puts the bank and the saves back however the run ends.
struct RunScope {
    Bank& bank;
    OfflineCredit& credit;
    // The run's diagnostic lines tell of nothing the player did, and a page console that takes
    // thousands of them would cost more than the run itself.
    engine::LogLevel logLevel = engine::GetLogLevel();
    RunScope(Bank& b, OfflineCredit& c, BigNumber& income) : bank(b), credit(c) {
        bank.SetIncomeSink(&income);
        credit.SetRunning(true);
        if (logLevel < engine::LogLevel::Warning)
            engine::SetLogLevel(engine::LogLevel::Warning);
    }
    ~RunScope() {
        bank.SetIncomeSink(nullptr);
        credit.SetRunning(false);
        credit.SetHeld(false);
        engine::SetLogLevel(logLevel);
    }
};
} // namespace

void OfflineProgress::RunAway() {
    const double away = requested_;
    requested_ = 0;
    due_ = false;
    OfflineCredit* c = credit();
    if (!c)
        return;
    Outcome out;
    out.awaySeconds = away;
    out.creditedSeconds = std::min<double>(away, maxSeconds);
    const double step = stepSeconds;
    // A thousandth of a frame over: 120 s of 1/30 s frames are 3600 frames, not the 3599 that the
    // float step's rounding gives.
    const auto frames =
        static_cast<long long>(std::floor(std::min<double>(out.creditedSeconds, exactSeconds) / step + 1e-3));
    const long long stretch = std::min(frames, static_cast<long long>(std::llround(rateSeconds / step)));
    out.exactSeconds = static_cast<double>(frames) * step;
    BigNumber income(0);
    BigNumber atStretch(0);
    {
        Bank& bank = Bank::instance();
        RunScope scope(bank, *c, income);
        engine::World& w = world();
        for (long long i = 0; i < frames; ++i) {
            if (i == frames - stretch)
                atStretch = income;
            w.Step(stepSeconds);
        }
    }
    // The time beyond the exact run earns what its last stretch earned per second.
    if (const double beyond = out.creditedSeconds - out.exactSeconds; beyond > 0 && stretch > 0)
        income += (income - atStretch) * (beyond / (static_cast<double>(stretch) * step));
    if (scale != 1.0f)
        income *= static_cast<double>(scale);
    out.amount = income;
    last_ = out;

    if (income > 0) {
        if (out.creditedSeconds < minimumSeconds) {
            Bank::instance().AddCrypto(income);
        } else {
            c->AddPending(income);
            waitingSeconds_ += out.creditedSeconds;
            // Without a popup to collect from, nothing would ever pay it.
            if (popup.get())
                ShowWaiting();
            else
                Collect();
        }
    }
    // The plant's new state, the moment and the credit land together.
    if (GameManager* manager = GameManager::instance.get())
        manager->SaveNow();
}

void OfflineProgress::ShowWaiting() {
    OfflineCredit* c = credit();
    if (!c || !(c->pending() > 0))
        return;
    if (UIPopupWelcomeBack* p = popup.get())
        p->ShowCredit(waitingSeconds_, c->pending().ToString(BigNumber::FORMAT_XXX_X_C));
}

void OfflineProgress::Collect() {
    OfflineCredit* c = credit();
    if (UIPopupWelcomeBack* p = popup.get(); p && p->isShown())
        p->Hide();
    if (!c || !(c->pending() > 0))
        return;
    Bank& bank = Bank::instance();
    // Without its record the bank would drop the amount; it stays waiting instead.
    if (!bank.hasStorage()) {
        engine::LogWarning("OFFLINE CREDIT: the bank has no record; the credit stays waiting");
        return;
    }
    const BigNumber amount = c->TakePending();
    const double seconds = waitingSeconds_;
    waitingSeconds_ = 0;
    bank.AddCrypto(amount);
    AnalyticsReporter::LogOfflineCredit(seconds, amount.ToString(BigNumber::FORMAT_FULL));
    // The bank's new amount and the emptied credit land in one batch.
    if (GameManager* manager = GameManager::instance.get())
        manager->SaveNow();
}

bool OfflineProgress::HoldsTutorial() {
    OfflineProgress* progress = instance.get();
    if (!progress)
        return false;
    progress->EnsureDecided();
    if (progress->due_ || OfflineCredit::IsRunning())
        return true;
    const UIPopupWelcomeBack* p = progress->popup.get();
    return p && p->isShown();
}
