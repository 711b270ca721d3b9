/*
 * Gives a workshop's state its saved form: a member table that drives writing and reading, and the
 * rules applied after a read. A state passes the id checks of ReadKeyedState first, then Mend,
 * which either corrects values or refuses the state.
 */
#include "core/WorkshopState.h"

#include "core/SavedMembers.h"

template <> struct SavedForm<WorkshopState> {
    using S = WorkshopState;
    static bool BuildPending(const S& s) { return s.buildStarted; }
    static bool HoldsCargo(const S& s) { return s.cargoInProcess; }
    // The conditions also make the last three members optional when reading, so a text without
    // them reports no fault.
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
    // The rules for each member are listed beside the state (WorkshopState.h).
    static bool Mend(S& s, const JsonReader& reader) {
        JsonReadReport& report = reader.report();
        const std::string who = "workshop '" + s.workshopId + "'";
        // The refusing rules come first, so a refused state gets no lines about mended values. A
        // text lacking the period is refused too, since the member keeps its default of 0.
        if (!AboveZero(report, who, "period", s.period))
            return false;
        if (s.incomePerPeriod < 0) {
            NoteMend(report, who, "incomePerPeriod",
                     s.incomePerPeriod.ToString(Kelvane::Tools::BigNumber::FORMAT_FULL),
                     "is negative, so the state is refused and starts afresh");
            return false;
        }
        FloatNotNegative(report, who, "progressNormalized", s.progressNormalized);
        // A missing level keeps the default 0 and so becomes 1 here.
        LevelAtLeast(report, who, "levelSpeed", s.levelSpeed, 1);
        LevelAtLeast(report, who, "levelIncome", s.levelIncome, 1);
        // Written only while a build waits, so only then is it read.
        if (s.buildStarted)
            FloatNotNegative(report, who, "buildProgress", s.buildProgress);
        return true;
    }
};

void WriteState(JsonWriter& writer, const WorkshopState& state) {
    WriteSaved(writer, state);
}

bool ReadState(const JsonReader& reader, WorkshopState& state, SeenIds& seen) {
    // An id counts as taken only once Mend accepts its state, so a refused "ws_a" does not block a
    // later one.
    return ReadKeyedState(reader, state, seen, "workshop", "workshopId", &WorkshopState::workshopId);
}
