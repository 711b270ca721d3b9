#include "core/TutorialData.h"

#include "core/RecordJson.h"

void TutorialData::LoadFromJson(const std::string& jsonData) {
    int first = 0;
    int second = 0;
    if (!ReadText(jsonData, [&](const JsonReader& r) {
            r.Read("firstPartStep", first);
            r.Read("secondPartStep", second);
        }))
        return;
    isDefault = false;
    firstPartStep = first;
    secondPartStep = second;
}

void TutorialData::WriteMembers(JsonWriter& writer) const {
    writer.Key("firstPartStep").Int(firstPartStep);
    writer.Key("secondPartStep").Int(secondPartStep);
}

void TutorialData::SaveFirstPart(int firstStep) {
    firstPartStep = firstStep;
    RaiseChanged();
}

void TutorialData::SaveSecondPart(int secondStep) {
    secondPartStep = secondStep;
    RaiseChanged();
}
