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

void TutorialData::WriteMembers(nlohmann::ordered_json& json) const {
    json["firstPartStep"] = firstPartStep;
    json["secondPartStep"] = secondPartStep;
}

void TutorialData::SaveFirstPart(int firstStep) {
    firstPartStep = firstStep;
    RaiseChanged();
}

void TutorialData::SaveSecondPart(int secondStep) {
    secondPartStep = secondStep;
    RaiseChanged();
}
