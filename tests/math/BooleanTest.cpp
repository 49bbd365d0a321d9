/*
 * Compares the results of path set operations with facts found another way: hand-computed areas
 * and segment counts, area identities, and a pointwise truth taken from the winding numbers of the
 * raw inputs. Helpers turn subpaths into operands, and the output is read back as contours for
 * signed area, winding and distance to the outline. Small fixed shapes come first, then seeded
 * random operands, scaled and shifted copies, stroke-like piles of pieces and outlines of
 * thousands of vertices. The sampled tests skip points close to an input outline, where snapping
 * may move an edge across them.
 */
#include "TarvoCore/math/Boolean.hpp"

#include "TarvoCore/math/CurveQueries.hpp"

#include "PathTestShapes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace Path = TarvoCore::Foundation::Path;
namespace Boolean = Path::Boolean;
using Path::FillRule;
using Path::Point;
using Path::Subpath;
using PathTest::circle;
using PathTest::polygon;

// With x0 < x1 and y0 < y1 the corners run counter-clockwise (y up), which gives winding +1 and a
// positive area. Tests that use the Positive rule depend on this direction. Equal coordinates give
// a flat square or a single point.
Subpath square(double x0, double y0, double x1, double y1) {
    return polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

// The list is taken by value and moved into the operand, so a caller can keep its own copy for
// later winding checks. The default rule is even-odd, so a test where one operand overlaps itself
// has to choose its rule with care.
Boolean::Operand operand(std::vector<Subpath> subpaths, FillRule rule = FillRule::EvenOdd) {
    return Boolean::Operand{Path::PathInput(std::move(subpaths)), rule};
}

// Contour areas are signed, so a hole subtracts by itself: a 4×4 outline with a 2×2 hole gives 16
// + (−4) = 12. On raw input a part wound twice also counts twice, which is why the area identities
// below use merged operands.
double areaOf(std::vector<Subpath> const& subpaths) {
    double a = 0.0;
    for (Path::Contour const& c : Path::contoursOf(subpaths)) {
        a += c.area();
    }
    return a;
}

// Sums over all contours, so a point in a hole gets 1 − 1 = 0, the same as a point outside.
int windingOf(std::vector<Subpath> const& subpaths, Point const& p) {
    return Path::windingNumber(Path::contoursOf(subpaths), p);
}

// Distance from a point to the nearest boundary of the subpaths.
double clearance(std::vector<Subpath> const& subpaths, Point const& p) {
    // Without edges the distance stays infinite, so an empty list does not cause any sample to be
    // skipped.
    double best = std::numeric_limits<double>::infinity();
    for (Path::Contour const& c : Path::contoursOf(subpaths)) {
        for (Path::Edge const& e : c.edges) {
            best = std::min(best, e.curve.nearest(p).second);
        }
    }
    return best;
}

std::string describe(std::vector<Subpath> const& subpaths) {
    // Seventeen significant digits are enough to read a double back unchanged, so a failing shape
    // can be rebuilt exactly from the message.
    std::ostringstream out;
    out.precision(17);
    for (Subpath const& s : subpaths) {
        for (std::size_t i = 0; i < s.segments.size(); ++i) {
            out << s.commands[i];
            // A segment owns the half-open range [begin, end) of the shared point array, and
            // commands[i] is the letter of segments[i]. An empty range prints the letter alone.
            for (std::uint32_t k = s.segments[i].begin; k < s.segments[i].end; ++k) {
                out << ' ' << s.points[k][0] << ',' << s.points[k][1];
            }
            out << ' ';
        }
        out << '\n';
    }
    return out.str();
}

// Defaults shared by the tests. The result repeats the tag of its options, so the checks for tag 1
// depend on the default tag.
Boolean::Options const options{};

TEST(Boolean, OperationsOnTwoOverlappingSquares) {
    // [0,2]² and [1,3]²: areas 4 each, overlap 1.
    struct Case {
        Boolean::Operation operation;
        double area;
        std::size_t subpaths;
    };
    // Union is 4 + 4 − 1 = 7, subtraction 4 − 1 = 3 and exclusion 7 − 1 = 6, the last as two
    // L-shaped pieces. The value 7 is none of the four operations and is expected to act as Unite.
    Case const cases[] = {
        {Boolean::Operation::Unite, 7.0, 1},
        {Boolean::Operation::Intersect, 1.0, 1},
        {Boolean::Operation::Subtract, 3.0, 1},
        {Boolean::Operation::Exclude, 6.0, 2},
        {static_cast<Boolean::Operation>(7), 7.0, 1},
    };
    auto const a = operand({square(0, 0, 2, 2)});
    auto const b = operand({square(1, 1, 3, 3)});
    for (Case const& c : cases) {
        Boolean::Result const r = Boolean::apply(a, b, c.operation, options);
        SCOPED_TRACE(static_cast<int>(c.operation));
        EXPECT_NEAR(areaOf(r.subpaths), c.area, 1e-12) << describe(r.subpaths);
        EXPECT_EQ(r.subpaths.size(), c.subpaths);
        EXPECT_TRUE(r.valid);
        EXPECT_EQ(r.tag, 1);
        // Four edges come from each square, and the outlines cross at (2, 1) and (1, 2).
        EXPECT_EQ(r.inputEdges, 8u);
        EXPECT_EQ(r.crossingCount, 2u);
    }
    Boolean::Result const both = Boolean::apply(a, b, Boolean::Operation::Intersect, options);
    ASSERT_EQ(both.subpaths.size(), 1u);
    // The intersection is the unit square [1,2]², exactly.
    EXPECT_EQ(windingOf(both.subpaths, {1.5, 1.5}), 1);
    EXPECT_EQ(windingOf(both.subpaths, {0.5, 0.5}), 0);
    EXPECT_EQ(both.outputSegments, 3u); // the closing line is the "Z"
}

// The common edge x = 1 has to vanish, and the halves of the top and bottom sides have to join
// into single lines. If they did not join, (1, 0) and (1, 1) would remain as vertices and the
// outline would have six edges.
TEST(Boolean, SquaresSharingAnEdgeUniteIntoFourLines) {
    auto const a = operand({square(0, 0, 1, 1)});
    auto const b = operand({square(1, 0, 2, 1)});
    Boolean::Result const r = Boolean::apply(a, b, Boolean::Operation::Unite, options);
    ASSERT_EQ(r.subpaths.size(), 1u) << describe(r.subpaths);
    // Four lines: three drawn and the closing one.
    EXPECT_EQ(r.subpaths[0].commands, "MLLLZ");
    EXPECT_EQ(r.outputSegments, 3u);
    ASSERT_EQ(Path::contoursOf(r.subpaths).size(), 1u);
    EXPECT_EQ(Path::contoursOf(r.subpaths)[0].edges.size(), 4u);
    EXPECT_NEAR(areaOf(r.subpaths), 2.0, 1e-15);
    // The comparison is exact: the remaining corners must keep the input's coordinates, and an x
    // of 1 would reveal a leftover joint.
    for (Point const& p : r.subpaths[0].points) {
        EXPECT_TRUE(p[0] == 0.0 || p[0] == 2.0) << p[0];
        EXPECT_TRUE(p[1] == 0.0 || p[1] == 1.0) << p[1];
    }
}

TEST(Boolean, SquareDrawnTwiceUnderEachFillRule) {
    struct Case {
        FillRule rule;
        double area;
    };
    // The winding inside is 2. That is even, so even-odd leaves nothing, while the other two rules
    // keep the square once with area 1.
    Case const cases[] = {{FillRule::EvenOdd, 0.0}, {FillRule::NonZero, 1.0}, {FillRule::Positive, 1.0}};
    for (Case const& c : cases) {
        auto const twice = operand({square(0, 0, 1, 1), square(0, 0, 1, 1)}, c.rule);
        Boolean::Result const r = Boolean::merge(twice, options);
        EXPECT_NEAR(areaOf(r.subpaths), c.area, 1e-15) << static_cast<int>(c.rule);
        EXPECT_EQ(r.subpaths.size(), c.area > 0 ? 1u : 0u);
    }
}

TEST(Boolean, FigureEightCoversBothLobesAsOuterContours) {
    // One subpath crossing itself at (1, 1): winding +1 in one lobe, −1 in the other.
    auto const eight = polygon({{0, 0}, {2, 2}, {2, 0}, {0, 2}});
    for (FillRule const rule : {FillRule::NonZero, FillRule::EvenOdd}) {
        Boolean::Result const r = Boolean::merge(operand({eight}, rule), options);
        ASSERT_EQ(r.subpaths.size(), 2u) << describe(r.subpaths);
        for (Subpath const& s : r.subpaths) {
            // Both areas must be +1, so the lobe that winds −1 in the input has to come out with
            // its direction turned round.
            EXPECT_NEAR(areaOf({s}), 1.0, 1e-12);
        }
    }
    // Positive accepts windings above zero, which drops the right lobe.
    Boolean::Result const positive = Boolean::merge(operand({eight}, FillRule::Positive), options);
    EXPECT_EQ(positive.subpaths.size(), 1u);
}

TEST(Boolean, SubtractConcentricSquareLeavesAHole) {
    auto const outer = operand({square(0, 0, 4, 4)});
    auto const inner = operand({square(1, 1, 3, 3)});
    Boolean::Result const r = Boolean::apply(outer, inner, Boolean::Operation::Subtract, options);
    ASSERT_EQ(r.subpaths.size(), 2u);
    // The order of the two contours is left open. A product of −64 together with the sum of 12
    // below fits just the pair 16 and −4, so one contour is the outer square and the other is the
    // hole.
    EXPECT_NEAR(areaOf({r.subpaths[0]}) * areaOf({r.subpaths[1]}), 16.0 * -4.0, 1e-12);
    EXPECT_NEAR(areaOf(r.subpaths), 12.0, 1e-12);
    EXPECT_EQ(windingOf(r.subpaths, {2, 2}), 0);
    EXPECT_EQ(windingOf(r.subpaths, {0.5, 2}), 1);
}

TEST(Boolean, FoldIgnoresFirstModeAndUnknownModes) {
    auto const a = operand({square(0, 0, 2, 2)});
    auto const b = operand({square(1, 1, 3, 3)});
    // If the first mode counted, intersecting an empty start with a would give nothing, and
    // uniting b would then end at area 4. The expected 7 shows that the first layer is taken as it
    // is.
    Boolean::Layer const layers[] = {{a, Boolean::Mode::Intersect}, {b, Boolean::Mode::Unite}};
    EXPECT_NEAR(areaOf(Boolean::fold(layers, options).subpaths), 7.0, 1e-12);
    // Here an unknown mode skips its layer, so the area of a stays 4. This differs from apply,
    // where an unknown operation acts as Unite.
    Boolean::Layer const ignored[] = {{a, Boolean::Mode::Unite}, {b, static_cast<Boolean::Mode>(9)}};
    EXPECT_NEAR(areaOf(Boolean::fold(ignored, options).subpaths), 4.0, 1e-12);
    // Folding no layers counts as a valid, empty result and still carries the tag of the options.
    Boolean::Result const none = Boolean::fold({}, options);
    EXPECT_TRUE(none.subpaths.empty());
    EXPECT_TRUE(none.valid);
    EXPECT_EQ(none.tag, 1);
    EXPECT_EQ(none.inputEdges, 0u);
}

TEST(Boolean, EmptyOperandLeavesTheOtherOne) {
    auto const a = operand({square(0, 0, 2, 2)});
    // The first polygon is one repeated point, the second runs from (0, 0) to (1, 1) and back.
    // Neither encloses any area, but the second passes through the interior of a and must not
    // leave a cut or an extra vertex there.
    auto const degenerate = operand({polygon({{5, 5}, {5, 5}, {5, 5}}), polygon({{0, 0}, {1, 1}})});
    Boolean::Result const r = Boolean::apply(a, degenerate, Boolean::Operation::Subtract, options);
    ASSERT_EQ(r.subpaths.size(), 1u);
    EXPECT_EQ(r.subpaths[0].commands, "MLLLZ");
    EXPECT_EQ(areaOf(r.subpaths), 4.0);
}

TEST(Boolean, OpenSubpathsAreFilledAsIfClosed) {
    Subpath open;
    open.moveTo({0, 0});
    open.lineTo({2, 0});
    open.lineTo({2, 2});
    // The operation supplies the missing line from (2, 2) to (0, 0). Two drawn edges and one
    // forced closure make three input edges, around a triangle of area 2 · 2 / 2 = 2.
    Boolean::Result const r = Boolean::merge(operand({open}, FillRule::NonZero), options);
    ASSERT_EQ(r.subpaths.size(), 1u);
    EXPECT_NEAR(areaOf(r.subpaths), 2.0, 1e-15);
    EXPECT_EQ(r.resolveReport.forcedClosures, 1u);
    EXPECT_EQ(r.inputEdges, 3u);
}

TEST(Boolean, CirclesKeepTheirCurves) {
    auto const a = operand({circle({0, 0}, 1)});
    auto const b = operand({circle({1, 0}, 1)});
    // The lens is 2·acos(1/2) − √3/2 ≈ 2.0944 − 0.8660 = 1.2284, so the union should come to about
    // 6.2832 − 1.2284 = 5.0548.
    double const lens = 2.0 * std::acos(0.5) - 0.5 * std::sqrt(3.0); // r = 1, d = 1
    double const disc = std::numbers::pi;
    double const tolerance = 2e-3; // the four-cubic circle is not exact
    Boolean::Result const u = Boolean::apply(a, b, Boolean::Operation::Unite, options);
    Boolean::Result const i = Boolean::apply(a, b, Boolean::Operation::Intersect, options);
    Boolean::Result const s = Boolean::apply(a, b, Boolean::Operation::Subtract, options);
    EXPECT_NEAR(areaOf(u.subpaths), 2 * disc - lens, tolerance);
    EXPECT_NEAR(areaOf(i.subpaths), lens, tolerance);
    EXPECT_NEAR(areaOf(s.subpaths), disc - lens, tolerance);
    ASSERT_EQ(u.subpaths.size(), 1u);
    EXPECT_EQ(u.crossingCount, 2u);
    // An 'L' would mean that an arc was flattened into lines. The union has to consist of curve
    // pieces cut at the two crossings.
    EXPECT_EQ(u.subpaths[0].commands.find('L'), std::string::npos) << u.subpaths[0].commands;
}

TEST(Boolean, DivideOverlappingCircles) {
    std::vector<Boolean::Operand> const ops{operand({circle({0, 0}, 1)}), operand({circle({1, 0}, 1)})};
    Boolean::DivideResult const d = Boolean::divide(ops, options);
    ASSERT_EQ(d.regions.size(), 3u);
    // The discs form three regions: the first disc alone, the second alone, and both. Counting the
    // covering operands of each region keeps the check independent of the order in which regions
    // are returned.
    int single = 0;
    int both = 0;
    for (Boolean::Region const& r : d.regions) {
        ASSERT_EQ(r.covers.size(), 2u);
        int const n = int(r.covers[0]) + int(r.covers[1]);
        single += n == 1;
        both += n == 2;
        EXPECT_GT(areaOf(r.subpaths), 0.0);
    }
    EXPECT_EQ(single, 2);
    EXPECT_EQ(both, 1);
}

TEST(Boolean, DegenerateInputsNeverCrash) {
    double const nan = std::numeric_limits<double>::quiet_NaN();
    double const inf = std::numeric_limits<double>::infinity();
    struct Case {
        std::vector<Subpath> a;
        std::vector<Subpath> b;
        // Zero switches off the area comparison for the row; the result must then just be valid
        // and its area not NaN.
        double unionArea;
    };
    // A polygon with a NaN or infinite corner is expected to add nothing to the unit square. With
    // sides of 1e300 the area would be about 1e600, which overflows a double, and with 1e-300 it
    // underflows to 0, so those rows give no figure to compare.
    Case const cases[] = {
        {{square(0, 0, 1, 1)}, {polygon({{nan, 0}, {1, 1}, {0, 1}})}, 1.0},
        {{square(0, 0, 1, 1)}, {polygon({{inf, 0}, {1, 1}, {0, 1}})}, 1.0},
        {{square(0, 0, 1, 1)}, {polygon({{0, 0}, {0, 0}, {1, 1}, {1, 1}})}, 1.0},
        {{square(0, 0, 0, 1)}, {square(2, 2, 2, 2)}, 0.0},
        {{square(0, 0, 1e300, 1e300)}, {square(-1e300, -1e300, 1, 1)}, 0.0},
        {{square(0, 0, 1e-300, 1e-300)}, {square(5e-301, 5e-301, 2e-300, 2e-300)}, 0.0},
        {{}, {}, 0.0},
    };
    for (Case const& c : cases) {
        Boolean::Result const r = Boolean::apply(operand(c.a), operand(c.b), Boolean::Operation::Unite, options);
        EXPECT_TRUE(r.valid);
        double const area = areaOf(r.subpaths);
        if (c.unionArea != 0.0) {
            EXPECT_NEAR(area, c.unionArea, 1e-12) << describe(r.subpaths);
        }
        EXPECT_FALSE(std::isnan(area));
    }
    // Odd options: an explicit tolerance, and exponents at the ends of int32.
    struct OptionCase {
        Boolean::Options options;
        double area;
    };
    // The second and third rows differ in the exponent alone: its minimum makes the shape
    // disappear, its maximum keeps the full area of 7. An infinite tolerance also leaves nothing,
    // while a NaN tolerance still has to give 7.
    OptionCase const optionCases[] = {
        {Boolean::Options{7, 1e-3, 20, 16}, 7.0},
        {Boolean::Options{1, 0.0, std::numeric_limits<std::int32_t>::min(), 16}, 0.0},
        {Boolean::Options{1, 0.0, std::numeric_limits<std::int32_t>::max(), 16}, 7.0},
        {Boolean::Options{1, std::numeric_limits<double>::infinity(), 20, 16}, 0.0},
        {Boolean::Options{1, std::numeric_limits<double>::quiet_NaN(), 20, 16}, 7.0},
    };
    for (OptionCase const& c : optionCases) {
        Boolean::Result const r = Boolean::apply(operand({square(0, 0, 2, 2)}), operand({square(1, 1, 3, 3)}),
                                                 Boolean::Operation::Unite, c.options);
        EXPECT_NEAR(areaOf(r.subpaths), c.area, 1e-12);
        EXPECT_EQ(r.tag, c.options.tag);
    }
    // Huge and tiny coordinates keep their shape.
    Boolean::Result const huge = Boolean::apply(operand({square(0, 0, 2e300, 2e300)}),
                                                operand({square(1e300, 1e300, 3e300, 3e300)}),
                                                Boolean::Operation::Intersect, options);
    // Corners are checked instead of the area, because 1e300 · 1e300 does not fit in a double. The
    // overlap is [1e300, 2e300]², and its corners must match exactly.
    ASSERT_EQ(huge.subpaths.size(), 1u);
    EXPECT_EQ(huge.subpaths[0].commands, "MLLLZ");
    for (Point const& p : huge.subpaths[0].points) {
        EXPECT_TRUE(p[0] == 1e300 || p[0] == 2e300) << p[0];
        EXPECT_TRUE(p[1] == 1e300 || p[1] == 2e300) << p[1];
    }
    Boolean::Result const tiny = Boolean::apply(operand({square(0, 0, 2e-300, 2e-300)}),
                                                operand({square(1e-300, 1e-300, 3e-300, 3e-300)}),
                                                Boolean::Operation::Unite, options);
    ASSERT_EQ(tiny.subpaths.size(), 1u);
    // The union of two overlapping squares has eight sides, seven drawn and one closed by the "Z".
    // An area check would say nothing here, since the area underflows to 0.
    EXPECT_EQ(tiny.outputSegments, 7u);
}

// ---------------------------------------------------------------------------
// Property test: random operands of several kinds.

struct Random {
    // Each draw advances this engine, so a shape depends on the seed and on the number of draws
    // made before it. An added draw changes the inputs that follow.
    std::mt19937_64 engine;
    double uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(engine); }
    // Both ends are included, while uniform excludes its upper end. a must not exceed b, so most
    // has to be at least 3 in randomPolygon and at least 2 in randomCurves.
    int integer(int a, int b) { return std::uniform_int_distribution<int>(a, b)(engine); }

    // Grid corners are whole numbers from 0 to 4, which makes repeated points, collinear edges and
    // shared edges likely. The corners are not sorted around a centre, so an outline may cross
    // itself and wind either way.
    Subpath randomPolygon(bool grid, int most = 7) {
        int const n = integer(3, most);
        std::vector<Point> points;
        for (int i = 0; i < n; ++i) {
            if (grid) {
                points.push_back(Point{double(integer(0, 4)), double(integer(0, 4))});
            } else {
                points.push_back(Point{uniform(0, 4), uniform(0, 4)});
            }
        }
        return polygon(points);
    }

    // A curve starts where the previous one ended, so it is given just its control points and its
    // end: two points for 'Q', three for 'C'. The last end is random, so closing the outline needs
    // a straight edge back to the start.
    Subpath randomCurves(int most = 4) {
        int const n = integer(2, most);
        Subpath s;
        s.moveTo(Point{uniform(0, 4), uniform(0, 4)});
        for (int i = 0; i < n; ++i) {
            if (integer(0, 1) == 0) {
                Point const q[] = {{uniform(0, 4), uniform(0, 4)}, {uniform(0, 4), uniform(0, 4)}};
                s.curveTo(q, 'Q');
            } else {
                Point const q[] = {
                    {uniform(0, 4), uniform(0, 4)}, {uniform(0, 4), uniform(0, 4)}, {uniform(0, 4), uniform(0, 4)}};
                s.curveTo(q, 'C');
            }
        }
        s.close();
        return s;
    }

    // Callers pass kinds 0 to 8. Kinds 4 and 8 have no case of their own and take the default, so
    // grid squares come up twice as often as any other kind.
    std::vector<Subpath> randomOperand(int kind) {
        std::vector<Subpath> out;
        int const count = integer(1, 2);
        for (int i = 0; i < count; ++i) {
            switch (kind) {
            case 0:
                out.push_back(randomPolygon(false));
                break;
            case 1:
                out.push_back(randomPolygon(true));
                break;
            case 2:
                out.push_back(randomCurves());
                break;
            case 3: {
                // Grid corners moved by less than the tolerance: nearly
                // coincident edges and near T-junctions.
                Subpath s = randomPolygon(true);
                for (Point& p : s.points) {
                    // For an extent of 4, 2^-20 of it is about 3.8e-6, so shifts of up to 1e-7
                    // stay well below the default tolerance.
                    p += Point{uniform(-1e-7, 1e-7), uniform(-1e-7, 1e-7)};
                }
                out.push_back(std::move(s));
                break;
            }
            case 5:
                out.push_back(randomPolygon(false, 24));
                break;
            case 6:
                out.push_back(randomCurves(8));
                break;
            case 7: {
                // Circles on a grid: tangent, concentric and coincident arcs.
                Subpath s = circle(Point{double(integer(1, 3)), double(integer(1, 3))}, double(integer(1, 2)));
                // Reversing the points and keeping the commands turns the circle round, because a
                // closed chain of cubics can be read backwards. The winding changes sign, which
                // matters under the Positive rule.
                if (integer(0, 1) == 0) {
                    std::reverse(s.points.begin(), s.points.end());
                }
                out.push_back(std::move(s));
                break;
            }
            default: {
                // Whole-number corners and sides of 1 or 2 make shared edges and corners frequent.
                // A square can reach as far as 5.
                double const x = double(integer(0, 3));
                double const y = double(integer(0, 3));
                out.push_back(square(x, y, x + double(integer(1, 2)), y + double(integer(1, 2))));
            }
            }
        }
        return out;
    }
};

