// The plant working while the player is away, on the default content from a save of twenty minutes
// of play: what the run over the time away credits against the world's own frames, the credit across
// kills, the clock's faults, and the record texts it leaves alone.
#include "ui/OfflineProgress.h"
#include "camera/CameraTypes.h"
#include "core/GameManager.h"
#include "core/GameTime.h"
#include "core/OfflineCredit.h"
#include "core/SaveTransfer.h"
#include "economy/Bank.h"
#include "engine/AnalyticsClient.h"
#include "engine/AssetLibrary.h"
#include "engine/Log.h"
#include "engine/MemoryPreferenceStore.h"
#include "engine/Platform.h"
#include "engine/Random.h"
#include "engine/SceneLoader.h"
#include "engine/World.h"
#include "engine/native/SqlitePreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "production/ProductionHooks.h"
#include "sim/Simulation.h"
#include "tutorial/TutorialPipeline.h"
#include "ui/UIPopupWelcomeBack.h"
#include "ui/UITypes.h"

#include "../support/TempDir.h"

#include "tests/support/ForwardingStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <span>

namespace {

using Kelvane::Tools::BigNumber;

// Milliseconds, like the wall clock the tests set: one hour away is kSavedAt + 3600 * 1000.
constexpr std::int64_t kSavedAt = 1'800'000'000'000; // a moment in 2027
// EarnedByFrames turns seconds into frames with a literal 30, so the two must change together: 60
// seconds are 1800 steps of kFrame.
constexpr float kFrame = 1.0f / 30.0f;

// The save the autoplayer leaves after `minutes` of play, as writes for a store.
std::vector<engine::PreferenceWrite> PlayedSave(double minutes) {
    // The simulator plays into a database in a temporary directory; the database is then opened,
    // exported as text and read back as a list of writes. The directory is declared first, so it
    // is removed only after the store on its file is closed.
    TempDir dir("offline-save");
    Simulation::Settings s;
    s.scene = IDLE_ASSETS "/main_scene.json";
    s.save = dir.path() / "save.db";
    s.minutes = minutes;
    s.seed = 1;
    Simulation::Run(s);
    engine::SqlitePreferenceStore store(s.save);
    return SaveTransfer::Read(SaveTransfer::Export(store));
}

// The function-local static makes the simulation run once per process, at the first call; later
// calls return the same list.
const std::vector<engine::PreferenceWrite>& MidGame() {
    static const std::vector<engine::PreferenceWrite> save = PlayedSave(20);
    return save;
}

// One minute of play leaves the tutorial under way, which the test of the popup inside the
// tutorial needs: it asserts that the saved step starts.
const std::vector<engine::PreferenceWrite>& InTutorial() {
    static const std::vector<engine::PreferenceWrite> save = PlayedSave(1);
    return save;
}

// Keeps a copy of the whole store after every write: each is a moment a kill may leave behind.
class RecordingStore final : public ForwardingStore {
public:
    // Whole copies, not differences, so any entry can be assigned to a plain store and launched
    // from. The kill test puts the state before the first frame at index 0, so there index k is
    // the state after the k-th recorded write.
    std::vector<engine::MemoryPreferenceStore> states;

