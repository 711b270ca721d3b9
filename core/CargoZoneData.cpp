/*
 * Keeps the zones' item counts as one saved list. GetState hands out an entry shared with that
 * list, the caller edits it in place, and SaveStates then announces the change.
 */
#include "core/CargoZoneData.h"

#include "core/SavedMembers.h"
#include "engine/Log.h"

#include <algorithm>

template <> struct SavedForm<CargoZoneData> {
    static constexpr auto members = std::tuple{Member("states", &CargoZoneData::states)};
};

void CargoZoneData::ReadMembers(const JsonReader& reader) {
    ReadRecord(*this, reader);
}

void CargoZoneData::WriteMembers(JsonWriter& writer) const {
    WriteRecord(writer, *this);
}

void CargoZoneData::SaveStates() {
    RaiseChanged();
}

std::shared_ptr<CargoZoneState> CargoZoneData::GetState(const std::string& cargoZoneId) {
    // Entries may be null, so the pointer is tested before its id is read.
    const auto it = std::find_if(states.begin(), states.end(),
                                 [&](const auto& s) { return s && s->cargoZoneId == cargoZoneId; });
    if (it != states.end()) {
        // Tested first so that the message is not built when info logging is off.
        if (engine::LogEnabled(engine::LogLevel::Info))
            engine::Log("Found: " + cargoZoneId);
        return *it;
    }
    auto state = std::make_shared<CargoZoneState>(CargoZoneState{cargoZoneId, 0});
    states.push_back(state);
    return state;
}
