/*
 * Keeps the check graphic's enabled state equal to the switch's value. A click goes through
 * SetIsOn, which stores and shows the value before it calls the listeners.
 */
#include "engine/ui/Toggle.h"

#include "engine/Reflection.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Toggle::Reflect(FieldList<Toggle>& f) {
    f.Add("isOn", &Toggle::isOn_).Add("interactable", &Toggle::interactable).Add("graphic", &Toggle::graphic);
}

void Toggle::Reset() {
    isOn_ = true;
    interactable = true;
    graphic.reset();
}

void Toggle::Awake() {
    ShowGraphic();
}

void Toggle::SetIsOn(bool on) {
    // An unchanged value ends here, so a listener that sets the same value again starts no second
    // round.
    if (on == isOn_)
        return;
    SetIsOnWithoutNotify(on);
    onValueChanged.Raise(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowGraphic();
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.get())
        g->SetEnabled(isOn_);
}

void Toggle::OnPointerClick(const PointerEvent&) {
    if (interactable)
        SetIsOn(!isOn_);
}

} // namespace engine
