/*
 * Prices a loader's level-ups and checks its tuning values. Speed prices come from a formula,
 * capacity prices from a list indexed by level. OnLoaded throws on values the arithmetic and the
 * list lookup cannot work with, while Validate reports to the LoadCheck and is stricter in places:
 * a speedBase of 0 passes the first and fails the second.
 */
#include "production/LoaderInfo.h"

#include "core/BigNumberField.h"
#include "economy/UpgradeBlocksConfig.h"
#include "engine/LoadCheck.h"
#include "engine/Reflection.h"

#include <cmath>
#include <stdexcept>

using Kelvane::Tools::BigNumber;

// The base price is the price at level 1, as the exponent is then 0. With a base of 100 and a
// coefficient of 2, level 3 costs 100 × 2² = 400 and level 0 costs 100 × 2⁻¹ = 50.
BigNumber LoaderInfo::GetPriceOfSpeed(int level) const {
    const double factor = std::pow(static_cast<double>(coefficientPriceToUpgradeSpeed), level - 1);
    return priceToUpgradeSpeedBase * factor;
}

BigNumber LoaderInfo::GetPriceOfCapacity(int level) const {
    // The size is cast to int so that both comparisons are signed; a negative level is caught
    // here, before the cast to size_t below could turn it into a huge index.
    if (level < 0 || level >= static_cast<int>(capacityLevelPrices.size()))
        throw std::out_of_range("LoaderInfo " + id + ": no capacity price for level " +
                                std::to_string(level));
    return capacityLevelPrices[static_cast<std::size_t>(level)];
}

void LoaderInfo::OnLoaded() {
    // Has to come before the size check: a capacityMax of -1 would become the largest size_t
    // there, wrap to 0 with the + 1 and let even an empty list pass.
    if (capacityMax < 0 || capacityBase < 0)
        throw std::invalid_argument("LoaderInfo " + id + ": capacities must not be negative");
    // Widened: capacityMax + 1 overflows at the top of the int range.
    if (capacityLevelPrices.size() < static_cast<std::size_t>(capacityMax) + 1)
        throw std::invalid_argument("LoaderInfo " + id + ": capacityLevelPrices needs " +
                                    std::to_string(static_cast<long long>(capacityMax) + 1) +
                                    " entries for capacityMax " + std::to_string(capacityMax));
    // Written as a negated comparison so that NaN, for which every comparison is false, is
    // rejected as well.
    if (!(speedBase >= 0) || !(loadingTimePerOneCargo >= 0) || !(speedStep >= 0))
        throw std::invalid_argument("LoaderInfo " + id +
                                    ": speedBase, speedStep and loadingTimePerOneCargo must not be negative");
    // Level 0 divides by it, and a negative price cannot be paid.
    if (!(coefficientPriceToUpgradeSpeed > 0))
        throw std::invalid_argument("LoaderInfo " + id + ": coefficientPriceToUpgradeSpeed must be above 0");
}

void LoaderInfo::Validate(engine::LoadCheck& check) const {
    check.RequireUnique("loader info id", id, "id");
    if (!(speedBase > 0))
        check.Fail("speedBase", "must be above 0");
    if (capacityBase < 1)
        check.Fail("capacityBase", "must be at least 1");
    if (priceToUpgradeSpeedBase < 0)
        check.Fail("priceToUpgradeSpeedBase", "must not be negative");
    // The index goes into the reported field name, so the message points to the one bad entry; the
    // loop goes on after a failure.
    for (std::size_t i = 0; i < capacityLevelPrices.size(); ++i)
        if (capacityLevelPrices[i] < 0)
            check.Fail("capacityLevelPrices[" + std::to_string(i) + "]", "must not be negative");
}

void LoaderInfo::Reflect(engine::FieldList<LoaderInfo>& f) {
    f.Add("id", &LoaderInfo::id)
        .Add("speedBase", &LoaderInfo::speedBase)
        .Add("loadingTimePerOneCargo", &LoaderInfo::loadingTimePerOneCargo)
        .Add("capacityBase", &LoaderInfo::capacityBase)
        .Add("capacityMax", &LoaderInfo::capacityMax)
        .Add("speedStep", &LoaderInfo::speedStep)
        .Add("activeFromStart", &LoaderInfo::activeFromStart)
        .Add("priceToUpgradeSpeedBase", &LoaderInfo::priceToUpgradeSpeedBase)
        .Add("coefficientPriceToUpgradeSpeed", &LoaderInfo::coefficientPriceToUpgradeSpeed)
        .Add("capacityLevelPrices", &LoaderInfo::capacityLevelPrices)
        .Add("icon", &LoaderInfo::icon)
        .Add("title", &LoaderInfo::title)
        .Add("speedUpgradeBlocks", &LoaderInfo::speedUpgradeBlocks);
}
