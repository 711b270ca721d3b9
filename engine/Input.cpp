#include "engine/Input.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

namespace {
bool Terminal(TouchPhase phase) {
    return phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
}
} // namespace

const Touch& Input::GetTouch(int index) const {
    if (index < 0 || index >= touchCount())
        throw std::out_of_range("Index out of bounds.");
    return touches_[static_cast<std::size_t>(index)];
}

const Touch* Input::FindTouch(int fingerId) const {
    for (const Touch& t : touches_)
        if (t.fingerId == fingerId)
            return &t;
    return nullptr;
}

bool Input::IsMouse(int fingerId) const {
    for (const Finger& f : fingers_)
        if (f.id == fingerId)
            return f.origin == Origin::Mouse;
    return false;
}

Input::Finger* Input::Find(int id) {
    for (Finger& f : fingers_)
        if (f.id == id)
            return &f;
    return nullptr;
}

bool Input::HasRealFingers() const {
    return std::any_of(fingers_.begin(), fingers_.end(),
                       [](const Finger& f) { return f.origin != Origin::Pinch; });
}

bool Input::Apply(const InputSource::Event& e) {
    using Kind = InputSource::Kind;
    const bool mouse = e.kind == Kind::MouseDown || e.kind == Kind::MouseMove || e.kind == Kind::MouseUp;
    if (mouse)
        mousePosition_ = e.position;
    Finger* f = e.kind == Kind::Pinch ? nullptr : Find(e.fingerId);
    // Mouse events never steer a real finger that shares id 0, and fingers never the mouse.
    if (f && f->origin != (mouse ? Origin::Mouse : Origin::Finger) && f->origin != Origin::Pinch)
        return true;
    // Only a press touches the wheel's pretend fingers (it ends them, below).
    if (f && f->origin == Origin::Pinch && e.kind != Kind::FingerDown && e.kind != Kind::MouseDown)
        return true;
    // A finger that ended this frame is gone by the next one; what follows for it waits.
    if (f && Terminal(f->phase))
        return false;

    switch (e.kind) {
    case Kind::FingerDown:
    case Kind::MouseDown:
        if (pinchActive_) {
            // A real press ends the wheel's pretend fingers first.
            pinchCanceled_ = true;
            return false;
        }
        if (f) {
            f->position = e.position; // a repeated press: the finger is already down
            return true;
        }
        fingers_.push_back(
            {e.fingerId, mouse ? Origin::Mouse : Origin::Finger, e.position, e.position, TouchPhase::Began});
        return true;
    case Kind::FingerMove:
    case Kind::MouseMove:
        if (f)
            f->position = e.position;
        return true;
    case Kind::FingerUp:
    case Kind::MouseUp:
    case Kind::FingerCancel:
        if (!f)
            return true;
        // Every touch shows Began for one frame, even a tap shorter than a frame.
        if (f->phase == TouchPhase::Began)
            return false;
        if (e.kind != Kind::FingerCancel)
            f->position = e.position;
        f->phase = e.kind == Kind::FingerCancel ? TouchPhase::Canceled : TouchPhase::Ended;
        return true;
    case Kind::Pinch:
        if (HasRealFingers())
            return true; // real touches win; the wheel is ignored meanwhile
        if (!pinchActive_ && pendingSpread_ == 0.0f)
            pinchCenter_ = e.position;
        pendingSpread_ += e.amount;
        return true;
    }
    return true;
}

void Input::UpdatePinch() {
    if (pinchActive_) {
        Finger* a = Find(0);
        Finger* b = Find(1);
        if (!a || !b) { // cannot happen while active; stay safe
            pinchActive_ = false;
            return;
        }
        if (pinchCanceled_) {
            a->phase = b->phase = TouchPhase::Canceled;
        } else if (pendingSpread_ != 0.0f) {
            pinchHalf_ = std::max(kPinchMinHalfDistance, pinchHalf_ + pendingSpread_ * 0.5f);
            a->position = pinchCenter_ - glm::vec2(pinchHalf_, 0.0f);
            b->position = pinchCenter_ + glm::vec2(pinchHalf_, 0.0f);
            a->phase = b->phase = TouchPhase::Moved;
        } else {
            a->phase = b->phase = TouchPhase::Ended;
        }
        pendingSpread_ = 0.0f;
        if (Terminal(a->phase)) {
            pinchActive_ = false;
            pinchCanceled_ = false;
        }
        return;
    }
    if (pendingSpread_ == 0.0f)
        return;
    if (HasRealFingers()) {
        pendingSpread_ = 0.0f;
        return;
    }
    // Both fingers go down this frame; the spread moves them on the next.
    pinchActive_ = true;
    pinchHalf_ = kPinchStartHalfDistance;
    const glm::vec2 a = pinchCenter_ - glm::vec2(pinchHalf_, 0.0f);
    const glm::vec2 b = pinchCenter_ + glm::vec2(pinchHalf_, 0.0f);
    fingers_.push_back({0, Origin::Pinch, a, a, TouchPhase::Began});
    fingers_.push_back({1, Origin::Pinch, b, b, TouchPhase::Began});
}

void Input::Update() {
    std::erase_if(fingers_, [](const Finger& f) { return Terminal(f.phase); });
    for (Finger& f : fingers_) {
        f.lastFrame = f.position;
        if (f.origin != Origin::Pinch)
            f.phase = TouchPhase::Stationary;
    }

    std::size_t used = 0;
    while (used < source_.events_.size() && Apply(source_.events_[used]))
        ++used;
    source_.events_.erase(source_.events_.begin(),
                          source_.events_.begin() + static_cast<std::ptrdiff_t>(used));

    for (Finger& f : fingers_)
        if (f.origin != Origin::Pinch && f.phase == TouchPhase::Stationary && f.position != f.lastFrame)
            f.phase = TouchPhase::Moved;
    UpdatePinch();

    touches_.clear();
    for (const Finger& f : fingers_)
        touches_.push_back({f.id, f.position,
                            f.phase == TouchPhase::Began ? glm::vec2(0.0f) : f.position - f.lastFrame,
                            f.phase});
}

} // namespace engine
