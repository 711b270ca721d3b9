/*
 * Measures how long the player was away and keeps the crypto earned meanwhile until it is
 * collected. The constructor restores both from the store, and later changes go out through the
 * game storage together with the records. The moment of the last stamp and the moment the player
 * left are held apart, so stamping a write during play does not start a new absence.
 */
#include "core/OfflineCredit.h"

#include "core/GameManager.h"
#include "core/GameStorage.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/PreferenceStore.h"

#include <charconv>
#include <utility>

using Kelvane::Tools::BigNumber;

namespace {
// The stored text of a key, or nothing when it is missing or not a text.
std::optional<std::string> StoredText(const engine::PreferenceStore& store, const char* key) {
    if (!store.HasKey(key))
        return std::nullopt;
    // A row of another kind is logged and then handled like a missing one, so callers have one
    // empty case.
    if (!store.HoldsString(key)) {
        engine::LogError(std::string("OFFLINE CREDIT: the row under ") + key +
                         " holds a number, not a text; it is ignored");
        return std::nullopt;
    }
    return store.GetString(key);
}
} // namespace

OfflineCredit::OfflineCredit(engine::PreferenceStore& store, GameStorage& storage)
    : storage_(storage), pending_(0) {
    if (const auto text = StoredText(store, SavedAtKey)) {
        std::int64_t moment = 0;
        const char* end = text->data() + text->size();
        const auto [at, error] = std::from_chars(text->data(), end, moment);
        // The whole text must be a number: "12x" stops at the x and is rejected, as is a value too
        // large for 64 bits. Setting awaySince_ as well makes the first TakeSecondsAway count from
        // the last save.
        if (error == std::errc() && at == end && moment >= 0)
            savedAt_ = awaySince_ = moment;
        else
            engine::LogError(std::string("OFFLINE CREDIT: the text under ") + SavedAtKey + " ('" + *text +
                             "') is not a moment; no time away is credited from it");
    }
    if (const auto text = StoredText(store, PendingKey)) {
        try {
            BigNumber amount{std::string_view(*text)};
            if (amount < 0)
                throw std::invalid_argument("negative");
            // Assigned only after the sign check, so a rejected text leaves the credit at 0.
            pending_ = amount;
        } catch (const std::exception&) {
            engine::LogError(std::string("OFFLINE CREDIT: the text under ") + PendingKey + " ('" + *text +
                             "') is not an amount of crypto; it is not credited");
        }
    }
}

void OfflineCredit::MarkAway() {
    if (engine::Platform::hasWallClock())
        awaySince_ = engine::Platform::WallClockMilliseconds();
}

double OfflineCredit::TakeSecondsAway() {
    // Emptied before any check, so even a call that returns 0 uses the moment up.
    const std::optional<std::int64_t> since = std::exchange(awaySince_, std::nullopt);
    if (!since || !engine::Platform::hasWallClock())
        return 0;
    const std::int64_t now = engine::Platform::WallClockMilliseconds();
    if (now < *since) {
        engine::LogWarning("OFFLINE CREDIT: the clock (" + std::to_string(now) +
                           " ms) stands before the save (" + std::to_string(*since) +
                           " ms); no time away is credited");
        return 0;
    }
    // Milliseconds to seconds: 1500 ms apart gives 1.5.
    return static_cast<double>(now - *since) / 1000.0;
}

void OfflineCredit::AddPending(const BigNumber& amount) {
    pending_ += amount;
    WritePending();
}

BigNumber OfflineCredit::TakePending() {
    // Copied before the reset, which would otherwise lose the amount to return.
    BigNumber taken = pending_;
    pending_ = BigNumber(0);
    WritePending();
    return taken;
}

void OfflineCredit::WritePending() {
    storage_.SetWithRecords(PendingKey, pending_.ToString(BigNumber::FORMAT_FULL));
}

void OfflineCredit::StampMoment() {
    if (!engine::Platform::hasWallClock())
        return;
    savedAt_ = engine::Platform::WallClockMilliseconds();
    storage_.SetWithRecords(SavedAtKey, std::to_string(*savedAt_));
}

bool OfflineCredit::IsRunning() {
    const GameManager* manager = GameManager::instance.get();
    return manager && manager->offlineCredit && manager->offlineCredit->running();
}
