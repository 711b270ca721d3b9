#include "engine/Physics.h"

#include "engine/ComponentDispatch.h"
#include "engine/PointerRouter.h"
#include "engine/SceneObject.h"
#include "engine/World.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace engine {

namespace {
std::unordered_map<const World*, Physics*>& Instances() {
    static std::unordered_map<const World*, Physics*> instances;
    return instances;
}

bool BoundsOverlap(const Bounds& a, const Bounds& b) {
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
           a.min.z <= b.max.z && b.min.z <= a.max.z;
}

// Grid cells are this many world units wide; a collider covering more cells than the limit (the
// ground, say) is kept apart and checked against every trigger.
constexpr float kCellSize = 2.0f;
constexpr long kMaxCellsPerCollider = 64;
constexpr float kGridReach = 1e6f; // beyond this distance from the origin, apart as well

int Cell(float v) {
    return static_cast<int>(std::floor(v / kCellSize));
}
std::int64_t CellKey(int x, int z) {
    return (static_cast<std::int64_t>(x) << 32) | static_cast<std::uint32_t>(z);
}
std::size_t CellHash(std::int64_t key) {
    // Mixes every bit of both cell coordinates into the low bits that pick the slot.
    auto h = static_cast<std::uint64_t>(key);
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::size_t>(h ^ (h >> 31));
}
} // namespace

LayerMask Physics::LayerBit(int layer) {
    return layer >= 0 && layer < World::kMaxLayers ? LayerMask{1} << layer : LayerMask{0};
}

Physics& Physics::Of(World& world) {
    auto& instances = Instances();
    if (auto it = instances.find(&world); it != instances.end())
        return *it->second;
    // The world's systems own it, so it outlives every component of the world.
    std::shared_ptr<Physics> owned(new Physics(world));
    instances[&world] = owned.get();
    world.AddInputSystem([owned] { owned->router_->Route(); });
    world.AddLateSystem([owned] { owned->DetectTriggers(); });
    return *owned;
}

Physics::Physics(World& world) : world_(world), router_(std::make_unique<PointerRouter>(world, *this)) {}

Physics::~Physics() {
    for (Collider* c : colliders_)
        c->physics_ = nullptr;
    Instances().erase(&world_);
}

void Physics::Register(Collider& collider) {
    if (collider.physics_)
        return;
    collider.physics_ = this;
    collider.registration_ = nextRegistration_++;
    colliders_.push_back(&collider);
    entries_.push_back({&collider, {}});
}

void Physics::Unregister(Collider& collider) {
    if (collider.physics_ != this)
        return;
    collider.physics_ = nullptr;
    std::erase(colliders_, &collider);
    std::erase_if(entries_, [&](const Entry& e) { return e.collider == &collider; });
    // Its overlaps end now, while both sides can still hear it (a destroyed object is freed
    // right after). Taken out first, so that a handler cannot reach them again.
    std::vector<Contact> ended;
    std::erase_if(contacts_, [&](const Contact& c) {
        if (c.a != &collider && c.b != &collider)
            return false;
        ended.push_back(c);
        return true;
    });
    for (const Contact& c : ended)
        SendBoth(TriggerPhase::Exit, c);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask,
                      bool hitTriggers) const {
    Ray unit = ray;
    const float length = glm::length(ray.direction);
    if (!(length > 0.0f) || !(maxDistance >= 0.0f))
        return false;
    unit.direction /= length;
    bool found = false;
    RaycastHit candidate;
    for (const Collider* c : colliders_) {
        if ((!hitTriggers && c->isTrigger) || !InMask(c->layer(), mask))
            continue;
        if (c->Raycast(unit, candidate, maxDistance) && (!found || candidate.distance < hit.distance)) {
            hit = candidate;
            found = true;
        }
    }
    return found;
}

bool Physics::Excluded(const Collider& a, const Collider& b) {
    if (&a.sceneObject() == &b.sceneObject())
        return true;
    for (const SceneObject* o = &a.sceneObject(); o; o = o->parentObject())
        if (o->GetComponent<IgnoreOwnTriggers>() && b.transform().IsChildOf(o->transform()))
            return true;
    return false;
}

bool Physics::Current(const Contact& c) const {
    return c.a->physics_ == this && c.b->physics_ == this && c.a->registration_ == c.registrationA &&
           c.b->registration_ == c.registrationB;
}

void Physics::Send(TriggerPhase phase, Collider& receiver, Collider& other) {
    ForEachEnabledComponent(receiver.sceneObject(), [&](Component& component) {
        switch (phase) {
        case TriggerPhase::Enter:
            component.OnTriggerEnter(other);
            break;
        case TriggerPhase::Stay:
            component.OnTriggerStay(other);
            break;
        case TriggerPhase::Exit:
            component.OnTriggerExit(other);
            break;
        }
    });
}

void Physics::SendBoth(TriggerPhase phase, const Contact& c) {
    Send(phase, *c.a, *c.b);
    Send(phase, *c.b, *c.a);
}

int Physics::FindCell(std::int64_t key) const {
    const std::size_t mask = grid_.size() - 1;
    for (std::size_t i = CellHash(key) & mask;; i = (i + 1) & mask)
        if (grid_[i].head < 0 || grid_[i].key == key)
            return static_cast<int>(i);
}

