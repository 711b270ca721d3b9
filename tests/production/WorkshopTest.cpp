/*
 * Steps a workshop through its life frame by frame (unbuilt, building, idle, working, levelled up,
 * restarted) and checks balance, zones, widgets, saved JSON and event order at chosen frames. A
 * test first adjusts info or the store, then calls MakeBuilderWorkshop, which reads them, then
 * subscribes to events, and then drives time with world->Step. The Bank singleton, the
 * ProductionHooks callbacks and the static build event live outside the world, so replacing the
 * world does not reset them. Many expected values depend on exact frame counts, because a change
 * of behaviour or the end of a build takes a frame of its own.
 */
#include "WorkshopFixture.h"

#include "core/WorkshopsRegister.h"
#include "engine/Log.h"
#include "engine/ui/Image.h"
#include "production/ProgressBarWorkshop.h"
#include "production/WorkShopLevelUpAnimator.h"

#include <nlohmann/json.hpp>

using Kelvane::Tools::BigNumber;

namespace {

// Turns the concrete type of the behaviour into a short tag that tests can compare. The casts are
// tried in order and the first match wins; a null pointer fails each cast and so gives "none".
std::string BehaviorName(const WorkshopBehavior* b) {
    if (dynamic_cast<const WorkshopBehaviorIdle*>(b))
        return "idle";
    if (dynamic_cast<const WorkshopBehaviorWork*>(b))
        return "work";
    if (dynamic_cast<const WorkshopBehaviourNotBuilt*>(b))
        return "notBuilt";
    if (dynamic_cast<const WorkshopBehaviourBuildInProgress*>(b))
        return "building";
    return "none";
}

// Returns the first workshop record of the saved text, which is enough while a test saves a single
// workshop. Text that is not JSON, a missing statesMap or an empty one throws, so the test fails
// instead of reading defaults.
nlohmann::json SavedState(const std::string& text) {
    return nlohmann::json::parse(text).at("statesMap").at(0);
}

class WorkshopTest : public WorkshopFixture {
protected:
    // One list shared by the handlers of different events, so the order between, say, a payment
    // and a push can be checked as well as their number.
    std::vector<std::string> events;

    // Must run after MakeBuilderWorkshop, since it subscribes to that workshop and its zones;
    // whatever they raised before the call is not in the list. A second call on the same workshop
    // would record each event twice.
    void Record() {
        // The name is read when the event fires, so an entry is the behaviour just entered, not
        // the one left.
        workshop->OnBehaviorChangedEvent.Subscribe(
            [this](Workshop& w) { events.push_back(BehaviorName(w.myBehavior())); });
        workshop->OnIncomeHandledEvent.Subscribe([this](Workshop&) { events.push_back("income"); });
        workshop->OnProductUnloadedEvent.Subscribe(
            [this](Workshop&, ICargo&) { events.push_back("product"); });
        workshop->OnLevelUpEvent.Subscribe([this](Workshop&) { events.push_back("levelUp"); });
        workshop->OnStateChangedEvent.Subscribe([this](Workshop&) { events.push_back("state"); });
        loadingZone->OnCargoPulledEvent.Subscribe(
            [this](CargoZone&, ICargo&) { events.push_back("pulled"); });
        unloadingZone->OnCargoPushedEvent.Subscribe(
            [this](CargoZone&, ICargo&, int) { events.push_back("pushed"); });
    }
    // The recorded events without the per-frame state changes.
    std::vector<std::string> Milestones() const {
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e != "state")
                out.push_back(e);
        return out;
    }
};

