// Reading the seven records of a late-game save at launch (with the lists' caps watched while parsing and
// every state's rules applied) beside a plain JSON parse of the same texts, at 1x, 4x and 16x content.
// After the runs the ratios print.
#include "core/GameStorage.h"
#include "engine/MemoryPreferenceStore.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using Kelvane::Tools::BigNumber;

namespace {

// 20 workshops, 20 loaders, 50 robots and 40 cargo zones per unit of content, as in the save benchmark.
std::vector<std::string> SevenTexts(int scale) {
    // Declared before storage, which is built on it, so it is destroyed last. Nothing is saved
    // into it here: the texts come straight from the records.
    engine::MemoryPreferenceStore memory;
    GameStorage storage(memory);
    for (int i = 0; i < 20 * scale; ++i) {
        auto s = std::make_shared<WorkshopState>();
        s->workshopId = "ws_workshop_" + std::to_string(i);
        s->incomePerPeriod = BigNumber(123456 * (i + 1));
        s->period = 2.85f;
        // The modulo keeps levels within 14 to 33 at any scale, so more content means more
        // entries, not longer level numbers.
        s->levelSpeed = 14 + i % 20;
        s->levelIncome = 9 + i % 20;
        s->isWorking = true;
        s->isBuilt = true;
        s->currentUpgradeBlockSpeed = {10, 20, 1.5f};
        s->currentUpgradeBlockIncome = {1, 10, 2.0f};
        storage.workshopsData.statesMap.push_back(s);
    }
    for (int i = 0; i < 20 * scale; ++i) {
        auto s = std::make_shared<LoaderState>();
        s->loaderId = "loader_" + std::to_string(i);
        s->speed = 1.75f;
        s->capacity = 6;
        // Runs from 0 to 6, so no loader carries more than its capacity of 6.
        s->cargoAmount = i % 7;
        s->stateId = "walkToTarget";
        s->capacityLevel = 3;
        s->levelSpeed = 12;
        s->currentUpgradeBlockSpeed = {10, 20, 1.1f};
        s->isActive = true;
        storage.loadersData.statesMap.push_back(s);
    }
    for (int i = 0; i < 50 * scale; ++i)
        storage.robotsData.statesMap->push_back(std::make_shared<RobotState>(
            RobotState{1 + i % 5, 2 + i % 7, true, {0.5f * static_cast<float>(i % 40), 0.0f, -13.25f}}));
    // The result is dereferenced at once, so this relies on GetState giving a state for an id it
    // has not met before.
    for (int i = 0; i < 40 * scale; ++i)
        storage.cargoZoneData.GetState("cargo_zone_" + std::to_string(i))->cargoAmount = i % 9;
    storage.bankData.cryptoValue = BigNumber(987654321);
    storage.tutorialData.firstPartStep = 13;
    storage.rubbishData.rubbishCleared = 1534;
    std::vector<std::string> texts;
    // The order of records() decides which text lands at which index, and the read benchmark pairs
    // them by that index.
    for (const GameData* record : storage.records())
        texts.push_back(record->ToJson());
    return texts;
}

// Entry i must make the type of record that wrote text i: workshops, tutorial, loaders, bank,
// robots, rubbish, cargo zones. A record added to records() needs its factory here at the same
// position, since the read loop runs to the number of texts.
const std::function<std::unique_ptr<GameData>()> kFresh[] = {
    [] { return std::make_unique<WorkshopsData>(); }, [] { return std::make_unique<TutorialData>(); },
    [] { return std::make_unique<LoadersData>(); },   [] { return std::make_unique<BankData>(); },
    [] { return std::make_unique<RobotsData>(); },    [] { return std::make_unique<RubbishData>(); },
    [] { return std::make_unique<CargoZoneData>(); }};

void BM_ReadSevenRecords(benchmark::State& state) {
    // Built ahead of the loop, so making the texts is not timed.
    const std::vector<std::string> texts = SevenTexts(static_cast<int>(state.range(0)));
    for (auto _ : state)
        for (std::size_t i = 0; i < texts.size(); ++i) {
            // A new record for each read keeps one iteration's lists from carrying over into the
            // next. Making and destroying it counts in the time.
            const auto record = kFresh[i]();
            const GameData::Reading reading = record->Read(texts[i]);
            // A read that found faults or mended values did other work than a plain read, so its
            // time must not pass as a valid result.
            if (!reading.report.faults.empty() || !reading.report.mends.empty())
                state.SkipWithError("a benchmark text was not read whole");
            benchmark::DoNotOptimize(record.get());
        }
}

// The parse alone: the same texts into JSON trees, no record made.
void BM_ParseSevenTexts(benchmark::State& state) {
    const std::vector<std::string> texts = SevenTexts(static_cast<int>(state.range(0)));
    for (auto _ : state)
        for (const std::string& text : texts) {
            // The tree is freed at the end of each pass, so its destruction is timed too, as the
            // record's is in the other benchmark.
            const nlohmann::json json = nlohmann::json::parse(text);
            benchmark::DoNotOptimize(&json);
        }
}

// Keeps the median CPU time of each benchmark and argument.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_None) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        // The base class still prints the usual console table; the override only collects on top
        // of it.
        ConsoleReporter::ReportRuns(runs);
        // The key joins function name and argument, as in "ReadSevenRecords/4", and leaves out the
        // repetition suffix that the full run name carries.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[run.run_name.function_name + "/" + run.run_name.args] = run.GetAdjustedCPUTime();
    }
    double TimeOf(const std::string& name) const {
        const auto it = medians.find(name);
        // NaN for a benchmark that did not run, for example one filtered out on the command line,
        // makes its ratio print as nan.
        return it != medians.end() ? it->second : std::nan("");
    }
    std::map<std::string, double> medians;
};

} // namespace

int main(int argc, char** argv) {
    // These names are the first half of the keys that TimeOf is asked for below, so the two must
    // change together.
    for (auto [name, run] : {std::pair{"ReadSevenRecords", &BM_ReadSevenRecords},
                             std::pair{"ParseSevenTexts", &BM_ParseSevenTexts}})
        benchmark::RegisterBenchmark(name, run)
            ->Arg(1)
            ->Arg(4)
            ->Arg(16)
            ->Unit(benchmark::kMicrosecond)
            ->Repetitions(12)
            ->ReportAggregatesOnly(true);
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    // Placed right after the program name and ahead of the caller's own flags, so the same flag
    // given on the command line is parsed later and wins. Interleaving spreads a slow stretch of
    // the machine over both sides of the ratio.
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    // Removes the flags it knows and lowers count, so what remains beyond the program name is
    // unrecognised.
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nReading the seven records / parsing their texts (median CPU time):");
    // The same scales as the registered arguments. Medians of 90 and 60 microseconds at 4 would
    // print "4x 1.50".
    for (const char* scale : {"1", "4", "16"})
        std::printf(" %sx %.2f", scale,
                    reporter.TimeOf(std::string("ReadSevenRecords/") + scale) /
                        reporter.TimeOf(std::string("ParseSevenTexts/") + scale));
    std::printf("\n");
    benchmark::Shutdown();
    return 0;
}
