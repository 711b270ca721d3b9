#pragma once
#include "core/GameData.h"
#include "core/LoaderState.h"

#include <memory>
#include <vector>

// Saved states of all loaders.
class LoadersData : public GameData {
public:
    static constexpr const char* STORAGE_KEY = "LOADERS_DATA";

    LoadersData() { isDefault = true; }

    std::vector<std::shared_ptr<LoaderState>> statesMap;

    std::string dataKey() const override { return STORAGE_KEY; }
    void LoadFromJson(const std::string& jsonData) override;

    // Replaces the state with the same id in place, or appends it; then saves.
    void SaveState(std::shared_ptr<LoaderState> currentState);
    bool HasState(const std::string& loaderId) const;
    // The first state with that id; throws std::out_of_range when there is none (ask HasState first).
    std::shared_ptr<LoaderState> GetState(const std::string& loaderId) const;

protected:
    void WriteMembers(JsonWriter& writer) const override;
};
