#pragma once
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/ReflectFwd.h"

// A purchase button that buys on touch and keeps buying while held: a click at once, a second
// after HOLD_TIME, then one every CLICK_PERIOD, all in real time, at most one per frame.
class ButtonUpgrade : public engine::Component {
public:
    static constexpr float CLICK_PERIOD = 0.03f;
    static constexpr float HOLD_TIME = 0.6f;

    engine::Event<> OnClickEvent;

    bool isPressed() const { return _isPressed; }
    bool isRepeating() const { return _routine != 0 && IsRoutineRunning(_routine); }

    bool takesPointer() const override { return true; }
    void OnPointerDown(const engine::PointerEvent& event) override;
    void OnPointerUp(const engine::PointerEvent& event) override;
    // Closing the screen mid-hold takes the release with it: the hold ends here, so the next
    // press starts afresh.
    void OnDisable() override;

    static void Reflect(engine::FieldList<ButtonUpgrade>& f);

private:
    engine::Routine PressRoutine();
    void EndHold();

    bool _isPressed = false;
    engine::RoutineHandle _routine = 0;
    int pressingPointer_ = 0;
};
