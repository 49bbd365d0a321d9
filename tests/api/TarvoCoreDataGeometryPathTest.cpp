// Paths: the drawing calls and the elements they store, the text form read
// and written through `string`, the per-subpath queries and their empty
// answers out of range, and any text (the path reader's fuzz corpus
// included) given to setString.

#include "TarvoCore/api/TarvoCoreDataGeometryPath.hpp"

#include "TestPaths.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace {

namespace Data = TarvoCore::Data;
using Path = std::shared_ptr<TarvoCoreDataGeometryPath>;
using Range = TarvoCoreDataGeometrySegmentRange;

// The largest index there is. A bounds check written as index + 1 <= count would wrap to 0 and
// accept it, so the queries are tried with it too.
constexpr NSUInteger kHuge = std::numeric_limits<NSUInteger>::max();

// The letters of a subpath, as a text.
[[nodiscard]] std::string lettersOf(const Path& path, NSUInteger subpath)
{
    std::string letters;
    // The index comes first and the subpath second, both of the same type, so swapped arguments
    // would still compile. A subpath out of range has a count of 0 and gives an empty text.
    for (NSUInteger i = 0; i < path->segmentCountForSubpath(subpath); ++i) {
        letters.push_back(path->commandAtIndex(i, subpath));
    }
    return letters;
}

// Lists all stored vertices of a subpath: control points, given or derived, as well as the end
// points.
[[nodiscard]] std::vector<TarvoCorePoint> verticesOf(const Path& path, NSUInteger subpath)
{
    std::vector<TarvoCorePoint> vertices;
    for (NSUInteger i = 0; i < path->vertexCountForSubpath(subpath); ++i) {
        vertices.push_back(path->vertexAtIndex(i, subpath));
    }
    return vertices;
}

// Each range is the index of a segment's first vertex and its number of vertices, counted within
// the subpath.
[[nodiscard]] std::vector<Range> rangesOf(const Path& path, NSUInteger subpath)
{
    std::vector<Range> ranges;
    for (NSUInteger i = 0; i < path->segmentCountForSubpath(subpath); ++i) {
        ranges.push_back(path->segmentAtIndex(i, subpath));
    }
    return ranges;
}

// The shared starting point of several tests: one closed subpath with three vertices and the four
// letters MLLZ, as a close stores a letter but no vertex.
[[nodiscard]] Path triangle()
{
    const Path path = TarvoCoreDataGeometryPath::init();
    path->moveToPoint({0, 0});
    path->lineToPoint({10, 0});
    path->lineToPoint({10, 10});
    path->closePath();
    return path;
}

TEST(TarvoCoreDataGeometryPath, ANewPathIsEmptyAndAnswersEveryQueryEmpty) {
    const Path path = TarvoCoreDataGeometryPath::init();
    EXPECT_TRUE(path->isEmpty());
    EXPECT_EQ(path->subpathCount(), 0u);
    EXPECT_EQ(path->string(), "");
    // The empty answers are a zero point, a zero range and a zero character. A zero point can also
    // be a real vertex, as in the triangle, so only the counts tell the two apart.
    EXPECT_EQ(path->vertexAtIndex(0, 0), (TarvoCorePoint{0, 0}));
    EXPECT_EQ(path->segmentAtIndex(0, 0), (Range{0, 0}));
    EXPECT_EQ(path->commandAtIndex(0, 0), 0);
    EXPECT_EQ(path->vertexCountForSubpath(0), 0u);
    EXPECT_EQ(path->segmentCountForSubpath(0), 0u);
    EXPECT_TRUE(path->key()->isValid());
}

