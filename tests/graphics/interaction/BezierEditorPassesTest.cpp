// The editor's passes over every point (bounds, counts, control visibility,
// the reading and writing of points) against the plain computations they
// stand for, on the shapes where a step of several points at a time could
// go wrong: tails of odd length, signed zeros, points outside every entry,
// coordinates that are not finite, a curve or a reversed range among lines.

#include "TarvoCore/graphics/interaction/BezierEditor.hpp"

#include "graphics/interaction/FakeControllers.hpp"
#include "graphics/interaction/HitTestSupport.hpp"

#include "TarvoCore/gpu/software/kernels/InstructionSet.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace TarvoTest;
namespace Support = Graphics::Interaction::Support;
using Support::BezierEditorItem;
using Support::BezierEditorScope;
using Data::GeometryPoint;
using Editor = Support::BezierEditor<Backend, FakeDocumentController>;

constexpr double infinity = std::numeric_limits<double>::infinity();

// A subpath of a move and lines through the points.
Data::GeometrySubpath linesThrough(const std::vector<GeometryPoint>& points) {
    Data::GeometrySubpath subpath;
    // Reads the first point without a check, so `points` must not be empty.
    subpath.beginElement('M', std::span<const GeometryPoint>(points.data(), 1));
    for (std::size_t i = 1; i < points.size(); ++i) {
        subpath.appendElement('L', std::span<const GeometryPoint>(&points[i], 1));
    }
    return subpath;
}

Data::GeometryPath pathOf(std::vector<Data::GeometrySubpath> subpaths) {
    Data::GeometryPath path;
    path.subpaths = std::move(subpaths);
    return path;
}

Data::GeometryPath parsed(const char* text) {
    Data::GeometryPath path;
    path.unserialise(text);
    return path;
}

// Points spread over both signs, `count` of them.
std::vector<GeometryPoint> spread(std::size_t count, double scale) {
    std::vector<GeometryPoint> points;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i);
        points.push_back({scale * std::sin(t * 1.7) + 0.25, scale * std::cos(t * 0.9) - 0.5});
    }
    return points;
}

