#pragma once
#include <glm/glm.hpp>

#include <vector>

namespace eng {
class NavMesh;
}

// The corners of the shortest walkable way over a navigation mesh from one point to another, in
// order, ending at the walkable point nearest `to`. Empty when either end is off the mesh or no
// way joins them.
std::vector<glm::vec3> findRoute(const eng::NavMesh& mesh, const glm::vec3& from, const glm::vec3& to);