TEST(TarvoCoreDataGeometryPath, DrawingWithoutAMoveLeavesThePathEmpty) {
    // These calls all need a current point to start from. Without one they do nothing and raise no
    // error; each runs on a fresh path so that none can prepare the ground for the next.
    const std::vector<std::pair<const char*, std::function<void(TarvoCoreDataGeometryPath&)>>> calls = {
        {"line", [](auto& p) { p.lineToPoint({1, 1}); }},
        {"quadratic", [](auto& p) { p.curveToPoint({1, 1}, {2, 2}); }},
        {"cubic", [](auto& p) { p.curveToPoint({1, 1}, {2, 2}, {3, 3}); }},
        {"smooth quadratic", [](auto& p) { p.symmetricCurveToPoint({1, 1}); }},
        {"smooth cubic", [](auto& p) { p.symmetricCurveToPoint({1, 1}, {2, 2}); }},
        {"continued quadratic", [](auto& p) { p.asymmetricCurveToPoint({1, 1}, 4.0); }},
        {"continued cubic", [](auto& p) { p.asymmetricCurveToPoint({1, 1}, {2, 2}, 4.0); }},
        {"close", [](auto& p) { p.closePath(); }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        const Path path = TarvoCoreDataGeometryPath::init();
        call(*path);
        EXPECT_TRUE(path->isEmpty());
        EXPECT_EQ(path->string(), "");
    }
}

TEST(TarvoCoreDataGeometryPath, AClosedTriangleReadsItsLettersVerticesAndRanges) {
    const Path path = triangle();
    EXPECT_FALSE(path->isEmpty());
    EXPECT_EQ(path->subpathCount(), 1u);
    // The second line's letter is left out of the text, because numbers following a complete line
    // are read as another line.
    EXPECT_EQ(path->string(), "M 0 0 L 10 0 10 10 Z");
    EXPECT_EQ(lettersOf(path, 0), "MLLZ");
    EXPECT_EQ(path->vertexCountForSubpath(0), 3u);
    EXPECT_EQ(path->segmentCountForSubpath(0), 4u);
    EXPECT_EQ(verticesOf(path, 0), (std::vector<TarvoCorePoint>{{0, 0}, {10, 0}, {10, 10}}));
    // A segment's range begins at the end point of the one before, so neighbours share a vertex:
    // the lines cover vertices 0 to 1 and 1 to 2. The move has only its own vertex, and the close
    // has none, so its range starts at the vertex count, 3.
    EXPECT_EQ(rangesOf(path, 0), (std::vector<Range>{{0, 1}, {0, 2}, {1, 2}, {3, 0}}));
}

TEST(TarvoCoreDataGeometryPath, QueriesOutOfRangeGiveTheEmptyResults) {
    const Path path = triangle();
    struct Case {
        NSUInteger index;
        NSUInteger subpath;
    };
    const Case cases[] = {{3, 0}, {4, 0}, {0, 1}, {kHuge, 0}, {0, kHuge}, {kHuge, kHuge}};
    for (const Case& entry : cases) {
        SCOPED_TRACE(std::to_string(entry.index) + " " + std::to_string(entry.subpath));
        EXPECT_EQ(path->vertexAtIndex(entry.index, entry.subpath), (TarvoCorePoint{0, 0}));
        // The triangle has 3 vertices but 4 segments, so index 3 is past the end for vertices and
        // still valid for segments, where it is the close. That case is left out here.
        if (entry.index >= 4 || entry.subpath >= 1) {
            EXPECT_EQ(path->segmentAtIndex(entry.index, entry.subpath), (Range{0, 0}));
            EXPECT_EQ(path->commandAtIndex(entry.index, entry.subpath), 0);
        }
    }
    EXPECT_EQ(path->vertexCountForSubpath(1), 0u);
    EXPECT_EQ(path->segmentCountForSubpath(kHuge), 0u);
}

TEST(TarvoCoreDataGeometryPath, MovesInARowStayInOneSubpath) {
    const Path path = TarvoCoreDataGeometryPath::init();
    path->moveToPoint({1, 2});
    // A second move does not open a subpath while the first has nothing but moves. It is stored
    // with the range of a line, {0, 2}, starting at the previous point.
    path->moveToPoint({3, 4});
    EXPECT_EQ(path->subpathCount(), 1u);
    EXPECT_EQ(lettersOf(path, 0), "MM");
    EXPECT_EQ(path->string(), "M 1 2 3 4");
    EXPECT_EQ(rangesOf(path, 0), (std::vector<Range>{{0, 1}, {0, 2}}));

    const Path read = TarvoCoreDataGeometryPath::init();
    read->setString("M 1 2 3 4");
    EXPECT_EQ(read->subpathCount(), 1u);
    EXPECT_EQ(lettersOf(read, 0), "MM");
    EXPECT_EQ(verticesOf(read, 0), (std::vector<TarvoCorePoint>{{1, 2}, {3, 4}}));
    // Compares the stored elements directly, so drawing the moves and reading them from text must
    // build the same model, not just the same text.
    EXPECT_EQ(read->impl()->subpaths, path->impl()->subpaths);
}

TEST(TarvoCoreDataGeometryPath, ClosingTwiceAddsOneClose) {
    const Path path = triangle();
    // Closing a subpath that is already closed changes nothing.
    path->closePath();
    EXPECT_EQ(lettersOf(path, 0), "MLLZ");
    EXPECT_EQ(path->string(), "M 0 0 L 10 0 10 10 Z");
}

TEST(TarvoCoreDataGeometryPath, ALineAfterACloseContinuesAndAMoveStartsASubpath) {
    const Path continued = triangle();
    // The line takes the place of the close: the Z disappears, the subpath is open again, and the
    // new segment runs from (10, 10), the last vertex, not from the starting point.
    continued->lineToPoint({0, 10});
    EXPECT_EQ(continued->subpathCount(), 1u);
    EXPECT_EQ(lettersOf(continued, 0), "MLLL");
    EXPECT_EQ(continued->string(), "M 0 0 L 10 0 10 10 0 10");

    const Path second = triangle();
    // After a close a move does open a new subpath. The first keeps its Z, and vertex indices in
    // the second start again at 0.
    second->moveToPoint({20, 20});
    second->lineToPoint({30, 20});
    EXPECT_EQ(second->subpathCount(), 2u);
    EXPECT_EQ(lettersOf(second, 0), "MLLZ");
    EXPECT_EQ(lettersOf(second, 1), "ML");
    EXPECT_EQ(rangesOf(second, 1), (std::vector<Range>{{0, 1}, {0, 2}}));
    EXPECT_EQ(second->string(), "M 0 0 L 10 0 10 10 Z M 20 20 L 30 20");
}

TEST(TarvoCoreDataGeometryPath, ACubicTakesItsEndFirstAndStoresControlOneFirst) {
    const Path path = TarvoCoreDataGeometryPath::init();
    path->moveToPoint({0, 0});
    // The arguments are the end, the second control and the first control, while vertices and text
    // hold them in the opposite order: (2, 5), (8, 5), (10, 0).
    path->curveToPoint({10, 0}, {8, 5}, {2, 5});
    EXPECT_EQ(path->string(), "M 0 0 C 2 5 8 5 10 0");
    EXPECT_EQ(verticesOf(path, 0), (std::vector<TarvoCorePoint>{{0, 0}, {2, 5}, {8, 5}, {10, 0}}));
    // Four vertices: the point the curve starts from, two controls and the end.
    EXPECT_EQ(path->segmentAtIndex(1, 0), (Range{0, 4}));
}

TEST(TarvoCoreDataGeometryPath, SmoothCurvesMirrorTheLastControl) {
    // After a line: the line's end is the control.
    const Path afterLine = TarvoCoreDataGeometryPath::init();
    afterLine->moveToPoint({0, 0});
    afterLine->lineToPoint({10, 0});
    afterLine->symmetricCurveToPoint({20, 5});
    EXPECT_EQ(afterLine->commandAtIndex(2, 0), 'T');
    // The derived control is stored as a vertex although the text leaves it out: "T 20 5" names
    // only the end. With no earlier control to mirror, it falls on the current point, (10, 0).
    EXPECT_EQ(afterLine->vertexAtIndex(2, 0), (TarvoCorePoint{10, 0}));
    EXPECT_EQ(afterLine->string(), "M 0 0 L 10 0 T 20 5");

    // After a cubic whose last control is (8, 5) and end (10, 0).
    const Path afterCubic = TarvoCoreDataGeometryPath::init();
    afterCubic->moveToPoint({0, 0});
    afterCubic->curveToPoint({10, 0}, {8, 5}, {2, 5});
    afterCubic->symmetricCurveToPoint({20, 0});
    // The mirror image of (8, 5) about the end (10, 0) is (2 * 10 - 8, 2 * 0 - 5) = (12, -5). It
    // is vertex 4, after the move's point, the cubic's two controls and its end.
    EXPECT_EQ(afterCubic->vertexAtIndex(4, 0), (TarvoCorePoint{12, -5}));
    EXPECT_EQ(afterCubic->segmentAtIndex(2, 0), (Range{3, 3}));

    // A smooth cubic: the given control is its second.
    const Path smoothCubic = TarvoCoreDataGeometryPath::init();
    smoothCubic->moveToPoint({0, 0});
    smoothCubic->curveToPoint({10, 0}, {8, 5}, {2, 5});
    // The end comes first here as well, then the second control. The first control is the mirrored
    // (12, -5), stored before (18, -5) but not written to the text.
    smoothCubic->symmetricCurveToPoint({20, 0}, {18, -5});
    EXPECT_EQ(lettersOf(smoothCubic, 0), "MCS");
    EXPECT_EQ(verticesOf(smoothCubic, 0), (std::vector<TarvoCorePoint>{{0, 0}, {2, 5}, {8, 5}, {10, 0}, {12, -5},
                                                                         {18, -5}, {20, 0}}));
    EXPECT_EQ(smoothCubic->string(), "M 0 0 C 2 5 8 5 10 0 S 18 -5 20 0");
}

TEST(TarvoCoreDataGeometryPath, ContinuedCurvesPlaceTheirControlAlongTheLastDirection) {
    const Path quadratic = TarvoCoreDataGeometryPath::init();
    quadratic->moveToPoint({0, 0});
    quadratic->curveToPoint({10, 0}, {6, 0});
    // The last direction runs from the control (6, 0) to the end (10, 0), that is (1, 0). Going 5
    // along it from the end gives (15, 0); a mirrored control would have been (14, 0).
    quadratic->asymmetricCurveToPoint({20, 0}, 5.0);
    EXPECT_EQ(lettersOf(quadratic, 0), "MQU");
    EXPECT_EQ(quadratic->vertexAtIndex(3, 0), (TarvoCorePoint{15, 0}));
    // The text holds the distance 5, not the control point (15, 0), so a reader has to derive the
    // control from the preceding segment again.
    EXPECT_EQ(quadratic->string(), "M 0 0 Q 6 0 10 0 U 5 20 0");

    const Path cubic = TarvoCoreDataGeometryPath::init();
    cubic->moveToPoint({0, 0});
    cubic->curveToPoint({10, 0}, {6, 0});
    // Same rule for the cubic form: the first control is derived as (15, 0), and the given (18, 2)
    // is the second. In the text the distance comes before both points.
    cubic->asymmetricCurveToPoint({20, 0}, {18, 2}, 5.0);
    EXPECT_EQ(lettersOf(cubic, 0), "MQR");
    EXPECT_EQ(verticesOf(cubic, 0),
              (std::vector<TarvoCorePoint>{{0, 0}, {6, 0}, {10, 0}, {15, 0}, {18, 2}, {20, 0}}));
    EXPECT_EQ(cubic->string(), "M 0 0 Q 6 0 10 0 R 5 18 2 20 0");
}

TEST(TarvoCoreDataGeometryPath, SetStringReadsWhatItCanAndKeepsTheKey) {
    struct Case {
        const char* name;
        TarvoCoreString text;
        const char* expected;
        NSUInteger subpaths;
    };
    // Reading is lenient: text before the first usable move is skipped and a command short of
    // numbers is dropped, so a cubic with four of its six numbers leaves just the move. Numbers
    // beyond a complete line start another line, and 1e400, too large for a double, becomes
    // infinity and is written as inf.
    const Case cases[] = {
        {"a line without a move", "L 1 1", "", 0},
        {"the empty text", "", "", 0},
        {"nil", std::nullopt, "", 0},
        {"nothing readable", "hello, world", "", 0},
        {"junk before the move", "junk M 0 0 L 5 5", "M 0 0 L 5 5", 1},
        {"commas, tabs and line feeds", "M 0,0\tL 5,5\n10\r\n0", "M 0 0 L 5 5 10 0", 1},
        {"an incomplete cubic", "M 0 0 C 1 1 2 2", "M 0 0", 1},
        {"a close, then a second subpath", "M 0 0 L 1 0 Z M 5 5 L 6 6", "M 0 0 L 1 0 Z M 5 5 L 6 6", 2},
        {"smooth letters rebuild their controls", "M 0 0 L 10 0 T 20 5", "M 0 0 L 10 0 T 20 5", 1},
        {"a huge number", "M 0 0 L 1e400 1", "M 0 0 L inf 1", 1},
        {"bytes that are not UTF-8 before the move", std::string("\xff\xfe\x80 M 1 1 L 2 2"), "M 1 1 L 2 2", 1},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        // Starts from a path that already has contents, so the rows expecting an empty result also
        // show that setString replaces the old geometry, even when nil or unreadable text is
        // given.
        const Path path = triangle();
        const auto key = path->key();
        path->setString(entry.text);
        EXPECT_EQ(path->string(), entry.expected);
        EXPECT_EQ(path->subpathCount(), entry.subpaths);
        EXPECT_EQ(path->isEmpty(), entry.subpaths == 0);
        // Only the geometry is replaced; the path stays the same element under its old key.
        EXPECT_TRUE(path->key()->isEqualToKey(key.get()));
    }
}

TEST(TarvoCoreDataGeometryPath, AViewOfAModelPathEditsIt) {
    auto element = std::make_shared<Data::GeometryPath>();
    // initWithImpl takes the element itself, not a copy, so drawing through the wrapper changes
    // the model that the test still holds.
    const Path path = TarvoCoreDataGeometryPath::initWithImpl(element);
    path->moveToPoint({1, 1});
    path->lineToPoint({2, 2});
    EXPECT_EQ(element->serialise(), "M 1 1 L 2 2");

    // A copy has the same key but its own geometry: closing it adds a Z to the copy alone.
    const Path copy = path->copy();
    EXPECT_TRUE(copy->key()->isEqualToKey(path->key().get()));
    copy->closePath();
    EXPECT_EQ(path->string(), "M 1 1 L 2 2");
    EXPECT_EQ(copy->string(), "M 1 1 L 2 2 Z");
}

TEST(TarvoCoreDataGeometryPath, AnEmptyImplementationFailsEveryAccess) {
    // A null element is accepted here and reported only when the path is used.
    const Path path = TarvoCoreDataGeometryPath::initWithImpl(nullptr);
    try {
        (void)path->string();
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "Implementation pointer was null.");
    }
    EXPECT_THROW(path->moveToPoint({0, 0}), std::runtime_error);
    EXPECT_THROW((void)path->subpathCount(), std::runtime_error);
    // Queries that answer an index out of range with an empty result still throw when there is no
    // element behind the path.
    EXPECT_THROW((void)path->vertexAtIndex(0, 0), std::runtime_error);
}

