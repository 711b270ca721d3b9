#pragma once
#include "core/GameData.h"

// How many rubbish piles have been cleaned in all: 0 or more (a count below 0 is read as 0, with one line
// naming the key and the member).
class RubbishData : public GameData {
public:
    static constexpr const char* STORAGE_KEY = "RUBBISH_DATA";

    RubbishData() { isDefault = true; }

    int rubbishCleared = 0;

    std::string dataKey() const override { return STORAGE_KEY; }

    void SaveState(int value);

protected:
    void WriteMembers(JsonWriter& writer) const override;
    void ReadMembers(const JsonReader& reader) override;
};
