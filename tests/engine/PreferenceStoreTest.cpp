/*
 * Runs one shared set of expectations against the in-memory, SQLite and text stores, then tests
 * what is special to the text store and to the SQLite file. In the SQLite tests a write is first
 * queued and later committed by a writer thread, so a second store on the same file, a flush or a
 * reopen is what shows that data reached the disk. HeldWriter hooks into the commit to stop it,
 * fail it or record it. The refusal tests compare a file's bytes before and after a failed open.
 * The last test kills a forked writer at chosen system calls and checks that the seven records of
 * a batch still belong together.
 */
#include "engine/MemoryPreferenceStore.h"
#include "engine/StoreError.h"
#include "engine/TextPreferenceStore.h"
#include "engine/native/SqlitePreferenceStore.h"
#include "tests/support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::MemoryPreferenceStore;
using engine::PreferenceStore;
using engine::SqlitePreferenceStore;
using engine::StoreError;
using testing::HasSubstr;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// Binary mode keeps the bytes exact for before-and-after comparisons. A file that cannot be opened
// reads as an empty string, not as an error.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content. The stream is a temporary, so it is flushed and closed by the end of
// the statement and the file can be opened straight afterwards.
void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::string Noise(std::size_t size) {
    // The fixed seed gives the same bytes on every run, so a failure repeats. A shorter result is
    // also a prefix of a longer one.
    std::mt19937 random(1234);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random() & 0xFF);
    return bytes;
}

// ---- The contract that every back end keeps ----

struct MemoryBackEnd {
    std::unique_ptr<PreferenceStore> Open() { return std::make_unique<MemoryPreferenceStore>(); }
};

struct SqliteBackEnd {
    // Owns the folder that holds the database, so it must outlive every store that Open returns. A
    // second Open would use the same file.
    TempDir dir{"prefs-test"};
    std::unique_ptr<PreferenceStore> Open() {
        return std::make_unique<SqlitePreferenceStore>(dir.path() / "prefs.db");
    }
};

// The browser's store, writing its whole text to a string as local storage would.
struct TextBackEnd {
    // The last text the store handed over, and the text the next Open starts from. The callback
    // holds a pointer to this object, so it must stay in place while a store is in use.
    std::string stored;
    std::unique_ptr<PreferenceStore> Open() {
        return std::make_unique<engine::TextPreferenceStore>(stored, [this](const std::string& text) {
            stored = text;
            // True tells the store that the text was accepted; false would make the write throw.
            return true;
        });
    }
};

template <class BackEnd> class PreferenceStoreContract : public testing::Test {
protected:
    // Declared before the store on purpose: the store is opened from it, and members are destroyed
    // in reverse, so the store closes before its folder or text goes away.
    BackEnd backEnd;
    std::unique_ptr<PreferenceStore> store = backEnd.Open();
};

struct BackEndNames {
    template <class T> static std::string GetName(int) {
        // Sqlite is the fallback, so a back end added to the type list needs its own branch here
        // or its tests carry the wrong name.
        return std::is_same_v<T, MemoryBackEnd> ? "Memory"
               : std::is_same_v<T, TextBackEnd> ? "Text"
                                                : "Sqlite";
    }
};

using BackEnds = testing::Types<MemoryBackEnd, SqliteBackEnd, TextBackEnd>;
TYPED_TEST_SUITE(PreferenceStoreContract, BackEnds, BackEndNames);

TYPED_TEST(PreferenceStoreContract, MissingKeyReadsAsDefaults) {
    PreferenceStore& store = *this->store;
    EXPECT_EQ(store.GetString("absent"), "");
    EXPECT_EQ(store.GetInt("absent"), 0);
    EXPECT_FALSE(store.HasKey("absent"));
    // Deleting a key that is not there is no error, and it must not create the key either.
    store.DeleteKey("absent");
    EXPECT_FALSE(store.HasKey("absent"));
}

TYPED_TEST(PreferenceStoreContract, ValuesRoundTripAndOverwrite) {
    PreferenceStore& store = *this->store;
    // The explicit length of 11 keeps the zero byte and what follows it; without it the string
    // would end at "zero". The quoted SQL must come back as plain data, and the 20000 characters
    // go well beyond one 4096-byte page.
    const std::vector<std::string> texts = {"",
                                            "plain",
                                            std::string("zero\0inside", 11),
                                            "\xC3\xBC\xE2\x9C\x93",
                                            "'); DROP TABLE preferences; --",
                                            std::string(20000, 'x')};
    // Keys get the same treatment as values: empty, quoted and with a zero byte inside.
    const std::vector<std::string> keys = {"", "key", "it's \"quoted\"", std::string("k\0k", 3)};
    for (std::size_t round = 0; round < texts.size(); ++round) {
        for (std::size_t k = 0; k < keys.size(); ++k) {
            // Shifts the values by one key each round, so each of the four keys takes each of the
            // six texts and is overwritten with a different one. In round 2, key 3 gets texts[5];
            // in round 5, key 1 gets texts[(5 + 1) % 6], which is texts[0].
            const std::string& value = texts[(round + k) % texts.size()];
            store.SetString(keys[k], value);
            EXPECT_EQ(store.GetString(keys[k]), value) << "round " << round << " key " << k;
            EXPECT_TRUE(store.HasKey(keys[k]));
        }
    }
    // The two limits catch narrowing or sign loss. Zero is also what a missing key reads as, so
    // for that value only HasKey can prove the key exists.
    for (int value : {INT_MIN, -1, 0, 1, INT_MAX}) {
        store.SetInt("number", value);
        EXPECT_EQ(store.GetInt("number"), value);
    }
    // Keys do not bleed into each other.
    EXPECT_EQ(store.GetString(""), texts[(texts.size() - 1) % texts.size()]);
    // The last round was 5, so key 1 ended on texts[0]. The int loop in between wrote only to
    // "number" and must have left this key alone.
    EXPECT_EQ(store.GetString("key"), texts[0]);
}