TEST_F(WorkshopTest, BuiltByDefaultWorkshopRunsOneCycleAndPaysOncePerProduct) {
    engine::CapturingLogSink log;
    MakeBuilderWorkshop();
    engine::SceneObject& barObject = world->CreateObject("ProgressBar");
    auto& filler = barObject.AddComponent<engine::Image>();
    auto& bar = barObject.AddComponentWith<ProgressBarWorkshop>([&](ProgressBarWorkshop& b) {
        b.workshop = workshop;
        b.imgFiller = &filler;
    });
    // Two items: the first feeds the cycle under test, the second proves at the end that another
    // cycle starts unprompted.
    loadingZone->PushCargo();
    loadingZone->PushCargo();
    Record();
    ASSERT_EQ(BehaviorName(workshop->myBehavior()), "idle");
    EXPECT_FLOAT_EQ(animator->speed, 0.5f); // a 2-second run stretched over the 4-second period

    // The builder takes its input at the very start of the cycle, inside the switch to work (the
    // behaviour-changed event follows Enter).
    world->Step(1);
    EXPECT_EQ(Milestones(), (std::vector<std::string>{"pulled", "work"}));
    EXPECT_EQ(Held(*loadingZone), 1);

    world->Step(1);
    // The frame that switched to work added no progress, so this is the first counted second: 1 /
    // 4 = 0.25. Three more frames bring it to 1, which is why the product comes on the fifth step
    // and not the fourth.
    EXPECT_FLOAT_EQ(workshop->state()->progressNormalized, 0.25f);
    EXPECT_FLOAT_EQ(bar.imgFillerAmount, 0.25f);
    EXPECT_FLOAT_EQ(filler.fillAmount(), 0.25f);
    world->Step(1);
    world->Step(1);
    EXPECT_EQ(Crypto(), BigNumber(1000));
    EXPECT_EQ(Held(*unloadingZone), 0);

    // The run's end reports the product out: paid, pushed, announced, back to idle.
    world->Step(1);
    EXPECT_EQ(Milestones(),
              (std::vector<std::string>{"pulled", "work", "income", "pushed", "product", "idle"}));
    EXPECT_EQ(events[events.size() - 2], "state"); // leaving work resets the progress and says so
    EXPECT_EQ(Crypto(), BigNumber(1010));
    EXPECT_EQ(Held(*unloadingZone), 1);
    EXPECT_EQ(log.Count("HANDLE unload"), 1u);
    EXPECT_FLOAT_EQ(workshop->state()->progressNormalized, 0.0f);
    EXPECT_FLOAT_EQ(bar.imgFillerAmount, 0.0f);
    EXPECT_FLOAT_EQ(filler.fillAmount(), 0.0f);

    // More cargo waits, so the next frame starts the next cycle.
    events.clear();
    world->Step(1);
    EXPECT_EQ(Milestones(), (std::vector<std::string>{"pulled", "work"}));
    EXPECT_EQ(Held(*loadingZone), 0);
    EXPECT_EQ(Crypto(), BigNumber(1010));
}

TEST_F(WorkshopTest, FullUnloadingZoneHoldsTheProductBackWithoutPaying) {
    engine::CapturingLogSink log;
    // With these arguments the one item pushed by hand below is enough to fill the unloading zone.
    MakeBuilderWorkshop(3, 1);
    loadingZone->PushCargo();
    unloadingZone->PushCargo();
    // Recording starts only after the unloading zone is filled by hand, otherwise that push would
    // show up as "pushed" and break the comparisons below.
    Record();

    // Frame 1 starts the work, frames 2 to 5 complete the 4 seconds, and frames 6 to 8 retry
    // against the full zone.
    for (int i = 0; i < 8; ++i)
        world->Step(1);
    EXPECT_EQ(BehaviorName(workshop->myBehavior()), "work");
    EXPECT_EQ(Milestones(), (std::vector<std::string>{"pulled", "work"}));
    EXPECT_EQ(Crypto(), BigNumber(1000));
    EXPECT_EQ(log.Count("HANDLE unload"), 0u);

    // A freed slot lets the held product out on the next frame, paid once.
    unloadingZone->PullCargo();
    world->Step(1);
    EXPECT_EQ(Milestones(),
              (std::vector<std::string>{"pulled", "work", "income", "pushed", "product", "idle"}));
    EXPECT_EQ(Crypto(), BigNumber(1010));
    EXPECT_EQ(Held(*unloadingZone), 1);
    // One more frame shows that the payment is not repeated once the held product is out.
    world->Step(1);
    EXPECT_EQ(Crypto(), BigNumber(1010));
}

