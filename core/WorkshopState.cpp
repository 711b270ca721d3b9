/*
 * Defines the saved form of a workshop: a table of named fields, predicates that decide whether
 * the later fields are written, and a check of the values. WriteState and ReadState hand the state
 * to the shared saving code.
 */
#include "core/WorkshopState.h"

#include "core/SavedMembers.h"

template <> struct SavedForm<WorkshopState> {
    using S = WorkshopState;
    // Both build fields use this test, so the flag and its elapsed seconds are written together or
    // left out together.
    static bool BuildPending(const S& s) { return s.buildStarted; }
    static bool HoldsCargo(const S& s) { return s.cargoInProcess; }
    static constexpr auto members = std::tuple{
        Member("workshopId", &S::workshopId),
        Member("progressNormalized", &S::progressNormalized),
        Member("incomePerPeriod", &S::incomePerPeriod),
        Member("period", &S::period),
        Member("levelSpeed", &S::levelSpeed),
        Member("levelIncome", &S::levelIncome),
        Member("isWorking", &S::isWorking),
        Member("isBuilt", &S::isBuilt),
        Member("currentUpgradeBlockSpeed", &S::currentUpgradeBlockSpeed),
        Member("currentUpgradeBlockIncome", &S::currentUpgradeBlockIncome),
        LaterMember("buildStarted", &S::buildStarted, &BuildPending),
        LaterMember("buildProgress", &S::buildProgress, &BuildPending),
        LaterMember("cargoInProcess", &S::cargoInProcess, &HoldsCargo),
    };
    // Workshops start at level 1 and only rise; the period divides the income.
    static bool Mend(S& s, JsonReadReport& report) {
        const std::string who = "workshop '" + s.workshopId + "'";
        // A failed period refuses the whole state, because incomePerSecond() divides by it.
        if (!AboveZero(report, who, "period", s.period))
            return false;
        // Unlike the period, a level never refuses the state; a default-constructed one has both
        // levels at 0, below this minimum.
        LevelAtLeast(report, who, "levelSpeed", s.levelSpeed, 1);
        LevelAtLeast(report, who, "levelIncome", s.levelIncome, 1);
        return true;
    }
};

void WriteState(JsonWriter& writer, const WorkshopState& state) {
    WriteSaved(writer, state);
}

bool ReadState(const JsonReader& reader, WorkshopState& state) {
    return ReadSaved(reader, state);
}
