#include "camera/MapTouchScrolling.h"
#include "camera/CameraTypes.h"

#include "engine/AssetLibrary.h"
#include "engine/Camera.h"
#include "engine/LoadError.h"
#include "engine/Log.h"
#include "engine/SceneLoader.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "production/ProductionHooks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// A rig at the origin carrying the camera (size 5, a 1000 x 1000 screen) and the scroller, inside
// a rectangle from (-100, -100) to (100, 100). Frames last 0.125 s, so steps are exact in floats.
class MapTouchScrollingTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 0.125f;
    engine::World world;
    engine::SceneObject& rig = world.CreateObject("Rig");
    engine::SceneObject& bottomLeft = world.CreateObject("BottomLeft");
    engine::SceneObject& topRight = world.CreateObject("TopRight");
    engine::SceneObject& pointB = world.CreateObject("PointB");
    engine::Camera* camera = nullptr;
    MapTouchScrolling* map = nullptr;

    void Make(const std::function<void(MapTouchScrolling&)>& tune = {}, float size = 5.0f) {
        bottomLeft.transform().SetPosition({-100, 0, -100});
        topRight.transform().SetPosition({100, 0, 100});
        pointB.transform().SetPosition({40, 0, 0});
        engine::SceneObject& camObject = world.CreateObject("Camera", &rig.transform());
        camera = &camObject.AddComponentWith<engine::Camera>([&](engine::Camera& c) {
            c.orthographicSize = size;
            c.screenSize = {1000, 1000};
        });
        map = &camObject.AddComponentWith<MapTouchScrolling>([&](MapTouchScrolling& m) {
            m.transformRoot = &rig.transform();
            m.bottomLeftCorner = &bottomLeft.transform();
            m.topRightCorner = &topRight.transform();
            m.positionPointB = &pointB.transform();
            m.zoomMin = 2.0f;
            m.zoomMax = 10.0f;
            m.speedZoom = 1.0f;
            if (tune)
                tune(m);
        });
    }
    void Frame() { world.Step(kFrame); }
    glm::vec3 root() const { return rig.transform().position(); }
    engine::InputSource& src() { return world.input().source(); }

    // One finger that goes down, then moves by `delta` and lifts in the next frame.
    void Flick(glm::vec2 delta) {
        src().FingerDown(1, {500, 500});
        Frame();
        src().FingerMove(1, glm::vec2(500, 500) + delta);
        src().FingerUp(1, glm::vec2(500, 500) + delta);
        Frame();
    }
};

TEST_F(MapTouchScrollingTest, DragMovesTheRootAgainstTheFingerBySpeedAndFrameTime) {
    Make([](MapTouchScrolling& m) { m.speedMovement = 2.0f; }, 5.0f);
    src().FingerDown(1, {500, 500});
    Frame();
    EXPECT_EQ(root(), glm::vec3(0.0f)); // the first frame of a touch has no movement
    src().FingerMove(1, {510, 500});
    Frame();
    EXPECT_FLOAT_EQ(root().x, -10 * 2.0f * kFrame);
    EXPECT_FLOAT_EQ(root().z, 0.0f);
    // A finger held still stops the map at once with the default inertia of 1.
    Frame();
    EXPECT_FLOAT_EQ(root().x, -2.5f);
    src().FingerMove(1, {510, 520});
    Frame();
    EXPECT_FLOAT_EQ(root().z, -20 * 2.0f * kFrame);
}

TEST_F(MapTouchScrollingTest, InertiaDecaysOncePerFrameAndStopsAfterNineGlideFrames) {
    Make([](MapTouchScrolling& m) { m.inertiaMovement = 0.1f; });
    Flick({10, 0});
    float x = -10 * 1.0f * kFrame;
    EXPECT_FLOAT_EQ(root().x, x);
    // Speeds left after each frame's decay; each frame moves by 10 × speed × frame time.
    const float speeds[] = {0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f};
    for (float speed : speeds) {
        Frame();
        x -= 10 * speed * kFrame;
        EXPECT_NEAR(root().x, x, 1e-4f) << "speed " << speed;
    }
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_NEAR(root().x, x, 1e-4f);
    EXPECT_EQ(map->speedMovementCurrent(), 0.0f);
}

