// Frame cost of steady production at 60 frames per second, at 50, 200 and 800 loops (1x, 4x,
// 16x content). Each loop is a workshop with two loaders: loader A carries items from a stock
// zone into the workshop, the workshop turns each into a product, loader B carries the products
// back to the stock, so the loop runs for ever. Second arg 1: the zones keep their counts in the
// records, saved to a SQLite file as in the game; 0: no zone saves (the logic alone). Reported
// per frame; `products` counts the workshop products over the timed frames. After the run, a
// table puts each case's cost per loop beside the 1x cost of the same kind (the ratio should
// stay near 1 when a frame costs what happens in it).
#include "app/GameModule.h"
#include "bench/support/AllocationCounter.h"
#include "core/GameManager.h"
#include "economy/Bank.h"
#include "economy/UpgradeBlocksConfig.h"
#include "engine/Animator.h"
#include "engine/AnimatorController.h"
#include "engine/AssetLibrary.h"
#include "engine/Log.h"
#include "engine/MemoryPreferenceStore.h"
#include "engine/Platform.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "engine/native/SqlitePreferenceStore.h"
#include "production/Cargo.h"
#include "production/CargoSlot.h"
#include "production/CargoZone.h"
#include "production/ICargo.h"
#include "production/Loader.h"
#include "production/LoaderInfo.h"
#include "production/Workshop.h"
#include "production/WorkshopAnimator.h"
#include "production/WorkshopInfo.h"

#include "tests/support/CargoZoneBuilder.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Times whole frames of a world filled with identical, closed production loops and relates the
// cost to the number of loops. ProductionWorld installs a preference store, builds the shared
// assets and then the loops; BM_ProductionFrame warms that world up, times its steps and leaves
// the cost per loop in PerLoop, which PrintTable reads once the cases have run. The preference
// store, the bank, the random seed and the log sink are process-wide, so only one ProductionWorld
// may be alive at a time, and each must be torn down before the next is built.
constexpr int LOOPS_1X = 50;
// A fixed step makes game time depend on the number of frames alone: 600 steps are ten game
// seconds however long they take to compute.
constexpr float FRAME = 1.0f / 60.0f;

// Drops the per-item log lines so the figure is the logic's, not the terminal's.
class NullSink : public engine::LogSink {
public:
    void Write(engine::LogLevel, std::string_view, const engine::Object*) override {}
};

// A fresh SQLite save file per case, removed afterwards; named after the process, so that runs side by
// side never share one.
struct SqliteFile {
    std::filesystem::path path;
    std::unique_ptr<engine::SqlitePreferenceStore> store;
    SqliteFile() {
        path = std::filesystem::temp_directory_path() /
               ("bench_production_save_" + std::to_string(::getpid()) + ".db");
        // A file left by an earlier process with the same id would otherwise be opened with its
        // old counts.
        Remove();
        store = std::make_unique<engine::SqlitePreferenceStore>(path);
    }
    ~SqliteFile() {
        // The store goes first so that its database is closed before the files under it are
        // deleted.
        store.reset();
        Remove();
    }
    void Remove() {
        // In write-ahead mode SQLite keeps two side files next to the database. Removing one that
        // does not exist is no error, so the same call serves before the first open and after the
        // last close.
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(path.string() + suffix);
    }
};

// Owns everything a case needs. The stores and assets are declared before the world because the
// world's components point into them, and loops are added only after `blocks`, `controller` and
// `crate` are set, since the Add methods use those pointers unchecked.
struct ProductionWorld {
    engine::MemoryPreferenceStore memory;
    std::unique_ptr<SqliteFile> sqlite;
    engine::AssetLibrary assets;
    std::unique_ptr<engine::World> world;
    engine::SceneObject* crate = nullptr;
    UpgradeBlocksConfig* blocks = nullptr;
    engine::AnimatorController* controller = nullptr;
    std::vector<Workshop*> workshops;
    long products = 0;

