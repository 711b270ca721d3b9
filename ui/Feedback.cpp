/*
 * Turns game events into sounds, spawned effects and a report through OnFeedbackEvent. Start
 * subscribes to the events, and most handlers pass their clip, effect and position to Ask. Bank
 * changes go through OnBankChanged instead, which picks out the rises and lets TakeIncomeTurn
 * limit how often they sound. Both paths stay silent until the first Update sets listening_, and
 * while the component is inactive or disabled.
 */
#include "ui/Feedback.h"

#include "economy/Bank.h"
#include "engine/AudioSource.h"
#include "engine/Reflection.h"
#include "engine/Renderer.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "production/Loader.h"
#include "production/Workshop.h"
#include "production/WorkshopBehavior.h"
#include "robots/Robot.h"
#include "robots/StorageZone.h"

#include <algorithm>

namespace {
// Effects stand a little above what they mark, so that they are drawn over it.
constexpr float kEffectHeight = 0.6f;
} // namespace

void Feedback::Reflect(engine::FieldList<Feedback>& f) {
    f.Add("source", &Feedback::source)
        .Add("buildStartedSound", &Feedback::buildStartedSound)
        .Add("buildFinishedSound", &Feedback::buildFinishedSound)
        .Add("levelBoughtSound", &Feedback::levelBoughtSound)
        .Add("robotReleasedSound", &Feedback::robotReleasedSound)
        .Add("mergedSound", &Feedback::mergedSound)
        .Add("incomeSound", &Feedback::incomeSound)
        .Add("buildFinishedEffect", &Feedback::buildFinishedEffect)
        .Add("levelBoughtEffect", &Feedback::levelBoughtEffect)
        .Add("robotReleasedEffect", &Feedback::robotReleasedEffect)
        .Add("mergedEffect", &Feedback::mergedEffect)
        .Add("incomeSoundsPerSecond", &Feedback::incomeSoundsPerSecond)
        .Add("incomeVolume", &Feedback::incomeVolume);
}

// Workshops, loaders and storages are looked up once, so one created later is not subscribed to
// here. The handlers capture this, which is why the subscriptions are kept and ended in OnDestroy.
void Feedback::Start() {
    const engine::TemplateRef none;
    for (Workshop* workshop : world().FindObjectsOfType<Workshop>(true)) {
        subscriptions_.push_back(workshop->OnBehaviorChangedEvent.SubscribeScoped([this, none](Workshop& w) {
            // The event also fires for other behaviours; only a change into building counts as a
            // start.
            if (dynamic_cast<WorkshopBehaviourBuildInProgress*>(w.myBehavior()))
                Ask(buildStartedSound, none, w.transform().position());
        }));
        subscriptions_.push_back(workshop->OnLevelUpEvent.SubscribeScoped(
            [this](Workshop& w) { Ask(levelBoughtSound, levelBoughtEffect, w.transform().position()); }));
    }
    subscriptions_.push_back(Workshop::OnWorkshopBuildedEvent.SubscribeScoped([this](Workshop& w) {
        // This event is static and shared by all worlds, so workshops of another world are
        // filtered out; the merge handler does likewise.
        if (&w.world() == &world())
            Ask(buildFinishedSound, buildFinishedEffect, w.transform().position());
    }));
    for (Loader* loader : world().FindObjectsOfType<Loader>(true))
        subscriptions_.push_back(loader->OnStateChangedEvent.SubscribeScoped(
            [this](Loader& l) { Ask(levelBoughtSound, levelBoughtEffect, l.transform().position()); }));
    for (StorageZone* storage : world().FindObjectsOfType<StorageZone>(true))
        subscriptions_.push_back(
            storage->OnRobotActivatedEvent.SubscribeScoped([this](StorageZone&, Robot& r) {
                Ask(robotReleasedSound, robotReleasedEffect, r.transform().position());
            }));
    subscriptions_.push_back(Robot::OnRobotsMergedEvent.SubscribeScoped([this](Robot& survivor, Robot&) {
        if (&survivor.world() != &world())
            return;
        // A survivor without state gives level 0 and so an empty label; level 3 gives "Level 3".
        const int level = survivor.state() ? survivor.state()->level : 0;
        Ask(mergedSound, mergedEffect, survivor.transform().position(),
            level > 0 ? "Level " + std::to_string(level) : std::string());
    }));
    Bank& bank = Bank::instance();
    lastCrypto_ = bank.cryptoValue();
    subscriptions_.push_back(
        bank.OnBankStateChangedEvent.SubscribeScoped([this](Bank&) { OnBankChanged(); }));
}

