/*
 * Checks when the game's records reach the preference store. A change only marks its record; the
 * texts go out together at the end of the frame, or at once when the application pauses or the
 * manager is destroyed. The fixture's store keeps each batch it accepts, so the tests can count
 * writes and compare texts, and Owner lets a test make changes in the middle of a frame. A write
 * that fails stays pending until a later frame gets it through.
 */
#include "core/GameManager.h"
#include "engine/Log.h"
#include "engine/MemoryPreferenceStore.h"
#include "engine/Platform.h"
#include "engine/SceneObject.h"
#include "engine/StoreError.h"
#include "engine/World.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using Kelvane::Tools::BigNumber;

namespace {

// The order in which a batch must carry the records; the first test compares it key by key, so a
// change of order in the storage has to be made here too.
const std::vector<std::string> kKeysInOrder = {"WORKSHOPS_DATA", "TUTORIAL_DATA", "LOADERS_DATA",
                                               "BANK_DATA",      "ROBOTS_DATA",   "RUBBISH_DATA",
                                               "CARGO_ZONE_DATA"};

// Keeps every batch it was given; can be made to fail like a full disk.
class BatchStore : public engine::PreferenceStore {
public:
    using Batch = std::vector<std::pair<std::string, std::string>>;
    std::string GetString(const std::string& key) const override { return inner.GetString(key); }
    int GetInt(const std::string& key) const override { return inner.GetInt(key); }
    bool HasKey(const std::string& key) const override { return inner.HasKey(key); }
    // Single writes go straight to the inner store: they are not counted in batches and do not
    // heed failing.
    void SetString(const std::string& key, const std::string& value) override { inner.SetString(key, value); }
    void SetInt(const std::string& key, int value) override { inner.SetInt(key, value); }
    void DeleteKey(const std::string& key) override { inner.DeleteKey(key); }
    void SetStrings(std::span<const std::pair<std::string, std::string>> pairs) override {
        // Throws before anything is kept or passed on, so a failed attempt leaves no batch and no
        // changed text.
        if (failing)
            throw engine::StoreError("disk full");
        batches.emplace_back(pairs.begin(), pairs.end());
        inner.SetStrings(pairs);
    }
    std::string Text(const std::string& key) const { return inner.GetString(key); }

    engine::MemoryPreferenceStore inner;
    std::vector<Batch> batches;
    bool failing = false;
};

// Runs the test's code in its Update, as any owner of saved state does.
class Owner : public engine::Component {
public:
    // Empty means an idle frame. A lambda that captures a test's locals by reference must not be
    // run once they are gone.
    std::function<void()> onUpdate;
    void Update() override {
        if (onUpdate)
            onUpdate();
    }
};

class SaveAtFrameEnd : public testing::Test {
protected:
    SaveAtFrameEnd() {
        // Installed before the manager is made, so that its records are loaded from this store.
        engine::Platform::SetPreferences(&store);
        world = std::make_unique<engine::World>();
        GameManager& manager = world->CreateObject("GameManager").AddComponent<GameManager>();
        storage = manager.gameStorage.get();
        owner = &world->CreateObject("Owner").AddComponent<Owner>();
        auto workshop = std::make_shared<WorkshopState>();
        workshop->workshopId = "ws_sorting";
        storage->workshopsData.SaveState(workshop);
        // Lets the set-up's own change be written, then forgets that batch, so each test counts
        // from zero with nothing pending.
        world->Step(0.1f);
        store.batches.clear();
    }
    ~SaveAtFrameEnd() override {
        // The manager writes what is left as it goes, so the world must end while the store is
        // still installed.
        world.reset();
        engine::Platform::SetPreferences(nullptr);
    }
    // Gives the live state itself: a change made through it alters the record without announcing
    // anything.
    WorkshopState& workshop() { return *storage->workshopsData.statesMap.at(0); }

