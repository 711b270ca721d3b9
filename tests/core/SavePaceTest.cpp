/*
 * Drives a game manager through simulated frames and checks when its records reach the preference
 * store, in which batches and with what text. The fixture registers a recording store, builds a
 * world with a manager, and lets the first change be written in frame 1, so each test counts its
 * frames from that write. Tests change records, step the world or pause it, then compare the
 * store's batches, frame numbers and latest texts. The store has to be registered before the world
 * is built and has to outlive it, because tearing down the world can itself cause a write.
 */
#include "core/GameManager.h"
#include "core/GameTime.h"
#include "engine/Log.h"
#include "engine/MemoryPreferenceStore.h"
#include "engine/Platform.h"
#include "engine/SceneObject.h"
#include "engine/StoreError.h"
#include "engine/World.h"

#include "tests/support/ForwardingStore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using Kelvane::Tools::BigNumber;

namespace {

// The order matters beyond the key check: the tests read the rubbish record as entry 5 of a batch,
// counting from 0.
const std::vector<std::string> kKeysInOrder = {"WORKSHOPS_DATA", "TUTORIAL_DATA", "LOADERS_DATA",
                                               "BANK_DATA",      "ROBOTS_DATA",   "RUBBISH_DATA",
                                               "CARGO_ZONE_DATA"};

// Keeps every batch it was given, with the frame it came in; can be made to fail like a full disk.
class BatchStore : public ForwardingStore {
public:
    using Batch = std::vector<std::pair<std::string, std::string>>;
    // The attempt is counted before the failure check, and the throw comes before anything is
    // recorded or passed on. A failed write therefore raises attempts but leaves batches, frames
    // and the inner store as they were.
    void SetStrings(std::span<const std::pair<std::string, std::string>> pairs) override {
        ++attempts;
        if (failing)
            throw engine::StoreError("disk full");
        batches.emplace_back(pairs.begin(), pairs.end());
        frames.push_back(frame ? frame() : -1);
        inner.SetStrings(pairs);
    }
    // Ints are kept as their decimal text.
    void SetBatch(std::span<const engine::PreferenceWrite> writes) override {
        ++attempts;
        if (failing)
            throw engine::StoreError("disk full");
        // The entry is added empty and filled through the reference, which stays valid because
        // nothing else is added to batches meanwhile. Only the recorded copy turns ints into text:
        // the inner store gets the original writes, so a play time of 1 is recorded as "1" and can
        // still be read back with GetInt.
        Batch& batch = batches.emplace_back();
        for (const engine::PreferenceWrite& w : writes)
            batch.emplace_back(w.key, std::holds_alternative<int>(w.value)
                                          ? std::to_string(std::get<int>(w.value))
                                          : std::get<std::string>(w.value));
        frames.push_back(frame ? frame() : -1);
        inner.SetBatch(writes);
    }
    // Reads the inner store, so it gives the last text successfully written for a key even after a
    // test has cleared batches.
    std::string Text(const std::string& key) const { return inner.GetString(key); }

