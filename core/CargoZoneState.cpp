#include "core/CargoZoneState.h"

#include "core/RecordJson.h"

nlohmann::ordered_json CargoZoneStateToJson(const CargoZoneState& state) {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["cargoZoneId"] = state.cargoZoneId;
    json["cargoAmount"] = state.cargoAmount;
    return json;
}

CargoZoneState CargoZoneStateFromJson(const JsonReader& reader) {
    CargoZoneState state;
    reader.Read("cargoZoneId", state.cargoZoneId);
    reader.Read("cargoAmount", state.cargoAmount);
    return state;
}
