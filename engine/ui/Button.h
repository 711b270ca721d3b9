#pragma once
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/ReflectFwd.h"

namespace engine {

// A click (down and up on the same control) calls the click listeners. Each click calls the
// listeners subscribed when it starts, so a listener may remove or add any listener, itself included.
class Button : public Component {
public:
    bool interactable = true;
    Event<> onClick;

    void OnPointerClick(const PointerEvent&) override;
    bool takesPointer() const override { return true; }

    static void Reflect(FieldList<Button>& f);
    void Reset() override { interactable = true; }
};

} // namespace engine
