/*
 * Projects a world's renderers and canvases through a view and appends their items to a draw list
 * in paint order, so later items cover earlier ones. Build stores the frame's time and the
 * after-interface layers in members that the Add methods read, so those methods rely on Build
 * having set them. Renderers are sorted by depth and split into those below and those above the
 * interface; canvases are walked as trees, parents before children. The static view functions
 * touch no builder state: they work out the View that a caller can hand to Build.
 */
#include "engine/draw/DrawListBuilder.h"

#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/Renderer.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "engine/draw/ArtPainter.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <limits>

namespace engine {

namespace {

constexpr float kLabelPixels = 24.0f;

bool OnLayer(const std::vector<int>& layers, int layer) {
    return std::find(layers.begin(), layers.end(), layer) != layers.end();
}

// A button held down is drawn darker, one that cannot be used greyed and faded.
Color ControlColor(const Image& image, const SceneObject& object, const EventSystem& events) {
    const Color& color = image.color;
    // A control's image takes touches; a decoration that does not is no button's.
    const Button* button = image.raycastTarget ? object.GetComponent<Button>() : nullptr;
    if (!button)
        return color;
    // Tested before the press, so a disabled button never darkens. Each channel moves halfway to
    // the colour's grey: pure red has grey 0.299 and becomes about (0.65, 0.15, 0.15) at 0.6 of
    // its alpha.
    if (!button->interactable) {
        const float grey = 0.299f * color.r + 0.587f * color.g + 0.114f * color.b;
        return {0.5f * (color.r + grey), 0.5f * (color.g + grey), 0.5f * (color.b + grey), color.a * 0.6f};
    }
    if (events.IsPressed(object))
        return {color.r * 0.78f, color.g * 0.78f, color.b * 0.78f, color.a};
    return color;
}

bool TakesPointer(const SceneObject& object) {
    for (const auto& c : object.components())
        if (c->takesPointer())
            return true;
    return false;
}

// Dark text on light colours, light text on dark ones.
Color LabelColor(const Color& under) {
    const float luminance = 0.299f * under.r + 0.587f * under.g + 0.114f * under.b;
    return luminance > 0.55f || under.a < 0.3f ? Color{0.08f, 0.08f, 0.1f, 1.0f} : Color{1, 1, 1, 1};
}

// The upright box round the four projected corners, so a turned quad gives a box larger than
// itself. The extremes start inverted, and the first corner sets both.
Rect ProjectedBounds(const std::array<glm::vec3, 4>& corners, const View& view) {
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const glm::vec3& c : corners) {
        const glm::vec2 p(view.WorldToScreen(c));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo, hi - lo};
}

} // namespace

void DrawListBuilder::AddShape(const Renderer& r, glm::vec2 center, glm::vec2 size, DrawPass pass,
                               DrawList& out) {
    DrawItem& item = out.Add();
    item.pass = pass;
    item.source = &r.sceneObject();
    item.rect = {center - size * 0.5f, size};
    item.color = r.color;
    if (!r.sprite.empty()) {
        item.shape = DrawShape::Sprite;
        item.text = r.sprite;
    } else {
        item.shape = r.shape == "circle" || r.shape == "ellipse" ? DrawShape::Ellipse : DrawShape::Rect;
    }
}

