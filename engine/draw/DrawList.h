#pragma once
#include "engine/Color.h"
#include "engine/ui/RectTransform.h"

#include <glm/vec2.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class SceneObject;

// A Path is a polygon (closed, filled) or a polyline (open, stroked) of the list's points.
enum class DrawShape { Rect, Ellipse, Sprite, Text, Path };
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
    const SceneObject* source = nullptr;  // valid until the scene changes
    Color stroke{0.0f, 0.0f, 0.0f, 0.0f}; // an outline, drawn when strokeWidth > 0
    float strokeWidth = 0.0f;             // pixels
    float radius = 0.0f;                  // a Rect's corner radius, pixels
    std::uint32_t firstPoint = 0;         // a Path's points: DrawList::points() from here
    std::uint32_t pointCount = 0;
    bool closed = true;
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
        points_.clear();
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
        item.stroke = {0.0f, 0.0f, 0.0f, 0.0f};
        item.strokeWidth = 0.0f;
        item.radius = 0.0f;
        item.firstPoint = 0;
        item.pointCount = 0;
        item.closed = true;
        return item;
    }
    // Appends a point to the last path item added (its firstPoint set when it was begun).
    void AddPoint(glm::vec2 p) { points_.push_back(p); }
    std::uint32_t pointsSize() const { return static_cast<std::uint32_t>(points_.size()); }
    const std::vector<glm::vec2>& points() const { return points_; }
    std::vector<TouchArea> touchAreas;
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const DrawItem& operator[](std::size_t i) const { return items_[i]; }
    const DrawItem* begin() const { return items_.data(); }
    const DrawItem* end() const { return items_.data() + count_; }

private:
    std::vector<DrawItem> items_;
    std::size_t count_ = 0;
    std::vector<glm::vec2> points_; // cleared, not freed: a steady frame does not allocate
};

} // namespace engine
