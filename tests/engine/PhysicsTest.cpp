// Colliders and the world's physics: raycasts by distance and layer, trigger enter, stay and
// exit in the late phase (also when a side is disabled, deactivated or destroyed), a tree's
// own volumes kept apart, and colliders refused at load.
#include "engine/Physics.h"
#include "engine/AssetLibrary.h"
#include "engine/Collider.h"
#include "engine/LoadError.h"
#include "engine/SceneLoader.h"
#include "engine/World.h"
#include "engine/WorldTypes.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using engine::BoxCollider;
using engine::Collider;
using engine::Physics;
using engine::Ray;
using engine::RaycastHit;
using engine::SceneObject;
using engine::SphereCollider;
using engine::World;

struct PhysicsFixture : ::testing::Test {
    World world;
    Physics& physics = Physics::Of(world);
    SceneObject& Object(const std::string& name, glm::vec3 position, engine::Transform* parent = nullptr) {
        SceneObject& o = world.CreateObject(name, parent);
        o.transform().SetPosition(position);
        return o;
    }
};

TEST_F(PhysicsFixture, RaycastFindsTheNearestColliderOnTheMaskedLayers) {
    const int ground = world.LayerFromName("Ground");
    SceneObject& far = Object("Far", {0, 0, 10});
    far.AddComponent<BoxCollider>().size = {4, 4, 2}; // near face at z = 9
    SceneObject& near = Object("Near", {0, 0, 5});
    near.AddComponent<SphereCollider>().radius = 1; // surface at z = 4
    far.SetLayer(ground);

    const Ray ray{{0, 0, 0}, {0, 0, 1}};
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast(ray, hit));
    EXPECT_EQ(hit.collider, near.GetComponent<Collider>());
    EXPECT_FLOAT_EQ(hit.distance, 4);
    EXPECT_EQ(hit.point, glm::vec3(0, 0, 4));

    ASSERT_TRUE(physics.Raycast(ray, hit, 1000, Physics::LayerBit(ground)));
    EXPECT_EQ(hit.collider, far.GetComponent<Collider>());
    EXPECT_EQ(hit.point, glm::vec3(0, 0, 9));
    EXPECT_EQ(hit.normal, glm::vec3(0, 0, -1));

    EXPECT_FALSE(physics.Raycast(ray, hit, 8.5f, Physics::LayerBit(ground))) << "beyond the maximum distance";
    EXPECT_FALSE(physics.Raycast({{0, 3, 0}, {0, 0, 1}}, hit)) << "passes above both";
    EXPECT_FALSE(physics.Raycast({{0, 0, 10}, {0, 0, 1}}, hit, 1000, Physics::LayerBit(ground)))
        << "starts inside";
    // Layer indexes outside the mask's range have no bit, so no mask selects them.
    near.SetLayer(40);
    EXPECT_EQ(Physics::LayerBit(40), 0u);
    EXPECT_EQ(Physics::LayerBit(-1), 0u);
    ASSERT_TRUE(physics.Raycast(ray, hit));
    EXPECT_EQ(hit.collider, far.GetComponent<Collider>());
    // Disabled and inactive colliders are not hit.
    far.GetComponent<Collider>()->SetEnabled(false);
    EXPECT_FALSE(physics.Raycast(ray, hit));
}

TEST_F(PhysicsFixture, RaycastHitsTurnedAndScaledBoxes) {
    SceneObject& box = Object("Box", {0, 0, 10});
    box.AddComponent<BoxCollider>().size = {1, 1, 1};
    box.transform().SetLocalScale({1, 1, 4});   // 4 deep: near face at z = 8
    box.transform().SetEulerAngles({0, 90, 0}); // now 4 wide along x, 1 deep: near face at 9.5
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({{0, 0, 0}, {0, 0, 2}}, hit)); // direction need not be unit length
    EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);
    EXPECT_TRUE(physics.Raycast({{1.9f, 0, 0}, {0, 0, 1}}, hit));
    EXPECT_FALSE(physics.Raycast({{2.1f, 0, 0}, {0, 0, 1}}, hit));
}

