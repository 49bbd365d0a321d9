/*
 * Pins the numeric values of the editing enumerations and the behaviour of typed index ranges. The
 * numbers are compared as plain integers, so inserting or reordering a case before a checked one
 * fails here.
 */
#include "TarvoCore/geometry/GeometryEditing.hpp"

#include "TarvoCore/geometry/GeometryIndex.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>

namespace {

using namespace TarvoCore;

template <typename E>
constexpr std::uint32_t number(E e) {
    return static_cast<std::uint32_t>(e);
}

// The numbering is shared with the canvas's edit commands and the client
// mirrors: cases count from 0 in their fixed order.
TEST(GeometryEditing, EnumerationNumbers) {
    static_assert(std::is_same_v<std::underlying_type_t<Enum::GeometrySubpathSelectAction>, std::uint32_t>);
    EXPECT_EQ(number(Enum::GeometrySubpathJoinAction::Cubic), 4u);
    EXPECT_EQ(number(Enum::GeometryVertexConvertAction::Asymmetrical), 3u);
    EXPECT_EQ(number(Enum::GeometrySegmentConvertAction::Quadratic), 1u);
    EXPECT_EQ(number(Enum::GeometrySegmentSubdivideAction::Quadrisect), 2u);
    EXPECT_EQ(number(Enum::GeometrySegmentDeleteAction::Refit), 3u);
    EXPECT_EQ(number(Enum::GeometrySubpathSelectAction::Grow), 5u);
    EXPECT_EQ(number(Enum::GeometrySubpathSelectAction::Ends), 8u);
    EXPECT_EQ(number(Enum::GeometryVertexAlignAction::Snap), 3u);
}

TEST(GeometryEditing, IndexRanges) {
    using Data::GeometrySegmentIndex;
    // The range is half-open: 2, 3 and 4 belong to it, so the size is 5 − 2 = 3 and 5 is outside.
    Data::GeometrySegmentRange const r{GeometrySegmentIndex{2}, GeometrySegmentIndex{5}};
    EXPECT_EQ(r.size(), 3u);
    EXPECT_TRUE(r.contains(GeometrySegmentIndex{2}));
    EXPECT_FALSE(r.contains(GeometrySegmentIndex{5}));
    // A reversed range must count as empty; a bare unsigned 2 − 5 would wrap to a huge size.
    Data::GeometrySegmentRange const reversed{GeometrySegmentIndex{5}, GeometrySegmentIndex{2}};
    EXPECT_TRUE(reversed.empty());
    EXPECT_EQ(reversed.size(), 0u);
    // Vertex and segment indices must not convert implicitly, so that mixing them up stops the
    // build.
    static_assert(!std::is_convertible_v<Data::GeometryVertexIndex, Data::GeometrySegmentIndex>);
    static_assert(!std::is_convertible_v<std::size_t, Data::GeometryVertexIndex>);
}

} // namespace
