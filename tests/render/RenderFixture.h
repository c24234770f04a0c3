#pragma once
// A renderer and an offscreen target on the shared headless context, and
// helpers to look at the pixels a frame left.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "../gpu/GpuTestEnv.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Renderer.h"

namespace rendertest {

struct Pixel {
    int r, g, b, a;
    int Luma() const { return (r * 3 + g * 6 + b) / 10; }
    bool operator==(const Pixel&) const = default;
};

class RenderFixture : public testing::Test {
protected:
    static constexpr int kWidth = 320, kHeight = 240;

    void SetUp() override {
        GPUTEST_REQUIRE_GL();  // either level: FISHING_GL=es runs these on an ES context
        eng::GpuStatus s = renderer.Init({.shadowMapSize = 1024});
        // An old desktop context without ES 3.0 shaders runs neither level.
        if (!s && !gputest::Context().IsEs() && !gputest::Context().SupportsCompute())
            GTEST_SKIP() << "neither level on " << gputest::Context().Version() << ": " << s.reason;
        ASSERT_TRUE(s) << s.reason;
        s = target.Create(kWidth, kHeight);
        ASSERT_TRUE(s) << s.reason;
    }

    void Read() { ASSERT_TRUE(target.ReadPixels(pixels)); }

    // x from the left, y from the top.
    Pixel At(int x, int y) const {
        size_t row = static_cast<size_t>(kHeight - 1 - y);
        const uint8_t* p = &pixels[(row * kWidth + static_cast<size_t>(x)) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

    // Where a world point lands, in pixels from the top left.
    static bool Project(const eng::Mat4& viewProj, eng::Vec3 world, int& x, int& y) {
        eng::Vec4 c = viewProj * eng::Vec4(world, 1);
        if (c.w <= 0) return false;
        float nx = c.x / c.w, ny = c.y / c.w;
        x = static_cast<int>(std::floor((nx * 0.5f + 0.5f) * kWidth));
        y = static_cast<int>(std::floor((0.5f - ny * 0.5f) * kHeight));
        return x >= 0 && x < kWidth && y >= 0 && y < kHeight;
    }
    Pixel AtWorld(const eng::Mat4& viewProj, eng::Vec3 world) const {
        int x = 0, y = 0;
        EXPECT_TRUE(Project(viewProj, world, x, y)) << "point off screen";
        return At(std::clamp(x, 0, kWidth - 1), std::clamp(y, 0, kHeight - 1));
    }

    eng::Renderer renderer;
    eng::RenderTarget target;
    std::vector<uint8_t> pixels;
};


}  // namespace rendertest
