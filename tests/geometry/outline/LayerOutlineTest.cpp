/*
 * Checks how page layers become outlines, both in unit space, where a layer's box runs from (0, 0)
 * to (1, 1), and in the parent's space after scale, rotation and translation. Most tests build a
 * layer with a helper, ask for its outline and judge the result by its serialised text, area,
 * bounds or command letters, since shape outlines get a new key on each call. The later tests take
 * the conversions on their own: subpaths into a geometry path, a geometry path into views on its
 * points, and a client number into an outline space. The tests share one constant document and
 * otherwise build their own data, so they can run in any order.
 */
#include "TarvoCore/geometry/outline/LayerOutline.hpp"

#include "OutlineTestSupport.hpp"

#include "TarvoCore/math/Matrix.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>

namespace {

using namespace OutlineTest;
namespace Action = TarvoCore::Action;
namespace Matrix = TarvoCore::Foundation::Math::Matrix;
using Action::OutlineSpace;
constexpr double pi = std::numbers::pi;

// Read by the tests but not changed. Its default width of 1920 is what equations see as w, so
// expected values such as 960 and the radius of 10 depend on that default.
Data::Document const document{};

// Unit space leaves the layer's translation and rotation out of the expected numbers. The size
// still matters, because corner radii are given in parent units and a zero size empties the
// outline.
std::optional<Data::GeometryPath> unitOutline(Data::PageLayer const& layer) {
    return Action::outlineOfLayer(layer, document, OutlineSpace::Unit);
}

TEST(LayerMatrix, RotatedLayerKeepsItsCentre) {
    // After the content, the arguments are width, height, rotation in degrees, then x and y. The
    // unrotated box starts at (10, 20), so its centre is (10 + 100, 20 + 50) = (110, 70), and
    // rotating about that centre must leave it there.
    Data::PageLayer const layer = layerOf(Data::PageRectangleShape{}, 200.0, 100.0, 90.0, 10.0, 20.0);
    Action::ExpressionSolver solver;
    Action::LayerMatrix const m = Action::layerMatrixOf(layer.transform, solver);
    Math::double2 const centre = Matrix::transformPoint(Math::double2{0.5, 0.5}, m);
    EXPECT_NEAR(centre[0], 110.0, 1e-9);
    EXPECT_NEAR(centre[1], 70.0, 1e-9);
    // The top-left corner (−100, −50) from the centre turns x towards +y.
    Math::double2 const corner = Matrix::transformPoint(Math::double2{0.0, 0.0}, m);
    // A quarter turn takes an offset (x, y) to (-y, x), so (-100, -50) becomes (50, -100), and
    // adding the centre (110, 70) gives (160, -30). A turn the other way would give (60, 170), so
    // this pins the direction, which the centre alone can't.
    EXPECT_NEAR(corner[0], 160.0, 1e-9);
    EXPECT_NEAR(corner[1], -30.0, 1e-9);
}

TEST(LayerMatrix, EquationsUseTheDocumentSize) {
    Data::PageLayer layer = layerOf(Data::PageRectangleShape{}, 1.0, 1.0);
    layer.transform.scale.x = Data::makeEquation("w / 2");
    Action::ExpressionSolver solver;
    // The matrix function evaluates with the solver it is handed, so the document's constants and
    // size go in first. With w = 1920, "w / 2" gives a scale of 960, which the unit point (1, 0)
    // then shows as its x.
    solver.setConstants(document.constantList, document.size);
    Action::LayerMatrix const m = Action::layerMatrixOf(layer.transform, solver);
    EXPECT_DOUBLE_EQ(Matrix::transformPoint(Math::double2{1.0, 0.0}, m)[0], 960.0);
}

// These kinds give no value at all in either space. That differs from a shape with nothing to
// draw, which gives a path without subpaths; callers can tell the two apart.
TEST(LayerOutline, KindsWithoutOutline) {
    Data::PageLayerContentVariant const contents[] = {
        Data::PageGroup{},        Data::PageMaskGroup{},    Data::PageVectorGroup{}, Data::PageLineGuide{},
        Data::PageRectangleGuide{}, Data::PageGridGuide{}, Data::PageTarvoInclude{}, Data::PageImageInclude{},
        Data::PageDistantLight{}, Data::PagePointLight{},   Data::PageIrradianceLight{},
    };
    for (Data::PageLayerContentVariant const& content : contents) {
        Data::PageLayer const layer = layerOf(content, 100.0, 50.0);
        // The variant index in the message tells which entry of the list failed.
        EXPECT_FALSE(Action::outlineOfLayer(layer, document, OutlineSpace::Unit)) << content.index();
        EXPECT_FALSE(Action::outlineOfLayer(layer, document, OutlineSpace::Transformed)) << content.index();
    }
}

TEST(LayerOutline, PathLayerIsCopiedOrMapped) {
    Data::PagePathShape shape;
    shape.path.unserialise("M 0 0 L 1 0 L 1 1 Z");
    Data::PageLayer const layer = layerOf(shape, 100.0, 50.0, 0.0, 10.0, 20.0);
    std::optional<Data::GeometryPath> const unit = unitOutline(layer);
    ASSERT_TRUE(unit);
    EXPECT_EQ(*unit, shape.path);
    std::optional<Data::GeometryPath> const moved = Action::outlineOfLayer(layer, document, OutlineSpace::Transformed);
    ASSERT_TRUE(moved);
    // A path layer's outline keeps the key of its source path even when its points are mapped.
    // Here (1, 1) goes to (100 + 10, 50 + 20) = (110, 70).
    EXPECT_EQ(moved->key, shape.path.key);
    EXPECT_EQ(moved->serialise(), "M 10 20 L 110 20 110 70 Z");
}

TEST(LayerOutline, SharpRectangleIsTheUnitSquare) {
    std::optional<Data::GeometryPath> const o = unitOutline(layerOf(Data::PageRectangleShape{}, 100.0, 50.0));
    ASSERT_TRUE(o);
    ASSERT_EQ(o->subpaths.size(), 1u);
    // Top left, top right, bottom right, bottom left, and the closing side
    // drawn explicitly, since the last corner lies away from the first.
    EXPECT_EQ(o->serialise(), "M 0 0 L 1 0 1 1 0 1 0 0 Z");
    // Two equal layers still get different keys, so a key can't serve to compare the outlines of
    // shapes by content.
    EXPECT_NE(o->key, unitOutline(layerOf(Data::PageRectangleShape{}, 100.0, 50.0))->key);
}

// Angles run clockwise from straight up and are measured in unit space, not in the layer's
// proportions. The sector from 315 to 45 is the triangle (0.5, 0.5), (0, 0), (1, 0) with area
// 0.25, although the layer is 100 by 50; 45 degrees measured in parent units would give 0.125. An
// end below the start wraps past the top, a span of 720 counts as one whole turn, and equal angles
// leave nothing.
TEST(LayerOutline, AnglesCutShapesToTheirSector) {
    struct Case {
        const char* name;
        double start;
        double end;
        double area; // in unit space
    } const cases[] = {
        {"right half", 0.0, 180.0, 0.5}, {"whole turn twice", 0.0, 720.0, 1.0}, {"nothing", 40.0, 40.0, 0.0},
        {"top-left quarter", 270.0, 360.0, 0.25}, {"wrapping", 315.0, 45.0, 0.25},
    };
    for (Case const& c : cases) {
        Data::PageRectangleShape shape;
        shape.startAngle = Data::makeExpression(c.start);
        shape.endAngle = Data::makeExpression(c.end);
        std::optional<Data::GeometryPath> const o = unitOutline(layerOf(shape, 100.0, 50.0));
        ASSERT_TRUE(o) << c.name;
        EXPECT_NEAR(areaOf(*o), c.area, 1e-9) << c.name;
        if (c.area == 0.0) {
            // An area of zero could also come from a degenerate contour, so the path must hold no
            // subpaths at all.
            EXPECT_TRUE(o->subpaths.empty()) << c.name;
        }
    }
    Data::PageSuperellipseShape ellipse;
    ellipse.endAngle = Data::makeExpression(180.0);
    std::optional<Data::GeometryPath> const half = unitOutline(layerOf(ellipse, 100.0, 50.0));
    ASSERT_TRUE(half);
    // The bounds come as smallest x, smallest y, largest x, largest y. From 0 to 180 degrees only
    // the right half remains, so x starts at 0.5 while y keeps its full range.
    Math::double4 const b = boundsOf(*half);
    EXPECT_NEAR(b[0], 0.5, 1e-9);
    EXPECT_NEAR(b[1], 0.0, 1e-9);
    EXPECT_NEAR(b[2], 1.0, 1e-9);
    EXPECT_NEAR(b[3], 1.0, 1e-9);
}

TEST(LayerOutline, ExponentsAreClamped) {
    auto outline = [](double exponent) {
        Data::PageSuperellipseShape shape;
        shape.exponent = Data::makeExpression(exponent);
        // Compares the text and not the paths themselves, since the keys would differ between any
        // two calls.
        return unitOutline(layerOf(shape, 100.0, 100.0))->serialise();
    };
    EXPECT_EQ(outline(0.0), outline(0.05));
    EXPECT_EQ(outline(-3.0), outline(0.05));
    EXPECT_EQ(outline(5000.0), outline(1000.0));
    // Guards against a clamp so tight that ordinary exponents would collapse into one outline.
    EXPECT_NE(outline(3.0), outline(4.0));
}

TEST(LayerOutline, ZeroScaleGivesAnEmptyPathForShapesAndText) {
    Data::PageLayerContentVariant const contents[] = {Data::PageRectangleShape{}, Data::PageSuperellipseShape{},
                                                      Data::PagePolygonShape{}, Data::PageStarShape{},
                                                      Data::PageTextShape{}};
    for (Data::PageLayerContentVariant const& content : contents) {
        // One zero side is enough to empty the outline, so width and height are tried separately.
        // The result must still hold a value, unlike the kinds without an outline.
        for (auto [w, h] : {std::pair{0.0, 50.0}, std::pair{50.0, 0.0}}) {
            std::optional<Data::GeometryPath> const o = unitOutline(layerOf(content, w, h));
            ASSERT_TRUE(o) << content.index();
            EXPECT_TRUE(o->subpaths.empty()) << content.index();
        }
    }
}

TEST(LayerOutline, TextGivesItsGlyphOutlines) {
    Data::PageTextShape text;
    text.mediaType = TarvoCore::Enum::MediaType::UTF8;
    text.text = Data::CDATA("Tarvo");
    std::optional<Data::GeometryPath> const o = unitOutline(layerOf(text, 100.0, 50.0));
    ASSERT_TRUE(o);
    // Only the presence of contours is checked, so the test doesn't depend on the exact glyph
    // shapes.
    EXPECT_FALSE(o->subpaths.empty());
}

// Every shape's area in parent units against its closed form.
TEST(LayerOutline, AreasMatchClosedForms) {
    // Area of |x/rx|^n + |y/ry|^n = 1. For n = 2 the gamma terms give pi / 4, hence pi * rx * ry;
    // for n = 1 they give 1 / 2, hence the diamond's 2 * rx * ry.
    auto superellipse = [](double n, double rx, double ry) {
        return 4.0 * std::tgamma(1.0 + 1.0 / n) * std::tgamma(1.0 + 1.0 / n) / std::tgamma(1.0 + 2.0 / n) * rx * ry;
    };
    // n triangles from the centre, each with two sides r and the angle 2 * pi / n between them.
    // The radius is half the layer's size: the corners lie on the circle inscribed in the box, and
    // the polygon isn't stretched to fill it.
    auto ngon = [](double n, double r) { return n / 2.0 * r * r * std::sin(2.0 * pi / n); };
    auto rounded = [](double r) {
        Data::PageRectangleShape s;
        s.topLeftRadius = Data::makeExpression(r);
        s.topRightRadius = Data::makeExpression(r);
        s.bottomLeftRadius = Data::makeExpression(r);
        s.bottomRightRadius = Data::makeExpression(r);
        return s;
    };
    auto ellipse = [](double n) {
        Data::PageSuperellipseShape s;
        s.exponent = Data::makeExpression(n);
        return s;
    };
    auto polygon = [](double n) {
        Data::PagePolygonShape s;
        s.points = Data::makeExpression(n);
        return s;
    };
    struct Case {
        const char* name;
        Data::PageLayerContentVariant content;
        double w;
        double h;
        double area;
        // Relative to the expected area. Straight-sided shapes must match to rounding error at
        // 1e-12, while curved ones get more room because their curves only approximate the true
        // outline.
        double relativeTolerance;
    } const cases[] = {
        {"rectangle", Data::PageRectangleShape{}, 200.0, 100.0, 200.0 * 100.0, 1e-12},
        {"rounded rectangle", rounded(20.0), 200.0, 100.0, 200.0 * 100.0 - (4.0 - pi) * 400.0, 3e-5},
        {"rounded square, full radius", rounded(50.0), 100.0, 100.0, pi * 2500.0, 1e-3},
        {"triangle", polygon(3.0), 200.0, 200.0, ngon(3.0, 100.0), 1e-12},
        {"pentagon", polygon(5.0), 200.0, 200.0, ngon(5.0, 100.0), 1e-12},
        {"hexagon, wide", polygon(6.0), 400.0, 200.0, 2.0 * ngon(6.0, 100.0), 1e-12},
        {"2.6 points count as 2, a triangle", polygon(2.6), 200.0, 200.0, ngon(3.0, 100.0), 1e-12},
        {"circle", ellipse(2.0), 200.0, 100.0, superellipse(2.0, 100.0, 50.0), 1e-3},
        {"squircle", ellipse(4.0), 200.0, 100.0, superellipse(4.0, 100.0, 50.0), 1e-3},
        {"diamond", ellipse(1.0), 200.0, 200.0, superellipse(1.0, 100.0, 100.0), 1e-3},
        {"astroid-like", ellipse(0.7), 200.0, 200.0, superellipse(0.7, 100.0, 100.0), 1e-2},
        {"near box", ellipse(10.0), 200.0, 200.0, superellipse(10.0, 100.0, 100.0), 1e-3},
    };
    for (Case const& c : cases) {
        // The rotation by 30 degrees and the shift by (5, 7) must not change an area, so the
        // closed forms need only the width and height.
        std::optional<Data::GeometryPath> const o =
            Action::outlineOfLayer(layerOf(c.content, c.w, c.h, 30.0, 5.0, 7.0), document, OutlineSpace::Transformed);
        ASSERT_TRUE(o) << c.name;
        EXPECT_NEAR(areaOf(*o), c.area, c.area * c.relativeTolerance) << c.name;
    }
}

TEST(LayerOutline, StarPointsUpAndSectorsFollowTheScreenClock) {
    Data::PageStarShape star; // 5 points, ratio 0.618034
    std::optional<Data::GeometryPath> const o = unitOutline(layerOf(star, 100.0, 100.0));
    ASSERT_TRUE(o);
    ASSERT_EQ(o->subpaths.size(), 1u);
    // Ten corners, the last side back to the top drawn explicitly.
    EXPECT_EQ(letters(o->subpaths[0]), "MLLLLLLLLLLZ");
    EXPECT_NEAR(o->subpaths[0].vertices[0][0], 0.5, 1e-12);
    EXPECT_NEAR(o->subpaths[0].vertices[0][1], 0.0, 1e-12);
    // From 0 to 90 degrees: the part between straight up and the right.
    star.endAngle = Data::makeExpression(90.0);
    Math::double4 const b = boundsOf(*unitOutline(layerOf(star, 100.0, 100.0)));
    EXPECT_NEAR(b[0], 0.5, 1e-9);
    EXPECT_NEAR(b[1], 0.0, 1e-9);
    EXPECT_LE(b[3], 0.5 + 1e-9);
    // The star's second point lies at 72 degrees, at x = 0.5 + 0.5 * sin(72°), about 0.976, so it
    // must survive the cut. A sector turning the other way would stay left of 0.5.
    EXPECT_GT(b[2], 0.9);
}

TEST(LayerOutline, RadiiComeFromEquations) {
    Data::PageRectangleShape byEquation;
    byEquation.topLeftRadius = Data::makeEquation("w / 192"); // 10 for a 1920-wide document
    Data::PageRectangleShape byValue;
    byValue.topLeftRadius = Data::makeExpression(10.0);
    // No solver is passed here: the outline function itself has to make the document's size known
    // to equations.
    EXPECT_EQ(unitOutline(layerOf(byEquation, 100.0, 50.0))->serialise(),
              unitOutline(layerOf(byValue, 100.0, 50.0))->serialise());
    Data::PageRectangleShape broken;
    broken.topLeftRadius = Data::makeEquation("nosuchname * 3");
    // An equation that can't be solved counts as a radius of 0, so the outline is the plain sharp
    // rectangle and not a missing value.
    EXPECT_EQ(unitOutline(layerOf(broken, 100.0, 50.0))->serialise(), "M 0 0 L 1 0 1 1 0 1 0 0 Z");
}

// Values a file may hold, extreme ones included: outlines never fail and
// never hold a point that is not finite.
TEST(LayerOutline, ExtremeValuesGiveFiniteOutlines) {
    double const inf = std::numeric_limits<double>::infinity();
    double const values[] = {0.0, -1.0, 1.0, 3.0, 7.5, 250.0, -720.0, 1e9, 1e300, -1e300, inf, -inf, NAN, 1e-300};
    // The fixed seed makes the sequence of cases repeat, so a case number in a failure message
    // leads back to the same input. Adding a value or moving a pick changes the cases that follow.
    std::mt19937 random(20261218);
    auto pick = [&] { return Data::makeExpression(values[random() % std::size(values)]); };
    // Inner ratios of 0 or below make stars of zero-width spikes, which the
    // boolean cut is slow to clean up for many points; they have a test of
    // their own.
    double const ratios[] = {0.3, 0.7, 1.0, 3.0, 1e300, inf, NAN};
    auto pickRatio = [&] { return Data::makeExpression(ratios[random() % std::size(ratios)]); };
    // Taking i modulo 4 gives each of the four shapes 100 cases.
    for (int i = 0; i < 400; ++i) {
        Data::PageLayerContentVariant content;
        switch (i % 4) {
        case 0:
            content = Data::PageRectangleShape{.topLeftRadius = pick(), .topRightRadius = pick(),
                                               .bottomLeftRadius = pick(), .bottomRightRadius = pick(),
                                               .cornerExponent = pick(), .startAngle = pick(), .endAngle = pick()};
            break;
        case 1:
            content = Data::PageSuperellipseShape{.exponent = pick(), .startAngle = pick(), .endAngle = pick()};
            break;
        case 2:
            content = Data::PagePolygonShape{.points = pick(), .cornerRadius = pick(), .startAngle = pick(),
                                             .endAngle = pick()};
            break;
        default:
            content = Data::PageStarShape{.points = pick(), .incircleRadius = pickRatio(), .cornerRadius = pick(),
                                          .wedgeRadius = pick(), .startAngle = pick(), .endAngle = pick()};
            break;
        }
        Data::PageLayer layer;
        layer.content = content;
        layer.transform.scale.x = pick();
        layer.transform.scale.y = pick();
        layer.transform.centerRotate.angle = pick();
        std::optional<Data::GeometryPath> const o = Action::outlineOfLayer(layer, document, OutlineSpace::Unit);
        // Even NaN or infinite sizes must give a value; an empty path is accepted, since the loops
        // below then have nothing to check.
        ASSERT_TRUE(o) << "case " << i;
        for (Data::GeometrySubpath const& s : o->subpaths) {
            for (Path::Point const& p : s.vertices) {
                ASSERT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1])) << "case " << i << ": " << o->serialise();
            }
        }
    }
}

