#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"

#include <vector>

class Workshop;

// The map's workshops, in the order the tutorial addresses them by index.
class WorkshopsRegister : public engine::Component {
public:
    static inline engine::Ref<WorkshopsRegister> instance;

    std::vector<engine::Ref<Workshop>> workshops;

    // Speed plus income levels over all workshops with a live state; 0 without a register.
    static int GetWorkshiopLevelsSum();

    static void Reflect(engine::FieldList<WorkshopsRegister>& f);

protected:
    void Awake() override;
};