    std::vector<Batch> batches;
    // Runs parallel to batches: entry i belongs to batch i, so the two are cleared together. It
    // holds -1 where no frame callback was set or the world was already gone.
    std::vector<long> frames; // the world's frame count at each batch
    std::function<long()> frame;
    int attempts = 0;
    bool failing = false;
};

// Runs the test's code in its Update, as any owner of saved state does.
class Owner : public engine::Component {
public:
    std::function<void()> onUpdate;
    void Update() override {
        if (onUpdate)
            onUpdate();
    }
};

// A manager at the default pace that wrote once, in its first frame (frame 1).
class SavePace : public testing::Test {
protected:
    SavePace() {
        // Comes before the world is made, so that the manager finds this store from its first
        // moment.
        engine::Platform::SetPreferences(&store);
        world = std::make_unique<engine::World>();
        manager = &world->CreateObject("GameManager").AddComponent<GameManager>();
        storage = manager->gameStorage.get();
        owner = &world->CreateObject("Owner").AddComponent<Owner>();
        auto workshop = std::make_shared<WorkshopState>();
        workshop->workshopId = "ws_sorting";
        workshop->period = 2.0f;
        storage->workshopsData.SaveState(workshop);
        world->Step(0.1f);
        EXPECT_EQ(store.batches.size(), 1u) << "the first change of a run is written at once";
        store.batches.clear();
        store.frames.clear();
        // Looks up the world through the fixture at each call, so it keeps working when a test
        // puts a new world in place. The null check covers a write during world.reset(), which
        // empties the pointer before it destroys the world.
        store.frame = [this] { return world ? static_cast<long>(world->time().frameCount) : -1L; };
    }
    ~SavePace() override {
        // The order is needed: the dying manager may still write a pending change, so the store is
        // unregistered only after the world has gone.
        world.reset();
        engine::Platform::SetPreferences(nullptr);
    }
    // Gives the live state, not a copy. Assigning to its fields changes what a later write may
    // contain without telling the record that it changed.
    WorkshopState& workshop() { return *storage->workshopsData.statesMap.at(0); }
    // With the default step, ten frames make one second, which is the manager's default interval.
    void Steps(int n, float seconds = 0.1f) {
        for (int i = 0; i < n; ++i)
            world->Step(seconds);
    }

