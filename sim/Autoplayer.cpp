#include "sim/Autoplayer.h"

#include "core/LoaderState.h"
#include "core/RobotState.h"
#include "core/WorkshopState.h"
#include "economy/Bank.h"
#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/Input.h"
#include "engine/InputSource.h"
#include "engine/Physics.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "production/CargoSlot.h"
#include "production/CargoZone.h"
#include "production/ICargo.h"
#include "production/Loader.h"
#include "production/Workshop.h"
#include "production/WorkshopInfo.h"
#include "robots/RoboBehavior.h"
#include "robots/Robot.h"
#include "robots/RobotInfo.h"
#include "robots/Rubbish.h"
#include "robots/RubbishMap.h"
#include "robots/RubbishZone.h"
#include "robots/StorageZone.h"
#include "tutorial/TutorialPipeline.h"
#include "tutorial/TutorialStep.h"
#include "tutorial/UITutorialFakeAction.h"
#include "tutorial/UITutorialHint.h"
#include "ui/ButtonUpgrade.h"
#include "ui/UI.h"
#include "ui/UIPopup.h"
#include "ui/UIPopupBuild.h"
#include "ui/UIPopupUpgrades.h"
#include "ui/UIWidgetUpgradeLine.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <optional>

using Kelvane::Tools::BigNumber;

namespace {
constexpr int kFinger = 1;
// Seconds of game time the map gets to bring one target in before it is left for a while.
constexpr int kDragsPerTarget = 12;
constexpr double kUnreachableFor = 60.0;
// Frames a merge gesture may take: the hold before the grab, and all of it.
constexpr int kGrabFrames = 20;
constexpr int kMergeFrames = 90;
// Pixels the finger moves per frame while it carries a robot.
constexpr float kFingerStep = 60.0f;
// Seconds of income a player saves up for the next build instead of buying upgrades.
constexpr double kSaveFor = 120.0;

bool Shown(const engine::Component* c) {
    return c && c->sceneObject().activeInHierarchy();
}

// The middle of a control as the screen shows it, when it can take a tap.
std::optional<glm::vec2> ControlCentre(const engine::Component* control) {
    if (!Shown(control))
        return std::nullopt;
    const auto* rect = control->GetComponent<engine::RectTransform>();
    if (!rect)
        return std::nullopt;
    const engine::Rect r = rect->screenRect();
    if (r.size.x <= 0 || r.size.y <= 0)
        return std::nullopt;
    return r.center();
}

bool Interactable(const engine::Button* button) {
    return Shown(button) && button->interactable;
}
const char* KindName(UpgradeKind kind) {
    switch (kind) {
    case UpgradeKind::Speed:
        return "speed";
    case UpgradeKind::Income:
        return "income";
    default:
        return "capacity";
    }
}

std::string LineKey(const UIPopupUpgrades& popup, const UIWidgetUpgradeLine& line) {
    const engine::Component* shown = popup.shownObject();
    return (shown ? shown->sceneObject().name() : std::string("?")) + "." +
           KindName(line.upgradableProperty()->kind());
}
} // namespace

struct Autoplayer::MergeGesture {
    engine::Ref<Robot> held, onto;
    glm::vec2 finger;
    int frames = 0;
};

Autoplayer::Autoplayer(engine::World& world, Settings settings) : world_(world), settings_(settings) {
    merged_ = Robot::OnRobotsMergedEvent.SubscribeScoped([this](Robot&, Robot&) { ++merges_; });
}

double Autoplayer::now() const {
    return world_.time().time;
}

void Autoplayer::CountEarnings() {
    const BigNumber& crypto = Bank::instance().cryptoValue();
    // The first look finds the starting crypto, which nobody earned.
    if (countedOnce_ && crypto > lastCrypto_) {
        const BigNumber earned = crypto - lastCrypto_;
        earnings_.emplace_back(now(), earned);
        earnedLastMinute_ += earned;
    }
    lastCrypto_ = crypto;
    countedOnce_ = true;
    while (!earnings_.empty() && earnings_.front().first < now() - 60.0) {
        earnedLastMinute_ -= earnings_.front().second;
        earnings_.pop_front();
    }
}

