#pragma once
#include "economy/BigNumber.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"

class OfflineCredit;
class UIPopupWelcomeBack;

// The plant works while the player is away. At launch and on coming back from a pause, the time since
// the save was written is run through by the live world before its next drawn frame, as it would
// have passed with nobody touching it: its frames take a fixed step, input, drawing, play time,
// analytics, the tutorial's steps and saves are held, and income goes to a credit that waits in the
// save (OfflineCredit) until the player collects it from the welcome-back popup. The first
// exactSeconds are run frame by frame; the time beyond is paid at the rate of the run's last
// rateSeconds, so the amount never depends on the machine's speed and 2 hours cost what the exact
// part costs. A time away below minimumSeconds is paid into the bank at once, without the popup.
class OfflineProgress : public engine::Component {
public:
    // The time credited at most; the rest of a longer absence earns nothing.
    float maxSeconds = 7200;
    // Multiplies the amount.
    float scale = 1;
    // Below this, the credit goes to the bank silently.
    float minimumSeconds = 60;
    // Game time run frame by frame, and the frame step of that run.
    float exactSeconds = 120;
    float stepSeconds = 1.0f / 30.0f;
    // The last stretch of the exact run whose income rate pays the time beyond it.
    float rateSeconds = 60;
    engine::Ref<UIPopupWelcomeBack> popup;

    // Set when created; a destroyed one leaves it empty.
    static inline engine::Ref<OfflineProgress> instance;

    static void Reflect(engine::FieldList<OfflineProgress>& f);
    void Validate(engine::LoadCheck& check) const override;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    // Time that passed without frames (a browser tab that was throttled): run through at the end of
    // this frame, as time away is. Seconds of 0 or less do nothing.
    void CreditGap(double seconds);
    // Hands the waiting credit to the bank once, saves at once and reports it; hides the popup.
    void Collect();

    // Whether the tutorial's next step must wait: a run over the time away is due or going on, or the
    // welcome-back popup is open.
    static bool HoldsTutorial();

    // What the last run over the time away worked out (for tests and the page's status).
    struct Outcome {
        double awaySeconds = 0;     // as asked
        double creditedSeconds = 0; // capped
        double exactSeconds = 0;    // run frame by frame
        Kelvane::Tools::BigNumber amount{0};
    };
    const Outcome& lastOutcome() const { return last_; }
    // Seconds shown on the popup: the credited time of every run whose credit waits.
    double waitingSeconds() const { return waitingSeconds_; }

private:
    OfflineCredit* credit() const;
    // At the first frame (or when the tutorial asks first): offers a waiting credit and runs through
    // the time since the save.
    void EnsureDecided();
    // Holds the saves at once and runs `seconds` through at the end of this frame.
    void Request(double seconds);
    void RunAway();
    void ShowWaiting();

    double requested_ = 0;
    bool due_ = false;
    bool decided_ = false;
    double waitingSeconds_ = 0;
    Outcome last_;
};
