/*
 * Builds a navigation mesh from triangles with Recast and answers path queries on it through
 * Detour. The build turns the triangles into voxels, filters and shrinks the walkable area, traces
 * it into polygons and packs those into the data Detour searches; each stage needs the one before,
 * and a failed stage logs its name and yields null. A finished mesh snaps points to its surface
 * and finds corner paths, and nextCorner() then picks the corner a walker should head for.
 */
#include "engine/nav/NavMesh.h"

#include "engine/core/Log.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace eng {
namespace {

// Recast's intermediate products, freed together whatever step fails.
struct RecastScratch {
    // Each pointer starts null, and Recast's free functions accept null, so a return between two
    // stages frees just what exists.
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* contours = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    ~RecastScratch() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(contours);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    }
};

// Lets a stage log and give up in one return statement; the caller of build() receives the null.
std::shared_ptr<NavMesh> fail(const char* step) {
    Log::error(std::string("navigation mesh build failed at ") + step + "; agents will stand still");
    return nullptr;
}

// Detour's default filter passes only polygons with at least one flag set, so walkable ones need
// this bit to be found.
constexpr unsigned short walkableFlag = 1;

// Geometry lying wholly more than a step below the lowest walkable triangle (the underside of a
// ground slab) can neither be stood on nor bump anyone's head, and leaves every ledge as it was; yet
// a ground slab's underside costs as much to rasterise as its top. Leave such triangles out.
void keepReachableTriangles(const std::vector<glm::vec3>& vertices, const std::vector<int>& indices,
                            const std::vector<unsigned char>& areas, float maxClimb, std::vector<int>& kept,
                            std::vector<unsigned char>& keptAreas) {
    const size_t ntris = areas.size();
    auto top = [&](size_t t) {
        return std::max({vertices[indices[t * 3]].y, vertices[indices[t * 3 + 1]].y, vertices[indices[t * 3 + 2]].y});
    };
    // If no triangle is walkable this stays at the maximum, all triangles are dropped and the
    // build ends in failure.
    float lowestFloor = std::numeric_limits<float>::max();
    for (size_t t = 0; t < ntris; ++t)
        if (areas[t] != RC_NULL_AREA)
            lowestFloor = std::min({lowestFloor, vertices[indices[t * 3]].y, vertices[indices[t * 3 + 1]].y,
                                    vertices[indices[t * 3 + 2]].y});
    kept.reserve(indices.size());
    keptAreas.reserve(ntris);
    for (size_t t = 0; t < ntris; ++t) {
        // With the lowest floor at 0 and a climb of 0.5, a triangle whose top is at -1 is dropped
        // and one at -0.3 stays.
        if (top(t) < lowestFloor - maxClimb) continue;
        kept.insert(kept.end(), indices.begin() + t * 3, indices.begin() + t * 3 + 3);
        keptAreas.push_back(areas[t]);
    }
}

}  // namespace

NavMesh::~NavMesh() {
    // The query points into the mesh, so it goes first. Both calls accept null, which a build that
    // fails halfway relies on.
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
}

