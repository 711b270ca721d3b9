/*
 * Runs the game inside a web page. Start loads the scene into a new world, Frame steps it once or
 * more per page frame and packs what is to be drawn into a flat float buffer and one string, and
 * Stop pauses the world, so that counters are saved, before dropping it. A null world_ means no
 * game is running, and a negative lastFrame_ means there is no earlier frame to measure from.
 * Importing a save passes Stop and Start to the transfer, and Status and Locate describe the
 * running game as JSON.
 */
#include "web/WebGame.h"

#include "core/GameManager.h"
#include "core/GameTime.h"
#include "core/SaveTransfer.h"
#include "economy/Bank.h"
#include "engine/Camera.h"
#include "engine/LoadError.h"
#include "engine/Log.h"
#include "engine/SceneLoader.h"
#include "engine/SceneObject.h"
#include "engine/StoreError.h"
#include "engine/Touch.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "sim/SceneCopies.h"
#include "tutorial/TutorialInterface.h"
#include "tutorial/TutorialPipeline.h"
#include "tutorial/UITutorialFakeAction.h"
#include "tutorial/UITutorialHint.h"
#include "ui/OfflineProgress.h"
#include "ui/UI.h"
#include "ui/UIPopup.h"
#include "ui/UIPopupWelcomeBack.h"

#include <emscripten.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {
// A frame after a long stall (a debugger, a busy phone) counts as this much, so that the game
// does not leap ahead.
constexpr double kLongestFrameSeconds = 0.25;
// The step of a frame with no earlier one to measure from, and of the frame that follows time
// away.
constexpr double kFirstFrameSeconds = 1.0 / 60.0;
// A longer gap between two frames is time away, not a slow frame.
constexpr double kLongestGapSeconds = 1.0;
} // namespace

WebGame::WebGame(std::filesystem::path scene, engine::PreferenceStore& store, int copies)
    : scene_(std::move(scene)), store_(store), copies_(copies) {
    // Pack writes the touch areas after the draw items, so the builder has to gather them.
    builder_.collectTouchAreas = true;
}

void WebGame::SetSpeed(int framesPerPageFrame) {
    // Each step is a full world step, so the cap bounds the work of one page frame: 0 becomes 1
    // and 100 becomes 64.
    speed_ = std::clamp(framesPerPageFrame, 1, 64);
}

WebGame::~WebGame() {
    Stop();
}

