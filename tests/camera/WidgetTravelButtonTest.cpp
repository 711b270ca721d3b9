/*
 * Checks a button that sends a map camera to whichever of two travel points lies farther away. The
 * fixture builds a small world in which the button's widget refers to a scroller, and the scroller
 * moves the rig that carries the camera. The tests place the rig or raise a click, step the world,
 * and compare the rig's position with what the button shows. The widget refreshes its offer as
 * frames run, so a frame has to pass between moving the rig and reading the label.
 */
#include "camera/WidgetTravelButton.h"

#include "camera/MapTouchScrolling.h"
#include "engine/AssetLibrary.h"
#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/native/AudioLog.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/SFX.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A rig that starts at (6, 0, 1), travel points A at (0, 0, 0) and B at (40, 0, 0) (offsets from
// the start), a travel time of 1 s in frames of 0.125 s, and the button with its label and image.
class WidgetTravelButtonTest : public ::testing::Test {
protected:
    // An eighth is exact in binary, so 40 units over 1 s give exactly 5 per frame and the tests
    // can compare positions for equality.
    static constexpr float kFrame = 0.125f;
    const engine::Color colorA{1, 0, 0, 1};
    const engine::Color colorB{0, 0, 1, 1};
    engine::World world;
    engine::SceneObject& rig = world.CreateObject("Rig");
    MapTouchScrolling* map = nullptr;
    WidgetTravelButton* widget = nullptr;
    engine::Text* text = nullptr;
    engine::Image* image = nullptr;
    engine::Button* button = nullptr;

    void SetUp() override {
        // The start lies off the origin so that an offset mistaken for a world position would
        // show: B would then be at x = 40 instead of 46.
        rig.transform().SetPosition({6, 0, 1});
        engine::SceneObject& a = world.CreateObject("A");
        engine::SceneObject& b = world.CreateObject("B");
        b.transform().SetPosition({40, 0, 0});
        engine::SceneObject& cam = world.CreateObject("Camera", &rig.transform());
        cam.AddComponent<engine::Camera>();
        map = &cam.AddComponentWith<MapTouchScrolling>([&](MapTouchScrolling& m) {
            m.transformRoot = &rig.transform();
            m.positionPointA = &a.transform();
            m.positionPointB = &b.transform();
            m.travelTime = 1.0f;
        });
        engine::SceneObject& buttonObject = world.CreateObject("TravelButton");
        image = &buttonObject.AddComponent<engine::Image>();
        button = &buttonObject.AddComponent<engine::Button>();
        text = &world.CreateObject("Label", &buttonObject.transform()).AddComponent<engine::Text>();
        widget = &buttonObject.AddComponentWith<WidgetTravelButton>([&](WidgetTravelButton& w) {
            w.gameCamera = map;
            w.textButton = text;
            w.buttonImage = image;
            w.button = button;
            w.pointAButtonColor = colorA;
            w.pointAButtonText = "To A";
            w.pointBButtonColor = colorB;
            w.pointBButtonText = "To B";
        });
    }
    void Frame() { world.Step(kFrame); }
    glm::vec3 root() const { return rig.transform().position(); }
    // Takes the offer from the label, then checks that the image colour and the travel target tell
    // the same story, so a half-updated button fails in whichever test calls this.
    bool OffersA() const {
        const bool a = text->text == "To A";
        EXPECT_EQ(a ? colorA : colorB, image->color) << "label and colour agree";
        EXPECT_EQ(widget->travelPosition, a ? glm::vec3(6, 0, 1) : glm::vec3(46, 0, 1));
        return a;
    }
};