    bool HoldsString(const std::string& key) const override { return inner.HoldsString(key); }
    // The write reaches the inner store first, so the copy pushed after it includes it. The other
    // setters keep the same order.
    void SetString(const std::string& key, const std::string& value) override {
        inner.SetString(key, value);
        states.push_back(inner);
    }
    void SetInt(const std::string& key, int value) override {
        inner.SetInt(key, value);
        states.push_back(inner);
    }
    void DeleteKey(const std::string& key) override {
        inner.DeleteKey(key);
        states.push_back(inner);
    }
    void SetStrings(std::span<const std::pair<std::string, std::string>> pairs) override {
        inner.SetStrings(pairs);
        states.push_back(inner);
    }
    // A batch adds one state however many writes it holds, so the kill test treats it as landing
    // whole or not at all.
    void SetBatch(std::span<const engine::PreferenceWrite> writes) override {
        inner.SetBatch(writes);
        states.push_back(inner);
    }
};

// The divisor must not be zero; the comparison with the world's frames asserts that before it
// calls this.
double Ratio(const BigNumber& a, const BigNumber& b) {
    return BigNumber::DivideToDouble(a, b);
}

// Runs the default scene over a store in memory and a clock the test moves by hand. A test writes
// a save with Keep, sets `now` to the moment of return and calls Launch; the outcome is then read
// from the popup, the bank, the pending credit and the captured analytics events.
class OfflineProgressTest : public ::testing::Test {
protected:
    void SetUp() override {
        MidGame(); // made first: the simulator puts the platform's services back when it ends
        engine::SetLogLevel(engine::LogLevel::Warning);
        engine::Platform::SetPreferences(&store);
        engine::Platform::SetAnalytics(&analytics);
        // The clock reads `now` at each call, so assigning the member is enough to let time pass,
        // even under a running world.
        engine::Platform::SetWallClock([this] { return now; });
    }
    // The world goes first, while the services it was started with are still installed. They are
    // then cleared because they refer to members of this fixture.
    void TearDown() override {
        Quit();
        engine::Platform::SetWallClock({});
        engine::SetLogLevel(engine::LogLevel::Info);
        engine::Platform::SetAnalytics(nullptr);
        engine::Platform::SetPreferences(nullptr);
    }

    // The save of `save` written at kSavedAt (none: a save from before the moment was kept).
    void Keep(const std::vector<engine::PreferenceWrite>& save, bool withMoment = true) {
        // Written over whatever the store holds already. Tests that launch more than once assign
        // an empty store first, so that a pending credit or moment from the earlier launch does
        // not leak into the next.
        store.SetBatch(save);
        if (withMoment)
            store.SetString(OfflineCredit::SavedAtKey, std::to_string(kSavedAt));
    }

    // Loads the default scene over the store and takes its first frame, at the end of which the time
    // away is run through.
    void Launch(const std::function<void()>& beforeFirstFrame = {}) {
        // Also ends a world left by an earlier launch, so references taken from it are dead
        // afterwards and must be fetched again.
        Quit();
        Bank::ResetInstance();
        ProductionHooks::Reset();
        InstallUIHooks();
        InstallCameraHooks();
        // The same seed at each launch lets amounts from two launches of one save be compared,
        // some of them exactly.
        engine::Random::Seed(5);
        assets.emplace();
        world.emplace();
        engine::SceneLoader::LoadFile(*world, *assets, IDLE_ASSETS "/main_scene.json");
        // At this point the scene's objects exist but the time away has not been run through, so
        // settings of OfflineProgress changed here still count for it.
        if (beforeFirstFrame)
            beforeFirstFrame();
        world->Step(kFrame);
    }
    // Resetting an empty optional does nothing, so this may be called with no world running. The
    // world is dropped before the assets it was loaded with.
    void Quit() {
        world.reset();
        assets.reset();
        Bank::ResetInstance();
        ProductionHooks::Reset();
    }

    // The amounts of the credits collected, from their analytics events.
    std::vector<BigNumber> Collected() const {
        // Keeps the order of the events, one amount for each collected credit, so a credit paid
        // twice would show as two entries.
        std::vector<BigNumber> amounts;
        for (const auto& e : analytics.events)
            if (e.name == "offline_credit")
                for (const auto& [key, value] : e.parameters)
                    if (key == "amount")
                        amounts.emplace_back(std::string_view(value));
        return amounts;
    }
    // Needs a launched world, since the list of records comes from its GameManager, while the
    // texts are read from the installed store.
    std::map<std::string, std::string> RecordTexts() const {
        std::map<std::string, std::string> texts;
        for (const GameData* record : GameManager::instance->gameStorage->records())
            texts[record->dataKey()] = engine::Platform::preferences().GetString(record->dataKey());
        return texts;
    }

    // Looked up at each call, so the helpers follow a relaunch; a reference kept across Launch or
    // Quit would dangle.
    OfflineProgress& progress() { return *OfflineProgress::instance.get(); }
    UIPopupWelcomeBack& popup() { return *progress().popup.get(); }
    const BigNumber& crypto() { return Bank::instance().cryptoValue(); }
    BigNumber pending() { return GameManager::instance->offlineCredit->pending(); }

