/*
 * Checks the game's saved records: how each is written as JSON text, read back, and how it
 * announces a save. The usual path is to fill a record through its save methods or public fields,
 * take ToJson, feed that text to a new record through LoadFromJson or Read, and compare texts
 * again. Comparing whole texts makes member order, float digits and the isDefault flag part of
 * what is checked. Reading a stored text leaves isDefault false, so tests that expect true in the
 * rewritten text set the flag by hand first. Read returns a report that keeps faults (members that
 * could not be read) apart from mends (values that a rule changed or refused), while LoadFromJson
 * throws when the text as a whole is unreadable.
 */
#include "core/BankData.h"
#include "core/CargoZoneData.h"
#include "core/LoadersData.h"
#include "core/RobotsData.h"
#include "core/RubbishData.h"
#include "core/TutorialData.h"
#include "core/WorkshopsData.h"
#include "engine/Log.h"
#include "tests/support/StoredTexts.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

using Kelvane::Tools::BigNumber;
using Kelvane::Tools::NumberOrder;

namespace {

// The counter is subscribed just before the action and removed right after it, so raises from
// earlier calls on the same record are not counted. Unsubscribing is required because the callback
// holds a reference to a local variable: a later raise on the record would otherwise write to a
// variable that no longer exists.
int CountRaises(GameData& record, const std::function<void()>& action) {
    int raises = 0;
    const auto id = record.OnGameDataChanged.Subscribe([&] { ++raises; });
    action();
    record.OnGameDataChanged.Unsubscribe(id);
    return raises;
}

// Members other than the id and the cargo amount keep their defaults. That is enough for saving
// and lookup, but a state that has to survive being read back needs a speed above 0 as well,
// because the reader refuses a loader without one.
std::shared_ptr<LoaderState> Loader(const std::string& id, int cargoAmount) {
    auto state = std::make_shared<LoaderState>();
    state->loaderId = id;
    state->cargoAmount = cargoAmount;
    return state;
}

TEST(GameRecordsTest, WorkshopRecordIsWrittenInDeclarationOrderWithShortFloats) {
    WorkshopsData record;
    auto state = std::make_shared<WorkshopState>();
    state->workshopId = "ws_sorting_prototype";
    // 0.25 has an exact binary form, unlike the period below, so the two together cover both kinds
    // of float.
    state->progressNormalized = 0.25f;
    // 12500 is written as value 12.5 with order 1, meaning 12.5 times 1000. One decimal holds the
    // whole amount, so no "exact" member is expected beside the pair.
    state->incomePerPeriod = BigNumber(12500);
    // The float nearest to 2.85 is really about 2.8499999. The writer must print the shortest
    // digits that lead back to the same float, so the text shows 2.85 and not the long form.
    state->period = 2.85f;
    state->levelSpeed = 2;
    state->levelIncome = 1;
    state->isWorking = true;
    state->isBuilt = true;
    state->currentUpgradeBlockSpeed = {1, 10, 2.0f};
    state->currentUpgradeBlockIncome = {1, 10, 2.0f};
    record.SaveState(state);

    // isDefault is still true here: saving a state does not clear the flag, only reading does. The
    // build members are absent because this state has no build waiting.
    const std::string expected =
        R"({"isDefault":true,"statesMap":[{"workshopId":"ws_sorting_prototype","progressNormalized":0.25,)"
        R"("incomePerPeriod":{"value":12.5,"order":1},"period":2.85,"levelSpeed":2,"levelIncome":1,)"
        R"("isWorking":true,"isBuilt":true,"currentUpgradeBlockSpeed":{"firstLevel":1,"lastLevel":10,)"
        R"("multipliyer":2.0},"currentUpgradeBlockIncome":{"firstLevel":1,"lastLevel":10,"multipliyer":2.0}}]})";
    EXPECT_EQ(record.ToJson(), expected);

    WorkshopsData loaded;
    loaded.LoadFromJson(expected);
    // The text just read says true, yet the flag comes out false.
    EXPECT_FALSE(loaded.isDefault);
    const auto restored = loaded.GetState("ws_sorting_prototype");
    EXPECT_EQ(restored->period, 2.85f);
    EXPECT_EQ(restored->incomePerPeriod, 12500);
    EXPECT_EQ(restored->currentUpgradeBlockIncome.multipliyer, 2.0f);
    // Puts back the one member that reading changed, so that the comparison below covers
    // everything else in the text.
    loaded.isDefault = true;
    EXPECT_EQ(loaded.ToJson(), expected);
}

// The pair is written as before; the digits it would lose are written beside it, and read back.
TEST(GameRecordsTest, BankAmountComesBackExactlyWithItsSavedPair) {
    BankData bank;
    // 3456789 is 3.456789 times 1000 squared, and the pair cuts that to 3.4 with order 2. Read
    // from the pair alone it would come back as 3400000, so the full digits go into "exact".
    bank.cryptoValue = BigNumber(3456789);
    EXPECT_EQ(bank.ToJson(),
              R"({"isDefault":false,"cryptoValue":{"value":3.4,"order":2,"exact":"3456789"}})");
    // This amount is exactly what the pair 3.4 with order 2 stands for, so "exact" must disappear
    // again.
    bank.cryptoValue = BigNumber(3400000);
    EXPECT_EQ(bank.ToJson(), R"({"isDefault":false,"cryptoValue":{"value":3.4,"order":2}})");

    // 999 and 1000 lie on either side of the first thousand, 0 has no digits to lose, and amounts
    // such as 12345 and 1851 have more digits than one decimal can keep.
    for (const int amount : {3456789, 999, 0, 1234567, 12345, 1000, 1851}) {
        SCOPED_TRACE(amount);
        BankData saved;
        saved.cryptoValue = BigNumber(amount);
        BankData loaded;
        loaded.LoadFromJson(saved.ToJson());
        EXPECT_EQ(loaded.cryptoValue, amount);
        // The flag needs no repair here, because a fresh bank already starts with isDefault false
        // and reading leaves it so.
        EXPECT_EQ(loaded.ToJson(), saved.ToJson());
    }
    // Texts written before the digits were kept read as they always did.
    BankData old;
    // Without "exact" the amount is worked out from the pair: 1.2 times 1000 squared gives
    // 1200000.
    old.LoadFromJson(R"({"isDefault":false,"cryptoValue":{"value":1.2,"order":2}})");
    EXPECT_EQ(old.cryptoValue, 1200000);
}

// A levelled workshop's income keeps every digit across a restart.
TEST(GameRecordsTest, WorkshopIncomeComesBackExactly) {
    WorkshopsData record;
    auto state = std::make_shared<WorkshopState>();
    state->workshopId = "ws_sorting_prototype";
    // The pair cuts and does not round: 1851 becomes 1.8 with order 1, not 1.9. Without the exact
    // digits the income would come back as 1800, which is 51 less for each period.
    state->incomePerPeriod = BigNumber(1851);
    // A period above 0 is needed for the second half of the test. The reader refuses a state whose
    // period is not above 0, and GetState would then throw for its id.
    state->period = 3.0f;
    record.SaveState(state);
    // Only the income fragment is searched for, so the members left at their defaults play no part
    // in the result.
    EXPECT_NE(record.ToJson().find(R"("incomePerPeriod":{"value":1.8,"order":1,"exact":"1851"})"),
              std::string::npos)
        << record.ToJson();

    WorkshopsData loaded;
    loaded.LoadFromJson(record.ToJson());
    EXPECT_EQ(loaded.GetState("ws_sorting_prototype")->incomePerPeriod, 1851);
}

TEST(GameRecordsTest, TutorialStepsAndTheStoredDefaultFlag) {
    TutorialData tutorial;
    tutorial.SaveFirstPart(4);
    // Called without an argument, this leaves the second step at 0, which is also the value a
    // fresh record holds. The first step saved just before must not be disturbed by it.
    tutorial.SaveSecondPart();
    EXPECT_EQ(tutorial.ToJson(), R"({"isDefault":false,"firstPartStep":4,"secondPartStep":0})");

    // The stored flag is never believed: whatever came from storage is not a default.
    TutorialData loaded;
    loaded.LoadFromJson(R"({"isDefault":true,"firstPartStep":3,"secondPartStep":1})");
    EXPECT_EQ(loaded.firstPartStep, 3);
    EXPECT_EQ(loaded.secondPartStep, 1);
    EXPECT_FALSE(loaded.isDefault);
}

// Compares each fresh record with its full text, twice: as constructed, and again after loading
// empty text. The starting flags differ: the tutorial and the bank begin with isDefault false, the
// other five with true. The bank also begins with an amount, 1.0 with order 1, which is 1000.
TEST(GameRecordsTest, FreshRecordsHoldTheirDefaults) {
    struct Case {
        // Owning the record makes Case movable but not copyable. That is why the cases are added
        // with push_back one by one, since a braced list for the vector would have to copy them.
        std::unique_ptr<GameData> record;
        const char* key;
        const char* text;
    };
    std::vector<Case> cases;
    cases.push_back(
        {std::make_unique<WorkshopsData>(), "WORKSHOPS_DATA", R"({"isDefault":true,"statesMap":[]})"});
    cases.push_back({std::make_unique<TutorialData>(), "TUTORIAL_DATA",
                     R"({"isDefault":false,"firstPartStep":0,"secondPartStep":0})"});
    cases.push_back(
        {std::make_unique<LoadersData>(), "LOADERS_DATA", R"({"isDefault":true,"statesMap":[]})"});
    cases.push_back({std::make_unique<BankData>(), "BANK_DATA",
                     R"({"isDefault":false,"cryptoValue":{"value":1.0,"order":1}})"});
    cases.push_back({std::make_unique<RobotsData>(), "ROBOTS_DATA", R"({"isDefault":true,"statesMap":[]})"});
    cases.push_back(
        {std::make_unique<RubbishData>(), "RUBBISH_DATA", R"({"isDefault":true,"rubbishCleared":0})"});
    cases.push_back(
        {std::make_unique<CargoZoneData>(), "CARGO_ZONE_DATA", R"({"isDefault":true,"states":[]})"});
    for (auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.record->dataKey(), c.key);
        EXPECT_EQ(c.record->ToJson(), c.text);
        // Empty text is "never saved": the defaults, including the flag, stay.
        c.record->LoadFromJson("");
        // If empty text were treated like other text, the flag would turn false in the records
        // that start with true, and this comparison would fail for them.
        EXPECT_EQ(c.record->ToJson(), c.text);
    }
}

