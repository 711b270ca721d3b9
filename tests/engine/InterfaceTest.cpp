// Interface controls: rectangles and their layout, the hit test that picks the topmost control,
// pointer down/up/click routing to controls, buttons and toggles, fills, and controls declared
// in a scene file.
#include "engine/AssetLibrary.h"
#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/Input.h"
#include "engine/InputSource.h"
#include "engine/LoadError.h"
#include "engine/SceneLoader.h"
#include "engine/VisualTypes.h"
#include "engine/World.h"
#include "engine/draw/DrawListBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include "../support/MessageOf.h"

#include "engine/Input.h"
#include "engine/InputSource.h"
#include <gmock/gmock.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using engine::Button;
using engine::Canvas;
using engine::EventSystem;
using engine::Image;
using engine::PointerEvent;
using engine::RectTransform;
using engine::SceneObject;
using engine::Touch;
using engine::TouchPhase;
using engine::World;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Writes every pointer callback its object hears.
class PointerLog : public engine::Component {
public:
    // Must be set in the AddComponentWith callback: Note writes through it without a null check.
    // The vector belongs to the test, and several objects may share it, so the order of callbacks
    // between objects can be compared.
    std::vector<std::string>* lines = nullptr;
    void OnPointerDown(const PointerEvent&) override { Note("down"); }
    void OnPointerUp(const PointerEvent&) override { Note("up"); }
    void OnPointerClick(const PointerEvent&) override { Note("click"); }

private:
    // Lines have the form "Buy.down", so one log tells both which object was called and with what.
    void Note(const char* what) { lines->push_back(sceneObject().name() + "." + what); }
};

class InterfaceTest : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared. The world must stay above
    // canvasObject, whose initialiser already creates an object in it, and above events, which is
    // looked up from it.
    World world;
    std::vector<std::string> log;
    SceneObject& canvasObject = MakeCanvas("Canvas", 0);
    EventSystem& events = EventSystem::Of(world);

    SceneObject& MakeCanvas(const std::string& name, int sortOrder) {
        SceneObject& o = world.CreateObject(name);
        // The sort order is set in the callback, before the canvas wakes up, so it is known from
        // the start.
        o.AddComponentWith<Canvas>([&](Canvas& c) { c.sortOrder = sortOrder; });
        return o;
    }
    // A control whose rectangle has its lower left corner at `corner` (canvas pixels) and the
    // given size, anchored at the parent's lower left.
    SceneObject& MakeControl(const std::string& name, glm::vec2 corner, glm::vec2 size,
                             SceneObject* parent = nullptr, bool button = true) {
        // Without a parent the control goes under the fixture's canvas. Siblings stack in creation
        // order, so the order of MakeControl calls in a test also decides which control is on top.
        SceneObject& o = world.CreateObject(name, &(parent ? *parent : canvasObject).transform());
        auto& rect = o.AddComponent<RectTransform>();
        // With both anchors and the pivot at the lower left, the anchored position is simply the
        // corner. For example, corner (100, 100) with size (200, 100) covers x from 100 to 300 and
        // y from 100 to 200.
        rect.anchorMin = rect.anchorMax = rect.pivot = {0.0f, 0.0f};
        rect.sizeDelta = size;
        rect.SetAnchoredPosition(corner);
        o.AddComponent<Image>();
        // Without a button the control still has an image and so still catches touches. Tests pass
        // false to get a plain panel or to add another kind of control themselves.
        if (button)
            o.AddComponent<Button>();
        o.AddComponentWith<PointerLog>([&](PointerLog& p) { p.lines = &log; });
        return o;
    }
    // Hands the touch straight to the event system, past the input source. The callbacks have
    // therefore run when this returns, and no Step is needed to see them.
    void TouchAt(int finger, TouchPhase phase, glm::vec2 at) {
        Touch t;
        t.fingerId = finger;
        t.phase = phase;
        t.position = at;
        events.ProcessTouch(t);
    }
    // The Step puts press and release into different frames. None follows the release, so a test
    // checks the state right after it.
    void Tap(glm::vec2 down, glm::vec2 up, int finger = 0) {
        TouchAt(finger, TouchPhase::Began, down);
        world.Step(0.1f);
        TouchAt(finger, TouchPhase::Ended, up);
    }
};

