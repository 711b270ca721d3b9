#include "engine/native/SqlitePreferenceStore.h"

#include "engine/Log.h"
#include "engine/StoreError.h"

#include <sqlite3.h>

#include <chrono>
#include <climits>
#include <system_error>

namespace engine {

namespace {

// The shortest time from the end of one commit to the start of the next (see WriterLoop). In play a
// save comes once a second and goes at once; only a game run faster than real time waits for it.
constexpr std::chrono::milliseconds kCommitGap{50};

// What a row holds, in the `kind` column.
constexpr int kText = 0;
constexpr int kInteger = 1;
// Stored in PRAGMA user_version, so that a later layout can migrate and an older build refuses a newer file.
constexpr int kLayoutVersion = 1;
// Stored in PRAGMA application_id: marks the file as ours, so that another program's database given
// as the save is refused instead of changed.
constexpr int kApplicationId = 0x49444C47;

std::string Message(const std::filesystem::path& file, const std::string& action, const std::string& reason) {
    return "preference store \"" + file.string() + "\": " + action + ": " + reason;
}

// Resets a statement when a call ends, so that no statement keeps a read transaction open (which would
// stop checkpoints) and no bound text outlives the call.
class ResetOnExit {
public:
    explicit ResetOnExit(sqlite3_stmt* statement) : statement_(statement) {}
    ~ResetOnExit() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

private:
    sqlite3_stmt* statement_;
};

int BindText(sqlite3_stmt* statement, int index, const std::string& text) {
    // Explicit length: keys and values may hold any bytes, including zeros.
    return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (!text)
        return {};
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

std::string Quoted(const std::string& key) {
    return "\"" + key + "\"";
}

} // namespace

struct SqlitePreferenceStore::Row {
    bool found = false;
    int kind = -1;
    // A text row's text, or what a row of a kind this build does not read carries.
    std::string text;
    sqlite3_int64 integer = 0;
};

void SqlitePreferenceStore::Closer::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}

void SqlitePreferenceStore::Finalizer::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

SqlitePreferenceStore::SqlitePreferenceStore(std::filesystem::path file) : file_(std::move(file)) {
    OpenAndCheck();
    lastCommit_ = std::chrono::steady_clock::now() - kCommitGap;
    writer_ = std::thread([this] { WriterLoop(); });
}

SqlitePreferenceStore::~SqlitePreferenceStore() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    writer_.join();
    if (!pending_.empty())
        LogError(Message(file_, std::to_string(pending_.writes().size()) + " keys could not be written",
                         failure_));
}

// --- the queue ------------------------------------------------------------------------------

SqlitePreferenceStore::QueuedWrite& SqlitePreferenceStore::Queue::Slot(const std::string& key) {
    // A linear search: a batch holds a handful of keys, and a map would allocate for each.
    for (std::size_t i = 0; i < size_; ++i)
        if (writes_[i].key == key)
            return writes_[i];
    if (size_ == writes_.size())
        writes_.emplace_back();
    QueuedWrite& slot = writes_[size_++];
    slot.key.assign(key);
    return slot;
}

const SqlitePreferenceStore::QueuedWrite* SqlitePreferenceStore::Queue::Find(const std::string& key) const {
    for (std::size_t i = 0; i < size_; ++i)
        if (writes_[i].key == key)
            return &writes_[i];
    return nullptr;
}

void SqlitePreferenceStore::Queue::TakeOlder(const Queue& older) {
    for (const QueuedWrite& write : older.writes())
        if (!Find(write.key)) {
            QueuedWrite& slot = Slot(write.key);
            slot.kind = write.kind;
            slot.text.assign(write.text);
            slot.integer = write.integer;
        }
}

template <class Fill> void SqlitePreferenceStore::Enqueue(Fill&& fill) {
    {
        std::lock_guard lock(mutex_);
        fill(pending_);
        kicked_ = true;
        // A writer that is committing, or waiting out the gap after a commit, finds these in time: only
        // an idle one needs the wake-up (a system call).
        if (!idle_)
            return;
    }
    wake_.notify_one();
}

