#pragma once

namespace engine {
class Transform;
}

// Something the camera can be asked to show: it names the point to centre on.
class IFocusableObject {
public:
    virtual ~IFocusableObject() = default;
    // nullptr when the object has no point to show (the camera then leaves it alone).
    virtual engine::Transform* focusableTransform() const = 0;
};