    ProductionWorld(int loops, bool zonesSave) {
        if (zonesSave)
            sqlite = std::make_unique<SqliteFile>();
        // The two stores are unrelated pointer types, so one side of the conditional is cast to
        // their common base to give the expression a type.
        engine::Platform::SetPreferences(sqlite ? static_cast<engine::PreferenceStore*>(sqlite->store.get())
                                                : &memory);
        // The same seed for each case, so that a difference in cost does not come from a different
        // random sequence.
        engine::Random::Seed(1);
        Bank::ResetInstance();
        auto b = std::make_unique<UpgradeBlocksConfig>();
        b->upgradeBlocks = {{0, 10, 1.0f}};
        blocks = &assets.Add("Blocks", std::move(b));
        auto c = std::make_unique<engine::AnimatorController>();
        // The name "work" ties the trigger to the condition on the Idle to Work transition below;
        // rename both together.
        c->parameters.push_back({"work", engine::AnimatorParameterKind::Trigger, {}});
        c->states.push_back({"Idle", 1.0f, true, 1.0f, {}});
        // The clip's event names the handler to call at 2.0, the same figure as the state's own
        // 2.0 and the workshop's periodBase. Change the three together.
        c->states.push_back({"Work", 2.0f, false, 1.0f, {{2.0f, "Handle_OnWorkAnimationOver", "", 0}}});
        c->defaultState = "Idle";
        engine::AnimatorTransition start{"Idle", "Work", {}, false, false};
        start.conditions.push_back({"work", engine::AnimatorConditionMode::Trigger, {}});
        c->transitions.push_back(start);
        // The way back carries no condition, so returning to Idle needs no second trigger.
        c->transitions.push_back({"Work", "Idle", {}, true, false});
        controller = &assets.Add("Builder", std::move(c));

        world = std::make_unique<engine::World>();
        world->CreateObject("GameManager").AddComponent<GameManager>();
        crate = &world->CreateTemplateObject("Crate");
        crate->AddComponent<Cargo>();
        world->RegisterTemplate("Crate", *crate);
        for (int i = 0; i < loops; ++i)
            AddLoop(i, zonesSave);
    }
    ~ProductionWorld() {
        // The world goes while its preference store is still installed and alive. The global
        // pointer is cleared last, before the members that hold the store are destroyed, so it
        // never dangles.
        world.reset();
        Bank::ResetInstance();
        engine::Platform::SetPreferences(nullptr);
    }

    // `slots` sets both the number of slots built and the zone's pool count, so the two stay
    // equal.
    CargoZone& AddZone(const std::string& name, glm::vec3 at, int slots, bool saves) {
        return BuildCargoZone(*world, name, slots, *crate, [&](CargoZone& zone) {
            zone.transform().SetPosition(at);
            zone.saveState = saves;
            zone.poolCount = slots;
        });
    }

    // Route points are transforms, so each point gets an object of its own, owned by the world.
    engine::Ref<engine::Transform> Point(const std::string& name, glm::vec3 at) {
        engine::SceneObject& p = world->CreateObject(name);
        p.transform().SetPosition(at);
        return engine::Ref<engine::Transform>(&p.transform());
    }