TYPED_TEST(PreferenceStoreContract, KeyHoldsTheTypeWrittenLast) {
    PreferenceStore& store = *this->store;
    store.SetString("k", "42");
    // A text is not parsed as a number: "42" reads as the int default, 0.
    EXPECT_EQ(store.GetInt("k"), 0);
    EXPECT_EQ(store.GetString("k"), "42");

    store.SetInt("k", 7);
    EXPECT_EQ(store.GetInt("k"), 7);
    // Writing the int replaces the text instead of standing beside it, so the old "42" must not
    // show through.
    EXPECT_EQ(store.GetString("k"), "");
    EXPECT_TRUE(store.HasKey("k"));

    store.SetString("k", "back");
    EXPECT_EQ(store.GetInt("k"), 0);
    EXPECT_EQ(store.GetString("k"), "back");

    store.SetInt("zero", 0);
    EXPECT_TRUE(store.HasKey("zero"));

    // The kind itself, which the readers above cannot tell for an empty text and an int 0.
    store.SetString("empty", "");
    EXPECT_TRUE(store.HoldsString("empty"));
    EXPECT_TRUE(store.HoldsString("k"));
    EXPECT_FALSE(store.HoldsString("zero"));
    // False covers both an int and a missing key, so a caller needs HasKey to tell those two
    // apart.
    EXPECT_FALSE(store.HoldsString("absent"));
}

TYPED_TEST(PreferenceStoreContract, DeleteRemovesOnlyThatKey) {
    PreferenceStore& store = *this->store;
    store.SetString("text", "a");
    store.SetInt("number", 3);
    store.SetString("other", "kept");

    store.DeleteKey("text");
    store.DeleteKey("number");
    EXPECT_FALSE(store.HasKey("text"));
    EXPECT_FALSE(store.HasKey("number"));
    EXPECT_EQ(store.GetInt("number"), 0);
    EXPECT_EQ(store.GetString("other"), "kept");

    // A deleted text key starts afresh and can take an int, with nothing left of its old kind.
    store.SetInt("text", 9);
    EXPECT_EQ(store.GetInt("text"), 9);
}

TYPED_TEST(PreferenceStoreContract, BatchWritesEveryPairInOrder) {
    PreferenceStore& store = *this->store;
    store.SetInt("x", 5);
    store.SetString("untouched", "u");

    // "x" changes from int to text, "y" appears twice so that the later pair must win, and "z"
    // gets an empty text, which still counts as present.
    const Pairs batch = {{"x", "now text"}, {"y", "first"}, {"y", "second"}, {"z", ""}};
    store.SetStrings(batch);
    EXPECT_EQ(store.GetString("x"), "now text");
    EXPECT_EQ(store.GetInt("x"), 0);
    EXPECT_EQ(store.GetString("y"), "second");
    EXPECT_TRUE(store.HasKey("z"));
    EXPECT_EQ(store.GetString("untouched"), "u");

    // An empty batch is allowed and leaves the stored values as they were.
    store.SetStrings({});
    EXPECT_EQ(store.GetString("y"), "second");
}

TYPED_TEST(PreferenceStoreContract, MixedBatchWritesStringsAndIntsInOrder) {
    PreferenceStore& store = *this->store;
    store.SetString("n", "text before");
    // One batch may mix kinds. "n" goes from text to int, so its text must read as empty
    // afterwards, and the second "s" wins over the first.
    const std::vector<engine::PreferenceWrite> batch = {
        {"n", 7}, {"s", std::string("one")}, {"s", std::string("two")}, {"m", -3}};
    store.SetBatch(batch);
    EXPECT_EQ(store.GetInt("n"), 7);
    EXPECT_EQ(store.GetString("n"), "");
    EXPECT_EQ(store.GetString("s"), "two");
    EXPECT_EQ(store.GetInt("m"), -3);
}

// ---- The whole-text store of the browser ----