// Runs each operation once through CountRaises and compares the number of change events. The
// records are shared by the cases and keep what earlier cases put into them.
TEST(GameRecordsTest, EverySaveOperationRaisesOnceAndLookupsDoNot) {
    WorkshopsData workshops;
    TutorialData tutorial;
    LoadersData loaders;
    BankData bank;
    RobotsData robots;
    RubbishData rubbish;
    CargoZoneData zones;
    auto workshop = std::make_shared<WorkshopState>();
    // Both the record reference and the captures of the action point at locals of this test, so
    // the cases are only usable while those locals exist.
    struct Case {
        const char* operation;
        GameData& record;
        std::function<void()> action;
        int raises;
    };
    // The order of the cases matters. WorkshopsData and LoadersData throw for an id they do not
    // hold, so each GetState case has to follow the SaveState case that stores its state. The
    // cargo zone lookup needs no such preparation: it appends a state for an unknown id, and even
    // that must raise nothing.
    const Case cases[] = {
        {"WorkshopsData::SaveState", workshops, [&] { workshops.SaveState(workshop); }, 1},
        {"WorkshopsData::GetState", workshops, [&] { workshops.GetState(""); }, 0},
        {"TutorialData::SaveFirstPart", tutorial, [&] { tutorial.SaveFirstPart(2); }, 1},
        {"TutorialData::SaveSecondPart", tutorial, [&] { tutorial.SaveSecondPart(5); }, 1},
        {"LoadersData::SaveState", loaders, [&] { loaders.SaveState(Loader("a", 0)); }, 1},
        {"LoadersData::GetState", loaders, [&] { loaders.GetState("a"); }, 0},
        {"BankData::SaveState", bank, [&] { bank.SaveState(BigNumber(7)); }, 1},
        {"RobotsData::SaveStates", robots,
         [&] {
             // The arguments are a count and a value, giving a list with one fresh robot state.
             // The list is saved as a whole, so one raise is expected for the call.
             robots.SaveStates(std::make_shared<RobotsData::StateList>(1, std::make_shared<RobotState>()));
         },
         1},
        {"RubbishData::SaveState", rubbish, [&] { rubbish.SaveState(3); }, 1},
        {"CargoZoneData::SaveStates", zones, [&] { zones.SaveStates(); }, 1},
        {"CargoZoneData::GetState", zones, [&] { zones.GetState("z"); }, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CountRaises(c.record, c.action), c.raises) << c.operation;
    // A raise alone would not prove that anything was stored, so the last saved values are checked
    // too.
    EXPECT_EQ(tutorial.secondPartStep, 5);
    EXPECT_EQ(bank.cryptoValue, 7);
    EXPECT_EQ(rubbish.rubbishCleared, 3);
}

// The position of an entry matters because the states are written in list order: replacing in
// place keeps the saved text stable, whereas removing and appending would reorder it.
TEST(GameRecordsTest, SavingAKnownIdReplacesThatEntryInPlace) {
    LoadersData loaders;
    loaders.SaveState(Loader("first", 1));
    loaders.SaveState(Loader("second", 2));
    loaders.SaveState(Loader("third", 3));
    // Same id as the second entry but a separate object, so the checks below can tell the old
    // state from the new one.
    const auto replacement = Loader("second", 20);
    loaders.SaveState(replacement);

    ASSERT_EQ(loaders.statesMap.size(), 3u);
    // Shared pointers compare by address. This therefore proves that the record holds the very
    // object passed in, at its old position 1, and not a copy of it.
    EXPECT_EQ(loaders.statesMap[1], replacement);
    EXPECT_EQ(loaders.GetState("second"), replacement);
    EXPECT_TRUE(loaders.HasState("third"));
    // Ids are exact strings.
    EXPECT_FALSE(loaders.HasState("Second"));
    EXPECT_FALSE(loaders.HasState("second "));

    WorkshopsData workshops;
    auto a = std::make_shared<WorkshopState>();
    a->workshopId = "a";
    auto b = std::make_shared<WorkshopState>();
    b->workshopId = "b";
    // A copy with equal contents at another address. Comparing contents could not show whether the
    // entry was replaced, but comparing pointers can.
    auto a2 = std::make_shared<WorkshopState>(*a);
    workshops.SaveState(a);
    workshops.SaveState(b);
    workshops.SaveState(a2);
    // The order a2, b shows that the first slot was reused; an append would have given a, b, a2.
    EXPECT_EQ(workshops.statesMap, (std::vector<std::shared_ptr<WorkshopState>>{a2, b}));
}

// For these two records an unknown id is an error, unlike the cargo zones, where a lookup creates
// the state. Callers therefore have to ask HasState or be ready for the exception.
TEST(GameRecordsTest, UnknownWorkshopOrLoaderIdIsNotFound) {
    WorkshopsData workshops;
    LoadersData loaders;
    loaders.SaveState(Loader("known", 0));
    EXPECT_THROW(workshops.GetState("ws_missing"), std::out_of_range);
    EXPECT_THROW(loaders.GetState("missing"), std::out_of_range);
    // EXPECT_THROW checks the type but gives no access to the message, so the call is repeated
    // here to look for the id in quotes. Should nothing be thrown, the check above has already
    // failed.
    try {
        loaders.GetState("missing");
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("'missing'"), std::string::npos) << e.what();
    }
    EXPECT_THROW(loaders.SaveState(nullptr), std::invalid_argument);
    // Still one entry: the null state was refused before the list was touched.
    EXPECT_EQ(loaders.statesMap.size(), 1u);
}

