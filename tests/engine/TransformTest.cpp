// Transforms: local and world pose through a parent chain, re-parenting, Euler angles,
// point and direction conversions, Translate and LookAt.
#include "engine/Transform.h"
#include "engine/SceneObject.h"
#include "engine/World.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

namespace {

using engine::Space;
using engine::Transform;
using engine::World;

// Absorbs float rounding from the trigonometry behind a turn: a 90 degree yaw leaves a tiny
// residue where the tests write 0.
constexpr float kTol = 1e-4f;

// Checks every component on its own, so one large error cannot hide behind two small ones. A NaN
// makes its comparison false and therefore counts as a failure.
testing::AssertionResult Near(glm::vec3 actual, glm::vec3 expected) {
    const glm::vec3 d = glm::abs(actual - expected);
    if (d.x <= kTol && d.y <= kTol && d.z <= kTol)
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x << ", "
           << expected.y << ", " << expected.z << ")";
}
// Expands to EXPECT_TRUE at the caller, so a failure carries the test's own line and a message can
// be streamed after it.
#define EXPECT_VEC3_NEAR(actual, ex, ey, ez) EXPECT_TRUE(Near((actual), glm::vec3((ex), (ey), (ez))))

// A parent at (10, 0, 0), turned 90 degrees about +Y (its forward becomes +X, its right -Z),
// scaled by 2, with a child one unit along the parent's local +Z.
struct TransformFixture : ::testing::Test {
    // Must stay the first member: the two references below are bound by calls on it during
    // construction.
    World world;
    Transform& parent = world.CreateObject("Parent").transform();
    Transform& child = world.CreateObject("Child", &parent).transform();
    void SetUp() override {
        parent.SetLocalPosition({10, 0, 0});
        parent.SetLocalEulerAngles({0, 90, 0});
        parent.SetLocalScale(glm::vec3(2));
        child.SetLocalPosition({0, 0, 1});
    }
};

TEST_F(TransformFixture, WorldPoseComposesThroughTheParent) {
    EXPECT_VEC3_NEAR(parent.forward(), 1, 0, 0);
    EXPECT_VEC3_NEAR(parent.right(), 0, 0, -1);
    EXPECT_VEC3_NEAR(parent.up(), 0, 1, 0);
    EXPECT_VEC3_NEAR(child.position(), 12, 0, 0) << "local +Z, scaled by 2, turned onto +X";
    EXPECT_VEC3_NEAR(child.lossyScale(), 2, 2, 2);
    EXPECT_VEC3_NEAR(child.eulerAngles(), 0, 90, 0);

    // The offset from the parent is (0, 0, -4). That is 4 world units along its right, and
    // dividing by scale 2 gives local x 2.
    child.SetPosition({10, 0, -4});
    EXPECT_VEC3_NEAR(child.localPosition(), 2, 0, 0) << "world -Z is the parent's right";
    child.SetRotation(Transform::FromEuler({0, 180, 0}));
    EXPECT_VEC3_NEAR(child.localEulerAngles(), 0, 90, 0);
    EXPECT_VEC3_NEAR(child.forward(), 0, 0, -1);
}

TEST_F(TransformFixture, PointsAndDirectionsConvertBothWays) {
    EXPECT_VEC3_NEAR(parent.TransformPoint({0, 0, 1}), 12, 0, 0);
    // Scale, turn, then move: (1, 1, 0) becomes (2, 2, 0), then (0, 2, -2), then (10, 2, -2).
    EXPECT_VEC3_NEAR(parent.TransformPoint({1, 1, 0}), 10, 2, -2);
    EXPECT_VEC3_NEAR(parent.InverseTransformPoint({10, 2, -2}), 1, 1, 0);
    EXPECT_VEC3_NEAR(parent.TransformDirection({0, 0, 1}), 1, 0, 0) << "directions ignore scale";
    EXPECT_VEC3_NEAR(parent.InverseTransformDirection({1, 0, 0}), 0, 0, 1);
    const glm::vec3 p = child.InverseTransformPoint(child.TransformPoint({0.3f, -2, 5}));
    EXPECT_VEC3_NEAR(p, 0.3f, -2, 5);
}

TEST_F(TransformFixture, ReparentingKeepsTheWorldPoseOrTheLocalOne) {
    Transform& other = world.CreateObject("Other").transform();
    other.SetLocalPosition({0, 5, 0});

    // With true the world pose stays, so the local one is worked out again: the new parent sits at
    // height 5 with no turn or scale, giving local y -5, and the scale 2 once inherited moves into
    // the child's own local scale.
    child.SetParent(&other, true);
    EXPECT_EQ(child.parent(), &other);
    EXPECT_EQ(parent.childCount(), 0u);
    EXPECT_VEC3_NEAR(child.position(), 12, 0, 0);
    EXPECT_VEC3_NEAR(child.localPosition(), 12, -5, 0);
    EXPECT_VEC3_NEAR(child.eulerAngles(), 0, 90, 0);
    EXPECT_VEC3_NEAR(child.localScale(), 2, 2, 2);

    child.SetParent(&parent, false);
    EXPECT_VEC3_NEAR(child.localPosition(), 12, -5, 0) << "the local pose is kept";
    // Local (12, -5, 0) scales to (24, -10, 0), turns to (0, -10, -24) and lands at x 10 with the
    // parent's offset.
    EXPECT_VEC3_NEAR(child.position(), 10, -10, -24);
    EXPECT_EQ(child.GetSiblingIndex(), 0);
    EXPECT_TRUE(child.IsChildOf(parent));

    EXPECT_THROW(parent.SetParent(&child), std::logic_error) << "no cycles";
}

TEST(Transform, EulerDegreesRoundTrip) {
    const glm::vec3 cases[] = {{0, 0, 0},    {30, 45, 60},  {10, 200, 350}, {80, 0, 0},
                               {0, 270, 15}, {345, 10, 90}, {90, 30, 0},    {270, 0, 0}};
    for (const glm::vec3& e : cases) {
        SCOPED_TRACE(testing::Message() << e.x << ", " << e.y << ", " << e.z);
        const glm::vec3 back = Transform::ToEuler(Transform::FromEuler(e));
        const glm::quat q1 = Transform::FromEuler(e), q2 = Transform::FromEuler(back);
        // A quaternion and its negative describe the same rotation, so the dot product may be 1 or
        // -1; hence the absolute value.
        EXPECT_NEAR(std::abs(glm::dot(q1, q2)), 1.0f, kTol) << "same rotation";
        if (e.x != 90 && e.x != 270) { // at the poles only the sum of y and z is defined
            EXPECT_VEC3_NEAR(back, e.x, e.y, e.z);
        }
    }
    // Order Z, then X, then Y: a roll about Z is applied first.
    EXPECT_VEC3_NEAR(Transform::FromEuler({90, 90, 0}) * glm::vec3(0, 0, 1), 0, -1, 0);
    // The roll takes +X to +Y, which the yaw leaves alone. Yaw first would have given -Z.
    EXPECT_VEC3_NEAR(Transform::FromEuler({0, 90, 90}) * glm::vec3(1, 0, 0), 0, 1, 0);
    EXPECT_VEC3_NEAR(Transform::ToEuler(Transform::FromEuler({-30, 0, 0})), 330, 0, 0);
}

TEST_F(TransformFixture, TranslateMovesAlongLocalOrWorldAxes) {
    child.Translate({0, 0, 1});
    EXPECT_VEC3_NEAR(child.position(), 13, 0, 0) << "along its own forward, unscaled";
    child.Translate({0, 0, 1}, Space::World);
    EXPECT_VEC3_NEAR(child.position(), 13, 0, 1);
}

TEST(Transform, LookAtTurnsForwardTowardsTheTarget) {
    World world;
    Transform& eye = world.CreateObject("Eye").transform();
    eye.SetPosition({1, 0, 0});
    eye.LookAt(glm::vec3(1, 0, 5));
    EXPECT_VEC3_NEAR(eye.forward(), 0, 0, 1);
    eye.LookAt(glm::vec3(-4, 0, 0));
    EXPECT_VEC3_NEAR(eye.forward(), -1, 0, 0);
    EXPECT_VEC3_NEAR(eye.up(), 0, 1, 0);
    EXPECT_VEC3_NEAR(eye.right(), 0, 0, 1);

    Transform& target = world.CreateObject("Target").transform();
    // The target is directly overhead, so the view direction is parallel to world up and their
    // cross product has no length to build a right vector from; the length check below covers that
    // case.
    target.SetPosition({1, 3, 0});
    eye.LookAt(target);
    EXPECT_VEC3_NEAR(eye.forward(), 0, 1, 0) << "straight up still gives a valid basis";
    EXPECT_NEAR(glm::length(eye.right()), 1, kTol);

    eye.LookAt(eye.position());
    EXPECT_VEC3_NEAR(eye.forward(), 0, 1, 0) << "looking at itself changes nothing";
}

} // namespace