    // What the world earns in `seconds` of its own frames with nobody touching it, from the same save
    // and the same first frame.
    std::vector<BigNumber> EarnedByFrames(const std::vector<double>& seconds) {
        // The clock is taken away for this launch and put back at the end, so that the amounts
        // come from stepped frames and not from time away.
        engine::Platform::SetWallClock({});
        Launch();
        // Taken after the first frame, where the run over the time away begins as well, so both
        // sides leave that frame out.
        const BigNumber start = crypto();
        std::vector<BigNumber> earned;
        long long frame = 0;
        for (double until : seconds) {
            // The frame counter runs on between entries, so `seconds` must ascend and each amount
            // counts from the start: for 60 and 600 the first pass steps 1800 frames and the
            // second 16200 more.
            for (; frame < std::llround(until * 30); ++frame)
                world->Step(kFrame);
            earned.push_back(crypto() - start);
        }
        engine::Platform::SetWallClock([this] { return now; });
        return earned;
    }

    std::int64_t now = kSavedAt;
    engine::MemoryPreferenceStore store;
    engine::CapturingAnalyticsClient analytics;
    std::optional<engine::AssetLibrary> assets;
    // Declared last, so it would be destroyed before the assets and the store.
    std::optional<engine::World> world;
};

TEST_F(OfflineProgressTest, TheCreditMatchesTheWorldsOwnFramesWithinOnePercentUpToTheCap) {
    // Paired by index with the frame counts below. The last entries differ on purpose: eight hours
    // away, 28800 seconds, are credited as 7200, so they are held against 7200 seconds of frames.
    const std::vector<double> away = {60, 600, 3600, 8 * 3600};
    Keep(MidGame());
    const std::vector<BigNumber> byFrames = EarnedByFrames({60, 600, 3600, 7200});
    for (std::size_t i = 0; i < away.size(); ++i) {
        SCOPED_TRACE(away[i]);
        engine::MemoryPreferenceStore fresh;
        store = fresh;
        Keep(MidGame());
        now = kSavedAt + static_cast<std::int64_t>(away[i] * 1000);
        Launch();
        const OfflineProgress::Outcome& out = progress().lastOutcome();
        EXPECT_DOUBLE_EQ(out.creditedSeconds, std::min(away[i], 7200.0));
        // Guards the division in Ratio and makes sure the plant earned something to compare.
        ASSERT_GT(byFrames[i], BigNumber(0));
        EXPECT_NEAR(Ratio(out.amount, byFrames[i]), 1.0, 0.01)
            << out.amount.ToString(BigNumber::FORMAT_FULL) << " vs "
            << byFrames[i].ToString(BigNumber::FORMAT_FULL);
        // Waiting, not in the bank; shown with the capped time.
        EXPECT_EQ(pending(), out.amount);
        EXPECT_TRUE(popup().isShown());
    }
}

TEST_F(OfflineProgressTest, TheCreditReachesTheBankOnceWhereverAKillFallsBetweenLaunchAndCollect) {
    RecordingStore recording;
    recording.inner.SetBatch(MidGame());
    recording.inner.SetString(OfflineCredit::SavedAtKey, std::to_string(kSavedAt));
    // Pushed by hand because the two writes above went straight to the inner store and recorded
    // nothing.
    recording.states.push_back(recording.inner); // a kill before the first frame
    engine::Platform::SetPreferences(&recording);
    now = kSavedAt + 3600 * 1000;
    Launch();
    // A copy, because the loop below replaces the world that holds the outcome.
    const BigNumber credit = progress().lastOutcome().amount;
    ASSERT_GT(credit, BigNumber(0));
    EXPECT_TRUE(analytics.events.empty()) << "the run over the time away reports nothing";
    world->Step(kFrame);
    // Splits the recorded states: those below this index were left before the button was pressed,
    // those from it on by the collecting itself.
    const std::size_t beforeCollect = recording.states.size();
    const BigNumber before = crypto();
    popup().buttonCollect->onClick.Raise();
    EXPECT_EQ(crypto() - before, credit);
    EXPECT_FALSE(popup().isShown());
    ASSERT_EQ(Collected(), std::vector<BigNumber>{credit});
    EXPECT_EQ(analytics.events.back().parameters.front(),
              (std::pair<std::string, std::string>{"seconds", "3600"}));
    EXPECT_EQ(recording.inner.GetString(OfflineCredit::PendingKey), "0");
    const std::vector<engine::MemoryPreferenceStore> kills = recording.states;
    // Collecting must have written at least once, or the loop would try no kill after it.
    ASSERT_GT(kills.size(), beforeCollect);

    for (std::size_t k = 0; k < kills.size(); ++k) {
        SCOPED_TRACE("kill after write " + std::to_string(k));
        // States before the collect hold either the untouched save, from which the same seed and
        // moment earn the same credit again, or the credit already waiting. Either way exactly one
        // payment must follow; states after it must yield none.
        store = kills[k];
        engine::Platform::SetPreferences(&store);
        analytics.events.clear();
        Launch(); // the same moment: only what the kill left decides
        // The close button pays the credit too: the expectation below finds it among the events
        // although the collect button is not pressed here.
        if (popup().isShown())
            popup().buttonClose->onClick.Raise();
        const std::vector<BigNumber> again = Collected();
        if (k >= beforeCollect)
            EXPECT_TRUE(again.empty());
        else
            EXPECT_EQ(again, std::vector<BigNumber>{credit});
        EXPECT_EQ(pending(), BigNumber(0));
    }
}

TEST_F(OfflineProgressTest, AClockBehindTheSaveOrAnUnreadableMomentCreditsNothing) {
    struct Case {
        const char* name;
        std::string savedAt;
        std::int64_t now;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"clock set back", std::to_string(kSavedAt), kSavedAt - 3600 * 1000, "stands before the save"},
        {"moment from the future", std::to_string(kSavedAt + 86400 * 1000LL), kSavedAt,
         "stands before the save"},
        {"garbage moment", "yesterday", kSavedAt, "SAVED_AT_MS ('yesterday') is not a moment"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store = engine::MemoryPreferenceStore();
        store.SetBatch(MidGame());
        store.SetString(OfflineCredit::SavedAtKey, c.savedAt);
        now = c.now;
        // A new sink for each case, so the lines of earlier cases are not counted.
        engine::CapturingLogSink log;
        Launch();
        EXPECT_EQ(log.Count(c.logged), 0u); // Count is for whole lines; the line holds more
        std::size_t lines = 0;
        // Searches inside the messages, because each expected text is only a fragment of its line.
        for (const std::string& m : log.Messages())
            lines += m.find(c.logged) != std::string::npos;
        EXPECT_EQ(lines, 1u);
        EXPECT_FALSE(popup().isShown());
        EXPECT_EQ(pending(), BigNumber(0));
        EXPECT_EQ(progress().lastOutcome().creditedSeconds, 0);
    }
}

TEST_F(OfflineProgressTest, AnUnreadableCreditIsReportedAndNotPaid) {
    store.SetBatch(MidGame());
    store.SetString(OfflineCredit::SavedAtKey, std::to_string(kSavedAt));
    store.SetString(OfflineCredit::PendingKey, "lots");
    engine::CapturingLogSink log;
    // `now` still equals kSavedAt, so there is no time away and only the kept text could bring up
    // the popup.
    Launch();
    std::size_t lines = 0;
    for (const std::string& m : log.Messages())
        lines += m.find("OFFLINE_CREDIT ('lots') is not an amount of crypto") != std::string::npos;
    EXPECT_EQ(lines, 1u);
    EXPECT_FALSE(popup().isShown());
    // Nothing new to credit: the unreadable text is left as it is.
    GameManager::instance->gameStorage->SaveEverything();
    EXPECT_EQ(store.GetString(OfflineCredit::PendingKey), "lots");
}

TEST_F(OfflineProgressTest, AShortAbsencePaysTheBankSilentlyAndTheRunTakesNoPlayTime) {
    Keep(MidGame());
    Launch(); // not away
    // The bank after one frame without time away is the base for the second launch: same save and
    // same seed, so the difference must be exactly what thirty seconds earned.
    const BigNumber notAway = crypto();
    const float timer = world->FindObjectOfType<GameTime>()->timer();
    store = engine::MemoryPreferenceStore();
    Keep(MidGame());
    now = kSavedAt + 30 * 1000;
    Launch();
    const BigNumber earned = progress().lastOutcome().amount;
    ASSERT_GT(earned, BigNumber(0));
    EXPECT_EQ(crypto(), notAway + earned);
    EXPECT_FALSE(popup().isShown());
    EXPECT_EQ(pending(), BigNumber(0));
    // The thirty seconds run through must not count as time played, so the timer equals that of
    // the launch without an absence.
    EXPECT_FLOAT_EQ(world->FindObjectOfType<GameTime>()->timer(), timer);
}

TEST_F(OfflineProgressTest, TheRecordTextsAreTheSameWithTheMomentBesideThem) {
    // Ninety frames are three seconds of play; the pause then makes the game save, so the texts
    // read are those of a full save.
    const auto play = [this] {
        Launch();
        for (int i = 0; i < 90; ++i)
            world->Step(kFrame);
        world->SetApplicationPaused(true);
        return RecordTexts();
    };
    // With neither a clock nor a kept moment, the saving leaves no moment in the store, as checked
    // below.
    engine::Platform::SetWallClock({});
    Keep(MidGame(), false);
    const auto without = play();
    EXPECT_FALSE(store.HasKey(OfflineCredit::SavedAtKey));

    store = engine::MemoryPreferenceStore();
    Keep(MidGame());
    engine::Platform::SetWallClock([this] { return now; });
    const auto with = play();
    EXPECT_EQ(with, without);
    EXPECT_EQ(store.GetString(OfflineCredit::SavedAtKey), std::to_string(kSavedAt));
    // Nothing was earned away, so the key of the pending credit is not even created.
    EXPECT_FALSE(store.HasKey(OfflineCredit::PendingKey));
}

TEST_F(OfflineProgressTest, ComingBackFromAPauseRunsThroughTheTimeAway) {
    Keep(MidGame());
    Launch();
    world->Step(kFrame);
    world->SetApplicationPaused(true);
    EXPECT_EQ(store.GetString(OfflineCredit::SavedAtKey), std::to_string(kSavedAt));
    // Moved while the world is paused, so the absence is measured from the moment the pause saved,
    // not from the launch.
    now += 600 * 1000;
    world->SetApplicationPaused(false);
    EXPECT_FALSE(popup().isShown()); // at the end of the next frame
    world->Step(kFrame);
    EXPECT_DOUBLE_EQ(progress().lastOutcome().creditedSeconds, 600);
    EXPECT_TRUE(popup().isShown());
    EXPECT_EQ(pending(), progress().lastOutcome().amount);
    // The credit is in the store as soon as it is pending, in the full format, so a kill before
    // collecting does not lose it.
    EXPECT_EQ(store.GetString(OfflineCredit::PendingKey), pending().ToString(BigNumber::FORMAT_FULL));
    EXPECT_EQ(popup().textTime->text, "Away for 10 min");
}

TEST_F(OfflineProgressTest, InsideTheTutorialThePopupComesFirstAndTheStepWaitsForIt) {
    Keep(InTutorial());
    Launch(); // not away
    TutorialPipeline* pipeline = world->FindObjectOfType<TutorialPipeline>();
    ASSERT_NE(pipeline, nullptr);
    const int step = pipeline->stepIndex();
    // A step starts some frames after the launch; 300 frames, ten seconds, bound the wait.
    for (int i = 0; i < 300 && !pipeline->stepStarted(); ++i)
        world->Step(kFrame);
    ASSERT_TRUE(pipeline->stepStarted()) << "the step of the save shows without time away";

    store = engine::MemoryPreferenceStore();
    Keep(InTutorial());
    // Two hours are 7200 seconds, just at the default cap.
    now = kSavedAt + 2 * 3600 * 1000;
    Launch();
    // Launch has replaced the world, so the earlier pointer is no longer valid.
    pipeline = world->FindObjectOfType<TutorialPipeline>();
    ASSERT_TRUE(popup().isShown());
    EXPECT_EQ(pipeline->stepIndex(), step);
    // As many frames as were enough for the step to start without the popup, so its absence here
    // is due to the popup.
    for (int i = 0; i < 300; ++i)
        world->Step(kFrame);
    EXPECT_FALSE(pipeline->stepStarted());
    popup().buttonCollect->onClick.Raise();
    for (int i = 0; i < 300 && !pipeline->stepStarted(); ++i)
        world->Step(kFrame);
    EXPECT_TRUE(pipeline->stepStarted());
    EXPECT_EQ(pipeline->stepIndex(), step);
}

TEST_F(OfflineProgressTest, AStepUnderWayKeepsItsPlaceThroughTheRunOverTheTimeAway) {
    // The step that waits for the first loader to unload, which the plant does on its own.
    Keep(MidGame());
    // Overwrites the tutorial progress of the mid-game save after Keep; in the other order the
    // batch could replace it.
    store.SetString("TUTORIAL_DATA", R"({"isDefault":false,"firstPartStep":8,"secondPartStep":0})");
    Launch();
    TutorialPipeline* pipeline = world->FindObjectOfType<TutorialPipeline>();
    for (int i = 0; i < 300 && !pipeline->stepStarted(); ++i)
        world->Step(kFrame);
    ASSERT_TRUE(pipeline->stepStarted());
    ASSERT_EQ(pipeline->stepIndex(), 8);
    world->SetApplicationPaused(true);
    // An hour in which the loader unloads by itself, the very event the step waits for. Both the
    // running index and the stored record must stay at 8.
    now += 3600 * 1000;
    world->SetApplicationPaused(false);
    world->Step(kFrame);
    ASSERT_TRUE(popup().isShown());
    EXPECT_EQ(pipeline->stepIndex(), 8);
    EXPECT_EQ(store.GetString("TUTORIAL_DATA"),
              R"({"isDefault":false,"firstPartStep":8,"secondPartStep":0})");
}

TEST_F(OfflineProgressTest, AnImportedSaveDoesNotTakeTheCreditOfThePlantItReplaces) {
    Keep(MidGame());
    // Taken before the launch, so the text cannot contain the credit that the running plant is
    // about to earn.
    const std::string exported = SaveTransfer::Export(store);
    now = kSavedAt + 3600 * 1000;
    Launch();
    ASSERT_GT(pending(), BigNumber(0));
    // The first callback pauses the running plant, which saves it, and then ends it; the second
    // launches over the imported save. Although the clock still stands an hour past kSavedAt, the
    // new plant must start with no credit.
    const std::string refusal = SaveTransfer::Import(
        exported, store,
        [this] {
            world->SetApplicationPaused(true);
            Quit();
        },
        [this] { Launch(); });
    ASSERT_EQ(refusal, "");
    EXPECT_EQ(pending(), BigNumber(0));
    EXPECT_FALSE(popup().isShown());
}

TEST_F(OfflineProgressTest, TheScaleMultipliesTheAmountAndTheCapBoundsTheTime) {
    const auto credit = [this](float scale, float maxSeconds) {
        store = engine::MemoryPreferenceStore();
        Keep(MidGame());
        now = kSavedAt + 3600 * 1000;
        Launch([&] {
            OfflineProgress::instance->scale = scale;
            OfflineProgress::instance->maxSeconds = maxSeconds;
        });
        // The return type is deduced as a value, so the outcome is copied and survives the next
        // launch.
        return progress().lastOutcome();
    };
    const OfflineProgress::Outcome plain = credit(1, 7200);
    // Doubling must be exact, because both launches earn the same amount before it is scaled.
    EXPECT_EQ(credit(2, 7200).amount, plain.amount * 2);
    const OfflineProgress::Outcome capped = credit(1, 1800);
    EXPECT_DOUBLE_EQ(capped.creditedSeconds, 1800);
    // Half the time gives about half the amount: 1800 of the 3600 seconds that the uncapped run is
    // credited with.
    EXPECT_NEAR(Ratio(capped.amount, plain.amount), 0.5, 0.01);
}

// Times round down to whole minutes: 3599 seconds are 59 minutes and not an hour, and 5130 seconds
// are 1 h 25 min with the last 30 seconds dropped.
TEST(WelcomeBackTimeTest, WholeMinutesAndHours) {
    EXPECT_EQ(UIPopupWelcomeBack::FormatTime(59), "0 min");
    EXPECT_EQ(UIPopupWelcomeBack::FormatTime(61), "1 min");
    EXPECT_EQ(UIPopupWelcomeBack::FormatTime(3599), "59 min");
    EXPECT_EQ(UIPopupWelcomeBack::FormatTime(7200), "2 h 0 min");
    EXPECT_EQ(UIPopupWelcomeBack::FormatTime(3600 + 25 * 60 + 30), "1 h 25 min");
}

} // namespace
