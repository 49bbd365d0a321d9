// The gradient handles' hit test and arithmetic over hand-made hosts, and
// the edits their drags write into a material layer.

#include "TarvoCore/graphics/interaction/GradientHandles.hpp"

#include "TarvoCore/graphics/interaction/GradientHandleEdits.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace TarvoCore;
namespace Support = Graphics::Interaction::Support;
using Foundation::Hash::Key;
using Foundation::Math::double2;
using Foundation::Math::double4x4;
using Support::GradientHandleKind;
using Support::GradientHandles;
using Support::GradientHost;
using Topology = Enum::GeometryTopology;

// A host whose unit square covers (0, 0)-(200, 100).
GradientHost hostOf(Topology topology, const std::vector<std::pair<Key, double2>>& values) {
    // Builds the host in the order its values depend on each other: the forward matrix, its
    // inverse, the vertices, then the pieces placed from them.
    GradientHost host;
    host.topology = static_cast<std::uint32_t>(topology);
    host.gradientToCanvas = double4x4::identity();
    host.gradientToCanvas(0, 0) = 200.0;
    host.gradientToCanvas(1, 1) = 100.0;
    // Must follow the two scales above, or it would be the inverse of the identity and pointer
    // positions would not map back to the unit square.
    host.canvasToGradient = Support::Detail::affineInverseOf(host.gradientToCanvas);
    for (const auto& [key, value] : values) {
        Support::GradientHostVertex vertex;
        vertex.key = key;
        vertex.value = value;
        // The stored value and the place in the unit square differ by topology: a radial value of
        // 0.2 is grabbed at x 0.6 in the drag cases below.
        vertex.unit = Support::Detail::placeVertex(host.topology, value);
        host.vertices.push_back(vertex);
    }
    Support::Detail::placePieces(host);
    return host;
}

// The vertices get keys only; positions, radii and exponents stay at their defaults, so a test can
// tell which of them a write has touched.
Data::MaterialLayer gradientLayer(Enum::ColorInterpolation interpolation, Topology topology,
                                  const std::vector<Key>& keys) {
    Data::MaterialGradientGenerator gradient;
    gradient.interpolation = interpolation;
    gradient.topology = topology;
    for (const Key key : keys) {
        Data::GeometryVertex vertex;
        vertex.key = key;
        gradient.vertexList.append(std::move(vertex));
    }
    Data::MaterialLayer layer;
    layer.content = std::move(gradient);
    return layer;
}

// Throws if the layer's content is not a gradient, which fails the test.
const Data::GeometryVertex& vertexOf(const Data::MaterialLayer& layer, std::size_t i) {
    return *std::get<Data::MaterialGradientGenerator>(layer.content).vertexList[i];
}

// Throws for an equation, so reading a value this way also checks that a plain number is stored.
double valueOf(const Data::ExpressionVariant& expression) {
    return std::get<Data::ExpressionValue>(expression).value;
}

TEST(GradientHandles, TheFramesMapTheUnitSquareAndItsInverseBack) {
    const GradientHost host = hostOf(Topology::Axial, {});
    // 0.25 of 200 and 0.5 of 100 are both 50.
    const double2 canvas = Foundation::Math::Matrix::transformPoint(double2{0.25, 0.5}, host.gradientToCanvas);
    EXPECT_EQ(canvas, (double2{50.0, 50.0}));
    EXPECT_EQ(Foundation::Math::Matrix::transformPoint(canvas, host.canvasToGradient), (double2{0.25, 0.5}));
    // A singular block inverts to the identity, translation mapped and negated.
    double4x4 flat = double4x4::identity();
    // A zero scale on y leaves the matrix without an inverse. The translation sits in row 3, so 5
    // at (3, 0) comes back as -5.
    flat(1, 1) = 0.0;
    flat(3, 0) = 5.0;
    const double4x4 inverse = Support::Detail::affineInverseOf(flat);
    EXPECT_EQ(inverse(0, 0), 1.0);
    EXPECT_EQ(inverse(1, 1), 1.0);
    EXPECT_EQ(inverse(3, 0), -5.0);
}