TEST(TextPreferenceStoreTest, ReopenedFromItsTextHoldsTheSameValues) {
    std::string stored;
    auto writer = [&](const std::string& text) {
        stored = text;
        return true;
    };
    {
        engine::TextPreferenceStore store("", writer);
        store.SetString("record", R"({"a":1,"text":"quote \" and \u00e9"})");
        store.SetInt("minutes", INT_MIN);
        store.SetStrings(Pairs{{"empty", ""}});
        // The text the writer received last must already hold every write, because nothing here
        // flushes the store before it is closed.
        EXPECT_EQ(store.ToText(), stored);
    }
    // The first store is gone by now, so everything read below can only come from the text.
    engine::TextPreferenceStore again(stored, writer);
    EXPECT_EQ(again.GetString("record"), R"({"a":1,"text":"quote \" and \u00e9"})");
    EXPECT_EQ(again.GetInt("minutes"), INT_MIN);
    EXPECT_TRUE(again.HasKey("empty"));
}

TEST(TextPreferenceStoreTest, RefusedWriteChangesNothing) {
    std::string stored;
    // Captured by reference, so flipping it changes how the same open store's writer answers.
    bool refuse = false;
    engine::TextPreferenceStore store("", [&](const std::string& text) {
        if (refuse)
            return false;
        stored = text;
        return true;
    });
    store.SetStrings(Pairs{{"a", "1"}, {"b", "2"}});
    const std::string before = stored;
    refuse = true;
    // Changes one existing key and adds a new one, so a batch applied in part would show up in "a"
    // or in "c".
    EXPECT_THROW(store.SetStrings(Pairs{{"a", "changed"}, {"c", "3"}}), StoreError);
    // Would also turn "b" from text into an int; after the refusal it must still read as "2".
    EXPECT_THROW(store.SetBatch(std::vector<engine::PreferenceWrite>{{"b", 9}}), StoreError);
    EXPECT_THROW(store.SetInt("b", 1), StoreError);
    EXPECT_THROW(store.DeleteKey("a"), StoreError);
    EXPECT_EQ(store.GetString("a"), "1");
    EXPECT_EQ(store.GetString("b"), "2");
    EXPECT_FALSE(store.HasKey("c"));
    EXPECT_EQ(stored, before);
    // Text that is not UTF-8 would be mangled on the way to the page; it is refused instead.
    refuse = false;
    // The bytes 0xff and 0xfe never occur in UTF-8. The writer would accept now, so the refusal
    // comes from the store itself, and the unchanged text shows that the writer was not given the
    // new value.
    EXPECT_THROW(store.SetString("bytes", std::string("\xff\xfe", 2)), StoreError);
    EXPECT_EQ(stored, before);
}

TEST(TextPreferenceStoreTest, TextItDidNotWriteIsRefusedByName) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"not json", "not a JSON object"},
        {"[1]", "not a JSON object"},
        {R"({"other":{}})", "unknown member \"other\""},
        {R"({"strings":[]})", "\"strings\" is not an object"},
        {R"({"strings":{"k":1}})", "strings/k is not a string"},
        {R"({"ints":{"k":"1"}})", "ints/k is not an int"},
        {R"({"ints":{"k":3000000000}})", "ints/k is not an int"},
    };
    // The constructor is what must throw. Catching by hand instead of using EXPECT_THROW lets the
    // message be checked, so that a user learns which member is wrong. For example, 3000000000 is
    // a valid JSON number but lies above the int limit of 2147483647.
    for (const auto& [text, message] : cases) {
        try {
            engine::TextPreferenceStore store(text, [](const std::string&) { return true; });
            ADD_FAILURE() << text << " was accepted";
        } catch (const StoreError& e) {
            EXPECT_THAT(e.what(), HasSubstr(message)) << text;
        }
    }
}

// ---- The SQLite file ----

class SqlitePreferenceStoreTest : public testing::Test {
protected:
    // Must stay above the file path, whose initializer reads it.
    TempDir dir{"prefs-test"};
    fs::path file = dir.path() / "prefs.db";
};

TEST_F(SqlitePreferenceStoreTest, CreatesFoldersAndKeepsValuesAcrossReopen) {
    const fs::path nested = dir.path() / "a" / "b" / "prefs.db";
    {
        // Neither parent folder exists yet, so the store has to create both. No Flush is called in
        // this block, so closing the store must itself put the queued writes on disk.
        SqlitePreferenceStore store(nested);
        store.SetString("name", "value");
        store.SetInt("count", -12);
        store.SetString("gone", "x");
        store.DeleteKey("gone");
        store.SetStrings(Pairs{{"r1", "one"}, {"r2", std::string(9000, 'z')}});
    }
    ASSERT_TRUE(fs::is_regular_file(nested));
    // Opening twice shows that opening and closing an existing file also leaves its values in
    // place.
    for (int reopen = 0; reopen < 2; ++reopen) {
        SqlitePreferenceStore store(nested);
        EXPECT_EQ(store.GetString("name"), "value");
        EXPECT_EQ(store.GetInt("count"), -12);
        EXPECT_FALSE(store.HasKey("gone"));
        EXPECT_EQ(store.GetString("r1"), "one");
        EXPECT_EQ(store.GetString("r2"), std::string(9000, 'z'));
    }
}

