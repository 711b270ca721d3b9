// Walkable ground and navigation agents: which polygons are ground, paths that keep to it,
// and an agent's frame-by-frame walk, status and remaining distance.
#include "engine/AssetLibrary.h"
#include "engine/LoadError.h"
#include "engine/NavGraph.h"
#include "engine/NavMesh.h"
#include "engine/NavMeshAgent.h"
#include "engine/NavigationTypes.h"
#include "engine/SceneLoader.h"
#include "engine/World.h"

#include "tests/support/MessageOf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using engine::NavGraph;
using engine::NavMesh;
using engine::NavMeshAgent;
using engine::NavMeshPathStatus;
using engine::NavPolygon;
using engine::World;

// What an agent without a usable path reports as its remaining distance.
constexpr float kInfinity = std::numeric_limits<float>::infinity();

NavPolygon Rect(float x0, float z0, float x1, float z1) {
    // The points are x and z on the ground plane. Their winding does not matter, as the clockwise
    // square below is accepted too.
    return {{{x0, z0}, {x1, z0}, {x1, z1}, {x0, z1}}};
}

TEST(NavGraphTest, OnlyConvexPolygonsAreWalkable) {
    struct Case {
        const char* name;
        std::vector<glm::vec2> points;
        const char* problem; // nullptr: accepted
    };
    // The star turns the same way at each of its corners and yet crosses itself, so comparing the
    // direction of turns is not enough to prove a polygon convex. A point along a straight edge is
    // allowed, but points all on one line enclose no ground.
    const std::vector<Case> cases = {
        {"triangle", {{0, 0}, {1, 0}, {0, 1}}, nullptr},
        {"clockwise square", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, nullptr},
        {"point along an edge", {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}, nullptr},
        {"two points", {{0, 0}, {1, 0}}, "a walkable polygon needs at least 3 points"},
        {"repeated point", {{0, 0}, {1, 0}, {1, 0}, {0, 1}}, "the polygon repeats a point"},
        {"L shape", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, "the polygon is not convex"},
        {"star", {{0, 3}, {2, -3}, {-3, 1}, {3, 1}, {-2, -3}}, "the polygon is not convex"},
        {"all in a line", {{0, 0}, {1, 0}, {2, 0}}, "the polygon is not convex"},
        {"folds back", {{0, 0}, {2, 0}, {1, 0}, {1, 1}}, "the polygon is not convex"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Null means the polygon is accepted, otherwise the text says what is wrong with it. The
        // two outcomes need different checks, since a string comparison against null would not fit
        // the accepted cases.
        const char* problem = NavGraph::Problem(c.points);
        if (c.problem)
            EXPECT_STREQ(problem, c.problem);
        else
            EXPECT_EQ(problem, nullptr) << problem;
    }
}

// A U of ground: two columns joined by a bar across the top, with a gap between the columns
// that the straight line from one foot to the other crosses.
std::vector<NavPolygon> UShape() {
    // The columns' top edges, x 0 to 2 and 8 to 10 at z 10, each cover only part of the bar's
    // lower edge, which runs from 0 to 10.
    return {Rect(0, 0, 2, 10), Rect(0, 10, 10, 12), Rect(8, 0, 10, 10)};
}

TEST(NavGraphTest, PathGoesAroundTheGapThroughPortalCorners) {
    NavGraph graph;
    for (const NavPolygon& p : UShape())
        graph.AddPolygon(p.points);
    graph.Build();
    EXPECT_EQ(graph.portalCount(), 2u); // edges that only partly overlap still join

    // Both ways round, so that corners on either side of the walk are kept.
    struct Case {
        glm::vec2 from, to;
        std::vector<glm::vec2> expected;
    };
    // Reused from one search to the next, so each call has to replace the corners of the last.
    std::vector<glm::vec2> corners;
    // The shortest way hugs the inner ends of the portals, at (2, 10) and (8, 10). The third walk
    // ends inside the bar and bends once: its straight line would cross z 10 at x 4.6, outside the
    // portal that ends at 2.
    for (const Case& c : {Case{{1, 1}, {9, 1}, {{1, 1}, {2, 10}, {8, 10}, {9, 1}}},
                          Case{{9, 1}, {1, 1}, {{9, 1}, {8, 10}, {2, 10}, {1, 1}}},
                          Case{{1, 1}, {5, 11}, {{1, 1}, {2, 10}, {5, 11}}}}) {
        ASSERT_EQ(graph.FindPath(c.from, c.to, corners), NavMeshPathStatus::PathComplete);
        ASSERT_EQ(corners.size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_NEAR(corners[i].x, c.expected[i].x, 1e-4f) << i;
            EXPECT_NEAR(corners[i].y, c.expected[i].y, 1e-4f) << i;
        }
    }

    // Within one polygon the path is the straight line.
    ASSERT_EQ(graph.FindPath({1, 1}, {1.5f, 9}, corners), NavMeshPathStatus::PathComplete);
    EXPECT_EQ(corners, (std::vector<glm::vec2>{{1, 1}, {1.5f, 9}}));
}

TEST(NavGraphTest, UnreachablePointsGivePartialPathsToTheNearestReachablePoint) {
    NavGraph graph;
    graph.AddPolygon(Rect(0, 0, 10, 10).points);
    graph.AddPolygon(Rect(20, 0, 22, 2).points); // an island
    graph.Build();
    struct Case {
        const char* name;
        glm::vec2 to;
        glm::vec2 end;
    };
    // The start is on the big square, so each path ends at the point of that square nearest the
    // target: (21, 1) is cut back to (10, 1), and (-3, -4) to the corner (0, 0).
    for (const Case& c : {Case{"on the island", {21, 1}, {10, 1}}, Case{"off the ground", {15, 5}, {10, 5}},
                          Case{"beyond a corner", {-3, -4}, {0, 0}}}) {
        SCOPED_TRACE(c.name);
        std::vector<glm::vec2> corners;
        EXPECT_EQ(graph.FindPath({5, 5}, c.to, corners), NavMeshPathStatus::PathPartial);
        ASSERT_EQ(corners.size(), 2u);
        EXPECT_EQ(corners.back(), c.end);
    }

    NavGraph none;
    // Not empty on purpose, so that the check below shows the search clears the list even when it
    // finds no path.
    std::vector<glm::vec2> corners{{1, 1}};
    EXPECT_EQ(none.FindPath({0, 0}, {1, 1}, corners), NavMeshPathStatus::PathInvalid);
    EXPECT_TRUE(corners.empty());
}

class NavAgentTest : public testing::Test {
protected:
    NavMesh& Ground(std::vector<NavPolygon> polygons) {
        NavMesh& mesh = world.CreateObject("Ground").AddComponent<NavMesh>();
        mesh.SetPolygons(std::move(polygons));
        return mesh;
    }
    NavMeshAgent& Agent(glm::vec3 at, float speed) {
        engine::SceneObject& object = world.CreateObject("Robot");
        // Placed before the agent is added, so the component finds its object already standing at
        // the start.
        object.transform().SetPosition(at);
        NavMeshAgent& agent = object.AddComponent<NavMeshAgent>();
        agent.speed = speed;
        return agent;
    }
    glm::vec3 At(const NavMeshAgent& agent) const { return agent.transform().position(); }

    // The test library builds a new fixture for each test, so each one starts with an empty world.
    World world;
};

// A component that reads the agent in its Update, the way walking game code does.
class AgentReader : public engine::Component {
public:
    NavMeshAgent* agent = nullptr;
    std::vector<std::string> seen;
    void Update() override {
        // While a path is pending the status does not yet describe the new request, so pending is
        // asked first.
        seen.push_back(agent->pathPending() ? "pending" : engine::NavMeshPathStatusName(agent->pathStatus()));
    }
};

TEST_F(NavAgentTest, ReportsPendingThenCompleteAndArrivesInTheExpectedFrame) {
    Ground({Rect(0, 0, 10, 10)});
    NavMeshAgent& agent = Agent({1, 0.5f, 1}, 2);
    auto& reader = agent.sceneObject().AddComponent<AgentReader>();
    reader.agent = &agent;
    // A frame with nothing asked, which gives the reader its first entry, "PathInvalid".
    world.Step(0.5f);
    EXPECT_EQ(agent.remainingDistance(), kInfinity) << "nothing asked yet";

    ASSERT_TRUE(agent.SetDestination({6, 0, 1}));
    EXPECT_TRUE(agent.pathPending());
    EXPECT_EQ(agent.remainingDistance(), kInfinity);

    // 2 units per second, half-second frames: 1 unit per frame over 5 units.
    struct Frame {
        float x;
        float remaining;
    };
    // The first frame after the request already moves, from x 1 to 2 with 4 left. The repeated
    // last row checks that the agent stays at 6 and does not overshoot. The destination's height
    // is 0, yet the agent keeps its own 0.5.
    const std::vector<Frame> frames = {{2, 4}, {3, 3}, {4, 2}, {5, 1}, {6, 0}, {6, 0}};
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        world.Step(0.5f);
        EXPECT_FALSE(agent.pathPending());
        EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::PathComplete);
        EXPECT_EQ(At(agent), glm::vec3(frames[i].x, 0.5f, 1)) << "height kept";
        EXPECT_FLOAT_EQ(agent.remainingDistance(), frames[i].remaining);
    }
    // The frame after the request still reads pending; the path is planned at its end.
    EXPECT_EQ(reader.seen, (std::vector<std::string>{"PathInvalid", "pending", "PathComplete", "PathComplete",
                                                     "PathComplete", "PathComplete", "PathComplete"}));
}

