// The autoplayer's merging, on the robots' scene file with a bare interface: two robots of one
// level in view, their middles covered by other volumes as on a storage slot.
#include "sim/Autoplayer.h"

#include "camera/CameraTypes.h"
#include "camera/MapTouchScrolling.h"
#include "economy/Bank.h"
#include "engine/AnalyticsClient.h"
#include "engine/AssetLibrary.h"
#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/Log.h"
#include "engine/MemoryPreferenceStore.h"
#include "engine/Platform.h"
#include "engine/SceneLoader.h"
#include "engine/World.h"
#include "production/ProductionHooks.h"
#include "robots/Robot.h"
#include "robots/RobotsHooks.h"
#include "ui/UI.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Loads the robots' scene, places two robots in view and lets the autoplayer act on it frame by
// frame. Merges are counted through the robots' own event and attempts through the autoplayer's
// list of actions, so a test can tell a missed try from no try.
class AutoplayerMergeTest : public ::testing::Test {
protected:
    engine::MemoryPreferenceStore store;
    engine::CapturingAnalyticsClient analytics;
    engine::AssetLibrary assets;
    std::optional<engine::World> world;
    std::optional<Autoplayer> player;
    // Plain pointers into the world. A merge removes one of the two robots, so after it just the
    // surviving one may be used.
    Robot* r1 = nullptr;
    Robot* r2 = nullptr;
    int merges = 0;

    void SetUp() override {
        engine::SetLogLevel(engine::LogLevel::Warning);
        engine::Platform::SetPreferences(&store);
        engine::Platform::SetAnalytics(&analytics);
        ProductionHooks::Reset();
        RobotsHooks::Reset();
        // Comes after the hook resets, here and in TearDown, so that the camera hooks are in place
        // both during the test and after it.
        InstallCameraHooks();
        Bank::ResetInstance();
        world.emplace();
        engine::SceneLoader::LoadFile(*world, assets, IDLE_TEST_DATA "/robots_scene.json");
        world->CreateObject("UI").AddComponent<UI>();
        r1 = world->Find("Robot1")->GetComponent<Robot>();
        r2 = world->Find("Robot2")->GetComponent<Robot>();
        for (auto [robot, x] : {std::pair{r1, -2.0f}, std::pair{r2, 1.5f}}) {
            robot->transform().SetPosition({x, 0, -3});
            // A taller volume over the robot's middle: only its rim takes a press.
            engine::SceneObject& cover = world->CreateObject("Cover");
            cover.transform().SetPosition({x, 0, -3});
            cover.AddComponent<engine::BoxCollider>().size = {0.8f, 2.0f, 0.8f};
        }
        // The event is static and outlives the test, while the callback captures this. TearDown
        // therefore unsubscribes before anything else is taken apart.
        Robot::OnRobotsMergedEvent.Subscribe(this, [this](Robot&, Robot&) { ++merges; });
        player.emplace(*world);
    }
    void TearDown() override {
        Robot::OnRobotsMergedEvent.UnsubscribeAll(this);
        // The player was built on the world, so it goes before the world does.
        player.reset();
        world.reset();
        Bank::ResetInstance();
        RobotsHooks::Reset();
        InstallCameraHooks();
        engine::Platform::SetPreferences(nullptr);
        engine::Platform::SetAnalytics(nullptr);
        engine::SetLogLevel(engine::LogLevel::Info);
    }
    // Runs whole frames at 30 per second, so Play(4) is 120 frames. The player acts before each
    // step, so its input is there for the frame that follows.
    void Play(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 30); ++i) {
            player->BeforeFrame();
            world->Step(1.0f / 30.0f);
        }
    }
    int Noted(const std::string& start) const {
        int n = 0;
        // Searching backwards from position 0 can match at the very start only, which makes this a
        // prefix test. Each match adds 1.
        for (const Autoplayer::Action& a : player->actions())
            n += a.what.rfind(start, 0) == 0;
        return n;
    }
};

TEST_F(AutoplayerMergeTest, DragsOneRobotByItsRimOntoThePartnerAndMergesAtTheFirstTry) {
    Play(4);
    EXPECT_EQ(merges, 1);
    EXPECT_EQ(Noted("merge two robots of level 1"), 1);
    EXPECT_EQ(Noted("missed merge"), 0);
    EXPECT_EQ(world->Find("Robot2"), nullptr) << "the first robot in the scene was dragged";
    EXPECT_EQ(r1->state()->level, 2);
}

// The first 30 seconds are shorter than the hold, so they see one try and one miss. With 40 more
// the total is 70 seconds, past the minute, and the list, which keeps growing, shows a second try.
TEST_F(AutoplayerMergeTest, AMissPutsThePairOnHoldForAMinute) {
    // Without merge detectors no drop can merge.
    r1->_roboDetector = nullptr;
    r2->_roboDetector = nullptr;
    Play(30);
    EXPECT_EQ(merges, 0);
    EXPECT_EQ(Noted("merge two robots of level 1"), 1);
    EXPECT_EQ(Noted("missed merge"), 1);
    Play(40);
    EXPECT_EQ(Noted("merge two robots of level 1"), 2) << "tried again after the hold";
}

TEST_F(AutoplayerMergeTest, APairOutOfViewIsBroughtOnScreenByDraggingTheMapAndMerged) {
    engine::Transform& rig = world->CreateObject("Rig").transform();
    engine::SceneObject& camera = *world->Find("MainCamera");
    // The camera hangs under the rig, and the rig is what map scrolling moves, so dragging the map
    // carries the view with it.
    camera.transform().SetParent(&rig);
    engine::SceneObject& bottomLeft = world->CreateObject("BottomLeft");
    engine::SceneObject& topRight = world->CreateObject("TopRight");
    bottomLeft.transform().SetPosition({-20, 0, -20});
    topRight.transform().SetPosition({20, 0, 20});
    camera.AddComponentWith<MapTouchScrolling>([&](MapTouchScrolling& m) {
        m.transformRoot = &rig;
        m.bottomLeftCorner = &bottomLeft.transform();
        m.topRightCorner = &topRight.transform();
        // With zoom off, the pair has to be brought into view by dragging.
        m.allowZoom = false;
    });
    // Near the screen's corner: on screen, but too close to its border to drag from.
    r1->transform().SetPosition({8.5f, 0, 8});
    r2->transform().SetPosition({9.5f, 0, 8.5f});
    Play(10);
    EXPECT_EQ(merges, 1);
    // The rig was not moved by the test itself, so a shift towards the robots at x 8.5 and 9.5
    // comes from the drag.
    EXPECT_GT(rig.position().x, 2.0f) << "the map was dragged towards the pair";
}

} // namespace
