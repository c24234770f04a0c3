/*
 * Draws thousands of fish with one indirect instanced call into an offscreen target and judges the
 * result by counting pixels that differ from the black background. The fixture fills a GPU buffer
 * with one record per fish and binds it to the material; each test builds its own argument buffer,
 * draws between BeginFrame and EndFrame, then reads the counters and the pixels. Since the records
 * occupy only the left half of the view, the counts show where instances land and what a smaller
 * instance count or an out-of-view culling box removes.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "platform/gpu/GraphicsBuffer.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/Primitives.h"
#include "platform/render/Screenshot.h"

namespace {

using namespace eng;
using rendertest::Pixel;

struct FishRecord {
    Vec3 position;
    Vec3 velocity;
    float speed, rotSpeed, speedOffset, scale;
};
// Ten packed floats of 4 bytes each. The same size is given to the buffer as its stride, so
// padding would shift every record after the first.
static_assert(sizeof(FishRecord) == 40);

// 10,000 fish seen from above: records 0..4999 fill the lower-left quarter
// of the view, 5000..9999 the upper-left quarter; the right half stays empty.
class InstancedDrawTest : public rendertest::RenderFixture {
protected:
    static constexpr int kCount = 10000;

    void SetUp() override {
        RenderFixture::SetUp();
        // A skip or failed assertion in the base SetUp returns only from that function, so it has
        // to be checked here before the renderer is used.
        if (IsSkipped() || HasFatalFailure()) return;
        fishMesh = Primitives::Fish(1.0f, {1, 0.5f, 0.1f, 1}, {1, 0.9f, 0.7f, 1});
        material = Material(renderer.GetShader("fish_instanced"));
        ASSERT_TRUE(material.shader());
        std::vector<FishRecord> records(kCount);
        for (int i = 0; i < kCount; ++i) {
            int local = i % 5000;
            float x = -19.0f + static_cast<float>(local % 100) * 0.18f;  // x in [-19, -1.2]
            float z = 0.5f + static_cast<float>(local / 100) * 0.24f;    // z in [0.5, 12.3]
            // Screen up is +z, so the sign picks the quarter: record 0 lands at z = -0.5 and
            // record 5000, which also has local index 0, at z = +0.5.
            if (i < 5000) z = -z;
            records[static_cast<size_t>(i)] = {{x, 0, z}, {1, 0, 0.3f}, 3, 2, static_cast<float>(i % 10), 0.6f};
        }
        fish = GraphicsBuffer(GraphicsBuffer::Kind::Structured, kCount, sizeof(FishRecord));
        ASSERT_TRUE(fish.SetData(std::span<const FishRecord>(records)));
        material.SetBuffer("fishBuffer", fish);
        block.SetFloat("_UniqueID", 0.3f);

        settings.shadows = false;
        settings.clearColor = {0, 0, 0, 1};
        // Straight down, screen right = world +x, screen up = world +z.
        settings.view = Mat4::LookAt({0, 40, 0}, {0, 0, 0}, Vec3::forward());
        settings.projection = Mat4::Perspective(40, float(kWidth) / kHeight, 1, 100);
    }

    // Counts non-background pixels in a rectangle (pixels from the top left).
    int Covered(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (!(At(x, y) == Pixel{0, 0, 0, 255})) ++n;
        return n;
    }

    Mesh fishMesh;
    Material material;
    MaterialPropertyBlock block;
    GraphicsBuffer fish;
    FrameSettings settings;
};

TEST_F(InstancedDrawTest, InstancesAppearWhereTheirRecordsAreAndNowhereElse) {
    const uint32_t indexCount = fishMesh.GetIndexCount(0);
    // The full count goes first on the same target, so fish left over from it would show in the
    // upper-left quarter of the 5000 pass.
    for (uint32_t instances : {10000u, 5000u}) {
        SCOPED_TRACE(instances);
        GraphicsBuffer args = GraphicsBuffer::IndirectArguments(indexCount, instances);
        renderer.BeginFrame(target, settings);
        // A box 1000 units wide around the origin reaches well into the view, so culling cannot
        // drop this draw.
        renderer.DrawMeshInstancedIndirect(fishMesh, 0, material, Bounds({0, 0, 0}, {1000, 1000, 1000}), args, &block);
        renderer.EndFrame();
        EXPECT_EQ(renderer.stats().drawCalls, 1);
        Read();
        std::string png = "instanced_" + std::to_string(instances) + ".png";
        EXPECT_TRUE(Screenshot::WritePng((std::filesystem::path(testing::TempDir()) / png).string(), kWidth, kHeight,
                                         pixels));
        // At 320 x 240 each rectangle is 120 x 90 = 10800 pixels, so more than 2700 must be
        // covered. The margins keep clear of the borders between quarters.
        const int half = kWidth / 2, area = (half - 40) * (kHeight / 2 - 30);
        int lowerLeft = Covered(20, kHeight / 2 + 15, half - 20, kHeight - 15);
        int upperLeft = Covered(20, 15, half - 20, kHeight / 2 - 15);
        EXPECT_GT(lowerLeft, area / 4) << "records 0..4999 are drawn";
        if (instances == 10000)
            EXPECT_GT(upperLeft, area / 4) << "records 5000..9999 are drawn";
        else
            EXPECT_EQ(upperLeft, 0) << "the instance count in the arguments limits the draw";
        EXPECT_EQ(Covered(half + 4, 0, kWidth, kHeight), 0) << "nothing where no record is";
    }
}

TEST_F(InstancedDrawTest, CullingBoxOutsideTheViewDrawsNothing) {
    GraphicsBuffer args = GraphicsBuffer::IndirectArguments(fishMesh.GetIndexCount(0), kCount);
    renderer.BeginFrame(target, settings);
    // Above the camera: outside the view even though the records are inside.
    renderer.DrawMeshInstancedIndirect(fishMesh, 0, material, Bounds({0, 80, 0}, {10, 10, 10}), args, &block);
    renderer.EndFrame();
    // The whole draw counts as one culled item, whatever its instance count.
    EXPECT_EQ(renderer.stats().drawCalls, 0);
    EXPECT_EQ(renderer.stats().culled, 1);
    Read();
    EXPECT_EQ(Covered(0, 0, kWidth, kHeight), 0);
}

}  // namespace
