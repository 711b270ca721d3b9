/*
 * Runs one robot as a state machine: it owns a behaviour object of each kind and passes frame
 * updates and pointer input to the current one. A shared RobotState carries level, cleaning rate,
 * active flag and position; Awake creates it if none was handed over, then builds the behaviours,
 * and OnEnable picks walking or inactive from it. Every switch goes through SetBehavior, which
 * exits the old behaviour, enters the new one and raises the events. A press held long enough
 * becomes a grab through a timer routine, and a merge on the drop ends in LevelUp, which announces
 * the new state.
 */
#include "robots/Robot.h"

#include "core/AnalyticsReporter.h"
#include "core/LoadersRegister.h"
#include "core/WorkshopsRegister.h"
#include "engine/Log.h"
#include "engine/NavMeshAgent.h"
#include "engine/Reflection.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "production/ProductionHooks.h"
#include "robots/RoboDetector.h"
#include "robots/RobotAnimator.h"
#include "robots/RobotsHooks.h"
#include "robots/RobotsRegister.h"
#include "robots/Rubbish.h"

#include <stdexcept>
#include <utility>

#if __has_include(<cxxabi.h>)
#include <cxxabi.h>

#include <cstdlib>
#endif

namespace {

// The class name of a behaviour type, for messages: type_info names are mangled.
std::string BehaviorTypeName(std::type_index type) {
    static const std::pair<std::type_index, const char*> known[] = {
        {typeid(RoboBehaviorInactive), "RoboBehaviorInactive"},
        {typeid(RoboBehaviorGrabbed), "RoboBehaviorGrabbed"},
        {typeid(RoboBehaviorIdle), "RoboBehaviorIdle"},
        {typeid(RoboBehaviorWalk), "RoboBehaviorWalk"},
        {typeid(RoboBehaviorWork), "RoboBehaviorWork"},
    };
    for (const auto& [t, name] : known)
        if (t == type)
            return name;
#if __has_include(<cxxabi.h>)
    int status = 0;
    // The demangler returns a malloc'ed buffer, or null on failure, so the text is copied before
    // the buffer is freed; on failure the raw name below is used.
    if (char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status)) {
        std::string name(demangled);
        std::free(demangled);
        return name;
    }
#endif
    return type.name();
}

} // namespace

Robot::Robot() = default;
Robot::~Robot() = default;

void Robot::Reflect(engine::FieldList<Robot>& f) {
    f.Add("navigationAgent", &Robot::navigationAgent)
        .Add("_animator", &Robot::_animator)
        .Add("m_info", &Robot::m_info)
        .Add("visualContainer", &Robot::visualContainer)
        .Add("mergeMark", &Robot::mergeMark)
        .Add("_roboDetector", &Robot::_roboDetector)
        .Add("widgetRobotLvl", &Robot::widgetRobotLvl)
        .Add("_pivotToFocus", &Robot::_pivotToFocus)
        .Add("mergeFxTemplate", &Robot::mergeFxTemplate);
}

void Robot::Reset() {
    if (!_pivotToFocus.alive())
        _pivotToFocus = &transform();
}

// Levels count from 1: with three entries, level 3 reads the last one, while 0 and 4 both give the
// fallback rate 1. The test for level < 1 comes first, so a negative level never reaches the
// unsigned cast.
int Robot::LevelRate(int level) const {
    const RobotInfo* table = info();
    if (!table || level < 1 || static_cast<std::size_t>(level) > table->levelsInfo.size())
        return 1;
    return table->GetLevelInfo(level).rubbishPerSedond;
}

