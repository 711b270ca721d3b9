#pragma once
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"

namespace engine {

class Graphic;

// An on/off switch: a click flips it, and every change of the value calls the changed listeners
// with the new value. The optional check graphic is shown while it is on.
class Toggle : public Component {
public:
    bool interactable = true;
    Ref<Graphic> graphic;
    Event<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    // Calls the listeners when the value changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void Awake() override;
    void OnPointerClick(const PointerEvent&) override;
    bool takesPointer() const override { return true; }

    static void Reflect(FieldList<Toggle>& f);
    void Reset() override;

private:
    void ShowGraphic();
    bool isOn_ = true;
};

} // namespace engine
