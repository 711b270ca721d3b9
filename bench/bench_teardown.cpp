// Cost of tearing down a world holding one large pool: a cargo zone whose pool made N crates,
// against a baseline of the same N crates made as plain children (no pool), at 1x, 4x and 16x.
// Only the world's destruction is timed. Linear teardown keeps the ratio flat as N grows.
#include "app/GameModule.h"
#include "engine/AssetLibrary.h"
#include "engine/Log.h"
#include "engine/MemoryPreferenceStore.h"
#include "engine/Platform.h"
#include "engine/SceneLoader.h"
#include "engine/World.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <string_view>

namespace {

class NullSink : public engine::LogSink {
public:
    void Write(engine::LogLevel, std::string_view, const engine::Object*) override {}
};

const std::string kTemplates =
    R"("templates":[{"id":"Crate","object":{"name":"Crate","components":[{"type":"Cargo"}]}}])";

std::string PoolScene(long items) {
    return R"({)" + kTemplates +
           R"(,"objects":[{"name":"Zone","components":[{"type":"CargoZone","fields":{"_id":"z","saveState":false,"cargoTemplates":["Crate"],"poolCount":)" +
           std::to_string(items) + "}}]}]}";
}

std::string PlainScene(long items) {
    std::string children;
    for (long i = 0; i < items; ++i)
        children += (i ? "," : "") + std::string(R"({"name":"Crate)") + std::to_string(i) +
                    R"(","active":false,"components":[{"type":"Cargo"}]})";
    return R"({)" + kTemplates + R"(,"objects":[{"name":"Zone","children":[)" + children + "]}]}";
}

void Teardown(benchmark::State& state, const std::string& scene) {
    NullSink sink;
    engine::LogSink* previous = engine::SetLogSink(&sink);
    engine::MemoryPreferenceStore store;
    engine::Platform::SetPreferences(&store);
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<engine::World>();
        engine::AssetLibrary assets;
        engine::SceneLoader::LoadText(*world, assets, scene, "bench.json");
        state.ResumeTiming();
        world.reset();
    }
    engine::Platform::SetPreferences(nullptr);
    engine::SetLogSink(previous);
}

void BM_TeardownPool(benchmark::State& state) {
    Teardown(state, PoolScene(state.range(0)));
}
void BM_TeardownPlainBaseline(benchmark::State& state) {
    Teardown(state, PlainScene(state.range(0)));
}

} // namespace

BENCHMARK(BM_TeardownPool)->Arg(600)->Arg(2400)->Arg(9600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TeardownPlainBaseline)->Arg(600)->Arg(2400)->Arg(9600)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    RegisterGameTypes();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
