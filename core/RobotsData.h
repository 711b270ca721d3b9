#pragma once
#include "core/GameData.h"
#include "core/RobotState.h"

#include <memory>
#include <vector>

// Saved states of all robots in play, in the robot register's order.
class RobotsData : public GameData {
public:
    static constexpr const char* STORAGE_KEY = "ROBOTS_DATA";

    RobotsData() { isDefault = true; }

    using StateList = std::vector<std::shared_ptr<RobotState>>;

    // Shared with whoever handed it to SaveStates: changes they make to the list itself (robots added,
    // removed or reordered) show in the next write without another save.
    std::shared_ptr<StateList> statesMap = std::make_shared<StateList>();

    std::string dataKey() const override { return STORAGE_KEY; }

    // Keeps the given list itself as the record's list (not a copy); then saves.
    // Throws std::invalid_argument, changing nothing, when there is no list or an entry is empty.
    void SaveStates(std::shared_ptr<StateList> states);

protected:
    void WriteMembers(JsonWriter& writer) const override;
    void ReadMembers(const JsonReader& reader) override;
};
