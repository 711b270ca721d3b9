#include "core/GameStorage.h"

#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/StoreError.h"

GameStorage::GameStorage(engine::PreferenceStore& store) : store_(store) {
    for (GameData* record : records_)
        InitializeGameData(*record);
}

void GameStorage::InitializeGameData(GameData& record) {
    LoadGameData(record);
    record.OnGameDataChanged.Subscribe(this, [this] { OnGameDataChanged(); });
}

std::string GameStorage::GetGameDataJson(const GameData& record) const {
    return store_.GetString(record.dataKey());
}

void GameStorage::LoadGameData(GameData& record) {
    const std::string text = GetGameDataJson(record);
    try {
        record.LoadFromJson(text);
    } catch (const GameDataFormatError& e) {
        // The player's progress under this key is not understood; start this record afresh, but keep the
        // text so that nothing is lost for good.
        const std::string backupKey = BackupKeyFor(record.dataKey(), text);
        pendingBackups_.emplace_back(backupKey, text);
        engine::LogError("GAME STORAGE: the text under " + record.dataKey() +
                         " cannot be read, so that record starts from its defaults; the text is kept under " +
                         backupKey + " (" + e.what() + ")");
    }
}

std::string GameStorage::BackupKeyFor(const std::string& key, const std::string& text) const {
    for (int n = 1;; ++n) {
        std::string candidate = key + "_BACKUP";
        if (n > 1)
            candidate.append("_").append(std::to_string(n));
        if (!store_.HasKey(candidate) || store_.GetString(candidate) == text)
            return candidate;
    }
}

void GameStorage::Save() {
    if (batch_.empty())
        for (const GameData* record : records_)
            batch_.emplace_back(record->dataKey(), std::string());
    auto text = batch_.begin();
    for (const GameData* record : records_) {
        text->second.clear();
        record->AppendJson(text->second);
        ++text;
    }
    lastSaveFailed_ = true;
    if (pendingBackups_.empty()) {
        store_.SetStrings(batch_);
    } else {
        std::vector<std::pair<std::string, std::string>> pairs = pendingBackups_;
        pairs.insert(pairs.end(), batch_.begin(), batch_.end());
        store_.SetStrings(pairs);
    }
    lastSaveFailed_ = false;
    pendingBackups_.clear();
}

void GameStorage::OnGameDataChanged() {
    // The change is in memory and the next change writes everything again, so a failed write must not
    // abandon the game step that made the change.
    // A full disk fails every save until space comes back: said once when it starts and once when it ends.
    try {
        Save();
        if (failureLogged_)
            engine::Log("GAME STORAGE: saving works again");
        failureLogged_ = false;
    } catch (const engine::StoreError& e) {
        if (!failureLogged_)
            engine::LogError(std::string("GAME STORAGE: could not save: ") + e.what());
        failureLogged_ = true;
    }
}
