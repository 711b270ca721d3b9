#include "core/GameManager.h"
#include "core/GameStorage.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "engine/native/SqlitePreferenceStore.h"
#include "tests/support/KillDuringWrite.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using Kelvane::Tools::BigNumber;

namespace {

namespace fs = std::filesystem;

constexpr int kWorkshops = 20;
constexpr int kLoaders = 20;
constexpr int kRobots = 50;
constexpr int kZones = 40;

// A world of the size a late game reaches, every record carrying the same counter.
void Populate(GameStorage& storage) {
    for (int i = static_cast<int>(storage.workshopsData.statesMap.size()); i < kWorkshops; ++i) {
        auto state = std::make_shared<WorkshopState>();
        state->workshopId = "ws_" + std::to_string(i);
        state->period = 3.0f;
        state->levelSpeed = state->levelIncome = 1;
        storage.workshopsData.statesMap.push_back(state);
    }
    for (int i = static_cast<int>(storage.loadersData.statesMap.size()); i < kLoaders; ++i) {
        auto state = std::make_shared<LoaderState>();
        state->loaderId = "loader_" + std::to_string(i);
        state->speed = 2.5f;
        // Room for every counter: a loader never holds more than it carries.
        state->capacity = std::numeric_limits<int>::max();
        storage.loadersData.statesMap.push_back(state);
    }
    while (storage.robotsData.statesMap->size() < kRobots)
        storage.robotsData.statesMap->push_back(std::make_shared<RobotState>());
    for (int i = 0; i < kZones; ++i)
        storage.cargoZoneData.GetState("zone_" + std::to_string(i));
}

void SetCounter(GameStorage& storage, int counter) {
    for (auto& s : storage.workshopsData.statesMap)
        s->levelSpeed = counter;
    storage.tutorialData.firstPartStep = counter;
    for (auto& s : storage.loadersData.statesMap)
        s->cargoAmount = counter;
    storage.bankData.cryptoValue = BigNumber(counter % 1000); // below 1000 a bank amount is kept exactly
    for (auto& s : *storage.robotsData.statesMap)
        s->level = counter;
    storage.rubbishData.rubbishCleared = counter;
    for (auto& s : storage.cargoZoneData.states)
        s->cargoAmount = counter;
}

// Sets every record to the counter through the records' change operations, as the game's owners do.
void ChangeEverything(GameStorage& storage, int counter) {
    SetCounter(storage, counter);
    storage.workshopsData.SaveStates();
    storage.tutorialData.SaveFirstPart(counter);
    storage.loadersData.SaveStates();
    storage.bankData.SaveState(storage.bankData.cryptoValue);
    storage.robotsData.SaveStates(storage.robotsData.statesMap);
    storage.rubbishData.SaveState(counter);
    storage.cargoZoneData.SaveStates();
}

// Two owners change every record in one frame: the first to the negated counter, the later one to the
// counter. A write in the middle of the frame would store negative or mixed counters.
class Changer : public engine::Component {
public:
    int counter = 0;
    int sign = 1;
    void Update() override { ChangeEverything(*GameManager::instance->gameStorage, sign * counter); }
};

// Every counter found in the records; one value when they all come from the same save.
std::set<int> Counters(const GameStorage& storage) {
    std::set<int> found;
    for (const auto& s : storage.workshopsData.statesMap)
        found.insert(s->levelSpeed);
    found.insert(storage.tutorialData.firstPartStep);
    for (const auto& s : storage.loadersData.statesMap)
        found.insert(s->cargoAmount);
    for (const auto& s : *storage.robotsData.statesMap)
        found.insert(s->level);
    found.insert(storage.rubbishData.rubbishCleared);
    for (const auto& s : storage.cargoZoneData.states)
        found.insert(s->cargoAmount);
    return found;
}

// In the child: plays frames, each changing every record to a new counter, until killed.
[[noreturn]] void PlayForever(const fs::path& file, int report, int goAhead) {
    try {
        engine::SqlitePreferenceStore sqlite(file);
        int current = 0; // the counter of the frame being played, sent with each of its writes
        ReportingStore<int> store(sqlite, report, goAhead, [&] { return current; });
        engine::Platform::SetPreferences(&store);
        engine::World world;
        GameStorage& storage = *world.CreateObject("GameManager").AddComponent<GameManager>().gameStorage;
        Populate(storage);
        Changer& first = world.CreateObject("First").AddComponent<Changer>();
        Changer& second = world.CreateObject("Second").AddComponent<Changer>();
        first.sign = -1;
        for (int counter = storage.tutorialData.firstPartStep + 1;; ++counter) {
            first.counter = second.counter = counter;
            current = counter;
            world.Step(0.02f);
        }
    } catch (...) {
        _exit(2);
    }
}

TEST(GameStorageCrashTest, AKilledGameLeavesAllRecordsFromTheEndOfOneFrame) {
    TempDir dir{"storage-crash"};
    const fs::path file = dir.path() / "prefs.db";
    int lastSaved = 0;
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Kill it while it writes, once it has completed a number of frames.
        const int wanted = 40 + 17 * round;
        int reports = 0;
        int writing = 0; // the save being written when the kill was sent
        const KillOutcome outcome =
            KillDuringWrite<int>([&](int report, int goAhead) { PlayForever(file, report, goAhead); },
                                 [&](int counter) {
                                     writing = counter;
                                     return ++reports == wanted;
                                 });
        ASSERT_TRUE(outcome.killedInWrite) << "after " << reports << " writes, status " << outcome.status;

        engine::CapturingLogSink log;
        engine::SqlitePreferenceStore store(file);
        const GameStorage restored(store);
        EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
        const std::set<int> counters = Counters(restored);
        ASSERT_EQ(counters.size(), 1u)
            << "records from different frames, from " << *counters.begin() << " to " << *counters.rbegin();
        // Either the save in flight went in whole or not at all.
        const int saved = *counters.begin();
        EXPECT_TRUE(saved == writing || saved == writing - 1) << saved << " while writing " << writing;
        EXPECT_EQ(restored.bankData.cryptoValue, saved % 1000);
        EXPECT_EQ(restored.workshopsData.statesMap.size(), static_cast<std::size_t>(kWorkshops));
        EXPECT_EQ(restored.robotsData.statesMap->size(), static_cast<std::size_t>(kRobots));
        EXPECT_EQ(restored.cargoZoneData.states.size(), static_cast<std::size_t>(kZones));
        EXPECT_GT(saved, lastSaved);
        lastSaved = saved;
    }
}

} // namespace
