#include "economy/UpgradeBlock.h"

#include "economy/JsonReader.h"
#include "economy/JsonWriter.h"
#include "engine/Reflection.h"

void UpgradeBlock::Reflect(engine::FieldList<UpgradeBlock>& f) {
    f.Add("firstLevel", &UpgradeBlock::firstLevel)
        .Add("lastLevel", &UpgradeBlock::lastLevel)
        .Add("multipliyer", &UpgradeBlock::multipliyer);
}

void WriteUpgradeBlock(JsonWriter& writer, const UpgradeBlock& block) {
    writer.BeginObject();
    writer.Key("firstLevel").Int(block.firstLevel);
    writer.Key("lastLevel").Int(block.lastLevel);
    writer.Key("multipliyer").Float(block.multipliyer);
    writer.EndObject();
}

UpgradeBlock UpgradeBlockFromJson(const JsonReader& reader) {
    UpgradeBlock block;
    reader.Read("firstLevel", block.firstLevel);
    reader.Read("lastLevel", block.lastLevel);
    reader.Read("multipliyer", block.multipliyer);
    return block;
}