TEST_F(NavAgentTest, StopsAtTheStoppingDistanceAndWalksInGameTime) {
    Ground({Rect(0, 0, 10, 10)});
    NavMeshAgent& agent = Agent({1, 0, 1}, 2);
    agent.stoppingDistance = 1.5f;
    world.time().timeScale = 0.5f; // 1 second frames move 1 unit
    agent.SetDestination({6, 0, 1});
    // Speed 2 at half time covers 1 unit a frame. From 4 the agent goes only to 4.5, because a
    // full step would bring it nearer to 6 than the stopping distance of 1.5.
    for (float x : {2.0f, 3.0f, 4.0f, 4.5f, 4.5f}) {
        world.Step(1.0f);
        EXPECT_EQ(At(agent).x, x);
    }
    EXPECT_FLOAT_EQ(agent.remainingDistance(), 1.5f);
}

TEST_F(NavAgentTest, WalksAroundAGapAndNeverLeavesTheGround) {
    Ground(UShape());
    NavMeshAgent& agent = Agent({1, 0, 1}, 3);
    agent.SetDestination({9, 0, 1});
    world.Step(0.1f);
    // Two slanted legs, from (1, 1) to (2, 10) and its mirror image, and 6 units between the inner
    // corners: about 24.11 in all.
    const float length = 2 * std::sqrt(1.0f + 81.0f) + 6;
    // One frame at speed 3 has already covered 0.3, which is added back to compare with the whole
    // length.
    EXPECT_NEAR(agent.remainingDistance() + 0.3f, length, 1e-4f);
    int frames = 1;
    // The cap on frames ends the test if the agent never arrives.
    while (agent.remainingDistance() > 0 && frames < 1000) {
        const glm::vec3 p = At(agent);
        // The gap is narrowed by a thousandth on each side, so that rounding at the corners does
        // not count as leaving the ground.
        EXPECT_FALSE(p.x > 2.001f && p.x < 7.999f && p.z < 9.999f) << "in the gap at " << p.x << ", " << p.z;
        world.Step(0.1f);
        ++frames;
    }
    // 24.11 divided by 0.3 is about 80.4, so the agent arrives in frame 81. An agent that lost the
    // rest of its step at each corner could need more.
    EXPECT_EQ(frames, static_cast<int>(std::ceil(length / 0.3f)));
    EXPECT_NEAR(At(agent).x, 9, 1e-4f);
    EXPECT_NEAR(At(agent).z, 1, 1e-4f);
}