TEST_F(WidgetTravelButtonTest, OffersTheFartherPointTiesGoingToB) {
    struct Case {
        glm::vec3 rig;
        bool offersA;
    };
    // At x = 25.5, A is 19.5 away and B 20.5, so B is offered; one unit further on it is the
    // reverse. At height 30 above B the distances are 30 and 50. In the last row both points are
    // 20 away in x and 49 in z, which is a tie again.
    const std::vector<Case> cases = {
        {{6, 0, 1}, false},  // at the start, on A
        {{46, 0, 1}, true},  // on B
        {{26, 0, 1}, false}, // exactly midway
        {{25.5f, 0, 1}, false}, {{26.5f, 0, 1}, true},
        {{46, 30, 1}, true},  // the points keep the start's height; being above B is still nearer B
        {{26, 0, 50}, false}, // off the line but as far from both
    };
    for (const Case& c : cases) {
        rig.transform().SetPosition(c.rig);
        Frame();
        EXPECT_EQ(OffersA(), c.offersA) << c.rig.x << ", " << c.rig.y << ", " << c.rig.z;
    }
}

TEST_F(WidgetTravelButtonTest, AClickTravelsToTheOfferedPointAndTheButtonThenOffersTheOther) {
    engine::AudioLog audio;
    engine::Platform::SetAudio(&audio);
    engine::AssetLibrary library;
    engine::AudioClip* clip = &library.Add("Click", std::make_unique<engine::AudioClip>());
    // Must not play by itself, because the test counts the audio lines and expects one per click.
    auto& clicks = world.CreateObject("Clicks").AddComponentWith<engine::AudioSource>(
        [](engine::AudioSource& s) { s.playOnAwake = false; });
    world.CreateObject("Sound").AddComponentWith<SFX>([&](SFX& s) {
        s.source = &clicks;
        s.clickSFX = clip;
    });
    Frame();
    ASSERT_FALSE(OffersA());
    button->onClick.Raise();
    // An eighth of the 40 units is 5, which takes the rig from 6 to 11 before any frame has run.
    EXPECT_EQ(root().x, 11.0f) << "the move's first step runs in the click";
    EXPECT_EQ(audio.lines().size(), 1u) << "with its click sound";
    std::vector<float> xs;
    for (int i = 0; i < 8; ++i) {
        Frame();
        xs.push_back(root().x);
    }
    // 40 units over 1 s in eighths, then the step that lands on the target exactly.
    EXPECT_EQ(xs, (std::vector<float>{16, 21, 26, 31, 36, 41, 46, 46}));
    EXPECT_EQ(root(), glm::vec3(46, 0, 1));
    // One more frame lets the widget see the landed rig, whichever of the two components updates
    // first within a frame.
    Frame();
    EXPECT_TRUE(OffersA());

    // The click itself moves the rig from 46 to 41, and three frames bring it to 26, the midpoint.
    // The offer follows the rig's position, not the trip, so it changes while the move is still
    // under way.
    button->onClick.Raise();
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(root(), glm::vec3(26, 0, 1));
    Frame();
    EXPECT_FALSE(OffersA()) << "from midway back on, B is offered again";
    EXPECT_EQ(audio.lines().size(), 2u);
    // The audio log is local to this test, so the platform must let go of it before it is
    // destroyed.
    engine::Platform::SetAudio(nullptr);
}

TEST_F(WidgetTravelButtonTest, ADisabledButtonDoesNotHearClicksAndAMissingCameraIsReportedOnce) {
    Frame();
    widget->SetEnabled(false);
    // A click raised while the widget is disabled is lost, not kept for later; the frames that
    // follow would reveal a late start.
    button->onClick.Raise();
    Frame();
    Frame();
    EXPECT_EQ(root(), glm::vec3(6, 0, 1));
    widget->SetEnabled(true);
    // Enabling an enabled widget again must not add a second click listener.
    widget->SetEnabled(true);
    button->onClick.Raise();
    // The click covers the first eighth, seven frames the rest and one the exact landing, which
    // leaves one frame to spare.
    for (int i = 0; i < 9; ++i)
        Frame();
    EXPECT_EQ(root(), glm::vec3(46, 0, 1)) << "one click, one move";

    // Created only now, so it holds just what the missing camera causes. Three frames, a click and
    // another frame all run without one, yet a single error is expected.
    engine::CapturingLogSink log;
    widget->gameCamera = nullptr;
    for (int i = 0; i < 3; ++i)
        Frame();
    button->onClick.Raise();
    Frame();
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"WidgetTravelButton: no gameCamera on TravelButton"});
}

} // namespace
