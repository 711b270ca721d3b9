/*
 * Checks the camera focuser's glide and zoom frame by frame, and a component that keeps a label's
 * rotation. The fixture builds a rig with one camera and counts the focuser's events and log
 * lines; each test then starts a focus or unfocus and steps the world. The first step of a routine
 * runs inside the call that starts it, three more frames bring it to its end, and a further frame
 * raises the event. That is why many tests step four frames after a call. The exact comparisons
 * rely on the fixture's times and sizes.
 */
#include "camera/CameraFocuser.h"
#include "camera/IFocusableObject.h"
#include "camera/UIRotationFreeze.h"

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// The point may be null, which is the default and stands for an object with nowhere to focus on.
struct Spot : IFocusableObject {
    engine::Transform* point = nullptr;
    engine::Transform* focusableTransform() const override { return point; }
};

// The focuser on the rig, with a child camera of size 10. Glide and zoom take 0.5 s each and
// frames last 0.125 s, so k goes 0.25, 0.5, 0.75, 1 and every size below is exact.
class CameraFocuserTest : public ::testing::Test {
protected:
    // An eighth of a second is a power of two, so sums of frames and their share of 0.5 s carry no
    // rounding error and sizes can be compared with EXPECT_EQ.
    static constexpr float kFrame = 0.125f;
    // The references below are made from the world, so it has to be declared before them.
    engine::World world;
    engine::SceneObject& rig = world.CreateObject("Rig");
    engine::SceneObject& target = world.CreateObject("Target");
    engine::Camera* camera = nullptr;
    CameraFocuser* focuser = nullptr;
    Spot spot;
    int events = 0;
    engine::CapturingLogSink logs;

    void SetUp() override {
        rig.transform().SetPosition({0, 20, 0});
        target.transform().SetPosition({8, 0, 4});
        spot.point = &target.transform();
        engine::SceneObject& camObject = world.CreateObject("Camera", &rig.transform());
        camera =
            &camObject.AddComponentWith<engine::Camera>([](engine::Camera& c) { c.orthographicSize = 10; });
        focuser = &rig.AddComponentWith<CameraFocuser>([&](CameraFocuser& f) {
            f._cams = {camera};
            f._fovFocused = 5;
            f._offsetFocused = {0, 20, 0};
            f._fovSpeed = 0.5f;
            f._movementSpeed = 0.5f;
        });
        // The same event reports arrival in both directions, so a focus followed by an unfocus
        // counts 2.
        focuser->OnFocusedEvent.Subscribe([this] { ++events; });
        Frame(); // routines started between frames run their first step with this frame's time
    }
    void Frame() { world.Step(kFrame); }
    float size() const { return camera->orthographicSize; }
    // Counts messages equal to the whole line; one that merely contains it doesn't count.
    int CountLog(const std::string& line) const {
        int n = 0;
        for (const auto& m : logs.Messages())
            n += m == line;
        return n;
    }
};

TEST_F(CameraFocuserTest, FocusGlidesAndZoomsThenUnfocusZoomsBackWithOneEventEachWay) {
    world.time().timeScale = 0.0f; // real time: a paused game still glides
    focuser->Focus(spot);
    EXPECT_TRUE(focuser->focused());
    EXPECT_TRUE(focuser->inProcess());
    // Each step moves from the current size, not from the starting one, by the share k of what is
    // left to 5: 10 - 5 * 0.25 = 8.75, then 8.75 - 3.75 * 0.5 = 6.875, then 6.875 - 1.875 * 0.75 =
    // 5.46875, and k = 1 lands on 5.
    const float focusing[] = {8.75f, 6.875f, 5.46875f, 5.0f};
    // No frame has passed since Focus, so this shows the step taken inside the call. The loop
    // therefore begins at 1.
    EXPECT_EQ(size(), focusing[0]);
    for (int i = 1; i < 4; ++i) {
        Frame();
        EXPECT_EQ(size(), focusing[i]) << i;
    }
    // The target's (8, 0, 4) plus the focus offset (0, 20, 0).
    EXPECT_EQ(rig.transform().position(), glm::vec3(8, 20, 4)); // landed exactly when k reached 1
    EXPECT_EQ(events, 0);
    Frame(); // the routines end on the next resumption
    EXPECT_EQ(events, 1);
    EXPECT_FALSE(focuser->inProcess());

    focuser->Unfocus();
    EXPECT_FALSE(focuser->focused());
    // The same rule towards 10: 5 + 5 * 0.25 = 6.25, then 6.25 + 3.75 * 0.5 = 8.125, then 8.125 +
    // 1.875 * 0.75 = 9.53125, then 10.
    const float unfocusing[] = {6.25f, 8.125f, 9.53125f, 10.0f};
    EXPECT_EQ(size(), unfocusing[0]);
    for (int i = 1; i < 4; ++i) {
        Frame();
        EXPECT_EQ(size(), unfocusing[i]) << i;
    }
    Frame();
    Frame();
    EXPECT_EQ(events, 2);
    EXPECT_EQ(rig.transform().position(), glm::vec3(8, 20, 4)); // the rig stays
}