void SqlitePreferenceStore::WriterLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // After a failed attempt the writes wait for the next Set or Flush: a full disk is not hammered.
        // Commits come at most once per kCommitGap: writes that come faster (a game played faster than
        // real time) merge meanwhile. A flush, a batch stored now and the end do not wait for the gap.
        for (;;) {
            const bool work = kicked_ && !pending_.empty();
            if (stopping_ || urgent_)
                break;
            if (work && std::chrono::steady_clock::now() >= lastCommit_ + kCommitGap)
                break;
            if (work) {
                wake_.wait_until(lock, lastCommit_ + kCommitGap);
            } else {
                idle_ = true;
                wake_.wait(lock);
                idle_ = false;
            }
        }
        if (pending_.empty()) {
            if (stopping_)
                return;
            urgent_ = false;
            done_.notify_all();
            continue;
        }
        std::swap(pending_, inFlight_);
        pending_.Clear();
        kicked_ = false;
        urgent_ = false;
        busy_ = true;
        const auto hook = beforeCommit_;
        lock.unlock();
        std::string error;
        try {
            if (hook)
                hook(inFlight_.writes());
            std::lock_guard db(dbMutex_);
            Commit(inFlight_.writes());
        } catch (const std::exception& e) {
            error = e.what();
        }
        lock.lock();
        busy_ = false;
        lastCommit_ = std::chrono::steady_clock::now();
        if (!error.empty())
            pending_.TakeOlder(inFlight_); // what was set meanwhile is newer and stays
        failure_ = std::move(error);
        failed_.store(!failure_.empty(), std::memory_order_relaxed);
        inFlight_.Clear();
        done_.notify_all();
        if (stopping_ && !failure_.empty())
            return;
    }
}

void SqlitePreferenceStore::Commit(std::span<const QueuedWrite> writes) {
    InTransaction([&] {
        for (const QueuedWrite& write : writes) {
            switch (write.kind) {
            case QueuedWrite::Kind::Text:
                WriteText(write.key, write.text);
                break;
            case QueuedWrite::Kind::Integer:
                WriteInt(write.key, write.integer);
                break;
            case QueuedWrite::Kind::Deleted:
                Erase(write.key);
                break;
            }
        }
    });
}

void SqlitePreferenceStore::Flush() {
    std::unique_lock lock(mutex_);
    if (!busy_ && pending_.empty())
        return;
    kicked_ = true;
    urgent_ = true;
    wake_.notify_one();
    // Done when everything is stored, or when an attempt made after the last kick failed.
    done_.wait(lock, [this] { return !busy_ && (pending_.empty() || !kicked_); });
    if (!pending_.empty())
        throw StoreError(failure_);
}

std::string SqlitePreferenceStore::WriteFailure() const {
    // Asked after every save: the common answer takes no lock.
    if (!failed_.load(std::memory_order_relaxed))
        return {};
    std::lock_guard lock(mutex_);
    return failure_;
}

void SqlitePreferenceStore::SetBatchNow(std::span<const PreferenceWrite> writes) {
    std::unique_lock lock(mutex_);
    if (!pending_.empty() && kicked_) {
        urgent_ = true;
        wake_.notify_one();
    }
    done_.wait(lock, [this] { return !busy_ && (pending_.empty() || !kicked_); });
    // The writer is idle; only writes whose commit failed may wait, and they go first, in one commit.
    Queue batch;
    batch.TakeOlder(pending_);
    for (const PreferenceWrite& write : writes) {
        QueuedWrite& slot = batch.Slot(write.key);
        if (const auto* text = std::get_if<std::string>(&write.value)) {
            slot.kind = QueuedWrite::Kind::Text;
            slot.text = *text;
        } else {
            slot.kind = QueuedWrite::Kind::Integer;
            slot.integer = std::get<int>(write.value);
        }
    }
    if (beforeCommit_)
        beforeCommit_(batch.writes());
    {
        std::lock_guard db(dbMutex_);
        Commit(batch.writes());
    }
    pending_.Clear();
    failure_.clear();
    failed_.store(false, std::memory_order_relaxed);
}

void SqlitePreferenceStore::SetBeforeCommit(std::function<void(std::span<const QueuedWrite>)> hook) {
    std::lock_guard lock(mutex_);
    beforeCommit_ = std::move(hook);
}

