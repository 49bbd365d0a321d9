/*
 * Pins down how a selection frame becomes a set of handle zones and how points are then resolved
 * to handles. A 4 x 4 frame matrix goes into reshape(), which builds the handle zones and the
 * corners' hover zones and derives their visible and hittable flags from the settings; the point
 * queries then read those zones. Settings therefore have to be in place before reshape(), or be
 * followed by applyZoneFlags(). The later tests rebuild the expected zones by a second route and
 * compare bit patterns, so the order of the floating-point steps is part of what is checked.
 */
#include "TarvoCore/graphics/interaction/SelectionGeometry.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace {

using namespace TarvoCore::Graphics::Interaction::Support;
using Matrix4 = SelectionGeometry::Matrix4;
using Point = SelectionGeometry::Point;

// The frame (10, 10) to (110, 60): x axis (100, 0), y axis (0, 50).
Matrix4 frame(double width = 100.0, double height = 50.0) {
    // Rows hold the axes and the origin: row 0 is the x axis, row 1 the y axis and row 3 the
    // translation. A zero width or height gives a degenerate frame, which several tests pass on
    // purpose.
    Matrix4 m = Matrix4::identity();
    m(0, 0) = width;
    m(1, 1) = height;
    m(3, 0) = 10.0;
    m(3, 1) = 10.0;
    return m;
}

// The matrix's elements as bits, to compare to the bit.
[[nodiscard]] std::array<std::uint64_t, 16> bits(const Matrix4& m) {
    std::array<std::uint64_t, 16> out{};
    for (std::size_t i = 0; i < 16; ++i) {
        // Comparing bits tells 0.0 from -0.0 and lets a NaN match an identical NaN; operator== on
        // doubles does neither.
        out[i] = std::bit_cast<std::uint64_t>(m.elements[i]);
    }
    return out;
}

// `m` sheared: xy and yx set.
[[nodiscard]] Matrix4 with(Matrix4 m, double xy, double yx) {
    // Column 1 of row 0 is the x axis's y component, and column 0 of row 1 is the y axis's x
    // component. So with(frame(30, 70), 12.5, -4) has the axes (30, 12.5) and (-4, 70).
    m(0, 1) = xy;
    m(1, 0) = yx;
    return m;
}

// Turns the returned pointer into a plain number so that the case tables stay short; a null
// pointer, meaning no hit, becomes an empty optional. In those tables Frame is 1, the edges start
// at 2 with Edge0 and the corners at 6 with Corner0.
std::optional<std::uint32_t> hit(const SelectionGeometry& geometry, double x, double y) {
    const SelectionHandle* handle = geometry.interceptAt(Point{{x, y}});
    if (handle == nullptr) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(*handle);
}

TEST(SelectionGeometryTest, WithoutZonesNothingIsHit) {
    SelectionGeometry geometry;
    EXPECT_EQ(hit(geometry, 0, 0), std::nullopt);
    EXPECT_EQ(geometry.contactAt(Point{{0, 0}}).handle, SelectionHandle::None);
    EXPECT_EQ(geometry.boxContactAt(Point{{0, 0}}).handle, SelectionHandle::None);
    // The text also fixes the defaults: corner handles on, the other three kinds off, and
    // constraint 0. It has no matrix section, because there is no frame zone yet.
    EXPECT_EQ(geometry.debug(), "\tgeometry:\n\t\tsettings:\n\t\t\tisCornerHandlesEnabled: 1\n"
                                "\t\t\tisEdgeHandlesEnabled: 0\n\t\t\tisShearHandlesEnabled: 0\n"
                                "\t\t\tisRotateHandlesEnabled: 0\n\t\t\tconstraint: 0\n");
}

