// Scene objects and components: hook order, activation through the hierarchy, lookups,
// deferred destruction, the frame order and exceptions inside callbacks.
#include "EngineTestSupport.h"

#include "engine/Log.h"
#include "engine/Ref.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using engine::Ref;
using engine::SceneObject;
using engine::World;
using enginetest::AddProbe;
using enginetest::Journal;
using enginetest::Probe;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Lines = std::vector<std::string>;

// Each expectation lists only what happened since the one before, because taking the journal's
// lines also empties it. A hook that ran at the wrong moment therefore shows up in the wrong list,
// not merely somewhere in the log.
TEST(Lifecycle, HooksRunInOrderOverAComponentsLife) {
    Journal j; // outlives the world, whose teardown still writes to it
    World world;
    SceneObject& object = world.CreateObject("A");
    AddProbe(object, j, "A");
    EXPECT_EQ(j.Take(), (Lines{"A.Awake", "A.OnEnable"}))
        << "Awake and OnEnable run as the component is added";

    world.Step(0.1f);
    EXPECT_EQ(j.Take(), (Lines{"A.Start", "A.Update"}));
    world.Step(0.1f);
    EXPECT_EQ(j.Take(), (Lines{"A.Update"})) << "Start runs once";

    // No frame runs between these calls and the check, so the pause hooks are delivered from
    // inside SetApplicationPaused itself.
    world.SetApplicationPaused(true);
    world.SetApplicationPaused(false);
    EXPECT_EQ(j.Take(), (Lines{"A.Pause(true)", "A.Pause(false)"}));

    // Destroy only asks. The object is still active when the next frame begins, so its probe gets
    // one more Update before OnDisable and OnDestroy.
    world.Destroy(object);
    world.Step(0.1f);
    EXPECT_EQ(j.Take(), (Lines{"A.Update", "A.OnDisable", "A.OnDestroy"}))
        << "destruction waits for the end of the frame";
    world.Step(0.1f);
    EXPECT_THAT(j.Take(), IsEmpty());
}

TEST(Lifecycle, AwakeWaitsUntilTheObjectIsFirstActiveInTheHierarchy) {
    Journal j;
    World world;
    SceneObject& parent = world.CreateObject("Parent");
    // Switched off before the children exist, so that both probes join objects that are already
    // hidden. Under an active parent they would wake inside AddProbe, as in the test above.
    parent.SetActive(false);
    SceneObject& child = world.CreateObject("Child", &parent.transform());
    SceneObject& hiddenChild = world.CreateObject("Hidden", &parent.transform());
    hiddenChild.SetActive(false);
    AddProbe(child, j, "child");
    AddProbe(hiddenChild, j, "hidden");

    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy()) << "an inactive parent hides its children";
    world.Step(0.1f);
    EXPECT_THAT(j.Take(), IsEmpty()) << "nothing runs under an inactive parent";

    parent.SetActive(true);
    EXPECT_TRUE(child.activeInHierarchy());
    EXPECT_FALSE(hiddenChild.activeInHierarchy()) << "a child's own flag still counts";
    EXPECT_EQ(j.Take(), (Lines{"child.Awake", "child.OnEnable"}));

    // No frame has run since the child woke, so it has had no Start. OnDisable still comes,
    // because it pairs with OnEnable and not with Start.
    parent.SetActive(false);
    EXPECT_EQ(j.Take(), (Lines{"child.OnDisable"}));
    parent.SetActive(true);
    EXPECT_EQ(j.Take(), (Lines{"child.OnEnable"})) << "re-activation calls OnEnable again, never Awake";

    // With the parent active again, the child's own flag was the last thing holding it back. Its
    // first activation gives the Awake that the parent's two activations did not.
    hiddenChild.SetActive(true);
    EXPECT_EQ(j.Take(), (Lines{"hidden.Awake", "hidden.OnEnable"}));
}

