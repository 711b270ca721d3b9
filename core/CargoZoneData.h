#pragma once
#include "core/CargoZoneState.h"
#include "core/GameData.h"

#include <memory>
#include <vector>

// Saved item counts of the cargo zones that keep their contents: states, at most MAX_STATES of them, one
// per cargoZoneId (CargoZoneState.h says what each member may hold).
class CargoZoneData : public GameData {
public:
    static constexpr const char* STORAGE_KEY = "CARGO_ZONE_DATA";
    // One state per saving zone id a map has had: the default map has 25 cargo zones and the content at
    // sixteen times its size fewer than 400, and states of zones a later map dropped stay in the list.
    // Twenty-five times the largest map.
    static constexpr std::size_t MAX_STATES = 10000;

    CargoZoneData() { isDefault = true; }

    std::vector<std::shared_ptr<CargoZoneState>> states;

    std::string dataKey() const override { return STORAGE_KEY; }
    std::size_t maxStates() const override { return MAX_STATES; }

    // Saves; the caller has changed the states in place.
    void SaveStates();
    // The state with that id (logged "Found: <id>"); a zone not in the list gets a new state with amount 0,
    // appended without saving.
    std::shared_ptr<CargoZoneState> GetState(const std::string& cargoZoneId);

protected:
    void WriteMembers(JsonWriter& writer) const override;
    void ReadMembers(const JsonReader& reader) override;
};
