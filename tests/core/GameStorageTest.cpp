/*
 * Checks how GameStorage loads its seven records from a preference store and writes them back,
 * mostly against in-memory stores and once against a real SQLite file. A typical test seeds the
 * store, constructs a GameStorage, which reads the records at once, and then looks at the records,
 * the captured log lines and what a save puts in the store. Changes made through the records' save
 * operations stay in memory until SaveChanges or Save sends them out as one batch. Text that could
 * not be read whole is put under a backup key by that same batch, so the log sink has to exist
 * before the storage is built.
 */
#include "core/GameStorage.h"
#include "engine/Log.h"
#include "engine/MemoryPreferenceStore.h"
#include "engine/StoreError.h"
#include "engine/native/SqlitePreferenceStore.h"
#include "tests/support/TempDir.h"

#include <sqlite3.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using Kelvane::Tools::BigNumber;

namespace {

// The order matters as much as the names: it is compared with the order of reads and of keys in a
// batch, and its positions index the expected texts. Robots sit at index 4 and cargo zones at
// index 6, which the list cap test relies on.
const std::vector<std::string> kKeysInOrder = {"WORKSHOPS_DATA", "TUTORIAL_DATA", "LOADERS_DATA",
                                               "BANK_DATA",      "ROBOTS_DATA",   "RUBBISH_DATA",
                                               "CARGO_ZONE_DATA"};

// A memory store that remembers how it was used.
class RecordingStore : public engine::PreferenceStore {
public:
    // Noting the key before forwarding lets a test check both which records were read and in what
    // order.
    std::string GetString(const std::string& key) const override {
        reads.push_back(key);
        return inner.GetString(key);
    }
    int GetInt(const std::string& key) const override { return inner.GetInt(key); }
    bool HasKey(const std::string& key) const override { return inner.HasKey(key); }
    // Still reaches the inner store, so a stray single write shows up in the counter without
    // otherwise changing the outcome.
    void SetString(const std::string& key, const std::string& value) override {
        ++singleWrites;
        inner.SetString(key, value);
    }
    void SetInt(const std::string& key, int value) override {
        ++singleWrites;
        inner.SetInt(key, value);
    }
    void DeleteKey(const std::string& key) override { inner.DeleteKey(key); }
    // The failure comes before anything is noted or stored, so a failed batch leaves both batches
    // and inner as they were. The pairs are copied because a span does not own them and the
    // caller's data may be gone when the test looks.
    void SetStrings(std::span<const std::pair<std::string, std::string>> pairs) override {
        if (failWrites)
            throw engine::StoreError("disk full");
        batches.emplace_back(pairs.begin(), pairs.end());
        inner.SetStrings(pairs);
    }

    // Uses at(), so asking for a batch that was not written throws std::out_of_range and fails the
    // test instead of reading past the end.
    std::vector<std::string> BatchKeys(std::size_t i) const {
        std::vector<std::string> keys;
        for (const auto& [key, value] : batches.at(i))
            keys.push_back(key);
        return keys;
    }

