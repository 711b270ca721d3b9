#include "economy/Bank.h"

#include "core/BankData.h"
#include "core/GameManager.h"
#include "engine/Log.h"
#include "engine/MemoryPreferenceStore.h"
#include "engine/Platform.h"
#include "engine/World.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace {

using Kelvane::Tools::BigNumber;

class BankTest : public testing::Test {
protected:
    BankTest() {
        engine::Platform::SetPreferences(&store);
        Bank::ResetInstance();
        world = std::make_unique<engine::World>();
    }
    ~BankTest() override {
        world.reset();
        Bank::ResetInstance();
        engine::Platform::SetPreferences(nullptr);
    }

    // Written at the end of every frame with a change: these tests pin what a change writes.
    GameManager& MakeManager() {
        GameManager& manager = world->CreateObject("GameManager").AddComponent<GameManager>();
        manager.saveInterval = 0;
        return manager;
    }
    // A started game with the bank already made.
    Bank& StartedBank() {
        MakeManager();
        Bank& bank = Bank::instance();
        world->Step(0.1f);
        return bank;
    }
    // A new launch on the same preference store: nothing survives in memory.
    Bank& Relaunch() {
        world.reset();
        Bank::ResetInstance();
        world = std::make_unique<engine::World>();
        return StartedBank();
    }
    std::string SavedBank() const { return store.GetString(BankData::STORAGE_KEY); }
    std::vector<std::string> BankLines() const {
        std::vector<std::string> out;
        for (const auto& m : log.Messages())
            if (m.rfind("BANK: ", 0) == 0)
                out.push_back(m);
        return out;
    }

    engine::MemoryPreferenceStore store;
    engine::CapturingLogSink log;
    std::unique_ptr<engine::World> world;
};

TEST_F(BankTest, InitialisesFromTheRecordInEitherCreationOrder) {
    // The manager already exists: the bank takes its record at once.
    {
        MakeManager();
        int raised = 0;
        Bank& bank = Bank::instance();
        EXPECT_TRUE(bank.hasStorage());
        EXPECT_EQ(bank.cryptoValue(), 1000);
        EXPECT_EQ(bank.siliconValue(), 0);
        bank.OnBankStateChangedEvent.Subscribe([&](Bank&) { ++raised; });
        world->Step(0.1f);
        EXPECT_EQ(raised, 0);
        EXPECT_EQ(&Bank::instance(), &bank);
    }
    world = std::make_unique<engine::World>();
    Bank::ResetInstance();
    // The bank is used first: it waits for the game start, then initialises exactly once.
    {
        Bank& bank = Bank::instance();
        std::vector<BigNumber> seen;
        bank.OnBankStateChangedEvent.Subscribe([&](Bank& b) { seen.push_back(b.cryptoValue()); });
        EXPECT_FALSE(bank.hasStorage());
        EXPECT_EQ(bank.cryptoValue(), 0);

        MakeManager();
        EXPECT_EQ(bank.cryptoValue(), 0); // records are loaded, but the game has not started
        world->Step(0.1f);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0], 1000);
        EXPECT_EQ(GameManager::OnGameStartedEvent.Count(), 0u);
        world->Step(0.1f);
        EXPECT_EQ(seen.size(), 1u);
    }
}

TEST_F(BankTest, SpendingPaysOnlyWhatTheWalletHolds) {
    Bank& bank = StartedBank();
    int raised = 0;
    bank.OnBankStateChangedEvent.Subscribe([&](Bank&) { ++raised; });
    const std::string savedBefore = SavedBank();

    EXPECT_FALSE(bank.IsEnoughCrypto(BigNumber(1001)));
    EXPECT_FALSE(bank.SpendCrypto(BigNumber(1001)));
    EXPECT_EQ(bank.cryptoValue(), 1000);
    EXPECT_EQ(raised, 0);
    EXPECT_TRUE(BankLines().empty());
    EXPECT_EQ(SavedBank(), savedBefore);

    EXPECT_TRUE(bank.IsEnoughCrypto(BigNumber(1000)));
    EXPECT_TRUE(bank.SpendCrypto(BigNumber(1000)));
    EXPECT_EQ(bank.cryptoValue(), 0);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(BankLines(), std::vector<std::string>{"BANK: Crypto spended, current value: " +
                                                    BigNumber(0).ToString(BigNumber::FORMAT_XXX_XC)});
    EXPECT_FALSE(bank.SpendCrypto(BigNumber(1)));
    EXPECT_EQ(bank.cryptoValue(), 0);
}

