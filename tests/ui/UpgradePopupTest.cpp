// The upgrade popup in the interface scene: prices and bars per line, the hold-to-repeat buy
// button in real time, colours that follow the bank, and refreshes only for the shown object.
#include "tests/ui/UISceneFixture.h"

#include "core/LoaderState.h"
#include "core/WorkshopState.h"
#include "economy/UpgradableProperty.h"
#include "engine/Log.h"
#include "ui/ButtonUpgrade.h"
#include "ui/IncomeWidget.h"
#include "ui/UIPopupUpgrades.h"
#include "ui/UIWidgetUpgradeLine.h"

#include <gmock/gmock.h>

#include <cmath>
#include <regex>
#include <vector>

namespace {

using Kelvane::Tools::BigNumber;
using ::testing::ElementsAreArray;

constexpr engine::Color kGreen{0, 1, 0, 1};
constexpr engine::Color kGrey{0.5f, 0.5f, 0.5f, 1};

// Adds short names for the popup, its lines and the scene's workshop and loader. Each accessor
// looks its object up again on every call, so it still works after a restart.
class UpgradePopupTest : public UISceneFixture {
protected:
    // Builds a path inside one upgrade line: Line("Speed", "Buy/Price") is
    // "UICanvas/PopupUpgrades/Panel/Speed/Buy/Price".
    std::string Line(const char* line, const char* part) {
        return std::string(kUpgrades) + "/Panel/" + line + "/" + part;
    }
    UIPopupUpgrades& popup() { return Get<UIPopupUpgrades>(kUpgrades); }
    Workshop& w() { return Get<Workshop>("W"); }
    Loader& l() { return Get<Loader>("L"); }
    // Rewrites the stored text of a record and launches again.
    void RestartWithEdited(const char* key, const std::string& pattern, const std::string& replacement) {
        // The running scene is stopped first, so the edit is made on a record that no live object
        // is still using.
        Stop();
        const std::string text = store.GetString(key);
        // The pattern is a regular expression and each match is replaced, so other objects in the
        // record with the same text change as well.
        const std::string edited = std::regex_replace(text, std::regex(pattern), replacement);
        // A pattern that matches nothing would leave the save as it was and let the test check an
        // unedited game.
        ASSERT_NE(edited, text) << pattern;
        store.SetString(key, edited);
        Start();
    }
};

// Compares the exact price of a level with the shortened text on the button. The short form cuts
// after one decimal and does not round: 1070 shows as "1Thousands", 1130 as "1.1Thousands".
TEST_F(UpgradePopupTest, PricesOfEachLevelInThePopupsFormat) {
    struct Case {
        int level;
        const char* exact;
        const char* shown;
    };
    const Case cases[] = {{1, "1000", "1Thousands"},
                          {2, "1070", "1Thousands"},
                          {3, "1130", "1.1Thousands"},
                          {4, "1230", "1.2Thousands"},
                          {7, "1500", "1.5Thousands"}};
    auto& line = Get<UIWidgetUpgradeLine>(std::string(kUpgrades) + "/Panel/Speed");
    for (const Case& c : cases) {
        // The level is handed in directly, so the workshop itself stays at its own level. The
        // action is empty because nothing is bought here.
        line.Setup(UpgradableProperty(w(), UpgradeKind::Speed, {}, c.level, 0.0f));
        EXPECT_EQ(line.upgradableProperty()->priceToUpgrade().ToString(BigNumber::FORMAT_FULL), c.exact)
            << c.level;
        EXPECT_EQ(TextOf(Line("Speed", "Buy/Price")), c.shown) << c.level;
    }
    // A loader's speed starts at level 0 and has its own price, 930.
    const UpgradableProperty loaderSpeed(l(), UpgradeKind::Speed, {}, 0, 0.0f);
    EXPECT_EQ(loaderSpeed.priceToUpgrade().ToString(BigNumber::FORMAT_FULL), "930");
}

// Opens the same popup for a workshop and then for a loader, checks which lines each one shows,
// and buys the loader's capacity until none is left.
TEST_F(UpgradePopupTest, AWorkshopShowsSpeedAndIncomeALoaderSpeedAndCapacity) {
    TapWorld("W");
    ASSERT_TRUE(Object(kUpgrades).activeSelf());
    EXPECT_TRUE(map->heldOff());
    EXPECT_EQ(TextOf(std::string(kUpgrades) + "/Panel/Title"), "Press");
    // Income is shown per second: 10 for each period of 2 s gives 5.
    EXPECT_EQ(TextOf(std::string(kUpgrades) + "/Panel/Description"), "Speed lvl: 1\nIncome: 5 ");
    EXPECT_TRUE(Object(std::string(kUpgrades) + "/Panel/Income").activeSelf());
    EXPECT_FALSE(Object(std::string(kUpgrades) + "/Panel/Capacity").activeSelf());
    EXPECT_EQ(TextOf(Line("Speed", "Min")), "1 lvl");
    EXPECT_EQ(TextOf(Line("Speed", "Max")), "5 lvl");
    EXPECT_EQ(TextOf(Line("Speed", "Bar/Level")), "1");
    // The bar covers the level block from 1 to 5, so level 1 is its empty start and each level
    // adds a quarter.
    EXPECT_EQ(Get<engine::Image>(Line("Speed", "Bar/Fill")).fillAmount(), 0.0f);
    EXPECT_EQ(ColorOf(Line("Speed", "Buy")), kGreen);
    TapControl(std::string(kUpgrades) + "/Panel/Close");
    EXPECT_FALSE(map->heldOff()) << "the click's hold ends with the popup";

    TapWorld("L");
    EXPECT_EQ(TextOf(std::string(kUpgrades) + "/Panel/Title"), "Carrier");
    EXPECT_EQ(TextOf(std::string(kUpgrades) + "/Panel/Description"), "Speed lvl: 0\nCapacity: 1");
    EXPECT_FALSE(Object(std::string(kUpgrades) + "/Panel/Income").activeSelf());
    EXPECT_TRUE(Object(std::string(kUpgrades) + "/Panel/Capacity").activeSelf());
    EXPECT_EQ(TextOf(Line("Capacity", "Buy/Price")), "100 ");
    EXPECT_EQ(TextOf(Line("Capacity", "Min")), "1 lvl") << "no block: the labels keep what they showed";
    EXPECT_EQ(TextOf(Line("Capacity", "Max")), "10 lvl");

    // Capacity 0 of 2, then 1 of 2 (bought with a tap), then maxed.
    TapControl(Line("Capacity", "Buy"));
    EXPECT_EQ(Get<engine::Image>(Line("Capacity", "Bar/Fill")).fillAmount(), 0.5f);
    EXPECT_EQ(TextOf(std::string(kUpgrades) + "/Panel/Description"), "Speed lvl: 0\nCapacity: 2");
    TapControl(Line("Capacity", "Buy"));
    // The two capacity levels cost 100 and 200, so 1000 comes down to 700.
    EXPECT_EQ(Crypto(), "700");
    EXPECT_EQ(Get<engine::Image>(Line("Capacity", "Bar/Fill")).fillAmount(), 1.0f);
    EXPECT_EQ(TextOf(Line("Capacity", "Buy/Price")), UIWidgetUpgradeLine::TEXT_MAXED);
    EXPECT_EQ(ColorOf(Line("Capacity", "Buy")), kGrey) << "nothing left to buy, however rich";

    // Held on the maxed line: clicks sound but buy nothing, report nothing and write nothing.
    const std::size_t events = analytics.events.size();
    engine::CapturingLogSink logs;
    src().FingerDown(1, ScreenOfControl(Line("Capacity", "Buy")));
    // One second, well past the 0.6 s at which a held button starts repeating, so the maxed line
    // gets repeated clicks and not just the first.
    Run(100);
    src().FingerUp(1, ScreenOfControl(Line("Capacity", "Buy")));
    Run(1);
    EXPECT_EQ(analytics.events.size(), events);
    EXPECT_FALSE(logs.Contains("LOADER: capacity increased")) << "the loader's level-up was not called";
    EXPECT_EQ(Crypto(), "700");
    EXPECT_EQ(l().state()->capacityLevel, 2);
}

// Holds the button for 100 frames and records the frame of each click. The first buys at once, the
// repeats start at frame 60 and come every third frame, and refused clicks go on sounding after
// the money has run out.
TEST_F(UpgradePopupTest, HoldingBuysAtOnceThenAfterSixTenthsEveryThreeHundredthsOfRealTime) {
    SetCrypto(3200); // levels 1, 2 and 3 cost 1000 + 1070 + 1130: three levels, then dry
    TapWorld("W");
    // If the hold used scaled time, these 100 frames would count as 0.25 s and only the first
    // click would arrive.
    world->time().timeScale = 0.25f; // the hold counts real seconds
    auto& button = Get<ButtonUpgrade>(Line("Speed", "Buy"));
    std::vector<long long> clickFrames;
    // The press is taken in by the next step, so that frame is number 0 and the offsets below read
    // as hundredths of a second.
    const std::int64_t pressFrame = world->time().frameCount + 1;
    // The subscription lasts as long as this object, so it has to be kept in a named variable.
    auto clicks = button.OnClickEvent.SubscribeScoped(
        [&] { clickFrames.push_back(world->time().frameCount - pressFrame); });
    const glm::vec2 at = ScreenOfControl(Line("Speed", "Buy"));
    src().FingerDown(1, at);
    std::vector<engine::Color> colours;
    for (int frame = 0; frame < 100; ++frame) { // one second in frames of 0.01 s
        Run(1);
        // One colour per frame, so colours[n] is the button n frames after the press.
        colours.push_back(ColorOf(Line("Speed", "Buy")));
    }
    // 0, 0.6, 0.63, 0.66 ... 0.99 s: fifteen clicks, never two in one frame.
    const std::vector<long long> expected = {0, 60, 63, 66, 69, 72, 75, 78, 81, 84, 87, 90, 93, 96, 99};
    EXPECT_THAT(clickFrames, ElementsAreArray(expected));
    EXPECT_EQ(w().state()->levelSpeed, 4) << "three bought, twelve refused";
    EXPECT_EQ(Crypto(), "0");
    // After the first purchase 2200 is left, enough for the 1070 of the next level. Frame 60
    // leaves exactly 1130, which frame 63 spends down to 0.
    EXPECT_EQ(colours[59], kGreen);
    EXPECT_EQ(colours[63], kGrey) << "dry after the third level";
    const auto progress = std::count_if(analytics.events.begin(), analytics.events.end(),
                                        [](const auto& e) { return e.name == "progress"; });
    EXPECT_EQ(progress, 3) << "one report per real level-up";
    // Counts over the whole test's log, so the tap that opened the popup must not have made a
    // click sound either.
    std::size_t clickSounds = 0;
    for (const std::string& line : audio.lines())
        clickSounds += line.find("play Click") != std::string::npos;
    EXPECT_EQ(clickSounds, 15u) << "one per click";

    // The finger is still down, and no frame runs before the colour is read, so the bank's change
    // alone must recolour the button. With 5000 in the bank, a repeat that outlived the release
    // would also be able to buy.
    bank().AddCrypto(BigNumber(5000));
    EXPECT_EQ(ColorOf(Line("Speed", "Buy")), kGreen) << "arriving crypto turns it green untouched";
    src().FingerUp(1, at);
    Run(50);
    EXPECT_EQ(clickFrames.size(), expected.size()) << "released: no more clicks";
    EXPECT_FALSE(button.isPressed());
    EXPECT_FALSE(button.isRepeating());
}

// Checks first that a press shorter than the repeat delay buys one level, then that a second
// finger neither adds clicks nor ends the first finger's hold.
TEST_F(UpgradePopupTest, ATapBuysOnceAndOnlyThePressingFingerEndsAHold) {
    TapWorld("W");
    const glm::vec2 at = ScreenOfControl(Line("Income", "Buy"));
    src().FingerDown(1, at);
    Run(50); // under 0.6 s
    src().FingerUp(1, at);
    // A full second after the release shows that no repeat was left running: the level has gone
    // from 1 to 2 and stays there.
    Run(100);
    EXPECT_EQ(w().state()->levelIncome, 2);

    // Plenty of crypto, so the number of clicks is limited by timing and not by price.
    SetCrypto(1000000);
    auto& button = Get<ButtonUpgrade>(Line("Income", "Buy"));
    int clicks = 0;
    auto counted = button.OnClickEvent.SubscribeScoped([&] { ++clicks; });
    src().FingerDown(1, at);
    Run(10);
    src().FingerDown(2, at); // a second press while held starts nothing
    Run(10);
    src().FingerUp(2, at); // and its release does not end the first finger's hold
    // 10 + 10 + 50 frames cover offsets 0 to 69, which hold the clicks at 0, 60, 63, 66 and 69.
    Run(50);
    EXPECT_TRUE(button.isPressed());
    EXPECT_EQ(clicks, 1 + 4) << "0, then 0.6, 0.63, 0.66, 0.69 s";
    src().FingerUp(1, at);
    Run(10);
    EXPECT_EQ(clicks, 5);
}

// Hides the popup while its button is repeating. The hold must end there, although the button does
// not get the release, and the button must work normally at the next opening.
TEST_F(UpgradePopupTest, ClosingThePopupMidHoldEndsTheHoldAndTheNextPressBuysAgain) {
    SetCrypto(1000000);
    TapWorld("W");
    const glm::vec2 at = ScreenOfControl(Line("Speed", "Buy"));
    src().FingerDown(1, at);
    // Seventy frames give one click at once and four repeats, so the speed level goes from 1 to 6.
    Run(70);
    popup().Hide(); // closed under the finger (a tutorial step, say): the release never reaches it
    src().FingerUp(1, at);
    Run(10);
    const int level = w().state()->levelSpeed;
    EXPECT_EQ(level, 1 + 1 + 4);
    auto& button = Get<ButtonUpgrade>(Line("Speed", "Buy"));
    EXPECT_FALSE(button.isPressed());

    for (int i = 0; i < 10; ++i) { // no doubled click after many openings
        popup().Show(&w());
        popup().Hide();
    }
    TapWorld("W");
    TapControl(Line("Speed", "Buy"));
    // A single tap must add one level; a listener left over from the ten openings above would add
    // more.
    EXPECT_EQ(w().state()->levelSpeed, level + 1);
}

// Level changes of an object the popup isn't showing must leave its text alone, while changes of
// its own object are written even when it is hidden.
TEST_F(UpgradePopupTest, ARefreshRewritesOnlyTheShownObject) {
    SetCrypto(1000000);
    TapWorld("W");
    l().LevelUpSpeed(); // the loader is not shown: the popup keeps the workshop's lines
    EXPECT_EQ(TextOf(std::string(kUpgrades) + "/Panel/Title"), "Press");
    EXPECT_EQ(TextOf(std::string(kUpgrades) + "/Panel/Description"), "Speed lvl: 1\nIncome: 5 ");
    EXPECT_EQ(TextOf(Line("Speed", "Bar/Level")), "1");
    EXPECT_TRUE(Object(std::string(kUpgrades) + "/Panel/Income").activeSelf());

    TapControl(std::string(kUpgrades) + "/Panel/Close");
    w().LevelUpSpeed(); // hidden, but still its object: rewritten for the next opening
    EXPECT_EQ(TextOf(Line("Speed", "Bar/Level")), "2");
    // Level 2 in the block from 1 to 5 is (2 - 1) / (5 - 1), a quarter of the bar.
    EXPECT_EQ(Get<engine::Image>(Line("Speed", "Bar/Fill")).fillAmount(), 0.25f);
}

// Edits the saved records beyond the usual ranges and opens the popup on them. Each edit launches
// the game again, and the earlier edits stay in the store for the later ones.
TEST_F(UpgradePopupTest, EditedSavesShowAFullBarAShortPeriodAndAMaxedCapacityWithoutThrowing) {
    RestartWithEdited("WORKSHOPS_DATA", R"("levelSpeed":1,)", R"("levelSpeed":12,)");
    RestartWithEdited("WORKSHOPS_DATA", R"("period":2.0,)", R"("period":0.001,)");
    // The loaders record takes a level above the maximum as the maximum; the popup shows it maxed.
    RestartWithEdited("LOADERS_DATA", R"("capacityLevel":0,)", R"("capacityLevel":5,)");
    // Installed after the three launches, so it captures what is logged while the popups are
    // opened and used.
    engine::CapturingLogSink logs;
    TapWorld("W");
    // (12 - 1) / (5 - 1) would be 2.75, so the bar is held at full. The description still shows
    // the true level 12.
    EXPECT_EQ(Get<engine::Image>(Line("Speed", "Bar/Fill")).fillAmount(), 1.0f) << "level 12 in a 1..5 block";
    // The stored period of 0.001 s counts as 0.01 s, and 10 / 0.01 is 1000 per second, shown as
    // "1Thousands".
    EXPECT_EQ(TextOf(std::string(kUpgrades) + "/Panel/Description"), "Speed lvl: 12\nIncome: 1Thousands")
        << "10 per period of a hundredth of a second at most";
    TapControl(std::string(kUpgrades) + "/Panel/Close");
    TapWorld("L");
    EXPECT_EQ(TextOf(Line("Capacity", "Buy/Price")), UIWidgetUpgradeLine::TEXT_MAXED);
    EXPECT_EQ(Get<engine::Image>(Line("Capacity", "Bar/Fill")).fillAmount(), 1.0f);
    EXPECT_TRUE(logs.Errors().empty()) << ::testing::PrintToString(logs.Errors());

    // A level past the end of the price list, however it comes, is maxed rather than a throw.
    int upgrades = 0;
    // Capacity has two levels to buy, so level 5 lies beyond its prices. The property must report
    // itself maxed, and Upgrade must not run the counting action.
    const UpgradableProperty past(
        l(), UpgradeKind::Capacity, [&] { ++upgrades; }, 5, 1.0f);
    EXPECT_TRUE(past.isMaxed());
    past.Upgrade();
    EXPECT_EQ(upgrades, 0);
}

// Drives the income text through the workshop's payment event: shown at once, kept rising by a
// second payment, hidden at the end, and no longer subscribed once its object is destroyed.
TEST_F(UpgradePopupTest, TheIncomePopUpShowsEachPaymentAndLetsGoWhenDestroyed) {
    const std::string pop = "WIncome/Pop";
    EXPECT_FALSE(Object(pop).activeSelf());
    w().SendIncomeHandledEvent();
    EXPECT_TRUE(Object(pop).activeSelf());
    EXPECT_EQ(TextOf(pop), "+10 ");
    Run(50);
    // Half a second into the animation. A restart would put the text back at its starting height,
    // so a greater height after the next payment shows that it went on.
    const glm::vec3 risen = Object(pop).transform().localPosition();
    w().SendIncomeHandledEvent(); // while it shows: only the text changes
    Run(1);
    EXPECT_GT(Object(pop).transform().localPosition().y, risen.y) << "the animation was not restarted";
    // 50 + 1 + 60 frames put this 1.11 s after the first payment, past the end of the animation.
    Run(60);
    EXPECT_FALSE(Object(pop).activeSelf()) << "hidden at the animation's end";

    // Counted before the widget is destroyed, so exactly one listener fewer shows that it removed
    // itself and left the others in place.
    const std::size_t listeners = w().OnIncomeHandledEvent.Count();
    world->Destroy(Object("WIncome"));
    Run(1);
    EXPECT_EQ(w().OnIncomeHandledEvent.Count(), listeners - 1);
    // Raised once more with the widget gone; the event must not call into the destroyed object.
    w().SendIncomeHandledEvent();
}

} // namespace
