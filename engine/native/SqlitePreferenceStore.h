#pragma once

#include "engine/PreferenceStore.h"

#include <filesystem>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Preferences in one SQLite file (the native default). Every Set is a transaction of its own and
// SetStrings is one transaction, so after a crash the file holds all of a batch or none of it.
// Use from one thread.
class SqlitePreferenceStore final : public PreferenceStore {
public:
    // Creates missing parent folders and the file. Throws StoreError, and leaves the file exactly as it
    // was, when it cannot be opened for reading and writing, is not a SQLite database, is damaged, was
    // written by a newer layout or is another program's database. A file it opens is marked as ours
    // (its application id); an empty file and one from before the mark count as ours.
    explicit SqlitePreferenceStore(std::filesystem::path file);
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

private:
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
    template <class WriteAll> void InTransaction(WriteAll&& writeAll);
    [[noreturn]] void Fail(const std::string& action) const;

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
};

} // namespace engine