// Gives the expected answer for one raw operand without running any Boolean operation. A square
// drawn twice has winding 2 inside, which is outside under even-odd and inside under the other two
// rules.
bool covers(std::vector<Subpath> const& s, FillRule rule, Point const& p) {
    return Path::insideUnder(rule, windingOf(s, p));
}

TEST(Boolean, RandomOperandsMatchPointwiseTruthAndAreas) {
    Random random{std::mt19937_64(7)};
    FillRule const rules[] = {FillRule::EvenOdd, FillRule::NonZero, FillRule::Positive};
    for (int round = 0; round < 270; ++round) {
        // The kind of a changes each round and the kind of b every nine rounds. The first 81
        // rounds therefore meet every pairing of the nine kinds, and 270 rounds go through the
        // pairings at least three times.
        int const kind = round % 9;
        std::vector<Subpath> const a = random.randomOperand(kind);
        std::vector<Subpath> const b = random.randomOperand((round / 9) % 9);
        std::vector<Subpath> const c = random.randomOperand(random.integer(0, 8));
        FillRule const ra = rules[random.integer(0, 2)];
        FillRule const rb = rules[random.integer(0, 2)];
        FillRule const rc = rules[random.integer(0, 2)];
        auto const oa = operand(a, ra);
        auto const ob = operand(b, rb);
        auto const oc = operand(c, rc);
        std::ostringstream context;
        context << "round " << round << " rules " << int(ra) << ' ' << int(rb) << ' ' << int(rc) << "\nA:\n"
                << describe(a) << "B:\n"
                << describe(b) << "C:\n"
                << describe(c);
        SCOPED_TRACE(context.str());
        Boolean::Operation const operations[] = {Boolean::Operation::Unite, Boolean::Operation::Intersect,
                                                 Boolean::Operation::Subtract, Boolean::Operation::Exclude};
        // Slots 0 to 3 follow operations, 4 is the merge of A and 5 is the fold. The arrays
        // expected and names below use the same order, so all of them must change together.
        std::vector<Subpath> results[6];
        for (int k = 0; k < 4; ++k) {
            results[k] = Boolean::apply(oa, ob, operations[k], options).subpaths;
        }
        results[4] = Boolean::merge(oa, options).subpaths;
        // The layers work out to (A xor B) without C; the mode of the first layer has no effect.
        Boolean::Layer const layers[] = {
            {oa, Boolean::Mode::Unite}, {ob, Boolean::Mode::Exclude}, {oc, Boolean::Mode::Subtract}};
        results[5] = Boolean::fold(layers, options).subpaths;
        std::vector<Boolean::Operand> const pair{oa, ob};
        Boolean::DivideResult const divided = Boolean::divide(pair, options);
        // Cut curves move by up to a few tolerances (2^-20 of the extent)
        // where they are snapped to shared vertices.
        double const areaTolerance = 1e-4;
        // Areas of A and B are taken after a merge, because the raw outlines may overlap
        // themselves or run backwards. The identities hold for covered area, not for a sum
        // weighted by winding.
        double const areaA = areaOf(results[4]);
        double const areaB = areaOf(Boolean::merge(ob, options).subpaths);
        double const areaU = areaOf(results[0]);
        double const areaI = areaOf(results[1]);
        EXPECT_NEAR(areaU, areaA + areaB - areaI, areaTolerance) << "union\n" << describe(results[0]);
        EXPECT_NEAR(areaOf(results[2]), areaA - areaI, areaTolerance) << "difference\n" << describe(results[2]);
        EXPECT_NEAR(areaOf(results[3]), areaU - areaI, areaTolerance) << "exclusion\n" << describe(results[3]);
        // The regions must not overlap and must fill the union together, so their areas have to
        // add up to it. A gap or a region reported twice would show up as a difference.
        double regionsArea = 0.0;
        for (Boolean::Region const& r : divided.regions) {
            regionsArea += areaOf(r.subpaths);
        }
        EXPECT_NEAR(regionsArea, areaU, areaTolerance) << "divide";
        for (int sample = 0; sample < 40; ++sample) {
            // The range goes half a unit beyond 0 to 4, so points outside the shapes are tested as
            // well.
            Point const p{random.uniform(-0.5, 4.5), random.uniform(-0.5, 4.5)};
            // Edges move by a few millionths when they are snapped, far less than 1e-3. A point
            // this far from the input outlines therefore has a settled answer, while a nearer one
            // might change sides.
            if (clearance(a, p) < 1e-3 || clearance(b, p) < 1e-3 || clearance(c, p) < 1e-3) {
                continue;
            }
            bool const inA = covers(a, ra, p);
            bool const inB = covers(b, rb, p);
            bool const inC = covers(c, rc, p);
            bool const expected[] = {inA || inB, inA && inB, inA && !inB, inA != inB, inA, (inA != inB) && !inC};
            char const* const names[] = {"unite", "intersect", "subtract", "exclude", "merge", "fold"};
            for (int k = 0; k < 6; ++k) {
                int const w = windingOf(results[k], p);
                // A result has to wind exactly once around what it covers. A 2 or a −1 would mean
                // a doubled or wrongly directed contour, which a matching total area could hide.
                EXPECT_TRUE(w == 0 || w == 1) << names[k] << ": winding " << w << " at " << p[0] << ',' << p[1];
                EXPECT_EQ(w == 1, expected[k]) << names[k] << " at " << p[0] << ',' << p[1] << '\n'
                                               << describe(results[k]);
            }
            // Exactly one region holds a covered point, with the right covers.
            int holding = 0;
            for (Boolean::Region const& r : divided.regions) {
                int const w = windingOf(r.subpaths, p);
                if (w != 0) {
                    ++holding;
                    EXPECT_EQ(w, 1);
                    EXPECT_EQ(r.covers, (std::vector<bool>{inA, inB})) << "divide at " << p[0] << ',' << p[1];
                }
            }
            EXPECT_EQ(holding, (inA || inB) ? 1 : 0) << "divide at " << p[0] << ',' << p[1];
        }
        // The trace already holds the full input of the failing round, and later rounds would bury
        // it in output.
        if (HasFailure()) {
            break;
        }
    }
}

