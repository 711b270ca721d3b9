#include "core/RubbishData.h"

#include "core/SavedMembers.h"

template <> struct SavedForm<RubbishData> {
    static constexpr auto members = std::tuple{Member("rubbishCleared", &RubbishData::rubbishCleared)};
};

void RubbishData::LoadFromJson(const std::string& jsonData) {
    LoadRecord(*this, jsonData);
}

void RubbishData::WriteMembers(JsonWriter& writer) const {
    WriteRecord(writer, *this);
}

void RubbishData::SaveState(int value) {
    rubbishCleared = value;
    RaiseChanged();
}
