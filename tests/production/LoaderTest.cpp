/*
 * Drives a loader through a simulated world in fixed frames and checks which behaviours it passes
 * through, where it stands, what it carries and what it leaves in the preference store. LoaderTest
 * builds the world, assets and two cargo zones; AddLoader wires a loader to them, and a test then
 * fills the zones and steps with Run or RunUntil while trace collects each behaviour change.
 * Relaunch replaces the world but keeps the store, which is how saved records are checked.
 * LoaderLevelUpTest adds prices, an empty bank and a register, and later helpers hang figures, an
 * animator or a progress bar on the same loader. Platform services are global pointers, so SetUp
 * and TearDown must stay paired, also where a test calls them itself.
 */
#include "production/Loader.h"

#include "camera/MapTouchScrolling.h"
#include "core/CargoZoneData.h"
#include "core/GameManager.h"
#include "core/LoaderState.h"
#include "core/LoadersData.h"
#include "core/LoadersRegister.h"
#include "economy/Bank.h"
#include "economy/UpgradeBlocksConfig.h"
#include "engine/AnalyticsClient.h"
#include "engine/Animator.h"
#include "engine/AnimatorController.h"
#include "engine/AssetLibrary.h"
#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/MemoryPreferenceStore.h"
#include "engine/Platform.h"
#include "engine/PointerEvent.h"
#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/ui/Image.h"
#include "production/Cargo.h"
#include "production/CargoSlot.h"
#include "production/CargoZone.h"
#include "production/LoaderAnimator.h"
#include "production/LoaderBehaviorLoadOrUnload.h"
#include "production/LoaderBehaviorWalk.h"
#include "production/LoaderProgressBar.h"
#include "production/LoaderSmallCargoInspector.h"
#include "production/ProductionHooks.h"

#include "tests/support/CargoZoneBuilder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using Kelvane::Tools::BigNumber;

namespace Kelvane::Tools {
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stand in BigNumber's own
// namespace; elsewhere a failed comparison would not print the number through it.
inline void PrintTo(const BigNumber& number, std::ostream* os) {
    *os << number.ToString("FULL");
}
} // namespace Kelvane::Tools

namespace {

// Hands each event to a callback at the moment it is sent, so a test can look at other state at
// that point. onSend must be set before the first event, because calling an empty std::function
// throws.
struct CallbackAnalytics : engine::AnalyticsClient {
    std::function<void(const std::string&, const engine::AnalyticsParameters&)> onSend;
    void SendEvent(const std::string& name, const engine::AnalyticsParameters& p) override {
        onSend(name, p);
    }
};

// A straight track along x: parking at 0, the previous zone at 5, the next zone at 10. At the
// default speed of 2.5 and frames of 0.125 s the loader walks 0.3125 per frame, so a 5-unit leg
// takes 16 frames and a timed step of 1 s takes 8 (all exact in binary floating point).
class LoaderTest : public ::testing::Test {
protected:
    // A power of two, so that sums of frames stay exact and tests may compare timers, progress and
    // positions with == instead of a tolerance.
    static constexpr float FRAME = 0.125f;

    // The store and the analytics client are installed before the world exists, so that components
    // find them from their first moment. The counters and traces are cleared here as well because
    // some tests call TearDown and SetUp in the middle of their body to start from frame 0 again.
    void SetUp() override {
        store = std::make_unique<engine::MemoryPreferenceStore>();
        engine::Platform::SetPreferences(store.get());
        engine::Platform::SetAnalytics(&analytics);
        engine::Random::Seed(3);
        frame = 0;
        pointCount = 0;
        trace.clear();
        traceFrames.clear();
        Bank::ResetInstance();
        ProductionHooks::Reset();
        world = std::make_unique<engine::World>();
        manager = &world->CreateObject("GameManager").AddComponent<GameManager>();
        manager->saveInterval = 0; // what each change writes, at the end of its frame
        crate = &world->CreateTemplateObject("Crate");
        crate->AddComponent<Cargo>();
        world->RegisterTemplate("Crate", *crate);
        assets = std::make_unique<engine::AssetLibrary>();
        blocks = &assets->Add("LoaderSpeedBlocks", std::make_unique<UpgradeBlocksConfig>());
        // The two blocks meet at level 3: the step that reaches level 3 still uses the first
        // block's multiplier 2, and only then does the loader stand in the block with multiplier
        // 4.
        blocks->upgradeBlocks = {{0, 3, 2.0f}, {3, 10, 4.0f}};
        info = &assets->Add("LoaderInfo", std::make_unique<LoaderInfo>());
        info->id = "loader_1";
        info->speedUpgradeBlocks = engine::AssetRef<UpgradeBlocksConfig>(blocks);
        // Five slots each, which sets how many items a test needs to fill a zone.
        from = &AddZone("From", 5);
        to = &AddZone("To", 5);
    }
    // The world goes first, while the assets, preferences and analytics that its components use
    // are still in place. The platform pointers are cleared last, since they point to members of
    // this fixture.
    void TearDown() override {
        world.reset();
        assets.reset();
        Bank::ResetInstance();
        ProductionHooks::Reset();
        engine::Platform::SetAnalytics(nullptr);
        engine::Platform::SetPreferences(nullptr);
    }

    // Builds the zone in the current world from the current crate template, so after a change of
    // world crate has to be replaced before this is called.
    CargoZone& AddZone(const std::string& name, int slotCount) {
        return BuildCargoZone(*world, name, slotCount, *crate);
    }

    // Each point gets an object of its own, numbered by pointCount so that names do not repeat.
    // The object belongs to the current world, and the reference returned is meant for a loader of
    // that same world.
    engine::Ref<engine::Transform> Point(float x) {
        engine::SceneObject& p = world->CreateObject("P" + std::to_string(pointCount++));
        p.transform().SetPosition({x, 0, 0});
        return engine::Ref<engine::Transform>(&p.transform());
    }

    // Adds the loader to an inactive object and activates it only when its info, zones, routes and
    // the trace listener are set. Otherwise it would start without them, and the first "parking",
    // which it enters during activation when the game is already running, would be missing from
    // trace.
    Loader& AddLoader(const std::string& name = "Loader") {
        engine::SceneObject& object = world->CreateObject(name);
        object.SetActive(false);
        Loader& loader = object.AddComponent<Loader>();
        loader.info = engine::AssetRef<LoaderInfo>(info);
        loader.zoneFrom = from;
        loader.zoneTo = to;
        // Passing a point halfway must cost no time: 2.5 units take 8 frames, so two such legs
        // still take 16.
        loader.routFromParkingToPrevZone.points = {Point(2.5f), Point(5)};
        loader.routFromPrevZoneToNextZone.points = {Point(10)};
        loader.routFromNextZoneToPrevZone.points = {Point(5)};
        // The first leg home, from 10 to 4, is 6 units or 19.2 frames. The 20th frame therefore
        // has to spend its rest on the next leg; if that rest were dropped, the way home would
        // take 20 + 13 = 33 frames instead of 32.
        loader.routFromNextZoneToParking.points = {Point(4), Point(0)};
        // Used when the loader leaves its parking place with a load already aboard: it goes
        // straight to the next zone and does not call at the previous one.
        loader.routFromParkingToNextZone.points = {Point(10)};
        loader.OnLoaderBehaviorChangedEvent.Subscribe([this](Loader&, LoaderBehavior* b) {
            // A change to no behaviour arrives as a null pointer and is recorded as "none", so
            // tests can count such changes too.
            trace.push_back(b ? b->id() : "none");
            traceFrames.push_back(frame);
        });
        object.SetActive(true);
        return loader;
    }