TEST_F(MapTouchScrollingTest, PinchZoomIsClampedAtBothLimitsAndTheScrollSpeedFollowsTheZoom) {
    Make({}, 5.0f); // zoomMax 10 is twice the start size
    EXPECT_FLOAT_EQ(map->zoomToSpeedRatioBase(), 5.0f);
    src().FingerDown(1, {400, 500});
    src().FingerDown(2, {600, 500});
    Frame();
    struct Row {
        float leftX, rightX, size, speed;
    };
    // Spreading by 100 px per finger: distance 400, predicted 600, so the size drops by 200 × 1 ×
    // 0.125 = 25 and stops at zoomMin; closing fast hits zoomMax and doubles the start speed.
    const Row rows[] = {{300, 700, 2.0f, 0.4f}, {400, 600, 10.0f, 2.0f}, {420, 580, 10.0f, 2.0f}};
    for (const Row& r : rows) {
        src().FingerMove(1, {r.leftX, 500});
        src().FingerMove(2, {r.rightX, 500});
        Frame();
        EXPECT_FLOAT_EQ(camera->orthographicSize, r.size) << r.leftX;
        EXPECT_FLOAT_EQ(map->speedMovement, r.speed) << r.leftX;
    }
    // Two fingers never scroll.
    EXPECT_EQ(root(), glm::vec3(0.0f));
}

TEST_F(MapTouchScrollingTest, AtTheLeftBorderOnlyTheWayBackMoves) {
    Make();
    rig.transform().SetPosition({-100, 0, 0});
    Flick({10, 0}); // would move further left
    EXPECT_FLOAT_EQ(root().x, -100.0f);
    Flick({-10, 0});
    EXPECT_FLOAT_EQ(root().x, -100.0f + 10 * kFrame);
    // The top border stops z the same way.
    rig.transform().SetPosition({0, 0, 100});
    Flick({0, -10});
    EXPECT_FLOAT_EQ(root().z, 100.0f);
}