// Guards against changing the listener list while it is being called: a listener may drop and
// re-add itself, or add another, without being called twice or disturbing its neighbours.
TEST_F(InterfaceTest, AButtonListenerThatRemovesAndAddsItselfDuringAClickRunsOncePerClick) {
    SceneObject& o = MakeControl("Ok", {100, 100}, {200, 100});
    Button& button = *o.GetComponent<Button>();
    int self = 0, other = 0, late = 0;
    engine::SubscriptionId selfId = 0;
    // Kept in a named std::function because the lambda has to subscribe itself again. It reads
    // selfId by reference and so removes its latest subscription each time.
    std::function<void()> listener = [&] {
        ++self;
        button.onClick.Unsubscribe(selfId);
        selfId = button.onClick.Subscribe(listener);
        if (self == 1) // added during the click: first heard on the next one
            button.onClick.Subscribe([&] { ++late; });
    };
    selfId = button.onClick.Subscribe(listener);
    button.onClick.Subscribe([&] { ++other; });

    // Press and release are at different points but both on the button, which still makes a click.
    // Two subscriptions are added while it runs, and neither may be called for this click.
    Tap({150, 150}, {160, 140});
    EXPECT_EQ(self, 1);
    EXPECT_EQ(other, 1);
    EXPECT_EQ(late, 0);
    Tap({150, 150}, {150, 150});
    EXPECT_EQ(self, 2);
    EXPECT_EQ(other, 2);
    EXPECT_EQ(late, 1);
    // The re-added listener, the plain one and the late one. A subscription that was not really
    // removed would push the count above 3.
    EXPECT_EQ(button.onClick.Count(), 3u);
}

// A covers x from 0 to 100 and B from 200 to 300, so x = 150 lies on neither control.
TEST_F(InterfaceTest, DownGoesToTheControlUnderTheTouchUpToItWhereverReleasedClickOnlyOnIt) {
    MakeControl("A", {0, 0}, {100, 100});
    SceneObject& b = MakeControl("B", {200, 0}, {100, 100});
    struct Case {
        const char* name;
        glm::vec2 down, up;
        TouchPhase end;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"release on it", {50, 50}, {60, 40}, TouchPhase::Ended, {"A.down", "A.up", "A.click"}},
        {"release off every control", {50, 50}, {150, 50}, TouchPhase::Ended, {"A.down", "A.up"}},
        {"release on another control", {50, 50}, {250, 50}, TouchPhase::Ended, {"A.down", "A.up"}},
        {"press off, release on it", {150, 50}, {50, 50}, TouchPhase::Ended, {}},
        {"cancelled on it", {250, 50}, {250, 50}, TouchPhase::Canceled, {"B.down", "B.up"}},
    };
    // All cases share finger 0. A press left over from one case would show up in the next, which
    // is why pressedControl must be null after each.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        TouchAt(0, TouchPhase::Began, c.down);
        world.Step(0.1f);
        // Moves to the release point a frame before letting go. Dragging onto another control must
        // not send it anything, nor take the press away from the first one.
        TouchAt(0, TouchPhase::Moved, c.up);
        world.Step(0.1f);
        TouchAt(0, c.end, c.up);
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(events.pressedControl(0), nullptr);
    }

    // Turned off while pressed: no up and no click for it, and the next press starts clean.
    log.clear();
    TouchAt(1, TouchPhase::Began, {250, 50});
    // Switched off between press and release, with no frame in between, so the release itself has
    // to find that the pressed control is no longer usable.
    b.SetActive(false);
    TouchAt(1, TouchPhase::Ended, {250, 50});
    EXPECT_THAT(log, ElementsAre("B.down"));
    EXPECT_EQ(events.pressedControl(1), nullptr);
    b.SetActive(true);
    log.clear();
    // Uses finger 1 again, the one whose press was abandoned, to show that nothing of it was kept.
    Tap({250, 50}, {250, 50}, 1);
    EXPECT_THAT(log, ElementsAre("B.down", "B.up", "B.click"));
}