TEST(GameRecordsTest, CargoZoneLookupFindsOrAppendsAZeroState) {
    CargoZoneData zones;
    // The sink has to exist before the first lookup, since the test claims both that creating a
    // state logs nothing and that finding one logs a line.
    engine::CapturingLogSink log;

    const auto created = zones.GetState("zone_b");
    EXPECT_EQ(created->cargoZoneId, "zone_b");
    EXPECT_EQ(created->cargoAmount, 0);
    EXPECT_TRUE(log.entries().empty());
    // The lookup alone has changed what will be written: the new state is part of the record
    // although SaveStates was not called. The flag stays true.
    EXPECT_EQ(zones.ToJson(), R"({"isDefault":true,"states":[{"cargoZoneId":"zone_b","cargoAmount":0}]})");

    // The returned pointer refers to the record's own state, so this change appears in the text at
    // the end of the test without a save.
    created->cargoAmount = 4;
    EXPECT_EQ(zones.GetState("zone_b"), created);
    // The list is compared as a whole. One message means that only the second lookup, the one that
    // found the state, has logged anything.
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Found: zone_b"});
    EXPECT_EQ(zones.states.size(), 1u);
    EXPECT_EQ(zones.ToJson(), R"({"isDefault":true,"states":[{"cargoZoneId":"zone_b","cargoAmount":4}]})");
}

TEST(GameRecordsTest, RobotListIsTakenOverAndStaysSharedWithItsOwner) {
    RobotsData robots;
    // The braces fill level, rubbishPerSecond, isActive and lastPosition in that order. This
    // position has exact binary values, while the 0.1, 0.2 and 0.3 of the next robot do not and
    // must still be written in short form.
    auto first = std::make_shared<RobotState>(RobotState{1, 2, false, {1.5f, 0.0f, -2.25f}});
    auto second = std::make_shared<RobotState>(RobotState{2, 5, true, {0.1f, 0.2f, 0.3f}});
    auto list = std::make_shared<RobotsData::StateList>(RobotsData::StateList{first, second});
    robots.SaveStates(list);
    // Compares the list pointers, so the record must hold the owner's list itself. The two steps
    // below depend on this: a record that copied the list would miss robots added or removed
    // later.
    EXPECT_EQ(robots.statesMap, list);

    // A robot changing its own state without saving still shows in the next write.
    first->level = 3;
    EXPECT_EQ(
        robots.ToJson(),
        R"({"isDefault":true,"statesMap":[)"
        R"({"level":3,"rubbishPerSecond":2,"isActive":false,"lastPosition":{"x":1.5,"y":0.0,"z":-2.25}},)"
        R"({"level":2,"rubbishPerSecond":5,"isActive":true,"lastPosition":{"x":0.1,"y":0.2,"z":0.3}}]})");

    // So does a change to the list itself: the owner removes a robot and adds another.
    list->erase(list->begin());
    // The owner's own pointer is used, not robots.statesMap, so the new robot can only reach the
    // text if both still share one list.
    list->push_back(std::make_shared<RobotState>(RobotState{4, 9, true, {0.0f, 0.0f, 1.0f}}));
    EXPECT_EQ(
        robots.ToJson(),
        R"({"isDefault":true,"statesMap":[)"
        R"({"level":2,"rubbishPerSecond":5,"isActive":true,"lastPosition":{"x":0.1,"y":0.2,"z":0.3}},)"
        R"({"level":4,"rubbishPerSecond":9,"isActive":true,"lastPosition":{"x":0.0,"y":0.0,"z":1.0}}]})");

    // One missing robot is enough to refuse the entire list, even though the other element is
    // valid.
    EXPECT_THROW(
        robots.SaveStates(std::make_shared<RobotsData::StateList>(RobotsData::StateList{first, nullptr})),
        std::invalid_argument);
    EXPECT_THROW(robots.SaveStates(nullptr), std::invalid_argument);
    // After both refusals the earlier list is still in place, so the arguments are checked before
    // the record gives up what it holds.
    EXPECT_EQ(robots.statesMap, list);
}