void Autoplayer::BeforeFrame() {
    CountEarnings();
    if (!steps_.empty()) {
        Step step = std::move(steps_.front());
        steps_.pop_front();
        if (step)
            step(world_.input().source());
        return;
    }
    if (now() + 1e-9 < nextLook_)
        return;
    // After an action look again soon: a popup it opened is up by the next frame.
    nextLook_ = now() + (Look() ? 0.0 : settings_.lookEvery);
}

bool Autoplayer::Look() {
    if (!engine::Camera::main(world_) || !UI::instance.get())
        return false;
    if (pendingCheck_) {
        // A gesture that changed nothing: its target is left alone for a while.
        if (!pendingCheck_() && checkTarget_) {
            unreachableUntil_[checkTarget_] = now() + kUnreachableFor;
            Note("no effect on " + checkTarget_->sceneObject().path());
        }
        pendingCheck_ = nullptr;
        checkTarget_ = nullptr;
    }
    if (TutorialOverlay())
        return true;
    // A tutorial step about to show: let it come before doing anything of one's own; one that
    // waits for the popups to close gets them closed.
    for (const TutorialPipeline* part : world_.FindObjectsOfType<TutorialPipeline>()) {
        if (part->currentStep() && !part->stepStarted())
            return false;
        if (const TutorialStep* step = part->currentStep(); step && step->waitingForPopup())
            return ClosePopup();
    }
    return OpenPopup() || BuildSomething() || (settings_.merge && MergeRobots()) || ReleaseRobot() ||
           OpenUpgrade();
}

void Autoplayer::Note(const std::string& what) {
    if (!what.empty())
        actions_.push_back({now(), what});
}

glm::vec2 Autoplayer::screenSize() const {
    const engine::Camera* camera = engine::Camera::main(world_);
    return camera ? camera->screenSize : glm::vec2{1080.0f, 1920.0f};
}

glm::vec2 Autoplayer::ScreenOf(const engine::Component& c) const {
    const glm::vec3 p = engine::Camera::main(world_)->WorldToScreenPoint(c.transform().position());
    return {p.x, p.y};
}

// The counters sit along the top and the menu buttons along the bottom: world taps stay clear.
bool Autoplayer::OnScreenMiddle(glm::vec2 p) const {
    const glm::vec2 s = screenSize();
    return p.x >= 0.06f * s.x && p.x <= 0.94f * s.x && p.y >= 0.1f * s.y && p.y <= 0.86f * s.y;
}

void Autoplayer::TapScreen(glm::vec2 at, const std::string& what) {
    ++taps_;
    Note(what);
    steps_.push_back([at](engine::InputSource& in) { in.FingerDown(kFinger, at); });
    steps_.push_back([at](engine::InputSource& in) { in.FingerUp(kFinger, at); });
    steps_.push_back({});
}

void Autoplayer::DragMapTowards(glm::vec2 target) {
    const glm::vec2 s = screenSize();
    const glm::vec2 centre = s * 0.5f;
    const glm::vec2 off = target - centre;
    const float length = std::sqrt(off.x * off.x + off.y * off.y);
    if (length < 1.0f)
        return;
    // The finger moves against the target's side: the map follows the finger.
    const glm::vec2 dir = -off / length;
    const float perFrame = std::min(60.0f, std::max(8.0f, length / 12.0f));
    constexpr int kMoves = 8;
    const glm::vec2 start = centre - dir * (perFrame * kMoves * 0.5f);
    steps_.push_back([start](engine::InputSource& in) { in.FingerDown(kFinger, start); });
    for (int i = 1; i <= kMoves; ++i) {
        const glm::vec2 p = start + dir * (perFrame * static_cast<float>(i));
        steps_.push_back([p](engine::InputSource& in) { in.FingerMove(kFinger, p); });
    }
    const glm::vec2 end = start + dir * (perFrame * kMoves);
    steps_.push_back([end](engine::InputSource& in) { in.FingerUp(kFinger, end); });
    // Let the map's glide settle before looking again.
    for (int i = 0; i < 10; ++i)
        steps_.push_back({});
}

bool Autoplayer::Reachable(const engine::Component& target) {
    auto it = unreachableUntil_.find(&target);
    if (it == unreachableUntil_.end())
        return true;
    if (now() < it->second)
        return false;
    unreachableUntil_.erase(it);
    return true;
}

