// The browser build's fills for what its C++ library lacks are built natively
// too, so they can be held to the standard library's answers here: the same
// texts accepted and refused, the same end pointer, error and value.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/port/Port.h"

namespace {

template <class T>
void ExpectSameParse(const std::string& text) {
    T ours = T(7), theirs = T(7);
    auto a = port::fill::from_chars(text.data(), text.data() + text.size(), ours);
    auto b = std::from_chars(text.data(), text.data() + text.size(), theirs);
    EXPECT_EQ(static_cast<int>(a.ec), static_cast<int>(b.ec)) << "\"" << text << "\"";
    EXPECT_EQ(a.ptr - text.data(), b.ptr - text.data()) << "\"" << text << "\"";
    // Left alone on an error, as the standard leaves it.
    if (theirs != theirs)
        EXPECT_NE(ours, ours) << "\"" << text << "\"";
    else
        EXPECT_EQ(std::memcmp(&ours, &theirs, sizeof(T)), 0) << "\"" << text << "\": " << ours << " vs " << theirs;
}

}  // namespace

TEST(PortFill, FromCharsAcceptsAndRefusesAsTheStandardDoes) {
    const char* texts[] = {"0", "-0", "1", "1.5", "-2.25e-3", "3.4028235e38", "3.5e38", "1e400", "-1e400",
                           "1e-40", "1e-46", "1e-400", "4.9e-324", "0.1", ".5", "5.", "1e", "1e+", "1e+5x",
                           "+1", " 1", "", "-", ".", "abc", "0x10", "-0x1p3", "inf", "-infinity", "nan",
                           "1.000000059604644775390625", "123456789012345678901234567890", "0.30000000000000004"};
    for (const char* t : texts) {
        ExpectSameParse<float>(t);
        ExpectSameParse<double>(t);
    }
}

TEST(PortFill, ShortestScientificMatchesTheStandard) {
    // Ordinary values, edges, and a spread of bit patterns.
    std::vector<float> values = {0.0f, -0.0f, 1.0f, 0.1f, -1.5f, 1e14f, 1e15f, 3.4028235e38f, 1.17549435e-38f,
                                 1e-45f, 123456.789f, 2.5e-5f, 16777216.0f, 0.3f};
    uint32_t x = 0x12345678u;
    for (int i = 0; i < 20000; ++i) {
        x = x * 1664525u + 1013904223u;
        const float f = port::bit_cast<float>(x);
        if (f == f && f - f == 0) values.push_back(f);  // finite only: the UI spells the rest itself
    }
    for (float v : values) {
        char a[64], b[64];
        auto ra = port::fill::to_chars(a, a + sizeof a, v, std::chars_format::scientific);
        auto rb = std::to_chars(b, b + sizeof b, v, std::chars_format::scientific);
        ASSERT_EQ(std::string(a, ra.ptr), std::string(b, rb.ptr)) << "bits " << port::bit_cast<uint32_t>(v);
    }
    char small[4];
    EXPECT_EQ(port::fill::to_chars(small, small + sizeof small, 1.25f, std::chars_format::scientific).ec,
              std::errc::value_too_large);
    EXPECT_EQ(port::fill::to_chars(small, small + sizeof small, 1.0f, std::chars_format::fixed).ec,
              std::errc::invalid_argument);
}
