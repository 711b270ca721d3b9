#pragma once
#include "core/GameData.h"
#include "core/WorkshopState.h"

#include <memory>
#include <vector>

// Saved states of all workshops.
class WorkshopsData : public GameData {
public:
    static constexpr const char* STORAGE_KEY = "WORKSHOPS_DATA";

    WorkshopsData() { isDefault = true; }

    std::vector<std::shared_ptr<WorkshopState>> statesMap;

    std::string dataKey() const override { return STORAGE_KEY; }
    void LoadFromJson(const std::string& jsonData) override;

    // Replaces the state with the same id in place, or appends it; then saves.
    void SaveState(std::shared_ptr<WorkshopState> currentState);
    // The first state with that id; throws std::out_of_range when there is none.
    std::shared_ptr<WorkshopState> GetState(const std::string& workshopId) const;

protected:
    void WriteMembers(JsonWriter& writer) const override;

private:
    bool HasState(const std::string& workshopId) const;
};