bool Autoplayer::TapWorld(const engine::Component& target, const std::string& what) {
    if (!Reachable(target))
        return false;
    const glm::vec2 p = ScreenOf(target);
    if (OnScreenMiddle(p)) {
        dragTarget_ = nullptr;
        // A target that keeps taking taps without anything opening is left for a while.
        if (lastTapped_ == &target && now() - lastTapTime_ < 3.0) {
            if (++repeatedTaps_ > 3) {
                unreachableUntil_[&target] = now() + kUnreachableFor;
                repeatedTaps_ = 0;
                Note("taps on " + target.sceneObject().path() + " do nothing");
                return false;
            }
        } else {
            repeatedTaps_ = 0;
        }
        lastTapped_ = &target;
        lastTapTime_ = now();
        TapScreen(p, what);
        return true;
    }
    if (dragTarget_ != &target) {
        dragTarget_ = &target;
        dragsTowardsTarget_ = 0;
    }
    if (++dragsTowardsTarget_ > kDragsPerTarget) {
        unreachableUntil_[&target] = now() + kUnreachableFor;
        dragTarget_ = nullptr;
        Note("gave up bringing " + target.sceneObject().path() + " on screen");
        return false;
    }
    DragMapTowards(p);
    return true;
}

// The overlays are looked up in the scene: the interface may not hold them.
bool Autoplayer::TutorialOverlay() {
    for (UITutorialFakeAction* fake : world_.FindObjectsOfType<UITutorialFakeAction>())
        if (fake->shown())
            if (auto at = ControlCentre(fake->fakeButton.get())) {
                TapScreen(*at, "tutorial: tap the highlighted spot");
                return true;
            }
    for (UITutorialHint* hint : world_.FindObjectsOfType<UITutorialHint>()) {
        if (!hint->shown() || !Interactable(hint->closeButton.get()))
            continue;
        if (auto at = ControlCentre(hint->closeButton.get())) {
            TapScreen(*at, "tutorial: close the hint");
            return true;
        }
    }
    return false;
}

bool Autoplayer::OpenPopup() {
    UI& ui = *UI::instance;
    for (const UIPopup* popup : world_.FindObjectsOfType<UIPopup>())
        if (popup->isShown())
            lastTapped_ = nullptr; // the last world tap did open something
    if (UIPopupBuild* build = ui.popupBuild.get(); build && build->isShown()) {
        const Workshop* w = build->workshopToBuild();
        if (w && w->IsReadyToBuild() && Interactable(build->buttonBuild.get()))
            if (auto at = ControlCentre(build->buttonBuild.get())) {
                TapScreen(*at, "build " + w->sceneObject().path());
                return true;
            }
    }
    if (UIPopupUpgrades* upgrades = ui.popupUpgrades.get(); upgrades && upgrades->isShown()) {
        const UIWidgetUpgradeLine* best = nullptr;
        std::optional<BigNumber> cheapest;
        for (const UIWidgetUpgradeLine* line :
             {upgrades->upgradeLineSpeed.get(), upgrades->upgradeLineIncome.get(),
              upgrades->upgradeLineCapacity.get()}) {
            if (!Shown(line) || !line->upgradableProperty() || line->upgradableProperty()->isMaxed())
                continue;
            const BigNumber& price = line->upgradableProperty()->priceToUpgrade();
            // A level that costs nothing is bought once and reported, not bought without end.
            if (price <= 0) {
                const std::string key = LineKey(*upgrades, *line);
                if (freeLinesSeen_.insert(key).second)
                    Note("free upgrade: " + key + " costs nothing");
                else
                    continue;
            }
            if (!cheapest || price < *cheapest) {
                cheapest = price;
                best = line;
            }
        }
        if (best && Affordable(*cheapest)) {
            const std::string key = LineKey(*upgrades, *best);
            const int level = best->upgradableProperty()->level();
            // The same line at the same level after its tap: the game refused it, so leave it be.
            const bool refused = key == lastUpgradeKey_ && level == lastUpgradeLevel_;
            lastUpgradeKey_ = key;
            lastUpgradeLevel_ = level;
            if (refused) {
                if (const engine::Component* shown = upgrades->shownObject())
                    unreachableUntil_[shown] = now() + kUnreachableFor;
                Note("upgrade refused: " + key);
            } else if (auto at = ControlCentre(best->buttonUpgrade.get())) {
                TapScreen(*at, "upgrade " + key + " to level " + std::to_string(level + 1));
                return true;
            }
        }
        if (const engine::Component* shown = upgrades->shownObject())
            cheapestSeen_[shown] = cheapest; // none: every line is at its top
    }
    return ClosePopup();
}

