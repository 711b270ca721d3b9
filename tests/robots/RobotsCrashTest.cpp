// A game killed while it saves a merge of two robots keeps every robot: the saved robots are those
// from before the merge or the merged one, never the survivor at its old level with its partner gone.
#include "core/GameManager.h"
#include "core/GameStorage.h"
#include "economy/Bank.h"
#include "engine/AssetLibrary.h"
#include "engine/Camera.h"
#include "engine/InputSource.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/SceneLoader.h"
#include "engine/World.h"
#include "engine/native/SqlitePreferenceStore.h"
#include "production/ProductionHooks.h"
#include "robots/Robot.h"
#include "robots/RobotsHooks.h"
#include "tests/support/KillDuringWrite.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// What the child tells the parent just before each write reaches the file.
struct WriteReport {
    int index;
    int merged; // the merge has happened in this run
};

glm::vec2 Screen(engine::World& world, glm::vec3 at) {
    const glm::vec3 s = engine::Camera::main(world)->WorldToScreenPoint(at);
    return {s.x, s.y};
}

// In the child: a new game on the robots scene, Robot2 dragged onto Robot1 by a finger, then frames
// until killed.
[[noreturn]] void MergeThenPlay(const fs::path& file, int report, int goAhead) {
    try {
        engine::SetLogLevel(engine::LogLevel::Error);
        engine::SqlitePreferenceStore sqlite(file);
        bool merged = false;
        int writes = 0;
        ReportingStore<WriteReport> store(sqlite, report, goAhead, [&] {
            return WriteReport{writes++, merged ? 1 : 0};
        });
        engine::Platform::SetPreferences(&store);
        ProductionHooks::Reset();
        RobotsHooks::Reset();
        Bank::ResetInstance();
        engine::World world;
        engine::AssetLibrary assets;
        engine::SceneLoader::LoadFile(world, assets, IDLE_TEST_DATA "/robots_scene.json");
        Robot::OnRobotsMergedEvent.Subscribe([&](Robot&, Robot&) { merged = true; });
        const auto step = [&](int frames) {
            for (int i = 0; i < frames; ++i)
                world.Step(0.05f);
        };
        step(2);
        const glm::vec3 from = world.Find("Robot2")->transform().position();
        const glm::vec3 finger = world.Find("Robot1")->transform().position();
        auto& input = world.input().source();
        input.FingerDown(0, Screen(world, from));
        step(5); // past the hold before a grab
        for (int i = 1; i <= 10; ++i) {
            input.FingerMove(0, Screen(world, from + (finger - from) * (static_cast<float>(i) / 10.0f)));
            step(1);
        }
        step(2);
        input.FingerUp(0, Screen(world, finger));
        for (;;)
            step(1);
    } catch (...) {
        _exit(2);
    }
}

// Runs the child until the write chosen by `killAt` (given each report, true to kill there) is under
// way, kills it, and returns the saved robots' levels.
template <class KillAt> std::vector<int> KilledDuring(const fs::path& file, KillAt killAt, bool& killed) {
    killed = KillDuringWrite<WriteReport>(
                 [&](int report, int goAhead) { MergeThenPlay(file, report, goAhead); }, killAt)
                 .killedInWrite;
    engine::SqlitePreferenceStore store(file);
    const GameStorage restored(store);
    std::vector<int> levels;
    for (const auto& s : *restored.robotsData.statesMap)
        levels.push_back(s->level);
    std::sort(levels.begin(), levels.end());
    return levels;
}

TEST(RobotsCrashTest, AKillWhileTheMergeIsSavedNeverLosesARobot) {
    // The last write before the merge, the merge's own write, and the ones after it.
    for (int after = -1; after <= 2; ++after) {
        SCOPED_TRACE("kill at merge write " + std::to_string(after));
        TempDir dir{"robots-crash"};
        const fs::path file = dir.path() / "prefs.db";
        int firstMerged = -1;
        int lastBefore = -1;
        bool killed = false;
        // A dry run finds where the merge's write falls among the writes of a run.
        KilledDuring(
            file,
            [&](const WriteReport& r) {
                if (!r.merged)
                    lastBefore = r.index;
                else if (firstMerged < 0)
                    firstMerged = r.index;
                return firstMerged >= 0 && r.index >= firstMerged + 3;
            },
            killed);
        ASSERT_TRUE(killed);
        ASSERT_EQ(lastBefore + 1, firstMerged);
        if (after < 0 && lastBefore < 0)
            continue; // nothing was written before the merge: a kill then leaves a new game
        const int target = after < 0 ? lastBefore : firstMerged + after;

        fs::remove(file);
        const std::vector<int> levels = KilledDuring(
            file, [&](const WriteReport& r) { return r.index >= target; }, killed);
        ASSERT_TRUE(killed);
        // The write in flight went in whole or not at all: two robots of level 1, or one of level 2
        // (or, when it was the first write of the game, none yet).
        const bool whole = levels == std::vector<int>({1, 1}) || levels == std::vector<int>({2});
        EXPECT_TRUE(whole || (target == 0 && levels.empty()))
            << "saved levels: " << ::testing::PrintToString(levels);
        if (after >= 1) {
            EXPECT_EQ(levels, std::vector<int>({2})) << "the merge's write had completed";
        }
    }
}

} // namespace
