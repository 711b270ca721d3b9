#include "engine/Physics.h"

#include "engine/ComponentDispatch.h"
#include "engine/PointerRouter.h"
#include "engine/SceneObject.h"
#include "engine/World.h"

#include <algorithm>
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
    // Joins the sweep list at the end; the next sort moves it into place in one pass.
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

void Physics::DetectTriggers() {
    // Without any trigger there is nothing to find; bounds are not even computed.
    const bool anyTrigger =
        std::any_of(colliders_.begin(), colliders_.end(), [](const Collider* c) { return c->isTrigger; });
    found_.clear();
    if (anyTrigger) {
        for (Entry& e : entries_)
            e.bounds = e.collider->bounds();
        // Sweep along x. Objects move little between frames, so the order from the last frame
        // is nearly right and an insertion sort costs about one pass.
        for (std::size_t i = 1; i < entries_.size(); ++i)
            for (std::size_t j = i; j > 0 && entries_[j].bounds.min.x < entries_[j - 1].bounds.min.x; --j)
                std::swap(entries_[j], entries_[j - 1]);
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            const Entry& p = entries_[i];
            for (std::size_t j = i + 1; j < entries_.size() && entries_[j].bounds.min.x <= p.bounds.max.x;
                 ++j) {
                const Entry& q = entries_[j];
                if (!p.collider->isTrigger && !q.collider->isTrigger)
                    continue;
                if (!BoundsOverlap(p.bounds, q.bounds) || Excluded(*p.collider, *q.collider) ||
                    !p.collider->Overlaps(*q.collider))
                    continue;
                Collider* a = p.collider;
                Collider* b = q.collider;
                if (b->registration_ < a->registration_)
                    std::swap(a, b);
                found_.push_back({a, b, a->registration_, b->registration_});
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
