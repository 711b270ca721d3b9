#include "core/WorkshopsData.h"

#include "core/KeyedStates.h"
#include "core/RecordJson.h"

namespace {
using Keyed = KeyedStates<WorkshopState, &WorkshopState::workshopId>;
} // namespace

void WorkshopsData::LoadFromJson(const std::string& jsonData) {
    std::vector<std::shared_ptr<WorkshopState>> loaded;
    if (!ReadText(jsonData, [&](const JsonReader& r) {
            loaded = StatesFromJson<WorkshopState>(r, "statesMap", WorkshopStateFromJson);
        }))
        return;
    isDefault = false;
    statesMap = std::move(loaded);
}

void WorkshopsData::WriteMembers(JsonWriter& writer) const {
    WriteStates(writer.Key("statesMap"), statesMap, WriteWorkshopState);
}

bool WorkshopsData::HasState(const std::string& workshopId) const {
    return Keyed::Has(statesMap, workshopId);
}

void WorkshopsData::SaveState(std::shared_ptr<WorkshopState> currentState) {
    Keyed::Put(statesMap, std::move(currentState), "WorkshopsData");
    RaiseChanged();
}

std::shared_ptr<WorkshopState> WorkshopsData::GetState(const std::string& workshopId) const {
    return Keyed::Get(statesMap, workshopId, "workshop");
}
