#include "core/CargoZoneState.h"

#include "core/RecordJson.h"

void WriteCargoZoneState(JsonWriter& writer, const CargoZoneState& state) {
    writer.BeginObject();
    writer.Key("cargoZoneId").String(state.cargoZoneId);
    writer.Key("cargoAmount").Int(state.cargoAmount);
    writer.EndObject();
}

CargoZoneState CargoZoneStateFromJson(const JsonReader& reader) {
    CargoZoneState state;
    reader.Read("cargoZoneId", state.cargoZoneId);
    reader.Read("cargoAmount", state.cargoAmount);
    return state;
}
