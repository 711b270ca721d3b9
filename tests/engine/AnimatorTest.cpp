/*
 * Plays an Animator through world frames and checks which state it enters, when clip events fire,
 * how it resets and which mistakes it reports. The fixture loads a worker scene and records each
 * handled event with its frame number. Tests set parameters, step the world, then compare the
 * current state or the recorded list. The last tests turn to the controller itself: loading it
 * from a file, rejecting invalid definitions, and checking one that was built in code.
 */
#include "engine/Animator.h"
#include "engine/AnimatorController.h"
#include "engine/AssetLibrary.h"
#include "engine/LoadError.h"
#include "engine/Log.h"
#include "engine/SceneLoader.h"
#include "engine/VisualTypes.h"
#include "engine/World.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using engine::AnimationEvent;
using engine::Animator;
using engine::AnimatorController;
using engine::AnimatorParameterKind;
using engine::AssetLibrary;
using engine::CapturingLogSink;
using engine::LoadError;
using engine::SceneLoader;
using engine::World;
using testing::ElementsAre;
using testing::HasSubstr;

// An empty component that serves as the owner of the event handlers. Handlers are dropped when
// their owner is destroyed, so a test can remove them all by destroying this one.
class Listener : public engine::Component {};

// A worker whose controller comes from tests/data/animation/WorkerAnimator.json:
//   Idle (1 s, loop) -work-> Work (2 s; Grab at 0.5, Drop at 1, Over at 2) -exit time-> Idle
//   any -state==1-> Walk (1 s, loop; StepStart at 0, StepEnd at 1) -state==0-> Idle
//   Idle -ready==true-> Ready -ready!=true-> Idle;  Idle -boost>0.5-> Fast (1 s, loop, clip speed 2)
class AnimatorTest : public testing::Test {
protected:
    // The types are registered first because the scene text refers to them by name. The last
    // argument is the directory from which the relative asset path is resolved.
    void SetUp() override {
        engine::RegisterVisualTypes();
        SceneLoader::LoadText(world, assets, R"({
            "assets": ["animation/WorkerAnimator.json"],
            "objects": [{"name": "Worker",
                         "components": [{"type": "Animator", "fields": {"controller": "WorkerAnimator"}}]}]
        })",
                              "worker.json", IDLE_TEST_DATA);
        animator = world.Find("Worker")->GetComponent<Animator>();
        listener = &animator->sceneObject().AddComponent<Listener>();
        // The name is captured by value; it points to a string literal, so it stays valid after
        // the loop. Tests may add further handlers for the same event, and these still record.
        for (const char* name : {"Grab", "Drop", "Over", "StepStart", "StepEnd"})
            animator->AddEventHandler(*listener, name, [this, name] {
                fired.push_back({name, world.time().frameCount});
            });
    }

    void Frames(int count, float seconds) {
        for (int i = 0; i < count; ++i)
            world.Step(seconds);
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& f : fired)
            out.push_back(f.name);
        return out;
    }
    // Gives the first occurrence only. An event that did not fire yields -1, which then fails the
    // comparison with an expected frame.
    std::int64_t FrameOf(const std::string& name) const {
        for (const auto& f : fired)
            if (f.name == name)
                return f.frame;
        return -1;
    }
    long Count(const std::string& name) const {
        return std::count_if(fired.begin(), fired.end(), [&](const Fired& f) { return f.name == name; });
    }

    struct Fired {
        std::string name;
        std::int64_t frame;
    };
    AssetLibrary assets; // outlives the world, as the game's library does
    World world;
    Animator* animator = nullptr;
    Listener* listener = nullptr;
    // Grows over the whole test, so a test that plays several runs clears it wherever it wants to
    // count afresh.
    std::vector<Fired> fired;
};