// An output zone without cargo templates has no product to give: the finished cycle waits, saying
// why, and is not paid on each frame that tries again.
TEST_F(WorkshopTest, AnOutputZoneWithoutProductsIsNeverPaidFor) {
    MakeBuilderWorkshop();
    engine::SceneObject& zoneObject = world->CreateObject("Bare");
    engine::SceneObject& slot = world->CreateObject("Slot", &zoneObject.transform());
    CargoZone& bare = zoneObject.AddComponentWith<CargoZone>([&](CargoZone& z) {
        z._id = "bare";
        z.saveState = false;
        z.slots = {engine::Ref<CargoSlot>(&slot.AddComponent<CargoSlot>())};
    });
    // Swapped in after the workshop was made, so the cycle below finds an output zone that has a
    // free slot but nothing to put in it.
    workshop->unloadingZone = &bare;
    loadingZone->PushCargo();
    engine::CapturingLogSink log;
    for (int i = 0; i < 14; ++i) // the 4-second cycle and a few retries
        world->Step(0.5f);
    EXPECT_EQ(Crypto(), BigNumber(1000));
    // Several errors show that the unloading was tried again on later frames; the lower bound
    // leaves the exact number of retries open.
    EXPECT_GE(log.Errors().size(), 3u);
    EXPECT_EQ(log.Count("HANDLE unload"), 0u);
    EXPECT_TRUE(workshop->state()->cargoInProcess) << "the item stays in process";
}

TEST_F(WorkshopTest, BuildCountsDownAndEndsOnTheFrameThatFindsTheTimeUp) {
    info->isBuildedByDefault = false;
    int built = 0;
    // The event is static and outlives this test's workshop, while the handler holds a reference
    // to the local counter. It therefore has to be unsubscribed before the test returns.
    auto sub = Workshop::OnWorkshopBuildedEvent.Subscribe([&](Workshop&) { ++built; });
    MakeBuilderWorkshop();
    Record();
    EXPECT_TRUE(workshop->IsReadyToBuild());
    EXPECT_TRUE(priceWidget->sceneObject().activeSelf());
    EXPECT_EQ(priceWidget->textPrice->text, BigNumber(500).ToString());
    EXPECT_FALSE(loaderObject->activeSelf());

    // This frame matters for the count: its 0.25 s is the share that StartBuilding takes at once.
    world->Step(0.25f);
    EXPECT_EQ(BehaviorName(workshop->myBehavior()), "notBuilt");
    const int savesBefore = store.saves;
    workshop->StartBuilding();
    EXPECT_EQ(Crypto(), BigNumber(500));
    EXPECT_EQ(store.saves, savesBefore) << "written at the end of the frame";
    EXPECT_FALSE(priceWidget->sceneObject().activeSelf());
    EXPECT_TRUE(progressWidget->sceneObject().activeSelf());
    workshop->StartBuilding(); // a second confirmation charges nothing
    EXPECT_EQ(Crypto(), BigNumber(500));

    // 0.25 s per frame; the first share was taken when the build started.
    std::vector<std::string> shown{progressWidget->textSecondsRemaining->text};
    // The 0.25 s taken at the start plus 19 x 0.25 s makes exactly the 5 s of the build. At frame
    // 8 the count is 0.25 + 9 x 0.25 = 2.5 s.
    for (int frame = 0; frame < 19; ++frame) {
        world->Step(0.25f);
        if (frame == 0) {
            EXPECT_EQ(store.saves, savesBefore + 1); // the payment and the pending build in one write
            EXPECT_TRUE(SavedState(SavedWorkshops()).at("buildStarted").get<bool>());
        }
        if (frame == 8) { // 2.5 s left rounds to even
            EXPECT_EQ(progressWidget->textSecondsRemaining->text, "2 s");
        }
        // Only changes of the text are kept, so repeated values collapse into one entry, while a
        // countdown that jumped back up would leave an extra one.
        if (shown.back() != progressWidget->textSecondsRemaining->text)
            shown.push_back(progressWidget->textSecondsRemaining->text);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"5 s", "4 s", "3 s", "2 s", "1 s", "0 s"}));
    EXPECT_FLOAT_EQ(progressWidget->fillImage->fillAmount(), 1.0f);
    EXPECT_EQ(BehaviorName(workshop->myBehavior()), "building");
    EXPECT_TRUE(buildVisualization->activeSelf());
    // The bar is full, yet the build is not over: reaching 5 s and noticing it happen on different
    // frames.
    EXPECT_EQ(built, 0);
    EXPECT_FALSE(workshop->state()->isBuilt);

    world->Step(0.25f);
    EXPECT_EQ(built, 1);
    EXPECT_TRUE(workshop->state()->isBuilt);
    EXPECT_FALSE(workshop->buildInProgress);
    EXPECT_FALSE(progressWidget->sceneObject().activeSelf());
    EXPECT_TRUE(loaderObject->activeSelf());
    const auto saved = SavedState(SavedWorkshops());
    EXPECT_TRUE(saved.at("isBuilt").get<bool>());
    EXPECT_FALSE(saved.contains("buildStarted")); // a finished build leaves the usual record
    workshop->StartBuilding();                    // a built workshop is never charged again
    EXPECT_EQ(Crypto(), BigNumber(500));

    // The state is already built; this further frame lets the behaviour follow it from building to
    // idle.
    world->Step(0.25f);
    EXPECT_EQ(BehaviorName(workshop->myBehavior()), "idle");
    EXPECT_FALSE(buildVisualization->activeSelf());
    // Recording began before the first frame, so the entry into notBuilt is part of the list.
    EXPECT_EQ(Milestones(), (std::vector<std::string>{"notBuilt", "building", "idle"}));
    EXPECT_EQ(Crypto(), BigNumber(500));
    Workshop::OnWorkshopBuildedEvent.Unsubscribe(sub);
}