TEST(LayerOutline, StarWithoutInnerRadiusHasNoArea) {
    // A ratio of 0 puts the inner corners on the centre, so each spike folds onto itself and
    // encloses nothing. A negative ratio must behave likewise and not open the star up on the
    // opposite side. The end of 120 degrees sends the same spikes through the sector cut.
    for (double ratio : {0.0, -2.0}) {
        Data::PageStarShape star;
        star.incircleRadius = Data::makeExpression(ratio);
        for (double end : {360.0, 120.0}) {
            star.endAngle = Data::makeExpression(end);
            std::optional<Data::GeometryPath> const o = unitOutline(layerOf(star, 100.0, 100.0));
            ASSERT_TRUE(o);
            EXPECT_NEAR(areaOf(*o), 0.0, 1e-12) << ratio << " " << end;
        }
    }
}

TEST(GeometryPathOf, ConvertsElementsAndClosesGaps) {
    Path::Subpath open;
    open.moveTo({0, 0});
    open.lineTo({10, 0});
    Path::Point const controls[] = {{10, 5}, {5, 10}, {0, 10}};
    open.curveTo(controls, 'C');
    // Copied before closing, so the two subpaths differ only in being closed.
    Path::Subpath closedApart = open;
    closedApart.close();
    Path::Subpath empty;
    Data::GeometryPath const p = Action::geometryPathOf({open, empty, closedApart});
    // Three subpaths go in and two come out, as the empty one is dropped.
    ASSERT_EQ(p.subpaths.size(), 2u);
    EXPECT_EQ(letters(p.subpaths[0]), "MLC");
    // One point for the move, one for the line and three for the cubic curve.
    EXPECT_EQ(p.subpaths[0].vertices.size(), 5u);
    // The closed one ends at (0, 10), away from its start: a closing line.
    EXPECT_EQ(letters(p.subpaths[1]), "MLCLZ");
    EXPECT_EQ(p.subpaths[1].vertices.back(), (Path::Point{0, 0}));
}

