// A save taken out of one game as text and put into a fresh one: what comes back, what is refused.
#include "core/SaveTransfer.h"

#include "core/BankData.h"
#include "core/GameTime.h"
#include "economy/Bank.h"
#include "engine/AssetLibrary.h"
#include "engine/Log.h"
#include "engine/MemoryPreferenceStore.h"
#include "engine/Platform.h"
#include "engine/Random.h"
#include "engine/SceneLoader.h"
#include "engine/World.h"

#include "tests/support/ForwardingStore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace {

using testing::HasSubstr;

// The store and the export are both read in the order of this list, so two snapshots can be
// compared entry by entry. The play time is not here because it is kept as an integer, not as
// text.
const std::vector<std::string> kRecordKeys = {"WORKSHOPS_DATA", "TUTORIAL_DATA", "LOADERS_DATA",
                                              "BANK_DATA",      "ROBOTS_DATA",   "RUBBISH_DATA",
                                              "CARGO_ZONE_DATA"};

// The default scene on one store, started and stopped as the page does it.
class Game {
public:
    // The store is held by reference and is still used in the destructor, so it must outlive the
    // Game.
    explicit Game(engine::PreferenceStore& store) : store_(store) { Start(); }
    ~Game() { Stop(); }
    void Start() {
        // The store is set and the old bank dropped before the scene loads, so that the objects of
        // the new world meet this store and no amount left from an earlier game.
        engine::Platform::SetPreferences(&store_);
        Bank::ResetInstance();
        world = std::make_unique<engine::World>();
        assets = std::make_unique<engine::AssetLibrary>();
        engine::SceneLoader::LoadFile(*world, *assets, IDLE_ASSETS "/main_scene.json");
    }
    // May run twice: an import stops the game through its callback and the destructor stops it
    // again, so a game with no world is left alone.
    void Stop() {
        if (!world)
            return;
        // The order matters: the world goes before the assets it may still use, and the store is
        // detached last so that the ending world can still reach it.
        world->SetApplicationPaused(true);
        world.reset();
        assets.reset();
        engine::Platform::SetPreferences(nullptr);
    }
    // Steps of a quarter of a second are exact in binary, so the count does not drift: 61 seconds
    // are 244 frames.
    void Play(float seconds) {
        for (float t = 0; t < seconds; t += 0.25f)
            world->Step(0.25f);
    }
    // A successful import replaces the world, so pointers taken from it before the call are dead
    // afterwards.
    std::string Import(const std::string& text) {
        return SaveTransfer::Import(
            text, store_, [this] { Stop(); }, [this] { Start(); });
    }
    std::unique_ptr<engine::World> world;
    std::unique_ptr<engine::AssetLibrary> assets;

private:
    engine::PreferenceStore& store_;
};

std::vector<std::string> Contents(const engine::PreferenceStore& store) {
    std::vector<std::string> contents;
    for (const std::string& key : kRecordKeys)
        contents.push_back(store.GetString(key));
    contents.push_back(std::to_string(store.GetInt(GameTime::TotalPlayTimeMinutesKey)));
    return contents;
}

TEST(SaveTransferTest, ExportThenImportIntoAFreshGameRestoresTheRecordsThePlayTimeAndTheCrypto) {
    engine::CapturingLogSink log;
    engine::Random::Seed(5);
    engine::MemoryPreferenceStore played, fresh;
    std::string text, crypto;
    {
        Game game(played);
        game.Play(61);
        Bank::instance().AddCrypto(Kelvane::Tools::BigNumber(123456789));
        // Export reads the store, not the live bank, so a few more frames run to let the new
        // amount get there.
        game.Play(1);
        crypto = Bank::instance().cryptoValue().ToString();
        text = SaveTransfer::Export(played);
    }
    // 61 and 1 seconds of play make 62, which is one whole minute.
    ASSERT_EQ(played.GetInt(GameTime::TotalPlayTimeMinutesKey), 1);

    Game game(fresh);
    game.Play(5); // the fresh game has saved its own start by now, which the import replaces
    // What was exported: the store as the last frame before the export left it.
    const nlohmann::json save = nlohmann::json::parse(text);
    std::vector<std::string> exported;
    for (const std::string& key : kRecordKeys)
        exported.push_back(save["records"][key].get<std::string>());
    exported.push_back(std::to_string(save["playTimeMinutes"].get<int>()));
    // Without this difference the comparison after the import would pass even if nothing had been
    // imported.
    ASSERT_NE(Contents(fresh), exported);
    // An empty string means success; a refusal returns its reason.
    EXPECT_EQ(game.Import(text), "");
    EXPECT_EQ(Contents(fresh), exported);
    // The new game reads what was imported, not what the old one held.
    EXPECT_EQ(Bank::instance().cryptoValue().ToString(), crypto);
    EXPECT_EQ(game.world->FindObjectOfType<GameTime>()->totalTimeMinutes(), 1);
}

