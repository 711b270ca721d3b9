#pragma once
#include "engine/Component.h"
#include "engine/Ray.h"
#include "engine/ReflectFwd.h"
#include "engine/Transform.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

#include <cstdint>

namespace engine {

class Collider;
class Physics;
class SceneObject;

// Where a ray met a collider.
struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    Collider* collider = nullptr;
};

// A world-aligned box bounding a collider.
struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
};

// A volume that rays hit and triggers overlap, on its object's layer. While active and
// enabled it belongs to its world's physics. A trigger reports other colliders entering,
// staying in and leaving it to the components of both objects.
class Collider : public Component {
public:
    // isTrigger, touchOnly and center: the editor-set fields, declared at the end of the class.

    static void Reflect(FieldList<Collider>& fields);

    int layer() const;
    // The nearest hit along the ray within maxDistance. A ray that starts inside misses.
    virtual bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const = 0;
    Bounds bounds() const;
    // True when the two volumes share any point.
    bool Overlaps(const Collider& other) const;

    void OnEnable() override;
    void OnDisable() override;
    ~Collider() override;

protected:
    // A box in world space: centre, rotation and half sizes.
    struct Box {
        glm::vec3 center;
        glm::quat rotation;
        glm::vec3 half;
    };
    struct Sphere {
        glm::vec3 center;
        float radius;
    };
    explicit Collider(bool sphere) : sphere_(sphere) {}
    bool IsSphere() const { return sphere_; }
    virtual Box WorldBox() const { return {}; }
    virtual Sphere WorldSphere() const { return {}; }
    // The volume's own sizes (a box's size, a sphere's radius in x): a change means a new volume.
    glm::vec3 extent() const;

private:
    friend class Physics;
    // The world volume, worked out again only when the transform, the centre or the sizes
    // changed since: a trigger meets its neighbours every frame, most of which stand still.
    struct Volume {
        bool valid = false;
        std::uint64_t poseVersion = 0;
        glm::vec3 center{0.0f};
        glm::vec3 extent{0.0f};
        Box box{};
        glm::mat3 axes{1.0f};
        Sphere sphere{};
        Bounds bounds{};
    };
    // True when the volume had to be worked out again.
    bool RefreshVolume() const;
    // Whether the kept volume still holds for the transform (this collider's own).
    bool VolumeCurrent(const Transform& t) const;
    // The topmost object above (or holding) this collider that ignores its own triggers, kept
    // until the chain of ancestors changes.
    const SceneObject* IgnoreRoot() const;

    const bool sphere_;
    Physics* physics_ = nullptr;     // set while registered
    std::uint64_t registration_ = 0; // new for every registration, so stale pairs are told apart
    int slot_ = -1;                  // its place in the physics while registered
    // The next registered collider of the same transform, and that transform while chained on it.
    Collider* nextOnTransform_ = nullptr;
    Transform* chainedOn_ = nullptr;
    mutable Volume volume_;
    mutable bool ignoreRootValid_ = false;
    mutable std::uint64_t ignoreRootVersion_ = 0;
    mutable const SceneObject* ignoreRoot_ = nullptr;

public:
    // Last of the members, so that they share a cache line with the sizes of the shapes derived
    // from this class: the physics compares them all with what it last used, in every frame.
    bool isTrigger = false;
    // Only a place for presses: rays hit it, but it meets no trigger, so an object's touch area
    // can be larger than the volume it triggers with.
    bool touchOnly = false;
    glm::vec3 center{0.0f}; // in the object's local space
};

class BoxCollider : public Collider {
public:
    BoxCollider() : Collider(false) {}
    glm::vec3 size{1.0f};
    static void Reflect(FieldList<BoxCollider>& fields);
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const override;

protected:
    Box WorldBox() const override;
};

class SphereCollider : public Collider {
public:
    SphereCollider() : Collider(true) {}
    float radius = 0.5f;
    static void Reflect(FieldList<SphereCollider>& fields);
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const override;

protected:
    Sphere WorldSphere() const override;
};

// Not virtual: asked of every collider in every frame.
inline glm::vec3 Collider::extent() const {
    return sphere_ ? glm::vec3(static_cast<const SphereCollider*>(this)->radius, 0.0f, 0.0f)
                   : static_cast<const BoxCollider*>(this)->size;
}

inline bool Collider::VolumeCurrent(const Transform& t) const {
    // Written so that a NaN field counts as a change every time.
    return volume_.valid && volume_.poseVersion == t.poseVersion() && volume_.center == center &&
           volume_.extent == extent();
}

// On the root of an object tree (a robot), keeps the trigger volumes inside that tree from
// reporting one another.
class IgnoreOwnTriggers : public Component {
public:
    // Colliders below keep what they found above them until told.
    void Awake() override;
    void OnDestroy() override;
};

} // namespace engine