bool Autoplayer::ClosePopup() {
    for (UIPopup* popup : world_.FindObjectsOfType<UIPopup>()) {
        if (!popup->isShown())
            continue;
        for (const engine::Button* close : {popup->buttonClose.get(), popup->buttonCloseAlt.get()})
            if (Interactable(close))
                if (auto at = ControlCentre(close)) {
                    TapScreen(*at, "close " + popup->sceneObject().name());
                    return true;
                }
    }
    return false;
}

bool Autoplayer::BuildSomething() {
    for (Workshop* w : world_.FindObjectsOfType<Workshop>())
        if (w->IsReadyToBuild() && Plays(*w) && Reachable(*w) &&
            TapWorld(*w, "open the build popup of " + w->sceneObject().path()))
            return true;
    return false;
}

// A pile nobody has claimed: a robot let out now has something to clean.
bool Autoplayer::FreeRubbishLeft() const {
    const RubbishMap* map = RubbishMap::instance.get();
    if (!map)
        return false;
    for (const engine::Ref<RubbishZone>& zone : map->zones)
        if (zone && Plays(*zone))
            for (const engine::Ref<Rubbish>& pile : zone->rubbishPool())
                if (pile.alive() && pile->isFree())
                    return true;
    return false;
}

bool Autoplayer::ReleaseRobot() {
    StorageZone* storage = StorageZone::instance.get();
    if (!Shown(storage) || !storage->cargoZone || !FreeRubbishLeft())
        return false;
    for (const engine::Ref<CargoSlot>& slot : storage->cargoZone->slots)
        if (slot && !slot->isEmpty() && Shown(slot.get()) && Reachable(*slot)) {
            const ICargo* held = slot->cargo();
            if (!TapWorld(*slot, "release a robot from " + slot->sceneObject().path()))
                return false;
            if (OnScreenMiddle(ScreenOf(*slot))) {
                engine::Ref<CargoSlot> ref(slot.get());
                checkTarget_ = slot.get();
                pendingCheck_ = [ref, held] { return !ref.alive() || ref->cargo() != held; };
            }
            return true;
        }
    return false;
}

// The robot a press at this screen point would take: the first volume the pointer's ray meets.
const Robot* Autoplayer::RobotUnder(glm::vec2 at) const {
    const engine::Camera* camera = engine::Camera::main(world_);
    engine::RaycastHit hit;
    if (!camera || !engine::Physics::Of(world_).Raycast(camera->ScreenPointToRay(at), hit,
                                                        camera->farClipPlane - camera->nearClipPlane))
        return nullptr;
    return hit.collider->GetComponentInParent<Robot>();
}

// Where a press takes this robot: its middle, or else a spot near the edge of its volume that
// nothing else covers (a robot standing on a storage slot shows around the slot's edge).
std::optional<glm::vec2> Autoplayer::PressPoint(const Robot& robot) const {
    const glm::vec2 middle = ScreenOf(robot);
    if (RobotUnder(middle) == &robot)
        return middle;
    const auto* volume = robot.GetComponent<engine::Collider>();
    if (!volume)
        return std::nullopt;
    const engine::Bounds b = volume->bounds();
    const glm::vec3 centre = (b.min + b.max) * 0.5f;
    const glm::vec3 half = (b.max - b.min) * 0.45f;
    const engine::Camera& camera = *engine::Camera::main(world_);
    for (const glm::vec2 side : {glm::vec2{-1, 1}, glm::vec2{1, 1}, glm::vec2{-1, -1}, glm::vec2{1, -1},
                                 glm::vec2{-1, 0}, glm::vec2{1, 0}, glm::vec2{0, 1}, glm::vec2{0, -1}}) {
        const glm::vec3 p =
            camera.WorldToScreenPoint({centre.x + side.x * half.x, b.max.y, centre.z + side.y * half.z});
        if (RobotUnder({p.x, p.y}) == &robot)
            return glm::vec2{p.x, p.y};
    }
    return std::nullopt;
}

// Well inside the screen: clear of the counters and buttons, and of the borders where a held
// robot pushes the map.
bool Autoplayer::InMergeArea(glm::vec2 p) const {
    const glm::vec2 s = screenSize();
    return p.x >= 0.2f * s.x && p.x <= 0.8f * s.x && p.y >= 0.2f * s.y && p.y <= 0.8f * s.y;
}

