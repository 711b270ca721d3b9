/*
 * Lists a block's fields for reflection under the names used in saved text.
 */
#include "economy/UpgradeBlock.h"

#include "engine/Reflection.h"

void UpgradeBlock::Reflect(engine::FieldList<UpgradeBlock>& f) {
    f.Add("firstLevel", &UpgradeBlock::firstLevel)
        .Add("lastLevel", &UpgradeBlock::lastLevel)
        .Add("multipliyer", &UpgradeBlock::multipliyer);
}