    // Each route lists only the point where it ends, so the two routes towards `from` share `prev`
    // and the two towards `to` share `next`. The info is moved into the asset library first, and
    // the loader refers to the library's copy by address.
    void AddLoader(const std::string& name, CargoZone& from, CargoZone& to, glm::vec3 parking) {
        auto made = std::make_unique<LoaderInfo>();
        made->id = name;
        made->speedBase = 3;
        made->loadingTimePerOneCargo = 0.25f;
        // Base and maximum are equal, which leaves no room for capacity to grow during a run.
        made->capacityBase = made->capacityMax = 2;
        made->speedUpgradeBlocks = engine::AssetRef<UpgradeBlocksConfig>(blocks);
        LoaderInfo& info = assets.Add(name + "Info", std::move(made));
        const auto park = Point(name + "Parking", parking);
        const auto prev = Point(name + "Prev", from.transform().position());
        const auto next = Point(name + "Next", to.transform().position());
        engine::SceneObject& object = world->CreateObject(name);
        object.transform().SetPosition(parking);
        object.AddComponentWith<Loader>([&](Loader& l) {
            l.info = engine::AssetRef<LoaderInfo>(&info);
            l.zoneFrom = &from;
            l.zoneTo = &to;
            l.routFromParkingToPrevZone.points = {prev};
            l.routFromPrevZoneToNextZone.points = {next};
            l.routFromNextZoneToPrevZone.points = {prev};
            l.routFromNextZoneToParking.points = {park};
            l.routFromParkingToNextZone.points = {next};
        });
    }

    // Names end in the loop's number to keep objects and assets of different loops apart. For i =
    // 2 the base is x = 20: the stock stands at (20, 0, 0), the loading zone at (23, 0, 0) and the
    // unloading zone at (23, 0, 3). Loops are 10 apart and 3 wide, so they do not overlap.
    void AddLoop(int i, bool zonesSave) {
        const std::string n = std::to_string(i);
        const glm::vec3 base(static_cast<float>(i) * 10.0f, 0, 0);
        CargoZone& stock = AddZone("Stock" + n, base, 4, zonesSave);
        CargoZone& in = AddZone("In" + n, base + glm::vec3(3, 0, 0), 3, zonesSave);
        CargoZone& out = AddZone("Out" + n, base + glm::vec3(3, 0, 3), 3, zonesSave);
        // Fills the stock's four slots. Without these first items loader A would have nothing to
        // fetch and the loop would never start.
        for (int k = 0; k < 4; ++k)
            stock.PushCargo();

        auto made = std::make_unique<WorkshopInfo>();
        made->id = "W" + n;
        made->incomeBase = Kelvane::Tools::BigNumber(10);
        made->upgradePriceBase = Kelvane::Tools::BigNumber(100);
        made->periodBase = 2;
        // Nobody buys anything here, so the workshop has to count as built from the start.
        made->isBuildedByDefault = true;
        made->speedUpgradeBlocks = engine::AssetRef<UpgradeBlocksConfig>(blocks);
        made->incomeUpgradeBlocks = engine::AssetRef<UpgradeBlocksConfig>(blocks);
        WorkshopInfo& info = assets.Add("W" + n + "Info", std::move(made));
        engine::SceneObject& animatorObject = world->CreateObject("Animator" + n);
        auto& animator = animatorObject.AddComponentWith<engine::Animator>([&](engine::Animator& a) {
            a.controller = engine::AssetRef<engine::AnimatorController>(controller);
        });
        auto& builder =
            animatorObject.AddComponentWith<WorkshopAnimatorBuilder>([&](WorkshopAnimatorBuilder& b) {
                b._animator = &animator;
                // Must match the name of the controller's "Work" state.
                b._allWorkingClips = {"Work"};
            });
        Workshop& workshop = world->CreateObject("W" + n).AddComponentWith<Workshop>([&](Workshop& w) {
            w.info = engine::AssetRef<WorkshopInfo>(&info);
            w.loadingZone = &in;
            w.unloadingZone = &out;
            w.animator = &builder;
        });
        // The handler captures `this`, so a ProductionWorld must stay where it was built. It
        // counts from the first step, warm-up included.
        workshop.OnProductUnloadedEvent.Subscribe([this](Workshop&, ICargo&) { ++products; });
        workshops.push_back(&workshop);

        // Both loaders meet at the stock: A takes from it and B delivers to it, which closes the
        // circle.
        AddLoader("A" + n, stock, in, base + glm::vec3(1, 0, -1));
        AddLoader("B" + n, out, stock, base + glm::vec3(1, 0, 2));
    }
};

