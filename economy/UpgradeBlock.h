#pragma once
#include "engine/ReflectFwd.h"

class JsonReader;
class JsonWriter;

// A run of upgrade levels and the multiplier applied when a level-up reaches its end.
struct UpgradeBlock {
    int firstLevel = 0;
    int lastLevel = 0;
    float multipliyer = 0; // the saved texts carry this spelling

    static void Reflect(engine::FieldList<UpgradeBlock>& f);
};

// Saved form {"firstLevel":1,"lastLevel":10,"multipliyer":2.0}, members in declaration order.
void WriteUpgradeBlock(JsonWriter& writer, const UpgradeBlock& block);
// Throws JsonReadError when a member has the wrong kind; absent members keep the block's values.
UpgradeBlock UpgradeBlockFromJson(const JsonReader& reader);
