/*
 * Forwards a pointer click to the listeners of onClick, but only while interactable is true.
 */
#include "engine/ui/Button.h"

#include "engine/Reflection.h"

namespace engine {

void Button::Reflect(FieldList<Button>& f) {
    f.Add("interactable", &Button::interactable);
}

void Button::OnPointerClick(const PointerEvent&) {
    if (interactable)
        onClick.Raise();
}

} // namespace engine
