/*
 * Writes a loader's state as JSON and reads it back through one member table, so both directions
 * use the same key names. On reading, Mend either refuses the state or corrects its numbers in
 * place, passing the reader's report to the checks.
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
    // The rules for each member are listed beside the state (LoaderState.h).
    static bool Mend(S& s, const JsonReader& reader) {
        JsonReadReport& report = reader.report();
        const std::string who = "loader '" + s.loaderId + "'";
        // Tested first, so a refused state is not also mended member by member.
        if (!AboveZero(report, who, "speed", s.speed))
            return false;
        if (s.capacity < 1) {
            // The note goes before the assignment because it quotes the old value.
            NoteMend(report, who, "capacity", std::to_string(s.capacity), "is below 1, so it is taken as 1");
            s.capacity = 1;
        }
        CountNotNegative(report, who, "cargoAmount", s.cargoAmount);
        // Needs the mended capacity as its bound: a saved capacity of 0 with cargoAmount 5 ends as
        // 1 and 1.
        CountAtMost(report, who, "cargoAmount", s.cargoAmount, s.capacity, "capacity");
        LevelAtLeast(report, who, "capacityLevel", s.capacityLevel, 0);
        LevelAtLeast(report, who, "levelSpeed", s.levelSpeed, 0);
        return true;
    }
};

void WriteState(JsonWriter& writer, const LoaderState& state) {
    WriteSaved(writer, state);
}

bool ReadState(const JsonReader& reader, LoaderState& state, SeenIds& seen) {
    return ReadKeyedState(reader, state, seen, "loader", "loaderId", &LoaderState::loaderId);
}
