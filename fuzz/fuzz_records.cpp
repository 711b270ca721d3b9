// Reads any text as a saved record, the way a launch does: a store holding the text under the key, the
// game's storage made over it, then one save. Input: the record's key, a newline, the stored text.
// The rules: reading and saving never crash nor throw; what a record holds once read is a value play can
// make (no list beyond its cap, one state per id, every member within its rule); a text is either kept in
// what is saved (every member name) or kept byte for byte under a backup key; and what the game writes,
// read by the next launch, gives no error line at all (no fault, no impossible value saved again) and is
// written again byte for byte. IDLE_FUZZ_LENIENT=1 keeps only the first rule.
#include "core/GameStorage.h"
#include "engine/MemoryPreferenceStore.h"
#include "fuzz/FuzzSupport.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

namespace {

bool HoldsBackupOf(const engine::PreferenceStore& store, const std::string& key, const std::string& text) {
    for (int n = 1; n < 64; ++n) {
        const std::string candidate = key + "_BACKUP" + (n > 1 ? "_" + std::to_string(n) : std::string());
        if (!store.HasKey(candidate))
            return false;
        if (store.GetString(candidate) == text)
            return true;
    }
    return false;
}

// Whether every member name in `original` (at any depth, array items matched by position) is in
// `saved`; the first one missing goes to `lost`. Members other than names are not compared: numbers
// may be written in another form.
bool SameMembers(const nlohmann::json& original, const nlohmann::json& saved, std::string& lost) {
    if (original.is_object()) {
        for (auto it = original.begin(); it != original.end(); ++it) {
            if (it.key() == "isDefault" && it->is_boolean())
                continue; // reading ignores it
            if (!saved.is_object() || !saved.contains(it.key())) {
                lost = it.key();
                return false;
            }
            if (!SameMembers(it.value(), saved[it.key()], lost))
                return false;
        }
    } else if (original.is_array()) {
        if (!saved.is_array() || saved.size() < original.size()) {
            lost = "(array items)";
            return false;
        }
        for (std::size_t i = 0; i < original.size(); ++i)
            if (!SameMembers(original[i], saved[i], lost))
                return false;
    }
    return true;
}

// The first value a read record holds that the records' rules (the state headers list them) would have
// refused or mended, or empty. Rules that need content (a loader's largest capacity, the map, a zone's
// slots, a robot's levels) belong to the owners and are not checked here.
template <class S, class Id> std::string RepeatedId(const std::vector<std::shared_ptr<S>>& states, Id id) {
    std::set<std::string> seen;
    for (const auto& state : states)
        if (!seen.insert((*state).*id).second)
            return "two states with the id '" + (*state).*id + "'";
    return {};
}

std::string ImpossibleValue(const GameStorage& storage) {
    for (const GameData* record : storage.records()) {
        const std::size_t size = record == &storage.workshopsData   ? storage.workshopsData.statesMap.size()
                                 : record == &storage.loadersData   ? storage.loadersData.statesMap.size()
                                 : record == &storage.robotsData    ? storage.robotsData.statesMap->size()
                                 : record == &storage.cargoZoneData ? storage.cargoZoneData.states.size()
                                                                    : 0;
        if (size > record->maxStates())
            return record->dataKey() + " holds " + std::to_string(size) + " states";
    }
    std::string repeated = RepeatedId(storage.workshopsData.statesMap, &WorkshopState::workshopId);
    if (repeated.empty())
        repeated = RepeatedId(storage.loadersData.statesMap, &LoaderState::loaderId);
    if (repeated.empty())
        repeated = RepeatedId(storage.cargoZoneData.states, &CargoZoneState::cargoZoneId);
    if (!repeated.empty())
        return repeated;
    for (const auto& w : storage.workshopsData.statesMap)
        if (!(w->period > 0) || w->incomePerPeriod < 0 || w->progressNormalized < 0 || w->levelSpeed < 1 ||
            w->levelIncome < 1 || (w->buildStarted && w->buildProgress < 0))
            return "workshop '" + w->workshopId + "' holds an impossible value";
    for (const auto& l : storage.loadersData.statesMap)
        if (!(l->speed > 0) || l->capacity < 1 || l->cargoAmount < 0 || l->cargoAmount > l->capacity ||
            l->capacityLevel < 0 || l->levelSpeed < 0)
            return "loader '" + l->loaderId + "' holds an impossible value";
    for (const auto& z : storage.cargoZoneData.states)
        if (z->cargoAmount < 0)
            return "cargo zone '" + z->cargoZoneId + "' holds a negative count";
    if (storage.bankData.cryptoValue < 0)
        return "the bank holds a negative amount";
    if (storage.rubbishData.rubbishCleared < 0)
        return "the rubbish count is negative";
    return {};
}

// Counts error lines, and keeps the first, while a launch reads what the previous one wrote.
class ErrorCountingSink : public engine::LogSink {
public:
    void Write(engine::LogLevel level, std::string_view message, const engine::Object*) override {
        if (level == engine::LogLevel::Error && errors++ == 0)
            first = message;
    }
    int errors = 0;
    std::string first;
};

ErrorCountingSink sink;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::SetLogSink(&sink);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t newline = input.find('\n');
    if (newline == std::string::npos)
        return 0;
    const std::string key = input.substr(0, newline);
    const std::string text = input.substr(newline + 1);

