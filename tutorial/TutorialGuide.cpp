/*
 * Picks one move to point at in each Update by going down a fixed order of cases, where the first
 * that applies wins: silence under a hint or overlay, a workshop to build, silence under a popup,
 * a filled storage slot, a robot that can merge. A case calls Point to set the text and then aims
 * the hand; cases that aim at the map may also move it through BringIntoView. The pipelines are
 * only read, through Waiting. When no case applies, Quiet hides the hand.
 */
#include "tutorial/TutorialGuide.h"

#include "camera/MapTouchScrolling.h"
#include "core/WorkshopState.h"
#include "core/WorkshopsRegister.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Reflection.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "production/CargoSlot.h"
#include "production/CargoZone.h"
#include "production/Workshop.h"
#include "production/WorkshopInfo.h"
#include "robots/Robot.h"
#include "robots/RobotsRegister.h"
#include "robots/StorageZone.h"
#include "tutorial/TutorialInterface.h"
#include "tutorial/TutorialPipeline.h"
#include "tutorial/UITutorialPointer.h"
#include "ui/UI.h"
#include "ui/UIPopupBuild.h"

#include <cctype>

namespace {
// Part one's last step (the third workshop's first product) and part two's first and last steps.
constexpr int kPartOneLastStep = 12;
// Zero-based indices as TutorialPipeline::MakeStep takes them: 0 makes TutorialStep_2_1 and 2
// makes TutorialStep_2_3. A new order there has to be matched here.
constexpr int kReleaseStep = 0;
constexpr int kMergeStep = 2;
// The share of the screen's half-size a target may lie from the centre and still count as in view.
constexpr float kInViewShare = 0.6f;
constexpr float kMoveEverySeconds = 2.0f;
constexpr float kIdleSeconds = 3.0f;

// The index alone is not enough: it already names the step while its delay runs, and it keeps its
// last value when the part is not running. The other two checks rule those out.
bool Waiting(const engine::Ref<TutorialPipeline>& pipeline, int step) {
    const TutorialPipeline* p = pipeline.get();
    return p && p->stepIndex() == step && p->currentStep() && p->stepStarted();
}

// A workshop under construction counts too, so the guide goes on to the next one as soon as
// building begins.
bool BuiltOrBuilding(const Workshop& w) {
    return w.buildInProgress || (w.state() && w.state()->isBuilt);
}

std::string WithName(std::string text, const Workshop& w) {
    const std::string name = w.info ? w.info->title : w.sceneObject().name();
    std::string lower = name;
    // The title lands in the middle of a sentence, so its first letter is lowered and the rest
    // kept. The cast to unsigned char is needed because tolower is undefined for negative values.
    if (!lower.empty())
        lower[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(lower[0])));
    // The 6 is the length of "{name}". With the title "Press", "Next: the {name}." is found at 10
    // and becomes "Next: the press."; a text without the mark comes back unchanged.
    for (std::size_t at; (at = text.find("{name}")) != std::string::npos;)
        text.replace(at, 6, lower);
    return text;
}
} // namespace

void TutorialGuide::Reflect(engine::FieldList<TutorialGuide>& f) {
    f.Add("pointer", &TutorialGuide::pointer)
        .Add("partOne", &TutorialGuide::partOne)
        .Add("partTwo", &TutorialGuide::partTwo)
        .Add("buildText", &TutorialGuide::buildText)
        .Add("saveUpText", &TutorialGuide::saveUpText)
        .Add("releaseText", &TutorialGuide::releaseText)
        .Add("mergeText", &TutorialGuide::mergeText);
}

void TutorialGuide::Reset() {
    // A fresh object supplies the texts, so their wording is kept in one place, the header's
    // initialisers. The references to the pointer and the pipelines are left as they are.
    const TutorialGuide defaults;
    buildText = defaults.buildText;
    saveUpText = defaults.saveUpText;
    releaseText = defaults.releaseText;
    mergeText = defaults.mergeText;
}

Workshop* TutorialGuide::NextWorkshopToBuild() {
    WorkshopsRegister* reg = WorkshopsRegister::instance.get();
    if (!reg)
        return nullptr;
    // Starts at 1 because the first workshop is not the guide's concern. The order matters: the
    // third is offered only once the second is built, under construction or absent from its slot.
    for (std::size_t i = 1; i <= 2 && i < reg->workshops.size(); ++i)
        if (Workshop* w = reg->workshops[i].get(); w && !BuiltOrBuilding(*w))
            return w;
    return nullptr;
}

