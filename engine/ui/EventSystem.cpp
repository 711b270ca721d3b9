#include "engine/ui/EventSystem.h"
#include "engine/ComponentDispatch.h"
#include "engine/Input.h"

#include "engine/PointerEvent.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"

#include <algorithm>

namespace engine {

namespace {

bool IsRootCanvas(const Canvas& canvas) {
    const Transform* parent = canvas.transform().parent();
    return !parent || !parent->sceneObject().GetComponentInParent<Canvas>();
}

// Children last drawn are on top, so the search goes backwards through the drawing order.
Graphic* HitIn(const SceneObject& object, glm::vec2 point) {
    const auto& children = object.transform().children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        const SceneObject& child = (*it)->sceneObject();
        if (child.activeSelf())
            if (Graphic* hit = HitIn(child, point))
                return hit;
    }
    const auto& components = object.components();
    for (auto it = components.rbegin(); it != components.rend(); ++it) {
        auto* graphic = dynamic_cast<Graphic*>(it->get());
        if (!graphic || !graphic->raycastTarget || !graphic->enabled())
            continue;
        if (const RectTransform* rect = graphic->rectTransform(); rect && rect->screenRect().Contains(point))
            return graphic;
    }
    return nullptr;
}

SceneObject& ReceiverOf(Graphic& hit) {
    for (SceneObject* o = &hit.sceneObject(); o; o = o->parentObject()) {
        if (o->GetComponent<Button>() || o->GetComponent<Toggle>())
            return *o;
        if (o->GetComponent<Canvas>())
            break;
    }
    return hit.sceneObject();
}

void Send(SceneObject& target, PointerPhase phase, const PointerEvent& event) {
    // Index loop: a callback may add components; one that turns the object off ends the round.
    for (std::size_t i = 0; i < target.components().size(); ++i) {
        if (!target.activeInHierarchy())
            return;
        Component& c = *target.components()[i];
        if (c.isActiveAndEnabled())
            RunGameCode(&c, [&] { SendPointerCallback(c, phase, event); });
    }
}

} // namespace

void EventSystem::SetView(const View& view) {
    view_ = view;
    for (Canvas* c : canvases_)
        c->FitScreen(view.screenSize);
}

void EventSystem::AddCanvas(Canvas& canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end())
        canvases_.push_back(&canvas);
    canvas.FitScreen(view_.screenSize);
    orderDirty_ = true;
}

void EventSystem::RemoveCanvas(Canvas& canvas) {
    std::erase(canvases_, &canvas);
    orderDirty_ = true;
}

const std::vector<Canvas*>& EventSystem::canvases() {
    // Sort orders are plain fields that may change at any time, so the order is checked on use.
    const bool sorted = !orderDirty_ && std::is_sorted(ordered_.begin(), ordered_.end(),
                                                       [](const Canvas* a, const Canvas* b) {
                                                           return a->sortOrder < b->sortOrder;
                                                       });
    if (!sorted) {
        ordered_.clear();
        for (Canvas* c : canvases_)
            if (IsRootCanvas(*c))
                ordered_.push_back(c);
        // Stable, in place: std::stable_sort takes a buffer from the heap, and canvases come and go
        // (an income pop-up's) often enough to make that an allocation every few frames.
        for (std::size_t i = 1; i < ordered_.size(); ++i)
            for (std::size_t j = i; j > 0 && ordered_[j]->sortOrder < ordered_[j - 1]->sortOrder; --j)
                std::swap(ordered_[j], ordered_[j - 1]);
        orderDirty_ = false;
    }
    return ordered_;
}

Graphic* EventSystem::Raycast(glm::vec2 screenPoint) {
    const auto& ordered = canvases();
    for (auto it = ordered.rbegin(); it != ordered.rend(); ++it) {
        const Canvas& canvas = **it;
        if (canvas.worldSpace)
            continue;
        if (Graphic* hit = HitIn(canvas.sceneObject(), screenPoint))
            return hit;
    }
    return nullptr;
}

EventSystem::Pointer& EventSystem::PointerFor(int id) {
    for (Pointer& p : pointers_)
        if (p.id == id)
            return p;
    Pointer& p = pointers_.emplace_back();
    p.id = id;
    return p;
}

EventSystem::EventSystem(World& world) : world_(world) {
    // The world owns this system and outlives it only in its destructor, which steps no frame.
    world_.AddInputSystem([this] {
        for (const Touch& touch : world_.input().touches())
            ProcessTouch(touch);
    });
}

void EventSystem::ProcessTouch(const Touch& touch) {
    Pointer& pointer = PointerFor(touch.fingerId);
    const PointerEvent event{touch.fingerId, touch.position, touch.deltaPosition};
    pointer.position = touch.position;
    pointer.frame = world_.time().frameCount;
    // A control switched off while pressed hears nothing more; the press is simply over.
    SceneObject* pressed = pointer.pressed.get();
    if (pressed && !pressed->activeInHierarchy()) {
        pointer.pressed.reset();
        pressed = nullptr;
    }
    switch (touch.phase) {
    case TouchPhase::Began: {
        if (pressed) // its end never came: release it before the new press
            Send(*pressed, PointerPhase::Up, event);
        pointer.pressed.reset();
        if (Graphic* hit = Raycast(touch.position)) {
            SceneObject& receiver = ReceiverOf(*hit);
            PointerFor(touch.fingerId).pressed = Ref<SceneObject>(&receiver);
            Send(receiver, PointerPhase::Down, event);
        }
        break;
    }
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
        if (pressed)
            Send(*pressed, PointerPhase::Drag, event);
        break;
    case TouchPhase::Ended:
    case TouchPhase::Canceled: {
        pointer.pressed.reset();
        if (!pressed)
            break;
        Send(*pressed, PointerPhase::Up, event);
        if (touch.phase == TouchPhase::Ended && pressed->activeInHierarchy()) {
            Graphic* hit = Raycast(touch.position);
            if (hit && &ReceiverOf(*hit) == pressed)
                Send(*pressed, PointerPhase::Click, event);
        }
        break;
    }
    }
}

bool EventSystem::IsPointerOverControl(int pointerId) {
    // The frame's own touch first: input systems registered before this one (the world's pointer
    // router) ask before this frame's touches have reached the pointer records.
    if (const Touch* touch = world_.input().FindTouch(pointerId))
        return Raycast(touch->position) != nullptr;
    for (const Pointer& p : pointers_)
        if (p.id == pointerId)
            return p.frame == world_.time().frameCount && Raycast(p.position) != nullptr;
    return false;
}

SceneObject* EventSystem::pressedControl(int pointerId) const {
    for (const Pointer& p : pointers_)
        if (p.id == pointerId)
            return p.pressed.get();
    return nullptr;
}

bool EventSystem::IsPressed(const SceneObject& control) const {
    for (const Pointer& p : pointers_)
        if (p.pressed.get() == &control)
            return true;
    return false;
}

EventSystem& EventSystem::Of(World& world) {
    return world.eventSystem();
}

EventSystem& World::eventSystem() {
    if (!eventSystem_)
        eventSystem_ = std::make_unique<EventSystem>(*this);
    return *eventSystem_;
}

} // namespace engine