TEST_F(SqlitePreferenceStoreTest, AFlushPutsEveryWriteOnDisk) {
    SqlitePreferenceStore writer(file);
    // A second store on the same file does not share the writer's queue, so it sees only what has
    // been committed.
    SqlitePreferenceStore reader(file);
    writer.SetInt("n", 1);
    writer.SetStrings(Pairs{{"a", "1"}, {"b", "2"}});
    writer.DeleteKey("a");
    // Without this the writes could still be waiting for the writer thread, and the reads below
    // would depend on timing.
    writer.Flush();
    EXPECT_EQ(reader.GetInt("n"), 1);
    EXPECT_EQ(reader.GetString("b"), "2");
    EXPECT_FALSE(reader.HasKey("a"));
}

// Holds the writer thread in its first commit until released, and keeps what every commit wrote.
class HeldWriter {
public:
    explicit HeldWriter(SqlitePreferenceStore& store) : store_(store) {
        // The hook is called before each commit with the writes it is about to make. It captures
        // this object, so it must be removed before the object dies, and the object cannot be
        // copied.
        store.SetBeforeCommit([this](std::span<const SqlitePreferenceStore::QueuedWrite> writes) {
            std::unique_lock lock(mutex_);
            // Copied because the span only views the store's writes. This comes before the failure
            // check, so attempts that fail are recorded too.
            commits_.emplace_back(writes.begin(), writes.end());
            // Throwing from the hook makes the commit fail just as a real write error would.
            if (failing_)
                throw StoreError("disk full");
            // Only the very first commit can be held, and only if HoldFirst was called before it.
            // For later ones this is false and the wait below returns at once.
            held_ = commits_.size() == 1 && holdFirst_;
            changed_.notify_all();
            // Waiting gives up the mutex, which lets the test thread enter Release or Commits
            // meanwhile.
            changed_.wait(lock, [this] { return !held_; });
        });
    }
    // The writer must be out of the hook before it goes, even when a test stops half-way.
    ~HeldWriter() {
        {
            std::lock_guard lock(mutex_);
            // Clears both flags: one frees a commit that is held now, the other keeps a first
            // commit still to come from being held. Otherwise the Flush below would wait for ever.
            holdFirst_ = held_ = false;
            changed_.notify_all();
        }
        try {
            // Drains the queue while the hook's target still exists. It throws if commits are
            // still set to fail, and that must not leave a destructor.
            store_.Flush();
        } catch (const StoreError&) {
        }
        // Last, because after this no commit can call into the object being destroyed. Tests
        // declare the HeldWriter after its store, so the store is still alive here.
        store_.SetBeforeCommit({});
    }
    HeldWriter(const HeldWriter&) = delete;
    HeldWriter& operator=(const HeldWriter&) = delete;
    // Call this before the store's first write; once a commit has been recorded it has no effect.
    void HoldFirst() {
        std::lock_guard lock(mutex_);
        holdFirst_ = true;
    }
    void WaitUntilHeld() {
        std::unique_lock lock(mutex_);
        // Returns once the first commit sits in the hook. It needs HoldFirst and a queued write
        // beforehand, or nothing will ever set the flag.
        changed_.wait(lock, [this] { return held_; });
    }
    void Release() {
        std::lock_guard lock(mutex_);
        held_ = false;
        changed_.notify_all();
    }
    // Affects commits that reach the hook from now on. Nobody waits on this flag, so there is
    // nothing to notify.
    void Fail(bool failing) {
        std::lock_guard lock(mutex_);
        failing_ = failing;
    }
    // Each commit as "key=value" items, in its order; "key=-" for a deleted key.
    std::vector<std::vector<std::string>> Commits() {
        std::lock_guard lock(mutex_);
        std::vector<std::vector<std::string>> all;
        for (const auto& commit : commits_) {
            auto& items = all.emplace_back();
            for (const auto& w : commit)
                items.push_back(w.key + "=" +
                                (w.kind == SqlitePreferenceStore::QueuedWrite::Kind::Text ? w.text
                                 : w.kind == SqlitePreferenceStore::QueuedWrite::Kind::Integer
                                     ? std::to_string(w.integer)
                                     : "-"));
        }
        return all;
    }

private:
    SqlitePreferenceStore& store_;
    // Guards the members below it, which the test thread and the committing thread both use.
    std::mutex mutex_;
    std::condition_variable changed_;
    // One entry per attempted commit, in order, whether or not it succeeded.
    std::vector<std::vector<SqlitePreferenceStore::QueuedWrite>> commits_;
    bool holdFirst_ = false;
    bool held_ = false;
    bool failing_ = false;
};

