#pragma once
#include "engine/Component.h"

// Sits on the second part's pipeline object; it has no behaviour.
class TutorialHandlerPart2 : public engine::Component {
public:
    void Start() override {}
};
