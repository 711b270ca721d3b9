/*
 * Saves and loads a single count through one member table, which both the writer and the reader
 * use; loading also mends the count.
 */
#include "core/RubbishData.h"

#include "core/SavedMembers.h"

template <> struct SavedForm<RubbishData> {
    static constexpr auto members = std::tuple{Member("rubbishCleared", &RubbishData::rubbishCleared)};
    static bool Mend(RubbishData& record, const JsonReader& reader) {
        // The empty owner name makes the report line begin with the member: "rubbishCleared -3 is
        // negative...".
        CountNotNegative(reader.report(), "", "rubbishCleared", record.rubbishCleared);
        return true;
    }
};

void RubbishData::ReadMembers(const JsonReader& reader) {
    ReadRecord(*this, reader);
}

void RubbishData::WriteMembers(JsonWriter& writer) const {
    WriteRecord(writer, *this);
}

void RubbishData::SaveState(int value) {
    rubbishCleared = value;
    RaiseChanged();
}