bool WebGame::Start() {
    // The bank outlives worlds; a new game starts with one read from the store. (The hooks between
    // subsystems stay: they find the live objects when called.)
    Bank::ResetInstance();
    // This drops a world that is still running without the pause Stop gives it, so Stop has to
    // come first.
    world_ = std::make_unique<engine::World>();
    assets_ = std::make_unique<engine::AssetLibrary>();
    lastFrame_ = -1.0;
    try {
        if (copies_ > 1) {
            // A file that cannot be opened leaves the text empty; parsing that throws, and the
            // JSON handler below reports it.
            std::ifstream in(scene_, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            // The text alone does not say where it came from, so the scene's path and folder are
            // passed with it.
            engine::SceneLoader::LoadText(
                *world_, *assets_, SceneCopies::Make(nlohmann::json::parse(text.str()), copies_).dump(),
                scene_.string(), scene_.parent_path());
        } else {
            engine::SceneLoader::LoadFile(*world_, *assets_, scene_);
        }
    } catch (const nlohmann::json::exception& e) {
        engine::LogError(std::string("the game cannot start: ") + e.what());
        // A half-loaded world must not remain: with world_ null, Frame does nothing and Status
        // reports that nothing is running.
        world_.reset();
        assets_.reset();
        return false;
    } catch (const engine::LoadError& e) {
        engine::LogError(std::string("the game cannot start: ") + e.what());
        world_.reset();
        assets_.reset();
        return false;
    }
    engine::Log("loaded " + scene_.string() + " (" + std::to_string(world_->objectCount()) + " objects)");
    return true;
}

// Calling it again, or after a failed Start, does nothing, so the destructor can call it in every
// state.
void WebGame::Stop() {
    if (!world_)
        return;
    // Leaving is a pause: owners of unsaved counters write them now.
    try {
        world_->SetApplicationPaused(true);
    } catch (const engine::StoreError& e) {
        // A failed save is logged and the teardown goes on; let out of the destructor, the
        // exception would end the program.
        engine::LogError(std::string("saving failed: ") + e.what());
    }
    // The world goes before the asset library it was loaded with.
    world_.reset();
    assets_.reset();
}

engine::InputSource* WebGame::input() {
    return world_ ? &world_->input().source() : nullptr;
}

engine::View WebGame::CurrentView() {
    // The main camera draws on the canvas, whatever size the scene gave it.
    if (engine::Camera* camera = engine::Camera::main(*world_))
        camera->SetScreenSize(screen_);
    return engine::DrawListBuilder::MainView(*world_, screen_);
}

void WebGame::Resize(glm::vec2 pixels) {
    // Neither side falls below one pixel: a collapsed canvas of 0 by 300 counts as 1 by 300.
    screen_ = glm::max(pixels, glm::vec2(1.0f));
}

void WebGame::SetHidden(bool hidden) {
    // Repeated calls stop here, so the world is told only of changes.
    if (hidden == hidden_ || !world_)
        return;
    // Recorded before the world is told, so a store that throws still leaves Frame stopped or
    // running as the tab is.
    hidden_ = hidden;
    try {
        world_->SetApplicationPaused(hidden);
    } catch (const engine::StoreError& e) {
        engine::LogError(std::string("saving failed: ") + e.what());
    }
    // The time spent in the background is not play: the next frame starts the clock afresh.
    lastFrame_ = -1.0;
}

void WebGame::Frame(double now) {
    if (!world_ || hidden_)
        return;
    // The page gives milliseconds. A gap of 0.1 s is stepped as it is, 0.6 s is cut to 0.25 s, and
    // a clock that runs backwards gives 0.
    const double gap = lastFrame_ < 0 ? 0.0 : (now - lastFrame_) / 1000.0;
    double seconds = lastFrame_ < 0 ? kFirstFrameSeconds : std::clamp(gap, 0.0, kLongestFrameSeconds);
    lastFrame_ = now;
    // A tab kept in the back by another one gets a frame a second or fewer: that time counts as time
    // away, run through at the end of this frame, instead of crawling on at a quarter of a second.
    if (gap > kLongestGapSeconds)
        if (OfflineProgress* progress = OfflineProgress::instance.get()) {
            // This frame still steps 1/60 s itself, so that part is left out of the credit: at
            // speed 1, a gap of 5 s credits about 4.983 s. Without an OfflineProgress the gap is
            // only cut to 0.25 s.
            progress->CreditGap(gap - kFirstFrameSeconds);
            seconds = kFirstFrameSeconds;
        }

    const double start = emscripten_get_now();
    // Touches are read against the view the player saw.
    engine::EventSystem::Of(*world_).SetView(CurrentView());
    // Speed repeats the step instead of lengthening it: at speed 4, a frame of 1/60 s advances the
    // game by 4/60 s in four steps. A store error skips the steps left in this frame, and the
    // drawing below still happens.
    try {
        for (int i = 0; i < speed_ && world_; ++i)
            world_->Step(static_cast<float>(seconds));
    } catch (const engine::StoreError& e) {
        engine::LogError(std::string("saving failed: ") + e.what());
    }
    const double stepped = emscripten_get_now();
    // Counted outside the step loop, so a touch that began adds one whatever the speed. Fingers
    // and the mouse are kept apart.
    for (const engine::Touch& touch : world_->input().touches())
        if (touch.phase == engine::TouchPhase::Began)
            ++(world_->input().IsMouse(touch.fingerId) ? mouseBegan_ : fingersBegan_);
    // The steps may have moved the camera, so the view is taken again. It is both what gets drawn
    // and what the event system holds afterwards.
    const engine::View view = CurrentView();
    engine::EventSystem::Of(*world_).SetView(view);
    builder_.Build(*world_, view, list_);
    Pack();
    // The logic time covers the steps and any credit run within them; the build time covers the
    // touch count, the list and the packing.
    logicMilliseconds_ = stepped - start;
    buildMilliseconds_ = emscripten_get_now() - stepped;
}

// Lays out 8 header floats, then 26 for each item, then 5 for each touch area: 10 items and 2
// areas take 8 + 260 + 10 = 278. The constants must equal the number of values written below, in
// the order the reader expects, or the pointer runs past the buffer or leaves a gap.
void WebGame::Pack() {
    drawBuffer_.resize(kHeaderFloats + list_.size() * kFloatsPerItem +
                       list_.touchAreas.size() * kFloatsPerTouchArea);
    drawText_.clear();
    // Taken after the resize, which may move the storage.
    float* out = drawBuffer_.data();
    *out++ = list_.background.r;
    *out++ = list_.background.g;
    *out++ = list_.background.b;
    *out++ = list_.background.a;
    *out++ = list_.screenSize.x;
    *out++ = list_.screenSize.y;
    *out++ = static_cast<float>(list_.size());
    *out++ = static_cast<float>(list_.touchAreas.size());
    // An item's text is given as an offset and a length in bytes into the shared string. Items
    // "Buy" and "Max" get offsets 0 and 3, each with length 3.
    for (const engine::DrawItem& item : list_) {
        *out++ = static_cast<float>(item.shape);
        *out++ = static_cast<float>(item.pass);
        *out++ = item.rect.min.x;
        *out++ = item.rect.min.y;
        *out++ = item.rect.size.x;
        *out++ = item.rect.size.y;
        *out++ = item.color.r;
        *out++ = item.color.g;
        *out++ = item.color.b;
        *out++ = item.color.a;
        *out++ = item.fontSize;
        *out++ = static_cast<float>(drawText_.size());
        *out++ = static_cast<float>(item.text.size());
        *out++ = item.stroke.r;
        *out++ = item.stroke.g;
        *out++ = item.stroke.b;
        *out++ = item.stroke.a;
        *out++ = item.strokeWidth;
        *out++ = item.radius;
        *out++ = static_cast<float>(item.firstPoint);
        *out++ = static_cast<float>(item.pointCount);
        *out++ = item.closed ? 1.0f : 0.0f;
        *out++ = item.box.min.x;
        *out++ = item.box.min.y;
        *out++ = item.box.size.x;
        *out++ = item.box.size.y;
        // Appended only after the offset was written, since the offset is the string's length
        // before this item.
        drawText_ += item.text;
    }
    // The reader finds the areas from the item count in the header, as they follow the last item
    // directly.
    for (const engine::TouchArea& area : list_.touchAreas) {
        *out++ = area.rect.min.x;
        *out++ = area.rect.min.y;
        *out++ = area.rect.size.x;
        *out++ = area.rect.size.y;
        *out++ = area.control ? 1.0f : 0.0f;
    }
}

std::string WebGame::ExportSave() const {
    return SaveTransfer::Export(store_);
}

std::string WebGame::ImportSave(const std::string& text) {
    return SaveTransfer::Import(
        text, store_, [this] { Stop(); },
        // The new game keeps the tab's state: imported in the background, it takes no step (and
        // writes nothing over the imported records) until the tab shows again.
        [this] { Start(); });
}

// Gives the place of an object on the screen as JSON, or the text "null" when there is no world or
// no such object. An inactive object that is found is still reported, with "active" false.
std::string WebGame::Locate(const std::string& path) const {
    const engine::SceneObject* object = world_ ? world_->Find(path) : nullptr;
    if (!object)
        return "null";
    engine::Rect rect;
    if (const auto* transform = object->GetComponent<engine::RectTransform>()) {
        rect = transform->screenRect();
    } else if (const engine::Camera* camera = engine::Camera::main(*world_)) {
        // An object outside the interface has no rectangle, so only its position is projected
        // through the main camera and the size keeps its default.
        const glm::vec3 point = camera->WorldToScreenPoint(object->transform().position());
        rect.min = {point.x, point.y};
    }
    return nlohmann::json{{"x", rect.min.x},
                          {"y", rect.min.y},
                          {"width", rect.size.x},
                          {"height", rect.size.y},
                          {"active", object->activeInHierarchy()}}
        .dump();
}

// Tells whether the tutorial hides an open popup from the player. It needs a running world, which
// Status checks before calling.
bool WebGame::TutorialCoversPopup() const {
    if (!UI::TutorialCovers() || !TutorialInterface::PopupOpen())
        return false;
    // A hint or a paper that is shown counts as covering wherever it lies; only the overlay is
    // judged by position.
    const UITutorialHint* hint = TutorialInterface::Hint();
    const UITutorialHint* paper = TutorialInterface::Paper();
    if ((hint && hint->shown()) || (paper && paper->shown()))
        return true;
    // An overlay may lie over a popup only with its button on one of that popup's buttons.
    const UITutorialFakeAction* overlay = TutorialInterface::FakeAction();
    const engine::Button* fake = overlay ? overlay->fakeButton.get() : nullptr;
    const auto* fakeRect = fake ? fake->GetComponent<engine::RectTransform>() : nullptr;
    // With no overlay, or one whose button has no rectangle, nothing shows that the popup can
    // still be reached, so it counts as covered.
    if (!fakeRect)
        return true;
    // Comparing the centre lets the two buttons differ in size, as long as the middle of the
    // overlay's button falls on one of the popup's.
    const glm::vec2 centre = fakeRect->screenRect().center();
    for (const UIPopup* popup : world_->FindObjectsOfType<UIPopup>())
        if (popup->isShown())
            for (const engine::Button* button : popup->GetComponentsInChildren<engine::Button>())
                if (const auto* r = button->GetComponent<engine::RectTransform>();
                    r && r->screenRect().Contains(centre))
                    return false;
    return true;
}

std::string WebGame::Status() const {
    nlohmann::json status = nlohmann::json::object();
    status["running"] = world_ != nullptr;
    // Everything below reads the world, so a stopped game reports only that it is not running.
    if (!world_)
        return status.dump();
    const engine::Time& time = world_->time();
    status["frame"] = time.frameCount;
    status["time"] = time.time;
    status["unscaledTime"] = time.unscaledTime;
    status["paused"] = GameTime::isPaused();
    // The play time is left out, not reported as zero, when the scene has no GameTime.
    if (const GameTime* gameTime = world_->FindObjectOfType<GameTime>()) {
        status["playTimer"] = gameTime->timer();
        status["playMinutes"] = gameTime->totalTimeMinutes();
    }
    if (const engine::Camera* camera = engine::Camera::main(*world_)) {
        const glm::vec3 position = camera->transform().position();
        status["camera"] = {{"x", position.x},
                            {"y", position.y},
                            {"z", position.z},
                            {"orthographicSize", camera->orthographicSize}};
    }
    status["crypto"] = Bank::instance().cryptoValue().ToString();
    status["cryptoLog10"] = Kelvane::Tools::BigNumber::GetLog10(Bank::instance().cryptoValue());
    if (const OfflineProgress* progress = OfflineProgress::instance.get()) {
        const OfflineProgress::Outcome& last = progress->lastOutcome();
        // The manager, its offline credit and the popup may each be missing; the pending amount
        // then reads "0" and the popup counts as closed.
        const GameManager* manager = GameManager::instance.get();
        const UIPopupWelcomeBack* popup = progress->popup.get();
        status["offline"] = {{"awaySeconds", last.awaySeconds},
                             {"creditedSeconds", last.creditedSeconds},
                             {"exactSeconds", last.exactSeconds},
                             {"amount", last.amount.ToString(Kelvane::Tools::BigNumber::FORMAT_FULL)},
                             {"pending", manager && manager->offlineCredit
                                             ? manager->offlineCredit->pending().ToString(
                                                   Kelvane::Tools::BigNumber::FORMAT_FULL)
                                             : "0"},
                             {"popup", popup && popup->isShown()}};
    }
    status["cryptoFull"] = Bank::instance().cryptoValue().ToString(Kelvane::Tools::BigNumber::FORMAT_FULL);
    // The tutorial's saved progress per part, and what covers the map: for the page's checks.
    nlohmann::json tutorial = nlohmann::json::array({0, 0});
    // Part 2 fills the second place and any other part the first; a part without a pipeline stays
    // 0. Part 2 alone at step 5 gives [0, 5].
    for (const TutorialPipeline* pipeline : world_->FindObjectsOfType<TutorialPipeline>())
        tutorial[pipeline->_part == 2 ? 1 : 0] = pipeline->stepIndex();
    status["tutorial"] = tutorial;
    status["tutorialShows"] = UI::TutorialCovers();
    status["popupOpen"] = TutorialInterface::PopupOpen();
    status["tutorialCoversPopup"] = TutorialCoversPopup();
    status["speed"] = speed_;
    // Start does not reset these counts, so they carry on across an imported save.
    status["fingersBegan"] = fingersBegan_;
    status["mouseBegan"] = mouseBegan_;
    status["screen"] = {screen_.x, screen_.y};
    // The item count and the two times come from the last frame that ran, and stay as they were
    // while the tab is hidden.
    status["drawItems"] = list_.size();
    status["logicMs"] = logicMilliseconds_;
    status["buildMs"] = buildMilliseconds_;
    return status.dump();
}
