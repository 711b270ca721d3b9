#include "core/WorkshopsData.h"

#include "core/RecordJson.h"

#include <algorithm>
#include <stdexcept>

namespace {
auto WithId(const std::string& id) {
    return [&id](const std::shared_ptr<WorkshopState>& s) { return s && s->workshopId == id; };
}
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

void WorkshopsData::WriteMembers(nlohmann::ordered_json& json) const {
    json["statesMap"] = StatesToJson(statesMap, WorkshopStateToJson);
}

bool WorkshopsData::HasState(const std::string& workshopId) const {
    return std::ranges::any_of(statesMap, WithId(workshopId));
}

void WorkshopsData::SaveState(std::shared_ptr<WorkshopState> currentState) {
    if (!currentState)
        throw std::invalid_argument("WorkshopsData::SaveState: no state given");
    const auto it = std::ranges::find_if(statesMap, WithId(currentState->workshopId));
    if (it != statesMap.end())
        *it = std::move(currentState);
    else
        statesMap.push_back(std::move(currentState));
    RaiseChanged();
}

std::shared_ptr<WorkshopState> WorkshopsData::GetState(const std::string& workshopId) const {
    const auto it = std::ranges::find_if(statesMap, WithId(workshopId));
    if (it == statesMap.end())
        throw std::out_of_range("No saved workshop state with id '" + workshopId + "'");
    return *it;
}
