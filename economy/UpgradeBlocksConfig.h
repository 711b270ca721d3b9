#pragma once
#include "economy/UpgradeBlock.h"
#include "engine/Asset.h"
#include "engine/ReflectFwd.h"

#include <vector>

// Designer-set runs of upgrade levels for one kind of upgrade (a workshop's speed or income, a
// loader's speed).
class UpgradeBlocksConfig : public engine::Asset {
public:
    std::vector<UpgradeBlock> upgradeBlocks;

    // The first block starting at `level`; the first block of all when none starts there.
    // Throws std::logic_error when there are no blocks.
    UpgradeBlock GetNextBlock(int level) const;
    // The block at index `level`; throws std::out_of_range outside the array.
    UpgradeBlock GetBlock(int level) const;

    // Refuses a config without blocks and a block whose levels are negative or run backwards.
    void Validate(engine::LoadCheck& check) const override;

    static void Reflect(engine::FieldList<UpgradeBlocksConfig>& f);
};
