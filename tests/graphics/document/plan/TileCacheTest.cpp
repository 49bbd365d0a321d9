#include "TarvoCore/graphics/document/plan/TileCache.hpp"

#include "TarvoCore/graphics/document/plan/StoreHash.hpp"
#include "TarvoCore/graphics/renderer/Context.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

namespace P = TarvoCore::Graphics::Document::Plan;
namespace Hash = TarvoCore::Foundation::Hash;
namespace Renderer = TarvoCore::Graphics::Renderer;
namespace GPU = TarvoCore::Foundation::GPU;
using Backend = GPU::DefaultBackend;
using ChannelType = TarvoCore::Foundation::Image::Channel::Type;
using Cache = P::TileCache<Backend>;

class TileCacheTest : public ::testing::Test {
protected:
    std::shared_ptr<Renderer::Context<Backend>> context =
        Renderer::sharedContext<Backend>(Backend::makeDevice(), Renderer::PixelFormatOptions{});
    Hash::Key page = Hash::MakeKey();
    Cache cache;

    [[nodiscard]] P::TileKey keyAt(std::int32_t column, std::int32_t row = 0, std::int32_t level = 0) const {
        return {page, level, {column, row}};
    }
    [[nodiscard]] P::Tile<Backend>* acquire(P::TileKey const& key, std::vector<P::TileKey> const& kept = {}) {
        return cache.acquire(*context, key, kept);
    }
};

TEST(TileKeyTest, HashAndEqualityUseEveryField) {
    Hash::Key const page{0x1234};
    P::TileKey const key{page, -1, {2, -3}};
    P::TileKeyHash const hash;
    // The key value as seed, then level, column and row sign-extended.
    std::uint64_t seed = 0x1234;
    seed = P::Detail::hashCombine(seed, ~std::uint64_t{0});
    seed = P::Detail::hashCombine(seed, 2);
    seed = P::Detail::hashCombine(seed, static_cast<std::uint64_t>(std::int64_t{-3}));
    EXPECT_EQ(hash(key), seed);
    P::TileKey const others[] = {{Hash::Key{0x1235}, -1, {2, -3}}, {page, 0, {2, -3}}, {page, -1, {3, -3}},
                                 {page, -1, {2, 3}}};
    for (P::TileKey const& other : others) {
        EXPECT_FALSE(other == key);
        EXPECT_NE(hash(other), hash(key));
    }
    EXPECT_TRUE((P::TileKey{page, -1, {2, -3}} == key));
}

TEST(TileKeyTest, TileBytesFollowTheColourFormat) {
    Cache const cache;
    EXPECT_EQ(cache.tileBytes(Renderer::PixelFormats(Renderer::PixelFormatOptions{ChannelType::Half})), 532512u);
    EXPECT_EQ(cache.tileBytes(Renderer::PixelFormats(Renderer::PixelFormatOptions{ChannelType::Float})), 1065024u);
    EXPECT_EQ(cache.tileBytes(Renderer::PixelFormats{}), 0u);
}

TEST_F(TileCacheTest, SlotsFillRowsAndAreReusedLastInFirstOut) {
    P::Tile<Backend>* first = acquire(keyAt(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->origin, (P::int2{0, 0}));
    EXPECT_EQ(cache.pages.size(), 1u);
    EXPECT_EQ(cache.tileByteSize, cache.tileBytes(context->pixelFormats));
    EXPECT_EQ(acquire(keyAt(1))->origin, (P::int2{258, 0}));
    for (int column = 2; column < 8; ++column) {
        ASSERT_NE(acquire(keyAt(column)), nullptr);
    }
    P::Tile<Backend>* ninth = acquire(keyAt(8));
    EXPECT_EQ(ninth->origin, (P::int2{0, 258}));
    EXPECT_EQ(ninth->lastUse, 9u);
    EXPECT_TRUE(ninth->texture == cache.pages[0].texture);

    // A hit is the same tile with a newer stamp.
    P::Tile<Backend>* again = acquire(keyAt(0));
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->lastUse, 10u);
    EXPECT_EQ(cache.tiles.size(), 9u);

    // A released slot is the next one taken.
    auto const released = cache.tiles.find(keyAt(3));
    P::int2 const freed = released->second.origin;
    cache.releaseSlot(released->second);
    cache.tiles.erase(released);
    EXPECT_EQ(acquire(keyAt(20))->origin, freed);
    EXPECT_EQ(cache.pages.size(), 1u);
}

