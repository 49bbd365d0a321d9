/*
 * Checks an index wrapper that behaves like its number but is a separate type for each tag.
 * Compile-time checks cover conversions and layout, and the tests cover arithmetic, ordering and
 * hashing.
 */
#include "TarvoCore/foundation/StrongIndex.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <type_traits>
#include <unordered_set>

using TarvoCore::Foundation::Type::StrongIndex;

namespace {

// The tags carry no data; they exist to make the two index types distinct.
struct VertexTag {};
struct SegmentTag {};
using VertexIndex = StrongIndex<VertexTag>;
using SegmentIndex = StrongIndex<SegmentTag>;

// No implicit conversions in either direction, and kinds do not mix.
static_assert(!std::is_convertible_v<std::size_t, VertexIndex>);
static_assert(!std::is_convertible_v<VertexIndex, std::size_t>);
// Explicit construction from a number must work, while the check above rules out the implicit
// form.
static_assert(std::is_constructible_v<VertexIndex, std::size_t>);
static_assert(!std::is_convertible_v<VertexIndex, SegmentIndex>);
static_assert(!std::is_constructible_v<SegmentIndex, VertexIndex>);
static_assert(sizeof(VertexIndex) == sizeof(std::size_t));
static_assert(std::is_trivially_copyable_v<VertexIndex>);

} // namespace

TEST(StrongIndex, DefaultsToZeroAndConvertsExplicitly) {
    constexpr VertexIndex zero;
    EXPECT_EQ(zero.value(), 0U);
    constexpr VertexIndex five{5};
    EXPECT_EQ(static_cast<std::size_t>(five), 5U);
}

TEST(StrongIndex, IncrementsAndOrdersLikeItsValue) {
    VertexIndex i{3};
    EXPECT_EQ((i++).value(), 3U);
    EXPECT_EQ(i.value(), 4U);
    EXPECT_EQ((++i).value(), 5U);
    EXPECT_EQ((i--).value(), 5U);
    EXPECT_EQ((--i).value(), 3U);
    EXPECT_EQ((i + 2).value(), 5U);
    EXPECT_EQ((i - 3).value(), 0U);
    i += 10;
    // The sums above returned new indexes and left i at 3, so adding 10 gives 13.
    EXPECT_EQ(i, VertexIndex{13});

    EXPECT_LT(VertexIndex{1}, VertexIndex{2});
    // The largest value must compare above zero, which a signed comparison would get wrong.
    EXPECT_GT(VertexIndex{~std::size_t{0}}, VertexIndex{0});
    EXPECT_NE(VertexIndex{1}, VertexIndex{2});
    EXPECT_LE(VertexIndex{2}, VertexIndex{2});
}

TEST(StrongIndex, HashesLikeItsValue) {
    // The repeated 1 is dropped, which needs equality and hash to agree.
    std::unordered_set<SegmentIndex> set{SegmentIndex{1}, SegmentIndex{2}, SegmentIndex{1}};
    EXPECT_EQ(set.size(), 2U);
    EXPECT_EQ(std::hash<SegmentIndex>{}(SegmentIndex{42}), std::hash<std::size_t>{}(42));
}
