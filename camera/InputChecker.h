#pragma once

namespace engine {
class World;
}

// Whether a pointer is on an interface control, so that a tap on a button is not also taken as
// a tap on the robot, workshop or loader behind it.
class InputChecker {
public:
    // True when any touch of this frame is over a control. The mouse counts: its button is touch
    // 0 for as long as it is held, up to and including the frame of its release.
    static bool PointerOverControl();
    static bool PointerOverControl(engine::World& world);
};