TEST_F(NavAgentTest, UnreachableDestinationWalksAPartialPath) {
    Ground({Rect(0, 0, 10, 10), Rect(20, 0, 22, 2)});
    NavMeshAgent& agent = Agent({8, 0, 1}, 1);
    agent.SetDestination({21, 0, 1});
    world.Step(1.0f);
    EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::PathPartial);
    // Only the corners still ahead are listed. The start is not among them, and the end is the
    // ground point nearest the island.
    EXPECT_EQ(agent.pathCorners(), (std::vector<glm::vec3>{{10, 0, 1}}));
    for (int i = 0; i < 3; ++i)
        world.Step(1.0f);
    EXPECT_EQ(At(agent), glm::vec3(10, 0, 1));
    EXPECT_EQ(agent.remainingDistance(), 0);
    // The destination stays as asked, while the remaining distance is measured to the end of the
    // path. Zero remaining therefore does not mean the destination was reached: the status has to
    // be read as well.
    EXPECT_EQ(agent.destination(), glm::vec3(21, 0, 1));
}

TEST_F(NavAgentTest, WithoutGroundThePathIsInvalidAndTheAgentStays) {
    NavMeshAgent& agent = Agent({1, 0, 1}, 1);
    agent.SetDestination({5, 0, 5});
    world.Step(1.0f);
    world.Step(1.0f);
    EXPECT_FALSE(agent.pathPending());
    EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::PathInvalid);
    // Infinity and not zero, so that code waiting for a small distance does not take a failed path
    // for an arrival.
    EXPECT_EQ(agent.remainingDistance(), kInfinity);
    EXPECT_EQ(At(agent), glm::vec3(1, 0, 1));
}

