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
class SceneObject;
class Transform;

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
    friend class Transform;
    explicit Physics(World& world);
    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void DetectTriggers();
    // A transform's pose changed: its colliders are looked at in the next detection.
    static void PoseChanged(const Transform& transform);
    // A transform goes before its colliders: they no longer reach it.
    static void ForgetTransform(Transform& transform);
    // Takes a collider off its transform's chain.
    static void Unchain(Collider& collider);
    // Lists the place for the next detection (once).
    void Queue(int slot);

    // A registered collider, at a place that stays its own while it is registered.
    struct Entry {
        Collider* collider = nullptr; // null for a free place
        const Transform* transform = nullptr;
        Bounds bounds;
        int x0 = 0, z0 = 0, x1 = 0, z1 = 0; // the grid cells it is listed in, inclusive
        bool oversize = false;              // too large (or too far) for the grid: checked apart
        bool inGrid = false;                // listed in cells x0..x1, z0..z1 (or among the oversize)
        bool fresh = true;                  // registered since the last detection
        bool moved = false;                 // its volume or role changed in this detection
    };
    // What the detection compares at every place in every frame, kept apart and small: the
    // fields a script may set directly, as the collider's volume was last worked out from them.
    struct Watch {
        const Collider* collider = nullptr; // null for a free place
        glm::vec3 center{0.0f};
        glm::vec3 extent{0.0f};
        bool sphere = false;  // which of the shapes' sizes make its extent
        bool trigger = false; // isTrigger as last seen (counted in triggers_)
        bool shaped = false;  // center and extent hold what the volume was made from
        bool queued = false;  // listed in queued_ for the next detection
    };
    // A hash grid over the ground plane (x, z) listing every collider in the cells it covers. It is
    // kept between frames: a collider is moved to other cells only when its cells change, so that a
    // frame costs what moved in it.
    struct GridSlot {
        std::int64_t key = 0;
        int head = -1; // the cell's first item, or -1
        bool used = false;
    };
    struct GridItem {
        int entry;
        int next; // in its cell, or in the free list
    };
    static bool SameExtent(const Collider& c, const Watch& w);
    int FindSlot(std::int64_t key) const;
    GridSlot& CellAt(int x, int z);
    int CellHead(int x, int z) const;
    void Place(int slot);   // into the grid (or the oversize list) by its bounds
    void Unplace(int slot); // out of them again
    // Tests the pair of the two places when it has a trigger and was not met from the other side.
    void TestAgainst(int slot, int other);
    struct Contact {
        Collider* a; // the one registered first
        Collider* b;
        std::uint64_t registrationA;
        std::uint64_t registrationB;
        // Their objects, which a stay reaches without reading the colliders.
        SceneObject* objectA;
        SceneObject* objectB;
        bool operator<(const Contact& o) const {
            return registrationA != o.registrationA ? registrationA < o.registrationA
                                                    : registrationB < o.registrationB;
        }
        bool operator==(const Contact& o) const {
            return registrationA == o.registrationA && registrationB == o.registrationB;
        }
    };
    enum class TriggerPhase { Enter, Stay, Exit };
    struct TriggerEvent {
        TriggerPhase phase;
        Contact contact;
    };
    // Ended by a handler while the pass that found it goes on: kept in place until the pass ends.
    static bool Dead(const Contact& c) { return c.registrationA == 0; }
    bool Current(const Contact& c) const;
    bool Moved(const Collider& c) const;
    void Send(TriggerPhase phase, Collider& receiver, Collider& other);
    static void SendStay(SceneObject& receiver, Collider& other);
    void SendBoth(TriggerPhase phase, const Contact& c);
    // After the callbacks of a detection: the pairs that handlers ended leave the list.
    void EndDispatch();
    static bool Excluded(const Collider& a, const Collider& b);
    // The pairs tested this frame, by their registrations: open addressing over tested_.
    void IndexTested();
    int FindTested(const Contact& c) const;

    World& world_;
    std::unique_ptr<PointerRouter> router_;
    std::vector<Collider*> colliders_; // in registration order
    std::uint64_t nextRegistration_ = 1;
    // Trigger detection state, kept between frames.
    std::vector<Entry> entries_;
    std::vector<Watch> watches_; // by place, beside entries_
    std::vector<int> freeSlots_;
    std::vector<GridSlot> grid_; // open addressing, a power of two long
    std::size_t usedCells_ = 0;
    std::vector<GridItem> gridItems_;
    int freeItem_ = -1;
    std::vector<int> oversize_;
    std::vector<int> queued_;       // places to look at in the next detection (may repeat)
    std::size_t triggers_ = 0;      // registered colliders whose `trigger` is set
    bool dispatching_ = false;      // trigger callbacks are running
    std::size_t deadContacts_ = 0;  // contacts ended while dispatching_
    std::vector<int> moved_;        // the places whose collider moved in this detection
    std::vector<Contact> contacts_; // overlapping since the last detection, sorted
    std::vector<Contact> tested_;   // overlapping pairs with a moved side, found this frame
    std::vector<char> testedKept_;  // per tested pair: it was a contact already
    std::vector<int> testedIndex_;  // open addressing over tested_, a power of two long
    std::vector<char> contactKept_; // per contact of the last frame: it goes on
    std::vector<Contact> entered_;
    std::vector<Contact> next_;
    std::vector<TriggerEvent> events_;
};

} // namespace engine
