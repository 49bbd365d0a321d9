#include "TarvoCore/foundation/StringConversion.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace String = TarvoCore::Foundation::String;
using TarvoCore::Foundation::Locator::IndexPath;
using TarvoCore::Foundation::Locator::IndexPathList;

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
const double quietNaN = std::numeric_limits<double>::quiet_NaN();

std::string hexBits(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(v)));
    return buffer;
}

} // namespace

TEST(StringConversion, ShortestTextOfDoubles) {
    struct Case {
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {0.0, "0"},
        {-0.0, "-0"},
        {1.0, "1"},
        {-1.5, "-1.5"},
        {0.5, "0.5"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1.0 / 3.0, "0.3333333333333333"},
        {100.0, "100"},
        {9007199254740992.0, "9007199254740992"},
        {1e20, "100000000000000000000"},
        {123456789012345680000.0, "123456789012345680000"},
        {1e21, "1e21"},
        {-1e21, "-1e21"},
        {1.5e300, "1.5e300"},
        {0.000001, "0.000001"},
        {0.00001234, "0.00001234"},
        {1e-7, "1e-7"},
        {1.5e-7, "1.5e-7"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e308"},
        {std::numeric_limits<double>::min(), "2.2250738585072014e-308"},
        {std::numeric_limits<double>::denorm_min(), "5e-324"},
        {-std::numeric_limits<double>::denorm_min(), "-5e-324"},
        {2.225073858507201e-308, "2.225073858507201e-308"}, // largest denormal
        {inf, "inf"},
        {-inf, "-inf"},
        {quietNaN, "nan"},
        {-quietNaN, "nan"},
        {std::numeric_limits<double>::signaling_NaN(), "nan"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(String::toString(c.value), c.expected) << "bits " << hexBits(c.value);
    }
}

TEST(StringConversion, JoinedTexts) {
    EXPECT_EQ(String::toString(std::array<int, 3>{1, 0, 1}, "."), "1.0.1");
    EXPECT_EQ(String::toString(std::array<int, 3>{-2, 10, 2147483647}, "."), "-2.10.2147483647");
    const double pair[] = {1.0, 0.5};
    EXPECT_EQ(String::toString(std::span<const double>(pair), " "), "1 0.5");
    EXPECT_EQ(String::toString(std::span<const double>(), " "), "");
    const int ints[] = {-1, 0, 7};
    EXPECT_EQ(String::toString(std::span<const int>(ints), " "), "-1 0 7");

    EXPECT_EQ(String::toString(IndexPath{0, 2, 15}, ", "), "0, 2, 15");
    EXPECT_EQ(String::toString(IndexPath{std::numeric_limits<std::size_t>::max()}, " "), "18446744073709551615");
    EXPECT_EQ(String::toString(IndexPath{}, " "), "");
    EXPECT_EQ(String::toString(IndexPathList{{0, 1}, {2}}, "], ["), "0 1], [2");
    EXPECT_EQ("[" + String::toString(IndexPathList{{0, 1}, {2}}, "], [") + "]", "[0 1], [2]");
    EXPECT_EQ(String::toString(IndexPathList{{}, {3}}, "|"), "|3");
    EXPECT_EQ(String::toString(IndexPathList{}, "], ["), "");
}

TEST(StringConversion, LenientReader) {
    struct Case {
        const char* text;
        double expected;
    };
    const Case cases[] = {
        {"", 0.0},
        {"px", 0.0},
        {"12.5px", 12.5},
        {"  12.5  ", 12.5},
        {"\t-\t2\n", -2.0},
        {"- 5", -5.0},
        {"+5", 5.0},
        {"0x1F", 0.0},
        {"1e", 1.0},
        {"1E3", 1000.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"1,5", 1.0},
        {"00012", 12.0},
        {"INF", inf},
        {"Inf", inf},
        {"inf", inf},
        {"-inf", -inf},
        {"infinity", inf},
        {"1e400", inf},
        {"1e-400", 0.0},
        {"--1", 0.0},
        {".", 0.0},
        {"\xB0" "1", 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(String::toNumeric(c.text), c.expected) << '"' << c.text << '"';
    }
    EXPECT_TRUE(std::isnan(String::toNumeric("-nan")));
    EXPECT_TRUE(std::isnan(String::toNumeric("NaN")));
    EXPECT_TRUE(std::signbit(String::toNumeric("-0")));
    EXPECT_EQ(String::toNumeric<float>("0.1"), 0.1f);
    EXPECT_EQ(String::toNumeric<float>("3.5em"), 3.5f);
}

TEST(StringConversion, StrictReader) {
    struct Case {
        const char* text;
        bool accepted;
        double expected; // ignored when the expected value is a NaN
        bool expectNaN;
    };
    const Case cases[] = {
        {"", true, 0.0, false},
        {"   ", true, 0.0, false},
        {"1", true, 1.0, false},
        {" 1 ", true, 1.0, false},
        {"\t-\t2\n", true, -2.0, false},
        {"- 5", true, -5.0, false},
        {"+5", true, 5.0, false},
        {"1E3", true, 1000.0, false},
        {"1e-3", true, 0.001, false},
        {".5", true, 0.5, false},
        {"5.", true, 5.0, false},
        {"INF", true, inf, false},
        {"-Inf", true, -inf, false},
        {"nan", true, 0.0, true},
        {"-NaN", true, 0.0, true},
        {"1e400", true, inf, false},
        {"abc", false, 0.0, true},
        {"1 x", false, 0.0, true},
        {"12.5px", false, 0.0, true},
        {"1e", false, 0.0, true},
        {"0x10", false, 0.0, true},
        {"infinity", false, 0.0, true},
        {"1,5", false, 0.0, true},
        {"--1", false, 0.0, true},
        {"a+b", false, 0.0, true},
        {"2*x", false, 0.0, true},
        {".", false, 0.0, true},
        {"1\xB0", false, 0.0, true},
    };
    for (const Case& c : cases) {
        double value = 12345.0;
        EXPECT_EQ(String::toNumeric(c.text, value), c.accepted) << '"' << c.text << '"';
        if (c.expectNaN) {
            EXPECT_TRUE(std::isnan(value)) << '"' << c.text << '"';
        } else {
            EXPECT_EQ(value, c.expected) << '"' << c.text << '"';
        }
    }
}

// Every finite double, and the infinities, read back bit for bit.
TEST(StringConversion, RoundTripOfRandomDoubles) {
    std::mt19937_64 random(20261218);
    std::vector<double> values = {0.0, -0.0, inf, -inf, std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::max(), -std::numeric_limits<double>::min()};
    for (int i = 0; i < 200000; ++i) {
        const double v = std::bit_cast<double>(random());
        if (!std::isnan(v)) {
            values.push_back(v);
        }
    }
    for (const double v : values) {
        const std::string text = String::toString(v);
        const double lenient = String::toNumeric(text);
        double strict = 0.0;
        ASSERT_TRUE(String::toNumeric(text, strict)) << text;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(lenient), std::bit_cast<std::uint64_t>(v))
            << "bits " << hexBits(v) << " text " << text;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(strict), std::bit_cast<std::uint64_t>(v))
            << "bits " << hexBits(v) << " text " << text;
    }
}