    // A new launch over the same store, with the zones made again (empty of items).
    void Relaunch() {
        // The old world is destroyed before the bank is reset and the new world is made. The store
        // and the assets stay, so the saved records and the configuration carry over; frame and
        // traceFrames run on, and only trace starts empty. The caller adds the loader again.
        world.reset();
        Bank::ResetInstance();
        world = std::make_unique<engine::World>();
        world->CreateObject("GameManager").AddComponent<GameManager>();
        crate = &world->CreateTemplateObject("Crate");
        crate->AddComponent<Cargo>();
        world->RegisterTemplate("Crate", *crate);
        from = &AddZone("From", 5);
        to = &AddZone("To", 5);
        trace.clear();
    }

    // Callers leave enough free slots. Two calls with 2 and 3, for example, make a zone of five
    // slots exactly full.
    void Fill(CargoZone& zone, int count) {
        for (int i = 0; i < count; ++i)
            zone.PushCargo();
    }
    // Counts occupied slots rather than asking the zone for a total, so the result comes from the
    // slots themselves; each non-empty slot adds 1 through its bool.
    static int Held(const CargoZone& zone) {
        int held = 0;
        for (const auto& slot : zone.slots)
            held += !slot->isEmpty();
        return held;
    }
    // The counter rises before the step, so a change that happens in the first step is recorded as
    // frame 1, and one that happens before any step as frame 0.
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            ++frame;
            world->Step(FRAME);
        }
    }
    // Steps until the loader's behaviour has the id (at most `limit` frames).
    void RunUntil(const Loader& loader, const std::string& id, int limit = 500) {
        // The id is tested before stepping, so a loader that is already in the behaviour takes no
        // frame. To wait for the next visit to the same behaviour, a test must first wait for
        // another one in between.
        for (int i = 0; i < limit && !(loader.myBehavior() && loader.myBehavior()->id() == id); ++i)
            Run(1);
        // A failed ASSERT leaves this helper but not the test that called it, so the test's later
        // checks still run and may fail as well.
        ASSERT_TRUE(loader.myBehavior() && loader.myBehavior()->id() == id) << "never reached " << id;
    }
    // Reads the stored text and not the live zone. A zone without a record gives -1, which keeps
    // "never saved" apart from a saved amount of 0.
    int SavedZone(const std::string& id) const {
        const auto record = nlohmann::json::parse(store->GetString(CargoZoneData::STORAGE_KEY));
        for (const auto& s : record["states"])
            if (s["cargoZoneId"] == id)
                return s["cargoAmount"].get<int>();
        return -1;
    }
    nlohmann::json SavedLoader() const {
        const auto record = nlohmann::json::parse(store->GetString(LoadersData::STORAGE_KEY));
        for (const auto& s : record["statesMap"])
            if (s["loaderId"] == info->id)
                return s;
        // Becomes a JSON null. Indexing it by a key gives null again, so a missing record fails a
        // comparison with a number instead of passing as 0.
        return nullptr;
    }

    // Members are destroyed in reverse order, so the world goes before the analytics client, the
    // store and the assets, the same order that TearDown keeps.
    std::unique_ptr<engine::AssetLibrary> assets;
    std::unique_ptr<engine::MemoryPreferenceStore> store;
    engine::CapturingAnalyticsClient analytics;
    std::unique_ptr<engine::World> world;
    // These raw pointers own nothing. manager, crate, from and to point into the world, blocks and
    // info into the assets, so a test that replaces the world must set crate and both zones again
    // before it adds a loader.
    GameManager* manager = nullptr;
    engine::SceneObject* crate = nullptr;
    UpgradeBlocksConfig* blocks = nullptr;
    LoaderInfo* info = nullptr;
    CargoZone* from = nullptr;
    CargoZone* to = nullptr;
    int pointCount = 0;
    int frame = 0;
    // Behaviour ids in order of change; traceFrames holds the frame of each at the same index. The
    // indices agree only until trace is cleared on its own, as Relaunch does.
    std::vector<std::string> trace;
    std::vector<int> traceFrames;
};

TEST_F(LoaderTest, CarriesEverythingInTripsOfItsCapacityThenParks) {
    // Base and maximum are set to the same value so that a loader without a saved record starts
    // with exactly this capacity. It must happen before AddLoader, because the state takes its
    // capacity from the configuration when it is made.
    info->capacityBase = info->capacityMax = 2;
    Fill(*from, 3);
    engine::CapturingLogSink log;
    Loader& loader = AddLoader();
    int unloads = 0;
    loader.OnLoaderUnloadedEvent.Subscribe([&](Loader&) { ++unloads; });
    Run(200);

    EXPECT_EQ(trace, (std::vector<std::string>{"parking", "walk_from_parking", "load_cargo",
                                               "walk_from_prev_zone", "unload_cargo", "walk_from_next_zone",
                                               "load_cargo", "walk_from_prev_zone", "unload_cargo",
                                               "walk_from_next_zone", "parking"}));
    // Out at frame 1 (the walk starts the frame after); 16 frames to the zone; 2 items x 8 frames;
    // 16 frames on; 2 x 8 unloading; 16 back; 1 x 8; 16 on; 1 x 8; 32 frames over two points home.
    EXPECT_EQ(traceFrames, (std::vector<int>{0, 1, 17, 33, 49, 65, 81, 89, 105, 113, 145}));
    EXPECT_EQ(Held(*from), 0);
    EXPECT_EQ(Held(*to), 3);
    // The event comes once per item, not once per trip: the trips carry 2 and 1 items, which makes
    // 3. The log line counted below follows the same rule, while the load behaviour is entered
    // once per trip and so twice.
    EXPECT_EQ(unloads, 3);
    EXPECT_EQ(loader.state()->cargoAmount, 0);
    EXPECT_EQ(loader.transform().position(), glm::vec3(0, 0, 0));
    EXPECT_EQ(log.Count("LOADER: Cargo unloaded: True"), 3u);
    EXPECT_EQ(log.Count("LOADER (this.name): New behavior enabled: LoaderBehaviorLoadCargo"), 2u);
    EXPECT_EQ(SavedZone("From"), 0);
    EXPECT_EQ(SavedZone("To"), 3);
    EXPECT_EQ(SavedLoader()["cargoAmount"], 0) << "each push is saved together with the loader's new load";
}

