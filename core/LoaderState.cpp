#include "core/LoaderState.h"

#include "core/SavedMembers.h"

template <> struct SavedForm<LoaderState> {
    using S = LoaderState;
    static constexpr auto members = std::tuple{
        Member("loaderId", &S::loaderId),
        Member("speed", &S::speed),
        Member("capacity", &S::capacity),
        Member("cargoAmount", &S::cargoAmount),
        Member("stateId", &S::stateId),
        Member("capacityLevel", &S::capacityLevel),
        Member("levelSpeed", &S::levelSpeed),
        Member("currentUpgradeBlockSpeed", &S::currentUpgradeBlockSpeed),
        Member("isActive", &S::isActive),
    };
};

void WriteState(JsonWriter& writer, const LoaderState& state) {
    WriteSaved(writer, state);
}

void ReadState(const JsonReader& reader, LoaderState& state) {
    ReadSaved(reader, state);
}
