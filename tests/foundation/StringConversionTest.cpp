/*
 * Checks the conversion between numbers and text in both directions. Small tables fix the expected
 * texts and values by hand, a round trip proves that written doubles read back to the same bits,
 * and two large tables compare the writer and both readers with double-conversion set up for the
 * same format. The lenient reader returns whatever number starts the text, while the strict one
 * also reports whether the whole text was a number. Random inputs come from fixed seeds, so a
 * failing value turns up again on the next run.
 */
#include "TarvoCore/foundation/StringConversion.hpp"

#include <double-conversion/double-conversion.h>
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

// The text has the fewest digits that still identify the double, so 0.1 stays short while 0.1 +
// 0.2 needs seventeen digits. Values from 1e-6 up to, but not including, 1e21 are written
// positionally, and others take an exponent without a plus sign. The sign of zero is kept; that of
// a NaN is dropped.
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
    // The largest index must come out unsigned and in full, not as -1; the expected text assumes a
    // 64-bit size.
    EXPECT_EQ(String::toString(IndexPath{std::numeric_limits<std::size_t>::max()}, " "), "18446744073709551615");
    EXPECT_EQ(String::toString(IndexPath{}, " "), "");
    // Indexes within a path are joined by a space and the given separator goes between paths. The
    // caller adds the outermost brackets, as the next check does.
    EXPECT_EQ(String::toString(IndexPathList{{0, 1}, {2}}, "], ["), "0 1], [2");
    EXPECT_EQ("[" + String::toString(IndexPathList{{0, 1}, {2}}, "], [") + "]", "[0 1], [2]");
    // An empty path contributes no text but still counts as an entry, so its separator remains.
    EXPECT_EQ(String::toString(IndexPathList{{}, {3}}, "|"), "|3");
    EXPECT_EQ(String::toString(IndexPathList{}, "], ["), "");
}

// The reader takes the longest number at the start and ignores the rest, giving 0 when there is
// none. So "0x1F" stops after the 0, "1e" drops the unfinished exponent and "infinity" is read as
// "inf". Space is allowed before the number and after its sign.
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
    // This comparison treats 0 and -0 as equal and a NaN as unequal to itself, so those inputs are
    // checked separately after the loop.
    for (const Case& c : cases) {
        EXPECT_EQ(String::toNumeric(c.text), c.expected) << '"' << c.text << '"';
    }
    EXPECT_TRUE(std::isnan(String::toNumeric("-nan")));
    EXPECT_TRUE(std::isnan(String::toNumeric("NaN")));
    EXPECT_TRUE(std::signbit(String::toNumeric("-0")));
    EXPECT_EQ(String::toNumeric<float>("0.1"), 0.1f);
    EXPECT_EQ(String::toNumeric<float>("3.5em"), 3.5f);
}

// Here the whole text must be a number, apart from surrounding space and space after the sign.
// Empty or blank text is accepted as 0, and an exponent beyond the range as infinity. "infinity"
// is refused because text remains after "inf", and a refusal yields NaN.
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
        // An arbitrary start value, which no case expects, shows that the reader stores a result
        // even when it refuses the text.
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
    // The edge values are listed by hand because random bit patterns would hardly ever hit them.
    std::vector<double> values = {0.0, -0.0, inf, -inf, std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::max(), -std::numeric_limits<double>::min()};
    for (int i = 0; i < 200000; ++i) {
        // Using raw bits as a double spreads the values over all exponents, denormals included.
        // NaNs are left out because the text "nan" can't carry their sign and payload.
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
        // Comparing bits instead of values also catches a lost sign on zero.
        ASSERT_EQ(std::bit_cast<std::uint64_t>(lenient), std::bit_cast<std::uint64_t>(v))
            << "bits " << hexBits(v) << " text " << text;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(strict), std::bit_cast<std::uint64_t>(v))
            << "bits " << hexBits(v) << " text " << text;
    }
}

