/*
 * Drives the tutorial's hint panel, fake-button overlay and layer highlight in a small world, and
 * checks what is visible, which events fire in what order, and what is put back afterwards. The
 * panel cases call Setup, then Show, then press or close, and read the result from the objects or
 * from lists filled by subscribed lambdas. Whether the map is blocked is read from the one
 * MapTouchScrolling made in SetUp. Where waiting, following or removal is tested, the world has to
 * be stepped before the outcome can be read.
 */
#include "camera/MapTouchScrolling.h"
#include "engine/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/tutorial/TutorialFixture.h"
#include "tutorial/TutorialHighlighterWolrd.h"
#include "tutorial/TutorialStep.h"
#include "tutorial/UITutorialPointer.h"
#include "ui/UI.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace {
class TutorialOverlaysTest : public TutorialFixture {
protected:
    MapTouchScrolling* map = nullptr;
    void SetUp() override {
        TutorialFixture::SetUp();
        // The base SetUp has to run first because the world is used here. The pointer does not own
        // the component, which belongs to its scene object.
        map = &world->CreateObject("Map").AddComponent<MapTouchScrolling>();
    }
};
} // namespace

TEST_F(TutorialOverlaysTest, ClosingTheHintRaisesOnceWithThePanelHiddenAndLetsTheMapScroll) {
    UITutorialHint& hint = MakeHint("Hint");
    std::vector<bool> shownAtEvent;
    // Records the panel's visibility at the moment of the event, so one list checks both how often
    // it fired and that the panel was already hidden by then.
    hint.OnHintClosedEvent.Subscribe([&] { shownAtEvent.push_back(hint.shown()); });
    hint.Setup("Read me");
    hint.Show();
    EXPECT_EQ(hint.hintText->text, "Read me");
    EXPECT_TRUE(map->heldOff());

    CloseHint(hint);
    EXPECT_THAT(shownAtEvent, ElementsAre(false));
    EXPECT_FALSE(map->heldOff());

    // A close of a hidden panel is no close: nobody's step may end on it.
    hint.Hide();
    CloseHint(hint);
    EXPECT_EQ(shownAtEvent.size(), 1u);
}

TEST_F(TutorialOverlaysTest, TheFakeButtonRunsTheActionThenClosesOnceEvenWhenTheActionHidesTheOverlay) {
    UITutorialFakeAction& overlay = MakeOverlay();
    std::vector<std::string> order;
    overlay.OnUITutorialClosedEvent.Subscribe([&] { order.push_back("closed"); });
    // The action notes itself before it hides the overlay, so the list would hold a second
    // "closed" if both this Hide and the press raised the event.
    overlay.Setup([&] {
        order.push_back("action");
        overlay.Hide();
    });
    overlay.Show();
    EXPECT_TRUE(map->heldOff());
    Press(*overlay.fakeButton);
    EXPECT_THAT(order, ElementsAre("action", "closed"));
    EXPECT_FALSE(overlay.shown());
    EXPECT_FALSE(map->heldOff());

    // Without an action a press only hides; the old action is kept until replaced.
    order.clear();
    // Passing nullptr replaces the earlier action; had that one survived, the cleared list would
    // show "action" again.
    overlay.Setup(nullptr, false);
    overlay.Show();
    Press(*overlay.fakeButton);
    EXPECT_THAT(order, ElementsAre("closed"));
}

TEST_F(TutorialOverlaysTest, ShadowColoursAndLogLines) {
    UITutorialFakeAction& overlay = MakeOverlay();
    // Created before the first Setup so that both log lines are captured.
    engine::CapturingLogSink log;
    overlay.Setup([] {}, true);
    EXPECT_EQ(overlay.imgShadow->color, (engine::Color{0, 0, 0, 0.8f}));
    overlay.Setup([] {}, false);
    EXPECT_EQ(overlay.imgShadow->color, (engine::Color{0, 0, 0, 0}));
    EXPECT_THAT(log.Messages(), ElementsAre("Shadow", "Transparent"));
}

