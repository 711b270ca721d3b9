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
    const std::string key = record.dataKey();
    std::string text = GetGameDataJson(record);
    if (text.empty() && store_.HasKey(key) && !store_.HoldsString(key)) {
        // Not a text the game wrote: the next save would replace it, so it is kept like an unreadable one.
        text = std::to_string(store_.GetInt(key));
        KeepText(key, text,
                 "GAME STORAGE: the row under " + key + " holds a number (" + text +
                     "), not a text, so that record starts from its defaults");
        return;
    }
    const GameData::Reading reading = record.Read(text);
    const JsonReadReport& report = reading.report;
    for (const std::string& mend : report.mends)
        engine::LogError("GAME STORAGE: " + mend);
    if (!report.mustKeepText())
        return;
    // The player's progress under this key is not understood whole; what could be read is used, and the
    // text is kept so that nothing is lost for good.
    std::string what;
    if (reading.unreadable)
        what = "GAME STORAGE: the text under " + key +
               " cannot be read, so that record starts from its defaults";
    else if (!report.faults.empty())
        what =
            "GAME STORAGE: the text under " + key + " cannot be read whole, so that record takes what it can";
    else
        what = "GAME STORAGE: the text under " + key + " held a state that was refused";
    if (!report.faults.empty()) {
        what += " (" + report.faults.front();
        if (report.faults.size() > 1)
            what += "; and " + std::to_string(report.faults.size() - 1) + " more";
        what += ")";
    }
    KeepText(key, text, what);
}

void GameStorage::KeepText(const std::string& key, const std::string& text, const std::string& why) {
    const std::string backupKey = BackupKeyFor(key, text);
    pendingBackups_.emplace_back(backupKey, text);
    engine::LogError(why + "; the text is kept under " + backupKey);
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