void DrawListBuilder::AddRenderer(const Renderer& r, glm::vec2 screen, const View& view, DrawPass pass,
                                  DrawList& out) {
    const glm::vec2 size = r.size * view.pixelsPerUnit();
    // Off the screen by more than its own size (which leaves room for parts of a picture that move
    // beyond its box and for its label), it adds nothing: the list costs what the player sees.
    const glm::vec2 reach = glm::abs(size) + glm::vec2(kLabelPixels * 4.0f);
    // An object 50 pixels wide has a reach of 50 + 96 = 146, so with its centre at x = -147 it is
    // skipped and at -146 it is still drawn.
    if (screen.x + reach.x < 0.0f || screen.y + reach.y < 0.0f || screen.x - reach.x > view.screenSize.x ||
        screen.y - reach.y > view.screenSize.y)
        return;
    if (const VectorArt* art = r.art.get()) {
        const ArtPainter::Clock clock{time_, time_ - r.enabledAt(),
                                      art->needsAnimator() ? r.artAnimator() : nullptr};
        ArtPainter::Paint(*art, screen, size, r.color, clock, pass, &r.sceneObject(), out);
    } else {
        AddShape(r, screen, size, pass, out);
    }
    if (!r.label.empty()) {
        DrawItem& label = out.Add();
        label.shape = DrawShape::Text;
        label.pass = pass;
        label.source = &r.sceneObject();
        label.rect = {screen - size * 0.5f, size};
        label.color = r.art ? Color{0.08f, 0.08f, 0.1f, 1.0f} : LabelColor(r.color);
        // A label may shrink with its object, but it is a name over the map: rather than be cut it
        // reaches out beyond a shape too narrow for it.
        const float narrowest = kLabelPixels * 0.6f;
        Rect room = label.rect;
        // LineWidth is a width per unit of font size. At a line width of 5 the label needs 5 *
        // 14.4 = 72 pixels; over a 40 pixel shape the left edge moves out by 16 and the label
        // stays centred.
        const float needed = TextLayout::LineWidth(r.label) * narrowest;
        if (room.size.x < needed) {
            room.min.x -= (needed - room.size.x) * 0.5f;
            room.size.x = needed;
        }
        room.size.y = std::max(room.size.y, narrowest * TextLayout::kLineHeight);
        // label.rect still holds the object's own box here, so a raised height spreads evenly
        // above and below its centre.
        room.min.y = label.rect.center().y - room.size.y * 0.5f;
        label.rect = room;
        const TextLayout::Result fit = TextLayout::Fit(r.label, kLabelPixels, narrowest, room);
        label.text = fit.text;
        label.fontSize = fit.fontSize;
        label.box = fit.box;
    }
}

// Adds the object's own graphics, then recurses, so children paint over their parent. An inactive
// child drops its whole subtree, while a disabled graphic drops only itself.
void DrawListBuilder::AddGraphics(const SceneObject& object, const Canvas& canvas, const View& view,
                                  bool afterInterface, DrawList& out) {
    const bool inWorld = canvas.worldSpace;
    // A world canvas is walked twice, once per value of afterInterface, and an object draws in
    // just the walk that matches its layer. Children are visited even when their parent does not
    // draw, since they may be on another layer. Screen canvases ignore layers.
    const bool drawHere = !inWorld || OnLayer(*afterLayers_, object.layer()) == afterInterface;
    const DrawPass pass = !inWorld         ? DrawPass::Interface
                          : afterInterface ? DrawPass::AfterInterface
                                           : DrawPass::World;
    for (const auto& component : object.components()) {
        const auto* graphic = dynamic_cast<const Graphic*>(component.get());
        if (!drawHere || !graphic || !graphic->enabled())
            continue;
        const RectTransform* rt = graphic->rectTransform();
        if (!rt)
            continue;
        Rect rect = inWorld ? ProjectedBounds(rt->worldCorners(), view) : rt->screenRect();
        // Taken before the fill narrows the rectangle, so a partly filled image keeps its full
        // touch area.
        if (collectTouchAreas && !inWorld && graphic->raycastTarget && TakesPointer(object))
            out.touchAreas.push_back({rect, true, &object});
        if (const auto* image = dynamic_cast<const Image*>(graphic)) {
            // The left edge stays put: 200 pixels at a fill of 0.25 leaves the left 50. A picture
            // is then fitted into that narrower box.
            if (image->filled)
                rect.size.x *= image->fillAmount();
            if (const VectorArt* art = image->art.get()) {
                const ArtPainter::Clock clock{time_, time_, nullptr};
                glm::vec2 box = rect.size;
                // Keeps the picture's width-to-height ratio inside the rectangle: an aspect of 1
                // in 200 by 100 gives 100 by 100, centred. Without a positive aspect, or with an
                // empty box, the box is taken as it is, which also avoids dividing by zero.
                if (art->aspect > 0.0f && box.x > 0.0f && box.y > 0.0f)
                    box = box.x / box.y > art->aspect ? glm::vec2(box.y * art->aspect, box.y)
                                                      : glm::vec2(box.x, box.x / art->aspect);
                ArtPainter::Paint(*art, rect.min + rect.size * 0.5f, box, image->color, clock, pass, &object,
                                  out);
                continue;
            }
            DrawItem& item = out.Add();
            item.pass = pass;
            item.source = &object;
            item.rect = rect;
            item.color = ControlColor(*image, object, EventSystem::Of(object.world()));
            if (!image->sprite.empty()) {
                item.shape = DrawShape::Sprite;
                item.text = image->sprite;
            } else if (canvas.cornerRadius > 0.0f &&
                       (inWorld || rect.size.x < view.screenSize.x || rect.size.y < view.screenSize.y)) {
                // A shade over the whole screen keeps its square corners.
                item.radius = inWorld ? canvas.cornerRadius * view.pixelsPerUnit() : canvas.cornerRadius;
            }
        } else if (const auto* text = dynamic_cast<const Text*>(graphic)) {
            if (text->text.empty())
                continue;
            DrawItem& item = out.Add();
            item.pass = pass;
            item.source = &object;
            item.shape = DrawShape::Text;
            item.rect = rect;
            item.color = text->color;
            // Only the vertical scale sizes the text. On a world canvas a font size of 0.5 at
            // scale 2 and 40 pixels per unit is 40 pixels; on a screen canvas there is no such
            // conversion.
            const float scale = object.transform().lossyScale().y;
            const float size =
                inWorld ? text->fontSize * scale * view.pixelsPerUnit() : text->fontSize * scale;
            const TextLayout::Result fit = TextLayout::Fit(text->text, size, size * text->minFontScale, rect);
            item.text = fit.text;
            item.fontSize = fit.fontSize;
            item.box = fit.box;
        }
    }
    for (const Transform* child : object.transform().children())
        if (child->sceneObject().activeSelf())
            AddGraphics(child->sceneObject(), canvas, view, afterInterface, out);
}

