// Runtime edges found in review: a routine whose wait condition throws, and routines started by
// components of a load that fails.
#include "EngineTestSupport.h"

#include "engine/AssetLibrary.h"
#include "engine/LoadError.h"
#include "engine/Log.h"
#include "engine/Reflection.h"
#include "engine/SceneLoader.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using engine::Routine;
using engine::World;

struct Gate : engine::Component {
    std::vector<std::string> marks;
};

// A wait condition that throws ends its routine: the code after the wait assumes the condition
// held, so it must not run; whatever the thrown value, the frame goes on.
TEST(RoutineEdge, AWaitConditionThatThrowsEndsTheRoutineAndTheFrameGoesOn) {
    struct Case {
        const char* name;
        std::function<bool()> condition;
        const char* logged;
    };
    const Case cases[] = {
        {"standard exception", []() -> bool { throw std::runtime_error("gate broke"); }, "gate broke"},
        {"other value", []() -> bool { throw 7; }, "unknown exception"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        Gate& gate = world.CreateObject("Gate").AddComponent<Gate>();
        auto waits = [&](std::function<bool()> condition) -> Routine {
            co_await engine::WaitUntil{std::move(condition)};
            gate.marks.push_back("through");
        };
        engine::CapturingLogSink sink;
        gate.StartRoutine(waits(c.condition));
        EXPECT_NO_THROW(world.Step(0.1f));
        EXPECT_NO_THROW(world.Step(0.1f));
        EXPECT_TRUE(gate.marks.empty());
        EXPECT_EQ(sink.Errors(), std::vector<std::string>{c.logged});
        EXPECT_EQ(world.routineCount(), 0u);
    }
}

// Game code may start a routine from Reset (the loader calls it before the fields). If the load
// then fails, the component is freed, and its routine must go with it.
struct StartsInReset : engine::Component {
    static inline int ticks = 0;
    void Reset() override { StartRoutine(Tick()); }
    Routine Tick() {
        for (;;) {
            ++ticks;
            co_await engine::NextFrame{};
        }
    }
};

TEST(RoutineEdge, RoutinesOfAFailedLoadEndWithIt) {
    engine::TypeRegistry::Instance().RegisterComponent<StartsInReset>("EdgeStartsInReset");
    World world;
    engine::AssetLibrary assets;
    StartsInReset::ticks = 0;
    EXPECT_THROW(engine::SceneLoader::LoadText(world, assets, R"({"objects": [
        {"name": "A", "components": [{"type": "EdgeStartsInReset", "fields": {"nope": 1}}]}]})",
                                               "bad.json"),
                 engine::LoadError);
    const int before = StartsInReset::ticks;
    world.Step(0.1f);
    world.Step(0.1f);
    EXPECT_EQ(StartsInReset::ticks, before) << "a routine of a freed component ran";
    EXPECT_EQ(world.routineCount(), 0u);
}

} // namespace

namespace {

// The condition runs as part of its routine: disabling its own component there ends the
// routine once the check returns, not while it is still running.
TEST(RoutineEdge, AWaitConditionMayDisableItsOwnComponent) {
    World world;
    Gate& gate = world.CreateObject("Gate").AddComponent<Gate>();
    int checks = 0;
    auto waits = [&]() -> Routine {
        co_await engine::WaitUntil{[&gate, &checks] {
            gate.SetEnabled(false);
            ++checks;
            return true;
        }};
        gate.marks.push_back("through");
    };
    gate.StartRoutine(waits());
    world.Step(0.1f);
    world.Step(0.1f);
    EXPECT_EQ(checks, 1);
    EXPECT_TRUE(gate.marks.empty());
    EXPECT_EQ(world.routineCount(), 0u);
}

} // namespace