void SqlitePreferenceStore::OpenAndCheck() {
    namespace fs = std::filesystem;
    if (file_.empty())
        throw StoreError("preference store: no file name given");

    std::error_code error;
    const fs::path parent = file_.parent_path();
    if (!parent.empty()) {
        fs::create_directories(parent, error);
        if (error)
            throw StoreError(Message(file_, "cannot create its folder", error.message()));
    }
    if (fs::is_directory(file_, error))
        throw StoreError(Message(file_, "cannot open", "it is a folder"));

    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(
        file_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE, nullptr);
    db_.reset(raw);
    if (opened != SQLITE_OK) {
        if (!raw)
            throw StoreError(Message(file_, "cannot open", sqlite3_errstr(opened)));
        Fail("cannot open");
    }
    // SQLite quietly falls back to reading only; a store that cannot save must say so now, not at the
    // first save.
    if (sqlite3_db_readonly(raw, "main") != 0)
        throw StoreError(Message(file_, "cannot open", "the file is read-only"));
    // Another process (a second copy of the program) may hold the write lock for a moment.
    sqlite3_busy_timeout(raw, 1000);

    // Everything up to the journal mode only reads, so a file that is refused stays byte for byte as it was.
    // The quick check walks every page; the store holds a few small records, so this costs well under a
    // millisecond, and it turns a damaged file into a clear refusal instead of a failure at some later read.
    {
        Statement check = Prepare("PRAGMA quick_check(1)", "cannot read it");
        ResetOnExit reset(check.get());
        if (sqlite3_step(check.get()) != SQLITE_ROW)
            Fail("cannot read it");
        const std::string verdict = ColumnText(check.get(), 0);
        if (verdict != "ok")
            throw StoreError(Message(file_, "the file is damaged", verdict));
    }
    int layout = 0;
    {
        Statement version = Prepare("PRAGMA user_version", "cannot read it");
        ResetOnExit reset(version.get());
        if (sqlite3_step(version.get()) != SQLITE_ROW)
            Fail("cannot read it");
        layout = sqlite3_column_int(version.get(), 0);
    }
    if (layout > kLayoutVersion)
        throw StoreError(
            Message(file_, "cannot open",
                    "it was written by a newer version (layout " + std::to_string(layout) + ")"));
    bool hasTable = false;
    {
        Statement table = Prepare("SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'preferences'",
                                  "cannot read it");
        ResetOnExit reset(table.get());
        const int found = sqlite3_step(table.get());
        if (found != SQLITE_ROW && found != SQLITE_DONE)
            Fail("cannot read it");
        hasTable = found == SQLITE_ROW;
    }
    // An existing table must have our columns before anything is written.
    if (hasTable)
        PrepareStatements();
    const int application = ReadInt("PRAGMA application_id");
    const bool empty = ReadInt("SELECT count(*) FROM sqlite_schema") == 0;
    // Ours: marked, or empty (new), or made by a build from before the mark (our table and layout).
    const bool ours =
        application == kApplicationId || (application == 0 && (empty || (hasTable && layout >= 1)));
    if (!ours)
        throw StoreError(
            Message(file_, "cannot open",
                    "it is another program's database, not a save of this game; it is left as it "
                    "was"));

    // Write-ahead logging: a commit appends to the log and is atomic, and readers never see half a batch.
    // synchronous=NORMAL: a commit that returned survives the process being killed; only a power cut can
    // lose the last commits, and then the file rolls back to an earlier whole state, never a mixed one.
    // FULL would add a disk flush to every single Set, which game code may call often.
    {
        Statement mode = Prepare("PRAGMA journal_mode = WAL", "cannot switch to write-ahead logging");
        ResetOnExit reset(mode.get());
        if (sqlite3_step(mode.get()) != SQLITE_ROW)
            Fail("cannot switch to write-ahead logging");
        const std::string journal = ColumnText(mode.get(), 0);
        if (journal != "wal")
            throw StoreError(
                Message(file_, "cannot switch to write-ahead logging", "journal mode stays " + journal));
    }
    Execute("PRAGMA synchronous = NORMAL", "cannot set the synchronous mode");
    if (application != kApplicationId) {
        const std::string mark = "PRAGMA application_id = " + std::to_string(kApplicationId);
        Execute(mark.c_str(), "cannot mark the file as a save");
    }

    if (!hasTable) {
        const std::string create = "BEGIN IMMEDIATE;"
                                   "CREATE TABLE IF NOT EXISTS preferences ("
                                   "  key TEXT PRIMARY KEY NOT NULL,"
                                   "  text TEXT,"
                                   "  integer INTEGER,"
                                   "  kind INTEGER NOT NULL);"
                                   "PRAGMA user_version = " +
                                   std::to_string(kLayoutVersion) + ";COMMIT;";
        Execute(create.c_str(), "cannot create the preferences table");
        PrepareStatements();
    }
}

