// The simulator end to end on the default content, and the balance figures on a scene small enough
// to work them out by hand.
#include "sim/Simulation.h"
#include "sim/BalancePlot.h"
#include "sim/BalanceRecorder.h"

#include "../support/TempDir.h"

#include "economy/Bank.h"
#include "engine/AssetLibrary.h"
#include "engine/MemoryPreferenceStore.h"
#include "engine/Platform.h"
#include "engine/SceneLoader.h"
#include "engine/World.h"
#include "production/ProductionHooks.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

std::string Slurp(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct RunFiles {
    std::string csv, json, actions, svg;
    bool saved = false;
};

RunFiles RunDefault(const std::filesystem::path& folder, double minutes) {
    Simulation::Settings s;
    s.scene = IDLE_ASSETS "/main_scene.json";
    s.save = folder / "save.db";
    s.minutes = minutes;
    s.seed = 7;
    Simulation::Outcome out = Simulation::Run(s);
    out.report.WriteFiles(folder.string());
    BalancePlot::WriteFile({{"default", &out.report}}, (folder / "balance.svg").string());
    RunFiles f{Slurp(folder / "balance.csv"), Slurp(folder / "balance.json"), Slurp(folder / "actions.csv"),
               Slurp(folder / "balance.svg")};
    // The game's own saves went into the named file.
    f.saved = std::filesystem::file_size(s.save) > 0;
    return f;
}

TEST(SimulationTest, SeededRunOfTheDefaultContentRepeatsByteForByteAndFinishesTheTutorial) {
    TempDir a("sim-a"), b("sim-b");
    const RunFiles first = RunDefault(a.path(), 10);
    const RunFiles second = RunDefault(b.path(), 10);
    EXPECT_EQ(first.csv, second.csv);
    EXPECT_EQ(first.json, second.json);
    EXPECT_EQ(first.actions, second.actions);
    EXPECT_EQ(first.svg, second.svg);
    EXPECT_TRUE(first.saved);

    // A row per minute from 0 to 10, the tutorial done by the end, the first workshops built.
    std::istringstream lines(first.csv);
    std::string line, last;
    int rows = -1;
    while (std::getline(lines, line)) {
        ++rows;
        last = line;
    }
    EXPECT_EQ(rows, 11);
    EXPECT_EQ(last.rfind("10,", 0), 0u) << last;
    EXPECT_NE(last.find(",done,"), std::string::npos) << last;
    EXPECT_NE(first.json.find(R"("kind": "build")"), std::string::npos);
    EXPECT_NE(first.json.find(R"("kind": "merge")"), std::string::npos) << "robots merged by touch";
    EXPECT_NE(first.actions.find("tutorial: "), std::string::npos);
}

// A scene of nothing but the game manager: every change of the bank is the test's own.
TEST(SimulationTest, RecorderFiguresOnAHandCountedRun) {
    TempDir dir("sim-small");
    const std::filesystem::path scene = dir.path() / "small.json";
    std::ofstream(scene)
        << R"({"objects": [{"name": "GameManager", "components": [{"type": "GameManager"}]}]})";
    engine::MemoryPreferenceStore store;
    engine::Platform::SetPreferences(&store);
    Bank::ResetInstance();
    ProductionHooks::Reset();
    BalanceReport report;
    {
        engine::AssetLibrary assets;
        engine::World world;
        engine::SceneLoader::LoadFile(world, assets, scene);
        BalanceRecorder recorder(world, report);
        using Kelvane::Tools::BigNumber;
        // Frames of a second: +40 at 10 s, -25 at 70 s, +15 and +5 at 90 s, stop at 150 s.
        for (int second = 1; second <= 150; ++second) {
            world.Step(1.0f);
            if (second == 10)
                Bank::instance().AddCrypto(BigNumber(40));
            if (second == 70)
                Bank::instance().SpendCrypto(BigNumber(25));
            if (second == 90) {
                Bank::instance().AddCrypto(BigNumber(15));
                Bank::instance().AddCrypto(BigNumber(5));
            }
            recorder.AfterFrame();
        }
        recorder.Finish();
    }
    Bank::ResetInstance();
    engine::Platform::SetPreferences(nullptr);

    struct Expected {
        int minute;
        const char *crypto, *earned, *income, *spent;
    };
    // The starting 1000 is neither earned nor spent; the last row is the half minute begun at 120 s.
    const Expected table[] = {{0, "1000", "0", "0", "0"},
                              {1, "1040", "40", "40", "0"},
                              {2, "1035", "60", "20", "25"},
                              {3, "1035", "60", "0", "25"}};
    ASSERT_EQ(report.rows.size(), std::size(table));
    for (std::size_t i = 0; i < std::size(table); ++i) {
        const BalanceReport::Row& r = report.rows[i];
        EXPECT_EQ(r.minute, table[i].minute);
        EXPECT_EQ(r.crypto, table[i].crypto) << "minute " << r.minute;
        EXPECT_EQ(r.earned, table[i].earned) << "minute " << r.minute;
        EXPECT_EQ(r.incomePerMinute, table[i].income) << "minute " << r.minute;
        EXPECT_EQ(r.spent, table[i].spent) << "minute " << r.minute;
    }
    std::ostringstream csv;
    report.WriteCsv(csv);
    EXPECT_EQ(csv.str().substr(0, csv.str().find('\n')),
              "minute,crypto,earned,income_per_minute,spent,tutorial,robots.level1");
}

} // namespace
