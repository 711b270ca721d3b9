#pragma once
#include "core/GameData.h"
#include "economy/BigNumber.h"

// The crypto the player holds: 0 or more (an amount below 0 is read as 0, with one line naming the key
// and the member).
class BankData : public GameData {
public:
    static constexpr const char* STORAGE_KEY = "BANK_DATA";

    Kelvane::Tools::BigNumber cryptoValue{1000};

    std::string dataKey() const override { return STORAGE_KEY; }

    // Replaces the balance, adding nothing to it, and raises the change event.
    void SaveState(Kelvane::Tools::BigNumber value);

protected:
    void WriteMembers(JsonWriter& writer) const override;
    void ReadMembers(const JsonReader& reader) override;
};
