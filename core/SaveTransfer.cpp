/*
 * Turns the stored records and play time into one JSON text and back. Export copies the stored
 * strings, while Read checks a text completely and returns the writes it stands for without
 * touching a store. Import runs Read first, then stops the game, applies the writes as one batch
 * and starts the game again. Both directions take their record list from a GameStorage built on an
 * empty store, so they agree on the keys.
 */
#include "core/SaveTransfer.h"

#include "core/GameStorage.h"
#include "core/GameTime.h"
#include "core/OfflineCredit.h"
#include "engine/MemoryPreferenceStore.h"
#include "engine/StoreError.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <set>

namespace {

constexpr const char* kFormat = "format";
constexpr const char* kVersion = "version";
constexpr const char* kPlayTime = "playTimeMinutes";
constexpr const char* kRecords = "records";

// The record keys, in the order the game loads them.
std::vector<std::string> RecordKeys() {
    // Only the key names are wanted, so a throwaway in-memory store will do.
    engine::MemoryPreferenceStore empty;
    GameStorage storage(empty);
    std::vector<std::string> keys;
    for (const GameData* record : storage.records())
        keys.push_back(record->dataKey());
    return keys;
}

} // namespace

std::string SaveTransfer::Export(const engine::PreferenceStore& store) {
    nlohmann::ordered_json save;
    save[kFormat] = Format;
    save[kVersion] = Version;
    // A negative total is exported as 0, because Read refuses play times below 0.
    save[kPlayTime] = std::max(store.GetInt(GameTime::TotalPlayTimeMinutesKey), 0);
    nlohmann::ordered_json records = nlohmann::ordered_json::object();
    // The texts as stored, byte for byte: a record read and written again could differ.
    for (const std::string& key : RecordKeys())
        records[key] = store.GetString(key);
    save[kRecords] = std::move(records);
    return save.dump(1);
}

std::vector<engine::PreferenceWrite> SaveTransfer::Read(const std::string& text) {
    // With exceptions off, a syntax error yields a discarded value, which the next check refuses.
    const nlohmann::json save = nlohmann::json::parse(text, nullptr, false);
    // The contains test must precede the lookup: a const json object may not be indexed by a key
    // it lacks.
    if (save.is_discarded() || !save.is_object() || !save.contains(kFormat) || save[kFormat] != Format)
        throw SaveTransferError("this text is not a save of this game");
    // The integer test matters because 1.0 would compare equal to 1.
    if (!save.contains(kVersion) || !save[kVersion].is_number_integer() || save[kVersion] != Version)
        throw SaveTransferError("this save was made by another version of the game (\"version\" is not " +
                                std::to_string(Version) + ")");
    // Compared as long long, so that 2147483648 is refused here instead of being narrowed by the
    // int read below.
    if (!save.contains(kPlayTime) || !save[kPlayTime].is_number_integer() ||
        save[kPlayTime].get<long long>() < 0 ||
        save[kPlayTime].get<long long>() > std::numeric_limits<int>::max())
        throw SaveTransferError("the save's \"playTimeMinutes\" is not a whole number of minutes");
    if (!save.contains(kRecords) || !save[kRecords].is_object())
        throw SaveTransferError("the save has no \"records\" object");
    const nlohmann::json& records = save[kRecords];

    // Every record goes through the reader of a launch, on a scratch copy of the records.
    engine::MemoryPreferenceStore empty;
    GameStorage scratch(empty);
    std::set<std::string> known;
    std::vector<engine::PreferenceWrite> writes;
    for (GameData* record : scratch.records()) {
        const std::string key = record->dataKey();
        known.insert(key);
        if (!records.contains(key) || !records[key].is_string())
            throw SaveTransferError("the save's records lack " + key);
        std::string recordText = records[key].get<std::string>();
        try {
            record->LoadFromJson(recordText);
        } catch (const GameDataFormatError& e) {
            throw SaveTransferError("the save's record " + key + " cannot be read: " + e.what());
        }
        // The save's own string is queued, not the scratch record's reading of it, so the stored
        // text stays as exported.
        writes.push_back({key, std::move(recordText)});
    }
    // Runs once the known keys are complete; an extra record would otherwise be dropped without a
    // word.
    for (const auto& [key, _] : records.items())
        if (!known.contains(key))
            throw SaveTransferError("the save holds an unknown record " + key);
    writes.push_back({GameTime::TotalPlayTimeMinutesKey, save[kPlayTime].get<int>()});
    return writes;
}

std::string SaveTransfer::Import(const std::string& text, engine::PreferenceStore& store,
                                 const std::function<void()>& stopWorld,
                                 const std::function<void()>& startWorld) {
    std::vector<engine::PreferenceWrite> writes;
    try {
        // Done before stopWorld, so a refused text leaves the running game undisturbed.
        writes = Read(text);
    } catch (const SaveTransferError& e) {
        return e.what();
    }
    // A credit for time away that the player has not collected belongs to the plant being replaced.
    writes.push_back({OfflineCredit::PendingKey, std::string("0")});
    // The running game writes on its way out; after the import it would overwrite the save.
    stopWorld();
    // Kept rather than returned from the catch, so that the game starts again after a failed write
    // too.
    std::string refusal;
    try {
        store.SetBatchNow(writes);
    } catch (const engine::StoreError& e) {
        refusal = std::string("the save could not be stored: ") + e.what();
    }
    startWorld();
    return refusal;
}
