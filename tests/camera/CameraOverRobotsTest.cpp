// The camera layer's hooks over the robots' scene, played through touches and the mouse: a hold
// on a robot that lies under an interface control grabs nothing, and a robot dragged near a screen
// edge pushes the map, which otherwise stays still under the finger.
#include "camera/CameraTypes.h"
#include "camera/InputChecker.h"
#include "camera/MapTouchScrolling.h"

#include "economy/Bank.h"
#include "engine/AnalyticsClient.h"
#include "engine/AssetLibrary.h"
#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/MemoryPreferenceStore.h"
#include "engine/Platform.h"
#include "engine/Random.h"
#include "engine/SceneLoader.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "production/ProductionHooks.h"
#include "robots/RoboBehavior.h"
#include "robots/Robot.h"
#include "robots/RobotsHooks.h"

#include <gtest/gtest.h>

#include <optional>
#include <typeinfo>
#include <vector>

namespace {

// The robots' scene (a camera looking down on a 1000 x 1000 screen, Robot1 at (-6, 0, -6) and
// Robot2 at (6, 0, -6)), its camera put on a rig that a map scroller moves, and a screen button
// over Robot1.
class CameraOverRobotsTest : public ::testing::Test {
protected:
    engine::MemoryPreferenceStore store;
    engine::CapturingAnalyticsClient analytics;
    engine::AssetLibrary assets;
    std::optional<engine::World> world;
    engine::Transform* rig = nullptr;
    MapTouchScrolling* map = nullptr;