TEST_F(SqlitePreferenceStoreTest, WritesWaitingForTheWriterMergeWithTheNewestValueOfEachKey) {
    SqlitePreferenceStore store(file);
    SqlitePreferenceStore reader(file);
    HeldWriter writer(store);
    writer.HoldFirst();
    store.SetStrings(Pairs{{"a", "1"}, {"b", "1"}});
    // Makes sure the first commit has already taken a=1 and b=1. Without the wait the later writes
    // could merge into it and the expected list of commits would vary.
    writer.WaitUntilHeld();
    // While the first commit waits, later batches pile up; reads see what was set last.
    store.SetStrings(Pairs{{"a", "2"}, {"b", "2"}});
    store.SetInt("c", 4);
    store.SetString("a", "3");
    store.DeleteKey("b");
    // Traced by key: a goes 1, 2, 3; b goes 1, 2, deleted; c goes from int 4 to text 5; d is set
    // to 6 and then deleted. The second commit therefore carries a=3, b=-, c=5 and d=-, with the
    // deletion of d kept although d never reached the disk.
    store.SetStrings(Pairs{{"c", "5"}, {"d", "6"}});
    store.DeleteKey("d");
    EXPECT_EQ(store.GetString("a"), "3");
    EXPECT_FALSE(store.HasKey("b"));
    EXPECT_EQ(store.GetString("c"), "5");
    EXPECT_FALSE(store.HasKey("d"));
    EXPECT_FALSE(reader.HasKey("a")) << "nothing is on disk yet";

    // Must come before Flush, which waits for the writer and would never return while the first
    // commit is held.
    writer.Release();
    store.Flush();
    EXPECT_EQ(writer.Commits(),
              (std::vector<std::vector<std::string>>{{"a=1", "b=1"}, {"a=3", "b=-", "c=5", "d=-"}}));
    EXPECT_EQ(reader.GetString("a"), "3");
    EXPECT_FALSE(reader.HasKey("b"));
    EXPECT_EQ(reader.GetString("c"), "5");
    EXPECT_FALSE(reader.HasKey("d"));
}

TEST_F(SqlitePreferenceStoreTest, AFailedCommitKeepsItsWritesForTheNextAndSaysWhy) {
    SqlitePreferenceStore store(file);
    SqlitePreferenceStore reader(file);
    HeldWriter writer(store);
    // Set before the first write, so that no commit can slip through.
    writer.Fail(true);
    store.SetString("a", "1");
    // SetString only queued the value and did not throw; the failed commit is reported here and
    // through WriteFailure.
    EXPECT_THROW(store.Flush(), StoreError);
    EXPECT_THAT(store.WriteFailure(), HasSubstr("disk full"));
    EXPECT_EQ(store.GetString("a"), "1") << "a read sees what was set";
    // Joins "a", which is still waiting from the failed commit. Both must reach the disk once
    // commits work again.
    store.SetString("b", "2");
    try {
        store.Flush();
        ADD_FAILURE() << "flushed onto a full disk";
    } catch (const StoreError& e) {
        EXPECT_THAT(e.what(), HasSubstr("disk full"));
    }
    // A batch stored now is refused whole, and not even reads see it.
    EXPECT_THROW(store.SetBatchNow(std::vector<engine::PreferenceWrite>{{"x", 9}}), StoreError);
    // This differs from SetString, whose value stays readable after a failed commit: the caller
    // was told of the failure, so nothing may be left behind.
    EXPECT_FALSE(store.HasKey("x"));
    EXPECT_FALSE(reader.HasKey("a"));

    writer.Fail(false);
    store.Flush();
    // A successful commit clears the recorded reason.
    EXPECT_EQ(store.WriteFailure(), "");
    EXPECT_EQ(reader.GetString("a"), "1");
    EXPECT_EQ(reader.GetString("b"), "2");
    store.SetBatchNow(std::vector<engine::PreferenceWrite>{{"x", 9}});
    // No Flush is needed before this read, because SetBatchNow has committed by the time it
    // returns.
    EXPECT_EQ(reader.GetInt("x"), 9);
}