void Physics::BuildGrid() {
    gridItems_.clear();
    oversize_.clear();
    std::size_t cells = 0;
    for (std::size_t k = 0; k < entries_.size(); ++k) {
        Entry& e = entries_[k];
        e.bounds = e.collider->bounds();
        const Bounds& b = e.bounds;
        // Written so that NaN bounds are kept apart too (and then overlap nothing).
        const bool reachable = std::abs(b.min.x) < kGridReach && std::abs(b.max.x) < kGridReach &&
                               std::abs(b.min.z) < kGridReach && std::abs(b.max.z) < kGridReach;
        e.oversize = true;
        if (!reachable)
            continue;
        e.x0 = Cell(b.min.x), e.x1 = Cell(b.max.x), e.z0 = Cell(b.min.z), e.z1 = Cell(b.max.z);
        const long covered = (static_cast<long>(e.x1) - e.x0 + 1) * (static_cast<long>(e.z1) - e.z0 + 1);
        if (covered > kMaxCellsPerCollider)
            continue;
        e.oversize = false;
        cells += static_cast<std::size_t>(covered);
    }
    std::size_t size = 16;
    while (size < cells * 2)
        size *= 2;
    if (grid_.size() < size)
        grid_.resize(size);
    for (GridSlot& slot : grid_)
        slot.head = -1;
    for (std::size_t k = 0; k < entries_.size(); ++k) {
        const Entry& e = entries_[k];
        if (e.oversize) {
            oversize_.push_back(static_cast<int>(k));
            continue;
        }
        for (int x = e.x0; x <= e.x1; ++x)
            for (int z = e.z0; z <= e.z1; ++z) {
                GridSlot& slot = grid_[static_cast<std::size_t>(FindCell(CellKey(x, z)))];
                slot.key = CellKey(x, z);
                gridItems_.push_back({static_cast<int>(k), slot.head});
                slot.head = static_cast<int>(gridItems_.size() - 1);
            }
    }
}

void Physics::AddPair(const Entry& p, const Entry& q) {
    if (!BoundsOverlap(p.bounds, q.bounds) || Excluded(*p.collider, *q.collider) ||
        !p.collider->Overlaps(*q.collider))
        return;
    Collider* a = p.collider;
    Collider* b = q.collider;
    if (b->registration_ < a->registration_)
        std::swap(a, b);
    found_.push_back({a, b, a->registration_, b->registration_});
}

void Physics::DetectTriggers() {
    // Without any trigger there is nothing to find; bounds are not even computed.
    const bool anyTrigger =
        std::any_of(colliders_.begin(), colliders_.end(), [](const Collider* c) { return c->isTrigger; });
    found_.clear();
    if (anyTrigger) {
        BuildGrid();
        // Each pair with a trigger in it is met once: two triggers from the one registered
        // earlier, a pair in the grid in the cell holding the lower corner of their overlap, and
        // a pair with a collider kept apart from the side kept apart when it is a trigger.
        for (std::size_t k = 0; k < entries_.size(); ++k) {
            const Entry& t = entries_[k];
            if (!t.collider->isTrigger)
                continue;
            const auto otherFirst = [&](std::size_t other) {
                return entries_[other].collider->isTrigger && other < k;
            };
            if (t.oversize) {
                for (std::size_t other = 0; other < entries_.size(); ++other)
                    if (other != k && !(entries_[other].oversize && otherFirst(other)))
                        AddPair(t, entries_[other]);
                continue;
            }
            for (const int other : oversize_)
                if (!entries_[static_cast<std::size_t>(other)].collider->isTrigger)
                    AddPair(t, entries_[static_cast<std::size_t>(other)]);
            for (int x = t.x0; x <= t.x1; ++x)
                for (int z = t.z0; z <= t.z1; ++z) {
                    const GridSlot& slot = grid_[static_cast<std::size_t>(FindCell(CellKey(x, z)))];
                    for (int i = slot.head; i >= 0; i = gridItems_[static_cast<std::size_t>(i)].next) {
                        const auto other =
                            static_cast<std::size_t>(gridItems_[static_cast<std::size_t>(i)].entry);
                        const Entry& q = entries_[other];
                        if (other == k || otherFirst(other) ||
                            Cell(std::max(t.bounds.min.x, q.bounds.min.x)) != x ||
                            Cell(std::max(t.bounds.min.z, q.bounds.min.z)) != z)
                            continue;
                        AddPair(t, q);
                    }
                }
        }
        std::sort(found_.begin(), found_.end());
    }

    // Compare with the last frame: new pairs enter, kept pairs stay, missing pairs leave.
    events_.clear();
    std::size_t i = 0, j = 0;
    while (i < contacts_.size() || j < found_.size()) {
        if (j == found_.size() || (i < contacts_.size() && contacts_[i] < found_[j]))
            events_.push_back({TriggerPhase::Exit, contacts_[i++]});
        else if (i == contacts_.size() || found_[j] < contacts_[i])
            events_.push_back({TriggerPhase::Enter, found_[j++]});
        else {
            events_.push_back({TriggerPhase::Stay, found_[j++]});
            ++i;
        }
    }
    contacts_.swap(found_);

    // Handlers may disable, deactivate or destroy either side; a pair whose collider left
    // meanwhile has had its exit already and hears nothing more from this pass.
    for (std::size_t k = 0; k < events_.size(); ++k) {
        const TriggerEvent e = events_[k];
        if (e.phase == TriggerPhase::Exit) {
            SendBoth(e.phase, e.contact);
            continue;
        }
        if (!Current(e.contact))
            continue;
        Send(e.phase, *e.contact.a, *e.contact.b);
        if (Current(e.contact))
            Send(e.phase, *e.contact.b, *e.contact.a);
    }
}

} // namespace engine