TEST_F(TutorialOverlaysTest, HidingPutsTheFakeButtonBackToItsOwnPlaceAndSize) {
    UITutorialFakeAction& overlay = MakeOverlay();
    auto& rect = *overlay.fakeButton->GetComponent<engine::RectTransform>();
    // A step moves the button before the overlay first wakes.
    overlay.Setup([] {});
    // The move comes after Setup but before the first Show. If the overlay noted the button's
    // place only on waking, Hide would bring back (0, 200) and 250 x 200 instead of (10, 20) and
    // 120 x 80.
    overlay.fakeButton->transform().SetLocalPosition({0, 200, 0});
    rect.SetSize({250, 200});
    overlay.Show();
    overlay.Hide();
    EXPECT_EQ(overlay.fakeButton->transform().localPosition(), glm::vec3(10, 20, 0));
    EXPECT_EQ(rect.size(), glm::vec2(120, 80));
    EXPECT_EQ(overlay.transform().localPosition(), glm::vec3(0)) << "the overlay itself is not moved";
}

TEST_F(TutorialOverlaysTest, AHighlightRestoresEveryNodesOwnLayerAndIsNeverStacked) {
    engine::SceneObject& root = world->CreateObject("Robot");
    engine::SceneObject& body = world->CreateObject("Body", &root.transform());
    engine::SceneObject& badge = world->CreateObject("Badge", &body.transform());
    // Three different layers down one branch: a highlight that kept just the root's layer would
    // put Body and Badge on Ground when it ends.
    root.SetLayer(world->LayerFromName("Ground"));
    body.SetLayer(world->LayerFromName("Robots"));
    badge.SetLayer(world->LayerFromName("UI"));
    const int tutorial = world->LayerFromName("Tutorial");

    TutorialStep::HighlightObject(root);
    // The second call must add nothing. Another highlighter would find the nodes already on
    // Tutorial and later restore that as their own layer.
    TutorialStep::HighlightObject(root);
    EXPECT_EQ(root.GetComponents<TutorialHighlighterWolrd>().size(), 1u);
    for (engine::SceneObject* node : {&root, &body, &badge})
        EXPECT_EQ(node->layer(), tutorial) << node->name();

    TutorialStep::DestroyHighlighter(root);
    // Read before any step of the world: the layers are back at once, although the removed
    // component is still on its way out.
    EXPECT_EQ(root.layer(), world->NameToLayer("Ground"));
    EXPECT_EQ(body.layer(), world->NameToLayer("Robots"));
    EXPECT_EQ(badge.layer(), world->NameToLayer("UI"));

    // Highlighted again in the same frame the old one is going: a new one takes over.
    TutorialStep::HighlightObject(root);
    EXPECT_EQ(badge.layer(), tutorial);
    // The step lets the removal of the first highlighter finish, so the one counted next is the
    // new one.
    Steps(1);
    EXPECT_EQ(root.GetComponents<TutorialHighlighterWolrd>().size(), 1u);
    TutorialStep::DestroyHighlighter(root);
    Steps(1);
    EXPECT_TRUE(root.GetComponents<TutorialHighlighterWolrd>().empty());
    // UI and not Tutorial: the second highlighter recorded layers that the first had already
    // restored.
    EXPECT_EQ(badge.layer(), world->NameToLayer("UI"));
    TutorialStep::DestroyHighlighter(root); // none left: nothing happens
}

// What the tutorial shows waits while a popup is open; once up, it covers the map for the interface
// (whose map clicks then open no popup).
TEST_F(TutorialOverlaysTest, AHintWaitsForTheOpenPopupThenCoversTheMap) {
    MakeManager();
    MakeInterface();
    bool popupOpen = true;
    // Takes the place of a real popup: the lambda reads the local by reference, so flipping the
    // bool is enough to close it.
    TutorialInterface::popupOpen = [&] { return popupOpen; };
    MakePipeline(1, 13, 0.5f);
    // Ten steps of 0.1 s make 1 s, twice the 0.5 s delay, so the popup is the one thing still
    // holding the hint back and a single step shows it afterwards.
    Steps(10); // past the first step's delay
    EXPECT_FALSE(paper->shown());
    popupOpen = false;
    Steps(1);
    EXPECT_TRUE(paper->shown());
    EXPECT_TRUE(UI::TutorialCovers());
    CloseHint(*paper);
    EXPECT_FALSE(UI::TutorialCovers());
}

