// Frame cost, and whether a steady-state frame allocates, of: 1,000 objects with one updating
// component each (the baseline); the default scene; and a world scene of walking navigation
// agents at 1x, 4x and 16x, beside a baseline that moves as many objects by hand in straight
// lines. Allocations over the timed frames, divided by the frames, are reported as
// allocs_per_frame (it should be 0).
#include "app/GameModule.h"
#include "bench/support/AllocationCounter.h"
#include "economy/Bank.h"
#include "engine/AssetLibrary.h"
#include "engine/Collider.h"
#include "engine/Component.h"
#include "engine/InputSource.h"
#include "engine/Log.h"
#include "engine/MemoryPreferenceStore.h"
#include "engine/NavMesh.h"
#include "engine/NavMeshAgent.h"
#include "engine/Platform.h"
#include "engine/SceneLoader.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/draw/DrawListBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Typical per-frame work: read the frame time, turn the object.
class Spinner : public engine::Component {
public:
    float degreesPerSecond = 90;
    void Update() override {
        angle_ += degreesPerSecond * time().deltaTime;
        transform().SetLocalEulerAngles({0, angle_, 0});
    }

private:
    float angle_ = 0;
};

// The same, plus a routine per object that wakes every frame.
class TickingSpinner : public Spinner {
public:
    int ticks = 0;
    void Start() override { StartRoutine(Tick()); }

private:
    engine::Routine Tick() {
        for (;;) {
            co_await engine::NextFrame{};
            ++ticks;
        }
    }
};

constexpr int kObjects = 1000;
constexpr float kFrame = 1.0f / 60.0f;

// Steps `world` through the timed frames, counting allocations around each frame only, so
// that the benchmark library's own bookkeeping (which allocates now and then between batches)
// is not charged to the frame.
// With `draw`, each frame also builds its draw list through the main camera, as a screen would.
void TimeFrames(benchmark::State& state, engine::World& world, std::uint64_t setupAllocations,
                bool draw = false) {
    // Shows that the counter sees allocations at all: building a scene makes thousands.
    state.counters["setup_allocs"] = static_cast<double>(setupAllocations);
    engine::DrawListBuilder builder;
    engine::DrawList list;
    const auto frame = [&] {
        world.Step(kFrame);
        if (draw)
            builder.Build(world, engine::DrawListBuilder::MainView(world, {1080, 1920}), list);
    };
    for (int i = 0; i < 600; ++i) // the draw list's buffers and texts grown
        frame();
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        const std::uint64_t before = bench::AllocationCount();
        frame();
        allocations += bench::AllocationCount() - before;
    }
    state.counters["drawn"] = static_cast<double>(list.size());
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

template <class C> void Frames(benchmark::State& state) {
    const std::uint64_t atStart = bench::AllocationCount();
    engine::World world;
    for (int i = 0; i < kObjects; ++i) {
        engine::SceneObject& object = world.CreateObject("Object" + std::to_string(i));
        object.AddComponent<C>();
    }
    for (int i = 0; i < 10; ++i) // warm-up: Start, first routine waits, buffers grown
        world.Step(kFrame);
    TimeFrames(state, world, bench::AllocationCount() - atStart);
    state.counters["objects"] = kObjects;
}

void BM_Frame1000Updates(benchmark::State& state) {
    Frames<Spinner>(state);
}
void BM_Frame1000UpdatesAndRoutines(benchmark::State& state) {
    Frames<TickingSpinner>(state);
}

// Drops log lines so the figure is the game's, not the terminal's.
class NullSink : public engine::LogSink {
public:
    void Write(engine::LogLevel, std::string_view, const engine::Object*) override {}
};

// The game's own content, ten seconds into play (workshops working, loaders hauling, saves), logging
// as the runner does; with the argument 1, each frame's draw list is built too.
void BM_FrameDefaultScene(benchmark::State& state) {
    NullSink sink;
    engine::LogSink* previousSink = engine::SetLogSink(&sink);
    engine::SetLogLevel(engine::LogLevel::Warning); // as the runner plays: diagnostic lines unbuilt
    engine::MemoryPreferenceStore store;
    engine::Platform::SetPreferences(&store);
    Bank::ResetInstance();
    {
        const std::uint64_t atStart = bench::AllocationCount();
        engine::World world;
        engine::AssetLibrary assets;
        const auto scene = std::filesystem::path(IDLE_SOURCE_DIR) / "assets" / "main_scene.json";
        engine::SceneLoader::LoadFile(world, assets, scene);
        for (int i = 0; i < 600; ++i)
            world.Step(kFrame);
        TimeFrames(state, world, bench::AllocationCount() - atStart, state.range(0) != 0);
        state.counters["objects"] = static_cast<double>(world.objectCount());
    }
    Bank::ResetInstance();
    engine::Platform::SetPreferences(nullptr);
    engine::SetLogLevel(engine::LogLevel::Info);
    engine::SetLogSink(previousSink);
}

