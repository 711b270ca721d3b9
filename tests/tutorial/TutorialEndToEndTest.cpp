// The whole tutorial on the default content, played through touches on the screen only.
#include "engine/draw/DrawListBuilder.h"
#include "engine/draw/SvgWriter.h"
#include "engine/ui/EventSystem.h"
#include "robots/Rubbish.h"
#include "tests/support/TempDir.h"
#include "tests/tutorial/TutorialPlayer.h"
#include "tutorial/TutorialHighlighterWolrd.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <typeinfo>

namespace {

// Watches a played tutorial from outside and counts what must happen exactly once. Merges arrive
// through the robots' event, tutorial saves through the recording store and analytics events
// through the capturing client, while builds of workshop 0 are found by polling between acts. The
// counts belong to the fixture and not to the launched game, so they run on across a relaunch.
class TutorialEndToEndTest : public ::testing::Test {
protected:
    TutorialRecordingStore store;
    engine::CapturingAnalyticsClient analytics;
    std::unique_ptr<TutorialPlayer> player;
    engine::Subscription merged;
    int merges = 0;
    int ws0BuildsStarted = 0;
    bool ws0Started = false;

    // The analytics client and the seed are in place before the player exists, so the game it
    // launches draws from a known random sequence. The merge handler uses `player`, which must
    // therefore outlive the subscription.
    void SetUp() override {
        engine::SetLogLevel(engine::LogLevel::Warning);
        engine::Platform::SetAnalytics(&analytics);
        engine::Random::Seed(11);
        player = std::make_unique<TutorialPlayer>(store);
        merged = Robot::OnRobotsMergedEvent.SubscribeScoped([this](Robot&, Robot&) {
            ++merges;
            player->NoteMerge();
        });
    }
    // The order matters: the merge subscription goes before the player its handler points at, and
    // the player goes before the process-wide preferences and analytics are cleared.
    void TearDown() override {
        merged.Reset();
        player.reset();
        engine::Platform::SetPreferences(nullptr);
        engine::Platform::SetAnalytics(nullptr);
        engine::SetLogLevel(engine::LogLevel::Info);
    }

    // The frame as the phone shows it, highlighted objects above the shadow, as <name>.svg in
    // IDLE_SNAPSHOT_DIR when set (to look at), else in a folder removed after the test.
    std::string Snapshot(const std::string& name) {
        engine::World& world = *player->world;
        engine::View view = engine::DrawListBuilder::MainView(world, TutorialPlayer::kScreen);
        // The tutorial layer is drawn after the interface, which puts highlighted objects above
        // the shadow. The event system is then given the same view that is drawn.
        view.layersAfterInterface.push_back(world.NameToLayer(TutorialHighlighterWolrd::LAYER_NAME));
        engine::EventSystem::Of(world).SetView(view);
        engine::DrawList list;
        engine::DrawListBuilder().Build(world, view, list);
        const char* keep = std::getenv("IDLE_SNAPSHOT_DIR");
        std::ofstream out((keep ? std::filesystem::path(keep) : snapshots.path()) / (name + ".svg"));
        engine::SvgWriter::Write(list, out);
        EXPECT_TRUE(out.good()) << name;
        return engine::SvgWriter::ToString(list);
    }
    TempDir snapshots{"tutorial-e2e"};