void Feedback::Update() {
    // From the second frame on: the first one sets the game up from its records.
    if (!listening_) {
        listening_ = true;
        // Takes the balance afresh, so that amounts set up during the first frame do not count as
        // income.
        lastCrypto_ = Bank::instance().cryptoValue();
    }
}

void Feedback::OnDestroy() {
    subscriptions_.clear();
}

void Feedback::OnBankChanged() {
    const Kelvane::Tools::BigNumber now = Bank::instance().cryptoValue();
    const bool earned = now > lastCrypto_;
    // Updated before any early return, so that spending and silent income move the baseline too.
    // Going from 100 to 40 and then to 60 counts as earning, which a baseline left at 100 would
    // miss.
    lastCrypto_ = now;
    // TakeIncomeTurn records a turn when it succeeds, so it stands last and runs only when the
    // other conditions hold.
    if (!earned || !listening_ || !isActiveAndEnabled() || !TakeIncomeTurn())
        return;
    if (engine::AudioSource* s = source.get(); s && incomeSound)
        s->PlayOneShot(incomeSound, incomeVolume);
    OnFeedbackEvent.Raise(incomeSound ? incomeSound->id() : std::string(), std::string());
}

bool Feedback::TakeIncomeTurn() {
    // The upper limit of 16 matches the size of incomeTimes_, which must hold as many times as the
    // limit looks back on. Zero or a negative setting turns income feedback off.
    const std::size_t most = static_cast<std::size_t>(std::clamp(incomeSoundsPerSecond, 0, 16));
    if (most == 0)
        return false;
    const double now = time().unscaledTime;
    // A sliding window over a ring buffer. With most at 4 and incomeNext_ at 2, the fourth latest
    // time is at (2 + 16 - 4) % 16 = 14; adding the size first keeps the unsigned subtraction from
    // wrapping. After sounds at 0, 0.1, 0.2 and 0.3 s, a request at 0.9 s is refused and one at
    // 1.0 s passes. Refused requests are not recorded, so they do not prolong the wait.
    if (incomeCount_ >= most) {
        // The oldest of the latest `most` sounds must be a second old.
        const std::size_t oldest = (incomeNext_ + incomeTimes_.size() - most) % incomeTimes_.size();
        if (now - incomeTimes_[oldest] < 1.0)
            return false;
    }
    incomeTimes_[incomeNext_] = now;
    incomeNext_ = (incomeNext_ + 1) % incomeTimes_.size();
    incomeCount_ = std::min(incomeCount_ + 1, incomeTimes_.size());
    return true;
}

void Feedback::Ask(const engine::AssetRef<engine::AudioClip>& sound, const engine::TemplateRef& effect,
                   glm::vec3 at, const std::string& label) {
    if (!listening_ || !isActiveAndEnabled())
        return;
    // Sound and effect are independent: a missing source or clip still lets the effect appear, and
    // the event below is raised in either case.
    if (engine::AudioSource* s = source.get(); s && sound)
        s->PlayOneShot(sound);
    std::string effectId;
    if (const engine::SceneObject* shown = effect.get()) {
        engine::SceneObject& copy = world().Instantiate(*shown);
        copy.transform().SetPosition(at + glm::vec3(0.0f, kEffectHeight, 0.0f));
        // The label goes on the copy, leaving the template unchanged for later effects; a copy
        // without a renderer shows none.
        if (!label.empty())
            if (auto* r = copy.GetComponent<engine::Renderer>())
                r->label = label;
        effectId = shown->name();
    }
    OnFeedbackEvent.Raise(sound ? sound->id() : std::string(), effectId);
}
