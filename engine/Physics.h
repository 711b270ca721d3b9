#pragma once
#include "engine/Collider.h"
#include "engine/Ray.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace engine {

class World;
class PointerRouter;

// One bit per layer index; a world names at most World::kMaxLayers layers, so every index it
// can name has a bit.
using LayerMask = std::uint32_t;

// The colliders of one world: raycasts, trigger detection in the frame's late phase, and the
// routing of the first pointer to world objects in its input phase.
class Physics {
public:
    static constexpr LayerMask kAllLayers = ~LayerMask{0};
    // The mask holding only `layer`; empty for an index outside 0..31.
    static LayerMask LayerBit(int layer);
    static bool InMask(int layer, LayerMask mask) { return (LayerBit(layer) & mask) != 0; }

    static Physics& Of(World& world);
    ~Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    // The nearest collider on a layer of `mask` that the ray hits within maxDistance; ties go
    // to the collider enabled first. Triggers are hit too unless hitTriggers is false.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = std::numeric_limits<float>::infinity(),
                 LayerMask mask = kAllLayers, bool hitTriggers = true) const;

    std::size_t colliderCount() const { return colliders_.size(); }
    PointerRouter& pointerRouter() { return *router_; }

private:
    friend class Collider;
    explicit Physics(World& world);
    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void DetectTriggers();

    struct Entry {
        Collider* collider;
        Bounds bounds;
    };
    struct Contact {
        Collider* a; // the one registered first
        Collider* b;
        std::uint64_t registrationA;
        std::uint64_t registrationB;
        bool operator<(const Contact& o) const {
            return registrationA != o.registrationA ? registrationA < o.registrationA
                                                    : registrationB < o.registrationB;
        }
    };
    enum class TriggerPhase { Enter, Stay, Exit };
    struct TriggerEvent {
        TriggerPhase phase;
        Contact contact;
    };
    bool Current(const Contact& c) const;
    void Send(TriggerPhase phase, Collider& receiver, Collider& other);
    void SendBoth(TriggerPhase phase, const Contact& c);
    static bool Excluded(const Collider& a, const Collider& b);

    World& world_;
    std::unique_ptr<PointerRouter> router_;
    std::vector<Collider*> colliders_; // in registration order
    std::uint64_t nextRegistration_ = 1;
    // Trigger detection buffers, kept between frames.
    std::vector<Entry> entries_;    // the colliders again, sorted by bounds.min.x at each detection
    std::vector<Contact> contacts_; // overlapping since the last detection, sorted
    std::vector<Contact> found_;
    std::vector<TriggerEvent> events_;
};

} // namespace engine
