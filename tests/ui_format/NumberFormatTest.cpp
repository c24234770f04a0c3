/*
 * Checks the text NumberFormat makes of integers and floats, and that float text parses back to
 * the same value. Tables of value, culture and expected text pin the grouping, decimal mark and
 * exponent rules, with the failing case printed. Another test captures the log, because
 * unsupported input still yields digits and only a warning tells of it. The last test sweeps
 * generated bit patterns instead of chosen values.
 */
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/log/Log.h"
#include "platform/ui/NumberFormat.h"

using eng::NumberFormat;

TEST(NumberFormat, IntegersArePlainDigits) {
    EXPECT_EQ(NumberFormat::FormatInt(1500), "1500");
    EXPECT_EQ(NumberFormat::FormatInt(-3), "-3");
    EXPECT_EQ(NumberFormat::FormatInt(0), "0");
    EXPECT_EQ(NumberFormat::FormatInt(INT_MAX), "2147483647");
}

TEST(NumberFormat, GroupedPatternFollowsTheCulture) {
    struct Case {
        long long value;
        const char* pattern;
        const char* culture;
        const char* expected;
    };
    // The negative rows guard against counting the sign as a digit: -100000 must not become
    // "-.100.000". LLONG_MIN has no positive counterpart in long long, so simply negating the
    // value before grouping would overflow.
    const Case cases[] = {
        {1500, "#,0", "is-IS", "1.500"},
        {750, "#,0", "is-IS", "750"},
        {1000, "#,0", "is-IS", "1.000"},
        {999, "#,0", "is-IS", "999"},
        {0, "#,0", "is-IS", "0"},
        {1234567, "#,0", "is-IS", "1.234.567"},
        {-1234567, "#,0", "is-IS", "-1.234.567"},
        {-999, "#,0", "is-IS", "-999"},
        {-100000, "#,0", "is-IS", "-100.000"},
        {LLONG_MIN, "#,0", "is-IS", "-9.223.372.036.854.775.808"},
        {1500, "#,0", "IS-is", "1.500"},
        {1500, "#,##0", "is-IS", "1.500"},
        {1500, "#,0", "en-US", "1,500"},
        {1234567, "#,0", "", "1,234,567"},
        {1234567, "0", "is-IS", "1234567"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NumberFormat::Format(c.value, c.pattern, c.culture), c.expected)
            << c.value << " " << c.pattern << " " << c.culture;
}

TEST(NumberFormat, UnsupportedPatternOrCultureFallsBackToPlainDigitsWithOneWarning) {
    // Each is warned about once a process: a run of its own (--gtest_repeat)
    // asks for a pattern and a culture that no earlier run used up.
    static int run = 0;
    ++run;
    // Grows by one zero a run: "#,0.00" on the first, "#,0.000" on the second.
    const std::string pattern = "#,0." + std::string(static_cast<size_t>(run) + 1, '0');
    const std::string culture = "xx-X" + std::to_string(run);
    eng::ScopedLogCapture log;
    EXPECT_EQ(NumberFormat::Format(1500, pattern, "is-IS"), "1500");
    EXPECT_EQ(NumberFormat::Format(-1500, "#,0", culture), "-1500");
    // The culture repeats on purpose: three fallbacks must leave just two warnings, one for the
    // pattern and one for the culture.
    EXPECT_EQ(NumberFormat::Format(1500, "#,0", culture), "1500");
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "'" + pattern + "'"));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "'" + culture + "'"));
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 2u);
}

TEST(NumberFormat, FloatsUseTheShortestFormThatReadsBack) {
    struct Case {
        float value;
        const char* culture;
        const char* expected;
    };
    // The rows on either side of each switch to exponent form matter most: 0.00001 and 1e14 stay
    // plain, 0.000001 and 1e15 do not.
    const Case cases[] = {
        {20.0f, "", "20"},
        {22.5f, "", "22.5"},
        {0.1f, "", "0.1"},
        {12.5f, "", "12.5"},
        {1.1f, "", "1.1"},
        {0.0f, "", "0"},
        {-0.0f, "", "-0"},
        {-3.25f, "", "-3.25"},
        {3.14159265f, "", "3.1415927"},
        {100000.0f, "", "100000"},  // the plain shortest form would be 1e+05
        {16777216.0f, "", "16777216"},
        {0.00001f, "", "0.00001"},
        {0.000001f, "", "1E-06"},
        {1e15f, "", "1E+15"},
        {1e14f, "", "100000000000000"},
        {22.5f, "is-IS", "22,5"},
        {std::numeric_limits<float>::quiet_NaN(), "", "NaN"},
        {std::numeric_limits<float>::infinity(), "", "Infinity"},
        {-std::numeric_limits<float>::infinity(), "", "-Infinity"},
    };
    for (const Case& c : cases) EXPECT_EQ(NumberFormat::FormatFloat(c.value, c.culture), c.expected) << c.expected;
}

TEST(NumberFormat, EveryFloatTextReadsBackAsTheSameFloat) {
    // A spread of bit patterns across all magnitudes, both signs.
    uint32_t bits = 12345;
    for (int i = 0; i < 20000; ++i) {
        // Unsigned arithmetic wraps modulo 2^32, so the sequence is well defined and the same on
        // every run, and a failure can be repeated.
        bits = bits * 1664525u + 1013904223u;
        const float value = std::bit_cast<float>(bits);
        // The text "NaN" cannot carry a NaN's payload bits, so the bit comparison below would not
        // hold for it.
        if (!std::isfinite(value)) continue;
        const std::string text = NumberFormat::FormatFloat(value);
        float back = 0.0f;
        auto result = std::from_chars(text.data(), text.data() + text.size(), back);
        // Stopping short of the end would mean that only a prefix was a number.
        ASSERT_EQ(result.ptr, text.data() + text.size()) << text;
        // Comparing bits also tells -0 from 0, which == on floats would not.
        ASSERT_EQ(std::bit_cast<uint32_t>(back), bits) << text;
        const float magnitude = std::fabs(value);
        if (magnitude >= 1e-5f && magnitude < 1e15f) {
            ASSERT_EQ(text.find('E'), std::string::npos) << text;
        }
    }
}
