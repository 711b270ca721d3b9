#include "core/RobotState.h"

#include "core/RecordJson.h"

nlohmann::ordered_json RobotStateToJson(const RobotState& state) {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["level"] = state.level;
    json["rubbishPerSecond"] = state.rubbishPerSecond;
    json["isActive"] = state.isActive;
    json["lastPosition"] = {{"x", SavedFloat(state.lastPosition.x)},
                            {"y", SavedFloat(state.lastPosition.y)},
                            {"z", SavedFloat(state.lastPosition.z)}};
    return json;
}

RobotState RobotStateFromJson(const JsonReader& reader) {
    RobotState state;
    reader.Read("level", state.level);
    reader.Read("rubbishPerSecond", state.rubbishPerSecond);
    reader.Read("isActive", state.isActive);
    reader.ReadObject("lastPosition", [&](const JsonReader& position) {
        position.Read("x", state.lastPosition.x);
        position.Read("y", state.lastPosition.y);
        position.Read("z", state.lastPosition.z);
    });
    return state;
}
