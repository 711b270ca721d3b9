/*
 * Pairs a preference store that records tutorial saves with an automatic player that carries a
 * game from launch to the end of the tutorial. The order of use is Launch, then Act again and
 * again until Finished; whatever reads the world needs Launch first. One Act looks at the state,
 * settles on one thing to do and steps the world by at least a frame. The store lives outside the
 * player, so Quit and another Launch go on from saved progress. Merges are reported from outside
 * through NoteMerge, and until then MergeRobots keeps trying.
 */
#pragma once
// Plays the default scene the way a new player does, through touches only: it reads what the
// screen shows (which panel is up, where a control or a world object is on screen) and decides
// what to touch, then taps, drags or pinches through the injectable input source.
#include "camera/CameraTypes.h"
#include "core/GameManager.h"
#include "core/GameStorage.h"
#include "core/TutorialData.h"
#include "core/WorkshopState.h"
#include "core/WorkshopsRegister.h"
#include "economy/Bank.h"
#include "engine/AnalyticsClient.h"
#include "engine/AssetLibrary.h"
#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/MemoryPreferenceStore.h"
#include "engine/Platform.h"
#include "engine/Random.h"
#include "engine/SceneLoader.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "production/CargoSlot.h"
#include "production/CargoZone.h"
#include "production/ProductionHooks.h"
#include "production/Workshop.h"
#include "robots/Robot.h"
#include "robots/RobotsHooks.h"
#include "robots/RobotsRegister.h"
#include "robots/StorageZone.h"
#include "tutorial/TutorialPipeline.h"
#include "tutorial/TutorialTypes.h"
#include "tutorial/UITutorialFakeAction.h"
#include "tutorial/UITutorialHint.h"
#include "ui/UI.h"
#include "ui/UIPopupBuild.h"
#include "ui/UIPopupUpgrades.h"
#include "ui/UITypes.h"

#include <glm/geometric.hpp>

#include <memory>
#include <span>
#include <string>
#include <vector>

// Keeps every text written under TUTORIAL_DATA, in order.
class TutorialRecordingStore : public engine::PreferenceStore {
public:
    // Reads go straight to the inner store, so recording never changes what the game reads back.
    std::string GetString(const std::string& key) const override { return inner.GetString(key); }
    int GetInt(const std::string& key) const override { return inner.GetInt(key); }
    bool HasKey(const std::string& key) const override { return inner.HasKey(key); }
    void SetString(const std::string& key, const std::string& value) override {
        Note(key, value);
        inner.SetString(key, value);
    }
    void SetInt(const std::string& key, int value) override { inner.SetInt(key, value); }
    void DeleteKey(const std::string& key) override { inner.DeleteKey(key); }
    // Notes the pairs one by one before the group is stored, so the texts are recorded in the
    // order they have within it.
    void SetStrings(std::span<const std::pair<std::string, std::string>> pairs) override {
        for (const auto& [key, text] : pairs)
            Note(key, text);
        inner.SetStrings(pairs);
    }
    void SetBatch(std::span<const engine::PreferenceWrite> writes) override {
        // A written value may hold other types than text; those are passed on to the inner store
        // but not recorded.
        for (const engine::PreferenceWrite& write : writes)
            if (const auto* text = std::get_if<std::string>(&write.value))
                Note(write.key, *text);
        inner.SetBatch(writes);
    }
    engine::MemoryPreferenceStore inner;
    std::vector<std::string> tutorialTexts;

private:
    void Note(const std::string& key, const std::string& text) {
        // Skips a text equal to the last one recorded, so repeated saves of unchanged progress
        // leave one entry: A, A, B, A is kept as A, B, A.
        if (key == "TUTORIAL_DATA" && (tutorialTexts.empty() || tutorialTexts.back() != text))
            tutorialTexts.push_back(text);
    }
};

class TutorialPlayer {
public:
    // Twenty frames make a second. The frame counts in the gestures below are tuned to this
    // length, so changing it changes how long a finger is held.
    static constexpr float kFrame = 0.05f;
    // Inside and the scrolling measure against this size, so it has to agree with the screen the
    // camera projects to.
    static constexpr glm::vec2 kScreen{1080.0f, 1920.0f};

    // Just a reference is kept, so the store must outlive the player.
    explicit TutorialPlayer(engine::PreferenceStore& store) : store_(store) {}
    ~TutorialPlayer() { Quit(); }

