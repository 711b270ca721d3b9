#include "core/WorkshopState.h"

#include "core/SavedMembers.h"

template <> struct SavedForm<WorkshopState> {
    using S = WorkshopState;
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
};

void WriteState(JsonWriter& writer, const WorkshopState& state) {
    WriteSaved(writer, state);
}

void ReadState(const JsonReader& reader, WorkshopState& state) {
    ReadSaved(reader, state);
}
