#include "core/GameStorage.h"

#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/StoreError.h"

GameStorage::GameStorage(engine::PreferenceStore& store) : store_(store) {
    for (std::size_t i = 0; i < records_.size(); ++i) {
        // A text that was mended or kept aside is written again with the next save (the backup with it),
        // even when play changes nothing: else every launch would read it and say so again.
        if (InitializeGameData(*records_[i]))
            OnGameDataChanged(i);
        records_[i]->OnGameDataChanged.Subscribe(this, [this, i] { OnGameDataChanged(i); });
    }
}

bool GameStorage::InitializeGameData(GameData& record) {
    return LoadGameData(record);
}

std::string GameStorage::GetGameDataJson(const GameData& record) const {
    return store_.GetString(record.dataKey());
}

bool GameStorage::LoadGameData(GameData& record) {
    const std::string key = record.dataKey();
    std::string text = GetGameDataJson(record);
    if (text.empty() && store_.HasKey(key) && !store_.HoldsString(key)) {
        // Not a text the game wrote: the next save would replace it, so it is kept like an unreadable one,
        // as the store holds it (a row of a kind the store does not read keeps its own text).
        text = store_.RawText(key);
        const bool number = text == std::to_string(store_.GetInt(key));
        KeepText(key, text,
                 "GAME STORAGE: the row under " + key + (number ? " holds a number (" : " holds a value (") +
                     text + "), not a text, so that record starts from its defaults");
        return true;
    }
    const GameData::Reading reading = record.Read(text);
    const JsonReadReport& report = reading.report;
    for (const std::string& mend : report.mends)
        engine::LogError("GAME STORAGE: " + mend);
    if (!report.mustKeepText())
        return !report.mends.empty();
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
    return true;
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
    Write(false, false);
}

void GameStorage::SaveChanges() {
    if (unsaved_)
        WriteLogged(false, false);
}

void GameStorage::SaveEverything() {
    WriteLogged(true, true);
}

void GameStorage::OnGameDataChanged(std::size_t record) {
    changed_[record] = true;
    unsaved_ = true;
}

void GameStorage::Write(bool everything, bool onlyIfDifferent) {
    if (batch_.empty()) {
        // Nothing written yet: every record is serialised, and compared, when asked, with what the store
        // holds, so that a pause with nothing new writes nothing.
        for (const GameData* record : records_)
            batch_.emplace_back(record->dataKey(),
                                onlyIfDifferent ? store_.GetString(record->dataKey()) : std::string());
        changed_.fill(true);
    }
    bool differs = false;
    for (std::size_t i = 0; i < records_.size(); ++i) {
        if (!changed_[i] && !everything)
            continue;
        scratch_.clear();
        records_[i]->AppendJson(scratch_);
        // Only a write that may be skipped needs to know whether the text changed.
        if (!onlyIfDifferent || scratch_ != batch_[i].second) {
            batch_[i].second.swap(scratch_);
            differs = true;
        }
        changed_[i] = false;
    }
    extras_.clear();
    if (extraWrites_)
        extraWrites_(extras_);
    if (onlyIfDifferent && !differs && !unsaved_ && extras_ == lastExtras_)
        return;
    // The texts are made; until they are stored, the next save must write again even without a change.
    unsaved_ = true;
    lastSaveFailed_ = true;
    if (pendingBackups_.empty() && extras_.empty()) {
        store_.SetStrings(batch_);
    } else {
        std::vector<std::pair<std::string, std::string>> pairs = pendingBackups_;
        pairs.insert(pairs.end(), batch_.begin(), batch_.end());
        pairs.insert(pairs.end(), extras_.begin(), extras_.end());
        store_.SetStrings(pairs);
    }
    lastSaveFailed_ = false;
    unsaved_ = false;
    pendingBackups_.clear();
    lastExtras_.swap(extras_);
}

void GameStorage::WriteLogged(bool everything, bool onlyIfDifferent) {
    // The change is in memory and the next save writes everything again, so a failed write must not stop
    // the game. A full disk fails every save until space comes back: said once when it starts and once
    // when it ends.
    try {
        Write(everything, onlyIfDifferent);
        if (failureLogged_)
            engine::Log("GAME STORAGE: saving works again");
        failureLogged_ = false;
    } catch (const engine::StoreError& e) {
        if (!failureLogged_)
            engine::LogError(std::string("GAME STORAGE: could not save: ") + e.what());
        failureLogged_ = true;
    }
}
