#include "engine/Physics.h"

#include "engine/ComponentDispatch.h"
#include "engine/PointerRouter.h"
#include "engine/SceneObject.h"
#include "engine/World.h"

#include <algorithm>
#include <bit>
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

void Physics::Unchain(Collider& collider) {
    if (Transform* t = collider.chainedOn_)
        for (Collider** link = &t->colliders_; *link; link = &(*link)->nextOnTransform_)
            if (*link == &collider) {
                *link = collider.nextOnTransform_;
                break;
            }
    collider.chainedOn_ = nullptr;
    collider.nextOnTransform_ = nullptr;
}

Physics::~Physics() {
    for (Collider* c : colliders_) {
        Unchain(*c);
        c->physics_ = nullptr;
    }
    Instances().erase(&world_);
}

void Physics::PoseChanged(const Transform& transform) {
    for (const Collider* c = transform.colliders_; c; c = c->nextOnTransform_)
        if (c->physics_)
            c->physics_->Queue(c->slot_);
}

void Physics::ForgetTransform(Transform& transform) {
    for (Collider* c = transform.colliders_; c;) {
        Collider* next = c->nextOnTransform_;
        c->chainedOn_ = nullptr;
        c->nextOnTransform_ = nullptr;
        c = next;
    }
    transform.colliders_ = nullptr;
}

void Physics::Queue(int slot) {
    Watch& w = watches_[static_cast<std::size_t>(slot)];
    if (w.queued)
        return;
    w.queued = true;
    queued_.push_back(slot);
}

void Physics::Register(Collider& collider) {
    if (collider.physics_)
        return;
    collider.physics_ = this;
    collider.registration_ = nextRegistration_++;
    // What it knew of its volume and ancestors may have gone stale while it was away.
    collider.volume_.valid = false;
    collider.ignoreRootValid_ = false;
    colliders_.push_back(&collider);
    int slot = 0;
    if (freeSlots_.empty()) {
        slot = static_cast<int>(entries_.size());
        entries_.emplace_back();
        watches_.emplace_back();
    } else {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    }
    Entry& e = entries_[static_cast<std::size_t>(slot)];
    e = Entry{};
    e.collider = &collider;
    e.transform = &collider.transform();
    Watch& w = watches_[static_cast<std::size_t>(slot)];
    w = Watch{};
    w.collider = &collider;
    w.sphere = collider.IsSphere();
    w.trigger = collider.isTrigger;
    triggers_ += w.trigger;
    collider.slot_ = slot;
    Queue(slot);
    Transform& t = collider.transform();
    collider.nextOnTransform_ = t.colliders_;
    collider.chainedOn_ = &t;
    t.colliders_ = &collider;
}

void Physics::Unregister(Collider& collider) {
    if (collider.physics_ != this)
        return;
    collider.physics_ = nullptr;
    std::erase(colliders_, &collider);
    Unchain(collider);
    Unplace(collider.slot_);
    Entry& e = entries_[static_cast<std::size_t>(collider.slot_)];
    Watch& w = watches_[static_cast<std::size_t>(collider.slot_)];
    triggers_ -= w.trigger;
    w.collider = nullptr;
    e.collider = nullptr;
    freeSlots_.push_back(collider.slot_);
    collider.slot_ = -1;
    // Its overlaps end now, while both sides can still hear it (a destroyed object is freed
    // right after). Taken out first, so that a handler cannot reach them again; while the
    // callbacks of a detection run, they are marked ended in place and leave the list after.
    std::vector<Contact> ended;
    const auto involved = [&](const Contact& c) {
        return !Dead(c) && (c.a == &collider || c.b == &collider);
    };
    if (dispatching_) {
        for (Contact& c : contacts_)
            if (involved(c)) {
                ended.push_back(c);
                c.registrationA = c.registrationB = 0;
                ++deadContacts_;
            }
    } else {
        std::erase_if(contacts_, [&](const Contact& c) {
            if (!involved(c))
                return false;
            ended.push_back(c);
            return true;
        });
    }
    for (const Contact& c : ended)
        SendBoth(TriggerPhase::Exit, c);
}

