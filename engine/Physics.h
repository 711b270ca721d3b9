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
        int x0 = 0, z0 = 0, x1 = 0, z1 = 0; // the grid cells it covers, inclusive
        bool oversize = false;              // too large (or too far) for the grid: checked apart
    };
    // A hash grid over the ground plane (x, z) holding every collider's cells, rebuilt at each
    // detection, so that a trigger meets only what lies near it.
    struct GridSlot {
        std::int64_t key;
        int head; // first item in the cell, or -1 for an empty slot
    };
    struct GridItem {
        int entry;
        int next;
    };
    void BuildGrid();
    int FindCell(std::int64_t key) const;
    void AddPair(const Entry& p, const Entry& q);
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
    std::vector<Entry> entries_; // the colliders again, in registration order
    std::vector<GridSlot> grid_; // open addressing, a power of two long
    std::vector<GridItem> gridItems_;
    std::vector<int> oversize_;
    std::vector<Contact> contacts_; // overlapping since the last detection, sorted
    std::vector<Contact> found_;
    std::vector<TriggerEvent> events_;
};

} // namespace engine