TEST_F(WorkshopTest, UnbuiltWorkshopFollowsTheBankUntilItsBuildStarts) {
    info->isBuildedByDefault = false;
    MakeBuilderWorkshop();
    std::vector<bool> readiness;
    workshop->OnReadyToBuildEvent.Subscribe([&](Workshop&, bool ready) { readiness.push_back(ready); });
    int buildPopups = 0;
    ProductionHooks::openBuildPopup = [&](Workshop&) { ++buildPopups; };

    // 1000 - 600 leaves 400, below the build price of 500, so the workshop stops being ready and
    // hides its price.
    ASSERT_TRUE(Bank::instance().SpendCrypto(BigNumber(600)));
    EXPECT_EQ(readiness, (std::vector<bool>{false}));
    EXPECT_FALSE(priceWidget->sceneObject().activeSelf());
    // A queued click is delivered by the next Step, so the popup count is checked only after it.
    world->QueuePointer(workshop->sceneObject(), engine::PointerPhase::Click, {});
    world->Step(0.1f);
    EXPECT_EQ(buildPopups, 0);
    // With 400 in the bank the call is refused outright: no partial charge and no build in
    // progress.
    workshop->StartBuilding();
    EXPECT_EQ(Crypto(), BigNumber(400));
    EXPECT_FALSE(workshop->buildInProgress);

    // 400 + 100 equals the price exactly, and that is enough to be ready.
    Bank::instance().AddCrypto(BigNumber(100));
    EXPECT_EQ(readiness, (std::vector<bool>{false, true}));
    EXPECT_TRUE(priceWidget->sceneObject().activeSelf());
    world->QueuePointer(workshop->sceneObject(), engine::PointerPhase::Click, {});
    world->Step(0.1f);
    EXPECT_EQ(buildPopups, 1);

    // The payment itself still updates the look; after it the workshop stops listening.
    workshop->StartBuilding();
    EXPECT_EQ(readiness, (std::vector<bool>{false, true, false}));
    // Were the workshop still listening, 600 would cover the price again and add another true to
    // the list.
    Bank::instance().AddCrypto(BigNumber(600));
    EXPECT_EQ(readiness, (std::vector<bool>{false, true, false}));
}