TEST(Boolean, RandomOperandsAtOtherScalesAndPlaces) {
    Random random{std::mt19937_64(11)};
    struct Case {
        double scale;
        Point offset;
    };
    // Large offsets use up the digits of a double: near 1e10 neighbouring values are about 1.9e-6
    // apart, so the shapes are rounded before the operation sees them. The scale 2^-30 is a power
    // of two and brings in no rounding at all.
    Case const cases[] = {{1e-6, {1e3, -2e3}}, {1e7, {-3e9, 5e8}}, {0x1p-30, {0, 0}}, {1.0, {1e5, 1e5}}, {1.0, {1e10, 0}}};
    for (int round = 0; round < 60; ++round) {
        std::vector<Subpath> const a = random.randomOperand(round % 9);
        std::vector<Subpath> const b = random.randomOperand((round / 9) % 9);
        std::ostringstream context;
        context << "round " << round << "\nA:\n" << describe(a) << "B:\n" << describe(b);
        SCOPED_TRACE(context.str());
        double const reference = areaOf(
            Boolean::apply(operand(a, FillRule::NonZero), operand(b, FillRule::NonZero), Boolean::Operation::Exclude, options)
                .subpaths);
        for (Case const& c : cases) {
            Path::Affine const t{c.scale, 0, 0, c.scale, c.offset[0], c.offset[1]};
            Boolean::Result const r = Boolean::apply(operand(Path::transformed(a, t), FillRule::NonZero),
                                                     operand(Path::transformed(b, t), FillRule::NonZero),
                                                     Boolean::Operation::Exclude, options);
            // Area grows with the square of the scale, so at 1e7 it is 1e14 times the reference.
            // Dividing by s2 lets one tolerance serve all the cases.
            double const s2 = c.scale * c.scale;
            EXPECT_NEAR(areaOf(r.subpaths) / s2, reference, 2e-4) << "scale " << c.scale;
        }
        if (HasFailure()) {
            break;
        }
    }
}

