// A material row scaled by its coverage: known products, the edge values
// of the rule, and the eight-lane build against the four-lane one and the
// rule itself, bit for bit, for every window of a row; and the clearing of
// the lanes around the covered ones.
#include "TarvoCore/shader/MaterialCoverage.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace {

namespace Detail = TarvoCore::Shader::Detail;

// The window test below runs begin and end over 0 to 64, so a row holds eight groups of eight
// lanes or sixteen of four, and its windows start and stop at every place within a group.
constexpr std::uint32_t rowLength = 64;
using Row = std::array<std::array<float, rowLength>, 4>;

// Comparing bits tells -0.0 from 0.0 and lets a NaN equal itself; a float comparison does neither.
[[nodiscard]] std::uint32_t bitsOf(float v) { return std::bit_cast<std::uint32_t>(v); }

// The rule written out pixel by pixel.
[[nodiscard]] float covered(float value, float coverage) { return coverage > 0.0f ? value * coverage : 0.0f; }

TEST(MaterialCoverageTest, ScalesByTheCoverageAndClearsWhatIsNotCovered) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float value;
        float coverage;
        std::uint32_t expected; // the bits of the result
    };
    // Not covered means +0.0 whatever the value. A bare product would give NaN for inf * 0 and
    // -0.0 for 1 * -0.0, and a NaN coverage fails the > 0 test, so it clears too. The last case
    // needs denormals kept: 1e-45f rounds to the smallest denormal, about 1.4e-45, and three of
    // them are what 4e-45f rounds to.
    const Case cases[] = {
        {0.5f, 0.5f, bitsOf(0.25f)},  {0.75f, 1.0f, bitsOf(0.75f)}, {1.0f, 0.0f, bitsOf(0.0f)},
        {1.0f, -0.0f, bitsOf(0.0f)},  {1.0f, -0.5f, bitsOf(0.0f)},  {1.0f, nan, bitsOf(0.0f)},
        {nan, 0.0f, bitsOf(0.0f)},    {inf, 0.0f, bitsOf(0.0f)},    {-0.0f, 1.0f, bitsOf(-0.0f)},
        {-2.0f, 0.25f, bitsOf(-0.5f)}, {2.0f, inf, bitsOf(inf)},    {3.0f, 1e-45f, bitsOf(4e-45f)},
    };
    for (const bool wide : {false, true})
        for (const bool uniform : {false, true})
            for (const Case& c : cases) {
                // The case at every lane of a row, so that each grouping of lanes meets it.
                Row row{};
                std::array<float, rowLength> coverage{};
                coverage.fill(c.coverage);
                for (auto& channel : row)
                    channel.fill(c.value);
                // The rows are input and output at once: without a uniform colour the values are
                // read from here and overwritten by their products.
                float* const out[4] = {row[0].data(), row[1].data(), row[2].data(), row[3].data()};
                const float colour[4] = {c.value, c.value, c.value, c.value};
                // 37 lanes are four groups of eight and five over, or nine groups of four and one
                // over, so both builds also meet a remainder.
                Detail::coverChannels(uniform ? colour : nullptr, coverage.data(), 0, 37, out, wide);
                for (std::uint32_t ch = 0; ch < 4; ++ch)
                    for (std::uint32_t k = 0; k < 37; ++k)
                        ASSERT_EQ(bitsOf(row[ch][k]), c.expected)
                            << "value " << c.value << " coverage " << c.coverage << " lane " << k << " wide " << wide
                            << " uniform " << uniform;
            }
}

