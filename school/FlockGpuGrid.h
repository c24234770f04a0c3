#pragma once
// The neighbour grid of a GPU school: the buffers that the kernel file's
// build kernel fills and "CSMain" reads (slot counts, slot starts, each
// fish's slot and place in it, the fish indexes in slot order, the pass-start
// records and positions, where the cells lie; see
// content/shaders/school/flock.comp), sized for the school and kept while it
// fits.
//
// Build runs after the pass's parameters are set and right before "CSMain"
// is dispatched, once per pass: it copies the pass-start records on the GPU,
// binds the grid to the kernels and, when the grid is due, dispatches the
// build (one group that counts, sums and scatters). A grid serves later
// passes while its cells stay wider than the radius plus how far the fish
// can have swum since (the kernel widens its search by that much, and keeps
// the positions the next pass starts from); it is built again when the fish
// buffer got contents from the CPU, the count or the plane changed, the
// cells no longer fit, or the caller said the kernel did not run
// (Invalidate). A compute shader without the build kernel (a test probe, a
// kernel of another design) gets nothing bound and nothing dispatched. Main
// thread only, with the GL context the buffers were made under.
#include <cstdint>

#include "platform/gpu/ComputeShader.h"
#include "platform/gpu/GraphicsBuffer.h"
#include "platform/math/Vec3.h"

namespace game {

class FlockGpuGrid {
public:
    static constexpr const char* kBuildKernel = "GridBuild";

    // What the pass about to be dispatched is given (as the kernel's
    // parameters), and the largest speed of the school's fish: a hint for
    // how long a grid lasts (the kernel measures the speeds itself).
    struct Pass {
        int movementMode = 0;
        eng::Vec3 anchor;
        float radius = 0;
        float deltaTime = 0;
        float topSpeed = 0;
    };

    // Returns false when the shader has no grid (nothing done) or a buffer
    // or dispatch was refused (logged by the GPU layer).
    bool Build(eng::ComputeShader& shader, int mainKernel, const eng::GraphicsBuffer& fishBuffer, int fishCount,
               const Pass& pass);
    // The kernel's dispatch after Build did not happen: the next pass builds.
    void Invalidate() { built_ = false; }
    void Release();

    // Grid builds dispatched since the buffers were made, for tests.
    int builds() const { return builds_; }

private:
    bool Fit(int fishCount);
    bool Due(const eng::GraphicsBuffer& fishBuffer, int fishCount, const Pass& pass) const;

    int capacity_ = 0;
    int builds_ = 0;
    eng::GraphicsBuffer counts_, starts_, cells_, entries_, fish_, info_;
    // Pass-start positions: one the pass reads, the other the one it leaves
    // for the next; they swap every pass.
    eng::GraphicsBuffer positions_[2];
    int read_ = 0;

    // The grid as last built: for what, where its cells lie, and how long
    // the fish have swum since.
    bool built_ = false;
    uint64_t builtFrom_ = 0;  // the fish buffer's content serial
    uint32_t builtBuffer_ = 0;
    int builtCount_ = 0;
    int builtMode_ = 0;
    eng::Vec3 origin_;
    float cell_ = 0;
    double elapsed_ = 0;
    int passes_ = 0;
};

}  // namespace game