// A touch that lands on an interface control over the map is not a click on the workshop: no popup, and
// the map scroller is left alone; the same touch beside the control opens the popup that fits.
class WorkshopClickTest : public WorkshopFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(WorkshopClickTest, ClicksOverAControlOpenNothing) {
    const bool built = GetParam();
    info->isBuildedByDefault = built;
    MakeBuilderWorkshop();
    int upgradePopups = 0, buildPopups = 0, scrollerResets = 0;
    bool overControl = true;
    // The hook reads the local flag by reference, so changing the flag later turns the same touch
    // from covered to uncovered.
    ProductionHooks::pointerOverControl = [&] { return overControl; };
    ProductionHooks::openWorkshopUpgradePopup = [&](Workshop&) { ++upgradePopups; };
    ProductionHooks::openBuildPopup = [&](Workshop&) { ++buildPopups; };
    ProductionHooks::disableAndResetMapScroller = [&] { ++scrollerResets; };
    // An unbuilt workshop must be affordable here, or the second click would open no popup for a
    // reason unrelated to the control.
    ASSERT_EQ(workshop->IsReadyToBuild(), !built);

    world->QueuePointer(workshop->sceneObject(), engine::PointerPhase::Click, {});
    world->Step(0.1f);
    // The counters only grow, so a zero sum means that none of the three hooks ran.
    EXPECT_EQ(upgradePopups + buildPopups + scrollerResets, 0);

    overControl = false;
    world->QueuePointer(workshop->sceneObject(), engine::PointerPhase::Click, {});
    world->Step(0.1f);
    EXPECT_EQ(upgradePopups, built ? 1 : 0);
    EXPECT_EQ(buildPopups, built ? 0 : 1);
    EXPECT_EQ(scrollerResets, 1);
}
INSTANTIATE_TEST_SUITE_P(BuiltOrReadyToBuild, WorkshopClickTest, ::testing::Bool());

// The expected outcome of one purchase. The price is the one for leaving the previous level, while
// level, block, period and income are those after the purchase. Rows of the same kind build on
// each other, so their order matters.
struct LevelUpCase {
    const char* name;
    bool speed;
    BigNumber price;
    int level;
    UpgradeBlock block;
    float period;
    BigNumber income;
};