    // A new world on the same store: a launch, or a relaunch after Quit.
    void Launch() {
        // The old world goes before the hooks it used are replaced. The store, the hooks and a
        // fresh Bank are then in place before LoadFile brings in the scene that relies on them.
        Quit();
        engine::Platform::SetPreferences(&store_);
        ProductionHooks::Reset();
        RobotsHooks::Reset();
        InstallCameraHooks();
        InstallTutorialInterface();
        InstallUIHooks();
        Bank::ResetInstance();
        world = std::make_unique<engine::World>();
        assets = std::make_unique<engine::AssetLibrary>();
        engine::SceneLoader::LoadFile(*world, *assets, IDLE_ASSETS "/main_scene.json");
        // Every saved step written at the end of its frame, so that each shows in the recording.
        GameManager::instance->saveInterval = 0;
        // These three belong to one run and start again; frames, taps and attemptedMerges go on
        // counting across relaunches.
        waited_ = 0;
        releasedThisRun_ = 0;
        merges_ = 0;
        Frames(1);
    }
    // The world goes before the assets, since its objects may still refer to them while being
    // destroyed. Before the first Launch, or on a second call, the two pointers are empty and
    // resetting them does nothing.
    void Quit() {
        world.reset();
        assets.reset();
        Bank::ResetInstance();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            world->Step(kFrame);
            ++frames;
        }
    }

    // --- what the screen shows
    UITutorialHint* Panel(const char* name) const {
        // Gives null when the object is absent or carries no hint, so callers test the pointer
        // before asking shown().
        engine::SceneObject* o = world->Find(std::string("TutorialUI/") + name);
        return o ? o->GetComponent<UITutorialHint>() : nullptr;
    }
    UITutorialFakeAction* Overlay() const {
        engine::SceneObject* o = world->Find("TutorialUI/TutorialFakeAction");
        return o ? o->GetComponent<UITutorialFakeAction>() : nullptr;
    }
    TutorialPipeline* Pipeline(int part) const {
        engine::SceneObject* o = world->Find(part == 1 ? "Tutorial/PartOne" : "Tutorial/PartTwo");
        return o ? o->GetComponent<TutorialPipeline>() : nullptr;
    }
    const TutorialData& Saved() const { return GameManager::instance->gameStorage->tutorialData; }
    // at throws for an index outside the list; BuildWhatIsAffordable asks for 0 to 2.
    Workshop& WorkshopAt(int i) const { return *WorkshopsRegister::instance->workshops.at(i); }
    engine::Camera& Cam() const { return *engine::Camera::main(*world); }

    glm::vec2 ScreenOf(glm::vec3 worldPoint) const {
        const glm::vec3 s = Cam().WorldToScreenPoint(worldPoint);
        return {s.x, s.y};
    }
    // The control's object must carry a RectTransform, as the result is used without a test.
    static glm::vec2 CenterOf(const engine::Component& control) {
        return control.GetComponent<engine::RectTransform>()->screenRect().center();
    }
    // Top and bottom lose 200 pixels more than the sides. The default margin allows x from 60 to
    // 1020 and y from 260 to 1660, limits excluded; a margin of 150 allows 150 to 930 and 350 to
    // 1570.
    static bool Inside(glm::vec2 p, float margin = 60.0f) {
        return p.x > margin && p.y > margin + 200 && p.x < kScreen.x - margin &&
               p.y < kScreen.y - margin - 200;
    }

    // --- touches
    void Tap(glm::vec2 at) {
        // The finger stays down for a whole frame so that the press is seen before the lift, and
        // two more frames let the game react before the screen is read again.
        world->input().source().FingerDown(3, at);
        Frames(1);
        world->input().source().FingerUp(3, at);
        Frames(2);
        ++taps;
    }
    // Goes the way in equal parts, one a frame: 400 pixels in 10 moves are 40 a frame. With moves
    // below 1 the finger would jump to the end only at the lift.
    void Drag(int finger, glm::vec2 from, glm::vec2 to, int moves) {
        auto& src = world->input().source();
        src.FingerDown(finger, from);
        Frames(1);
        for (int i = 1; i <= moves; ++i) {
            src.FingerMove(finger, from + (to - from) * (static_cast<float>(i) / moves));
            Frames(1);
        }
        Frames(6); // held still: no glide after the lift
        src.FingerUp(finger, to);
        Frames(2);
    }
    // Scrolls the map until the world point is well inside the screen; false when it cannot.
    bool BringIntoView(glm::vec3 point) {
        // The map moves further than the finger; how much further is learnt from each drag.
        float gain = 3.0f;
        // The limit on tries makes a point the map cannot reach end in an answer instead of an
        // endless search.
        for (int attempt = 0; attempt < 12; ++attempt) {
            const glm::vec2 s = ScreenOf(point);
            // The tries aim for the wider margin of 150; when they run out, the last line still
            // accepts a point that clears the default 60.
            if (Inside(s, 150.0f))
                return true;
            // The way from the point to the middle of the screen, shortened by the gain: 900
            // pixels at a gain of 3 ask for a drag of 300.
            glm::vec2 delta = (kScreen * 0.5f - s) / gain;
            const float length = glm::length(delta);
            // Drags start at (540, 960), so a length of at most 400 keeps the finger on the screen
            // in every direction.
            if (length > 400.0f)
                delta *= 400.0f / length;
            Drag(4, kScreen * 0.5f, kScreen * 0.5f + delta, 10);
            Frames(10);
            const float moved = glm::length(ScreenOf(point) - s);
            // A drag of 300 that moved the point by 600 sets the gain to 2. A map stopped at its
            // edge teaches nothing: it would set the gain to 0, and the next division would give
            // no usable drag.
            if (moved > 1.0f && glm::length(delta) > 1.0f)
                gain = moved / glm::length(delta);
        }
        return Inside(ScreenOf(point));
    }
    // The fingers close from 400 pixels apart to 100, each going 15 a frame for ten frames, and
    // lift where they stopped so that no last jump is added. MergeRobots uses it to get both
    // robots on screen.
    void PinchOut() {
        auto& src = world->input().source();
        src.FingerDown(1, {340, 960});
        src.FingerDown(2, {740, 960});
        Frames(1);
        for (int i = 1; i <= 10; ++i) {
            src.FingerMove(1, {340.0f + 15 * i, 960});
            src.FingerMove(2, {740.0f - 15 * i, 960});
            Frames(1);
        }
        src.FingerUp(1, {490, 960});
        src.FingerUp(2, {590, 960});
        Frames(20);
    }
    // Holds a robot, drags it so that it lands on the other one, lifts.
    void DragRobot(glm::vec3 from, glm::vec3 to) {
        auto& src = world->input().source();
        src.FingerDown(0, ScreenOf(from));
        Frames(8); // past the hold before a grab
        for (int i = 1; i <= 12; ++i) {
            // Projected anew for each move, so the finger stays on the world path even if the
            // camera shifts during the drag.
            src.FingerMove(0, ScreenOf(from + (to - from) * (static_cast<float>(i) / 12)));
            Frames(1);
        }
        Frames(2);
        src.FingerUp(0, ScreenOf(to));
        Frames(2);
    }

    // One decision of the player, then at least one frame. Returns what it did, for messages.
    std::string Act() {
        // A person reads for a moment before touching.
        if (AnyTutorialPanel() && ++waited_ < 6) {
            // The counter rises only while a panel is up: five calls end here and the sixth goes
            // on to touch.
            Frames(1);
            return "reading";
        }
        // Cleared on every call that gets this far, so the next panel has its five frames of
        // reading too.
        waited_ = 0;
        // What lies on top is answered first: tutorial panels, then popups, then the map. A tap
        // meant for the map would otherwise land on whatever covers it.
        if (UITutorialHint* paper = Panel("TutorialPaper"); paper && paper->shown()) {
            Tap(CenterOf(*paper->closeButton));
            return "closed the paper";
        }
        if (UITutorialHint* hint = Panel("TutorialHint"); hint && hint->shown()) {
            Tap(CenterOf(*hint->closeButton));
            return "closed the hint";
        }
        if (UITutorialFakeAction* overlay = Overlay(); overlay && overlay->shown()) {
            Tap(CenterOf(*overlay->fakeButton));
            return "pressed the fake button";
        }
        // A tap on a workshop and the press on build are separate decisions, so building takes one
        // call for the tap and a later one for the button.
        if (UIPopupBuild* build = BuildPopup(); build && build->isShown()) {
            Tap(CenterOf(*build->buttonBuild));
            return "pressed build";
        }
        if (UIPopupUpgrades* upgrades = UI::instance ? UI::instance->popupUpgrades.get() : nullptr;
            upgrades && upgrades->isShown()) {
            Tap(CenterOf(*upgrades->buttonClose));
            return "closed the upgrades";
        }
        // The helpers below return false when they touched no target, though they may have
        // scrolled the map, and the next one then gets its turn.
        if (BuildWhatIsAffordable())
            return "built a workshop";
        if (ReleaseRobots())
            return "released a robot";
        if (MergeRobots())
            return "merged robots";
        // Without this frame the world would stand still and the player would find the same state
        // forever.
        Frames(1);
        return "waited";
    }

    bool AnyTutorialPanel() const {
        const UITutorialHint* paper = Panel("TutorialPaper");
        const UITutorialHint* hint = Panel("TutorialHint");
        const UITutorialFakeAction* overlay = Overlay();
        return (paper && paper->shown()) || (hint && hint->shown()) || (overlay && overlay->shown());
    }

    // At or past the number of steps in both parts, as a saved index may be larger than the count.
    bool Finished() const { return Saved().firstPartStep >= 13 && Saved().secondPartStep >= 3; }

    // The workshops the tutorial does not build itself: a player builds them once affordable.
    bool BuildWhatIsAffordable() {
        for (int i = 0; i < 3; ++i) {
            if (i == 0 && Saved().firstPartStep < 3)
                continue; // the tutorial builds the first one
            Workshop& w = WorkshopAt(i);
            if (!w.IsReadyToBuild())
                continue;
            if (!BringIntoView(w.transform().position()))
                continue;
            // Projected after BringIntoView, which may have moved the camera; a position taken
            // earlier would miss.
            Tap(ScreenOf(w.transform().position()));
            return true;
        }
        return false;
    }
    static UIPopupBuild* BuildPopup() { return UI::instance ? UI::instance->popupBuild.get() : nullptr; }

    bool ReleaseRobots() {
        // Robots are let out only between the parts, with part one finished and part two still at
        // 0, and at most two in a run, which is what one merge needs.
        if (Saved().firstPartStep < 13 || Saved().secondPartStep > 0 || releasedThisRun_ >= 2)
            return false;
        StorageZone* storage = StorageZone::instance.get();
        if (!storage || !storage->cargoZone)
            return false;
        for (const auto& slot : storage->cargoZone->slots)
            if (slot && !slot->isEmpty()) {
                // Gives up at the first filled slot it cannot reach; the next call starts again
                // from the first slot.
                if (!BringIntoView(slot->transform().position()))
                    return false;
                Tap(ScreenOf(slot->transform().position()));
                ++releasedThisRun_;
                return true;
            }
        return false;
    }

    bool MergeRobots() {
        TutorialPipeline* two = Pipeline(2);
        // Index 2 is the last step of part two, and it must have begun before a merge is tried.
        // merges_ stays 0 until NoteMerge is called, so a drag that failed is repeated by a later
        // Act.
        if (!two || two->stepIndex() != 2 || !two->stepStarted() || merges_ > 0)
            return false;
        std::vector<Robot*> robots;
        // A robot without state is left out here because the pair loop reads its level without a
        // test.
        for (const auto& r : RobotsRegister::instance->robotsMap)
            if (r && r->state() && !r->isGrabbed())
                robots.push_back(r.get());
        for (Robot* a : robots)
            for (Robot* b : robots) {
                if (a == b || a->state()->level != b->state()->level)
                    continue;
                const glm::vec3 pa = a->transform().position();
                const glm::vec3 pb = b->transform().position();
                // Both ends of the drag have to fit on the screen, so pairs far apart are passed
                // over.
                if (glm::distance(pa, pb) > 6.0f)
                    continue;
                if (!BringIntoView((pa + pb) * 0.5f))
                    continue;
                // With the midpoint in view, either robot may still be too near an edge. Zooming
                // out takes up this decision, and the drag is left to a later call.
                if (!Inside(ScreenOf(pa)) || !Inside(ScreenOf(pb))) {
                    PinchOut();
                    return true;
                }
                DragRobot(pa, b->transform().position());
                ++attemptedMerges;
                return true;
            }
        return false;
    }
    // To be called when a merge has really happened; attemptedMerges counts the drags, whether or
    // not they led to one.
    void NoteMerge() { ++merges_; }

    engine::PreferenceStore& store_;
    std::unique_ptr<engine::World> world;
    std::unique_ptr<engine::AssetLibrary> assets;
    long frames = 0;
    int taps = 0;
    int attemptedMerges = 0;

private:
    int waited_ = 0;
    int releasedThisRun_ = 0;
    int merges_ = 0;
};