TEST_F(LoaderTest, LoadsUpToItsCapacityOrWhatTheZoneHolds) {
    struct Case {
        // The loader takes the smaller of its capacity and the zone's content, at 8 frames an
        // item: capacity 3 with 5 in the zone gives 3 loaded, 2 left and 24 frames.
        int capacity, inZone, loaded, left, loadFrames;
    };
    for (const Case c : {Case{3, 5, 3, 2, 24}, Case{3, 1, 1, 0, 8}, Case{1, 2, 1, 1, 8}}) {
        SCOPED_TRACE(testing::Message() << "capacity " << c.capacity << ", zone " << c.inZone);
        // Each case starts from a new world, store and frame count; otherwise the saved loader of
        // the case before would bring along its capacity and load.
        TearDown();
        SetUp();
        info->capacityBase = info->capacityMax = c.capacity;
        Fill(*from, c.inZone);
        Loader& loader = AddLoader();
        // The behaviour object exists before the loader enters it, so the listener can be attached
        // early and misses no progress report.
        auto& load = *loader.GetBehavior<LoaderBehaviorLoadCargo>();
        std::vector<float> progress;
        load.OnProgressChangedEvent.Subscribe(
            [&](ILoaderBehaviorLoadOrUnload&, float p) { progress.push_back(p); });
        RunUntil(loader, "load_cargo");
        // Taken in the frame in which the behaviour is entered. Its timer first moves in the next
        // frame, so the difference is the loading time alone.
        const int start = frame;
        RunUntil(loader, "walk_from_prev_zone");
        EXPECT_EQ(frame - start, c.loadFrames);
        EXPECT_EQ(loader.state()->cargoAmount, c.loaded);
        EXPECT_EQ(Held(*from), c.left);
        // Each item's progress falls from just under full to exactly 0.
        ASSERT_EQ(progress.size(), static_cast<std::size_t>(c.loadFrames));
        // The first report comes after one frame of the 1 s step, 1 - 0.125 = 0.875. There is one
        // report per frame, which is why their number equals loadFrames.
        EXPECT_EQ(progress.front(), 0.875f);
        EXPECT_EQ(progress.back(), 0.0f);
    }
}

TEST_F(LoaderTest, WaitsAtAFullZoneAndParksWithWhatItCouldNotUnload) {
    info->capacityBase = info->capacityMax = 3;
    Fill(*from, 3);
    Fill(*to, 2);
    Loader& loader = AddLoader();
    // Stops in the frame of arrival, before a first item can be unloaded. The loader has 3 items
    // aboard, and the next zone holds 2 of 5, so the 3 added next fill it.
    RunUntil(loader, "unload_cargo");
    Fill(*to, 3); // the zone fills while the loader walks there
    Run(30);
    EXPECT_EQ(loader.myBehavior()->id(), "unload_cargo") << "it waits at the full zone";
    // The step of 1 s ran out after 8 of the 30 frames, and the timer stays at 0 instead of
    // starting again. That is why the freed slot is used in the very next frame and not after
    // another second.
    EXPECT_EQ(loader.GetBehavior<LoaderBehaviorUnloadCargo>()->timer, 0.0f);
    EXPECT_EQ(loader.state()->cargoAmount, 3);

    to->PullCargo(); // one slot frees: one item goes in, then the full zone sends it home
    Run(1);
    EXPECT_EQ(loader.state()->cargoAmount, 2);
    EXPECT_EQ(loader.myBehavior()->id(), "walk_from_next_zone");
    RunUntil(loader, "parking");
    Run(50);
    EXPECT_EQ(loader.myBehavior()->id(), "parking") << "nothing to do while the next zone is full";

    // The previous zone is empty by now, so the 2 items still aboard are the loader's one reason
    // to leave. One free slot takes one of them, the zone is full again, and the loader goes home
    // with the last.
    to->PullCargo();
    Run(1);
    ASSERT_EQ(loader.myBehavior()->id(), "walk_from_parking");
    EXPECT_TRUE(loader.GetBehavior<LoaderBehaviorWalkFromParking>()->movingToUnload);
    RunUntil(loader, "walk_from_next_zone");
    EXPECT_EQ(loader.state()->cargoAmount, 1);
    EXPECT_TRUE(to->isFull());
}

TEST_F(LoaderTest, StaysParkedUntilThereIsCargoAndRestartsParkedWithItsLoad) {
    Loader& loader = AddLoader();
    Run(30);
    EXPECT_EQ(trace, std::vector<std::string>{"parking"});
    EXPECT_EQ(loader.transform().position(), glm::vec3(0));

    // Changed only after the loader's state was made with capacity 1. The running loader and its
    // saved record keep the 1, which the check after the restart relies on.
    info->capacityBase = info->capacityMax = 2;
    Fill(*from, 1);
    RunUntil(loader, "walk_from_prev_zone");
    EXPECT_EQ(loader.state()->cargoAmount, 1);

    // The pull's write of the records already carries the load, so a restart at any moment neither
    // loses the item nor finds it twice; a new launch takes it up parked and goes to unload it.
    EXPECT_EQ(SavedZone("From"), 0);
    EXPECT_EQ(SavedLoader()["cargoAmount"], 1);
    Relaunch();
    Loader& again = AddLoader();
    EXPECT_EQ(again.state()->cargoAmount, 1);
    EXPECT_EQ(again.state()->capacity, 1) << "the saved capacity, not the changed configuration";
    // One frame is enough: a load of 1 and a next zone with room make the parked loader set out at
    // once, by the direct route.
    Run(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"parking", "walk_from_parking"}));
    EXPECT_TRUE(again.GetBehavior<LoaderBehaviorWalkFromParking>()->movingToUnload);
}

// Capacity levels have a price each up to capacityMax; a saved level beyond them (or below 0) is taken as
// the nearest one, once, with a line, so that the upgrade popup finds a price.
TEST_F(LoaderTest, ASavedCapacityLevelOutsideItsPricesIsTakenAsTheNearestOne) {
    // Levels run from 0 to capacityMax, so a maximum of 3 needs four prices. The saved level 7 has
    // none; taken as 3 it finds the last one, 40.
    info->capacityMax = 3;
    info->capacityLevelPrices = {BigNumber(10), BigNumber(20), BigNumber(30), BigNumber(40)};
    world.reset(); // before the text is stored: nothing may write over it
    store->SetString(LoadersData::STORAGE_KEY,
                     R"({"statesMap":[{"loaderId":"loader_1","speed":2.5,"capacity":3,"cargoAmount":0,)"
                     R"("stateId":"parking","capacityLevel":7,"levelSpeed":0,"currentUpgradeBlockSpeed":)"
                     R"({"firstLevel":0,"lastLevel":3,"multipliyer":2.0},"isActive":true}]})");
    Relaunch();
    engine::CapturingLogSink log;
    Loader& loader = AddLoader();
    EXPECT_EQ(loader.state()->capacityLevel, 3);
    EXPECT_EQ(log.Errors(),
              std::vector<std::string>{"LOADER: LOADERS_DATA: loader 'loader_1': capacityLevel 7 is "
                                       "outside 0..3, so it is taken as 3"});
    EXPECT_EQ(info->GetPriceOfCapacity(loader.state()->capacityLevel), 40);
}

