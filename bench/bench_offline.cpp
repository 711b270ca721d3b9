// The time to work out the credit for 2 hours away at launch, on the default content after twenty
// minutes of play, once as it is and once with its plant laid out 10 times (the autoplayer plays the
// first). Timed: the first frame of the launch, at whose end the time away is run through. Beside it,
// the same first frame with no time away, and the frames of the exact part stepped alone: what the
// credit adds to a launch, and what it adds to the frames it runs.
#include "camera/CameraTypes.h"
#include "core/SaveTransfer.h"
#include "economy/Bank.h"
#include "engine/AssetLibrary.h"
#include "engine/Log.h"
#include "engine/MemoryPreferenceStore.h"
#include "engine/Platform.h"
#include "engine/Random.h"
#include "engine/SceneLoader.h"
#include "engine/World.h"
#include "engine/native/SqlitePreferenceStore.h"
#include "production/ProductionHooks.h"
#include "sim/SceneCopies.h"
#include "sim/Simulation.h"
#include "tests/support/TempDir.h"
#include "ui/OfflineProgress.h"
#include "ui/UITypes.h"

#include "app/GameModule.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

namespace {

constexpr std::int64_t kSavedAt = 1'800'000'000'000;
constexpr std::int64_t kTwoHours = 2 * 3600 * 1000;
constexpr float kFrame = 1.0f / 30.0f;

std::filesystem::path ScenePath() {
    return std::filesystem::path(__FILE__).parent_path().parent_path() / "assets" / "main_scene.json";
}

struct Content {
    std::string scene; // the scene text, its plant laid out `copies` times
    std::vector<engine::PreferenceWrite> save;
};

const Content& ContentOf(int copies) {
    static std::map<int, Content> made;
    if (auto it = made.find(copies); it != made.end())
        return it->second;
    TempDir dir("bench-offline");
    Simulation::Settings s;
    s.scene = ScenePath();
    s.save = dir.path() / "save.db";
    s.minutes = 20;
    s.seed = 1;
    s.copies = copies;
    Simulation::Run(s);
    Content c;
    {
        engine::SqlitePreferenceStore store(s.save);
        c.save = SaveTransfer::Read(SaveTransfer::Export(store));
    }
    std::ifstream in(ScenePath());
    std::stringstream text;
    text << in.rdbuf();
    c.scene = SceneCopies::Make(nlohmann::json::parse(text.str()), copies).dump();
    return made.emplace(copies, std::move(c)).first->second;
}

// A launch of the content over its save, the clock `awayMs` after the save's moment.
struct Launch {
    engine::MemoryPreferenceStore store;
    std::optional<engine::AssetLibrary> assets;
    std::optional<engine::World> world;
    std::int64_t now = kSavedAt;

    Launch(const Content& content, std::int64_t awayMs) {
        store.SetBatch(content.save);
        store.SetString("SAVED_AT_MS", std::to_string(kSavedAt));
        now = kSavedAt + awayMs;
        engine::Platform::SetPreferences(&store);
        engine::Platform::SetWallClock([this] { return now; });
        Bank::ResetInstance();
        ProductionHooks::Reset();
        InstallUIHooks();
        InstallCameraHooks();
        engine::Random::Seed(5);
        assets.emplace();
        world.emplace();
        engine::SceneLoader::LoadText(*world, *assets, content.scene, "main_scene.json",
                                      ScenePath().parent_path());
    }
    ~Launch() {
        world.reset();
        assets.reset();
        Bank::ResetInstance();
        ProductionHooks::Reset();
        engine::Platform::SetWallClock({});
        engine::Platform::SetPreferences(nullptr);
    }
};

void FirstFrame(benchmark::State& state, std::int64_t awayMs) {
    const Content& content = ContentOf(static_cast<int>(state.range(0)));
    double exact = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto launch = std::make_unique<Launch>(content, awayMs);
        state.ResumeTiming();
        launch->world->Step(kFrame);
        state.PauseTiming();
        if (OfflineProgress* progress = OfflineProgress::instance.get())
            exact = progress->lastOutcome().exactSeconds;
        launch.reset();
        state.ResumeTiming();
    }
    state.counters["exactSeconds"] = exact;
}

void BM_CreditForTwoHoursAway(benchmark::State& state) {
    FirstFrame(state, kTwoHours);
}
void BM_FirstFrameNotAway(benchmark::State& state) {
    FirstFrame(state, 0);
}

// The exact part's frames stepped one after the other by the caller, nothing held or diverted.
void BM_ExactPartFramesAlone(benchmark::State& state) {
    const Content& content = ContentOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto launch = std::make_unique<Launch>(content, 0);
        launch->world->Step(kFrame);
        const auto frames = static_cast<long long>(OfflineProgress::instance->exactSeconds / kFrame);
        state.ResumeTiming();
        for (long long i = 0; i < frames; ++i)
            launch->world->Step(kFrame);
        state.PauseTiming();
        launch.reset();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_CreditForTwoHoursAway)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstFrameNotAway)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExactPartFramesAlone)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    RegisterGameTypes();
    engine::SetLogLevel(engine::LogLevel::Warning);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
