/*
 * Exercises the start-up handshake between a manager component and the components that wait for it
 * before restoring saved state. The fixture puts a stored tutorial record into an in-memory
 * preference store, and owners added to the world note their restored step and their name when
 * their start callback runs. If a manager is already alive, that callback runs during the owner's
 * creation, otherwise at the world step that follows the manager's arrival. The static event and
 * the file-level name list outlive a single test, so set-up and tear-down reset them.
 */
#include "core/GameManager.h"
#include "core/GameStart.h"
#include "core/Settings.h"
#include "engine/Log.h"
#include "engine/MemoryPreferenceStore.h"
#include "engine/Platform.h"
#include "engine/Reflection.h"
#include "engine/SceneObject.h"
#include "engine/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> initialised;

// Stands for any owner of saved state (bank, workshop, loader ...): it restores itself from a record.
class SavedStateOwner : public engine::Component {
public:
    // Stays at -1 until the start callback has run; the record stored by the fixture then gives 5.
    int restoredSteps = -1;

    void Awake() override {
        WhenGameStarted(this, [this] {
            restoredSteps = GameManager::instance->gameStorage->tutorialData.firstPartStep;
            initialised.push_back(name());
        });
    }
    // The callback captures this and the event is static, so a subscription that outlived the
    // component would call into a dead object.
    void OnDestroy() override { GameManager::OnGameStartedEvent.UnsubscribeAll(this); }
};

class GameManagerTest : public testing::Test {
protected:
    // The store must be in place before a manager is added, because the manager reads its records
    // while it is being created.
    void SetUp() override {
        initialised.clear();
        store.SetString("TUTORIAL_DATA", R"({"firstPartStep":5,"secondPartStep":0})");
        engine::Platform::SetPreferences(&store);
    }
    void TearDown() override {
        // Fixture members are destroyed after TearDown, so the world and its owners still exist
        // here and a subscription that was never used up is noticed. Clear then keeps such a
        // failure out of the next test.
        EXPECT_FALSE(GameManager::OnGameStartedEvent.HasSubscribers());
        GameManager::OnGameStartedEvent.Clear();
        engine::Platform::SetPreferences(nullptr);
    }

    SavedStateOwner& AddOwner(const char* name) {
        return world.CreateObject(name).AddComponent<SavedStateOwner>();
    }
    GameManager& AddManager(const char* name = "GameManager") {
        return world.CreateObject(name).AddComponent<GameManager>();
    }

    // Declared before world and therefore destroyed after it, so the store outlives the components
    // that use it.
    engine::MemoryPreferenceStore store;
    engine::World world;
};

TEST_F(GameManagerTest, MakesTheSaveStoreFromThePlatformPreferences) {
    GameManager& manager = AddManager();
    EXPECT_EQ(GameManager::instance.get(), &manager);
    ASSERT_NE(manager.gameStorage, nullptr);
    EXPECT_EQ(manager.gameStorage->tutorialData.firstPartStep, 5);
    manager.gameStorage->rubbishData.SaveState(2);
    world.Step(0.1f);
    EXPECT_EQ(store.GetString("RUBBISH_DATA"), R"({"isDefault":true,"rubbishCleared":2})");
}

TEST_F(GameManagerTest, ASecondLiveManagerIsRefused) {
    GameManager& first = AddManager("First");
    const GameStorage* storage = first.gameStorage.get();
    engine::CapturingLogSink log;

    GameManager& second = AddManager("Second");
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"You cannot create two or more game managers"});
    EXPECT_EQ(GameManager::instance.get(), &first);
    EXPECT_EQ(first.gameStorage.get(), storage);
    EXPECT_EQ(second.gameStorage, nullptr);

    // The refused one does not start the game either.
    AddOwner("Waiting"); // initialises at once: the first manager is alive
    world.Step(0.02f);
    EXPECT_EQ(initialised, std::vector<std::string>{"Waiting"});

    // Once the first is gone, a new manager is welcome.
    world.Destroy(first.sceneObject());
    world.Destroy(second.sceneObject());
    world.Step(0.02f);
    log.Clear();
    GameManager& third = AddManager("Third");
    EXPECT_TRUE(log.Errors().empty());
    EXPECT_EQ(GameManager::instance.get(), &third);
}

TEST_F(GameManagerTest, OwnersMadeAfterTheManagerInitialiseInsideTheirCreation) {
    AddManager();
    SavedStateOwner& owner = AddOwner("Bank");
    EXPECT_EQ(owner.restoredSteps, 5);
    EXPECT_FALSE(GameManager::OnGameStartedEvent.HasSubscribers());
    // Further frames must not initialise Bank a second time, although the manager's own start
    // event comes only before its first frame, after Bank is done.
    world.Step(0.02f);
    world.Step(0.02f);
    EXPECT_EQ(initialised, std::vector<std::string>{"Bank"});
}

TEST_F(GameManagerTest, OwnersMadeBeforeTheManagerInitialiseOnceBeforeItsFirstFrame) {
    SavedStateOwner& bank = AddOwner("Bank");
    AddOwner("Workshop");
    SavedStateOwner& gone = AddOwner("DestroyedEarly");
    world.Destroy(gone.sceneObject());
    world.Step(0.02f); // a frame without a manager: nobody may initialise yet
    EXPECT_TRUE(initialised.empty());
    // Three owners subscribed and the destroyed one withdrew in OnDestroy, which leaves 2.
    EXPECT_EQ(GameManager::OnGameStartedEvent.Count(), 2u);

    AddManager();
    EXPECT_TRUE(initialised.empty()) << "the event belongs before the first frame, not to creation";
    world.Step(0.02f);
    EXPECT_EQ(initialised, (std::vector<std::string>{"Bank", "Workshop"}));
    EXPECT_EQ(bank.restoredSteps, 5);
    EXPECT_FALSE(GameManager::OnGameStartedEvent.HasSubscribers());

    // Each subscription is used up by its first call, so raising the event by hand reaches nobody
    // and the list keeps its two names.
    GameManager::OnGameStartedEvent.Raise();
    world.Step(0.02f);
    EXPECT_EQ(initialised.size(), 2u);
}

TEST_F(GameManagerTest, AnOwnerThatFailsToStartDoesNotHoldBackTheOthers) {
    engine::CapturingLogSink log;
    // The throwing callback is subscribed ahead of Bank, so Bank is reached only if the exception
    // is caught for that one subscriber and logged.
    WhenGameStarted(this, [] { throw std::runtime_error("broken workshop info"); });
    AddOwner("Bank");
    AddManager();
    world.Step(0.02f);
    EXPECT_EQ(initialised, std::vector<std::string>{"Bank"});
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"broken workshop info"});
}

TEST_F(GameManagerTest, SettingsFixTheFrameRateBeforeTheFirstFrame) {
    // The frame rate is static and outlives the test, so the old value is kept here and put back
    // below.
    const int before = engine::Platform::targetFrameRate;
    engine::Platform::targetFrameRate = 30;
    world.CreateObject("Settings").AddComponent<Settings>();
    EXPECT_EQ(engine::Platform::targetFrameRate, 30);
    world.Step(0.02f);
    EXPECT_EQ(engine::Platform::targetFrameRate, 60);
    engine::Platform::targetFrameRate = before;

    for (const char* type : {"GameManager", "Settings", "EditorCheats"})
        EXPECT_NE(engine::TypeRegistry::Instance().Find(type), nullptr) << type;
}

} // namespace
