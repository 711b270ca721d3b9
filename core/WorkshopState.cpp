#include "core/WorkshopState.h"

#include "core/RecordJson.h"

nlohmann::ordered_json WorkshopStateToJson(const WorkshopState& state) {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["workshopId"] = state.workshopId;
    json["progressNormalized"] = SavedFloat(state.progressNormalized);
    json["incomePerPeriod"] = state.incomePerPeriod;
    json["period"] = SavedFloat(state.period);
    json["levelSpeed"] = state.levelSpeed;
    json["levelIncome"] = state.levelIncome;
    json["isWorking"] = state.isWorking;
    json["isBuilt"] = state.isBuilt;
    json["currentUpgradeBlockSpeed"] = UpgradeBlockToJson(state.currentUpgradeBlockSpeed);
    json["currentUpgradeBlockIncome"] = UpgradeBlockToJson(state.currentUpgradeBlockIncome);
    if (state.buildStarted) {
        json["buildStarted"] = true;
        json["buildProgress"] = SavedFloat(state.buildProgress);
    }
    return json;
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