// Unlike ==, this tells -0 from +0 and lets a NaN equal itself, so a pass that picks the other
// zero or loses a NaN is caught.
[[nodiscard]] bool sameBits(double a, double b) noexcept {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// The lane widths this processor runs: the narrow passes, and the wide ones
// where it has AVX2.
std::vector<bool> laneWidths() {
    // Callers hand the value on as the `wide` argument: false is the narrow pass, true the wide
    // one, whose instructions would fault on a processor without them.
    std::vector<bool> widths{false};
    if (Foundation::GPU::Software::Kernels::hasAVX2()) {
        widths.push_back(true);
    }
    return widths;
}

void expectSameBox(const std::optional<BezierEditorItem::Box>& found, const std::optional<BezierEditorItem::Box>& expected,
                   const std::string& name) {
    ASSERT_EQ(found.has_value(), expected.has_value()) << name;
    if (!expected) {
        return;
    }
    for (std::size_t axis = 0; axis < 2; ++axis) {
        EXPECT_TRUE(sameBits(found->min[axis], expected->min[axis]))
            << name << " min " << axis << ": " << found->min[axis] << " for " << expected->min[axis];
        EXPECT_TRUE(sameBits(found->max[axis], expected->max[axis]))
            << name << " max " << axis << ": " << found->max[axis] << " for " << expected->max[axis];
    }
}

// The same path goes several ways: through the item's own bounds(), which takes no lane width, and
// through curveBounds() narrow and, where it runs, wide. bezierPathAABB() is the reference, and
// the bits have to agree, so a faster pass may not round differently or keep another zero.
TEST(BezierEditorPasses, BoundsOfLinesAreTheCurveBoundsBitForBit) {
    struct Case {
        std::string name;
        Data::GeometryPath path;
    };
    std::vector<Case> cases;
    for (const std::size_t count : {1u, 2u, 3u, 5u, 6u, 37u, 38u}) {
        cases.push_back({"lines through " + std::to_string(count), pathOf({linesThrough(spread(count, 40.0))})});
    }
    // -0 and 0 compare equal, so which one a minimum or maximum keeps can depend on the order of
    // its operands. A pass that folds several points at a time may meet them in another order.
    cases.push_back({"signed zeros",
                     pathOf({linesThrough({{-0.0, 2.0}, {0.0, -0.0}, {-0.0, 1.0}, {3.0, 0.0}, {0.0, -1.0}, {-0.0, -0.0}})})});
    cases.push_back({"only zeros", pathOf({linesThrough({{0.0, -0.0}, {-0.0, 0.0}, {-0.0, -0.0}})})});
    // A line's end evaluated at 1 is 0·start + end: a -0 after a positive
    // start comes out +0.
    cases.push_back({"a line to a negative zero",
                     pathOf({linesThrough({{1.0, 5.0}, {-0.0, 6.0}, {3.0, -0.0}, {2.0, 1.0}, {-0.0, 4.0}})})});
    {
        // A last point that no entry covers lies outside the bounds.
        Data::GeometryPath path = pathOf({linesThrough(spread(9, 5.0))});
        // The attributes grow with the points, as the two lists run in parallel; segments and
        // commands are left alone, so no entry covers the new point.
        path.subpaths[0].vertices.push_back({500.0, -500.0});
        path.subpaths[0].attributes.push_back(path.subpaths[0].attributes.back());
        cases.push_back({"an uncovered point", std::move(path)});
    }
    // Comparisons with NaN are false, so its effect on a minimum can depend on the side it stands
    // on. The bad value is put in x at point 6 and in y at point 9, so the axes meet it at
    // different places.
    for (const double bad : {infinity, -infinity, std::numeric_limits<double>::quiet_NaN()}) {
        std::vector<GeometryPoint> points = spread(11, 3.0);
        points[6] = {bad, 2.0};
        points[9] = {1.0, bad};
        cases.push_back({"a coordinate " + std::to_string(bad), pathOf({linesThrough(points)})});
    }
    cases.push_back({"two subpaths and a closed one",
                     parsed("M 1 1 L 4 -2 L 6 3 Z M -3 7 L -8 2 L -1 -6 L 2 9 L 0.5 0.25")});
    cases.push_back({"a curve among lines", parsed("M 0 0 L 1 1 L 2 2 L 3 3 L 4 4 L 5 5 C 6 9 7 -9 8 0 L 9 9")});
    cases.push_back({"a curve in the tail", parsed("M 0 0 L 1 1 L 2 2 L 3 3 L 4 4 L 5 5 L 6 6 Q 7 9 8 0")});
    {
        Data::GeometryPath path = pathOf({linesThrough(spread(12, 7.0))});
        path.subpaths[0].segments[6] = {7, 5}; // reversed
        cases.push_back({"a reversed range", std::move(path)});
    }
    {
        Data::GeometryPath path = pathOf({linesThrough(spread(12, 7.0))});
        path.subpaths[0].segments[3] = {5, 7}; // starts after the entry before it ends
        cases.push_back({"a gap between entries", std::move(path)});
    }
    {
        Data::GeometryPath path = pathOf({linesThrough(spread(12, 7.0))});
        path.subpaths[0].commands.resize(7); // later entries have no letter
        cases.push_back({"entries without letters", std::move(path)});
    }

    for (const Case& c : cases) {
        BezierEditorItem item;
        item.path = c.path;
        const auto expected = Graphics::Utility::bezierPathAABB(c.path);
        expectSameBox(item.bounds(), expected, c.name);
        for (const bool wide : laneWidths()) {
            expectSameBox(Support::Detail::curveBounds(c.path, wide), expected, c.name + (wide ? " wide" : " narrow"));
        }
    }
}

// The entry checks go several entries a step: a curve or any kind of bad
// entry, at every place in paths long enough for whole steps and tails of
// each length, sends the bounds to the ordered or the general pass.
TEST(BezierEditorPasses, BadEntriesAnywhereGiveTheCurveBoundsBitForBit) {
    using Segment = Data::GeometrySegment;
    // `apply` damages entry k of an otherwise good subpath in place. It is a plain function
    // pointer, so the lambdas below may capture nothing.
    struct Mutation {
        std::string name;
        void (*apply)(Data::GeometrySubpath&, std::size_t);
    };
    // The large indexes sit where signed and unsigned 32-bit readings part: 2^31 read as signed is
    // negative and would pass a check such as end <= size, and 2^32 - 1 reads as -1 and wraps to 0
    // when 1 is added.
    const std::vector<Mutation> mutations = {
        {"reversed", [](Data::GeometrySubpath& s, std::size_t k) { s.segments[k] = {s.segments[k].end, s.segments[k].begin}; }},
        {"empty", [](Data::GeometrySubpath& s, std::size_t k) { s.segments[k].end = s.segments[k].begin; }},
        {"a gap before it", [](Data::GeometrySubpath& s, std::size_t k) { ++s.segments[k].begin; }},
        {"three points", [](Data::GeometrySubpath& s, std::size_t k) { ++s.segments[k].end; }},
        {"ending past the points",
         [](Data::GeometrySubpath& s, std::size_t k) { s.segments[k].end = static_cast<std::uint32_t>(s.vertices.size() + 1); }},
        {"ending at 2^31", [](Data::GeometrySubpath& s, std::size_t k) { s.segments[k].end = 0x80000000u; }},
        {"starting at 2^32 - 1", [](Data::GeometrySubpath& s, std::size_t k) { s.segments[k].begin = 0xffffffffu; }},
        {"starting at 2^31 and ending 1 later",
         [](Data::GeometrySubpath& s, std::size_t k) { s.segments[k] = Segment{0x80000000u, 0x80000001u}; }},
        // This and the next entry 2^31 on from where they belong, and the
        // point only they cover far out: each index differs from the one
        // before by at most 0 or 2 when taken as a signed 32-bit number.
        {"this and the next 2^31 on around a far point",
         [](Data::GeometrySubpath& s, std::size_t k) {
             const auto at = static_cast<std::uint32_t>(k) + 0x80000000u;
             s.segments[k] = Segment{at, at + 1};
             if (k + 1 < s.segments.size()) {
                 s.segments[k + 1] = Segment{at + 1, at + 1};
             }
             // Moved far beyond the spread of the other points, so a pass that took the points in
             // spite of their bad entries would return a visibly larger box.
             s.vertices[std::min(k, s.vertices.size() - 1)] = {1e4, -1e4};
         }},
        {"the letters cut off here", [](Data::GeometrySubpath& s, std::size_t k) { s.commands.resize(k); }},
    };
    const auto expectBoundsOf = [](const Data::GeometryPath& path, const std::string& name) {
        const auto expected = Graphics::Utility::bezierPathAABB(path);
        for (const bool wide : laneWidths()) {
            expectSameBox(Support::Detail::curveBounds(path, wide), expected, name + (wide ? " wide" : " narrow"));
        }
    };
    // Neighbouring lengths such as 19, 20 and 21 end a pass of several entries a step with
    // different tails.
    for (const std::size_t count : {3u, 10u, 19u, 20u, 21u, 40u}) {
        // A curve whose control lies far outside its bounds, at each place.
        for (std::size_t k = 1; k < count; ++k) {
            // Wrong shortcuts show: the quadratic peaks at about 450, while its control would give
            // 900 and its ends about 1. The cubic swings to about ±260.
            for (const char* curve : {" Q 0.5 900 ", " C 0.5 -900 1.5 900 "}) {
                std::string text = "M 0.5 0.5";
                for (std::size_t j = 1; j < count; ++j) {
                    const std::string to = std::to_string(j) + " " + std::to_string(j % 2 == 0 ? 1.0 : -1.0);
                    text += (j == k ? std::string(curve) : std::string(" L ")) + to;
                }
                expectBoundsOf(parsed(text.c_str()), text);
            }
        }
        const Data::GeometrySubpath lines = linesThrough(spread(count, 30.0));
        for (std::size_t k = 0; k < lines.segments.size(); ++k) {
            for (const Mutation& mutation : mutations) {
                Data::GeometrySubpath bad = lines;
                mutation.apply(bad, k);
                // The good subpath in front has to keep its share of the box, whatever pass the
                // bad one behind it is sent to.
                const Data::GeometryPath path = pathOf({linesThrough(spread(5, 2.0)), bad});
                expectBoundsOf(path, mutation.name + " at " + std::to_string(k) + " of " + std::to_string(count));
            }
        }
    }
}

TEST(BezierEditorPasses, ManyPointsAreCountedAsOneByOne) {
    std::mt19937 random(7);
    // Lengths lie just below, on and above 16 and 4080. The second is 16 · 255, and 255 is the
    // most a byte can count to.
    for (const std::size_t count : {1u, 15u, 16u, 17u, 4079u, 4080u, 4081u, 9000u}) {
        Data::GeometrySubpath subpath = linesThrough(spread(count, 10.0));
        for (Data::GeometryVertexAttribute& a : subpath.attributes) {
            a.flags = static_cast<std::uint8_t>(random()); // controls, stray bits and all
        }
        std::pair<std::uint64_t, std::uint64_t> expected{0, 0};
        for (const Data::GeometryVertexAttribute a : subpath.attributes) {
            // The first number counts selected vertices, the second unselected ones. A control
            // adds to neither, even with its selected bit set.
            if (a.isVertex()) {
                ++(a.isSelected() ? expected.first : expected.second);
            }
        }
        BezierEditorItem item;
        // The same subpath twice: a count that started over at the second would come out at half.
        item.path = pathOf({subpath, subpath});
        EXPECT_EQ(item.selectionCounts(), (std::pair{2 * expected.first, 2 * expected.second})) << count;
    }
}

TEST(BezierEditorPasses, ACurveAnywhereAmongLinesShowsItsControls) {
    for (std::size_t at = 1; at <= 10; ++at) {
        std::string text = "M 0 0";
        for (std::size_t k = 1; k <= 10; ++k) {
            text += k == at ? " C 1 5 2 5 3 0" : " L 3 1";
        }
        Data::GeometryPath path = parsed(text.c_str());
        for (Data::GeometryVertexAttribute& a : path.subpaths[0].attributes) {
            // Starts from the state in which showing has work to do: vertices selected, controls
            // hidden. The cast is needed because ~ widens the flag to int.
            if (a.isVertex()) {
                a.flags |= Data::GeometryVertexAttribute::selected;
            } else {
                a.flags &= static_cast<std::uint8_t>(~Data::GeometryVertexAttribute::visible);
            }
        }
        // The subpath's own showControls() is the reference for the editor's pass. Were it to
        // change nothing, an editor that did nothing would pass too, so the assertion below rules
        // that out.
        Data::GeometrySubpath expected = path.subpaths[0];
        expected.showControls();
        ASSERT_NE(expected.attributes, path.subpaths[0].attributes) << at; // the curve's controls come up

        Editor editor;
        BezierEditorItem item;
        item.path = path;
        editor.setItem({0, 0}, std::move(item));
        editor.showControls();
        EXPECT_EQ(editor.items[0].path.subpaths[0].attributes, expected.attributes) << at;
        // Hiding clears the flag on controls alone. Vertices stay visible, and their selection
        // does not hold the controls open.
        editor.hideControls();
        for (const Data::GeometryVertexAttribute a : editor.items[0].path.subpaths[0].attributes) {
            EXPECT_EQ(a.isVisible(), a.isVertex()) << at;
        }
    }
}

TEST(BezierEditorPasses, UnitPointsAreMovedAndDividedAsOneByOne) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double tiny = std::numeric_limits<double>::denorm_min();
    // Values that lose their bits easily: -1e308 / 0.3 overflows to -infinity, and the smallest
    // denormal becomes 0 if denormals are flushed.
    const std::vector<GeometryPoint> special = {{-0.0, 0.0},      {infinity, -infinity}, {nan, 1.0},  {tiny, -tiny},
                                                {1e308, -1e308},  {3.0, 3.0},            {-2.5, 1e-300}};
    // Signed zeros differ by frame: -0 - 0 is -0, but -0 - (-0) is +0. Dividing a finite number by
    // infinity gives a zero, and by -0 an infinity or NaN.
    const std::vector<std::pair<GeometryPoint, GeometryPoint>> frames = {
        {{0.0, 0.0}, {1.0, 1.0}}, {{-2.5, 3.0}, {7.0, 0.3}}, {{1e-3, -1e5}, {tiny, infinity}}, {{-0.0, 0.0}, {3.0, -0.0}}};
    for (const std::size_t count : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 33u}) {
        std::vector<GeometryPoint> points = spread(count, 12.0);
        for (std::size_t i = 0; i < count; ++i) {
            // Special values go to points 1, 4, 7 and so on, alternating between odd and even
            // places, so both halves of a two-point step meet them.
            if (i % 3 == 1) {
                points[i] = special[(i / 3) % special.size()];
            }
        }
        for (const auto& [lo, d] : frames) {
            std::vector<GeometryPoint> expected;
            for (const GeometryPoint& p : points) {
                // Subtract, then divide. Multiplying by 1 / d would round once more and can differ
                // in the last bit.
                expected.push_back({(p[0] - lo[0]) / d[0], (p[1] - lo[1]) / d[1]});
            }
            for (const bool wide : laneWidths()) {
                // -7 marks the output, so a point that the pass skips in the tail shows up. With 0
                // points there is nothing to write.
                std::vector<GeometryPoint> found(count, GeometryPoint{-7.0, -7.0});
                Support::Detail::mapPointsToUnit(points, found, lo, d, wide);
                for (std::size_t i = 0; i < count; ++i) {
                    EXPECT_TRUE(sameBits(found[i][0], expected[i][0]) && sameBits(found[i][1], expected[i][1]))
                        << count << " points, " << (wide ? "wide" : "narrow") << ", point " << i;
                }
            }
        }
    }
}

