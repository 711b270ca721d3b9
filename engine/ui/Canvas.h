#pragma once
#include "engine/Component.h"
#include "engine/ReflectFwd.h"
#include "engine/ui/RectTransform.h"

#include <glm/vec2.hpp>

namespace engine {

// The root of a tree of interface elements. A screen canvas covers the screen: its space is
// screen pixels (origin at the bottom left), it is drawn over the world and it takes touches.
// A world canvas (bars, badges, labels over world objects) is placed by its transform like any
// world object, drawn with the world and never hit by a touch.
class Canvas : public Component {
public:
    bool worldSpace = false;
    // Canvases are drawn in ascending order, so the highest is on top (and hit first).
    int sortOrder = 0;
    // The canvas's size in its own units. A screen canvas starts at the size its scene was laid
    // out for and then follows the screen, keeping every element's anchored position.
    glm::vec2 size{1080.0f, 1920.0f};
    // Where the canvas's transform sits in its rectangle (a screen canvas always uses its lower left).
    glm::vec2 pivot{0.5f, 0.5f};
    // The interface's one corner style: the corner radius of every plain image under this canvas
    // (pixels on a screen canvas, world units on a world canvas); 0 keeps them square.
    float cornerRadius = 0.0f;

    Rect rect() const;
    // Resizes a screen canvas to the screen; the elements keep their anchored positions.
    void FitScreen(glm::vec2 screenSize);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Reflect(FieldList<Canvas>& f);
    void Reset() override;
};

} // namespace engine
