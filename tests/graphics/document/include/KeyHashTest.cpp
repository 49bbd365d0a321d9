// The hash combination of composite include keys, against values of the
// 64-bit mixer worked out independently.

#include "TarvoCore/graphics/document/include/KeyHash.hpp"
#include "TarvoCore/graphics/document/include/ImageTextureKey.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

namespace Document = TarvoCore::Graphics::Document;
namespace Hash = TarvoCore::Foundation::Hash;

// Checks the combination against fixed results, then that the hash of an image texture key is that
// same combination of its two members.
TEST(KeyHash, CombinesWithTheMixerOfTheSeedPlusTheGoldenRatioPlusTheValue) {
    struct Case {
        std::uint64_t seed;
        std::uint64_t value;
        std::uint64_t hash;
    };
    // Seed and value enter as a sum, so (0, 1) and (1, 0) give one hash. The largest seed plus 1
    // wraps to 0 and lands on the result of (0, 0).
    constexpr Case cases[] = {
        {0, 0, 0xa55db391e20904c2},
        {0, 1, 0x1ed1b5abbd8399b7},
        {1, 0, 0x1ed1b5abbd8399b7},
        {0x123456789abcdef0, 1, 0xd523579e0c55151d},
        {0xffffffffffffffff, 1, 0xa55db391e20904c2},  // the sum wraps
    };
    for (const Case& test : cases) {
        EXPECT_EQ(Document::Detail::combineHash(test.seed, test.value), test.hash) << test.seed << " " << test.value;
    }
    const Document::ImageTextureKeyHash hash;
    // The same numbers as the fourth case above: the content key is the seed and the second member
    // the value.
    EXPECT_EQ(hash({Hash::Key{0x123456789abcdef0}, 1}), 0xd523579e0c55151du);
    EXPECT_NE(hash({Hash::Key{5}, 0}), hash({Hash::Key{5}, 1}));
    EXPECT_NE((Document::ImageTextureKey{Hash::Key{5}, 0}), (Document::ImageTextureKey{Hash::Key{5}, 1}));
}

TEST(KeyHash, EntersDoublesAsBitPatternsWithOneZero) {
    EXPECT_EQ(Document::Detail::hashWordOf(0.0), 0u);
    EXPECT_EQ(Document::Detail::hashWordOf(-0.0), 0u);
    EXPECT_EQ(Document::Detail::hashWordOf(1.0), 0x3ff0000000000000u);
    // -2.5 is -1.25 * 2: the sign bit and exponent give 0xc00, and the fraction 0.25 gives the 4
    // after it.
    EXPECT_EQ(Document::Detail::hashWordOf(-2.5), 0xc004000000000000u);
    EXPECT_EQ(Document::Detail::hashWordOf(std::numeric_limits<double>::infinity()), 0x7ff0000000000000u);
}

} // namespace
