// The first pointer pressed on a world object: down, drag every held frame, up wherever it is
// released, click only for a release over the same object; pinches and objects switched off
// while pressed.
#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/Physics.h"
#include "engine/PointerRouter.h"
#include "engine/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::PointerEvent;
using engine::SceneObject;
using engine::World;
using Lines = std::vector<std::string>;

Lines journal;
struct PointerLog : engine::Component {
    void Note(const char* what, const PointerEvent& e) {
        journal.push_back(sceneObject().name() + " " + what + " " + std::to_string(int(e.delta.x)) + "," +
                          std::to_string(int(e.delta.y)));
    }
    void OnPointerDown(const PointerEvent& e) override { Note("down", e); }
    void OnDrag(const PointerEvent& e) override { Note("drag", e); }
    void OnPointerUp(const PointerEvent& e) override { Note("up", e); }
    void OnPointerClick(const PointerEvent& e) override { Note("click", e); }
};

// A camera looking down on two crates; a 1000 x 1000 screen over a 10 x 10 view, so 100 pixels
// are one unit and the screen centre is the origin. Crate A spans screen x 400..600 around
// the centre, crate B 700..900.
struct PointerFixture : ::testing::Test {
    World world;
    engine::InputSource& source = world.input().source();
    SceneObject& a = Crate("A", 0);
    SceneObject& b = Crate("B", 3);
    const glm::vec2 overA{500, 500}, overB{800, 500}, overNothing{100, 100};

    PointerFixture() {
        journal.clear();
        engine::Camera& camera = world.CreateObject("Camera").AddComponent<engine::Camera>();
        camera.transform().SetPosition({0, 10, 0});
        camera.transform().SetEulerAngles({90, 0, 0});
        camera.orthographicSize = 5;
        camera.SetScreenSize({1000, 1000});
    }
    SceneObject& Crate(const std::string& name, float x) {
        SceneObject& o = world.CreateObject(name);
        o.transform().SetPosition({x, 0, 0});
        o.AddComponent<engine::BoxCollider>().size = {2, 2, 2};
        o.AddComponent<PointerLog>();
        return o;
    }
    Lines Frame() {
        journal.clear();
        world.Step(1.0f / 30.0f);
        return journal;
    }
};

TEST_F(PointerFixture, PressDragReleaseOnTheSameObjectClicks) {
    source.FingerDown(3, overA);
    EXPECT_EQ(Frame(), Lines{"A down 0,0"});
    EXPECT_EQ(Frame(), Lines{"A drag 0,0"}) << "drag while held, also without moving";
    source.FingerMove(3, overA + glm::vec2(20, -10));
    EXPECT_EQ(Frame(), Lines{"A drag 20,-10"});
    source.FingerUp(3, overA);
    EXPECT_EQ(Frame(), (Lines{"A up -20,10", "A click -20,10"}));
    EXPECT_EQ(Frame(), Lines{});
    EXPECT_EQ(engine::Physics::Of(world).pointerRouter().pressed(), nullptr);
}

TEST_F(PointerFixture, ReleaseElsewhereSendsUpToThePressedObjectWithoutClick) {
    for (glm::vec2 release : {overB, overNothing}) {
        source.MouseDown(overA); // the mouse is touch 0
        Frame();
        source.MouseMove(release);
        EXPECT_EQ(Frame(), Lines{"A drag " + std::to_string(int(release.x - overA.x)) + "," +
                                 std::to_string(int(release.y - overA.y))});
        source.MouseUp(release);
        EXPECT_EQ(Frame(), Lines{"A up 0,0"});
    }
    // A press on nothing presses nothing, even when released over an object.
    source.FingerDown(1, overNothing);
    Frame();
    source.FingerMove(1, overA);
    source.FingerUp(1, overA);
    EXPECT_EQ(Frame(), Lines{});
    EXPECT_EQ(Frame(), Lines{});
}

TEST_F(PointerFixture, OnlyTheFirstPointerPressesAndASecondFingerEndsThePress) {
    // Two fingers going down together (a pinch) press nothing.
    source.FingerDown(1, overA);
    source.FingerDown(2, overB);
    EXPECT_EQ(Frame(), Lines{});
    source.FingerUp(1, overA);
    source.FingerUp(2, overB);
    EXPECT_EQ(Frame(), Lines{});
    Frame();
    // A wheel pinch over an object presses nothing either.
    source.Wheel(overA, 2);
    EXPECT_EQ(Frame(), Lines{});
    EXPECT_EQ(Frame(), Lines{});
    Frame();
    // A second finger on a held press turns it into a pinch: up, no click; B is never pressed.
    source.FingerDown(1, overA);
    Frame();
    source.FingerDown(2, overB);
    EXPECT_EQ(Frame(), Lines{"A up 0,0"});
    source.FingerUp(1, overA);
    EXPECT_EQ(Frame(), Lines{});
    source.FingerUp(2, overB);
    EXPECT_EQ(Frame(), Lines{});
}

TEST_F(PointerFixture, ObjectSwitchedOffWhilePressedHearsNothingMoreAndReleasesCleanly) {
    struct Case {
        const char* name;
        std::function<void(PointerFixture&)> off;
        bool backOn;     // switched on again before the release
        Lines nextFrame; // what the frame after the switch-off sends
    };
    const std::vector<Case> cases = {
        {"deactivated", [](PointerFixture& f) { f.a.SetActive(false); }, true, {}},
        // Destruction waits for the end of the frame, so A still hears that frame's drag.
        // Last: A is gone afterwards.
        {"destroyed", [](PointerFixture& f) { f.world.Destroy(f.a); }, false, {"A drag 0,0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        source.FingerDown(1, overA);
        Frame();
        c.off(*this);
        EXPECT_EQ(Frame(), c.nextFrame);
        EXPECT_EQ(engine::Physics::Of(world).pointerRouter().pressed(), nullptr);
        if (c.backOn)
            a.SetActive(true); // still nothing at the release: the press is over
        source.FingerUp(1, overA);
        EXPECT_EQ(Frame(), Lines{});
        // Not stuck: the next press works, on B.
        source.FingerDown(2, overB);
        EXPECT_EQ(Frame(), Lines{"B down 0,0"});
        source.FingerUp(2, overB);
        EXPECT_EQ(Frame(), (Lines{"B up 0,0", "B click 0,0"}));
    }
}

TEST_F(PointerFixture, OnlyEnabledComponentsOfAnActiveObjectHear) {
    a.GetComponent<PointerLog>()->SetEnabled(false);
    source.FingerDown(1, overA);
    EXPECT_EQ(Frame(), Lines{});
    a.GetComponent<PointerLog>()->SetEnabled(true);
    EXPECT_EQ(Frame(), Lines{"A drag 0,0"}) << "the press is the object's, not one component's";
}

} // namespace