void Physics::EndDispatch() {
    dispatching_ = false;
    if (deadContacts_ == 0)
        return;
    std::erase_if(contacts_, Dead);
    deadContacts_ = 0;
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
    // b lies under an object above a that ignores its own triggers exactly when both have the
    // same topmost such object.
    const SceneObject* root = a.IgnoreRoot();
    return root && root == b.IgnoreRoot();
}

bool Physics::Moved(const Collider& c) const {
    return entries_[static_cast<std::size_t>(c.slot_)].moved;
}
bool Physics::Current(const Contact& c) const {
    return c.a->physics_ == this && c.b->physics_ == this && c.a->registration_ == c.registrationA &&
           c.b->registration_ == c.registrationB;
}

void Physics::SendStay(SceneObject& object, Collider& other) {
    // The frame's most frequent call: components known never to listen to stays are passed over by
    // the object's mask, without reading them, and an object with one listener left (a robot's
    // detector) reaches it without reading its list.
    const auto hear = [&](Component& c, std::size_t i) {
        if (!c.triggerStayInherited_ && c.enabled_ && !c.destroyed_ && object.activeInHierarchy())
            RunGameCode(&c, [&] { c.OnTriggerStay(other); });
        if (c.triggerStayInherited_ && i < SceneObject::kStayMaskBits) {
            object.stayHearers_ &= ~(std::uint64_t{1} << i);
            object.stayHearersKnown_ = SceneObject::StayHearers::Unknown;
        }
    };
    if (object.stayHearersKnown_ == SceneObject::StayHearers::Unknown)
        object.LearnStayHearers();
    std::size_t from = 0;
    if (object.stayHearersKnown_ == SceneObject::StayHearers::None)
        return;
    if (object.stayHearersKnown_ == SceneObject::StayHearers::One) {
        const std::size_t count = object.components().size();
        hear(*object.stayHearer_, object.stayHearerAt_);
        // A callback that added components has them asked too, as the walk below would.
        if (object.components().size() == count)
            return;
        from = object.stayHearerAt_ + 1;
    }
    for (std::size_t i = from; i < object.components().size(); ++i) {
        if (i < SceneObject::kStayMaskBits) {
            const std::uint64_t rest = object.stayHearers_ >> i;
            if (rest == 0) {
                i = SceneObject::kStayMaskBits - 1;
                continue;
            }
            i += static_cast<std::size_t>(std::countr_zero(rest));
            if (i >= object.components().size())
                break;
        }
        hear(*object.components()[i], i);
    }
}

