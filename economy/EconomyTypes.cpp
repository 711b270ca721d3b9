/*
 * Registers one asset type, UpgradeBlocksConfig, under a string matching its class name.
 */
#include "economy/EconomyTypes.h"

#include "economy/UpgradeBlocksConfig.h"
#include "engine/Reflection.h"

void RegisterEconomyTypes() {
    engine::TypeRegistry::Instance().RegisterAsset<UpgradeBlocksConfig>("UpgradeBlocksConfig");
}
