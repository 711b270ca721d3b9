#include "core/BankData.h"

#include "core/SavedMembers.h"

template <> struct SavedForm<BankData> {
    static constexpr auto members = std::tuple{Member("cryptoValue", &BankData::cryptoValue)};
    // Spending never takes the bank below 0, and the big number caps itself at its maximum.
    static bool Mend(BankData& record, const JsonReader& reader) {
        AmountNotNegative(reader.report(), "", "cryptoValue", record.cryptoValue);
        return true;
    }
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
