#pragma once
#include <glm/glm.hpp>

#include <memory>
#include <optional>
#include <vector>

class dtNavMesh;
class dtNavMeshQuery;

namespace eng {

// How the walkable surface is found: the size of the agent it is built for and the voxel size.
struct NavBuildSettings {
    float cellSize = 0.3f;  // horizontal voxel size, metres; agentRadius is best a whole number of cells
    float cellHeight = 0.1f;
    float agentRadius = 0.3f;  // the mesh keeps this far from walls
    float agentHeight = 1.8f;
    float agentMaxClimb = 0.4f;  // steps higher than this are walls
    float agentMaxSlope = 45;    // degrees
    bool operator==(const NavBuildSettings&) const = default;
};

// A built navigation mesh and a query object over it.
class NavMesh {
public:
    // Builds from world-space triangles (three indices each); null with an error line on failure.
    static std::shared_ptr<NavMesh> build(const std::vector<glm::vec3>& vertices, const std::vector<int>& indices,
                                          const NavBuildSettings& settings);
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    const NavBuildSettings& settings() const { return settings_; }
    int polygonCount() const { return polygons_; }
    // The nearest point on the mesh within `reach` metres (sideways; twice that up and down).
    bool nearest(const glm::vec3& p, glm::vec3& out, float reach = 2) const;
    // The corners of the shortest walkable way from `from` to `to`, in order, ending at the
    // walkable point nearest `to`. Each end snaps to the mesh within the half-extents `reach`
    // (metres). Empty when either end is off the mesh or no way joins them.
    std::vector<glm::vec3> findPath(const glm::vec3& from, const glm::vec3& to,
                                    const glm::vec3& reach = {2, 4, 2}) const;

private:
    friend class Navigation;  // the crowd runs on the Detour mesh
    NavMesh() = default;
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    NavBuildSettings settings_;
    int polygons_ = 0;
};

// Where a walker at `at` heads next along `way` (corners as findPath gives them, from where it set
// out): the end of the leg it is on, or the corner after it once that one is within `reached`
// metres across the ground. None once the last corner is that close, or for a way of no legs.
std::optional<glm::vec3> nextCorner(const std::vector<glm::vec3>& way, const glm::vec3& at, float reached);

}  // namespace eng
