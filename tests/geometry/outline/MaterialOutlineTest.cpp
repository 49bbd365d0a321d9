/*
 * Checks the outlines that a material's layers draw around the shapes of a vector group. Every
 * test but the last builds a GroupDocument, adds child shapes to its group and masking layers to
 * its material, and then asks for the result: nothing at all, or a flag for plain fills together
 * with a list of paths tagged by material layer key. Paths are mostly judged by enclosed area and
 * bounding box, so the expected numbers can be worked out by hand from squares and lines. The last
 * test calls the path helpers directly, without a document.
 */
#include "TarvoCore/geometry/outline/MaterialOutline.hpp"

#include "OutlineTestSupport.hpp"

#include <gtest/gtest.h>

#include <numbers>

namespace {

using namespace OutlineTest;
namespace Action = TarvoCore::Action;
namespace Enum = TarvoCore::Enum;
constexpr double pi = std::numbers::pi;

// A document with one page, one vector group at {0, 0} and one material.
struct GroupDocument {
    Data::Document document;

    GroupDocument() {
        Data::Material& material = document.materialList.append();
        Data::PageLayer& group = document.pageList.append().layerList.append();
        // The group finds its material through this key; with a key that matches no material,
        // outlines() gives nothing.
        group.content = Data::PageVectorGroup{.materialKey = material.key};
    }

    Data::PageLayer& group() { return *document.pageList[0]->layerList[0]; }
    Data::Material& material() { return *document.materialList[0]; }

    // Overwrites the appended layer as a whole, so settings such as compositing or hidden have to
    // be made on the returned reference afterwards. The rotation is fixed at 0.
    Data::PageLayer& addChild(Data::PageLayerContentVariant content, double w, double h, double x = 0.0,
                              double y = 0.0) {
        Data::PageLayer& child = group().layerList.append();
        child = layerOf(std::move(content), w, h, 0.0, x, y);
        return child;
    }

    // Cap, overflow, hidden and content keep their defaults; tests change them through the
    // returned reference before calling outlines().
    Data::MaterialLayer& addMasking(Enum::LayerMasking type, double thickness, double ox = 0.0, double oy = 0.0) {
        Data::MaterialLayer& layer = material().layerList.append();
        layer.masking.type = type;
        layer.masking.thickness = Data::makeExpression(thickness);
        layer.masking.offset = Data::makeExpressionVector(ox, oy, 0.0);
        return layer;
    }