    // Also takes the loaded workshop's state as the new baseline. After a relaunch with workshop 0
    // already begun, ws0Started is true from the outset, so the build restored from the save is
    // not counted as a second one.
    void Launch() {
        player->Launch();
        ws0Started = WorkshopStarted();
    }
    // Either flag counts as started, so going from under construction to built is not seen as a
    // new start. A workshop with no state yet counts as not started.
    bool WorkshopStarted() const {
        const WorkshopState* s = player->WorkshopAt(0).state();
        return s && (s->buildStarted || s->isBuilt);
    }
    // Plays until `done`, at most `seconds` of game time; false on a stall.
    bool PlayUntil(const std::function<bool()>& done, float seconds, std::string* last = nullptr) {
        // The limit is relative to the frames already played, so consecutive calls each get their
        // full time. `done` is asked before the limit is checked, so a goal reached by an act that
        // overran the limit still succeeds.
        const long limit = player->frames + static_cast<long>(seconds / TutorialPlayer::kFrame);
        while (!done()) {
            if (player->frames > limit)
                return false;
            std::string did = player->Act();
            if (last)
                *last = did;
            // Only the first act that finds part one complete sets the time; the -1 guard keeps
            // later acts from moving it.
            if (partOneDone < 0 && player->Saved().firstPartStep >= 13)
                partOneDone = player->frames * TutorialPlayer::kFrame;
            const bool started = WorkshopStarted();
            // Adds 1 only on a change from not started to started: false then true gives 1, true
            // then true gives 0.
            ws0BuildsStarted += started && !ws0Started;
            ws0Started = started;
        }
        return true;
    }
    // What the player has on the map when the run stalls, for the failure message.
    std::string Situation() const {
        std::string s;
        for (int i = 0; i < 3; ++i) {
            const Workshop& w = player->WorkshopAt(i);
            s += " ws" + std::to_string(i) +
                 (w.state()->isBuilt   ? " built"
                  : w.IsReadyToBuild() ? " affordable"
                                       : " not built");
        }
        s += ", crypto " + Bank::instance().cryptoValue().ToString();
        int filled = 0;
        for (const auto& slot : StorageZone::instance->cargoZone->slots)
            filled += slot && !slot->isEmpty();
        s += ", storage " + std::to_string(filled) + ", robots:";
        // The typeid of the dereferenced behaviour is that of its actual class, spelt as the
        // compiler spells it; a robot without a behaviour shows as "none".
        for (const auto& r : RobotsRegister::instance->robotsMap)
            s += std::string(" ") + (r->myBehavior() ? typeid(*r->myBehavior()).name() : "none");
        s += ", piles " + std::to_string(player->world->FindObjectsOfType<Rubbish>().size());
        s += ", part one done at " + std::to_string(partOneDone) + " s";
        return s;
    }
    // Game time in seconds at which part one was seen complete, or -1 until then. It serves the
    // stall message only.
    float partOneDone = -1;
    // Puts both parts on one scale: 0 to 12 are the steps of part one, 13 and up those of part
    // two. A record of (5, 0) gives 5, (13, 0) gives 13 and (13, 2) gives 15. The second counter
    // is ignored until the first reaches 13.
    int Progress() const {
        const TutorialData& d = player->Saved();
        return d.firstPartStep < 13 ? d.firstPartStep : 13 + d.secondPartStep;
    }
    int TutorialEvents() const {
        int n = 0;
        for (const auto& e : analytics.events)
            n += e.name == "tutorial";
        return n;
    }
    // Every saved value of each counter, in order of saving.
    std::vector<int> SavedValues(const char* member) const {
        // Only neighbouring repeats are dropped, because one counter is saved again whenever the
        // other changes. Saves of 0, 0, 1, 1, 2 give 0, 1, 2, but 3, 2, 3 stays as it is, so a
        // counter that steps back fails the comparison. A saved text without the member throws.
        std::vector<int> values;
        for (const std::string& text : store.tutorialTexts) {
            const int v = nlohmann::json::parse(text).at(member).get<int>();
            if (values.empty() || values.back() != v)
                values.push_back(v);
        }
        return values;
    }
    std::vector<std::string> OnTutorialLayer() const {
        std::vector<std::string> found;
        const int tutorial = player->world->NameToLayer(TutorialHighlighterWolrd::LAYER_NAME);
        // Held in a std::function because the lambda calls itself by name. It visits children
        // whatever the parent's layer, since a highlighted node may sit below one that is not.
        std::function<void(engine::SceneObject&)> walk = [&](engine::SceneObject& o) {
            if (o.layer() == tutorial)
                found.push_back(o.path());
            for (engine::Transform* child : o.transform().children())
                walk(child->sceneObject());
        };
        for (engine::SceneObject* root : player->world->rootObjects())
            walk(*root);
        return found;
    }
    // The exact lists prove that no step was skipped, repeated after a later one, or lost:
    // thirteen steps take the first counter from 0 to 13, three take the second from 0 to 3. An
    // empty tutorial layer means the highlights gave their objects back.
    void ExpectFinishedOnce() {
        EXPECT_THAT(SavedValues("firstPartStep"),
                    ::testing::ElementsAre(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13));
        EXPECT_THAT(SavedValues("secondPartStep"), ::testing::ElementsAre(0, 1, 2, 3));
        EXPECT_EQ(ws0BuildsStarted, 1) << "the prototype's price is charged once";
        EXPECT_EQ(TutorialEvents(), 1);
        EXPECT_THAT(OnTutorialLayer(), ::testing::IsEmpty());
    }
};

} // namespace

