#pragma once
#include "engine/ComponentList.h"
#include "engine/DestroyQueue.h"
#include "engine/Input.h"
#include "engine/Routine.h"
#include "engine/RoutineScheduler.h"
#include "engine/Time.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

class Component;
class EventSystem;
class SceneObject;
class Transform;
struct PointerEvent;

enum class PointerPhase { Down, Click, Drag, Up };

// The live scene, its templates and its frame loop. One world runs at a time; World::current()
// is the most recently made one that is still alive.
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* current();

    // A new, active, empty object under `parent` (nullptr: at the root).
    SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
    // An object of a template tree: it never runs; Instantiate copies it into the scene.
    SceneObject& CreateTemplateObject(std::string name, Transform* parent = nullptr);
    void RegisterTemplate(const std::string& id, SceneObject& root);
    SceneObject* FindTemplate(const std::string& id) const;
    // The id a template root is registered under; empty for anything else.
    std::string TemplateId(const SceneObject& root) const;

    // Copies a template or a live object, with every registered component and field, under
    // `parent`. References that point inside the copied tree are remapped to the copies.
    SceneObject& Instantiate(const SceneObject& source, Transform* parent = nullptr);

    // Takes effect at the end of the current (or next) frame; until then the target stays readable.
    void Destroy(SceneObject& object);
    void Destroy(Component& component);

    // One frame of `seconds` real time: input, Start, Update, routines, late systems, destruction.
    void Step(float seconds);
    void SetApplicationPaused(bool paused);

    Time& time() { return time_; }
    const Time& time() const { return time_; }

    // This frame's touches; feed raw events through input().source().
    Input& input() { return input_; }
    const Input& input() const { return input_; }

    // Pointer input for the next frame's input phase: calls the matching callback of every
    // active, enabled component of the object.
    void QueuePointer(SceneObject& target, PointerPhase phase, const PointerEvent& event);
    // Runs during the next frame's input phase (input back ends use this).
    void QueueInput(std::function<void()> action);
    // Called once per frame after routines, before destruction (trigger detection lives here).
    void AddLateSystem(std::function<void()> system);
    // Called once per frame at its very end, after end-of-frame destruction (the save of what
    // changed lives here). A system added while they run first runs next
    // frame. Pausing or stopping the application does not call them: a system that must also
    // act then (the saver) adds a pause system too.
    void AddEndOfFrameSystem(std::function<void()> system);
    // Runs once, at the end of the current frame after the end-of-frame systems (or at the end of the
    // next one when called between frames), outside every frame phase: it may step the world itself
    // (a run ahead over time that passed without frames). Actions queued by one run after the next
    // frame.
    void RunAfterFrame(std::function<void()> action);
    // Called by SetApplicationPaused after every component's OnApplicationPause, so that what
    // those hooks changed is seen (the saver writes it at once).
    void AddPauseSystem(std::function<void(bool paused)> system);
    // Called once per frame in the input phase, right after the touches are built and before
    // queued input actions (pointer routing lives here).
    void AddInputSystem(std::function<void()> system);

    // The enabled renderers of active objects, in creation order (what there is to draw); a
    // slot is nullptr where one left during the frame.
    const ComponentList& renderers() const { return renderers_; }

    // All live components of a type, in creation order.
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    template <class T> T* FindObjectOfType(bool includeInactive = false) const {
        auto all = FindObjectsOfType<T>(includeInactive);
        return all.empty() ? nullptr : all.front();
    }
    // A live object by slash-separated path from the root ("Map/Zone/Slot0").
    SceneObject* Find(std::string_view path) const;
    std::vector<SceneObject*> rootObjects() const;

    // Layer masks have one bit per layer, so a world names at most this many.
    static constexpr int kMaxLayers = 32;
    // The layer of a name, naming a new one when it is unknown; throws std::length_error
    // when all kMaxLayers are named.
    int LayerFromName(const std::string& name);
    // The layer of a name, or -1 when the world does not know it.
    int NameToLayer(const std::string& name) const;
    const std::string& LayerName(int layer) const;
    std::size_t layerCount() const { return layerNames_.size(); }

    // Scene loading and instantiation build whole trees before any of it runs. Inside a
    // construction scope, adding components and activating objects runs no lifecycle hook;
    // Awaken then runs Awake/OnEnable over the built objects in creation order, and Discard
    // removes them as if they had never existed.
    class ConstructionScope {
    public:
        explicit ConstructionScope(World& world);
        ~ConstructionScope();
        ConstructionScope(const ConstructionScope&) = delete;
        ConstructionScope& operator=(const ConstructionScope&) = delete;
        const std::vector<SceneObject*>& created() const { return created_; }
        void Awaken();
        void Discard();

    private:
        friend class World;
        World& world_;
        ConstructionScope* outer_;
        std::vector<SceneObject*> created_;
        bool settled_ = false;
    };

    // The interface's canvases, hit test and pointer state.
    EventSystem& eventSystem();

    // Holds `owned` until this world's teardown has ended, after every component's last hook
    // (the asset library shares its assets this way). Holding the same thing again is harmless.
    void KeepUntilTeardown(std::shared_ptr<const void> owned);

    std::size_t objectCount() const { return objects_.size(); }
    // What the frame loop walks: components whose Update is called (those that override it and
    // have started), and those waiting for their Start.
    std::size_t updateListSize() const { return updaters_.size(); }
    std::size_t startListSize() const { return startList_.size() + startDeferred_.size(); }
    std::size_t routineCount() const { return routines_.count(); }

