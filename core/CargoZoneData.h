#pragma once
#include "core/CargoZoneState.h"
#include "core/GameData.h"

#include <memory>
#include <vector>

// Saved item counts of the cargo zones that keep their contents.
class CargoZoneData : public GameData {
public:
    static constexpr const char* STORAGE_KEY = "CARGO_ZONE_DATA";

    CargoZoneData() { isDefault = true; }

    std::vector<std::shared_ptr<CargoZoneState>> states;

    std::string dataKey() const override { return STORAGE_KEY; }

    // Saves; the caller has changed the states in place.
    void SaveStates();
    // The state with that id (logged "Found: <id>"); a zone not in the list gets a new state with amount 0,
    // appended without saving.
    std::shared_ptr<CargoZoneState> GetState(const std::string& cargoZoneId);

protected:
    void WriteMembers(JsonWriter& writer) const override;
    void ReadMembers(const JsonReader& reader) override;
};
