#include "TarvoCore/geometry/GeometryPath.hpp"

#include "TarvoCore/math/Resolution.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace TarvoCore;
using Point = Foundation::Math::Vector::vec<double, 2>;

Data::GeometrySubpath subpath(std::vector<Point> vertices, std::vector<Data::GeometrySegment> segments,
                              std::string const& commands) {
    Data::GeometrySubpath s;
    s.attributes.assign(vertices.size(), Data::GeometryVertexAttribute{});
    s.vertices = std::move(vertices);
    s.segments = std::move(segments);
    s.commands.assign(commands.begin(), commands.end());
    return s;
}

Data::GeometrySubpath square() {
    return subpath({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{0, 1}, {0, 2}, {1, 3}, {2, 4}, {4, 4}}, "MLLLZ");
}

TEST(GeometryPath, SerialiseTexts) {
    struct Case {
        std::vector<Data::GeometrySubpath> subpaths;
        std::string expected;
    };
    Case const cases[] = {
        {{square()}, "M 0 0 L 10 0 10 10 0 10 Z"},
        {{square(), subpath({{5, 5}, {6, 5}}, {{0, 1}, {0, 2}}, "ML")}, "M 0 0 L 10 0 10 10 0 10 Z M 5 5 L 6 5"},
        // Every letter: "S" and "T" drop their first two points; "R" and "U"
        // write the length of their first handle before the points after it.
        {{subpath({{0, 0}, {1, 1}, {2, 1}, {3, 0}, {4, -1}, {5, -1}, {6, 0}, {9, 4}, {9, 1}, {10, 0}, {10, 3},
                   {12, 0}, {14, -1}, {16, 0}, {17, 0}, {18, 1}},
                  {{0, 1}, {0, 4}, {3, 7}, {6, 10}, {9, 12}, {11, 14}, {13, 16}},
                  "MCSRUTQ")},
         "M 0 0 C 1 1 2 1 3 0 S 5 -1 6 0 R 5 9 1 10 0 U 3 12 0 T 16 0 Q 17 0 18 1"},
        // Shortest round-trip numbers.
        {{subpath({{0.1, -0.0}, {1e21, 1e-7}, {0.000001, 1.5e300}}, {{0, 1}, {0, 2}, {1, 3}}, "MLL")},
         "M 0.1 -0 L 1e21 1e-7 0.000001 1.5e300"},
        // A move after another move writes only its new point.
        {{subpath({{0, 0}, {5, 5}, {6, 6}}, {{0, 1}, {0, 2}, {1, 3}}, "MML")}, "M 0 0 5 5 L 6 6"},
        // A subpath without its move loses its first point.
        {{subpath({{0, 0}, {10, 0}, {20, 0}}, {{0, 2}, {1, 3}}, "LL")}, "L 10 0 20 0"},
        // A leading "Z" matches the letter before the path and writes nothing.
        {{subpath({}, {{0, 0}}, "Z")}, ""},
        {{}, ""},
    };
    for (Case const& c : cases) {
        Data::GeometryPath path;
        path.subpaths = c.subpaths;
        EXPECT_EQ(path.serialise(), c.expected);
        EXPECT_EQ(path.invalidSegmentCount(), 0u) << c.expected;
    }
}

TEST(GeometryPath, SerialiseSkipsAndCountsBrokenSegments) {
    Data::GeometryPath path;
    // A cubic reaching past the vertices, a reversed range, an unknown letter,
    // a joint letter without its handle, and a letter without a range.
    path.subpaths.push_back(subpath({{0, 0}, {10, 0}, {10, 10}},
                                    {{0, 1}, {0, 9}, {2, 1}, {0, 2}, {1, 2}, {1, 3}},
                                    "MCLXSLL"));
    EXPECT_EQ(path.serialise(), "M 0 0 L 10 10");
    EXPECT_EQ(path.invalidSegmentCount(), 5u);
    EXPECT_EQ(path.subpaths[0].invalidSegmentCount(), 3u); // two bad ranges and the extra letter
}

TEST(GeometryPath, AnUnknownLetterWritesNothingButBreaksTheRun) {
    Data::GeometryPath path;
    path.subpaths.push_back(subpath({{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {{0, 1}, {0, 2}, {1, 3}, {2, 4}}, "MLXL"));
    EXPECT_EQ(path.serialise(), "M 0 0 L 1 0 L 3 0");
    EXPECT_EQ(path.invalidSegmentCount(), 1u);
}

TEST(GeometryPath, MadeFromOneSubpath) {
    Data::GeometryPath const a(square());
    Data::GeometryPath const b(square());
    EXPECT_NE(a.key, b.key);
    ASSERT_EQ(a.subpaths.size(), 1u);
    EXPECT_EQ(a.subpaths[0], square());
}

TEST(GeometryPath, SubpathsAreViewedInPlace) {
    Data::GeometryPath path;
    path.subpaths = {square()};
    Foundation::Path::PathInput const input = Data::pathInput(path);
    EXPECT_EQ(input.storage, nullptr);
    ASSERT_EQ(input.views.size(), 1u);
    EXPECT_EQ(input.views[0].points.data(), path.subpaths[0].vertices.data());
    auto const [contours, report] = Foundation::Path::resolve(input, 0, Foundation::Path::ResolveOptions{});
    ASSERT_EQ(contours.size(), 1u);
    EXPECT_EQ(contours[0].edges.size(), 4u);
    EXPECT_EQ(contours[0].area(), 100.0);
}

TEST(GeometryPath, KeysAndCopies) {
    Data::GeometryPath const a;
    Data::GeometryPath const b;
    EXPECT_NE(a.key, b.key);
    Data::GeometryPath const copy = a;
    EXPECT_EQ(copy, a);
}


// Reading rebuilds the tangent control of "U" and "R" from the written
// length, so the writer must give a length that rebuilds exactly the control
// it has: then saving what was read writes the same text, save after save.
// Texts as the writer writes them: leading elements of loops (placed by the
// closing, from the loop's last element), chains of joints, a short handle
// far from the origin, a leading "U" of an open subpath (its length has no
// effect and is written 0).
TEST(GeometryPath, AsymmetricLengthsSurviveRepeatedSaves) {
    char const* const texts[] = {
        "M 0 0 C 3 7 11 5 13 13 R 40.5 20 30 25 10",
        "M 1.25 -3 Q 7 2 9.5 4.75 U 12.3 30 -7 0.1 31 8 R 3.75 40 40 50 1",
        "M 0 0 U 7.5 10 20 C 30 25 40 -10 0 0 Z",
        "M 5 5 R 3.3 10 0 20 5 Q 15 20 5 5 Z",
        "M 0 0 U 2.5 10 10 4.25 20 0 C 25 -5 -5 -5 0 0 Z M 3 3 C 4 9 7 1 8 8 R 1e-7 9 9 10 10 S 1 2 3 3 Z",
        "M 100000 100000 Q 100003 100001 100007 100002 U 0.001 100010 100010",
        "M -7.125 2 C 0.3 0.7 1.1 0.9 2.2 3.3 R 123456.789 -4 5 6 -7 U 0.333 1 1",
        "M 0 0 U 0 10 10 L 20 0",
    };
    for (char const* const text : texts) {
        std::string saved = text;
        for (int save = 1; save <= 10; ++save) {
            Data::GeometryPath path;
            path.unserialise(saved);
            saved = path.serialise();
            ASSERT_EQ(saved, text) << "save " << save;
        }
    }
}

} // namespace