// Focus has two separate reasons to ignore a call, a running glide and an object already in focus,
// and both are tried here. Neither may log, unlike an Unfocus with nothing to undo.
TEST_F(CameraFocuserTest, BusyOrFocusedFocusIsIgnoredSilentlyAndIdleUnfocusLogs) {
    focuser->Unfocus();
    EXPECT_EQ(CountLog("Unfocused or in process"), 1);
    engine::SceneObject& other = world.CreateObject("Other");
    other.transform().SetPosition({-30, 0, 0});
    Spot otherSpot;
    otherSpot.point = &other.transform();
    focuser->Focus(spot);
    Frame();
    // Drops the line logged by the idle Unfocus, so the final check for an empty log covers only
    // the ignored calls.
    logs.Clear();
    focuser->Focus(otherSpot); // a glide runs
    EXPECT_EQ(focuser->focusedObject(), &target.transform());
    // Lets the glide finish, so that the next call is refused for being focused and not for being
    // busy.
    for (int i = 0; i < 4; ++i)
        Frame();
    focuser->Focus(otherSpot); // focused already
    EXPECT_EQ(focuser->focusedObject(), &target.transform());
    EXPECT_EQ(rig.transform().position(), glm::vec3(8, 20, 4));
    EXPECT_TRUE(logs.entries().empty());
}

TEST_F(CameraFocuserTest, ForcedFocusThenUnfocusReturnsToTheZoomFromBeforeTheFirstFocus) {
    focuser->Focus(spot);
    for (int i = 0; i < 4; ++i)
        Frame();
    engine::SceneObject& marker = world.CreateObject("Marker");
    marker.transform().SetPosition({2, 0, 2});
    // A second zoom different from the first tells the forced focus (3) apart from the earlier one
    // (5).
    focuser->_fovFocused = 3;
    focuser->FocusForced(&marker.transform());
    // The forced call replaces the current focus, where a plain Focus would have been ignored.
    EXPECT_EQ(focuser->focusedObject(), &marker.transform());
    for (int i = 0; i < 4; ++i)
        Frame();
    EXPECT_EQ(size(), 3.0f);
    EXPECT_EQ(rig.transform().position(), glm::vec3(2, 20, 2));
    focuser->Unfocus();
    for (int i = 0; i < 4; ++i)
        Frame();
    // The size to return to is taken at the first focus only. Had the forced one taken it again,
    // the camera would stop at 5.
    EXPECT_EQ(size(), 10.0f);
    EXPECT_EQ(focuser->fovBeforeFocus(), 10.0f);
}

TEST_F(CameraFocuserTest, DestroyedFocusedObjectCanStillBeUnfocusedAndKeepsTheFirstZoom) {
    focuser->Focus(spot);
    for (int i = 0; i < 4; ++i)
        Frame();
    world.Destroy(target); // a merged robot
    Frame();
    // Being focused depends on the object still existing, while being zoomed in outlasts it. This
    // second state lets the camera find its way back after the object is gone.
    EXPECT_FALSE(focuser->focused());
    EXPECT_TRUE(focuser->zoomedIn());
    // A new focus meanwhile does not take the zoomed-in size as the one to return to.
    engine::SceneObject& other = world.CreateObject("Other");
    Spot otherSpot;
    otherSpot.point = &other.transform();
    focuser->Focus(otherSpot);
    for (int i = 0; i < 4; ++i)
        Frame();
    world.Destroy(other);
    Frame();
    // Nothing is focused any more, yet the call is accepted because the camera is still zoomed in;
    // the last check confirms that no refusal was logged.
    focuser->Unfocus();
    for (int i = 0; i < 4; ++i)
        Frame();
    EXPECT_EQ(size(), 10.0f);
    EXPECT_FALSE(focuser->zoomedIn());
    EXPECT_EQ(CountLog("Unfocused or in process"), 0);
}