TEST_F(AnimatorTest, ParametersChooseTheTransition) {
    struct Case {
        const char* what;
        std::function<void(Animator&)> set;
        const char* state;
    };
    const Case cases[] = {
        {"nothing set", [](Animator&) {}, "Idle"},
        {"trigger", [](Animator& a) { a.SetTrigger("work"); }, "Work"},
        {"trigger set then reset", [](Animator& a) { a.SetTrigger("work"), a.ResetTrigger("work"); }, "Idle"},
        {"int equals, from any state", [](Animator& a) { a.SetInteger("state", 1); }, "Walk"},
        {"int not equal", [](Animator& a) { a.SetInteger("state", 2); }, "Idle"},
        {"bool equals", [](Animator& a) { a.SetBool("ready", true); }, "Ready"},
        {"float greater", [](Animator& a) { a.SetFloat("boost", 0.75f); }, "Fast"},
        {"float equal is not greater", [](Animator& a) { a.SetFloat("boost", 0.5f); }, "Idle"},
    };
    for (const Case& c : cases) {
        // Returns state and parameters to their defaults, so that no case inherits the state or a
        // parameter from the one before.
        animator->Rebind();
        c.set(*animator);
        world.Step(0.1f);
        EXPECT_EQ(animator->currentStateName(), c.state) << c.what;
    }
}