TEST(Lifecycle, EnablingAComponentFollowsActiveAndEnabled) {
    Journal j;
    World world;
    SceneObject& object = world.CreateObject("A");
    Probe& probe = AddProbe(object, j, "A");
    // Drops the Awake and OnEnable lines from AddProbe, so that the checks below see only what the
    // switches cause.
    j.Take();

    probe.SetEnabled(false);
    // The second call changes no state and so writes nothing: hooks follow a change, not a call.
    // One OnDisable is expected for the two calls.
    probe.SetEnabled(false);
    EXPECT_EQ(j.Take(), (Lines{"A.OnDisable"}));
    world.Step(0.1f);
    EXPECT_THAT(j.Take(), IsEmpty()) << "a disabled component neither starts nor updates";

    // The probe is already disabled, so hiding its object writes no second OnDisable. One check
    // covers this line and the next.
    object.SetActive(false);
    probe.SetEnabled(true);
    EXPECT_THAT(j.Take(), IsEmpty()) << "enabled on an inactive object: nothing yet";
    // Start was still owed, since the only frame so far ran while the probe was disabled. Awake is
    // not repeated, as it already ran when the probe was added.
    object.SetActive(true);
    world.Step(0.1f);
    EXPECT_EQ(j.Take(), (Lines{"A.OnEnable", "A.Start", "A.Update"}));
}

TEST(Lifecycle, ReparentingUnderAnInactiveParentDisables) {
    Journal j;
    World world;
    SceneObject& hidden = world.CreateObject("Hidden");
    hidden.SetActive(false);
    SceneObject& object = world.CreateObject("A");
    AddProbe(object, j, "A");
    j.Take();
    // The object's own active flag is never touched here. Moving it under a hidden parent is
    // enough to disable the probe at once, and making it a root again with a null parent enables
    // it without another Awake.
    object.transform().SetParent(&hidden.transform());
    EXPECT_EQ(j.Take(), (Lines{"A.OnDisable"}));
    object.transform().SetParent(nullptr);
    EXPECT_EQ(j.Take(), (Lines{"A.OnEnable"}));
}

TEST(Lifecycle, StartRunsBeforeTheFirstUpdateInCreationOrder) {
    Journal j;
    World world;
    // Created first but woken last: creation order still decides.
    SceneObject& late = world.CreateObject("Late");
    late.SetActive(false);
    AddProbe(late, j, "late");
    AddProbe(world.CreateObject("A"), j, "A");
    Probe& b = AddProbe(world.CreateObject("B"), j, "B");
    // Late's Awake runs here, after those of A and B. The expected lists below still put it first,
    // so frame order comes from creation and not from waking.
    late.SetActive(true);
    // A component added during an Update wakes at once, starts the next frame.
    b.onUpdate = [&](Probe& self) {
        // The frame count already reads 1 during the first frame's updates. Without this test B
        // would add another C in each frame.
        if (self.world().time().frameCount == 1)
            AddProbe(world.CreateObject("C"), j, "C");
    };
    j.Take();

    // Starts form a phase of their own: all three run before the first Update, instead of each
    // component starting and updating in turn.
    world.Step(0.1f);
    EXPECT_EQ(j.Take(), (Lines{"late.Start", "A.Start", "B.Start", "late.Update", "A.Update", "B.Update",
                               "C.Awake", "C.OnEnable"}));
    // C starts ahead of the others' updates because the start phase comes first, yet it updates
    // last because it was created last.
    world.Step(0.1f);
    EXPECT_EQ(j.Take(), (Lines{"C.Start", "late.Update", "A.Update", "B.Update", "C.Update"}));
}

// --- lookups ------------------------------------------------------------------------------------

struct Marker : engine::Component {
    // Tells markers apart, so that a search can be checked for order and not just for how many it
    // found.
    int id = 0;
};
// No test adds one to an object, so a lookup for it must come back null.
struct OtherMarker : engine::Component {};

