#include "core/RobotsData.h"

#include "core/RecordJson.h"

#include <algorithm>
#include <stdexcept>

void RobotsData::LoadFromJson(const std::string& jsonData) {
    StateList loaded;
    if (!ReadText(jsonData, [&](const JsonReader& r) {
            loaded = StatesFromJson<RobotState>(r, "statesMap", RobotStateFromJson);
        }))
        return;
    isDefault = false;
    statesMap = std::make_shared<StateList>(std::move(loaded));
}

void RobotsData::WriteMembers(JsonWriter& writer) const {
    static const StateList none;
    WriteStates(writer.Key("statesMap"), statesMap ? *statesMap : none, WriteRobotState);
}

void RobotsData::SaveStates(std::shared_ptr<StateList> states) {
    if (!states)
        throw std::invalid_argument("RobotsData::SaveStates: no list given");
    if (std::ranges::any_of(*states, [](const auto& s) { return !s; }))
        throw std::invalid_argument("RobotsData::SaveStates: the list has an empty entry");
    statesMap = std::move(states);
    RaiseChanged();
}
