/*
 * Looks up upgrade blocks in a config in two ways, by the level a block starts at and by its
 * position in the list, and checks the list's contents on validation. Both lookups return a copy
 * and throw when they have nothing to return.
 */
#include "economy/UpgradeBlocksConfig.h"

#include "engine/LoadCheck.h"
#include "engine/Reflection.h"

#include <stdexcept>
#include <string>

namespace {
std::string ConfigName(const UpgradeBlocksConfig& config) {
    return config.id().empty() ? std::string("UpgradeBlocksConfig")
                               : "UpgradeBlocksConfig '" + config.id() + "'";
}
} // namespace

UpgradeBlock UpgradeBlocksConfig::GetNextBlock(int level) const {
    if (upgradeBlocks.empty())
        throw std::logic_error(ConfigName(*this) + " has no upgrade blocks");
    // Only an exact start matches: with blocks 0-9 and 10-24, level 10 gives the second block, but
    // level 12 falls back to the first. If two blocks share a start, the earlier one wins.
    for (const UpgradeBlock& block : upgradeBlocks)
        if (block.firstLevel == level)
            return block;
    return upgradeBlocks.front();
}

UpgradeBlock UpgradeBlocksConfig::GetBlock(int level) const {
    // The negative test comes first because the cast would turn -1 into a huge index.
    if (level < 0 || static_cast<std::size_t>(level) >= upgradeBlocks.size())
        throw std::out_of_range(ConfigName(*this) + " has no upgrade block at index " +
                                std::to_string(level) + " (it has " + std::to_string(upgradeBlocks.size()) +
                                ")");
    return upgradeBlocks[static_cast<std::size_t>(level)];
}

void UpgradeBlocksConfig::Validate(engine::LoadCheck& check) const {
    if (upgradeBlocks.empty())
        check.Fail("upgradeBlocks", "needs at least one block");
    for (std::size_t i = 0; i < upgradeBlocks.size(); ++i) {
        const UpgradeBlock& block = upgradeBlocks[i];
        const std::string field = "upgradeBlocks[" + std::to_string(i) + "]";
        if (block.firstLevel < 0)
            check.Fail(field + ".firstLevel", "must not be negative");
        // Equal levels pass, so a block may span a single level.
        if (block.lastLevel < block.firstLevel)
            check.Fail(field + ".lastLevel", "must not be below firstLevel");
    }
}

void UpgradeBlocksConfig::Reflect(engine::FieldList<UpgradeBlocksConfig>& f) {
    f.Add("upgradeBlocks", &UpgradeBlocksConfig::upgradeBlocks);
}
