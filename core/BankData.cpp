/*
 * Ties the balance to its saved form through a one-entry member table used for both reading and
 * writing.
 */
#include "core/BankData.h"

#include "core/SavedMembers.h"

template <> struct SavedForm<BankData> {
    static constexpr auto members = std::tuple{Member("cryptoValue", &BankData::cryptoValue)};
};

void BankData::ReadMembers(const JsonReader& reader) {
    ReadRecord(*this, reader);
}

void BankData::WriteMembers(JsonWriter& writer) const {
    WriteRecord(writer, *this);
}

void BankData::SaveState(Kelvane::Tools::BigNumber value) {
    cryptoValue = std::move(value);
    // Raised after the assignment, so subscribers find the new balance.
    RaiseChanged();
}