TEST_F(InterfaceTest, TheTopmostControlTakesTheTouch) {
    // Later siblings are drawn over earlier ones; a higher canvas over a lower one; a graphic
    // that is not a raycast target lets the touch through; a transparent one does not; a text
    // on a button hands the touch to the button.
    MakeControl("Under", {0, 0}, {400, 400});
    // Created after Under and covering its lower left quarter, so (150, 150) belongs to Over while
    // (300, 100) still reaches Under.
    SceneObject& over = MakeControl("Over", {0, 0}, {200, 200});
    SceneObject& label = world.CreateObject("Label", &over.transform());
    auto& labelRect = label.AddComponent<RectTransform>();
    // The label keeps its default centred anchors, so it covers 75 to 125 both ways on the 200 by
    // 200 button. The point (100, 100) hits it and (150, 150) does not.
    labelRect.sizeDelta = {50, 50};
    labelRect.SetAnchoredPosition({0, 0}); // the middle of the button
    label.AddComponent<engine::Text>().text = "Go";
    SceneObject& ghost = MakeControl("Ghost", {300, 300}, {50, 50}, nullptr, false);
    // Drawn above Under at (310, 310) but skipped by the raycast, so that point must report Under.
    ghost.GetComponent<Image>()->raycastTarget = false;
    SceneObject& top = MakeCanvas("Top", 5);
    SceneObject& shadow = MakeControl("Shadow", {500, 0}, {100, 100}, &top, false);
    // Fully transparent, yet still a raycast target: visibility does not decide who is hit.
    shadow.GetComponent<Image>()->color = {0, 0, 0, 0};
    // Lies exactly under Shadow and is created last, so only the canvas sort order, -1 against 5,
    // can make it lose.
    MakeControl("Low", {500, 0}, {100, 100}, &MakeCanvas("Low", -1));

    struct Case {
        glm::vec2 at;
        std::string hit;
    };
    for (const Case& c : std::vector<Case>{{{150, 150}, "Over"},
                                           {{300, 100}, "Under"},
                                           {{310, 310}, "Under"},
                                           {{550, 50}, "Shadow"},
                                           {{100, 100}, "Label"},
                                           {{700, 700}, ""}}) {
        SCOPED_TRACE(c.hit);
        engine::Graphic* hit = events.Raycast(c.at);
        // A miss returns null, which is compared as an empty name.
        EXPECT_EQ(hit ? hit->sceneObject().name() : "", c.hit);
    }
    // The raycast reports the label, but the label handles no pointer events, so they go up to its
    // parent. Under gets nothing, although it lies beneath the same point.
    Tap({100, 100}, {100, 100});
    EXPECT_THAT(log, ElementsAre("Over.down", "Over.up", "Over.click"));
}

TEST_F(InterfaceTest, IsPointerOverControlForTouchesAndTheMouse) {
    // A plain panel without a button: being over any graphic that catches touches counts, whether
    // or not it reacts to them.
    MakeControl("Panel", {0, 0}, {300, 300}, nullptr, false);
    TouchAt(0, TouchPhase::Began, {10, 10});   // the mouse, as touch 0
    TouchAt(4, TouchPhase::Began, {100, 200}); // a finger
    TouchAt(5, TouchPhase::Began, {500, 500}); // a finger beside the panel
    EXPECT_TRUE(events.IsPointerOverControl(0));
    EXPECT_TRUE(events.IsPointerOverControl(4));
    EXPECT_FALSE(events.IsPointerOverControl(5));
    EXPECT_FALSE(events.IsPointerOverControl(7)); // no such pointer
    // The touches above were fed in by hand and the input source knows of none, so this frame
    // starts without pointers.
    world.Step(0.1f);
    // A pointer not seen in this frame is over nothing.
    EXPECT_FALSE(events.IsPointerOverControl(0));
}

// Asks, when a world object is pressed, whether that pointer is over a control.
class OverControlProbe : public engine::Component {
public:
    // Collects one answer per press. The vector is owned by the test and must be set before the
    // first press, since it is used without a check.
    std::vector<bool>* answers = nullptr;
    void OnPointerDown(const PointerEvent& e) override {
        answers->push_back(EventSystem::Of(world()).IsPointerOverControl(e.pointerId));
    }
};

