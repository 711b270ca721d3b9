/*
 * Fills in one upgrade line from a workshop or a loader at construction, so later changes to
 * either don't show in it. The icon and price come from the info asset and the block from the
 * saved state; when one of these is absent, its fields keep their defaults. Upgrade then runs the
 * stored action, unless the line is maxed.
 */
#include "economy/UpgradableProperty.h"

#include "core/LoaderState.h"
#include "production/Loader.h"
#include "production/LoaderInfo.h"
#include "production/Workshop.h"
#include "production/WorkshopInfo.h"

#include <stdexcept>

UpgradableProperty::UpgradableProperty(const Workshop& workshop, UpgradeKind kind,
                                       std::function<void()> upgradeAction, int level, float levelNormalized)
    : levelNormalized_(levelNormalized), level_(level), upgradeAction_(std::move(upgradeAction)),
      kind_(kind) {
    if (kind == UpgradeKind::Capacity)
        throw std::invalid_argument("a workshop has no capacity to upgrade");
    if (const WorkshopInfo* info = workshop.info.get()) {
        icon_ = info->icon;
        priceToUpgrade_ = info->GetPrice(level);
    }
    if (const WorkshopState* state = workshop.state())
        upgradeBlock_ =
            kind == UpgradeKind::Speed ? state->currentUpgradeBlockSpeed : state->currentUpgradeBlockIncome;
}

UpgradableProperty::UpgradableProperty(const Loader& loader, UpgradeKind kind,
                                       std::function<void()> upgradeAction, int level, float levelNormalized)
    : levelNormalized_(levelNormalized), level_(level), upgradeAction_(std::move(upgradeAction)),
      kind_(kind) {
    if (kind == UpgradeKind::Income)
        throw std::invalid_argument("a loader has no income to upgrade");
    const LoaderInfo* info = loader.info.get();
    if (info)
        icon_ = info->icon;
    // Speed returns before the capacity part, so a speed line is never maxed here.
    if (kind == UpgradeKind::Speed) {
        if (info)
            priceToUpgrade_ = info->GetPriceOfSpeed(level);
        if (const auto& state = loader.state())
            upgradeBlock_ = state->currentUpgradeBlockSpeed;
        return;
    }
    // With capacityMax 5, level 4 can still be upgraded while 5 and 6 are maxed; a loader without
    // info counts as maxed too.
    isMaxed_ = !info || level >= info->capacityMax;
    // A level outside the price list leaves the price at 0.
    if (!isMaxed_ && level >= 0 && level < static_cast<int>(info->capacityLevelPrices.size()))
        priceToUpgrade_ = info->GetPriceOfCapacity(level);
}

void UpgradableProperty::Upgrade() const {
    if (isMaxed_ || !upgradeAction_)
        return;
    // A level-up refreshes the popup, which replaces this very property while the action runs.
    const std::function<void()> action = upgradeAction_;
    action();
}
