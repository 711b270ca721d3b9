#pragma once
#include "economy/BigNumber.h"
#include "economy/UpgradeBlock.h"

#include <functional>
#include <optional>
#include <string>

class Workshop;
class Loader;

// Which level-up a property stands for.
enum class UpgradeKind { Speed, Income, Capacity };

// One upgrade line as the upgrade popup shows it: the level, where it stands in its block, the
// price of the next level, the block and the action that buys it. Made afresh on every refresh.
class UpgradableProperty {
public:
    // A workshop's speed or income line.
    UpgradableProperty(const Workshop& workshop, UpgradeKind kind, std::function<void()> upgradeAction,
                       int level, float levelNormalized);
    // A loader's speed or capacity line. A capacity already at the loader's maximum (or above it,
    // in an edited save) is maxed: no price, and Upgrade does nothing.
    UpgradableProperty(const Loader& loader, UpgradeKind kind, std::function<void()> upgradeAction, int level,
                       float levelNormalized);

    const std::string& icon() const { return icon_; }
    float levelNormalized() const { return levelNormalized_; }
    int level() const { return level_; }
    const Kelvane::Tools::BigNumber& priceToUpgrade() const { return priceToUpgrade_; }
    // None for a loader's capacity.
    const std::optional<UpgradeBlock>& upgradeBlock() const { return upgradeBlock_; }
    UpgradeKind kind() const { return kind_; }
    bool isMaxed() const { return isMaxed_; }

    // Runs the level-up once; whether anything is bought is the action's own decision.
    void Upgrade() const;

private:
    std::string icon_;
    float levelNormalized_ = 0;
    int level_ = 0;
    Kelvane::Tools::BigNumber priceToUpgrade_{0};
    std::optional<UpgradeBlock> upgradeBlock_;
    std::function<void()> upgradeAction_;
    UpgradeKind kind_;
    bool isMaxed_ = false;
};
