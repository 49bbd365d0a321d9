// The keys of scenes and instances, and the byte figures of the budget.

#include "TarvoCore/graphics/document/include/InstanceKey.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {

namespace Document = TarvoCore::Graphics::Document;
namespace Hash = TarvoCore::Foundation::Hash;
namespace Math = TarvoCore::Foundation::Math;
namespace Channel = TarvoCore::Foundation::Image::Channel;
using Format = TarvoCore::Foundation::GPU::Common::PixelFormat;

// An identity matrix with the scale on the first two diagonal entries and the translation at (3,
// 0) and (3, 1). The key tests rely on these positions for what counts as translation.
[[nodiscard]] Math::double4x4 placedAt(double tx, double ty, double scale = 1.0) {
    Math::double4x4 m = Math::double4x4::identity();
    m(0, 0) = scale;
    m(1, 1) = scale;
    m(3, 0) = tx;
    m(3, 1) = ty;
    return m;
}

// Builds a first key and compares the others with it. Placements a whole number of units apart
// must share a key, while another fraction or scale must not.
TEST(InstanceKey, KeepsOnlyTheFractionalTranslationAndTheScaledLinearPart) {
    const Document::SceneKey scene{Hash::Key{1}, Hash::Key{2}, Hash::Key{3}, Hash::Key{}, Hash::Key{}};
    const Document::InstanceKeyHash hash;
    struct Case {
        double tx, ty, scale;
        bool sameAsFirst;
    };
    // Against 10.25 and 3.0, the move to 11.25 and -4.0 leaves the fractions 0.25 and 0.0
    // unchanged, also for a negative position. 10.75 changes the fraction to 0.75.
    const Case cases[] = {
        {10.25, 3.0, 1.0, true}, {11.25, -4.0, 1.0, true}, {10.75, 3.0, 1.0, false}, {10.25, 3.0, 2.0, false},
    };
    const Document::InstanceKey first = Document::Detail::instanceKeyOf(scene, placedAt(10.25, 3.0), 1.0);
    // The last two values are the fractions of the translation: 10.25 gives 0.25 and 3.0 gives
    // 0.0. The whole units are gone from the key.
    EXPECT_EQ(first.values, (std::array<double, 7>{1.0, 1.0, 0.0, 0.0, 1.0, 0.25, 0.0}));
    for (const Case& c : cases) {
        // The scale goes in as the third argument while the matrix keeps its scale of 1, so the
        // last case shows that this argument alone changes the key.
        const Document::InstanceKey key = Document::Detail::instanceKeyOf(scene, placedAt(c.tx, c.ty), c.scale);
        EXPECT_EQ(key == first, c.sameAsFirst) << c.tx << " " << c.scale;
        if (c.sameAsFirst) {
            // Hashes are compared only for equal keys, as different keys are allowed to collide.
            EXPECT_EQ(hash(key), hash(first));
        }
    }
    // Both zeros hash alike, as they compare equal.
    Document::InstanceKey negative = first;
    // -0.0 equals 0.0 but has another bit pattern. A hash over the raw bits would give equal keys
    // different hashes, and a hash table would then miss entries it holds.
    negative.values[2] = -0.0;
    EXPECT_EQ(negative, first);
    EXPECT_EQ(hash(negative), hash(first));
}

TEST(SceneKey, KeysSizesAndHashesAllFiveWords) {
    // The zero key stands for "no size", so the size given below must get a key other than zero to
    // be told apart from it.
    EXPECT_EQ(Document::Detail::sizeKey(std::nullopt), Hash::Key{});
    const Hash::Key size = Document::Detail::sizeKey(Math::double2{100.0, 50.0});
    EXPECT_NE(size, Hash::Key{});
    EXPECT_EQ(size, Document::Detail::sizeKey(Math::double2{100.0, 50.0}));
    // Width and height are not interchangeable: 100 by 50 and 50 by 100 are two sizes.
    EXPECT_NE(size, Document::Detail::sizeKey(Math::double2{50.0, 100.0}));
    const Document::SceneKeyHash hash;
    Document::SceneKey a{Hash::Key{1}, Hash::Key{2}, Hash::Key{3}, Hash::Key{}, Hash::Key{}};
    Document::SceneKey b = a;
    // Only this word differs, so both the comparison and the hash have to take the chain into
    // account.
    b.chain = Hash::Key{7};
    EXPECT_NE(a, b);
    EXPECT_NE(hash(a), hash(b));
}

TEST(InstanceKey, CountsSurfaceBytesByTypeAndChannels) {
    struct Case {
        Format format;
        std::int64_t width, height;
        std::uint64_t bytes;
    };
    // Width times height times channels times bytes per channel: 10 * 4 * 4 * 2 = 320, 3 * 3 * 4 *
    // 2 = 72, 2 * 2 * 1 * 4 = 16. A negative side or an unspecified type counts as 0 bytes, and a
    // product too large for 64 bits stops at the maximum instead of wrapping to a small figure.
    const Case cases[] = {
        {{Channel::Type::UInt16, Channel::Format::RGBA, Channel::Encoding::Normalised}, 10, 4, 320},
        {{Channel::Type::Half, Channel::Format::RGBA, Channel::Encoding::Normalised}, 3, 3, 72},
        {{Channel::Type::Float, Channel::Format::R, Channel::Encoding::Normalised}, 2, 2, 16},
        {{Channel::Type::UInt8, Channel::Format::RGBA, Channel::Encoding::Normalised}, -5, 4, 0},
        {{Channel::Type::Unspecified, Channel::Format::RGBA, Channel::Encoding::Normalised}, 5, 4, 0},
        {{Channel::Type::Float, Channel::Format::RGBA, Channel::Encoding::Normalised},
         std::numeric_limits<std::int64_t>::max(), 4, std::numeric_limits<std::uint64_t>::max()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Document::Detail::surfaceBytes(c.format, c.width, c.height), c.bytes) << c.width;
    }
}

} // namespace
