/*
 * Runs small compute kernels on a real GL context and compares the results with values worked out
 * on the CPU. Records are uploaded into a structured buffer, bound to a kernel by name, changed by
 * a dispatch and read back. One test checks the arithmetic over two chained steps, one checks that
 * spare threads leave records alone, and the others check that bad handles and broken files are
 * reported. The tests skip themselves where compute is unavailable.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "GpuTestEnv.h"
#include "platform/gpu/ComputeShader.h"
#include "platform/gpu/GraphicsBuffer.h"
#include "platform/log/Log.h"

namespace {

using eng::ComputeShader;
using eng::GraphicsBuffer;

// Same byte layout as the school's fish record: ten floats, 40 bytes.
struct Record {
    // The shader declares ten separate floats as well. A `vec3` there would be aligned to 16 bytes
    // under std430, and its fields would no longer line up with this struct.
    float position[3];
    float velocity[3];
    float speed, rotSpeed, speedOffset, scale;
};
static_assert(sizeof(Record) == 40);

std::string WriteTemp(const std::string& name, const std::string& text) {
    std::filesystem::path p = std::filesystem::path(testing::TempDir()) / name;
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // path is handed to the shader.
    std::ofstream(p) << text;
    return p.string();
}

// Two kernels in one file: "Advance" moves each record along its velocity
// and turns the velocity; "Stamp" writes its index into speedOffset. Both
// leave indexes at or past "count" alone.
const char* kKernels = R"(#version 430
layout(local_size_x = 256) in;
struct Record { float px, py, pz, vx, vy, vz, speed, rotSpeed, speedOffset, scale; };
layout(std430) buffer records { Record data[]; };
uniform int count;
uniform float deltaTime;
uniform vec4 drift;

#ifdef KERNEL_Advance
void main() {
    uint i = gl_GlobalInvocationID.x;
    if (i >= uint(count)) return;
    Record r = data[i];
    float a = r.rotSpeed * deltaTime;
    float c = cos(a), s = sin(a);
    float vx = r.vx * c - r.vz * s;
    float vz = r.vx * s + r.vz * c;
    r.vx = vx; r.vz = vz;
    r.px += r.vx * r.speed * deltaTime + drift.x;
    r.py += r.vy * r.speed * deltaTime + drift.y;
    r.pz += r.vz * r.speed * deltaTime + drift.z;
    r.scale = max(r.scale * 0.5, 0.1);
    data[i] = r;
}
#endif
#ifdef KERNEL_Stamp
void main() {
    uint i = gl_GlobalInvocationID.x;
    if (i >= uint(count)) return;
    data[i].speedOffset = float(i);
}
#endif
)";

void AdvanceOnCpu(Record& r, float dt, const float drift[3]) {
    float a = r.rotSpeed * dt;
    float c = std::cos(a), s = std::sin(a);
    float vx = r.velocity[0] * c - r.velocity[2] * s;
    float vz = r.velocity[0] * s + r.velocity[2] * c;
    r.velocity[0] = vx;
    r.velocity[2] = vz;
    for (int k = 0; k < 3; ++k) r.position[k] += r.velocity[k] * r.speed * dt + drift[k];
    r.scale = std::max(r.scale * 0.5f, 0.1f);
}

std::vector<Record> MakeRecords(int n) {
    std::vector<Record> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        float f = static_cast<float>(i);
        v[static_cast<size_t>(i)] = {{f * 0.5f, -f, 3.0f}, {std::sin(f), 0.25f, std::cos(f)}, 2.0f + f * 0.001f,
                                     0.5f + (i % 7), 123.0f, 0.05f + (i % 5) * 0.1f};
    }
    return v;
}

class ComputeShaderTest : public testing::Test {
protected:
    // A skip or a failed assertion here also keeps the test body from running, so tests can rely
    // on a loaded shader.
    void SetUp() override {
        GPUTEST_REQUIRE_COMPUTE();
        ASSERT_TRUE(shader.Load(WriteTemp("kernels.comp", kKernels))) << "kernel file should compile";
    }
    ComputeShader shader;
};

TEST_F(ComputeShaderTest, KernelMatchesTheSameStepOnTheCpu) {
    const int n = 10000;
    std::vector<Record> cpu = MakeRecords(n);
    GraphicsBuffer buffer(GraphicsBuffer::Kind::Structured, n, sizeof(Record));
    ASSERT_TRUE(buffer.SetData(std::span<const Record>(cpu)));

    int advance = shader.FindKernel("Advance");
    ASSERT_GE(advance, 0);
    const float dt = 0.016f, drift[3] = {0.5f, 0.0f, -0.25f};
    shader.SetInt("count", n);
    shader.SetFloat("deltaTime", dt);
    shader.SetVector("drift", {drift[0], drift[1], drift[2], 0});
    ASSERT_TRUE(shader.SetBuffer(advance, "records", buffer));
    // Two steps: the second reads what the first wrote on the GPU.
    ASSERT_TRUE(shader.Dispatch(advance, n / 256 + 1));
    // 10000 / 256 + 1 is 40 groups, or 10240 threads; the last 240 return at the kernel's count
    // check. Nothing is read back between the two dispatches, so the first one's writes must be
    // visible to the second.
    ASSERT_TRUE(shader.Dispatch(advance, n / 256 + 1));
    // Records do not depend on one another, so taking both steps for one record before the next
    // gives the same result as two full passes.
    for (Record& r : cpu) {
        AdvanceOnCpu(r, dt, drift);
        AdvanceOnCpu(r, dt, drift);
    }

    std::vector<Record> gpu(n);
    ASSERT_TRUE(buffer.GetData(std::span<Record>(gpu)));
    int mismatches = 0;
    for (int i = 0; i < n; ++i) {
        // Walks the ten floats of a record in order, starting at its first. The permitted
        // difference is 0.0001 for values up to 1 and grows with larger ones, because CPU and GPU
        // round sines and products differently: a value of 3 may be off by 0.0003.
        const float* a = &cpu[static_cast<size_t>(i)].position[0];
        const float* b = &gpu[static_cast<size_t>(i)].position[0];
        for (int k = 0; k < 10; ++k)
            if (std::fabs(a[k] - b[k]) > 1e-4f * std::max(1.0f, std::fabs(a[k]))) ++mismatches;
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(gpu[9999].speedOffset, 123.0f) << "fields the kernel does not write stay";
}

// One group per 256 records plus one, as the school dispatches: the spare
// threads must not touch records at or past the count.
TEST_F(ComputeShaderTest, DispatchLeavesRecordsAtOrPastTheCountUntouched) {
    const int capacity = 1024;
    int stamp = shader.FindKernel("Stamp");
    ASSERT_GE(stamp, 0);
    // The counts sit around the group size. 0 still dispatches one group with 256 spare threads,
    // 255 leaves one spare, 256 gets a second group that is entirely spare, and 700 gets three
    // groups, 768 threads, with 68 spare. The capacity of 1024 holds them all, so a stray write
    // lands where it can be seen.
    for (int count : {0, 1, 255, 256, 700}) {
        SCOPED_TRACE(count);
        std::vector<Record> before = MakeRecords(capacity);
        GraphicsBuffer buffer(GraphicsBuffer::Kind::Structured, capacity, sizeof(Record));
        ASSERT_TRUE(buffer.SetData(std::span<const Record>(before)));
        shader.SetInt("count", count);
        // Each round has a new buffer and the previous one is gone, so the binding must be renewed
        // before the dispatch.
        ASSERT_TRUE(shader.SetBuffer(stamp, "records", buffer));
        ASSERT_TRUE(shader.Dispatch(stamp, count / 256 + 1));
        std::vector<Record> after(capacity);
        ASSERT_TRUE(buffer.GetData(std::span<Record>(after)));
        for (int i = 0; i < capacity; ++i) {
            const Record& r = after[static_cast<size_t>(i)];
            if (i < count) {
                ASSERT_EQ(r.speedOffset, static_cast<float>(i)) << "record " << i;
            } else {
                // Comparing bytes covers all ten fields and demands an exact match, since an
                // untouched record has no rounding to excuse.
                ASSERT_EQ(std::memcmp(&r, &before[static_cast<size_t>(i)], sizeof r), 0) << "record " << i;
            }
        }
    }
}

// Bad requests come back as -1 or false instead of ending the program. The handles tried are the
// one a failed lookup returns and one past the file's two kernels; the last call names a real
// kernel but asks for 2^30 groups.
TEST_F(ComputeShaderTest, UnknownKernelAndBadHandlesAreReportedNotRun) {
    eng::ScopedLogCapture log;
    EXPECT_EQ(shader.FindKernel("CSMain"), -1);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "CSMain"));
    GraphicsBuffer buffer(GraphicsBuffer::Kind::Structured, 4, sizeof(Record));
    EXPECT_FALSE(shader.SetBuffer(-1, "records", buffer));
    EXPECT_FALSE(shader.Dispatch(7, 1));
    EXPECT_FALSE(shader.Dispatch(shader.FindKernel("Stamp"), 1 << 30));
}

TEST(ComputeShaderErrors, CompileErrorNamesTheFileAndTheDriverLog) {
    GPUTEST_REQUIRE_COMPUTE();
    std::string path = WriteTemp("broken_kernel.comp",
                                 "#version 430\n// KERNEL_CSMain\nlayout(local_size_x = 256) in;\n"
                                 "void main() { undeclaredThing = 1; }\n");
    eng::ScopedLogCapture log;
    ComputeShader shader;
    eng::GpuStatus s = shader.Load(path);
    ASSERT_FALSE(s);
    EXPECT_NE(s.reason.find("broken_kernel.comp"), std::string::npos) << s.reason;
    // Only the driver's message can name the undeclared identifier, so finding it shows that the
    // log was passed on and not replaced by a general failure text.
    EXPECT_NE(s.reason.find("undeclaredThing"), std::string::npos) << "driver log missing: " << s.reason;
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "broken_kernel.comp"));
    EXPECT_FALSE(shader.IsLoaded());

    eng::GpuStatus missing = shader.Load("shaders/no_such_kernel.comp");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.reason.find("no_such_kernel.comp"), std::string::npos);
}

}  // namespace
