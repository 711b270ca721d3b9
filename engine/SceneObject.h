#pragma once
#include "engine/Component.h"
#include "engine/Transform.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class World;

// A node of the scene: a name, an active flag, a layer, one Transform and a list of components.
class SceneObject : public Object {
public:
    ~SceneObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // Slash-separated names from the root, for messages and references.
    std::string path() const;

    bool activeSelf() const { return activeSelf_; }
    // Kept up to date as objects are switched on and off and re-parented, so reading it is free.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }
    void SetLayerRecursively(int layer);

    // A number the application may give an object to tell apart sets of objects that share one
    // world (plants laid out side by side); 0 until given. Neither inherited nor copied.
    int group() const { return group_; }
    void SetGroup(int group) { group_ = group; }

    // True for the objects of a template, which live outside the scene and never run.
    bool isTemplate() const { return isTemplate_; }

    Transform& transform() { return *transform_; }
    const Transform& transform() const { return *transform_; }
    World& world() const { return *world_; }

    // Adds a component. When the object is active in the hierarchy its Awake and OnEnable run
    // before this returns; `init` runs first, so fields can be set before Awake.
    template <class T, class... A> T& AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }
    template <class T> T& AddComponentWith(const std::function<void(T&)>& init) {
        auto component = std::make_unique<T>();
        T& ref = *component;
        init(ref);
        Attach(std::move(component));
        return ref;
    }
    // Adds an already constructed component (the scene loader and instantiation use this).
    Component& Attach(std::unique_ptr<Component> component);

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T> T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_)
                return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_)
                out.push_back(t);
        return out;
    }
    // This object first, then its ancestors.
    template <class T> T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parentObject())
            if (T* t = o->GetComponent<T>())
                return t;
        return nullptr;
    }
    // This object first, then its descendants depth first in hierarchy order.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        Visit(includeInactive, [&](const SceneObject& o) {
            found = o.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        Visit(includeInactive, [&](const SceneObject& o) {
            for (T* t : o.GetComponents<T>())
                out.push_back(t);
            return true;
        });
        return out;
    }

    SceneObject* parentObject() const;
    // A descendant by slash-separated relative path ("Slots/Slot0"), or nullptr.
    SceneObject* FindChild(std::string_view relativePath) const;

private:
    friend class World;
    friend class Transform;
    friend class DestroyQueue;
    friend class Physics;
    SceneObject(World& world, std::string name, bool isTemplate);
    // Depth-first walk; the visitor returns false to stop. Skips inactive subtrees unless asked.
    void Visit(bool includeInactive, const std::function<bool(const SceneObject&)>& visitor) const;

    World* world_;
    std::string name_;
    // Recomputes activeInHierarchy_ from the parent and passes a change down the subtree.
    void RefreshActiveInHierarchy();

    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool isTemplate_ = false;
    bool pendingDestroy_ = false;
    bool freed_ = false;
    int layer_ = 0;
    int group_ = 0;
    // Bit i clear: component i is known not to listen to trigger stays (its base callback ran), so
    // a stay passes it over unread. Set for every place not yet known; places from
    // kStayMaskBits on are always asked. Beside the flags and the list a stay reads too.
    static constexpr std::size_t kStayMaskBits = 64;
    std::uint64_t stayHearers_ = ~std::uint64_t{0};
    // What the mask leaves of the list, worked out when a stay needs it and forgotten whenever the
    // list or the mask changes: no component, exactly one (stayHearer_ at stayHearerAt_), or more.
    enum class StayHearers : std::uint8_t { Unknown, None, One, Many };
    StayHearers stayHearersKnown_ = StayHearers::Unknown;
    std::uint32_t stayHearerAt_ = 0;
    Component* stayHearer_ = nullptr;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    // After a component left the list: the bits follow the places that moved.
    void RefreshStayHearers();
    void LearnStayHearers();
};

template <class T> T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
template <class T> T* Component::GetComponentInParent() const {
    return owner_->GetComponentInParent<T>();
}
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_->GetComponentInChildren<T>(includeInactive);
}
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return owner_->GetComponentsInChildren<T>(includeInactive);
}

} // namespace engine
