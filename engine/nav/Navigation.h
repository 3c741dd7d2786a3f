#pragma once
#include "engine/core/Engine.h"
#include "engine/nav/NavMesh.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class dtCrowd;

namespace eng {

class NavMeshAgent;

// The scene's navigation: the mesh built from the static solid colliders of the physics world
// (floors, walls, furniture; triggers and moving bodies are left out), and the crowd that moves
// every agent once per frame, in the engine's navigation phase (before the frame updates, so they
// see where the agents are this frame). The mesh is built on the first frame an agent needs it after a scene
// load, or when buildFromScene() is called; a scene load drops it (mesh() is null until then). Built
// meshes stay cached by their geometry, so reloading a level costs no rebuild.
class Navigation {
public:
    explicit Navigation(Engine& engine, NavBuildSettings settings = {});  // adds itself to the engine
    ~Navigation();
    Navigation(const Navigation&) = delete;
    Navigation& operator=(const Navigation&) = delete;

    // (Re)builds or fetches the mesh for the colliders now in the world. False (logged) when there
    // is nothing walkable.
    bool buildFromScene();
    const NavMesh* mesh() const { return mesh_.get(); }
    size_t cachedMeshes() const { return cache_.size(); }
    // The nearest walkable point within `reach` metres.
    bool nearest(const glm::vec3& p, glm::vec3& out, float reach = 2) const;

    // Moves the crowd by this frame's game time and each agent's object with it; the engine's
    // navigation phase calls it.
    void update();

    // Agent side.
    void add(NavMeshAgent& agent);
    void remove(NavMeshAgent& agent);

private:
    friend class NavMeshAgent;  // steers its own crowd agent
    dtCrowd* crowd() const { return crowd_; }
    void adoptMesh(std::shared_ptr<NavMesh> mesh);

    Engine& engine_;
    NavBuildSettings settings_;
    std::shared_ptr<NavMesh> mesh_;
    std::unordered_map<uint64_t, std::shared_ptr<NavMesh>> cache_;
    dtCrowd* crowd_ = nullptr;
    std::vector<NavMeshAgent*> agents_;
    bool stale_ = true;
    std::vector<glm::vec3> vertices_;
    std::vector<int> indices_;
};

}  // namespace eng
