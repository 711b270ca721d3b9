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

void GameStorage::SetWithRecords(const std::string& key, std::variant<std::string, int> value) {
    for (Extra& extra : extras_)
        if (extra.key == key) {
            if (extra.value == value)
                return;
            extra.value = std::move(value);
            extra.unwritten = true;
            unsaved_ = true;
            return;
        }
    const bool stored =
        store_.HasKey(key) &&
        (std::holds_alternative<int>(value)
             ? !store_.HoldsString(key) && store_.GetInt(key) == std::get<int>(value)
             : store_.HoldsString(key) && store_.GetString(key) == std::get<std::string>(value));
    extras_.push_back({key, std::move(value), !stored});
    if (!stored)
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
    if (onlyIfDifferent && !differs && !unsaved_)
        return;
    // The texts are made; until they are stored, the next save must write again even without a change.
    unsaved_ = true;
    lastSaveFailed_ = true;
    bool extrasToWrite = false;
    for (const Extra& extra : extras_)
        extrasToWrite = extrasToWrite || extra.unwritten;
    if (!extrasToWrite && pendingBackups_.empty()) {
        store_.SetStrings(batch_);
    } else if (!extrasToWrite) {
        std::vector<std::pair<std::string, std::string>> pairs = pendingBackups_;
        pairs.insert(pairs.end(), batch_.begin(), batch_.end());
        store_.SetStrings(pairs);
    } else {
        // Backups first, then the records, then the other keys: one atomic batch.
        mixed_.clear();
        for (const auto& [key, text] : pendingBackups_)
            mixed_.push_back({key, text});
        for (const auto& [key, text] : batch_)
            mixed_.push_back({key, text});
        for (const Extra& extra : extras_)
            if (extra.unwritten)
                mixed_.push_back({extra.key, extra.value});
        store_.SetBatch(mixed_);
        for (Extra& extra : extras_)
            extra.unwritten = false;
    }
    lastSaveFailed_ = false;
    unsaved_ = false;
    pendingBackups_.clear();
}

void GameStorage::WriteLogged(bool everything, bool onlyIfDifferent) {
    // The change is in memory and the next save writes everything again, so a failed write must not stop
    // the game.
    try {
        Write(everything, onlyIfDifferent);
    } catch (const engine::StoreError& e) {
        refused_ = true;
        Report(e.what());
        return;
    }
    refused_ = false;
    Report(store_.WriteFailure());
}

void GameStorage::WaitUntilStored() {
    try {
        store_.Flush();
    } catch (const engine::StoreError& e) {
        Report(e.what());
        return;
    }
    // A batch the store refused outright is not in it to wait for: that failure stands.
    if (!refused_)
        Report(store_.WriteFailure());
}

void GameStorage::Report(const std::string& failure) {
    if (!failure.empty()) {
        // A store that writes behind the game's back keeps what failed and tries it again with the next
        // write; until then the game writes at its pace as if unsaved, which makes that next write come.
        unsaved_ = true;
        lastSaveFailed_ = true;
        // A full disk fails every save until space comes back: said once when it starts and once when
        // it ends.
        if (!failureLogged_)
            engine::LogError("GAME STORAGE: could not save: " + failure);
        failureLogged_ = true;
        return;
    }
    lastSaveFailed_ = false;
    if (failureLogged_)
        engine::Log("GAME STORAGE: saving works again");
    failureLogged_ = false;
}
