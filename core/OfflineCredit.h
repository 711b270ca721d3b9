#pragma once
#include "economy/BigNumber.h"

#include <cstdint>
#include <optional>
#include <string>

class GameStorage;

namespace engine {
class PreferenceStore;
}

// What the save keeps for the time the player is away: the wall-clock moment of the last write of the
// records and the crypto earned while away that the player has not collected yet. Both are preferences
// of their own, written in the records' atomic batch (GameStorage::SetWithRecords), so the record texts
// stay as they are and a credit is stored together with the plant that earned it.
//
// A stored value that is not one (garbage, a negative amount) is reported on one line naming its key
// and treated as absent: no time away from a moment that cannot be read, no credit from an amount.
class OfflineCredit {
public:
    static constexpr const char* SavedAtKey = "SAVED_AT_MS";
    static constexpr const char* PendingKey = "OFFLINE_CREDIT";

    // Reads both keys from `store`; writes them through `storage`.
    OfflineCredit(engine::PreferenceStore& store, GameStorage& storage);
    OfflineCredit(const OfflineCredit&) = delete;
    OfflineCredit& operator=(const OfflineCredit&) = delete;

    // The wall-clock moment of the last stamp: the stored one at launch, then each write's. None before
    // a write with a clock.
    std::optional<std::int64_t> savedAt() const { return savedAt_; }
    // Puts the clock now in the next write of the records (the game manager stamps each of its writes).
    void StampMoment();
    // The player left now (the application pauses): the time away is counted from this moment.
    void MarkAway();
    // Seconds from the moment the player left (the stored moment at launch, else the last MarkAway)
    // to the platform's clock now, once: the moment is used up. 0 without a moment or a clock. A clock
    // that stands before the moment (set back, or a moment from the future) gives 0 and logs one line.
    double TakeSecondsAway();

    const Kelvane::Tools::BigNumber& pending() const { return pending_; }
    void AddPending(const Kelvane::Tools::BigNumber& amount);
    // The whole pending credit, which is 0 from then on.
    Kelvane::Tools::BigNumber TakePending();

    // While held, the game manager writes nothing: from the moment a run over the time away is due to
    // its end, which is saved at once.
    bool held() const { return held_; }
    void SetHeld(bool held) { held_ = held; }
    // While the run goes on: what happens in it is not play (play time, analytics).
    bool running() const { return running_; }
    void SetRunning(bool running) { running_ = running; }
    // Whether the live game manager's credit is being run (false without one).
    static bool IsRunning();

private:
    // Writes the pending credit with the next write of the records.
    void WritePending();

    GameStorage& storage_;
    std::optional<std::int64_t> savedAt_;
    std::optional<std::int64_t> awaySince_;
    Kelvane::Tools::BigNumber pending_;
    bool held_ = false;
    bool running_ = false;
};