void Physics::Send(TriggerPhase phase, Collider& receiver, Collider& other) {
    SceneObject& object = receiver.sceneObject();
    if (phase == TriggerPhase::Stay) {
        SendStay(object, other);
        return;
    }
    ForEachEnabledComponent(object, [&](Component& component) {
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

[[gnu::always_inline]] inline bool Physics::SameExtent(const Collider& c, const Watch& w) {
    // Collider::extent() compared, with the shape known from the watch rather than read from the collider.
    if (w.sphere)
        return static_cast<const SphereCollider&>(c).radius == w.extent.x && w.extent.y == 0.0f &&
               w.extent.z == 0.0f;
    return static_cast<const BoxCollider&>(c).size == w.extent;
}

int Physics::FindSlot(std::int64_t key) const {
    const std::size_t mask = grid_.size() - 1;
    for (std::size_t i = CellHash(key) & mask;; i = (i + 1) & mask)
        if (!grid_[i].used || grid_[i].key == key)
            return static_cast<int>(i);
}

Physics::GridSlot& Physics::CellAt(int x, int z) {
    const std::int64_t key = CellKey(x, z);
    if ((usedCells_ + 1) * 2 > grid_.size()) {
        // Grown before it is half full; a cell once made stays (the ground has only so many).
        std::vector<GridSlot> old(std::max<std::size_t>(64, grid_.size() * 2));
        old.swap(grid_);
        for (const GridSlot& slot : old)
            if (slot.used)
                grid_[static_cast<std::size_t>(FindSlot(slot.key))] = slot;
    }
    GridSlot& slot = grid_[static_cast<std::size_t>(FindSlot(key))];
    if (!slot.used) {
        slot.used = true;
        slot.key = key;
        slot.head = -1;
        ++usedCells_;
    }
    return slot;
}

int Physics::CellHead(int x, int z) const {
    if (grid_.empty())
        return -1;
    const GridSlot& slot = grid_[static_cast<std::size_t>(FindSlot(CellKey(x, z)))];
    return slot.used ? slot.head : -1;
}

void Physics::Place(int slot) {
    Entry& e = entries_[static_cast<std::size_t>(slot)];
    const Bounds& b = e.bounds;
    e.inGrid = true;
    // Written so that NaN bounds are kept apart too (and then overlap nothing).
    const bool reachable = std::abs(b.min.x) < kGridReach && std::abs(b.max.x) < kGridReach &&
                           std::abs(b.min.z) < kGridReach && std::abs(b.max.z) < kGridReach;
    e.oversize = true;
    if (reachable) {
        e.x0 = Cell(b.min.x), e.x1 = Cell(b.max.x), e.z0 = Cell(b.min.z), e.z1 = Cell(b.max.z);
        const long covered = (static_cast<long>(e.x1) - e.x0 + 1) * (static_cast<long>(e.z1) - e.z0 + 1);
        e.oversize = covered > kMaxCellsPerCollider;
    }
    if (e.oversize) {
        oversize_.push_back(slot);
        return;
    }
    for (int x = e.x0; x <= e.x1; ++x)
        for (int z = e.z0; z <= e.z1; ++z) {
            GridSlot& cell = CellAt(x, z);
            int item = freeItem_;
            if (item >= 0) {
                freeItem_ = gridItems_[static_cast<std::size_t>(item)].next;
            } else {
                item = static_cast<int>(gridItems_.size());
                gridItems_.emplace_back();
            }
            gridItems_[static_cast<std::size_t>(item)] = {slot, cell.head};
            cell.head = item;
        }
}

void Physics::Unplace(int slot) {
    Entry& e = entries_[static_cast<std::size_t>(slot)];
    if (!e.inGrid)
        return;
    e.inGrid = false;
    if (e.oversize) {
        const auto it = std::find(oversize_.begin(), oversize_.end(), slot);
        if (it != oversize_.end()) {
            *it = oversize_.back();
            oversize_.pop_back();
        }
        return;
    }
    for (int x = e.x0; x <= e.x1; ++x)
        for (int z = e.z0; z <= e.z1; ++z) {
            int* link = &CellAt(x, z).head;
            while (*link >= 0 && gridItems_[static_cast<std::size_t>(*link)].entry != slot)
                link = &gridItems_[static_cast<std::size_t>(*link)].next;
            if (*link < 0)
                continue;
            const int item = *link;
            *link = gridItems_[static_cast<std::size_t>(item)].next;
            gridItems_[static_cast<std::size_t>(item)].next = freeItem_;
            freeItem_ = item;
        }
}

void Physics::TestAgainst(int slot, int other) {
    if (!watches_[static_cast<std::size_t>(slot)].trigger &&
        !watches_[static_cast<std::size_t>(other)].trigger)
        return;
    const Entry& p = entries_[static_cast<std::size_t>(slot)];
    const Entry& q = entries_[static_cast<std::size_t>(other)];
    Collider* a = p.collider;
    Collider* b = q.collider;
    // Two colliders that both moved meet from the one registered first only.
    if (q.moved && b->registration_ < a->registration_)
        return;
    if (!BoundsOverlap(p.bounds, q.bounds) || Excluded(*a, *b) || !a->Overlaps(*b))
        return;
    if (b->registration_ < a->registration_)
        std::swap(a, b);
    tested_.push_back({a, b, a->registration_, b->registration_, &a->sceneObject(), &b->sceneObject()});
}

namespace {
std::size_t PairHash(std::uint64_t a, std::uint64_t b) {
    return CellHash(static_cast<std::int64_t>(a * 0x9E3779B97F4A7C15ull ^ b));
}
} // namespace

void Physics::IndexTested() {
    std::size_t size = 16;
    while (size < tested_.size() * 2)
        size *= 2;
    testedIndex_.assign(size, -1);
    const std::size_t mask = size - 1;
    for (std::size_t k = 0; k < tested_.size(); ++k) {
        std::size_t i = PairHash(tested_[k].registrationA, tested_[k].registrationB) & mask;
        while (testedIndex_[i] >= 0)
            i = (i + 1) & mask;
        testedIndex_[i] = static_cast<int>(k);
    }
}

int Physics::FindTested(const Contact& c) const {
    const std::size_t mask = testedIndex_.size() - 1;
    for (std::size_t i = PairHash(c.registrationA, c.registrationB) & mask;; i = (i + 1) & mask) {
        const int k = testedIndex_[i];
        if (k < 0 || tested_[static_cast<std::size_t>(k)] == c)
            return k;
    }
}

void Physics::DetectTriggers() {
    // Only what moved, changed its volume or role, or just arrived is tested again: a pair of
    // colliders that both stand still overlaps exactly as it did. Poses report their own changes
    // (through the transform); the fields a script sets directly (the role, the centre, the sizes)
    // are compared here with what they were, which reads one line of each collider and nothing
    // more. Without any trigger there is nothing to find (every overlap ends), and volumes are not
    // even worked out.
    for (std::size_t k = 0; k < watches_.size(); ++k) {
        const Watch& w = watches_[k];
        const Collider* c = w.collider;
        // Written so that a NaN field counts as a change every time.
        if (c && !w.queued &&
            (c->isTrigger != w.trigger || !w.shaped || !(c->center == w.center) || !SameExtent(*c, w)))
            Queue(static_cast<int>(k));
    }
    for (const int k : queued_) {
        Watch& w = watches_[static_cast<std::size_t>(k)];
        if (w.collider && w.collider->isTrigger != w.trigger) {
            w.trigger = w.collider->isTrigger;
            triggers_ = w.trigger ? triggers_ + 1 : triggers_ - 1;
        }
    }
    const bool anyTrigger = triggers_ > 0;
    moved_.clear();
    tested_.clear();
    if (anyTrigger) {
        for (const int k : queued_) {
            Watch& w = watches_[static_cast<std::size_t>(k)];
            // A place listed again after it was freed and taken anew is met once.
            if (!w.collider || !w.queued)
                continue;
            w.queued = false;
            if (w.collider->touchOnly) {
                // Never placed, so it meets no trigger; what it was is kept so it is not queued
                // again until it changes.
                w.center = w.collider->center;
                w.extent = w.collider->extent();
                w.shaped = true;
                continue;
            }
            moved_.push_back(k);
        }
        queued_.clear();
    } else {
        // They wait for a trigger; places freed meanwhile leave the list.
        std::erase_if(queued_, [this](int k) { return !watches_[static_cast<std::size_t>(k)].collider; });
    }
    if (anyTrigger && moved_.empty()) {
        // Nothing moved or changed: every pair goes on, in its order.
        dispatching_ = true;
        // Every listed pair is current here, and a handler ending one marks it in place.
        for (std::size_t k = 0; k < contacts_.size(); ++k) {
            if (Dead(contacts_[k]))
                continue;
            const Contact c = contacts_[k];
            SendStay(*c.objectA, *c.b);
            if (!Dead(contacts_[k]))
                SendStay(*c.objectB, *c.a);
        }
        EndDispatch();
        return;
    }
    for (const int k : moved_) {
        Entry& e = entries_[static_cast<std::size_t>(k)];
        e.collider->RefreshVolume();
        e.fresh = false;
        e.moved = true;
        Watch& w = watches_[static_cast<std::size_t>(k)];
        w.center = e.collider->center;
        w.extent = e.collider->extent();
        w.shaped = true;
        const Bounds& b = e.collider->volume_.bounds;
        const bool sameCells = e.inGrid && !e.oversize && std::abs(b.min.x) < kGridReach &&
                               std::abs(b.max.x) < kGridReach && std::abs(b.min.z) < kGridReach &&
                               std::abs(b.max.z) < kGridReach && Cell(b.min.x) == e.x0 &&
                               Cell(b.max.x) == e.x1 && Cell(b.min.z) == e.z0 && Cell(b.max.z) == e.z1;
        e.bounds = b;
        if (!sameCells) {
            Unplace(k);
            Place(k);
        }
    }
    // Each pair with a trigger and a moved side is met once: from every moved collider, the
    // colliders kept apart and those in its cells (a pair in the cell holding the lower corner of
    // their overlap), or every collider when it is kept apart itself.
    for (const int k : moved_) {
        const Entry& t = entries_[static_cast<std::size_t>(k)];
        if (t.oversize) {
            for (std::size_t other = 0; other < entries_.size(); ++other)
                if (static_cast<int>(other) != k && entries_[other].collider &&
                    !entries_[other].collider->touchOnly)
                    TestAgainst(k, static_cast<int>(other));
            continue;
        }
        for (const int other : oversize_)
            TestAgainst(k, other);
        for (int x = t.x0; x <= t.x1; ++x)
            for (int z = t.z0; z <= t.z1; ++z)
                for (int i = CellHead(x, z); i >= 0; i = gridItems_[static_cast<std::size_t>(i)].next) {
                    const int other = gridItems_[static_cast<std::size_t>(i)].entry;
                    const Entry& q = entries_[static_cast<std::size_t>(other)];
                    if (other == k || Cell(std::max(t.bounds.min.x, q.bounds.min.x)) != x ||
                        Cell(std::max(t.bounds.min.z, q.bounds.min.z)) != z)
                        continue;
                    TestAgainst(k, other);
                }
    }

    // Compare with the last frame: new pairs enter, kept pairs stay, missing pairs leave. A contact
    // whose sides both stood still is kept without a test.
    IndexTested();
    testedKept_.assign(tested_.size(), 0);
    contactKept_.assign(contacts_.size(), 0);
    for (std::size_t i = 0; i < contacts_.size(); ++i) {
        const Contact& c = contacts_[i];
        if (!anyTrigger || !Current(c))
            continue;
        if (!Moved(*c.a) && !Moved(*c.b)) {
            contactKept_[i] = 1;
        } else if (const int k = FindTested(c); k >= 0) {
            contactKept_[i] = 1;
            testedKept_[static_cast<std::size_t>(k)] = 1;
        }
    }
    entered_.clear();
    for (std::size_t k = 0; k < tested_.size(); ++k)
        if (!testedKept_[k])
            entered_.push_back(tested_[k]);
    std::sort(entered_.begin(), entered_.end());
    for (const int k : moved_)
        entries_[static_cast<std::size_t>(k)].moved = false;

    events_.clear();
    next_.clear();
    std::size_t j = 0;
    for (std::size_t i = 0; i < contacts_.size(); ++i) {
        for (; j < entered_.size() && entered_[j] < contacts_[i]; ++j) {
            events_.push_back({TriggerPhase::Enter, entered_[j]});
            next_.push_back(entered_[j]);
        }
        if (contactKept_[i]) {
            events_.push_back({TriggerPhase::Stay, contacts_[i]});
            next_.push_back(contacts_[i]);
        } else {
            events_.push_back({TriggerPhase::Exit, contacts_[i]});
        }
    }
    for (; j < entered_.size(); ++j) {
        events_.push_back({TriggerPhase::Enter, entered_[j]});
        next_.push_back(entered_[j]);
    }
    contacts_.swap(next_);

    // Handlers may disable, deactivate or destroy either side; a pair whose collider left
    // meanwhile has had its exit already and hears nothing more from this pass.
    dispatching_ = true;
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
    EndDispatch();
}

} // namespace engine