    // Tests seed and inspect this directly, which keeps their own accesses out of reads, batches
    // and singleWrites.
    engine::MemoryPreferenceStore inner;
    // Mutable because GetString is const in the interface but has to note the key.
    mutable std::vector<std::string> reads;
    // One entry per successful SetStrings call, with the pairs in the order they were handed over.
    std::vector<std::vector<std::pair<std::string, std::string>>> batches;
    int singleWrites = 0;
    // Affects SetStrings alone; single writes and reads go on working.
    bool failWrites = false;
};

// Changes every record the way the game's owners do: through the shared states and the save operations.
void PlayABit(GameStorage& storage) {
    // The pointer is kept in a local so that the state can be altered again after it has been
    // handed to the storage.
    auto workshop = std::make_shared<WorkshopState>();
    workshop->workshopId = "ws_sorting";
    workshop->incomePerPeriod = BigNumber(250);
    workshop->period = 2.85f;
    workshop->levelSpeed = 3;
    workshop->levelIncome = 2;
    workshop->isBuilt = true;
    workshop->currentUpgradeBlockSpeed = {1, 10, 1.5f};
    storage.workshopsData.SaveState(workshop);
    // The storage shares this object, so the later value still reaches the text written at the end
    // of the frame; the restart test looks for 0.4 there.
    workshop->progressNormalized = 0.4f; // changes every frame without a save of its own

    auto loader = std::make_shared<LoaderState>();
    loader->loaderId = "loader_0";
    loader->speed = 1.25f;
    loader->capacity = 4;
    loader->stateId = "parking";
    loader->isActive = true;
    storage.loadersData.SaveState(loader);

    storage.tutorialData.SaveFirstPart(4);
    storage.tutorialData.SaveSecondPart(2);
    // An amount above 1000 on purpose: 1000 is stored as value 1.0 with order 1, while a small
    // amount such as 5 is stored as value 5.0 with order 0.
    storage.bankData.SaveState(BigNumber(4321));
    // Robots are saved as a whole shared list, not one by one. The 7.5 is the z of the last
    // position, which the restart test reads back.
    storage.robotsData.SaveStates(std::make_shared<RobotsData::StateList>(
        RobotsData::StateList{std::make_shared<RobotState>(RobotState{2, 3, true, {1.0f, 0.0f, 7.5f}})}));
    storage.rubbishData.SaveState(17);
    // GetState creates the zone when the id is unknown, as it is here on a new storage. The amount
    // is set through the returned pointer, so SaveStates has to follow to report the change.
    storage.cargoZoneData.GetState("zone_in")->cargoAmount = 3;
    storage.cargoZoneData.SaveStates();
}

// Loading must not write by itself; one change is then enough to send out all seven records,
// including the six that still hold their defaults.
TEST(GameStorageTest, FirstLaunchStartsFromDefaultsAndTheFirstChangeWritesEveryRecord) {
    RecordingStore store;
    GameStorage storage(store);
    // Comparing the whole list also rules out a second read of a key during construction.
    EXPECT_EQ(store.reads, kKeysInOrder);
    EXPECT_TRUE(store.batches.empty());

    EXPECT_EQ(storage.bankData.cryptoValue, 1000);
    EXPECT_EQ(storage.tutorialData.firstPartStep, 0);
    EXPECT_EQ(storage.tutorialData.secondPartStep, 0);
    EXPECT_TRUE(storage.workshopsData.statesMap.empty());
    EXPECT_TRUE(storage.loadersData.statesMap.empty());
    // The robots list is held through a pointer, which has to be non-null even when nothing was
    // stored.
    EXPECT_TRUE(storage.robotsData.statesMap->empty());
    EXPECT_TRUE(storage.cargoZoneData.states.empty());
    EXPECT_EQ(storage.rubbishData.rubbishCleared, 0);
    EXPECT_TRUE(storage.workshopsData.isDefault);
    EXPECT_TRUE(storage.loadersData.isDefault);

    // SaveState only notes that there is something to write; SaveChanges does the writing.
    storage.rubbishData.SaveState(1);
    EXPECT_TRUE(store.batches.empty()) << "written at the end of the frame, not by the change";
    storage.SaveChanges();
    ASSERT_EQ(store.batches.size(), 1u);
    EXPECT_EQ(store.BatchKeys(0), kKeysInOrder);
    // Seven single writes could be cut off halfway and leave records from different moments, so
    // everything has to go through the batch call.
    EXPECT_EQ(store.singleWrites, 0);
    // Same order as kKeysInOrder. The tutorial and bank records have a false default flag from the
    // start, and the rubbish record keeps its true flag although its count was changed to 1:
    // saving a change does not clear it.
    const std::vector<std::string> texts = {
        R"({"isDefault":true,"statesMap":[]})",
        R"({"isDefault":false,"firstPartStep":0,"secondPartStep":0})",
        R"({"isDefault":true,"statesMap":[]})",
        R"({"isDefault":false,"cryptoValue":{"value":1.0,"order":1}})",
        R"({"isDefault":true,"statesMap":[]})",
        R"({"isDefault":true,"rubbishCleared":1})",
        R"({"isDefault":true,"states":[]})",
    };
    for (std::size_t i = 0; i < kKeysInOrder.size(); ++i)
        EXPECT_EQ(store.inner.GetString(kKeysInOrder[i]), texts[i]) << kKeysInOrder[i];
}

// Uses two storages on one store, one after the other, to play the part of a game that is closed
// and started again.
TEST(GameStorageTest, ARestartRestoresEveryRecord) {
    RecordingStore store;
    std::vector<std::string> written;
    {
        // The inner block ends the first storage before the second is built, so the second can get
        // its values from nowhere but the store.
        GameStorage first(store);
        PlayABit(first);
        // Every change of the frame goes into one write at its end.
        EXPECT_TRUE(store.batches.empty());
        first.SaveChanges();
        EXPECT_EQ(store.batches.size(), 1u);
        for (const auto& key : kKeysInOrder)
            written.push_back(store.inner.GetString(key));
        // The comma in the searched text pins the end of the number: 0.4f widened to double would
        // print as 0.4000000059604645 and not match.
        EXPECT_NE(written[0].find(R"("progressNormalized":0.4,)"), std::string::npos) << written[0];
    }

    GameStorage second(store);
    EXPECT_FALSE(second.workshopsData.isDefault);
    EXPECT_FALSE(second.loadersData.isDefault);
    const auto workshop = second.workshopsData.GetState("ws_sorting");
    EXPECT_EQ(workshop->levelSpeed, 3);
    // Compared without a tolerance: the written digits have to give back exactly the same float.
    EXPECT_EQ(workshop->period, 2.85f);
    EXPECT_EQ(workshop->progressNormalized, 0.4f);
    // The income per second is not a member of the stored text; it is worked out from the restored
    // income and period, here 250 divided by 2.85.
    EXPECT_EQ(workshop->incomePerSecond(), BigNumber(250) / 2.85f);
    EXPECT_TRUE(second.loadersData.GetState("loader_0")->isActive);
    EXPECT_EQ(second.tutorialData.firstPartStep, 4);
    EXPECT_EQ(second.tutorialData.secondPartStep, 2);
    EXPECT_EQ(second.bankData.cryptoValue, 4321); // the digits beside the saved pair come back too
    // Has to stop the test when it fails, because the next check indexes the first robot.
    ASSERT_EQ(second.robotsData.statesMap->size(), 1u);
    EXPECT_EQ((*second.robotsData.statesMap)[0]->lastPosition.z, 7.5f);
    EXPECT_EQ(second.rubbishData.rubbishCleared, 17);
    EXPECT_EQ(second.cargoZoneData.GetState("zone_in")->cargoAmount, 3);

    // Written again, everything reads the same apart from the default flags, now false.
    second.Save();
    for (std::size_t i = 0; i < kKeysInOrder.size(); ++i) {
        std::string expected = written[i];
        // 16 is the length of the searched text: 11 characters for the quoted name, 1 for the
        // colon and 4 for true. Records whose flag was already false have no match and must come
        // back unchanged.
        if (const auto at = expected.find(R"("isDefault":true)"); at != std::string::npos)
            expected.replace(at, 16, R"("isDefault":false)");
        EXPECT_EQ(store.inner.GetString(kKeysInOrder[i]), expected) << kKeysInOrder[i];
    }
}

// A text not read whole gives its record what could be read of it (the defaults when nothing could),
// one error line naming the key and the member, and is kept beside it by the next save.
TEST(GameStorageTest, TextNotReadWholeIsReadAsFarAsItGoesAndKeptBesideIt) {
    // The two first members seed the store, mentions is a part the error line must contain, and
    // read is the record's expected JSON after loading.
    struct Case {
        const char* key;
        const char* text;
        const char* mentions;
        const char* read; // null: the record's defaults
    };
    // Text that is not valid JSON, or whose outermost value is not an object, gives nothing but
    // defaults. A bad member inside a valid object costs that member alone: in the cargo zone case
    // the amount 1.5 becomes 0, while the zone's id and the second zone survive. A missing default
    // flag reads as false without counting as a problem.
    const Case cases[] = {
        {"BANK_DATA", R"({"isDefault":false,"cryptoValue":{"value":3.4,"or)", "not valid JSON", nullptr},
        {"WORKSHOPS_DATA", R"({"isDefault":false,"statesMap":[{"workshopId":"ws)", "not valid JSON", nullptr},
        {"LOADERS_DATA", R"(["loader_0","loader_1"])", "expected an object, found array", nullptr},
        {"ROBOTS_DATA", R"({"isDefault":false,"statesMap":{"level":2}})", "statesMap: expected an array",
         R"({"isDefault":false,"statesMap":[]})"},
        {"TUTORIAL_DATA", R"({"isDefault":false,"firstPartStep":"four","secondPartStep":3})",
         "firstPartStep: expected an integer", R"({"isDefault":false,"firstPartStep":0,"secondPartStep":3})"},
        {"CARGO_ZONE_DATA",
         R"({"states":[{"cargoZoneId":"zone_in","cargoAmount":1.5},{"cargoZoneId":"b",)"
         R"("cargoAmount":2}]})",
         "states[0].cargoAmount: expected an integer",
         R"({"isDefault":false,"states":[{"cargoZoneId":"zone_in","cargoAmount":0},{"cargoZoneId":"b",)"
         R"("cargoAmount":2}]})"},
        {"RUBBISH_DATA", R"({"rubbishCleared":99999999999})", "rubbishCleared: integer out of range",
         R"({"isDefault":false,"rubbishCleared":0})"},
        // One flipped bit in a member name used to reset the crypto and lose the text at the next save.
        {"BANK_DATA", R"({"isDefault":false,"cryptoValte":{"value":3.4,"order":2}})",
         "cryptoValue: missing; and 1 more", R"({"isDefault":false,"cryptoValue":{"value":1.0,"order":1}})"},
    };
    // Each case gets its own store, so backups left by one case cannot take up the slots of the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.text);
        RecordingStore store;
        store.inner.SetString(c.key, c.text);
        // Another record's good text is still taken.
        const bool tutorialBroken = std::string(c.key) == "TUTORIAL_DATA";
        // The intact record must be a different one from the broken record, so the tutorial case
        // switches to the rubbish count.
        const char* goodKey = tutorialBroken ? "RUBBISH_DATA" : "TUTORIAL_DATA";
        store.inner.SetString(goodKey, tutorialBroken ? R"({"rubbishCleared":6})"
                                                      : R"({"firstPartStep":6,"secondPartStep":0})");

        engine::CapturingLogSink log;
        GameStorage storage(store);
        // One line per record even when it has several problems: the misspelt bank member is both
        // an unknown name and a missing cryptoValue, and the second is folded into "and 1 more".
        ASSERT_EQ(log.Errors().size(), 1u);
        EXPECT_NE(log.Errors()[0].find(c.key), std::string::npos) << log.Errors()[0];
        EXPECT_NE(log.Errors()[0].find(c.mentions), std::string::npos) << log.Errors()[0];
        // The backup key is already chosen and named while loading, before anything has been
        // written under it.
        EXPECT_NE(log.Errors()[0].find(std::string(c.key) + "_BACKUP"), std::string::npos);
        EXPECT_EQ(tutorialBroken ? storage.rubbishData.rubbishCleared : storage.tutorialData.firstPartStep,
                  6);

        // A storage on an empty store supplies the expected defaults for the cases whose read is
        // null.
        engine::MemoryPreferenceStore empty;
        const GameStorage fresh(empty);
        // Pairs each loaded record with its default counterpart through the common base, so that
        // the loop can pick the one under test by its key.
        const std::pair<const GameData*, const GameData*> records[] = {
            {&storage.workshopsData, &fresh.workshopsData}, {&storage.loadersData, &fresh.loadersData},
            {&storage.bankData, &fresh.bankData},           {&storage.robotsData, &fresh.robotsData},
            {&storage.cargoZoneData, &fresh.cargoZoneData}, {&storage.tutorialData, &fresh.tutorialData},
            {&storage.rubbishData, &fresh.rubbishData}};
        for (const auto& [loaded, defaults] : records) {
            if (loaded->dataKey() == c.key) {
                EXPECT_EQ(loaded->ToJson(), c.read ? std::string(c.read) : defaults->ToJson());
            }
        }

        // Nothing is written until the next save, and that save keeps the text in the same batch.
        EXPECT_TRUE(store.batches.empty());
        EXPECT_EQ(store.inner.GetString(c.key), c.text);
        storage.Save();
        ASSERT_EQ(store.batches.size(), 1u);
        // The backup comes first in the batch, ahead of the record that replaces the original
        // text, and both travel in the same write.
        EXPECT_EQ(store.batches[0].front(),
                  std::make_pair(std::string(c.key) + "_BACKUP", std::string(c.text)));
        EXPECT_EQ(store.inner.GetString(std::string(c.key) + "_BACKUP"), c.text);
        // The record's own key now holds the newly written JSON, so the backup is the one place
        // where the old text remains.
        EXPECT_NE(store.inner.GetString(c.key), c.text);
        // Only once.
        storage.Save();
        // Exact equality with the seven keys shows that the second batch carries no backup entry.
        EXPECT_EQ(store.BatchKeys(1), kKeysInOrder);
    }
}