// Every subpath well formed, every query in range consistent with the
// element and one past the end empty.
void expectConsistent(const Path& path)
{
    // A reference into the path's own element, so the path must not be changed while the checks
    // run.
    const auto& subpaths = path->impl()->subpaths;
    // A failed ASSERT leaves only this function, which has to return void for that, and the caller
    // goes on. It comes before the loop because the counts must agree for the indices to mean the
    // same thing.
    ASSERT_EQ(path->subpathCount(), subpaths.size());
    EXPECT_EQ(path->isEmpty(), subpaths.empty());
    for (NSUInteger s = 0; s < subpaths.size(); ++s) {
        const Data::GeometrySubpath& subpath = subpaths[s];
        EXPECT_TRUE(subpath.isWellFormed()) << "subpath " << s;
        const NSUInteger vertices = path->vertexCountForSubpath(s);
        const NSUInteger segments = path->segmentCountForSubpath(s);
        ASSERT_EQ(vertices, subpath.vertices.size());
        ASSERT_EQ(segments, subpath.commands.size());
        for (NSUInteger i = 0; i < segments; ++i) {
            const Range range = path->segmentAtIndex(i, s);
            EXPECT_GE(range.first, 0);
            // The bound is inclusive because a close at the end has a range of no vertices that
            // starts at the vertex count, such as {3, 0} in the triangle.
            EXPECT_LE(static_cast<NSUInteger>(range.first + range.count), vertices);
            EXPECT_NE(path->commandAtIndex(i, s), 0);
        }
        // A count used as an index is the first one out of range, which is where an off-by-one in
        // a bounds check would show.
        EXPECT_EQ(path->segmentAtIndex(segments, s), (Range{0, 0}));
        EXPECT_EQ(path->commandAtIndex(segments, s), 0);
        EXPECT_EQ(path->vertexAtIndex(vertices, s), (TarvoCorePoint{0, 0}));
    }
    EXPECT_EQ(path->vertexCountForSubpath(subpaths.size()), 0u);
}

