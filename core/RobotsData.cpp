#include "core/RobotsData.h"

#include "core/RecordJson.h"

#include <algorithm>
#include <stdexcept>

void RobotsData::LoadFromJson(const std::string& jsonData) {
    std::vector<std::shared_ptr<RobotState>> loaded;
    if (!ReadText(jsonData, [&](const JsonReader& r) {
            loaded = StatesFromJson<RobotState>(r, "statesMap", RobotStateFromJson);
        }))
        return;
    isDefault = false;
    statesMap = std::move(loaded);
}

void RobotsData::WriteMembers(nlohmann::ordered_json& json) const {
    json["statesMap"] = StatesToJson(statesMap, RobotStateToJson);
}

void RobotsData::SaveStates(std::vector<std::shared_ptr<RobotState>> states) {
    if (std::ranges::any_of(states, [](const auto& s) { return !s; }))
        throw std::invalid_argument("RobotsData::SaveStates: the list has an empty entry");
    statesMap = std::move(states);
    RaiseChanged();
}
