#pragma once
#include "core/BankData.h"
#include "core/CargoZoneData.h"
#include "core/LoadersData.h"
#include "core/RobotsData.h"
#include "core/RubbishData.h"
#include "core/TutorialData.h"
#include "core/WorkshopsData.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class PreferenceStore;
}

// The seven saved records. Made once at start-up: each record is filled from the preference store (or
// keeps its defaults), and any record's change writes all seven, in one batch, before it returns.
//
// A stored text that cannot be read whole (not JSON, a member the format always had missing or of the
// wrong kind, a state refused for an impossible value, a number where a text belongs) gives its record
// what could be read of it, logs one error line naming the key and the first member at fault, and is
// kept, so that the next save does not destroy it: under "<KEY>_BACKUP", or, when that key already holds
// a different text from an earlier failure, under the first of "<KEY>_BACKUP_2", "<KEY>_BACKUP_3", ...
// that is free or already holds this very text. The copy goes into the same atomic batch as the next
// save, which is the write that replaces the original. Each impossible value the states' rules mend
// (core/SavedMembers.h) is logged on a line of its own, naming the key, the state and the member.
class GameStorage {
public:
    explicit GameStorage(engine::PreferenceStore& store);
    GameStorage(const GameStorage&) = delete;
    GameStorage& operator=(const GameStorage&) = delete;

    WorkshopsData workshopsData;
    TutorialData tutorialData;
    LoadersData loadersData;
    BankData bankData;
    RobotsData robotsData;
    RubbishData rubbishData;
    CargoZoneData cargoZoneData;

    // Writes every record under its key in one atomic batch. Throws engine::StoreError when the store
    // fails; the store then holds what it held before.
    void Save();

    // Whether the latest save failed (the runner exits with an error when it did).
    bool lastSaveFailed() const { return lastSaveFailed_; }

    // Keys an unreadable text of this launch will be copied to by the next save, with the text.
    const std::vector<std::pair<std::string, std::string>>& pendingBackups() const { return pendingBackups_; }

private:
    void InitializeGameData(GameData& record);
    void LoadGameData(GameData& record);
    std::string GetGameDataJson(const GameData& record) const;
    std::string BackupKeyFor(const std::string& key, const std::string& text) const;
    // Copies `text` to a backup key with the next save, and logs `why` with where it goes.
    void KeepText(const std::string& key, const std::string& text, const std::string& why);
    void OnGameDataChanged();

    // The one list of the records above, in load and write order; everything that goes through all seven
    // goes through this list.
    const std::array<GameData*, 7> records_{&workshopsData, &tutorialData, &loadersData,  &bankData,
                                            &robotsData,    &rubbishData,  &cargoZoneData};
    engine::PreferenceStore& store_;
    bool lastSaveFailed_ = false;
    // A run of failed saves after a change has been reported (it is reported once, and its end once).
    bool failureLogged_ = false;
    std::vector<std::pair<std::string, std::string>> pendingBackups_;
    // Key and text of each record, kept between saves so that a save reuses the texts' buffers.
    std::vector<std::pair<std::string, std::string>> batch_;
};