TEST_F(WorkshopTest, LevelUpsAwayFromAndAtABlockEnd) {
    // Blocks {1-3 x2} and {3-10 x3}; base price 100 x 1.07^(level-1); period 4 x 0.95 per step.
    const float ordinary = 4.0f * 0.95f;
    // Level 3 closes the first block and opens the second, and on reaching it the workshop already
    // holds the second. The speed step there also uses the new multiplier: 3.8 x (1 - 0.05 x 3) =
    // 3.8 x 0.85 = 3.23 s, not the ordinary 5% cut.
    const std::vector<LevelUpCase> cases = {
        {"speed 1->2", true, BigNumber(100), 2, {1, 3, 2.0f}, ordinary, BigNumber(10)},
        {"speed 2->3 ends the block",
         true,
         BigNumber(107),
         3,
         {3, 10, 3.0f},
         ordinary * (1.0f - 0.05f * 3.0f),
         BigNumber(10)},
        {"income 1->2", false, BigNumber(100), 2, {1, 3, 2.0f}, 4.0f, BigNumber(60)},
        {"income 2->3 ends the block", false, BigNumber(107), 3, {3, 10, 3.0f}, 4.0f, BigNumber(120)},
    };
    // Each kind of upgrade gets a new world, an emptied store and a new bank. Without that the
    // income pass would load the speed levels saved by the first pass, and its prices, periods and
    // level sums would not match.
    for (bool speed : {true, false}) {
        world.reset();
        store.inner = {};
        analytics.events.clear();
        Bank::ResetInstance();
        world.emplace();
        MakeBuilderWorkshop();
        world->CreateObject("Register").AddComponentWith<WorkshopsRegister>([&](WorkshopsRegister& r) {
            r.workshops = {workshop};
        });
        engine::SceneObject& bounceObject = world->CreateObject("Bounce");
        auto& bounceAnimator = bounceObject.AddComponentWith<engine::Animator>(
            [&](engine::Animator& a) { a.controller = &AddBounceController(); });
        bounceObject.AddComponentWith<WorkShopLevelUpAnimator>([&](WorkShopLevelUpAnimator& b) {
            b.myWorkshop = workshop;
            b.animator = &bounceAnimator;
        });
        int refreshed = 0;
        ProductionHooks::refreshWorkshopUpgradePopup = [&](Workshop& w) {
            EXPECT_EQ(&w, workshop);
            ++refreshed;
        };
        ProductionHooks::robotsLevelSum = [] { return 7; };
        Record();

        BigNumber crypto = Crypto();
        // Counts the purchases made in this pass, not the rows visited, because rows of the other
        // kind are skipped.
        int step = 0;
        for (const LevelUpCase& c : cases) {
            if (c.speed != speed)
                continue;
            SCOPED_TRACE(c.name);
            events.clear();
            const int saves = store.saves;
            if (speed)
                workshop->LevelUpSpeed();
            else
                workshop->LevelUpIncome();
            ++step;
            // The expected balance is carried from row to row: 1000 - 100 = 900, then 900 - 107 =
            // 793.
            crypto = crypto - c.price;
            const WorkshopState& s = *workshop->state();
            EXPECT_EQ(Crypto(), crypto);
            EXPECT_EQ(speed ? s.levelSpeed : s.levelIncome, c.level);
            const UpgradeBlock& block = speed ? s.currentUpgradeBlockSpeed : s.currentUpgradeBlockIncome;
            EXPECT_EQ(block.firstLevel, c.block.firstLevel);
            EXPECT_EQ(block.lastLevel, c.block.lastLevel);
            EXPECT_EQ(block.multipliyer, c.block.multipliyer);
            EXPECT_FLOAT_EQ(s.period, c.period);
            // The 2-second run is stretched or squeezed to fill the new period, for example 2 /
            // 3.8, about 0.53, after the first speed step.
            EXPECT_FLOAT_EQ(animator->speed, 2.0f / c.period);
            EXPECT_EQ(s.incomePerPeriod, c.income);
            EXPECT_EQ(events, (std::vector<std::string>{"state", "levelUp"}));
            EXPECT_EQ(refreshed, step);
            EXPECT_EQ(store.saves, saves) << "written at the end of the frame";
            // Fatal on purpose: back() on an empty list is undefined behaviour.
            ASSERT_FALSE(analytics.events.empty());
            const auto& progress = analytics.events.back();
            EXPECT_EQ(progress.name, "progress");
            // workshop levels (the raised one plus the other at 1) + no loaders + the robots' 7
            const engine::AnalyticsParameters expected = {
                {"level_sum", std::to_string(c.level + 1 + 7)},
                {"status", speed ? Workshop::PLACEMENT_NAME_SPEED : Workshop::PLACEMENT_NAME_INCOME}};
            EXPECT_EQ(progress.parameters, expected);
            // A very short frame: it reaches the end-of-frame write while moving the work along
            // hardly at all.
            world->Step(0.01f);
            EXPECT_EQ(store.saves, saves + 1); // the payment and the new level in one write
            EXPECT_EQ(SavedState(SavedWorkshops()).at(speed ? "levelSpeed" : "levelIncome").get<int>(),
                      c.level);
            EXPECT_EQ(bounceAnimator.currentStateName(), "Bounce");
            // Takes the animator out of Bounce, so the next row has to see a new bounce and not
            // the one left from this row.
            bounceAnimator.Rebind();
        }

        // Without the price in the bank nothing changes and nothing is written or sent.
        ASSERT_TRUE(Bank::instance().SpendCrypto(Crypto() - BigNumber(50)));
        events.clear();
        const int saves = store.saves;
        const std::size_t sent = analytics.events.size();
        if (speed)
            workshop->LevelUpSpeed();
        else
            workshop->LevelUpIncome();
        EXPECT_EQ(speed ? workshop->state()->levelSpeed : workshop->state()->levelIncome, 3);
        EXPECT_TRUE(events.empty());
        EXPECT_EQ(store.saves, saves);
        EXPECT_EQ(analytics.events.size(), sent);
        EXPECT_EQ(Crypto(), BigNumber(50));
    }
}