TEST(SelectionGeometryTest, ReshapeMakesEveryZoneWithTheFlagRule) {
    SelectionGeometry geometry;
    // Set before reshape(), which applies the flag rule itself. Zones of kinds that are switched
    // off are still made; only their flags are false, so the counts below don't depend on the
    // switches.
    geometry.isShearHandlesEnabled = true;
    geometry.reshape(frame());
    EXPECT_EQ(geometry.handleZones.size(), 21u);
    EXPECT_EQ(geometry.hoverZones.size(), 4u);
    struct Case {
        SelectionHandle handle;
        bool visible;
        bool hittable;
    };
    // Three outcomes are told apart: visible and hittable, visible only (an enabled shear handle),
    // and neither (a kind that is switched off).
    for (const Case& c : {Case{SelectionHandle::Frame, true, true}, Case{SelectionHandle::Corner2, true, true},
                          Case{SelectionHandle::Edge1, false, false}, Case{SelectionHandle::Shear3, true, false},
                          Case{SelectionHandle::Rotate0, false, false}}) {
        const SelectionHandleZone* zone = geometry.zone(c.handle);
        ASSERT_NE(zone, nullptr);
        EXPECT_EQ(zone->isVisible, c.visible) << static_cast<int>(c.handle);
        EXPECT_EQ(zone->isHittable, c.hittable) << static_cast<int>(c.handle);
    }
    // Corner1 is the square (110, -10) to (130, 10); Shear2 lies beyond it along +u.
    const auto& corner1 = geometry.zone(SelectionHandle::Corner1)->matrix;
    // The frame's corner (110, 10) less one handle size of 20 along the y axis gives (110, -10).
    // Rotate2 below starts one handle size out from the corner (110, 60) along both axes, at (130,
    // 80).
    EXPECT_EQ(corner1(3, 0), 110.0);
    EXPECT_EQ(corner1(3, 1), -10.0);
    EXPECT_EQ(corner1(0, 0), 20.0);
    EXPECT_EQ(geometry.zone(SelectionHandle::Shear2)->matrix(3, 0), 130.0);
    EXPECT_EQ(geometry.zone(SelectionHandle::Rotate2)->matrix(3, 0), 130.0);
    EXPECT_EQ(geometry.zone(SelectionHandle::Rotate2)->matrix(3, 1), 80.0);
}

