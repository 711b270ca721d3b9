// What the frame loop keeps instead of walking: active-in-hierarchy, the update list, the start
// list; and the end-of-frame systems that run after destruction.
#include "EngineTestSupport.h"

#include "engine/Random.h"
#include "engine/Ref.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using engine::SceneObject;
using engine::World;
using enginetest::AddProbe;
using enginetest::Journal;

bool WalkedActive(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->parentObject())
        if (!p->activeSelf())
            return false;
    return true;
}

// Random switches and re-parentings of a small tree: the kept state always equals the walk,
// and the enabled state of every probe follows it.
TEST(FrameLoop, KeptActiveInHierarchyFollowsEverySwitchAndReparenting) {
    Journal journal; // outlives the world, whose teardown disables probes that write to it
    World world;
    std::vector<SceneObject*> objects;
    for (int i = 0; i < 12; ++i) {
        engine::Transform* parent =
            i == 0 ? nullptr : &objects[static_cast<std::size_t>((i - 1) / 2)]->transform();
        SceneObject& o = world.CreateObject("O" + std::to_string(i), parent);
        AddProbe(o, journal, o.name());
        objects.push_back(&o);
    }
    engine::Random::Seed(7);
    for (int step = 0; step < 400; ++step) {
        SceneObject& o = *objects[static_cast<std::size_t>(engine::Random::Range(0, 12))];
        if (engine::Random::Range(0, 3) == 0) {
            SceneObject& p = *objects[static_cast<std::size_t>(engine::Random::Range(0, 12))];
            if (&p != &o && !p.transform().IsChildOf(o.transform()))
                o.transform().SetParent(engine::Random::Range(0, 4) == 0 ? nullptr : &p.transform());
        } else {
            o.SetActive(!o.activeSelf());
        }
        for (SceneObject* each : objects) {
            ASSERT_EQ(each->activeInHierarchy(), WalkedActive(*each)) << each->name() << " at step " << step;
            ASSERT_EQ(each->GetComponent<enginetest::Probe>()->isActiveAndEnabled(), WalkedActive(*each));
        }
        if (step % 50 == 0)
            world.Step(0.1f);
    }
    SceneObject& late = world.CreateObject("Late", &objects[1]->transform());
    EXPECT_EQ(late.activeInHierarchy(), WalkedActive(late)) << "made under a parent";
}

class Plain : public engine::Component {};
class Ticker : public engine::Component {
public:
    int ticks = 0;
    void Update() override { ++ticks; }
};
class DerivedTicker : public Ticker {};

TEST(FrameLoop, OnlyComponentsThatOverrideUpdateStayInTheUpdateList) {
    World world;
    for (int i = 0; i < 5; ++i)
        world.CreateObject("Plain" + std::to_string(i)).AddComponent<Plain>();
    Ticker& ticker = world.CreateObject("Ticker").AddComponent<Ticker>();
    DerivedTicker& derived = world.CreateObject("Derived").AddComponent<DerivedTicker>();
    world.Step(0.1f);
    EXPECT_EQ(world.updateListSize(), 2u) << "the plain ones left after their first frame";
    world.Step(0.1f);
    EXPECT_EQ(ticker.ticks, 2);
    EXPECT_EQ(derived.ticks, 2);

    ticker.SetEnabled(false);
    world.Step(0.1f);
    ticker.SetEnabled(true);
    world.Step(0.1f);
    EXPECT_EQ(ticker.ticks, 3) << "skipped while disabled, updated again once enabled";
    world.Destroy(ticker);
    world.Step(0.1f);
    EXPECT_EQ(world.updateListSize(), 1u);
}

TEST(FrameLoop, TheStartListHoldsOnlyWhatWaitsAndStartsInCreationOrder) {
    Journal journal; // outlives the world, whose teardown disables probes that write to it
    World world;
    // Pooled items: made, then switched off at once; they must not wait in the list.
    std::vector<SceneObject*> pooled;
    for (int i = 0; i < 20; ++i) {
        SceneObject& o = world.CreateObject("Item" + std::to_string(i));
        AddProbe(o, journal, "item" + std::to_string(i));
        o.SetActive(false);
        pooled.push_back(&o);
    }
    SceneObject& first = world.CreateObject("First");
    SceneObject& second = world.CreateObject("Second");
    AddProbe(first, journal, "first");
    AddProbe(second, journal, "second");
    first.SetActive(false);
    first.SetActive(true); // woken again after `second`: still starts first
    journal.Take();
    world.Step(0.1f);
    EXPECT_EQ(journal.Take(),
              (std::vector<std::string>{"first.Start", "second.Start", "first.Update", "second.Update"}));
    EXPECT_EQ(world.startListSize(), 0u) << "switched-off items left the list";

    pooled[3]->SetActive(true);
    pooled[1]->SetActive(true);
    EXPECT_EQ(world.startListSize(), 2u);
    journal.Take();
    world.Step(0.1f);
    const auto lines = journal.Take();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "item1.Start") << "creation order, not activation order";
    EXPECT_EQ(lines[1], "item3.Start");
    EXPECT_EQ(world.startListSize(), 0u);
}

TEST(FrameLoop, EndOfFrameSystemsRunLastAfterDestruction) {
    Journal journal; // outlives the world, whose teardown disables probes that write to it
    World world;
    SceneObject& doomed = world.CreateObject("Doomed");
    AddProbe(doomed, journal, "doomed");
    const engine::Ref<SceneObject> ref(&doomed);
    world.AddLateSystem([&] { journal.Add("late"); });
    world.AddEndOfFrameSystem([&] {
        journal.Add(ref.alive() ? "end: doomed alive" : "end: doomed gone");
        world.AddEndOfFrameSystem([&] { journal.Add("added"); }); // runs from the next frame on
    });
    world.AddEndOfFrameSystem([] { throw std::runtime_error("saver failed"); });
    world.Step(0.1f);
    journal.Take();
    world.Destroy(doomed);
    world.Step(0.1f);
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"doomed.Update", "late", "doomed.OnDisable",
                                                        "doomed.OnDestroy", "end: doomed gone", "added"}));
}

} // namespace
