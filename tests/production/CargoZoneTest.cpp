/*
 * Exercises cargo zones in a live engine world: filling and emptying slots, refused operations,
 * saving and restoring counts, and the components that refill a zone, ship its items or react to
 * clicks. The fixture owns a preference store that outlives its world, so replacing the world acts
 * as a restart. Zones raise push and pull events which the fixture records, while the game
 * manager's storage reports count changes that end up as JSON in that store. Deferred work such as
 * destruction and clicks needs a World::Step before its result can be checked.
 */
#include "production/CargoZone.h"
#include "core/CargoZoneData.h"
#include "core/GameManager.h"
#include "engine/AssetLibrary.h"
#include "engine/Log.h"
#include "engine/MemoryPreferenceStore.h"
#include "engine/Platform.h"
#include "engine/Random.h"
#include "engine/SceneLoader.h"
#include "engine/World.h"
#include "production/Cargo.h"
#include "production/CargoSink.h"
#include "production/CargoSlot.h"
#include "production/Polygon.h"
#include "production/RoboSlot.h"

#include "tests/support/CargoZoneBuilder.h"

#include "tests/support/MessageOf.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Asks the slots themselves rather than the zone's counts, one flag per slot in list order.
// Entries are dereferenced without a check, so the list must hold live slots.
std::vector<bool> Filled(const CargoZone& zone) {
    std::vector<bool> out;
    for (const auto& slot : zone.slots)
        out.push_back(!slot->isEmpty());
    return out;
}

int Held(const CargoZone& zone) {
    int held = 0;
    for (bool filled : Filled(zone))
        held += filled;
    return held;
}

class CargoZoneTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Platform::SetPreferences(&store);
        engine::Random::Seed(11);
        NewWorld();
    }
    // The world goes first, while the platform still points at the store. The pointer is then
    // cleared because the store dies with the fixture.
    void TearDown() override {
        world.reset();
        engine::Platform::SetPreferences(nullptr);
    }

    // A restart: everything in memory goes, the preference store stays.
    void NewWorld(bool withCrate = true) {
        // Destroys the old world before the next is constructed; with the assignment alone, the
        // new one would be built while the old still existed.
        world.reset();
        world = std::make_unique<engine::World>();
        if (!withCrate)
            return;
        crate = &world->CreateTemplateObject("Crate");
        crate->AddComponent<Cargo>();
        world->RegisterTemplate("Crate", *crate);
    }

    // The counter is attached after the component exists, so changes raised while AddComponent
    // runs are not in saves.
    GameManager& AddManager() {
        GameManager& manager = world->CreateObject("GameManager").AddComponent<GameManager>();
        manager.gameStorage->cargoZoneData.OnGameDataChanged.Subscribe([this] { ++saves; });
        return manager;
    }

    // Built like the scene loader builds it: reset hooks first, then fields, then creation.
    CargoZone& AddZone(const std::string& name, int slotCount, bool saveState, int poolCount = 10,
                       const std::function<void(CargoZone&)>& configure = {}) {
        // The handlers go on before creation, so pushes made while a saved count is restored are
        // recorded too. configure runs last and can override fields or supply slots of its own.
        return BuildCargoZone(*world, name, slotCount, *crate, [&](CargoZone& zone) {
            zone.saveState = saveState;
            zone.poolCount = poolCount;
            zone.OnCargoPushedEvent.Subscribe(
                [this](CargoZone& z, ICargo&, int index) { pushes.emplace_back(z.name(), index); });
            zone.OnCargoPulledEvent.Subscribe([this](CargoZone& z, ICargo&) { pulls.push_back(z.name()); });
            if (configure)
                configure(zone);
        });
    }

    // Reads what reached the store, not the manager's memory. No value means there is no record or
    // no entry for the id, which keeps "not saved" apart from a saved 0.
    std::optional<int> SavedAmount(const std::string& id) const {
        const std::string text = store.GetString(CargoZoneData::STORAGE_KEY);
        if (text.empty())
            return std::nullopt;
        const nlohmann::json record = nlohmann::json::parse(text);
        for (const auto& state : record["states"])
            if (state["cargoZoneId"] == id)
                return state["cargoAmount"].get<int>();
        return std::nullopt;
    }

    // Leaves a record as an earlier run would have. Tests call it before adding the manager that
    // is to read it.
    void SaveAmounts(const std::vector<std::pair<std::string, int>>& amounts) {
        // Starting from an explicit array makes an empty input come out as [] rather than null.
        nlohmann::json states = nlohmann::json::array();
        for (const auto& [id, amount] : amounts)
            states.push_back({{"cargoZoneId", id}, {"cargoAmount", amount}});
        store.SetString(CargoZoneData::STORAGE_KEY,
                        nlohmann::json{{"isDefault", false}, {"states", states}}.dump());
    }

    // Platform holds the address of this object, so tests that want a blank store assign into it,
    // which keeps the address valid.
    engine::MemoryPreferenceStore store;
    std::unique_ptr<engine::World> world;
    engine::SceneObject* crate = nullptr;
    std::vector<std::pair<std::string, int>> pushes;
    std::vector<std::string> pulls;
    int saves = 0;
};