    BatchStore store;
    std::unique_ptr<engine::World> world;
    // These three point into the current world and dangle once it is reset or replaced. A test
    // that swaps the world sets them again or uses the new objects directly.
    GameManager* manager = nullptr;
    GameStorage* storage = nullptr;
    Owner* owner = nullptr;
};

TEST_F(SavePace, ChangesAreWrittenAtTheEndOfTheFirstFrameOnceTheIntervalHasPassed) {
    // Every frame of 0.1 s changes the rubbish count to its frame number; the manager wrote in frame 1.
    struct Case {
        float interval;
        std::vector<long> writtenIn;
    };
    // The first write is in frame 1 and a frame lasts 0.1 s, so an interval of 1.0 is over ten
    // frames later, in frame 11, and one of 2.5 after 25, in frame 26. An interval of 0 writes in
    // each of frames 2 to 51.
    for (const Case& c : {Case{1.0f, {11, 21, 31, 41, 51}}, Case{2.5f, {26, 51}},
                          Case{0.0f, {2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18,
                                      19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35,
                                      36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51}}}) {
        SCOPED_TRACE("interval " + std::to_string(c.interval));
        world = std::make_unique<engine::World>();
        manager = &world->CreateObject("GameManager").AddComponent<GameManager>();
        manager->saveInterval = c.interval;
        storage = manager->gameStorage.get();
        owner = &world->CreateObject("Owner").AddComponent<Owner>();
        bool writtenDuringUpdate = false;
        owner->onUpdate = [&] {
            // Comparing the count around the two saves would show a write made inside SaveState
            // itself.
            const std::size_t before = store.batches.size();
            storage->rubbishData.SaveState(static_cast<int>(world->time().frameCount));
            storage->bankData.SaveState(BigNumber(500));
            writtenDuringUpdate = writtenDuringUpdate || store.batches.size() != before;
        };
        Steps(1);
        // Drops the new manager's first write, along with anything the replaced world wrote as it
        // was destroyed.
        store.batches.clear();
        store.frames.clear();
        Steps(50);
        EXPECT_EQ(store.frames, c.writtenIn);
        EXPECT_FALSE(writtenDuringUpdate) << "nothing is written before the frame ends";
        for (std::size_t i = 0; i < store.batches.size(); ++i) {
            std::vector<std::string> keys;
            for (const auto& [key, text] : store.batches[i])
                keys.push_back(key);
            // Only two records change here, yet each batch carries all seven.
            EXPECT_EQ(keys, kKeysInOrder) << "one batch of all seven records";
            // The number in the text equals the frame of the write, which shows that the change
            // made in that same frame was included. A text from the frame before would be one
            // lower.
            EXPECT_EQ(store.batches[i][5].second,
                      R"({"isDefault":false,"rubbishCleared":)" + std::to_string(c.writtenIn[i]) + "}")
                << "the records of the end of the frame that wrote them";
        }
        EXPECT_EQ(store.Text("BANK_DATA"), R"({"isDefault":false,"cryptoValue":{"value":500.0,"order":0}})");
    }
}

TEST_F(SavePace, AFrameWithoutAChangeWritesNothingAndTheNextChangeAfterTheIntervalGoesAtOnce) {
    // Frames 2 to 31 pass without a change. The interval is long over by then, so the save that
    // follows goes out in the very next frame, 32.
    Steps(30);
    EXPECT_TRUE(store.batches.empty());
    storage->rubbishData.SaveState(3);
    Steps(1);
    ASSERT_EQ(store.frames, (std::vector<long>{32}));
    EXPECT_EQ(store.Text("RUBBISH_DATA"), R"({"isDefault":true,"rubbishCleared":3})");
    // The next waits its second again, however long the quiet was before.
    storage->rubbishData.SaveState(4);
    Steps(9);
    EXPECT_EQ(store.batches.size(), 1u);
    Steps(1);
    EXPECT_EQ(store.frames, (std::vector<long>{32, 42}));
}

TEST_F(SavePace, ARecordThatDidNotChangeKeepsTheTextOfItsLastChange) {
    const std::string before = store.Text("WORKSHOPS_DATA");
    ASSERT_THAT(before, testing::HasSubstr(R"("progressNormalized":0.0,)"));

    // The progress moves without a change call; another record's change does not write it.
    workshop().progressNormalized = 0.5f;
    // The bank's change is due in frame 11. That batch includes the workshops too, but with the
    // text made at their last change, so the 0.5 set above does not show.
    storage->bankData.SaveState(BigNumber(700));
    Steps(10);
    EXPECT_EQ(store.Text("WORKSHOPS_DATA"), before);
    EXPECT_THAT(store.Text("BANK_DATA"), testing::HasSubstr(R"("value":700.0)"));

    // Its own record's next change does.
    storage->workshopsData.SaveStates();
    Steps(10);
    EXPECT_THAT(store.Text("WORKSHOPS_DATA"), testing::HasSubstr(R"("progressNormalized":0.5,)"));

    // The same state gives the same texts, byte for byte.
    const BatchStore::Batch last = store.batches.back();
    // Raises each record's change event without altering any state, so that all the texts are made
    // anew. The earlier batch was copied because this write adds another to the list.
    for (GameData* record : storage->records())
        record->OnGameDataChanged.Raise();
    Steps(10);
    EXPECT_EQ(store.batches.back(), last);
}

TEST_F(SavePace, APauseWritesEverythingAtOnceAndTheManagerWritesWhatIsLeftWhenItGoes) {
    workshop().progressNormalized = 0.25f;
    storage->rubbishData.SaveState(4);
    // No change call announced the 0.25, yet it is expected in the store: a pause takes the
    // current state of the records, unlike a paced write, which keeps the old text of an unchanged
    // one.
    world->SetApplicationPaused(true);
    ASSERT_EQ(store.batches.size(), 1u) << "written in the pause, 0.1 s after the last write";
    EXPECT_THAT(store.Text("WORKSHOPS_DATA"), testing::HasSubstr(R"("progressNormalized":0.25,)"));
    EXPECT_THAT(store.Text("RUBBISH_DATA"), testing::HasSubstr(R"("rubbishCleared":4)"));
    world->SetApplicationPaused(true);
    world->SetApplicationPaused(false);
    Steps(20);
    EXPECT_EQ(store.batches.size(), 1u) << "nothing new, nothing written";

    // A pause's write starts the interval afresh.
    storage->rubbishData.SaveState(5);
    world->SetApplicationPaused(true);
    world->SetApplicationPaused(false);
    storage->rubbishData.SaveState(6);
    // If the interval still ran from the write before the pause, more than two seconds back, the 6
    // would go out in the first of these frames. It is due only in the tenth.
    Steps(9);
    EXPECT_EQ(store.batches.size(), 2u);
    Steps(1);
    EXPECT_EQ(store.batches.size(), 3u);

    // Torn down with the world, 0.1 s after the last write.
    storage->rubbishData.SaveState(7);
    Steps(1);
    world.reset();
    ASSERT_EQ(store.batches.size(), 4u);
    EXPECT_THAT(store.Text("RUBBISH_DATA"), testing::HasSubstr(R"("rubbishCleared":7)"));

    // Destroyed alone: written as it goes, and the world's later frames do not reach its records.
    world = std::make_unique<engine::World>();
    GameManager& other = world->CreateObject("GameManager").AddComponent<GameManager>();
    other.gameStorage->rubbishData.SaveState(8);
    // The new manager's first change is written at once, as the fifth batch. The 9 saved next is
    // still waiting when the object is destroyed, and becomes the sixth.
    world->Step(0.1f);
    other.gameStorage->rubbishData.SaveState(9);
    world->Destroy(other.sceneObject());
    world->Step(0.1f);
    // Longer than the interval, so a manager still at work would have had its turn to write again.
    world->Step(2.0f);
    EXPECT_EQ(store.batches.size(), 6u);
    EXPECT_THAT(store.Text("RUBBISH_DATA"), testing::HasSubstr(R"("rubbishCleared":9)"));
}

TEST_F(SavePace, ThePlayTimeGoesInTheBatchOfTheRecords) {
    GameTime& timer = world->CreateObject("GameTime").AddComponent<GameTime>();
    Steps(1);
    EXPECT_TRUE(store.batches.empty()) << "a play time the store holds is not written again";
    // 60.1 s of play at the end of the next 12 frames of 5 s: the minute is counted in the last, with a
    // change of a record in the same frame.
    Steps(11, 5.0f);
    EXPECT_TRUE(store.batches.empty());
    storage->rubbishData.SaveState(10);
    Steps(1, 5.0f);
    ASSERT_EQ(timer.totalTimeMinutes(), 1);
    ASSERT_EQ(store.batches.size(), 1u);
    // The play time follows the seven records as the last entry, so the rubbish record keeps its
    // place at 5.
    EXPECT_EQ(store.batches[0].back(), (std::pair<std::string, std::string>{"TOTAL_PLAY_TIME_MINUTES", "1"}));
    EXPECT_EQ(store.batches[0][5].second, R"({"isDefault":true,"rubbishCleared":10})");
    EXPECT_EQ(store.GetInt(GameTime::TotalPlayTimeMinutesKey), 1);
    // A pause writes the play time; a second one with nothing new writes nothing.
    world->SetApplicationPaused(true);
    world->SetApplicationPaused(false);
    world->SetApplicationPaused(true);
    // Still the one batch from before both pauses, which already held the minute and the changed
    // record.
    EXPECT_EQ(store.batches.size(), 1u);
}

TEST_F(SavePace, AFailedWriteIsTriedAgainAtThePaceAndLoggedOnceEachWay) {
    engine::CapturingLogSink log;
    store.failing = true;
    store.attempts = 0;
    storage->rubbishData.SaveState(7);
    Steps(50);
    // A failed attempt starts the interval afresh just as a successful one does: the tries fall in
    // frames 11, 21, 31, 41 and 51. The five failures leave a single error in the log.
    EXPECT_EQ(store.attempts, 5) << "once a second, not every frame";
    EXPECT_TRUE(storage->lastSaveFailed());
    EXPECT_THAT(log.Errors(),
                testing::ElementsAre(testing::HasSubstr("GAME STORAGE: could not save: disk full")));

    store.failing = false;
    // No new save is made here: the change from before the failures is still pending and goes out
    // at the next try, in frame 61.
    Steps(10);
    EXPECT_FALSE(storage->lastSaveFailed());
    EXPECT_THAT(store.Text("RUBBISH_DATA"), testing::HasSubstr(R"("rubbishCleared":7)"));
    EXPECT_THAT(log.Messages(), testing::Contains("GAME STORAGE: saving works again"));
    Steps(20);
    EXPECT_EQ(store.batches.size(), 1u);
}

} // namespace