// A loader's capacity rises by one per level up to capacityMax, and it never carries more than its
// capacity: a saved value beyond is taken as the most, once, with a line, and saved so.
TEST_F(LoaderTest, ASavedCapacityOrLoadBeyondWhatTheLoaderCarriesIsTakenAsTheMost) {
    struct Case {
        int capacity, cargo, capacityAfter, cargoAfter;
        std::vector<std::string> lines;
    };
    // The capacity is corrected before the load and the load is measured against the corrected
    // value: with 7 and 7 the capacity becomes 3 first, and then 7 items become 3. The last case,
    // within both limits, must log nothing.
    const Case cases[] = {
        {7, 0, 3, 0, {"capacity 7 is above the largest capacity 3, so it is taken as 3"}},
        {7,
         7,
         3,
         3,
         {"capacity 7 is above the largest capacity 3, so it is taken as 3",
          "cargoAmount 7 is above the capacity 3, so it is taken as 3"}},
        {3, 2, 3, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capacity);
        info->capacityBase = 1;
        info->capacityMax = 3;
        info->capacityLevelPrices = {BigNumber(10), BigNumber(20), BigNumber(30), BigNumber(40)};
        world.reset(); // before the text is stored: nothing may write over it
        store->SetString(
            LoadersData::STORAGE_KEY,
            R"({"statesMap":[{"loaderId":"loader_1","speed":2.5,"capacity":)" + std::to_string(c.capacity) +
                R"(,"cargoAmount":)" + std::to_string(c.cargo) +
                R"(,"stateId":"parking","capacityLevel":2,"levelSpeed":0,"currentUpgradeBlockSpeed":)"
                R"({"firstLevel":0,"lastLevel":3,"multipliyer":2.0},"isActive":false}]})");
        Relaunch();
        // Declared outside the block so that the lines outlive the sink. The sink itself must be
        // gone before the second launch, which has one of its own.
        std::vector<std::string> lines;
        {
            engine::CapturingLogSink log;
            Loader& loader = AddLoader();
            EXPECT_EQ(loader.state()->capacity, c.capacityAfter);
            EXPECT_EQ(loader.state()->cargoAmount, c.cargoAfter);
            lines = log.Errors();
            // The corrected state reaches the store with this frame. The record says isActive
            // false, so the loader has no behaviour that could change its load in the meantime.
            Run(1);
        }
        // Cuts off the prefix that the lines share, so that the cases above need to spell out only
        // the part that differs.
        for (std::string& line : lines)
            line.erase(0, std::string("LOADER: LOADERS_DATA: loader 'loader_1': ").size());
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(SavedLoader()["capacity"], c.capacityAfter);
        EXPECT_EQ(SavedLoader()["cargoAmount"], c.cargoAfter);
        // The second launch reads what the first one wrote. No line this time means that the
        // corrected values were stored, not merely used in memory.
        Relaunch();
        engine::CapturingLogSink again;
        AddLoader();
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(again.Errors().empty()) << again.Errors().front();
    }
}

TEST_F(LoaderTest, StartResumesExactlyWhereStopHeldIt) {
    info->capacityBase = info->capacityMax = 2;
    Fill(*from, 2);
    // An undisturbed run gives the frame of arrival at the next zone. The second run has the same
    // set-up plus 13 and 9 stopped frames, so it must arrive exactly 22 frames later; a lost or
    // repeated part of a walk or a timer would show as a different number.
    Loader& reference = AddLoader("Reference");
    RunUntil(reference, "unload_cargo");
    const int referenceArrival = frame;

    TearDown();
    SetUp();
    info->capacityBase = info->capacityMax = 2;
    Fill(*from, 2);
    Loader& loader = AddLoader();
    // The first frame only sets out, so 6 frames of walking have been done: 6 x 0.3125 = 1.875
    // units, short of the first point at 2.5.
    Run(7); // mid-walk
    const glm::vec3 heldAt = loader.transform().position();
    engine::CapturingLogSink log;
    loader.StopLoader();
    Run(13);
    EXPECT_EQ(loader.transform().position(), heldAt);
    loader.StartLoader();
    EXPECT_EQ(loader.myBehavior(), loader.GetBehavior<LoaderBehaviorWalkFromParking>());
    EXPECT_EQ(log.Count("LOADER (this.name): New behavior enabled: LoaderBehaviorIdle"), 1u);
    EXPECT_EQ(log.Messages().size(), 1u) << "a resume switches without Enter and without a log line";

    RunUntil(loader, "load_cargo");
    // Half of the 8 frames that one item takes, so a timer that started again on resuming would
    // differ from the saved value and also delay the arrival.
    Run(4); // mid-timer
    const float timer = loader.GetBehavior<LoaderBehaviorLoadCargo>()->timer;
    loader.StopLoader();
    loader.StopLoader(); // a second stop must not make the idle state the one to resume
    Run(9);
    loader.StartLoader();
    EXPECT_EQ(loader.GetBehavior<LoaderBehaviorLoadCargo>()->timer, timer);
    RunUntil(loader, "unload_cargo");
    EXPECT_EQ(frame, referenceArrival + 13 + 9);
    EXPECT_EQ(trace.back(), "unload_cargo");
}

// A start without a stop before it (a running loader, or one whose stop was in an earlier session,
// as a restarted tutorial step may do) leaves the loader doing what it does.
TEST_F(LoaderTest, StartingALoaderThatIsNotStoppedChangesNothing) {
    info->capacityBase = info->capacityMax = 2;
    Fill(*from, 2);
    Loader& loader = AddLoader();
    loader.StartLoader();
    EXPECT_EQ(loader.myBehavior(), loader.GetBehavior<LoaderBehaviorParking>());
    Run(7);
    const glm::vec3 at = loader.transform().position();
    loader.StartLoader();
    EXPECT_EQ(loader.myBehavior(), loader.GetBehavior<LoaderBehaviorWalkFromParking>());
    // The behaviour's identity alone would not show a loader that stands still, so one more frame
    // has to move it.
    Run(1);
    EXPECT_NE(loader.transform().position(), at);

    // A stop and a start, then a second start: still walking, and it delivers both items.
    loader.StopLoader();
    // The first start uses up what the stop had remembered. The second finds nothing to resume and
    // must not put "no behaviour" in place of the walk, which the count of "none" at the end
    // checks.
    loader.StartLoader();
    loader.StartLoader();
    EXPECT_EQ(loader.myBehavior(), loader.GetBehavior<LoaderBehaviorWalkFromParking>());
    RunUntil(loader, "parking");
    EXPECT_EQ(Held(*to), 2);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "none"), 0);
}

TEST_F(LoaderTest, ALongFrameNeverMakesItMissOrPassAPoint) {
    info->capacityBase = info->capacityMax = 1;
    Fill(*from, 1);
    Loader& loader = AddLoader();
    // These steps call the world directly and leave frame as it is, so traceFrames means nothing
    // in this test.
    world->Step(FRAME); // sets out; the walk runs from the next frame
    // 10 s at 2.5 units/s is a 25-unit step: far more than the 5 units to the zone over two points.
    world->Step(10.0f);
    EXPECT_EQ(loader.myBehavior()->id(), "load_cargo");
    EXPECT_EQ(loader.transform().position(), glm::vec3(5, 0, 0));
    // One step does the work of one behaviour at most. The time left after the arrival is not
    // passed on, so loading, walking and unloading each need a step of their own, however long it
    // is.
    world->Step(10.0f);
    EXPECT_EQ(loader.myBehavior()->id(), "walk_from_prev_zone");
    world->Step(10.0f);
    EXPECT_EQ(loader.myBehavior()->id(), "unload_cargo");
    EXPECT_EQ(loader.transform().position(), glm::vec3(10, 0, 0));
    // The first of these two steps unloads, the second walks the 10 units home over both points.
    world->Step(10.0f);
    world->Step(10.0f);
    EXPECT_EQ(loader.myBehavior()->id(), "parking");
    EXPECT_EQ(loader.transform().position(), glm::vec3(0, 0, 0));
    EXPECT_EQ(Held(*to), 1);
}

