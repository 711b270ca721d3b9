#include "engine/World.h"

#include "engine/Log.h"
#include "engine/PointerEvent.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

namespace engine {

namespace {
// Worlds alive now, oldest first; current() is the newest, whatever order they end in.
std::vector<World*>& LiveWorlds() {
    static std::vector<World*> worlds;
    return worlds;
}
// Tolerance for timed waits: frame times add up in floating point, and a routine asked to
// wait 1 s at 60 frames per second must not slip to the 61st frame.
constexpr double kWaitEpsilon = 1e-6;
} // namespace

World::World() : layerNames_{"Default"} {
    LiveWorlds().push_back(this);
}

World::~World() {
    tearingDown_ = true;
    // Components hear OnDisable and OnDestroy, newest first, before anything is freed, so that
    // no hook sees a half-freed scene. Indexes, not iterators: a hook may add components (they
    // never wake during teardown, so the loops skip them).
    const std::size_t count = components_.size();
    for (std::size_t i = count; i-- > 0;)
        if (Component* c = components_[i]; c && c->enabledCalled_)
            Guarded(*c, [c] {
                c->enabledCalled_ = false;
                c->OnDisable();
            });
    for (std::size_t i = count; i-- > 0;)
        if (Component* c = components_[i]; c && c->awoken_)
            Guarded(*c, [c] { c->OnDestroy(); });
    // A routine's locals may start routines as they are destroyed; those go too.
    inRoutinePass_ = true;
    for (std::size_t i = 0; i < routines_.size(); ++i)
        if (routines_[i].handle)
            std::exchange(routines_[i].handle, {}).destroy();
    routines_.clear();
    objects_.clear();
    std::erase(LiveWorlds(), this);
}

World* World::current() {
    const auto& worlds = LiveWorlds();
    return worlds.empty() ? nullptr : worlds.back();
}

template <class F> void World::Guarded(Component& component, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        LogError(e.what(), &component);
    } catch (...) {
        LogError("unknown exception", &component);
    }
}

template <class F> void World::Guarded(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        LogError(e.what());
    } catch (...) {
        LogError("unknown exception");
    }
}

SceneObject& World::MakeObject(std::string name, Transform* parent, bool isTemplate) {
    auto object = std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name), isTemplate));
    SceneObject& ref = *object;
    objects_.push_back(std::move(object));
    if (construction_)
        construction_->created_.push_back(&ref);
    auto transform = std::make_unique<Transform>();
    ref.transform_ = transform.get();
    transform->owner_ = &ref;
    ref.components_.push_back(std::move(transform));
    if (parent) {
        ref.transform_->parent_ = parent;
        parent->children_.push_back(ref.transform_);
    }
    return ref;
}

SceneObject& World::CreateObject(std::string name, Transform* parent) {
    if (parent && parent->sceneObject().isTemplate())
        return CreateTemplateObject(std::move(name), parent);
    return MakeObject(std::move(name), parent, false);
}

SceneObject& World::CreateTemplateObject(std::string name, Transform* parent) {
    return MakeObject(std::move(name), parent, true);
}

void World::RegisterTemplate(const std::string& id, SceneObject& root) {
    templates_[id] = &root;
}

SceneObject* World::FindTemplate(const std::string& id) const {
    auto it = templates_.find(id);
    return it == templates_.end() ? nullptr : it->second;
}

std::string World::TemplateId(const SceneObject& root) const {
    for (const auto& [id, object] : templates_)
        if (object == &root)
            return id;
    return {};
}

void World::OnAttached(Component& component) {
    SceneObject& object = component.sceneObject();
    if (object.isTemplate())
        return;
    component.creationIndex_ = nextCreationIndex_++;
    components_.push_back(&component);
    if (!lifecycleSuspended() && object.activeInHierarchy())
        ActivateComponent(component);
}

void World::ActivateComponent(Component& c) {
    if (c.destroyed_ || tearingDown_)
        return;
    if (!c.awoken_) {
        c.awoken_ = true;
        pendingStart_.push_back(&c);
        Guarded(c, [&c] { c.Awake(); });
        // Awake may have deactivated the object or disabled the component.
        if (!c.sceneObject().activeInHierarchy() || c.destroyed_)
            return;
    }
    if (c.enabled_ && !c.enabledCalled_) {
        c.enabledCalled_ = true;
        Guarded(c, [&c] { c.OnEnable(); });
    }
}

