// The editor's passes over every point (bounds, counts, control visibility,
// the reading and writing of points) against the plain computations they
// stand for, on the shapes where a step of several points at a time could
// go wrong: tails of odd length, signed zeros, points outside every entry,
// coordinates that are not finite, a curve or a reversed range among lines.

#include "TarvoCore/graphics/interaction/BezierEditor.hpp"

#include "graphics/interaction/FakeControllers.hpp"
#include "graphics/interaction/HitTestSupport.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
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

[[nodiscard]] bool sameBits(double a, double b) noexcept {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

TEST(BezierEditorPasses, BoundsOfLinesAreTheCurveBoundsBitForBit) {
    struct Case {
        std::string name;
        Data::GeometryPath path;
    };
    std::vector<Case> cases;
    for (const std::size_t count : {1u, 2u, 3u, 5u, 6u, 37u, 38u}) {
        cases.push_back({"lines through " + std::to_string(count), pathOf({linesThrough(spread(count, 40.0))})});
    }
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
        path.subpaths[0].vertices.push_back({500.0, -500.0});
        path.subpaths[0].attributes.push_back(path.subpaths[0].attributes.back());
        cases.push_back({"an uncovered point", std::move(path)});
    }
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
        const auto found = item.bounds();
        ASSERT_EQ(found.has_value(), expected.has_value()) << c.name;
        if (!expected) {
            continue;
        }
        for (std::size_t axis = 0; axis < 2; ++axis) {
            EXPECT_TRUE(sameBits(found->min[axis], expected->min[axis]))
                << c.name << " min " << axis << ": " << found->min[axis] << " for " << expected->min[axis];
            EXPECT_TRUE(sameBits(found->max[axis], expected->max[axis]))
                << c.name << " max " << axis << ": " << found->max[axis] << " for " << expected->max[axis];
        }
    }
}

TEST(BezierEditorPasses, ManyPointsAreCountedAsOneByOne) {
    std::mt19937 random(7);
    for (const std::size_t count : {1u, 15u, 16u, 17u, 4079u, 4080u, 4081u, 9000u}) {
        Data::GeometrySubpath subpath = linesThrough(spread(count, 10.0));
        for (Data::GeometryVertexAttribute& a : subpath.attributes) {
            a.flags = static_cast<std::uint8_t>(random()); // controls, stray bits and all
        }
        std::pair<std::uint64_t, std::uint64_t> expected{0, 0};
        for (const Data::GeometryVertexAttribute a : subpath.attributes) {
            if (a.isVertex()) {
                ++(a.isSelected() ? expected.first : expected.second);
            }
        }
        BezierEditorItem item;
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
            if (a.isVertex()) {
                a.flags |= Data::GeometryVertexAttribute::selected;
            } else {
                a.flags &= static_cast<std::uint8_t>(~Data::GeometryVertexAttribute::visible);
            }
        }
        Data::GeometrySubpath expected = path.subpaths[0];
        expected.showControls();
        ASSERT_NE(expected.attributes, path.subpaths[0].attributes) << at; // the curve's controls come up

        Editor editor;
        BezierEditorItem item;
        item.path = path;
        editor.setItem({0, 0}, std::move(item));
        editor.showControls();
        EXPECT_EQ(editor.items[0].path.subpaths[0].attributes, expected.attributes) << at;
        editor.hideControls();
        for (const Data::GeometryVertexAttribute a : editor.items[0].path.subpaths[0].attributes) {
            EXPECT_EQ(a.isVisible(), a.isVertex()) << at;
        }
    }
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
        std::vector<GeometryPoint> points;
        for (const GeometryPoint& p : documentPath().subpaths[0].vertices) {
            points.push_back(Data::geometryTransformPoint(p, node({0, 0}).modelMatrix));
        }
        return points;
    }

    void setMatrix(double angle, double sx, double sy, double tx, double ty) {
        Matrix4 m = Matrix4::identity();
        m(0, 0) = sx * std::cos(angle);
        m(0, 1) = sx * std::sin(angle);
        m(1, 0) = -sy * std::sin(angle);
        m(1, 1) = sy * std::cos(angle);
        m(3, 0) = tx;
        m(3, 1) = ty;
        node({0, 0}).modelMatrix = m;
    }

    std::shared_ptr<Controller> document{&controller, [](Controller*) {}};
    std::shared_ptr<RealEditor> editor = std::make_shared<RealEditor>();
};

TEST_F(BezierEditorSyncPasses, ReadPointsAreTheMatrixProductBitForBit) {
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
    for (const char* text : {"M 3.3 -1.7 L 9.1 2.9 C 4.4 8.2 -6.6 0.3 2.2 1.1 Z M -3 5 L 7 0.125",
                             "M -2.5 4 L 7.75 4 L 1.5 4", "M 6 -1 L 6 3.3 L 6 1e-3"}) {
        editor->clear();
        BezierEditorItem item;
        Support::Detail::syncItem(node({0, 0}), false, item);
        {
            auto guard = item.editPath(BezierEditorScope::Geometry);
            guard->unserialise(text); // the key stays
            guard->subpaths[0].attributes[1].flags |= Data::GeometryVertexAttribute::selected;
        }
        const Data::GeometryPath written = item.path;
        editor->setItem({0, 0}, std::move(item)).state = BezierEditorItem::Modified;
        editor->syncIntoDocument();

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
                EXPECT_TRUE(sameBits(to.vertices[j][0], w != 0.0 ? x / w : x)) << text << " point " << j;
                EXPECT_TRUE(sameBits(to.vertices[j][1], h != 0.0 ? y / h : y)) << text << " point " << j;
            }
        }
    }
}

} // namespace Sync

} // namespace