private:
    friend class SceneObject;
    friend class Component;
    friend class Transform;
    friend class DestroyQueue;
    friend class Renderer;

    SceneObject& MakeObject(std::string name, Transform* parent, bool isTemplate);
    void OnAttached(Component& component);
    void OnActiveChanged(SceneObject& root, bool wasActive);
    void ActivateComponent(Component& component);
    void DeactivateComponent(Component& component);
    void WakeObject(SceneObject& object);
    // Lists an awoken, active and enabled component for the next start phase.
    void QueueStart(Component& component);
    void RunStarts();
    void RunUpdates();
    void CollectSubtree(SceneObject& object, SceneObject& root, std::vector<SceneObject*>& out);
    bool lifecycleSuspended() const { return construction_ != nullptr; }

    RoutineHandle StartRoutine(Component& owner, Routine routine, RoutineLifetime lifetime);

    // Bookkeeping for the destroy queue: a destroyed component leaves the frame's lists (the
    // slots are emptied now and compacted once the queue is drained), a freed object leaves the
    // templates and the object list.
    void ForgetComponent(Component& component);
    void ForgetTemplate(const SceneObject& object);
    void EraseFreedObjects();
    void CompactComponentLists();

    // The first member, so the last freed: after the teardown and every other member.
    std::vector<std::shared_ptr<const void>> keptUntilTeardown_;
    Time time_;
    Input input_;
    RoutineScheduler routines_{time_};
    DestroyQueue destroyQueue_{*this};
    std::vector<std::unique_ptr<SceneObject>> objects_; // creation order
    ComponentList components_;                          // every live component
    ComponentList updaters_;                            // started, and Update not known to be the base one
    ComponentList startList_;                           // waiting for Start
    ComponentList renderers_;                           // enabled renderers
    std::vector<Component*> startDeferred_;             // queued while the start phase runs: next frame
    bool startPhase_ = false;
    // OnActiveChanged nests (a hook may switch other objects); one buffer per depth.
    std::deque<std::vector<SceneObject*>> subtreeBuffers_;
    std::size_t subtreeDepth_ = 0;
    std::vector<std::function<void()>> inputQueue_;
    std::vector<std::function<void()>> inputRunning_;
    std::vector<std::function<void()>> lateSystems_;
    std::vector<std::function<void()>> endOfFrameSystems_;
    std::vector<std::function<void(bool)>> pauseSystems_;
    std::vector<std::function<void()>> afterFrame_;
    std::vector<std::function<void()>> inputSystems_;
    std::unordered_map<std::string, SceneObject*> templates_;
    std::vector<std::string> layerNames_;
    ConstructionScope* construction_ = nullptr;
    std::uint64_t nextCreationIndex_ = 0;
    bool tearingDown_ = false;
    // Instantiate calls in progress, one inside another's Awake.
    static constexpr int kMaxInstantiateDepth = 64;
    int instantiateDepth_ = 0;
    std::unique_ptr<EventSystem> eventSystem_;
    // What FindObjectsOfType found for each type asked, in list order. The first search of a type
    // casts every live component; from then on a component that joins or leaves the world is cast
    // once for each type searched so far, and the lists follow: game code and tools search often,
    // and components come and go in most frames (pop-ups, pooled items).
    struct TypeSearch {
        bool made = false;
        void* (*cast)(Component*) = nullptr;             // the T* a component is, or null
        std::vector<std::pair<Component*, void*>> found; // the component and the T* it is
    };
    void NoteJoined(Component& c);
    void NoteLeft(Component& c);
    // Takes a component off the component list and out of the type searches.
    void Unlist(Component& c);
    static std::size_t NewTypeSearchSlot();
    template <class T> static std::size_t TypeSearchSlot() {
        static const std::size_t slot = NewTypeSearchSlot();
        return slot;
    }
    mutable std::vector<TypeSearch> typeSearches_;
};

} // namespace engine

#include "engine/SceneObject.h"

namespace engine {
template <class T> std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
    const std::size_t slot = TypeSearchSlot<T>();
    if (typeSearches_.size() <= slot)
        typeSearches_.resize(slot + 1);
    TypeSearch& search = typeSearches_[slot];
    if (!search.made) {
        search.cast = [](Component* c) -> void* {
            return const_cast<std::remove_cv_t<T>*>(dynamic_cast<T*>(c));
        };
        for (std::size_t i = 0; i < components_.size(); ++i)
            if (Component* c = components_[i])
                if (void* t = search.cast(c))
                    search.found.emplace_back(c, t);
        search.made = true;
    }
    std::vector<T*> out;
    for (const auto& [c, t] : search.found)
        if (includeInactive || c->sceneObject().activeInHierarchy())
            out.push_back(static_cast<T*>(t));
    return out;
}
} // namespace engine