// --- the world scene ----------------------------------------------------------------------

// Ground: a grid of 4 x 4 unit cells with a hole in every fourth cell of every fourth row, so
// that many straight lines cross a hole and paths bend around it.
constexpr int kCells = 20;
constexpr float kCell = 4.0f;
bool IsHole(int i, int j) {
    return i % 4 == 2 && j % 4 == 2;
}
// More content is more ground: the scene at n x is n such grounds side by side, each with its own
// agents and colliders, so that what grows is the amount of content, not how crowded it is.
constexpr float kTileStride = static_cast<float>(kCells) * kCell + 8.0f;
std::vector<engine::NavPolygon> Ground(int tiles) {
    std::vector<engine::NavPolygon> polygons;
    for (int t = 0; t < tiles; ++t)
        for (int i = 0; i < kCells; ++i)
            for (int j = 0; j < kCells; ++j)
                if (!IsHole(i, j)) {
                    const float x = static_cast<float>(t) * kTileStride + static_cast<float>(i) * kCell;
                    const float z = static_cast<float>(j) * kCell;
                    polygons.push_back({{{x, z}, {x + kCell, z}, {x + kCell, z + kCell}, {x, z + kCell}}});
                }
    return polygons;
}
// Destinations: the middles of walkable cells, in a fixed scrambled order.
std::vector<glm::vec3> Destinations() {
    std::vector<glm::vec3> points;
    std::uint32_t seed = 12345;
    while (points.size() < 97) {
        seed = seed * 1664525u + 1013904223u;
        const int i = static_cast<int>((seed >> 8) % kCells), j = static_cast<int>((seed >> 20) % kCells);
        if (!IsHole(i, j))
            points.emplace_back((static_cast<float>(i) + 0.5f) * kCell, 0,
                                (static_cast<float>(j) + 0.5f) * kCell);
    }
    return points;
}

// Walks from destination to destination for ever, the way a robot goes from pile to pile.
class Walker : public engine::Component {
public:
    const std::vector<glm::vec3>* points = nullptr;
    std::size_t next = 0;
    long arrivals = 0;
    void Start() override { Go(); }
    void Update() override {
        if (!agent_->pathPending() && agent_->remainingDistance() <= agent_->stoppingDistance) {
            ++arrivals;
            Go();
        }
    }

private:
    void Go() {
        agent_ = GetComponent<engine::NavMeshAgent>();
        agent_->SetDestination((*points)[next]);
        next = (next + 1) % points->size();
    }
    engine::NavMeshAgent* agent_ = nullptr;
};

// The baseline: the same walk in straight lines, moved by hand (no ground, no paths).
class StraightWalker : public engine::Component {
public:
    const std::vector<glm::vec3>* points = nullptr;
    std::size_t next = 0;
    long arrivals = 0;
    float speed = 3.5f;
    void Update() override {
        const glm::vec3 at = transform().position();
        const glm::vec3 to = (*points)[next];
        const glm::vec3 d = to - at;
        const float length = glm::length(d);
        const float step = speed * time().deltaTime;
        if (length <= step) {
            transform().SetPosition(to);
            ++arrivals;
            next = (next + 1) % points->size();
        } else {
            transform().SetPosition(at + d * (step / length));
        }
    }
};

constexpr int kAgents = 200;
constexpr int kStaticColliders = 800; // with one per agent, 1,000 colliders
constexpr int kControls = 100;

// What a world scene holds at 1x: 200 agents; with `world`, also 1,000 colliders (a trigger
// sphere on every agent, as robots carry, and 800 boxes standing on the ground) and 100 interface
// controls (a button with its label each) that a finger taps every tenth frame.
enum class Content { StraightLines, Agents, World };

struct WorldScene {
    std::vector<std::vector<glm::vec3>> points; // each ground's destinations
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    std::vector<const long*> arrivals;

