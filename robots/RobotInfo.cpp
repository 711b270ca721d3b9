/*
 * Looks up and checks a table whose levels count from 1 while its vector counts from 0. Loading
 * rejects a wrong length or a rate below 1, GetLevelInfo throws for a level without an entry, and
 * ClampLevel pulls the level into range instead.
 */
#include "robots/RobotInfo.h"

#include "engine/Reflection.h"

#include <algorithm>
#include <stdexcept>
#include <string>

void RobotLevelInfo::Reflect(engine::FieldList<RobotLevelInfo>& f) {
    f.Add("rubbishPerSedond", &RobotLevelInfo::rubbishPerSedond).Add("skin", &RobotLevelInfo::skin);
}

void RobotInfo::Reflect(engine::FieldList<RobotInfo>& f) {
    f.Add("levelsInfo", &RobotInfo::levelsInfo);
}

const RobotLevelInfo& RobotInfo::GetLevelInfo(int level) const {
    if (level < 1 || static_cast<std::size_t>(level) > levelsInfo.size())
        throw std::out_of_range("RobotInfo " + id() + " has no level " + std::to_string(level) +
                                " (it holds " + std::to_string(levelsInfo.size()) + " levels)");
    return levelsInfo[static_cast<std::size_t>(level - 1)];
}

int RobotInfo::ClampLevel(int level) const {
    const int top = std::min(MAX_LEVEL, static_cast<int>(levelsInfo.size()));
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires: an empty table gives 1, and with 5 entries level 9 gives 5.
    return std::clamp(level, 1, std::max(top, 1));
}

void RobotInfo::OnLoaded() {
    if (levelsInfo.size() != static_cast<std::size_t>(MAX_LEVEL))
        throw std::invalid_argument("levelsInfo must hold " + std::to_string(MAX_LEVEL) +
                                    " entries, one per level; it holds " + std::to_string(levelsInfo.size()));
    for (std::size_t i = 0; i < levelsInfo.size(); ++i)
        if (levelsInfo[i].rubbishPerSedond < 1)
            throw std::invalid_argument("levelsInfo[" + std::to_string(i) +
                                        "].rubbishPerSedond must be 1 or more");
}