bool Autoplayer::PairOnHold(const Robot& a, const Robot& b) {
    std::erase_if(pairsOnHold_, [&](const PairHold& h) {
        return !h.first.alive() || !h.second.alive() || now() >= h.until;
    });
    for (const PairHold& h : pairsOnHold_)
        if ((h.first.get() == &a && h.second.get() == &b) || (h.first.get() == &b && h.second.get() == &a))
            return true;
    return false;
}

bool Autoplayer::MergeRobots() {
    std::vector<Robot*> eligible;
    std::vector<Robot*> ready;
    for (Robot* r : world_.FindObjectsOfType<Robot>()) {
        const RoboBehavior* b = r->myBehavior();
        if (!r->state() || !b || r->isGrabbed() || !Plays(*r) || !Reachable(*r))
            continue;
        const std::string name = b->className();
        if (name != "RoboBehaviorWalk" && name != "RoboBehaviorWork" && name != "RoboBehaviorIdle" &&
            name != "RoboBehaviorInactive")
            continue;
        if (r->info() && r->state()->level >= static_cast<int>(r->info()->levelsInfo.size()))
            continue;
        eligible.push_back(r);
        if (InMergeArea(ScreenOf(*r)))
            ready.push_back(r);
    }
    // The closest pair of one level, held by one that a press can take.
    std::vector<std::optional<glm::vec2>> press(ready.size());
    for (std::size_t i = 0; i < ready.size(); ++i)
        press[i] = PressPoint(*ready[i]);
    Robot* dragged = nullptr;
    Robot* partner = nullptr;
    glm::vec2 pressAt{0.0f};
    float best = 0;
    for (std::size_t i = 0; i < ready.size(); ++i)
        for (std::size_t j = 0; j < ready.size(); ++j) {
            Robot* a = ready[i];
            Robot* b = ready[j];
            if (i == j || !press[i] || a->state()->level != b->state()->level || PairOnHold(*a, *b))
                continue;
            const float d = glm::distance(ScreenOf(*a), ScreenOf(*b));
            if (dragged && d >= best)
                continue;
            dragged = a;
            partner = b;
            pressAt = *press[i];
            best = d;
        }
    if (!dragged)
        return BringPairIntoView(eligible);
    viewPair_ = {};
    Note("merge two robots of level " + std::to_string(dragged->state()->level));
    ++taps_;
    const long long mergesBefore = merges_;
    engine::Ref<Robot> held(dragged);
    engine::Ref<Robot> onto(partner);
    checkTarget_ = nullptr; // a miss holds back this pair only
    pendingCheck_ = [this, mergesBefore, held, onto] {
        if (merges_ > mergesBefore)
            return true;
        if (held.alive() && onto.alive()) {
            pairsOnHold_.push_back({held, onto, now() + kUnreachableFor});
            Note("missed merge of " + held->sceneObject().name() + " onto " + onto->sceneObject().name());
        }
        return false;
    };
    // Press, hold until the robot is grabbed, carry it under the finger onto the partner (which may
    // walk on meanwhile) and lift once the partner shows ready, as a player watching the screen does.
    auto g = std::make_shared<MergeGesture>(MergeGesture{held, onto, pressAt});
    steps_.push_back([g](engine::InputSource& in) { in.FingerDown(kFinger, g->finger); });
    steps_.push_back(CarryStep(g));
    return true;
}

// No pair in view: the map is dragged towards the closest pair of one level that fits on the
// screen together, so that the next look can merge them. After a dozen drags it is left a minute.
bool Autoplayer::BringPairIntoView(const std::vector<Robot*>& robots) {
    const glm::vec2 s = screenSize();
    const float fits = 0.5f * std::min(s.x, s.y);
    Robot* first = nullptr;
    Robot* second = nullptr;
    float best = 0;
    for (std::size_t i = 0; i < robots.size(); ++i)
        for (std::size_t j = i + 1; j < robots.size(); ++j) {
            Robot* a = robots[i];
            Robot* b = robots[j];
            // A pair in view that no press can take is not helped by moving the map.
            if (a->state()->level != b->state()->level || PairOnHold(*a, *b) ||
                (InMergeArea(ScreenOf(*a)) && InMergeArea(ScreenOf(*b))))
                continue;
            const float d = glm::distance(ScreenOf(*a), ScreenOf(*b));
            if (d > fits || (first && d >= best))
                continue;
            first = a;
            second = b;
            best = d;
        }
    if (!first)
        return false;
    const glm::vec2 middle = (ScreenOf(*first) + ScreenOf(*second)) * 0.5f;
    if (glm::distance(middle, s * 0.5f) < 1.0f)
        return false;
    if (!(viewPair_.first == first && viewPair_.second == second))
        viewPair_ = {engine::Ref<Robot>(first), engine::Ref<Robot>(second), 0};
    if (++viewPair_.drags > kDragsPerTarget) {
        pairsOnHold_.push_back({viewPair_.first, viewPair_.second, now() + kUnreachableFor});
        Note("gave up bringing two robots of level " + std::to_string(first->state()->level) + " on screen");
        viewPair_ = {};
        return false;
    }
    DragMapTowards(middle);
    return true;
}

