/*
 * Checks how path text becomes subpaths, from single points up to whole texts with gaps and stray
 * characters. Most tests read a text, then compare the stored elements or write the path out again
 * and compare the text. Reading does not fail on bad input: it fills in a missing coordinate,
 * drops an incomplete element or ignores what comes before the first move. The stored form is
 * checked as well, since equal text does not prove equal elements.
 */
#include "TarvoCore/geometry/GeometryPathUnserialiser.hpp"

#include "TarvoCore/geometry/GeometryPath.hpp"

#include "GeometryTestSupport.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using namespace TarvoCore;
using namespace GeometryTest;
using Reader = Data::Detail::GeometryPathUnserialiser;

Data::GeometryPath read(std::string_view text) {
    Data::GeometryPath path;
    path.unserialise(text);
    return path;
}

TEST(GeometryPathUnserialiser, ReadingAPoint) {
    struct Case {
        char const* text;
        Point point;
        char const* rest;
    };
    // A minus sign also separates numbers, so "1-2-3" reads as 1, -2 and leaves "-3". A coordinate
    // that cannot be read becomes 0, and in these cases nothing of the text is left after it.
    Case const cases[] = {
        {" 1 2 3 4", {1, 2}, "3 4"},
        {"1,2,3", {1, 2}, "3"},
        {"1-2-3", {1, -2}, "-3"},
        {"\t1e3\n2.5\r, x", {1000, 2.5}, "x"},
        {"3", {3, 0}, ""},
        {"3 ", {3, 0}, ""},
        {"x 1", {0, 0}, ""},
        {"4 x 1", {4, 0}, ""},
        {"nan 1", {0, 0}, ""},
        {"- 5 6", {-5, 6}, ""},
        {"", {0, 0}, ""},
    };
    for (Case const& c : cases) {
        // Starting from 9 reveals a coordinate the parser failed to set, as a failed one must be
        // 0.
        Point p{9, 9};
        std::string_view const rest = Reader::parse(c.text, p);
        EXPECT_EQ(p, c.point) << c.text;
        EXPECT_EQ(rest, c.rest) << c.text;
    }
    Point p;
    EXPECT_EQ(Reader::parse("INF -inf", p), "");
    EXPECT_EQ(p[0], std::numeric_limits<double>::infinity());
    EXPECT_EQ(p[1], -std::numeric_limits<double>::infinity());
}

TEST(GeometryPathUnserialiser, TextsReadAndWrittenBack) {
    struct Case {
        char const* text;
        std::size_t subpaths;
        char const* written;
    };
    // Half a point is completed with 0, as in "M 1 2 3", but an element lacking a whole point is
    // dropped, as in "Q 1 1". Lower-case letters are not commands, and a repeated "Z" adds
    // nothing.
    Case const cases[] = {
        {"M 0 0 L 10 0 10 10 0 10 Z", 1, "M 0 0 L 10 0 10 10 0 10 Z"},
        {"M 0 0 C 0 5 5 10 10 10", 1, "M 0 0 C 0 5 5 10 10 10"},
        {"M 0 0 C 0 5 5 10 10 10 S 15 10 20 0", 1, "M 0 0 C 0 5 5 10 10 10 S 15 10 20 0"},
        {"M 0 0 L 1 1 M 5 5 L 6 6", 2, "M 0 0 L 1 1 M 5 5 L 6 6"},
        {"M 0 0 5 5", 1, "M 0 0 5 5"},
        {"m 0 0 l 1 1", 0, ""},
        {"", 0, ""},
        {"M 1 2 3", 1, "M 1 2 3 0"},
        {"M 0 0 L 5 x 7", 1, "M 0 0 L 5 0"},
        {"M 0 0 Q 1 1", 1, "M 0 0"},
        {"M 0 0 L 1e3,2.5", 1, "M 0 0 L 1000 2.5"},
        {"M 0 0 L inf 0", 1, "M 0 0 L inf 0"},
        {"M 0 0 L nan 5 L 1 1", 1, "M 0 0 L 0 0 1 1"},
        {"junk L 4 4 M 0 0 L 1 1", 1, "M 0 0 L 1 1"},
        {"M 0 0 L 1 1 Z Z", 1, "M 0 0 L 1 1 Z"},
        {"M 0 0 L 1 1 Z L 2 2", 1, "M 0 0 L 1 1 2 2"},     // appending reopens
        {"M 0 0 L 1 1 Z M 5 5 L 6 6 Z", 2, "M 0 0 L 1 1 Z M 5 5 L 6 6 Z"},
        {"M 0 0 L 1 1 2", 1, "M 0 0 L 1 1 2 0"},
        {"M 0 0 C 1 1 2 2", 1, "M 0 0"},
        {"M 0 0 T 4 0", 1, "M 0 0 T 4 0"},
        {"M 0 0 U 5 10 0", 1, "M 0 0 U 0 10 0"},             // no curve before: a retracted handle
        {"M 0 0 U", 1, "M 0 0"},
        {"M 0 0 R 3 x", 1, "M 0 0"},
        {"M", 0, ""},
        {"M   ", 0, ""},
        {"Z L 1 1", 0, ""},
    };
    for (Case const& c : cases) {
        Data::GeometryPath const path = read(c.text);
        EXPECT_EQ(path.subpaths.size(), c.subpaths) << c.text;
        EXPECT_EQ(path.serialise(), c.written) << c.text;
        for (Data::GeometrySubpath const& s : path.subpaths) {
            // The text may look right even when the lists behind it do not fit together, so the
            // structure is checked separately.
            EXPECT_TRUE(s.isWellFormed()) << c.text;
        }
    }
}