TEST_F(CargoZoneTest, PushesFillFromTheFrontAndPullsTakeFromTheBack) {
    CargoZone& zone = AddZone("Zone", 5, false);
    ASSERT_NE(zone.poolCargo(), nullptr);
    EXPECT_EQ(zone.poolCargo()->capacity(), 10);
    EXPECT_TRUE(zone.isEmpty());

    for (int i = 0; i < 3; ++i)
        zone.PushCargo();
    EXPECT_EQ(pushes, (std::vector<std::pair<std::string, int>>{{"Zone", 0}, {"Zone", 1}, {"Zone", 2}}));
    EXPECT_EQ(Filled(zone), (std::vector<bool>{true, true, true, false, false}));
    ICargo* first = zone.slots[0]->cargo();
    EXPECT_TRUE(first->sceneObject().activeInHierarchy());
    EXPECT_EQ(first->transform().parent(), &zone.slots[0]->transform());
    EXPECT_EQ(first->transform().localPosition(), glm::vec3(0.0f));
    EXPECT_EQ(zone.slots[0]->originPatent(), &zone.transform());
    EXPECT_EQ(zone.poolCargo()->GetFreeElementsCount(), 7);

    ICargo* third = zone.slots[2]->cargo();
    EXPECT_EQ(&zone.PullCargo(), third);
    EXPECT_EQ(Filled(zone), (std::vector<bool>{true, true, false, false, false}));
    EXPECT_FALSE(third->sceneObject().activeSelf()) << "a pulled item is hidden, so free in the pool again";
    EXPECT_EQ(third->transform().parent(), &zone.slots[2]->transform()) << "and left where it stood";
    EXPECT_EQ(pulls, std::vector<std::string>{"Zone"});

    // Emptying slot 0 while slot 1 is still filled opens a gap at the front. The next push goes
    // into that gap, index 0, not behind the last filled slot.
    zone.PullCargo(*zone.slots[0]);
    EXPECT_FALSE(first->sceneObject().activeSelf());
    EXPECT_EQ(zone.slots[0]->originPatent(), nullptr);
    zone.PushCargo();
    EXPECT_EQ(pushes.back(), (std::pair<std::string, int>{"Zone", 0}));
    EXPECT_EQ(Filled(zone), (std::vector<bool>{true, true, false, false, false}));

    // Takes the item out of slot 1 but leaves it active, so the pool does not see it as free.
    ICargo& shown = zone.PullCargoWithoutDeactivating(1);
    EXPECT_TRUE(shown.sceneObject().activeSelf());
    EXPECT_EQ(Filled(zone), (std::vector<bool>{true, false, false, false, false}));
}

