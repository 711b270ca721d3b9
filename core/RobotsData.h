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

    std::vector<std::shared_ptr<RobotState>> statesMap;

    std::string dataKey() const override { return STORAGE_KEY; }
    void LoadFromJson(const std::string& jsonData) override;

    // Takes the list as the record's list (its states stay shared with the robots); then saves.
    // Throws std::invalid_argument, changing nothing, when an entry is empty.
    void SaveStates(std::vector<std::shared_ptr<RobotState>> states);

protected:
    void WriteMembers(nlohmann::ordered_json& json) const override;
};
