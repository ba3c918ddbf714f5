// The float text fallbacks (the browser build's) against the standard library's to_chars and
// from_chars: the same text out, the same floats and outcomes in.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/core/FloatText.h"

namespace {
using gr::float_text::fromCharsFallback;
using gr::float_text::toCharsFallback;

// Plain to_chars gives the shortest text that reads back as the same float, fixed or scientific,
// whichever is shorter. It writes no terminating zero, so the string has to be cut at r.ptr.
std::string libraryText(float v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string fallbackText(float v) {
    char buf[64];
    auto r = toCharsFallback(buf, buf + sizeof buf, v);
    EXPECT_EQ(r.ec, std::errc());
    return std::string(buf, r.ptr);
}

// Powers of two and their neighbours (where a float's rounding interval is lopsided), whole
// numbers past 2^24 (where fixed notation shows the exact value), the extremes, and a spread.
std::vector<float> sampleFloats() {
    std::vector<float> out = {0.0f, -0.0f, 0.1f, 0.3f, 1.0f / 3, 7.038531e-26f, 123456.7f, 1e10f, 1e-10f,
                              std::numeric_limits<float>::max(), std::numeric_limits<float>::min(),
                              std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
    // Exponent fields 0 to 254 cover the finite floats; 255 is infinity and NaN. For e = 127 the
    // three patterns are 1.0 and its two neighbours. At e = 0 the offset moves up by one, giving
    // patterns 0, 1 and 2, since -1 would wrap round to a NaN.
    for (uint32_t e = 0; e < 255; ++e)
        for (int d : {-1, 0, 1}) out.push_back(std::bit_cast<float>((e << 23) + static_cast<uint32_t>(d + (e == 0))));
    // 0x4b800000 is 2^24, or 16777216, from where neighbouring floats are 2 apart; the run ends at
    // 16781214.
    for (uint32_t u = 0x4b800000u; u < 0x4b800000u + 2000; ++u) out.push_back(std::bit_cast<float>(u));
    // The fixed seed makes each run test the same values, so a failure can be repeated. Random bit
    // patterns spread over all exponents, which random values in a range would not.
    std::mt19937 rng(19);
    for (int i = 0; i < 200000; ++i) {
        float f = std::bit_cast<float>(static_cast<uint32_t>(rng()));
        if (!std::isnan(f)) out.push_back(f);
    }
    return out;
}

TEST(FloatText, FallbackWritesWhatTheLibraryWrites) {
    int mismatches = 0;
    for (float v : sampleFloats()) {
        // The count goes up only when the texts differ, and only the first five are printed, so a
        // broad failure does not flood the log.
        if (libraryText(v) != fallbackText(v) && ++mismatches <= 5)
            ADD_FAILURE() << std::bit_cast<uint32_t>(v) << ": library " << libraryText(v) << ", fallback " << fallbackText(v);
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(FloatText, FallbackReportsATooSmallBuffer) {
    char buf[4];
    // "0.123" needs five characters and the buffer has four. As with the library, the returned
    // pointer must then be the end of the buffer.
    auto r = toCharsFallback(buf, buf + sizeof buf, 0.123f);
    EXPECT_EQ(r.ec, std::errc::value_too_large);
    EXPECT_EQ(r.ptr, buf + sizeof buf);
}

TEST(FloatText, FallbackReadsWhatTheLibraryReads) {
    // Many entries are valid only in part: "1e" reads as 1 and stops before the e, and "0x1p3"
    // reads as 0 and stops at the x. Others are refused outright, such as "+1" and " 1", or lie
    // outside a float's range, such as "1e39".
    const char* cases[] = {"0", "-0", "1", "0.1", ".5", "5.", "-.5", "00012", "1E5", "1e", "1e+", "1e-3x", "1.2.3",
                           "+1", " 1", "-", "", ".", "e5", "0x1p3", "inf", "-Infinity", "infinit", "nan", "NaN(abc)x",
                           "nan(", "1e-40", "1e-45", "1e-50", "0e-999", "1e39", "3.4028236e38", "3.4028234e38",
                           "7.038531e-26", "123456789012345678901234567890", "0.000000000000000000000000000001"};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        const char* end = text + std::strlen(text);
        float expected = -7.0f, actual = -7.0f;  // an error must leave the value as it was
        auto want = std::from_chars(text, end, expected);
        auto got = fromCharsFallback(text, end, actual);
        EXPECT_EQ(got.ec, want.ec);
        EXPECT_EQ(got.ptr - text, want.ptr - text);
        // Comparing bits tells -0 from 0 and lets NaN equal NaN, which == would not.
        EXPECT_EQ(std::bit_cast<uint32_t>(actual), std::bit_cast<uint32_t>(expected));
    }
}

// The text comes from the library, so a fault in the fallback's writer cannot cancel out one in
// its reader.
TEST(FloatText, FallbackReadsBackEveryWrittenFloat) {
    for (float v : sampleFloats()) {
        const std::string text = libraryText(v);
        float back = 0;
        auto r = fromCharsFallback(text.data(), text.data() + text.size(), back);
        ASSERT_EQ(r.ec, std::errc()) << text;
        ASSERT_EQ(r.ptr, text.data() + text.size()) << text;
        if (std::isnan(v)) EXPECT_TRUE(std::isnan(back));
        else ASSERT_EQ(std::bit_cast<uint32_t>(back), std::bit_cast<uint32_t>(v)) << text;
    }
}

}  // namespace