// Full and empty are answered from counts: every way a slot fills or empties must reach them.
TEST_F(CargoZoneTest, FullAndEmptyFollowEveryWayASlotFillsOrEmpties) {
    // Six pooled items for three slots leave spares for the pushes that bypass the zone.
    CargoZone& zone = AddZone("Zone", 3, false, 6);
    auto expect = [&](bool empty, bool full, const char* after) {
        EXPECT_EQ(zone.isEmpty(), empty) << after;
        EXPECT_EQ(zone.isFull(), full) << after;
    };
    expect(true, false, "creation");
    for (int i = 0; i < 3; ++i)
        zone.PushCargo();
    expect(false, true, "three pushes");

    // An item destroyed in its slot leaves the slot empty once it is gone.
    world->Destroy(zone.slots[2]->cargo()->sceneObject());
    // Destroy takes effect in the next step; until then the slot still holds its item and the zone
    // stays full.
    expect(false, true, "a destroy still pending");
    world->Step(0.1f);
    expect(false, false, "the held item destroyed");

    // A slot filled and emptied directly, not through the zone.
    zone.slots[2]->Push(zone.poolCargo()->GetFreeElement());
    expect(false, true, "a push into the slot itself");
    zone.slots[2]->Pull();
    expect(false, false, "a pull from the slot itself");

    // A destroyed slot no longer counts either way.
    zone.PullCargoWithoutDeactivating(1);
    // Both slots are empty by now. Losing them shrinks the zone from three slots to one, and that
    // one is filled, so it becomes full without a push.
    world->Destroy(zone.slots[2]->sceneObject());
    world->Destroy(zone.slots[1]->sceneObject());
    world->Step(0.1f);
    expect(false, true, "only the first, filled slot left");
    zone.PullCargo();
    expect(true, false, "the last item pulled");

    // A new list of slots is counted afresh, and its slots report to this zone from then on.
    engine::SceneObject& extra = world->CreateObject("Extra", &zone.transform());
    CargoSlot& slot = extra.AddComponent<CargoSlot>();
    // Filled before the zone knows the slot, so the new list has to be counted by looking into its
    // slots, not by waiting for their reports.
    slot.Push(zone.poolCargo()->GetFreeElement());
    zone.slots = {engine::Ref<CargoSlot>(&slot)};
    expect(false, true, "a new list with one filled slot");
    zone.PullCargo();
    expect(true, false, "its item pulled through the zone");
}

TEST_F(CargoZoneTest, RefusedPushesAndPullsChangeNothing) {
    // One pool item more than slots, so a refusal comes from the slots and not from an exhausted
    // pool.
    CargoZone& zone = AddZone("Zone", 2, false, 3);
    EXPECT_EQ(MessageOf([&] { zone.PullCargo(); }), "All slots are empty in Cargo Zone (Zone)");
    EXPECT_EQ(MessageOf([&] { zone.PullCargoWithoutDeactivating(0); }),
              "All slots are empty in Cargo Zone (Zone)");
    // Naming a slot gives the slot's own error, not the zone's, although the whole zone is empty.
    EXPECT_EQ(MessageOf([&] { zone.PullCargo(*zone.slots[1]); }), "Cargo slot is empty now. Slot1");

    zone.PushCargo();
    zone.PushCargo();
    EXPECT_TRUE(zone.isFull());
    EXPECT_EQ(MessageOf([&] { zone.PushCargo(); }), "There is no empty slots in Cargo Zone (Zone)");
    ICargo& spare = zone.poolCargo()->GetFreeElement();
    EXPECT_EQ(MessageOf([&] { zone.PushCargo(spare); }), "There is no empty slots in Cargo Zone (Zone)");
    EXPECT_EQ(MessageOf([&] { zone.slots[0]->Push(spare); }), "Cargo slot is not empty now. Slot0");
    EXPECT_EQ(zone.poolCargo()->GetFreeElementsCount(), 0) << "no item was taken for the refused push";
    EXPECT_EQ(zone.poolCargo()->capacity(), 3);
    EXPECT_EQ(pushes.size(), 2u);
    EXPECT_TRUE(pulls.empty());
}

TEST_F(CargoZoneTest, ResetCollectsEveryChildSlotInHierarchyOrder) {
    engine::SceneObject& object = world->CreateObject("Zone");
    auto child = [&](const std::string& name, engine::SceneObject& parent) -> engine::SceneObject& {
        return world->CreateObject(name, &parent.transform());
    };
    engine::SceneObject& group = child("Group", object);
    CargoSlot& a = child("A", group).AddComponent<CargoSlot>();
    engine::SceneObject& hidden = child("B", group);
    hidden.SetActive(false);
    RoboSlot& b = hidden.AddComponent<RoboSlot>();
    CargoSlot& c = child("C", object).AddComponent<CargoSlot>();
    CargoZone& zone = object.AddComponent<CargoZone>();
    // Reset has to replace this entry, not add to it, or c would be listed twice.
    zone.slots = {engine::Ref<CargoSlot>(&c)};
    zone.Reset();
    ASSERT_EQ(zone.slots.size(), 3u);
    // Depth first: both slots under Group come before C, although C is nearer to the zone. The
    // inactive one is collected too.
    EXPECT_EQ(zone.slots[0].get(), &a);
    EXPECT_EQ(zone.slots[1].get(), &b);
    EXPECT_EQ(zone.slots[2].get(), &c);

    // AddComponent alone does not run the Reset hook, so the field is still null.
    EXPECT_EQ(c.pointPosition.get(), nullptr);
    c.Reset();
    EXPECT_EQ(c.pointPosition.get(), &c.transform());
}

