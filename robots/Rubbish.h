#pragma once
#include "economy/BigNumber.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"

#include <cstdint>
#include <string>

class RubbishZone;

// What a pile holds right now. Lives in memory only: after a restart every pile is fresh.
struct RubbishState {
    std::string id;
    int filledAmount = 0;
    bool isBusy = false;

    bool wasCleaned() const { return filledAmount <= 0; }
};

// One pile of rubbish. A working robot cleans it once per second; the clean that empties it pays
// the pile's income, shows the income pop-up, counts one cleared pile and removes the pile.
class Rubbish : public engine::Component {
public:
    // Raised by every counted Clean, after the amount is lowered.
    engine::Event<Rubbish&> OnStateChangedEvent;
    // Raised once, last, by the Clean that empties the pile.
    engine::Event<Rubbish&> OnRubbishCleanedEvent;

    int capacity = 10;
    Kelvane::Tools::BigNumber incomeClean;
    // Where the pile's progress bar is placed; the pile itself when unset.
    engine::Ref<engine::Transform> uiPoint;
    // Set by the zone that creates or finds the pile.
    engine::Ref<RubbishZone> rubbishZone;

    static void Reflect(engine::FieldList<Rubbish>& f);

    // Grows whenever a claim on any pile is dropped, so that robots waiting for a free pile look
    // again only when there may be one.
    static std::uint64_t freedVersion() { return freedVersion_; }

    engine::Transform& myTransform() const { return transform(); }
    const RubbishState& state() const { return state_; }
    const std::string& id() const { return name(); }
    // The share of the pile still there: 1 for a fresh pile, 0 once emptied.
    float cleanProgressNormalized() const;
    // Present, not emptied and not claimed: a robot may set out for it.
    bool isFree() const { return !state_.isBusy && state_.filledAmount >= 1; }

    // Takes `amount` off the pile. A pile already emptied (it stays readable until the end of the
    // frame) pays and counts nothing again.
    void Clean(int amount);
    // A robot starts (true) or stops (false) cleaning the pile: claims it and shows its bar, or
    // frees it and hides the bar.
    void SetBusy(bool isBusy);
    // A robot sets out for the pile (true), or gives it up before arriving (false); no bar.
    void SetClaimed(bool claimed);

    void Awake() override;
    void OnDestroy() override;

private:
    static inline std::uint64_t freedVersion_ = 0;
    RubbishState state_;
};
