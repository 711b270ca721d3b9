// One full save of a late-game world (every change of any record costs one), beside handing the same
// seven texts to the store directly, to show what serialising the records adds to the write itself.
#include "core/GameStorage.h"
#include "engine/native/SqlitePreferenceStore.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using Kelvane::Tools::BigNumber;

namespace {

namespace fs = std::filesystem;

// 20 workshops, 20 loaders, 50 robots and 40 cargo zones, with values of realistic length.
void Populate(GameStorage& storage) {
    for (int i = 0; i < 20; ++i) {
        auto s = std::make_shared<WorkshopState>();
        s->workshopId = "ws_workshop_" + std::to_string(i);
        s->progressNormalized = 0.37f + 0.01f * static_cast<float>(i);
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
        s->cargoAmount = i % 6;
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
        storage.cargoZoneData.GetState("cargo_zone_" + std::to_string(i))->cargoAmount = i % 9;
    storage.bankData.cryptoValue = BigNumber(987654321);
    storage.tutorialData.firstPartStep = 12;
    storage.tutorialData.secondPartStep = 4;
    storage.rubbishData.rubbishCleared = 1534;
}

struct Fixture {
    TempDir dir{"bench-save"};
    engine::SqlitePreferenceStore store{dir.path() / "prefs.db"};
    GameStorage storage{store};
    Fixture() { Populate(storage); }
};

void BM_GameStorageSave(benchmark::State& state) {
    Fixture f;
    int frame = 0;
    for (auto _ : state) {
        f.storage.workshopsData.statesMap[0]->progressNormalized = static_cast<float>(++frame % 100) / 100.0f;
        f.storage.Save();
    }
}

void BM_StoreSetStringsSameTexts(benchmark::State& state) {
    Fixture f;
    f.storage.Save();
    std::vector<std::pair<std::string, std::string>> pairs;
    std::size_t bytes = 0;
    for (const GameData* record : std::initializer_list<const GameData*>{
             &f.storage.workshopsData, &f.storage.tutorialData, &f.storage.loadersData, &f.storage.bankData,
             &f.storage.robotsData, &f.storage.rubbishData, &f.storage.cargoZoneData}) {
        pairs.emplace_back(record->dataKey(), record->ToJson());
        bytes += pairs.back().second.size();
    }
    for (auto _ : state)
        f.store.SetStrings(pairs);
    state.counters["bytes"] = static_cast<double>(bytes);
}

// The serialising part alone, without a store.
void BM_SerializeSevenRecords(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        for (const GameData* record : std::initializer_list<const GameData*>{
                 &f.storage.workshopsData, &f.storage.tutorialData, &f.storage.loadersData,
                 &f.storage.bankData, &f.storage.robotsData, &f.storage.rubbishData,
                 &f.storage.cargoZoneData}) {
            std::string text = record->ToJson();
            benchmark::DoNotOptimize(text);
        }
    }
}

BENCHMARK(BM_GameStorageSave)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreSetStringsSameTexts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SerializeSevenRecords)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
