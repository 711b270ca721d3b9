#include "engine/World.h"

#include "engine/ComponentDispatch.h"
#include "engine/GameCode.h"
#include "engine/Log.h"
#include "engine/PointerEvent.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/ui/EventSystem.h"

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
            RunGameCode(c, [c] {
                c->enabledCalled_ = false;
                c->OnDisable();
            });
    for (std::size_t i = count; i-- > 0;)
        if (Component* c = components_[i]; c && c->awoken_)
            RunGameCode(c, [c] { c->OnDestroy(); });
    routines_.Clear();
    objects_.clear();
    std::erase(LiveWorlds(), this);
}

void World::KeepUntilTeardown(std::shared_ptr<const void> owned) {
    if (std::find(keptUntilTeardown_.begin(), keptUntilTeardown_.end(), owned) == keptUntilTeardown_.end())
        keptUntilTeardown_.push_back(std::move(owned));
}

World* World::current() {
    const auto& worlds = LiveWorlds();
    return worlds.empty() ? nullptr : worlds.back();
}

std::size_t World::NewTypeSearchSlot() {
    static std::size_t next = 0;
    return next++;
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
        ref.activeInHierarchy_ = parent->sceneObject().activeInHierarchy_;
    }
    ref.transform_->RefreshActiveAndEnabled();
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
    components_.Insert(component);
    NoteJoined(component);
    if (!lifecycleSuspended() && object.activeInHierarchy())
        ActivateComponent(component);
}

void World::ActivateComponent(Component& c) {
    if (c.destroyed_ || tearingDown_)
        return;
    if (!c.awoken_) {
        c.awoken_ = true;
        RunGameCode(&c, [&c] { c.Awake(); });
        // Awake may have deactivated the object or disabled the component.
        if (!c.sceneObject().activeInHierarchy() || c.destroyed_)
            return;
    }
    if (c.enabled_ && !c.enabledCalled_) {
        c.enabledCalled_ = true;
        QueueStart(c);
        RunGameCode(&c, [&c] { c.OnEnable(); });
    }
}

void World::QueueStart(Component& c) {
    // A component switched off before its turn stays listed until the next start phase, which
    // drops it; switched on again, it is listed anew.
    if (c.started_ || c.startQueued_)
        return;
    c.startQueued_ = true;
    if (startPhase_)
        startDeferred_.push_back(&c);
    else
        startList_.Insert(c);
}

void World::DeactivateComponent(Component& c) {
    if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        RunGameCode(&c, [&c] { c.OnDisable(); });
    }
    routines_.StopForDisable(c);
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
    // Collect first: hooks may re-parent or create objects while we walk. The buffers are
    // reused, so switching pooled items on and off allocates nothing.
    if (subtreeBuffers_.size() <= subtreeDepth_)
        subtreeBuffers_.emplace_back();
    std::vector<SceneObject*>& subtree = subtreeBuffers_[subtreeDepth_];
    subtree.clear();
    CollectSubtree(root, root, subtree);
    struct Depth {
        std::size_t& depth;
        explicit Depth(std::size_t& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    } depth(subtreeDepth_);
    for (std::size_t k = 0; k < subtree.size(); ++k) {
        SceneObject* o = subtree[k];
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

void World::CollectSubtree(SceneObject& o, SceneObject& root, std::vector<SceneObject*>& out) {
    if (&o != &root && !o.activeSelf_)
        return; // its state does not change with the root's
    out.push_back(&o);
    for (Transform* child : o.transform_->children())
        CollectSubtree(child->sceneObject(), root, out);
}

void World::Destroy(SceneObject& object) {
    destroyQueue_.Add(object);
}

void World::Destroy(Component& component) {
    destroyQueue_.Add(component);
}

void World::QueuePointer(SceneObject& target, PointerPhase phase, const PointerEvent& event) {
    Ref<SceneObject> ref(&target);
    QueueInput([ref, phase, event] {
        SceneObject* o = ref.get();
        if (!o || !o->activeInHierarchy())
            return;
        SendPointer(*o, phase, event);
    });
}

void World::QueueInput(std::function<void()> action) {
    inputQueue_.push_back(std::move(action));
}

void World::AddLateSystem(std::function<void()> system) {
    lateSystems_.push_back(std::move(system));
}

void World::AddEndOfFrameSystem(std::function<void()> system) {
    endOfFrameSystems_.push_back(std::move(system));
}

void World::AddPauseSystem(std::function<void(bool)> system) {
    pauseSystems_.push_back(std::move(system));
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
        RunGameCode(nullptr, [this, i] { inputSystems_[i](); });
    // Input: actions queued while running belong to the next frame.
    inputRunning_.swap(inputQueue_);
    for (auto& action : inputRunning_)
        RunGameCode(nullptr, [&action] { action(); });
    inputRunning_.clear();

    RunStarts();
    RunUpdates();

    routines_.Run();

    // Index loop: a system may add another, which first runs next frame.
    const std::size_t systems = lateSystems_.size();
    for (std::size_t i = 0; i < systems; ++i)
        RunGameCode(nullptr, [this, i] { lateSystems_[i](); });

    destroyQueue_.Run();

    const std::size_t endSystems = endOfFrameSystems_.size();
    for (std::size_t i = 0; i < endSystems; ++i)
        RunGameCode(nullptr, [this, i] { endOfFrameSystems_[i](); });

    if (!afterFrame_.empty()) {
        // Taken first: an action that steps the world must not find itself queued again.
        std::vector<std::function<void()>> actions;
        actions.swap(afterFrame_);
        for (auto& action : actions)
            RunGameCode(nullptr, [&action] { action(); });
    }
}

void World::RunAfterFrame(std::function<void()> action) {
    afterFrame_.push_back(std::move(action));
}

void World::RunStarts() {
    // Start of components made before this frame, in creation order (the list is kept sorted).
    // Those switched off meanwhile leave the list; those queued by a Start wait for the next frame.
    if (startList_.empty())
        return;
    startPhase_ = true;
    for (std::size_t i = 0; i < startList_.size(); ++i) {
        Component* c = startList_[i];
        if (!c)
            continue;
        c->startQueued_ = false;
        if (c->started_ || !c->isActiveAndEnabled())
            continue;
        c->started_ = true;
        RunGameCode(c, [c] { c->Start(); });
        updaters_.Insert(*c);
    }
    startList_.Clear();
    startPhase_ = false;
    for (Component* c : startDeferred_)
        startList_.Insert(*c);
    startDeferred_.clear();
}

void World::RunUpdates() {
    // Components are added to the list only by the start phase, so it keeps its length here.
    const std::size_t count = updaters_.size();
    bool dropped = false;
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = updaters_[i];
        if (!c || !c->isActiveAndEnabled())
            continue;
        RunGameCode(c, [c] { c->Update(); });
        if (c->updateInherited_) {
            updaters_.EmptySlot(i);
            dropped = true;
        }
    }
    if (dropped)
        updaters_.Compact();
}

void World::SetApplicationPaused(bool paused) {
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i)
        if (Component* c = components_[i]; c && c->isActiveAndEnabled())
            RunGameCode(c, [c, paused] { c->OnApplicationPause(paused); });
    const std::size_t systems = pauseSystems_.size();
    for (std::size_t i = 0; i < systems; ++i)
        RunGameCode(nullptr, [this, i, paused] { pauseSystems_[i](paused); });
}

