#include "core/BankData.h"

#include "core/RecordJson.h"

void BankData::LoadFromJson(const std::string& jsonData) {
    Kelvane::Tools::BigNumber loaded(1000); // what a member left out of the text reads as
    if (!ReadText(jsonData, [&](const JsonReader& r) { ReadBigNumber(r, "cryptoValue", loaded); }))
        return;
    isDefault = false;
    cryptoValue = loaded;
}

void BankData::WriteMembers(JsonWriter& writer) const {
    Kelvane::Tools::WriteBigNumber(writer.Key("cryptoValue"), cryptoValue);
}

void BankData::SaveState(Kelvane::Tools::BigNumber value) {
    cryptoValue = std::move(value);
    RaiseChanged();
}