TEST_F(LoaderTest, ArrivingWithNothingPushesNothingAndGoesOn) {
    info->capacityBase = info->capacityMax = 2;
    Fill(*from, 1);
    Loader& loader = AddLoader();
    RunUntil(loader, "load_cargo");
    // 5 of the 8 frames for the item have passed, so the zone becomes empty before the loader
    // takes anything from it. The loader then makes the whole round with no load.
    Run(5);
    from->PullCargo(); // someone else empties the zone while the loader loads
    int unloads = 0;
    loader.OnLoaderUnloadedEvent.Subscribe([&](Loader&) { ++unloads; });
    engine::CapturingLogSink log;
    RunUntil(loader, "walk_from_prev_zone");
    EXPECT_EQ(loader.state()->cargoAmount, 0);
    RunUntil(loader, "walk_from_next_zone");
    RunUntil(loader, "parking");
    EXPECT_EQ(Held(*to), 0);
    EXPECT_EQ(unloads, 0);
    EXPECT_EQ(loader.state()->cargoAmount, 0);
    EXPECT_EQ(log.Count("LOADER: Cargo unloaded: True"), 0u);
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(LoaderTest, AZoneListenerThatFailsNeitherLosesNorDoublesAnItem) {
    info->capacityBase = info->capacityMax = 2;
    Fill(*from, 1);
    Loader& loader = AddLoader();
    // Both fail after the slot has changed, so the item has moved all the same.
    from->OnCargoPulledEvent.Subscribe([](CargoZone&, ICargo&) { throw std::runtime_error("pulled"); });
    to->OnCargoPushedEvent.Subscribe([](CargoZone&, ICargo&, int) { throw std::runtime_error("pushed"); });
    engine::CapturingLogSink log;
    RunUntil(loader, "walk_from_prev_zone");
    EXPECT_EQ(loader.state()->cargoAmount, 1) << "the pulled item is aboard";
    RunUntil(loader, "parking");
    EXPECT_EQ(loader.state()->cargoAmount, 0) << "the pushed item is no longer aboard";
    EXPECT_EQ(Held(*from), 0);
    EXPECT_EQ(Held(*to), 1);
    EXPECT_EQ(SavedZone("To"), 1);
    EXPECT_EQ(SavedLoader()["cargoAmount"], 0);
    // Each thrown exception ends as one error line, one for the pull and one for the push; neither
    // gets out of the world's step.
    EXPECT_EQ(log.Errors().size(), 2u);
}

TEST_F(LoaderTest, ALoaderMadeBeforeTheManagerStartsWithTheGame) {
    // Starts again with a world that has no manager. A loader activated in it has to wait for the
    // game to start, so its state and behaviour stay null until then.
    world.reset();
    world = std::make_unique<engine::World>();
    crate = &world->CreateTemplateObject("Crate");
    crate->AddComponent<Cargo>();
    world->RegisterTemplate("Crate", *crate);
    from = &AddZone("From", 5);
    to = &AddZone("To", 5);
    Loader& broken = AddLoader("Broken");
    // Taken away after activation but before the game starts, so the failure happens inside the
    // start event. The loader subscribed after it must still be started.
    broken.info = {}; // fails when the game starts, before the loader made after it
    Loader& loader = AddLoader();
    EXPECT_EQ(loader.state(), nullptr);
    EXPECT_EQ(loader.myBehavior(), nullptr);
    engine::CapturingLogSink log;
    world->CreateObject("GameManager").AddComponent<GameManager>();
    Run(1);
    ASSERT_NE(loader.state(), nullptr);
    EXPECT_EQ(trace, std::vector<std::string>{"parking"});
    EXPECT_EQ(broken.state(), nullptr);
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"LOADER: Broken has no LoaderInfo"});
    EXPECT_EQ(SavedLoader()["loaderId"], "loader_1");
    // The event is static and outlives any world. Both loaders, the failed one too, must have let
    // go of it, or it would later call into destroyed objects.
    EXPECT_EQ(GameManager::OnGameStartedEvent.Count(), 0u);
}

TEST_F(LoaderTest, AFullLoaderMadeToLoadTakesNothingAndSaysSo) {
    Fill(*from, 3);
    Loader& loader = AddLoader();
    RunUntil(loader, "walk_from_prev_zone"); // carries its one item
    // Forces a state that the loader's own rules do not lead to: it carries 1 item at capacity 1
    // and is sent to load again, while the zone still holds 2.
    loader.SetBehavior<LoaderBehaviorLoadCargo>();
    engine::CapturingLogSink log;
    const std::string refusal = "LOADER: You cannot load more cargo than your capacity. Loader";
    Run(30);
    EXPECT_EQ(log.Count(refusal), 1u) << "refused every frame from the 8th, said once";
    EXPECT_EQ(Held(*from), 2) << "the refused steps take nothing from the zone";
    EXPECT_EQ(loader.state()->cargoAmount, 1);
    // Another load is another state: said once more.
    loader.state()->cargoAmount = 2;
    Run(10);
    EXPECT_EQ(log.Count(refusal), 2u);
    EXPECT_EQ(Held(*from), 2);
}

TEST_F(LoaderTest, AnInactiveLoaderStandsStillUntilClicked) {
    info->activeFromStart = false;
    Loader& loader = AddLoader();
    Fill(*from, 1);
    Run(10);
    EXPECT_EQ(loader.myBehavior(), nullptr);
    EXPECT_FALSE(SavedLoader()["isActive"]);
    // Stopping and starting must not wake a loader that has never been activated: what was held is
    // "no behaviour", and that is what the start brings back.
    loader.StopLoader();
    loader.StopLoader(); // the second stop keeps the first one's "no behaviour"
    loader.StartLoader();
    EXPECT_EQ(loader.myBehavior(), nullptr);
    // The stops and the start above may have left entries, and the next check wants the ones of
    // the click alone.
    trace.clear();

    int popups = 0, scrollerResets = 0;
    bool overControl = true;
    // The hooks refer to locals of this test, so they are of use only while its body runs;
    // TearDown resets them. popups rises only when the popup is asked for with this very loader.
    ProductionHooks::pointerOverControl = [&] { return overControl; };
    ProductionHooks::openLoaderUpgradePopup = [&](Loader& l) { popups += &l == &loader; };
    ProductionHooks::disableAndResetMapScroller = [&] { ++scrollerResets; };
    loader.OnPointerClick(engine::PointerEvent{});
    EXPECT_EQ(loader.myBehavior(), nullptr) << "a touch over a control is not a click on the map";

    overControl = false;
    // The first click that counts activates the loader and opens no popup. Only a click on a
    // loader that is already active opens it, and that one also resets the map scroller.
    loader.OnPointerClick(engine::PointerEvent{});
    EXPECT_EQ(trace, std::vector<std::string>{"parking"});
    // The state is stored at the end of a frame, so the record can be read only after a step.
    Run(1);
    EXPECT_TRUE(SavedLoader()["isActive"]);
    EXPECT_EQ(popups, 0);
    loader.OnPointerClick(engine::PointerEvent{});
    EXPECT_EQ(popups, 1);
    EXPECT_EQ(scrollerResets, 1);
    Run(1);
    EXPECT_EQ(loader.myBehavior()->id(), "walk_from_parking");
}

