#pragma once
#include <glm/vec2.hpp>

#include <vector>

namespace engine {

// The one door through which raw pointer events reach a world: tests, the runner's scripts
// and the browser glue all feed it. Events are kept in arrival order and turned into the
// frame's touches by Input during the next input phase. Positions are screen pixels, origin
// at the bottom left.
class InputSource {
public:
    enum class Kind { FingerDown, FingerMove, FingerUp, FingerCancel, MouseDown, MouseMove, MouseUp, Pinch };
    struct Event {
        Kind kind;
        int fingerId = 0;
        glm::vec2 position{0.0f};
        float amount = 0.0f; // Pinch: change of the distance between the two fingers, in pixels
    };

    // Pixels of finger spread one wheel step stands for.
    static constexpr float kWheelStepPixels = 40.0f;

    void FingerDown(int fingerId, glm::vec2 position) { Push({Kind::FingerDown, fingerId, position}); }
    void FingerMove(int fingerId, glm::vec2 position) { Push({Kind::FingerMove, fingerId, position}); }
    void FingerUp(int fingerId, glm::vec2 position) { Push({Kind::FingerUp, fingerId, position}); }
    void FingerCancel(int fingerId) { Push({Kind::FingerCancel, fingerId, {}}); }
    // The mouse's primary button acts as finger 0.
    void MouseDown(glm::vec2 position) { Push({Kind::MouseDown, 0, position}); }
    void MouseMove(glm::vec2 position) { Push({Kind::MouseMove, 0, position}); }
    void MouseUp(glm::vec2 position) { Push({Kind::MouseUp, 0, position}); }
    // A trackpad pinch around `center`: positive spreads the fingers (zooms in).
    void Pinch(glm::vec2 center, float spreadPixels) { Push({Kind::Pinch, 0, center, spreadPixels}); }
    // A mouse wheel: positive steps zoom in, like spreading two fingers.
    void Wheel(glm::vec2 position, float steps) { Pinch(position, steps * kWheelStepPixels); }

    void Push(const Event& event) { events_.push_back(event); }
    bool empty() const { return events_.empty(); }

private:
    friend class Input;
    std::vector<Event> events_;
};

} // namespace engine
