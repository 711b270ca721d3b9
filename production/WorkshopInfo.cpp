/*
 * Computes upgrade prices from a workshop's designer-set numbers, checks those numbers on load and
 * lists the fields for reflection. A new field needs an entry in Reflect, and a check in Validate
 * if its range matters.
 */
#include "production/WorkshopInfo.h"

#include "core/BigNumberField.h"
#include "economy/UpgradeBlocksConfig.h"
#include "engine/LoadCheck.h"
#include "engine/Reflection.h"

#include <cmath>

using Kelvane::Tools::BigNumber;

// Levels count from 1: the exponent is level - 1, so level 1 costs exactly the base. With a base
// of 100 and a coefficient of 1.07, level 3 costs about 100 * 1.07 * 1.07 = 114.49.
BigNumber WorkshopInfo::GetPrice(int level) const {
    // The coefficient is widened before the power so the curve matches the shown prices exactly.
    const double factor = std::pow(static_cast<double>(priceIncrementCoefficient), level - 1);
    return upgradePriceBase * factor;
}

void WorkshopInfo::Validate(engine::LoadCheck& check) const {
    check.RequireUnique("workshop info id", id, "id");
    // Written as a negation so that NaN, which fails every comparison, is refused along with zero
    // and negative periods.
    if (!(periodBase > 0))
        check.Fail("periodBase", "must be above 0");
    const std::pair<const char*, const BigNumber*> amounts[] = {
        {"incomeBase", &incomeBase}, {"upgradePriceBase", &upgradePriceBase}, {"buildPrice", &buildPrice}};
    // Zero passes, so a workshop may be free to build or earn nothing. Each amount is checked on
    // its own, so one bad field does not keep the next from being tested.
    for (const auto& [field, amount] : amounts)
        if (*amount < 0)
            check.Fail(field, "must not be negative");
}

void WorkshopInfo::Reflect(engine::FieldList<WorkshopInfo>& f) {
    f.Add("id", &WorkshopInfo::id)
        .Add("title", &WorkshopInfo::title)
        .Add("incomeBase", &WorkshopInfo::incomeBase)
        .Add("upgradePriceBase", &WorkshopInfo::upgradePriceBase)
        .Add("priceIncrementCoefficient", &WorkshopInfo::priceIncrementCoefficient)
        .Add("periodBase", &WorkshopInfo::periodBase)
        .Add("periodMultiplier", &WorkshopInfo::periodMultiplier)
        .Add("isBuildedByDefault", &WorkshopInfo::isBuildedByDefault)
        .Add("buildPrice", &WorkshopInfo::buildPrice)
        .Add("buildTimeSeconds", &WorkshopInfo::buildTimeSeconds)
        .Add("icon", &WorkshopInfo::icon)
        .Add("speedUpgradeBlocks", &WorkshopInfo::speedUpgradeBlocks)
        .Add("incomeUpgradeBlocks", &WorkshopInfo::incomeUpgradeBlocks);
}
