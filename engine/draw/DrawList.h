#pragma once
#include "engine/Color.h"
#include "engine/ui/RectTransform.h"

#include <glm/vec2.hpp>

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

class SceneObject;

enum class DrawShape { Rect, Ellipse, Sprite, Text };
// World objects first, then the interface, then the layers a camera draws after the interface.
enum class DrawPass { World, Interface, AfterInterface };

// One thing to draw, already placed on the screen (pixels, origin at the bottom left).
struct DrawItem {
    DrawShape shape = DrawShape::Rect;
    DrawPass pass = DrawPass::World;
    Rect rect;
    Color color;
    std::string text; // the text of a Text item, the sprite id of a Sprite
    float fontSize = 0.0f;
    Rect box; // a text's measured lines, inside `rect` unless even its smallest size overflows
    const SceneObject* source = nullptr; // valid until the scene changes
};

// Where a touch reaches something: a control's rectangle, or a world object's colliders seen
// from the view (their union on the screen).
struct TouchArea {
    Rect rect;
    bool control = false;
    const SceneObject* source = nullptr;
};

// The frame's drawing, in order (later items over earlier ones). Items are reused from frame
// to frame, so rebuilding a list of the same shape does not allocate.
class DrawList {
public:
    glm::vec2 screenSize{0.0f};
    Color background;

    void Clear() {
        count_ = 0;
        touchAreas.clear();
    }
    DrawItem& Add() {
        if (count_ == items_.size())
            items_.emplace_back();
        DrawItem& item = items_[count_++];
        item.shape = DrawShape::Rect;
        item.pass = DrawPass::World;
        item.rect = {};
        item.color = {};
        item.text.clear(); // keeps its capacity
        item.fontSize = 0.0f;
        item.box = {};
        item.source = nullptr;
        return item;
    }
    std::vector<TouchArea> touchAreas;
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const DrawItem& operator[](std::size_t i) const { return items_[i]; }
    const DrawItem* begin() const { return items_.data(); }
    const DrawItem* end() const { return items_.data() + count_; }

private:
    std::vector<DrawItem> items_;
    std::size_t count_ = 0;
};

} // namespace engine