// A path written over the lists of another comes out as one written into a
// fresh path, and lists far larger than needed are not passed on.
TEST(BezierEditorPasses, APathWrittenOverAnotherIsWrittenAsIntoAFreshOne) {
    const auto item = [](std::vector<Data::GeometrySubpath> subpaths) {
        BezierEditorItem made;
        made.path = pathOf(std::move(subpaths));
        return made;
    };
    // The order matters, since each path is written over the lists of the one before: three
    // subpaths shrink to one, grow to two, drop to none and come back as two, while the first list
    // falls from 1000 points to 10.
    std::vector<BezierEditorItem> items;
    items.push_back(item({linesThrough(spread(1000, 50.0)), linesThrough(spread(9, 4.0)), parsed("M 1 2 C 3 9 5 -4 7 1").subpaths[0]}));
    items.push_back(item({linesThrough(spread(10, 3.0))}));
    items.push_back(item({linesThrough(spread(40, 8.0)), parsed("M 0 0 L 5 5 Q 9 0 3 -2 Z").subpaths[0]}));
    items.push_back(item({}));
    items.push_back(item({linesThrough(spread(40, 8.0)), linesThrough(spread(7, 1.0))}));

    Data::GeometryPath reused;
    for (std::size_t n = 0; n < items.size(); ++n) {
        // Both writes start from equal items; the copy keeps what the first write may change in an
        // item from reaching the second.
        BezierEditorItem copy = items[n];
        Data::GeometryPath fresh;
        const Support::BezierEditorUnitFrame expected = copy.writeUnitPathInto(fresh);
        const Support::BezierEditorUnitFrame found = items[n].writeUnitPathInto(reused);
        EXPECT_TRUE(sameBits(found.lo[0], expected.lo[0]) && sameBits(found.lo[1], expected.lo[1]) &&
                    sameBits(found.w, expected.w) && sameBits(found.h, expected.h))
            << n;
        EXPECT_EQ(reused.key, fresh.key) << n;
        ASSERT_EQ(reused.subpaths.size(), fresh.subpaths.size()) << n;
        for (std::size_t s = 0; s < fresh.subpaths.size(); ++s) {
            const Data::GeometrySubpath& a = reused.subpaths[s];
            const Data::GeometrySubpath& b = fresh.subpaths[s];
            EXPECT_EQ(a.attributes, b.attributes) << n << " subpath " << s;
            EXPECT_EQ(a.segments, b.segments) << n << " subpath " << s;
            EXPECT_EQ(a.commands, b.commands) << n << " subpath " << s;
            ASSERT_EQ(a.vertices.size(), b.vertices.size()) << n << " subpath " << s;
            for (std::size_t j = 0; j < b.vertices.size(); ++j) {
                EXPECT_TRUE(sameBits(a.vertices[j][0], b.vertices[j][0]) && sameBits(a.vertices[j][1], b.vertices[j][1]))
                    << n << " subpath " << s << " point " << j;
            }
            // After the 1000-point path the 10-point one may have room for at most 21 points, so
            // the long list cannot have been handed on.
            EXPECT_LE(a.vertices.capacity(), 2 * a.vertices.size() + 1) << n << " subpath " << s;
            EXPECT_LE(a.segments.capacity(), 2 * a.segments.size() + 1) << n << " subpath " << s;
        }
    }
    // The same shape again: written in place.
    const GeometryPoint* points = reused.subpaths[0].vertices.data();
    BezierEditorItem again = items.back();
    again.path.subpaths[0].vertices[3][0] += 1.0;
    (void)again.writeUnitPathInto(reused);
    EXPECT_EQ(reused.subpaths[0].vertices.data(), points);
}

