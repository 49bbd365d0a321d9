/*
 * Feeds one list of outline elements to both forms of appendPathElement, one filling plain
 * subpaths and the other a GeometryPath, and checks that they build the same commands and
 * segments. The second form also sets flags on each point.
 */
#include "TarvoCore/text/GlyphPath.hpp"

#include "TarvoCore/geometry/GeometryPath.hpp"

#include <gtest/gtest.h>

namespace {

namespace Text = TarvoCore::Foundation::Text;
namespace Path = TarvoCore::Foundation::Path;
using Kind = Text::PathElement::Kind;

// Covers each kind of element, with a closed subpath followed by one left open. The two elements
// before the first move must not create a subpath.
std::vector<Text::PathElement> sample() {
    return {
        {Kind::line, {Path::Point{9, 9}}},          // before any move: passed over
        {Kind::close, {}},
        {Kind::move, {Path::Point{0, 0}}},
        {Kind::line, {Path::Point{10, 0}}},
        {Kind::quad, {Path::Point{10, 10}, Path::Point{0, 10}}},
        {Kind::close, {}},
        {Kind::move, {Path::Point{20, 0}}},
        {Kind::cubic, {Path::Point{21, 1}, Path::Point{22, 1}, Path::Point{23, 0}}},
    };
}

TEST(GlyphPathTest, AppendsElementsToSubpaths) {
    std::vector<Path::Subpath> subpaths;
    for (Text::PathElement const& e : sample()) Text::appendPathElement(subpaths, e);
    ASSERT_EQ(subpaths.size(), 2u);
    EXPECT_EQ(subpaths[0].commands, "MLQZ");
    EXPECT_EQ(subpaths[0].points, (std::vector<Path::Point>{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    // Each range is half open and starts at the end point of the segment before: the line is
    // points 0 and 1, the quad 1 to 3, and the close is the empty range {4, 4}.
    EXPECT_EQ(subpaths[0].segments, (std::vector<Path::PointRange>{{0, 1}, {0, 2}, {1, 4}, {4, 4}}));
    EXPECT_EQ(subpaths[1].commands, "MC");
    EXPECT_EQ(subpaths[1].segments, (std::vector<Path::PointRange>{{0, 1}, {0, 4}}));
}

TEST(GlyphPathTest, AppendsElementsToAGeometryPath) {
    TarvoCore::Data::GeometryPath path;
    for (Text::PathElement const& e : sample()) Text::appendPathElement(path, e);
    ASSERT_EQ(path.subpaths.size(), 2u);
    auto const& closed = path.subpaths[0];
    EXPECT_EQ(closed.commands, (std::vector<char>{'M', 'L', 'Q', 'Z'}));
    EXPECT_EQ(closed.segments, (std::vector<Path::PointRange>{{0, 1}, {0, 2}, {1, 4}, {4, 4}}));
    // End vertices are visible vertices (a closed subpath has no end points);
    // the control point has no flags.
    std::vector<std::uint8_t> flags;
    for (auto a : closed.attributes) flags.push_back(a.flags);
    EXPECT_EQ(flags, (std::vector<std::uint8_t>{5, 5, 0, 5}));
    auto const& open = path.subpaths[1];
    flags.clear();
    for (auto a : open.attributes) flags.push_back(a.flags);
    // The first and last points of the open subpath carry 13, which is the 5 of the closed one
    // plus 8; both cubic control points stay 0.
    EXPECT_EQ(flags, (std::vector<std::uint8_t>{13, 0, 0, 13}));
    EXPECT_EQ(path.invalidSegmentCount(), 0u);
}

} // namespace
