/*
 * Stores each pose relative to the parent and derives the world pose on demand. Setters skip equal
 * values; otherwise they store the new one and call Changed, which raises the versions down the
 * subtree and informs the physics. The matrix getters compare those versions with the ones their
 * cached results were made at and rebuild when they differ. World setters convert into the
 * parent's space first, so they depend on the ancestors being up to date.
 */
#include "engine/Transform.h"

#include "engine/Physics.h"
#include "engine/SceneObject.h"
#include "engine/World.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine {

Transform::~Transform() {
    Physics::ForgetTransform(*this);
}

// Descendants are bumped too, which lets each transform validate its cached matrices against its
// own version without looking at its ancestors.
void Transform::Changed(bool hierarchy) {
    ++poseVersion_;
    if (hierarchy)
        ++hierarchyVersion_;
    if (colliders_)
        Physics::PoseChanged(*this);
    for (Transform* child : children_)
        child->Changed(hierarchy);
}

void Transform::TouchHierarchy() {
    Changed(true);
}

void Transform::SetLocalPosition(glm::vec3 p) {
    if (p == localPosition_)
        return;
    localPosition_ = p;
    Changed();
}

void Transform::AssignRotation(glm::quat q) {
    if (q == localRotation_)
        return;
    localRotation_ = q;
    Changed();
}

void Transform::SetLocalScale(glm::vec3 s) {
    if (s == localScale_)
        return;
    localScale_ = s;
    Changed();
}

glm::mat4 Transform::localToWorldMatrix() const {
    // The cached version starts at the largest value and the pose version at 0, so the first read
    // always computes.
    if (localToWorldVersion_ != poseVersion_) {
        // Applied right to left: scale, then rotation, then translation.
        const glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) *
                                glm::mat4_cast(localRotation_) * glm::scale(glm::mat4(1.0f), localScale_);
        localToWorld_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        localToWorldVersion_ = poseVersion_;
    }
    return localToWorld_;
}

glm::mat4 Transform::worldToLocalMatrix() const {
    if (worldToLocalVersion_ != poseVersion_) {
        worldToLocal_ = glm::inverse(localToWorldMatrix());
        worldToLocalVersion_ = poseVersion_;
    }
    return worldToLocal_;
}

glm::vec3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(glm::vec3 p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

glm::quat Transform::rotation() const {
    return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

void Transform::SetRotation(glm::quat q) {
    q = glm::normalize(q);
    // World rotation is parent times local, so the inverse of the parent's rotation on the left
    // leaves the local part.
    AssignRotation(parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : q);
}

glm::vec3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

glm::vec3 Transform::TransformPoint(glm::vec3 p) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(glm::vec3 p) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1.0f));
}

void Transform::Translate(glm::vec3 delta, Space relativeTo) {
    SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::LookAt(glm::vec3 worldTarget, glm::vec3 worldUp) {
    const glm::vec3 direction = worldTarget - position();
    if (glm::length(direction) < 1e-6f)
        return;
    const glm::vec3 f = glm::normalize(direction);
    glm::vec3 up = worldUp;
    // An up vector parallel to the view direction gives no right axis. World Y replaces it, or Z
    // when looking almost straight up or down.
    if (glm::length(glm::cross(up, f)) < 1e-6f)
        up = std::abs(f.y) < 0.99f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
    // Columns right, up, forward of a left-handed basis whose forward is +Z.
    const glm::vec3 r = glm::normalize(glm::cross(up, f));
    const glm::vec3 u = glm::cross(f, r);
    SetRotation(glm::quat_cast(glm::mat3(r, u, f)));
}

glm::quat Transform::FromEuler(glm::vec3 degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

glm::vec3 Transform::ToEuler(glm::quat q) {
    // Inverse of FromEuler (R = Ry * Rx * Rz), each angle in [0, 360).
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m[col][row]; row 1 of column 2 is -sin(x).
    const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    // asin covers only -90 to 90 degrees, so angles may return in another form for the same
    // rotation: (100, 0, 0) comes back as about (80, 180, 180).
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold the whole turn into y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    auto wrap = [](float radians) {
        float d = glm::degrees(radians);
        d = std::fmod(d, 360.0f);
        if (d < 0)
            d += 360.0f;
        // A tiny negative angle plus 360 lands just below 360; it is snapped to 0 so that rounding
        // noise does not read as a full turn.
        if (d >= 359.9999f)
            d = 0;
        return d;
    };
    return {wrap(x), wrap(y), wrap(z)};
}

void Transform::DetachFromParent() {
    if (!parent_)
        return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
    Changed(true);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_)
        return;
    // A cycle would make the walks up the parents and down the children endless.
    if (newParent && (newParent == this || newParent->IsChildOf(*this)))
        throw std::logic_error("cannot parent a transform under itself or its descendant");
    // The world pose has to be read while the old parent is still attached.
    const glm::vec3 p = position();
    const glm::quat q = rotation();
    const glm::vec3 s = lossyScale();
    SceneObject& object = sceneObject();
    const bool wasActive = object.activeInHierarchy();
    DetachFromParent();
    parent_ = newParent;
    if (newParent)
        newParent->children_.push_back(this);
    // Needs the new parent in place, since activity is derived from it.
    object.RefreshActiveInHierarchy();
    if (worldPositionStays) {
        SetPosition(p);
        SetRotation(q);
        const glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
        // Undoes the new parent's scale per axis: world 6 under a parent of 2 gives local 3. A
        // zero axis cannot be divided out, so the world value is kept.
        localScale_ = glm::vec3(ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y,
                                ps.z != 0 ? s.z / ps.z : s.z);
    }
    // The scale was written directly, without its setter, and the ancestors are new, so both
    // versions must rise here.
    Changed(true);
    if (wasActive != object.activeInHierarchy())
        object.world().OnActiveChanged(object, wasActive);
}

int Transform::GetSiblingIndex() const {
    if (!parent_)
        return 0;
    const auto& siblings = parent_->children_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

// The walk starts at this transform, so it counts as a child of itself; SetParent checks that case
// separately.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor)
            return true;
    return false;
}

} // namespace engine