void World::DeactivateComponent(Component& c) {
    if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        Guarded(c, [&c] { c.OnDisable(); });
    }
    StopRoutinesOf(c);
}

void World::WakeObject(SceneObject& object) {
    // Index loop: a hook may add components to this object.
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (&c == object.transform_)
            continue;
        if (!object.activeInHierarchy())
            return;
        ActivateComponent(c);
    }
}

void World::OnActiveChanged(SceneObject& root, bool wasActive) {
    if (lifecycleSuspended() || root.isTemplate() || tearingDown_)
        return;
    const bool isActive = root.activeInHierarchy();
    if (wasActive == isActive)
        return;
    // Collect first: hooks may re-parent or create objects while we walk.
    std::vector<SceneObject*> subtree;
    std::vector<SceneObject*> stack{&root};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        if (o != &root && !o->activeSelf_)
            continue; // its state does not change with the root's
        subtree.push_back(o);
        const auto& children = o->transform_->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(&(*it)->sceneObject());
    }
    for (SceneObject* o : subtree) {
        if (isActive) {
            WakeObject(*o);
        } else {
            for (std::size_t i = 0; i < o->components_.size(); ++i) {
                // A hook may have turned it back on; its components then stay enabled.
                if (o->activeInHierarchy())
                    break;
                if (Component& c = *o->components_[i]; &c != o->transform_)
                    DeactivateComponent(c);
            }
        }
    }
}

void World::Destroy(SceneObject& object) {
    if (object.pendingDestroy_)
        return;
    object.pendingDestroy_ = true;
    destroyQueue_.push_back({&object, object.lifeToken()});
}

void World::Destroy(Component& component) {
    if (&component == component.sceneObject().transform_) {
        Destroy(component.sceneObject());
        return;
    }
    // A component of an object already on its way out goes with it; queuing it as well would
    // leave the queue pointing at freed memory once the object is gone.
    if (component.destroyed_ || component.pendingDestroy_ || component.sceneObject().pendingDestroy_)
        return;
    component.pendingDestroy_ = true;
    componentDestroyQueue_.push_back({&component, component.lifeToken()});
}

void World::QueuePointer(SceneObject& target, PointerPhase phase, const PointerEvent& event) {
    Ref<SceneObject> ref(&target);
    QueueInput([this, ref, phase, event] {
        SceneObject* o = ref.get();
        if (!o || !o->activeInHierarchy())
            return;
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (!c.isActiveAndEnabled())
                continue;
            Guarded(c, [&] {
                switch (phase) {
                case PointerPhase::Down:
                    c.OnPointerDown(event);
                    break;
                case PointerPhase::Click:
                    c.OnPointerClick(event);
                    break;
                case PointerPhase::Drag:
                    c.OnDrag(event);
                    break;
                case PointerPhase::Up:
                    c.OnPointerUp(event);
                    break;
                }
            });
        }
    });
}

void World::QueueInput(std::function<void()> action) {
    inputQueue_.push_back(std::move(action));
}

void World::AddLateSystem(std::function<void()> system) {
    lateSystems_.push_back(std::move(system));
}

void World::AddInputSystem(std::function<void()> system) {
    inputSystems_.push_back(std::move(system));
}

