#pragma once
#include "core/RobotState.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"
#include "engine/TemplateRef.h"

#include <memory>
#include <vector>

class GameManager;
class Robot;
class RobotsData;

// The one list of robots in play and the owner of the robots record. At start it gives the placed
// robots their saved states and creates the robots added later; afterwards it writes the states
// of all robots, in list order, whenever a robot joins, leaves or changes.
class RobotsRegister : public engine::Component {
public:
    static inline engine::Ref<RobotsRegister> instance;

    // The robots placed in the scene; their order fixes which saved state each one receives.
    std::vector<engine::Ref<Robot>> robots;
    engine::TemplateRef robotTemplate;
    // Every robot in play: the placed ones, those created from the save, then later ones.
    std::vector<engine::Ref<Robot>> robotsMap;
    int startingRobotsCount = 0;

    static void Reflect(engine::FieldList<RobotsRegister>& f);

    RobotsData* robotsStorageData() const;

    // Appends the robot and saves; a robot already in the list is left as it is.
    static void RegisterRobot(Robot& robot);
    // Removes the robot and saves (unless `save` is false: a merge saves once, after the level-up).
    static void UnregisterRobot(Robot& robot, bool save = true);
    static int GetRobotsLevelsSum();

    void SaveStates();

    void Awake() override;
    void OnDestroy() override;

private:
    void Initialise();
    void InitStartingRobots();
    void CreateRobots();
    Robot* CreateRobot(const std::shared_ptr<RobotState>& state);
    void SubscribeOnChange();
    void Subscribe(Robot& robot);
    void Restore(Robot& robot, const std::shared_ptr<RobotState>& state);
    // Brings a saved state into the range the game knows (RobotState.h lists the rules), with one log line
    // per mended value; true when it changed anything.
    bool Mend(RobotState& state, const Robot& robot, std::size_t index) const;
    bool Add(Robot& robot);

    engine::Ref<GameManager> dataOwner_;
    // Saved states whose robot could not be made; kept in the record for the next start.
    std::vector<std::shared_ptr<RobotState>> uncreated_;
    // A saved value was mended while the robots were taken up.
    bool mended_ = false;
};