TEST_F(PhysicsFixture, OverlapTestsFollowTheShapesNotTheirBoundingBoxes) {
    struct Case {
        const char* name;
        bool sphereA, sphereB;
        glm::vec3 offset; // of B from A
        float turnB;      // degrees about y
        bool overlaps;
    };
    // Unit boxes and spheres of radius 0.5.
    const std::vector<Case> cases = {
        {"boxes side by side", false, false, {0.99f, 0, 0}, 0, true},
        {"boxes apart", false, false, {1.01f, 0, 0}, 0, false},
        // A diamond whose bounding box reaches into A, its tip still clear of A's face.
        {"turned box short of the face", false, false, {1.2f, 0, 0.6f}, 45, false},
        {"turned box tip inside", false, false, {1.2f, 0, 0}, 45, true},
        {"spheres touching", true, true, {0.99f, 0, 0}, 0, true},
        {"sphere by a box corner", true, false, {0.9f, 0.9f, 0}, 0, false},
        {"sphere on a box face", true, false, {0.95f, 0.2f, 0}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        auto make = [&](bool sphere, glm::vec3 at, float turn) -> Collider& {
            SceneObject& o = w.CreateObject("O");
            o.transform().SetPosition(at);
            o.transform().SetEulerAngles({0, turn, 0});
            if (sphere)
                return o.AddComponent<SphereCollider>();
            return o.AddComponent<BoxCollider>();
        };
        Collider& a = make(c.sphereA, {0, 0, 0}, 0);
        Collider& b = make(c.sphereB, c.offset, c.turnB);
        EXPECT_EQ(a.Overlaps(b), c.overlaps);
        EXPECT_EQ(b.Overlaps(a), c.overlaps);
    }
}

TEST(LayerNames, AWorldNamesAtMost32Layers) {
    World world;
    EXPECT_EQ(world.NameToLayer("Default"), 0);
    EXPECT_EQ(world.NameToLayer("Ghost"), -1);
    for (int i = 1; i < World::kMaxLayers; ++i)
        EXPECT_EQ(world.LayerFromName("L" + std::to_string(i)), i);
    EXPECT_EQ(world.LayerFromName("L5"), 5);
    EXPECT_THROW(world.LayerFromName("OneTooMany"), std::length_error);
    EXPECT_EQ(world.NameToLayer("OneTooMany"), -1);
}

// Records every trigger callback its object hears, as "<object> enter <other object>".
std::vector<std::string> journal;
struct TriggerLog : engine::Component {
    void Note(const char* what, Collider& other) {
        journal.push_back(sceneObject().name() + " " + what + " " + other.sceneObject().name());
    }
    void OnTriggerEnter(Collider& other) override { Note("enter", other); }
    void OnTriggerStay(Collider& other) override { Note("stay", other); }
    void OnTriggerExit(Collider& other) override { Note("exit", other); }
};

using Lines = std::vector<std::string>;

// A trigger sphere at the origin and a solid box that walks into it along x.
struct TriggerScene {
    World world;
    SceneObject& zone = world.CreateObject("Zone");
    SceneObject& mover = world.CreateObject("Mover");
    TriggerScene() {
        journal.clear();
        mover.transform().SetPosition({5, 0, 0});
        SphereCollider& s = zone.AddComponent<SphereCollider>();
        s.radius = 1;
        s.isTrigger = true;
        zone.AddComponent<TriggerLog>();
        mover.AddComponent<BoxCollider>();
        mover.AddComponent<TriggerLog>();
    }
    Lines Frame() {
        journal.clear();
        world.Step(0.1f);
        return journal;
    }
    SceneObject& Object(const std::string& name, glm::vec3 position, engine::Transform* parent = nullptr) {
        SceneObject& o = world.CreateObject(name, parent);
        o.transform().SetPosition(position);
        return o;
    }
};
struct TriggerFixture : ::testing::Test, TriggerScene {};

TEST_F(TriggerFixture, EnterThenStayEveryFrameThenExitWhenApart) {
    EXPECT_EQ(Frame(), Lines{});
    mover.transform().SetPosition({1.4f, 0, 0}); // the box's face at 0.9 is inside the sphere
    EXPECT_EQ(Frame(), (Lines{"Zone enter Mover", "Mover enter Zone"}));
    EXPECT_EQ(Frame(), (Lines{"Zone stay Mover", "Mover stay Zone"}));
    EXPECT_EQ(Frame(), (Lines{"Zone stay Mover", "Mover stay Zone"}));
    mover.transform().SetPosition({1.6f, 0, 0});
    EXPECT_EQ(Frame(), (Lines{"Zone exit Mover", "Mover exit Zone"}));
    EXPECT_EQ(Frame(), Lines{});
}

TEST_F(TriggerFixture, TriggerDetectionRunsAfterUpdate) {
    // A component that moves the box during Update: the overlap is seen in the same frame.
    struct Mover : engine::Component {
        void Update() override { transform().SetPosition({0, 0, 0}); }
    };
    mover.AddComponent<Mover>();
    EXPECT_EQ(Frame(), (Lines{"Zone enter Mover", "Mover enter Zone"}));
}

TEST_F(TriggerFixture, ExitWhenEitherSideStopsTakingPart) {
    struct Case {
        const char* name;
        std::function<void(TriggerScene&)> end;
        Lines expected;
    };
    // A disabled collider's own object still listens; a deactivated or destroyed object does not.
    const std::vector<Case> cases = {
        {"collider disabled",
         [](TriggerScene& f) { f.mover.GetComponent<Collider>()->SetEnabled(false); },
         {"Zone exit Mover", "Mover exit Zone"}},
        {"trigger disabled",
         [](TriggerScene& f) { f.zone.GetComponent<Collider>()->SetEnabled(false); },
         {"Zone exit Mover", "Mover exit Zone"}},
        {"object deactivated", [](TriggerScene& f) { f.mover.SetActive(false); }, {"Zone exit Mover"}},
        // Destruction waits for the end of the frame, so the pair still stays in it; the dying
        // object's components after its collider are still alive when the pair ends.
        {"object destroyed",
         [](TriggerScene& f) { f.world.Destroy(f.mover); },
         {"Zone stay Mover", "Mover stay Zone", "Zone exit Mover", "Mover exit Zone"}},
        {"trigger destroyed",
         [](TriggerScene& f) { f.world.Destroy(f.zone); },
         {"Zone stay Mover", "Mover stay Zone", "Zone exit Mover", "Mover exit Zone"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TriggerScene f;
        f.mover.transform().SetPosition({0, 0, 0});
        f.Frame();
        journal.clear();
        c.end(f);
        Lines heard = journal;
        f.Frame(); // a destroyed object goes at the end of this frame
        heard.insert(heard.end(), journal.begin(), journal.end());
        EXPECT_EQ(heard, c.expected);
        EXPECT_EQ(f.Frame(), Lines{}) << "nothing after the exit";
    }
}

TEST_F(TriggerFixture, AHandlerDisablingTheOtherSideEndsThePairOnce) {
    struct Switcher : engine::Component {
        void OnTriggerEnter(Collider& other) override { other.SetEnabled(false); }
    };
    zone.AddComponent<Switcher>();
    mover.transform().SetPosition({0, 0, 0});
    // The zone's components hear enter, the switcher ends the pair: both hear exit at once and
    // the mover never hears an enter for a pair that has already ended.
    EXPECT_EQ(Frame(), (Lines{"Zone enter Mover", "Zone exit Mover", "Mover exit Zone"}));
    EXPECT_EQ(Frame(), Lines{});
}

TEST_F(TriggerFixture, VolumesOfATreeThatAsksToBeLeftAloneNeverPair) {
    // A robot: a trigger on its root and a box on a child, overlapping each other.
    SceneObject& robot = Object("Robot", {10, 0, 0});
    SphereCollider& detector = robot.AddComponent<SphereCollider>();
    detector.isTrigger = true;
    robot.AddComponent<TriggerLog>();
    SceneObject& body = Object("Body", {10, 0, 0}, &robot.transform());
    body.AddComponent<BoxCollider>();
    body.AddComponent<TriggerLog>();
    EXPECT_EQ(Frame(), (Lines{"Robot enter Body", "Body enter Robot"}));
    robot.AddComponent<engine::IgnoreOwnTriggers>();
    EXPECT_EQ(Frame(), (Lines{"Robot exit Body", "Body exit Robot"}));
    // Other trees still meet it.
    mover.transform().SetPosition({10, 0, 0});
    EXPECT_EQ(Frame(), (Lines{"Mover enter Robot", "Robot enter Mover"}));
}

TEST_F(TriggerFixture, AVolumeFollowsEveryChangeOfItsPoseAndSize) {
    // The box rides on a carrier, 2 along its x; each step changes one thing that the box's world
    // volume (or the trigger's) depends on.
    SceneObject& carrier = Object("Carrier", {5, 0, 0});
    mover.transform().SetParent(&carrier.transform(), false);
    mover.transform().SetLocalPosition({2, 0, 0});
    BoxCollider& box = *mover.GetComponent<BoxCollider>();
    const Lines enter{"Zone enter Mover", "Mover enter Zone"};
    const Lines exit{"Zone exit Mover", "Mover exit Zone"};
    struct Step {
        const char* name;
        std::function<void()> change;
        Lines expected;
    };
    const std::vector<Step> steps = {
        {"the parent moves it in",
         [&] {
             carrier.transform().SetPosition({-0.6f, 0, 0});
         },
         enter},
        {"nothing moves", [] {}, {"Zone stay Mover", "Mover stay Zone"}},
        {"the parent turns it away",
         [&] {
             carrier.transform().SetEulerAngles({0, 90, 0});
         },
         exit},
        {"the parent shrinks, drawing it in",
         [&] {
             carrier.transform().SetLocalScale({0.5f, 0.5f, 0.5f});
         },
         enter},
        {"the box shrinks",
         [&] {
             box.size = {0.01f, 0.01f, 0.01f};
         },
         exit},
        {"the box grows back",
         [&] {
             box.size = {1, 1, 1};
         },
         enter},
        {"a new parent", [&] { mover.transform().SetParent(&zone.transform(), false); }, exit},
        {"the trigger grows", [&] { zone.GetComponent<SphereCollider>()->radius = 4; }, enter},
        {"the centre shifts",
         [&] {
             box.center = {3, 0, 0};
         },
         exit},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        EXPECT_EQ(Frame(), step.expected);
    }
}

TEST_F(TriggerFixture, StaysInAStillWorldFollowHandlersAndComponentChanges) {
    // Nothing moves after the first frame, so each frame only passes the pairs' stays on.
    struct Quiet : engine::Component {}; // never listens to stays
    struct Ender : engine::Component {
        void OnTriggerStay(Collider& other) override {
            if (other.sceneObject().name() == "Mover")
                other.SetEnabled(false);
        }
    };
    SceneObject& second = Object("Second", {0.5f, 0, 0});
    second.AddComponent<BoxCollider>();
    Quiet& quiet = second.AddComponent<Quiet>();
    second.AddComponent<TriggerLog>();
    mover.transform().SetPosition({-0.5f, 0, 0});
    EXPECT_EQ(Frame(),
              (Lines{"Zone enter Mover", "Mover enter Zone", "Zone enter Second", "Second enter Zone"}));
    const Lines both{"Zone stay Mover", "Mover stay Zone", "Zone stay Second", "Second stay Zone"};
    EXPECT_EQ(Frame(), both);
    // A component ahead of a listener leaves: the listener, now in its place, still hears.
    world.Destroy(quiet);
    EXPECT_EQ(Frame(), both);
    EXPECT_EQ(Frame(), both);
    // A stay handler ends the first pair: it exits at once, the second pair goes on, and the
    // ended pair is heard no more.
    zone.AddComponent<Ender>();
    EXPECT_EQ(Frame(), (Lines{"Zone stay Mover", "Zone exit Mover", "Mover exit Zone", "Zone stay Second",
                              "Second stay Zone"}));
    EXPECT_EQ(Frame(), (Lines{"Zone stay Second", "Second stay Zone"}));
}

// Many colliders wandering, growing past the grid's cells, switching role and leaving: every
// frame, the pairs that hear a stay or an enter are exactly the overlapping pairs with a trigger.
TEST(TriggerDetection, MatchesEveryPairTestedAgainstEveryOther) {
    World world;
    journal.clear();
    std::uint32_t seed = 7;
    auto next = [&seed](int n) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(n));
    };
    std::vector<Collider*> colliders;
    for (int k = 0; k < 80; ++k) {
        SceneObject& o = world.CreateObject("C" + std::to_string(k));
        o.transform().SetPosition({static_cast<float>(next(40)), 0, static_cast<float>(next(40))});
        Collider* c = nullptr;
        if (k % 2) {
            auto& s = o.AddComponent<SphereCollider>();
            s.radius = 0.5f + static_cast<float>(next(3));
            c = &s;
        } else {
            auto& b = o.AddComponent<BoxCollider>();
            b.size = k % 10 == 0 ? glm::vec3(30, 1, 30) : glm::vec3(1 + next(3), 1, 1 + next(3));
            c = &b;
        }
        c->isTrigger = k % 3 == 0;
        o.AddComponent<TriggerLog>();
        colliders.push_back(c);
    }
    for (int frame = 0; frame < 60; ++frame) {
        SCOPED_TRACE(frame);
        for (int change = 0; change < 12; ++change) {
            Collider& c = *colliders[static_cast<std::size_t>(next(80))];
            switch (next(6)) {
            case 0:
                c.isTrigger = !c.isTrigger;
                break;
            case 1:
                c.SetEnabled(!c.enabled());
                break;
            case 2:
                c.transform().SetPosition({static_cast<float>(next(4000)) * 1e3f, 0, 0}); // beyond the grid
                break;
            default:
                c.transform().Translate(
                    {static_cast<float>(next(7) - 3), 0, static_cast<float>(next(7) - 3)});
            }
        }
        journal.clear();
        world.Step(0.1f);
        std::set<std::string> heard;
        for (const std::string& line : journal)
            if (line.find(" exit ") == std::string::npos)
                heard.insert(std::regex_replace(line, std::regex(" (enter|stay) "), " "));
        std::set<std::string> expected;
        for (Collider* a : colliders)
            for (Collider* b : colliders)
                if (a != b && a->enabled() && b->enabled() && (a->isTrigger || b->isTrigger) &&
                    a->Overlaps(*b))
                    expected.insert(a->sceneObject().name() + " " + b->sceneObject().name());
        ASSERT_EQ(heard, expected);
    }
}

TEST(ColliderLoading, BadCollidersAndLayersFailWithOneMessage) {
    engine::RegisterWorldTypes();
    struct Case {
        const char* object;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {R"({"name": "Crate", "components": [{"type": "BoxCollider", "fields": {"size": [1, -2, 1]}}]})",
         "robots.json: object 'Crate', component 'BoxCollider', field 'size': must not be negative"},
        {R"({"name": "Ball", "components": [{"type": "SphereCollider", "fields": {"radius": -0.5}}]})",
         "robots.json: object 'Ball', component 'SphereCollider', field 'radius': must not be negative"},
        {R"({"name": "Robot", "children": [{"name": "Body", "layer": "Grond"}]})",
         "robots.json: object 'Robot/Body', field 'layer': unknown layer 'Grond'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        World world;
        engine::AssetLibrary assets;
        std::string message;
        try {
            engine::SceneLoader::LoadText(
                world, assets, std::string(R"({"layers": ["Ground"], "objects": [)") + c.object + "]}",
                "robots.json");
        } catch (const engine::LoadError& e) {
            message = e.what();
        }
        EXPECT_EQ(message, c.expected);
        EXPECT_EQ(world.objectCount(), 0u);
    }
    // Declared layers and good colliders load.
    World world;
    engine::AssetLibrary assets;
    engine::SceneLoader::LoadText(world, assets, R"({"layers": ["Ground", "Tutorial"], "objects": [
        {"name": "Floor", "layer": "Ground", "components": [
            {"type": "BoxCollider", "fields": {"size": [10, 0, 10], "isTrigger": true, "center": [0, -1, 0]}}]}]})",
                                  "good.json");
    const SceneObject* floor = world.Find("Floor");
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->layer(), world.NameToLayer("Ground"));
    EXPECT_EQ(world.NameToLayer("Tutorial"), 2);
    const auto* box = floor->GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->size, glm::vec3(10, 0, 10));
    EXPECT_TRUE(box->isTrigger);
    EXPECT_EQ(box->center, glm::vec3(0, -1, 0));
}

} // namespace

namespace {
// A touch area larger than the trigger it sits beside: rays hit it, triggers never meet it.
TEST_F(TriggerFixture, ATouchOnlyColliderIsHitByRaysButMeetsNoTrigger) {
    BoxCollider& touch = mover.AddComponent<BoxCollider>();
    touch.touchOnly = true;
    touch.size = {4, 1, 4};
    mover.transform().SetPosition({2.5f, 0, 0}); // the touch area reaches into the sphere, the box not
    EXPECT_EQ(Frame(), Lines{});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Of(world).Raycast(Ray{{3.9f, 10, 0}, {0, -1, 0}}, hit));
    EXPECT_EQ(hit.collider, &touch);
    mover.transform().SetPosition({1.4f, 0, 0}); // the box itself comes in
    EXPECT_EQ(Frame(), (Lines{"Zone enter Mover", "Mover enter Zone"}));
}
} // namespace