void World::Step(float seconds) {
    time_.unscaledDeltaTime = seconds;
    time_.deltaTime = seconds * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += seconds;
    ++time_.frameCount;

    input_.Update();
    for (std::size_t i = 0, n = inputSystems_.size(); i < n; ++i)
        Guarded([this, i] { inputSystems_[i](); });
    // Input: actions queued while running belong to the next frame.
    inputRunning_.swap(inputQueue_);
    for (auto& action : inputRunning_)
        Guarded([&action] { action(); });
    inputRunning_.clear();

    // Start of components made before this frame; those not yet active wait for their turn.
    if (!pendingStart_.empty()) {
        // They woke in activation order; Start goes by creation order.
        std::erase(pendingStart_, nullptr);
        std::sort(pendingStart_.begin(), pendingStart_.end(), [](const Component* a, const Component* b) {
            return a->creationIndex_ < b->creationIndex_;
        });
        const std::size_t count = pendingStart_.size();
        for (std::size_t i = 0; i < count; ++i) {
            Component* c = pendingStart_[i];
            if (!c || c->started_ || !c->isActiveAndEnabled())
                continue;
            c->started_ = true;
            Guarded(*c, [c] { c->Start(); });
        }
        std::erase_if(pendingStart_, [](Component* c) { return !c || c->started_; });
    }

    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c && c->started_ && c->isActiveAndEnabled())
            Guarded(*c, [c] { c->Update(); });
    }

    RunRoutines();

    // Index loop: a system may add another, which first runs next frame.
    const std::size_t systems = lateSystems_.size();
    for (std::size_t i = 0; i < systems; ++i)
        Guarded([this, i] { lateSystems_[i](); });

    RunEndOfFrameDestruction();
}

void World::SetApplicationPaused(bool paused) {
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i)
        if (Component* c = components_[i]; c && c->isActiveAndEnabled())
            Guarded(*c, [c, paused] { c->OnApplicationPause(paused); });
}

// --- routines -------------------------------------------------------------------------------

RoutineHandle World::StartRoutine(Component& owner, Routine routine) {
    Routine::Handle handle = routine.Release();
    if (!handle)
        return 0;
    if (!owner.isActiveAndEnabled() || owner.sceneObject().isTemplate()) {
        // Like a disabled component, an inactive one cannot run routines.
        LogError("Routine not started: " + owner.sceneObject().path() + " is inactive", &owner);
        handle.destroy();
        return 0;
    }
    RoutineEntry entry{++nextRoutineId_, &owner, handle, time_.frameCount, 0};
    const RoutineHandle id = entry.id;
    if (!Resume(entry))
        return id;
    routines_.push_back(entry);
    return id;
}

void World::ArmWait(RoutineEntry& entry) {
    entry.suspendedAtFrame = time_.frameCount;
    const RoutineWait& wait = entry.handle.promise().wait;
    if (wait.kind == RoutineWait::Kind::GameSeconds)
        entry.wakeTime = time_.time + wait.seconds;
    else if (wait.kind == RoutineWait::Kind::RealSeconds)
        entry.wakeTime = time_.unscaledTime + wait.seconds;
}

bool World::Resume(RoutineEntry& entry) {
    // A routine may stop itself, its component or the routine that started it while it runs;
    // those stops are noted on the running list, and the frame is freed only once it has
    // suspended again.
    const std::size_t slot = running_.size();
    running_.push_back({entry.id, entry.owner, false});
    entry.handle.resume();
    const bool stopped = running_[slot].stop;
    auto& promise = entry.handle.promise();
    if (promise.error) {
        try {
            std::rethrow_exception(promise.error);
        } catch (const std::exception& e) {
            LogError(e.what(), entry.owner);
        } catch (...) {
            LogError("unknown exception", entry.owner);
        }
        promise.error = nullptr;
    }
    if (stopped || entry.handle.done()) {
        // Still listed as running while its locals are destroyed, so a stop aimed at it from
        // their destructors is only noted.
        std::exchange(entry.handle, {}).destroy();
        running_.pop_back();
        return false;
    }
    running_.pop_back();
    ArmWait(entry);
    return true;
}

