/*
 * Ties the robots in play to their saved states. When the game starts, the list is built from the
 * placed robots, these take saved states by position, and states left over each get a new robot
 * from the template. From then on a join, a leave or a robot's state-changed event leads to
 * SaveStates, which writes the whole list anew instead of patching one entry. List order is thus
 * the only link between a placed robot and its state, so the start-up steps must keep it and run
 * in the order Initialise gives.
 */
#include "robots/RobotsRegister.h"

#include "core/GameManager.h"
#include "core/GameStart.h"
#include "core/GameStorage.h"
#include "core/RobotsData.h"
#include "engine/Log.h"
#include "engine/Reflection.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "production/ProductionHooks.h"
#include "robots/Robot.h"
#include "robots/StorageZone.h"

#include <algorithm>

void RobotsRegister::Reflect(engine::FieldList<RobotsRegister>& f) {
    f.Add("robots", &RobotsRegister::robots).Add("robotTemplate", &RobotsRegister::robotTemplate);
}

void RobotsRegister::Awake() {
    // Set before the game starts, because the static functions reach the register only through it.
    // The hook below captures nothing and looks it up at each call.
    instance = this;
    // Progress events of workshops and loaders count robot levels too.
    ProductionHooks::robotsLevelSum = [] { return GetRobotsLevelsSum(); };
    // A std::exception from the start-up ends here as a log line; the steps after the one that
    // threw are not run.
    WhenGameStarted(this, [this] {
        try {
            Initialise();
        } catch (const std::exception& e) {
            engine::LogError(e.what(), this);
        }
    });
}

void RobotsRegister::OnDestroy() {
    // The start callback holds a bare this, so it must not outlive the register; the same goes for
    // the robots' handlers below.
    GameManager::OnGameStartedEvent.UnsubscribeAll(this);
    for (const auto& entry : robotsMap)
        if (Robot* robot = entry.get())
            robot->OnRobotStateChangedEvent.UnsubscribeAll(this);
}

RobotsData* RobotsRegister::robotsStorageData() const {
    GameManager* manager = dataOwner_.get();
    return manager && manager->gameStorage ? &manager->gameStorage->robotsData : nullptr;
}

// Fills the list with the placed robots, skipping unset entries and repeats, since a robot listed
// twice would take two saved states and shift the ones after it.
void RobotsRegister::Initialise() {
    robotsMap.clear();
    for (const auto& placed : robots)
        if (Robot* robot = placed.get();
            robot && std::find(robotsMap.begin(), robotsMap.end(), robot) == robotsMap.end())
            robotsMap.emplace_back(robot);
    // Until this is set robotsStorageData gives null and SaveStates does nothing, so an early call
    // cannot overwrite the record.
    dataOwner_ = GameManager::instance;
    if (!robotsStorageData())
        return;
    InitStartingRobots();
    CreateRobots();
    // Placed robots are subscribed only now, so events they raise while being restored do not
    // write a half-built list.
    SubscribeOnChange();
}

// Changes the shared state in place. With a table whose top is 5, a saved level of 9 becomes 5 and
// a level of 0 becomes 1.
void RobotsRegister::Mend(RobotState& state, const Robot& robot, std::size_t index) const {
    const RobotInfo* table = robot.info();
    const int top = table ? table->ClampLevel(RobotInfo::MAX_LEVEL) : RobotInfo::MAX_LEVEL;
    const std::string where = "ROBOTS REGISTER: saved robot " + std::to_string(index) + ": ";
    if (state.level < 1 || state.level > top) {
        const int clamped = std::clamp(state.level, 1, top);
        engine::LogError(where + "level " + std::to_string(state.level) + " is outside 1.." +
                             std::to_string(top) + "; using " + std::to_string(clamped),
                         this);
        state.level = clamped;
        // The saved rate belonged to the old level, so it is replaced too. With a valid level, a
        // saved rate of 1 or more is kept even if the table differs.
        state.rubbishPerSecond = robot.LevelRate(clamped);
    }
    if (state.rubbishPerSecond < 1) {
        const int rate = robot.LevelRate(state.level);
        engine::LogError(where + "rubbishPerSecond " + std::to_string(state.rubbishPerSecond) +
                             " is below 1; using the level's " + std::to_string(rate),
                         this);
        state.rubbishPerSecond = rate;
    }
}

void RobotsRegister::Restore(Robot& robot, const std::shared_ptr<RobotState>& state) {
    robot.SetState(state);
    // A placed robot not woken yet (later in the scene than the register, or inactive) takes its
    // position, skin and behaviour from this state when it wakes; switching it now would throw.
    if (robot.isCreated()) {
        robot.UpdatePosition();
        robot.UpdateBehaviour();
        robot.UpdateSkin();
    }
    StorageZone::NotifyRobotActivated(robot);
}