TEST_F(CargoZoneTest, TemplateWithoutCargoIsReportedAtCreation) {
    engine::SceneObject& plain = world->CreateTemplateObject("Plain");
    engine::CapturingLogSink sink;
    CargoZone& zone = AddZone("Zone", 2, false, 3,
                              [&](CargoZone& z) { z.cargoTemplates.push_back(engine::TemplateRef{&plain}); });
    EXPECT_EQ(sink.Errors(),
              std::vector<std::string>{
                  "Cargo Zone (Zone): cargo template 'Plain' has no component implementing ICargo"});
    EXPECT_EQ(zone.poolCargo(), nullptr);
    EXPECT_EQ(MessageOf([&] { zone.PushCargo(); }), "Cargo Zone (Zone) has no cargo pool");
}

TEST_F(CargoZoneTest, CountedChangesAreSavedAndRestoredAfterARestart) {
    // A saving zone has to cope with a manager created before it and with one that arrives later;
    // without one it refuses changes and stays empty.
    for (bool managerFirst : {true, false}) {
        SCOPED_TRACE(managerFirst ? "manager created first" : "manager created last");
        store = engine::MemoryPreferenceStore();
        NewWorld();
        if (managerFirst)
            AddManager();
        CargoZone* input = &AddZone("Input", 5, true);
        CargoZone* output = &AddZone("Output", 3, true);
        if (!managerFirst) {
            EXPECT_EQ(
                MessageOf([&] { input->PushCargo(); }),
                "Cargo Zone (Input) keeps its item count and cannot change before the game has started");
            EXPECT_TRUE(input->isEmpty());
            AddManager();
        }
        world->Step(0.1f);
        // Four pushes less one pull save 3 for Input. Output shows two items but saves 1, so the
        // silent one is missing after the restart.
        for (int i = 0; i < 4; ++i)
            input->PushCargo();
        input->PullCargo();
        output->PushCargo();
        output->PushCargo(true); // silent: shown but not counted
        world->Step(0.1f);
        EXPECT_EQ(SavedAmount("Input"), 3);
        EXPECT_EQ(SavedAmount("Output"), 1);

        NewWorld();
        pushes.clear();
        saves = 0;
        if (managerFirst)
            AddManager();
        input = &AddZone("Input", 5, true);
        output = &AddZone("Output", 3, true);
        if (!managerFirst) {
            EXPECT_TRUE(input->isEmpty()) << "nothing is restored before the game starts";
            AddManager();
        }
        world->Step(0.1f);
        EXPECT_EQ(Filled(*input), (std::vector<bool>{true, true, true, false, false}));
        EXPECT_EQ(Filled(*output), (std::vector<bool>{true, false, false}));
        // Restored items raise the ordinary push events in slot order, Input before Output, yet no
        // change is counted.
        EXPECT_EQ(pushes, (std::vector<std::pair<std::string, int>>{
                              {"Input", 0}, {"Input", 1}, {"Input", 2}, {"Output", 0}}));
        EXPECT_EQ(saves, 0) << "restoring does not count again";
        EXPECT_EQ(SavedAmount("Input"), 3);

        input->PullCargo();
        EXPECT_EQ(saves, 1);
        world->Step(0.1f);
        EXPECT_EQ(SavedAmount("Input"), 2);
    }
}

TEST_F(CargoZoneTest, ZoneThatDoesNotSaveNeitherReadsNorWritesTheRecord) {
    // The entry carries the zone's own name, so reading it would show four items at the start, and
    // writing it would replace the 4 after the pushes and the pull.
    SaveAmounts({{"Loose", 4}});
    AddManager();
    CargoZone& loose = AddZone("Loose", 5, false);
    world->Step(0.1f);
    EXPECT_TRUE(loose.isEmpty()) << "its saved entry is not restored";
    loose.PushCargo();
    loose.PushCargo();
    loose.PullCargo();
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(SavedAmount("Loose"), 4);

    NewWorld();
    AddManager();
    CargoZone& again = AddZone("Loose", 5, false);
    world->Step(0.1f);
    EXPECT_TRUE(again.isEmpty());
}