// ---- Reading and writing through the document controller -------------------

namespace Sync {

using namespace HitTest;

[[nodiscard]] bool samePoints(const std::vector<GeometryPoint>& a, const std::vector<GeometryPoint>& b) noexcept {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!sameBits(a[i][0], b[i][0]) || !sameBits(a[i][1], b[i][1])) {
            return false;
        }
    }
    return true;
}

// Runs the editor against the controller of the hit test fixture, with one path layer at {0, 0}.
// The path mixes lines and a curve, so both kinds of entry go through the reading.
class BezierEditorSyncPasses : public HitFixture {
protected:
    using RealEditor = Support::BezierEditor<HitTest::Backend>;

    void SetUp() override {
        setPage({pathLayer("M 0.1 0.2 L 0.7 -0.3 C 0.9 0.4 -0.2 1.1 0.3 0.6 L -0.45 0.05 Z")});
        editor->setDocumentController(document);
    }

    [[nodiscard]] const Data::GeometryPath& documentPath() {
        return std::get<Data::PagePathShape>(controller.document.pageLayerAt({0, 0})->content).path;
    }

    // The layer's points through its node's matrix, as one point is mapped.
    [[nodiscard]] std::vector<GeometryPoint> mappedPoints() {
        // Uses the node's matrix as it is at the call, so call it after setMatrix() and before the
        // next change.
        std::vector<GeometryPoint> points;
        for (const GeometryPoint& p : documentPath().subpaths[0].vertices) {
            points.push_back(Data::geometryTransformPoint(p, node({0, 0}).modelMatrix));
        }
        return points;
    }