TEST(GradientHandles, TheSelectedOfTwoOverlappingVerticesIsHitThoughListedLater) {
    GradientHandles handles;
    handles.vertexRadius = 10.0;
    handles.ringTolerance = 3.0;
    // The vertices lie at canvas x 100 and 104, so the pointer at 102 is 2 away from both and well
    // within the radius of 10. With nothing selected the one listed first wins.
    handles.hosts.push_back(hostOf(Topology::Axial, {{Key{1}, {0.5, 0.0}}, {Key{2}, {0.52, 0.0}}}));
    const auto first = handles.hoverAt({102.0, 50.0});
    ASSERT_TRUE(first);
    EXPECT_EQ(first->vertexKey, Key{1});
    handles.selectedVertexKeys = {Key{2}};
    const auto selected = handles.hoverAt({102.0, 50.0});
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->kind, GradientHandleKind::Vertex);
    EXPECT_EQ(selected->vertexKey, Key{2});
    // The hit reports the vertex's own position, 0.52 of 200, and not the pointer's 102.
    EXPECT_NEAR(selected->position[0], 104.0, 1e-12);
    // Off the vertices: the axial origin and end, then nothing.
    const auto origin = handles.hoverAt({3.0, 52.0});
    // The axis runs along y 50, so the pointer is about 3.6 from the origin at (0, 50). The next
    // one is 5 from the end at (200, 50), and (150, 90) is 40 away from the axis. An origin hit
    // carries an empty key, as it belongs to no vertex.
    ASSERT_TRUE(origin);
    EXPECT_EQ(origin->kind, GradientHandleKind::Origin);
    EXPECT_EQ(origin->vertexKey, Key{});
    EXPECT_EQ(handles.hoverAt({195.0, 50.0})->kind, GradientHandleKind::End);
    EXPECT_FALSE(handles.hoverAt({150.0, 90.0}));
    // Without hosts there is nothing to hit.
    EXPECT_FALSE(GradientHandles{}.hoverAt({0.0, 0.0}));
}

