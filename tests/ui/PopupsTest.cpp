// The interface singleton's popups in the interface scene, opened and used through touches:
// the build popup, the menu popups holding the map still, the settings grant and the counters.
#include "tests/ui/UISceneFixture.h"

#include "core/WorkshopState.h"
#include "engine/AudioSource.h"
#include "engine/Log.h"
#include "engine/ui/Toggle.h"
#include "ui/UIPopupBuild.h"
#include "ui/UIPopupSettings.h"
#include "ui/UIPopupUpgrades.h"

#include <gmock/gmock.h>

namespace {

using ::testing::ElementsAre;

// The tests compare colours exactly: a Build or Buy button shows this when the bank can pay the
// price, and kGrey when it can't or there is nothing to buy.
constexpr engine::Color kGreen{0, 1, 0, 1};
constexpr engine::Color kGrey{0.5f, 0.5f, 0.5f, 1};
// Left of every popup's panel, on its shade.
constexpr glm::vec2 kBesidePanels{20, 1000};

class PopupsTest : public UISceneFixture {};

// Follows one build from touch to finished workshop. The scene starts with 1000 crypto and the
// build costs 500, so the tap on Build must leave exactly 500 and end the popup's hold on the map
// in the same step.
TEST_F(PopupsTest, TappingAnUnbuiltWorkshopOffersItsBuildWhichTheBuildButtonStarts) {
    EXPECT_FALSE(Object(kBuild).activeSelf());
    EXPECT_FALSE(Object(kUpgrades).activeSelf()) << "the singleton hides the upgrade popup";
    TapWorld("U");
    ASSERT_TRUE(Object(kBuild).activeSelf());
    EXPECT_EQ(TextOf(std::string(kBuild) + "/Panel/Title"), "Sorter");
    EXPECT_EQ(TextOf(std::string(kBuild) + "/Panel/Description"), "Build for: 500 ");
    EXPECT_EQ(Get<engine::Image>(std::string(kBuild) + "/Panel/Icon").sprite, "icon_sorter");
    EXPECT_EQ(ColorOf(std::string(kBuild) + "/Panel/Build"), kGreen) << "1000 crypto pays 500";
    EXPECT_TRUE(map->heldOff());

    TapControl(std::string(kBuild) + "/Panel/Build");
    EXPECT_FALSE(Object(kBuild).activeSelf());
    EXPECT_EQ(Crypto(), "500");
    EXPECT_FALSE(map->heldOff()) << "the closing popup lets the map scroll again";
    // 120 frames of 0.01 s are 1.2 s of game time, enough for the started build to finish. The
    // price was already taken when the button was tapped, before this wait.
    Run(120);
    EXPECT_TRUE(Get<Workshop>("U").state()->isBuilt);
}

// Checks the price limit from both sides: 100 and 499 crypto are too little for a build of 500,
// while exactly 500 is enough.
TEST_F(PopupsTest, TheBuildButtonFollowsTheBankWhileOpenAndATooDearBuildOnlyCloses) {
    SetCrypto(100);
    TapWorld("U"); // not affordable: the workshop's click does not open the popup
    EXPECT_FALSE(Object(kBuild).activeSelf());

    // With only 100 crypto the tap opens nothing, so the test calls Show itself to get an open
    // popup with a grey button.
    auto& popup = Get<UIPopupBuild>(kBuild);
    popup.Show(&Get<Workshop>("U"));
    Run(1);
    EXPECT_EQ(ColorOf(std::string(kBuild) + "/Panel/Build"), kGrey);
    // 100 + 400 gives exactly the price, which must count as affordable. No frame runs before the
    // next check, so the colour has to change while the bank is being credited, not on a later
    // step.
    bank().AddCrypto(Kelvane::Tools::BigNumber(400));
    EXPECT_EQ(ColorOf(std::string(kBuild) + "/Panel/Build"), kGreen) << "no touch needed";
    // One below the price again. The tap must still close the popup, but the bank stays at 499 and
    // no build begins.
    bank().SpendCrypto(Kelvane::Tools::BigNumber(1));
    TapControl(std::string(kBuild) + "/Panel/Build");
    EXPECT_FALSE(Object(kBuild).activeSelf());
    EXPECT_EQ(Crypto(), "499");
    EXPECT_FALSE(Get<Workshop>("U").buildInProgress);
}

// Show also accepts a transform that is no workshop. The popup then keeps a null workshop, and its
// button must cope with that: it sounds and closes, and the crypto stays at 1000.
TEST_F(PopupsTest, ABuildPopupWithNoWorkshopIsGreyAndItsButtonOnlySoundsAndCloses) {
    auto& popup = Get<UIPopupBuild>(kBuild);
    popup.Show(&Get<Workshop>("W").sceneObject().transform()); // not a workshop
    Run(1);
    EXPECT_EQ(popup.workshopToBuild(), nullptr);
    EXPECT_EQ(ColorOf(std::string(kBuild) + "/Panel/Build"), kGrey);
    // Counted just before the tap, so the difference afterwards is the button's own sound and not
    // the music or anything earlier.
    const std::size_t sounds = audio.lines().size();
    TapControl(std::string(kBuild) + "/Panel/Build");
    EXPECT_FALSE(Object(kBuild).activeSelf());
    EXPECT_EQ(audio.lines().size(), sounds + 1);
    EXPECT_EQ(Crypto(), "1000");
}

// Takes the map through one open popup, two, one and none. The hold must last until the final
// close; a simple flag cleared by whichever popup closes first would already fail after the
// upgrade popup's Close.
TEST_F(PopupsTest, MapScrollingComesBackOnlyWhenTheLastPopupCloses) {
    TapControl("UICanvas/ScreenGameplay/Settings");
    EXPECT_TRUE(Object(kSettings).activeSelf());
    EXPECT_TRUE(map->heldOff());
    // The upgrade popup opened over it (a tutorial step does that), then closed: still held.
    Get<UIPopupUpgrades>(kUpgrades).Show(&Get<Workshop>("W"));
    Run(1);
    TapControl(std::string(kUpgrades) + "/Panel/Close");
    EXPECT_FALSE(Object(kUpgrades).activeSelf());
    EXPECT_TRUE(map->heldOff());
    // Hiding a popup that never showed releases nothing either.
    Get<UIPopupBuild>(kBuild).Hide();
    EXPECT_TRUE(map->heldOff());
    Tap(kBesidePanels); // on the shade: the second close control
    EXPECT_FALSE(Object(kSettings).activeSelf());
    EXPECT_FALSE(map->heldOff());
}

// Opens and closes three popups twenty times each, then uses them once more. A listener added
// again on each opening and not removed would show up as extra sounds here, or as extra grants at
// the end.
TEST_F(PopupsTest, MenuButtonsOpenTheirPopupsAndManyOpeningsNeverDoubleAClick) {
    for (const char* name : {"Managers", "Shop", "Settings"}) {
        for (int i = 0; i < 20; ++i) {
            TapControl(std::string("UICanvas/ScreenGameplay/") + name);
            TapControl(std::string("UICanvas/Popup") + name + "/Panel/Close");
        }
    }
    // Three popups, twenty rounds and two taps a round make 120 clicks. The music's start adds one
    // more line, so the log must hold 121.
    const std::size_t sounds = audio.lines().size();
    EXPECT_EQ(sounds, 1u + 120u) << "the music, then one click sound per tap";
    TapControl("UICanvas/ScreenGameplay/Managers");
    EXPECT_TRUE(Object("UICanvas/PopupManagers").activeSelf());
    EXPECT_FALSE(Object("UICanvas/PopupManagers/Panel/UpgradeManager").activeSelf());
    TapControl("UICanvas/PopupManagers/Panel/Entry/Upgrade");
    EXPECT_TRUE(Object("UICanvas/PopupManagers/Panel/UpgradeManager").activeSelf());
    TapControl("UICanvas/PopupManagers/Panel/UpgradeManager/Close");
    EXPECT_FALSE(Object("UICanvas/PopupManagers/Panel/UpgradeManager").activeSelf());
    EXPECT_EQ(audio.lines().size(), sounds + 3);
    EXPECT_EQ(Crypto(), "1000") << "managers and shop carry no game effect";
    // Closes the managers popup through its shade before the settings button is tapped.
    Tap(kBesidePanels);

    // The settings grant, after 20 openings, still grants once per tap.
    TapControl("UICanvas/ScreenGameplay/Settings");
    // The third tap grants 10,000,000 on top of the starting 1000. A doubled listener would reach
    // the third count sooner and grant more than once, so the exact sum shows that each tap
    // counted once.
    for (int i = 0; i < 3; ++i)
        TapControl(std::string(kSettings) + "/Panel/Title");
    EXPECT_EQ(Crypto(), "10001000");
}

// Walks through two openings of the settings popup. The first two taps of an opening only count,
// and each tap from the third on adds 10,000,000; reopening starts the count again at 1 but leaves
// the granted crypto alone.
TEST_F(PopupsTest, TheGrantStartsOnTheThirdTapOfEachOpeningAndTheCountersFollowTheBank) {
    EXPECT_EQ(TextOf("UICanvas/ScreenGameplay/Crypto/Value"), "1 Thousands");
    EXPECT_EQ(TextOf("UICanvas/ScreenGameplay/Silicon/Value"), "0");
    const std::string cheat = std::string(kSettings) + "/Panel/Title";
    // One tap on the title: whether the popup is opened afresh before it, then the full crypto
    // amount and the tap count expected after it.
    struct Step {
        bool reopen;
        const char* crypto;
        int count;
    };
    // Taps three and four of the first opening both grant, which takes 1000 to 10001000 and then
    // 20001000. After the reopening two taps change nothing and the third gives 30001000.
    const Step steps[] = {{true, "1000", 1},      {false, "1000", 2},    {false, "10001000", 3},
                          {false, "20001000", 4}, {true, "20001000", 1}, {false, "20001000", 2},
                          {false, "30001000", 3}};
    for (const Step& s : steps) {
        if (s.reopen) {
            // The first step finds the popup still closed and skips this; a later reopening has to
            // close it first.
            if (Object(kSettings).activeSelf())
                TapControl(std::string(kSettings) + "/Panel/Close");
            TapControl("UICanvas/ScreenGameplay/Settings");
        }
        TapControl(cheat);
        EXPECT_EQ(Crypto(), s.crypto);
        EXPECT_EQ(Get<UIPopupSettings>(kSettings).cheatClickedTimes(), s.count);
    }
    // The world and the bank are rebuilt here while the preference store stays, so the amount
    // shown next must have come from the store.
    Restart();
    EXPECT_EQ(TextOf("UICanvas/ScreenGameplay/Crypto/Value"), "30 Millions") << "saved, shown with a blank";
    bank().AddSilicon(7); // adding silicon raises no bank event; spending does
    // 7 - 2 leaves 5, and this spending is what makes the counter show the new amount.
    bank().SpendSilicon(2);
    EXPECT_EQ(TextOf("UICanvas/ScreenGameplay/Silicon/Value"), "5");
}

// 1000 + 10,000,000 is 10001000. The counter's short format drops the small remainder and shows
// whole millions.
TEST_F(PopupsTest, OneGrantFromTheStartingCryptoReadsTenMillions) {
    TapControl("UICanvas/ScreenGameplay/Settings");
    for (int i = 0; i < 3; ++i)
        TapControl(std::string(kSettings) + "/Panel/Title");
    EXPECT_EQ(TextOf("UICanvas/ScreenGameplay/Crypto/Value"), "10 Millions");
}

TEST_F(PopupsTest, ThePrivacyButtonOpensTheSceneAddressAndABadAddressStopsTheLoad) {
    // Static, so the lambda below can use it without a capture. It outlives a single run of the
    // test, which is why it is cleared first.
    static std::vector<std::string> opened;
    opened.clear();
    engine::Platform::SetUrlOpener([](const std::string& url) { opened.push_back(url); });
    TapControl("UICanvas/ScreenGameplay/Settings");
    TapControl(std::string(kSettings) + "/Panel/Privacy");
    engine::Platform::SetUrlOpener(nullptr);
    EXPECT_THAT(opened, ElementsAre("https://example.com/privacy"));

    // Each address breaks the field in its own way: a script scheme, a user part before the host,
    // a blank inside, and a file scheme. All four must be refused while the scene is loading, not
    // when the button is tapped.
    for (const char* bad :
         {"javascript:alert(1)", "https://user@evil.example/", "https://a b", "file:///etc/passwd"}) {
        // A separate world and library for each address, so a load that stops halfway leaves
        // nothing behind in the fixture's scene or in the next round.
        engine::World other;
        engine::AssetLibrary none;
        // Builds the smallest scene that carries the field: one object with a single
        // UIPopupSettings, the address pasted between the two raw strings.
        const std::string scene =
            std::string(R"({"objects": [{"name": "S", "components": [{"type": "UIPopupSettings",
            "fields": {"PRIVACY_POLICY_URL": ")") +
            bad + R"("}}]}]})";
        try {
            engine::SceneLoader::LoadText(other, none, scene, "bad.json");
            // Reached only when the load did not throw. By default this records the failure and
            // carries on, so the catch below does not hide it.
            ADD_FAILURE() << bad << " was accepted";
        } catch (const std::exception& e) {
            // The message must name the field, so an exception with some other cause does not pass
            // as a refusal.
            EXPECT_THAT(e.what(), ::testing::HasSubstr("field 'PRIVACY_POLICY_URL'")) << bad;
        }
    }
}