void DrawListBuilder::AddCanvas(const Canvas& canvas, const View& view, bool afterInterface, DrawList& out) {
    AddGraphics(canvas.sceneObject(), canvas, view, afterInterface, out);
}

void DrawListBuilder::Build(World& world, const View& view, DrawList& out) {
    out.Clear();
    out.screenSize = view.screenSize;
    out.background = view.background;
    // Borrowed from the caller's view for the length of this call; AddGraphics dereferences it for
    // world canvases, so it must be set before they are added.
    afterLayers_ = &view.layersAfterInterface;
    time_ = world.time().time;

    entries_.clear();
    after_.clear();
    std::uint64_t order = 0;
    const ComponentList& renderers = world.renderers();
    for (std::size_t i = 0; i < renderers.size(); ++i) {
        const auto* r = static_cast<const Renderer*>(renderers[i]);
        if (!r || r->underCanvas())
            continue;
        const glm::vec3 screen = view.WorldToScreen(r->transform().position());
        entries_.push_back({screen.z, order++, r, glm::vec2(screen)});
    }
    // Farthest first; among equals, creation order.
    std::sort(entries_.begin(), entries_.end(), [](const WorldEntry& a, const WorldEntry& b) {
        // std::sort is not stable, so order breaks ties explicitly: of depths 10, 5, 10 the first
        // is drawn first, then the third, then the second.
        return a.depth != b.depth ? a.depth > b.depth : a.order < b.order;
    });
    // after_ keeps pointers into entries_, so it is filled only once the sort is done, and
    // entries_ must not change until those renderers are added below.
    for (const WorldEntry& e : entries_) {
        if (OnLayer(view.layersAfterInterface, e.renderer->sceneObject().layer()))
            after_.push_back(&e);
        else
            AddRenderer(*e.renderer, e.screen, view, DrawPass::World, out);
    }

    // Canvases are not depth-sorted against renderers: world ones follow all the ordinary world
    // renderers, then come the screen ones, both in the order of the event system's list.
    const auto& canvases = EventSystem::Of(world).canvases();
    for (const Canvas* c : canvases)
        if (c->worldSpace)
            AddCanvas(*c, view, false, out);
    for (const Canvas* c : canvases)
        if (!c->worldSpace)
            AddCanvas(*c, view, false, out);
    for (const WorldEntry* e : after_)
        AddRenderer(*e->renderer, e->screen, view, DrawPass::AfterInterface, out);
    for (const Canvas* c : canvases)
        if (c->worldSpace)
            AddCanvas(*c, view, true, out);
    afterLayers_ = nullptr;
    if (collectTouchAreas)
        AddTouchAreas(world, view, out);
}