TEST(GeometryPathUnserialiser, ElementsOfACubicText) {
    Data::GeometryPath const path = read("M 0 0 C 0 5 5 10 10 10 S 15 10 20 0");
    ASSERT_EQ(path.subpaths.size(), 1u);
    Data::GeometrySubpath const& s = path.subpaths[0];
    EXPECT_EQ(letters(s), "MCS");
    // The text of "S" gives only its second control and end. The first control is the previous
    // one, (5, 10), mirrored in the joint (10, 10), which gives (15, 10) and here happens to equal
    // the written control.
    EXPECT_EQ(s.vertices, pts({{0, 0}, {0, 5}, {5, 10}, {10, 10}, {15, 10}, {15, 10}, {20, 0}}));
    // Pairs of start and end: the cubic covers vertices 0 to 3, and "S" begins again at 3, the
    // shared joint.
    EXPECT_EQ(spans(s), (std::vector<std::uint32_t>{0, 1, 0, 4, 3, 7}));

    Data::GeometryPath const moves = read("M 1 2 3");
    // Further coordinates after a move become another move, not a line.
    EXPECT_EQ(letters(moves.subpaths[0]), "MM");
    EXPECT_EQ(moves.subpaths[0].vertices, pts({{1, 2}, {3, 0}}));
}

TEST(GeometryPathUnserialiser, TheKeyStaysAndOldSubpathsGo) {
    Data::GeometryPath path = read("M 0 0 L 1 1 M 4 4 L 5 5");
    auto const key = path.key;
    path.unserialise("M 9 9 L 8 8");
    // Reading replaces the subpaths of an existing path but leaves its identity alone.
    EXPECT_EQ(path.key, key);
    EXPECT_EQ(path.serialise(), "M 9 9 L 8 8");
}

TEST(GeometryPathUnserialiser, InfinityRoundTrips) {
    Data::GeometryPath path(build({0, 0}, {{'L', pts({{-std::numeric_limits<double>::infinity(), 2}})}}));
    std::string const text = path.serialise();
    EXPECT_EQ(text, "M 0 0 L -inf 2");
    EXPECT_EQ(read(text).subpaths[0].vertices, path.subpaths[0].vertices);
}

TEST(GeometryPathUnserialiser, AClosedLoopRebuildsItsLeadingAsymmetricCurve) {
    // The leading "U" had no curve to follow while reading; closing puts its
    // control at the written length along the last control's direction.
    Data::GeometryPath const path = read("M 0 0 U 2 5 5 C 8 5 -3 -3 0 0 Z");
    ASSERT_EQ(path.subpaths.size(), 1u);
    Data::GeometrySubpath const& s = path.subpaths[0];
    EXPECT_EQ(letters(s), "MUCZ");
    // The last control (-3, -3) points through the joint (0, 0) along (1, 1)/√2; at length 2 that
    // makes both coordinates √2.
    EXPECT_NEAR(s.vertices[1][0], std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(s.vertices[1][1], std::sqrt(2.0), 1e-12);
    // A length read after the first curve is not remembered for closing.
    Data::GeometryPath const late = read("M 0 0 L 1 0 U 2 5 5 C 8 5 -3 -3 0 0 Z");
    // Vertex 2 is the control of "U", left on its start point (1, 0) because a line precedes it.
    EXPECT_EQ(late.subpaths[0].vertices[2], (Point{1, 0}));
}

TEST(GeometryPathUnserialiser, ASubpathWithoutItsMoveLosesItsFirstPointInText) {
    Data::GeometrySubpath s = build({0, 0}, {{'L', pts({{10, 0}})}, {'L', pts({{20, 0}})}});
    (void)s.deleteElementAt(Data::GeometrySegmentIndex{0});
    // With the move deleted, the first line still holds (0, 0) as its start, but a line writes
    // only its end, so that point never reaches the text.
    Data::GeometryPath const path(s);
    EXPECT_EQ(path.serialise(), "L 10 0 20 0");
    // The reader needs a move before it starts a subpath, so this text gives none back.
    EXPECT_TRUE(read(path.serialise()).subpaths.empty());
}

TEST(GeometryPathUnserialiser, WritingAClosedSquare) {
    Data::GeometryPath const path(
        build({0, 0}, {{'L', pts({{10, 0}})}, {'L', pts({{10, 10}})}, {'L', pts({{0, 10}})}}, true));
    EXPECT_EQ(path.serialise(), "M 0 0 L 10 0 10 10 0 10 Z");
    // The fourth side comes from the close alone; comparing the subpaths shows that the flags,
    // ranges and letters survive as well as the points.
    EXPECT_EQ(read(path.serialise()).subpaths, path.subpaths);
}

} // namespace