TEST_F(CargoZoneTest, ZoneMissingFromTheRecordStartsEmptyWithAZeroState) {
    SaveAmounts({{"Other", 2}});
    GameManager& manager = AddManager();
    CargoZone& zone = AddZone("Fresh", 3, true);
    EXPECT_TRUE(zone.isEmpty());
    auto state = manager.gameStorage->cargoZoneData.GetState("Fresh");
    EXPECT_EQ(state->cargoAmount, 0);
    // Other stays in the list beside the new zero entry, and adding that entry is not reported as
    // a change.
    EXPECT_EQ(manager.gameStorage->cargoZoneData.states.size(), 2u);
    EXPECT_EQ(saves, 0);
}

TEST_F(CargoZoneTest, SavedCountLargerThanTheZoneKeepsWhatFits) {
    SaveAmounts({{"Small", 7}});
    engine::CapturingLogSink sink;
    AddManager();
    CargoZone& zone = AddZone("Small", 3, true);
    world->Step(0.1f);
    // Three of the seven fit, and the saved count is corrected to 3 in one change, not one for
    // each item that found no slot.
    EXPECT_TRUE(zone.isFull());
    EXPECT_EQ(SavedAmount("Small"), 3);
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(sink.Errors().empty());
    int lines = 0;
    int lookups = 0;
    for (const std::string& line : sink.Messages()) {
        lines += line.find("Cargo Zone (Small)") != std::string::npos;
        lookups += line == "Found: Small";
    }
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(lookups, 1) << "the correction reuses the state it looked up";

    // A corrupt negative count is read as 0, so it restores nothing, and the next save writes 0.
    SaveAmounts({{"Small", -2}});
    NewWorld();
    saves = 0;
    AddManager();
    CargoZone& negative = AddZone("Small", 3, true);
    EXPECT_TRUE(negative.isEmpty());
    EXPECT_EQ(saves, 0);
    // One push from a count of 0 saves 1; a kept -2 would have become -1.
    negative.PushCargo();
    world->Step(0.1f);
    EXPECT_EQ(SavedAmount("Small"), 1);
}

TEST_F(CargoZoneTest, PolygonKeepsItsZoneFullWhileSomethingPulls) {
    engine::CapturingLogSink sink;
    AddManager();
    CargoZone& source = AddZone("Source", 3, false, 5);
    source.sceneObject().AddComponentWith<Polygon>([&](Polygon& p) { p.cargoZone = &source; });
    EXPECT_TRUE(source.isEmpty()) << "it fills before its first frame";
    world->Step(0.1f);
    EXPECT_TRUE(source.isFull());
    EXPECT_TRUE(sink.Errors().empty()) << "a pool larger than the zone is the usual set-up";

    // Eight pulls from a pool of five succeed because each pulled item returns to the pool and can
    // be used again. The check before Step shows that the refill happens during the pull, not a
    // frame later.
    for (int i = 0; i < 8; ++i) {
        source.PullCargo();
        EXPECT_TRUE(source.isFull());
        world->Step(0.1f);
    }
    EXPECT_EQ(source.poolCargo()->capacity(), 5);
    EXPECT_EQ(source.poolCargo()->GetFreeElementsCount(), 2);

    // Switched off, it no longer refills.
    source.sceneObject().GetComponent<Polygon>()->SetEnabled(false);
    source.PullCargo();
    EXPECT_EQ(Held(source), 2);
}

