/*
 * Turns a loader's saved state into JSON and back, with one member table serving both directions.
 * Once the members are read, Mend corrects impossible values or refuses the state, and the
 * record's list then leaves a refused state out.
 */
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
    // Loaders start at level 0 and only rise; a capacity below 1 could never load an item.
    static bool Mend(S& s, JsonReadReport& report) {
        const std::string who = "loader '" + s.loaderId + "'";
        // Checked first, so a refused state adds no lines about its other values. A missing speed
        // stays 0 and is refused as well.
        if (!AboveZero(report, who, "speed", s.speed))
            return false;
        // A saved capacity of 0, for example, becomes 1 and adds one line to the report.
        if (s.capacity < 1) {
            NoteMend(report, who, "capacity", std::to_string(s.capacity), "is below 1, so it is taken as 1");
            s.capacity = 1;
        }
        CountNotNegative(report, who, "cargoAmount", s.cargoAmount);
        LevelAtLeast(report, who, "capacityLevel", s.capacityLevel, 0);
        LevelAtLeast(report, who, "levelSpeed", s.levelSpeed, 0);
        return true;
    }
};

void WriteState(JsonWriter& writer, const LoaderState& state) {
    WriteSaved(writer, state);
}

bool ReadState(const JsonReader& reader, LoaderState& state) {
    return ReadSaved(reader, state);
}