// A geometry reshaped again, whole, with zones missing or with a foreign
// entry, ends as a fresh geometry reshaped once: the same zones to the
// bit, the same flags and hover zones.
TEST(SelectionGeometryTest, ReshapingAgainMatchesAFreshReshape) {
    // Compares bit patterns rather than values, so a zone that was recomputed with another
    // rounding or another sign of zero counts as different.
    const auto sameBits = [](const Matrix4& a, const Matrix4& b) {
        for (std::size_t r = 0; r < 4; ++r) {
            for (std::size_t c = 0; c < 4; ++c) {
                if (std::bit_cast<std::uint64_t>(a(r, c)) != std::bit_cast<std::uint64_t>(b(r, c))) {
                    return false;
                }
            }
        }
        return true;
    };
    // Equal sizes together with each wanted key being present prove that the key sets are the
    // same. The ASSERT on contains() also leaves the lambda before at() could throw for a missing
    // key.
    const auto expectSame = [&](const SelectionGeometry& got, const SelectionGeometry& want) {
        ASSERT_EQ(got.handleZones.size(), want.handleZones.size());
        for (const auto& [handle, zone] : want.handleZones) {
            ASSERT_TRUE(got.handleZones.contains(handle)) << static_cast<int>(handle);
            const SelectionHandleZone& other = got.handleZones.at(handle);
            EXPECT_TRUE(sameBits(other.matrix, zone.matrix)) << static_cast<int>(handle);
            EXPECT_EQ(other.isVisible, zone.isVisible) << static_cast<int>(handle);
            EXPECT_EQ(other.isHittable, zone.isHittable) << static_cast<int>(handle);
        }
        ASSERT_EQ(got.hoverZones.size(), want.hoverZones.size());
        for (const auto& [handle, zone] : want.hoverZones) {
            ASSERT_TRUE(got.hoverZones.contains(handle));
            EXPECT_TRUE(sameBits(got.hoverZones.at(handle).matrix, zone.matrix)) << static_cast<int>(handle);
        }
    };
    // Differs from frame() in both axes, (30, 12.5) and (-4, 70), so a matrix left over from the
    // first reshape can't pass for a new one.
    Matrix4 turned = frame(30.0, 70.0);
    turned(0, 1) = 12.5;
    turned(1, 0) = -4.0;
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*before)(SelectionGeometry&);
    };
    const Case cases[] = {
        {"reshaped before", [](SelectionGeometry&) {}},
        {"a zone missing", [](SelectionGeometry& g) { g.handleZones.erase(SelectionHandle::Edge2); }},
        {"only the frame", [](SelectionGeometry& g) {
             // Copied by value, since clear() would leave a reference to the map's entry dangling.
             const SelectionHandleZone frameZone = g.handleZones.at(SelectionHandle::Frame);
             g.handleZones.clear();
             g.handleZones.emplace(SelectionHandle::Frame, frameZone);
         }},
        {"a foreign entry for a missing one", [](SelectionGeometry& g) {
             // One entry goes and another comes, so the map still has 21 entries. A reshape that
             // judged completeness by size alone would miss that Rotate3 is gone.
             g.handleZones.erase(SelectionHandle::Rotate3);
             g.handleZones.emplace(SelectionHandle::None, SelectionHandleZone{});
         }},
        {"a hover zone missing", [](SelectionGeometry& g) { g.hoverZones.erase(SelectionHandle::Corner1); }},
        {"a foreign hover entry for a missing one", [](SelectionGeometry& g) {
             // The same swap for the hover zones: the count stays at four although Corner2 is
             // absent.
             g.hoverZones.erase(SelectionHandle::Corner2);
             g.hoverZones.emplace(SelectionHandle::Frame, SelectionGeometry::SelectionHoverZone{});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectionGeometry fresh;
        fresh.isShearHandlesEnabled = true;
        // Copied while there are no zones, so both geometries share the settings but only this one
        // goes through the earlier reshape and the change made to its maps.
        SelectionGeometry again = fresh;
        fresh.reshape(turned);
        again.reshape(frame());
        c.before(again);
        again.reshape(turned);
        if (again.handleZones.contains(SelectionHandle::None)) {
            // The foreign entry is left alone; the handles are as fresh.
            EXPECT_EQ(again.handleZones.at(SelectionHandle::None).isVisible, false);
            // Taken out before the comparison, because expectSame() requires equal sizes.
            again.handleZones.erase(SelectionHandle::None);
        }
        // Likewise a foreign hover entry stays as it was.
        if (again.hoverZones.contains(SelectionHandle::Frame)) {
            // Four corner zones, with the missing one made again, plus the foreign entry.
            EXPECT_EQ(again.hoverZones.size(), 5u);
            again.hoverZones.erase(SelectionHandle::Frame);
        }
        expectSame(again, fresh);
    }
}

TEST(SelectionGeometryTest, HitsFollowTheHandleOrder) {
    SelectionGeometry geometry;
    geometry.reshape(frame());
    // (50, 5) lies in Edge0's strip, which is switched off, so nothing is hit. (10, 10) is on the
    // border of both the frame and Corner0, and the corner wins.
    struct Case {
        double x, y;
        std::optional<std::uint32_t> handle;
    };
    // Only corners and the frame are hittable by default.
    for (const Case& c : {Case{50, 30, 1}, Case{50, 5, std::nullopt}, Case{0, 0, 6}, Case{120, 0, 7},
                          Case{110, 10, 7}, Case{10, 10, 6}, Case{200, 200, std::nullopt}}) {
        EXPECT_EQ(hit(geometry, c.x, c.y), c.handle) << c.x << ", " << c.y;
    }
    geometry.isEdgeHandlesEnabled = true;
    // Brings the zones' flags in line with the changed switch without another reshape; the
    // matrices stay as they are.
    geometry.applyZoneFlags();
    // Borders belong to a zone, so zones can share a point. (50, 10) is on both Frame and Edge0
    // and goes to 2; (110, 10) is on Frame, Edge0, Edge1 and Corner1 and goes to 7. The higher
    // handle number wins.
    for (const Case& c : {Case{50, 5, 2}, Case{50, 10, 2}, Case{110, 30, 3}, Case{10, 30, 5}, Case{110, 10, 7}}) {
        EXPECT_EQ(hit(geometry, c.x, c.y), c.handle) << c.x << ", " << c.y;
    }
}

TEST(SelectionGeometryTest, ContactOffsetsAreMeasuredAgainstTheFrame) {
    SelectionGeometry geometry;
    geometry.reshape(frame());
    // Frame coordinates (1.2, -0.1): inside Corner1.
    const SelectionContactInfo contact = geometry.contactAt(Point{{130.0, 5.0}});
    EXPECT_EQ(contact.handle, SelectionHandle::Corner1);
    // The offset runs from the point to the handle's own corner in frame coordinates: Corner1 is
    // (1, 0), and (1, 0) - (1.2, -0.1) = (-0.2, 0.1).
    EXPECT_NEAR(contact.offset[0], -0.2, 1e-12);
    EXPECT_NEAR(contact.offset[1], 0.1, 1e-12);

    const SelectionContactInfo inside = geometry.contactAt(Point{{35.0, 20.0}});
    EXPECT_EQ(inside.handle, SelectionHandle::Frame);
    // The point is (0.25, 0.2) in frame coordinates, and its offset is taken to the frame's
    // origin, hence both signs are negative.
    EXPECT_NEAR(inside.offset[0], -0.25, 1e-12);
    EXPECT_NEAR(inside.offset[1], -0.2, 1e-12);

    EXPECT_EQ(geometry.contactAt(Point{{500.0, 500.0}}).handle, SelectionHandle::None);
    // Far outside the zones contactAt() reports None, while boxContactAt() still answers with the
    // frame. The point's x is (500 - 10) / 100 = 4.9, measured here from the frame's far end at 1.
    const SelectionContactInfo box = geometry.boxContactAt(Point{{500.0, 500.0}});
    EXPECT_EQ(box.handle, SelectionHandle::Frame);
    EXPECT_NEAR(box.offset[0], 1.0 - 4.9, 1e-12);
}

TEST(SelectionGeometryTest, ConstraintsChangeWhatIsHit) {
    SelectionGeometry geometry;
    geometry.constraint = SelectionConstraint::Locked;
    geometry.reshape(frame());
    // Locked takes away the hits, even inside the frame, but leaves the corners visible.
    EXPECT_EQ(hit(geometry, 50, 30), std::nullopt);
    EXPECT_TRUE(geometry.zone(SelectionHandle::Corner0)->isVisible);

    // A line guide: corners and edges never hit, the frame's line does,
    // far beyond its ends.
    geometry.constraint = SelectionConstraint::LineGuide;
    geometry.isShearHandlesEnabled = true;
    geometry.isEdgeHandlesEnabled = true;
    geometry.reshape(frame(100.0, 0.0));
    // The line guide constraint overrides the shear switch set above.
    EXPECT_FALSE(geometry.zone(SelectionHandle::Shear0)->isVisible);
    EXPECT_EQ(hit(geometry, 0, 0), std::nullopt);
    // The line is y = 10. A point 8 away from it, at y = 18 or y = 2, is picked at any of the x
    // values tried, while one 10 away, at y = 20, is not.
    EXPECT_EQ(hit(geometry, 5000, 18), 1u);
    EXPECT_EQ(hit(geometry, -5000, 2), 1u);
    EXPECT_EQ(hit(geometry, 50, 20), std::nullopt);
}

TEST(SelectionGeometryTest, AFrameOfZeroHeightKeepsItsHandleSquares) {
    SelectionGeometry geometry;
    geometry.isEdgeHandlesEnabled = true;
    geometry.reshape(frame(100.0, 0.0));
    // The corners stay 20 x 20, Edge0 and Edge2 are bands along the line,
    // Edge1 and Edge3 have no height and are never hit.
    const auto& corner2 = geometry.zone(SelectionHandle::Corner2)->matrix;
    // The square's side comes from the handle size and not from the frame's height, which is zero
    // here.
    EXPECT_EQ(corner2(1, 1), 20.0);
    // Edge0 covers y from -10 to 10 and Edge2 from 10 to 30, so both remain usable although the
    // frame has collapsed to a line.
    EXPECT_EQ(hit(geometry, 50, 5), 2u);
    EXPECT_EQ(hit(geometry, 50, 15), 4u);
    EXPECT_EQ(hit(geometry, 115, 5), 7u);
    // y = 10 is the shared border of Corner1 (y -10 to 10) and Corner2 (y 10 to 30); again the
    // higher number wins.
    EXPECT_EQ(hit(geometry, 115, 10), 8u);
}

TEST(SelectionGeometryTest, HoverZonesReachDiagonallyOutward) {
    SelectionGeometry geometry;
    geometry.reshape(frame());
    // Corner0's square is (-10, -10) to (10, 10); its hover zone is the 100 x
    // 100 square that ends at the frame corner (10, 10).
    const auto& hover = geometry.hoverZones.at(SelectionHandle::Corner0).matrix;
    // The hover square spans -90 to 10 on both axes. Its inner corner stays fixed at the frame's
    // corner and it grows outward only, so (11, 5) is already outside.
    EXPECT_TRUE(SelectionGeometry::contains(hover, Point{{-89.0, -89.0}}));
    EXPECT_TRUE(SelectionGeometry::contains(hover, Point{{10.0, 10.0}}));
    EXPECT_FALSE(SelectionGeometry::contains(hover, Point{{11.0, 5.0}}));
    EXPECT_NEAR(hover(0, 0), 100.0, 1e-12);

    // At a scale of 1 the hover zone is exactly the corner's own square, hence the comparison
    // without a tolerance.
    SelectionGeometry unscaled;
    unscaled.hoverZoneScale = 1.0;
    unscaled.reshape(frame());
    EXPECT_EQ(unscaled.hoverZones.at(SelectionHandle::Corner3).matrix,
              unscaled.zone(SelectionHandle::Corner3)->matrix);
}

TEST(SelectionGeometryTest, DebugDrawsTheFrameMatrix) {
    SelectionGeometry geometry;
    geometry.reshape(frame());
    const std::string text = geometry.debug();
    EXPECT_NE(text.find("\t\tselectionMatrix: matrix, size = {4, 4}, stride = {4, 1}\n"), std::string::npos);
    // Columns are padded to their widest entry: 100 makes the first column three wide, and the 10
    // in the last row makes the second two wide. The last row is the translation.
    EXPECT_NE(text.find("\t\t\t\u2502 100 0  0 0 \u2502\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\t\t\t\u2502 10  10 0 1 \u2502\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\u2570"), std::string::npos);
    // Dropping the zones also drops the matrix section from the text.
    geometry.clear();
    EXPECT_EQ(geometry.debug().find("selectionMatrix"), std::string::npos);
}

} // namespace