// A number under a record key is not a text the game wrote: like unreadable text it is kept, with one
// line, instead of silently reading as the defaults and being overwritten.
TEST(GameStorageTest, ANumberUnderARecordKeyIsKeptAsText) {
    engine::MemoryPreferenceStore store;
    store.SetInt("RUBBISH_DATA", 42);
    store.SetString("TUTORIAL_DATA", ""); // an empty text is a record never written: defaults, no word
    engine::CapturingLogSink log;
    GameStorage storage(store);
    // A single line for two odd records: the number is reported, the empty text is not.
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("RUBBISH_DATA holds a number (42)"), std::string::npos) << log.Errors()[0];
    EXPECT_NE(log.Errors()[0].find("RUBBISH_DATA_BACKUP"), std::string::npos) << log.Errors()[0];
    EXPECT_EQ(storage.rubbishData.rubbishCleared, 0);
    storage.Save();
    // The number is kept as its decimal text, since backups are written as strings.
    EXPECT_EQ(store.GetString("RUBBISH_DATA_BACKUP"), "42");
    // The flag stays true because nothing was read into this record.
    EXPECT_EQ(store.GetString("RUBBISH_DATA"), R"({"isDefault":true,"rubbishCleared":0})");
}

// Each list has a cap that play never comes near: a stored list beyond it is not read at all (the reading
// stops at the first state past the cap, before building it), its record starts afresh, and the text is
// kept under the backup key with one line. A list at the cap reads whole.
TEST(GameStorageTest, AListLongerThanPlayMakesIsNotReadAndItsTextIsKept) {
    const std::string robot =
        R"({"level":1,"rubbishPerSecond":1,"isActive":true,"lastPosition":{"x":1.0,"y":0.0,"z":2.0}})";
    // The caller passes the end of the text, so the same builder makes a properly closed list and
    // one that breaks off in the middle of a state.
    auto robots = [&](std::size_t count, const std::string& after) {
        std::string text = R"({"isDefault":false,"statesMap":[)";
        for (std::size_t i = 0; i < count; ++i)
            text.append(i ? "," : "").append(robot);
        return text + after;
    };
    // Gives each zone its own id, z0, z1 and so on, so the length is the one thing wrong with the
    // list.
    auto zones = [](std::size_t count) {
        std::string text = R"({"isDefault":false,"states":[)";
        for (std::size_t i = 0; i < count; ++i)
            text.append(i ? "," : "")
                .append(R"({"cargoZoneId":"z)" + std::to_string(i) + R"(","cargoAmount":1})");
        return text + "]}";
    };
    struct Case {
        std::string key, text;
        bool read;
    };
    // The two cases at MAX_STATES and one above it pin the boundary: the cap itself is still
    // allowed.
    const Case cases[] = {
        {"ROBOTS_DATA", robots(100000, "]}"), false},
        // What follows the cap is never looked at: the line is about the length, not the broken end.
        {"ROBOTS_DATA", robots(RobotsData::MAX_STATES + 1, ",{ broken"), false},
        {"ROBOTS_DATA", robots(RobotsData::MAX_STATES, "]}"), true},
        {"CARGO_ZONE_DATA", zones(CargoZoneData::MAX_STATES + 1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + " of " + std::to_string(c.text.size()) + " bytes");
        engine::MemoryPreferenceStore store;
        store.SetString(c.key, c.text);
        engine::CapturingLogSink log;
        GameStorage storage(store);
        const std::size_t held = c.key == "ROBOTS_DATA" ? storage.robotsData.statesMap->size()
                                                        : storage.cargoZoneData.states.size();
        if (c.read) {
            EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
            // The one readable case is a robots list, so the robots cap is the right number to
            // compare with.
            EXPECT_EQ(held, RobotsData::MAX_STATES);
            continue;
        }
        EXPECT_EQ(held, 0u);
        ASSERT_EQ(log.Errors().size(), 1u);
        const bool robotsKey = c.key == "ROBOTS_DATA";
        const std::string cap =
            std::to_string(robotsKey ? RobotsData::MAX_STATES : CargoZoneData::MAX_STATES);
        // The line has to name the key, the member that holds the list and the cap itself, which
        // together say why the record was given up.
        EXPECT_THAT(log.Errors()[0],
                    ::testing::HasSubstr("the text under " + c.key +
                                         " cannot be read, so that record starts from its defaults (" +
                                         c.key + ": " + (robotsKey ? "statesMap" : "states") +
                                         ": more than " + cap + " states"));
        EXPECT_THAT(log.Errors()[0], ::testing::EndsWith("the text is kept under " + c.key + "_BACKUP"));
        storage.Save();
        // Compared inside EXPECT_TRUE so that a mismatch does not print both texts: 100000 robots
        // at about 90 bytes each come to some 9 MB.
        EXPECT_TRUE(store.GetString(c.key + "_BACKUP") == c.text);
        // Indexes 4 and 6 are the places of the robots and the cargo zones in the record order.
        EXPECT_EQ(store.GetString(c.key), storage.records()[c.key == "ROBOTS_DATA" ? 4 : 6]->ToJson());
        EXPECT_THAT(store.GetString(c.key), ::testing::EndsWith("[]}"));
    }
}

// A row of a kind the store does not read (an edited file, a later layout), or an int beyond 32 bits, reads
// as no text and no number; what it holds is kept under the backup key as it is, not as "0".
TEST(GameStorageTest, ARowOfAnotherKindIsKeptWithWhatItHolds) {
    struct Case {
        const char* row; // text, integer, kind
        std::string kept;
    };
    // The second row differs from a normal integer row by its size alone: 1099511627776 is 2 to
    // the power of 40 and does not fit in an int. The third shows that the text column is what
    // gets kept when it is filled.
    const Case cases[] = {{"NULL, 77, 2", "77"},
                          {"NULL, 1099511627776, 1", "1099511627776"},
                          {R"('{"rubbishCleared":5}', NULL, 9)", R"({"rubbishCleared":5})"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        TempDir dir;
        // The row is first made through the store itself, which also creates the table; the UPDATE
        // below can only alter a row that exists. That store is a temporary and is gone before
        // SQLite opens the file directly.
        const std::filesystem::path file = dir.path() / "prefs.db";
        { engine::SqlitePreferenceStore(file).SetString("RUBBISH_DATA", "x"); }
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        const std::string sql = std::string("UPDATE preferences SET (text, integer, kind) = (") + c.row +
                                ") WHERE key = 'RUBBISH_DATA'";
        // SQLite reports success for an UPDATE that matches no row as well, so a missing row would
        // show up later, as a missing error line.
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);

        engine::SqlitePreferenceStore store(file);
        engine::CapturingLogSink log;
        GameStorage storage(store);
        ASSERT_EQ(log.Errors().size(), 1u);
        EXPECT_THAT(log.Errors()[0], ::testing::HasSubstr("RUBBISH_DATA holds a "));
        EXPECT_THAT(log.Errors()[0], ::testing::HasSubstr("(" + c.kept + "), not a text"));
        storage.Save();
        EXPECT_EQ(store.GetString("RUBBISH_DATA_BACKUP"), c.kept);
    }
}

// Each impossible value is logged once, on its own line; a mended value needs no copy of the text, a
// refused state (its progress is gone from the record) does.
TEST(GameStorageTest, ImpossibleValuesAreLoggedOnceAndOnlyARefusedStateKeepsTheText) {
    engine::MemoryPreferenceStore store;
    // A negative amount can be mended to 0 without losing the zone, so this record should get no
    // backup.
    store.SetString("CARGO_ZONE_DATA", R"({"states":[{"cargoZoneId":"z","cargoAmount":-3}]})");
    // Negative zero compares equal to zero, so a check for "below 0" would let it through. The
    // period divides the income, which is why it has to be above 0.
    const std::string workshops =
        R"({"statesMap":[{"workshopId":"w","progressNormalized":0.0,"incomePerPeriod":{"value":2.0,"order":0},)"
        R"("period":-0.0,"levelSpeed":1,"levelIncome":1,"isWorking":false,"isBuilt":true,)"
        R"("currentUpgradeBlockSpeed":{"firstLevel":1,"lastLevel":10,"multipliyer":1.0},)"
        R"("currentUpgradeBlockIncome":{"firstLevel":1,"lastLevel":10,"multipliyer":1.0}}]})";
    store.SetString("WORKSHOPS_DATA", workshops);
    engine::CapturingLogSink log;
    {
        GameStorage storage(store);
        // The whole list is compared, so the order counts too: workshops are loaded before cargo
        // zones. The refused state brings a second line about the kept text, the mended amount
        // does not.
        EXPECT_EQ(
            log.Errors(),
            (std::vector<std::string>{
                "GAME STORAGE: WORKSHOPS_DATA: workshop 'w': period -0 is not above 0, so the state is "
                "refused and starts afresh",
                "GAME STORAGE: the text under WORKSHOPS_DATA held a state that was refused; the text is kept "
                "under WORKSHOPS_DATA_BACKUP",
                "GAME STORAGE: CARGO_ZONE_DATA: cargo zone 'z': cargoAmount -3 is negative, so it is taken "
                "as "
                "0"}));
        EXPECT_TRUE(storage.workshopsData.statesMap.empty());
        storage.Save();
    }
    EXPECT_EQ(store.GetString("WORKSHOPS_DATA_BACKUP"), workshops);
    EXPECT_FALSE(store.HasKey("CARGO_ZONE_DATA_BACKUP"));
    log.Clear();
    // The save replaced both texts with valid ones, so loading them again has nothing left to
    // report.
    const GameStorage next(store);
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

// Backup slots are tried in the order _BACKUP, _BACKUP_2, _BACKUP_3 until one is free or already
// holds the same text. With two taken by other texts, the third text goes to _BACKUP_3.
TEST(GameStorageTest, AnEarlierBackupIsNeverOverwrittenByADifferentText) {
    engine::MemoryPreferenceStore store;
    store.SetString("BANK_DATA_BACKUP", "first broken text");
    store.SetString("BANK_DATA_BACKUP_2", "second broken text");
    store.SetString("BANK_DATA", "third broken text");
    {
        engine::CapturingLogSink log;
        GameStorage storage(store);
        storage.Save();
    }
    EXPECT_EQ(store.GetString("BANK_DATA_BACKUP"), "first broken text");
    EXPECT_EQ(store.GetString("BANK_DATA_BACKUP_2"), "second broken text");
    EXPECT_EQ(store.GetString("BANK_DATA_BACKUP_3"), "third broken text");

    // The same text again reuses the slot that already holds it.
    store.SetString("BANK_DATA", "second broken text");
    {
        engine::CapturingLogSink log;
        GameStorage storage(store);
        // The slot is settled during loading, so the line names _BACKUP_2 before the save takes
        // place.
        EXPECT_NE(log.Errors().at(0).find("BANK_DATA_BACKUP_2"), std::string::npos) << log.Errors()[0];
        storage.Save();
    }
    EXPECT_FALSE(store.HasKey("BANK_DATA_BACKUP_4"));
    EXPECT_EQ(store.GetString("BANK_DATA_BACKUP_2"), "second broken text");
}

// Starts from an unreadable bank text so that a backup is waiting to be written when the store
// begins to fail.
TEST(GameStorageTest, AFailedWriteIsLoggedAndTheNextChangeWritesEverything) {
    RecordingStore store;
    store.inner.SetString("BANK_DATA", "{");
    engine::CapturingLogSink log;
    GameStorage storage(store);
    // Drops the line about the unreadable bank text, so the count below covers saving alone.
    log.Clear();

    store.failWrites = true;
    // Save passes the store's error on to its caller, while SaveChanges, called further down,
    // catches it and logs it.
    EXPECT_THROW(storage.Save(), engine::StoreError);
    storage.bankData.SaveState(BigNumber(5));
    EXPECT_NO_THROW(storage.SaveChanges());
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("disk full"), std::string::npos);
    // The broken text has to survive the failed writes, because its backup has not been stored
    // yet.
    EXPECT_EQ(store.inner.GetString("BANK_DATA"), "{");

    store.failWrites = false;
    // Only the rubbish record changes now, yet the bank amount of 5 and the pending backup must go
    // out too: a failed write may not count them as done.
    storage.rubbishData.SaveState(1);
    storage.SaveChanges();
    EXPECT_EQ(store.inner.GetString("BANK_DATA_BACKUP"), "{");
    EXPECT_EQ(store.inner.GetString("BANK_DATA"),
              R"({"isDefault":false,"cryptoValue":{"value":5.0,"order":0}})");
}

} // namespace

