/*
 * Drives the rubbish rules through a simulated world: choosing the nearest pile, paying and
 * counting a clean, laying out zones from placed piles or a grid, and showing bars and income
 * pop-ups. A test usually makes the manager, then a zone, takes its piles with Piles, and acts on
 * them directly. Zones share one cleaned count, kept in the game storage and read from the
 * RUBBISH_DATA text, so a test that needs a saved count writes it before MakeManager. Destroyed
 * objects stay until the frame ends, so world->Step marks the point after which earlier pile
 * pointers may be stale.
 */
#include "tests/robots/RubbishFixture.h"

#include "core/GameStorage.h"
#include "engine/SceneLoader.h"
#include "tests/support/MessageOf.h"

#include <gmock/gmock.h>

using Kelvane::Tools::BigNumber;
using ::testing::ElementsAre;

namespace {

class RubbishTest : public RubbishFixture {};

TEST_F(RubbishTest, NearestFreePileSkipsBusyEmptiedAndDestroyedPilesAndTiesGoToTheLaterPile) {
    MakeManager();
    // 0 and 1 at the same distance; 2 nearest but busy; 3 emptied; 4 nearest of all but destroyed.
    RubbishZone& zone =
        PlacedZone("Zone", {{3, 0, 0}, {-3, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, 0.5f}, {9, 0, 0}});
    // This list is taken once and not refreshed. After the step below, entries 3 and 4 point at
    // piles that are gone, so only the other indices may be used from there on.
    std::vector<Rubbish*> piles = Piles(zone);
    ASSERT_EQ(piles.size(), 6u);
    engine::Transform& origin = world->CreateObject("Origin").transform();

    // With every pile still free, the one at distance 0.5 wins over those at 1, 1 and 3.
    EXPECT_EQ(zone.GetNearestFreeRubbish(origin), piles[4]);
    piles[2]->SetClaimed(true);
    piles[3]->Clean(100);
    world->Destroy(piles[4]->sceneObject());
    // Destruction takes effect at the end of the frame, so the step is what really removes the
    // destroyed pile before the next search.
    world->Step(0.1f);
    EXPECT_EQ(zone.GetNearestFreeRubbish(origin), piles[1]) << "a tie goes to the later pile";

    // Claiming the winner each time uncovers the next candidate: first the other pile at distance
    // 3, then the one at 9.
    piles[1]->SetClaimed(true);
    EXPECT_EQ(zone.GetNearestFreeRubbish(origin), piles[0]);
    piles[0]->SetClaimed(true);
    EXPECT_EQ(zone.GetNearestFreeRubbish(origin), piles[5]);
    // Pile 5 is still free here, but it lies 19991 units away, so the range limit alone gives the
    // null answer.
    origin.SetPosition({20000, 0, 0}); // beyond 10000 units nothing is found
    EXPECT_EQ(zone.GetNearestFreeRubbish(origin), nullptr);
}

TEST_F(RubbishTest, TheEmptyingCleanPaysOnceCountsOnceAndRaisesStateBeforeCleaned) {
    MakeManager();
    // The pile holds 10 and the zone pays 7, so the numbers below are 10 - 8 = 2 left with no pay,
    // then 2 - 3 = -1 with the pay of 7.
    RubbishZone& zone = PlacedZone("Zone", {{0, 0, 0}}, 10, 7);
    Rubbish& pile = *Piles(zone)[0];
    world->Step(0.1f);
    const BigNumber before = Crypto();
    pile.Clean(8);
    EXPECT_EQ(pile.state().filledAmount, 2);
    EXPECT_EQ(Crypto(), before);

    std::vector<std::string> order;
    // Both listeners write to one list, so the list proves the order of the two events and not
    // just that each was raised. They are subscribed after the first clean, which therefore leaves
    // no entry.
    pile.OnStateChangedEvent.Subscribe(
        [&](Rubbish& r) { order.push_back("state " + std::to_string(r.state().filledAmount)); });
    pile.OnRubbishCleanedEvent.Subscribe([&](Rubbish&) { order.push_back("cleaned"); });
    pile.Clean(3);
    EXPECT_THAT(order, ElementsAre("state -1", "cleaned"));
    // The amount is not clamped at zero, while the normalized progress is: a reader of the state
    // must expect a negative value after an overshooting clean.
    EXPECT_EQ(pile.state().filledAmount, -1);
    EXPECT_FLOAT_EQ(pile.cleanProgressNormalized(), 0.0f);
    EXPECT_EQ(Crypto(), before + BigNumber(7));
    EXPECT_EQ(zone.rubbishCeared, 1);

    // Still readable until the frame ends: a second clean pays and counts nothing.
    pile.Clean(3);
    EXPECT_EQ(Crypto(), before + BigNumber(7));
    EXPECT_EQ(zone.rubbishCeared, 1);
    // The repeated clean raises neither event again, so listeners see the emptying once.
    EXPECT_EQ(order.size(), 2u);
    world->Step(0.1f);
    // The stored text is checked after the step, and the emptied pile has left the zone by then as
    // well.
    EXPECT_THAT(SavedRubbish(), ::testing::HasSubstr(R"("rubbishCleared":1)"));
    EXPECT_TRUE(Piles(zone).empty());
}

TEST_F(RubbishTest, TwoZonesAddToOneCountInsteadOfOverwritingEachOther) {
    // Starting from 10 rather than 0 shows that new cleans add to what was saved.
    store.SetString("RUBBISH_DATA", R"({"isDefault":false,"rubbishCleared":10})");
    MakeManager();
    RubbishZone& a = PlacedZone("A", {{0, 0, 0}, {1, 0, 0}});
    RubbishZone& b = PlacedZone("B", {{5, 0, 0}});
    // The cleans alternate between the zones on purpose. If each zone counted from its own copy of
    // 10, the writes would be 11, 11 and 12, and the last would hide a clean; a shared count gives
    // 13.
    Piles(a)[0]->Clean(100);
    Piles(b)[0]->Clean(100);
    Piles(a)[1]->Clean(100);
    EXPECT_EQ(GameManager::instance->gameStorage->rubbishData.rubbishCleared, 13);
    // Zone a made the last clean, so its own copy must have caught up with the clean made in b,
    // too.
    EXPECT_EQ(a.rubbishCeared, 13);
}

TEST_F(RubbishTest, APileWithoutZoneOrWithAFailingPayStillCountsAndRaisesCleaned) {
    MakeManager();
    world->Step(0.1f);
    engine::SceneObject& loose = world->CreateObject("Loose");
    // This pile is added to a bare object, so no zone stands behind it to supply a pay.
    Rubbish& pile = loose.AddComponent<Rubbish>();
    RubbishZone& zone = PlacedZone("Zone", {{0, 0, 0}});
    int cleaned = 0;
    pile.OnRubbishCleanedEvent.Subscribe([&](Rubbish&) { ++cleaned; });
    Piles(zone)[0]->OnRubbishCleanedEvent.Subscribe([&](Rubbish&) { ++cleaned; });
    // The bank raises this event when its state changes, so the throw happens in the middle of
    // paying for the zone's pile. The steps after the pay, counting and raising the cleaned event,
    // must still run.
    Bank::instance().OnBankStateChangedEvent.Subscribe(
        [](Bank&) { throw std::runtime_error("listener broke"); });
    // The sink is made after the setup, so the two errors counted below come from the two cleans
    // alone.
    engine::CapturingLogSink log;

    pile.Clean(100);
    Piles(zone)[0]->Clean(100);
    EXPECT_EQ(cleaned, 2);
    EXPECT_EQ(GameManager::instance->gameStorage->rubbishData.rubbishCleared, 2);
    EXPECT_EQ(log.Errors().size(), 2u);
}

TEST_F(RubbishTest, TheGridSkipsTheSavedCountInVisitingOrderAndNeverVisitsColumnZero) {
    // The four saved cleans use up cells (0,3), (0,2), (0,1) and (1,3), because each row is
    // visited from its highest column down to 1. Cells (1,2), (1,1), (2,3), (2,2) and (2,1)
    // remain.
    store.SetString("RUBBISH_DATA", R"({"isDefault":false,"rubbishCleared":4})");
    MakeManager();
    // 3 rows of columns 3, 2, 1; the first row and the first cell of the second row stay empty.
    RubbishZone& zone = GridZone("Grid", {3, 4}, -1);
    ASSERT_TRUE(zone.isInitialized());
    std::vector<glm::vec3> at;
    // The positions are compared in list order, so this also fixes the order in which piles are
    // built. For example, cell (1,2) from origin (-2, 0, -1.5) lands at (0, 0, -0.5).
    for (Rubbish* pile : Piles(zone)) {
        at.push_back(pile->transform().position());
        EXPECT_EQ(pile->rubbishZone.get(), &zone);
    }
    // origin = (-4 * 0.5, 0, -3 * 0.5); cell (i, j) at origin + (j, 0, i).
    EXPECT_THAT(at, ElementsAre(glm::vec3(0, 0, -0.5f), glm::vec3(-1, 0, -0.5f), glm::vec3(1, 0, 0.5f),
                                glm::vec3(0, 0, 0.5f), glm::vec3(-1, 0, 0.5f)));
    // Building the grid reads the count without adding the skipped cells to it.
    EXPECT_EQ(zone.rubbishCeared, 4) << "the saved count is only copied";
}

TEST_F(RubbishTest, GridBuildTable) {
    struct Case {
        const char* what;
        glm::vec2 grid;
        float emptyChance;
        int saved;
        std::size_t piles;
    };
    // The expected pile count is rows times (columns - 1), in whole parts, less the saved count
    // and never below zero. So {3, 4} gives 3 * 3 = 9, {2.7, 3.9} gives 2 * 2 = 4, and {5, 1.9}
    // gives 5 * 0 = 0.
    const Case cases[] = {
        {"no empty cell with a negative chance", {3, 4}, -1, 0, 9},
        {"every cell empty at 99", {3, 4}, 99, 0, 0},
        {"one column: no cell is visited", {5, 1.9f}, -1, 0, 0},
        {"whole parts only", {2.7f, 3.9f}, -1, 0, 4},
        {"saved count beyond the grid", {2, 3}, -1, 50, 0},
        {"a negative saved count skips nothing", {2, 3}, -1, -3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one test body, so the world and the store are rebuilt for each;
        // otherwise the piles and saved count of one case would leak into the next.
        TearDown();
        SetUp();
        store.SetString("RUBBISH_DATA",
                        R"({"isDefault":false,"rubbishCleared":)" + std::to_string(c.saved) + "}");
        // The sink is in place before the manager and the zone are made, so the single error for a
        // negative saved count is caught whichever of them reports it.
        engine::CapturingLogSink log;
        MakeManager();
        RubbishZone& zone = GridZone("Grid", c.grid, c.emptyChance);
        EXPECT_EQ(Piles(zone).size(), c.piles);
        EXPECT_EQ(log.Errors().size(), c.saved < 0 ? 1u : 0u);
    }
}

// A grid too large to lay out is refused at load with the one line; a grid of no cells loads and
// builds nothing, as before, with one warning.
TEST_F(RubbishTest, TheGridSizeIsCheckedAtLoad) {
    struct Case {
        const char* grid;
        bool buildAtStart;
        float emptyChance;
        std::string refused; // the load's message; empty when it loads
        std::string warning; // the one warning when it loads; empty for none
        std::size_t piles;
    };
    const std::string at = "grid.json: object 'Zone', component 'RubbishZone', field 'gridSize': ";
    const std::string noPiles =
        " builds no piles: a grid needs gridSize.x of 1 or more and gridSize.y of 2 or more";
    // The limit applies to rows times (columns - 1): 100000 * 99999 = 9999900000 is refused, while
    // 512 * 512 = 262144 is exactly the limit and loads. That case uses a chance of 99 so no piles
    // are built. 2147483647 is reported as 2147483648 because a float cannot hold it exactly. An
    // oversized grid is refused even when it is not built at start, but the warning about no piles
    // is given only when it is.
    const Case cases[] = {
        {"[100000, 100000]", true, -1,
         at + "[100000, 100000] lays out 9999900000 cells, more than the 262144 a grid may have", "", 0},
        {"[2147483647, 2]", true, -1,
         at + "[2147483648, 2] lays out 2147483648 cells, more than the 262144 a grid may have", "", 0},
        {"[100000, 100000]", false, -1,
         at + "[100000, 100000] lays out 9999900000 cells, more than the 262144 a grid may have", "", 0},
        {"[512, 513]", true, 99, "", "", 0},
        {"[3, 4]", true, -1, "", "", 9},
        {"[0, 0]", true, -1, "", at + "[0, 0]" + noPiles, 0},
        {"[-1, 5]", true, -1, "", at + "[-1, 5]" + noPiles, 0},
        {"[3, 1.9]", true, -1, "", at + "[3, 1.9]" + noPiles, 0},
        {"[1e30, 1]", true, -1, "", at + "[1e+30, 1]" + noPiles, 0},
        {"[0, 0]", false, -1, "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.grid) + (c.buildAtStart ? " built at start" : " not built"));
        TearDown();
        SetUp();
        // The scene goes through the loader as text because the size check belongs to loading;
        // setting the fields in code would pass it by.
        const std::string scene =
            R"({"templates": [{"id": "Pile", "object": {"name": "Pile", "components": [{"type": "Rubbish"}]}}],
            "objects": [{"name": "GameManager", "components": [{"type": "GameManager"}]},
            {"name": "Zone", "components": [{"type": "RubbishZone", "fields": {"rubbishTemplates2x2": ["Pile"],
            "rubbishTemplates2x4": ["Pile"], "rubbishTemplates4x4": ["Pile"], "buildAtStart": )" +
            std::string(c.buildAtStart ? "true" : "false") + R"(, "gridSize": )" + c.grid +
            R"(, "chanceForEmptyCell": )" + std::to_string(c.emptyChance) + "}}]}]}";
        engine::CapturingLogSink log;
        const std::string message =
            MessageOf([&] { engine::SceneLoader::LoadText(*world, assets, scene, "grid.json"); });
        // MessageOf yields the text "(no exception)" when the call returns normally, so one
        // comparison covers both loaded and refused scenes.
        EXPECT_EQ(message, c.refused.empty() ? "(no exception)" : c.refused);
        if (!c.refused.empty()) {
            EXPECT_EQ(world->objectCount(), 0u) << "nothing of a refused scene is kept";
            // A refused scene leaves no Zone object to look up, so the remaining checks apply only
            // to scenes that loaded.
            continue;
        }
        std::vector<std::string> warnings;
        for (const auto& entry : log.entries())
            if (entry.level == engine::LogLevel::Warning)
                warnings.push_back(entry.message);
        EXPECT_EQ(warnings, c.warning.empty() ? std::vector<std::string>{} : std::vector{c.warning});
        EXPECT_TRUE(log.Errors().empty());
        EXPECT_EQ(Piles(*world->Find("Zone")->GetComponent<RubbishZone>()).size(), c.piles);
    }

    // Set in code, past the load's check: the build refuses with one error and lays out nothing.
    TearDown();
    SetUp();
    engine::CapturingLogSink log;
    MakeManager();
    // GridZone gives the size straight to the component, so this reaches the second guard, the one
    // in the build itself.
    RubbishZone& zone = GridZone("Grid", {100000, 100000}, -1);
    EXPECT_EQ(log.Errors(), std::vector<std::string>{
                                "RUBBISH ZONE (Grid): gridSize [100000, 100000] has more than 262144 cells"});
    EXPECT_TRUE(Piles(zone).empty());
}

TEST_F(RubbishTest, DefaultChancesGiveSets2x2To80Then2x4To95Then4x4) {
    RubbishZone& zone = world->CreateObject("Z").AddComponent<RubbishZone>();
    using S = RubbishZone::TemplateSet;
    // The default chances act as running upper bounds, each inclusive: up to 80 picks 2x2, above
    // that up to 95 picks 2x4, and up to 100 picks 4x4. The pairs sit on both sides of each bound.
    const std::pair<float, S> cases[] = {{0, S::Set2x2},  {80, S::Set2x2}, {81, S::Set2x4},
                                         {95, S::Set2x4}, {96, S::Set4x4}, {100, S::Set4x4}};
    for (auto [r, set] : cases)
        EXPECT_EQ(zone.TemplateSetFor(r), set) << r;
    // With no share left for 4x4, a roll of 100 lies past every bound and would have no set
    // without the fallback.
    zone.chance4x4 = 0; // the rest falls back to 2x2
    EXPECT_EQ(zone.TemplateSetFor(100), S::Set2x2);
}

TEST_F(RubbishTest, AnEmptyTemplateSetIsReportedWithTheZoneAndTheSet) {
    engine::CapturingLogSink log;
    MakeManager();
    // The callback changes the zone before its grid is built. With chance2x2 at 100 the emptied
    // set is the one chosen.
    GridZone("Grid", {2, 3}, -1, [](RubbishZone& z) {
        z.rubbishTemplates2x2.clear();
        z.chance2x2 = 100;
    });
    // The grid has 2 * 2 = 4 cells to fill, yet the missing templates are reported once, not per
    // cell.
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(log.Errors()[0], "RUBBISH ZONE (Grid): the template set rubbishTemplates2x2 is empty");
}

TEST_F(RubbishTest, AZoneMadeBeforeTheManagerInitialisesAtTheGameStart) {
    // The zone is made first here, the reverse of the other grid tests, so it has to wait for the
    // game start instead of building at once.
    RubbishZone& zone = GridZone("Grid", {2, 3}, -1);
    EXPECT_FALSE(zone.isInitialized());
    MakeManager();
    world->Step(0.1f);
    EXPECT_TRUE(zone.isInitialized());
    EXPECT_EQ(Piles(zone).size(), 4u);
}

TEST_F(RubbishTest, TheMapSearchesItsFirstZoneAndAnswersNothingWithoutOne) {
    MakeManager();
    RubbishZone& first = PlacedZone("First", {{5, 0, 0}});
    RubbishZone& second = PlacedZone("Second", {{0, 0, 0}});
    engine::Transform& origin = world->CreateObject("Origin").transform();
    RubbishMap& map = MakeMap({&first, &second});
    EXPECT_EQ(RubbishMap::instance.get(), &map);
    // The origin stands right on the second zone's pile, and the first zone's pile 5 units away is
    // still the answer: later zones are not searched.
    EXPECT_EQ(RubbishMap::FindFreeRubbish(origin), Piles(first)[0]);

    engine::CapturingLogSink log;
    // Making another map takes over the static instance, so the searches below go to the map
    // without zones.
    RubbishMap& empty = MakeMap({});
    EXPECT_EQ(RubbishMap::instance.get(), &empty);
    EXPECT_EQ(RubbishMap::FindFreeRubbish(origin), nullptr);
    // The search is repeated to show that the error is logged on the first failure only, while the
    // null answer stays the same.
    EXPECT_EQ(RubbishMap::FindFreeRubbish(origin), nullptr);
    EXPECT_EQ(log.Errors().size(), 1u) << "said once";
    world->Destroy(empty.sceneObject());
    world->Step(0.1f);
    // With the current map destroyed the static search still returns null rather than failing, and
    // the earlier map does not take its place.
    EXPECT_EQ(RubbishMap::FindFreeRubbish(origin), nullptr);
}

// ---- The display: bars and pop-ups.

class RubbishUITest : public RubbishFixture {};

TEST_F(RubbishUITest, BarsFollowTheirPileAndThePoolGrowsToSixBars) {
    MakeManager();
    RubbishUI& ui = MakeRubbishUI();
    RubbishZone& zone =
        PlacedZone("Zone", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}});
    for (Rubbish* pile : Piles(zone))
        pile->SetBusy(true);
    // Each busy pile holds a bar of its own, so six busy piles need six bars and leave none free.
    EXPECT_EQ(ui.barsPool()->capacity(), 6);
    EXPECT_EQ(ui.barsPool()->GetFreeElementsCount(), 0);

    Rubbish& pile = *Piles(zone)[0];
    RubbishProgressBar* bar = ui.BarOf(pile);
    ASSERT_NE(bar, nullptr);
    // The pile holds 10 by default here, so cleaning 6 leaves 4: the filler stands at 4 / 10 = 0.4
    // and the text at "4".
    pile.Clean(6);
    EXPECT_FLOAT_EQ(bar->imgFillerAmount, 0.4f);
    EXPECT_EQ(bar->textRubbishValue, "4");

    pile.SetBusy(false);
    // A bar goes back to the pool by being switched off, and the free count below reflects that.
    EXPECT_FALSE(bar->sceneObject().activeSelf());
    pile.SetBusy(false); // a second release changes nothing
    EXPECT_EQ(ui.barsPool()->GetFreeElementsCount(), 1);
}

TEST_F(RubbishUITest, TwoPilesAtOneSpotEachKeepTheirBar) {
    MakeManager();
    RubbishUI& ui = MakeRubbishUI();
    // Equal positions rule out finding a bar by place; the bar must belong to the pile itself, or
    // releasing a would take b's bar.
    RubbishZone& zone = PlacedZone("Zone", {{2, 0, 2}, {2, 0, 2}});
    Rubbish& a = *Piles(zone)[0];
    Rubbish& b = *Piles(zone)[1];
    a.SetBusy(true);
    b.SetBusy(true);
    ASSERT_NE(ui.BarOf(a), ui.BarOf(b));
    a.SetBusy(false);
    ASSERT_NE(ui.BarOf(b), nullptr);
    EXPECT_TRUE(ui.BarOf(b)->sceneObject().activeSelf());
    EXPECT_EQ(ui.BarOf(b)->rubbish(), &b);
}

TEST_F(RubbishUITest, AnEmptiedPileHidesItsBarAndTheReleaseDoesNotHideTheBarOfTheNextPile) {
    MakeManager();
    RubbishUI& ui = MakeRubbishUI();
    RubbishZone& zone = PlacedZone("Zone", {{0, 0, 0}, {1, 0, 0}});
    Rubbish& a = *Piles(zone)[0];
    Rubbish& b = *Piles(zone)[1];
    // The one bar in use is handed from the emptied pile to the next before the first is released.
    for (RubbishProgressBar* extra : ui.barsPool()->GetAllElements())
        extra->sceneObject().SetActive(true);
    ui.barsPool()->GetAllElements()[0]->sceneObject().SetActive(false);
    a.SetBusy(true);
    RubbishProgressBar* bar = ui.BarOf(a);
    // Emptying the pile frees its bar at once, before the pile is set not busy. No step follows,
    // so a stays usable for the late release below.
    a.Clean(100);
    EXPECT_FALSE(bar->sceneObject().activeSelf());
    EXPECT_EQ(bar->rubbish(), nullptr);
    b.SetBusy(true);
    EXPECT_EQ(ui.BarOf(b), bar);
    // This release arrives after the bar has passed to b. It has to be ignored, or b would lose
    // its bar while still busy.
    a.SetBusy(false);
    EXPECT_TRUE(bar->sceneObject().activeSelf());
    EXPECT_EQ(bar->rubbish(), &b);
}

TEST_F(RubbishUITest, TheIncomePopUpShowsTheAmountTwoUnitsAboveThePile) {
    MakeManager();
    RubbishUI& ui = MakeRubbishUI();
    // The pay of 1500 is chosen so that the shortened form, 1.5 with its word, shows in the text.
    RubbishZone& zone = PlacedZone("Zone", {{3, 0, 4}}, 10, 1500);
    Piles(zone)[0]->Clean(10);
    std::vector<RubbishIncome*> shown = ui.fxIncomePool()->GetAllActiveElements();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->textValue, "1.5Thousands");
    EXPECT_EQ(shown[0]->transform().position(), glm::vec3(3, 2, 4));
    // Without an animation the pop-up is put away after its fallback lifetime, silently.
    engine::CapturingLogSink log;
    // Sixteen steps of 0.1 cover 1.6 seconds, enough for the fallback lifetime to run out. All
    // five pop-ups are then free again.
    for (int i = 0; i < 16; ++i)
        world->Step(0.1f);
    EXPECT_EQ(ui.fxIncomePool()->GetFreeElementsCount(), 5);
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(RubbishUITest, APopUpWhoseAnimationNeverEndsIsPutAwayAfterItsClipWithOneWarning) {
    // Both passes expect the same timing and differ only in the warning, so the fallback is shown
    // to match the normal end of the clip.
    for (bool reportsEnd : {true, false}) {
        SCOPED_TRACE(reportsEnd ? "the clip reports its end" : "the clip never reports its end");
        TearDown();
        SetUp();
        auto c = std::make_unique<engine::AnimatorController>();
        engine::AnimatorState rise{"Rise", 1.0f, false, 1.0f, {}};
        // The end event is added before the state is copied into the controller; adding it to rise
        // afterwards would not reach the stored copy.
        if (reportsEnd)
            rise.events.push_back({1.0f, RubbishIncome::ANIMATION_OVER_EVENT, "", 0});
        c->states.push_back(rise);
        c->defaultState = "Rise";
        engine::AnimatorController& controller =
            assets.Add("income_" + std::to_string(reportsEnd), std::move(c));
        MakeManager();
        RubbishUI& ui = MakeRubbishUI(&controller);
        engine::CapturingLogSink log;
        ui.ShowIncome("5C", {0, 0, 0});
        // After 0.9 seconds the one-second clip is still running, so one of the five pop-ups is in
        // use. Three more steps reach 1.2 seconds, past its end.
        for (int i = 0; i < 9; ++i)
            world->Step(0.1f);
        EXPECT_EQ(ui.fxIncomePool()->GetFreeElementsCount(), 4);
        for (int i = 0; i < 3; ++i)
            world->Step(0.1f);
        EXPECT_EQ(ui.fxIncomePool()->GetFreeElementsCount(), 5);
        std::size_t warnings = 0;
        for (const auto& e : log.entries())
            warnings += e.level == engine::LogLevel::Warning;
        EXPECT_EQ(warnings, reportsEnd ? 0u : 1u);
        // Shown again, it plays again.
        ui.ShowIncome("6C", {0, 0, 0});
        // The free count falls to 4 again, so putting a pop-up away by either route leaves it fit
        // to be shown once more.
        EXPECT_EQ(ui.fxIncomePool()->GetFreeElementsCount(), 4);
    }
}

} // namespace
