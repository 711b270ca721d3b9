#pragma once
#include "engine/Ref.h"
#include "engine/Touch.h"
#include "engine/draw/View.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <vector>

namespace engine {

class Canvas;
class Graphic;
class SceneObject;
class World;

// The interface's share of input, one per world: it knows the enabled canvases, finds the
// topmost control under a screen point and turns touches into pointer callbacks on controls.
// A touch that begins on a control sends pointer down to it (to the nearest button or toggle at
// or above the graphic that was hit, else to that graphic's object), drag while held, pointer up
// to the same control wherever it is released, and click when the release is on that control.
class EventSystem {
public:
    // Takes the touches of every frame from the world's input, in its input phase.
    explicit EventSystem(World& world);
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    static EventSystem& Of(World& world);

    // The view the interface is laid out for: screen canvases follow its screen size.
    const View& view() const { return view_; }
    void SetView(const View& view);

    // The topmost raycast target of the screen canvases under a screen point, or nullptr.
    Graphic* Raycast(glm::vec2 screenPoint);
    // One touch of this frame (began, moved, stationary, ended or cancelled).
    void ProcessTouch(const Touch& touch);
    // True when the pointer (touch or mouse, by finger id) is in this frame over a control.
    bool IsPointerOverControl(int pointerId);
    // The control that took this pointer's down and has not yet had its up, or nullptr.
    SceneObject* pressedControl(int pointerId) const;
    // Some pointer holds this control down (drawn pressed).
    bool IsPressed(const SceneObject& control) const;

    // Enabled root canvases, screen and world, in drawing order (ascending sort order; among
    // equals, the one enabled first is drawn first).
    const std::vector<Canvas*>& canvases();

    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);

private:
    struct Pointer {
        int id = 0;
        glm::vec2 position{0.0f};
        std::int64_t frame = -1;
        Ref<SceneObject> pressed;
    };
    Pointer& PointerFor(int id);
    World& world_;
    View view_;
    std::vector<Canvas*> canvases_;
    std::vector<Canvas*> ordered_;
    bool orderDirty_ = false;
    std::vector<Pointer> pointers_;
};

} // namespace engine