    void setMatrix(double angle, double sx, double sy, double tx, double ty) {
        // Scale first, then turn, then move: the x axis goes to sx · (cos, sin) and the y axis to
        // sy · (-sin, cos). The matrix is set on the node alone; the document's layer is not
        // changed.
        Matrix4 m = Matrix4::identity();
        m(0, 0) = sx * std::cos(angle);
        m(0, 1) = sx * std::sin(angle);
        m(1, 0) = -sy * std::sin(angle);
        m(1, 1) = sy * std::cos(angle);
        m(3, 0) = tx;
        m(3, 1) = ty;
        node({0, 0}).modelMatrix = m;
    }

    // The controller is owned elsewhere and must not be destroyed through this pointer, so the
    // deleter does nothing.
    std::shared_ptr<Controller> document{&controller, [](Controller*) {}};
    std::shared_ptr<RealEditor> editor = std::make_shared<RealEditor>();
};

TEST_F(BezierEditorSyncPasses, ReadPointsAreTheMatrixProductBitForBit) {
    // Reading is tested along both routes: a new item filled from the node, then the same item in
    // the editor refreshed under another matrix. Fusing a product and a sum into one rounding
    // could change last bits and fail here.
    setMatrix(0.7, 13.3, 7.1, -4.25, 19.5);
    BezierEditorItem item;
    Support::Detail::syncItem(node({0, 0}), false, item); // a new path
    EXPECT_TRUE(samePoints(item.path.subpaths[0].vertices, mappedPoints()));
    editor->setItem({0, 0}, std::move(item));

    setMatrix(-2.1, 0.37, 91.0, 1e6, -3e-7);
    editor->syncFromDocument(); // the same letters: only the points
    EXPECT_TRUE(samePoints(editor->items[0].path.subpaths[0].vertices, mappedPoints()));
}

