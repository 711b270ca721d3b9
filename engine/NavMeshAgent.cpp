#include "engine/NavMeshAgent.h"

#include "engine/NavigationSystem.h"
#include "engine/Reflection.h"
#include "engine/Transform.h"
#include "engine/World.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {
constexpr std::size_t kReservedCorners = 16;
} // namespace

void NavMeshAgent::Reflect(FieldList<NavMeshAgent>& f) {
    f.Add("speed", &NavMeshAgent::speed).Add("stoppingDistance", &NavMeshAgent::stoppingDistance);
}

void NavMeshAgent::Reset() {
    speed = 3.5f;
    stoppingDistance = 0.0f;
}

void NavMeshAgent::OnEnable() {
    system_ = &NavigationSystem::Of(world());
    system_->Add(*this);
}

void NavMeshAgent::OnDisable() {
    if (system_)
        system_->Remove(*this);
    system_ = nullptr;
    ResetPath();
}

bool NavMeshAgent::SetDestination(glm::vec3 target) {
    if (!system_ || !isActiveAndEnabled())
        return false;
    if (!std::isfinite(target.x) || !std::isfinite(target.y) || !std::isfinite(target.z))
        return false;
    destination_ = target;
    pending_ = true;
    requestFrame_ = world().time().frameCount;
    // The old path is not walked on while the new one is planned.
    corners_.clear();
    next_ = 0;
    return true;
}

void NavMeshAgent::ResetPath() {
    pending_ = false;
    corners_.clear();
    next_ = 0;
}

float NavMeshAgent::remainingDistance() const {
    if (pending_ || corners_.empty())
        return std::numeric_limits<float>::infinity();
    const glm::vec3 position = transform().position();
    glm::vec2 at{position.x, position.z};
    float distance = 0;
    for (std::size_t i = next_; i < corners_.size(); ++i) {
        distance += glm::length(corners_[i] - at);
        at = corners_[i];
    }
    return distance;
}

std::vector<glm::vec3> NavMeshAgent::pathCorners() const {
    std::vector<glm::vec3> out;
    const float y = transform().position().y;
    for (std::size_t i = next_; i < corners_.size(); ++i)
        out.emplace_back(corners_[i].x, y, corners_[i].y);
    return out;
}

void NavMeshAgent::Plan(NavGraph& graph) {
    pending_ = false;
    // Room for the usual path from the first plan on, so walking from target to target does
    // not grow the buffer path after path.
    if (corners_.capacity() < kReservedCorners)
        corners_.reserve(kReservedCorners);
    const glm::vec3 position = transform().position();
    status_ = graph.FindPath({position.x, position.z}, {destination_.x, destination_.z}, corners_);
    next_ = 0; // the first corner is the start itself (or the ground's edge, when standing off it)
}

void NavMeshAgent::Move(float deltaTime) {
    if (pending_ || corners_.empty() || next_ >= corners_.size())
        return;
    const float remaining = remainingDistance();
    const float budget = speed * deltaTime;
    float step = std::min(budget, remaining - stoppingDistance);
    if (!(step > 0))
        return;
    const glm::vec3 position = transform().position();
    if (stoppingDistance <= 0 && budget >= remaining) {
        // Lands on the end itself, whatever rounding the sum of the legs carries.
        next_ = corners_.size();
        transform().SetPosition({corners_.back().x, position.y, corners_.back().y});
        return;
    }
    glm::vec2 at{position.x, position.z};
    while (step > 0 && next_ < corners_.size()) {
        const glm::vec2 corner = corners_[next_];
        const float d = glm::length(corner - at);
        if (d <= step) {
            at = corner;
            step -= d;
            ++next_;
        } else {
            at += (corner - at) * (step / d);
            step = 0;
        }
    }
    transform().SetPosition({at.x, position.y, at.y});
}

} // namespace engine