TEST(MaterialCoverageTest, EveryWindowGivesTheBitsOfTheRule) {
    std::mt19937 random(64);
    // The range passes both ends of [0, 1]: negative coverages must clear, and those above 1 must
    // scale without a clamp.
    std::uniform_real_distribution<float> unit(-0.25f, 1.25f);
    const float specials[] = {0.0f, -0.0f, 1.0f, std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::denorm_min(), -1.0f};
    std::array<float, rowLength> coverage{};
    Row values{};
    for (std::uint32_t k = 0; k < rowLength; ++k) {
        // Each fifth lane takes the next special coverage: lane 0 gets 0.0, lane 15 NaN, lane 25
        // -1.0, and lane 30 starts over.
        coverage[k] = k % 5 == 0 ? specials[k / 5 % std::size(specials)] : unit(random);
        // Special values sit at lanes 3, 10, 17 and so on, mostly apart from the special
        // coverages. They meet at lane 10, a denormal under coverage 1, and at lane 45, a NaN
        // under a NaN coverage, which must clear.
        for (auto& channel : values)
            channel[k] = k % 7 == 3 ? specials[k % std::size(specials)] : unit(random);
    }
    const float colour[4] = {0.3f, -0.0f, std::numeric_limits<float>::quiet_NaN(), 0.6f};
    // No product here can reach this number, since values and coverages stay within 1.25, so a
    // lane that holds it was not written.
    constexpr float untouched = 12345.0f;
    // Empty windows count too: 2145 windows for each source of colour.
    for (const bool uniform : {false, true})
        for (std::uint32_t begin = 0; begin <= rowLength; ++begin)
            for (std::uint32_t end = begin; end <= rowLength; ++end) {
                Row rows[2];
                for (std::uint32_t build = 0; build < 2; ++build) {
                    // Each build starts from a fresh copy, because the call overwrites the values
                    // it reads.
                    rows[build] = values;
                    for (auto& channel : rows[build]) {
                        std::fill(channel.begin(), channel.begin() + begin, untouched);
                        std::fill(channel.begin() + end, channel.end(), untouched);
                    }
                    float* const out[4] = {rows[build][0].data(), rows[build][1].data(), rows[build][2].data(),
                                           rows[build][3].data()};
                    Detail::coverChannels(uniform ? colour : nullptr, coverage.data(), begin, end, out, build == 1);
                }
                for (std::uint32_t ch = 0; ch < 4; ++ch)
                    for (std::uint32_t k = 0; k < rowLength; ++k) {
                        const bool inside = k >= begin && k < end;
                        const float expected =
                            inside ? covered(uniform ? colour[ch] : values[ch][k], coverage[k]) : untouched;
                        // Each build is held against the rule itself, so an error common to both
                        // would still show.
                        ASSERT_EQ(bitsOf(rows[0][ch][k]), bitsOf(expected))
                            << "narrow, window " << begin << ".." << end << " channel " << ch << " lane " << k;
                        ASSERT_EQ(bitsOf(rows[1][ch][k]), bitsOf(expected))
                            << "wide, window " << begin << ".." << end << " channel " << ch << " lane " << k;
                    }
            }
}

TEST(MaterialCoverageTest, ClearsExactlyItsLanes) {
    struct Case {
        std::uint32_t from;
        std::uint32_t to;
    };
    // Ranges are half open: {0, 0} must clear nothing, {13, 14} one lane inside a group, {1, 63}
    // starts and ends off any group of four.
    const Case cases[] = {{0, 0}, {0, 3}, {0, 4}, {1, 63}, {5, 64}, {13, 14}, {0, 64}, {60, 61}};
    constexpr float kept = -7.5f;
    for (const Case& c : cases) {
        Row row{};
        for (auto& channel : row)
            channel.fill(kept);
        float* const out[4] = {row[0].data(), row[1].data(), row[2].data(), row[3].data()};
        Detail::clearChannels(out, c.from, c.to);
        for (std::uint32_t ch = 0; ch < 4; ++ch)
            for (std::uint32_t k = 0; k < rowLength; ++k)
                ASSERT_EQ(bitsOf(row[ch][k]), bitsOf(k >= c.from && k < c.to ? 0.0f : kept))
                    << "lanes " << c.from << ".." << c.to << " channel " << ch << " lane " << k;
    }
}

} // namespace
