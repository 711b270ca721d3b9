/*
 * Keeps one navigation system per world, found through a static map, and runs it as a late system.
 * Meshes and agents add and remove themselves; a mesh change only sets dirty_, and the graph is
 * rebuilt when a plan next asks for it.
 */
#include "engine/NavigationSystem.h"

#include "engine/NavMesh.h"
#include "engine/NavMeshAgent.h"
#include "engine/World.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

namespace engine {

namespace {
std::unordered_map<const World*, NavigationSystem*>& Systems() {
    static std::unordered_map<const World*, NavigationSystem*> systems;
    return systems;
}
} // namespace

NavigationSystem& NavigationSystem::Of(World& world) {
    auto& systems = Systems();
    if (auto it = systems.find(&world); it != systems.end())
        return *it->second;
    // The world's late system owns it, so it goes with the world (after every component).
    std::shared_ptr<NavigationSystem> owned(new NavigationSystem(world));
    // The map holds a plain pointer; the lambda below holds the owning one. The destructor erases
    // the entry.
    systems[&world] = owned.get();
    world.AddLateSystem([owned] { owned->Tick(); });
    return *owned;
}

NavigationSystem::~NavigationSystem() {
    // Agents check system_ before using it, so clearing it keeps them from calling a destroyed
    // system.
    for (NavMeshAgent* agent : agents_)
        agent->system_ = nullptr;
    Systems().erase(&world_);
}

void NavigationSystem::Add(NavMeshAgent& agent) {
    agent.slot_ = agents_.size();
    agents_.push_back(&agent);
}

void NavigationSystem::Remove(NavMeshAgent& agent) {
    // The last agent fills the freed slot, which avoids shifting the list but changes its order.
    // The check ignores an agent that is not listed.
    const std::size_t slot = agent.slot_;
    if (slot >= agents_.size() || agents_[slot] != &agent)
        return;
    agents_[slot] = agents_.back();
    agents_[slot]->slot_ = slot;
    agents_.pop_back();
}

void NavigationSystem::Add(NavMesh& mesh) {
    meshes_.push_back(&mesh);
    dirty_ = true;
}

void NavigationSystem::Remove(NavMesh& mesh) {
    std::erase(meshes_, &mesh);
    dirty_ = true;
}

NavGraph& NavigationSystem::graph() {
    if (dirty_) {
        graph_.Clear();
        for (const NavMesh* mesh : meshes_)
            for (const NavPolygon& polygon : mesh->polygons())
                graph_.AddPolygon(polygon.points);
        graph_.Build();
        dirty_ = false;
    }
    return graph_;
}

void NavigationSystem::Tick() {
    const std::int64_t frame = world_.time().frameCount;
    const float deltaTime = world_.time().deltaTime;
    // Planning and moving touch only the agents' own state and transforms, so the list cannot
    // change under this loop.
    for (NavMeshAgent* agent : agents_) {
        // A destination set in frame 10 waits for a later frame; the agent then plans and moves in
        // the same pass.
        if (agent->pending_ && agent->requestFrame_ < frame)
            agent->Plan(graph());
        agent->Move(deltaTime);
    }
}

} // namespace engine
