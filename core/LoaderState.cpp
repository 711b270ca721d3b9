#include "core/LoaderState.h"

#include "core/RecordJson.h"

nlohmann::ordered_json LoaderStateToJson(const LoaderState& state) {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["loaderId"] = state.loaderId;
    json["speed"] = SavedFloat(state.speed);
    json["capacity"] = state.capacity;
    json["cargoAmount"] = state.cargoAmount;
    json["stateId"] = state.stateId;
    json["capacityLevel"] = state.capacityLevel;
    json["levelSpeed"] = state.levelSpeed;
    json["currentUpgradeBlockSpeed"] = UpgradeBlockToJson(state.currentUpgradeBlockSpeed);
    json["isActive"] = state.isActive;
    return json;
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
