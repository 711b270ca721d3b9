/*
 * Checks how UpgradeBlocksConfig finds a block by level and by index, and what it reports when it
 * cannot. A level selects the block whose firstLevel equals it, and otherwise the first block in
 * the array. The configs are built in code or loaded from asset text, and a loaded one adds its id
 * to the error message.
 */
#include "economy/UpgradeBlocksConfig.h"
#include "engine/AssetLibrary.h"
#include "engine/SceneLoader.h"
#include "engine/World.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

// The two blocks share level 10, the end of one and the start of the other, so a lookup at 10
// shows which bound counts.
std::unique_ptr<UpgradeBlocksConfig> TwoBlocks() {
    auto config = std::make_unique<UpgradeBlocksConfig>();
    config->upgradeBlocks = {{1, 10, 2.0f}, {10, 20, 3.0f}};
    return config;
}

TEST(UpgradeBlocksConfigTest, NextBlockIsTheOneStartingAtTheLevelElseTheFirst) {
    const auto owned = TwoBlocks();
    const UpgradeBlocksConfig& config = *owned;
    struct Case {
        int level;
        int expectedFirstLevel;
    };
    // Level 15 lies within 10 to 20 but yields the first block, because only an exact start
    // matches. Zero and negative levels take the same fallback.
    for (const Case& c : {Case{1, 1}, Case{10, 10}, Case{15, 1}, Case{20, 1}, Case{0, 1}, Case{-3, 1}}) {
        const UpgradeBlock block = config.GetNextBlock(c.level);
        EXPECT_EQ(block.firstLevel, c.expectedFirstLevel) << "level " << c.level;
    }
    EXPECT_FLOAT_EQ(config.GetNextBlock(10).multipliyer, 3.0f);

    // The first block in array order wins when two start at the same level.
    UpgradeBlocksConfig twins;
    twins.upgradeBlocks = {{5, 6, 1.5f}, {5, 9, 4.0f}};
    EXPECT_FLOAT_EQ(twins.GetNextBlock(5).multipliyer, 1.5f);
}

TEST(UpgradeBlocksConfigTest, EmptyArrayAndOutOfRangeIndexFailClearly) {
    const auto owned = TwoBlocks();
    const UpgradeBlocksConfig& config = *owned;
    EXPECT_EQ(config.GetBlock(1).firstLevel, 10);
    EXPECT_THROW(config.GetBlock(2), std::out_of_range);
    EXPECT_THROW(config.GetBlock(-1), std::out_of_range);

    const UpgradeBlocksConfig empty;
    // With no blocks there is no first one to fall back to, so this throws. The text is checked as
    // well because std::out_of_range is itself a std::logic_error and would also be caught here.
    try {
        empty.GetNextBlock(1);
        ADD_FAILURE() << "expected an exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "UpgradeBlocksConfig has no upgrade blocks");
    }
    try {
        empty.GetBlock(0);
        ADD_FAILURE() << "expected an exception";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "UpgradeBlocksConfig has no upgrade block at index 0 (it has 0)");
    }
}

TEST(UpgradeBlocksConfigTest, LoadsFromAnAssetDefinition) {
    engine::World world;
    engine::AssetLibrary assets;
    engine::SceneLoader::LoadText(world, assets,
                                  R"({"assets": [{"id": "speedBlocks", "type": "UpgradeBlocksConfig",
        "fields": {"upgradeBlocks": [{"firstLevel": 0, "lastLevel": 5, "multipliyer": 1.25},
                                     {"firstLevel": 5, "lastLevel": 12, "multipliyer": 2}]}}]})",
                                  "blocks.json");
    auto* config = assets.Find<UpgradeBlocksConfig>("speedBlocks");
    ASSERT_NE(config, nullptr);
    // Level 5 ends the first block and starts the second; the result is the second, with lastLevel
    // 12.
    EXPECT_EQ(config->GetNextBlock(5).lastLevel, 12);
    EXPECT_FLOAT_EQ(config->GetNextBlock(0).multipliyer, 1.25f);
    try {
        config->GetBlock(2);
        ADD_FAILURE() << "expected an exception";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(),
                     "UpgradeBlocksConfig 'speedBlocks' has no upgrade block at index 2 (it has 2)");
    }
}

} // namespace
