#pragma once
#include <memory>
#include <vector>

namespace engine {

class Component;
class SceneObject;
class World;

// Objects and components whose destruction was asked for: they stay readable until the end of
// the frame, when the world drains the queue (hooks that destroy more are drained too).
class DestroyQueue {
public:
    explicit DestroyQueue(World& world) : world_(world) {}
    DestroyQueue(const DestroyQueue&) = delete;
    DestroyQueue& operator=(const DestroyQueue&) = delete;

    void Add(SceneObject& object);
    void Add(Component& component);
    bool empty() const { return objects_.empty() && components_.empty(); }

    // End of the frame: OnDisable and OnDestroy of everything queued, then it is freed.
    void Run();

    // The lifecycle end of one component: OnDisable if enabled, OnDestroy if awoken, its
    // routines stopped and the world's lists cleared of it. The caller frees it.
    void DestroyComponentNow(Component& component);

private:
    // Children first, then the object itself.
    void DestroyNow(SceneObject& object);
    void MarkDestroyed(SceneObject& object);

    // The life token tells whether a hook has freed the target in the meantime (for instance
    // with an ancestor destroyed in the same pass).
    template <class T> struct Doomed {
        T* target;
        std::weak_ptr<void> token;
    };

    World& world_;
    std::vector<Doomed<SceneObject>> objects_;
    std::vector<Doomed<Component>> components_;
    std::vector<Doomed<SceneObject>> drainingObjects_;
    std::vector<Doomed<Component>> drainingComponents_;
};

} // namespace engine
