#include "core/LoaderState.h"

#include "core/RecordJson.h"

void WriteLoaderState(JsonWriter& writer, const LoaderState& state) {
    writer.BeginObject();
    writer.Key("loaderId").String(state.loaderId);
    writer.Key("speed").Float(state.speed);
    writer.Key("capacity").Int(state.capacity);
    writer.Key("cargoAmount").Int(state.cargoAmount);
    writer.Key("stateId").String(state.stateId);
    writer.Key("capacityLevel").Int(state.capacityLevel);
    writer.Key("levelSpeed").Int(state.levelSpeed);
    WriteUpgradeBlock(writer.Key("currentUpgradeBlockSpeed"), state.currentUpgradeBlockSpeed);
    writer.Key("isActive").Bool(state.isActive);
    writer.EndObject();
}

LoaderState LoaderStateFromJson(const JsonReader& reader) {
    LoaderState state;
    reader.Read("loaderId", state.loaderId);
    reader.Read("speed", state.speed);
    reader.Read("capacity", state.capacity);
    reader.Read("cargoAmount", state.cargoAmount);
    reader.Read("stateId", state.stateId);
    reader.Read("capacityLevel", state.capacityLevel);
    reader.Read("levelSpeed", state.levelSpeed);
    reader.ReadObject("currentUpgradeBlockSpeed", [&](const JsonReader& block) {
        state.currentUpgradeBlockSpeed = UpgradeBlockFromJson(block);
    });
    reader.Read("isActive", state.isActive);
    return state;
}