    engine::MemoryPreferenceStore store;
    store.SetString(key, text);
    bool keptForLater = false;
    {
        GameStorage storage(store);
        for (const auto& [backupKey, backup] : storage.pendingBackups())
            keptForLater = keptForLater || (backupKey.rfind(key, 0) == 0 && backup == text);
        static const bool lenient = std::getenv("IDLE_FUZZ_LENIENT") != nullptr;
        const std::string impossible = lenient ? std::string() : ImpossibleValue(storage);
        if (!impossible.empty())
            BrokenRule("read from the text under " + key + ": " + impossible);
        storage.Save();
        if (lenient)
            return 0;
    }
    // Every member name of the text is still in what was saved, or the text is kept beside it.
    const nlohmann::json original = nlohmann::json::parse(text, nullptr, false);
    // A key that is no record's is never touched.
    const bool kept = keptForLater || HoldsBackupOf(store, key, text) || store.GetString(key) == text;
    if (!kept) {
        if (original.is_discarded() && !text.empty()) // an empty text is a record never written
            BrokenRule("the unreadable text under " + key + " was replaced and not kept");
        const nlohmann::json saved = nlohmann::json::parse(store.GetString(key), nullptr, false);
        std::string lost;
        if (!SameMembers(original, saved, lost))
            BrokenRule("the text under " + key + " lost member '" + lost + "' and was not kept");
    }
    // Whatever the game wrote, the next launch reads without a word and writes again unchanged.
    const char* keys[] = {"WORKSHOPS_DATA", "TUTORIAL_DATA", "LOADERS_DATA",   "BANK_DATA",
                          "ROBOTS_DATA",    "RUBBISH_DATA",  "CARGO_ZONE_DATA"};
    engine::MemoryPreferenceStore written;
    for (const char* k : keys)
        written.SetString(k, store.GetString(k));
    sink.errors = 0;
    {
        GameStorage reread(written);
        if (sink.errors != 0)
            BrokenRule("the game wrote a text that the next launch does not take as it is: " + sink.first);
        reread.Save();
    }
    // Apart from the default flag, which reading clears.
    auto withoutFlag = [](std::string text) {
        if (text.rfind(R"({"isDefault":true)", 0) == 0)
            text.replace(0, 17, R"({"isDefault":false)");
        return text;
    };
    for (const char* k : keys)
        if (withoutFlag(written.GetString(k)) != withoutFlag(store.GetString(k)))
            BrokenRule(std::string("the text under ") + k + " changed when written again: " +
                       store.GetString(k) + " became " + written.GetString(k));
    return 0;
}