TEST_F(WorkshopTest, PaidBuildSurvivesARestartWithoutASecondCharge) {
    info->isBuildedByDefault = false;
    MakeBuilderWorkshop();
    // Sets the frame time that StartBuilding counts at once: 0.5 s, plus the three frames after
    // it, makes the 2 s.
    world->Step(0.5f);
    workshop->StartBuilding();
    world->Step(0.5f);
    world->Step(0.5f);
    world->Step(0.5f);
    // 2 s have passed; the pause on leaving writes the elapsed time with everything else.
    Bank::instance().AddCrypto(BigNumber(1));
    // 1000 - 500 + 1. The extra coin makes this balance differ from the one right after the
    // payment, so finding 501 after the restart proves that the later balance was saved too.
    EXPECT_EQ(Crypto(), BigNumber(501));
    world->SetApplicationPaused(true);

    // The application dies here and starts again on the same store.
    world.reset();
    // The store is kept, but the bank is dropped so that its balance has to come from the store
    // and not from memory.
    Bank::ResetInstance();
    world.emplace();
    int built = 0;
    // Subscribed before the workshop is made, so a build wrongly finished while loading would be
    // counted as well.
    auto sub = Workshop::OnWorkshopBuildedEvent.Subscribe([&](Workshop&) { ++built; });
    MakeBuilderWorkshop();
    EXPECT_EQ(Crypto(), BigNumber(501));
    EXPECT_TRUE(workshop->buildInProgress);
    EXPECT_FALSE(workshop->IsReadyToBuild());
    EXPECT_FALSE(priceWidget->sceneObject().activeSelf());
    EXPECT_TRUE(progressWidget->sceneObject().activeSelf());
    // 5 s less the 2 s saved. The new world has not stepped yet, so resuming adds no frame time of
    // its own.
    EXPECT_EQ(progressWidget->textSecondsRemaining->text, "3 s");
    workshop->StartBuilding();
    EXPECT_EQ(Crypto(), BigNumber(501));

    // Six frames of 0.5 s bring the count from 2 s to the full 5 s; the seventh, below, finds the
    // time up.
    for (int i = 0; i < 6; ++i)
        world->Step(0.5f);
    EXPECT_EQ(built, 0);
    world->Step(0.5f);
    EXPECT_EQ(built, 1);
    EXPECT_TRUE(workshop->state()->isBuilt);
    EXPECT_EQ(Crypto(), BigNumber(501));
    world->Step(0.5f);
    world->Step(0.5f);
    EXPECT_EQ(BehaviorName(workshop->myBehavior()), "idle");
    Workshop::OnWorkshopBuildedEvent.Unsubscribe(sub);

    // And the next launch finds it built.
    world.reset();
    Bank::ResetInstance();
    world.emplace();
    MakeBuilderWorkshop();
    EXPECT_TRUE(workshop->state()->isBuilt);
    EXPECT_FALSE(workshop->buildInProgress);
    EXPECT_EQ(Crypto(), BigNumber(501));
}

TEST_F(WorkshopTest, BuildHiddenMidwayCarriesOnWhenShownAgain) {
    info->isBuildedByDefault = false;
    MakeBuilderWorkshop();
    world->Step(1);
    workshop->StartBuilding(); // 1 s counted at once
    world->Step(1);
    workshop->sceneObject().SetActive(false); // ends the object's routines
    // Ten hidden seconds are twice the build time, so a build that went on counting would have
    // finished here.
    for (int i = 0; i < 10; ++i)
        world->Step(1);
    EXPECT_FALSE(workshop->state()->isBuilt);
    workshop->sceneObject().SetActive(true);
    EXPECT_EQ(progressWidget->textSecondsRemaining->text,
              "2 s"); // 3 s counted: the 2 s before, plus the last frame's time on resuming
    // These two frames raise the count from 3 s to 5 s, and the third one ends the build.
    world->Step(1);
    world->Step(1);
    EXPECT_FALSE(workshop->state()->isBuilt);
    world->Step(1);
    EXPECT_TRUE(workshop->state()->isBuilt);
    EXPECT_EQ(Crypto(), BigNumber(500));
}

