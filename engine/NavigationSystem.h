#pragma once
#include "engine/NavGraph.h"

#include <vector>

namespace engine {

class World;
class NavMesh;
class NavMeshAgent;

// A world's walkable ground and its agents. Made on first use and run as one of the world's
// late systems (after routines), it plans the paths asked for in earlier frames and moves every
// enabled agent; it lives as long as its world.
class NavigationSystem {
public:
    static NavigationSystem& Of(World& world);
    ~NavigationSystem();
    NavigationSystem(const NavigationSystem&) = delete;
    NavigationSystem& operator=(const NavigationSystem&) = delete;

    void Add(NavMeshAgent& agent);
    void Remove(NavMeshAgent& agent);
    void Add(NavMesh& mesh);
    void Remove(NavMesh& mesh);
    // A mesh's polygons changed: the ground is rebuilt before the next plan.
    void MarkChanged() { dirty_ = true; }

    // The combined ground of every active mesh.
    NavGraph& graph();
    std::size_t agentCount() const { return agents_.size(); }

private:
    explicit NavigationSystem(World& world) : world_(world) {}
    void Tick();

    World& world_;
    std::vector<NavMeshAgent*> agents_;
    std::vector<NavMesh*> meshes_;
    NavGraph graph_;
    bool dirty_ = true;
};

} // namespace engine