    BatchStore store;
    std::unique_ptr<engine::World> world;
    // Both pointers lead into the world and dangle as soon as it is reset.
    GameStorage* storage = nullptr;
    Owner* owner = nullptr;
};

TEST_F(SaveAtFrameEnd, EverythingChangedInAFrameIsWrittenOnceAtItsEndInOneBatchOfAllRecords) {
    // A count the update cannot produce here, so the check fails if the lambda never runs.
    std::size_t batchesDuringUpdate = 99;
    owner->onUpdate = [&] {
        storage->bankData.SaveState(BigNumber(500));
        storage->rubbishData.SaveState(1);
        storage->rubbishData.SaveState(2);
        batchesDuringUpdate = store.batches.size();
    };
    world->Step(0.1f);
    EXPECT_EQ(batchesDuringUpdate, 0u) << "nothing is written before the frame ends";
    ASSERT_EQ(store.batches.size(), 1u);
    std::vector<std::string> keys;
    for (const auto& [key, text] : store.batches[0])
        keys.push_back(key);
    EXPECT_EQ(keys, kKeysInOrder);
    // The record was saved as 1 and then 2 in the same frame; only the last value is written.
    EXPECT_EQ(store.Text("RUBBISH_DATA"), R"({"isDefault":true,"rubbishCleared":2})");
    EXPECT_EQ(store.Text("BANK_DATA"), R"({"isDefault":false,"cryptoValue":{"value":500.0,"order":0}})");

    // A frame without a change writes nothing; a change made between frames goes with the next one.
    owner->onUpdate = nullptr;
    world->Step(0.1f);
    EXPECT_EQ(store.batches.size(), 1u);
    storage->rubbishData.SaveState(3);
    EXPECT_EQ(store.batches.size(), 1u);
    world->Step(0.1f);
    EXPECT_EQ(store.batches.size(), 2u);
    EXPECT_EQ(store.Text("RUBBISH_DATA"), R"({"isDefault":true,"rubbishCleared":3})");
}

TEST_F(SaveAtFrameEnd, ARecordThatDidNotChangeKeepsTheTextOfItsLastChange) {
    const std::string before = store.Text("WORKSHOPS_DATA");
    ASSERT_THAT(before, testing::HasSubstr(R"("progressNormalized":0.0,)"));

    // The progress moves without a change call; another record's change does not write it.
    workshop().progressNormalized = 0.5f;
    storage->bankData.SaveState(BigNumber(700));
    world->Step(0.1f);
    // The batch carries all the records, but only those marked changed are turned into text again.
    // The others go out with the text they had, here still with progress 0.0.
    EXPECT_EQ(store.Text("WORKSHOPS_DATA"), before);
    EXPECT_THAT(store.Text("BANK_DATA"), testing::HasSubstr(R"("value":700.0)"));

    // Its own record's next change does.
    storage->workshopsData.SaveStates();
    world->Step(0.1f);
    EXPECT_THAT(store.Text("WORKSHOPS_DATA"), testing::HasSubstr(R"("progressNormalized":0.5,)"));

    // The same state gives the same texts, byte for byte.
    const BatchStore::Batch last = store.batches.back();
    // Raising the events by hand marks every record changed without altering its state, so all the
    // texts are built anew and can be compared with the last batch.
    for (GameData* record : std::initializer_list<GameData*>{
             &storage->workshopsData, &storage->tutorialData, &storage->loadersData, &storage->bankData,
             &storage->robotsData, &storage->rubbishData, &storage->cargoZoneData})
        record->OnGameDataChanged.Raise();
    world->Step(0.1f);
    EXPECT_EQ(store.batches.back(), last);
}

TEST_F(SaveAtFrameEnd, APauseWritesEverythingAtOnceAndTheManagerWritesWhatIsLeftWhenItGoes) {
    // Set without a change call, so a frame end would not pick it up; the pause has to write it
    // all the same.
    workshop().progressNormalized = 0.25f;
    storage->rubbishData.SaveState(4);
    world->SetApplicationPaused(true);
    ASSERT_EQ(store.batches.size(), 1u) << "written in the pause, before any frame";
    EXPECT_THAT(store.Text("WORKSHOPS_DATA"), testing::HasSubstr(R"("progressNormalized":0.25,)"));
    EXPECT_THAT(store.Text("RUBBISH_DATA"), testing::HasSubstr(R"("rubbishCleared":4)"));
    world->SetApplicationPaused(true);
    world->SetApplicationPaused(false);
    world->Step(0.1f);
    EXPECT_EQ(store.batches.size(), 1u) << "nothing new, nothing written";

    // Torn down with the world.
    storage->rubbishData.SaveState(5);
    // Destroys the manager with the 5 still pending, which makes the second batch. From here on
    // storage and owner must not be used.
    world.reset();
    ASSERT_EQ(store.batches.size(), 2u);
    EXPECT_THAT(store.Text("RUBBISH_DATA"), testing::HasSubstr(R"("rubbishCleared":5)"));

    // Destroyed alone: written as it goes, and the world's later frames do not reach its records.
    world = std::make_unique<engine::World>();
    GameManager& manager = world->CreateObject("GameManager").AddComponent<GameManager>();
    manager.gameStorage->rubbishData.SaveState(6);
    // The count goes from 2 to 3 over this and both frames: the manager's last write is the only
    // one.
    world->Destroy(manager.sceneObject());
    world->Step(0.1f);
    world->Step(0.1f);
    EXPECT_EQ(store.batches.size(), 3u);
    EXPECT_THAT(store.Text("RUBBISH_DATA"), testing::HasSubstr(R"("rubbishCleared":6)"));
}

TEST_F(SaveAtFrameEnd, AFailedWriteIsTriedAgainAtTheNextFrameEndAndLoggedOnceEachWay) {
    engine::CapturingLogSink log;
    store.failing = true;
    storage->rubbishData.SaveState(7);
    // Five failing frames in a row must give a single error line, not five.
    for (int i = 0; i < 5; ++i)
        world->Step(0.1f);
    EXPECT_TRUE(storage->lastSaveFailed());
    EXPECT_THAT(log.Errors(),
                testing::ElementsAre(testing::HasSubstr("GAME STORAGE: could not save: disk full")));

    store.failing = false;
    // No new change is made: the 7 still pending is written by this frame alone.
    world->Step(0.1f);
    EXPECT_FALSE(storage->lastSaveFailed());
    EXPECT_THAT(store.Text("RUBBISH_DATA"), testing::HasSubstr(R"("rubbishCleared":7)"));
    EXPECT_THAT(log.Messages(), testing::Contains("GAME STORAGE: saving works again"));
    world->Step(0.1f);
    // Failed attempts were never kept, so the one batch is the retry, and the last frame added
    // none.
    EXPECT_EQ(store.batches.size(), 1u);
}

} // namespace