TEST_F(MapTouchScrollingTest, EdgePushWhileARobotIsDraggedMovesByGrabbedSpeedPerCall) {
    Make([](MapTouchScrolling& m) { m.grabbedMovementSpeed = 2.0f; });
    map->isFreezed = true; // a drag freezes the scrolling; the push still works
    src().FingerDown(1, {500, 500});
    Frame();
    map->ReadGrabbedMovement();
    EXPECT_EQ(root(), glm::vec3(0.0f)); // the centre pushes nothing
    src().FingerMove(1, {900, 500});    // viewport (0.9, 0.5)
    Frame();
    EXPECT_EQ(root(), glm::vec3(0.0f)); // frozen: the drag itself scrolled nothing
    map->ReadGrabbedMovement();
    map->ReadGrabbedMovement();
    EXPECT_FLOAT_EQ(root().x, 4.0f);
    EXPECT_FLOAT_EQ(root().z, 0.0f);
    src().FingerMove(1, {100, 100}); // bottom left corner: diagonal, unit length
    Frame();
    map->ReadGrabbedMovement();
    EXPECT_NEAR(root().x, 4.0f - std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(root().z, -std::sqrt(2.0f), 1e-5f);
}

TEST_F(MapTouchScrollingTest, TravelMoveLandsExactlyInRealTimeEvenWhenSwitchedOffOrPaused) {
    Make([](MapTouchScrolling& m) { m.travelTime = 0.5f; });
    Frame();
    world.time().timeScale = 0.0f; // a paused game still travels
    const glm::vec3 target{10, 0, 6};
    map->MoveToPosition(target);
    // The first step runs in the call, with the last frame's time.
    EXPECT_FLOAT_EQ(root().x, 2.5f);
    map->HoldOff(this); // a popup opens meanwhile
    map->SetEnabled(false);
    const float xs[] = {5.0f, 7.5f, 10.0f};
    for (float x : xs) {
        Frame();
        EXPECT_FLOAT_EQ(root().x, x);
        EXPECT_FLOAT_EQ(root().z, x * 0.6f);
    }
    EXPECT_TRUE(map->isTravelling());
    Frame();
    EXPECT_EQ(root(), target);
    EXPECT_FALSE(map->isTravelling());
}

TEST_F(MapTouchScrollingTest, ANewTravelStopsTheRunningOneAndTravelTimeZeroLandsAtOnce) {
    Make([](MapTouchScrolling& m) { m.travelTime = 0.5f; });
    Frame();
    map->MoveToPosition({10, 0, 0});
    map->travelTime = 0.0f;
    map->MoveToPosition({-3, 0, 2});
    EXPECT_EQ(root(), glm::vec3(-3, 0, 2));
    Frame();
    Frame();
    EXPECT_EQ(root(), glm::vec3(-3, 0, 2));
}

TEST_F(MapTouchScrollingTest, ScrollingRunsOnlyWhileNothingHoldsItOff) {
    Make();
    int popup = 0, hint = 0, never = 0;
    map->HoldOff(&popup);
    map->HoldOff(&hint);
    map->HoldOff(&hint); // holding twice is one hold
    map->Release(&popup);
    map->Release(&never); // some paths hide what they never showed
    Flick({10, 0});
    EXPECT_EQ(root(), glm::vec3(0.0f));
    map->Release(&hint);
    EXPECT_FALSE(map->heldOff());
    Flick({10, 0});
    EXPECT_FLOAT_EQ(root().x, -1.25f);
}

TEST_F(MapTouchScrollingTest, ProductionHookHoldsTheScrollerOffAndClearsTheGlide) {
    Make([](MapTouchScrolling& m) { m.inertiaMovement = 0.1f; });
    InstallCameraHooks();
    Flick({10, 0});
    ProductionHooks::disableAndResetMapScroller();
    EXPECT_TRUE(map->IsHeldBy(MapTouchScrolling::ProductionHolder()));
    EXPECT_EQ(map->moveDirection(), glm::vec3(0.0f));
    map->Release(MapTouchScrolling::ProductionHolder());
    const glm::vec3 before = root();
    Frame();
    Frame();
    EXPECT_EQ(root(), before); // no glide after the popup closes
}

TEST_F(MapTouchScrollingTest, DegenerateSettingsNeverGiveNaNOrAMove) {
    // Speed and size 0 at creation: no ratio to follow, so the speed stays as set.
    Make(
        [](MapTouchScrolling& m) {
            m.speedMovement = 0.0f;
            m.screenTrashold = 0.5f; // every point counts as an edge, the centre too
            m.zoomMin = 0.0f;
        },
        0.0f);
    EXPECT_EQ(map->zoomToSpeedRatioBase(), 0.0f);
    map->ReadGrabbedMovement(); // no touch: nothing to read
    EXPECT_EQ(root(), glm::vec3(0.0f));
    src().FingerDown(1, {500, 500});
    Frame();
    map->ReadGrabbedMovement();
    EXPECT_EQ(root(), glm::vec3(0.0f));
    src().FingerMove(1, {510, 500});
    src().FingerDown(2, {700, 500});
    Frame();
    src().FingerMove(2, {800, 500});
    Frame();
    EXPECT_FALSE(std::isnan(root().x));
    EXPECT_FALSE(std::isnan(camera->orthographicSize));
    EXPECT_FALSE(std::isnan(map->speedMovement));
    EXPECT_EQ(root(), glm::vec3(0.0f));
}

// A camera looking straight down from the rig, as on the map, over a 40 x 20 rectangle from
// (-10, -5) to (30, 15); the screens cover phones held either way, a square and a tall one.
TEST(MapTouchScrollingBounds, OnEveryScreenTheWidestZoomFitsTheRectangleAndTheViewStaysInside) {
    struct Screen {
        glm::vec2 pixels;
        float widest; // the size at which the view covers the rectangle on both axes
    };
    const Screen screens[] = {
        {{390, 844}, 20.0f * 844 / 390}, // portrait: the width decides
        {{844, 390}, 10.0f},             // landscape: the height decides
        {{1000, 1000}, 20.0f},
        {{1080, 1920}, 20.0f * 1920 / 1080},
    };
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.pixels.x);
        engine::World world;
        engine::SceneObject& rig = world.CreateObject("Rig");
        engine::SceneObject& bottomLeft = world.CreateObject("BottomLeft");
        engine::SceneObject& topRight = world.CreateObject("TopRight");
        bottomLeft.transform().SetPosition({-10, 0, -5});
        topRight.transform().SetPosition({30, 0, 15});
        rig.transform().SetPosition({10, 0, 5});
        engine::SceneObject& camObject = world.CreateObject("Camera", &rig.transform());
        camObject.transform().SetLocalPosition({0, 20, 0});
        camObject.transform().SetLocalEulerAngles({90, 0, 0});
        auto& camera = camObject.AddComponentWith<engine::Camera>([&](engine::Camera& c) {
            c.orthographicSize = 4.0f;
            c.screenSize = screen.pixels;
        });
        auto& map = camObject.AddComponentWith<MapTouchScrolling>([&](MapTouchScrolling& m) {
            m.transformRoot = &rig.transform();
            m.bottomLeftCorner = &bottomLeft.transform();
            m.topRightCorner = &topRight.transform();
            m.zoomMin = 2.0f;
            m.zoomMax = 100.0f;
            m.speedZoom = 4.0f;
            m.speedMovement = 4.0f;
        });
        engine::InputSource& src = world.input().source();
        const glm::vec2 mid = screen.pixels * 0.5f;
        // How far the view reaches past the rectangle on each side (0 when inside); a view wider
        // than the rectangle sits centred on it, so both sides show the same strip.
        auto checkInside = [&](const char* when) {
            const float halfZ = camera.orthographicSize;
            const float halfX = halfZ * camera.aspect();
            const glm::vec3 c = rig.transform().position();
            const float outLeft = -10 - (c.x - halfX), outRight = (c.x + halfX) - 30;
            const float outBottom = -5 - (c.z - halfZ), outTop = (c.z + halfZ) - 15;
            if (outLeft > 1e-3f || outRight > 1e-3f) {
                EXPECT_NEAR(outLeft, outRight, 1e-3f) << when;
            }
            if (outBottom > 1e-3f || outTop > 1e-3f) {
                EXPECT_NEAR(outBottom, outTop, 1e-3f) << when;
            }
        };
        auto drag = [&](glm::vec2 delta) {
            src.FingerDown(1, mid);
            world.Step(0.125f);
            for (int i = 1; i <= 20; ++i) {
                src.FingerMove(1, mid + delta * static_cast<float>(i));
                world.Step(0.125f);
                checkInside("while dragging");
            }
            src.FingerUp(1, mid + delta * 20.0f);
            world.Step(0.125f);
        };
        // To each corner at a close zoom: the view stops with its edges on the rectangle's.
        for (glm::vec2 towards : {glm::vec2(40, 40), glm::vec2(-40, -40)}) {
            drag(towards);
            const float halfZ = camera.orthographicSize, halfX = halfZ * camera.aspect();
            const float edgeX = towards.x > 0 ? -10 + halfX : 30 - halfX;
            const float edgeZ = towards.y > 0 ? -5 + halfZ : 15 - halfZ;
            EXPECT_NEAR(rig.transform().position().x, edgeX, 1e-3f);
            EXPECT_NEAR(rig.transform().position().z, edgeZ, 1e-3f);
        }
        // Pinching out hard from that corner: the zoom stops where the whole rectangle fits, and
        // the growing view is pulled back inside on the way.
        src.FingerDown(1, mid - glm::vec2(100, 0));
        src.FingerDown(2, mid + glm::vec2(100, 0));
        world.Step(0.125f);
        for (int i = 1; i <= 30; ++i) {
            src.FingerMove(1, mid - glm::vec2(100 - 3 * i, 0));
            src.FingerMove(2, mid + glm::vec2(100 - 3 * i, 0));
            world.Step(0.125f);
            checkInside("while zooming out");
        }
        EXPECT_NEAR(camera.orthographicSize, screen.widest, 1e-3f);
        EXPECT_NEAR(map.WidestZoom(), screen.widest, 1e-3f);
        src.FingerUp(1, mid);
        src.FingerUp(2, mid);
        world.Step(0.125f);
        drag({40, -40});
        checkInside("after dragging at the widest zoom");
    }
}

