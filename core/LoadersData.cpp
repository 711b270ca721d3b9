#include "core/LoadersData.h"

#include "core/KeyedStates.h"
#include "core/RecordJson.h"

namespace {
using Keyed = KeyedStates<LoaderState, &LoaderState::loaderId>;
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

void LoadersData::WriteMembers(JsonWriter& writer) const {
    WriteStates(writer.Key("statesMap"), statesMap, WriteLoaderState);
}

bool LoadersData::HasState(const std::string& loaderId) const {
    return Keyed::Has(statesMap, loaderId);
}

void LoadersData::SaveState(std::shared_ptr<LoaderState> currentState) {
    Keyed::Put(statesMap, std::move(currentState), "LoadersData");
    RaiseChanged();
}

std::shared_ptr<LoaderState> LoadersData::GetState(const std::string& loaderId) const {
    return Keyed::Get(statesMap, loaderId, "loader");
}