// Runs after the canvases, so an object that already has a control area and also a collider grows
// that area, which stays marked as a control.
void DrawListBuilder::AddTouchAreas(World& world, const View& view, DrawList& out) {
    // One area per object: the union of its colliders' bounds on the screen.
    for (const Collider* c : world.FindObjectsOfType<Collider>()) {
        const Bounds b = c->bounds();
        const glm::vec3 lo = b.min, hi = b.max;
        const Rect rect = ProjectedBounds({glm::vec3{lo.x, hi.y, lo.z}, glm::vec3{lo.x, hi.y, hi.z},
                                           glm::vec3{hi.x, hi.y, hi.z}, glm::vec3{hi.x, hi.y, lo.z}},
                                          view);
        const SceneObject* source = &c->sceneObject();
        auto same = std::find_if(out.touchAreas.begin(), out.touchAreas.end(),
                                 [source](const TouchArea& t) { return t.source == source; });
        if (same == out.touchAreas.end()) {
            out.touchAreas.push_back({rect, false, source});
            continue;
        }
        const glm::vec2 min = glm::min(same->rect.min, rect.min),
                        max = glm::max(same->rect.max(), rect.max());
        same->rect = {min, max - min};
    }
}

View DrawListBuilder::CameraView(const Camera& camera) {
    View view;
    view.screenSize = glm::max(camera.screenSize, glm::vec2(1.0f));
    view.position = camera.transform().position();
    view.rotation = camera.transform().rotation();
    view.orthographicSize = camera.orthographicSize;
    view.background = camera.backgroundColor;
    for (const std::string& name : camera.layersDrawnAfterInterface)
        if (const int layer = camera.world().NameToLayer(name); layer >= 0)
            view.layersAfterInterface.push_back(layer);
    return view;
}

View DrawListBuilder::MainView(World& world, glm::vec2 screenSize) {
    if (const Camera* camera = Camera::main(world))
        return CameraView(*camera);
    return FitView(world, screenSize);
}

View DrawListBuilder::FitView(World& world, glm::vec2 screenSize) {
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    bool any = false;
    for (const Renderer* r : world.FindObjectsOfType<Renderer>()) {
        if (r->GetComponentInParent<Canvas>())
            continue;
        const glm::vec3 p = r->transform().position();
        const glm::vec3 half(r->size.x * 0.5f, 0.0f, r->size.y * 0.5f);
        lo = glm::min(lo, p - half);
        hi = glm::max(hi, p + half);
        any = true;
    }
    View view;
    view.screenSize = screenSize;
    // Looking straight down: screen right is world +X, screen up is world +Z.
    view.rotation = Transform::FromEuler({90.0f, 0.0f, 0.0f});
    // With nothing to frame, lo and hi are still at their inverted extremes, so the view's default
    // position and size are kept.
    if (!any)
        return view;
    const glm::vec3 center = (lo + hi) * 0.5f;
    // Width is turned into the height it needs at the screen's proportions. Content 40 wide and 10
    // deep on 800 by 400 needs max(5, 20 * 0.5) = 10, and 11.5 with the margin. The floor of 1
    // keeps a scene of one point from a zero size.
    const float halfHeight =
        std::max((hi.z - lo.z) * 0.5f, (hi.x - lo.x) * 0.5f * screenSize.y / screenSize.x);
    view.orthographicSize = std::max(halfHeight * 1.15f, 1.0f);
    // Ten units above the highest renderer's position, so that they all lie below the view.
    view.position = {center.x, hi.y + 10.0f, center.z};
    return view;
}

} // namespace engine