void World::RunRoutines() {
    // Routines started during this pass wait for the next frame; stopped ones are nulled and
    // swept afterwards, so the list is never reshaped under the loop.
    inRoutinePass_ = true;
    const std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count; ++i) {
        RoutineEntry& entry = routines_[i];
        if (!entry.handle || entry.suspendedAtFrame >= time_.frameCount)
            continue;
        const RoutineWait& wait = entry.handle.promise().wait;
        bool ready = true;
        switch (wait.kind) {
        case RoutineWait::Kind::NextFrame:
            break;
        case RoutineWait::Kind::GameSeconds:
            ready = time_.time + kWaitEpsilon >= entry.wakeTime;
            break;
        case RoutineWait::Kind::RealSeconds:
            ready = time_.unscaledTime + kWaitEpsilon >= entry.wakeTime;
            break;
        case RoutineWait::Kind::Until: {
            // The condition is game code: it counts as running, so a stop it makes is only
            // noted, and it may start routines (the list may move, hence the index below).
            const Component* owner = entry.owner;
            running_.push_back({entry.id, owner, false});
            bool failed = false;
            try {
                ready = !wait.until || wait.until();
            } catch (const std::exception& e) {
                LogError(e.what(), owner);
                failed = true;
            } catch (...) {
                LogError("unknown exception", owner);
                failed = true;
            }
            const bool stopped = running_.back().stop;
            running_.pop_back();
            // The code after the wait relies on the condition, so a failed check ends the routine.
            if (failed || stopped) {
                std::exchange(routines_[i].handle, {}).destroy();
                continue;
            }
            break;
        }
        }
        if (!ready)
            continue;
        // Copy: resuming may start routines, which can reallocate the list. While it runs the
        // slot keeps its handle (stops aimed at a running routine are only noted), so the
        // copy is written back whatever happened.
        RoutineEntry local = routines_[i];
        Resume(local);
        routines_[i] = local;
    }
    inRoutinePass_ = false;
    SweepRoutines();
}

void World::SweepRoutines() {
    if (!inRoutinePass_)
        std::erase_if(routines_, [](const RoutineEntry& e) { return !e.handle; });
}

void World::StopRoutine(RoutineHandle id) {
    if (id == 0)
        return;
    for (auto& r : running_)
        if (r.id == id) {
            r.stop = true;
            return;
        }
    // Destroying a frame runs its locals' destructors, which may start or stop routines: the
    // slot is emptied first and the list is walked by index, unswept, until the end.
    const bool walking = std::exchange(inRoutinePass_, true);
    for (std::size_t i = 0; i < routines_.size(); ++i)
        if (routines_[i].id == id && routines_[i].handle)
            std::exchange(routines_[i].handle, {}).destroy();
    inRoutinePass_ = walking;
    SweepRoutines();
}

void World::StopRoutinesOf(const Component& owner) {
    auto isRunning = [this](RoutineHandle id) {
        return std::any_of(running_.begin(), running_.end(),
                           [id](const RunningRoutine& r) { return r.id == id; });
    };
    for (auto& r : running_)
        if (r.owner == &owner)
            r.stop = true;
    // As in StopRoutine: locals' destructors may change the list while it is walked.
    const bool walking = std::exchange(inRoutinePass_, true);
    for (std::size_t i = 0; i < routines_.size(); ++i)
        if (RoutineEntry& r = routines_[i]; r.owner == &owner && r.handle && !isRunning(r.id))
            std::exchange(r.handle, {}).destroy();
    inRoutinePass_ = walking;
    SweepRoutines();
}

bool World::IsRoutineRunning(RoutineHandle id) const {
    for (const auto& r : running_)
        if (r.id == id)
            return !r.stop;
    return std::any_of(routines_.begin(), routines_.end(),
                       [id](const RoutineEntry& e) { return e.id == id && e.handle; });
}

// --- destruction ----------------------------------------------------------------------------

void World::DestroyComponentNow(Component& c) {
    if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        Guarded(c, [&c] { c.OnDisable(); });
    }
    if (c.awoken_)
        Guarded(c, [&c] { c.OnDestroy(); });
    StopRoutinesOf(c);
    c.destroyed_ = true;
    std::replace(components_.begin(), components_.end(), &c, static_cast<Component*>(nullptr));
    std::replace(pendingStart_.begin(), pendingStart_.end(), &c, static_cast<Component*>(nullptr));
}

void World::MarkDestroyed(SceneObject& object) {
    // The whole tree is marked before any hook runs, so that a hook destroying a component of
    // a dying ancestor does not queue it (the ancestor frees it anyway).
    object.pendingDestroy_ = true;
    for (Transform* child : object.transform_->children())
        MarkDestroyed(child->sceneObject());
}

void World::DestroyNow(SceneObject& object) {
    MarkDestroyed(object);
    // Children first, then the object itself. Hooks may add components or children to the
    // dying object; those are destroyed with it, so the loops run until nothing is left.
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
    for (auto it = templates_.begin(); it != templates_.end();)
        it = it->second == &object ? templates_.erase(it) : std::next(it);
}

