#pragma once
#include "core/BankData.h"
#include "core/CargoZoneData.h"
#include "core/LoadersData.h"
#include "core/RobotsData.h"
#include "core/RubbishData.h"
#include "core/TutorialData.h"
#include "core/WorkshopsData.h"

#include "engine/PreferenceStore.h"

#include <array>
#include <string>
#include <utility>
#include <variant>
#include <vector>

// The seven saved records. Made once at start-up: each record is filled from the preference store (or
// keeps its defaults). A record's change only marks it changed; SaveChanges, which the game manager runs at
// the end of a frame (at its save pace) and when the application pauses or the manager goes, writes all
// seven in one atomic batch, with every other key set through SetWithRecords since the last write, so
// what changed up to the end of one frame lands together and a crash never mixes two frames. Only the
// changed records are serialised again; the others keep the text of their last change.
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

    // Writes every record under its key in one atomic batch now, serialising again the records changed
    // since their last text (and every record on the first save). Throws engine::StoreError when the
    // store fails; the store then holds what it held before, and the next save writes everything again.
    void Save();

    // Save() when anything changed since the last good write (or a write failed). A failure is logged
    // once when saves start failing and once when they work again; the game goes on either way.
    void SaveChanges();
    // For a pause: serialises every record as it stands, values that change without a change call (a
    // workshop's progress) included, and writes them when anything differs from the last write. Fails
    // as SaveChanges does.
    void SaveEverything();

    // Waits until the store holds every write on its storage (a pause, the end of the game). Fails as
    // SaveChanges does.
    void WaitUntilStored();

    // Sets `key` to `value` with the next write, in the same atomic batch as the records: for values
    // that must agree with them after a crash (the play time). Marks a change unless the key already
    // holds, or is about to be written with, that value.
    void SetWithRecords(const std::string& key, std::variant<std::string, int> value);

    // Whether something changed that the store does not hold yet.
    bool hasUnsavedChanges() const { return unsaved_; }

    // Whether the latest save failed, as far as the store has told (the runner exits with an error when
    // it did after the final pause, which waits for the storage).
    bool lastSaveFailed() const { return lastSaveFailed_; }

    // The seven records in load and write order.
    const std::array<GameData*, 7>& records() const { return records_; }

    // Keys an unreadable text of this launch will be copied to by the next save, with the text.
    const std::vector<std::pair<std::string, std::string>>& pendingBackups() const { return pendingBackups_; }

private:
    // True when the record must be written again although nothing changed it: its text was mended or
    // is kept aside.
    bool InitializeGameData(GameData& record);
    bool LoadGameData(GameData& record);
    std::string GetGameDataJson(const GameData& record) const;
    std::string BackupKeyFor(const std::string& key, const std::string& text) const;
    // Copies `text` to a backup key with the next save, and logs `why` with where it goes.
    void KeepText(const std::string& key, const std::string& text, const std::string& why);
    void OnGameDataChanged(std::size_t record);
    // Serialises the changed records (all of them with `everything`) and writes the batch; with
    // `onlyIfDifferent`, only when something is unsaved or a text differs.
    void Write(bool everything, bool onlyIfDifferent);
    void WriteLogged(bool everything, bool onlyIfDifferent);
    // Notes how the latest write or wait went (`failure` "" when it worked), logging a change once.
    void Report(const std::string& failure);

    // The one list of the records above, in load and write order; everything that goes through all seven
    // goes through this list.
    const std::array<GameData*, 7> records_{&workshopsData, &tutorialData, &loadersData,  &bankData,
                                            &robotsData,    &rubbishData,  &cargoZoneData};
    engine::PreferenceStore& store_;
    bool lastSaveFailed_ = false;
    // A run of failed saves after a change has been reported (it is reported once, and its end once).
    bool failureLogged_ = false;
    // The store threw on the latest batch instead of taking it.
    bool refused_ = false;
    std::vector<std::pair<std::string, std::string>> pendingBackups_;
    // Key and last text of each record, in write order: an unchanged record is written with this text,
    // and a changed one reuses its buffer.
    std::vector<std::pair<std::string, std::string>> batch_;
    // Records changed since their text in batch_ was made.
    std::array<bool, 7> changed_{};
    bool unsaved_ = false;
    std::string scratch_;
    // Keys set through SetWithRecords: each with its latest value and whether the store has it yet.
    struct Extra {
        std::string key;
        std::variant<std::string, int> value;
        bool unwritten = true;
    };
    std::vector<Extra> extras_;
    // The batch when backups or other keys go with the records.
    std::vector<engine::PreferenceWrite> mixed_;
};