// The hover zones and flags a reshape makes are those of the per-zone calls:
// each corner's hover zone from its own zone, then the flag rule over the
// map, for frames whose corner squares are turned, mirrored, sheared or
// degenerate, under each hover scale and setting, over a run of reshapes.
TEST(SelectionGeometryTest, ReshapeAgreesWithThePerZoneCalls) {
    // with(frame(5, 5), 5, 5) has two parallel axes, so it is degenerate although neither axis has
    // zero length.
    const Matrix4 frames[] = {frame(),
                              with(frame(30.0, 70.0), 12.5, -4.0),
                              frame(-40.0, 25.0),
                              frame(80.0, 0.0),
                              frame(0.0, 0.0),
                              with(frame(1e-9, 3.0), 0.0, 7.0),
                              with(frame(5.0, 5.0), 5.0, 5.0),
                              // Zones that overflow, and frames that are not finite.
                              with(frame(1e308, 1e308), 1e308, -1e308),
                              frame(std::numeric_limits<double>::infinity(), 4.0),
                              with(frame(3.0, 4.0), std::numeric_limits<double>::quiet_NaN(), 0.0),
                              [] {
                                  // Only the origin is infinite here; the axes stay finite, so the
                                  // handle directions are still well defined.
                                  Matrix4 m = frame(6.0, 9.0);
                                  m(3, 1) = -std::numeric_limits<double>::infinity();
                                  return m;
                              }()};
    struct Setting {
        double hoverScale;
        double handleSize;
        bool shear;
        bool rotate;
        bool edge;
        SelectionConstraint constraint;
    };
    // The scales include a negative one, which flips the hover squares, as well as 1 and 0; a
    // handle size of 0 collapses the corner squares.
    const Setting settings[] = {{4.0, 6.0, false, false, false, SelectionConstraint::None},
                                {-3.5, 1e300, false, false, false, SelectionConstraint::None},
                                {1.0, 6.0, true, true, true, SelectionConstraint::None},
                                {0.0, 2.5, true, false, true, SelectionConstraint::LineGuide},
                                {2.75, 0.0, false, true, false, SelectionConstraint::Locked}};
    for (const Setting& s : settings) {
        SelectionGeometry geometry;
        geometry.hoverZoneScale = s.hoverScale;
        geometry.handleSize = s.handleSize;
        geometry.isShearHandlesEnabled = s.shear;
        geometry.isRotateHandlesEnabled = s.rotate;
        geometry.isEdgeHandlesEnabled = s.edge;
        geometry.constraint = s.constraint;
        // A step sequence: each frame in turn, then back through them.
        for (int pass = 0; pass < 2; ++pass) {
            for (std::size_t i = 0; i < std::size(frames); ++i) {
                // The second pass runs backwards, so each reshape starts from the zones of a
                // different neighbour and the last frame is applied twice in a row. In that pass
                // the traced frame number counts steps: step 0 is the last entry of the table.
                const Matrix4& m = frames[pass == 0 ? i : std::size(frames) - 1 - i];
                SCOPED_TRACE(testing::Message() << "hover " << s.hoverScale << " pass " << pass << " frame " << i);
                geometry.reshape(m);
                // The copy keeps the handle matrices that reshape() made; only the hover zones and
                // the flags are derived again.
                SelectionGeometry plain = geometry;
                for (auto& [handle, zone] : plain.handleZones) {
                    // Inverting the flags first means that applyZoneFlags() has to write each one;
                    // a flag it skipped would show up as a mismatch below.
                    zone.isVisible = !zone.isVisible;
                    zone.isHittable = !zone.isHittable;
                }
                plain.hoverZones.clear();
                for (const SelectionHandle corner : Detail::cornerHandles) {
                    plain.makeHoverZone(corner, plain.handleZones.at(corner).matrix);
                }
                plain.applyZoneFlags();
                ASSERT_EQ(geometry.hoverZones.size(), 4u);
                for (const SelectionHandle corner : Detail::cornerHandles) {
                    // Some of the frames yield NaN or infinite elements, so the matrices are
                    // compared through bits().
                    EXPECT_EQ(bits(geometry.hoverZones.at(corner).matrix), bits(plain.hoverZones.at(corner).matrix))
                        << static_cast<int>(corner);
                }
                for (const auto& [handle, zone] : plain.handleZones) {
                    EXPECT_EQ(geometry.handleZones.at(handle).isVisible, zone.isVisible) << static_cast<int>(handle);
                    EXPECT_EQ(geometry.handleZones.at(handle).isHittable, zone.isHittable) << static_cast<int>(handle);
                }
            }
        }
    }
}

