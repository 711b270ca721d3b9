/*
 * Works out the world volumes of box and sphere colliders and tests them against rays and against
 * each other. Overlaps and bounds go through RefreshVolume, which keeps a volume until the
 * transform's pose, the centre or the sizes change; Raycast computes its shape afresh on each
 * call. Colliders join their world's physics when enabled and leave it when disabled or destroyed.
 * The kept results are mutable, so even const queries may write to the collider.
 */
#include "engine/Collider.h"

#include "engine/Physics.h"
#include "engine/Reflection.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace engine {

namespace {

void RequireNonNegative(float v) {
    // Negated rather than written as v < 0, so that NaN is refused too.
    if (!(v >= 0.0f))
        throw std::invalid_argument("must not be negative");
}

// Closest point of a box to p, all in world space.
glm::vec3 ClosestPointOnBox(glm::vec3 center, glm::quat rotation, glm::vec3 half, glm::vec3 p) {
    // In the box's own frame the closest point is a plain clamp per axis. A point inside comes
    // back as itself, at distance zero, which is why a sphere centred in a box overlaps it.
    const glm::vec3 local = glm::clamp(glm::inverse(rotation) * (p - center), -half, half);
    return center + rotation * local;
}

// A and B are the boxes' rotations as matrices (their columns the boxes' axes).
bool BoxesOverlap(glm::vec3 ca, const glm::mat3& A, glm::vec3 ha, glm::vec3 cb, const glm::mat3& B,
                  glm::vec3 hb) {
    // Separating axes: the three faces of each box and the nine cross products of their edges.
    const glm::vec3 d = cb - ca;
    // Compares the distance between centres along the axis with the sum of both boxes' reaches
    // along it. Unrotated boxes of half size 1 with centres 2 apart in x give 2 > 1 + 1, which is
    // false, so touching boxes overlap.
    auto separated = [&](glm::vec3 axis) {
        const float len = glm::length(axis);
        if (len < 1e-6f)
            return false; // parallel edges: covered by the face axes
        axis /= len;
        float ra_ = 0, rb_ = 0;
        for (int i = 0; i < 3; ++i) {
            ra_ += ha[i] * std::abs(glm::dot(A[i], axis));
            rb_ += hb[i] * std::abs(glm::dot(B[i], axis));
        }
        return std::abs(glm::dot(d, axis)) > ra_ + rb_;
    };
    for (int i = 0; i < 3; ++i)
        if (separated(A[i]) || separated(B[i]))
            return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (separated(glm::cross(A[i], B[j])))
                return false;
    return true;
}

} // namespace

void Collider::Reflect(FieldList<Collider>& fields) {
    fields.Add("isTrigger", &Collider::isTrigger)
        .Add("touchOnly", &Collider::touchOnly)
        .Add("center", &Collider::center);
}

void BoxCollider::Reflect(FieldList<BoxCollider>& fields) {
    fields.Inherit<Collider>().Add("size", &BoxCollider::size, [](const glm::vec3& s) {
        RequireNonNegative(s.x);
        RequireNonNegative(s.y);
        RequireNonNegative(s.z);
    });
}

void SphereCollider::Reflect(FieldList<SphereCollider>& fields) {
    fields.Inherit<Collider>().Add("radius", &SphereCollider::radius, [](float r) { RequireNonNegative(r); });
}

int Collider::layer() const {
    return sceneObject().layer();
}

void Collider::OnEnable() {
    Physics::Of(world()).Register(*this);
}

void Collider::OnDisable() {
    if (physics_)
        physics_->Unregister(*this);
}

Collider::~Collider() {
    // Covers a collider destroyed while still registered; physics would otherwise keep a pointer
    // to a dead object.
    if (physics_)
        physics_->Unregister(*this);
}

bool Collider::RefreshVolume() const {
    const Transform& t = transform();
    if (VolumeCurrent(t))
        return false;
    const glm::vec3 e = extent();
    Volume& v = volume_;
    // The pose version, centre and extent stored here are what VolumeCurrent compares next time; a
    // new input to the volume must be stored and compared as well.
    v.valid = true;
    v.poseVersion = t.poseVersion();
    v.center = center;
    v.extent = e;
    if (IsSphere()) {
        v.sphere = WorldSphere();
        v.bounds = {v.sphere.center - glm::vec3(v.sphere.radius),
                    v.sphere.center + glm::vec3(v.sphere.radius)};
    } else {
        v.box = WorldBox();
        v.axes = glm::mat3_cast(v.box.rotation);
        glm::vec3 reach(0.0f);
        // Each box axis adds its absolute components times its half size. A cube of half size 1
        // turned 45 degrees about z reaches about 1.41 in x and y, and 1 in z.
        for (int i = 0; i < 3; ++i)
            reach += glm::abs(v.axes[i]) * v.box.half[i];
        v.bounds = {v.box.center - reach, v.box.center + reach};
    }
    return true;
}

Bounds Collider::bounds() const {
    RefreshVolume();
    return volume_.bounds;
}

const SceneObject* Collider::IgnoreRoot() const {
    const std::uint64_t version = transform().hierarchyVersion();
    if (ignoreRootValid_ && ignoreRootVersion_ == version)
        return ignoreRoot_;
    ignoreRoot_ = nullptr;
    // Walks all the way up without stopping at the first match, so the topmost one wins. Finding
    // none is kept too, which is why validity has a flag of its own instead of a null test.
    for (const SceneObject* o = &sceneObject(); o; o = o->parentObject())
        if (o->GetComponent<IgnoreOwnTriggers>())
            ignoreRoot_ = o;
    ignoreRootValid_ = true;
    ignoreRootVersion_ = version;
    return ignoreRoot_;
}

