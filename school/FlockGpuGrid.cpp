#include "school/FlockGpuGrid.h"

#include <algorithm>
#include <vector>

namespace game {

namespace {

// About two slots per fish keeps most slots to one cell; the prefix sum runs
// in one group, which stays quick up to a few hundred thousand slots.
constexpr int kMinTable = 1024;
constexpr int kMaxTable = 1 << 18;
constexpr int kGroup = 256;

int TableFor(int fish) {
    int table = kMinTable;
    while (table < kMaxTable && table < 2 * fish) table *= 2;
    return table;
}

int Kernel(const eng::ComputeShader& shader, const char* name) {
    return shader.HasKernel(name) ? shader.FindKernel(name) : -1;
}

}  // namespace

bool FlockGpuGrid::Fit(int fishCount) {
    const int fish = std::max(fishCount, 1);
    if (fish <= capacity_ && fish_.IsValid()) return true;
    Release();
    const int table = TableFor(fish);
    counts_ = eng::GraphicsBuffer(eng::GraphicsBuffer::Kind::Structured, table, 4);
    starts_ = eng::GraphicsBuffer(eng::GraphicsBuffer::Kind::Structured, table + 1, 4);
    cells_ = eng::GraphicsBuffer(eng::GraphicsBuffer::Kind::Structured, fish, 8);
    entries_ = eng::GraphicsBuffer(eng::GraphicsBuffer::Kind::Structured, fish, 16);
    fish_ = eng::GraphicsBuffer(eng::GraphicsBuffer::Kind::Structured, fish, 32);
    // Every scan leaves the counts zeroed for the next pass; new ones start so.
    const std::vector<uint32_t> zeros(static_cast<size_t>(table), 0u);
    if (!counts_.IsValid() || !starts_.IsValid() || !cells_.IsValid() || !entries_.IsValid() || !fish_.IsValid() ||
        !counts_.SetData(zeros.data(), table)) {
        Release();
        return false;
    }
    capacity_ = fish;
    table_ = table;
    return true;
}

bool FlockGpuGrid::Build(eng::ComputeShader& shader, int mainKernel, const eng::GraphicsBuffer& fishBuffer,
                         int fishCount) {
    const int count = Kernel(shader, kCountKernel), scan = Kernel(shader, kScanKernel),
              scatter = Kernel(shader, kScatterKernel);
    if (count < 0 || scan < 0 || scatter < 0 || !fishBuffer.IsValid() || !Fit(fishCount)) return false;
    bool ok = shader.SetBuffer(count, "fishBuffer", fishBuffer);
    for (int kernel : {count, scan, scatter, mainKernel}) {
        ok = shader.SetBuffer(kernel, "gridCounts", counts_) && ok;
        ok = shader.SetBuffer(kernel, "gridStarts", starts_) && ok;
        ok = shader.SetBuffer(kernel, "gridCells", cells_) && ok;
        ok = shader.SetBuffer(kernel, "gridEntries", entries_) && ok;
        ok = shader.SetBuffer(kernel, "gridFish", fish_) && ok;
    }
    const int groups = std::max(fishCount, 0) / kGroup + 1;
    ok = ok && shader.Dispatch(count, groups) && shader.Dispatch(scan, 1) && shader.Dispatch(scatter, groups);
    // A build cut short may leave counts behind: start the next one afresh.
    if (!ok) Release();
    return ok;
}

void FlockGpuGrid::Release() {
    counts_.Release();
    starts_.Release();
    cells_.Release();
    entries_.Release();
    fish_.Release();
    capacity_ = 0;
    table_ = 0;
}

}  // namespace game
