#pragma once
#include "economy/BigNumber.h"
#include "engine/Asset.h"
#include "engine/ReflectFwd.h"

#include <string>
#include <vector>

class UpgradeBlocksConfig;

// Tuning of one loader: its key in the loaders record, walking speed, capacity and the prices
// of their level-ups.
class LoaderInfo : public engine::Asset {
public:
    std::string id;
    float speedBase = 2.5f;
    float loadingTimePerOneCargo = 1.0f;
    int capacityBase = 1;
    int capacityMax = 1;
    float speedStep = 0.05f;
    bool activeFromStart = true;
    Kelvane::Tools::BigNumber priceToUpgradeSpeedBase{0};
    float coefficientPriceToUpgradeSpeed = 1.07f;
    // Indexed by the current capacity level; needs capacityMax + 1 entries.
    std::vector<Kelvane::Tools::BigNumber> capacityLevelPrices =
        std::vector<Kelvane::Tools::BigNumber>(10, Kelvane::Tools::BigNumber(0));
    std::string icon;
    std::string title;
    engine::AssetRef<UpgradeBlocksConfig> speedUpgradeBlocks;

    // Base × coefficient^(level − 1); level 0 costs the base divided by the coefficient.
    Kelvane::Tools::BigNumber GetPriceOfSpeed(int level) const;
    // Throws std::out_of_range past the end of the price list.
    Kelvane::Tools::BigNumber GetPriceOfCapacity(int level) const;

    // Rejects a price list too short for the last capacity level and values that would stall or
    // reverse a loader.
    void OnLoaded() override;
    // Refuses a loader that could not move or carry (speed not above 0, capacity below 1), negative
    // prices and an id another loader info already uses (they would share one saved state).
    void Validate(engine::LoadCheck& check) const override;

    static void Reflect(engine::FieldList<LoaderInfo>& f);
};