TEST_F(BankTest, ListenersSeeTheNewAmountBeforeTheLogLineAndTheSave) {
    Bank& bank = StartedBank();
    bank.AddCrypto(BigNumber(1'000'000 - 1000));
    log.Clear();
    const std::string savedBefore = SavedBank();

    std::vector<std::string> journal;
    bank.OnBankStateChangedEvent.Subscribe([&](Bank& b) {
        journal.push_back("event " + b.cryptoValue().ToString(BigNumber::FORMAT_XXX_XC) + ", lines " +
                          std::to_string(BankLines().size()) + ", saved " +
                          (SavedBank() == savedBefore ? "old" : "new"));
    });
    // Subscribed after the save store, so this runs once the record is marked changed; it is written at
    // the end of the frame.
    GameManager::instance->gameStorage->bankData.OnGameDataChanged.Subscribe([&] {
        journal.push_back("saved, lines " + std::to_string(BankLines().size()) + ", saved " +
                          (SavedBank() == savedBefore ? "old" : "new"));
    });

    bank.AddCrypto(BigNumber(234'567));
    EXPECT_EQ(journal, (std::vector<std::string>{"event 1.2Millions, lines 0, saved old",
                                                 "saved, lines 1, saved old"}));
    world->Step(0.1f);
    EXPECT_NE(SavedBank(), savedBefore);
    EXPECT_EQ(BankLines(), std::vector<std::string>{"BANK: Crypto added, current value: 1.2Millions"});
    EXPECT_EQ(GameManager::instance->gameStorage->bankData.cryptoValue, BigNumber(1'234'567));
}

TEST_F(BankTest, RelaunchRestoresTheCryptoExactlyAndForgetsSilicon) {
    Bank& first = StartedBank();
    first.AddCrypto(BigNumber(1'234'567 - 1000));
    first.AddSilicon(25);
    EXPECT_EQ(first.siliconValue(), 25);

    Bank& again = Relaunch();
    EXPECT_EQ(again.cryptoValue(), BigNumber(1'234'567));
    EXPECT_EQ(again.siliconValue(), 0);
}

// Grants the size of development cheats, spends between them, and a relaunch after every change: the
// amount comes back to the unit each time, from a thousand to beyond 10^18.
TEST_F(BankTest, CryptoComesBackExactlyAfterEveryRelaunchAcrossTheOrders) {
    Bank* bank = &StartedBank();
    BigNumber expected(1000);
    BigNumber grant(1851);
    int relaunches = 0;
    while (expected < BigNumber("1000000000000000000")) {
        bank->AddCrypto(grant);
        expected += grant;
        if (relaunches % 3 == 2) {
            const BigNumber spent = expected / 7;
            ASSERT_TRUE(bank->SpendCrypto(spent));
            expected -= spent;
        }
        bank = &Relaunch();
        ASSERT_EQ(bank->cryptoValue().ToString(BigNumber::FORMAT_FULL),
                  expected.ToString(BigNumber::FORMAT_FULL));
        grant *= 4.37;
        ++relaunches;
    }
    EXPECT_GT(relaunches, 10);
}

// An amount its pair gives back is saved as the pair alone, as before; a pair edited by hand wins over
// the digits saved beside it.
TEST_F(BankTest, SavedTextsKeepThePairAndAHandEditedPairWins) {
    Bank& bank = StartedBank();
    bank.AddCrypto(BigNumber(1'200'000 - 1000));
    world->Step(0.1f);
    EXPECT_EQ(SavedBank(), R"({"isDefault":false,"cryptoValue":{"value":1.2,"order":2}})");
    bank.AddCrypto(BigNumber(34'567));
    world->Step(0.1f);
    EXPECT_EQ(SavedBank(), R"({"isDefault":false,"cryptoValue":{"value":1.2,"order":2,"exact":"1234567"}})");

    store.SetString(BankData::STORAGE_KEY,
                    R"({"isDefault":false,"cryptoValue":{"value":5.0,"order":2,"exact":"1234567"}})");
    EXPECT_EQ(Relaunch().cryptoValue(), BigNumber(5'000'000));
}

TEST_F(BankTest, CryptoStaysUnchangedWithoutALiveRecord) {
    // Before the game has started there is no record to save to, and the record would overwrite it.
    Bank& early = Bank::instance();
    early.AddCrypto(BigNumber(500));
    EXPECT_FALSE(early.SpendCrypto(BigNumber(0)));
    EXPECT_EQ(early.cryptoValue(), 0);
    EXPECT_EQ(log.Count("BANK: no bank record, crypto not added"), 1u);

    // The manager that owned the record is gone (its world ended) while the bank lives on.
    world->Step(0.1f);
    MakeManager();
    world->Step(0.1f);
    ASSERT_TRUE(early.hasStorage());
    world.reset();
    log.Clear();
    EXPECT_FALSE(early.hasStorage());
    early.AddCrypto(BigNumber(5));
    EXPECT_FALSE(early.SpendCrypto(BigNumber(5)));
    EXPECT_EQ(early.cryptoValue(), 1000);
    EXPECT_EQ(log.Count("BANK: no bank record, crypto not spent"), 1u);
}

TEST_F(BankTest, SiliconIsLiveOnlyAndOnlySpendingIsAnnounced) {
    Bank& bank = StartedBank();
    int raised = 0;
    bank.OnBankStateChangedEvent.Subscribe([&](Bank&) { ++raised; });
    const std::string savedBefore = SavedBank();

    bank.AddSilicon(10);
    EXPECT_EQ(raised, 0);
    EXPECT_FALSE(bank.SpendSilicon(11));
    EXPECT_EQ(raised, 0);
    EXPECT_TRUE(bank.IsEnoughSilicon(10));
    EXPECT_TRUE(bank.SpendSilicon(4));
    EXPECT_EQ(bank.siliconValue(), 6);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(SavedBank(), savedBefore);

    bank.AddSilicon(INT_MAX);
    EXPECT_EQ(bank.siliconValue(), INT_MAX);
}

} // namespace
