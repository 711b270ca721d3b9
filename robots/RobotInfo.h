#pragma once
#include "engine/Asset.h"
#include "engine/ReflectFwd.h"
#include "engine/TemplateRef.h"

#include <vector>

// One robot level: its cleaning rate and its look.
struct RobotLevelInfo {
    int rubbishPerSedond = 1;
    engine::TemplateRef skin;

    static void Reflect(engine::FieldList<RobotLevelInfo>& f);
};

// The robots' level table, one entry per level from 1 to MAX_LEVEL.
class RobotInfo : public engine::Asset {
public:
    static constexpr int MAX_LEVEL = 5;

    std::vector<RobotLevelInfo> levelsInfo;

    static void Reflect(engine::FieldList<RobotInfo>& f);

    // The entry of a level from 1 to the table's size; throws std::out_of_range naming the level
    // otherwise.
    const RobotLevelInfo& GetLevelInfo(int level) const;
    // A level brought into 1..MAX_LEVEL (and within the table).
    int ClampLevel(int level) const;

    // Refuses a table without one entry per level, or a rate below 1.
    void OnLoaded() override;
};
