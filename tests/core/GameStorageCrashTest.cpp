#include "core/GameManager.h"
#include "core/GameStorage.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "engine/native/SqlitePreferenceStore.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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
        state->capacity = 1;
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

// Tells the parent, just before each write reaches the file, which save is being written (every save
// before it is complete), and waits for its go-ahead. A kill sent right after the go-ahead lands while
// the file is being written, and the child can never run more than one save ahead of the parent.
class ReportingStore : public engine::PreferenceStore {
public:
    ReportingStore(engine::PreferenceStore& inner, int pipe, int goAhead)
        : inner_(inner), pipe_(pipe), goAhead_(goAhead) {}
    int counter = 0;

    std::string GetString(const std::string& key) const override { return inner_.GetString(key); }
    int GetInt(const std::string& key) const override { return inner_.GetInt(key); }
    bool HasKey(const std::string& key) const override { return inner_.HasKey(key); }
    void SetString(const std::string& key, const std::string& value) override {
        Report();
        inner_.SetString(key, value);
    }
    void SetInt(const std::string& key, int value) override {
        Report();
        inner_.SetInt(key, value);
    }
    void DeleteKey(const std::string& key) override { inner_.DeleteKey(key); }
    void SetStrings(std::span<const std::pair<std::string, std::string>> pairs) override {
        Report();
        inner_.SetStrings(pairs);
    }

private:
    void Report() const {
        char go = 0;
        if (write(pipe_, &counter, sizeof counter) != sizeof counter || read(goAhead_, &go, 1) != 1)
            _exit(3);
    }
    engine::PreferenceStore& inner_;
    int pipe_;
    int goAhead_;
};

// In the child: plays frames, each changing every record to a new counter, until killed.
[[noreturn]] void PlayForever(const fs::path& file, int report, int goAhead) {
    try {
        engine::SqlitePreferenceStore sqlite(file);
        ReportingStore store(sqlite, report, goAhead);
        engine::Platform::SetPreferences(&store);
        engine::World world;
        GameStorage& storage = *world.CreateObject("GameManager").AddComponent<GameManager>().gameStorage;
        Populate(storage);
        Changer& first = world.CreateObject("First").AddComponent<Changer>();
        Changer& second = world.CreateObject("Second").AddComponent<Changer>();
        first.sign = -1;
        for (int counter = storage.tutorialData.firstPartStep + 1;; ++counter) {
            first.counter = second.counter = counter;
            store.counter = counter;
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
        int fds[2];
        int go[2];
        ASSERT_EQ(pipe(fds), 0);
        ASSERT_EQ(pipe(go), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            close(go[1]);
            PlayForever(file, fds[1], go[0]);
        }
        close(fds[1]);
        close(go[0]);

        // Kill it while it writes, once it has completed a number of frames.
        const int wanted = 40 + 17 * round;
        int reports = 0;
        int writing = 0; // the save being written when the kill was sent
        std::size_t partial = 0;
        char bytes[sizeof writing];
        while (reports < wanted) {
            const ssize_t n = read(fds[0], bytes + partial, sizeof bytes - partial);
            if (n <= 0)
                break;
            partial += static_cast<std::size_t>(n);
            if (partial == sizeof bytes) {
                std::memcpy(&writing, bytes, sizeof writing);
                partial = 0;
                ++reports;
                const char ok = 1;
                if (write(go[1], &ok, 1) != 1)
                    break;
            }
        }
        kill(child, SIGKILL);
        close(go[1]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        close(fds[0]);
        ASSERT_EQ(reports, wanted) << "the saving process ended early with status " << status;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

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