// Switches both sounds off in the settings, checks the silence, then launches again to see both
// back on.
TEST_F(PopupsTest, SoundSwitchesInTheSettingsSilenceClicksAndMusicUntilTheNextLaunch) {
    EXPECT_TRUE(Get<engine::AudioSource>("Music").isPlaying());
    TapControl("UICanvas/ScreenGameplay/Settings");
    TapControl(std::string(kSettings) + "/Panel/Sound");
    TapControl(std::string(kSettings) + "/Panel/Music");
    EXPECT_FALSE(Get<engine::AudioSource>("Music").isPlaying());
    // Taken after the two switches were tapped, so sounds made while switching don't count. The
    // two taps that follow must add no line.
    const std::size_t lines = audio.lines().size();
    TapControl(std::string(kSettings) + "/Panel/Close");
    TapControl("UICanvas/ScreenGameplay/Shop");
    EXPECT_EQ(audio.lines().size(), lines) << "no click sounds";
    Restart();
    EXPECT_TRUE(Get<engine::AudioSource>("Music").isPlaying()) << "the switches are not saved";
    TapControl("UICanvas/ScreenGameplay/Shop");
    // A log line begins with its time, as in "0.100 play Click on Clicks". Cutting at the first
    // blank drops that time and leaves the part that can be compared.
    EXPECT_EQ(audio.lines().back().substr(audio.lines().back().find(' ')), " play Click on Sound");
}

} // namespace
