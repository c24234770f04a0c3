#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "GpuTestEnv.h"
#include "platform/gpu/GraphicsBuffer.h"
#include "platform/log/Log.h"

namespace {

using eng::GraphicsBuffer;

TEST(GraphicsBuffer, IndirectArgumentsHoldFiveUintsInDrawOrder) {
    GPUTEST_REQUIRE_COMPUTE();
    GraphicsBuffer args = GraphicsBuffer::IndirectArguments(36, 300, 0, 0, 0);
    ASSERT_TRUE(args.IsValid());
    EXPECT_EQ(args.kind(), GraphicsBuffer::Kind::IndirectArguments);
    EXPECT_EQ(args.count(), 1);
    EXPECT_EQ(args.stride(), 20);
    std::array<uint32_t, 5> read{};
    ASSERT_TRUE(args.GetData(read.data(), 1));
    EXPECT_EQ(read, (std::array<uint32_t, 5>{36, 300, 0, 0, 0}));
}

TEST(GraphicsBuffer, RefusesWritesThatDoNotFitAndStrideMismatches) {
    GPUTEST_REQUIRE_COMPUTE();
    GraphicsBuffer b(GraphicsBuffer::Kind::Structured, 3, 16);
    std::array<float, 16> four{};
    eng::ScopedLogCapture log;
    EXPECT_FALSE(b.SetData(four.data(), 4)) << "four elements into three";
    EXPECT_FALSE(b.SetData(std::span<const float>(four))) << "4-byte elements for a 16-byte stride";
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 2u);
    EXPECT_TRUE(b.SetData(four.data(), 0)) << "an empty upload (a cleared school) is fine";

    // Partial writes keep the rest; moves carry the GL buffer.
    std::array<float, 12> all{};
    for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<float>(i);
    ASSERT_TRUE(b.SetData(all.data(), 3));
    std::array<float, 4> one{-1, -1, -1, -1};
    ASSERT_TRUE(b.SetData(one.data(), 1));
    GraphicsBuffer moved = std::move(b);
    EXPECT_FALSE(b.IsValid());
    std::array<float, 12> read{};
    ASSERT_TRUE(moved.GetData(read.data(), 3));
    EXPECT_EQ(read[0], -1);
    EXPECT_EQ(read[4], 4);
    EXPECT_EQ(read[11], 11);
}

}  // namespace