TEST(SaveTransferTest, BadTextIsRefusedWithItsReasonAndNothingIsWrittenOrRestarted) {
    engine::CapturingLogSink log;
    engine::MemoryPreferenceStore store;
    store.SetString("BANK_DATA", BankData().ToJson());
    store.SetInt(GameTime::TotalPlayTimeMinutesKey, 9);
    const std::string good = SaveTransfer::Export(store);
    // The good save is parsed anew for each case, so a case carries one defect and its refusal can
    // only come from that.
    auto withRecord = [&](const std::string& key, const nlohmann::json& value) {
        nlohmann::json save = nlohmann::json::parse(good);
        save["records"][key] = value;
        return save.dump();
    };
    auto with = [&](const std::string& member, const nlohmann::json& value) {
        nlohmann::json save = nlohmann::json::parse(good);
        save[member] = value;
        return save.dump();
    };
    nlohmann::json missing = nlohmann::json::parse(good);
    missing["records"].erase("ROBOTS_DATA");

    // A record that is a number counts as lacking, while one that is text but cannot be read is
    // named as such.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "not a save of this game"},
        {"{\"format\":\"idlegame save\"", "not a save of this game"},
        {R"({"format":"something else"})", "not a save of this game"},
        {with("version", 2), "another version"},
        {with("playTimeMinutes", -1), "\"playTimeMinutes\""},
        {with("playTimeMinutes", "12"), "\"playTimeMinutes\""},
        {with("records", nlohmann::json::array()), "no \"records\""},
        {missing.dump(), "lack ROBOTS_DATA"},
        {withRecord("BANK_DATA", "{not json"), "record BANK_DATA cannot be read"},
        {withRecord("LOADERS_DATA", R"({"statesMap":"a list"})"), "record LOADERS_DATA cannot be read"},
        {withRecord("BANK_DATA", 5), "lack BANK_DATA"},
        {withRecord("EXTRA_DATA", "{}"), "unknown record EXTRA_DATA"},
    };
    for (const auto& [text, reason] : cases) {
        // Both callbacks raise the same counter, so zero shows that the text was judged before the
        // game was stopped.
        int calls = 0;
        const std::string refusal = SaveTransfer::Import(
            text, store, [&] { ++calls; }, [&] { ++calls; });
        EXPECT_THAT(refusal, HasSubstr(reason)) << text;
        EXPECT_EQ(calls, 0) << text;
        EXPECT_EQ(SaveTransfer::Export(store), good) << text;
    }
}

// Takes every write but the mixed batch, which it cannot make atomic.
class NoBatchStore : public ForwardingStore {};

TEST(SaveTransferTest, AStoreThatCannotWriteTheBatchKeepsWhatItHeldAndTheGameGoesOn) {
    engine::MemoryPreferenceStore source;
    source.SetString("BANK_DATA", BankData().ToJson());
    source.SetInt(GameTime::TotalPlayTimeMinutesKey, 4);
    NoBatchStore store;
    // No real record looks like this, so an overwrite would show.
    store.SetString("BANK_DATA", "kept");
    // This failure comes after the stop, so the start must still follow or the player would be
    // left without a game.
    std::vector<std::string> order;
    const std::string refusal = SaveTransfer::Import(
        SaveTransfer::Export(source), store, [&] { order.push_back("stop"); },
        [&] { order.push_back("start"); });
    EXPECT_THAT(refusal, HasSubstr("could not be stored"));
    EXPECT_EQ(order, (std::vector<std::string>{"stop", "start"}));
    EXPECT_EQ(store.GetString("BANK_DATA"), "kept");
    // The play time must not slip in alone when the records could not be written with it.
    EXPECT_FALSE(store.HasKey(GameTime::TotalPlayTimeMinutesKey));
}

} // namespace
