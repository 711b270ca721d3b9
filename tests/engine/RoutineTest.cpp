// Timed routines: waits in game and real time, stopping by handle, ending with their
// component, and routines that stop or disable their own component while they run.
#include "EngineTestSupport.h"

#include "engine/Log.h"
#include "engine/Ref.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>

namespace {

using engine::NextFrame;
using engine::Routine;
using engine::RoutineHandle;
using engine::SceneObject;
using engine::WaitRealSeconds;
using engine::WaitSeconds;
using engine::WaitUntil;
using engine::World;

// A component that starts the routines of a test and counts how far they got.
struct Runner : engine::Component {
    // Routines append here as they run, so comparing the whole vector checks both which steps ran
    // and in what order.
    std::vector<std::string> marks;
    // Assigned from the return value of StartRoutine, so it is still 0 while the routine makes its
    // first run. A routine that stops itself by this handle has to wait a frame first.
    RoutineHandle own = 0;
};

struct RoutineFixture : ::testing::Test {
    // Members are initialised in declaration order: the world must come first, since the object is
    // created in it and the runner is added to that object.
    World world;
    SceneObject& object = world.CreateObject("Runner");
    Runner& runner = object.AddComponent<Runner>();
    // Steps `frames` frames of `seconds` each.
    void Frames(int frames, float seconds = 0.1f) {
        for (int i = 0; i < frames; ++i)
            world.Step(seconds);
    }
};

// The wait comes after the mark, so a count of 2 takes two resumptions to reach "done". The
// coroutine frame holds a reference to r, not a copy, so the runner must live for as long as the
// routine can be resumed.
Routine Marks(Runner& r, int count) {
    for (int i = 0; i < count; ++i) {
        r.marks.push_back("step" + std::to_string(i) + "@" + std::to_string(r.world().time().frameCount));
        co_await NextFrame{};
    }
    r.marks.push_back("done");
}

TEST_F(RoutineFixture, RunsAtOnceToItsFirstWaitThenOncePerFrame) {
    // StartRoutine runs the body up to its first co_await before it returns, hence step0 in frame
    // 0. Frame 1 pushes step1; frame 2 leaves the loop, pushes "done" and takes the routine off
    // the world's count.
    const RoutineHandle h = runner.StartRoutine(Marks(runner, 2));
    EXPECT_EQ(runner.marks, (std::vector<std::string>{"step0@0"}));
    EXPECT_TRUE(runner.IsRoutineRunning(h));
    Frames(2);
    EXPECT_EQ(runner.marks, (std::vector<std::string>{"step0@0", "step1@1", "done"}));
    EXPECT_FALSE(runner.IsRoutineRunning(h));
    EXPECT_EQ(world.routineCount(), 0u);
}

// The mark holds the frame in which the wait ended, which turns a duration into a whole number the
// test can compare exactly.
Routine WaitGame(Runner& r, double seconds) {
    co_await WaitSeconds{seconds};
    r.marks.push_back("game@" + std::to_string(r.world().time().frameCount));
}
Routine WaitReal(Runner& r, double seconds) {
    co_await WaitRealSeconds{seconds};
    r.marks.push_back("real@" + std::to_string(r.world().time().frameCount));
}

TEST_F(RoutineFixture, GameSecondsFollowTheTimeScaleRealSecondsDoNot) {
    // Each frame of 0.1 s now adds 0.1 s of real time but 0.05 s of game time, so one second is
    // reached in frame 10 on the real clock and in frame 20 on the game clock.
    world.time().timeScale = 0.5f;
    runner.StartRoutine(WaitGame(runner, 1.0));
    runner.StartRoutine(WaitReal(runner, 1.0));
    Frames(19); // 1.9 s of frames, 0.95 s of game time
    EXPECT_EQ(runner.marks, (std::vector<std::string>{"real@10"}));
    Frames(1);
    EXPECT_EQ(runner.marks, (std::vector<std::string>{"real@10", "game@20"}))
        << "one game second at half speed takes two seconds of frames";

    // The frame count goes on from 20, so half a real second ends in frame 25. The game wait asks
    // for a mere 0.01 s, but no game time passes and it is still pending when the test ends.
    world.time().timeScale = 0;
    runner.marks.clear();
    runner.StartRoutine(WaitReal(runner, 0.5));
    runner.StartRoutine(WaitGame(runner, 0.01));
    Frames(10);
    EXPECT_EQ(runner.marks, (std::vector<std::string>{"real@25"})) << "game time stands still at scale 0";
}

TEST_F(RoutineFixture, WaitUntilIsCheckedFromTheNextFrameOn) {
    bool open = false;
    int checks = 0;
    // The coroutine reaches its captures through the closure object, so the lambda is kept in a
    // local that outlives the frames below. Calling a temporary lambda here would leave the
    // captures dangling after the first suspension.
    auto gate = [&]() -> Routine {
        co_await WaitUntil{[&] {
            ++checks;
            return open;
        }};
        runner.marks.push_back("through");
    };
    runner.StartRoutine(gate());
    // Starting the routine reaches the wait without calling the condition. Three frames then make
    // three checks, and the fourth frame finds the gate open and resumes the routine in that same
    // frame.
    EXPECT_EQ(checks, 0);
    Frames(3);
    EXPECT_EQ(checks, 3);
    open = true;
    Frames(1);
    EXPECT_EQ(runner.marks, (std::vector<std::string>{"through"}));
}

TEST_F(RoutineFixture, StopByHandleEndsOnlyThatRoutine) {
    const RoutineHandle a = runner.StartRoutine(Marks(runner, 100));
    const RoutineHandle b = runner.StartRoutine(Marks(runner, 100));
    runner.StopRoutine(a);
    runner.StopRoutine(a); // twice is harmless
    // 0 is what StartRoutine returns when it refuses a routine, so a caller may pass such a handle
    // on and nothing must be stopped.
    runner.StopRoutine(0);
    EXPECT_FALSE(runner.IsRoutineRunning(a));
    EXPECT_TRUE(runner.IsRoutineRunning(b));
    // Drops the two step0 marks of the first runs. Two frames of b alone then give two marks; if a
    // were still running there would be four.
    runner.marks.clear();
    Frames(2);
    EXPECT_EQ(runner.marks.size(), 2u);
}

// How a routine's component goes away; each must end the routine.
struct Ending {
    const char* name;
    void (*end)(World&, Runner&);
};
// Both tests below run through this table. The second picks out entries by their name text, so
// renaming an entry also means changing its set of surviving names. The "parent deactivated" entry
// needs a runner whose object has a parent.
const Ending kEndings[] = {
    {"component destroyed", [](World& w, Runner& r) { w.Destroy(r); }},
    {"object destroyed", [](World& w, Runner& r) { w.Destroy(r.sceneObject()); }},
    {"component disabled", [](World&, Runner& r) { r.SetEnabled(false); }},
    {"object deactivated", [](World&, Runner& r) { r.sceneObject().SetActive(false); }},
    {"parent deactivated",
     [](World&, Runner& r) { r.sceneObject().transform().parent()->sceneObject().SetActive(false); }},
    {"stop all", [](World&, Runner& r) { r.StopAllRoutines(); }},
};

TEST(Routine, EndsWithItsComponent) {
    for (const Ending& ending : kEndings) {
        SCOPED_TRACE(ending.name);
        World world;
        SceneObject& parent = world.CreateObject("Parent");
        Runner& runner = world.CreateObject("Runner", &parent.transform()).AddComponent<Runner>();
        // Tells after the ending whether the runner still exists. The plain reference dangles once
        // the component is destroyed, so its marks are read only behind this check.
        const engine::Ref<Runner> ref(runner);
        runner.StartRoutine(Marks(runner, 100));
        world.Step(0.1f);
        ending.end(world, runner);
        world.Step(0.1f);
        EXPECT_EQ(world.routineCount(), 0u);
        if (ref.alive()) {
            // step0 came from the start and step1 from the frame before the ending; a third mark
            // would mean the routine was resumed afterwards.
            EXPECT_EQ(runner.marks.size(), 2u) << "not resumed after its end";
        }
        world.Step(0.1f);
    }
}

// A routine started to last until destruction survives every switch-off of its component and
// ends only with a stop or a destruction; an ordinary routine beside it ends as usual.
TEST(Routine, UntilDestroyedOutlivesSwitchingItsComponentOff) {
    const std::set<std::string> survives = {"component disabled", "object deactivated", "parent deactivated"};
    for (const Ending& ending : kEndings) {
        SCOPED_TRACE(ending.name);
        World world;
        SceneObject& parent = world.CreateObject("Parent");
        Runner& runner = world.CreateObject("Runner", &parent.transform()).AddComponent<Runner>();
        const engine::Ref<Runner> ref(runner);
        // Three steps need three resumptions: step1 and step2 in frames 1 and 2, "done" in frame
        // 3. The ending falls after frame 1, and the test runs four frames in all, enough for the
        // routine to finish if it survives.
        const RoutineHandle move = runner.StartRoutineUntilDestroyed(Marks(runner, 3));
        const RoutineHandle ordinary = runner.StartRoutine(Marks(runner, 100));
        world.Step(0.1f);
        ending.end(world, runner);
        world.Step(0.1f);
        // The reference is tested first, so a destroyed runner is not asked about the handle.
        EXPECT_FALSE(ref && runner.IsRoutineRunning(ordinary));
        for (int i = 0; i < 2; ++i)
            world.Step(0.1f);
        EXPECT_EQ(world.routineCount(), 0u);
        if (survives.count(ending.name)) {
            ASSERT_TRUE(ref.alive());
            EXPECT_FALSE(runner.IsRoutineRunning(move)) << "it finished";
            EXPECT_EQ(std::count(runner.marks.begin(), runner.marks.end(), "done"), 1)
                << "the move got to its end";
        } else if (ref.alive()) {
            // Of the endings that do not survive, "stop all" leaves the runner alive. Each of the
            // two routines made one mark at its start and one in the first frame, which gives
            // four.
            EXPECT_EQ(runner.marks.size(), 4u) << "neither routine resumed after the end";
        }
    }
}

Routine DisablesItsComponentAndGoesOn(Runner& r) {
    r.SetEnabled(false);
    r.marks.push_back("after disable");
    co_await NextFrame{};
    r.marks.push_back("next frame");
}

TEST_F(RoutineFixture, UntilDestroyedMayDisableItsOwnComponentAndGoOn) {
    // The disabling happens during the first run, still inside the start call. The routine carries
    // on past it, and its wait is resumed in frame 1 although the component is off.
    runner.StartRoutineUntilDestroyed(DisablesItsComponentAndGoesOn(runner));
    Frames(2);
    EXPECT_EQ(runner.marks, (std::vector<std::string>{"after disable", "next frame"}));
    EXPECT_EQ(world.routineCount(), 0u);
}

TEST_F(RoutineFixture, DisablingAndReenablingDoesNotRestartRoutines) {
    runner.StartRoutine(Marks(runner, 100));
    runner.SetEnabled(false);
    runner.SetEnabled(true);
    // Removes the step0 mark of the first run, so whatever appears after it could only come from a
    // resumed routine.
    runner.marks.clear();
    Frames(3);
    EXPECT_TRUE(runner.marks.empty());
    EXPECT_EQ(world.routineCount(), 0u);
}

TEST_F(RoutineFixture, StartingOnAnInactiveComponentIsRefused) {
    engine::CapturingLogSink sink;
    runner.SetEnabled(false);
    EXPECT_EQ(runner.StartRoutine(Marks(runner, 3)), 0u);
    // Marks would push step0 on its first run, so the empty list shows that creating the coroutine
    // does not start its body and that the refused start did not run it either.
    EXPECT_TRUE(runner.marks.empty());
    EXPECT_EQ(sink.Errors(), (std::vector<std::string>{"Routine not started: Runner is inactive"}));
}

// Routines that pull the ground from under themselves while they run, at their first run
// (inside StartRoutine) and when resumed by the frame loop. ASan watches for use after free.
Routine StopsItselfByHandle(Runner& r) {
    co_await NextFrame{};
    r.StopRoutine(r.own);
    // Stopping does not cut the body off in the middle: it runs on to its next co_await and ends
    // there, which is why this mark is expected and the one after the wait is not.
    r.marks.push_back("after stop");
    co_await NextFrame{};
    r.marks.push_back("never");
}
Routine StopsAll(Runner& r) {
    // With no wait before it, this happens inside StartRoutine, before the caller has received a
    // handle.
    r.StopAllRoutines();
    r.marks.push_back("after stop");
    co_await NextFrame{};
    r.marks.push_back("never");
}
Routine DisablesItsComponent(Runner& r) {
    co_await NextFrame{};
    r.SetEnabled(false);
    r.marks.push_back("after disable");
    co_await NextFrame{};
    r.marks.push_back("never");
}
Routine DeactivatesItsObject(Runner& r) {
    r.sceneObject().SetActive(false);
    r.marks.push_back("after deactivate");
    co_await NextFrame{};
    r.marks.push_back("never");
}
Routine DestroysItsObject(Runner& r) {
    co_await NextFrame{};
    r.world().Destroy(r.sceneObject());
    // Destroy leaves the runner usable for the rest of the frame: this line still writes to it,
    // and the late system of the test reads the mark afterwards.
    r.marks.push_back("after destroy");
    co_await NextFrame{};
    r.marks.push_back("never");
}

TEST(Routine, StoppingOrDisablingItselfWhileRunningIsSafe) {
    struct Case {
        const char* name;
        Routine (*make)(Runner&);
        std::string lastMark;
    };
    const Case cases[] = {{"stop own handle", StopsItselfByHandle, "after stop"},
                          {"stop all at first run", StopsAll, "after stop"},
                          {"disable own component", DisablesItsComponent, "after disable"},
                          {"deactivate own object at first run", DeactivatesItsObject, "after deactivate"},
                          {"destroy own object", DestroysItsObject, "after destroy"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        Runner& runner = world.CreateObject("Runner").AddComponent<Runner>();
        const engine::Ref<Runner> ref(runner);
        // The last mark is copied out each frame, as the destroying case frees the runner.
        std::string last;
        world.AddLateSystem([&] { last = ref ? (runner.marks.empty() ? "" : runner.marks.back()) : last; });
        runner.own = runner.StartRoutine(c.make(runner));
        // Cases that begin with a wait act in the first frame. The second frame would resume a
        // routine that had not ended and push "never".
        for (int i = 0; i < 3; ++i)
            world.Step(0.1f);
        EXPECT_EQ(world.routineCount(), 0u);
        EXPECT_EQ(last, c.lastMark);
    }
}

// Routine A starts B at its first run; B stops A (which is running, one level out) and then
// itself. Nested runs must not free a frame that is still executing.
TEST_F(RoutineFixture, ANestedRoutineMayStopTheRoutineThatStartedIt) {
    RoutineHandle outer = 0;
    auto inner = [&]() -> Routine {
        runner.StopRoutine(outer);
        runner.marks.push_back("inner ran");
        co_await NextFrame{};
        runner.marks.push_back("inner resumed");
    };
    auto outerRoutine = [&]() -> Routine {
        // This wait lets the assignment to outer finish before inner uses the handle; without it
        // inner would stop handle 0. In frame 1 inner stops outer, outer still runs on to its next
        // wait, and in frame 2 only inner is resumed.
        co_await NextFrame{};
        runner.StartRoutine(inner());
        runner.marks.push_back("outer continued");
        co_await NextFrame{};
        runner.marks.push_back("never");
    };
    outer = runner.StartRoutine(outerRoutine());
    Frames(3);
    EXPECT_EQ(runner.marks, (std::vector<std::string>{"inner ran", "outer continued", "inner resumed"}));
    EXPECT_EQ(world.routineCount(), 0u);
}

TEST_F(RoutineFixture, AnExceptionInsideARoutineIsLoggedAndEndsIt) {
    engine::CapturingLogSink sink;
    auto failing = [&]() -> Routine {
        // Moves the throw out of StartRoutine and into the frame loop. The second frame shows that
        // the error is logged once and the routine is not resumed.
        co_await NextFrame{};
        throw std::runtime_error("routine failed");
    };
    const RoutineHandle h = runner.StartRoutine(failing());
    Frames(2);
    EXPECT_EQ(sink.Errors(), (std::vector<std::string>{"routine failed"}));
    EXPECT_FALSE(runner.IsRoutineRunning(h));
    EXPECT_EQ(world.routineCount(), 0u);
}

TEST_F(RoutineFixture, RoutinesStartedDuringTheRoutinePassWaitForTheNextFrame) {
    auto spawner = [&]() -> Routine {
        for (int i = 0; i < 3; ++i) {
            co_await NextFrame{};
            runner.StartRoutine(Marks(runner, 1));
        }
    };
    runner.StartRoutine(spawner());
    Frames(3);
    // A new routine's first run happens at once, in the spawner's frame, but its resumption waits
    // for the next one. In frame 2 the older spawner runs first, so step0@2 comes before the
    // "done" of the routine started in frame 1.
    EXPECT_EQ(runner.marks, (std::vector<std::string>{"step0@1", "step0@2", "done", "step0@3", "done"}));
}

} // namespace

namespace {

engine::Routine Tick(int& ticks) {
    co_await NextFrame{};
    ++ticks;
}

engine::Routine WithLargeLocals(int& ticks) {
    // Used again after the wait, so the array has to be kept in the coroutine frame, which makes
    // that frame much larger than the one of Tick.
    char scratch[200] = {};
    co_await NextFrame{};
    ticks += scratch[0] + 1;
}

// A routine started again and again (a pop-up's rise) takes the frame the last one gave back, so it
// costs no allocation; a routine of another size class takes another.
TEST(RoutineFrames, AFrameGivenBackIsTakenByTheNextRoutineOfItsSize) {
    if (!engine::RoutineFrames::kPooled)
        GTEST_SKIP() << "with the address sanitizer every frame comes from the global allocator";
    int ticks = 0;
    // Takes the handle out of the Routine, notes the frame's address and destroys the frame
    // without ever resuming it. The returned pointer is good for comparing only.
    auto frameOf = [](Routine routine) {
        Routine::Handle handle = routine.Release();
        void* frame = handle.address();
        handle.destroy();
        return frame;
    };
    void* first = frameOf(Tick(ticks));
    EXPECT_EQ(frameOf(Tick(ticks)), first);
    // Takes the frame at first and keeps it, so the next Tick must get a different address.
    Routine held = Tick(ticks);
    EXPECT_NE(frameOf(Tick(ticks)), first) << "a frame in use is not handed out twice";
    EXPECT_NE(frameOf(WithLargeLocals(ticks)), first);
    EXPECT_EQ(ticks, 0);
}

} // namespace
