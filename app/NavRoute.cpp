#include "app/NavRoute.h"

#include "engine/nav/NavMesh.h"

#include <DetourNavMeshQuery.h>

namespace {
constexpr int maxPolygons = 256;
constexpr int maxCorners = 64;
// Targets stand on furniture or in the middle of a trigger: search well around them for a floor.
constexpr float endReach[3] = {3, 4, 3};
}  // namespace

std::vector<glm::vec3> findRoute(const eng::NavMesh& mesh, const glm::vec3& from, const glm::vec3& to) {
    dtNavMeshQuery* query = mesh.query();
    if (!query) return {};
    dtQueryFilter filter;
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    if (dtStatusFailed(query->findNearestPoly(&from.x, endReach, &filter, &startRef, start)) || !startRef) return {};
    if (dtStatusFailed(query->findNearestPoly(&to.x, endReach, &filter, &endRef, end)) || !endRef) return {};
    dtPolyRef polygons[maxPolygons];
    int polygonCount = 0;
    if (dtStatusFailed(query->findPath(startRef, endRef, start, end, &filter, polygons, &polygonCount, maxPolygons)) ||
        polygonCount == 0)
        return {};
    // A partial path ends short of the target: that is no way there.
    if (polygons[polygonCount - 1] != endRef) return {};
    float corners[maxCorners * 3];
    int cornerCount = 0;
    if (dtStatusFailed(query->findStraightPath(start, end, polygons, polygonCount, corners, nullptr, nullptr,
                                               &cornerCount, maxCorners)))
        return {};
    std::vector<glm::vec3> route;
    route.reserve(cornerCount);
    for (int i = 0; i < cornerCount; ++i) route.push_back({corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]});
    return route;
}
