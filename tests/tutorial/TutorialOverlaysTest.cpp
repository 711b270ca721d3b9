/*
 * Checks the tutorial's hint, overlay and highlighter one at a time, with no pipeline running. The
 * panels are operated through Setup, Show, Hide and direct presses, and a map scroller in the same
 * world shows whether an open panel holds scrolling off. What matters throughout is that closing
 * is reported once and that whatever a panel or highlight changed returns to its former state.
 */
#include "camera/MapTouchScrolling.h"
#include "tests/tutorial/TutorialFixture.h"
#include "tutorial/TutorialHighlighterWolrd.h"
#include "tutorial/TutorialStep.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace {
class TutorialOverlaysTest : public TutorialFixture {
protected:
    MapTouchScrolling* map = nullptr;
    // The base SetUp has to run first because it creates the world the map is placed in.
    void SetUp() override {
        TutorialFixture::SetUp();
        map = &world->CreateObject("Map").AddComponent<MapTouchScrolling>();
    }
};
} // namespace

TEST_F(TutorialOverlaysTest, ClosingTheHintRaisesOnceWithThePanelHiddenAndLetsTheMapScroll) {
    UITutorialHint& hint = MakeHint("Hint");
    std::vector<bool> shownAtEvent;
    // Stores the panel's visibility at the moment of the event, so a single `false` proves both
    // that it was raised once and that the panel was already hidden by then.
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
    // The press still reaches the close handler although the panel is hidden, so the handler
    // itself has to ignore it; the count stays at 1.
    CloseHint(hint);
    EXPECT_EQ(shownAtEvent.size(), 1u);
}

TEST_F(TutorialOverlaysTest, TheFakeButtonRunsTheActionThenClosesOnceEvenWhenTheActionHidesTheOverlay) {
    UITutorialFakeAction& overlay = MakeOverlay();
    std::vector<std::string> order;
    overlay.OnUITutorialClosedEvent.Subscribe([&] { order.push_back("closed"); });
    // The action hides the overlay itself, so the press that follows it finds the overlay already
    // closed. The close must still be reported, once and after the action.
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
    // The null action takes the place of the earlier one; otherwise "action" would appear in
    // `order` again.
    overlay.Setup(nullptr, false);
    overlay.Show();
    Press(*overlay.fakeButton);
    EXPECT_THAT(order, ElementsAre("closed"));
}

TEST_F(TutorialOverlaysTest, ShadowColoursAndLogLines) {
    UITutorialFakeAction& overlay = MakeOverlay();
    // The sink is created after the overlay, so it holds only what the two Setup calls log: one
    // line for the dark shadow at alpha 0.8, one for the clear one at alpha 0.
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
    // The overlay is still inactive here, so a home position first read on waking would be (0,
    // 200) and not the (10, 20) given by MakeOverlay.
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
    // Three different layers, so that putting the root's layer on the whole tree would not pass as
    // a restore.
    root.SetLayer(world->LayerFromName("Ground"));
    body.SetLayer(world->LayerFromName("Robots"));
    badge.SetLayer(world->LayerFromName("UI"));
    const int tutorial = world->LayerFromName("Tutorial");

    TutorialStep::HighlightObject(root);
    // A second highlighter would take the tutorial layer for the nodes' own and later restore them
    // to that, so a repeated call must add nothing.
    TutorialStep::HighlightObject(root);
    EXPECT_EQ(root.GetComponents<TutorialHighlighterWolrd>().size(), 1u);
    for (engine::SceneObject* node : {&root, &body, &badge})
        EXPECT_EQ(node->layer(), tutorial) << node->name();

    // The layers are back at once, with no frame stepped, although the component itself is removed
    // only later.
    TutorialStep::DestroyHighlighter(root);
    EXPECT_EQ(root.layer(), world->NameToLayer("Ground"));
    EXPECT_EQ(body.layer(), world->NameToLayer("Robots"));
    EXPECT_EQ(badge.layer(), world->NameToLayer("UI"));

    // Highlighted again in the same frame the old one is going: a new one takes over.
    TutorialStep::HighlightObject(root);
    EXPECT_EQ(badge.layer(), tutorial);
    Steps(1);
    // After the step the old highlighter is gone and the new one remains.
    EXPECT_EQ(root.GetComponents<TutorialHighlighterWolrd>().size(), 1u);
    TutorialStep::DestroyHighlighter(root);
    Steps(1);
    EXPECT_TRUE(root.GetComponents<TutorialHighlighterWolrd>().empty());
    // The badge returns to UI and not to Tutorial, which shows that the second highlighter
    // recorded the layers after the first had restored them.
    EXPECT_EQ(badge.layer(), world->NameToLayer("UI"));
    TutorialStep::DestroyHighlighter(root); // none left: nothing happens
}