void Robot::Awake() {
    // Handed a saved state before it woke (the register restored it first): that state's level
    // shows from the start; position and behaviour follow from it below and on enabling.
    const bool restored = _state != nullptr;
    // A fresh state takes the robot's present position, so UpdatePosition below leaves it where
    // the scene put it.
    if (!_state) {
        _state = std::make_shared<RobotState>();
        _state->level = 1;
        _state->rubbishPerSecond = LevelRate(1);
        _state->isActive = false;
        _state->lastPosition = transform().position();
    }
    UpdatePosition();
    if (!info())
        engine::LogError("ROBOT (" + name() + "): no RobotInfo; it cleans at rate 1 and cannot level up",
                         this);

    auto add = [this]<class T>(std::unique_ptr<T> behavior) {
        behaviors_[BehaviorSlot<T>()] = std::move(behavior);
    };
    // All five must exist before the first SetBehavior, because GetBehavior throws for a kind it
    // cannot find.
    add(std::make_unique<RoboBehaviorInactive>(*this));
    add(std::make_unique<RoboBehaviorGrabbed>(*this));
    add(std::make_unique<RoboBehaviorIdle>(*this));
    add(std::make_unique<RoboBehaviorWalk>(*this));
    add(std::make_unique<RoboBehaviorWork>(*this));
    // A saved level shows its skin from the start; so does a placed robot whose look the scene
    // leaves to its level (an empty visual container).
    const engine::Transform* look = visualContainer.get();
    if (restored || (look && look->children().empty()))
        UpdateSkin();
}

// Each enabling chooses the behaviour again from the saved active flag, whatever the robot was
// doing before.
void Robot::OnEnable() {
    UpdateBehaviour();
}

void Robot::Update() {
    if (myBehavior_)
        myBehavior_->Update();
}

void Robot::OnDestroy() {
    // No behaviour's Exit runs here, so the pile's busy mark and a walk's claim are released by
    // hand before listeners hear of the destruction.
    EraseRubbish();
    // A walk's claim does not outlive its robot.
    if (myBehavior_ == GetBehavior<RoboBehaviorWalk>())
        if (Rubbish* claimed = GetBehavior<RoboBehaviorWalk>()->targetRubbish())
            claimed->SetClaimed(false);
    OnDestroyedEvent.Raise(*this);
}

Rubbish* Robot::targetRubbish() const {
    return targetRubbish_.get();
}

// False while the robot glides back or waits after a merge, although the grabbed behaviour is
// still the current one then.
bool Robot::isGrabbed() const {
    const auto* grabbed = GetBehavior<RoboBehaviorGrabbed>();
    return grabbed && myBehavior_ == grabbed && grabbed->isDragging();
}

bool Robot::readyToMerge() const {
    const RoboDetector* detector = roboDetector();
    return detector && detector->readyToMerge();
}

// Matches the exact dynamic type, so asking for the RoboBehavior base finds nothing and throws.
RoboBehavior* Robot::GetBehavior(std::type_index type) const {
    for (const auto& owned : behaviors_)
        if (const RoboBehavior* behavior = owned.get();
            behavior && std::type_index(typeid(*behavior)) == type)
            return owned.get();
    throw std::out_of_range("ROBOT (" + name() + "): no behaviour " + BehaviorTypeName(type));
}

void Robot::SetBehavior(std::type_index type) {
    // Looked up before anything changes: an unknown type throws while the old behaviour is still
    // current and not yet exited.
    RoboBehavior* next = GetBehavior(type);
    RoboBehavior* old = myBehavior_;
    const std::type_index oldType = old ? std::type_index(typeid(*old)) : std::type_index(typeid(void));
    if (old)
        old->Exit();
    myBehavior_ = next;
    // The grabbed behaviour needs to know what it interrupted, to return there after a drop. With
    // no earlier behaviour it gets typeid(void), which it turns into walking.
    if (auto* grabbed = dynamic_cast<RoboBehaviorGrabbed*>(next))
        grabbed->Enter(oldType);
    else
        next->Enter();
    // Raised on leaving the inactive behaviour whatever follows it, so being picked up counts as
    // well as starting to walk.
    if (old && old == GetBehavior<RoboBehaviorInactive>())
        OnRobotActivatedEvent.Raise(*this);
    if (engine::LogEnabled(engine::LogLevel::Info))
        engine::Log("ROBOT (" + sceneObject().name() + "): new behavior entered - " + next->className(),
                    this);
    OnRoboBehaviorChangedEvent.Raise(*this, myBehavior_);
}