TEST(GradientHandles, RingsAreHitWithinTheirToleranceInCanvasUnits) {
    GradientHandles handles;
    // Kept small so that the vertex in the ring's centre cannot take the hits meant for the ring.
    handles.vertexRadius = 1.0;
    handles.ringTolerance = 3.0;
    GradientHost host = hostOf(Topology::Cellular, {{Key{7}, {0.5, 0.5}}});
    host.vertices[0].hasRing = true;
    host.vertices[0].ringRadius = 0.1;
    handles.hosts.push_back(host);
    // The ring crosses the x axis at canvas x = 120 (0.1 of 200).
    const auto hit = handles.hoverAt({122.5, 50.0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->kind, GradientHandleKind::Ring);
    EXPECT_EQ(hit->vertexKey, Key{7});
    // A ring hit reports the pointer's position, unlike a vertex hit, which reports the vertex.
    EXPECT_EQ(hit->position, (double2{122.5, 50.0}));
    EXPECT_FALSE(handles.hoverAt({123.5, 50.0}));
    // Vertically the ring is at y = 60 (0.1 of 100).
    EXPECT_TRUE(handles.hoverAt({100.0, 62.5}));
    // The host is twice as wide as high, so the ring is an ellipse on the canvas. The tolerance
    // still counts in canvas units on both axes: 62.5 is 2.5 off and hits, 63.5 is 3.5 off and
    // misses.
    EXPECT_FALSE(handles.hoverAt({100.0, 63.5}));
}

TEST(GradientHandles, VertexDragsStayInsideTheUnitRangeAndAngularOnesWrap) {
    // The grab point and the pointer position q are given in the unit square, the start and
    // expected values as the vertices store them.
    struct Case {
        Topology topology;
        std::vector<double2> start;
        double2 grab;
        double2 q;
        std::vector<double2> expected;
    };
    // In the second case the pointer moves by 0.2, which would take 0.9 to 1.1. The shared step is
    // cut to 0.1, so 0.3 ends at 0.4 and the distance between the vertices is kept. In the third,
    // a move of -0.7 is cut to -0.2 and ends at 0.
    const std::vector<Case> cases = {
        // An axial vertex stops at 1; two vertices stop together when the first reaches it.
        {Topology::Axial, {{0.7, 0.0}}, {0.7, 0.5}, {1.4, 0.5}, {{1.0, 0.0}}},
        {Topology::Axial, {{0.3, 0.0}, {0.9, 0.0}}, {0.3, 0.5}, {0.5, 0.5}, {{0.4, 0.0}, {1.0, 0.0}}},
        {Topology::Axial, {{0.2, 0.0}}, {0.2, 0.5}, {-0.5, 0.5}, {{0.0, 0.0}}},
        // Radial positions move twice as fast as the unit point.
        {Topology::Radial, {{0.2, 0.0}}, {0.6, 0.5}, {0.7, 0.5}, {{0.4, 0.0}}},
        // Cellular vertices move on both axes, to three decimals.
        {Topology::Cellular, {{0.5, 0.5}}, {0.5, 0.5}, {0.61234, 0.4}, {{0.612, 0.4}}},
        // An angular vertex a quarter turn on past 0.9 wraps to 0.15.
        {Topology::Angular, {{0.9, 0.0}}, {1.0, 0.5}, {0.5, 0.0}, {{0.15, 0.0}}},
    };
    for (const Case& c : cases) {
        GradientHandles::Drag drag;
        drag.grab = c.grab;
        std::vector<std::pair<Key, double2>> values;
        // The drag and the host get the same keys and start values, numbered from 1 in the order
        // of the case, so result i belongs to start value i.
        for (std::size_t i = 0; i < c.start.size(); ++i) {
            drag.startValues.emplace_back(Key{i + 1}, c.start[i]);
            values.emplace_back(Key{i + 1}, c.start[i]);
        }
        const GradientHost host = hostOf(c.topology, values);
        const Support::GradientValues moved = Support::Detail::movedValues(host, drag, c.q);
        ASSERT_EQ(moved.size(), c.expected.size());
        for (std::size_t i = 0; i < moved.size(); ++i) {
            // Sums such as 0.3 + 0.1 are not exact in binary, hence the tolerance. The topology's
            // number and the index name the failing case.
            EXPECT_NEAR(moved[i].second[0], c.expected[i][0], 1e-12) << static_cast<int>(c.topology) << " " << i;
            EXPECT_NEAR(moved[i].second[1], c.expected[i][1], 1e-12) << static_cast<int>(c.topology) << " " << i;
        }
    }
}

TEST(GradientHandles, AnAngularVertexDraggedPastOneWrapsToZero) {
    GradientHandles::Drag drag;
    // Both ends of the drag come from placeVertex, so they lie where the handles for 0.75 and 0
    // are placed.
    drag.grab = Support::Detail::placeVertex(static_cast<std::uint32_t>(Topology::Angular), {0.75, 0.0});
    drag.startValues = {{Key{1}, {0.75, 0.0}}};
    const GradientHost host = hostOf(Topology::Angular, {{Key{1}, {0.75, 0.0}}});
    const double2 q = Support::Detail::placeVertex(static_cast<std::uint32_t>(Topology::Angular), {0.0, 0.0});
    const Support::GradientValues moved = Support::Detail::movedValues(host, drag, q);
    ASSERT_EQ(moved.size(), 1u);
    // The drag ends on a full turn, which has to be stored as 0 and not as 1. The comparison is
    // exact, so a value just below 1 left by rounding would fail too.
    EXPECT_EQ(moved[0].second[0], 0.0);
}

TEST(GradientHandles, RingDragsMoveEverySelectedRingByTheSameAmount) {
    GradientHost host = hostOf(Topology::Cellular, {{Key{1}, {0.5, 0.5}}, {Key{2}, {0.2, 0.2}}});
    GradientHandles::Drag drag;
    drag.hit.kind = GradientHandleKind::Ring;
    drag.hit.vertexKey = Key{1};
    // The grab point lies on the first ring, 0.1 to the right of its centre.
    drag.grab = {0.6, 0.5};
    drag.startRings = {{Key{1}, 0.1}, {Key{2}, 0.05}};
    // The pointer ends 0.2 from the centre of the grabbed ring, 0.1 more than at the grab. Both
    // rings grow by that amount, to 0.2 and 0.15; the side of the centre does not matter, only the
    // distance.
    const auto moved = Support::Detail::movedRings(host, drag, {0.3, 0.5});
    ASSERT_TRUE(moved);
    EXPECT_EQ(*moved, (Support::GradientRadii{{Key{1}, 0.2}, {Key{2}, 0.15}}));
    // In the centre the distance is 0, so the change is -0.1. That would give 0 and -0.05, and
    // both stop at the least radius, 0.001.
    const auto shrunk = Support::Detail::movedRings(host, drag, {0.5, 0.5});
    EXPECT_EQ(*shrunk, (Support::GradientRadii{{Key{1}, 0.001}, {Key{2}, 0.001}}));
    // The change is measured from the grabbed vertex, so a key the host does not have gives no
    // result at all.
    drag.hit.vertexKey = Key{9};
    EXPECT_FALSE(Support::Detail::movedRings(host, drag, {0.5, 0.5}));
}

TEST(GradientHandles, AShepardRingWritesItsExponentClampedAndOthersTheirRadius) {
    Data::MaterialLayer shepard = gradientLayer(Enum::ColorInterpolation::Shepard, Topology::Cellular, {Key{1}, Key{2}});
    ASSERT_TRUE(Support::Detail::applyRings(shepard, std::vector<std::pair<Key, double>>{{Key{1}, 0.001}, {Key{2}, 1.0}}));
    // The two radii lie beyond what the exponent can express and end at its limits, 0.1 and 10.
    EXPECT_EQ(valueOf(vertexOf(shepard, 0).exponent), 0.1);
    EXPECT_EQ(valueOf(vertexOf(shepard, 1).exponent), 10.0);
    // The radius keeps its default, as a Shepard ring is stored in the exponent alone.
    EXPECT_EQ(valueOf(vertexOf(shepard, 0).radius), 0.0);

    Data::MaterialLayer gaussian = gradientLayer(Enum::ColorInterpolation::Gaussian, Topology::Cellular, {Key{1}});
    ASSERT_TRUE(Support::Detail::applyRings(gaussian, std::vector<std::pair<Key, double>>{{Key{1}, 0.12345}}));
    // Written with three decimals, like the dragged positions.
    EXPECT_EQ(valueOf(vertexOf(gaussian, 0).radius), 0.123);
    // No vertex has this key, so nothing is written and the result is false.
    EXPECT_FALSE(Support::Detail::applyRings(gaussian, std::vector<std::pair<Key, double>>{{Key{5}, 0.2}}));

    // The rings a refresh reads back: the exponent's reach times 0.05.
    const auto cellular = static_cast<std::uint32_t>(Topology::Cellular);
    // The sign is dropped and the exponent limited to 10, and 10 times 0.05 is 0.5.
    EXPECT_EQ(Support::Detail::ringRadiusOf(cellular, 8, 0.0, -40.0), 0.5);
    // With both sizes at zero the ring still gets 0.001, the same least radius as in a drag, so it
    // can be grabbed again.
    EXPECT_EQ(Support::Detail::ringRadiusOf(cellular, 9, 0.0, 0.0), 0.001);
    EXPECT_FALSE(Support::Detail::ringRadiusOf(cellular, 1, 0.3, 0.0));
    // The same interpolation number gives no ring here, since only the cellular topology has them,
    // whatever radius is stored.
    EXPECT_FALSE(Support::Detail::ringRadiusOf(static_cast<std::uint32_t>(Topology::Radial), 9, 0.3, 0.0));
}

TEST(GradientHandles, AnEquationPositionBecomesANumber) {
    Data::MaterialLayer layer = gradientLayer(Enum::ColorInterpolation::Linear, Topology::Axial, {Key{1}, Key{2}});
    // A reference into the layer, so the writes below show up in it and a change of topology takes
    // effect for the next call.
    auto& gradient = std::get<Data::MaterialGradientGenerator>(layer.content);
    gradient.vertexList[0]->position.x = Data::makeEquation("width / 4");
    gradient.vertexList[0]->position.y = Data::makeEquation("height");
    ASSERT_TRUE(Support::Detail::applyValues(layer, std::vector<std::pair<Key, double2>>{{Key{1}, {0.4, 0.9}}}));
    // valueOf would throw if the equation were still there.
    EXPECT_EQ(valueOf(gradient.vertexList[0]->position.x), 0.4);
    // Only a cellular gradient takes the y value.
    EXPECT_TRUE(std::holds_alternative<Data::ExpressionEquation>(gradient.vertexList[0]->position.y));
    EXPECT_FALSE(Support::Detail::applyValues(layer, std::vector<std::pair<Key, double2>>{{Key{3}, {0.1, 0.1}}}));

    // The same write now reaches y as well and replaces the equation that the axial write left
    // alone.
    gradient.topology = Topology::Cellular;
    ASSERT_TRUE(Support::Detail::applyValues(layer, std::vector<std::pair<Key, double2>>{{Key{1}, {0.4, 0.9}}}));
    EXPECT_EQ(valueOf(gradient.vertexList[0]->position.y), 0.9);

    // A default layer is not a gradient layer, so both writes refuse it and return false.
    Data::MaterialLayer colour;
    EXPECT_FALSE(Support::Detail::applyValues(colour, std::vector<std::pair<Key, double2>>{{Key{1}, {0.4, 0.9}}}));
    EXPECT_FALSE(Support::Detail::applyTransform(colour, {}));
}

TEST(GradientHandles, ATransformWriteSetsItsFiveValuesEvenWhereEquationsStood) {
    Data::MaterialLayer layer = gradientLayer(Enum::ColorInterpolation::Linear, Topology::Radial, {});
    auto& transform = std::get<Data::MaterialGradientGenerator>(layer.content).transform;
    transform.scale.x = Data::makeEquation("2 * 3");
    // A shear is not among the written values, so this one has to survive the write.
    transform.centerShear.xy = Data::makeExpression(5.0);
    Foundation::Math::Matrix::CenterTransform<double> written;
    // The z values 7 and 9 are there to be ignored: only x and y of scale and translation and the
    // angle are written, and z stays at 1 and 0.
    written.scale = {6.0, 2.0, 7.0};
    written.rotate.angle = 30.0;
    written.translate = {0.25, -0.5, 9.0};
    ASSERT_TRUE(Support::Detail::applyTransform(layer, written));
    EXPECT_EQ(valueOf(transform.scale.x), 6.0);
    EXPECT_EQ(valueOf(transform.scale.y), 2.0);
    EXPECT_EQ(valueOf(transform.scale.z), 1.0);
    EXPECT_EQ(valueOf(transform.centerRotate.angle), 30.0);
    EXPECT_EQ(valueOf(transform.translate.x), 0.25);
    EXPECT_EQ(valueOf(transform.translate.y), -0.5);
    EXPECT_EQ(valueOf(transform.translate.z), 0.0);
    EXPECT_EQ(valueOf(transform.centerShear.xy), 5.0);
}

} // namespace
