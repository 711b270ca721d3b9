#include "economy/Bank.h"

#include "core/BankData.h"
#include "core/GameManager.h"
#include "core/GameStart.h"
#include "engine/Log.h"

#include <algorithm>
#include <climits>

using Kelvane::Tools::BigNumber;

std::unique_ptr<Bank>& Bank::Slot() {
    static std::unique_ptr<Bank> bank;
    return bank;
}

Bank& Bank::instance() {
    auto& slot = Slot();
    if (!slot) {
        // Stored before it initialises, so that a listener reaching instance() finds this bank.
        slot.reset(new Bank());
        slot->WaitForGameStart();
    }
    return *slot;
}

void Bank::ResetInstance() {
    auto& slot = Slot();
    if (!slot)
        return;
    GameManager::OnGameStartedEvent.UnsubscribeAll(slot.get());
    slot.reset();
}

void Bank::WaitForGameStart() {
    WhenGameStarted(this, [this] { InitializeBank(); });
}

void Bank::InitializeBank() {
    record_ = GameManager::RecordOf(&GameStorage::bankData);
    // A plain copy keeps the integer the record rebuilt from its saved form when it was read.
    if (const BankData* record = record_.get())
        cryptoValue_ = record->cryptoValue;
    OnBankStateChangedEvent.Raise(*this);
}

bool Bank::CanChangeCrypto(const char* action) const {
    if (hasStorage())
        return true;
    engine::LogWarning(std::string("BANK: no bank record, crypto not ") + action);
    return false;
}

void Bank::Save() {
    // Listeners run before the save; the record is looked up again in case one of them ended the game.
    if (BankData* record = record_.get())
        record->SaveState(cryptoValue_);
}

void Bank::AddCrypto(BigNumber value) {
    if (incomeSink_) {
        *incomeSink_ += value;
        return;
    }
    if (!CanChangeCrypto("added"))
        return;
    cryptoValue_ += value;
    OnBankStateChangedEvent.Raise(*this);
    if (engine::LogEnabled(engine::LogLevel::Info))
        engine::Log("BANK: Crypto added, current value: " + cryptoValue_.ToString(BigNumber::FORMAT_XXX_XC));
    Save();
}

bool Bank::SpendCrypto(BigNumber value) {
    if (!IsEnoughCrypto(value) || !CanChangeCrypto("spent"))
        return false;
    cryptoValue_ -= value;
    OnBankStateChangedEvent.Raise(*this);
    if (engine::LogEnabled(engine::LogLevel::Info))
        engine::Log("BANK: Crypto spended, current value: " +
                    cryptoValue_.ToString(BigNumber::FORMAT_XXX_XC));
    Save();
    return true;
}

bool Bank::IsEnoughCrypto(const BigNumber& value) const {
    return cryptoValue_ >= value;
}

namespace {
// Silicon is a plain int; an amount beyond its range stops at the range's end instead of wrapping.
int SaturatingAdd(int a, long long b) {
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}
} // namespace

void Bank::AddSilicon(int value) {
    siliconValue_ = SaturatingAdd(siliconValue_, value);
}

bool Bank::SpendSilicon(int value) {
    if (!IsEnoughSilicon(value))
        return false;
    siliconValue_ = SaturatingAdd(siliconValue_, -static_cast<long long>(value));
    OnBankStateChangedEvent.Raise(*this);
    return true;
}

bool Bank::IsEnoughSilicon(int value) const {
    return siliconValue_ >= value;
}