    void SetUp() override {
        engine::SetLogLevel(engine::LogLevel::Warning); // the walk logs every frame
        engine::Platform::SetPreferences(&store);
        engine::Platform::SetAnalytics(&analytics);
        engine::Random::Seed(5);
        ProductionHooks::Reset();
        RobotsHooks::Reset();
        InstallCameraHooks();
        Bank::ResetInstance();
        world.emplace();
        engine::SceneLoader::LoadFile(*world, assets, IDLE_TEST_DATA "/robots_scene.json");

        rig = &world->CreateObject("Rig").transform();
        engine::SceneObject& camera = *world->Find("MainCamera");
        camera.transform().SetParent(rig);
        engine::SceneObject& bottomLeft = world->CreateObject("BottomLeft");
        engine::SceneObject& topRight = world->CreateObject("TopRight");
        bottomLeft.transform().SetPosition({-100, 0, -100});
        topRight.transform().SetPosition({100, 0, 100});
        map = &camera.AddComponentWith<MapTouchScrolling>([&](MapTouchScrolling& m) {
            m.transformRoot = rig;
            m.bottomLeftCorner = &bottomLeft.transform();
            m.topRightCorner = &topRight.transform();
            m.speedMovement = 1.0f;
            m.allowZoom = false;
            m.grabbedMovementSpeed = 0.5f;
        });

        // A button from (100, 100) to (300, 300) on the screen: over Robot1, at (200, 200).
        engine::SceneObject& canvas = world->CreateObject("Canvas");
        canvas.AddComponent<engine::Canvas>();
        engine::SceneObject& button = world->CreateObject("Button", &canvas.transform());
        auto& rect = button.AddComponent<engine::RectTransform>();
        rect.anchorMin = rect.anchorMax = rect.pivot = {0.0f, 0.0f};
        rect.sizeDelta = {200, 200};
        rect.SetAnchoredPosition({100, 100});
        button.AddComponent<engine::Image>();
        button.AddComponent<engine::Button>();
        Steps(2);
    }
    void TearDown() override {
        world.reset();
        Bank::ResetInstance();
        ProductionHooks::Reset();
        RobotsHooks::Reset();
        InstallCameraHooks();
        engine::Platform::SetPreferences(nullptr);
        engine::Platform::SetAnalytics(nullptr);
        engine::SetLogLevel(engine::LogLevel::Info);
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            world->Step(0.05f);
    }
    engine::InputSource& src() { return world->input().source(); }
    glm::vec2 Screen(glm::vec3 at) const {
        const glm::vec3 s = engine::Camera::main(*world)->WorldToScreenPoint(at);
        return {s.x, s.y};
    }
    Robot& Named(const char* name) const { return *world->Find(name)->GetComponent<Robot>(); }
    static bool Grabbed(const Robot& r) {
        const auto* behavior = r.myBehavior();
        return behavior && typeid(*behavior) == typeid(RoboBehaviorGrabbed);
    }
};

TEST_F(CameraOverRobotsTest, AHoldOnARobotUnderAControlGrabsNothingWithTheMouseOrAFinger) {
    Robot& covered = Named("Robot1");
    Robot& open = Named("Robot2");
    ASSERT_NEAR(Screen(covered.transform().position()).x, 200.0f, 0.01f);
    ASSERT_NEAR(Screen(covered.transform().position()).y, 200.0f, 0.01f);
    for (const bool mouse : {true, false}) {
        SCOPED_TRACE(mouse ? "mouse" : "finger");
        auto down = [&](glm::vec2 at) { mouse ? src().MouseDown(at) : src().FingerDown(3, at); };
        auto up = [&](glm::vec2 at) { mouse ? src().MouseUp(at) : src().FingerUp(3, at); };

        down({200, 200});
        Steps(1);
        EXPECT_TRUE(InputChecker::PointerOverControl(*world));
        Steps(6); // well past the hold that grabs
        EXPECT_FALSE(Grabbed(covered));
        EXPECT_FALSE(map->isFreezed);
        up({200, 200});
        Steps(2);
        EXPECT_FALSE(Grabbed(covered));

        const glm::vec2 at = Screen(open.transform().position());
        down(at);
        Steps(1);
        EXPECT_FALSE(InputChecker::PointerOverControl(*world));
        Steps(6);
        EXPECT_TRUE(Grabbed(open)) << "beside the control the same hold grabs";
        EXPECT_TRUE(map->isFreezed);
        up(at);
        Steps(1);
        EXPECT_FALSE(map->isFreezed);
        Steps(60); // it glides back to where it was taken
    }

    // Any pointer over a control counts, not only the first one.
    src().FingerDown(1, {700, 700});
    src().FingerDown(2, {150, 150});
    Steps(1);
    EXPECT_TRUE(InputChecker::PointerOverControl(*world));
    src().FingerUp(2, {150, 150});
    Steps(2);
    EXPECT_FALSE(InputChecker::PointerOverControl(*world));
    src().FingerUp(1, {700, 700});
    Steps(2);
    EXPECT_FALSE(InputChecker::PointerOverControl(*world)) << "no pointer";
}

TEST_F(CameraOverRobotsTest, ADraggedRobotPushesTheMapOnlyNearAScreenEdge) {
    Robot& robot = Named("Robot2");
    const glm::vec2 start = Screen(robot.transform().position());
    src().FingerDown(0, start);
    Steps(5);
    ASSERT_TRUE(Grabbed(robot));
    ASSERT_TRUE(map->isFreezed);

    // Dragged across the middle of the screen: the robot follows, the map stays where it is.
    const glm::vec3 before = rig->position();
    std::vector<float> xs;
    for (int i = 1; i <= 4; ++i) {
        src().FingerMove(0, start + glm::vec2(0, 75.0f * i)); // up to (800, 500)
        Steps(1);
        xs.push_back(rig->position().x);
    }
    EXPECT_EQ(rig->position(), before);
    // Held at viewport (0.9, 0.5): every drag step pushes the rig half a unit along +x.
    src().FingerMove(0, {900, 500});
    for (int i = 0; i < 4; ++i) {
        Steps(1);
        xs.push_back(rig->position().x);
    }
    EXPECT_EQ(xs, (std::vector<float>{0, 0, 0, 0, 0.5f, 1.0f, 1.5f, 2.0f}));
    EXPECT_EQ(rig->position().z, before.z);
    EXPECT_TRUE(Grabbed(robot));

    src().FingerUp(0, {900, 500});
    Steps(1);
    EXPECT_FALSE(map->isFreezed);
    const glm::vec3 released = rig->position();
    Steps(10);
    EXPECT_EQ(rig->position(), released) << "nothing pushes once the robot is let go";
}

} // namespace