// Writes a database with the sqlite3 library directly, for files this store did not make.
void MakeDatabase(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    // ASSERT macros leave only the current function and need it to return void, which is why this
    // helper has no result.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST_F(SqlitePreferenceStoreTest, RefusesUnsoundFileAndLeavesItUntouched) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* reason;
    };
    // Goes from files that are no database at all to sound databases with a layout this store
    // cannot use. The length of 16 takes in the zero byte that ends SQLite's header text, so that
    // case passes a look at the header and fails only on what follows.
    const std::vector<Case> cases = {
        {"garbage", [](const fs::path& f) { WriteBytes(f, Noise(5000)); }, "file is not a database"},
        {"header then garbage",
         [](const fs::path& f) { WriteBytes(f, std::string("SQLite format 3\0", 16) + Noise(8000)); },
         "file is not a database"},
        {"damaged page",
         [](const fs::path& f) {
             {
                 // Builds a sound file first and closes it, so that its pages are in the main file
                 // when the bytes are read back.
                 SqlitePreferenceStore store(f);
                 for (int i = 0; i < 20; ++i)
                     store.SetString("key" + std::to_string(i), std::string(500, 'v'));
             }
             std::string bytes = ReadBytes(f);
             ASSERT_GT(bytes.size(), 3u * 4096u);
             // Overwrites bytes 4096 to 8191, the second page, and leaves the first page with the
             // header intact. The file still looks like a database, so the damage has to be found
             // by checking its content.
             bytes.replace(4096, 4096, Noise(4096));
             WriteBytes(f, bytes);
         },
         "the file is damaged"},
        {"newer layout",
         [](const fs::path& f) {
             // The columns are familiar; user_version 2 alone has to cause the refusal.
             MakeDatabase(f, "CREATE TABLE preferences (key TEXT PRIMARY KEY, text TEXT, integer INTEGER, "
                             "kind INTEGER); PRAGMA user_version = 2;");
         },
         "newer version"},
        {"foreign table",
         [](const fs::path& f) {
             // The table has the right name but not the expected columns, so the name alone must
             // not be taken as proof.
             MakeDatabase(f, "CREATE TABLE preferences (name TEXT); INSERT INTO preferences "
                             "VALUES ('mine');");
         },
         "is not a preference store: no such column"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir.path() / (std::string(c.name) + ".db");
        c.make(path);
        // Taken after the case has built its file, so any difference later comes from the attempt
        // to open it.
        const std::string before = ReadBytes(path);
        try {
            SqlitePreferenceStore store(path);
            ADD_FAILURE() << "opened";
        } catch (const StoreError& error) {
            EXPECT_THAT(error.what(), HasSubstr(path.string()));
            EXPECT_THAT(error.what(), HasSubstr(c.reason));
        }
        // Compared inside EXPECT_TRUE so that a failure prints the short message and not thousands
        // of binary bytes.
        EXPECT_TRUE(ReadBytes(path) == before) << "the file was changed";
    }
}

// Declared early because the next test uses it ahead of its definition.
std::string OpenFailure(const fs::path& path);

int ApplicationId(const fs::path& file) {
    sqlite3* db = nullptr;
    int id = -1;
    // Read-only, so looking at the mark can neither create nor change the file. The result stays
    // -1 if the file cannot be opened; 0 is SQLite's value for a file without a mark.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
        sqlite3_exec(
            db, "PRAGMA application_id",
            [](void* out, int, char** values, char**) {
                *static_cast<int*>(out) = std::atoi(values[0]);
                // Zero tells sqlite3_exec to carry on; any other value would abort the query.
                return 0;
            },
            &id, nullptr);
    sqlite3_close(db);
    return id;
}

TEST_F(SqlitePreferenceStoreTest, AnotherProgramsDatabaseIsRefusedAndLeftByteForByte) {
    // Each case carries a different sign of a foreign owner. The third has no tables, but setting
    // the id writes a header, so the file is not empty. The last has a preferences table in the
    // store's layout and must still be refused because of the notes table beside it.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"a table of its own", "CREATE TABLE notes (body TEXT); INSERT INTO notes VALUES ('keep me');"},
        {"its own application id", "PRAGMA application_id = 1234; CREATE TABLE t (x);"},
        {"an empty file marked by another program", "PRAGMA application_id = 1234;"},
        {"our table name beside its own tables", "CREATE TABLE notes (body TEXT); CREATE TABLE preferences "
                                                 "(key TEXT PRIMARY KEY NOT NULL, text TEXT, "
                                                 "integer INTEGER, kind INTEGER NOT NULL);"},
    };
    for (const auto& [name, sql] : cases) {
        SCOPED_TRACE(name);
        const fs::path path = dir.path() / (std::string(name) + ".db");
        MakeDatabase(path, sql);
        const std::string before = ReadBytes(path);
        EXPECT_THAT(OpenFailure(path), HasSubstr("it is another program's database"));
        EXPECT_TRUE(ReadBytes(path) == before) << "the file was changed";
        // A log file left beside the database would also be a trace in another program's folder,
        // even with the main file unchanged.
        EXPECT_FALSE(fs::exists(path.string() + "-wal"));
    }
}

TEST_F(SqlitePreferenceStoreTest, NewEmptyAndEarlierSavesAreOursAndMarked) {
    // Written by a build from before the mark: our table and layout, no application id.
    const fs::path earlier = dir.path() / "earlier.db";
    MakeDatabase(earlier,
                 "CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL, text TEXT, integer INTEGER, "
                 "kind INTEGER NOT NULL); INSERT INTO preferences VALUES ('BANK_DATA', 'saved', NULL, 0); "
                 "PRAGMA user_version = 1;");
    const fs::path empty = dir.path() / "empty.db";
    // A file of zero bytes counts as an empty database to SQLite, so it belongs to nobody and may
    // be taken over.
    WriteBytes(empty, "");
    const fs::path fresh = dir.path() / "new.db";
    for (const fs::path& path : {earlier, empty, fresh}) {
        SCOPED_TRACE(path.string());
        { SqlitePreferenceStore(path).SetString("k", "v"); }
        // The store above was a temporary and is closed by now, so this reads the mark from the
        // file as it was left.
        EXPECT_NE(ApplicationId(path), 0);
        SqlitePreferenceStore reopened(path);
        EXPECT_EQ(reopened.GetString("k"), "v");
    }
    // Marking the earlier file must not cost it the row it already had.
    EXPECT_EQ(SqlitePreferenceStore(earlier).GetString("BANK_DATA"), "saved");
}

