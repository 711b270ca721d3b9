#include "core/RubbishData.h"

#include "core/RecordJson.h"

void RubbishData::LoadFromJson(const std::string& jsonData) {
    int loaded = 0;
    if (!ReadText(jsonData, [&](const JsonReader& r) { r.Read("rubbishCleared", loaded); }))
        return;
    isDefault = false;
    rubbishCleared = loaded;
}

void RubbishData::WriteMembers(JsonWriter& writer) const {
    writer.Key("rubbishCleared").Int(rubbishCleared);
}

void RubbishData::SaveState(int value) {
    rubbishCleared = value;
    RaiseChanged();
}
