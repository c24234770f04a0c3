#pragma once
// The neighbour grid of a GPU school: the buffers that the kernel file's
// grid kernels fill at the start of every pass and "CSMain" reads (slot
// counts, slot starts, each fish's slot and place in it, the pass-start
// positions in slot order and the pass-start records by index; see
// content/shaders/school/flock.comp), sized for the school and kept while it
// fits.
//
// Build runs after the pass's parameters are set and before "CSMain" is
// dispatched: it binds the grid to the kernels and dispatches the count (one
// thread per fish), the prefix sum (one group) and the scatter (one thread
// per fish). A compute shader without these kernels (a test probe, a kernel
// of another design) gets nothing bound and nothing dispatched. Main thread
// only, with the GL context the buffers were made under.
#include "platform/gpu/ComputeShader.h"
#include "platform/gpu/GraphicsBuffer.h"

namespace game {

class FlockGpuGrid {
public:
    static constexpr const char* kCountKernel = "GridCount";
    static constexpr const char* kScanKernel = "GridScan";
    static constexpr const char* kScatterKernel = "GridScatter";

    // Returns false when the shader has no grid (nothing done) or a buffer
    // or dispatch was refused (logged by the GPU layer).
    bool Build(eng::ComputeShader& shader, int mainKernel, const eng::GraphicsBuffer& fishBuffer, int fishCount);
    void Release();

    // Table slots of the current buffers (a power of two), for tests.
    int tableSize() const { return table_; }

private:
    bool Fit(int fishCount);

    int capacity_ = 0;
    int table_ = 0;
    eng::GraphicsBuffer counts_, starts_, cells_, entries_, fish_;
};

}  // namespace game