TEST(LoaderInfoTest, RejectsValuesThatWouldStallAReverseOrAnUnpricedLevel) {
    // NaN compares false with everything, so a test for values below zero would let it through; it
    // needs a case of its own.
    const float nan = std::nanf("");
    const std::vector<std::pair<std::string, std::function<void(LoaderInfo&)>>> cases = {
        {"too few capacity prices", [](LoaderInfo& i) { i.capacityMax = 10; }},
        {"negative capacity", [](LoaderInfo& i) { i.capacityBase = -1; }},
        {"negative speed", [](LoaderInfo& i) { i.speedBase = -1; }},
        {"no speed", [nan](LoaderInfo& i) { i.speedBase = nan; }},
        {"negative loading time", [](LoaderInfo& i) { i.loadingTimePerOneCargo = -1; }},
        {"zero price coefficient", [](LoaderInfo& i) { i.coefficientPriceToUpgradeSpeed = 0; }},
        {"negative price coefficient", [](LoaderInfo& i) { i.coefficientPriceToUpgradeSpeed = -1.07f; }},
    };
    // The untouched defaults must load. Each case then spoils a single value of a new LoaderInfo,
    // so the exception can only come from that value.
    LoaderInfo defaults;
    EXPECT_NO_THROW(defaults.OnLoaded());
    for (const auto& [name, spoil] : cases) {
        LoaderInfo info;
        spoil(info);
        EXPECT_THROW(info.OnLoaded(), std::invalid_argument) << name;
    }
}

// Adds what buying levels needs: four capacity prices for the levels 0 to 3, a speed price, a bank
// with nothing in it so that balances can be compared with exact sums, and an object for the
// register that stays inactive until there is a loader to list.
class LoaderLevelUpTest : public LoaderTest {
protected:
    void SetUp() override {
        LoaderTest::SetUp();
        info->priceToUpgradeSpeedBase = BigNumber(1000);
        info->capacityBase = 1;
        info->capacityMax = 3;
        info->capacityLevelPrices = {BigNumber(10), BigNumber(20), BigNumber(30), BigNumber(40)};
        registerObject = &world->CreateObject("Loaders");
        registerObject->SetActive(false);
        Bank::instance().SpendCrypto(Bank::instance().cryptoValue()); // a new game's starting crypto
    }
    Loader& AddRegisteredLoader() {
        Loader& loader = AddLoader();
        // The list is filled before the object is activated, so the register starts with the
        // loader already in it. Level sums are read from this register, so tests that check them
        // must add their loader here.
        registerObject->AddComponent<LoadersRegister>().loaders = {engine::Ref<Loader>(&loader)};
        registerObject->SetActive(true);
        return loader;
    }
    engine::SceneObject* registerObject = nullptr;
};

TEST_F(LoaderLevelUpTest, SpeedLevelUpsPayTheCurveAndStepByTheBlockBeingLeft) {
    Loader& loader = AddRegisteredLoader();
    EXPECT_EQ(info->GetPriceOfSpeed(0), BigNumber(930));
    EXPECT_EQ(info->GetPriceOfSpeed(1), BigNumber(1000));
    // A fixed share from elsewhere: the reported level_sum is these 7 plus the loader's own
    // levels, 10 after the third purchase.
    ProductionHooks::robotsLevelSum = [] { return 7; };
    int refreshes = 0, changes = 0;
    ProductionHooks::refreshLoaderUpgradePopup = [&](Loader&) { ++refreshes; };
    loader.OnStateChangedEvent.Subscribe([&](Loader&) { ++changes; });

    loader.LevelUpSpeed(); // no crypto: nothing at all
    EXPECT_EQ(loader.state()->levelSpeed, 0);
    EXPECT_EQ(refreshes + changes, 0);
    EXPECT_TRUE(analytics.events.empty());

    Bank::instance().AddCrypto(BigNumber(5000));
    // Stores the loader once, so that the callback below finds a record when it reads the level
    // during the first purchase.
    Run(1);
    // The progress report goes out before the state is stored (at the end of the frame).
    std::vector<int> savedLevels;
    CallbackAnalytics seeStore;
    seeStore.onSend = [&](const std::string& name, const engine::AnalyticsParameters& p) {
        analytics.SendEvent(name, p);
        // Each value is the level before the purchase being reported, so the three purchases give
        // 0, 1 and 2. Storing before reporting would give 1, 2 and 3.
        savedLevels.push_back(SavedLoader()["levelSpeed"].get<int>());
    };
    engine::Platform::SetAnalytics(&seeStore);
    engine::CapturingLogSink log;
    loader.LevelUpSpeed();
    EXPECT_FLOAT_EQ(loader.state()->speed, 2.55f);
    EXPECT_EQ(Bank::instance().cryptoValue(), BigNumber(5000 - 930));
    Run(1);
    loader.LevelUpSpeed(); // 1000
    Run(1);
    loader.LevelUpSpeed(); // 1070; level 3 ends the first block: +0.05 x its multiplier 2
    Run(1);
    // The speed is 2.5 + 0.05 + 0.05 + 0.1 = 2.7. The third step takes the multiplier of the block
    // it leaves, not the 4 of the block it enters, although currentUpgradeBlockSpeed has already
    // moved on to the latter.
    EXPECT_EQ(loader.state()->levelSpeed, 3);
    EXPECT_FLOAT_EQ(loader.state()->speed, 2.5f + 0.05f + 0.05f + 0.1f);
    EXPECT_EQ(loader.state()->currentUpgradeBlockSpeed.firstLevel, 3);
    EXPECT_EQ(Bank::instance().cryptoValue(), BigNumber(5000 - 930 - 1000 - 1070));
    EXPECT_EQ(log.Count("LOADER: speed increased. New speed is: 2.55"), 1u);
    EXPECT_EQ(refreshes, 3);
    EXPECT_EQ(changes, 3);
    ASSERT_EQ(analytics.events.size(), 3u);
    EXPECT_EQ(analytics.events[2].parameters,
              (engine::AnalyticsParameters{{"level_sum", "10"}, {"status", "loader_speedlevel_increased"}}));
    EXPECT_EQ(savedLevels, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(SavedLoader()["levelSpeed"], 3);
    EXPECT_EQ(SavedLoader()["currentUpgradeBlockSpeed"]["firstLevel"], 3);
    // seeStore is a local, so the platform must stop pointing to it before the test ends and
    // TearDown destroys the world.
    engine::Platform::SetAnalytics(&analytics);
}

TEST_F(LoaderLevelUpTest, CapacityStopsAtItsMaximumAndTheLastLevelIsBoughtOnce) {
    Loader& loader = AddRegisteredLoader();
    Bank::instance().AddCrypto(BigNumber(1000));
    engine::CapturingLogSink log;
    struct Step {
        int capacity, level, spent;
    };
    int spent = 0;
    // Level 3 still costs 30 although the capacity is already 3. The last two calls find level and
    // capacity at their maximum: nothing is spent and the balance stays at 1000 - 60 = 940, but
    // each is still logged and reported, which makes 4 lines with capacity 3 and 5 events.
    for (const Step s : {Step{2, 1, 10}, Step{3, 2, 20}, Step{3, 3, 30}, Step{3, 3, 0}, Step{3, 3, 0}}) {
        loader.LevelUpCapacity();
        spent += s.spent;
        EXPECT_EQ(loader.state()->capacity, s.capacity);
        EXPECT_EQ(loader.state()->capacityLevel, s.level);
        EXPECT_EQ(Bank::instance().cryptoValue(), BigNumber(1000 - spent));
        Run(1);
        EXPECT_EQ(SavedLoader()["capacityLevel"], s.level);
    }
    EXPECT_EQ(log.Count("LOADER: capacity increased. New capacity is: 3"), 4u);
    ASSERT_EQ(analytics.events.size(), 5u);
    EXPECT_EQ(
        analytics.events.back().parameters,
        (engine::AnalyticsParameters{{"level_sum", "3"}, {"status", "loader_capacitylevel_increased"}}));
    // The three capacity levels alone: the speed level is still 0, and this test sets no hook for
    // the robots' share.
    EXPECT_EQ(LoadersRegister::GetLoadersLevelsSum(), 3);

    // At the maximum a bank that cannot pay entry capacityMax still changes nothing and says nothing.
    Bank::instance().SpendCrypto(Bank::instance().cryptoValue());
    log.Clear();
    loader.LevelUpCapacity();
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_EQ(analytics.events.size(), 5u);
}

} // namespace

