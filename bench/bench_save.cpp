// One save of a late-game world in which every record changed, through to the disk (the save and a
// flush of the store's writer thread), beside raw SQLite upserts of the very same texts in the same
// write-ahead mode, to show what the save store adds to the write itself; and what the frame itself
// pays for a save, the commit left to the writer thread. The texts change from one save to the next (a
// store nearly skips a row rewritten with its own text), and all sides cycle through the same 64 sets
// of them. After the runs the ratios print.
#include "core/GameStorage.h"
#include "engine/MemoryPreferenceStore.h"
#include "engine/native/SqlitePreferenceStore.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using Kelvane::Tools::BigNumber;

namespace {

namespace fs = std::filesystem;

constexpr int kCycle = 64;

// 20 workshops, 20 loaders, 50 robots and 40 cargo zones, with values of realistic length.
void Populate(GameStorage& storage) {
    for (int i = 0; i < 20; ++i) {
        auto s = std::make_shared<WorkshopState>();
        s->workshopId = "ws_workshop_" + std::to_string(i);
        s->incomePerPeriod = BigNumber(123456 * (i + 1));
        s->period = 2.85f;
        s->levelSpeed = 14 + i;
        s->levelIncome = 9 + i;
        s->isWorking = true;
        s->isBuilt = true;
        s->currentUpgradeBlockSpeed = {10, 20, 1.5f};
        s->currentUpgradeBlockIncome = {1, 10, 2.0f};
        storage.workshopsData.statesMap.push_back(s);
    }
    for (int i = 0; i < 20; ++i) {
        auto s = std::make_shared<LoaderState>();
        s->loaderId = "loader_" + std::to_string(i);
        s->speed = 1.75f;
        s->capacity = 6;
        s->stateId = "walkToTarget";
        s->capacityLevel = 3;
        s->levelSpeed = 12;
        s->currentUpgradeBlockSpeed = {10, 20, 1.1f};
        s->isActive = true;
        storage.loadersData.statesMap.push_back(s);
    }
    for (int i = 0; i < 50; ++i)
        storage.robotsData.statesMap->push_back(std::make_shared<RobotState>(
            RobotState{1 + i % 5, 2 + i % 7, true, {0.5f * static_cast<float>(i), 0.0f, -13.25f}}));
    for (int i = 0; i < 40; ++i)
        storage.cargoZoneData.GetState("cargo_zone_" + std::to_string(i));
}

// Frame `k` of the cycle: every record changes, through its change operation, as in a busy frame.
struct Changes {
    std::array<BigNumber, kCycle> crypto;
    Changes() {
        for (int k = 0; k < kCycle; ++k)
            crypto[static_cast<std::size_t>(k)] = BigNumber(987654321) + BigNumber(1851 * k);
    }
    void Apply(GameStorage& storage, int k) const {
        const float phase = static_cast<float>(k) / kCycle;
        int i = 0;
        for (auto& s : storage.workshopsData.statesMap)
            s->progressNormalized = std::fmod(phase + 0.013f * static_cast<float>(i++), 1.0f);
        storage.workshopsData.SaveStates();
        storage.tutorialData.SaveFirstPart(12 + k % 5);
        i = 0;
        for (auto& s : storage.loadersData.statesMap)
            s->cargoAmount = (k + i++) % 7;
        storage.loadersData.SaveStates();
        storage.bankData.SaveState(crypto[static_cast<std::size_t>(k)]);
        i = 0;
        for (auto& s : *storage.robotsData.statesMap)
            s->lastPosition.x = 0.5f * static_cast<float>(i++) + phase;
        storage.robotsData.SaveStates(storage.robotsData.statesMap);
        storage.rubbishData.SaveState(1534 + k);
        i = 0;
        for (auto& s : storage.cargoZoneData.states)
            s->cargoAmount = (k + i++) % 9;
        storage.cargoZoneData.SaveStates();
    }
};

const Changes& TheChanges() {
    static const Changes changes;
    return changes;
}

// The seven texts of each frame of the cycle, as the save store writes them.
std::vector<std::vector<std::pair<std::string, std::string>>> CycleTexts() {
    engine::MemoryPreferenceStore memory;
    GameStorage storage(memory);
    Populate(storage);
    std::vector<std::vector<std::pair<std::string, std::string>>> texts;
    for (int k = 0; k < kCycle; ++k) {
        TheChanges().Apply(storage, k);
        auto& frame = texts.emplace_back();
        for (const GameData* record : std::initializer_list<const GameData*>{
                 &storage.workshopsData, &storage.tutorialData, &storage.loadersData, &storage.bankData,
                 &storage.robotsData, &storage.rubbishData, &storage.cargoZoneData})
            frame.emplace_back(record->dataKey(), record->ToJson());
    }
    return texts;
}

void BM_GameStorageSave(benchmark::State& state) {
    TempDir dir{"bench-save"};
    engine::SqlitePreferenceStore store{dir.path() / "prefs.db"};
    GameStorage storage{store};
    Populate(storage);
    storage.Save();
    store.Flush();
    int k = 0;
    for (auto _ : state) {
        TheChanges().Apply(storage, k);
        storage.Save();
        store.Flush();
        k = (k + 1) % kCycle;
    }
}

// The frame's part of the same save: serialising and handing the texts over. The commits run on the
// writer thread meanwhile (outside this thread's CPU time), merging saves that come faster than they do.
void BM_GameStorageSaveLeftToTheWriter(benchmark::State& state) {
    TempDir dir{"bench-save-queued"};
    engine::SqlitePreferenceStore store{dir.path() / "prefs.db"};
    GameStorage storage{store};
    Populate(storage);
    storage.Save();
    store.Flush();
    int k = 0;
    for (auto _ : state) {
        TheChanges().Apply(storage, k);
        storage.Save();
        k = (k + 1) % kCycle;
    }
    store.Flush();
}

// The same texts through SQLite alone: one transaction of seven upserts, on a table of the same
// shape, in write-ahead mode with normal syncing, as the store keeps its file.
class RawSqlite {
public:
    explicit RawSqlite(const fs::path& file) {
        if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK)
            throw std::runtime_error("cannot open " + file.string());
        Exec("PRAGMA journal_mode = WAL");
        Exec("PRAGMA synchronous = NORMAL");
        Exec("CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY NOT NULL, text TEXT, "
             "integer INTEGER, kind INTEGER NOT NULL)");
        upsert_ = Prepare("INSERT INTO preferences (key, text, integer, kind) VALUES (?1, ?2, NULL, 0) "
                          "ON CONFLICT (key) DO UPDATE SET text = excluded.text, integer = NULL, kind = 0");
        begin_ = Prepare("BEGIN IMMEDIATE");
        commit_ = Prepare("COMMIT");
    }
    ~RawSqlite() {
        for (sqlite3_stmt* s : {upsert_, begin_, commit_})
            sqlite3_finalize(s);
        sqlite3_close(db_);
    }
    RawSqlite(const RawSqlite&) = delete;
    RawSqlite& operator=(const RawSqlite&) = delete;