// Fills a loader with extreme but permitted values, writes it, reads it into a new record and
// compares both the members and the text. The values must stay within the reader's rules, or a
// mend would change them and the comparison would fail for the wrong reason.
TEST(GameRecordsTest, EveryMemberSurvivesAWriteAndRead) {
    // Floats that are awkward in decimal, and the extremes of the types.
    const float awkward[] = {0.1f,
                             1.0f / 3.0f,
                             2.85f,
                             1e-7f,
                             std::numeric_limits<float>::denorm_min(),
                             std::numeric_limits<float>::max(),
                             -0.0f,
                             -123456.78f};
    for (const float f : awkward) {
        SCOPED_TRACE(f);
        LoadersData loaders;
        auto state = Loader("l", std::numeric_limits<int>::max());
        // Speed takes the size of f without its sign: -123456.78 gives 123456.78, and -0.0 falls
        // back to 1.0. The multiplier further down takes f unchanged, because it has no such rule.
        state->speed = std::fabs(f) > 0 ? std::fabs(f) : 1.0f; // a speed not above 0 is refused
        // Set to the same maximum as the cargo amount. A cargo amount above the capacity would be
        // cut down to the capacity on reading.
        state->capacity = std::numeric_limits<int>::max();
        // The quotes have to be escaped in JSON, and the last two bytes are one accented letter in
        // UTF-8, which must come back as the same two bytes.
        state->stateId = "parking \"quoted\" \xc3\xa9";
        state->capacityLevel = 3;
        state->levelSpeed = 4;
        state->currentUpgradeBlockSpeed = {0, 5, f};
        state->isActive = true;
        loaders.SaveState(state);
        const std::string text = loaders.ToJson();

        LoadersData loaded;
        loaded.LoadFromJson(text);
        const auto back = loaded.GetState("l");
        EXPECT_EQ(back->speed, state->speed);
        // The sign is compared separately because -0.0 and 0.0 count as equal, so the next check
        // would not notice a lost minus.
        EXPECT_EQ(std::signbit(back->currentUpgradeBlockSpeed.multipliyer), std::signbit(f));
        EXPECT_EQ(back->currentUpgradeBlockSpeed.multipliyer, f);
        EXPECT_EQ(back->capacity, std::numeric_limits<int>::max());
        EXPECT_EQ(back->cargoAmount, std::numeric_limits<int>::max());
        EXPECT_EQ(back->stateId, state->stateId);
        loaded.isDefault = true;
        EXPECT_EQ(loaded.ToJson(), text);
    }
}

