// The orthographic camera: screen, viewport and world conversions at two screen sizes and
// zooms, rays through screen points, and which camera is the world's main one.
#include "engine/Camera.h"
#include "engine/SceneObject.h"
#include "engine/World.h"

#include <gtest/gtest.h>

namespace {

using engine::Camera;
using engine::World;

// Checks a camera's conversions between screen, viewport and world against expected positions,
// then which camera counts as a world's main one. The fixture holds one camera at (10, 20, 30)
// looking down, and its tests set the screen size, and mostly the orthographic size, before
// converting. Points are compared through Near, which allows this much error on each axis. The
// main-camera test builds its own worlds instead.
constexpr float kTol = 1e-3f;

// A NaN on any axis makes its comparison false, so it ends in the failure branch.
testing::AssertionResult Near(glm::vec3 actual, glm::vec3 expected) {
    const glm::vec3 d = glm::abs(actual - expected);
    if (d.x <= kTol && d.y <= kTol && d.z <= kTol)
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x << ", "
           << expected.y << ", " << expected.z << ")";
}

// A camera high above the ground looking straight down, its top edge toward +Z, like the
// game's map camera.
struct CameraFixture : ::testing::Test {
    World world;
    // Built from world, which must be declared first because members are initialised in
    // declaration order.
    Camera& camera = world.CreateObject("Camera").AddComponent<Camera>();
    void SetUp() override {
        camera.transform().SetPosition({10, 20, 30});
        camera.transform().SetEulerAngles({90, 0, 0});
    }
};

TEST_F(CameraFixture, ScreenAndWorldRoundTripAtTwoSizes) {
    struct Row {
        glm::vec2 screen;
        float size;
    };
    for (const Row& row : {Row{{1080, 1920}, 5.0f}, Row{{800, 600}, 12.5f}}) {
        SCOPED_TRACE(row.size);
        camera.SetScreenSize(row.screen);
        camera.orthographicSize = row.size;
        const float halfHeight = row.size;
        // Half the height times the aspect ratio: 5 * 1080 / 1920 = 2.8125 for the first row.
        const float halfWidth = row.size * row.screen.x / row.screen.y;
        // Looking down, screen right is world +X and screen up is world +Z; z is the height
        // below the camera.
        EXPECT_TRUE(Near(camera.ScreenToWorldPoint({row.screen.x / 2, row.screen.y / 2, 20}), {10, 0, 30}));
        EXPECT_TRUE(Near(camera.ScreenToWorldPoint({0, 0, 20}), {10 - halfWidth, 0, 30 - halfHeight}));
        EXPECT_TRUE(Near(camera.ScreenToWorldPoint({row.screen.x, row.screen.y, 5}),
                         {10 + halfWidth, 15, 30 + halfHeight}));
        // The loop variable hides the fixture's world. The point (-40, -1, 0) is outside the view
        // in both rows, so the conversions must not clamp.
        for (glm::vec3 world : {glm::vec3(10, 0, 30), glm::vec3(7.5f, 2, 33), glm::vec3(-40, -1, 0)}) {
            const glm::vec3 screen = camera.WorldToScreenPoint(world);
            EXPECT_TRUE(Near(camera.ScreenToWorldPoint(screen), world));
            const glm::vec3 viewport = camera.WorldToViewportPoint(world);
            EXPECT_TRUE(Near(camera.ScreenToViewportPoint(screen), viewport));
            EXPECT_TRUE(Near(camera.ViewportToWorldPoint(viewport), world));
        }
        // x and y become fractions of the screen, while z passes through unchanged.
        EXPECT_TRUE(Near(camera.ScreenToViewportPoint({row.screen.x / 4, row.screen.y, 3}), {0.25f, 1, 3}));
    }
}

TEST_F(CameraFixture, RayStartsAtTheNearPlaneAndRunsForward) {
    camera.SetScreenSize({1000, 1000});
    camera.orthographicSize = 2;
    const engine::Ray ray = camera.ScreenPointToRay(glm::vec2(750, 250));
    // The view spans 4 units over 1000 pixels, so (750, 250) is one unit right of the centre and
    // one below it: x = 10 + 1, z = 30 - 1.
    EXPECT_TRUE(Near(ray.origin, {11, 20 - camera.nearClipPlane, 29}));
    EXPECT_TRUE(Near(ray.direction, {0, -1, 0}));
    EXPECT_TRUE(Near(ray.GetPoint(20 - camera.nearClipPlane), {11, 0, 29}));
}

TEST_F(CameraFixture, ZeroScreenSizeGivesFiniteResults) {
    // An aspect ratio taken as 0 / 0 would be NaN and spread into the result.
    camera.SetScreenSize({0, 0});
    const glm::vec3 p = camera.ScreenToWorldPoint({0, 0, 1});
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.z));
}

TEST(CameraMain, IsTheFirstEnabledCameraOfItsWorld) {
    World world;
    EXPECT_EQ(Camera::main(world), nullptr);
    Camera& first = world.CreateObject("A").AddComponent<Camera>();
    Camera& second = world.CreateObject("B").AddComponent<Camera>();
    EXPECT_EQ(Camera::main(world), &first);
    EXPECT_EQ(Camera::main(), &first);
    first.sceneObject().SetActive(false);
    EXPECT_EQ(Camera::main(world), &second);
    {
        World other;
        other.CreateObject("C").AddComponent<Camera>();
        EXPECT_EQ(Camera::main(world), &second);
    }
    // Destroy takes effect during the next Step, hence the frame before the check. The first
    // camera is still switched off, so none is left.
    world.Destroy(second.sceneObject());
    world.Step(0.1f);
    EXPECT_EQ(Camera::main(world), nullptr);
}

} // namespace
