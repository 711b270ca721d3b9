#include "core/CargoZoneData.h"

#include "core/RecordJson.h"
#include "engine/Log.h"

#include <algorithm>

void CargoZoneData::LoadFromJson(const std::string& jsonData) {
    std::vector<std::shared_ptr<CargoZoneState>> loaded;
    if (!ReadText(jsonData, [&](const JsonReader& r) {
            loaded = StatesFromJson<CargoZoneState>(r, "states", CargoZoneStateFromJson);
        }))
        return;
    isDefault = false;
    states = std::move(loaded);
}

void CargoZoneData::WriteMembers(JsonWriter& writer) const {
    WriteStates(writer.Key("states"), states, WriteCargoZoneState);
}

void CargoZoneData::SaveStates() {
    RaiseChanged();
}

std::shared_ptr<CargoZoneState> CargoZoneData::GetState(const std::string& cargoZoneId) {
    const auto it =
        std::ranges::find_if(states, [&](const auto& s) { return s && s->cargoZoneId == cargoZoneId; });
    if (it != states.end()) {
        engine::Log("Found: " + cargoZoneId);
        return *it;
    }
    auto state = std::make_shared<CargoZoneState>(CargoZoneState{cargoZoneId, 0});
    states.push_back(state);
    return state;
}