TEST_F(NavAgentTest, DisabledAgentNeverMovesItsObject) {
    Ground({Rect(0, 0, 10, 10)});
    NavMeshAgent& agent = Agent({1, 0, 1}, 1);
    agent.SetDestination({9, 0, 1});
    world.Step(1.0f);
    world.Step(1.0f);
    ASSERT_EQ(At(agent).x, 3);

    agent.SetEnabled(false);
    // A disabled agent refuses the request and does not store it. The check after enabling it
    // again shows that it does not set off for this point.
    EXPECT_FALSE(agent.SetDestination({1, 0, 9}));
    for (int i = 0; i < 3; ++i)
        world.Step(1.0f);
    EXPECT_EQ(At(agent).x, 3);
    EXPECT_EQ(agent.remainingDistance(), kInfinity) << "the path went with the disabling";

    // Switched on again it stands until told where to go.
    agent.SetEnabled(true);
    world.Step(1.0f);
    EXPECT_EQ(At(agent).x, 3);
    agent.SetDestination({3, 0, 5});
    world.Step(1.0f);
    // One unit along z towards the new destination, so the agent works normally again after being
    // switched back on.
    EXPECT_EQ(At(agent), glm::vec3(3, 0, 2));

    // An inactive object is the same as a disabled agent.
    agent.sceneObject().SetActive(false);
    // This frame and the one after the object is active again both leave z at 2, so the old path
    // to z 5 was dropped and not merely paused.
    world.Step(1.0f);
    agent.sceneObject().SetActive(true);
    world.Step(1.0f);
    EXPECT_EQ(At(agent), glm::vec3(3, 0, 2));
}

TEST_F(NavAgentTest, DestroyingOneAgentLeavesTheOthersWalking) {
    Ground({Rect(0, 0, 10, 10)});
    NavMeshAgent& a = Agent({1, 0, 1}, 1);
    NavMeshAgent& b = Agent({1, 0, 3}, 1);
    NavMeshAgent& c = Agent({1, 0, 5}, 1);
    for (NavMeshAgent* agent : {&a, &b, &c})
        agent->SetDestination(At(*agent) + glm::vec3(8, 0, 0));
    world.Step(1.0f);
    // Removes the first of the three agents, so that any list of them shifts under the ones behind
    // it.
    world.Destroy(a.sceneObject());
    world.Step(1.0f); // a goes at the end of this frame
    b.SetEnabled(false);
    world.Step(1.0f);
    EXPECT_EQ(At(b).x, 3);
    // C walks in all three frames, from 1 to 4. B stops at 3 because it was disabled before the
    // last one.
    EXPECT_EQ(At(c).x, 4);
}

