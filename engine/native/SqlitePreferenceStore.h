#pragma once

#include "engine/PreferenceStore.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Preferences in one SQLite file (the native default). A Set returns at once: the commit runs on the
// store's writer thread, so a caller never waits on the disk. Writes waiting for it merge per key (the
// newest value wins) into the next commit, and every commit is one transaction, so after a crash the
// file holds the values as they stood after some Set call, never half a batch or a mix of two. Reads
// see what was last set. Commits start at most every 50 ms (a game played faster than real time would
// otherwise commit thousands of times a second); Flush and SetBatchNow do not wait for that. A failed
// commit keeps its writes for the next one (WriteFailure says why). Callers use it from one thread;
// the writer thread is the store's own.
class SqlitePreferenceStore final : public PreferenceStore {
public:
    // One key of a commit: the newest value set for it since the last commit.
    struct QueuedWrite {
        enum class Kind { Text, Integer, Deleted };
        std::string key;
        Kind kind = Kind::Text;
        std::string text;
        int integer = 0;
    };

    // Creates missing parent folders and the file. Throws StoreError, and leaves the file exactly as it
    // was, when it cannot be opened for reading and writing, is not a SQLite database, is damaged, was
    // written by a newer layout or is another program's database. A file it opens is marked as ours
    // (its application id); an empty file and one from before the mark count as ours.
    explicit SqlitePreferenceStore(std::filesystem::path file);
    // Stores what is still waiting (one last attempt; a failure is logged) and stops the writer.
    ~SqlitePreferenceStore() override;
    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

    const std::filesystem::path& File() const { return file_; }

    std::string GetString(const std::string& key) const override;
    int GetInt(const std::string& key) const override;
    bool HasKey(const std::string& key) const override;
    bool HoldsString(const std::string& key) const override;
    // A text as it is, an integer in decimal (all 64 bits of it), and for a row of another kind whichever
    // of its columns it fills.
    std::string RawText(const std::string& key) const override;
    void SetString(const std::string& key, const std::string& value) override;
    void SetInt(const std::string& key, int value) override;
    void DeleteKey(const std::string& key) override;
    void SetStrings(std::span<const std::pair<std::string, std::string>> pairs) override;
    void SetBatch(std::span<const PreferenceWrite> writes) override;
    void Flush() override;
    std::string WriteFailure() const override;
    void SetBatchNow(std::span<const PreferenceWrite> writes) override;

    // Called before each commit, on the thread that commits, with what it writes; a StoreError thrown
    // from it fails that commit as a full disk would. Lets a test hold the writer and see what merged.
    // It must not call the store.
    void SetBeforeCommit(std::function<void(std::span<const QueuedWrite>)> hook);

private:
    // Writes by key, in the order their keys were first set; cleared without freeing, so that a steady
    // stream of the same keys reuses its buffers.
    class Queue {
    public:
        QueuedWrite& Slot(const std::string& key);
        const QueuedWrite* Find(const std::string& key) const;
        // Adds the writes of `older` whose keys this queue does not hold.
        void TakeOlder(const Queue& older);
        void Clear() { size_ = 0; }
        bool empty() const { return size_ == 0; }
        std::span<const QueuedWrite> writes() const { return {writes_.data(), size_}; }

    private:
        std::vector<QueuedWrite> writes_;
        std::size_t size_ = 0;
    };

    struct Closer {
        void operator()(sqlite3* db) const;
    };
    struct Finalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, Finalizer>;
    struct Row;

    void OpenAndCheck();
    void PrepareStatements();
    int ReadInt(const char* sql);
    Statement Prepare(const char* sql, const char* action);
    void Execute(const char* sql, const char* action);
    Row Read(const std::string& key) const;
    // `action` names what failed; with `key`, the key is quoted after it. The message is built only
    // on a failure: a write that succeeds allocates nothing.
    void Run(sqlite3_stmt* statement, const char* action, const std::string* key = nullptr) const;
    void WriteText(const std::string& key, const std::string& value);
    void WriteInt(const std::string& key, int value);
    void Erase(const std::string& key);
    template <class WriteAll> void InTransaction(WriteAll&& writeAll);
    [[noreturn]] void Fail(const std::string& action) const;
    void Commit(std::span<const QueuedWrite> writes);
    template <class Fill> void Enqueue(Fill&& fill);
    void WriterLoop();

    std::filesystem::path file_;
    // Declared before the statements so that they are finalized before the connection closes.
    std::unique_ptr<sqlite3, Closer> db_;
    // Prepared once: a write binds and steps, it never compiles SQL.
    Statement select_;
    Statement upsertText_;
    Statement upsertInt_;
    Statement delete_;
    Statement begin_;
    Statement commit_;
    Statement rollback_;

    // Every use of the connection, from either thread.
    mutable std::mutex dbMutex_;
    // The queues and the writer's state.
    mutable std::mutex mutex_;
    std::condition_variable wake_; // the writer: something to do
    std::condition_variable done_; // callers waiting: an attempt ended
    Queue pending_;
    Queue inFlight_;      // what the writer commits now; still read by reads until it is stored
    bool busy_ = false;   // the writer is committing inFlight_
    bool kicked_ = false; // something was set (or a flush asked) since the writer last took pending_
    bool stopping_ = false;
    bool idle_ = false;                                // the writer waits for wake_ with nothing to do
    bool urgent_ = false;                              // a flush waits: commit without waiting for the gap
    std::chrono::steady_clock::time_point lastCommit_; // the end of the latest attempt
    std::string failure_;                              // why the latest attempt failed; "" when it worked
    std::atomic<bool> failed_{false};                  // !failure_.empty(), read without the lock
    std::function<void(std::span<const QueuedWrite>)> beforeCommit_;
    std::thread writer_; // started last, once the file is open
};

} // namespace engine
