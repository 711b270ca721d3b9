#include "engine/DestroyQueue.h"

#include "engine/GameCode.h"
#include "engine/SceneObject.h"
#include "engine/World.h"

#include <algorithm>

namespace engine {

void DestroyQueue::Add(SceneObject& object) {
    if (object.pendingDestroy_)
        return;
    object.pendingDestroy_ = true;
    objects_.push_back({&object, object.lifeToken()});
}

void DestroyQueue::Add(Component& component) {
    if (&component == &component.sceneObject().transform()) {
        Add(component.sceneObject());
        return;
    }
    // A component of an object already on its way out goes with it; queuing it as well would
    // leave the queue pointing at freed memory once the object is gone.
    if (component.destroyed_ || component.pendingDestroy_ || component.sceneObject().pendingDestroy_)
        return;
    component.pendingDestroy_ = true;
    components_.push_back({&component, component.lifeToken()});
}

void DestroyQueue::DestroyComponentNow(Component& c) {
    if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        RunGameCode(&c, [&c] { c.OnDisable(); });
    }
    if (c.awoken_)
        RunGameCode(&c, [&c] { c.OnDestroy(); });
    world_.routines_.StopAllOf(c);
    c.destroyed_ = true;
    c.RefreshActiveAndEnabled();
    world_.ForgetComponent(c);
}

void DestroyQueue::MarkDestroyed(SceneObject& object) {
    // The whole tree is marked before any hook runs, so that a hook destroying a component of
    // a dying ancestor does not queue it (the ancestor frees it anyway).
    object.pendingDestroy_ = true;
    for (Transform* child : object.transform_->children())
        MarkDestroyed(child->sceneObject());
}

void DestroyQueue::DestroyNow(SceneObject& object) {
    MarkDestroyed(object);
    // Hooks may add components or children to the dying object; those are destroyed with it,
    // so the loops run until nothing is left.
    for (;;) {
        std::vector<Transform*> children = object.transform_->children();
        for (Transform* child : children)
            DestroyNow(child->sceneObject());
        for (std::size_t i = 0; i < object.components_.size(); ++i)
            if (Component& c = *object.components_[i]; &c != object.transform_ && !c.destroyed_)
                DestroyComponentNow(c);
        if (object.transform_->children().empty())
            break;
    }
    object.transform_->DetachFromParent();
    object.freed_ = true;
    world_.ForgetTemplate(object);
}

void DestroyQueue::Run() {
    if (empty())
        return;
    // Hooks may destroy more; keep going until the queues are drained. The draining lists keep
    // their capacity, so a frame that destroys allocates no list of its own.
    while (!empty()) {
        drainingComponents_.swap(components_);
        // Named, not a structured binding: clang 14 cannot capture one in the lambda below.
        for (const Doomed<Component>& doomed : drainingComponents_) {
            Component* c = doomed.target;
            if (doomed.token.expired() || c->destroyed_)
                continue; // its object went first
            DestroyComponentNow(*c);
            SceneObject& object = c->sceneObject();
            std::erase_if(object.components_,
                          [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
            object.RefreshStayHearers();
        }
        drainingComponents_.clear();
        drainingObjects_.swap(objects_);
        for (const auto& [o, token] : drainingObjects_)
            if (!token.expired() && !o->freed_)
                DestroyNow(*o);
        drainingObjects_.clear();
        world_.EraseFreedObjects();
    }
    world_.CompactComponentLists();
}

} // namespace engine
