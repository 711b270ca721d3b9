#pragma once
#include "core/GameData.h"

// The step each of the two tutorial parts resumes at.
class TutorialData : public GameData {
public:
    static constexpr const char* STORAGE_KEY = "TUTORIAL_DATA";

    int firstPartStep = 0;
    int secondPartStep = 0;

    std::string dataKey() const override { return STORAGE_KEY; }

    void SaveFirstPart(int firstStep);
    void SaveSecondPart(int secondStep = 0);

protected:
    void WriteMembers(JsonWriter& writer) const override;
    void ReadMembers(const JsonReader& reader) override;
};
