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

#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <mutex>
#include <set>
#include <span>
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

constexpr float kFrame = 0.02f;
// The game writes at most once a second: every this many frames.
constexpr int kFramesPerWrite = 50;

// A game on the SQLite file, its records populated; the counter of its first frame is one above the
// saved one.
struct Game {
    explicit Game(engine::SqlitePreferenceStore& store) {
        engine::Platform::SetPreferences(&store);
        world = std::make_unique<engine::World>();
        storage = world->CreateObject("GameManager").AddComponent<GameManager>().gameStorage.get();
        Populate(*storage);
        first = &world->CreateObject("First").AddComponent<Changer>();
        second = &world->CreateObject("Second").AddComponent<Changer>();
        first->sign = -1;
        counter = storage->tutorialData.firstPartStep;
    }
    // One frame that changes every record to the next counter.
    void Frame() {
        first->counter = second->counter = ++counter;
        world->Step(kFrame);
    }
    std::unique_ptr<engine::World> world;
    GameStorage* storage = nullptr;
    Changer* first = nullptr;
    Changer* second = nullptr;
    int counter = 0;
};

// The counter a commit writes, read from its rubbish record.
int CounterOf(std::span<const engine::SqlitePreferenceStore::QueuedWrite> writes) {
    for (const auto& w : writes)
        if (w.key == "RUBBISH_DATA") {
            const std::size_t at = w.text.find("\"rubbishCleared\":");
            return at == std::string::npos ? -1 : std::atoi(w.text.c_str() + at + 17);
        }
    return -1;
}

// In the child: plays until killed. The writer thread tells the parent about each commit before it
// starts and waits for the go-ahead, while the game plays on and its later writes merge in the queue.
[[noreturn]] void PlayForever(const fs::path& file, int report, int goAhead) {
    try {
        engine::SqlitePreferenceStore sqlite(file);
        sqlite.SetBeforeCommit([&](std::span<const engine::SqlitePreferenceStore::QueuedWrite> writes) {
            TellAndWait(report, goAhead, CounterOf(writes));
        });
        Game game(sqlite);
        for (;;)
            game.Frame();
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
        // Kill it while it commits, once it has made a number of commits.
        const int wanted = 3 + 4 * round;
        int commits = 0;
        int committing = 0;     // the counter of the commit under way when the kill was sent
        int before = lastSaved; // the counter of the commit before it
        const KillOutcome outcome =
            KillDuringWrite<int>([&](int report, int goAhead) { PlayForever(file, report, goAhead); },
                                 [&](int counter) {
                                     before = committing ? committing : lastSaved;
                                     committing = counter;
                                     return ++commits == wanted;
                                 });
        ASSERT_TRUE(outcome.killedInWrite) << "after " << commits << " commits, status " << outcome.status;

        engine::CapturingLogSink log;
        engine::SqlitePreferenceStore store(file);
        const GameStorage restored(store);
        EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
        const std::set<int> counters = Counters(restored);
        ASSERT_EQ(counters.size(), 1u)
            << "records from different frames, from " << *counters.begin() << " to " << *counters.rbegin();
        // The commit under way went in whole or not at all; either way the records are those of the end
        // of a frame that wrote: the round's first, or one a whole number of intervals after it.
        const int saved = *counters.begin();
        EXPECT_TRUE(saved == committing || saved == before) << saved << " while committing " << committing;
        EXPECT_EQ((saved - (lastSaved + 1)) % kFramesPerWrite, 0) << saved << " after " << lastSaved;
        EXPECT_EQ(restored.bankData.cryptoValue, saved % 1000);
        EXPECT_EQ(restored.workshopsData.statesMap.size(), static_cast<std::size_t>(kWorkshops));
        EXPECT_EQ(restored.robotsData.statesMap->size(), static_cast<std::size_t>(kRobots));
        EXPECT_EQ(restored.cargoZoneData.states.size(), static_cast<std::size_t>(kZones));
        EXPECT_GT(saved, lastSaved);
        lastSaved = saved;
    }
}

TEST(GameStorageCrashTest, APauseOrAStopFollowedByAKillLosesNothing) {
    TempDir dir{"storage-pause-kill"};
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stop" : "pause");
        const fs::path file = dir.path() / (stop ? "stop.db" : "pause.db");
        // 73 frames, written in the 1st and the 51st, all held back in the writer thread's queue until
        // just before the pause or the stop, which writes the last 22; the kill comes before the store
        // could write anything on its own way out.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                engine::SqlitePreferenceStore sqlite(file);
                std::mutex mutex;
                std::condition_variable released;
                bool held = true;
                sqlite.SetBeforeCommit([&](std::span<const engine::SqlitePreferenceStore::QueuedWrite>) {
                    std::unique_lock lock(mutex);
                    released.wait(lock, [&] { return !held; });
                });
                Game game(sqlite);
                for (int i = 0; i < 73; ++i)
                    game.Frame();
                {
                    std::lock_guard lock(mutex);
                    held = false;
                }
                released.notify_all();
                if (stop)
                    game.world.reset();
                else
                    game.world->SetApplicationPaused(true);
                raise(SIGKILL);
            } catch (...) {
            }
            _exit(2);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
        engine::SqlitePreferenceStore store(file);
        const GameStorage restored(store);
        EXPECT_EQ(Counters(restored), std::set<int>{73});
    }
}

} // namespace