TEST_F(AnimatorTest, ConditionsAreCheckedEveryFrameAndAnyStateDoesNotRestartItsTarget) {
    animator->SetInteger("state", 1);
    // The transition is taken and the new clip advances within the same frame, so two frames give
    // 0.5 of the 1 s clip. The condition state==1 still holds in the second frame; re-entering
    // Walk would have thrown away the progress.
    Frames(2, 0.25f);
    EXPECT_EQ(animator->currentStateName(), "Walk");
    EXPECT_FLOAT_EQ(animator->normalizedTime(), 0.5f);
    animator->SetInteger("state", 0);
    world.Step(0.25f);
    EXPECT_EQ(animator->currentStateName(), "Idle");
    animator->SetBool("ready", true);
    world.Step(0.25f);
    EXPECT_EQ(animator->currentStateName(), "Ready");
    animator->SetBool("ready", false);
    world.Step(0.25f);
    EXPECT_EQ(animator->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, ATriggerStartsOneRunAndOneSetAtTheRunsEndStartsTheNextWithoutGap) {
    int runs = 0;
    // Runs in addition to the fixture's handler for the same event. It sets the trigger at the end
    // of the first run only, so exactly two runs are expected.
    animator->AddEventHandler(*listener, "Over", [&] {
        if (++runs < 2)
            animator->SetTrigger("work");
    });
    animator->SetTrigger("work");
    // Six seconds, two more than both runs need, so an unwanted third run would show up in the
    // list.
    Frames(24, 0.25f);
    // Runs over 0-2 s and 2-4 s, then idle: each trigger was consumed by exactly one run.
    EXPECT_THAT(Names(), ElementsAre("Grab", "Drop", "Over", "Grab", "Drop", "Over"));
    std::vector<std::int64_t> frames;
    for (const auto& f : fired)
        frames.push_back(f.frame);
    // With 0.25 s frames the events at 0.5, 1 and 2 s fall on frames 2, 4 and 8. The second run
    // repeats them exactly 8 frames later, which shows that no frame is lost between the runs.
    EXPECT_THAT(frames, ElementsAre(2, 4, 8, 10, 12, 16));
    EXPECT_EQ(animator->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, EventsFireOnceAtTheFirstFrameThatReachesThem) {
    struct Case {
        float frame;
        std::int64_t grab, drop, over; // frame numbers counted from the trigger
    };
    // An event belongs to the first frame whose end reaches its time. With 0.3 s frames, Grab at
    // 0.5 fires in frame 2 (0.6 s), Drop at 1 in frame 4 (1.2 s) and Over at 2 in frame 7 (2.1 s).
    const Case cases[] = {
        {0.25f, 2, 4, 8},
        {0.3f, 2, 4, 7},
        {0.5f, 1, 2, 4}, // events exactly at a frame's end, the last one at the clip's end
        {3.0f, 1, 1, 1}, // one frame longer than the whole clip
    };
    for (const Case& c : cases) {
        animator->Rebind();
        fired.clear();
        // Rebind does not turn back the world's frame counter, so frames are counted from here.
        const std::int64_t start = world.time().frameCount;
        animator->SetTrigger("work");
        // About twice the length of the clip and at least two frames more, so a repeated event or
        // a second run would be seen.
        Frames(int(4.0f / c.frame) + 2, c.frame);
        EXPECT_THAT(Names(), ElementsAre("Grab", "Drop", "Over")) << "frame " << c.frame;
        EXPECT_EQ(FrameOf("Grab") - start, c.grab) << "frame " << c.frame;
        EXPECT_EQ(FrameOf("Drop") - start, c.drop) << "frame " << c.frame;
        EXPECT_EQ(FrameOf("Over") - start, c.over) << "frame " << c.frame;
        EXPECT_EQ(animator->currentStateName(), "Idle");
    }
}

TEST_F(AnimatorTest, ALoopingClipFiresEachEventOncePerPassEvenWhenAFrameCoversSeveralPasses) {
    animator->SetInteger("state", 1);
    // StepStart falls at 0, 1 and 2 s and StepEnd at 1 and 2 s, hence 3 and 2. At 3 s one pass
    // ends and the next begins, so both counts rise by one; the quarter second after that adds
    // nothing.
    world.Step(2.5f); // two whole passes and half of a third
    EXPECT_EQ(Count("StepStart"), 3);
    EXPECT_EQ(Count("StepEnd"), 2);
    world.Step(0.5f); // the third pass ends exactly, the fourth starts at that instant
    EXPECT_EQ(Count("StepStart"), 4);
    EXPECT_EQ(Count("StepEnd"), 3);
    world.Step(0.25f);
    EXPECT_EQ(Count("StepStart"), 4);
    EXPECT_EQ(Count("StepEnd"), 3);
}

TEST_F(AnimatorTest, PlaybackSpeedAndTimeScaleStretchTheClip) {
    struct Case {
        float speed, timeScale;
        std::int64_t overFrame; // 0.25 s frames; the clip lasts 2 s at speed 1
    };
    // The expected frame is 2 s divided by 0.25 s, speed and time scale. Speed 0.5 gives 16, while
    // speed 2 with time scale 0.5 cancels out to 8.
    const Case cases[] = {{1, 1, 8}, {2, 1, 4}, {0.5f, 1, 16}, {1, 0.5f, 16}, {2, 0.5f, 8}};
    for (const Case& c : cases) {
        animator->Rebind();
        fired.clear();
        animator->speed = c.speed;
        world.time().timeScale = c.timeScale;
        const std::int64_t start = world.time().frameCount;
        animator->SetTrigger("work");
        // Covers the slowest case, 16 frames, with four to spare.
        Frames(20, 0.25f);
        EXPECT_EQ(FrameOf("Over") - start, c.overFrame) << c.speed << " x " << c.timeScale;
        EXPECT_EQ(Count("Over"), 1);
    }
    // The time scale belongs to the world, not to the animator, so it has to be put back before
    // the checks below.
    world.time().timeScale = 1;

    // A change of speed in the middle of a run applies from the next frame on.
    animator->speed = 1;
    fired.clear();
    animator->SetTrigger("work");
    // Four frames bring the clip to 1 s. At speed 2 the next frame reaches 1.5 s, still short of
    // Over, and the one after it reaches 2 s.
    Frames(4, 0.25f); // halfway
    animator->speed = 2;
    Frames(1, 0.25f);
    EXPECT_EQ(Count("Over"), 0);
    Frames(1, 0.25f);
    EXPECT_EQ(Count("Over"), 1);

    // The state's own clip speed multiplies too.
    animator->speed = 1;
    // Work has ended and the worker is idle again, so boost can lead to Fast. One 0.25 s frame at
    // clip speed 2 covers half of the 1 s clip.
    animator->SetFloat("boost", 0.75f);
    world.Step(0.25f);
    ASSERT_EQ(animator->currentStateName(), "Fast");
    EXPECT_FLOAT_EQ(animator->normalizedTime(), 0.5f);
}

TEST_F(AnimatorTest, RebindAndReactivationReturnToTheDefaults) {
    // Both state and ready would allow leaving Idle; the transition from any state is the one
    // expected to win.
    animator->SetInteger("state", 1);
    animator->SetBool("ready", true);
    animator->SetFloat("boost", 0.1f);
    world.Step(0.25f);
    ASSERT_EQ(animator->currentStateName(), "Walk");
    EXPECT_EQ(animator->GetCurrentClipLength(), 1.0f);

    animator->Rebind();
    EXPECT_EQ(animator->currentStateName(), "Idle");
    EXPECT_EQ(animator->normalizedTime(), 0.0f);
    EXPECT_EQ(animator->GetInteger("state"), 0);
    EXPECT_FALSE(animator->GetBool("ready"));
    // The default comes from the controller and need not be zero, so this tells a reset to
    // defaults from a plain clearing.
    EXPECT_EQ(animator->GetFloat("boost"), 0.25f);

    // A pooled object shown again starts its animation from the beginning.
    animator->SetTrigger("work");
    world.Step(0.25f);
    ASSERT_EQ(animator->currentStateName(), "Work");
    EXPECT_EQ(animator->GetCurrentClipLength(), 2.0f);
    // Switching off and on in the middle of Work drops the run. The step afterwards shows that the
    // used trigger does not start it again.
    animator->sceneObject().SetActive(false);
    animator->sceneObject().SetActive(true);
    EXPECT_EQ(animator->currentStateName(), "Idle");
    world.Step(0.25f);
    EXPECT_EQ(animator->currentStateName(), "Idle");

    // One that hides itself from its clip's last event plays in full again each time it is shown.
    fired.clear();
    // Deactivates the animator's own object while the animator is still delivering the event. The
    // handler stays registered, so it hides the object at the end of the second run too.
    animator->AddEventHandler(*listener, "Over", [&] { animator->sceneObject().SetActive(false); });
    for (int shown = 0; shown < 2; ++shown) {
        animator->sceneObject().SetActive(true);
        // Set after the activation, because showing the object puts the animator back to its
        // start.
        animator->SetTrigger("work");
        // Over comes in frame 8 and hides the object; the remaining four frames must add no
        // events.
        Frames(12, 0.25f);
        EXPECT_FALSE(animator->sceneObject().activeSelf());
    }
    EXPECT_THAT(Names(), ElementsAre("Grab", "Drop", "Over", "Grab", "Drop", "Over"));
}

TEST_F(AnimatorTest, HandlersReceiveArgumentsAndFailuresAreLoggedWithoutStoppingTheClip) {
    CapturingLogSink sink;
    AnimationEvent seen;
    // A second handler for Drop, next to the recording one. The event is copied out before the
    // throw, so its arguments can be checked after the step.
    animator->AddEventHandler(*listener, "Drop", [&](const AnimationEvent& e) {
        seen = e;
        throw std::runtime_error("drop failed");
    });
    animator->SetTrigger("work");
    // A single step to 1.5 s passes Grab and Drop but stays short of Over at 2 s.
    world.Step(1.5f);
    EXPECT_EQ(seen.stringArgument, "bag");
    EXPECT_EQ(seen.intArgument, 2);
    EXPECT_THAT(sink.Errors(), ElementsAre("drop failed"));
    EXPECT_THAT(Names(), ElementsAre("Grab", "Drop"));

    // Handlers go with their owner; an event nobody handles is reported.
    world.Destroy(*listener);
    world.Step(0.25f); // the listener goes at the end of this frame
    world.Step(0.25f); // Over
    EXPECT_THAT(Names(), ElementsAre("Grab", "Drop"));
    EXPECT_THAT(sink.Errors(),
                ElementsAre("drop failed",
                            "Animator on 'Worker': animation event 'Over' of state 'Work' has no handler"));
    EXPECT_EQ(animator->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, ParameterMistakesAreLoggedWithTheObjectAndNeverThrown) {
    struct Case {
        std::function<void(Animator&)> call;
        const char* error;
    };
    // Unknown names and wrong kinds give different messages. A getter that fails returns zero or
    // false, not the stored value: boost is 0.25 by default, yet GetBool gives false.
    const Case cases[] = {
        {[](Animator& a) { a.SetTrigger("wrok"); }, "Animator on 'Worker': parameter 'wrok' does not exist"},
        {[](Animator& a) { EXPECT_EQ(a.GetFloat("speed"), 0.0f); },
         "Animator on 'Worker': parameter 'speed' does not exist"},
        {[](Animator& a) { a.SetBool("state", true); },
         "Animator on 'Worker': parameter 'state' is int, not bool"},
        {[](Animator& a) { a.SetInteger("work", 1); },
         "Animator on 'Worker': parameter 'work' is trigger, not int"},
        {[](Animator& a) { EXPECT_FALSE(a.GetBool("boost")); },
         "Animator on 'Worker': parameter 'boost' is float, not bool"},
    };
    for (const Case& c : cases) {
        // A new sink for each case, so exactly one error per call can be demanded.
        CapturingLogSink sink;
        EXPECT_NO_THROW(c.call(*animator));
        EXPECT_THAT(sink.Errors(), ElementsAre(c.error));
    }
    // None of the rejected calls may have changed a parameter, so no transition is due.
    world.Step(0.25f);
    EXPECT_EQ(animator->currentStateName(), "Idle");

    // Without a controller nothing plays and parameter calls only warn.
    CapturingLogSink sink;
    // A missing controller counts as a warning, not an error. The queries then answer with an
    // empty name and a length of zero.
    Animator& bare = world.CreateObject("Bare").AddComponent<Animator>();
    bare.SetTrigger("work");
    world.Step(0.25f);
    EXPECT_TRUE(sink.Errors().empty());
    EXPECT_TRUE(sink.Contains("Animator on 'Bare' has no controller; parameter 'work' ignored"));
    EXPECT_EQ(bare.currentStateName(), "");
    EXPECT_EQ(bare.GetCurrentClipLength(), 0.0f);
}

TEST_F(AnimatorTest, ControllerLoadsFromAnAssetFile) {
    // A library of its own, so the controller found here comes from this load and not from the
    // fixture's.
    AssetLibrary library;
    library.LoadFile(world, std::string(IDLE_TEST_DATA) + "/animation/WorkerAnimator.json");
    auto* c = library.Find<AnimatorController>("WorkerAnimator");
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->validated());
    ASSERT_EQ(c->parameters.size(), 4u);
    EXPECT_EQ(c->FindParameter("work")->kind, AnimatorParameterKind::Trigger);
    EXPECT_EQ(c->FindParameter("boost")->kind, AnimatorParameterKind::Float);
    EXPECT_EQ(c->FindParameter("boost")->defaultValue.number, 0.25);
    ASSERT_NE(c->FindState("Work"), nullptr);
    EXPECT_EQ(c->FindState("Work")->length, 2.0f);
    EXPECT_EQ(c->FindState("Work")->events.size(), 3u);
    EXPECT_TRUE(c->FindState("Walk")->loop);
    EXPECT_EQ(c->FindState("Fast")->speed, 2.0f);
    EXPECT_EQ(c->transitions.size(), 7u);
    // Indexes follow the order in the file, so reordering the transitions there breaks this check.
    EXPECT_TRUE(c->transitions[3].hasExitTime);
}

TEST_F(AnimatorTest, InvalidControllersAreRejectedNamingTheFileAssetAndField) {
    // The smallest useful definition: one trigger leading from Idle to Work, plus a parameter of
    // each other kind for the cases to misuse.
    const nlohmann::json valid = nlohmann::json::parse(R"({
        "parameters": [{"name": "work", "kind": "trigger"}, {"name": "state", "kind": "int"},
                       {"name": "ready", "kind": "bool"}, {"name": "boost", "kind": "float"}],
        "states": [{"name": "Idle", "loop": true}, {"name": "Work", "length": 2,
                    "events": [{"time": 1, "handler": "Over"}]}],
        "transitions": [{"from": "Idle", "to": "Work", "conditions": [{"parameter": "work", "mode": "trigger"}]}]
    })");
    using Json = nlohmann::json;
    struct Case {
        std::function<void(Json&)> edit;
        const char* error;
    };
    // Some edits break several rules at once, and the expected text fixes which is reported. A
    // length of 0 also leaves the event at 1 s outside the clip, but the length is named; an empty
    // state list is named before the transitions that point to missing states.
    const Case cases[] = {
        {[](Json& j) { j["transitions"][0]["to"] = "Run"; },
         "field 'transitions[0].to': no state named 'Run'"},
        {[](Json& j) { j["transitions"][0]["from"] = "Rest"; },
         "field 'transitions[0].from': no state named 'Rest'"},
        {[](Json& j) { j["defaultState"] = "Rest"; }, "field 'defaultState': no state named 'Rest'"},
        {[](Json& j) { j["transitions"][0]["conditions"][0]["parameter"] = "wrok"; },
         "field 'transitions[0].conditions[0].parameter': no parameter named 'wrok'"},
        {[](Json& j) { j["transitions"][0]["conditions"][0]["parameter"] = "state"; },
         "field 'transitions[0].conditions[0].mode': mode \"trigger\" does not apply to int parameter "
         "'state'"},
        {[](Json& j) {
             // Replaces the whole condition, so no trigger mode is left over to cause a different
             // error.
             j["transitions"][0]["conditions"][0] = {{"parameter", "boost"}, {"mode", "equals"}};
         },
         "mode \"equals\" does not apply to float parameter 'boost'"},
        {[](Json& j) {
             j["transitions"][0]["conditions"][0] = {
                 {"parameter", "ready"}, {"mode", "equals"}, {"value", 1}};
         },
         "field 'transitions[0].conditions[0].value': expected true or false for bool parameter 'ready'"},
        {[](Json& j) {
             j["transitions"][0]["conditions"][0] = {
                 {"parameter", "state"}, {"mode", "less"}, {"value", 1.5}};
         },
         "expected an integer for int parameter 'state'"},
        {[](Json& j) { j["transitions"][0]["conditions"][0]["value"] = true; },
         "a value does not apply to trigger parameter 'work'"},
        {[](Json& j) { j["parameters"][1]["default"] = true; },
         "field 'parameters[1].default': expected an integer for int parameter 'state'"},
        {[](Json& j) { j["parameters"][1]["name"] = "work"; },
         "field 'parameters[1].name': duplicate parameter 'work'"},
        {[](Json& j) { j["states"][1]["name"] = "Idle"; }, "field 'states[1].name': duplicate state 'Idle'"},
        {[](Json& j) { j["states"][1]["length"] = 0; },
         "field 'states[1].length': a clip length must be a positive"},
        {[](Json& j) { j["states"][1]["events"][0]["time"] = 2.5; },
         "field 'states[1].events[0].time': an event time must lie within the clip (0 to 2.0)"},
        {[](Json& j) { j["states"] = Json::array(); },
         "field 'states': a controller needs at least one state"},
        // Words are checked as they are read.
        {[](Json& j) { j["parameters"][1]["kind"] = "integer"; },
         "field 'parameters[1].kind': expected one of \"trigger\", \"int\", \"bool\", \"float\", found "
         "\"integer\""},
        {[](Json& j) { j["transitions"][0]["conditions"][0]["mode"] = "is"; },
         "field 'transitions[0].conditions[0].mode': expected one of"},
    };
    for (const Case& c : cases) {
        // Each case edits its own copy, which keeps the shared definition intact for the check
        // after the loop.
        Json fields = valid;
        c.edit(fields);
        // The nested braces make "assets" an array holding one object, which is the layout the
        // loader reads.
        const Json file = {{"assets", {{{"id", "Bad"}, {"type", "AnimatorController"}, {"fields", fields}}}}};
        AssetLibrary library;
        try {
            SceneLoader::LoadText(world, library, file.dump(), "bad.json");
            ADD_FAILURE() << "accepted: " << c.error;
        } catch (const LoadError& e) {
            EXPECT_THAT(e.what(), HasSubstr("bad.json: "));
            EXPECT_THAT(e.what(), HasSubstr("asset 'Bad'"));
            EXPECT_THAT(e.what(), HasSubstr(c.error));
        }
        // A rejected asset must not stay behind in the library.
        EXPECT_EQ(library.size(), 0u);
    }

    // The unmodified controller loads, so each case above failed for its own reason only.
    AssetLibrary library;
    const Json file = {{"assets", {{{"id", "Good"}, {"type", "AnimatorController"}, {"fields", valid}}}}};
    SceneLoader::LoadText(world, library, file.dump(), "good.json");
    EXPECT_EQ(library.size(), 1u);
}

TEST_F(AnimatorTest, AControllerBuiltInCodeIsCheckedOnFirstUseAndReportedOnce) {
    CapturingLogSink sink;
    AssetLibrary library;
    // Added directly, without the loader, so nothing has checked it yet. It has no states and is
    // therefore invalid.
    auto& broken = library.Add("Broken", std::make_unique<AnimatorController>());
    Animator& a =
        world.CreateObject("Robot").AddComponentWith<Animator>([&](Animator& x) { x.controller = &broken; });
    // SetTrigger is the first use and logs the error. The step uses the controller again, and the
    // list must still hold only one entry.
    a.SetTrigger("work");
    world.Step(0.25f);
    EXPECT_THAT(sink.Errors(),
                ElementsAre("Animator on 'Robot': controller 'Broken' is invalid: field 'states': a "
                            "controller needs at least one state"));
    EXPECT_EQ(a.currentStateName(), "");

    auto& good = library.Add("Good", std::make_unique<AnimatorController>());
    good.states.emplace_back();
    good.states[0].name = "Idle";
    good.states[0].length = 0.5f;
    // Swapping in another controller is enough to recover. Asking for the state name triggers the
    // check without a step, and with no default named the only state, Idle, is current.
    a.controller = &good;
    EXPECT_EQ(a.currentStateName(), "Idle");
    EXPECT_TRUE(good.validated());
}

} // namespace