void World::RunEndOfFrameDestruction() {
    if (destroyQueue_.empty() && componentDestroyQueue_.empty())
        return;
    // Hooks may destroy more; keep going until the queues are drained.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        std::vector<Doomed<Component>> components;
        components.swap(componentDestroyQueue_);
        for (const auto& [c, token] : components) {
            if (token.expired() || c->destroyed_)
                continue; // its object went first
            DestroyComponentNow(*c);
            auto& list = c->sceneObject().components_;
            std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
        std::vector<Doomed<SceneObject>> objects;
        objects.swap(destroyQueue_);
        for (const auto& [o, token] : objects)
            if (!token.expired() && !o->freed_)
                DestroyNow(*o);
        std::erase_if(objects_, [](const std::unique_ptr<SceneObject>& o) { return o->freed_; });
    }
    std::erase(components_, nullptr);
}

// --- lookup ---------------------------------------------------------------------------------

std::vector<SceneObject*> World::rootObjects() const {
    std::vector<SceneObject*> out;
    for (const auto& o : objects_)
        if (!o->isTemplate_ && !o->pendingDestroy_ && !o->transform_->parent())
            out.push_back(o.get());
    return out;
}

SceneObject* World::Find(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (const auto& o : objects_) {
        if (o->isTemplate_ || o->pendingDestroy_ || o->transform_->parent() || o->name_ != head)
            continue;
        if (slash == std::string_view::npos)
            return o.get();
        if (SceneObject* found = o->FindChild(path.substr(slash + 1)))
            return found;
    }
    return nullptr;
}

int World::LayerFromName(const std::string& name) {
    if (const int known = NameToLayer(name); known >= 0)
        return known;
    if (layerNames_.size() >= static_cast<std::size_t>(kMaxLayers))
        throw std::length_error("cannot name layer '" + name + "': all " + std::to_string(kMaxLayers) +
                                " layers are named");
    layerNames_.push_back(name);
    return static_cast<int>(layerNames_.size() - 1);
}

int World::NameToLayer(const std::string& name) const {
    auto it = std::find(layerNames_.begin(), layerNames_.end(), name);
    return it != layerNames_.end() ? static_cast<int>(it - layerNames_.begin()) : -1;
}

const std::string& World::LayerName(int layer) const {
    static const std::string none;
    return layer >= 0 && static_cast<std::size_t>(layer) < layerNames_.size() ? layerNames_[layer] : none;
}

// --- construction scopes ----------------------------------------------------------------------

World::ConstructionScope::ConstructionScope(World& world) : world_(world), outer_(world.construction_) {
    world_.construction_ = this;
}

World::ConstructionScope::~ConstructionScope() {
    if (!settled_)
        Discard();
    world_.construction_ = outer_;
}

void World::ConstructionScope::Awaken() {
    settled_ = true;
    world_.construction_ = outer_;
    if (outer_) {
        // Nested: the outer scope awakens everything together.
        outer_->created_.insert(outer_->created_.end(), created_.begin(), created_.end());
        return;
    }
    for (SceneObject* o : created_)
        if (!o->isTemplate_ && !o->pendingDestroy_ && o->activeInHierarchy())
            world_.WakeObject(*o);
}

void World::ConstructionScope::Discard() {
    settled_ = true;
    // Nothing here ever ran, so the objects are simply unlinked and freed.
    for (SceneObject* o : created_) {
        o->freed_ = true;
        for (auto& c : o->components_) {
            // A Reset or a codec may have started a routine on it.
            world_.StopRoutinesOf(*c);
            std::replace(world_.components_.begin(), world_.components_.end(), c.get(),
                         static_cast<Component*>(nullptr));
        }
        o->transform_->DetachFromParent();
        for (auto it = world_.templates_.begin(); it != world_.templates_.end();)
            it = it->second == o ? world_.templates_.erase(it) : std::next(it);
    }
    std::erase(world_.components_, nullptr);
    std::erase_if(world_.objects_, [](const std::unique_ptr<SceneObject>& o) { return o->freed_; });
    created_.clear();
}

} // namespace engine