void RobotsRegister::InitStartingRobots() {
    RobotsData::StateList& states = *robotsStorageData()->statesMap;
    const std::size_t placed = robotsMap.size();
    // An empty list is a new game: the placed robots keep the states they made for themselves.
    if (states.empty()) {
        startingRobotsCount = static_cast<int>(placed);
        return;
    }
    // Any placed robot serves here, as only its level table is read. With none placed, mending is
    // left to CreateRobots.
    for (std::size_t i = 0; i < states.size(); ++i)
        if (Robot* any = placed ? robotsMap.front().get() : nullptr)
            Mend(*states[i], *any, i);
        else
            break;
    if (states.size() < placed) {
        // Placed robots were merged away in an earlier game: the first ones take the saved states and
        // the rest leave, so no merged-away robot comes back and no level is reset.
        for (std::size_t i = 0; i < states.size(); ++i)
            Restore(*robotsMap[i], states[i]);
        // With 3 placed and 2 saved, robots 0 and 1 are restored and robot 2 is destroyed. The
        // list is then cut to 2 before saving, so the destroyed robot's state does not get into
        // the record.
        for (std::size_t i = states.size(); i < placed; ++i)
            if (Robot* surplus = robotsMap[i].get())
                world().Destroy(surplus->sceneObject());
        engine::Log("ROBOTS REGISTER: " + std::to_string(states.size()) + " robots saved for " +
                        std::to_string(placed) + " placed; the other " +
                        std::to_string(placed - states.size()) + " were merged away",
                    this);
        robotsMap.resize(states.size());
        startingRobotsCount = static_cast<int>(robotsMap.size());
        SaveStates();
        return;
    }
    // There are at least as many states as placed robots here, so states[i] exists. With 2 placed
    // and 5 saved, robots 0 and 1 are restored and the count of 2 tells CreateRobots to begin at
    // state 2.
    for (std::size_t i = static_cast<std::size_t>(std::max(startingRobotsCount, 0)); i < placed; ++i)
        Restore(*robotsMap[i], states[i]);
    startingRobotsCount = static_cast<int>(placed);
}

void RobotsRegister::CreateRobots() {
    // A copy of the list, because SaveStates hands the record a new one; the states themselves
    // stay shared with it.
    const RobotsData::StateList states = *robotsStorageData()->statesMap;
    const std::size_t from = static_cast<std::size_t>(std::max(startingRobotsCount, 0));
    if (states.size() <= from)
        return;
    for (std::size_t i = from; i < states.size(); ++i) {
        Robot* robot = nullptr;
        try {
            robot = CreateRobot(states[i]);
        } catch (const std::exception& e) {
            engine::LogError("ROBOTS REGISTER: saved robot " + std::to_string(i) +
                                 " could not be made: " + e.what(),
                             this);
        }
        if (robot) {
            if (i < states.size() && robot->info())
                Mend(*states[i], *robot, i);
            Add(*robot);
        } else {
            // Keeps the state for SaveStates, or the next write would lose this robot for good.
            uncreated_.push_back(states[i]);
        }
    }
    // One write for all the robots made: a stop halfway never drops the saved robots not yet made.
    SaveStates();
}

// Throws when the template is unset or holds no Robot; CreateRobots catches it and goes on with
// the next state.
Robot* RobotsRegister::CreateRobot(const std::shared_ptr<RobotState>& state) {
    engine::SceneObject* root = robotTemplate.get();
    if (!root)
        throw std::logic_error("robotTemplate is not set");
    engine::SceneObject& copy = world().Instantiate(*root, nullptr);
    Robot* robot = copy.GetComponent<Robot>();
    if (!robot) {
        world().Destroy(copy);
        throw std::logic_error("robotTemplate " + root->name() + " has no Robot");
    }
    robot->SetState(state);
    robot->transform().SetPosition(state->lastPosition);
    robot->transform().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
    robot->SetBehavior<RoboBehaviorWalk>();
    robot->UpdateSkin();
    return robot;
}

void RobotsRegister::SubscribeOnChange() {
    for (const auto& entry : robotsMap)
        if (Robot* robot = entry.get())
            Subscribe(*robot);
}

void RobotsRegister::Subscribe(Robot& robot) {
    // Once per robot, however often it is subscribed.
    robot.OnRobotStateChangedEvent.UnsubscribeAll(this);
    robot.OnRobotStateChangedEvent.Subscribe(this, [this](Robot&) { SaveStates(); });
}

bool RobotsRegister::Add(Robot& robot) {
    if (std::find(robotsMap.begin(), robotsMap.end(), &robot) != robotsMap.end())
        return false;
    robotsMap.emplace_back(&robot);
    Subscribe(robot);
    return true;
}

void RobotsRegister::RegisterRobot(Robot& robot) {
    RobotsRegister* self = instance.get();
    if (!self) {
        engine::LogError("ROBOTS REGISTER: no register; robot " + robot.name() + " is not saved", &robot);
        return;
    }
    if (self->Add(robot))
        self->SaveStates();
}

void RobotsRegister::UnregisterRobot(Robot& robot, bool save) {
    RobotsRegister* self = instance.get();
    if (!self)
        return;
    robot.OnRobotStateChangedEvent.UnsubscribeAll(self);
    // Also sweeps out entries whose robot is already gone.
    std::erase_if(self->robotsMap,
                  [&](const engine::Ref<Robot>& r) { return r.raw() == &robot || !r.alive(); });
    // Without this save the record still lists the removed robot, so a caller passing false must
    // see to a later save.
    if (save)
        self->SaveStates();
}

int RobotsRegister::GetRobotsLevelsSum() {
    const RobotsRegister* self = instance.get();
    if (!self)
        return 0;
    int sum = 0;
    for (const auto& entry : self->robotsMap)
        if (const Robot* robot = entry.get(); robot && robot->state())
            sum += robot->state()->level;
    return sum;
}

void RobotsRegister::SaveStates() {
    RobotsData* data = robotsStorageData();
    if (!data)
        return;
    auto list = std::make_shared<RobotsData::StateList>();
    list->reserve(robotsMap.size() + uncreated_.size());
    for (const auto& entry : robotsMap)
        if (const Robot* robot = entry.get(); robot && robot->state())
            list->push_back(robot->state());
    // These go last, so a failed state moves behind the others: A, B, C with B failing is written
    // as A, C, B.
    for (const auto& kept : uncreated_)
        list->push_back(kept);
    data->SaveStates(std::move(list));
}
