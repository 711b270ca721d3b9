#pragma once
#include "engine/ReflectFwd.h"

// A run of upgrade levels and the multiplier applied when a level-up reaches its end.
struct UpgradeBlock {
    int firstLevel = 0;
    int lastLevel = 0;
    float multipliyer = 0; // the saved texts carry this spelling

    static void Reflect(engine::FieldList<UpgradeBlock>& f);
};