// The box still hears the press under a control, so game code has to ask for itself. The answer
// must already be right when the question comes before the interface has handled that frame's
// touches.
TEST(InterfaceInputOrderTest, AWorldObjectPressedInTheTouchsFirstFrameSeesTheControlOverIt) {
    // The collider comes first, so the world's pointer router runs before the interface's input.
    World world;
    // Looks down from y = 10 at the box in the origin, which puts the box at the middle of the
    // screen, where all the presses below land.
    SceneObject& camera = world.CreateObject("Camera");
    camera.transform().SetPosition({0, 10, 0});
    camera.transform().SetEulerAngles({90, 0, 0});
    camera.AddComponent<engine::Camera>();
    std::vector<bool> answers;
    SceneObject& box = world.CreateObject("Box");
    box.AddComponent<engine::BoxCollider>();
    box.AddComponentWith<OverControlProbe>([&](OverControlProbe& p) { p.answers = &answers; });
    SceneObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    SceneObject& control = world.CreateObject("Control", &canvas.transform());
    auto& rect = control.AddComponent<RectTransform>();
    rect.anchorMin = rect.anchorMax = rect.pivot = {0.0f, 0.0f};
    rect.sizeDelta = {100, 100};
    rect.SetAnchoredPosition({500, 900}); // over the box, at the screen's centre
    control.AddComponent<Image>();

    auto& source = world.input().source();
    // Goes through the input source and Step, because the order of the two systems inside a frame
    // is what is being tested. ProcessTouch would skip it.
    source.FingerDown(2, {540, 960});
    world.Step(0.1f);
    source.FingerUp(2, {540, 960});
    world.Step(0.1f);
    source.MouseDown({540, 960});
    world.Step(0.1f);
    source.MouseUp({540, 960});
    world.Step(0.1f);
    // The same press with the control switched off must answer false, which shows that the two
    // earlier answers came from the control.
    control.SetActive(false);
    source.FingerDown(2, {540, 960});
    world.Step(0.1f);
    // Three presses give three answers: finger over the control, mouse over it, finger with the
    // control gone. Releases add none, as the probe listens to presses only.
    EXPECT_EQ(answers, (std::vector<bool>{true, true, false}));
}

TEST_F(InterfaceTest, TouchesFromTheInputSourceReachControlsEveryFrame) {
    MakeControl("Buy", {0, 0}, {300, 300});
    // Unlike TouchAt, events given to the source reach the controls only during the next Step, so
    // each one is followed by a frame.
    auto& source = world.input().source();
    source.MouseDown({10, 10});
    world.Step(0.1f);
    EXPECT_TRUE(events.IsPointerOverControl(0)); // the mouse is touch 0
    // No new event arrives in this frame, but the held button still counts as a touch and has to
    // be looked up again.
    world.Step(0.1f);                            // still held: still over the control
    EXPECT_TRUE(events.IsPointerOverControl(0));
    // Released at another point of the same control, so this one does click.
    source.MouseUp({20, 20});
    world.Step(0.1f);
    source.FingerDown(3, {100, 100});
    world.Step(0.1f);
    EXPECT_TRUE(events.IsPointerOverControl(3));
    source.FingerUp(3, {400, 400}); // released off the control: up, no click
    world.Step(0.1f);
    EXPECT_THAT(log, ElementsAre("Buy.down", "Buy.up", "Buy.click", "Buy.down", "Buy.up"));
}

// A button drawn over a world object takes the touch, and the interface says so for the finger
// and for the mouse, so game code can leave the object under it alone.
TEST_F(InterfaceTest, AControlAboveAWorldObjectTakesTheTouch) {
    // The camera and the collider make the crate something that can be pressed, so the button
    // really competes with it for the same point.
    auto& camera = world.CreateObject("Camera").AddComponent<engine::Camera>();
    camera.transform().SetPosition({0, 10, 0});
    camera.transform().SetEulerAngles({90, 0, 0});
    camera.SetScreenSize({1080, 1920});
    SceneObject& crate = world.CreateObject("Crate");
    crate.AddComponent<engine::BoxCollider>().size = {2, 2, 2}; // at the centre of the screen
    crate.AddComponentWith<PointerLog>([&](PointerLog& p) { p.lines = &log; });
    // Covers x from 440 to 640 and y from 860 to 1060, centred on the point pressed below.
    MakeControl("Buy", {440, 860}, {200, 200});
    auto& source = world.input().source();
    // Runs once with finger 2 and once with the mouse, whose pointer id is 0. Each round releases
    // before the next begins.
    for (const bool mouse : {false, true}) {
        log.clear();
        mouse ? source.MouseDown({540, 960}) : source.FingerDown(2, {540, 960});
        world.Step(0.1f);
        EXPECT_TRUE(events.IsPointerOverControl(mouse ? 0 : 2));
        mouse ? source.MouseUp({540, 960}) : source.FingerUp(2, {540, 960});
        world.Step(0.1f);
        // The crate writes to the same log, so its lines may stand among these. The check asks
        // only that the button got its full down, up and click.
        EXPECT_THAT(log, ::testing::IsSupersetOf({"Buy.down", "Buy.up", "Buy.click"})) << mouse;
    }
}