    void Write(const std::vector<std::pair<std::string, std::string>>& pairs) {
        Step(begin_);
        for (const auto& [key, text] : pairs) {
            sqlite3_bind_text64(upsert_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
            sqlite3_bind_text64(upsert_, 2, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
            Step(upsert_);
        }
        Step(commit_);
    }

private:
    void Exec(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
    }
    sqlite3_stmt* Prepare(const char* sql) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
        return statement;
    }
    void Step(sqlite3_stmt* statement) {
        const int result = sqlite3_step(statement);
        sqlite3_reset(statement);
        if (result != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(db_));
    }
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
};

void BM_RawSqliteUpsertsOfTheSameTexts(benchmark::State& state) {
    const auto texts = CycleTexts();
    TempDir dir{"bench-save-raw"};
    RawSqlite raw(dir.path() / "raw.db");
    raw.Write(texts.back());
    std::size_t bytes = 0;
    for (const auto& [key, text] : texts.front())
        bytes += text.size();
    int k = 0;
    for (auto _ : state) {
        raw.Write(texts[static_cast<std::size_t>(k)]);
        k = (k + 1) % kCycle;
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

// The store alone on the same texts: what the save store adds to SQLite, without serialising.
void BM_StoreWritesOfTheSameTexts(benchmark::State& state) {
    const auto texts = CycleTexts();
    TempDir dir{"bench-save-store"};
    engine::SqlitePreferenceStore store{dir.path() / "prefs.db"};
    store.SetStrings(texts.back());
    store.Flush();
    int k = 0;
    for (auto _ : state) {
        store.SetStrings(texts[static_cast<std::size_t>(k)]);
        store.Flush();
        k = (k + 1) % kCycle;
    }
}

// The serialising part alone, without a store: all seven records, each changed as for the save.
void BM_SerializeSevenRecords(benchmark::State& state) {
    engine::MemoryPreferenceStore memory;
    GameStorage storage(memory);
    Populate(storage);
    std::string text;
    int k = 0;
    for (auto _ : state) {
        TheChanges().Apply(storage, k);
        k = (k + 1) % kCycle;
        for (const GameData* record : std::initializer_list<const GameData*>{
                 &storage.workshopsData, &storage.tutorialData, &storage.loadersData, &storage.bankData,
                 &storage.robotsData, &storage.rubbishData, &storage.cargoZoneData}) {
            text.clear();
            record->AppendJson(text);
            benchmark::DoNotOptimize(text.data());
        }
    }
}

// Keeps the median real time of each benchmark: a commit runs on the store's writer thread, outside
// the CPU time of the thread that waits for it.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_None) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    double TimeOf(const std::string& name) const {
        const auto it = medians.find(name);
        return it != medians.end() ? it->second : std::nan("");
    }
    std::map<std::string, double> medians;
};

} // namespace

int main(int argc, char** argv) {
    for (auto [name, run] : {std::pair{"GameStorageSave", &BM_GameStorageSave},
                             std::pair{"GameStorageSaveLeftToTheWriter", &BM_GameStorageSaveLeftToTheWriter},
                             std::pair{"RawSqliteUpsertsOfTheSameTexts", &BM_RawSqliteUpsertsOfTheSameTexts},
                             std::pair{"StoreWritesOfTheSameTexts", &BM_StoreWritesOfTheSameTexts},
                             std::pair{"SerializeSevenRecords", &BM_SerializeSevenRecords}})
        benchmark::RegisterBenchmark(name, run)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime()
            ->Repetitions(12)
            ->ReportAggregatesOnly(true);
    // The repetitions of the five take turns in a random order, so that a slow stretch of the machine
    // (its disk above all) does not fall on one side of the ratio only.
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf(
        "\nSave() of seven changed records / raw SQLite upserts of the same texts: %.2f (median real time)\n",
        reporter.TimeOf("GameStorageSave") / reporter.TimeOf("RawSqliteUpsertsOfTheSameTexts"));
    std::printf("The frame's part of it (the commit left to the writer thread) / raw SQLite upserts: %.2f\n",
                reporter.TimeOf("GameStorageSaveLeftToTheWriter") /
                    reporter.TimeOf("RawSqliteUpsertsOfTheSameTexts"));
    benchmark::Shutdown();
    return 0;
}
