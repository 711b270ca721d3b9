/*
 * Drives workshops through animators whose clip events report each stage of the work, and checks
 * that cargo, belt and income change on the right frame. The animator speed is the total clip
 * length divided by the period, and the belt speed is scaled by the same factor, so the frame
 * counts in the tests follow from the clips and the period. MakeBelt supplies the belt, while the
 * inherited fixture supplies the manager, animator, zones and workshop. A belt has to exist before
 * the animator that refers to it is made.
 */
#include "WorkshopFixture.h"

#include "engine/Log.h"
#include "engine/Material.h"
#include "engine/Renderer.h"
#include "production/AssemblyLine.h"

using Kelvane::Tools::BigNumber;

namespace {

class WorkshopAnimatorTest : public WorkshopFixture {
protected:
    // Owned by the asset library and null until the first MakeBelt. It is kept so that a test can
    // compare the shared material with the belt's own instance.
    engine::Material* beltMaterial = nullptr;
    // Belongs to the world and points to the cargo of the latest belt made.
    engine::SceneObject* beltCargo = nullptr;

    // Builds a belt with its renderer and a hidden cargo object. The speed is the unscaled one:
    // 0.3 runs at 0.15 when the animator plays at 0.5.
    AssemblyLine& MakeBelt(float speed, float startOffset = 0) {
        // The material is added to the library once and shared by later belts, so startOffset
        // counts only on the first call of a test.
        if (!beltMaterial) {
            auto m = std::make_unique<engine::Material>();
            // The x offset is not zero, so a test can tell that moving the belt along y leaves x
            // as it was.
            m->mainTextureOffset = {0.2f, startOffset};
            beltMaterial = &assets.Add("Belt", std::move(m));
        }
        engine::SceneObject& o = world->CreateObject("AssemblyLine");
        beltCargo = &world->CreateObject("BeltCargo", &o.transform());
        beltCargo->SetActive(false);
        // The renderer comes first because the belt's setup stores its address.
        auto& renderer = o.AddComponentWith<engine::Renderer>([&](engine::Renderer& r) {
            r.sharedMaterials = {engine::AssetRef<engine::Material>(beltMaterial)};
        });
        return o.AddComponentWith<AssemblyLine>([&](AssemblyLine& a) {
            a._cargoGo = beltCargo;
            a.renderer = &renderer;
            a.materialName = "Belt";
            a.speed = speed;
        });
    }
    // Reads the renderer's own material instance, the one the belt moves; the shared material in
    // the library keeps its starting offset.
    float BeltOffsetY(engine::SceneObject& belt) {
        return belt.GetComponent<engine::Renderer>()->material()->mainTextureOffset.y;
    }
};

TEST_F(WorkshopAnimatorTest, SortingTakesItsInputOnlyWhenTheBagIsGrabbed) {
    // Load, carry and press, 1 s each at speed 1, played over a 6-second period: speed 0.5.
    auto& controller =
        AddController("sorting_controller", {{"Load",
                                              1.0f,
                                              {{0.5f, "Handle_RubbishBagGrabbed"},
                                               {1.0f, "Handle_RubbishBagPuttedOnTheAssembly"},
                                               {1.0f, "Handle_LoadAnimationIsOver"}}},
                                             {"Assembly", 1.0f, {{1.0f, "Handle_AssemblyAnimationIsOver"}}},
                                             {"Press", 1.0f, {{1.0f, "Handle_PressAnimationIsOver"}}}});
    // Set before the workshop is made, since the speeds are checked right after that: 3 s of clips
    // over 6 s gives 0.5.
    info->periodBase = 6;
    MakeManager();
    AssemblyLine& belt = MakeBelt(0.3f);
    engine::SceneObject& bag = world->CreateObject("RubbishBag");
    bag.SetActive(false);
    auto& sorting = MakeAnimator<WorkshopAnimatorSorting>(controller, {"Load", "Assembly", "Press"},
                                                          [&](WorkshopAnimatorSorting& s) {
                                                              s._assemblyLine = &belt;
                                                              s._rubbishBagSmall = &bag;
                                                          });
    MakeWorkshop(sorting);
    loadingZone->PushCargo();
    EXPECT_FLOAT_EQ(animator->speed, 0.5f);
    // The belt follows the animator: 0.3 x 0.5 = 0.15.
    EXPECT_FLOAT_EQ(belt.currentSpeed(), 0.15f);

    // 0.5 s frames advance the clips by 0.25 s: the bag is grabbed on the third frame.
    world->Step(0.5f);
    // The first frame only starts the work, because the animator has updated before the workshop.
    // The second and third frames then bring the load clip to 0.25 s and 0.5 s, where the grab
    // event sits.
    ASSERT_NE(dynamic_cast<WorkshopBehaviorWork*>(workshop->myBehavior()), nullptr);
    world->Step(0.5f);
    EXPECT_EQ(Held(*loadingZone), 1);
    EXPECT_FALSE(bag.activeSelf());
    world->Step(0.5f);
    EXPECT_EQ(Held(*loadingZone), 0);
    EXPECT_TRUE(bag.activeSelf());

    // End of the load clip: the bag lands on the belt, which starts moving.
    world->Step(0.5f);
    world->Step(0.5f);
    EXPECT_FALSE(bag.activeSelf());
    EXPECT_TRUE(beltCargo->activeSelf());
    EXPECT_TRUE(belt.isWorking);
    // Taken after the frame that started the belt, so the distance measured below covers the
    // assembly clip alone.
    const float atStart = BeltOffsetY(belt.sceneObject());
    for (int i = 0; i < 4; ++i)
        world->Step(0.5f);
    EXPECT_FALSE(belt.isWorking);
    EXPECT_FALSE(beltCargo->activeSelf());
    const float atStop = BeltOffsetY(belt.sceneObject());
    // Four frames of 0.5 s at 0.15 (the belt updates before the animator stops it in the last one).
    EXPECT_NEAR(atStop - atStart, 4 * 0.5f * 0.15f, 1e-5f);
    EXPECT_EQ(Crypto(), BigNumber(1000));

    // The press clip's end puts the product out, 6 s after the cycle began.
    for (int i = 0; i < 3; ++i)
        world->Step(0.5f);
    // Three frames bring the press clip to 0.75 s of 1 s, so nothing is paid yet. The next one
    // completes twelve frames of 0.5 s since the work began, which is the 6-second period.
    EXPECT_EQ(Crypto(), BigNumber(1000));
    world->Step(0.5f);
    EXPECT_EQ(Crypto(), BigNumber(1010));
    EXPECT_EQ(Held(*unloadingZone), 1);
    EXPECT_FLOAT_EQ(BeltOffsetY(belt.sceneObject()), atStop);
}

// The input taken away between the start of the run and the bag-grabbed moment: the grab fails with
// the zone's error, and the run ends with no product and no income. The next item is worked as usual.
TEST_F(WorkshopAnimatorTest, SortingWhoseInputIsTakenBeforeTheGrabMakesNothing) {
    auto& controller =
        AddController("sorting_controller", {{"Load",
                                              1.0f,
                                              {{0.5f, "Handle_RubbishBagGrabbed"},
                                               {1.0f, "Handle_RubbishBagPuttedOnTheAssembly"},
                                               {1.0f, "Handle_LoadAnimationIsOver"}}},
                                             {"Press", 1.0f, {{1.0f, "Handle_PressAnimationIsOver"}}}});
    // Two clips of 1 s over 2 s play at speed 1, so a 0.25 s frame advances them by 0.25 s and the
    // grab comes two frames after the work has started.
    info->periodBase = 2;
    MakeManager();
    AssemblyLine& belt = MakeBelt(1.0f);
    auto& sorting = MakeAnimator<WorkshopAnimatorSorting>(
        controller, {"Load", "Press"}, [&](WorkshopAnimatorSorting& s) { s._assemblyLine = &belt; });
    MakeWorkshop(sorting);
    int products = 0;
    workshop->OnProductUnloadedEvent.Subscribe([&](Workshop&, ICargo&) { ++products; });
    loadingZone->PushCargo();
    world->Step(0.25f);
    ASSERT_NE(dynamic_cast<WorkshopBehaviorWork*>(workshop->myBehavior()), nullptr);
    // The work has started but the grab event has not fired, so the item is still in its slot and
    // can be taken from under the run.
    loadingZone->PullCargo();

    engine::CapturingLogSink log;
    // Twelve frames make 3 s, enough for the 2-second run to end and the workshop to return to
    // idle.
    for (int i = 0; i < 12; ++i)
        world->Step(0.25f);
    // The whole list is compared, so the failed grab has to be reported exactly once.
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"All slots are empty in Cargo Zone (Loading)"});
    EXPECT_EQ(products, 0);
    EXPECT_EQ(Held(*unloadingZone), 0);
    EXPECT_EQ(Crypto(), BigNumber(1000));
    EXPECT_NE(dynamic_cast<WorkshopBehaviorIdle*>(workshop->myBehavior()), nullptr);
    EXPECT_FALSE(workshop->state()->cargoInProcess);

    loadingZone->PushCargo();
    for (int i = 0; i < 12; ++i)
        world->Step(0.25f);
    EXPECT_EQ(products, 1);
    EXPECT_EQ(Held(*loadingZone), 0);
    EXPECT_EQ(Crypto(), BigNumber(1010));
    // Still the one error from the first run: the second grab found its item.
    EXPECT_EQ(log.Errors().size(), 1u);
}