TEST_F(WorkshopTest, LongLastBuildFrameShowsNoNegativeSecondsLeft) {
    info->isBuildedByDefault = false;
    MakeBuilderWorkshop();
    world->Step(1);
    workshop->StartBuilding();
    EXPECT_EQ(progressWidget->textSecondsRemaining->text, "4 s");
    world->Step(6); // 7 s counted of 5
    EXPECT_EQ(progressWidget->textSecondsRemaining->text, "0 s");
    // Even a count well past the end is only noticed on the following frame.
    world->Step(1);
    EXPECT_TRUE(workshop->state()->isBuilt);
}

TEST_F(WorkshopTest, InstantBuildStartsWorkingAfterwards) {
    // With no build time the build ends inside StartBuilding, before the not-built behaviour
    // could see it running.
    info->isBuildedByDefault = false;
    info->buildTimeSeconds = 0;
    MakeBuilderWorkshop();
    world->Step(0.5f);
    // The case depends on the not-built behaviour being active already, since the build has to end
    // behind its back.
    ASSERT_EQ(BehaviorName(workshop->myBehavior()), "notBuilt");
    workshop->StartBuilding();
    EXPECT_TRUE(workshop->state()->isBuilt);
    loadingZone->PushCargo();
    // Two frames leave room for the change out of notBuilt and then for the start of work.
    world->Step(0.5f);
    world->Step(0.5f);
    EXPECT_EQ(BehaviorName(workshop->myBehavior()), "work");
    EXPECT_EQ(Held(*loadingZone), 0);
}

TEST_F(WorkshopTest, UpgradePriceFollowsTheCurveRoundedToHundredths) {
    info->upgradePriceBase = BigNumber(1000);
    // 1.07^2 = 1.1449 rounds to 1.14, applied as 113/100 in double precision.
    const std::vector<std::pair<int, int>> cases = {{1, 1000}, {2, 1070}, {3, 1130}, {4, 1230}, {7, 1500}};
    // Level 1 has exponent 0 and costs the base. Level 3 gives 1130, not 1140, because 1.14 x 100
    // falls just under 114 in a double and loses its fraction. Level 4: 1.07^3 = 1.225 rounds to
    // 1.23, giving 1230. Level 7: 1.07^6 = 1.5007 rounds to 1.50, giving 1500.
    for (const auto& [level, price] : cases)
        EXPECT_EQ(info->GetPrice(level), BigNumber(price)) << "level " << level;
}

TEST_F(WorkshopTest, RecordTextWithoutPendingBuildMembersLoadsAsBefore) {
    info->isBuildedByDefault = false;
    // Has to be in the store before the workshop is made, as the record is looked up then. The
    // text carries no buildStarted member.
    store.inner.SetString(
        "WORKSHOPS_DATA",
        R"({"isDefault":false,"statesMap":[{"workshopId":"ws_test","progressNormalized":0,)"
        R"("incomePerPeriod":{"value":10,"order":0},"period":4,"levelSpeed":2,"levelIncome":1,"isWorking":false,)"
        R"("isBuilt":false,"currentUpgradeBlockSpeed":{"firstLevel":1,"lastLevel":3,"multipliyer":2},)"
        R"("currentUpgradeBlockIncome":{"firstLevel":1,"lastLevel":3,"multipliyer":2}}]})");
    MakeBuilderWorkshop();
    // A new workshop starts at level 1, so a 2 here proves that the stored record was used and not
    // replaced by a default one.
    EXPECT_EQ(workshop->state()->levelSpeed, 2);
    // The absent member reads as false, so the workshop is simply unbuilt and can still be bought.
    EXPECT_FALSE(workshop->state()->buildStarted);
    EXPECT_FALSE(workshop->buildInProgress);
    EXPECT_TRUE(workshop->IsReadyToBuild());
}

} // namespace
