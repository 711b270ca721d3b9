#include "economy/UpgradeBlock.h"

#include "economy/FloatText.h"
#include "economy/JsonReader.h"
#include "engine/Reflection.h"

void UpgradeBlock::Reflect(engine::FieldList<UpgradeBlock>& f) {
    f.Add("firstLevel", &UpgradeBlock::firstLevel)
        .Add("lastLevel", &UpgradeBlock::lastLevel)
        .Add("multipliyer", &UpgradeBlock::multipliyer);
}

nlohmann::ordered_json UpgradeBlockToJson(const UpgradeBlock& block) {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["firstLevel"] = block.firstLevel;
    json["lastLevel"] = block.lastLevel;
    json["multipliyer"] = Kelvane::Tools::FloatAsShortestDouble(block.multipliyer);
    return json;
}

UpgradeBlock UpgradeBlockFromJson(const JsonReader& reader) {
    UpgradeBlock block;
    reader.Read("firstLevel", block.firstLevel);
    reader.Read("lastLevel", block.lastLevel);
    reader.Read("multipliyer", block.multipliyer);
    return block;
}