TEST_F(NavAgentTest, ChangedGroundIsUsedForTheNextPath) {
    NavMesh& ground = Ground({Rect(0, 0, 10, 10)});
    // Fast enough to finish either path within one frame, so each Step below ends at the end of
    // its path.
    NavMeshAgent& agent = Agent({1, 0, 1}, 100);
    agent.SetDestination({15, 0, 1});
    world.Step(1.0f);
    EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::PathPartial);

    // The new square shares the edge at x 10, where the agent now stands after its partial path.
    // Asking for the same point again plans on the new ground and gets through.
    ground.SetPolygons({Rect(0, 0, 10, 10), Rect(10, 0, 20, 10)});
    agent.SetDestination({15, 0, 1});
    world.Step(1.0f);
    EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::PathComplete);
    EXPECT_EQ(At(agent), glm::vec3(15, 0, 1));

    EXPECT_EQ(MessageOf([&] {
                  ground.SetPolygons({Rect(0, 0, 1, 1), {{{0, 0}, {1, 0}}}});
              }),
              "polygon 1: a walkable polygon needs at least 3 points");
    EXPECT_EQ(ground.polygons().size(), 2u) << "a refused set changes nothing";
}

TEST(NavSceneTest, SceneFilesDeclareGroundAndAgentsAndRefuseConcavePolygons) {
    // Must come before loading, since the scene text names NavMesh and NavMeshAgent by their
    // registered types.
    engine::RegisterNavigationTypes();
    World world;
    engine::AssetLibrary assets;
    engine::SceneLoader::LoadText(world, assets, R"({"objects": [
        {"name": "Map", "children": [{"name": "Ground", "components": [{"type": "NavMesh", "fields":
            {"polygons": [[[0, 0], [4, 0], [4, 4], [0, 4]], [[4, 0], [8, 0], [8, 4], [4, 4]]]}}]}]},
        {"name": "Robot", "position": [1, 0, 1], "components": [{"type": "NavMeshAgent", "fields":
            {"speed": 2, "stoppingDistance": 0.5}}]}]})",
                                  "good.json");
    auto* agent = world.Find("Robot")->GetComponent<NavMeshAgent>();
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(agent->speed, 2);
    EXPECT_EQ(agent->stoppingDistance, 0.5f);
    EXPECT_EQ(world.Find("Map/Ground")->GetComponent<NavMesh>()->polygons().size(), 2u);
    // At 2 units a frame the agent goes from x 1 to 7 in three frames and rests in the fourth,
    // half a unit short of 7.5. The way crosses x 4, so the two polygons from the file were
    // joined.
    agent->SetDestination({7.5f, 0, 1});
    for (int i = 0; i < 4; ++i)
        world.Step(1.0f);
    EXPECT_EQ(agent->transform().position(), glm::vec3(7, 0, 1));

    // The first polygon is a valid triangle and the second an L shape, so the message must point
    // at index 1, counted from zero.
    const std::string concave = R"({"objects": [{"name": "Yard", "children": [{"name": "Ground",
        "components": [{"type": "NavMesh", "fields": {"polygons": [[[0, 0], [4, 0], [4, 4]],
        [[0, 0], [2, 0], [2, 1], [1, 1], [1, 2], [0, 2]]]}}]}]}]})";
    const std::size_t objects = world.objectCount();
    EXPECT_EQ(MessageOf([&] { engine::SceneLoader::LoadText(world, assets, concave, "bad.json"); }),
              "bad.json: object 'Yard/Ground', component 'NavMesh', field 'polygons[1]': the polygon is not "
              "convex");
    // The world already holds the good scene. The refused file must leave that alone and add
    // neither Yard nor its child.
    EXPECT_EQ(world.objectCount(), objects);
}

} // namespace