namespace {

// A dead reference is not the object that happens to be made later at the same address.
TEST(RefEdge, ADeadReferenceNeverEqualsANewObjectAtTheSameAddress) {
    World world;
    engine::SceneObject& first = world.CreateObject("First");
    const engine::Ref<engine::SceneObject> dead(first);
    const engine::Ref<engine::SceneObject> deadToo(first);
    const void* address = &first;
    world.Destroy(first);
    world.Step(0.1f);
    ASSERT_FALSE(dead.alive());
    EXPECT_TRUE(dead == deadToo) << "identity holds after the target is gone";

    engine::SceneObject* reused = nullptr;
    for (int i = 0; i < 64 && !reused; ++i) {
        engine::SceneObject& made = world.CreateObject("Made" + std::to_string(i));
        if (&made == address)
            reused = &made;
    }
    if (!reused)
        GTEST_SKIP() << "the allocator did not reuse the address (for instance under a sanitizer)";
    EXPECT_FALSE(dead == reused);
    EXPECT_FALSE(dead == engine::Ref<engine::SceneObject>(reused));
    EXPECT_TRUE(engine::Ref<engine::SceneObject>(reused) == reused);
}

} // namespace

namespace {

enum class Shade : std::uint8_t { Light = 0, Dark = 1 };
enum class Size { Small = 0, Large = 2 };

struct Numbers : engine::Component {
    Shade shade = Shade::Light;
    Size size = Size::Small;
    float weight = 0;
    glm::vec3 where{0};
    static void Reflect(engine::FieldList<Numbers>& f) {
        f.Add("shade", &Numbers::shade)
            .Add("size", &Numbers::size)
            .Add("weight", &Numbers::weight)
            .Add("where", &Numbers::where);
    }
};

// Numbers beyond a field's range are refused with the field named, not wrapped into another
// enum value or turned into infinity.
TEST(ReflectionEdge, NumbersOutOfAFieldsRangeAreRefused) {
    engine::TypeRegistry::Instance().RegisterComponent<Numbers>("EdgeNumbers");
    auto load = [](World& world, const std::string& fields) {
        engine::AssetLibrary assets;
        engine::SceneLoader::LoadText(
            world, assets,
            R"({"objects": [{"name": "N", "components": [{"type": "EdgeNumbers", "fields": )" + fields +
                "}]}]}",
            "n.json");
    };
    {
        World world;
        load(world, R"({"shade": 1, "size": 2, "weight": 3.5, "where": [1, 2, 3e38]})");
        const Numbers& n = *world.Find("N")->GetComponent<Numbers>();
        EXPECT_EQ(n.shade, Shade::Dark);
        EXPECT_EQ(n.size, Size::Large);
        EXPECT_EQ(n.weight, 3.5f);
        EXPECT_EQ(n.where.z, 3e38f);
    }
    const std::pair<const char*, const char*> bad[] = {
        {R"({"shade": 257})", "field 'shade': expected an integer from 0 to 255, found 257"},
        {R"({"size": 4294967298})", "field 'size': expected an integer from -2147483648 to 2147483647, found "
                                    "4294967298"},
        {R"({"size": "Large"})", "field 'size': expected an integer, found a string"},
        {R"({"weight": 1e39})", "field 'weight': expected a number within the field's range, found 1e+39"},
        {R"({"where": [0, -1e300, 0]})",
         "field 'where': expected a number within the float range at index 1, found -1e+300"},
    };
    for (const auto& [fields, expected] : bad) {
        SCOPED_TRACE(fields);
        World world;
        try {
            load(world, fields);
            ADD_FAILURE() << "loaded";
        } catch (const engine::LoadError& e) {
            EXPECT_EQ(e.what(), std::string("n.json: object 'N', component 'EdgeNumbers', ") + expected);
        }
        EXPECT_EQ(world.Find("N"), nullptr);
    }
}

} // namespace