// An Unfocus in mid-glide is logged as refused but also remembered, and it starts by itself when
// the glide has arrived.
TEST_F(CameraFocuserTest, UnfocusDuringTheGlideLogsAndRunsOnceTheGlideHasArrived) {
    focuser->Focus(spot);
    Frame();
    focuser->Unfocus();
    EXPECT_EQ(CountLog("Unfocused or in process"), 1);
    EXPECT_TRUE(focuser->focused());
    // After the step in Focus (k = 0.25) and one frame (0.5), these frames bring 0.75, 1 and the
    // end of the routine with its event.
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(events, 1); // arrived; the unfocus starts right after
    EXPECT_FALSE(focuser->focused());
    for (int i = 0; i < 4; ++i)
        Frame();
    EXPECT_EQ(size(), 10.0f);
    EXPECT_EQ(events, 2);
    // Not stuck: a later focus works.
    focuser->Focus(spot);
    EXPECT_TRUE(focuser->focused());
}

TEST_F(CameraFocuserTest, ZeroTimesAndZeroVectorsLandInOneStepWithoutNaN) {
    // A duration of zero can't be divided by to get k, so the focuser has to land in the first
    // step, before any frame passes.
    focuser->_fovSpeed = 0;
    focuser->_movementSpeed = 0;
    // Rig, target and offset all at the origin make start and end zero vectors, which have no
    // direction and would turn into NaN if normalized.
    rig.transform().SetPosition({0, 0, 0});
    target.transform().SetPosition({0, 0, 0});
    focuser->_offsetFocused = {0, 0, 0};
    focuser->Focus(spot);
    EXPECT_EQ(size(), 5.0f);
    EXPECT_EQ(rig.transform().position(), glm::vec3(0.0f));
    Frame();
    EXPECT_EQ(events, 1);
    // Opposite directions: still a finite path that lands on the target.
    focuser->_movementSpeed = 0.5f;
    // Seen from the origin, start and end lie 180 degrees apart, so there is no single shortest
    // turn from one to the other.
    rig.transform().SetPosition({10, 0, 0});
    engine::SceneObject& far = world.CreateObject("Far");
    far.transform().SetPosition({-10, 0, 0});
    // The first target is still focused, so a plain Focus would be ignored.
    focuser->FocusForced(&far.transform());
    for (int i = 0; i < 3; ++i) {
        Frame();
        EXPECT_FALSE(std::isnan(rig.transform().position().x));
    }
    EXPECT_EQ(rig.transform().position(), glm::vec3(-10, 0, 0));
}

TEST_F(CameraFocuserTest, MissingCameraOrFocusPointIsLoggedOnceAndNotDereferenced) {
    Spot nowhere;
    focuser->Focus(nowhere);
    EXPECT_FALSE(focuser->focused());
    // The null point is refused with an error before any focus begins.
    EXPECT_EQ(logs.Errors().size(), 1u);
    focuser->_cams = {engine::Ref<engine::Camera>()};
    focuser->Focus(spot);
    for (int i = 0; i < 5; ++i)
        Frame();
    // An empty camera reference costs only the zoom; the rig still glides to its place.
    EXPECT_EQ(rig.transform().position(), glm::vec3(8, 20, 4));
    focuser->Unfocus();
    Frame();
    // One error came from the null point and one from the empty camera. The later frames and the
    // Unfocus added none.
    EXPECT_EQ(logs.Errors().size(), 2u);
}

} // namespace

namespace {

TEST(UIRotationFreezeTest, LabelKeepsItsWorldRotationWhileItsParentTurns) {
    engine::World world;
    engine::SceneObject& loader = world.CreateObject("Loader");
    engine::SceneObject& label = world.CreateObject("Label", &loader.transform());
    // Turned 90 degrees about x, the label's forward points straight down, the (0, -1, 0) expected
    // at the end.
    label.transform().SetEulerAngles({90, 0, 0});
    loader.AddComponentWith<UIRotationFreeze>([&](UIRotationFreeze& f) { f.ui = &label.transform(); });
    loader.transform().SetEulerAngles({0, 135, 0});
    world.Step(0.1f);
    const glm::vec3 forward = label.transform().forward();
    EXPECT_NEAR(forward.x, 0.0f, 1e-5f);
    EXPECT_NEAR(forward.y, -1.0f, 1e-5f);
    EXPECT_NEAR(forward.z, 0.0f, 1e-5f);
}

} // namespace