void TutorialGuide::Update() {
    // Both timers advance before any early return, so they keep counting while the hand is hidden.
    // Unscaled time keeps them in real seconds whatever the game's time scale.
    sinceMove_ += time().unscaledDeltaTime;
    sinceTouch_ = world().input().touchCount() > 0 ? 0.0f : sinceTouch_ + time().unscaledDeltaTime;
    UITutorialPointer* hand = pointer.get();
    if (!hand)
        return;
    // A hint or an overlay speaks for itself; an open popup is the player's.
    if (UI::TutorialCovers()) {
        Quiet();
        return;
    }
    UI* ui = UI::instance.get();
    UIPopupBuild* build = ui ? ui->popupBuild.get() : nullptr;
    if (Waiting(partOne, kPartOneLastStep)) {
        if (Workshop* next = NextWorkshopToBuild()) {
            // Has to come before the PopupOpen check below: the build popup is a popup as well,
            // and the hand would otherwise hide just when the button is to be pressed.
            if (build && build->isShown() && build->workshopToBuild() == next && build->buttonBuild.alive()) {
                if (auto* rect = build->buttonBuild->GetComponent<engine::RectTransform>()) {
                    Point("build button", "");
                    hand->PointAt(*rect);
                }
                return;
            }
            if (TutorialInterface::PopupOpen()) {
                Quiet();
                return;
            }
            // Asked anew in each Update, so the text changes once the workshop can be built. Point
            // is keyed by the workshop's name, so this changes the words without showing the hand
            // again.
            const bool ready = next->IsReadyToBuild();
            Point(next->sceneObject().name(), WithName(ready ? buildText : saveUpText, *next));
            hand->PointAt(next->transform());
            BringIntoView(next->transform());
            return;
        }
    }
    if (TutorialInterface::PopupOpen()) {
        Quiet();
        return;
    }
    if (Waiting(partTwo, kReleaseStep)) {
        StorageZone* storage = StorageZone::instance.get();
        CargoZone* zone = storage ? storage->cargoZone.get() : nullptr;
        // Pulls take the last filled slot, so that is the one a tap lets out.
        CargoSlot* last = nullptr;
        if (zone)
            for (const auto& slot : zone->slots)
                if (slot && !slot->isEmpty())
                    last = slot.get();
        if (last) {
            Point("storage", releaseText);
            hand->PointAt(last->transform());
            BringIntoView(last->transform());
            return;
        }
    }
    if (Waiting(partTwo, kMergeStep)) {
        if (Robot* robot = RobotOfAPair()) {
            Point("robot", mergeText);
            hand->PointAt(robot->transform());
            // Robots walk: the map follows only when no robot of a pair is in view.
            if (!InView(robot->transform(), kInViewShare))
                BringIntoView(robot->transform());
            return;
        }
    }
    Quiet();
}

Robot* TutorialGuide::RobotOfAPair() const {
    RobotsRegister* robots = RobotsRegister::instance.get();
    if (!robots)
        return nullptr;
    // A robot that has a partner of its level, one in view first.
    Robot* first = nullptr;
    const auto& map = robots->robotsMap;
    for (std::size_t i = 0; i < map.size(); ++i) {
        Robot* a = map[i].get();
        if (!a || !a->sceneObject().activeInHierarchy() || !a->state())
            continue;
        // Runs over the whole map, not just from i + 1, so that each robot of a pair gets its own
        // view check. With a pair at 0 and 3 and only 3 in view, 0 is kept as first and 3 is
        // returned.
        for (std::size_t j = 0; j < map.size(); ++j) {
            const Robot* b = map[j].get();
            if (j == i || !b || !b->sceneObject().activeInHierarchy() || !b->state() ||
                b->state()->level != a->state()->level)
                continue;
            if (InView(a->transform(), kInViewShare))
                return a;
            if (!first)
                first = a;
            // One partner is enough, since the view check depends on a alone.
            break;
        }
    }
    return first;
}

bool TutorialGuide::InView(const engine::Transform& target, float share) const {
    const engine::Camera* camera = engine::Camera::main(world());
    // Without a camera the target counts as in view, so the map is not moved.
    if (!camera)
        return true;
    const glm::vec3 p = camera->WorldToScreenPoint(target.position());
    // Offsets are measured as a share of the half-size, which is kept at 1 or more to avoid
    // dividing by zero. On a 1000 by 2000 screen a target at x = 850 is 350 / 500 = 0.7 off
    // centre, beyond a share of 0.6.
    const glm::vec2 half = glm::max(camera->screenSize * 0.5f, glm::vec2(1.0f));
    const glm::vec2 off = glm::abs(glm::vec2(p.x, p.y) - half) / half;
    return off.x <= share && off.y <= share;
}

// Needs a live pointer, which Update checks before it gets here. Show is called only when the hand
// is hidden or the target's name changes, while Say runs on each call so the text stays current.
void TutorialGuide::Point(const std::string& what, const std::string& text) {
    UITutorialPointer* hand = pointer.get();
    if (!hand->shown() || showing_ != what)
        hand->Show();
    hand->Say(text);
    showing_ = what;
}

void TutorialGuide::BringIntoView(const engine::Transform& target) {
    // Only for a player who has left the screen alone for a while, and not again before the last
    // glide has had time to end: the map stays the player's to scroll.
    if (sinceMove_ < kMoveEverySeconds || sinceTouch_ < kIdleSeconds)
        return;
    MapTouchScrolling* map = MapTouchScrolling::instance.get();
    if (!map || map->isTravelling())
        return;
    if (!InView(target, kInViewShare)) {
        map->MoveToPosition(target.position());
        // Restarted only when a glide is really asked for, so calls that find the target in view
        // do not delay the next one.
        sinceMove_ = 0.0f;
    }
}

void TutorialGuide::Quiet() {
    if (UITutorialPointer* hand = pointer.get(); hand && hand->shown())
        hand->Hide();
    // Forgetting the name makes the next Point call Show, even for the same target.
    showing_.clear();
}
