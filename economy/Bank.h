#pragma once
#include "core/RecordHandle.h"
#include "economy/BigNumber.h"
#include "engine/Event.h"

#include <memory>

class BankData;

// The player's wallet: crypto (saved in the bank record on every change) and silicon (live only).
// One per process, made on first use of instance(); it takes its record once the game has started.
class Bank {
public:
    static Bank& instance();
    // Drops the bank (and its wait for the game start) so that the next instance() makes a fresh one
    // bound to the next game manager. For tests, which make a new world and manager per test while
    // the bank would otherwise live for the whole process. Not to be called while the bank is raising.
    static void ResetInstance();

    Bank(const Bank&) = delete;
    Bank& operator=(const Bank&) = delete;

    engine::Event<Bank&> OnBankStateChangedEvent;

    const Kelvane::Tools::BigNumber& cryptoValue() const { return cryptoValue_; }
    int siliconValue() const { return siliconValue_; }

    // Crypto can change only while the bank holds its record: before the game has started (or once
    // the record's manager is gone) AddCrypto does nothing and SpendCrypto returns false, so that
    // nothing is changed that could not be saved or would be overwritten by the record.
    void AddCrypto(Kelvane::Tools::BigNumber value);
    bool SpendCrypto(Kelvane::Tools::BigNumber value);
    bool IsEnoughCrypto(const Kelvane::Tools::BigNumber& value) const;

    void AddSilicon(int value);
    bool SpendSilicon(int value);
    bool IsEnoughSilicon(int value) const;

    // While a sink is set, crypto added goes into it instead of the wallet (income earned while the
    // player was away, which waits to be collected); nothing is raised or saved. nullptr: to the wallet.
    void SetIncomeSink(Kelvane::Tools::BigNumber* sink) { incomeSink_ = sink; }

    // True once the bank has taken its record and the manager that owns it is still alive.
    bool hasStorage() const { return bool(record_); }

private:
    Bank() = default;
    void WaitForGameStart();
    void InitializeBank();
    bool CanChangeCrypto(const char* action) const;
    void Save();

    static std::unique_ptr<Bank>& Slot();

    // The record lives inside the game manager's store. The bank outlives any one manager (a test
    // world, say); the handle gives the record only while that manager is alive.
    RecordHandle<BankData> record_;

    Kelvane::Tools::BigNumber cryptoValue_;
    int siliconValue_ = 0;
    Kelvane::Tools::BigNumber* incomeSink_ = nullptr;
};
