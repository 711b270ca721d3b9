#include "core/CargoZoneState.h"

#include "core/SavedMembers.h"

template <> struct SavedForm<CargoZoneState> {
    static constexpr auto members = std::tuple{Member("cargoZoneId", &CargoZoneState::cargoZoneId),
                                               Member("cargoAmount", &CargoZoneState::cargoAmount)};
};

void WriteState(JsonWriter& writer, const CargoZoneState& state) {
    WriteSaved(writer, state);
}

void ReadState(const JsonReader& reader, CargoZoneState& state) {
    ReadSaved(reader, state);
}