void Robot::UpdateBehaviour() {
    if (_state && _state->isActive)
        SetBehavior<RoboBehaviorWalk>();
    else
        SetBehavior<RoboBehaviorInactive>();
}

// Null keeps the present state. Only the pointer changes: after Awake, position and skin follow
// only once UpdatePosition and UpdateSkin are called.
void Robot::SetState(std::shared_ptr<RobotState> newState) {
    if (newState)
        _state = std::move(newState);
}

void Robot::UpdatePosition() {
    transform().SetPosition(_state->lastPosition);
}

void Robot::UpdateSkin() {
    const RobotInfo* table = info();
    if (!table)
        return;
    // The clamp affects only the look; the saved level itself stays as it is.
    ChangeSkin(table->GetLevelInfo(table->ClampLevel(_state->level)));
}

void Robot::ChangeSkin(const RobotLevelInfo& entry) {
    engine::Transform* container = visualContainer.get();
    if (!container)
        return;
    // Iterates over a copy, so the loop does not depend on what Destroy does to the container's
    // own list. The old look goes even if the entry has no skin, which leaves the container empty.
    const std::vector<engine::Transform*> old = container->children();
    for (engine::Transform* child : old)
        world().Destroy(child->sceneObject());
    if (engine::SceneObject* skin = entry.skin.get()) {
        engine::SceneObject& copy = world().Instantiate(*skin, container);
        copy.SetName(skin->name());
    }
    if (RobotAnimator* a = animator())
        a->UpdateAnimator();
}

void Robot::LevelUp() {
    const RobotInfo* table = info();
    const int top = table ? table->ClampLevel(RobotInfo::MAX_LEVEL) : 1;
    // Without a table the top is 1, so a robot at level 1 or more returns here before the table is
    // used. With a top of 5, level 4 rises to 5 and the next call is refused.
    if (_state->level >= top) {
        engine::LogError("ROBOT (" + name() + "): level " + std::to_string(_state->level) +
                             " is the highest; no level-up",
                         this);
        return;
    }
    _state->level += 1;
    const RobotLevelInfo& entry = table->GetLevelInfo(_state->level);
    ChangeSkin(entry);
    _state->rubbishPerSecond = entry.rubbishPerSedond;
    if (WidgetRobotLevel* badge = widgetRobotLvl.get())
        badge->Setup(_state->level);
    // Summed after the level has risen and, in a merge, after the partner was unregistered.
    const int sum = WorkshopsRegister::GetWorkshiopLevelsSum() + LoadersRegister::GetLoadersLevelsSum() +
                    RobotsRegister::GetRobotsLevelsSum();
    AnalyticsReporter::LogProgress(sum, PLACEMENT_NAME);
    // The new level is part of the robots record at once: a merge's removed partner and the
    // survivor's new level reach the store together.
    NotifyRobotStateChanged();
}

// Must run before the switch from walking to working: the walk's Exit keeps its claim only on the
// pile stored here, and the work's Enter reads its pile from here.
void Robot::TakeRubbish(Rubbish& rubbish) {
    targetRubbish_ = &rubbish;
    rubbish.SetBusy(true);
}

// Does nothing to a pile that is already gone, and a repeated call is harmless because the
// reference is cleared.
void Robot::EraseRubbish() {
    if (Rubbish* pile = targetRubbish_.get())
        pile->SetBusy(false);
    targetRubbish_.reset();
}

void Robot::ShowLvlUI() {
    if (WidgetRobotLevel* badge = widgetRobotLvl.get()) {
        // The level may have changed while the badge was hidden, so it is set before showing.
        badge->Setup(_state->level);
        badge->Show();
    }
}

