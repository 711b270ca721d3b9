// Frame cost of robots cleaning rubbish, and whether a steady-state frame allocates: at 1x, 125
// robots and 500 piles on a 60 x 60 ground (so 4x is 500 robots and 2,000 piles), and more content
// is more ground (twice the side at 4x). Robots look for piles in the map's first zone, so one zone
// holds every pile. Piles are deep enough never to run out, so once every robot has walked to its
// pile every timed frame is the same work: each robot cleans its pile once a second, standing in the
// ground's trigger contact. The baseline walks as many plain navigation agents between points of the
// same ground without the robots' logic. After the runs a table prints the robots' time over the
// baseline's at each size and how that ratio grows from 1x to 16x (CPU time; the median of the
// repetitions when asked for), so that a frame costing what happens in it shows as a flat line.
#include "app/GameModule.h"
#include "bench/support/AllocationCounter.h"
#include "economy/Bank.h"
#include "engine/AssetLibrary.h"
#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/MemoryPreferenceStore.h"
#include "engine/NavMesh.h"
#include "engine/NavMeshAgent.h"
#include "engine/Platform.h"
#include "engine/SceneLoader.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "production/ProductionHooks.h"
#include "robots/RoboBehavior.h"
#include "robots/Robot.h"
#include "robots/RobotsHooks.h"
#include "robots/RobotsRegister.h"
#include "robots/Rubbish.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace {

using nlohmann::json;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kRobots = 125;
constexpr int kPiles = 500;
constexpr float kGround = 60.0f; // side of the ground at 1x

int Side(int scale) { // 1, 2, 4 for 1x, 4x, 16x
    int k = 1;
    while (k * k < scale)
        ++k;
    return k;
}

class NullSink : public engine::LogSink {
public:
    void Write(engine::LogLevel, std::string_view, const engine::Object*) override {}
};

glm::vec3 RobotStart(int r, int scale) {
    const int k = Side(scale), columns = 25 * k, rows = 5 * k;
    const float side = kGround * static_cast<float>(k);
    return {1.0f + static_cast<float>(r % columns) * (side - 2.0f) / static_cast<float>(columns), 0,
            1.0f + static_cast<float>(r / columns) * (side - 2.0f) / static_cast<float>(rows)};
}

json RobotsScene(int scale) {
    const auto file = std::filesystem::path(IDLE_SOURCE_DIR) / "tests" / "data" / "robots_scene.json";
    std::ifstream in(file);
    json scene = json::parse(in);
    const int k = Side(scale);
    const float side = kGround * static_cast<float>(k);
    json robot;
    json kept = json::array();
    for (json& o : scene["objects"]) {
        const std::string name = o["name"];
        if (name == "Robot1")
            robot = o;
        else if (name != "Robot2" && name != "RobotStorage")
            kept.push_back(o);
    }
    for (json& t : scene["templates"])
        if (t["id"] == "Pile")
            t["object"]["components"][0]["fields"]["capacity"] = 1000000000;
    json robotNames = json::array();
    for (int r = 0; r < kRobots * scale; ++r) {
        const std::string name = "Robot" + std::to_string(r);
        std::string text = robot.dump();
        for (std::size_t at = 0; (at = text.find("\"Robot1", at)) != std::string::npos; at += name.size())
            text.replace(at + 1, 6, name);
        json copy = json::parse(text);
        const glm::vec3 p = RobotStart(r, scale);
        copy["position"] = {p.x, p.y, p.z};
        kept.push_back(copy);
        robotNames.push_back(name);
    }
    for (json& o : kept) {
        const std::string name = o["name"];
        if (name == "Ground") {
            o["position"] = {side / 2, -0.1, side / 2};
            o["components"][0]["fields"]["size"] = {side, 0.2, side};
            o["components"][1]["fields"]["polygons"] = {{{0, 0}, {side, 0}, {side, side}, {0, side}}};
        } else if (name == "Zone") {
            // 25k x 20k piles, 2 apart, in the middle of the ground.
            o["position"] = {side / 2 - 25.0f * static_cast<float>(k), 0,
                             side / 2 - 20.0f * static_cast<float>(k)};
            o["components"][0]["fields"]["gridSize"] = {25 * k, 20 * k};
            o["components"][0]["fields"]["stepSize"] = {2, 2};
        } else if (name == "RobotsRegister") {
            o["components"][0]["fields"]["robots"] = robotNames;
        }
    }
    scene["objects"] = kept;
    return scene;
}

struct Session {
    NullSink sink;
    engine::LogSink* previous = engine::SetLogSink(&sink);
    engine::MemoryPreferenceStore store;
    Session() {
        engine::SetLogLevel(engine::LogLevel::Error); // the walk logs every frame
        engine::Platform::SetPreferences(&store);
        ProductionHooks::Reset();
        RobotsHooks::Reset();
        Bank::ResetInstance();
    }
    ~Session() {
        Bank::ResetInstance();
        engine::Platform::SetPreferences(nullptr);
        engine::SetLogLevel(engine::LogLevel::Info);
        engine::SetLogSink(previous);
    }
};