    // The target is a path of indices: page 0, then layer 0 in it. A third index would step into
    // the group's children.
    std::optional<Action::MaterialOutlines> outlines() { return Action::materialOutlinesAt(document, {0, 0}); }
};

// The text is in the unit square of the layer and is stretched by the child's size: "M 0 0.5 L 1
// 0.5" in a 100 × 10 child runs from (0, 5) to (100, 5).
Data::PagePathShape pathShape(const char* text) {
    Data::PagePathShape shape;
    shape.path.unserialise(text);
    return shape;
}

TEST(MaterialOutline, PlainFillMakesNoItem) {
    GroupDocument d;
    d.addChild(Data::PageRectangleShape{}, 100.0, 50.0);
    d.addMasking(Enum::LayerMasking::Fill, 0.0);
    std::optional<Action::MaterialOutlines> const m = d.outlines();
    ASSERT_TRUE(m);
    // A fill without thickness or offset covers just the shapes themselves, so it is reported by
    // this flag and not by a path.
    EXPECT_TRUE(m->fillsShapes);
    EXPECT_TRUE(m->outlines.empty());
}

TEST(MaterialOutline, StrokeIsGivenInTheGroupsCoordinates) {
    GroupDocument d;
    d.group().transform.scale = Data::TransformScale{.x = Data::makeExpression(2.0), .y = Data::makeExpression(2.0)};
    d.addChild(Data::PageRectangleShape{}, 100.0, 50.0);
    Data::MaterialLayer const& stroke = d.addMasking(Enum::LayerMasking::Stroke, 2.0);
    std::optional<Action::MaterialOutlines> const m = d.outlines();
    ASSERT_TRUE(m);
    EXPECT_FALSE(m->fillsShapes);
    ASSERT_EQ(m->outlines.size(), 1u);
    EXPECT_EQ(m->outlines[0].materialLayerKey, stroke.key);
    // 2 page units are 1 group unit: a ring from 99 × 49 to 101 × 51 with
    // round outer corners of radius 0.5.
    double const ring = 101.0 * 51.0 - 99.0 * 49.0 - (4.0 - pi) * 0.25;
    // The ring is 5151 - 4851 = 300, less (4 - pi) * 0.25 = 0.215 for the four rounded corners, so
    // about 299.785.
    EXPECT_NEAR(areaOf(m->outlines[0].path), ring, 0.02);
    Math::double4 const b = boundsOf(m->outlines[0].path);
    EXPECT_NEAR(b[0], -0.5, 1e-6);
    EXPECT_NEAR(b[3], 50.5, 1e-6);
}

TEST(MaterialOutline, StrokeOfALineFollowsOnlyTheLine) {
    GroupDocument d;
    d.addChild(pathShape("M 0 0.5 L 1 0.5"), 100.0, 10.0);
    d.addMasking(Enum::LayerMasking::Stroke, 4.0).masking.cap = Enum::LayerStrokeCap::Round;
    std::optional<Action::MaterialOutlines> const m = d.outlines();
    ASSERT_TRUE(m);
    ASSERT_EQ(m->outlines.size(), 1u);
    // The line gives 100 * 4 and the two round caps of radius 2 form one full circle, pi * 4:
    // about 412.57 in total.
    EXPECT_NEAR(areaOf(m->outlines[0].path), 100.0 * 4.0 + pi * 4.0, 0.05);
}

TEST(MaterialOutline, ClosingEdgesOfOpenChildrenAreNotStroked) {
    // An open U whose fold closes its top; the child's XOR compositing keeps
    // it off the single-path shortcut, so the opened region is stroked.
    GroupDocument d;
    Data::PageLayer& u = d.addChild(pathShape("M 0 0 L 0 1 L 1 1 L 1 0"), 100.0, 100.0);
    u.compositing.alpha = Enum::AlphaCompositing::XOR;
    d.addMasking(Enum::LayerMasking::Stroke, 2.0).masking.cap = Enum::LayerStrokeCap::Round;
    std::optional<Action::MaterialOutlines> const m = d.outlines();
    ASSERT_TRUE(m);
    ASSERT_EQ(m->outlines.size(), 1u);
    // Three sides of 100 at width 2, less the two inner corner squares, plus
    // two round outer corners (quarter circles) and two half-circle caps.
    double const expected = 300.0 * 2.0 - 2.0 + 2.0 * pi / 4.0 + pi;
    // This comes to about 602.71. Were the closing edge stroked too, the ring would measure about
    // 799.14, far outside the tolerance.
    EXPECT_NEAR(areaOf(m->outlines[0].path), expected, 0.05);
    Math::double4 const b = boundsOf(m->outlines[0].path);
    EXPECT_NEAR(b[1], -1.0, 1e-6); // the caps reach above the top ends
}

TEST(MaterialOutline, ChildrenFoldFromTheLastWithTheirCompositing) {
    // A far offset with overflow shows the region itself, moved.
    struct Case {
        const char* name;
        Enum::AlphaCompositing first;
        Enum::AlphaCompositing second;
        double area;
    } const cases[] = {
        {"second unites, first excludes", Enum::AlphaCompositing::XOR, Enum::AlphaCompositing::AboveOver, 10000.0},
        {"last child always unites", Enum::AlphaCompositing::AboveOver, Enum::AlphaCompositing::XOR, 15000.0},
        {"first intersects", Enum::AlphaCompositing::BelowInside, Enum::AlphaCompositing::AboveOver, 5000.0},
        {"first subtracts", Enum::AlphaCompositing::BelowOutside, Enum::AlphaCompositing::AboveOver, 5000.0},
        {"no mode after a contributor", Enum::AlphaCompositing::BelowOver, Enum::AlphaCompositing::AboveOver, 10000.0},
        {"no mode, but the first to contribute", Enum::AlphaCompositing::AboveOver, Enum::AlphaCompositing::BelowOver,
         15000.0},
    };
    for (Case const& c : cases) {
        GroupDocument d;
        d.addChild(Data::PageRectangleShape{}, 100.0, 100.0).compositing.alpha = c.first;
        // The squares span x from 0 to 100 and from 50 to 150, so they share 5000. That gives
        // 15000 united, 10000 with the overlap excluded, 5000 shared and 5000 for one less the
        // other; 10000 is also the second square alone, when the first adds nothing.
        d.addChild(Data::PageRectangleShape{}, 100.0, 100.0, 50.0).compositing.alpha = c.second;
        // Without the offset this would be a plain fill, which yields no path to measure; without
        // overflow the moved region would be clipped to the shapes and vanish.
        d.addMasking(Enum::LayerMasking::Fill, 0.0, 1000.0, 0.0).masking.overflow = true;
        std::optional<Action::MaterialOutlines> const m = d.outlines();
        ASSERT_TRUE(m) << c.name;
        ASSERT_EQ(m->outlines.size(), 1u) << c.name;
        EXPECT_NEAR(areaOf(m->outlines[0].path), c.area, 1e-6) << c.name;
        // A lower bound, because the left edge depends on the case: 1000 for the union but 1050
        // for the intersection.
        EXPECT_GE(boundsOf(m->outlines[0].path)[0], 1000.0 - 1e-9) << c.name;
    }
}

TEST(MaterialOutline, MaskingBandsAndFills) {
    // A 100 × 100 square at the origin; thickness 10.
    double const grown = 120.0 * 120.0 - (4.0 - pi) * 100.0; // round outer corners
    // The offset moves the shrunk or grown copy, while a clipped band keeps the square as its
    // other edge. An inset hole moved by 3 spans 13 to 93, still inside the square, so its area
    // stays 3600. A shrunk fill moved by 50 spans 60 to 140 and is cut at 100, leaving 40 × 80.
    // The outset cases get a wider tolerance for their rounded corners.
    struct Case {
        const char* name;
        Enum::LayerMasking type;
        double ox;
        double oy;
        bool overflow;
        double area;
        double tolerance;
    } const cases[] = {
        {"inset", Enum::LayerMasking::Inset, 0, 0, false, 10000.0 - 6400.0, 1e-6},
        {"inset moved, clipped", Enum::LayerMasking::Inset, 3, 3, false, 10000.0 - 6400.0, 1e-6},
        {"inset moved, free", Enum::LayerMasking::Inset, 3, 3, true, 10000.0 - 6400.0, 1e-6},
        {"outset", Enum::LayerMasking::Outset, 0, 0, false, grown - 10000.0, 0.5},
        {"outset moved, clipped", Enum::LayerMasking::Outset, 3, 3, false, grown - 10000.0, 0.5},
        {"outset moved, free", Enum::LayerMasking::Outset, 3, 3, true, grown - 10000.0, 0.5},
        {"fill shrunk", Enum::LayerMasking::Fill, 0, 0, false, 6400.0, 1e-6},
        {"fill shrunk and moved out of the shapes", Enum::LayerMasking::Fill, 50, 0, false, 40.0 * 80.0, 1e-6},
        {"fill shrunk and moved, free", Enum::LayerMasking::Fill, 50, 0, true, 6400.0, 1e-6},
    };
    for (Case const& c : cases) {
        GroupDocument d;
        d.addChild(Data::PageRectangleShape{}, 100.0, 100.0);
        d.addMasking(c.type, 10.0, c.ox, c.oy).masking.overflow = c.overflow;
        std::optional<Action::MaterialOutlines> const m = d.outlines();
        ASSERT_TRUE(m) << c.name;
        ASSERT_EQ(m->outlines.size(), 1u) << c.name;
        EXPECT_NEAR(areaOf(m->outlines[0].path), c.area, c.tolerance) << c.name;
    }
}

TEST(MaterialOutline, LayersThatPaintNothing) {
    GroupDocument d;
    d.addChild(Data::PageRectangleShape{}, 100.0, 100.0);
    d.addMasking(Enum::LayerMasking::Stroke, 3.0).hidden = true;
    // A stroke whose content is a blur filter yields no path, although its masking alone would.
    d.addMasking(Enum::LayerMasking::Stroke, 3.0).content = Data::MaterialBlurFilter{};
    d.addMasking(static_cast<Enum::LayerMasking>(4), 3.0);
    d.addMasking(Enum::LayerMasking::Stroke, 0.0);
    // Overflow lifts the clipping but cannot give a band of zero thickness any area.
    d.addMasking(Enum::LayerMasking::Inset, 0.0).masking.overflow = true;
    Data::MaterialLayer const& last = d.addMasking(Enum::LayerMasking::Stroke, 1.0);
    std::optional<Action::MaterialOutlines> const m = d.outlines();
    ASSERT_TRUE(m);
    ASSERT_EQ(m->outlines.size(), 1u);
    // The count alone would not tell which layer survived; the key shows that it is the last one.
    EXPECT_EQ(m->outlines[0].materialLayerKey, last.key);
    EXPECT_FALSE(m->fillsShapes);
}

TEST(MaterialOutline, GroupWithoutContributingChildren) {
    GroupDocument d;
    d.addChild(Data::PageRectangleShape{}, 100.0, 100.0).hidden = true;
    // A nested plain group adds no shape to the region, just as the hidden rectangle does not.
    d.addChild(Data::PageGroup{}, 100.0, 100.0);
    d.addMasking(Enum::LayerMasking::Stroke, 2.0);
    d.addMasking(Enum::LayerMasking::Fill, 0.0);
    std::optional<Action::MaterialOutlines> const m = d.outlines();
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->outlines.empty());
    // The flag follows from the material's fill layer, so it is set even when there is no shape to
    // fill.
    EXPECT_TRUE(m->fillsShapes);
}