// --- visuals on a loader: walking animation and small cargo figures -------------------------

namespace {

// Borrowed pointers into the world; they end with it.
struct LoaderVisuals {
    LoaderSmallCargoInspector* figures = nullptr;
    engine::Animator* animator = nullptr;
};

// Figures in `containers` places along x, from `poolCapacity` copies of the crate; an animator
// with the integer "state".
LoaderVisuals AddVisuals(engine::World& world, engine::AssetLibrary& assets, Loader& loader,
                         engine::SceneObject& crate, int poolCapacity, int containers) {
    LoaderVisuals v;
    engine::SceneObject& body = world.CreateObject("Body", &loader.transform());
    auto& controller = assets.Add("LoaderController", std::make_unique<engine::AnimatorController>());
    controller.parameters = {{"state", engine::AnimatorParameterKind::Int, engine::AnimatorValue::Int(0)}};
    engine::AnimatorState idle;
    idle.name = "Idle";
    // A single state is enough, because the tests read the parameter that LoaderAnimator writes
    // and not the animation that follows from it.
    controller.states = {idle};
    v.animator = &body.AddComponentWith<engine::Animator>([&](engine::Animator& a) {
        a.controller = engine::AssetRef<engine::AnimatorController>(&controller);
    });
    body.AddComponentWith<LoaderAnimator>([&](LoaderAnimator& a) {
        a._animator = v.animator;
        a._myLoader = &loader;
    });
    std::vector<engine::Ref<engine::Transform>> places;
    for (int i = 0; i < containers; ++i) {
        engine::SceneObject& place = world.CreateObject("Place" + std::to_string(i), &body.transform());
        // Local positions under the body, which itself sits at the loader's origin. A figure in
        // container 2 is therefore found at the loader's position plus (2, 1, 0).
        place.transform().SetLocalPosition({float(i), 1, 0});
        places.emplace_back(&place.transform());
    }
    // The pool is made, or refused, while the component is being added, so these fields have to be
    // set in the callback. The capacity and the number of containers are passed separately to let
    // a test make them disagree.
    v.figures = &body.AddComponentWith<LoaderSmallCargoInspector>([&](LoaderSmallCargoInspector& s) {
        s.myLoader = &loader;
        s.cargoTemplates = {engine::TemplateRef{engine::Ref<engine::SceneObject>(&crate)}};
        s.poolCapacity = poolCapacity;
        s.containers = places;
    });
    return v;
}

// Gives the index of a container once for each visible figure in it, so two figures in one
// container would appear as a repeated number and not pass unnoticed.
std::vector<int> ShownFigures(const LoaderSmallCargoInspector& s) {
    std::vector<int> shown;
    for (std::size_t i = 0; i < s.containers.size(); ++i)
        for (engine::Transform* child : s.containers[i]->children())
            if (child->sceneObject().activeInHierarchy())
                shown.push_back(int(i));
    return shown;
}

} // namespace

TEST_F(LoaderTest, FiguresFillContainersInOrderAndAnUnloadHidesTheLastOne) {
    info->capacityBase = info->capacityMax = 3;
    Fill(*from, 3);
    Loader& loader = AddLoader();
    LoaderVisuals v = AddVisuals(*world, *assets, loader, *crate, 3, 3);
    EXPECT_EQ(loader.poolCargoSmallVisual, v.figures->pool());
    // Each figure sits in its container, at the container's place.
    EXPECT_EQ(v.figures->containers[2]->GetChild(0)->position(),
              loader.transform().position() + glm::vec3(2, 1, 0));
    EXPECT_TRUE(ShownFigures(*v.figures).empty());

    RunUntil(loader, "walk_from_parking");
    Run(1);
    EXPECT_EQ(v.animator->GetInteger("state"), LoaderAnimator::STATE_WALK);
    RunUntil(loader, "load_cargo");
    EXPECT_EQ(v.animator->GetInteger("state"), LoaderAnimator::STATE_IDLE);
    std::vector<std::vector<int>> afterEachItem;
    for (int i = 0; i < 3; ++i) {
        // Loading was entered in the last frame run, so each group of 8 frames ends exactly when
        // one more item has been taken.
        Run(8); // one item per second
        afterEachItem.push_back(ShownFigures(*v.figures));
    }
    EXPECT_EQ(afterEachItem, (std::vector<std::vector<int>>{{0}, {0, 1}, {0, 1, 2}}));
    RunUntil(loader, "unload_cargo");
    // One item of the three leaves, and the figure put in last is the one hidden, so the
    // containers stay filled from the front without a gap.
    Run(8);
    EXPECT_EQ(ShownFigures(*v.figures), (std::vector<int>{0, 1}));
}

