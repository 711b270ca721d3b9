// The interface played end to end through touches alone: a grant from the settings, a held buy
// button in the upgrade popup, the build popup, and what a relaunch finds saved.
#include "tests/ui/UISceneFixture.h"

#include "core/WorkshopState.h"
#include "production/WorkshopInfo.h"

namespace {

using Kelvane::Tools::BigNumber;

class InterfaceSceneTest : public UISceneFixture {};

TEST_F(InterfaceSceneTest, TouchesGrantCryptoHoldABuyButtonForASecondAndBuildAWorkshop) {
    TapControl("UICanvas/ScreenGameplay/Settings");
    // Three taps on the title of the settings are what brings the grant.
    for (int i = 0; i < 3; ++i)
        TapControl(std::string(kSettings) + "/Panel/Title");
    TapControl(std::string(kSettings) + "/Panel/Close");
    ASSERT_EQ(Crypto(), "10001000");
    EXPECT_FALSE(map->heldOff());

    TapWorld("W");
    ASSERT_TRUE(Object(kUpgrades).activeSelf());
    EXPECT_TRUE(map->heldOff());
    const glm::vec2 buy = ScreenOfControl(std::string(kUpgrades) + "/Panel/Speed/Buy");
    src().FingerDown(1, buy);
    // That is one click at the press and fourteen from 0.6 to 0.99 s in steps of 0.03: fifteen
    // purchases.
    Run(100); // one second of real time: clicks at 0, 0.6, 0.63 ... 0.99 s
    src().FingerUp(1, buy);
    Run(1);

    const WorkshopInfo& info = *assets->Find<WorkshopInfo>("WInfo");
    BigNumber spent(0);
    // The price of a level is paid to leave it, so going from 1 to 16 costs the prices of levels 1
    // to 15.
    for (int level = 1; level <= 15; ++level)
        spent += info.GetPrice(level);
    const BigNumber left = BigNumber(10001000) - spent;
    EXPECT_EQ(Get<Workshop>("W").state()->levelSpeed, 16);
    EXPECT_EQ(bank().cryptoValue(), left);
    EXPECT_EQ(TextOf(std::string(kUpgrades) + "/Panel/Speed/Bar/Level"), "16");
    // Level 16 lies between the marks at 10 and 30, which bound the bar.
    EXPECT_EQ(TextOf(std::string(kUpgrades) + "/Panel/Speed/Min"), "10 lvl");
    EXPECT_EQ(TextOf(std::string(kUpgrades) + "/Panel/Speed/Max"), "30 lvl");
    int progress = 0;
    for (const auto& e : analytics.events)
        progress += e.name == "progress";
    // One event per purchase, so a held button reports the same as separate clicks.
    EXPECT_EQ(progress, 15);

    TapControl(std::string(kUpgrades) + "/Panel/Close");
    EXPECT_FALSE(Object(kUpgrades).activeSelf());
    EXPECT_FALSE(map->heldOff());

    TapWorld("U");
    ASSERT_TRUE(Object(kBuild).activeSelf());
    TapControl(std::string(kBuild) + "/Panel/Build");
    // At a hundredth of a second per frame this is 1.2 s, enough for the building to finish.
    Run(120);
    EXPECT_TRUE(Get<Workshop>("U").state()->isBuilt);
    EXPECT_FALSE(map->heldOff());

    // From here the values come from the save: the level, the built workshop, and the balance less
    // the 500 the building cost.
    Restart();
    EXPECT_EQ(Get<Workshop>("W").state()->levelSpeed, 16);
    EXPECT_TRUE(Get<Workshop>("U").state()->isBuilt);
    EXPECT_EQ(bank().cryptoValue(), left - BigNumber(500));
    // The expected text is made with the same format from the exact balance, so the counter is
    // checked without a fixed string.
    EXPECT_EQ(TextOf("UICanvas/ScreenGameplay/Crypto/Value"),
              (left - BigNumber(500)).ToString(BigNumber::FORMAT_XXX_X_C));
}

} // namespace