TEST_F(InterfaceTest, FillAmountIsClampedToZeroToOne) {
    // Indexing the component pointer with 0 is the same as dereferencing it, so this is the
    // control's one image.
    Image& image = MakeControl("Bar", {0, 0}, {10, 10}).GetComponent<Image>()[0];
    struct Case {
        float in, out;
    };
    // Infinity has to end at 1. NaN needs handling of its own, because each comparison with it is
    // false and a plain clamp would pass it through; it must become 0.
    for (const Case& c : std::vector<Case>{{0.25f, 0.25f},
                                           {-0.5f, 0.0f},
                                           {1.5f, 1.0f},
                                           {std::numeric_limits<float>::infinity(), 1.0f},
                                           {std::nanf(""), 0.0f}}) {
        image.SetFillAmount(c.in);
        EXPECT_EQ(image.fillAmount(), c.out) << c.in;
    }
}

TEST_F(InterfaceTest, ToggleFlipsOnClickAndTellsItsListenersEveryChange) {
    // Made without a button, so it is the toggle itself that reacts to the click.
    SceneObject& o = MakeControl("Sound", {0, 0}, {100, 100}, nullptr, false);
    SceneObject& check = MakeControl("Check", {10, 10}, {20, 20}, &o, false);
    // The check mark is only a picture; it must not catch touches meant for the toggle around it.
    check.GetComponent<Image>()->raycastTarget = false;
    auto& toggle = o.AddComponentWith<engine::Toggle>(
        [&](engine::Toggle& t) { t.graphic = engine::Ref<engine::Graphic>(check.GetComponent<Image>()); });
    std::vector<bool> heard;
    toggle.onValueChanged.Subscribe([&](bool on) { heard.push_back(on); });
    // A toggle starts switched on, so the first tap turns it off and hides its graphic by
    // disabling the image.
    Tap({50, 50}, {50, 50});
    EXPECT_FALSE(toggle.isOn());
    EXPECT_FALSE(check.GetComponent<Image>()->enabled());
    Tap({50, 50}, {50, 50});
    // The toggle is on again after the second tap. Setting it to the same value is silent, and the
    // next call does change the value but skips the listeners, so just the two taps are heard.
    toggle.SetIsOn(true); // no change, no call
    toggle.SetIsOnWithoutNotify(false);
    EXPECT_THAT(heard, ElementsAre(false, true));
}

