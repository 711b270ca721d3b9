#pragma once
#include "engine/Component.h"
#include "engine/Ray.h"
#include "engine/ReflectFwd.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>

namespace engine {

class Collider;
class Physics;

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
    bool isTrigger = false;
    glm::vec3 center{0.0f}; // in the object's local space

    static void Reflect(FieldList<Collider>& fields);

    int layer() const;
    // The nearest hit along the ray within maxDistance. A ray that starts inside misses.
    virtual bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const = 0;
    virtual Bounds bounds() const = 0;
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
    virtual bool IsSphere() const = 0;
    virtual Box WorldBox() const { return {}; }
    virtual Sphere WorldSphere() const { return {}; }

private:
    friend class Physics;
    Physics* physics_ = nullptr;     // set while registered
    std::uint64_t registration_ = 0; // new for every registration, so stale pairs are told apart
};

class BoxCollider : public Collider {
public:
    glm::vec3 size{1.0f};
    static void Reflect(FieldList<BoxCollider>& fields);
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const override;
    Bounds bounds() const override;

protected:
    bool IsSphere() const override { return false; }
    Box WorldBox() const override;
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    static void Reflect(FieldList<SphereCollider>& fields);
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const override;
    Bounds bounds() const override;

protected:
    bool IsSphere() const override { return true; }
    Sphere WorldSphere() const override;
};

// On the root of an object tree (a robot), keeps the trigger volumes inside that tree from
// reporting one another.
class IgnoreOwnTriggers : public Component {};

} // namespace engine
