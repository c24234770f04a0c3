#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "GpuTestEnv.h"
#include "platform/gpu/GraphicsBuffer.h"
#include "platform/log/Log.h"

namespace {

using eng::GraphicsBuffer;

TEST(GraphicsBuffer, IndirectArgumentsHoldFiveUintsInDrawOrder) {
    GPUTEST_REQUIRE_GL();  // buffers only: FISHING_GL=es runs these on an ES context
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
    GPUTEST_REQUIRE_GL();  // buffers only: FISHING_GL=es runs these on an ES context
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

// A GPU-side copy moves elements between buffers of one stride and refuses
// the rest; a cache of a buffer's contents tells CPU writes by the serial.
TEST(GraphicsBuffer, CopiesOnTheGpuAndCountsTheContentsTheCpuGave) {
    GPUTEST_REQUIRE_GL();  // buffers only: FISHING_GL=es runs these on an ES context
    GraphicsBuffer from(GraphicsBuffer::Kind::Structured, 4, 8), to(GraphicsBuffer::Kind::Structured, 3, 8);
    const std::array<uint32_t, 8> values{1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(from.SetData(values.data(), 4));
    std::array<uint32_t, 6> zeros{};
    ASSERT_TRUE(to.SetData(zeros.data(), 3));
    const uint64_t before = to.contentSerial();
    ASSERT_TRUE(to.CopyFrom(from, 2));
    EXPECT_NE(to.contentSerial(), before);
    std::array<uint32_t, 6> read{};
    ASSERT_TRUE(to.GetData(read.data(), 3));
    EXPECT_EQ(read, (std::array<uint32_t, 6>{1, 2, 3, 4, 0, 0})) << "two elements copied, the third kept";

    GraphicsBuffer wide(GraphicsBuffer::Kind::Structured, 4, 16);
    eng::ScopedLogCapture log;
    EXPECT_FALSE(to.CopyFrom(from, 4)) << "four elements into three";
    EXPECT_FALSE(from.CopyFrom(to, 4)) << "four elements out of three";
    EXPECT_FALSE(wide.CopyFrom(from, 1)) << "strides differ";
    EXPECT_FALSE(from.CopyFrom(from, 1)) << "a buffer onto itself";
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 4u);
    EXPECT_TRUE(to.CopyFrom(from, 0));

    // Every buffer and every write from the CPU gets a serial of its own.
    const uint64_t a = from.contentSerial(), b = to.contentSerial();
    EXPECT_NE(a, b);
    ASSERT_TRUE(from.SetData(values.data(), 1));
    EXPECT_NE(from.contentSerial(), a);
    EXPECT_NE(from.contentSerial(), b);
    const uint64_t c = from.contentSerial();
    GraphicsBuffer moved = std::move(from);
    EXPECT_EQ(moved.contentSerial(), c) << "a move carries the serial";
}

// Where there are no indirect draws the renderer takes the counts from the
// CPU's copy of the arguments: it follows every write the CPU makes and is
// given up once the GPU copied in contents the CPU never saw.
TEST(GraphicsBuffer, ArgumentsKeepTheCpusCopyOfWhatTheCpuWrote) {
    GPUTEST_REQUIRE_GL();
    GraphicsBuffer args(GraphicsBuffer::Kind::IndirectArguments, 2, 20);
    const uint32_t* host = args.HostArguments(20);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host[1], 0u) << "fresh arguments draw nothing";
    const std::array<uint32_t, 10> two{36, 10, 0, 0, 0, 36, 20, 3, 0, 5};
    ASSERT_TRUE(args.SetData(two.data(), 2));
    host = args.HostArguments(20);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ((std::array<uint32_t, 5>{host[0], host[1], host[2], host[3], host[4]}),
              (std::array<uint32_t, 5>{36, 20, 3, 0, 5}));
    EXPECT_EQ(args.HostArguments(24), nullptr) << "past the last five";
    EXPECT_EQ(args.HostArguments(2), nullptr) << "not on a uint";

    GraphicsBuffer other = GraphicsBuffer::IndirectArguments(12, 7);
    ASSERT_TRUE(args.CopyFrom(other, 1));
    ASSERT_NE(args.HostArguments(0), nullptr);
    EXPECT_EQ(args.HostArguments(0)[1], 7u) << "a copy between argument buffers carries the counts";
    EXPECT_EQ(args.HostArguments(20)[1], 20u) << "and leaves the rest";

    GraphicsBuffer records(GraphicsBuffer::Kind::Structured, 2, 20);
    ASSERT_TRUE(args.CopyFrom(records, 1));
    EXPECT_EQ(args.HostArguments(0), nullptr) << "the CPU does not know what the copy brought";
    EXPECT_EQ(records.HostArguments(0), nullptr) << "records are not arguments";
}

}  // namespace
