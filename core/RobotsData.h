#pragma once
#include "core/GameData.h"
#include "core/RobotState.h"

#include <memory>
#include <vector>

// Saved states of all robots in play, in the robot register's order: statesMap, at most MAX_STATES of
// them (RobotState.h says what each member may hold).
class RobotsData : public GameData {
public:
    static constexpr const char* STORAGE_KEY = "ROBOTS_DATA";
    // Every robot past the placed ones came out of the robot storage, one click on a filled slot each,
    // and a slot fills only when a loader brings a figure a workshop made. Even at one new robot a
    // second without a single merge, 10,000 robots take close to three hours of nothing else; a robot
    // costs a frame far more than a state costs the save, so no played game comes near it.
    static constexpr std::size_t MAX_STATES = 10000;

    RobotsData() { isDefault = true; }

    using StateList = std::vector<std::shared_ptr<RobotState>>;

    // Shared with whoever handed it to SaveStates: changes they make to the list itself (robots added,
    // removed or reordered) show in the next write without another save.
    std::shared_ptr<StateList> statesMap = std::make_shared<StateList>();

    std::string dataKey() const override { return STORAGE_KEY; }
    std::size_t maxStates() const override { return MAX_STATES; }

    // Keeps the given list itself as the record's list (not a copy); then saves.
    // Throws std::invalid_argument, changing nothing, when there is no list or an entry is empty.
    void SaveStates(std::shared_ptr<StateList> states);

protected:
    void WriteMembers(JsonWriter& writer) const override;
    void ReadMembers(const JsonReader& reader) override;
};