TEST_F(WorkshopAnimatorTest, ReworkingRunsItsBeltAndASpeedLevelUpRetimesTheRunAtOnce) {
    auto& controller = AddController("reworking_controller",
                                     {{"Work", 1.0f, {{1.0f, "Handle_WorkAnimationIsOver"}}},
                                      {"Assembly", 1.0f, {{1.0f, "Handle_AssemblyAnimationIsOver"}}}});
    MakeManager();
    AssemblyLine& belt = MakeBelt(2.0f);
    engine::SceneObject& cargoOnBelt = world->CreateObject("ReworkedCargo");
    cargoOnBelt.SetActive(false);
    auto& reworking = MakeAnimator<WorkshopAnimatorReworking>(controller, {"Work", "Assembly"},
                                                              [&](WorkshopAnimatorReworking& r) {
                                                                  r._assemblyLine = &belt;
                                                                  r._cargoGo = &cargoOnBelt;
                                                              });
    MakeWorkshop(reworking);
    loadingZone->PushCargo();
    // Clips of 2 s over a 4-second period.
    EXPECT_FLOAT_EQ(animator->speed, 0.5f);
    // The belt's own 2.0 times the animator's 0.5.
    EXPECT_FLOAT_EQ(belt.currentSpeed(), 1.0f);

    world->Step(1); // input taken at once
    EXPECT_EQ(Held(*loadingZone), 0);
    world->Step(1);
    world->Step(1); // 1 s of clip time: the work clip is over
    EXPECT_TRUE(cargoOnBelt.activeSelf());
    EXPECT_TRUE(belt.isWorking);

    // Raised in the middle of a run: the period drops from 4 to 4 x 0.95 = 3.8, and both speeds
    // are checked before another frame passes, so the change may not wait for the next cycle.
    workshop->LevelUpSpeed();
    EXPECT_FLOAT_EQ(workshop->state()->period, 3.8f);
    EXPECT_FLOAT_EQ(animator->speed, 2.0f / 3.8f);
    EXPECT_FLOAT_EQ(belt.currentSpeed(), 2.0f * (2.0f / 3.8f));

    // Two frames at 2 / 3.8, about 0.526, advance the assembly clip by about 1.05 s, past its end
    // at 1 s.
    world->Step(1);
    world->Step(1);
    EXPECT_FALSE(belt.isWorking);
    EXPECT_FALSE(cargoOnBelt.activeSelf());
    EXPECT_EQ(Held(*unloadingZone), 1);
}

