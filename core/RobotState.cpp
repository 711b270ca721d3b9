#include "core/RobotState.h"

#include "core/RecordJson.h"

void WriteRobotState(JsonWriter& writer, const RobotState& state) {
    writer.BeginObject();
    writer.Key("level").Int(state.level);
    writer.Key("rubbishPerSecond").Int(state.rubbishPerSecond);
    writer.Key("isActive").Bool(state.isActive);
    writer.Key("lastPosition").BeginObject();
    writer.Key("x").Float(state.lastPosition.x);
    writer.Key("y").Float(state.lastPosition.y);
    writer.Key("z").Float(state.lastPosition.z);
    writer.EndObject();
    writer.EndObject();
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
