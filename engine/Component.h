#pragma once
#include "engine/Object.h"
#include "engine/PointerEvent.h"
#include "engine/Routine.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class SceneObject;
class Transform;
class World;
class Collider;
class LoadCheck;
struct Time;

// Base of every behaviour attached to a scene object. The world calls the virtual hooks at
// the moments its frame order promises; see docs/ARCHITECTURE.md, "The frame".
class Component : public Object {
public:
    ~Component() override;

    SceneObject& sceneObject() const { return *owner_; }
    Transform& transform() const;
    World& world() const;
    const Time& time() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Kept up to date by every change of its three parts, so that the frame loop asks the component
    // alone and does not visit its object.
    bool isActiveAndEnabled() const { return activeAndEnabled_; }

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInParent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // Starts a routine: it runs at once up to its first wait, then once per frame after every
    // Update. It ends when it returns, when stopped, or when this component is disabled,
    // destroyed or its object deactivated.
    RoutineHandle StartRoutine(Routine routine);
    // The same, for a move that must finish even when this component is switched off meanwhile:
    // neither disabling it nor deactivating its object ends the routine, only a stop or the
    // destruction of the component (alone or with its object). It must be started while active.
    RoutineHandle StartRoutineUntilDestroyed(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineHandle handle) const;

    // The registered type name (for messages and dumps); empty for unregistered types.
    const std::string& typeName() const;

    // Lifecycle hooks.
    // Editor reset hook: the scene loader calls it before reading the file's fields, so what
    // it sets is the default for fields the file leaves out.
    virtual void Reset() {}
    // Load check: the scene loader calls it once every field of the file is read; a type refuses
    // values it cannot run with here (check.Fail), so bad data stops the load with one message
    // instead of failing frame after frame.
    virtual void Validate(LoadCheck& /*check*/) const {}
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // Only components that override Update stay in the frame's update list: this one takes its
    // component out at its first call (so an override must not call it).
    virtual void Update() { updateInherited_ = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}

    // Pointer callbacks, sent to the components of the object the pointer hit.
    // True for components that act on presses (controls): what a touch area check counts.
    virtual bool takesPointer() const { return false; }
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerClick(const PointerEvent&) {} // released after a click
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}

    // Trigger callbacks, sent when another collider enters, stays in or leaves this object's trigger.
    virtual void OnTriggerEnter(Collider&) {}
    // Like Update, the base marks its component as one that need not hear a stay again (so an
    // override must not call it).
    virtual void OnTriggerStay(Collider&) { triggerStayInherited_ = true; }
    virtual void OnTriggerExit(Collider&) {}

protected:
    Component() = default;

private:
    friend class SceneObject;
    friend class World;
    friend class DestroyQueue;
    friend class ComponentList;
    friend class Physics;
    void RefreshActiveAndEnabled();
    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool pendingDestroy_ = false; // Destroy was called; takes effect at the end of the frame
    bool destroyed_ = false;
    bool activeAndEnabled_ = false;     // enabled_ && !destroyed_ && owner_->activeInHierarchy()
    bool startQueued_ = false;          // listed to start at the next start phase
    bool updateInherited_ = false;      // the base Update ran: nothing to call each frame
    bool triggerStayInherited_ = false; // the base OnTriggerStay ran: nothing to call on a stay
    std::uint64_t creationIndex_ = 0;   // order of joining the live scene
};

} // namespace engine
