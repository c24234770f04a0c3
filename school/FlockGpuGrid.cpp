#include "school/FlockGpuGrid.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace game {

namespace {

// About two slots per fish keeps most slots to one cell; the build runs in
// one group, which stays quick up to a few hundred thousand slots.
constexpr int kMinTable = 1024;
constexpr int kMaxTable = 1 << 18;
constexpr float kMinCell = 0.05f;
// Cells are built wider than the reach by what the fastest fish swims in
// this many passes, so that one build serves about as many: a build is a
// dispatch of its own, the wider cells only a few more fish to test.
constexpr float kSlackPasses = 8;
// Every move rounds; the kernel widens its search by that per pass, and a
// grid this old is built again whatever it still holds.
constexpr int kMaxPasses = 64;

int TableFor(int fish) {
    int table = kMinTable;
    while (table < kMaxTable && table < 2 * fish) table *= 2;
    return table;
}

int Kernel(const eng::ComputeShader& shader, const char* name) {
    return shader.HasKernel(name) ? shader.FindKernel(name) : -1;
}

// The kernel's search box reaches this far past a fish.
float Reach(float radius) { return radius * 1.001f; }

// The "gridInfo" block: where the cells lie, how long since the build, and
// what the build kernel found (the largest speed, the fish it sorted; zeroed
// for each build).
struct Info {
    float place[4];
    float drift[4];
    uint32_t found[4];
};
static_assert(sizeof(Info) == 48);

}  // namespace

bool FlockGpuGrid::Fit(int fishCount) {
    const int fish = std::max(fishCount, 1);
    if (fish <= capacity_ && fish_.IsValid()) return true;
    Release();
    const int table = TableFor(fish);
    counts_ = eng::GraphicsBuffer(eng::GraphicsBuffer::Kind::Structured, table, 4);
    starts_ = eng::GraphicsBuffer(eng::GraphicsBuffer::Kind::Structured, table + 1, 4);
    cells_ = eng::GraphicsBuffer(eng::GraphicsBuffer::Kind::Structured, fish, 8);
    entries_ = eng::GraphicsBuffer(eng::GraphicsBuffer::Kind::Structured, fish, 4);
    fish_ = eng::GraphicsBuffer(eng::GraphicsBuffer::Kind::Structured, fish, 40);
    info_ = eng::GraphicsBuffer(eng::GraphicsBuffer::Kind::Structured, 3, 16);
    for (eng::GraphicsBuffer& p : positions_) p = eng::GraphicsBuffer(eng::GraphicsBuffer::Kind::Structured, fish, 16);
    // Every build leaves the counts zeroed for the next; new ones start so.
    const std::vector<uint32_t> zeros(static_cast<size_t>(table), 0u);
    if (!counts_.IsValid() || !starts_.IsValid() || !cells_.IsValid() || !entries_.IsValid() || !fish_.IsValid() ||
        !info_.IsValid() || !positions_[0].IsValid() || !positions_[1].IsValid() ||
        !counts_.SetData(zeros.data(), table)) {
        Release();
        return false;
    }
    capacity_ = fish;
    return true;
}

bool FlockGpuGrid::Due(const eng::GraphicsBuffer& fishBuffer, int fishCount, const Pass& pass) const {
    if (!built_ || fishBuffer.id() != builtBuffer_ || fishBuffer.contentSerial() != builtFrom_ ||
        fishCount != builtCount_ || pass.movementMode != builtMode_ || passes_ >= kMaxPasses)
        return true;
    const float reach = Reach(pass.radius);
    const float swum = std::fabs(pass.topSpeed) * static_cast<float>(elapsed_) * 1.02f;
    // Due when the cells no longer hold the search, or are far wider than it.
    const bool fits = reach + swum < cell_ * 0.999f;
    const bool tooWide = cell_ > kMinCell && 2 * (reach + std::fabs(pass.topSpeed * pass.deltaTime) * kSlackPasses) < cell_;
    return !fits || tooWide;
}

bool FlockGpuGrid::Build(eng::ComputeShader& shader, int mainKernel, const eng::GraphicsBuffer& fishBuffer,
                         int fishCount, const Pass& pass) {
    const int build = Kernel(shader, kBuildKernel);
    if (build < 0 || !fishBuffer.IsValid() || !Fit(fishCount)) return false;
    const int records = std::clamp(fishCount, 0, std::min(capacity_, fishBuffer.count()));
    bool ok = fish_.CopyFrom(fishBuffer, records);
    for (int kernel : {build, mainKernel}) {
        ok = shader.SetBuffer(kernel, "gridCounts", counts_) && ok;
        ok = shader.SetBuffer(kernel, "gridStarts", starts_) && ok;
        ok = shader.SetBuffer(kernel, "gridCells", cells_) && ok;
        ok = shader.SetBuffer(kernel, "gridEntries", entries_) && ok;
        ok = shader.SetBuffer(kernel, "gridFish", fish_) && ok;
        ok = shader.SetBuffer(kernel, "gridInfo", info_) && ok;
        ok = shader.SetBuffer(kernel, "gridPositions", positions_[read_]) && ok;
        ok = shader.SetBuffer(kernel, "gridNextPositions", positions_[1 - read_]) && ok;
    }
    const bool due = Due(fishBuffer, fishCount, pass);
    if (due) {
        const float slack = std::fabs(pass.topSpeed * pass.deltaTime) * kSlackPasses;
        float cell = std::max(Reach(pass.radius) + slack, kMinCell);
        if (!std::isfinite(cell)) cell = 1;  // the kernel runs in index order at such a radius
        origin_ = pass.anchor;
        cell_ = cell;
        elapsed_ = 0;
        passes_ = 0;
    }
    const Info info{{origin_.x, origin_.y, origin_.z, cell_},
                    {static_cast<float>(elapsed_) * 1.0001f, static_cast<float>(passes_),
                     static_cast<float>(due ? pass.movementMode : builtMode_), 0},
                    {0, 0, 0, 0}};
    ok = ok && info_.SetData(&info, due ? 3 : 2);
    if (due) {
        ok = ok && shader.Dispatch(build, 1);
        built_ = ok;
        builtBuffer_ = fishBuffer.id();
        builtFrom_ = fishBuffer.contentSerial();
        builtCount_ = fishCount;
        builtMode_ = pass.movementMode;
        ++builds_;
    }
    // The pass about to run moves every fish for this long, and leaves the
    // positions the next one starts from.
    elapsed_ += std::fabs(static_cast<double>(pass.deltaTime));
    ++passes_;
    read_ = 1 - read_;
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
    info_.Release();
    for (eng::GraphicsBuffer& p : positions_) p.Release();
    read_ = 0;
    capacity_ = 0;
    builds_ = 0;
    built_ = false;
}

}  // namespace game