TEST_F(TileCacheTest, EmptyPagesGoUnlessTheyAreTheOnlyOne) {
    cache.budget = 100 * cache.tileBytes(context->pixelFormats);
    for (int column = 0; column < 65; ++column) {
        ASSERT_NE(acquire(keyAt(column)), nullptr);
    }
    ASSERT_EQ(cache.pages.size(), 2u);
    Backend::Texture const second = cache.pages[1].texture;
    EXPECT_TRUE(cache.tiles.at(keyAt(64)).texture == second);
    EXPECT_EQ(cache.tiles.at(keyAt(64)).origin, (P::int2{0, 0}));

    // Emptying the first page drops it; emptying the only page keeps it.
    for (int column = 0; column < 64; ++column) {
        auto const found = cache.tiles.find(keyAt(column));
        cache.releaseSlot(found->second);
        cache.tiles.erase(found);
    }
    ASSERT_EQ(cache.pages.size(), 1u);
    EXPECT_TRUE(cache.pages[0].texture == second);
    auto const last = cache.tiles.find(keyAt(64));
    cache.releaseSlot(last->second);
    cache.tiles.erase(last);
    EXPECT_EQ(cache.pages.size(), 1u);
    EXPECT_EQ(cache.pages[0].freeSlots.size(), 64u);

    // A tile of no page returns nothing.
    cache.releaseSlot(P::Tile<Backend>{});
    EXPECT_EQ(cache.pages[0].freeSlots.size(), 64u);
}

TEST_F(TileCacheTest, InvalidateDropsTilesWhoseAreaTheRectangleTouches) {
    // Tiles (0, 0), (1, 0), (0, 1) at level 0, and (1, 0) at level 1.
    for (P::TileKey const& key : {keyAt(0), keyAt(1), keyAt(0, 1), keyAt(1, 0, 1)}) {
        ASSERT_NE(acquire(key), nullptr);
    }
    Hash::Key const other = Hash::MakeKey();
    ASSERT_NE(acquire({other, 0, {0, 0}}), nullptr);

    int calls = 0;
    // Level 0: the column 256 is the left border of (1, 0) and the right
    // border of (0, 0) (which spans -1 to 257); rows 0 to 9 miss (0, 1),
    // whose area starts at row 255.
    cache.invalidate(page, [&](std::int32_t level) {
        ++calls;
        return level == 0 ? P::TargetRect{256, 0, 1, 10} : P::TargetRect{0, 0, 0, 500};
    });
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(cache.tiles.contains(keyAt(0)));
    EXPECT_FALSE(cache.tiles.contains(keyAt(1)));
    EXPECT_TRUE(cache.tiles.contains(keyAt(0, 1)));
    EXPECT_TRUE(cache.tiles.contains(keyAt(1, 0, 1)));
    EXPECT_TRUE(cache.tiles.contains({other, 0, {0, 0}}));

    // Row 254 lies inside (0, 0)'s area only; row 255 is (0, 1)'s top border.
    cache.invalidate(page, [](std::int32_t) { return P::TargetRect{-1, 255, 1, 1}; });
    EXPECT_FALSE(cache.tiles.contains(keyAt(0, 1)));
    // Just past the right border of (1, 0) at level 1 (which ends before 513).
    cache.invalidate(page, [](std::int32_t) { return P::TargetRect{513, 0, 4, 4}; });
    EXPECT_TRUE(cache.tiles.contains(keyAt(1, 0, 1)));
    EXPECT_EQ(cache.tiles.size(), 2u);
    EXPECT_EQ(cache.pages[0].freeSlots.size(), 62u);
}

