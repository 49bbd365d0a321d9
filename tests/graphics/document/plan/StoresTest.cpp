/*
 * Pins how the stores recognise what they hold: the mixing in the hash helpers, the exact match
 * behind a mask hit, the keys that treat both zero scales as one, and the coverage textures cached
 * by size. Besides lookup results, the tests read the stores' own maps, so an entry too many or
 * too few shows up even when the lookup is right.
 */
#include "TarvoCore/graphics/document/plan/MaskStore.hpp"
#include "TarvoCore/graphics/document/plan/RasterCache.hpp"
#include "TarvoCore/graphics/document/plan/StoreHash.hpp"
#include "TarvoCore/graphics/document/plan/SurfaceStore.hpp"
#include "TarvoCore/graphics/renderer/Context.hpp"

#include <gtest/gtest.h>

namespace {

namespace P = TarvoCore::Graphics::Document::Plan;
namespace Hash = TarvoCore::Foundation::Hash;
namespace Math = TarvoCore::Foundation::Math;
namespace Renderer = TarvoCore::Graphics::Renderer;
using Backend = TarvoCore::Foundation::GPU::DefaultBackend;

// The combine step of 64-bit Boost 1.81 and later, worked by hand.
TEST(StoreHashTest, CombineMatchesTheKnownMixingForm) {
    // Zero is a fixed point of shifts, xors and multiplications, so it is the constant added in
    // the combine step that keeps a zero seed and a zero value from hashing to 0.
    EXPECT_EQ(P::Detail::hashMix(0), 0u);
    // mix(0 + 0x9e3779b9 + 1)
    std::uint64_t x = 0x9e3779baULL;
    // The start value is below 2^32, so this first fold changes nothing; the upper bits are filled
    // only by the multiplication after it.
    x ^= x >> 32;
    x *= 0xe9846af9b1a615dULL;
    x ^= x >> 32;
    x *= 0xe9846af9b1a615dULL;
    x ^= x >> 28;
    EXPECT_EQ(P::Detail::hashCombine(0, 1), x);
    // The two zeros compare equal although their bits differ, so a hash map needs them to hash
    // alike.
    EXPECT_EQ(P::Detail::hashOf(-0.0), P::Detail::hashOf(0.0));
    EXPECT_NE(P::Detail::hashOf(1.0), P::Detail::hashOf(0.0));
}

TEST(MaskStoreTest, FindComparesEveryFieldExactly) {
    P::MaskStore<Backend> store;
    Hash::Key const key = Hash::MakeKey();
    Math::double4x4 matrix = Math::double4x4::identity();
    matrix(3, 0) = 12.5;
    Backend::Texture texture = Backend::makeDevice().makeTexture([] {
        TarvoCore::Foundation::GPU::Common::TextureDescriptor d;
        d.textureType = TarvoCore::Foundation::GPU::Common::TextureType::TwoDimensional;
        d.pixelFormat = {TarvoCore::Foundation::Image::Channel::Type::UInt8,
                         TarvoCore::Foundation::Image::Channel::Format::R,
                         TarvoCore::Foundation::Image::Channel::Encoding::Normalised};
        d.size = {4, 4, 1};
        d.arrayLength = 1;
        d.mipmapLevelCount = 1;
        d.sampleCount = 1;
        return d;
    }());
    ASSERT_TRUE(texture);
    // Key, scale and kind select the entry; the hash 7, the matrix, the origin and the size are
    // kept in it and compared on lookup.
    store.store(key, 2.0, P::MaskStoreKind::Coverage, {7, matrix, {1, 2}, {4, 4}, texture});

    auto const hit = store.find(key, 2.0, P::MaskStoreKind::Coverage, 7, matrix, {1, 2}, {4, 4});
    ASSERT_TRUE(hit.has_value());
    EXPECT_TRUE(*hit == texture);

    Math::double4x4 moved = matrix;
    // The identity has 0 here. A comparison with a tolerance, or one narrowed to float, where
    // 1e-300 becomes 0, would report a hit.
    moved(1, 2) = 1e-300;
    struct Miss {
        double scale;
        P::MaskStoreKind kind;
        std::uint64_t hash;
        Math::double4x4 matrix;
        Math::int2 origin;
        Math::int2 size;
    };
    // Each row differs from the hit in one field. The first four reach the entry and fail on its
    // contents; the last two, with another scale or kind, find no entry at all.
    Miss const misses[] = {
        {2.0, P::MaskStoreKind::Coverage, 7, moved, {1, 2}, {4, 4}},
        {2.0, P::MaskStoreKind::Coverage, 8, matrix, {1, 2}, {4, 4}},
        {2.0, P::MaskStoreKind::Coverage, 7, matrix, {1, 3}, {4, 4}},
        {2.0, P::MaskStoreKind::Coverage, 7, matrix, {1, 2}, {4, 5}},
        {1.0, P::MaskStoreKind::Coverage, 7, matrix, {1, 2}, {4, 4}},
        {2.0, P::MaskStoreKind::OutlineSeeds, 7, matrix, {1, 2}, {4, 4}},
    };
    for (Miss const& m : misses) {
        EXPECT_FALSE(store.find(key, m.scale, m.kind, m.hash, m.matrix, m.origin, m.size).has_value());
    }
    // A miss leaves the entry; storing again replaces it.
    ASSERT_EQ(store.entries.size(), 1u);
    store.store(key, 2.0, P::MaskStoreKind::Coverage, {8, matrix, {1, 2}, {4, 4}, texture});
    EXPECT_EQ(store.entries.size(), 1u);
    EXPECT_TRUE(store.find(key, 2.0, P::MaskStoreKind::Coverage, 8, matrix, {1, 2}, {4, 4}).has_value());
}

TEST(MaskStoreTest, ScalesOfZeroAndNegativeZeroAreOneKey) {
    P::MaskStore<Backend> masks;
    Hash::Key const key = Hash::MakeKey();
    using MaskKey = P::MaskStore<Backend>::Key;
    MaskKey const a{key, 0.0, P::MaskStoreKind::Coverage};
    MaskKey const b{key, -0.0, P::MaskStoreKind::Coverage};
    EXPECT_TRUE(a == b);
    EXPECT_EQ(P::MaskStore<Backend>::KeyHash{}(a), P::MaskStore<Backend>::KeyHash{}(b));
    masks.store(key, 0.0, P::MaskStoreKind::Coverage, {});
    masks.store(key, -0.0, P::MaskStoreKind::Coverage, {});
    EXPECT_EQ(masks.entries.size(), 1u);

    using SurfaceKey = P::SurfaceStore<Backend>::Key;
    SurfaceKey const c{key, P::SurfaceKind::Color, 0.0};
    SurfaceKey const d{key, P::SurfaceKind::Color, -0.0};
    EXPECT_TRUE(c == d);
    EXPECT_EQ(P::SurfaceStore<Backend>::KeyHash{}(c), P::SurfaceStore<Backend>::KeyHash{}(d));
    // The scales agree, so the kind alone tells these keys apart.
    EXPECT_FALSE(c == (SurfaceKey{key, P::SurfaceKind::Coverage, 0.0}));
}

TEST(RasterCacheTest, CoverageTexturesBySizeUpToTheLimit) {
    auto context = Renderer::sharedContext<Backend>(Backend::makeDevice(), Renderer::PixelFormatOptions{});
    P::RasterCache<Backend> cache;
    Backend::Texture const first = cache.coverageFor(*context, {64, 32});
    ASSERT_TRUE(first);
    EXPECT_EQ(first.label(), "Path Coverage");
    EXPECT_TRUE(cache.coverageFor(*context, {64, 32}) == first);
    // A size the device cannot make is remembered as none.
    EXPECT_FALSE(cache.coverageFor(*context, {100000, 4}));
    EXPECT_TRUE(cache.coverage.contains(P::sizeKey({100000, 4})));
    // Two sizes are in the map already, 64 x 32 and the failed one, so widths 1 to 510 at height 7
    // bring it to 512. The map's size ends the loop, not the count of i.
    for (int i = 0; cache.coverage.size() < P::coverageSizeLimit; ++i) {
        static_cast<void>(cache.coverageFor(*context, {1 + i, 7}));
    }
    ASSERT_EQ(cache.coverage.size(), 512u);
    // The 513th size empties the map before it is remembered.
    static_cast<void>(cache.coverageFor(*context, {5000, 5000}));
    EXPECT_EQ(cache.coverage.size(), 1u);
}

} // namespace