void Robot::HideLvlUI() {
    if (WidgetRobotLevel* badge = widgetRobotLvl.get())
        badge->Hide();
}

void Robot::ActivateByTutorual() {
    SetBehavior<RoboBehaviorWalk>();
    // Saved as active at once, so a relaunch before its first pile does not stand it still again.
    if (_state)
        UpdateLastPosition();
}

// Also marks the robot active, so calling it for one that should stay inactive would make it walk
// at the next enabling. Needs a state to be present.
void Robot::UpdateLastPosition() {
    _state->lastPosition = transform().position();
    _state->isActive = true;
    NotifyRobotStateChanged();
}

void Robot::NotifyRobotStateChanged() {
    OnRobotStateChangedEvent.Raise(*this);
}

void Robot::SendRobotMergedMessage(Robot& robot1, Robot& robot2) {
    OnRobotsMergedEvent.Raise(robot1, robot2);
}

// Stops an earlier timer first, so one press at most is being timed. The argument is not used: the
// timer replaces whichever behaviour is current when it fires.
void Robot::StartGrabTimer(RoboBehavior&) {
    StopGrabTimer();
    grabTimer_ = StartRoutine(GrabTimer());
}

void Robot::StopGrabTimer() {
    if (grabTimer_ != 0)
        StopRoutine(grabTimer_);
    grabTimer_ = 0;
}

bool Robot::grabTimerRunning() const {
    return grabTimer_ != 0 && IsRoutineRunning(grabTimer_);
}

// Turns a press into a grab after 0.15 s: a release at 0.1 s stops the routine through OnMouseUp
// and stays a tap, while a hold of 0.2 s lifts the robot.
engine::Routine Robot::GrabTimer() {
    RobotsHooks::SetMapFreezed(true);
    co_await engine::WaitRealSeconds{RoboBehavior::GRAB_TIMER_VALUE};
    // Cleared before the switch, because the old behaviour's Exit calls StopGrabTimer, which would
    // otherwise stop this routine while it is still running.
    grabTimer_ = 0;
    pressGrabbed_ = true;
    SetBehavior<RoboBehaviorGrabbed>();
}

void Robot::ShowMergeMark(bool shown) {
    if (engine::SceneObject* mark = mergeMark.get())
        mark->SetActive(shown);
}

void Robot::Activate() {
    sceneObject().SetActive(true);
}

// Switches the whole scene object off; unlike entering the inactive behaviour, this does not
// itself write the saved active flag.
void Robot::Deactivate() {
    sceneObject().SetActive(false);
}

void Robot::OnPointerDown(const engine::PointerEvent&) {
    // Each press starts without a grab, even one over a control, so a flag left from an earlier
    // press cannot swallow this press's click.
    pressGrabbed_ = false;
    if (myBehavior_ && !ProductionHooks::PointerOverControl())
        myBehavior_->OnMouseDown();
}

void Robot::OnPointerClick(const engine::PointerEvent&) {
    // The release of a grab is a drop, already handled on the release; the click the same release
    // brings would otherwise reach the behaviour the drop returned to (an inactive robot would walk).
    if (std::exchange(pressGrabbed_, false))
        return;
    if (myBehavior_ && !ProductionHooks::PointerOverControl())
        myBehavior_->OnMouseUpButton();
}

// Only the grabbed behaviour reacts to drags, so finger movement before the hold timer fires does
// not move the robot.
void Robot::OnDrag(const engine::PointerEvent& event) {
    if (myBehavior_)
        myBehavior_->OnMouseDrag(event);
}

void Robot::OnPointerUp(const engine::PointerEvent&) {
    // Every release counts, over a control or not: a hold timer or a drag never outlives the finger.
    if (myBehavior_)
        myBehavior_->OnMouseUp();
}