TEST_F(BezierEditorSyncPasses, WrittenPointsAreMovedAndDividedBitForBit) {
    // The second path is flat, with y = 4 throughout, and the third is upright, with x = 6: one
    // extent of the box is 0 in each.
    std::vector<std::string> texts = {"M 3.3 -1.7 L 9.1 2.9 C 4.4 8.2 -6.6 0.3 2.2 1.1 Z M -3 5 L 7 0.125",
                                      "M -2.5 4 L 7.75 4 L 1.5 4", "M 6 -1 L 6 3.3 L 6 1e-3"};
    // Lines of lengths with whole steps and tails of several points.
    for (const std::size_t count : {37u, 38u}) {
        std::string text = "M 0.3 -0.7";
        for (const GeometryPoint& p : spread(count, 9.0)) {
            text += " L " + std::to_string(p[0]) + " " + std::to_string(p[1]);
        }
        texts.push_back(std::move(text));
    }
    for (const std::string& entry : texts) {
        const char* text = entry.c_str();
        editor->clear();
        BezierEditorItem item;
        // Gives the item the layer's key and path first. Replacing the text afterwards leaves the
        // key, which the stored path must still carry.
        Support::Detail::syncItem(node({0, 0}), false, item);
        {
            auto guard = item.editPath(BezierEditorScope::Geometry);
            guard->unserialise(text); // the key stays
            guard->subpaths[0].attributes[1].flags |= Data::GeometryVertexAttribute::selected;
        }
        // Copied once the guard has gone out of scope and before the item is moved into the
        // editor, so the comparison has its own source.
        const Data::GeometryPath written = item.path;
        // setItem() returns the item held by the editor, so the state is set on that one and not
        // on the moved-from local.
        editor->setItem({0, 0}, std::move(item)).state = BezierEditorItem::Modified;
        editor->syncIntoDocument();

        // Read after the write, because the stored points are relative to the frame that the node
        // has then, not the one it had before.
        const Matrix4& model = node({0, 0}).modelMatrix;
        const double w = model(0, 0);
        const double h = model(1, 1);
        const Data::GeometryPath& stored = documentPath();
        EXPECT_EQ(stored.key, written.key) << text;
        ASSERT_EQ(stored.subpaths.size(), written.subpaths.size()) << text;
        for (std::size_t s = 0; s < written.subpaths.size(); ++s) {
            const Data::GeometrySubpath& from = written.subpaths[s];
            const Data::GeometrySubpath& to = stored.subpaths[s];
            EXPECT_EQ(to.attributes, from.attributes) << text;
            EXPECT_EQ(to.segments, from.segments) << text;
            EXPECT_EQ(to.commands, from.commands) << text;
            ASSERT_EQ(to.vertices.size(), from.vertices.size()) << text;
            for (std::size_t j = 0; j < from.vertices.size(); ++j) {
                const double x = from.vertices[j][0] - model(3, 0);
                const double y = from.vertices[j][1] - model(3, 1);
                // In a frame without width the difference is kept as it is: for x = 6 it is 6 - 6
                // = 0, where 0 / 0 would be NaN. The order counts too, as (a - b) / w and a / w -
                // b / w can round differently.
                EXPECT_TRUE(sameBits(to.vertices[j][0], w != 0.0 ? x / w : x)) << text << " point " << j;
                EXPECT_TRUE(sameBits(to.vertices[j][1], h != 0.0 ? y / h : y)) << text << " point " << j;
            }
        }
    }
}

} // namespace Sync

} // namespace
