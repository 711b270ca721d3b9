// Many-seed runs through the program itself: one process per seed, the same files however many
// run at once, and a failed run named by its seed.
#include "sim/SeedRuns.h"

#include "../support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/wait.h>

namespace {

std::string Slurp(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every row a save file holds, one per line. The file's own pages follow the moments its writer thread
// committed at, which follow the clock, so two saves of the same values are compared by the values.
std::string SavedValues(const std::filesystem::path& file) {
    std::string rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
        sqlite3_exec(
            db, "SELECT key, kind, text, integer FROM preferences ORDER BY key",
            [](void* out, int columns, char** values, char**) {
                for (int i = 0; i < columns; ++i)
                    static_cast<std::string*>(out)->append(values[i] ? values[i] : "NULL").append("|");
                static_cast<std::string*>(out)->append("\n");
                return 0;
            },
            &rows, nullptr);
    sqlite3_close(db);
    return rows.empty() ? "no rows in " + file.string() : rows;
}

// Every file under `folder` by its path inside it; a save file by the values it holds.
std::map<std::string, std::string> Files(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
        if (e.is_regular_file())
            files[std::filesystem::relative(e.path(), folder).string()] =
                e.path().extension() == ".db" ? SavedValues(e.path()) : Slurp(e.path());
    return files;
}

// `idlegame simulate ARGS`, its standard output and error into files beside; the exit code.
int Simulate(const std::string& args, const std::filesystem::path& logs) {
    const std::string command = std::string("'") + IDLEGAME_PROGRAM + "' simulate " + args + " >'" +
                                (logs / "out.txt").string() + "' 2>'" + (logs / "err.txt").string() + "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SeedRunsTest, SameSeedsGiveTheSameFilesOnOneJobOrThree) {
    TempDir dir("seeds");
    const std::filesystem::path one = dir.path() / "one", three = dir.path() / "three",
                                solo = dir.path() / "solo";
    ASSERT_EQ(Simulate("--seeds 1-4 --minutes 2 --jobs 1 --report '" + one.string() + "'", dir.path()), 0)
        << Slurp(dir.path() / "err.txt");
    ASSERT_EQ(Simulate("--seeds 1-4 --minutes 2 --jobs 3 --report '" + three.string() + "'", dir.path()), 0)
        << Slurp(dir.path() / "err.txt");
    const std::map<std::string, std::string> a = Files(one), b = Files(three);
    for (int seed = 1; seed <= 4; ++seed)
        for (const char* name : {"balance.csv", "balance.json", "actions.csv", "balance.svg", "save.db"})
            EXPECT_TRUE(a.count("seed-" + std::to_string(seed) + "/" + name)) << seed << " " << name;
    ASSERT_TRUE(a.count("summary.csv") && a.count("summary.svg"));
    EXPECT_EQ(a.size(), b.size());
    for (const auto& [name, bytes] : a) {
        ASSERT_TRUE(b.count(name)) << name;
        EXPECT_TRUE(b.at(name) == bytes) << name << " differs between 1 and 3 jobs";
    }
    const std::string& csv = a.at("summary.csv");
    EXPECT_EQ(csv.rfind("quantity,minute,runs,p10,median,p90\nearned,0,4,0,0,0\nearned,1,4,", 0), 0u) << csv;
    EXPECT_NE(csv.find("\nearned,2,4,"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\nbuild "), std::string::npos) << csv;

    // A seed's folder holds what the single run of that seed writes.
    ASSERT_EQ(Simulate("--seed 3 --minutes 2 --report '" + solo.string() + "'", dir.path()), 0);
    for (const char* name : {"balance.csv", "balance.json", "actions.csv", "balance.svg"})
        EXPECT_TRUE(Slurp(solo / name) == a.at(std::string("seed-3/") + name)) << name;
}

TEST(SeedRunsTest, AFailedRunIsToldByItsSeedAndMissingFromTheSummary) {
    TempDir dir("seeds-fail");
    const std::filesystem::path report = dir.path() / "report";
    // Seed 2's report folder cannot be made: a file stands in its place. An earlier summary is not
    // left to look like this one's.
    std::filesystem::create_directories(report);
    std::ofstream(report / "seed-2") << "in the way";
    std::ofstream(report / "summary.csv") << "stale";
    EXPECT_EQ(Simulate("--seeds 1-3 --minutes 1 --jobs 2 --report '" + report.string() + "'", dir.path()), 1);
    const std::string errors = Slurp(dir.path() / "err.txt");
    EXPECT_NE(errors.find("seed 2 failed (exit code 1)"), std::string::npos) << errors;
    EXPECT_NE(errors.find("missing from the summary: seeds 2"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("seed 1 failed"), std::string::npos) << errors;
    const std::string csv = Slurp(report / "summary.csv");
    EXPECT_NE(csv.find("\nearned,1,2,"), std::string::npos) << "two runs summed up: " << csv;
    EXPECT_NE(Slurp(report / "summary.svg").find("missing (the run failed): seeds 2"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(report / ".runs")) << "the runs' scratch files are gone";
}

// The process part alone: a program that cannot start, and one that dies, are failures of their
// seeds, not of the whole.
TEST(SeedRunsTest, RunsThatCannotStartOrAreKilledAreFailures) {
    TempDir dir("seeds-spawn");
    SeedRuns::Settings s;
    s.scratch = dir.path() / "scratch";
    s.first = 5;
    s.last = 7;
    s.jobs = 2;
    s.program = "/bin/sh";
    s.arguments = [](std::uint32_t seed) -> std::vector<std::string> {
        if (seed == 6)
            return {"-c", "echo dying >&2; kill -9 $$"};
        return {"-c", "echo seed " + std::to_string(seed) + " >&2"};
    };
    std::vector<std::size_t> told;
    s.progress = [&](std::size_t done) { told.push_back(done); };
    const std::vector<SeedRuns::Result> results = SeedRuns::Run(s);
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].seed, 5u);
    EXPECT_TRUE(results[0].ok);
    EXPECT_EQ(results[0].errors, "seed 5\n");
    EXPECT_FALSE(results[1].ok);
    EXPECT_EQ(results[1].failure.rfind("killed by signal 9", 0), 0u) << results[1].failure;
    EXPECT_EQ(results[1].errors, "dying\n");
    EXPECT_TRUE(results[2].ok);
    EXPECT_EQ(told, (std::vector<std::size_t>{1, 2, 3}));

    s.program = dir.path() / "no-such-program";
    for (const SeedRuns::Result& r : SeedRuns::Run(s)) {
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.failure.find("cannot start"), std::string::npos) << r.failure;
    }
}

} // namespace