// The overlay keeps its button over a world object that walks, says its caption beside it and
// points at it with the hand, the caption's panel never over either.
TEST_F(TutorialOverlaysTest, TheFakeButtonFollowsAWalkingTargetAndTheCaptionKeepsClearOfIt) {
    engine::Camera& camera = world->CreateObject("Camera").AddComponent<engine::Camera>();
    camera.transform().SetPosition({0, 20, 0});
    camera.transform().SetEulerAngles({90, 0, 0});
    // The size is half the view height, so 1920 pixels cover 16 units. The camera looks straight
    // down, so world x and z become screen x and y: (-2, 0, -3) lands at 540 - 240 = 300 and 960 -
    // 360 = 600.
    camera.orthographicSize = 8; // 120 pixels a unit on 1080 x 1920
    engine::SceneObject& canvas = world->CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    MakeInterface();
    overlay->transform().SetParent(&canvas.transform());
    engine::SceneObject& pointerObject = world->CreateObject("Pointer", &overlay->transform());
    pointerObject.AddComponent<engine::RectTransform>();
    auto rect = [&](const char* name, engine::Transform& parent, glm::vec2 size) -> engine::RectTransform& {
        auto& r = world->CreateObject(name, &parent).AddComponent<engine::RectTransform>();
        r.SetSize(size);
        return r;
    };
    engine::RectTransform& hand = rect("Hand", pointerObject.transform(), {130, 130});
    engine::RectTransform& panel = rect("Panel", pointerObject.transform(), {1000, 250});
    auto& caption = world->CreateObject("Text", &panel.transform()).AddComponent<engine::Text>();
    overlay->pointer = &pointerObject.AddComponentWith<UITutorialPointer>([&](UITutorialPointer& p) {
        p.hand = &hand;
        p.panel = &panel;
        p.caption = &caption;
    });
    engine::SceneObject& loader = world->CreateObject("Loader");
    loader.transform().SetPosition({-2, 0, -3}); // low on the screen: the caption goes up

    overlay->Setup([] {});
    overlay->Follow(&loader.transform());
    overlay->SetCaption("Tap it to wake it up.");
    overlay->Show();
    // The comparisons are strict, so rectangles that merely share an edge do not overlap.
    const auto overlaps = [](const engine::Rect& a, const engine::Rect& b) {
        return a.min.x < b.max().x && b.min.x < a.max().x && a.min.y < b.max().y && b.min.y < a.max().y;
    };
    // On screen these are about (300, 600), (660, 660) and (780, 1440), so the target is seen on
    // both sides of the middle, in width and in height, and the caption has to clear it each time.
    for (const glm::vec3 at : {glm::vec3{-2, 0, -3}, glm::vec3{1, 0, -2.5f}, glm::vec3{2, 0, 4}}) {
        loader.transform().SetPosition(at);
        // One step is all the overlay gets after a move, so the button, the hand and the caption
        // must all catch up within it.
        Steps(1);
        SCOPED_TRACE(at.x);
        const engine::Rect button = overlay->fakeButton->GetComponent<engine::RectTransform>()->screenRect();
        const glm::vec3 seen = camera.WorldToScreenPoint(at);
        EXPECT_NEAR(button.center().x, seen.x, 0.5f);
        EXPECT_NEAR(button.center().y, seen.y, 0.5f);
        EXPECT_EQ(caption.text, "Tap it to wake it up.");
        EXPECT_TRUE(hand.sceneObject().activeInHierarchy());
        EXPECT_FALSE(overlaps(panel.screenRect(), button));
        EXPECT_FALSE(overlaps(panel.screenRect(), hand.screenRect()));
        EXPECT_FALSE(overlaps(hand.screenRect(), button));
    }
    // Hidden, the overlay forgets its target and its words.
    overlay->Hide();
    EXPECT_EQ(overlay->followed(), nullptr);
    EXPECT_EQ(overlay->caption(), "");
}