namespace {

// The readers and the writer exactly as double-conversion alone configures
// them: the reference the fast paths must agree with on every text.
namespace dc = double_conversion;
// Shared by both reference readers, so that they differ just in how they treat trailing text and
// what they return for empty or unreadable input.
constexpr int kReferenceSpaces = dc::StringToDoubleConverter::ALLOW_LEADING_SPACES |
                                 dc::StringToDoubleConverter::ALLOW_TRAILING_SPACES |
                                 dc::StringToDoubleConverter::ALLOW_SPACES_AFTER_SIGN |
                                 dc::StringToDoubleConverter::ALLOW_CASE_INSENSITIVITY;

// The bounds -6 and 21 set where the exponent form begins: 1e-6 is still positional and 1e-7 is
// not, 1e20 is positional and 1e21 is not. No flags means no plus sign in the exponent and no
// trailing point or zero.
std::string referenceText(double v) {
    static const dc::DoubleToStringConverter writer(dc::DoubleToStringConverter::NO_FLAGS, "inf", "nan", 'e', -6, 21,
                                                    0, 0, 0);
    char buffer[128];
    dc::StringBuilder builder(buffer, sizeof buffer);
    writer.ToShortest(v, &builder);
    // The length comes from the builder's position, so the buffer needs no terminator at this
    // point.
    return std::string(buffer, static_cast<std::size_t>(builder.position()));
}

// Trailing junk is allowed, and both empty and unreadable text give 0. The processed count is
// required by the call but not used.
double referenceLenient(const std::string& text) {
    static const dc::StringToDoubleConverter reader(dc::StringToDoubleConverter::ALLOW_TRAILING_JUNK | kReferenceSpaces,
                                                    0.0, 0.0, "inf", "nan");
    int processed = 0;
    return reader.StringToDouble(text.data(), static_cast<int>(text.size()), &processed);
}

// Without the junk flag a refused text reports zero processed characters, so comparing the count
// with the length tells acceptance. Empty text has zero of both and is therefore accepted, with
// the value 0.
bool referenceStrict(const std::string& text, double& value) {
    static const dc::StringToDoubleConverter reader(kReferenceSpaces, 0.0, std::numeric_limits<double>::quiet_NaN(),
                                                    "inf", "nan");
    int processed = 0;
    value = reader.StringToDouble(text.data(), static_cast<int>(text.size()), &processed);
    return processed == static_cast<int>(text.size());
}

// NaNs compare by being NaN, everything else bit for bit (the sign of 0 counts).
bool sameNumber(double a, double b) {
    // Plain equality would fail for two NaNs and would let 0 pass for -0.
    return (std::isnan(a) && std::isnan(b)) || std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

} // namespace

// The writer agrees with double-conversion's shortest form on random bit
// patterns, document-like coordinates, integers, and the powers of ten and
// their neighbours around the switch between positional and exponent forms.
TEST(StringConversion, WriterMatchesTheReferenceOnALargeTable) {
    std::mt19937_64 random(20261219);
    std::uniform_real_distribution<double> coordinates(-4096.0, 4096.0);
    std::vector<double> values = {0.0, -0.0, inf, -inf, quietNaN, std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::max(), std::numeric_limits<double>::min()};
    // The exponents run past both ends of the range on purpose: 1e-330 becomes 0 and 1e310 becomes
    // infinity. Their neighbours are then the smallest denormal and the largest finite double.
    for (int e = -330; e <= 310; ++e) {
        const double p = std::pow(10.0, e);
        for (const double v : {p, std::nextafter(p, 0.0), std::nextafter(p, inf), 1.5 * p, 9.999999 * p}) {
            values.push_back(v);
            values.push_back(-v);
        }
    }
    // Where the writer's positional form changes hands between two ways of
    // shaping it.
    for (const double edge : {0x1p53, 0x1p52, 1e-6, 1e-5}) {
        // Walks a thousand adjacent doubles away from the edge on each side, so a limit that is
        // off by one step shows up.
        double above = edge;
        double below = edge;
        for (int step = 0; step < 1000; ++step) {
            values.insert(values.end(), {above, -above, below, -below});
            above = std::nextafter(above, inf);
            below = std::nextafter(below, 0.0);
        }
    }
    for (int i = 0; i < 100000; ++i) {
        values.push_back(std::bit_cast<double>(random()));
        values.push_back(coordinates(random));
        // The random shift of 0 to 63 bits varies the magnitude, from full 64-bit integers down to
        // 0 or 1; without it nearly all of them would be huge.
        values.push_back(static_cast<double>(static_cast<std::int64_t>(random() >> (random() % 64))));
        // Rounds to two decimals, as in written coordinates: 12.3456 becomes 1235 and then 12.35.
        values.push_back(std::round(coordinates(random) * 100.0) / 100.0);
    }
    for (const double v : values) {
        ASSERT_EQ(String::toString(v), referenceText(v)) << "bits " << hexBits(v);
    }
}

// Both readers agree with double-conversion on the forms the format's tests
// use, on written numbers with every kind of prefix and suffix, and on
// exponents beyond the range.
TEST(StringConversion, ReadersMatchTheReferenceOnALargeTable) {
    // Several entries sit on either side of a rounding limit. 2.4703282292062327e-324 is just
    // under half the smallest denormal and becomes 0, while the one ending in 8 rounds up to that
    // denormal. The long ones exceed any fixed digit count, and the last has 400 zeros before its
    // 5, which e400 brings back to 0.5.
    std::vector<std::string> texts = {
        "", " ", "0", "-0", "00", "007", "0.", "-0.", "0.0", ".5", "-.5", "5.", "1e", "1e+", "1e-", "1E3", "1e+3",
        "1e-3", "1e400", "-1e400", "1e-400", "-1e-400", "1e99999999999", "1e-99999999999", "0e5000", "12.5px",
        "1,5", "1 x", "1 ", " 1", "1\t", "+5", "- 5", "--1", "-", "-x", "inf", "-inf", "INF", "infinity", "nan",
        "-nan", "NaN", "nan(1)", "0x10", "0x1p3", "1.5.5", "1e5e5", "2*x", "a+b", "1\xB0", "\xB0" "1", "4.9e-324",
        "2.4703282292062327e-324", "2.4703282292062328e-324", "1.7976931348623157e308", "1.7976931348623159e308",
        "179769313486231580793728971405303415079934132710037826936173778980444968292764750946649017977587207096330"
        "286416692887910946555547851940402630657488671505820681908902000708383676273854845817711531764475730270069"
        "855571366959622842914819860834936475292719074168444365510704342711559699508093042880177904174497792",
        "0.000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000001",
        std::string(800, '1'), "1." + std::string(800, '0') + "1", "0." + std::string(400, '0') + "5e400",
    };
    std::mt19937_64 random(1219);
    std::uniform_real_distribution<double> coordinates(-4096.0, 4096.0);
    const char* suffixes[] = {"", " ", "px", "e", "e+", "e7", ".", "..", ",5", "\n", "x"};
    const char* prefixes[] = {"", "-", " ", "+", "0", "00"};
    for (int i = 0; i < 50000; ++i) {
        // Every third value comes from raw bits and may be extreme or a NaN; the others are of
        // ordinary size.
        const double v = i % 3 == 0 ? std::bit_cast<double>(random()) : coordinates(random);
        const std::string written = String::toString(v);
        texts.push_back(written);
        // The two moduli must match the lengths of the prefix and suffix arrays. Many combinations
        // are malformed on purpose, such as "-" before a negative number.
        texts.push_back(std::string(prefixes[random() % 6]) + written + suffixes[random() % 11]);
        char printed[64];
        // One to twenty significant digits give texts that are shorter or longer than the shortest
        // form. Even with sign, point and exponent, twenty digits fit in the 64 characters.
        std::snprintf(printed, sizeof printed, "%.*g", static_cast<int>(random() % 20) + 1, v);
        texts.push_back(printed);
    }
    for (const std::string& text : texts) {
        ASSERT_TRUE(sameNumber(String::toNumeric(text), referenceLenient(text))) << '"' << text << '"';
        // The two start values differ, so a reader that left its output untouched could not pass
        // by accident.
        double ours = 1.0;
        double reference = 2.0;
        const bool accepted = String::toNumeric(text, ours);
        ASSERT_EQ(accepted, referenceStrict(text, reference)) << '"' << text << '"';
        ASSERT_TRUE(sameNumber(ours, reference)) << '"' << text << '"';
    }
}