// Every handle zone a reshape makes is the one the invertible frame gives:
// unit axes from makeInvertibleMatrix, handle squares of the handle size
// along them and edge strips as long as the frame's own axes, to the bit,
// for frames with both axes, with one or both degenerate, mirrored, sheared,
// tiny, huge and not finite.
TEST(SelectionGeometryTest, ReshapeZonesFollowTheInvertibleFrame) {
    using TarvoCore::Graphics::Utility::makeInvertibleMatrix;
    // These helpers repeat the arithmetic step by step. Floating-point sums and products depend on
    // grouping, so regrouping them could change the last bit and fail the comparison.
    const auto add = [](Point p, Point q) { return Point{{p[0] + q[0], p[1] + q[1]}}; };
    const auto sub = [](Point p, Point q) { return Point{{p[0] - q[0], p[1] - q[1]}}; };
    const auto times = [](double s, Point p) { return Point{{s * p[0], s * p[1]}}; };
    const auto unit = [&](Point p) {
        // hypot() avoids squaring the components directly: for 1e308 the square would overflow,
        // and for 1e-300 it would vanish.
        const double l = std::hypot(p[0], p[1]);
        // Scales by the reciprocal instead of dividing, which can round differently. A length
        // close to zero gives the zero vector rather than a division by zero.
        return Detail::isApproximatelyZero(l) ? Point{} : times(1.0 / l, p);
    };
    const auto zone = [](Point origin, Point x, Point y) {
        Matrix4 m = Matrix4::identity();
        m(0, 0) = x[0];
        m(0, 1) = x[1];
        m(1, 0) = y[0];
        m(1, 1) = y[1];
        m(3, 0) = origin[0];
        m(3, 1) = origin[1];
        return m;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // In the 1e308 frame each axis has a finite length of about 1.41e308, but the sum of the two
    // axes has a y of 2e308, which overflows to infinity. The 2e-16 frame has axis lengths of
    // about 3.6e-16 and 2.24e-16, close to double's epsilon.
    const Matrix4 frames[] = {frame(),
                              with(frame(30.0, 70.0), 12.5, -4.0),
                              frame(-40.0, -25.0),
                              frame(80.0, 0.0),
                              frame(0.0, 35.0),
                              frame(0.0, 0.0),
                              with(frame(1e-17, 3.0), 1e-17, 7.0),
                              with(frame(2e-16, 2e-16), 3e-16, -1e-16),
                              with(frame(1e-300, 1e-300), 1e-300, 0.0),
                              with(frame(1e308, 1e308), 1e308, -1e308),
                              frame(inf, 4.0),
                              with(frame(3.0, 4.0), nan, 0.0)};
    for (const double size : {20.0, 0.0, 7.25}) {
        // One geometry serves all the frames of a size, so each reshape after the first has to
        // overwrite the zones of the frame before it.
        SelectionGeometry geometry;
        geometry.handleSize = size;
        for (std::size_t i = 0; i < std::size(frames); ++i) {
            SCOPED_TRACE(testing::Message() << "size " << size << " frame " << i);
            const Matrix4& m = frames[i];
            geometry.reshape(m);
            const Matrix4 n = makeInvertibleMatrix(m);
            // The axes and the origin come from the frame as given; only the directions below come
            // from the invertible matrix.
            const Point a{{m(0, 0), m(0, 1)}};
            const Point b{{m(1, 0), m(1, 1)}};
            const Point t{{m(3, 0), m(3, 1)}};
            const Point uHat = unit(Point{{n(0, 0), n(0, 1)}});
            const Point vHat = unit(Point{{n(1, 0), n(1, 1)}});
            const Point U = times(size, uHat);
            const Point V = times(size, vHat);
            // An edge strip takes its direction from the invertible matrix but its length from the
            // given axis. For frame(80, 0) B is therefore zero while V keeps the handle size, so
            // Edge1 and Edge3 have no height and the corners stay square.
            const Point A = times(std::hypot(a[0], a[1]), uHat);
            const Point B = times(std::hypot(b[0], b[1]), vHat);
            struct Expected {
                SelectionHandle handle;
                Matrix4 matrix;
            };
            // The frame zone is the matrix as given, even when it is degenerate. For frame() and
            // size 20, Corner0 starts at (10, 10) - (20, 0) - (0, 20) = (-10, -10), and Rotate0
            // one square further out at (-30, -30).
            const Expected expected[] = {
                {SelectionHandle::Frame, m},
                {SelectionHandle::Edge0, zone(sub(t, V), A, V)},
                {SelectionHandle::Edge1, zone(add(t, a), U, B)},
                {SelectionHandle::Edge2, zone(add(t, b), A, V)},
                {SelectionHandle::Edge3, zone(sub(t, U), U, B)},
                {SelectionHandle::Corner0, zone(sub(sub(t, U), V), U, V)},
                {SelectionHandle::Corner1, zone(sub(add(t, a), V), U, V)},
                {SelectionHandle::Corner2, zone(add(add(t, a), b), U, V)},
                {SelectionHandle::Corner3, zone(sub(add(t, b), U), U, V)},
                {SelectionHandle::Shear3, zone(add(add(add(t, a), b), U), U, V)},
                {SelectionHandle::Rotate0, zone(sub(sub(t, times(2.0, U)), times(2.0, V)), U, V)},
            };
            for (const Expected& e : expected) {
                // Stops before the null pointer would be dereferenced in the comparison.
                ASSERT_NE(geometry.zone(e.handle), nullptr);
                EXPECT_EQ(bits(geometry.zone(e.handle)->matrix), bits(e.matrix)) << static_cast<int>(e.handle);
            }
        }
    }
}