TEST(Lookup, FindsComponentsOnTheObjectItsParentsAndItsChildren) {
    World world;
    // The tree is Root (marker 1) with children Mid (no marker) and Sleeping (inactive, marker 5).
    // Mid holds LeafA (marker 2) and LeafB (markers 3 and 4).
    SceneObject& root = world.CreateObject("Root");
    SceneObject& mid = world.CreateObject("Mid", &root.transform());
    SceneObject& leafA = world.CreateObject("LeafA", &mid.transform());
    SceneObject& leafB = world.CreateObject("LeafB", &mid.transform());
    SceneObject& sleeping = world.CreateObject("Sleeping", &root.transform());
    sleeping.SetActive(false);
    // The return type is spelled out because a plain lambda would deduce Marker and return a copy,
    // and the checks below compare the addresses of the components themselves.
    auto mark = [](SceneObject& o, int id) -> Marker& {
        Marker& m = o.AddComponent<Marker>();
        m.id = id;
        return m;
    };
    Marker& rootMark = mark(root, 1);
    Marker& leafMark = mark(leafA, 2);
    mark(leafB, 3);
    mark(leafB, 4);
    mark(sleeping, 5);

    auto ids = [](const std::vector<Marker*>& all) {
        std::vector<int> out;
        for (Marker* m : all)
            out.push_back(m->id);
        return out;
    };

    EXPECT_EQ(root.GetComponent<Marker>(), &rootMark);
    EXPECT_EQ(root.GetComponent<OtherMarker>(), nullptr);
    // The transform answers to the same lookup as components added by hand.
    EXPECT_EQ(root.GetComponent<engine::Transform>(), &root.transform());
    EXPECT_EQ(ids(leafB.GetComponents<Marker>()), (std::vector<int>{3, 4}));

    EXPECT_EQ(leafA.GetComponentInParent<Marker>(), &leafMark) << "the object itself comes first";
    // Mid has no marker, so the search climbs one level to Root's. LeafA above has its own and
    // never gets that far.
    EXPECT_EQ(mid.GetComponentInParent<Marker>(), &rootMark);
    EXPECT_EQ(rootMark.GetComponentInParent<OtherMarker>(), nullptr);

    // Mid itself has none, so the search goes down. LeafA comes before LeafB because it was
    // created first under Mid, which gives marker 2 and not 3.
    EXPECT_EQ(mid.GetComponentInChildren<Marker>(), &leafMark) << "depth first, hierarchy order";
    EXPECT_EQ(ids(root.GetComponentsInChildren<Marker>()), (std::vector<int>{1, 2, 3, 4}));
    // Passing true lets inactive objects in. Marker 5 comes last because Sleeping is Root's second
    // child, after the whole of Mid's branch.
    EXPECT_EQ(ids(root.GetComponentsInChildren<Marker>(true)), (std::vector<int>{1, 2, 3, 4, 5}));
    // The starting object gets no exemption: Sleeping holds marker 5 itself, but being inactive it
    // is skipped unless true is passed.
    EXPECT_EQ(sleeping.GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(sleeping.GetComponentInChildren<Marker>(true)->id, 5);

    EXPECT_EQ(world.Find("Root/Mid/LeafB"), &leafB);
    // FindChild takes a path relative to the object, without the object's own name, while the
    // world's Find starts from a root's name. The text that path() gives has the form Find takes.
    EXPECT_EQ(root.FindChild("Mid/LeafA"), &leafA);
    EXPECT_EQ(world.Find("Root/Nope"), nullptr);
    EXPECT_EQ(leafA.path(), "Root/Mid/LeafA");
}

TEST(Lookup, FindObjectsOfTypeListsCreationOrderNotHierarchyOrder) {
    World world;
    SceneObject& b = world.CreateObject("B");
    SceneObject& a = world.CreateObject("A");
    SceneObject& childOfB = world.CreateObject("Child", &b.transform());
    // The ids follow the order in which the markers are added, which differs from the other orders
    // the search could have used. By object creation the list would be 3, 1, 2, and by hierarchy
    // (B, Child, A) it would be 3, 2, 1.
    a.AddComponent<Marker>().id = 1;
    childOfB.AddComponent<Marker>().id = 2;
    b.AddComponent<Marker>().id = 3;
    SceneObject& off = world.CreateObject("Off");
    off.SetActive(false);
    off.AddComponent<Marker>().id = 4;

    std::vector<int> active, all;
    for (Marker* m : world.FindObjectsOfType<Marker>())
        active.push_back(m->id);
    for (Marker* m : world.FindObjectsOfType<Marker>(true))
        all.push_back(m->id);
    EXPECT_EQ(active, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(all, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(world.FindObjectOfType<Marker>()->id, 1);
    EXPECT_EQ(world.FindObjectOfType<OtherMarker>(), nullptr);

    // What a search found is kept only while no component joins or leaves, and activity is asked anew.
    world.CreateObject("Late").AddComponent<Marker>().id = 5;
    // No component joins or leaves here, only activity changes. Marker 4 must appear in the next
    // search all the same, so a kept result cannot be returned without asking each object whether
    // it is active.
    off.SetActive(true);
    world.Destroy(a);
    world.Step(0.1f); // the destroyed object goes at the end of the frame
    active.clear();
    for (Marker* m : world.FindObjectsOfType<Marker>())
        active.push_back(m->id);
    // Marker 1 went with its object, 4 became visible when Off was switched on, and 5 is new. The
    // order is still that of adding.
    EXPECT_EQ(active, (std::vector<int>{2, 3, 4, 5}));

    // A construction given up leaves no trace in what searches find.
    {
        // The scope covers what is created while it is open, here one object with marker 6.
        // Discard takes both back at once, with no frame needed.
        World::ConstructionScope scope(world);
        world.CreateObject("Refused").AddComponent<Marker>().id = 6;
        scope.Discard();
    }
    active.clear();
    // Inactive objects are included, so a leftover that had merely been switched off would show up
    // too.
    for (Marker* m : world.FindObjectsOfType<Marker>(true))
        active.push_back(m->id);
    EXPECT_EQ(active, (std::vector<int>{2, 3, 4, 5}));
}

// A reader that, at Awake, looks up a provider on its own object and in the scene.
struct Provider : engine::Component {
    int value = 0;
};
struct Reader : engine::Component {
    // Starts at -1 to keep three outcomes apart: -1 means no provider was found, 0 one whose value
    // was not yet set, and 7 the finished one.
    int seenOnObject = -1;
    int seenInScene = -1;
    void Awake() override {
        if (auto* p = GetComponent<Provider>())
            seenOnObject = p->value;
        // This search skips inactive objects, so it finds a provider on the reader's own object
        // only if that object already counts as active while its Awake hooks run.
        if (auto* p = world().FindObjectOfType<Provider>())
            seenInScene = p->value;
    }
};

TEST(Lifecycle, AComponentReadingAnotherAtAwakeWorksInEitherCreationOrder) {
    // Built inactive and switched on at once, like a loaded scene: every component exists
    // before any Awake runs.
    for (bool readerFirst : {true, false}) {
        SCOPED_TRACE(readerFirst ? "reader first" : "provider first");
        World world;
        SceneObject& object = world.CreateObject("Pair");
        object.SetActive(false);
        Reader* reader = nullptr;
        // The value is set after AddComponent returns. On an active object a reader added first
        // would already have run its Awake by then, and found no provider.
        auto addProvider = [&] { object.AddComponent<Provider>().value = 7; };
        if (readerFirst) {
            reader = &object.AddComponent<Reader>();
            addProvider();
        } else {
            addProvider();
            reader = &object.AddComponent<Reader>();
        }
        object.SetActive(true);
        EXPECT_EQ(reader->seenOnObject, 7);
        EXPECT_EQ(reader->seenInScene, 7);
    }
}

// --- destruction --------------------------------------------------------------------------------

TEST(Destruction, ADestroyedObjectStaysReadableUntilTheFrameEnds) {
    Journal j;
    World world;
    SceneObject& killer = world.CreateObject("Killer");
    SceneObject& victim = world.CreateObject("Victim");
    SceneObject& victimChild = world.CreateObject("Child", &victim.transform());
    // The victim's probe is added before the killer's, although the killer object is older. That
    // is why the victim starts and updates first in the expected lines: the order is that of the
    // components.
    Probe& victimProbe = AddProbe(victim, j, "victim");
    // Refs can still be asked once their targets are gone. Using the plain references after the
    // frame would be undefined behaviour.
    Ref<SceneObject> victimRef(victim);
    Ref<Probe> probeRef(victimProbe);
    Ref<SceneObject> childRef(victimChild);
    bool aliveInLateSystem = false;

    AddProbe(killer, j, "killer").onUpdate = [&](Probe&) {
        // The killer goes on updating in the second frame, when the victim no longer exists. The
        // Ref then gives null and the body is skipped.
        if (SceneObject* v = victimRef.get()) {
            world.Destroy(*v);
            world.Destroy(*v); // twice is harmless
        }
    };
    // Late systems run after the updates but before destruction, so this one sees the victim
    // already marked and still alive.
    world.AddLateSystem([&] { aliveInLateSystem = victimRef.alive() && probeRef.alive(); });
    const std::size_t before = world.objectCount();
    j.Take();

    world.Step(0.1f);
    EXPECT_TRUE(aliveInLateSystem) << "alive until the frame ends";
    EXPECT_FALSE(victimRef.alive());
    EXPECT_FALSE(probeRef.alive());
    EXPECT_FALSE(childRef.alive()) << "children go with their parent";
    EXPECT_EQ(probeRef.get(), nullptr);
    // A dead Ref answers in two ways: get() gives null, while going through the arrow throws. Code
    // that cannot be sure of its target should use get().
    EXPECT_THROW((void)probeRef->tag, engine::DeadReference);
    // Victim and its child are gone, which leaves 1 of the 3 objects.
    EXPECT_EQ(world.objectCount(), before - 2);
    EXPECT_EQ(j.Take(), (Lines{"victim.Start", "killer.Start", "victim.Update", "killer.Update",
                               "victim.OnDisable", "victim.OnDestroy"}));
    world.Step(0.1f);
    EXPECT_EQ(j.Take(), (Lines{"killer.Update"}));
}

TEST(Destruction, DestroyingAComponentKeepsItsObject) {
    Journal j;
    World world;
    SceneObject& object = world.CreateObject("A");
    Ref<Probe> probe(AddProbe(object, j, "A"));
    object.AddComponent<Marker>();
    // Handing Destroy the component, and not its object, limits the destruction to the probe. The
    // object and its marker are checked below to be still there.
    world.Destroy(*probe);
    EXPECT_EQ(object.GetComponent<Probe>(), probe.get()) << "readable until the frame ends";
    world.Step(0.1f);
    EXPECT_FALSE(probe.alive());
    EXPECT_EQ(object.GetComponent<Probe>(), nullptr);
    EXPECT_NE(object.GetComponent<Marker>(), nullptr);
    EXPECT_EQ(world.Find("A"), &object);
}

TEST(Destruction, HooksThatDestroyOrAddMoreDuringDestructionAreSafe) {
    Journal j;
    World world;
    SceneObject& early = world.CreateObject("Early");
    SceneObject& grand = world.CreateObject("Grand");
    SceneObject& parent = world.CreateObject("Parent", &grand.transform());
    SceneObject& child = world.CreateObject("Child", &parent.transform());
    SceneObject& bystander = world.CreateObject("Bystander");
    Ref<Marker> parentMarker(parent.AddComponent<Marker>());
    Ref<Marker> otherParentMarker(parent.AddComponent<Marker>());
    Ref<Marker> bystanderMarker(bystander.AddComponent<Marker>());
    Ref<SceneObject> childRef(child);
    // Dying before the grandparent, in the same pass: it destroys things inside the tree that
    // is about to go, which must not be freed twice.
    AddProbe(early, j, "early").onDestroy = [&](Probe&) {
        // Both targets lie inside Grand's tree and are still alive here, because Grand's turn
        // comes after Early's. They are thus marked twice, once by this hook and once through
        // their ancestor.
        world.Destroy(*otherParentMarker);
        world.Destroy(*childRef);
    };
    // The child, dying with its grandparent, destroys a component of its dying parent and of
    // a bystander, and adds components and a child to itself.
    AddProbe(child, j, "child").onDestroy = [&](Probe& self) {
        world.Destroy(*parentMarker);
        world.Destroy(*bystanderMarker);
        // Sixteen additions, so that a list being walked while the child is torn down grows during
        // the walk. A reference or iterator kept into such a list across the hook could be left
        // dangling.
        for (int i = 0; i < 16; ++i)
            self.sceneObject().AddComponent<Marker>();
        world.CreateObject("LateChild", &self.transform());
    };
    // Grand's probe asks for its own destruction while it is being destroyed, which must not queue
    // it a second time.
    AddProbe(grand, j, "grand").onDestroy = [&](Probe& self) { world.Destroy(self); };
    world.Destroy(early);
    world.Destroy(grand);
    world.Step(0.1f);
    EXPECT_FALSE(parentMarker.alive());
    EXPECT_FALSE(otherParentMarker.alive());
    // The bystander's marker was marked only from inside a dying object's hook. It is gone after
    // the same Step, so requests made during destruction are carried out before the frame ends.
    EXPECT_FALSE(bystanderMarker.alive());
    EXPECT_FALSE(childRef.alive());
    EXPECT_EQ(world.Find("Grand"), nullptr);
    EXPECT_EQ(world.rootObjects(), (std::vector<SceneObject*>{&bystander}));
    // Only the bystander is left, so LateChild, created under an object that was already dying,
    // went with its parent.
    EXPECT_EQ(world.objectCount(), 1u);
    // None is left of the three markers added at the start or of the sixteen the child added to
    // itself while dying.
    EXPECT_EQ(world.FindObjectsOfType<Marker>(true).size(), 0u);
    // One more frame, so that anything left queued or listed from the pass above would be reached.
    world.Step(0.1f);
}

TEST(Destruction, WorldTeardownRunsDisableAndDestroyHooks) {
    Journal j;
    {
        World world;
        AddProbe(world.CreateObject("A"), j, "A");
        Probe& b = AddProbe(world.CreateObject("B"), j, "B");
        // Enough to make the world's component list grow while teardown walks it.
        b.onDestroy = [&](Probe& self) {
            for (int i = 0; i < 16; ++i)
                self.sceneObject().AddComponent<Marker>();
        };
        SceneObject& off = world.CreateObject("Off");
        // Never active, so its probe never gets Awake. Teardown then owes it neither OnDisable nor
        // OnDestroy, and its name is missing from the expected lines.
        off.SetActive(false);
        AddProbe(off, j, "never-awake");
        j.Take();
    }
    // Teardown makes two passes, each from the newest component to the oldest: everything is
    // disabled before the first OnDestroy runs.
    EXPECT_EQ(j.Take(), (Lines{"B.OnDisable", "A.OnDisable", "B.OnDestroy", "A.OnDestroy"}));
}

TEST(WorldCurrent, FollowsTheNewestLiveWorldWhateverTheOrderOfTeardown) {
    auto first = std::make_unique<World>();
    auto second = std::make_unique<World>();
    EXPECT_EQ(World::current(), second.get());
    // The older world goes first, so current() cannot simply step back to the world before the one
    // that ended. It has to stay on the second, and must not return to the first once both are
    // gone.
    first.reset();
    EXPECT_EQ(World::current(), second.get());
    second.reset();
    EXPECT_EQ(World::current(), nullptr);
}

// --- time and frame order -----------------------------------------------------------------------

TEST(Frame, TimeAdvancesByTheStepScaledByTheTimeScale) {
    World world;
    world.time().timeScale = 0.5f;
    world.Step(0.25f);
    world.Step(0.25f);
    // Two steps of 0.25 at half speed give a delta of 0.125 each, so game time reaches 0.25 while
    // unscaled time reaches 0.5. The frame count ignores the scale.
    const engine::Time& t = world.time();
    EXPECT_FLOAT_EQ(t.deltaTime, 0.125f);
    EXPECT_FLOAT_EQ(t.unscaledDeltaTime, 0.25f);
    EXPECT_DOUBLE_EQ(t.time, 0.25);
    EXPECT_DOUBLE_EQ(t.unscaledTime, 0.5);
    EXPECT_EQ(t.frameCount, 2);
}

// Waits before each line and never finishes, so each resumption adds one line. The coroutine holds
// only a reference to the journal, which must therefore outlive it.
engine::Routine JournalRoutine(Journal& j) {
    for (;;) {
        co_await engine::NextFrame{};
        j.Add("routine");
    }
}

TEST(Frame, PhasesRunInputStartUpdateRoutinesLateSystemsThenDestruction) {
    Journal j;
    World world;
    SceneObject& object = world.CreateObject("A");
    Probe& probe = AddProbe(object, j, "A");
    // The routine, the late system and the input are registered in an order unlike the one
    // expected, so only the frame's phases can put the lines right.
    probe.StartRoutine(JournalRoutine(j));
    world.AddLateSystem([&] { j.Add("late"); });
    world.QueueInput([&] { j.Add("input"); });
    // Destroyed in Update, the object still has its routine resumed and is still there for the
    // late systems. Its hooks come last.
    probe.onUpdate = [&](Probe& self) { world.Destroy(self.sceneObject()); };
    j.Take();
    world.Step(0.1f);
    EXPECT_EQ(j.Take(),
              (Lines{"input", "A.Start", "A.Update", "routine", "late", "A.OnDisable", "A.OnDestroy"}));
}

struct Thrower : engine::Component {
    std::string message;
    // The message is filled in after AddComponent returns. That is early enough, because Start
    // waits for the next frame.
    void Start() override { throw std::runtime_error(message + " in Start"); }
    void Update() override { throw std::runtime_error(message); }
};

TEST(Frame, AnExceptionInOneCallbackIsLoggedAndTheFrameGoesOn) {
    Journal j;
    World world;
    engine::CapturingLogSink sink;
    world.CreateObject("T").AddComponent<Thrower>().message = "boom";
    AddProbe(world.CreateObject("Next"), j, "next");
    world.QueueInput([] { throw std::runtime_error("bad input"); });
    world.QueueInput([&] { j.Add("input after"); });
    // Not derived from std::exception, so there is no text to read. It has to be caught separately
    // and is logged as "unknown exception".
    world.AddLateSystem([] { throw 42; });
    j.Take();

    world.Step(0.1f);
    EXPECT_EQ(j.Take(), (Lines{"input after", "next.Start", "next.Update"}));
    // The errors follow the phases: input, Start, Update, late system. "boom" after "boom in
    // Start" shows that a component whose Start threw is still updated in the same frame.
    EXPECT_THAT(sink.Errors(), ElementsAre("bad input", "boom in Start", "boom", "unknown exception"));
    world.Step(0.1f);
    // "input after" does not return, so queued input runs once and is dropped. The thrower's
    // Update throws again here, and Next still gets its own.
    EXPECT_EQ(j.Take(), (Lines{"next.Update"}));
}

} // namespace