// A chain's last zone: whatever is pushed beyond the kept items leaves at once, so the zone never fills,
// and the saved count is what the slots hold.
TEST_F(CargoZoneTest, SinkShipsEveryItemBeyondTheKeptOnes) {
    AddManager();
    CargoZone& out = AddZone("Out", 3, true, 5);
    out.sceneObject().AddComponentWith<CargoSink>([&](CargoSink& s) {
        s.cargoZone = &out;
        s.keep = 2;
    });
    world->Step(0.1f);
    // Pushes 0 and 1 stay; each of the other five is answered by a shipment within the same call,
    // so the held count is back at 2 when PushCargo returns.
    for (int i = 0; i < 7; ++i) {
        out.PushCargo();
        EXPECT_FALSE(out.isFull()) << "push " << i;
    }
    world->Step(0.1f);
    EXPECT_EQ(Filled(out), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(SavedAmount("Out"), 2);
    EXPECT_EQ(out.poolCargo()->GetFreeElementsCount(), 3) << "shipped items go back to the pool";

    // A loader taking the kept items leaves the sink nothing to do.
    out.PullCargo();
    // One item left plus one pushed is 2, which does not exceed keep, so nothing is shipped.
    out.PushCargo();
    EXPECT_EQ(Held(out), 2);

    // Switched off, the zone fills as any other.
    out.sceneObject().GetComponent<CargoSink>()->SetEnabled(false);
    out.PushCargo();
    EXPECT_TRUE(out.isFull());
}

TEST_F(CargoZoneTest, ClickingARobotSlotPullsItsItem) {
    AddManager();
    RoboSlot* robo = nullptr;
    // A slot count of 0 leaves the list to configure, which adds the robot slots before the zone
    // is created. robo ends up at the second one, Robo1.
    CargoZone& storage = AddZone("Storage", 0, true, 4, [&](CargoZone& zone) {
        for (int i = 0; i < 2; ++i) {
            auto& slot =
                world->CreateObject("Robo" + std::to_string(i), &zone.transform()).AddComponent<RoboSlot>();
            zone.slots.emplace_back(&slot);
            robo = &slot;
        }
    });
    engine::SceneObject& clicked = robo->sceneObject();
    world->QueuePointer(clicked, engine::PointerPhase::Click, {});
    world->Step(0.1f);
    EXPECT_TRUE(pulls.empty()) << "an empty slot ignores the click";
    EXPECT_EQ(saves, 0);

    storage.PushCargo();
    storage.PushCargo();
    // Both slots are filled, so the click empties index 1 and the saved count drops from 2 to 1.
    // The recorded event shows that the zone hears of a pull started by its slot.
    world->QueuePointer(clicked, engine::PointerPhase::Click, {});
    world->Step(0.1f);
    EXPECT_EQ(Filled(storage), (std::vector<bool>{true, false}));
    EXPECT_EQ(pulls, std::vector<std::string>{"Storage"});
    EXPECT_EQ(SavedAmount("Storage"), 1);
}

// Two zones, a refilling source and a robot slot, once from tests/data/cargo_scene.json and once built
// in code; both must play the same.
class CargoSceneTest : public CargoZoneTest {
protected:
    // Raw pointers into the current world, good until the next NewWorld.
    struct Scene {
        CargoZone* source;
        CargoZone* storage;
        engine::SceneObject* robo;
        engine::Transform* point;
    };
    // Everything the two scenes are compared on. The defaulted equality covers each field, so a
    // new field joins the comparison by itself.
    struct Outcome {
        int sourceHeld;
        std::vector<bool> storage;
        std::optional<int> savedStorage;
        std::optional<int> savedSource;
        bool firstItemOnPoint;
        bool operator==(const Outcome&) const = default;
        // GoogleTest finds this by argument-dependent lookup and prints it when outcomes differ.
        friend void PrintTo(const Outcome& o, std::ostream* out) {
            *out << "{sourceHeld " << o.sourceHeld << ", storage";
            for (bool filled : o.storage)
                *out << (filled ? " X" : " _");
            *out << ", savedStorage " << (o.savedStorage ? std::to_string(*o.savedStorage) : "none")
                 << ", savedSource " << (o.savedSource ? std::to_string(*o.savedSource) : "none")
                 << ", firstItemOnPoint " << o.firstItemOnPoint << "}";
        }
    };

    // Both scenes are looked up by the same paths, and the results are used unchecked, so the file
    // and Build must keep these names.
    Scene Find() {
        auto zone = [&](const char* path) { return world->Find(path)->GetComponent<CargoZone>(); };
        return {zone("Source"), zone("Storage"), world->Find("Storage/Slots/Robo"),
                &world->Find("Storage/Slots/Slot0/Point")->transform()};
    }

    Scene Load() {
        NewWorld(false);
        engine::SceneLoader::LoadFile(*world, assets, std::string(IDLE_TEST_DATA) + "/cargo_scene.json");
        return Find();
    }

    Scene Build() {
        NewWorld();
        auto object = [&](const std::string& name, engine::SceneObject* parent) -> engine::SceneObject& {
            return world->CreateObject(name, parent ? &parent->transform() : nullptr);
        };
        auto zone = [&](engine::SceneObject& o, const std::string& id, bool saveState,
                        int poolCount) -> CargoZone& {
            // Reset collects the child slots, so they must exist before this is called. The fields
            // are set after it so that Reset cannot overwrite them.
            CargoZone& z = o.AddComponent<CargoZone>();
            z.Reset();
            z._id = id;
            z.saveState = saveState;
            z.poolCount = poolCount;
            z.cargoTemplates = {engine::TemplateRef{crate}};
            return z;
        };
        engine::SceneObject& source = object("Source", nullptr);
        // Kept inactive while components and fields are put together, so that nothing starts half
        // set up; SetActive(true) at the end releases each tree.
        source.SetActive(false);
        object("Slot0", &source).AddComponent<CargoSlot>().Reset();
        object("Slot1", &source).AddComponent<CargoSlot>().Reset();
        CargoZone& sourceZone = zone(source, "source", false, 4);
        source.AddComponent<Polygon>().cargoZone = &sourceZone;

        engine::SceneObject& storage = object("Storage", nullptr);
        storage.SetActive(false);
        engine::SceneObject& slots = object("Slots", &storage);
        engine::SceneObject& slot0 = object("Slot0", &slots);
        object("Point", &slot0).transform().SetLocalPosition({0, 0.5f, 0});
        // Set by hand instead of through Reset, which would have chosen the slot's own transform.
        // Items in this slot hang from Point, half a unit up.
        slot0.AddComponent<CargoSlot>().pointPosition =
            &world->Find("Storage/Slots/Slot0/Point")->transform();
        // Creation order gives slot indices 0, 1 and 2, so the robot slot sits in the middle.
        object("Robo", &slots).AddComponent<RoboSlot>().Reset();
        object("Slot2", &slots).AddComponent<CargoSlot>().Reset();
        zone(storage, "storage", true, 3);

        source.SetActive(true);
        storage.SetActive(true);
        return Find();
    }

    void Click(engine::SceneObject& target) {
        world->QueuePointer(target, engine::PointerPhase::Click, {});
        world->Step(0.1f);
    }

    Outcome Observe(const Scene& s) {
        // Null when slot 0 is empty; the last field then becomes false without touching the item.
        ICargo* first = s.storage->slots[0]->cargo();
        return {Held(*s.source), Filled(*s.storage), SavedAmount("storage"), SavedAmount("source"),
                first && first->transform().parent() == s.point};
    }

    // The manager comes after the scene, so the saving zone waits for the game to start.
    Outcome Play(const Scene& s) {
        AddManager();
        world->Step(0.1f);
        for (int i = 0; i < 3; ++i) {
            s.source->PullCargo();
            s.storage->PushCargo();
        }
        // The first click empties slot 1 and the second finds nothing. The push then refills slot
        // 1 and the pull takes slot 2, so the count runs 3, 2, 2, 3, 2 and slots 0 and 1 stay
        // filled.
        Click(*s.robo);
        Click(*s.robo);
        s.storage->PushCargo();
        s.storage->PullCargo();
        return Observe(s);
    }

    // make builds a new world while the store stays. The outcome can equal that of Play because
    // the two remaining items sit in the first slots, which is where restoring puts them, and the
    // source fills again by itself.
    Outcome Restart(const std::function<Scene()>& make) {
        const Scene s = make();
        AddManager();
        world->Step(0.1f);
        return Observe(s);
    }

    // TearDown destroys the world before this member goes, so the scene does not outlive the
    // library it was loaded with.
    engine::AssetLibrary assets;
};

TEST_F(CargoSceneTest, LoadedSceneBehavesAsTheSceneBuiltInCode) {
    engine::CapturingLogSink sink;
    // No saved amount is expected for the source, because it is built with saving off.
    const Outcome expected{2, {true, true, false}, 2, std::nullopt, true};

    const Outcome built = Play(Build());
    EXPECT_EQ(built, expected);
    EXPECT_EQ(Restart([this] { return Build(); }), expected);

    // A blank store, so the loaded scene does not start from the two items the built one saved.
    store = engine::MemoryPreferenceStore();
    const Outcome loaded = Play(Load());
    EXPECT_EQ(loaded, expected);
    EXPECT_EQ(Restart([this] { return Load(); }), expected);
    EXPECT_TRUE(sink.Errors().empty());
}

} // namespace