// Seconds per loop per frame, by (saving, scale), for the table printed after the run.
std::map<std::pair<bool, int>, double>& PerLoop() {
    // Static, so the results outlive the separate benchmark calls. The library may run a case
    // several times while it looks for an iteration count; each call overwrites its entry and the
    // last one stays.
    static std::map<std::pair<bool, int>, double> costs;
    return costs;
}

void BM_ProductionFrame(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    const bool saving = state.range(1) != 0;
    const int loops = LOOPS_1X * scale;
    NullSink sink;
    engine::LogSink* previous = engine::SetLogSink(&sink);
    engine::SetLogLevel(engine::LogLevel::Warning); // as the runner plays: diagnostic lines unbuilt
    {
        // The inner block ends the world before the log settings are restored, so whatever its
        // teardown logs still goes to the null sink.
        ProductionWorld w(loops, saving);
        for (int i = 0; i < 600; ++i) // ten seconds into steady production
            w.world->Step(FRAME);
        // `products` already holds the warm-up's output, so the timed part is reported as a
        // difference.
        const long before = w.products;
        long frames = 0;
        const auto start = std::chrono::steady_clock::now();
        std::uint64_t allocations = 0;
        for (auto _ : state) {
            // Read on both sides of Step, so allocations made by the benchmark loop itself are
            // left out.
            const std::uint64_t allocated = bench::AllocationCount();
            w.world->Step(FRAME);
            allocations += bench::AllocationCount() - allocated;
            ++frames;
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // With no timed frame there is no entry, and the table skips the case. Otherwise, 3
        // seconds over 600 frames at 200 loops give 3 / 600 / 200 = 0.000025, or 25 us per loop.
        if (frames)
            PerLoop()[{saving, scale}] = seconds / static_cast<double>(frames) / loops;
        state.counters["loops"] = loops;
        state.counters["allocs_per_frame"] =
            frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
        state.counters["us_per_loop"] = frames ? seconds * 1e6 / static_cast<double>(frames) / loops : 0.0;
        state.counters["products"] = static_cast<double>(w.products - before);
        // A game minute is 60 x 60 = 3600 frames: 300 products in 1200 frames make 900 a minute,
        // whatever the speed of the machine.
        state.counters["products_per_game_minute"] =
            frames ? static_cast<double>(w.products - before) * 3600.0 / static_cast<double>(frames) : 0.0;
    }
    engine::SetLogLevel(engine::LogLevel::Info);
    engine::SetLogSink(previous);
}

// Looks entries up with find, which adds none, so cases left out by a benchmark filter are simply
// not printed. If the 1x case is the one left out, the ratio prints as 0.00; otherwise 25 us
// beside a 1x cost of 20 us prints as 1.25x.
void PrintTable() {
    std::printf("\nper-loop frame cost beside the 1x cost of the same kind\n");
    for (const bool saving : {true, false}) {
        const auto base = PerLoop().find({saving, 1});
        for (const int scale : {1, 4, 16}) {
            const auto it = PerLoop().find({saving, scale});
            if (it == PerLoop().end())
                continue;
            std::printf("  %-22s %4dx (%4d loops): %8.3f us per loop, %5.2fx the 1x cost\n",
                        saving ? "zones saving (SQLite)" : "no zone saves", scale, LOOPS_1X * scale,
                        it->second * 1e6, base != PerLoop().end() ? it->second / base->second : 0.0);
        }
    }
}

} // namespace

// The product of the two lists gives six cases; the first list arrives as range(0), the second as
// range(1).
BENCHMARK(BM_ProductionFrame)
    ->ArgsProduct({{1, 4, 16}, {1, 0}})
    ->ArgNames({"scale", "saving"})
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    // Comes before the benchmarks run, and so before any case builds a world.
    RegisterGameTypes();
    benchmark::Initialize(&argc, argv);
    // Initialize removes the flags it knows from argv; whatever is left over stops the program
    // before anything is timed.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintTable();
    return 0;
}
