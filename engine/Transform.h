#pragma once
#include "engine/Component.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace engine {

class Collider;

enum class Space { Self, World };

// Position, rotation and scale relative to a parent. Axes: +X right, +Y up, +Z forward
// (left-handed); Euler angles are degrees applied Z, then X, then Y.
class Transform final : public Component {
public:
    Transform() = default;
    ~Transform() override;

    glm::vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(glm::vec3 p);
    glm::quat localRotation() const { return localRotation_; }
    void SetLocalRotation(glm::quat q) { AssignRotation(glm::normalize(q)); }
    glm::vec3 localScale() const { return localScale_; }
    void SetLocalScale(glm::vec3 s);
    glm::vec3 localEulerAngles() const { return ToEuler(localRotation_); }
    void SetLocalEulerAngles(glm::vec3 degrees) { AssignRotation(FromEuler(degrees)); }

    glm::vec3 position() const;
    void SetPosition(glm::vec3 p);
    glm::quat rotation() const;
    void SetRotation(glm::quat q);
    glm::vec3 eulerAngles() const { return ToEuler(rotation()); }
    void SetEulerAngles(glm::vec3 degrees) { SetRotation(FromEuler(degrees)); }
    glm::vec3 lossyScale() const;

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 TransformPoint(glm::vec3 p) const;
    glm::vec3 InverseTransformPoint(glm::vec3 p) const;
    // Directions are rotated only (no scale), like a forward vector.
    glm::vec3 TransformDirection(glm::vec3 d) const { return rotation() * d; }
    glm::vec3 InverseTransformDirection(glm::vec3 d) const { return glm::inverse(rotation()) * d; }

    void Translate(glm::vec3 delta, Space relativeTo = Space::Self);
    void LookAt(glm::vec3 worldTarget, glm::vec3 worldUp = glm::vec3(0, 1, 0));
    void LookAt(const Transform& target, glm::vec3 worldUp = glm::vec3(0, 1, 0)) {
        LookAt(target.position(), worldUp);
    }

    Transform* parent() const { return parent_; }
    // Re-parents; with worldPositionStays the world pose is kept, else the local one.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    std::size_t childCount() const { return children_.size(); }
    Transform* GetChild(std::size_t index) const { return children_.at(index); }
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    bool IsChildOf(const Transform& ancestor) const;

    static glm::quat FromEuler(glm::vec3 degrees);
    static glm::vec3 ToEuler(glm::quat q);

    // Grows whenever the world pose may have changed: a local change here or in an ancestor, or a
    // new parent. What is derived from the pose (a collider's world volume) is kept while it stays.
    std::uint64_t poseVersion() const { return poseVersion_; }
    // Grows when this transform or an ancestor gets a new parent, or when TouchHierarchy is called
    // here or on an ancestor: for what is derived from the chain of ancestors.
    std::uint64_t hierarchyVersion() const { return hierarchyVersion_; }
    // For a component whose presence changes what the ancestor chain means to the objects below.
    void TouchHierarchy();

private:
    friend class World;
    friend class DestroyQueue;
    friend class SceneObject;
    friend class Physics;
    void DetachFromParent();
    void AssignRotation(glm::quat q);
    // Bumps the pose version (and with `hierarchy` the hierarchy version) of the whole subtree.
    void Changed(bool hierarchy = false);

    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    std::uint64_t poseVersion_ = 0;
    std::uint64_t hierarchyVersion_ = 0;
    // The colliders of this object registered with the physics, chained through the colliders: each
    // pose change is reported to them, so that trigger detection looks only at what moved.
    Collider* colliders_ = nullptr;
    // The world matrix and its inverse as of the pose versions they were made at: most transforms are
    // read far more often than they move, and each read would otherwise multiply up the whole chain.
    mutable glm::mat4 localToWorld_{1.0f};
    mutable glm::mat4 worldToLocal_{1.0f};
    mutable std::uint64_t localToWorldVersion_ = ~std::uint64_t{0};
    mutable std::uint64_t worldToLocalVersion_ = ~std::uint64_t{0};
};

} // namespace engine