// A text that is broken or has the wrong outermost kind is rejected as a whole. Read reports it
// and LoadFromJson throws, and in both cases the record keeps its contents and its flag.
TEST(GameRecordsTest, TextThatIsNotAnObjectChangesNothing) {
    struct Case {
        const char* text;
        const char* mentions;
    };
    // The first text breaks off inside its second state. Its first state is complete, but nothing
    // may be taken from it. The last text is a single blank, which is not the same as empty text:
    // empty means never saved and is accepted, a blank is a fault.
    const Case cases[] = {
        {R"({"isDefault":false,"states":[{"cargoZoneId":"a","cargoAmount":2},{"cargoZ)", "not valid JSON"},
        {R"([{"cargoZoneId":"a","cargoAmount":2}])", "expected an object, found array"},
        {"null", "expected an object, found null"},
        {" ", "not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CargoZoneData zones;
        // Gives the record contents of its own, so that the final comparison can show they were
        // neither cleared nor mixed with the text.
        zones.GetState("kept")->cargoAmount = 9;
        const GameData::Reading reading = zones.Read(c.text);
        EXPECT_TRUE(reading.unreadable);
        // An assertion that ends the test, because the lines below read element 0 of the list.
        ASSERT_EQ(reading.report.faults.size(), 1u);
        // Searching backwards from position 0 can only match at the very start, so this asks
        // whether the message begins with the record's key.
        EXPECT_EQ(reading.report.faults[0].rfind("CARGO_ZONE_DATA: ", 0), 0u) << reading.report.faults[0];
        EXPECT_NE(reading.report.faults[0].find(c.mentions), std::string::npos) << reading.report.faults[0];
        EXPECT_THROW(zones.LoadFromJson(c.text), GameDataFormatError);
        EXPECT_TRUE(zones.isDefault);
        // Checked after both Read and LoadFromJson have run, so it covers the two of them.
        EXPECT_EQ(zones.ToJson(), R"({"isDefault":true,"states":[{"cargoZoneId":"kept","cargoAmount":9}]})");
    }
}

// A member the format always had that is missing, of the wrong kind or renamed (one flipped bit) is a
// fault naming the key and the member; everything else of the text is still read.
TEST(GameRecordsTest, AMemberAtFaultIsNamedAndTheRestIsRead) {
    struct Case {
        // A factory and not a record, because the same table serves several record types and each
        // case needs a fresh one.
        std::function<std::unique_ptr<GameData>()> make;
        const char* text;
        // Searched for within the first fault, so a fragment such as "out of range" is enough.
        // Further faults in the same text are allowed and not compared.
        const char* firstFault;
        const char* read; // the record written afterwards
    };
    auto zones = [] { return std::make_unique<CargoZoneData>(); };
    auto bank = [] { return std::make_unique<BankData>(); };
    // A member at fault keeps its default while its neighbours are read: with "2" as the amount,
    // zone a gets 0 and zone b still gets 3. 4294967296 is 2 to the power 32, which cut to 32 bits
    // would also be 0, so only the fault shows that it was rejected. For the bank, an unusable
    // pair leaves the starting 1.0 with order 1, but an unknown extra member or a wrongly typed
    // "exact" does not stop a good pair from being used.
    const Case cases[] = {
        {zones, R"({"states":{"cargoZoneId":"a"}})",
         "CARGO_ZONE_DATA: states: expected an array, found object", R"({"isDefault":false,"states":[]})"},
        {zones, R"({"states":[{"cargoZoneId":"a","cargoAmount":2},7]})",
         "CARGO_ZONE_DATA: states[1]: expected an object, found number",
         R"({"isDefault":false,"states":[{"cargoZoneId":"a","cargoAmount":2}]})"},
        {zones, R"({"states":[{"cargoZoneId":"a","cargoAmount":"2"},{"cargoZoneId":"b","cargoAmount":3}]})",
         "CARGO_ZONE_DATA: states[0].cargoAmount: expected an integer, found string",
         R"({"isDefault":false,"states":[{"cargoZoneId":"a","cargoAmount":0},{"cargoZoneId":"b","cargoAmount":3}]})"},
        {zones, R"({"states":[{"cargoZoneId":"a","cargoAmount":2.5}]})",
         "CARGO_ZONE_DATA: states[0].cargoAmount: expected an integer",
         R"({"isDefault":false,"states":[{"cargoZoneId":"a","cargoAmount":0}]})"},
        {zones, R"({"states":[{"cargoZoneId":"a","cargoAmount":4294967296}]})", "out of range",
         R"({"isDefault":false,"states":[{"cargoZoneId":"a","cargoAmount":0}]})"},
        {zones, R"({"states":[{"cargoZoneId":null,"cargoAmount":1}]})",
         "CARGO_ZONE_DATA: states[0].cargoZoneId: expected a string",
         // A state without its id matches no zone: it is refused, not kept under "".
         R"({"isDefault":false,"states":[]})"},
        {zones, R"({"states":[{"cargoZoneId":"a"}]})", "CARGO_ZONE_DATA: states[0].cargoAmount: missing",
         R"({"isDefault":false,"states":[{"cargoZoneId":"a","cargoAmount":0}]})"},
        {zones, "{}", "CARGO_ZONE_DATA: states: missing", R"({"isDefault":false,"states":[]})"},
        // One flipped bit in a name: the member is missing, and the stranger is not dropped unsaid.
        {bank, R"({"isDefault":false,"cryptoValte":{"value":3.4,"order":2}})",
         "BANK_DATA: cryptoValue: missing", R"({"isDefault":false,"cryptoValue":{"value":1.0,"order":1}})"},
        // The flag is ignored when read, but what is nested under it would be dropped unsaid.
        {bank,
         R"({"isDefault":{"cryptoValue":{"value":3.4,"order":2}},"cryptoValue":{"value":1.5,"order":1}})",
         "BANK_DATA: isDefault: expected true or false, found object",
         R"({"isDefault":false,"cryptoValue":{"value":1.5,"order":1}})"},
        {bank, R"({"cryptoValue":{"value":"lots","order":2}})",
         "BANK_DATA: cryptoValue: BigNumber: member 'value'",
         R"({"isDefault":false,"cryptoValue":{"value":1.0,"order":1}})"},
        {bank, R"({"cryptoValue":{"value":1.5,"order":31}})",
         "BANK_DATA: cryptoValue: BigNumber: member 'order'",
         R"({"isDefault":false,"cryptoValue":{"value":1.0,"order":1}})"},
        {bank, R"({"cryptoValue":{"value":1.5,"order":1,"extra":1}})", "'extra' is not one of its members",
         R"({"isDefault":false,"cryptoValue":{"value":1.5,"order":1}})"},
        {bank, R"({"cryptoValue":{"value":1.8,"order":1,"exact":1851}})", "member 'exact' must be a text",
         R"({"isDefault":false,"cryptoValue":{"value":1.8,"order":1}})"},
        {[] { return std::make_unique<TutorialData>(); }, R"({"firstPartStep":"4","secondPartStep":2})",
         "TUTORIAL_DATA: firstPartStep: expected an integer, found string",
         R"({"isDefault":false,"firstPartStep":0,"secondPartStep":2})"},
        {[] { return std::make_unique<RubbishData>(); }, R"({"rubbishCleared":false})",
         "RUBBISH_DATA: rubbishCleared: expected an integer, found boolean",
         R"({"isDefault":false,"rubbishCleared":0})"},
        {[] { return std::make_unique<RobotsData>(); },
         R"({"statesMap":[{"level":2,"rubbishPerSecond":3,"isActive":true,"lastPosition":[1,2,3]}]})",
         "ROBOTS_DATA: statesMap[0].lastPosition: expected an object, found array",
         R"({"isDefault":false,"statesMap":[{"level":2,"rubbishPerSecond":3,"isActive":true,)"
         R"("lastPosition":{"x":0.0,"y":0.0,"z":0.0}}]})"},
        {[] { return std::make_unique<RobotsData>(); },
         R"({"statesMap":[{"level":2,"rubbishPerSecond":3,"isActive":true,"lastPosition":{"x":1,"y":2}}]})",
         "ROBOTS_DATA: statesMap[0].lastPosition.z: missing",
         R"({"isDefault":false,"statesMap":[{"level":2,"rubbishPerSecond":3,"isActive":true,)"
         R"("lastPosition":{"x":1.0,"y":2.0,"z":0.0}}]})"},
        {[] { return std::make_unique<LoadersData>(); },
         R"({"statesMap":[{"loaderId":"l","speed":1e300,"capacity":2,"cargoAmount":0,"stateId":"parking",)"
         R"("capacityLevel":0,"levelSpeed":0,"currentUpgradeBlockSpeed":{"firstLevel":0,"lastLevel":5,)"
         R"("multipliyer":true},"isActive":true}]})",
         "LOADERS_DATA: statesMap[0].speed: number out of the range of a float",
         // The speed it could not read leaves it at 0, which its rule refuses.
         R"({"isDefault":false,"statesMap":[]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto record = c.make();
        const GameData::Reading reading = record->Read(c.text);
        // These texts are JSON objects, so they count as readable however many of their members
        // are at fault.
        EXPECT_FALSE(reading.unreadable);
        ASSERT_FALSE(reading.report.faults.empty());
        EXPECT_NE(reading.report.faults[0].find(c.firstFault), std::string::npos) << reading.report.faults[0];
        // A fault means the text holds something the record did not take over. Writing the record
        // in its place would lose that, so the report must ask for the text to be kept.
        EXPECT_TRUE(reading.report.mustKeepText());
        // Every expected text says isDefault false, because reading has cleared the flag even
        // where the record starts with true.
        EXPECT_EQ(record->ToJson(), c.read);
    }
}

// Members added since (written only when needed) and the default flag may be left out without a fault.
TEST(GameRecordsTest, MembersAddedLaterMayBeLeftOut) {
    WorkshopsData workshops;
    // This text leaves out isDefault, buildStarted and buildProgress and is complete otherwise.
    // The levels are 1 or more and the period is above 0, so no rule has anything to mend either.
    const auto reading = workshops.Read(
        R"({"statesMap":[{"workshopId":"w","progressNormalized":0.5,"incomePerPeriod":{"value":2.0,"order":0},)"
        R"("period":3.0,"levelSpeed":3,"levelIncome":2,"isWorking":false,"isBuilt":true,)"
        R"("currentUpgradeBlockSpeed":{"firstLevel":1,"lastLevel":10,"multipliyer":1.0},)"
        R"("currentUpgradeBlockIncome":{"firstLevel":1,"lastLevel":10,"multipliyer":1.0}}]})");
    // The streamed message is evaluated only when the check fails, that is, when the list has an
    // element. Calling front() on an empty list is therefore never reached.
    EXPECT_TRUE(reading.report.faults.empty()) << reading.report.faults.front();
    EXPECT_TRUE(reading.report.mends.empty());
    const auto state = workshops.GetState("w");
    EXPECT_EQ(state->levelSpeed, 3);
    // A member left out keeps the default of the state: no build has been started.
    EXPECT_FALSE(state->buildStarted);
    EXPECT_FALSE(workshops.isDefault);
}

// Values no play can reach: each has one rule and one line naming the key, the state and the member.
TEST(GameRecordsTest, ImpossibleValuesAreMendedOrRefusedByOneRuleEach) {
    const std::string block = R"({"firstLevel":1,"lastLevel":10,"multipliyer":1.0})";
    // Builds the text of one workshop state in the writer's own member order and number format, so
    // the same helper serves for the input and for the expected output. Period, income and
    // progress are passed as text to let forms such as -0.0 and -1e30 arrive exactly as given. The
    // optional build part follows the last member and must bring its own leading comma.
    auto workshop = [&](const std::string& id, const std::string& period, int levelSpeed, int levelIncome,
                        const std::string& income = "2.0", const std::string& progress = "0.0",
                        const std::string& build = "") {
        return R"({"workshopId":")" + id + R"(","progressNormalized":)" + progress +
               R"(,"incomePerPeriod":{"value":)" + income + R"(,"order":0},"period":)" + period +
               R"(,"levelSpeed":)" + std::to_string(levelSpeed) + R"(,"levelIncome":)" +
               std::to_string(levelIncome) +
               R"(,"isWorking":false,"isBuilt":true,"currentUpgradeBlockSpeed":)" + block +
               R"(,"currentUpgradeBlockIncome":)" + block + build + "}";
    };
    // The same idea for a loader. The upgrade block is fixed, since no case here concerns it.
    auto loader = [](const std::string& id, const std::string& speed, int capacity, int cargo,
                     int capacityLevel, int levelSpeed) {
        return R"({"loaderId":")" + id + R"(","speed":)" + speed + R"(,"capacity":)" +
               std::to_string(capacity) + R"(,"cargoAmount":)" + std::to_string(cargo) +
               R"(,"stateId":"parking","capacityLevel":)" + std::to_string(capacityLevel) +
               R"(,"levelSpeed":)" + std::to_string(levelSpeed) +
               R"(,"currentUpgradeBlockSpeed":{"firstLevel":0,"lastLevel":5,"multipliyer":1.0},"isActive":true})";
    };
    struct Case {
        std::function<std::unique_ptr<GameData>()> make;
        std::string text;
        // All lines the reader must report, complete and in order. They are compared with the
        // mends, not with the faults.
        std::vector<std::string> lines;
        // True as soon as one state of the text is refused, even if other values in it were merely
        // mended.
        bool refused;
        std::string read;
    };
    auto workshops = [] { return std::make_unique<WorkshopsData>(); };
    auto loaders = [] { return std::make_unique<LoadersData>(); };
    // Two outcomes run through the table. A value with an obvious nearest limit is moved to it:
    // workshop levels start at 1, loader levels at 0, and a cargo of 7 with capacity 1 becomes 1.
    // A state is refused entirely for a period or speed not above 0, a negative income or a
    // repeated id. Zero is refused as a period, even as -0.0, but accepted as an income. The long
    // number in the message for -1e30 is the exact value of the nearest float.
    const Case cases[] = {
        {workshops,
         R"({"statesMap":[)" + workshop("a", "0", 1, 1) + "," + workshop("b", "2.5", 1, 1) + "]}",
         {"WORKSHOPS_DATA: workshop 'a': period 0 is not above 0, so the state is refused and starts afresh"},
         true,
         R"({"isDefault":false,"statesMap":[)" + workshop("b", "2.5", 1, 1) + "]}"},
        {workshops,
         R"({"statesMap":[)" + workshop("a", "-0.0", 1, 1) + "]}",
         {"WORKSHOPS_DATA: workshop 'a': period -0 is not above 0, so the state is refused and starts "
          "afresh"},
         true,
         R"({"isDefault":false,"statesMap":[]})"},
        {workshops,
         R"({"statesMap":[)" + workshop("a", "-1.5", 4, 2) + "]}",
         {"WORKSHOPS_DATA: workshop 'a': period -1.5 is not above 0, so the state is refused and starts "
          "afresh"},
         true,
         R"({"isDefault":false,"statesMap":[]})"},
        {workshops,
         R"({"statesMap":[)" + workshop("a", "2.0", 0, -3) + "]}",
         {"WORKSHOPS_DATA: workshop 'a': levelSpeed 0 is below the first level 1, so it is taken as 1",
          "WORKSHOPS_DATA: workshop 'a': levelIncome -3 is below the first level 1, so it is taken as 1"},
         false,
         R"({"isDefault":false,"statesMap":[)" + workshop("a", "2.0", 1, 1) + "]}"},
        {loaders,
         R"({"statesMap":[)" + loader("l", "0.0", 2, 0, 0, 0) + "]}",
         {"LOADERS_DATA: loader 'l': speed 0 is not above 0, so the state is refused and starts afresh"},
         true,
         R"({"isDefault":false,"statesMap":[]})"},
        {loaders,
         R"({"statesMap":[)" + loader("l", "2.5", 0, -2, -1, -4) + "]}",
         {"LOADERS_DATA: loader 'l': capacity 0 is below 1, so it is taken as 1",
          "LOADERS_DATA: loader 'l': cargoAmount -2 is negative, so it is taken as 0",
          "LOADERS_DATA: loader 'l': capacityLevel -1 is below the first level 0, so it is taken as 0",
          "LOADERS_DATA: loader 'l': levelSpeed -4 is below the first level 0, so it is taken as 0"},
         false,
         R"({"isDefault":false,"statesMap":[)" + loader("l", "2.5", 1, 0, 0, 0) + "]}"},
        {[] { return std::make_unique<CargoZoneData>(); },
         R"({"states":[{"cargoZoneId":"z","cargoAmount":-4}]})",
         {"CARGO_ZONE_DATA: cargo zone 'z': cargoAmount -4 is negative, so it is taken as 0"},
         false,
         R"({"isDefault":false,"states":[{"cargoZoneId":"z","cargoAmount":0}]})"},
        {[] { return std::make_unique<RubbishData>(); },
         R"({"rubbishCleared":-7})",
         {"RUBBISH_DATA: rubbishCleared -7 is negative, so it is taken as 0"},
         false,
         R"({"isDefault":false,"rubbishCleared":0})"},
        // An income below 0 drains an intact bank, once per product.
        {workshops,
         R"({"statesMap":[)" + workshop("a", "2.0", 1, 1, "-2147483648") + "," +
             workshop("b", "2.0", 1, 1, "-1e30") + "," + workshop("c", "2.0", 1, 1, "0.0") + "]}",
         {"WORKSHOPS_DATA: workshop 'a': incomePerPeriod -2147483648 is negative, so the state is refused "
          "and "
          "starts afresh",
          "WORKSHOPS_DATA: workshop 'b': incomePerPeriod -1000000015047466219876688855040 is negative, so "
          "the "
          "state is refused and starts afresh"},
         true,
         R"({"isDefault":false,"statesMap":[)" + workshop("c", "2.0", 1, 1, "0.0") + "]}"},
        {workshops,
         R"({"statesMap":[)" +
             workshop("a", "2.0", 1, 1, "2.0", "-0.5", R"(,"buildStarted":true,"buildProgress":-3.0)") + "]}",
         {"WORKSHOPS_DATA: workshop 'a': progressNormalized -0.5 is negative, so it is taken as 0",
          "WORKSHOPS_DATA: workshop 'a': buildProgress -3 is negative, so it is taken as 0"},
         false,
         R"({"isDefault":false,"statesMap":[)" +
             workshop("a", "2.0", 1, 1, "2.0", "0.0", R"(,"buildStarted":true,"buildProgress":0.0)") + "]}"},
        // Every element repeated: the first of each id is the one looked up, so the repeats are refused.
        {workshops,
         R"({"statesMap":[)" + workshop("a", "2.0", 2, 1) + "," + workshop("b", "2.0", 1, 1) + "," +
             workshop("a", "2.0", 3, 1) + "," + workshop("b", "2.0", 1, 1) + "]}",
         {"WORKSHOPS_DATA: workshop 'a' at statesMap[2]: workshopId is already held by an earlier state, so "
          "this one is refused",
          "WORKSHOPS_DATA: workshop 'b' at statesMap[3]: workshopId is already held by an earlier state, so "
          "this one is refused"},
         true,
         R"({"isDefault":false,"statesMap":[)" + workshop("a", "2.0", 2, 1) + "," +
             workshop("b", "2.0", 1, 1) + "]}"},
        // A refused state does not hold its id: a later state with it is the one taken.
        {workshops,
         R"({"statesMap":[)" + workshop("a", "0", 2, 1) + "," + workshop("a", "2.0", 3, 1) + "]}",
         {"WORKSHOPS_DATA: workshop 'a': period 0 is not above 0, so the state is refused and starts afresh"},
         true,
         R"({"isDefault":false,"statesMap":[)" + workshop("a", "2.0", 3, 1) + "]}"},
        {loaders,
         R"({"statesMap":[)" + loader("l", "2.5", 1, 7, 0, 0) + "," + loader("m", "2.5", 3, 3, 0, 0) + "," +
             loader("l", "2.5", 1, 0, 0, 0) + "]}",
         {"LOADERS_DATA: loader 'l': cargoAmount 7 is above the capacity 1, so it is taken as 1",
          "LOADERS_DATA: loader 'l' at statesMap[2]: loaderId is already held by an earlier state, so this "
          "one is refused"},
         true,
         R"({"isDefault":false,"statesMap":[)" + loader("l", "2.5", 1, 1, 0, 0) + "," +
             loader("m", "2.5", 3, 3, 0, 0) + "]}"},
        {[] { return std::make_unique<CargoZoneData>(); },
         R"({"states":[{"cargoZoneId":"z","cargoAmount":1},{"cargoZoneId":"z","cargoAmount":2}]})",
         {"CARGO_ZONE_DATA: cargo zone 'z' at states[1]: cargoZoneId is already held by an earlier state, so "
          "this one is refused"},
         true,
         R"({"isDefault":false,"states":[{"cargoZoneId":"z","cargoAmount":1}]})"},
        {[] { return std::make_unique<BankData>(); },
         R"({"isDefault":false,"cryptoValue":{"value":-6.7,"order":1}})",
         {"BANK_DATA: cryptoValue -6700 is negative, so it is taken as 0"},
         false,
         R"({"isDefault":false,"cryptoValue":{"value":0.0,"order":0}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto record = c.make();
        const GameData::Reading reading = record->Read(c.text);
        // The values have the right kind and fit their types, so nothing here is a fault. Being
        // impossible in play is reported through the mends alone.
        EXPECT_TRUE(reading.report.faults.empty()) << reading.report.faults.front();
        // Compares the whole list, so a missing, additional or reordered line fails the case.
        EXPECT_EQ(reading.report.mends, c.lines);
        // A refused state takes progress with it, so its text must be kept; a mended value does not.
        EXPECT_EQ(reading.report.mustKeepText(), c.refused);
        EXPECT_EQ(record->ToJson(), c.read);
        // What is saved now is never mended again.
        const auto again = c.make();
        // The text written after the first reading goes through the rules a second time. If a rule
        // moved a value to one that it or another rule rejects, a second line would appear here.
        const GameData::Reading second = again->Read(record->ToJson());
        EXPECT_TRUE(second.report.mends.empty());
        EXPECT_FALSE(second.report.mustKeepText());
    }
}

// One record of each kind holding what the game can put in it (a build waiting, an empty robot slot,
// awkward floats, escaped ids), written by today's code: the texts are byte for byte those an earlier
// build wrote, and each stored text reads back into a record that writes it again unchanged.
TEST(GameRecordsTest, StoredTextsOfEveryRecordAreWrittenAndReadBackByteForByte) {
    WorkshopsData workshops;
    // The values below follow the declaration order and stop before buildStarted and
    // buildProgress, which keep their defaults. This state therefore covers the text without the
    // build members.
    auto built = std::make_shared<WorkshopState>();
    *built = {"ws_a", 0.75f, BigNumber(123456789), 2.85f, 7, 12, true, true, {1, 10, 2.0f}, {11, 20, 1.5f}};
    // The counterpart with a build waiting, which makes the writer add buildStarted and
    // buildProgress. Its id contains quotes and a two-byte UTF-8 letter, and its period of one
    // third has no finite decimal form.
    auto waiting = std::make_shared<WorkshopState>();
    waiting->workshopId = "ws \"b\" \xc3\xa9";
    waiting->incomePerPeriod = BigNumber(25);
    waiting->period = 1.0f / 3.0f;
    waiting->levelSpeed = 1;
    waiting->levelIncome = 1;
    waiting->currentUpgradeBlockSpeed = {1, 10, 1.0f};
    waiting->currentUpgradeBlockIncome = {1, 10, 1.0f};
    waiting->buildStarted = true;
    waiting->buildProgress = 3.5f;
    workshops.SaveState(built);
    workshops.SaveState(waiting);

    LoadersData loaders;
    auto loader = std::make_shared<LoaderState>();
    *loader = {"l1", 5.5f, 3, 2, "LoaderBehaviorParking", 4, 9, {0, 10, 1.25f}, true};
    loaders.SaveState(loader);
    loaders.SaveState(
        std::make_shared<LoaderState>(LoaderState{"l2", 4.0f, 1, 0, "", 0, 0, {0, 5, 1.0f}, false}));

    TutorialData tutorial;
    tutorial.SaveFirstPart(4);
    tutorial.SaveSecondPart(2);
    BankData bank;
    // The product, 987654321000000, does not fit in a 32-bit int. Multiplying two BigNumbers
    // reaches it, whereas multiplying the plain ints would overflow first.
    bank.SaveState(BigNumber(987654321) * BigNumber(1000000));
    RobotsData robots;
    robots.SaveStates(std::make_shared<RobotsData::StateList>(RobotsData::StateList{
        std::make_shared<RobotState>(RobotState{3, 12, true, {1.5f, -0.0f, 1e-7f}}),
        std::make_shared<RobotState>(RobotState{1, 1, false, {123456.78f, 0.1f, -2.25f}})}));
    // SaveStates refuses a list with a null in it, so the empty slot is made afterwards through
    // the shared list, the way an owner would cause it.
    robots.statesMap->push_back(nullptr); // a slot emptied by its owner is written as a fresh state
    RubbishData rubbish;
    // The largest value of a 32-bit int.
    rubbish.SaveState(2147483647);
    CargoZoneData zones;
    // The lookup appends the missing state and returns the record's own object, so setting the
    // amount here is enough to have it written.
    zones.GetState("w1_in")->cargoAmount = 3;
    zones.GetState("w2_out")->cargoAmount = 0;

    // The order must be the same as in the sample file and in the list of factories further down,
    // as all three are walked with one index. The key check in the loop reports a mismatch.
    const GameData* records[] = {&workshops, &tutorial, &loaders, &bank, &robots, &rubbish, &zones};
    // The two literals are joined at compile time, so IDLE_TEST_DATA must expand to a string
    // literal and not to a variable.
    const std::vector<StoredText> stored = ReadStoredTexts(IDLE_TEST_DATA "/records/samples.txt");
    // Stops the test when the counts differ, since the loops below index the records by the number
    // of stored texts.
    ASSERT_EQ(stored.size(), std::size(records));
    for (std::size_t i = 0; i < stored.size(); ++i) {
        SCOPED_TRACE(stored[i].key);
        EXPECT_EQ(records[i]->dataKey(), stored[i].key);
        EXPECT_EQ(records[i]->ToJson(), stored[i].text);
    }

    // Reading back starts from new records. The ones filled above already hold the expected values
    // and would hide a member that was not read.
    const std::function<std::unique_ptr<GameData>()> fresh[] = {
        [] { return std::make_unique<WorkshopsData>(); }, [] { return std::make_unique<TutorialData>(); },
        [] { return std::make_unique<LoadersData>(); },   [] { return std::make_unique<BankData>(); },
        [] { return std::make_unique<RobotsData>(); },    [] { return std::make_unique<RubbishData>(); },
        [] { return std::make_unique<CargoZoneData>(); }};
    for (std::size_t i = 0; i < stored.size(); ++i) {
        SCOPED_TRACE(stored[i].key);
        const auto record = fresh[i]();
        record->LoadFromJson(stored[i].text);
        // Reading sets the flag whatever the text says; the rest is the text's.
        record->isDefault = nlohmann::json::parse(stored[i].text).at("isDefault").get<bool>();
        // This includes the robot slot that was null: it was written as a fresh state, is read
        // back as a real one, and must give the same text again.
        EXPECT_EQ(record->ToJson(), stored[i].text);
    }
}

// Whatever a state holds, the text the game writes for it is one it reads without a fault: not-a-number
// and the infinities (a workshop whose period became 0 divides by it) would otherwise be written as null,
// which the reader refuses, losing the whole record at the next launch. The rules may mend or refuse
// impossible values once; what is written after that reads back without a word and writes again the
// same. Many random states, with the awkward floats, ints and bytes mixed in.
TEST(GameRecordsTest, EveryWrittenTextReadsBackAndWritesAgainTheSame) {
    // The fixed seed gives the same sequence on each run, so a failure can be repeated.
    std::mt19937 random(20261224);
    const float specials[] = {0.0f,
                              -0.0f,
                              std::numeric_limits<float>::quiet_NaN(),
                              -std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::max(),
                              std::numeric_limits<float>::denorm_min(),
                              1.0f / 3.0f};
    // Half of the draws take a special value, which plain random bits would hardly ever hit. The
    // other half reinterpret 32 random bits as a float, which can yield any float there is,
    // including very small, negative and not-a-number ones.
    auto anyFloat = [&] {
        if (random() % 2)
            return specials[random() % std::size(specials)];
        return std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    };
    // Covers the entire range of int, so levels, capacities and cargo amounts are often negative
    // and have to pass through the rules.
    auto anyInt = [&] { return static_cast<int>(static_cast<std::uint32_t>(random())); };
    // Gives 0 to 5 bytes of any value, so a text may contain zero bytes, control characters or
    // sequences that are not valid UTF-8. Short texts also let two states end up with the same id
    // now and then.
    auto anyText = [&] {
        std::string text(random() % 6, '\0');
        for (char& c : text)
            c = static_cast<char>(random());
        return text;
    };
    // Braces evaluate their arguments from left to right, so the draws happen in a fixed order and
    // the sequence stays repeatable.
    auto anyBlock = [&] { return UpgradeBlock{anyInt(), anyInt(), anyFloat()}; };
    for (int round = 0; round < 300; ++round) {
        WorkshopsData workshops;
        LoadersData loaders;
        RobotsData robots;
        for (int i = 0; i < 3; ++i) {
            // The mask in the values below keeps the income between 0 and 65535, so it is never
            // negative. Period, progress and build progress are left to chance and may be
            // impossible.
            auto w = std::make_shared<WorkshopState>();
            *w = {anyText(),         anyFloat(),        BigNumber(anyInt() & 0xffff),
                  anyFloat(),        anyInt(),          anyInt(),
                  random() % 2 == 0, random() % 2 == 0, anyBlock(),
                  anyBlock(),        random() % 2 == 0, anyFloat()};
            // Added directly to the list and not through SaveState, which would replace an earlier
            // state with the same id. Repeated ids thus reach the writer, and the reader has to
            // deal with them.
            workshops.statesMap.push_back(w);
            auto l = std::make_shared<LoaderState>();
            *l = {anyText(), anyFloat(), anyInt(),   anyInt(),         anyText(),
                  anyInt(),  anyInt(),   anyBlock(), random() % 2 == 0};
            loaders.statesMap.push_back(l);
            robots.statesMap->push_back(std::make_shared<RobotState>(
                RobotState{anyInt(), anyInt(), random() % 2 == 0, {anyFloat(), anyFloat(), anyFloat()}}));
        }
        // Must be in the same order as the factories below, because both are indexed by k.
        const GameData* written[] = {&workshops, &loaders, &robots};
        const std::function<std::unique_ptr<GameData>()> fresh[] = {
            [] { return std::make_unique<WorkshopsData>(); }, [] { return std::make_unique<LoadersData>(); },
            [] { return std::make_unique<RobotsData>(); }};
        for (std::size_t k = 0; k < std::size(written); ++k) {
            const std::string text = written[k]->ToJson();
            SCOPED_TRACE(text);
            const auto back = fresh[k]();
            // The first reading may mend or refuse values, so its mends are not checked. It must
            // have no faults, which is what a float written as null would cause.
            const GameData::Reading first = back->Read(text);
            ASSERT_TRUE(first.report.faults.empty()) << first.report.faults.front();
            // From here on this text is the reference and not the first one, which can differ
            // through mended values, refused states and the cleared default flag.
            const std::string mended = back->ToJson();
            const auto again = fresh[k]();
            const GameData::Reading second = again->Read(mended);
            EXPECT_TRUE(second.report.faults.empty());
            EXPECT_TRUE(second.report.mends.empty()) << second.report.mends.front();
            // Both records have been read from a text, so their flags are both false and no repair
            // by hand is needed before comparing.
            EXPECT_EQ(again->ToJson(), mended);
        }
    }
}

} // namespace