int SqlitePreferenceStore::ReadInt(const char* sql) {
    Statement query = Prepare(sql, "cannot read it");
    ResetOnExit reset(query.get());
    if (sqlite3_step(query.get()) != SQLITE_ROW)
        Fail("cannot read it");
    return sqlite3_column_int(query.get(), 0);
}

void SqlitePreferenceStore::PrepareStatements() {
    const char* const action = "is not a preference store";
    select_ = Prepare("SELECT text, integer, kind FROM preferences WHERE key = ?1", action);
    upsertText_ = Prepare("INSERT INTO preferences (key, text, integer, kind) VALUES (?1, ?2, NULL, 0) "
                          "ON CONFLICT (key) DO UPDATE SET text = excluded.text, integer = NULL, kind = 0",
                          action);
    upsertInt_ = Prepare("INSERT INTO preferences (key, text, integer, kind) VALUES (?1, NULL, ?2, 1) "
                         "ON CONFLICT (key) DO UPDATE SET text = NULL, integer = excluded.integer, kind = 1",
                         action);
    delete_ = Prepare("DELETE FROM preferences WHERE key = ?1", action);
    begin_ = Prepare("BEGIN IMMEDIATE", action);
    commit_ = Prepare("COMMIT", action);
    rollback_ = Prepare("ROLLBACK", action);
}

SqlitePreferenceStore::Statement SqlitePreferenceStore::Prepare(const char* sql, const char* action) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        Fail(action);
    }
    return Statement(statement);
}

void SqlitePreferenceStore::Execute(const char* sql, const char* action) {
    if (sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr) == SQLITE_OK)
        return;
    const std::string reason = sqlite3_errmsg(db_.get());
    if (sqlite3_get_autocommit(db_.get()) == 0)
        sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    throw StoreError(Message(file_, action, reason));
}

void SqlitePreferenceStore::Fail(const std::string& action) const {
    throw StoreError(Message(file_, action, db_ ? sqlite3_errmsg(db_.get()) : "out of memory"));
}

SqlitePreferenceStore::Row SqlitePreferenceStore::Read(const std::string& key) const {
    {
        // What was set last wins over the file: the newest queued value, then the one being committed.
        std::lock_guard lock(mutex_);
        const QueuedWrite* queued = pending_.Find(key);
        if (!queued)
            queued = inFlight_.Find(key);
        if (queued) {
            Row row;
            row.found = queued->kind != QueuedWrite::Kind::Deleted;
            row.kind = queued->kind == QueuedWrite::Kind::Text      ? kText
                       : queued->kind == QueuedWrite::Kind::Integer ? kInteger
                                                                    : -1;
            row.text = queued->text;
            row.integer = queued->integer;
            return row;
        }
    }
    std::lock_guard db(dbMutex_);
    sqlite3_stmt* statement = select_.get();
    ResetOnExit reset(statement);
    if (BindText(statement, 1, key) != SQLITE_OK)
        Fail("cannot read key " + Quoted(key));
    const int stepped = sqlite3_step(statement);
    if (stepped == SQLITE_DONE)
        return {};
    if (stepped != SQLITE_ROW)
        Fail("cannot read key " + Quoted(key));
    Row row;
    row.found = true;
    row.kind = sqlite3_column_int(statement, 2);
    if (row.kind == kText)
        row.text = ColumnText(statement, 0);
    else if (row.kind == kInteger)
        row.integer = sqlite3_column_int64(statement, 1);
    else // a kind this build does not read: what it carries, for RawText only
        row.text = ColumnText(statement, sqlite3_column_type(statement, 0) != SQLITE_NULL ? 0 : 1);
    return row;
}

void SqlitePreferenceStore::Run(sqlite3_stmt* statement, const char* action, const std::string* key) const {
    if (sqlite3_step(statement) != SQLITE_DONE)
        Fail(key ? action + (" " + Quoted(*key)) : std::string(action));
}

std::string SqlitePreferenceStore::GetString(const std::string& key) const {
    Row row = Read(key);
    return row.kind == kText ? std::move(row.text) : std::string{};
}