TEST_F(InterfaceTest, RectanglesFollowAnchorsAndKeepAnchoredPositionsWhenTheScreenChanges) {
    // A bar stretched along the top of the screen and a badge anchored at the bottom right.
    SceneObject& bar = world.CreateObject("Bar", &canvasObject.transform());
    auto& barRect = bar.AddComponent<RectTransform>();
    // The anchors span the parent's full width, so the size is relative to it across: 1080 - 40 =
    // 1040. Upwards both anchors are at the top, so 100 is the plain height.
    barRect.anchorMin = {0, 1};
    barRect.anchorMax = {1, 1};
    barRect.pivot = {0.5f, 1.0f};
    barRect.sizeDelta = {-40, 100}; // 20 px margins
    barRect.SetAnchoredPosition({0, -10});
    SceneObject& badge = world.CreateObject("Badge", &canvasObject.transform());
    auto& badgeRect = badge.AddComponent<RectTransform>();
    // Anchored and pivoted at the lower right, so the offset (-10, 10) places that corner of the
    // badge 10 pixels in from both edges.
    badgeRect.anchorMin = badgeRect.anchorMax = badgeRect.pivot = {1, 0};
    badgeRect.sizeDelta = {80, 60};
    badgeRect.SetAnchoredPosition({-10, 10});

    // The bar's top is at 1920 - 10 = 1910, so its bottom is at 1810. The badge's right edge is at
    // 1070, so its left one is at 990.
    EXPECT_EQ(barRect.screenRect(), (engine::Rect{{20, 1810}, {1040, 100}}));
    EXPECT_EQ(badgeRect.screenRect(), (engine::Rect{{990, 10}, {80, 60}}));
    EXPECT_EQ(badgeRect.worldRect(), badgeRect.screenRect()); // screen canvas space is pixels

    engine::View view;
    view.screenSize = {800, 600};
    // Changes the screen without a frame in between; the rectangles must follow on the next read.
    events.SetView(view);
    // On 800 by 600 the bar is 760 wide with its bottom at 590 - 100 = 490, and the badge's left
    // edge is at 790 - 80 = 710. The stored offsets stay the same.
    EXPECT_EQ(barRect.screenRect(), (engine::Rect{{20, 490}, {760, 100}}));
    EXPECT_EQ(badgeRect.screenRect(), (engine::Rect{{710, 10}, {80, 60}}));
    EXPECT_EQ(badgeRect.anchoredPosition(), glm::vec2(-10, 10));

    // Moving the transform moves the rectangle; a new size keeps the pivot in place.
    badge.transform().SetPosition({400, 300, 0});
    badgeRect.SetSize({100, 100});
    // The pivot is the lower right corner and stays at (400, 300), so a width of 100 puts the left
    // edge at 300 while the bottom stays at 300.
    EXPECT_EQ(badgeRect.screenRect(), (engine::Rect{{300, 300}, {100, 100}}));
}

TEST_F(InterfaceTest, WorldCanvasesAreDrawnButNeverHit) {
    SceneObject& worldCanvas = world.CreateObject("Badges");
    worldCanvas.AddComponentWith<Canvas>([](Canvas& c) {
        c.worldSpace = true;
        c.size = {2, 1};
    });
    // Made far larger than the screen on purpose: if its units were taken for pixels, the point
    // (10, 10) would hit it.
    MakeControl("Badge", {0, 0}, {2000, 2000}, &worldCanvas);
    EXPECT_EQ(events.Raycast({10, 10}), nullptr);
    Tap({10, 10}, {10, 10});
    EXPECT_THAT(log, IsEmpty());
}

// --- scene files ------------------------------------------------------------------------------

class InterfaceSceneTest : public ::testing::Test {
protected:
    // Runs before each test, so the registration is repeated within one process and has to
    // tolerate that.
    void SetUp() override { engine::RegisterVisualTypes(); }
    World world;
    engine::AssetLibrary assets;

    // Both arguments are pasted into the JSON as they are: fill must be a valid JSON number, and
    // the path must not contain characters that need escaping. The path names the toggle's graphic
    // from the scene's root.
    static std::string Scene(const std::string& graphicPath, const std::string& fill = "0.5") {
        return R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas", "fields": {"sortOrder": 2}}],
          "children": [{"name": "Music", "components": [
              {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                                   "sizeDelta": [100, 50]}},
              {"type": "Image", "fields": {"color": [0, 0.5, 1], "fillAmount": )" +
               fill + R"(, "filled": true}},
              {"type": "Toggle", "fields": {"isOn": true, "graphic": ")" +
               graphicPath + R"("}}],
            "children": [{"name": "Check", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}]}]})";
    }
};

TEST_F(InterfaceSceneTest, ControlsAreDeclaredInSceneFiles) {
    // The toggle's graphic points to its own child, which stands later in the text, so the
    // reference can be resolved only once the children exist.
    engine::SceneLoader::LoadText(world, assets, Scene("Canvas/Music/Check", "1.5"), "ui.json");
    SceneObject& music = *world.Find("Canvas/Music");
    EXPECT_EQ(music.GetComponent<Image>()->fillAmount(), 1.0f); // clamped on load too
    EXPECT_EQ(world.Find("Canvas")->GetComponent<Canvas>()->sortOrder, 2);
    EXPECT_EQ(music.GetComponent<RectTransform>()->screenRect(), (engine::Rect{{0, 0}, {100, 50}}));

    Touch t;
    // Finger and phase keep their defaults; this relies on a new Touch being a press. Only the
    // phase is changed for the release, so both calls speak of the same finger.
    t.position = {20, 20};
    EventSystem::Of(world).ProcessTouch(t);
    t.phase = TouchPhase::Ended;
    EventSystem::Of(world).ProcessTouch(t);
    // The scene declares the toggle as on, so a single click must leave it off.
    EXPECT_FALSE(music.GetComponent<engine::Toggle>()->isOn());
}