namespace {

// SaveChanges can run on every frame, so a lasting failure must not add a line each time; what
// gets logged is the change from working to failing and back.
TEST(GameStorageTest, AFullDiskIsLoggedOnceWhenItStartsAndOnceWhenSavingWorksAgain) {
    RecordingStore store;
    engine::CapturingLogSink log;
    GameStorage storage(store);
    log.Clear();

    store.failWrites = true;
    // Each round makes a new change, so each SaveChanges really tries to write: 50 failures, one
    // error line.
    for (int i = 1; i <= 50; ++i) {
        storage.rubbishData.SaveState(i);
        storage.SaveChanges();
    }
    EXPECT_TRUE(storage.lastSaveFailed());
    EXPECT_THAT(log.Errors(),
                testing::ElementsAre(testing::HasSubstr("GAME STORAGE: could not save: disk full")));

    store.failWrites = false;
    storage.rubbishData.SaveState(51);
    storage.SaveChanges();
    // A second good save after the recovery checks that the failed state has been left for good
    // and that later values still arrive.
    storage.rubbishData.SaveState(52);
    storage.SaveChanges();
    EXPECT_FALSE(storage.lastSaveFailed());
    EXPECT_EQ(log.Errors().size(), 1u);
    EXPECT_THAT(log.Messages(), testing::Contains("GAME STORAGE: saving works again"));
    EXPECT_THAT(store.inner.GetString("RUBBISH_DATA"), testing::HasSubstr("52"));

    // The failed flag is set by Save as well, even though that call reports its failure by
    // throwing.
    store.failWrites = true;
    EXPECT_THROW(storage.Save(), engine::StoreError);
    EXPECT_TRUE(storage.lastSaveFailed());
}

} // namespace
