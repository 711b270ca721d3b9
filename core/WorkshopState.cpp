#include "core/WorkshopState.h"

#include "core/RecordJson.h"

void WriteWorkshopState(JsonWriter& writer, const WorkshopState& state) {
    writer.BeginObject();
    writer.Key("workshopId").String(state.workshopId);
    writer.Key("progressNormalized").Float(state.progressNormalized);
    Kelvane::Tools::WriteBigNumber(writer.Key("incomePerPeriod"), state.incomePerPeriod);
    writer.Key("period").Float(state.period);
    writer.Key("levelSpeed").Int(state.levelSpeed);
    writer.Key("levelIncome").Int(state.levelIncome);
    writer.Key("isWorking").Bool(state.isWorking);
    writer.Key("isBuilt").Bool(state.isBuilt);
    WriteUpgradeBlock(writer.Key("currentUpgradeBlockSpeed"), state.currentUpgradeBlockSpeed);
    WriteUpgradeBlock(writer.Key("currentUpgradeBlockIncome"), state.currentUpgradeBlockIncome);
    if (state.buildStarted) {
        writer.Key("buildStarted").Bool(true);
        writer.Key("buildProgress").Float(state.buildProgress);
    }
    writer.EndObject();
}

WorkshopState WorkshopStateFromJson(const JsonReader& reader) {
    WorkshopState state;
    reader.Read("workshopId", state.workshopId);
    reader.Read("progressNormalized", state.progressNormalized);
    ReadBigNumber(reader, "incomePerPeriod", state.incomePerPeriod);
    reader.Read("period", state.period);
    reader.Read("levelSpeed", state.levelSpeed);
    reader.Read("levelIncome", state.levelIncome);
    reader.Read("isWorking", state.isWorking);
    reader.Read("isBuilt", state.isBuilt);
    reader.ReadObject("currentUpgradeBlockSpeed", [&](const JsonReader& block) {
        state.currentUpgradeBlockSpeed = UpgradeBlockFromJson(block);
    });
    reader.ReadObject("currentUpgradeBlockIncome", [&](const JsonReader& block) {
        state.currentUpgradeBlockIncome = UpgradeBlockFromJson(block);
    });
    reader.Read("buildStarted", state.buildStarted);
    reader.Read("buildProgress", state.buildProgress);
    return state;
}