int SqlitePreferenceStore::GetInt(const std::string& key) const {
    const Row row = Read(key);
    // Only SetInt writes this column, but the file is outside data: a value out of range reads as missing.
    if (row.kind != kInteger || row.integer < INT_MIN || row.integer > INT_MAX)
        return 0;
    return static_cast<int>(row.integer);
}

bool SqlitePreferenceStore::HasKey(const std::string& key) const {
    return Read(key).found;
}

bool SqlitePreferenceStore::HoldsString(const std::string& key) const {
    return Read(key).kind == kText;
}

std::string SqlitePreferenceStore::RawText(const std::string& key) const {
    Row row = Read(key);
    // All 64 bits of an integer, which GetInt reads as 0 beyond an int.
    if (row.kind == kInteger)
        return std::to_string(row.integer);
    return std::move(row.text);
}

void SqlitePreferenceStore::WriteText(const std::string& key, const std::string& value) {
    sqlite3_stmt* statement = upsertText_.get();
    ResetOnExit reset(statement);
    if (BindText(statement, 1, key) != SQLITE_OK || BindText(statement, 2, value) != SQLITE_OK)
        Fail("cannot write key " + Quoted(key));
    Run(statement, "cannot write key", &key);
}

void SqlitePreferenceStore::WriteInt(const std::string& key, int value) {
    sqlite3_stmt* statement = upsertInt_.get();
    ResetOnExit reset(statement);
    if (BindText(statement, 1, key) != SQLITE_OK || sqlite3_bind_int(statement, 2, value) != SQLITE_OK)
        Fail("cannot write key " + Quoted(key));
    Run(statement, "cannot write key", &key);
}

void SqlitePreferenceStore::Erase(const std::string& key) {
    sqlite3_stmt* statement = delete_.get();
    ResetOnExit reset(statement);
    if (BindText(statement, 1, key) != SQLITE_OK)
        Fail("cannot delete key " + Quoted(key));
    Run(statement, "cannot delete key", &key);
}

template <class WriteAll> void SqlitePreferenceStore::InTransaction(WriteAll&& writeAll) {
    {
        ResetOnExit reset(begin_.get());
        Run(begin_.get(), "cannot start a batch");
    }
    try {
        writeAll();
        ResetOnExit reset(commit_.get());
        Run(commit_.get(), "cannot commit a batch");
    } catch (...) {
        // Some failures end the transaction by themselves; roll back only one that is still open.
        if (sqlite3_get_autocommit(db_.get()) == 0) {
            ResetOnExit reset(rollback_.get());
            sqlite3_step(rollback_.get());
        }
        throw;
    }
}

void SqlitePreferenceStore::SetString(const std::string& key, const std::string& value) {
    Enqueue([&](Queue& queue) {
        QueuedWrite& slot = queue.Slot(key);
        slot.kind = QueuedWrite::Kind::Text;
        slot.text.assign(value);
    });
}

void SqlitePreferenceStore::SetInt(const std::string& key, int value) {
    Enqueue([&](Queue& queue) {
        QueuedWrite& slot = queue.Slot(key);
        slot.kind = QueuedWrite::Kind::Integer;
        slot.integer = value;
    });
}

void SqlitePreferenceStore::DeleteKey(const std::string& key) {
    Enqueue([&](Queue& queue) { queue.Slot(key).kind = QueuedWrite::Kind::Deleted; });
}

void SqlitePreferenceStore::SetStrings(std::span<const std::pair<std::string, std::string>> pairs) {
    if (pairs.empty())
        return;
    Enqueue([&](Queue& queue) {
        for (const auto& [key, value] : pairs) {
            QueuedWrite& slot = queue.Slot(key);
            slot.kind = QueuedWrite::Kind::Text;
            slot.text.assign(value);
        }
    });
}

void SqlitePreferenceStore::SetBatch(std::span<const PreferenceWrite> writes) {
    if (writes.empty())
        return;
    Enqueue([&](Queue& queue) {
        for (const PreferenceWrite& write : writes) {
            QueuedWrite& slot = queue.Slot(write.key);
            if (const auto* text = std::get_if<std::string>(&write.value)) {
                slot.kind = QueuedWrite::Kind::Text;
                slot.text.assign(*text);
            } else {
                slot.kind = QueuedWrite::Kind::Integer;
                slot.integer = std::get<int>(write.value);
            }
        }
    });
}

} // namespace engine
