#pragma once
// The walkable area for navigation agents, built on request.
//
// The walkable input is a flat rectangle of `size` (x by z) centred on the
// object, at its height and turned with it. Cut out of it are the footprints
// of every active, enabled, carving NavMeshObstacle in the world and, when
// `obstacleLayer` is set, of every active object on that layer (as the unit
// box scaled and turned by its transform, the way a cube looks). Agents keep
// `agentRadius` away from every edge.
//
// With `walkableLayer` set, the walkable input is instead the top faces of
// the NavMeshObstacle boxes on objects of that layer (the ground a body
// walks on, when the same boxes keep the sea's mesh off it); those boxes do
// not carve this mesh.
//
// BuildNavMesh() runs synchronously and replaces any earlier mesh; agents
// under way re-plan on the new mesh in their next step. Nothing here reads
// physics colliders: what blocks the way is declared for navigation alone.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"
#include "platform/navigation/NavMeshPathStatus.h"
#include "platform/runtime/Component.h"

namespace eng {

class NavMeshSurface : public Component {
    ENG_COMPONENT(NavMeshSurface)
public:
    NavMeshSurface();
    ~NavMeshSurface() override;

    Vec2 size{100, 100};
    // Objects on this layer block as boxes; -1: no layer blocks.
    int obstacleLayer = -1;
    // Objects on this layer give the walkable area (see above); -1: the
    // rectangle of `size`.
    int walkableLayer = -1;
    float agentRadius = 1.0f;
    float agentHeight = 2.0f;
    float agentMaxClimb = 0.4f;
    // Voxel size of the build. Outlines are followed to about a cell, so keep
    // it at most half the agent radius. The cost grows with the cell count:
    // here a 100 m square takes about 20 ms at 0.5 and 100 ms at 0.25, a
    // 300 m square about 240 ms at 0.5.
    float cellSize = 0.5f;
    float cellHeight = 0.2f;

    // The agent's figures are counted in cells for the build: at the
    // smallest cell, the largest agent is 10,000 cells, well inside the
    // grid's limit of 30,000 a side and the int the build counts them in.
    static constexpr double kMinCellSize = 0.01;
    static constexpr double kMaxAgentSize = 100;

    static void DeclareFields(Fields<NavMeshSurface>& f) {
        f.Field("size", &NavMeshSurface::size).Range(0, 4000)
            .Field("obstacleLayer", &NavMeshSurface::obstacleLayer)
            .Field("walkableLayer", &NavMeshSurface::walkableLayer)
            .Field("agentRadius", &NavMeshSurface::agentRadius).Range(0, kMaxAgentSize)
            .Field("agentHeight", &NavMeshSurface::agentHeight).Range(0, kMaxAgentSize)
            .Field("agentMaxClimb", &NavMeshSurface::agentMaxClimb).Range(0, kMaxAgentSize)
            .Field("cellSize", &NavMeshSurface::cellSize).Range(kMinCellSize, 100)
            .Field("cellHeight", &NavMeshSurface::cellHeight).Range(kMinCellSize, 100);
    }

    // Builds the mesh now. On failure (nothing walkable left, a grid too
    // large, a library error) the error is logged, the surface is left
    // without a mesh and false is returned.
    bool BuildNavMesh();
    void RemoveData();
    bool hasData() const;
    // Changes on every build and removal; agents compare it to notice a
    // rebuilt mesh.
    uint32_t buildVersion() const { return version_; }
    int polygonCount() const;

    // The nearest point of the mesh within `extents` (half sizes of a box
    // around `position`).
    bool SamplePosition(Vec3 position, Vec3 extents, Vec3& nearest) const;
    // The corners of the shortest path between the points of the mesh nearest
    // to `from` and `to`, starting with the start point. A destination cut off
    // from the start gives a Partial path to the closest point reachable.
    NavMeshPathStatus CalculatePath(Vec3 from, Vec3 to, Vec3 extents, std::vector<Vec3>& corners) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Data;
    std::unique_ptr<Data> data_;
    uint32_t version_ = 0;
};

}  // namespace eng