// One frame of a merge gesture; it queues the next one until the finger is lifted.
Autoplayer::Step Autoplayer::CarryStep(std::shared_ptr<MergeGesture> g) {
    return [this, g](engine::InputSource& in) {
        ++g->frames;
        Robot* r = g->held.get();
        const bool grabbed = r && r->isGrabbed();
        bool lift = !r || g->frames > kMergeFrames || (!grabbed && g->frames > kGrabFrames);
        if (!lift && grabbed) {
            if (const Robot* target = g->onto.get()) {
                const glm::vec2 to = ScreenOf(*target);
                const glm::vec2 left = to - g->finger;
                const float length = glm::length(left);
                g->finger = length <= kFingerStep ? to : g->finger + left * (kFingerStep / length);
                in.FingerMove(kFinger, g->finger);
                lift = length <= kFingerStep && r->readyToMerge();
            } else {
                lift = true;
            }
        }
        if (!lift) {
            steps_.push_front(CarryStep(g));
            return;
        }
        in.FingerUp(kFinger, g->finger);
        // Let the merge, or the glide back, play before looking again.
        for (int k = 0; k < 10; ++k)
            steps_.push_front({});
    };
}

std::optional<BigNumber> Autoplayer::NextBuildPrice() const {
    std::optional<BigNumber> cheapest;
    for (const Workshop* w : world_.FindObjectsOfType<Workshop>())
        if (w->state() && !w->state()->isBuilt && !w->state()->buildStarted && !w->buildInProgress &&
            w->info && Plays(*w) && (!cheapest || w->info->buildPrice < *cheapest))
            cheapest = w->info->buildPrice;
    return cheapest;
}

// Builds come first once they are near: when the next build is within kSaveFor seconds of the
// income of the last minute, upgrades are paid only from what is left above its price. A build further off
// would leave the player waiting with nothing bought, so until then upgrades take everything.
bool Autoplayer::Affordable(const BigNumber& price) const {
    const Bank& bank = Bank::instance();
    const std::optional<BigNumber> reserve = NextBuildPrice();
    if (!reserve || bank.IsEnoughCrypto(price + *reserve))
        return bank.IsEnoughCrypto(price);
    const bool near = bank.IsEnoughCrypto(*reserve - earnedLastMinute_ * (kSaveFor / 60.0));
    return !near && bank.IsEnoughCrypto(price);
}

bool Autoplayer::OpenUpgrade() {
    const engine::Component* best = nullptr;
    std::optional<BigNumber> bestPrice;
    auto consider = [&](const engine::Component& c) {
        if (!Plays(c) || !Reachable(c))
            return;
        auto it = cheapestSeen_.find(&c);
        if (it == cheapestSeen_.end()) {
            // Never opened: look at it before anything already known.
            if (!best || bestPrice) {
                best = &c;
                bestPrice.reset();
            }
            return;
        }
        if (!it->second || !Affordable(*it->second))
            return;
        if (best && !bestPrice)
            return;
        if (!best || *it->second < *bestPrice) {
            best = &c;
            bestPrice = it->second;
        }
    };
    for (Workshop* w : world_.FindObjectsOfType<Workshop>())
        if (w->state() && w->state()->isBuilt)
            consider(*w);
    for (Loader* l : world_.FindObjectsOfType<Loader>())
        if (l->state() && l->state()->isActive)
            consider(*l);
    if (!best)
        return false;
    return TapWorld(*best, "open the upgrades of " + best->sceneObject().path());
}