// Root reads any file, so permission cases run in a child process that has given up root.
// Returns what the check returned, or nullopt when privileges cannot be dropped here.
std::optional<std::string> RunUnprivileged(const std::function<std::string()>& check) {
    // An ordinary user is already bound by file permissions, so no child is needed.
    if (geteuid() != 0)
        return check();
    int fds[2];
    if (pipe(fds) != 0)
        return std::nullopt;
    const pid_t child = fork();
    if (child < 0)
        return std::nullopt;
    if (child == 0) {
        // The child only writes. Each side closes the end it does not use.
        close(fds[0]);
        // The group goes first: once the user id is no longer root, the process may not change its
        // group. Exit code 4 is how the parent learns that the drop failed.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(4);
        const std::string result = check();
        const bool sent = write(fds[1], result.data(), result.size()) == static_cast<ssize_t>(result.size());
        // _exit skips destructors and exit handlers, so the child does not remove the temporary
        // folder or finish the test run that it shares with its parent.
        _exit(sent ? 0 : 1);
    }
    // The read loop ends only when every write end is closed, so keeping this one open would hang
    // the parent.
    close(fds[1]);
    std::string result;
    char buffer[512];
    // Reads to the end before waiting for the child. The other way round, a child with more output
    // than the pipe holds would block while the parent waited for it.
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 4)
        return std::nullopt;
    return result;
}

std::string OpenFailure(const fs::path& path) {
    try {
        SqlitePreferenceStore store(path);
        // Matches none of the expected reasons, so a file that opens by mistake fails the check
        // with a readable text.
        return "opened";
    } catch (const StoreError& error) {
        return error.what();
    }
}

TEST_F(SqlitePreferenceStoreTest, RefusesPathsItCannotOpen) {
    fs::create_directory(dir.path() / "folder.db");
    EXPECT_THAT(OpenFailure(dir.path() / "folder.db"), HasSubstr("it is a folder"));

    // A plain file stands where a folder is needed, so creating the parent folder has to fail.
    WriteBytes(dir.path() / "plain", "x");
    const fs::path underFile = dir.path() / "plain" / "prefs.db";
    EXPECT_THAT(OpenFailure(underFile), HasSubstr("cannot create its folder"));
    EXPECT_THAT(OpenFailure(underFile), HasSubstr(underFile.string()));

    { SqlitePreferenceStore(file).SetString("saved", "progress"); }
    const std::string before = ReadBytes(file);
    // The unprivileged child runs as another user and must be able to enter the folder. Otherwise
    // each case would fail at the folder and never reach the file's own mode.
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    struct Case {
        fs::perms mode;
        const char* reason;
    };
    // With no rights the file cannot be opened at all. With read rights for everyone it can, and
    // the store must still refuse it, because it could not save.
    for (const Case& c : {Case{fs::perms::none, "unable to open database file"},
                          Case{fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                               "the file is read-only"}}) {
        fs::permissions(file, c.mode);
        const std::optional<std::string> failure = RunUnprivileged([&] { return OpenFailure(file); });
        if (!failure)
            GTEST_SKIP() << "cannot give up root here";
        EXPECT_THAT(*failure, HasSubstr(file.string()));
        EXPECT_THAT(*failure, HasSubstr(c.reason));
    }
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(ReadBytes(file) == before) << "the file was changed";
}

// Seven records that all carry one generation; one spans several pages.
Pairs Batch(int generation) {
    const std::string tag = "gen-" + std::to_string(generation) + ";";
    Pairs batch;
    for (int i = 0; i < 7; ++i) {
        std::string value;
        // Record 3 is the long one: in generation 12 the tag "gen-12;" has 7 bytes, so it takes
        // 10500 bytes and more than two 4096-byte pages. The others hold one to seven tags.
        const int repeats = i == 3 ? 1500 : i + 1;
        for (int r = 0; r < repeats; ++r)
            value += tag;
        batch.emplace_back("record" + std::to_string(i), std::move(value));
    }
    return batch;
}

// The generation of each record, or -1 where a record is not exactly as some batch wrote it.
std::vector<int> StoredGenerations(const PreferenceStore& store) {
    std::vector<int> generations;
    for (int i = 0; i < 7; ++i) {
        const std::string value = store.GetString("record" + std::to_string(i));
        // atoi stops at the semicolon, so "gen-12;gen-12;" gives 12. A missing record reads as
        // empty and becomes -1.
        const int generation = value.starts_with("gen-") ? std::atoi(value.c_str() + 4) : -1;
        // Builds the batch again and compares the full value, so a text that is cut short or mixes
        // two generations counts as broken even if it starts well.
        const bool whole = generation > 0 && Batch(generation)[i].second == value;
        generations.push_back(whole ? generation : -1);
    }
    return generations;
}