void IgnoreOwnTriggers::Awake() {
    // IgnoreRoot trusts its kept answer while the hierarchy version stands still, and gaining this
    // component reparents nothing.
    transform().TouchHierarchy();
}

void IgnoreOwnTriggers::OnDestroy() {
    transform().TouchHierarchy();
}

bool Collider::Overlaps(const Collider& other) const {
    RefreshVolume();
    other.RefreshVolume();
    const Collider& a = IsSphere() ? *this : other; // a sphere first when there is one
    const Collider& b = IsSphere() ? other : *this;
    if (a.IsSphere()) {
        const Sphere& s = a.volume_.sphere;
        if (b.IsSphere()) {
            const Sphere& t = b.volume_.sphere;
            const glm::vec3 d = t.center - s.center;
            const float r = s.radius + t.radius;
            // Squared lengths spare a square root; equality counts, so spheres that just touch
            // overlap.
            return glm::dot(d, d) <= r * r;
        }
        const Box& box = b.volume_.box;
        const glm::vec3 d = ClosestPointOnBox(box.center, box.rotation, box.half, s.center) - s.center;
        return glm::dot(d, d) <= s.radius * s.radius;
    }
    return BoxesOverlap(a.volume_.box.center, a.volume_.axes, a.volume_.box.half, b.volume_.box.center,
                        b.volume_.axes, b.volume_.box.half);
}

Collider::Box BoxCollider::WorldBox() const {
    const Transform& t = transform();
    // The absolute value keeps half sizes positive under a mirroring scale: size 2 with scale -3
    // gives 3.
    return {t.TransformPoint(center), t.rotation(), glm::abs(size * t.lossyScale()) * 0.5f};
}

bool BoxCollider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    const Box b = WorldBox();
    // Moves the ray into the box's frame, where each pair of faces is a slab along one axis. The
    // ray is inside the box between its latest entry and its earliest exit. Rotation keeps
    // lengths, so distances found here hold in the world too.
    const glm::quat inv = glm::inverse(b.rotation);
    const glm::vec3 o = inv * (ray.origin - b.center);
    const glm::vec3 d = inv * ray.direction;
    float enter = -std::numeric_limits<float>::infinity();
    float exit = std::numeric_limits<float>::infinity();
    int axis = -1;
    float sign = 0.0f;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to these faces never crosses them: it misses unless it starts between
        // them, and dividing by d[i] would be meaningless.
        if (std::abs(d[i]) < 1e-12f) {
            if (o[i] < -b.half[i] || o[i] > b.half[i])
                return false;
            continue;
        }
        float t0 = (-b.half[i] - o[i]) / d[i];
        float t1 = (b.half[i] - o[i]) / d[i];
        float s = -1.0f; // entering through the face at -half
        if (t0 > t1) {
            std::swap(t0, t1);
            s = 1.0f;
        }
        // The slab entered last holds the face that is hit. With half size 1, a ray from x = -5
        // along +x has t0 = 4 and t1 = 6, so it hits at 4 with normal -x.
        if (t0 > enter) {
            enter = t0;
            axis = i;
            sign = s;
        }
        exit = std::min(exit, t1);
        if (enter > exit)
            return false;
    }
    // A negative entry means the ray starts inside or the box lies behind it; axis stays -1 when
    // the direction is zero on every axis.
    if (axis < 0 || enter < 0.0f || enter > maxDistance)
        return false;
    glm::vec3 n(0.0f);
    n[axis] = sign;
    hit.distance = enter;
    hit.point = ray.GetPoint(enter);
    hit.normal = b.rotation * n;
    hit.collider = const_cast<BoxCollider*>(this);
    return true;
}

Collider::Sphere SphereCollider::WorldSphere() const {
    const Transform& t = transform();
    const glm::vec3 s = glm::abs(t.lossyScale());
    // A sphere stays a sphere under uneven scale by taking the largest factor: radius 0.5 with
    // scale (1, 2, -3) gives 1.5.
    return {t.TransformPoint(center), radius * std::max({s.x, s.y, s.z})};
}

bool SphereCollider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    const Sphere s = WorldSphere();
    const glm::vec3 m = ray.origin - s.center;
    const float c = glm::dot(m, m) - s.radius * s.radius;
    if (c <= 0.0f)
        return false; // starts inside
    const float b = glm::dot(m, ray.direction);
    // Solves t² + 2bt + c = 0, which takes the ray's direction to have unit length. From 5 units
    // away, straight at a sphere of radius 1, c = 24, b = -5 and disc = 1, so t = 4. A positive b
    // means the ray is heading away.
    const float disc = b * b - c;
    if (b > 0.0f || disc < 0.0f)
        return false;
    const float t = -b - std::sqrt(disc);
    if (t > maxDistance)
        return false;
    hit.distance = t;
    hit.point = ray.GetPoint(t);
    // A sphere of radius zero has no outward direction to divide out, so its normal faces back
    // along the ray.
    hit.normal = s.radius > 0.0f ? (hit.point - s.center) / s.radius : -ray.direction;
    hit.collider = const_cast<SphereCollider*>(this);
    return true;
}

} // namespace engine
