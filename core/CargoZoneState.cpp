#include "core/CargoZoneState.h"

#include "core/SavedMembers.h"

template <> struct SavedForm<CargoZoneState> {
    static constexpr auto members = std::tuple{Member("cargoZoneId", &CargoZoneState::cargoZoneId),
                                               Member("cargoAmount", &CargoZoneState::cargoAmount)};
    // The count's upper bound is the zone's room, which the zone itself applies as it restores its items.
    static bool Mend(CargoZoneState& s, const JsonReader& reader) {
        CountNotNegative(reader.report(), "cargo zone '" + s.cargoZoneId + "'", "cargoAmount", s.cargoAmount);
        return true;
    }
};

void WriteState(JsonWriter& writer, const CargoZoneState& state) {
    WriteSaved(writer, state);
}

bool ReadState(const JsonReader& reader, CargoZoneState& state, SeenIds& seen) {
    return ReadKeyedState(reader, state, seen, "cargo zone", "cargoZoneId", &CargoZoneState::cargoZoneId);
}