TEST_F(LoaderTest, FiguresRunningOutShowWhatFitsAndLogOnceInsteadOfThrowingInThePull) {
    info->capacityBase = info->capacityMax = 3;
    Fill(*from, 3);
    Loader& loader = AddLoader();
    engine::CapturingLogSink log;
    // Two figures and two containers agree, so the pool is accepted, but the loader carries three
    // items. The third has no figure left.
    LoaderVisuals v = AddVisuals(*world, *assets, loader, *crate, 2, 2);
    RunUntil(loader, "walk_from_prev_zone");
    EXPECT_EQ(ShownFigures(*v.figures), (std::vector<int>{0, 1}));
    // The figures are shown in the course of the pull, so an exception from them would disturb the
    // loading itself; a shortage may cost a warning but not the item.
    EXPECT_EQ(loader.state()->cargoAmount, 3); // the third pull went through
    EXPECT_EQ(Held(*from), 0);
    int warnings = 0;
    for (const auto& e : log.entries())
        warnings += e.level == engine::LogLevel::Warning;
    EXPECT_EQ(warnings, 1);
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(LoaderTest, FiguresWithoutAContainerEachAreRefusedWithTheMessage) {
    Loader& loader = AddLoader();
    engine::CapturingLogSink log;
    LoaderVisuals v = AddVisuals(*world, *assets, loader, *crate, 3, 2);
    EXPECT_EQ(v.figures->pool(), nullptr);
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"Cargo pool capacity doesnt equal to containers count"});
    Fill(*from, 1);
    // Long enough to include the pull: 1 frame to set out, 16 to walk and 8 to load put it at
    // frame 25.
    Run(40); // pulls reach a pool-less inspector harmlessly
}

// --- the load/unload progress bar --------------------------------------------------------------

namespace {

struct Bar {
    LoaderProgressBar* bar = nullptr;
    engine::Image* filler = nullptr;
    // Asks for the object's own flag, which does not depend on whether the loader above it is
    // active.
    bool shown() const { return bar->sceneObject().activeSelf(); }
};

Bar AddBar(engine::World& world, Loader& loader) {
    Bar b;
    // The bar is a child of the loader and moves with it. The image comes first because the bar
    // needs a pointer to it when it is set up.
    engine::SceneObject& object = world.CreateObject("Bar", &loader.transform());
    b.filler = &object.AddComponentWith<engine::Image>([](engine::Image& i) { i.filled = true; });
    b.bar = &object.AddComponentWith<LoaderProgressBar>([&](LoaderProgressBar& p) {
        p.myLoader = &loader;
        p.imgFiller = b.filler;
    });
    return b;
}

// A scroller on a camera that looks down, turned a quarter round its vertical axis.
MapTouchScrolling& AddScroller(engine::World& world) {
    engine::SceneObject& object = world.CreateObject("MainCamera");
    object.transform().SetEulerAngles({90, 90, 0});
    object.AddComponent<engine::Camera>();
    return object.AddComponentWith<MapTouchScrolling>(
        [&](MapTouchScrolling& m) { m.transformRoot = &object.transform(); });
}

} // namespace

TEST_F(LoaderTest, ProgressBarShowsFacingTheScreenOnlyWhileItemsAreHandled) {
    info->capacityBase = info->capacityMax = 2;
    Fill(*from, 2);
    const MapTouchScrolling& scroller = AddScroller(*world);
    Loader& loader = AddLoader();
    const Bar b = AddBar(*world, loader);
    EXPECT_FALSE(b.shown());

    RunUntil(loader, "walk_from_parking");
    EXPECT_FALSE(b.shown());
    RunUntil(loader, "load_cargo");
    ASSERT_TRUE(b.shown());
    // The bar comes up empty: its first value arrives with the loading's first progress report,
    // one frame later.
    EXPECT_EQ(b.filler->fillAmount(), 0.0f);
    EXPECT_EQ(b.bar->requiredBehavior(), dynamic_cast<ILoaderBehaviorLoadOrUnload*>(loader.myBehavior()));
    const glm::vec3 forward = b.bar->transform().forward();
    const glm::vec3 expected = scroller.transform().forward();
    EXPECT_NEAR(forward.x, expected.x, 1e-5f);
    EXPECT_NEAR(forward.y, expected.y, 1e-5f);
    EXPECT_NEAR(forward.z, expected.z, 1e-5f);

    // The bar empties over each item's second and jumps back up for the next one.
    std::vector<float> fills;
    // Nine frames cover the 8 of the first item and one of the second, so the last value shows the
    // jump from 0 back to 0.875.
    for (int i = 0; i < 9; ++i) {
        Run(1);
        fills.push_back(b.filler->fillAmount());
    }
    EXPECT_EQ(fills, (std::vector<float>{0.875f, 0.75f, 0.625f, 0.5f, 0.375f, 0.25f, 0.125f, 0.0f, 0.875f}));

    // The switch to the walk hides the bar before the loading reports its end.
    auto* loading = dynamic_cast<ILoaderBehaviorLoadOrUnload*>(loader.myBehavior());
    std::vector<bool> shownAtCompletion;
    loading->OnCompleteProcessEvent.Subscribe(
        [&](ILoaderBehaviorLoadOrUnload&) { shownAtCompletion.push_back(b.shown()); });
    RunUntil(loader, "walk_from_prev_zone");
    // One entry also shows that the end is reported once for the whole loading and not once per
    // item.
    EXPECT_EQ(shownAtCompletion, std::vector<bool>{false});
    EXPECT_EQ(b.bar->requiredBehavior(), nullptr);

    // A stop in the middle of an unload hides it; the start that resumes the unload shows it again.
    RunUntil(loader, "unload_cargo");
    Run(3);
    EXPECT_TRUE(b.shown());
    loader.StopLoader();
    EXPECT_FALSE(b.shown());
    const float before = b.filler->fillAmount();
    Run(4); // a stopped loader reports nothing
    EXPECT_EQ(b.filler->fillAmount(), before);
    loader.StartLoader();
    EXPECT_TRUE(b.shown());
    // Showing the bar again empties it, although the unload goes on from where it was held; the
    // next progress report brings it back in step.
    EXPECT_EQ(b.filler->fillAmount(), 0.0f);
    RunUntil(loader, "parking");
    EXPECT_FALSE(b.shown());
}

TEST_F(LoaderTest, ProgressBarWithoutAScrollerKeepsItsRotationAndSaysSoOnce) {
    info->capacityBase = info->capacityMax = 1;
    // Two items at capacity 1 take two trips, so the bar is shown three times here: for a load, an
    // unload and a load. The missing scroller may be logged on the first of them only.
    Fill(*from, 2);
    Loader& loader = AddLoader();
    const Bar b = AddBar(*world, loader);
    // A turn that is neither the default nor the result of facing a camera, so a rotation reset by
    // the bar would be noticed.
    b.bar->transform().SetLocalEulerAngles({0, 45, 0});
    const glm::quat rotation = b.bar->transform().localRotation();
    engine::CapturingLogSink log;
    RunUntil(loader, "load_cargo");
    EXPECT_TRUE(b.shown());
    RunUntil(loader, "unload_cargo");
    RunUntil(loader, "load_cargo"); // a second shown bar adds no second line
    EXPECT_TRUE(b.shown());
    EXPECT_EQ(b.bar->transform().localRotation(), rotation);
    EXPECT_EQ(log.Errors(), std::vector<std::string>{
                                "LOADER: no map scroller to face; the progress bar keeps its rotation"});
}
