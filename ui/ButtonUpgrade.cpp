/*
 * Turns a held pointer into repeated clicks: a press starts a coroutine that raises OnClickEvent,
 * and the release of that pointer or disabling the component stops it.
 */
#include "ui/ButtonUpgrade.h"

#include "engine/Reflection.h"

void ButtonUpgrade::Reflect(engine::FieldList<ButtonUpgrade>&) {}

void ButtonUpgrade::OnPointerDown(const engine::PointerEvent& event) {
    if (_isPressed)
        return;
    _isPressed = true;
    pressingPointer_ = event.pointerId;
    _routine = StartRoutine(PressRoutine());
}

void ButtonUpgrade::OnPointerUp(const engine::PointerEvent& event) {
    // A second finger lifted elsewhere on the button does not end the first one's hold.
    if (!_isPressed || event.pointerId != pressingPointer_)
        return;
    EndHold();
}

void ButtonUpgrade::OnDisable() {
    EndHold();
}

void ButtonUpgrade::EndHold() {
    _isPressed = false;
    if (_routine != 0) {
        StopRoutine(_routine);
        _routine = 0;
    }
}

engine::Routine ButtonUpgrade::PressRoutine() {
    OnClickEvent.Raise();
    co_await engine::WaitRealSeconds{HOLD_TIME};
    const engine::WaitRealSeconds period{CLICK_PERIOD};
    // A hold of 0.65 s clicks at 0, at about 0.6 and at about 0.63 s.
    while (_isPressed) {
        OnClickEvent.Raise();
        co_await period;
    }
    // Marks the routine as over, so EndHold does not try to stop a finished one.
    _routine = 0;
}