TEST(MaterialOutline, TargetsThatGiveNothing) {
    GroupDocument d;
    d.addChild(Data::PageRectangleShape{}, 100.0, 100.0);
    d.addMasking(Enum::LayerMasking::Stroke, 2.0);
    // Shows that the document itself works, so the failures below come from the index paths.
    EXPECT_TRUE(d.outlines());
    EXPECT_FALSE(Action::materialOutlinesAt(d.document, {0, 0, 0})); // the rectangle
    EXPECT_FALSE(Action::materialOutlinesAt(d.document, {0, 5}));
    EXPECT_FALSE(Action::materialOutlinesAt(d.document, {0}));
    GroupDocument flat;
    flat.addChild(Data::PageRectangleShape{}, 100.0, 100.0);
    // A group with no height cannot have page lengths converted into its own units, so the result
    // is absent and not merely empty.
    flat.group().transform.scale.y = Data::makeExpression(0.0);
    EXPECT_FALSE(flat.outlines());
    GroupDocument unpainted;
    // A fresh key matches no material here. The missing children are not the cause, since a group
    // without contributing shapes still gives a result.
    std::get<Data::PageVectorGroup>(unpainted.group().content).materialKey = Data::Hash::MakeKey();
    EXPECT_FALSE(unpainted.outlines());
}