// False when a coordinate is infinite or not a number. Derived controls are covered too, since
// they are stored as vertices and can overflow even when the numbers read were finite.
[[nodiscard]] bool finite(const Path& path)
{
    for (const Data::GeometrySubpath& subpath : path->impl()->subpaths) {
        for (const Data::GeometryPoint& p : subpath.vertices) {
            if (!std::isfinite(p[0]) || !std::isfinite(p[1])) {
                return false;
            }
        }
    }
    return true;
}

TEST(TarvoCoreDataGeometryPath, TheReadersFuzzCorpusGivesValidPathsThatReadBackTheSame) {
    // TARVO_SOURCE_DIR has to be defined by the build as the root of the source tree. If the
    // folder is not there, directory_iterator throws and the test fails.
    const std::filesystem::path corpus = std::filesystem::path(TARVO_SOURCE_DIR) / "fuzz" / "PathText" / "corpus";
    std::vector<std::string> texts;
    for (const auto& file : std::filesystem::directory_iterator(corpus)) {
        // Binary mode keeps the bytes as they are, line endings included.
        std::ifstream in(file.path(), std::ios::binary);
        texts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Without this an empty corpus folder would go unnoticed, as the texts added below would still
    // run.
    ASSERT_FALSE(texts.empty());
    // Hostile texts beside the corpus.
    texts.insert(texts.end(), {"M", "Z Z Z", "M 0 0 Z Z L", "M nan nan L 1 1", "M 1e308 1e308 C -1e308 1e308 1 1 inf inf",
                               "U 5 1 1 M 0 0 U 5 1 1 R 5 1 1 2 2 S 1 1 2 2 T 3 3 Z U 2 4 4",
                               std::string(1000, 'M'), "M 0 0 " + std::string(5000, '9'),
                               std::string("M 0 0 L \x01\x02 3 3"), std::string("M 1 1\0 L 2 2", 12),
                               std::string("M 1 1 L 2 2 \xff\xfe"), "M 0 0 L 1 1 word 2 2 L 3 3"});
    for (const std::string& text : texts) {
        // Shows at most 80 bytes of the text in a failure message, as some of the texts run to
        // thousands; substr accepts shorter ones.
        SCOPED_TRACE(text.substr(0, 80));
        const Path first = TarvoCoreDataGeometryPath::init();
        first->setString(text);
        expectConsistent(first);
        // The round trip is measured from the written form, not from the input, because reading
        // may drop or normalise parts of the input.
        const TarvoCoreString written = first->string();
        ASSERT_TRUE(written);

        const Path second = TarvoCoreDataGeometryPath::init();
        second->setString(written);
        expectConsistent(second);
        // Paths with an infinity or a NaN are left out of the comparison of the two readings. Both
        // have already been checked for consistency by then.
        if (!finite(first)) {
            continue;
        }
        // Has to hold before the loop, which uses the first path's subpath indices on the second.
        ASSERT_EQ(second->subpathCount(), first->subpathCount());
        for (NSUInteger s = 0; s < first->subpathCount(); ++s) {
            EXPECT_EQ(lettersOf(second, s), lettersOf(first, s));
            EXPECT_EQ(rangesOf(second, s), rangesOf(first, s));
        }
        // Writing is stable: a text produced by string, once read back, is written again
        // unchanged.
        EXPECT_EQ(second->string(), written);
    }
}

} // namespace
