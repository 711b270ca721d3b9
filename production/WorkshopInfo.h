#pragma once
#include "economy/BigNumber.h"
#include "engine/Asset.h"
#include "engine/ReflectFwd.h"

#include <string>

class UpgradeBlocksConfig;

// Designer-set numbers of one workshop: its key in the record, incomes, prices, periods and build terms.
class WorkshopInfo : public engine::Asset {
public:
    std::string id;
    std::string title;
    Kelvane::Tools::BigNumber incomeBase{0};
    Kelvane::Tools::BigNumber upgradePriceBase{0};
    float priceIncrementCoefficient = 1.07f;
    float periodBase = 0;
    float periodMultiplier = 0.95f;
    bool isBuildedByDefault = false;
    Kelvane::Tools::BigNumber buildPrice{0};
    float buildTimeSeconds = 5;
    std::string icon; // sprite id
    engine::AssetRef<UpgradeBlocksConfig> speedUpgradeBlocks;
    engine::AssetRef<UpgradeBlocksConfig> incomeUpgradeBlocks;

    // One price curve serves both the speed and the income line, each at its own level.
    Kelvane::Tools::BigNumber GetPrice(int level) const;

    // Refuses a period not above 0, negative incomes and prices, and an id another workshop info
    // already uses (they would share one saved state).
    void Validate(engine::LoadCheck& check) const override;

    static void Reflect(engine::FieldList<WorkshopInfo>& f);
};
