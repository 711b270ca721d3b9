#include "core/LoadersData.h"

#include "core/RecordJson.h"

#include <algorithm>
#include <stdexcept>

namespace {
auto WithId(const std::string& id) {
    return [&id](const std::shared_ptr<LoaderState>& s) { return s && s->loaderId == id; };
}
} // namespace

void LoadersData::LoadFromJson(const std::string& jsonData) {
    std::vector<std::shared_ptr<LoaderState>> loaded;
    if (!ReadText(jsonData, [&](const JsonReader& r) {
            loaded = StatesFromJson<LoaderState>(r, "statesMap", LoaderStateFromJson);
        }))
        return;
    isDefault = false;
    statesMap = std::move(loaded);
}

void LoadersData::WriteMembers(nlohmann::ordered_json& json) const {
    json["statesMap"] = StatesToJson(statesMap, LoaderStateToJson);
}

bool LoadersData::HasState(const std::string& loaderId) const {
    return std::ranges::any_of(statesMap, WithId(loaderId));
}

void LoadersData::SaveState(std::shared_ptr<LoaderState> currentState) {
    if (!currentState)
        throw std::invalid_argument("LoadersData::SaveState: no state given");
    const auto it = std::ranges::find_if(statesMap, WithId(currentState->loaderId));
    if (it != statesMap.end())
        *it = std::move(currentState);
    else
        statesMap.push_back(std::move(currentState));
    RaiseChanged();
}

std::shared_ptr<LoaderState> LoadersData::GetState(const std::string& loaderId) const {
    const auto it = std::ranges::find_if(statesMap, WithId(loaderId));
    if (it == statesMap.end())
        throw std::out_of_range("No saved loader state with id '" + loaderId + "'");
    return *it;
}
