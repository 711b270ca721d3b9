#pragma once
#include "engine/InputSource.h"
#include "engine/Touch.h"

#include <vector>

namespace engine {

// This frame's touches, built from the world's input source at the start of each frame.
// A touch lasts from its Began frame to its Ended (or Canceled) frame, both included; a finger
// that goes down and up between two frames still shows Began, then Ended one frame later.
// Without real fingers, a wheel or trackpad pinch shows as two fingers (ids 0 and 1) that
// begin, spread or close while the pinch goes on, and end on the first frame without one.
class Input {
public:
    // Half the distance between the two fingers of a pinch made from a wheel, when it begins,
    // and the least it may shrink to.
    static constexpr float kPinchStartHalfDistance = 100.0f;
    static constexpr float kPinchMinHalfDistance = 5.0f;

    InputSource& source() { return source_; }

    int touchCount() const { return static_cast<int>(touches_.size()); }
    // Touches in the order their fingers went down. Throws std::out_of_range for a bad index.
    const Touch& GetTouch(int index) const;
    const std::vector<Touch>& touches() const { return touches_; }
    // The touch of a finger this frame, or nullptr.
    const Touch* FindTouch(int fingerId) const;
    // True while the touch of that finger came from the mouse (so not from a real finger).
    bool IsMouse(int fingerId) const;
    // Where the mouse was last seen, pressed or not.
    glm::vec2 mousePosition() const { return mousePosition_; }

    // The input phase: turns the events received since the last frame into this frame's
    // touches. The world calls it once per frame.
    void Update();

private:
    enum class Origin { Finger, Mouse, Pinch };
    struct Finger {
        int id;
        Origin origin;
        glm::vec2 position;
        glm::vec2 lastFrame;
        TouchPhase phase;
    };
    Finger* Find(int id);
    bool HasRealFingers() const;
    // Applies one event; false when it has to wait for the next frame.
    bool Apply(const InputSource::Event& event);
    void UpdatePinch();

    InputSource source_;
    std::vector<Finger> fingers_; // in the order they went down
    std::vector<Touch> touches_;
    glm::vec2 mousePosition_{0.0f};
    bool pinchActive_ = false;
    bool pinchCanceled_ = false;
    glm::vec2 pinchCenter_{0.0f};
    float pinchHalf_ = 0.0f;
    float pendingSpread_ = 0.0f;
};

} // namespace engine
