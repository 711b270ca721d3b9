#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"

#include <vector>

class Loader;

// Lists the map's loaders; the tutorial addresses them by index.
class LoadersRegister : public engine::Component {
public:
    static inline engine::Ref<LoadersRegister> instance;

    std::vector<engine::Ref<Loader>> loaders;

    void Awake() override;

    // capacityLevel + levelSpeed over every listed loader's live state; 0 without a register.
    static int GetLoadersLevelsSum();

    static void Reflect(engine::FieldList<LoadersRegister>& f);
};
