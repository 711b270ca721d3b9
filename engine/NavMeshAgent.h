#pragma once
#include "engine/Component.h"
#include "engine/NavGraph.h"
#include "engine/ReflectFwd.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace engine {

class NavigationSystem;

// Walks its object over the world's walkable ground (NavMesh). A destination is planned in
// the frame after it is set (pathPending until then) and walked in game time, speed × frame
// time per frame along the path's corners, until the remaining distance is the stopping
// distance. Movement and planning happen after every Update and routine of the frame. A
// disabled agent never moves its object and forgets its path.
class NavMeshAgent : public Component {
public:
    float speed = 3.5f;            // world units per second of game time
    float stoppingDistance = 0.0f; // stops this far (along the path) before the path's end

    // Asks for a path to `target`. False (and nothing changes) while the agent is not active
    // and enabled or the point is not finite.
    bool SetDestination(glm::vec3 target);
    // Drops the path and any pending request; the agent stands still.
    void ResetPath();

    glm::vec3 destination() const { return destination_; }
    bool pathPending() const { return pending_; }
    bool hasPath() const { return !corners_.empty(); }
    // The last planned path's status; PathInvalid before any.
    NavMeshPathStatus pathStatus() const { return status_; }
    // Along the path from where the agent stands to its end; infinity while no path is known
    // (none asked for, pending, or invalid).
    float remainingDistance() const;
    // Corners still ahead, the last one being the path's end (height: the agent's own).
    std::vector<glm::vec3> pathCorners() const;

    void Reset() override;
    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(FieldList<NavMeshAgent>& f);

private:
    friend class NavigationSystem;
    // The navigation pass, once per frame.
    void Plan(NavGraph& graph);
    void Move(float deltaTime);

    glm::vec3 destination_{0.0f};
    bool pending_ = false;
    std::int64_t requestFrame_ = 0;
    NavMeshPathStatus status_ = NavMeshPathStatus::PathInvalid;
    std::vector<glm::vec2> corners_; // (x, z); reused from path to path
    std::size_t next_ = 0;           // the corner walked towards
    NavigationSystem* system_ = nullptr;
    std::size_t slot_ = 0; // index in the system's list
};

} // namespace engine