// Crash points for a writer: SQLite's unix file layer lets a program replace the system calls it makes,
// so a writer can die at an exact write instead of at a moment picked by timing. (A kill sent by another
// process after a report lands between two batches nearly every time, which proves nothing.)
int writesBeforeKill = 0;
// The system calls that were in place before the swap; the counting versions pass each call on to
// them.
sqlite3_syscall_ptr realWrite = nullptr;
sqlite3_syscall_ptr realPwrite64 = nullptr;

void CountWrite() {
    // Counts down before the real write, so a count of 1 dies with nothing of that write done.
    // SIGKILL cannot be caught, so no destructor, flush or rollback gets to run.
    if (--writesBeforeKill == 0)
        raise(SIGKILL);
}

ssize_t CountingWrite(int fd, const void* data, size_t size) {
    CountWrite();
    // The stored pointer has a generic type and must be cast back to the function's real signature
    // before the call.
    return reinterpret_cast<ssize_t (*)(int, const void*, size_t)>(realWrite)(fd, data, size);
}

// Shares one counter with CountingWrite, so the crash point counts file writes whichever of the
// two calls SQLite uses.
ssize_t CountingPwrite64(int fd, const void* data, size_t size, off64_t offset) {
    CountWrite();
    return reinterpret_cast<ssize_t (*)(int, const void*, size_t, off64_t)>(realPwrite64)(fd, data, size,
                                                                                          offset);
}

// Runs a child that commits 50 batches from `first` on, then is killed with SIGKILL just before its
// `crashAt`-th write to the files, inside the next batch or, if that needs fewer writes, a later one.
void WriteUntilKilled(const fs::path& file, int first, int crashAt) {
    // The child opens its own store after the fork, because a SQLite connection must not be
    // carried from one process into another.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Nothing may leave this block by exception, or the child would go on running the parent's
        // tests.
        try {
            SqlitePreferenceStore store(file);
            int generation = first;
            for (; generation < first + 50; ++generation)
                store.SetStrings(Batch(generation));
            // The system calls are swapped only while the writer thread is idle.
            store.Flush();
            sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
            // Gives null for a call this build of SQLite does not have, hence the checks before
            // each swap.
            realWrite = vfs->xGetSystemCall(vfs, "write");
            realPwrite64 = vfs->xGetSystemCall(vfs, "pwrite64");
            writesBeforeKill = crashAt;
            if (realWrite)
                vfs->xSetSystemCall(vfs, "write", reinterpret_cast<sqlite3_syscall_ptr>(&CountingWrite));
            if (realPwrite64)
                vfs->xSetSystemCall(vfs, "pwrite64",
                                    reinterpret_cast<sqlite3_syscall_ptr>(&CountingPwrite64));
            // One batch per commit: waiting for each keeps the writer thread from merging them.
            for (int more = 0; more < 100; ++more) {
                // The first batch here is generation first + 50. With first = 1, generations 1 to
                // 50 are on disk and the kill is counted from the start of 51.
                store.SetStrings(Batch(generation++));
                store.Flush();
            }
            _exit(3); // the crash point was never reached
        } catch (...) {
            _exit(2);
        }
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Only death by SIGKILL counts. Exit code 2 means that the writer threw, and 3 that it ran out
    // of batches before the crash point.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer ended with status " << status;
}

TEST_F(SqlitePreferenceStoreTest, BatchIsWholeAfterTheWriterIsKilled) {
    // A batch here takes 8 writes (4 log frames of header and page), so these crash points cover every
    // write of one batch and the start of the next. The 50th batch of a round is the last one known whole.
    int lastWhole = 0;
    bool keptOld = false;
    bool tookNew = false;
    // By the count above, a kill at write 1 leaves the old generation, while write 9 is the first
    // of the following batch and so leaves the new one.
    for (int crashAt = 1; crashAt <= 12; ++crashAt) {
        SCOPED_TRACE("killed at write " + std::to_string(crashAt));
        WriteUntilKilled(file, lastWhole + 1, crashAt);
        // The ASSERTs in WriteUntilKilled end only that function, so the test has to ask whether
        // to go on.
        if (HasFatalFailure())
            return;
        // Opens the file just as the killed process left it, so SQLite's recovery is part of what
        // is tested. It closes at the end of each round, before the next fork.
        SqlitePreferenceStore store(file);
        const std::vector<int> generations = StoredGenerations(store);
        const int generation = generations[0];
        EXPECT_EQ(generations, std::vector<int>(7, generation));
        // Also catches the case where all seven records are broken: they would be equal at -1 and
        // pass the check above.
        ASSERT_GE(generation, lastWhole + 50);
        (generation == lastWhole + 50 ? keptOld : tookNew) = true;
        // Continues from what was found, not from a computed number, since the kill may have come
        // after one or more further batches.
        lastWhole = generation;
    }
    // Kills fell both before and after a batch's commit.
    EXPECT_TRUE(keptOld);
    // Without both outcomes the crash points would have missed one side of the commit, and the
    // checks in the loop would prove less than they seem to.
    EXPECT_TRUE(tookNew);
}

} // namespace