TEST_F(TileCacheTest, EvictionPrefersStaleLevelsThenOtherPagesThenOldTiles) {
    Hash::Key const other = Hash::MakeKey();
    P::TileKey const stale = keyAt(0, 0, 1);       // page at a level that is no longer current
    P::TileKey const elsewhere = {other, 2, {0, 0}};
    P::TileKey const older = keyAt(1, 0, 2);
    P::TileKey const newer = keyAt(2, 0, 2);
    for (P::TileKey const& key : {older, elsewhere, newer, stale}) {
        ASSERT_NE(acquire(key), nullptr);
    }
    cache.currentLevels = {{page, 2}, {other, 2}};
    std::uint64_t const tile = cache.tileByteSize;

    cache.budget = 3 * tile;
    cache.enforceBudget(page, 2, {});
    EXPECT_FALSE(cache.tiles.contains(stale));   // the most recently used, but stale
    cache.budget = 2 * tile;
    cache.enforceBudget(page, 2, {});
    EXPECT_FALSE(cache.tiles.contains(elsewhere));
    // Protected tiles stay, even over the budget.
    cache.budget = 0;
    cache.enforceBudget(page, 2, {older});
    EXPECT_TRUE(cache.tiles.contains(older));
    EXPECT_FALSE(cache.tiles.contains(newer));
    EXPECT_EQ(cache.tiles.size(), 1u);

    // Without current levels the least recently used of other pages goes first.
    cache.clear();
    EXPECT_TRUE(cache.currentLevels.empty());
    EXPECT_EQ(cache.tileByteSize, tile);
    for (P::TileKey const& key : {older, stale, elsewhere}) {
        ASSERT_NE(acquire(key), nullptr);
    }
    cache.budget = 2 * tile;
    cache.enforceBudget(page, 2, {});
    EXPECT_FALSE(cache.tiles.contains(stale));
    EXPECT_TRUE(cache.tiles.contains(older));
}

TEST_F(TileCacheTest, AcquireEvictsBeforeMakingAPageOnlyWhenOverBudget) {
    // Eviction brings the tiles down to the budget, so a full budget still
    // makes a page for the tile after it.
    std::uint64_t const tile = cache.tileBytes(context->pixelFormats);
    cache.budget = 64 * tile;
    for (int column = 0; column < 65; ++column) {
        ASSERT_NE(acquire(keyAt(column)), nullptr);
    }
    EXPECT_EQ(cache.pages.size(), 2u);
    cache.clear();

    cache.budget = 63 * tile;
    for (int column = 0; column < 64; ++column) {
        ASSERT_NE(acquire(keyAt(column)), nullptr);
    }
    // The 65th tile passes the budget: the oldest unprotected tile makes room.
    std::vector<P::TileKey> const kept = {keyAt(0)};
    P::Tile<Backend>* made = acquire(keyAt(100), kept);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(cache.pages.size(), 1u);
    EXPECT_TRUE(cache.tiles.contains(keyAt(0)));
    EXPECT_FALSE(cache.tiles.contains(keyAt(1)));
    EXPECT_EQ(made->origin, (P::int2{258, 0}));

    // With every tile protected a new page is made anyway.
    std::vector<P::TileKey> all;
    for (auto const& [key, entry] : cache.tiles) {
        all.push_back(key);
    }
    ASSERT_NE(acquire(keyAt(101), all), nullptr);
    EXPECT_EQ(cache.pages.size(), 2u);
    EXPECT_EQ(cache.tiles.size(), 65u);
    EXPECT_EQ(cache.tiles.at(keyAt(101)).origin, (P::int2{0, 0}));

    cache.clear();
    EXPECT_TRUE(cache.tiles.empty());
    EXPECT_TRUE(cache.pages.empty());
}

TEST(TileCacheDeviceTest, ADeviceBelowThePageSizeGivesNoTile) {
    auto const context = Renderer::sharedContext<Backend>(Backend::Device::withFamilies({}), {});
    ASSERT_LT(context->device.limits().maximumTexture2DSize, 2064u);
    Cache cache;
    EXPECT_EQ(cache.acquire(*context, {Hash::MakeKey(), 0, {0, 0}}, {}), nullptr);
    EXPECT_TRUE(cache.pages.empty());
    EXPECT_TRUE(cache.tiles.empty());
    EXPECT_EQ(cache.clock, 0u);
    EXPECT_EQ(cache.tileByteSize, 0u);
}

} // namespace