std::shared_ptr<NavMesh> NavMesh::build(const std::vector<glm::vec3>& vertices, const std::vector<int>& indices,
                                        const NavBuildSettings& s) {
    const int nverts = static_cast<int>(vertices.size());
    // Indices are taken in threes and must lie within vertices; one or two left over are ignored.
    const int ntris = static_cast<int>(indices.size() / 3);
    if (ntris == 0) return fail("input (no floor triangles)");
    // Recast reads the vertices as a flat float array, which relies on glm::vec3 being three
    // packed floats.
    const float* verts = &vertices[0].x;

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Height and radius round up and climb rounds down, so the voxel agent is never more able than
    // the real one. With cells 0.2 high, a height of 1.9 becomes 10 cells and a climb of 0.5
    // becomes 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12 / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Region areas count cells: with cells of 0.25, 64 of them cover 4 square units and 400 cover
    // 25. Smaller islands are dropped, and regions below the second size are merged into
    // neighbours where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    // Six is the most vertices Detour accepts in a polygon.
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(verts, nverts, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    rcContext ctx(false);
    RecastScratch r;
    r.solid = rcAllocHeightfield();
    if (!r.solid || !rcCreateHeightfield(&ctx, *r.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("heightfield");
    // The marking call writes only the triangles that are flat enough, so the rest must start at
    // zero, which is RC_NULL_AREA.
    std::vector<unsigned char> areas(ntris, 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, indices.data(), ntris, areas.data());
    std::vector<int> kept;
    std::vector<unsigned char> keptAreas;
    keepReachableTriangles(vertices, indices, areas, s.agentMaxClimb, kept, keptAreas);
    if (!rcRasterizeTriangles(&ctx, verts, nverts, kept.data(), keptAreas.data(), static_cast<int>(keptAreas.size()),
                              *r.solid, cfg.walkableClimb))
        return fail("rasterizing");
    // The first filter can make spans walkable again, so it has to run before the ledge filter or
    // it would undo that one's work.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *r.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *r.solid);

    r.chf = rcAllocCompactHeightfield();
    if (!r.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.solid, *r.chf))
        return fail("compact heightfield");
    // Shrinking by the agent's radius lets a path be followed by the agent's centre without its
    // body touching the walls.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *r.chf)) return fail("eroding");
    // The region step below reads these distances, so it cannot run first.
    if (!rcBuildDistanceField(&ctx, *r.chf)) return fail("distance field");
    if (!rcBuildRegions(&ctx, *r.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return fail("regions");

    r.contours = rcAllocContourSet();
    if (!r.contours || !rcBuildContours(&ctx, *r.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *r.contours))
        return fail("contours");
    r.pmesh = rcAllocPolyMesh();
    if (!r.pmesh || !rcBuildPolyMesh(&ctx, *r.contours, cfg.maxVertsPerPoly, *r.pmesh)) return fail("polygons");
    r.dmesh = rcAllocPolyMeshDetail();
    if (!r.dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *r.pmesh, *r.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *r.dmesh))
        return fail("detail mesh");
    if (r.pmesh->npolys == 0) return fail("polygons (nothing walkable)");
    for (int i = 0; i < r.pmesh->npolys; ++i)
        if (r.pmesh->areas[i] == RC_WALKABLE_AREA) r.pmesh->flags[i] = walkableFlag;

    dtNavMeshCreateParams params{};
    params.verts = r.pmesh->verts;
    params.vertCount = r.pmesh->nverts;
    params.polys = r.pmesh->polys;
    params.polyAreas = r.pmesh->areas;
    params.polyFlags = r.pmesh->flags;
    params.polyCount = r.pmesh->npolys;
    params.nvp = r.pmesh->nvp;
    params.detailMeshes = r.dmesh->meshes;
    params.detailVerts = r.dmesh->verts;
    params.detailVertsCount = r.dmesh->nverts;
    params.detailTris = r.dmesh->tris;
    params.detailTriCount = r.dmesh->ntris;
    // Detour takes these in world units, unlike the cell counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    std::memcpy(params.bmin, r.pmesh->bmin, sizeof(params.bmin));
    std::memcpy(params.bmax, r.pmesh->bmax, sizeof(params.bmax));
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) return fail("Detour data");

    std::shared_ptr<NavMesh> out(new NavMesh());
    out->settings_ = s;
    out->polygons_ = r.pmesh->npolys;
    out->mesh_ = dtAllocNavMesh();
    // On success the flag gives data to the mesh, which frees it with the tile; after a failure it
    // still belongs to this function.
    if (!out->mesh_ || dtStatusFailed(out->mesh_->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        return fail("Detour mesh");
    }
    out->query_ = dtAllocNavMeshQuery();
    // The search may use up to 2048 nodes. One that runs out returns a partial path, which
    // findPath() rejects.
    if (!out->query_ || dtStatusFailed(out->query_->init(out->mesh_, 2048))) return fail("Detour query");
    return out;
}

bool NavMesh::nearest(const glm::vec3& p, glm::vec3& out, float reach) const {
    dtQueryFilter filter;
    // These are half sizes: a reach of 2 searches a box 4 wide and 8 high.
    const float extents[3] = {reach, reach * 2, reach};
    dtPolyRef ref = 0;
    float q[3];
    // Detour reports success even when the box holds no polygon, so the reference is tested too.
    // On false, out is left unchanged.
    if (dtStatusFailed(query_->findNearestPoly(&p.x, extents, &filter, &ref, q)) || !ref) return false;
    out = {q[0], q[1], q[2]};
    return true;
}

std::vector<glm::vec3> NavMesh::findPath(const glm::vec3& from, const glm::vec3& to, const glm::vec3& reach) const {
    constexpr int maxPolygons = 256;
    constexpr int maxCorners = 64;
    dtQueryFilter filter;
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    if (dtStatusFailed(query_->findNearestPoly(&from.x, &reach.x, &filter, &startRef, start)) || !startRef) return {};
    if (dtStatusFailed(query_->findNearestPoly(&to.x, &reach.x, &filter, &endRef, end)) || !endRef) return {};
    // A route longer than this buffer is cut off, so its last polygon is not the target's and it
    // counts as no way.
    dtPolyRef polygons[maxPolygons];
    int polygonCount = 0;
    if (dtStatusFailed(query_->findPath(startRef, endRef, start, end, &filter, polygons, &polygonCount, maxPolygons)) ||
        polygonCount == 0)
        return {};
    // A partial path ends short of the target: that is no way there.
    if (polygons[polygonCount - 1] != endRef) return {};
    float corners[maxCorners * 3];
    int cornerCount = 0;
    // Pulls the polygon corridor tight into corners, from the snapped start to the snapped end
    // rather than the points passed in.
    if (dtStatusFailed(query_->findStraightPath(start, end, polygons, polygonCount, corners, nullptr, nullptr,
                                                &cornerCount, maxCorners)))
        return {};
    std::vector<glm::vec3> path;
    path.reserve(cornerCount);
    for (int i = 0; i < cornerCount; ++i) path.push_back({corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]});
    return path;
}

// Distances are measured on the ground plane, so height is ignored. On the way (0, 0), (10, 0),
// (10, 10) with reached 0.5, a walker at (9.8, 0) is on the first leg but within 0.2 of its end,
// so the answer is (10, 10).
std::optional<glm::vec3> nextCorner(const std::vector<glm::vec3>& way, const glm::vec3& at, float reached) {
    // The walker is on the leg of the way nearest it (the later one of two as near), so neither the
    // spot it set out from nor a corner it has turned already sends it back.
    const glm::vec2 p(at.x, at.z);
    size_t leg = 0;
    float nearest = std::numeric_limits<float>::max();
    for (size_t i = 0; i + 1 < way.size(); ++i) {
        const glm::vec2 a(way[i].x, way[i].z), b(way[i + 1].x, way[i + 1].z);
        const float length2 = glm::dot(b - a, b - a);
        // Two equal corners make a leg of zero length, which is treated as a point to avoid
        // dividing by zero.
        const float t = length2 > 0 ? glm::clamp(glm::dot(p - a, b - a) / length2, 0.0f, 1.0f) : 0;
        const float d = glm::distance(p, a + (b - a) * t);
        if (d <= nearest) {
            nearest = d;
            leg = i;
        }
    }
    for (size_t i = leg + 1; i < way.size(); ++i)
        if (glm::distance(glm::vec2(way[i].x, way[i].z), p) > reached) return way[i];
    // No corner ahead is farther than reached, so the walker has arrived; a way of fewer than two
    // points also ends here.
    return std::nullopt;
}

}  // namespace eng
