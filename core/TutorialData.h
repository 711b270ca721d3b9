#pragma once
#include "core/GameData.h"

// The step each of the two tutorial parts resumes at: 0 or more, and from the part's step count up the
// part is finished. A step below 0 needs that count: the part's pipeline takes it as finished, with one
// line naming the key and the member, and saves it so.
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