namespace {

// A hook that turns the object back on while it is being turned off leaves every component
// either enabled (OnEnable heard, updating) or disabled (OnDisable heard, not updating).
TEST(LifecycleEdge, ReactivatingFromOnDisableLeavesNoComponentHalfDisabled) {
    enginetest::Journal journal; // outlives the world, whose teardown still writes to it
    bool once = true;            // and the hook's flag, which that teardown still reads
    World world;
    engine::SceneObject& parent = world.CreateObject("P");
    engine::SceneObject& first = world.CreateObject("C1", &parent.transform());
    engine::SceneObject& second = world.CreateObject("C2", &parent.transform());
    enginetest::Probe& guard = enginetest::AddProbe(first, journal, "C1");
    enginetest::AddProbe(second, journal, "C2");
    guard.onDisable = [&](enginetest::Probe&) {
        if (std::exchange(once, false))
            parent.SetActive(true);
    };
    world.Step(0.1f);
    journal.Take();

    parent.SetActive(false);
    EXPECT_TRUE(parent.activeSelf());
    world.Step(0.1f);
    const auto lines = journal.Take();
    auto count = [&](const std::string& line) { return std::count(lines.begin(), lines.end(), line); };
    // Each probe's last word before the frame is OnEnable: both update.
    EXPECT_EQ(count("C1.Update"), 1) << ::testing::PrintToString(lines);
    EXPECT_EQ(count("C2.Update"), 1) << ::testing::PrintToString(lines);
    EXPECT_EQ(count("C1.OnDisable"), count("C1.OnEnable")) << ::testing::PrintToString(lines);
    EXPECT_EQ(count("C2.OnDisable"), count("C2.OnEnable")) << ::testing::PrintToString(lines);
}

} // namespace

namespace {

// A routine's locals are destroyed when it is stopped, and their destructors are game code
// that may start other routines.
struct StartsOnExit {
    Gate* gate;
    ~StartsOnExit() {
        if (gate->isActiveAndEnabled())
            gate->StartRoutine([](Gate& g) -> Routine {
                for (;;) {
                    g.marks.push_back("after");
                    co_await engine::NextFrame{};
                }
            }(*gate));
    }
};

TEST(RoutineEdge, StoppingARoutineWhoseLocalsStartRoutinesIsSafe) {
    World world;
    Gate& keeper = world.CreateObject("Keeper").AddComponent<Gate>();
    Gate& worker = world.CreateObject("Worker").AddComponent<Gate>();
    auto holds = [](Gate& target) -> Routine {
        StartsOnExit guard{&target};
        for (;;)
            co_await engine::NextFrame{};
    };
    for (int i = 0; i < 8; ++i)
        worker.StartRoutine(holds(keeper));
    world.Step(0.1f);
    worker.StopAllRoutines();
    EXPECT_EQ(keeper.marks.size(), 8u);
    EXPECT_EQ(world.routineCount(), 8u);
    world.Step(0.1f);
    EXPECT_EQ(keeper.marks.size(), 16u);
}

} // namespace

namespace {

struct StopsOnExit {
    Gate* gate;
    engine::RoutineHandle* own;
    ~StopsOnExit() { gate->StopRoutine(*own); }
};

// A routine that stops itself is freed once it suspends; a local that stops it again from its
// destructor then must not free it a second time.
TEST(RoutineEdge, ALocalStoppingItsOwnStoppedRoutineIsSafe) {
    World world;
    Gate& gate = world.CreateObject("Gate").AddComponent<Gate>();
    engine::RoutineHandle own = 0;
    auto stopsItself = [](Gate& g, engine::RoutineHandle* handle) -> Routine {
        StopsOnExit guard{&g, handle};
        co_await engine::NextFrame{};
        g.StopRoutine(*handle);
        g.marks.push_back("stopped");
        co_await engine::NextFrame{};
        g.marks.push_back("resumed after its stop");
    };
    own = gate.StartRoutine(stopsItself(gate, &own));
    world.Step(0.1f);
    world.Step(0.1f);
    EXPECT_EQ(gate.marks, std::vector<std::string>{"stopped"});
    EXPECT_EQ(world.routineCount(), 0u);
}

} // namespace
