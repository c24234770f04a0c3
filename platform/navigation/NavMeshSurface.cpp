// Building the mesh: Recast voxelises the walkable rectangle, the obstacle
// footprints are marked unwalkable in the compact heightfield *before* the
// erosion by the agent radius (so agents keep their radius from obstacles as
// well as from the outer edge), then regions, contours, polygons and the
// detail mesh are built and handed to Detour as one tile.
//
// Footprints are marked rather than rasterised as geometry: a raised box only
// blocks the plane beneath it when the gap is lower than the agent height,
// while a marked footprint blocks whatever its height.
#include "platform/navigation/NavMeshSurface.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "platform/log/Log.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/runtime/World.h"

namespace eng {

namespace {

constexpr unsigned short kWalkFlag = 1;
// Bounds the stack arrays in CalculatePath, both polygons and corners. When a route needs more
// polygons, findPath returns only its first 256; the last is then not the goal polygon, so the
// result is Partial.
constexpr int kMaxPathPolys = 256;
// Size of the node pool for one search. A search that runs out of nodes before reaching the goal
// still returns the way to the polygon that came nearest, again reported as Partial.
constexpr int kMaxQueryNodes = 2048;
// One Detour tile stores vertex coordinates as 16-bit cell indices; stay
// well inside that and inside a sensible amount of memory.
constexpr long kMaxCells = 16L * 1024 * 1024;

// Recast's messages go to the platform log.
class RecastLog : public rcContext {
public:
    // The true passed to rcContext switches its logging on; without it doLog would not be called.
    explicit RecastLog(std::string owner) : rcContext(true), owner_(std::move(owner)) {}

protected:
    // Takes exactly len characters of msg. Progress messages match neither category and are
    // dropped.
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        std::string text = "Navigation mesh of \"" + owner_ + "\": " + std::string(msg, static_cast<size_t>(len));
        if (category == RC_LOG_ERROR)
            Log::Error(text);
        else if (category == RC_LOG_WARNING)
            Log::Warning(text);
    }

private:
    std::string owner_;
};

// Recast objects come from rcAlloc functions and must go back through the matching rcFree. Holding
// them in unique_ptr with these deleters lets BuildNavMesh return at any stage without leaking the
// earlier ones.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Convex hull of points in the x-z plane (monotone chain), counter-clockwise.
std::vector<Vec2> Hull(std::vector<Vec2> p) {
    // Vec2::y holds world z here. Sorting by x, then z, puts equal points side by side, which
    // unique needs: the eight corners of an axis-aligned box shrink to four.
    std::sort(p.begin(), p.end(), [](Vec2 a, Vec2 b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    p.erase(std::unique(p.begin(), p.end()), p.end());
    if (p.size() < 3) return {};
    // Positive when o, a, b turn left: (0,0), (1,0), (1,1) gives 1. Zero means the three lie on
    // one line.
    auto cross = [](Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
    std::vector<Vec2> h(2 * p.size());
    size_t k = 0;
    // First chain, left to right. Popping on <= 0 also drops points along a straight edge: of
    // (0,0), (1,0), (2,0) the middle one goes.
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    // Second chain, back from right to left. The bound t keeps its pops from reaching into the
    // finished first chain.
    for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
        h[k++] = p[i - 1];
    }
    // The second chain ends on the starting point again, so the last entry is dropped. The unit
    // square gives k = 5 and the hull (0,0), (1,0), (1,1), (0,1).
    h.resize(k - 1);
    // Points all on one line leave two entries here; an empty result tells the caller there is no
    // area.
    return h.size() >= 3 ? h : std::vector<Vec2>{};
}

struct Footprint {
    std::vector<float> verts;  // x, y, z per hull vertex (y unused by Recast)
    float minY = 0, maxY = 0;
};

// Projects the corners onto the x-z plane and keeps their height range. Needs at least one corner.
// Returns false when the projection has no area, as for a box with zero width; out then has new
// heights but its old verts, so it must not be used.
template <class Corners>
bool MakeFootprint(const Corners& corners, Footprint& out) {
    std::vector<Vec2> xz;
    out.minY = corners[0].y;
    out.maxY = corners[0].y;
    for (const Vec3& c : corners) {
        xz.emplace_back(c.x, c.z);
        out.minY = std::min(out.minY, c.y);
        out.maxY = std::max(out.maxY, c.y);
    }
    std::vector<Vec2> hull = Hull(std::move(xz));
    if (hull.empty()) return false;
    out.verts.clear();
    for (Vec2 v : hull) out.verts.insert(out.verts.end(), {v.x, 0.0f, v.y});
    return true;
}

}  // namespace

// Owns the Detour objects of one finished build. BuildNavMesh fills it locally and moves it into
// data_ only when each step has succeeded, so a non-null data_ has both a mesh and a query.
struct NavMeshSurface::Data {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    int polygons = 0;
    // The query points into the mesh, so it goes first. Both calls accept null, which lets a
    // half-filled Data be destroyed after a failed build.
    ~Data() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }
};

// Constructor and destructor are defined after Data so that destroying data_ sees the complete
// type.
NavMeshSurface::NavMeshSurface() = default;
NavMeshSurface::~NavMeshSurface() = default;

void NavMeshSurface::OnEnable() { world().GetSystem<NavigationSystem>().AddSurface(*this); }

// Uses FindSystem and checks for null, since the system may already be gone. This hook leaves
// data_ and the version alone; agents notice a disabled surface through isActiveAndEnabled() in
// PlanStale().
void NavMeshSurface::OnDisable() {
    if (auto* nav = world().FindSystem<NavigationSystem>()) nav->RemoveSurface(*this);
}

bool NavMeshSurface::hasData() const { return data_ != nullptr; }
int NavMeshSurface::polygonCount() const { return data_ ? data_->polygons : 0; }

// The version goes up even if there was no data. Agents compare it with the number stored when
// they planned, so a change makes them plan again at their next Step.
void NavMeshSurface::RemoveData() {
    data_.reset();
    ++version_;
}

// Drops the old mesh first, so a failed build leaves the surface without data and the version one
// higher; a successful one raises it by two. Obstacles are read only during this call.
bool NavMeshSurface::BuildNavMesh() {
    RemoveData();
    const std::string& name = gameObject().name;
    auto fail = [&](const std::string& why) {
        Log::Error("Navigation mesh of \"" + name + "\" not built: " + why);
        return false;
    };
    // Written as a negated comparison so that NaN is refused as well. size.y is the extent along
    // the object's local z, not its height.
    if (!(size.x > 0 && size.y > 0)) return fail("the walkable size is empty");
    if (!(cellSize > 0 && cellHeight > 0)) return fail("cellSize and cellHeight must be positive");
    // Scene files hold these to their ranges; a value set in code is held
    // to the same before it is counted in cells.
    for (auto [field, value] : {std::pair{"agentRadius", agentRadius}, std::pair{"agentHeight", agentHeight},
                                std::pair{"agentMaxClimb", agentMaxClimb}})
        if (!(value >= 0 && value <= kMaxAgentSize))
            return fail(std::string(field) + " " + std::to_string(value) + " is outside 0.." +
                        std::to_string(static_cast<int>(kMaxAgentSize)));
    if (!(cellSize >= static_cast<float>(kMinCellSize) && cellHeight >= static_cast<float>(kMinCellSize)))
        return fail("cellSize and cellHeight must be at least 0.01");

    // The walkable input: the flat rectangle, or the tops of the boxes on
    // the walkable layer; each quad wound so that its normal points up.
    std::vector<float> verts;
    std::vector<int> tris;
    // Splits the quad along the diagonal from its first to its third corner. For a second quad
    // base is 4, giving triangles 4, 5, 6 and 4, 6, 7.
    auto addQuad = [&](const Vec3 (&c)[4]) {
        const int base = static_cast<int>(verts.size() / 3);
        for (const Vec3& v : c) verts.insert(verts.end(), {v.x, v.y, v.z});
        tris.insert(tris.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    };
    // A negative layer selects the rectangle. It is centred on the object and turned with it, but
    // the object's scale does not affect it.
    if (walkableLayer < 0) {
        const Vec3 origin = transform().position();
        const Quat rotation = transform().rotation();
        const float hx = size.x * 0.5f, hz = size.y * 0.5f;
        const Vec3 corners[4] = {origin + rotation * Vec3{-hx, 0, -hz}, origin + rotation * Vec3{-hx, 0, hz},
                                 origin + rotation * Vec3{hx, 0, hz}, origin + rotation * Vec3{hx, 0, -hz}};
        addQuad(corners);
    } else {
        for (NavMeshObstacle* o : world().FindObjectsOfType<NavMeshObstacle>()) {
            // carve is not checked: a box on the walkable layer supplies floor whether or not it
            // carves.
            if (!o->enabled() || o->gameObject().layer != walkableLayer) continue;
            const std::array<Vec3, 8> b = o->WorldCorners();
            // Relies on WorldCorners() numbering corners by bits, as the obstacle layer loop below
            // does: bit 0 for +x, bit 1 for +y, bit 2 for +z. A different numbering could pick
            // another face or turn the normal down, and the slope test would then reject it.
            const Vec3 top[4] = {b[2], b[6], b[7], b[3]};
            addQuad(top);
        }
        if (verts.empty()) return fail("no box lies on the walkable layer " + std::to_string(walkableLayer));
    }
    const int nverts = static_cast<int>(verts.size() / 3), ntris = static_cast<int>(tris.size() / 3);

    rcConfig cfg;
    std::memset(&cfg, 0, sizeof(cfg));
    cfg.cs = cellSize;
    cfg.ch = cellHeight;
    cfg.walkableSlopeAngle = 45.0f;
    // Height and radius round up and climb rounds down, so the grid never grants more than the
    // agent can do. With cellHeight 0.5 and cellSize 0.25, a height of 1.9 becomes 4 cells, a
    // climb of 0.9 becomes 1, and a radius of 0.6 becomes 3.
    cfg.walkableHeight = std::max(1, static_cast<int>(std::ceil(agentHeight / cfg.ch)));
    cfg.walkableClimb = std::max(0, static_cast<int>(std::floor(agentMaxClimb / cfg.ch)));
    cfg.walkableRadius = std::max(0, static_cast<int>(std::ceil(agentRadius / cfg.cs)));
    // The build keeps a span's clear height in a byte: an agent taller than
    // that many cells would find no room anywhere.
    if (cfg.walkableHeight > 255)
        return fail("agentHeight " + std::to_string(agentHeight) + " is " + std::to_string(cfg.walkableHeight) +
                    " cells of cellHeight, more than the 255 a build can hold; raise cellHeight");
    // Counted in cells: 12 world units at cellSize 0.25 are 48 cells.
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Region areas are in cells, so their world size depends on cellSize: 64 cells at 0.25 cover 4
    // square units. Isolated patches smaller than this vanish from the mesh.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(verts.data(), nverts, cfg.bmin, cfg.bmax);
    // A flat triangle's span would otherwise top out one cell above it: with
    // the floor of the grid just under one cell below the area, the mesh lies
    // on the area's own height.
    cfg.bmin[1] -= cfg.ch * 0.999f;
    // Flat input has no height of its own; this adds headroom for the agent above the highest
    // point.
    cfg.bmax[1] += agentHeight;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // 4096 x 4096 cells is exactly the limit and passes. An area of 100 x 100 units at cellSize
    // 0.01 needs 10000 x 10000 and is refused.
    if (static_cast<long>(cfg.width) * cfg.height > kMaxCells || cfg.width > 30000 || cfg.height > 30000)
        return fail("the area is " + std::to_string(cfg.width) + " x " + std::to_string(cfg.height) +
                    " cells; raise cellSize");

    RecastLog ctx(name);
    std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("out of memory for the heightfield");
    // Starts at zero, the unwalkable area, because the marking call writes only triangles that
    // pass the slope test.
    std::vector<unsigned char> areas(static_cast<size_t>(ntris), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nverts, tris.data(), ntris, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts.data(), nverts, tris.data(), areas.data(), ntris, *solid, cfg.walkableClimb))
        return fail("rasterising the walkable area failed");
    // Low steps within the climb become walkable first; then spans beside too deep a drop, or with
    // too little room above, lose that mark.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return fail("building the compact heightfield failed");
    // Later stages read only the compact heightfield, so this memory is released early.
    solid.reset();

    // Obstacle footprints, from a little below the box (a box hovering lower
    // than an agent is tall still blocks) to its top.
    Footprint fp;
    auto mark = [&](const auto& boxCorners) {
        if (!MakeFootprint(boxCorners, fp)) return;
        // With agentHeight 2, a box from y = 3 to 4 marks 1 to 4 and leaves a floor at 0 open; one
        // starting at 1.5 marks from -0.5 and blocks it.
        rcMarkConvexPolyArea(&ctx, fp.verts.data(), static_cast<int>(fp.verts.size() / 3), fp.minY - agentHeight,
                             fp.maxY, RC_NULL_AREA, *chf);
    };
    // Boxes on the walkable layer are left out, or the floor would cut itself away.
    for (NavMeshObstacle* o : world().FindObjectsOfType<NavMeshObstacle>())
        if (o->enabled() && o->carve && (walkableLayer < 0 || o->gameObject().layer != walkableLayer))
            mark(o->WorldCorners());
    // Objects on this layer block without needing a NavMeshObstacle: each counts as a unit cube
    // placed, turned and scaled by its transform. A negative layer turns this off.
    if (obstacleLayer >= 0) {
        for (const auto& object : world().objects()) {
            GameObject& g = *object;
            // The surface's own object is skipped, so sharing the obstacle layer does not make it
            // block its own area.
            if (&g == &gameObject() || g.IsDestroyed() || g.layer != obstacleLayer || !g.activeInHierarchy()) continue;
            std::array<Vec3, 8> box;
            // Each bit of i picks the side on one axis: i = 5 gives (0.5, -0.5, 0.5).
            for (int i = 0; i < 8; ++i)
                box[static_cast<size_t>(i)] = g.transform().TransformPoint(
                    {(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f});
            mark(box);
        }
    }

    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("eroding by the agent radius failed");
    // rcBuildRegions grows its regions from this distance field, so it must be computed after the
    // erosion and before the regions.
    if (!rcBuildDistanceField(&ctx, *chf)) return fail("building the distance field failed");
    if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return fail("building regions failed");

    std::unique_ptr<rcContourSet, ContourDeleter> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return fail("building contours failed");
    std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return fail("building polygons failed");
    std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return fail("building the detail mesh failed");
    // Reached, for example, when the agent radius erodes the whole area away.
    if (pmesh->npolys == 0) return fail("nothing walkable is left");
    // 0xffff marks an unused vertex slot in a polygon, so it cannot serve as an index.
    if (pmesh->nverts >= 0xffff) return fail("too many vertices for one tile; raise cellSize");

    // The default query filter matches only polygons with a flag set.
    for (int i = 0; i < pmesh->npolys; ++i)
        pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    dtNavMeshCreateParams params;
    // Fields not set below stay zero, which means no off-mesh connections and a tile at grid
    // position 0, 0.
    std::memset(&params, 0, sizeof(params));
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // Detour takes these three in world units, unlike the cell counts in cfg.
    params.walkableHeight = agentHeight;
    params.walkableRadius = agentRadius;
    params.walkableClimb = agentMaxClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* navData = nullptr;
    int navDataSize = 0;
    if (!dtCreateNavMeshData(&params, &navData, &navDataSize)) return fail("Detour refused the polygon mesh");

    auto data = std::make_unique<Data>();
    data->mesh = dtAllocNavMesh();
    if (!data->mesh) {
        // The mesh has not taken over navData yet, so it must be freed by hand.
        dtFree(navData);
        return fail("out of memory for the navigation mesh");
    }
    // DT_TILE_FREE_DATA hands navData to the mesh, but only if init succeeds; on failure it still
    // belongs to this function.
    if (dtStatusFailed(data->mesh->init(navData, navDataSize, DT_TILE_FREE_DATA))) {
        dtFree(navData);
        return fail("initialising the navigation mesh failed");
    }
    data->query = dtAllocNavMeshQuery();
    if (!data->query || dtStatusFailed(data->query->init(data->mesh, kMaxQueryNodes)))
        return fail("initialising the path query failed");
    data->polygons = pmesh->npolys;
    data_ = std::move(data);
    ++version_;
    return true;
}

// extents are half sizes: the search covers position plus and minus extents on each axis. nearest
// is left unchanged when the result is false.
bool NavMeshSurface::SamplePosition(Vec3 position, Vec3 extents, Vec3& nearest) const {
    if (!data_) return false;
    dtQueryFilter filter;
    dtPolyRef ref = 0;
    float pt[3];
    // Success with ref 0 means nothing was found.
    if (dtStatusFailed(data_->query->findNearestPoly(&position.x, &extents.x, &filter, &ref, pt)) || ref == 0)
        return false;
    nearest = {pt[0], pt[1], pt[2]};
    return true;
}

// Snaps both ends to the mesh, finds a chain of polygons between them, then pulls a straight line
// through it to get the corners. corners is emptied first and stays empty on Invalid.
NavMeshPathStatus NavMeshSurface::CalculatePath(Vec3 from, Vec3 to, Vec3 extents, std::vector<Vec3>& corners) const {
    corners.clear();
    if (!data_) return NavMeshPathStatus::Invalid;
    const dtNavMeshQuery& q = *data_->query;
    dtQueryFilter filter;
    dtPolyRef startRef = 0, endRef = 0;
    float startPt[3], endPt[3];
    if (dtStatusFailed(q.findNearestPoly(&from.x, &extents.x, &filter, &startRef, startPt)) || startRef == 0)
        return NavMeshPathStatus::Invalid;
    if (dtStatusFailed(q.findNearestPoly(&to.x, &extents.x, &filter, &endRef, endPt)) || endRef == 0)
        return NavMeshPathStatus::Invalid;

    dtPolyRef path[kMaxPathPolys];
    int pathCount = 0;
    dtStatus status = q.findPath(startRef, endRef, startPt, endPt, &filter, path, &pathCount, kMaxPathPolys);
    if (dtStatusFailed(status) || pathCount == 0) return NavMeshPathStatus::Invalid;
    // findPath also succeeds when the goal cannot be reached, ending at the polygon nearest to it,
    // so the last polygon has to be compared with the goal's.
    const bool partial = path[pathCount - 1] != endRef;
    if (partial) {
        float closest[3];
        if (dtStatusFailed(q.closestPointOnPoly(path[pathCount - 1], endPt, closest, nullptr)))
            return NavMeshPathStatus::Invalid;
        // The straight path must end inside the last polygon of the chain, so the goal moves to
        // that polygon's closest point.
        dtVcopy(endPt, closest);
    }

    float straight[kMaxPathPolys * 3];
    unsigned char flags[kMaxPathPolys];
    dtPolyRef refs[kMaxPathPolys];
    int count = 0;
    status = q.findStraightPath(startPt, endPt, path, pathCount, straight, flags, refs, &count, kMaxPathPolys);
    if (dtStatusFailed(status) || count == 0) return NavMeshPathStatus::Invalid;
    corners.reserve(static_cast<size_t>(count));
    // The first corner is the snapped start; NavMeshAgent::Plan() drops it when the agent already
    // stands there.
    for (int i = 0; i < count; ++i) corners.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
    return partial ? NavMeshPathStatus::Partial : NavMeshPathStatus::Complete;
}

}  // namespace eng
