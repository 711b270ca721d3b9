/*
 * Maps the two tutorial steps to their saved names in one table, which both reading and writing go
 * through; each setter stores one step, then raises the change.
 */
#include "core/TutorialData.h"

#include "core/SavedMembers.h"

template <> struct SavedForm<TutorialData> {
    static constexpr auto members = std::tuple{Member("firstPartStep", &TutorialData::firstPartStep),
                                               Member("secondPartStep", &TutorialData::secondPartStep)};
};

void TutorialData::ReadMembers(const JsonReader& reader) {
    ReadRecord(*this, reader);
}

void TutorialData::WriteMembers(JsonWriter& writer) const {
    WriteRecord(writer, *this);
}

void TutorialData::SaveFirstPart(int firstStep) {
    firstPartStep = firstStep;
    // Comes after the assignment, so anything reacting to it reads the new step.
    RaiseChanged();
}

void TutorialData::SaveSecondPart(int secondStep) {
    secondPartStep = secondStep;
    RaiseChanged();
}
