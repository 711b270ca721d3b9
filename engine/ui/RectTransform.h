#pragma once
#include "engine/Component.h"
#include "engine/ReflectFwd.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>

namespace engine {

class Canvas;

// An axis-aligned rectangle: its lower-left corner and its size.
struct Rect {
    glm::vec2 min{0.0f};
    glm::vec2 size{0.0f};
    glm::vec2 max() const { return min + size; }
    glm::vec2 center() const { return min + size * 0.5f; }
    bool Contains(glm::vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
    }
    bool operator==(const Rect&) const = default;
};

// The rectangle of an interface element, laid out in its parent's rectangle (the parent's
// RectTransform, or the canvas itself). The object's Transform stays the one source of its
// position: its local position is the pivot's place relative to the parent's pivot, so moving the
// transform moves the rectangle, and anchoredPosition is the same place measured from the anchors.
class RectTransform : public Component {
public:
    // Anchors are fractions of the parent's rectangle; apart they stretch the rectangle with it.
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    // The point of the rectangle that sits at the transform's position (fractions of its size).
    glm::vec2 pivot{0.5f, 0.5f};
    // The size beyond the span of the anchors (the whole size when the anchors meet).
    glm::vec2 sizeDelta{100.0f, 100.0f};

    // The rectangle in the object's own local space, the pivot at the origin.
    Rect rect() const;
    glm::vec2 size() const { return rect().size; }
    // Sets the size, whatever the anchors (sizeDelta takes the difference).
    void SetSize(glm::vec2 size);

    glm::vec2 anchoredPosition() const;
    void SetAnchoredPosition(glm::vec2 position);

    // The four corners in world space (lower left, upper left, upper right, lower right).
    std::array<glm::vec3, 4> worldCorners() const;
    // The bounding rectangle of the corners in world x and y.
    Rect worldRect() const;
    // The rectangle in screen pixels: for a screen canvas its canvas space, for a world canvas
    // the corners seen through the main view. Empty outside a canvas.
    Rect screenRect() const;

    // The canvas this element belongs to (the nearest one above it, itself included), or nullptr.
    Canvas* canvas() const;

    static void Reflect(FieldList<RectTransform>& f);
    void Reset() override;

private:
    // The parent's rectangle in the parent's local space, and the anchor reference point the
    // pivot is measured from.
    Rect parentRect() const;
    glm::vec2 anchorReference(const Rect& parent) const;
};

} // namespace engine