// The focuser and the travel move may leave the view past the rectangle; the next drag must not
// jump it back, only refuse to go further out.
TEST_F(MapTouchScrollingTest, AViewLeftOutsideIsNotSnappedBackByTheNextDrag) {
    Make();
    rig.transform().SetPosition({-98, 0, 0}); // the view's left edge is at -103
    Flick({10, 0});                           // further out: refused
    EXPECT_FLOAT_EQ(root().x, -98.0f);
    Flick({-10, 0}); // back in: the ordinary step, no jump
    EXPECT_FLOAT_EQ(root().x, -98.0f + 10 * kFrame);
}

TEST(MapTouchScrollingLoad, CrossedZoomLimitsAreRefusedAtLoadInEitherOrder) {
    for (const std::string fields : {R"("zoomMin": 8, "zoomMax": 4)", R"("zoomMax": 4, "zoomMin": 8)"}) {
        engine::World world;
        engine::AssetLibrary assets;
        const std::string scene = R"({"objects": [{"name": "Cam", "components": [
            {"type": "MapTouchScrolling", "fields": {)" +
                                  fields + "}}]}]}";
        try {
            engine::SceneLoader::LoadText(world, assets, scene, "scene.json");
            FAIL() << fields;
        } catch (const engine::LoadError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("scene.json"), std::string::npos) << what;
            EXPECT_NE(what.find("zoomMin is above zoomMax"), std::string::npos) << what;
        }
        EXPECT_EQ(world.FindObjectOfType<MapTouchScrolling>(true), nullptr);
    }
    engine::World world;
    engine::AssetLibrary assets;
    engine::CapturingLogSink logs; // no camera and no root: logged, not dereferenced
    engine::SceneLoader::LoadText(world, assets, R"({"objects": [{"name": "Cam", "components": [
        {"type": "MapTouchScrolling", "fields": {"zoomMin": 4, "zoomMax": 4}}]}]})",
                                  "scene.json");
    world.Step(0.1f);
    world.Step(0.1f);
    EXPECT_EQ(logs.entries().size(), 2u);
}

} // namespace