TEST(Boolean, MergeOfManyOverlappingPiecesMatchesPointwiseTruth) {
    // Outlines made the way strokes are: a rectangle per segment of a random
    // polyline and a circle per joint, all in one operand.
    Random random{std::mt19937_64(5)};
    for (int round = 0; round < 12; ++round) {
        std::vector<Subpath> pieces;
        Point p{random.uniform(0, 4), random.uniform(0, 4)};
        double const w = random.uniform(0.05, 0.4);
        for (int k = 0; k < 12; ++k) {
            Point const q{random.uniform(0, 4), random.uniform(0, 4)};
            Point const d = q - p;
            double const length = std::hypot(d[0], d[1]);
            // Two joints that nearly coincide get no rectangle, since the division by length would
            // blow up or be by zero. The circle at the new joint is added either way.
            if (length > 1e-3) {
                // d turned by 90 degrees and scaled to length w. The rectangle reaches w to each
                // side of the segment, which matches the radius of the circle at its end.
                Point const n = Point{-d[1], d[0]} * (w / length);
                pieces.push_back(polygon({p + n, p - n, q - n, q + n}));
            }
            pieces.push_back(circle(q, w));
            p = q;
        }
        // Up to 12 rectangles and 12 circles overlap here. Under even-odd a part covered by two
        // pieces becomes a hole, so in odd rounds the overlaps themselves shape the outline.
        FillRule const rule = round % 2 == 0 ? FillRule::NonZero : FillRule::EvenOdd;
        std::ostringstream context;
        context << "round " << round << "\n" << describe(pieces);
        SCOPED_TRACE(context.str());
        Boolean::Result const r = Boolean::merge(operand(pieces, rule), options);
        EXPECT_EQ(r.limitCount, 0u);
        for (int sample = 0; sample < 200; ++sample) {
            Point const x{random.uniform(-0.5, 4.5), random.uniform(-0.5, 4.5)};
            if (clearance(pieces, x) < 1e-3) {
                continue;
            }
            int const w0 = windingOf(r.subpaths, x);
            EXPECT_EQ(w0 == 1, covers(pieces, rule, x)) << "at " << x[0] << ',' << x[1];
            EXPECT_TRUE(w0 == 0 || w0 == 1);
        }
        if (HasFailure()) {
            break;
        }
    }
}

} // namespace