    WorldScene(int scale, Content content) {
        for (int t = 0; t < scale; ++t) {
            points.push_back(Destinations());
            for (glm::vec3& p : points.back())
                p.x += static_cast<float>(t) * kTileStride;
        }
        if (content != Content::StraightLines)
            world->CreateObject("Ground").AddComponent<engine::NavMesh>().SetPolygons(Ground(scale));
        for (int k = 0; k < kAgents * scale; ++k) {
            const std::vector<glm::vec3>& own = points[static_cast<std::size_t>(k / kAgents)];
            engine::SceneObject& object = world->CreateObject("Agent" + std::to_string(k));
            object.transform().SetPosition(own[static_cast<std::size_t>(k) % own.size()]);
            const std::size_t first = static_cast<std::size_t>(k + 1) % own.size();
            if (content == Content::StraightLines) {
                arrivals.push_back(&object
                                        .AddComponentWith<StraightWalker>([&](StraightWalker& w) {
                                            w.points = &own;
                                            w.next = first;
                                        })
                                        .arrivals);
                continue;
            }
            object.AddComponent<engine::NavMeshAgent>();
            arrivals.push_back(&object
                                    .AddComponentWith<Walker>([&](Walker& w) {
                                        w.points = &own;
                                        w.next = first;
                                    })
                                    .arrivals);
            if (content == Content::World)
                object.AddComponentWith<engine::SphereCollider>([](engine::SphereCollider& c) {
                    c.isTrigger = true;
                    c.radius = 0.5f;
                });
        }
        if (content != Content::World)
            return;
        // Boxes spread over each ground, a few per cell.
        const float side = static_cast<float>(kCells) * kCell;
        const int perRow = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(kStaticColliders))));
        for (int k = 0; k < kStaticColliders * scale; ++k) {
            engine::SceneObject& box = world->CreateObject("Box" + std::to_string(k));
            const int n = k % kStaticColliders;
            const float x = static_cast<float>(k / kStaticColliders) * kTileStride +
                            (static_cast<float>(n % perRow) + 0.5f) * side / static_cast<float>(perRow);
            const float z = (static_cast<float>(n / perRow) + 0.5f) * side / static_cast<float>(perRow);
            box.transform().SetPosition({x, 0, z});
            box.AddComponentWith<engine::BoxCollider>([](engine::BoxCollider& c) {
                c.size = {0.5f, 1, 0.5f};
            });
        }
        engine::SceneObject& canvas = world->CreateObject("Interface");
        canvas.AddComponent<engine::Canvas>();
        for (int k = 0; k < kControls * scale; ++k) {
            engine::SceneObject& control =
                world->CreateObject("Button" + std::to_string(k), &canvas.transform());
            auto& rect = control.AddComponent<engine::RectTransform>();
            rect.anchorMin = rect.anchorMax = rect.pivot = {0.0f, 0.0f};
            rect.sizeDelta = {100, 50};
            rect.SetAnchoredPosition(
                {static_cast<float>(k % 10) * 108.0f, static_cast<float>(k / 10 % 38) * 50.0f});
            control.AddComponent<engine::Image>();
            control.AddComponent<engine::Button>().onClick.Subscribe([this] { ++clicks; });
            engine::SceneObject& label = world->CreateObject("Label", &control.transform());
            label.AddComponent<engine::RectTransform>();
            label.AddComponent<engine::Text>().text = "Buy";
        }
        world->AddEndOfFrameSystem([this] { Tap(); });
    }
    // A finger down on one control and up again five frames later, every ten frames.
    void Tap() {
        const glm::vec2 at{static_cast<float>(frame_ / 10 % 10) * 108.0f + 50.0f, 25.0f};
        if (frame_ % 10 == 0)
            world->input().source().FingerDown(1, at);
        else if (frame_ % 10 == 5)
            world->input().source().FingerUp(1, at);
        ++frame_;
    }
    long clicks = 0;
    long frame_ = 0;
    long Arrivals() const {
        long sum = 0;
        for (const long* a : arrivals)
            sum += *a;
        return sum;
    }
};

void WorldFrames(benchmark::State& state, Content content) {
    const int scale = static_cast<int>(state.range(0));
    const std::uint64_t atStart = bench::AllocationCount();
    WorldScene scene(scale, content);
    // Long enough for every agent to have planned and arrived a few times, so buffers are grown.
    for (int i = 0; i < 1800; ++i)
        scene.world->Step(kFrame);
    const long before = scene.Arrivals();
    TimeFrames(state, *scene.world, bench::AllocationCount() - atStart);
    state.counters["agents"] = kAgents * scale;
    state.counters["arrivals"] = static_cast<double>(scene.Arrivals() - before);
    if (content == Content::World)
        state.counters["clicks"] = static_cast<double>(scene.clicks);
}

void BM_FrameAgentsBaseline(benchmark::State& state) {
    WorldFrames(state, Content::StraightLines);
}
void BM_FrameAgents(benchmark::State& state) {
    WorldFrames(state, Content::Agents);
}
void BM_FrameWorldScene(benchmark::State& state) {
    WorldFrames(state, Content::World);
}

} // namespace

BENCHMARK(BM_Frame1000Updates)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame1000UpdatesAndRoutines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameDefaultScene)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameAgentsBaseline)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameAgents)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWorldScene)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    RegisterGameTypes();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