// A function of its own so that a profiler can count the timed frames apart from the warm-up
// (valgrind --tool=callgrind --toggle-collect='*TimedFrame*').
[[gnu::noinline]] void TimedFrame(engine::World& world) {
    world.Step(kFrame);
}

void TimeFrames(benchmark::State& state, engine::World& world, int objects) {
    // Long enough for every robot to have found a pile and cleaned it, so buffers are grown.
    for (int i = 0; i < 3000; ++i)
        world.Step(kFrame);
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        const std::uint64_t before = bench::AllocationCount();
        TimedFrame(world);
        allocations += bench::AllocationCount() - before;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["robots"] = objects;
    state.counters["us_per_robot"] =
        benchmark::Counter(static_cast<double>(objects) * 1e-6,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Robots(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    Session session;
    {
        engine::World world;
        engine::AssetLibrary assets;
        engine::SceneLoader::LoadText(world, assets, RobotsScene(scale).dump(), "robots_bench.json");
        world.Step(kFrame);
        // Placed robots wait for a tap; wake them all as the player would.
        for (const auto& robot : RobotsRegister::instance->robotsMap)
            robot->ActivateByTutorual();
        TimeFrames(state, world, kRobots * scale);
        // Robots at work when the timing ends show that they really clean while timed.
        int working = 0;
        for (const auto& robot : RobotsRegister::instance->robotsMap)
            working += robot->myBehavior() &&
                       std::string_view(robot->myBehavior()->className()) == "RoboBehaviorWork";
        state.counters["working"] = working;
        state.counters["piles"] = static_cast<double>(world.FindObjectsOfType<Rubbish>().size());
    }
}

// Walks from point to point for ever, as a robot goes from pile to pile, with no game logic.
class Walker : public engine::Component {
public:
    std::vector<glm::vec3> points;
    std::size_t next = 0;
    void Update() override {
        auto* agent = GetComponent<engine::NavMeshAgent>();
        if (!agent->pathPending() && agent->remainingDistance() <= agent->stoppingDistance + 0.01f) {
            agent->SetDestination(points[next]);
            next = (next + 1) % points.size();
        }
    }
};

void BM_RobotsBaselineAgents(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    const float side = kGround * static_cast<float>(Side(scale));
    Session session;
    engine::World world;
    world.CreateObject("Ground").AddComponent<engine::NavMesh>().SetPolygons(
        {{{{0, 0}, {side, 0}, {side, side}, {0, side}}}});
    for (int r = 0; r < kRobots * scale; ++r) {
        engine::SceneObject& o = world.CreateObject("Agent");
        o.transform().SetPosition(RobotStart(r, scale));
        auto& agent = o.AddComponent<engine::NavMeshAgent>();
        agent.speed = 6;
        agent.stoppingDistance = 0.3f;
        o.AddComponentWith<Walker>([&](Walker& w) {
            for (int p = 0; p < 7; ++p)
                w.points.push_back({side * static_cast<float>((r * 7 + p * 13) % 50 + 1) / 52.0f, 0,
                                    side * static_cast<float>((r * 3 + p * 17) % 50 + 1) / 52.0f});
        });
    }
    TimeFrames(state, world, kRobots * scale);
}

} // namespace

BENCHMARK(BM_RobotsBaselineAgents)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Robots)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

namespace {

// Keeps each run's CPU time per iteration, and the median when repetitions are asked for.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_None) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string name = run.run_name.function_name + "/" + run.run_name.args;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians_[name] = run.GetAdjustedCPUTime();
            else if (run.run_type == Run::RT_Iteration)
                singles_[name] = run.GetAdjustedCPUTime();
        }
    }
    double TimeOf(const std::string& name) const {
        if (const auto it = medians_.find(name); it != medians_.end())
            return it->second;
        const auto it = singles_.find(name);
        return it != singles_.end() ? it->second : std::nan("");
    }

private:
    std::map<std::string, double> medians_, singles_;
};

void PrintRatios(const RatioReporter& reporter) {
    std::printf("\nRobots over the baseline agents (CPU time)\n");
    double first = std::nan("");
    for (const int scale : {1, 4, 16}) {
        const std::string arg = std::to_string(scale);
        const double ratio =
            reporter.TimeOf("BM_Robots/" + arg) / reporter.TimeOf("BM_RobotsBaselineAgents/" + arg);
        if (scale == 1)
            first = ratio;
        std::printf("%5d robots: %5.2f  (%.2fx the ratio at %d)\n", kRobots * scale, ratio, ratio / first,
                    kRobots);
    }
}

} // namespace

int main(int argc, char** argv) {
    RegisterGameTypes();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintRatios(reporter);
    benchmark::Shutdown();
    return 0;
}