TEST_F(TutorialEndToEndTest, ANewPlayerFinishesBothPartsThroughTouchesAlone) {
    Launch();
    // Pictures of three moments: a hint, the shadowed overlay over the intake loader, the end.
    ASSERT_TRUE(PlayUntil([&] { return Progress() == 1 && player->Panel("TutorialHint")->shown(); }, 60));
    const std::string hint = Snapshot("tutorial-1-hint");
    EXPECT_NE(hint.find(player->Panel("TutorialHint")->hintText->text.substr(0, 20)), std::string::npos);
    ASSERT_TRUE(PlayUntil([&] { return Progress() == 4 && player->Overlay()->shown(); }, 120));
    player->Frames(30); // the camera arrives over the loader
    const std::string overlay = Snapshot("tutorial-2-overlay");
    EXPECT_NE(overlay.find("data-object=\"TutorialUI/TutorialFakeAction/FakeButton\""), std::string::npos);
    EXPECT_NE(overlay.find("data-object=\"LT0/Body\""), std::string::npos);

    std::string last;
    ASSERT_TRUE(PlayUntil([&] { return player->Finished(); }, 3600, &last))
        << "stalled at " << Progress() << " after " << last << Situation();
    // Extra frames let a late second analytics event or a highlighter still being removed show up
    // or finish before the final checks.
    player->Frames(40);
    Snapshot("tutorial-3-end");
    ExpectFinishedOnce();
    EXPECT_EQ(merges, 1);
}

// One case per step index, so that the sixteen whole runs share the machine's cores.
class TutorialRelaunchTest : public TutorialEndToEndTest, public ::testing::WithParamInterface<int> {};

// Plays to step `at`, launches again over the same store and plays on to the end. The closing
// checks cover both launches together, so a step saved out of order or a prototype paid for twice
// because of the interruption fails here.
TEST_P(TutorialRelaunchTest, ARelaunchAtThisStepResumesThereAndFinishes) {
    const int at = GetParam();
    Launch();
    // Into the step: its delay over and a moment more, so the relaunch interrupts it.
    ASSERT_TRUE(PlayUntil(
        [&] {
            // Steps below 13 belong to pipeline 1, the rest to pipeline 2. The pipeline is looked
            // up on each call, and stepStarted counts only once Progress has reached the wanted
            // step.
            TutorialPipeline* p = player->Pipeline(at < 13 ? 1 : 2);
            return Progress() == at && p->stepStarted();
        },
        3600));
    player->Frames(4);
    Launch();
    EXPECT_EQ(Progress(), at);
    std::string last;
    ASSERT_TRUE(PlayUntil([&] { return player->Finished(); }, 3600, &last))
        << "stalled at " << Progress() << " after " << last << Situation();
    player->Frames(40);
    ExpectFinishedOnce();
}

// Range leaves out its upper end, so the cases are step0 to step15: thirteen steps of part one and
// three of part two.
INSTANTIATE_TEST_SUITE_P(EveryStep, TutorialRelaunchTest, ::testing::Range(0, 16),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "step" + std::to_string(info.param);
                         });
