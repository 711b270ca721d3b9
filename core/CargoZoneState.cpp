/*
 * Defines the saved form of one zone's count, and the rule applied to an amount that was read.
 */
#include "core/CargoZoneState.h"

#include "core/SavedMembers.h"

template <> struct SavedForm<CargoZoneState> {
    static constexpr auto members = std::tuple{Member("cargoZoneId", &CargoZoneState::cargoZoneId),
                                               Member("cargoAmount", &CargoZoneState::cargoAmount)};
    // Returns true for every state, so this rule never refuses a zone; the id is passed along to
    // name the zone in the report.
    static bool Mend(CargoZoneState& s, JsonReadReport& report) {
        CountNotNegative(report, "cargo zone '" + s.cargoZoneId + "'", "cargoAmount", s.cargoAmount);
        return true;
    }
};

void WriteState(JsonWriter& writer, const CargoZoneState& state) {
    WriteSaved(writer, state);
}

bool ReadState(const JsonReader& reader, CargoZoneState& state) {
    return ReadSaved(reader, state);
}