TEST(GeometryPathOf, SkipsRangesOutsideThePoints) {
    Path::Subpath bad;
    bad.moveTo({0, 0});
    bad.lineTo({1, 0});
    bad.lineTo({1, 1});
    // Segment 0 belongs to the move, so this breaks the line to (1, 0): its range reaches far past
    // the three points there are. Only that element is left out, and the line to (1, 1) follows
    // the move directly.
    bad.segments[1] = Path::PointRange{0, 99};
    Data::GeometryPath const p = Action::geometryPathOf({bad});
    ASSERT_EQ(p.subpaths.size(), 1u);
    EXPECT_EQ(p.serialise(), "M 0 0 L 1 1");
}

TEST(GeometryPathOf, EmptyListsGiveFreshKeys) {
    Data::GeometryPath const a = Action::geometryPathOf({});
    Data::GeometryPath const b = Action::geometryPathOf({});
    EXPECT_TRUE(a.subpaths.empty());
    // The key is new for each call even when there is no content to tell the paths apart.
    EXPECT_NE(a.key, b.key);
}

TEST(PathInputOf, ViewsThePathInPlace) {
    Data::GeometryPath path;
    path.unserialise("M 0 0 L 4 0 L 4 4 Z M 10 10 L 11 10 L 11 11 Z");
    Path::PathInput const in = Action::pathInputOf(path);
    ASSERT_EQ(in.views.size(), 2u);
    EXPECT_EQ(in.storage, nullptr);
    // The same address proves that the points aren't copied. The views therefore hold only while
    // the path lives and its vertices stay where they are.
    EXPECT_EQ(in.views[1].points.data(), path.subpaths[1].vertices.data());
    EXPECT_EQ(in.views[0].commands.size(), path.subpaths[0].commands.size());
    EXPECT_TRUE(Action::pathInputOf(Data::GeometryPath{}).views.empty());
}

TEST(OutlineSpace, ClientValues) {
    EXPECT_EQ(Action::outlineSpaceFromClient(1), OutlineSpace::Transformed);
    EXPECT_EQ(Action::outlineSpaceFromClient(0), OutlineSpace::Unit);
    // A number without a meaning of its own falls back to unit space instead of failing.
    EXPECT_EQ(Action::outlineSpaceFromClient(7), OutlineSpace::Unit);
}

} // namespace