TEST_F(WorkshopAnimatorTest, BeltWrapsItsOffsetAndNeedsItsMaterial) {
    AssemblyLine& belt = MakeBelt(1.0f, 0.98f);
    belt.Play();
    world->Step(0.05f);
    // 0.98 + 0.05 x 1.0 = 1.03, which wraps to 0.03.
    EXPECT_NEAR(BeltOffsetY(belt.sceneObject()), 0.03f, 1e-5f);
    EXPECT_FLOAT_EQ(beltMaterial->mainTextureOffset.y, 0.98f); // the shared material stays put
    EXPECT_FLOAT_EQ(belt.sceneObject().GetComponent<engine::Renderer>()->material()->mainTextureOffset.x,
                    0.2f);

    // A belt whose renderer sits on a separate object outlives that object without touching its
    // freed material.
    engine::SceneObject& mesh = world->CreateObject("BeltMesh");
    auto& meshRenderer = mesh.AddComponentWith<engine::Renderer>(
        [&](engine::Renderer& r) { r.sharedMaterials = {engine::AssetRef<engine::Material>(beltMaterial)}; });
    auto& detached = world->CreateObject("DetachedBelt").AddComponentWith<AssemblyLine>([&](AssemblyLine& a) {
        a.renderer = &meshRenderer;
        a.materialName = "Belt";
    });
    detached.Play();
    world->Destroy(mesh);
    // Two frames are run so that the belt updates both right after the destruction and once more
    // later.
    world->Step(0.05f);
    world->Step(0.05f);
    EXPECT_TRUE(detached.isWorking);

    engine::CapturingLogSink log;
    engine::SceneObject& other = world->CreateObject("OtherBelt");
    other.AddComponentWith<AssemblyLine>([&](AssemblyLine& a) {
        // Borrows the first belt's renderer, which holds only the material 'Belt'. The lookup adds
        // ' (Instance)' to the name, and the error is expected without a frame, so it is raised
        // while the component is being added.
        a.renderer = belt.renderer;
        a.materialName = "Rubber";
    });
    EXPECT_TRUE(log.Contains("has no material named 'Rubber (Instance)'"));
}

} // namespace