// --- routines -------------------------------------------------------------------------------

RoutineHandle World::StartRoutine(Component& owner, Routine routine, RoutineLifetime lifetime) {
    Routine::Handle handle = routine.Release();
    if (!handle)
        return 0;
    if (!owner.isActiveAndEnabled() || owner.sceneObject().isTemplate()) {
        // Like a disabled component, an inactive one cannot run routines.
        LogError("Routine not started: " + owner.sceneObject().path() + " is inactive", &owner);
        handle.destroy();
        return 0;
    }
    return routines_.Start(owner, handle, lifetime);
}

// --- destruction ----------------------------------------------------------------------------

void World::NoteJoined(Component& c) {
    for (TypeSearch& search : typeSearches_) {
        if (!search.made)
            continue;
        if (void* t = search.cast(&c)) {
            // In creation order, as the component list: a new component is the newest.
            auto at = search.found.end();
            if (!search.found.empty() && search.found.back().first->creationIndex_ > c.creationIndex_)
                at = std::lower_bound(search.found.begin(), search.found.end(), c.creationIndex_,
                                      [](const auto& entry, std::uint64_t order) {
                                          return entry.first->creationIndex_ < order;
                                      });
            search.found.insert(at, {&c, t});
        }
    }
}

void World::NoteLeft(Component& c) {
    for (TypeSearch& search : typeSearches_)
        if (search.made && search.cast(&c))
            std::erase_if(search.found, [&c](const auto& entry) { return entry.first == &c; });
}

void World::Unlist(Component& c) {
    if (components_.Remove(c))
        NoteLeft(c);
}

void World::ForgetComponent(Component& c) {
    Unlist(c);
    if (c.started_)
        updaters_.Remove(c);
    if (c.startQueued_) {
        c.startQueued_ = false;
        startList_.Remove(c);
        std::erase(startDeferred_, &c);
    }
}

void World::ForgetTemplate(const SceneObject& object) {
    for (auto it = templates_.begin(); it != templates_.end();)
        it = it->second == &object ? templates_.erase(it) : std::next(it);
}

void World::EraseFreedObjects() {
    std::erase_if(objects_, [](const std::unique_ptr<SceneObject>& o) { return o->freed_; });
}

void World::CompactComponentLists() {
    components_.Compact();
    updaters_.Compact();
    startList_.Compact();
    renderers_.Compact();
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
    // Nothing here ever ran, so the objects are simply unlinked and freed. Each step is one pass over
    // the world's lists, not one per object: a refused scene may hold a great many objects.
    for (SceneObject* o : created_)
        o->freed_ = true;
    for (SceneObject* o : created_) {
        // A Reset or a codec may have started a routine on it.
        for (auto& c : o->components_) {
            world_.routines_.StopAllOf(*c);
            world_.Unlist(*c);
        }
        // A child of an object freed with it leaves with its parent.
        if (Transform* parent = o->transform_->parent(); parent && !parent->sceneObject().freed_)
            o->transform_->DetachFromParent();
    }
    // Only the full list: these never started or queued, and the other lists may be mid-pass.
    world_.components_.Compact();
    std::erase_if(world_.templates_, [](const auto& entry) { return entry.second->freed_; });
    std::erase_if(world_.objects_, [](const std::unique_ptr<SceneObject>& o) { return o->freed_; });
    created_.clear();
}

} // namespace engine
