#include "camera/CameraFocuser.h"
#include "camera/CameraTypes.h"
#include "camera/MapTouchScrolling.h"

#include "economy/Bank.h"
#include "engine/AssetLibrary.h"
#include "engine/Camera.h"
#include "engine/MemoryPreferenceStore.h"
#include "engine/Platform.h"
#include "engine/Random.h"
#include "engine/SceneLoader.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "production/ProductionHooks.h"
#include "production/Workshop.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The default scene, played through touches from the injectable input source.
class CameraSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Platform::SetPreferences(&store);
        engine::Random::Seed(7);
        Bank::ResetInstance();
        ProductionHooks::Reset();
        InstallCameraHooks();
        world = std::make_unique<engine::World>();
        engine::SceneLoader::LoadFile(*world, assets, IDLE_ASSETS "/main_scene.json");
        map = MapTouchScrolling::instance.get();
        focuser = CameraFocuser::instance.get();
        ASSERT_NE(map, nullptr);
        ASSERT_NE(focuser, nullptr);
        camera = map->myCamera();
        rig = &world->Find("CameraRig")->transform();
        Run(2);
    }
    void TearDown() override {
        world.reset();
        Bank::ResetInstance();
        ProductionHooks::Reset();
        engine::Platform::SetPreferences(nullptr);
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i)
            world->Step(kFrame);
    }
    engine::InputSource& src() { return world->input().source(); }

    engine::MemoryPreferenceStore store;
    engine::AssetLibrary assets;
    std::unique_ptr<engine::World> world;
    MapTouchScrolling* map = nullptr;
    CameraFocuser* focuser = nullptr;
    engine::Camera* camera = nullptr;
    engine::Transform* rig = nullptr;
};

TEST_F(CameraSceneTest, TouchesScrollAndPinchTheDefaultMapAndTheFocuserShowsAWorkshop) {
    const glm::vec3 start = rig->position();
    EXPECT_EQ(map->camStartPosition(), start);

    // A finger drags 20 px to the right per frame for 5 frames and lifts: the map follows, then
    // glides on while the speed decays.
    src().FingerDown(1, {540, 960});
    Run(1);
    for (int i = 1; i <= 5; ++i) {
        src().FingerMove(1, {540.0f + 20 * i, 960});
        Run(1);
    }
    src().FingerUp(1, {660, 960}); // lifted while still moving
    Run(1);
    const float afterDrag = rig->position().x;
    EXPECT_LT(afterDrag, start.x);
    Run(40);
    EXPECT_LT(rig->position().x, afterDrag); // the glide
    EXPECT_EQ(map->speedMovementCurrent(), 0.0f);

    // Two fingers spread: the camera zooms in, never below zoomMin.
    const float size = camera->orthographicSize;
    src().FingerDown(1, {440, 960});
    src().FingerDown(2, {640, 960});
    Run(1);
    for (int i = 1; i <= 30; ++i) {
        src().FingerMove(1, {440.0f - 10 * i, 960});
        src().FingerMove(2, {640.0f + 10 * i, 960});
        Run(1);
    }
    src().FingerUp(1, {140, 960});
    src().FingerUp(2, {940, 960});
    Run(20);
    EXPECT_LT(camera->orthographicSize, size);
    EXPECT_GE(camera->orthographicSize, map->zoomMin);
    EXPECT_GT(map->speedMovement, 0.0f);
    EXPECT_LT(map->speedMovement, 0.5f); // closer in, slower scroll

    // The focuser glides to the first workshop and zooms to 4, then zooms back out.
    const float before = camera->orthographicSize;
    int events = 0;
    auto sub = focuser->OnFocusedEvent.SubscribeScoped([&] { ++events; });
    auto* workshop = world->Find("W1")->GetComponent<Workshop>();
    focuser->Focus(*workshop);
    Run(60);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(rig->position(), workshop->focusableTransform()->position());
    EXPECT_EQ(camera->orthographicSize, 4.0f);
    focuser->Unfocus();
    Run(60);
    EXPECT_EQ(events, 2);
    EXPECT_EQ(camera->orthographicSize, before);
}

} // namespace