TEST(MaterialOutline, NumbersThatAreNotFiniteLeaveNothingDrawable) {
    GroupDocument d;
    d.addChild(Data::PageRectangleShape{}, 100.0, 100.0);
    d.addMasking(Enum::LayerMasking::Fill, 0.0, INFINITY, 0.0).masking.overflow = true;
    d.addMasking(Enum::LayerMasking::Stroke, INFINITY);
    d.addMasking(Enum::LayerMasking::Inset, NAN);
    std::optional<Action::MaterialOutlines> const m = d.outlines();
    ASSERT_TRUE(m);
    // How many items remain is left open: dropping a layer is as acceptable as giving it finite
    // points.
    for (Action::MaterialOutline const& o : m->outlines) {
        for (Data::GeometrySubpath const& s : o.path.subpaths) {
            for (Path::Point const& p : s.vertices) {
                EXPECT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1]));
            }
        }
    }
    GroupDocument undefined;
    undefined.addChild(Data::PageRectangleShape{}, 100.0, 100.0);
    undefined.group().transform.scale.x = Data::makeExpression(NAN);
    // A scale that is not a number ends like a zero scale, with no result.
    EXPECT_FALSE(undefined.outlines());
}

TEST(MaterialOutline, PathHelpers) {
    Path::Subpath a;
    a.moveTo({0, 0});
    a.lineTo({10, 0});
    a.lineTo({10, 10});
    a.lineTo({0, 10});
    a.close();
    // The copy spans x from 5 to 15, so the union is 15 wide and the first square less the copy is
    // 5 wide, from 0 to 5.
    Path::Subpath b = Path::transformed({a}, Path::Affine{.tx = 5.0})[0];
    std::vector<Path::Subpath> const left{a};
    std::vector<Path::Subpath> const right{b};
    // Uniting with an empty list must hand back the other operand exactly, hence full equality and
    // not a comparison of bounds.
    EXPECT_EQ(Action::unite({}, right), right);
    EXPECT_EQ(Action::unite(left, {}), left);
    EXPECT_NEAR(Path::bounds(Action::unite(left, right)).width(), 15.0, 1e-9);
    EXPECT_NEAR(Path::bounds(Action::subtract(left, right)).width(), 5.0, 1e-9);
    EXPECT_TRUE(Action::subtract({}, right).empty());

    Data::GeometryPath path;
    path.unserialise("M 1 2 L 3 4 Z");
    Path::Subpath const s = Action::subpathOf(path.subpaths[0]);
    EXPECT_EQ(s.commands, "MLZ");
    EXPECT_EQ(s.points, path.subpaths[0].vertices);
    EXPECT_EQ(s.segments, path.subpaths[0].segments);
    Data::GeometryPath const moved =
        Action::transformed(path, TarvoCore::Foundation::Math::Matrix::translation(Math::double3{10.0, 0.0, 0.0}));
    EXPECT_EQ(moved.serialise(), "M 11 2 L 13 4 Z");
    // Moving a path changes its points but keeps its identity.
    EXPECT_EQ(moved.key, path.key);
}

} // namespace