TEST_F(InterfaceSceneTest, AControlReferringToAMissingObjectFailsTheLoadNamingTheField) {
    // The whole message is compared, since it should name the file, the object, the component, the
    // field and the path that was not found.
    EXPECT_EQ(MessageOf([&] {
                  engine::SceneLoader::LoadText(world, assets, Scene("Canvas/Music/Tick"), "ui.json");
              }),
              "ui.json: object 'Canvas/Music', component 'Toggle', field 'graphic': no object at path "
              "'Canvas/Music/Tick'");
    // A failed load must leave nothing behind. The objects made before the error are gone at once,
    // without a Step, and the event system has forgotten their canvas too.
    EXPECT_EQ(world.objectCount(), 0u);
    EXPECT_TRUE(EventSystem::Of(world).canvases().empty());
}

} // namespace

namespace {

TEST_F(InterfaceTest, PanelsTakeTheCanvasCornersAHeldButtonDrawsDarkerAndAnUnusableOneGreyed) {
    // The radius belongs to the canvas, and its panels take it over when they are drawn; no image
    // sets one here.
    canvasObject.GetComponent<Canvas>()->cornerRadius = 20;
    SceneObject& shade = MakeControl("Shade", {0, 0}, {1080, 1920}, nullptr, false); // under the buttons
    SceneObject& buy = MakeControl("Buy", {100, 100}, {200, 100});
    SceneObject& locked = MakeControl("Locked", {400, 100}, {200, 100});
    // A clear blue, so that both darkening and greying show as measurable changes of the channels.
    for (SceneObject* o : {&buy, &locked, &shade})
        o->GetComponent<Image>()->color = {0.2f, 0.4f, 0.8f, 1};
    locked.GetComponent<Button>()->interactable = false;
    // Builds the draw list anew on each call, so it shows the state of that moment without a Step.
    // It returns a copy of the object's first item, because the list is gone when the lambda ends.
    auto itemOf = [&](const SceneObject& o) {
        engine::DrawList list;
        engine::DrawListBuilder().Build(world, events.view(), list);
        for (const engine::DrawItem& item : list)
            if (item.source == &o)
                return item;
        // Records the failure and goes on with a default item, since FAIL would return without a
        // value and cannot be used in a lambda that returns one.
        ADD_FAILURE() << o.name() << " is not drawn";
        return engine::DrawItem{};
    };
    EXPECT_FLOAT_EQ(itemOf(buy).radius, 20.0f);
    EXPECT_FLOAT_EQ(itemOf(shade).radius, 0.0f) << "a shade over the whole screen keeps its corners";
    EXPECT_EQ(itemOf(buy).color, (engine::Color{0.2f, 0.4f, 0.8f, 1}));
    const engine::Color greyed = itemOf(locked).color;
    EXPECT_LT(greyed.a, 1.0f);
    // Grey has equal channels, so the gap between blue and red measures the distance from it. It
    // starts at 0.6 and must shrink.
    EXPECT_LT(greyed.b - greyed.r, 0.8f - 0.2f) << "nearer grey";

    // Only Buy is pressed, and the darker colour has to show before any frame has passed. Its
    // alpha stays at 1, which sets a held button apart from an unusable one.
    TouchAt(1, TouchPhase::Began, {150, 150});
    const engine::Color held = itemOf(buy).color;
    EXPECT_LT(held.b, 0.8f);
    EXPECT_FLOAT_EQ(held.a, 1.0f);
    TouchAt(1, TouchPhase::Ended, {150, 150});
    // Compared exactly: the tint must be worked out for drawing and never written back into the
    // image, or repeated presses would darken it for good.
    EXPECT_EQ(itemOf(buy).color, (engine::Color{0.2f, 0.4f, 0.8f, 1})) << "let go: as before";
}

} // namespace