namespace {

// Operands of thousands of vertices, where the flat-array point merging,
// the grids and the skipped cells do their work: the results must still
// obey the pointwise winding rule and the area identities.
Subpath wavyGon(int count, double cx, double cy, double phase, double amplitude) {
    std::vector<Point> p;
    for (int i = 0; i < count; ++i) {
        // The radius swings between 1.5 − amplitude and 1.5 + amplitude in 37 waves, so two such
        // outlines with shifted centres cross many times. count should be well above 74, or the
        // vertices are too sparse to follow the waves.
        double const a = 2.0 * std::numbers::pi * i / count;
        double const r = 1.5 + amplitude * std::sin(37.0 * a + phase);
        p.push_back(Point{cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return polygon(p);
}

// A star whose inner vertices all lie within `spread` of its centre.
Subpath nearlyCollapsedStar(int points, double spread) {
    std::vector<Point> p;
    for (int i = 0; i < points; ++i) {
        double const a = 2.0 * std::numbers::pi * i / points;
        p.push_back(Point{2.0 + 1.8 * std::cos(a), 2.0 + 1.8 * std::sin(a)});
        // Inner vertices sit half a step after their tip, which gives 2 · points vertices in all.
        // With 60 points and a spread of 1e-9, sixty vertices crowd into a circle 2e-9 wide, far
        // below the default tolerance, while the tips stay 1.8 away.
        double const b = a + std::numbers::pi / points;
        p.push_back(Point{2.0 + spread * std::cos(b), 2.0 + spread * std::sin(b)});
    }
    return polygon(p);
}

TEST(Boolean, LargeOperandsMatchPointwiseTruthAndAreas) {
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // Forty uneven 64-gons make 2560 vertices. Centres between 0.5 and 3.5 and radii up to 0.6 let
    // many of them overlap inside one operand.
    std::vector<Subpath> gons;
    for (int i = 0; i < 40; ++i) {
        double const cx = 0.5 + 3.0 * unit(rng);
        double const cy = 0.5 + 3.0 * unit(rng);
        double const r = 0.2 + 0.4 * unit(rng);
        std::vector<Point> p;
        for (int k = 0; k < 64; ++k) {
            double const a = 2.0 * std::numbers::pi * k / 64.0;
            double const rk = r * (0.8 + 0.2 * unit(rng));
            p.push_back(Point{cx + rk * std::cos(a), cy + rk * std::sin(a)});
        }
        gons.push_back(polygon(p));
    }
    struct Case {
        char const* name;
        std::vector<Subpath> a;
        FillRule ra;
        std::vector<Subpath> b;
        FillRule rb;
    };
    Case const cases[] = {
        {"wavy 2000-gons", {wavyGon(2000, 2.0, 2.0, 0.0, 0.3)}, FillRule::EvenOdd,
         {wavyGon(2000, 2.13, 2.07, 1.0, 0.3)}, FillRule::EvenOdd},
        {"64-gons and a wavy 1000-gon", gons, FillRule::NonZero, {wavyGon(1000, 2.0, 2.0, 0.5, 0.4)}, FillRule::NonZero},
        {"star meeting near its centre", {nearlyCollapsedStar(60, 1e-9)}, FillRule::NonZero,
         {wavyGon(1000, 2.1, 1.9, 0.0, 0.2)}, FillRule::EvenOdd},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        auto const oa = operand(c.a, c.ra);
        auto const ob = operand(c.b, c.rb);
        std::vector<Subpath> const u = Boolean::apply(oa, ob, Boolean::Operation::Unite, options).subpaths;
        std::vector<Subpath> const i = Boolean::apply(oa, ob, Boolean::Operation::Intersect, options).subpaths;
        std::vector<Subpath> const d = Boolean::apply(oa, ob, Boolean::Operation::Subtract, options).subpaths;
        // The 64-gons overlap one another, so their raw areas would count shared parts more than
        // once; the merge removes that before the identities are applied.
        double const areaA = areaOf(Boolean::merge(oa, options).subpaths);
        double const areaB = areaOf(Boolean::merge(ob, options).subpaths);
        EXPECT_NEAR(areaOf(u), areaA + areaB - areaOf(i), 1e-4);
        EXPECT_NEAR(areaOf(d), areaA - areaOf(i), 1e-4);
        for (int sample = 0; sample < 60; ++sample) {
            Point const p{4.0 * unit(rng), 4.0 * unit(rng)};
            if (clearance(c.a, p) < 1e-3 || clearance(c.b, p) < 1e-3) {
                continue;
            }
            bool const inA = covers(c.a, c.ra, p);
            bool const inB = covers(c.b, c.rb, p);
            // Comparing the winding itself with 1 or 0 checks the coverage and the direction of
            // the contours together.
            EXPECT_EQ(windingOf(u, p), (inA || inB) ? 1 : 0) << "unite at " << p[0] << ',' << p[1];
            EXPECT_EQ(windingOf(i, p), (inA && inB) ? 1 : 0) << "intersect at " << p[0] << ',' << p[1];
            EXPECT_EQ(windingOf(d, p), (inA && !inB) ? 1 : 0) << "subtract at " << p[0] << ',' << p[1];
        }
    }
}

} // namespace
