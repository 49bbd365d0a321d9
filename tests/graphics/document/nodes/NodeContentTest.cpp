/*
 * Checks what a node computes from its owner's data and when it computes it again. build()
 * evaluates the layer into a NodeContent of the matching kind, initialiseContent reads the layer
 * again, and cleanupContent drops the results but keeps the link to the layer. Several tests edit
 * the layer in place between these calls, so a layer has to outlive its node. Path buffers are
 * kept as long as the geometry hash stays the same. The last tests cover the accessors, rebinding
 * and the bounds a node draws into.
 */
#include "TarvoCore/graphics/document/nodes/NodeContent.hpp"

#include "TarvoCore/graphics/document/nodes/DrawnBounds.hpp"
#include "TarvoCore/graphics/document/nodes/PathGeometryHash.hpp"
#include "graphics/document/nodes/NodeTestSupport.hpp"

#include <vector>

namespace TarvoCore::Tests::Nodes {
namespace {

template <typename Kind>
using Content = N::NodeContent<Backend, Kind>;

// A closed subpath of four points, a unit square when y is 0; another y moves the second point
// only. The single 'L' covers vertices 1 to 3, so there are three commands and three segments for
// four points.
[[nodiscard]] Data::GeometrySubpath square(double y) {
    Data::GeometrySubpath s;
    s.attributes = {Data::GeometryVertexAttribute{}, Data::GeometryVertexAttribute{}, Data::GeometryVertexAttribute{},
                    Data::GeometryVertexAttribute{}};
    s.vertices = {{0.0, 0.0}, {1.0, y}, {1.0, 1.0}, {0.0, 1.0}};
    s.segments = {{0, 1}, {1, 4}, {3, 4}};
    s.commands = {'M', 'L', 'Z'};
    return s;
}

TEST_F(NodeFixture, ShapeParametersAreEvaluatedWithTheirClamps) {
    struct Case {
        double exponent;
        double stored;
    };
    // The exponent is kept between 0.05 and 1000, with the same limits for both shapes: 0.01 is
    // raised, 5000 is lowered and 3.5 stays.
    for (Case const c : {Case{0.01, 0.05}, Case{5000.0, 1000.0}, Case{3.5, 3.5}}) {
        Data::PageRectangleShape rectangle;
        rectangle.cornerExponent = Data::makeExpression(c.exponent);
        Data::PageLayer layer = makeLayer(rectangle);
        Node const node = build(layer);
        EXPECT_EQ(std::get<Content<Data::PageRectangleShape>>(node.content).cornerExponent, c.stored);

        Data::PageSuperellipseShape superellipse;
        superellipse.exponent = Data::makeExpression(c.exponent);
        Data::PageLayer other = makeLayer(superellipse);
        EXPECT_EQ(std::get<Content<Data::PageSuperellipseShape>>(build(other).content).exponent, c.stored);
    }
    struct PointsCase {
        double points;
        std::int32_t stored;
    };
    // The number of points is cut towards zero, not rounded: 5.9 gives 5 and -2.5 gives -2. 1e300
    // does not fit a 32-bit integer and ends at the largest one; a plain cast of it would be
    // undefined behaviour.
    for (PointsCase const c : {PointsCase{5.9, 5}, PointsCase{-2.5, -2}, PointsCase{1e300, 2147483647}}) {
        Data::PagePolygonShape polygon;
        polygon.points = Data::makeExpression(c.points);
        Data::PageLayer layer = makeLayer(polygon);
        EXPECT_EQ(std::get<Content<Data::PagePolygonShape>>(build(layer).content).points, c.stored) << c.points;
    }
}

TEST_F(NodeFixture, LengthsScaleWithTheControllerButRatiosAndAnglesDoNot) {
    // Set before build(), because the factor takes effect when the content is evaluated.
    solvers->factor = 2.0;
    Data::PageStarShape star;
    star.incircleRadius = Data::makeExpression(0.4);
    star.cornerRadius = Data::makeExpression(3.0);
    star.wedgeRadius = Data::makeExpression(1.5);
    star.endAngle = Data::makeExpression(90.0);
    Data::PageLayer layer = makeLayer(star);
    Node const node = build(layer);
    auto const& c = std::get<Content<Data::PageStarShape>>(node.content);
    // The incircle radius is a ratio and stays 0.4. The other two are lengths: 3 * 2 = 6 and 1.5 *
    // 2 = 3.
    EXPECT_EQ(c.incircleRadius, 0.4);
    EXPECT_EQ(c.cornerRadius, 6.0);
    EXPECT_EQ(c.wedgeRadius, 3.0);
    EXPECT_EQ(c.endAngle, 90.0);

    Data::PageRectangleShape rectangle;
    rectangle.topLeftRadius = Data::makeExpression(5.0);
    rectangle.startAngle = Data::makeExpression(10.0);
    Data::PageLayer rect = makeLayer(rectangle);
    auto const rectangleNode = build(rect);
    auto const& r = std::get<Content<Data::PageRectangleShape>>(rectangleNode.content);
    EXPECT_EQ(r.topLeftRadius, 10.0);
    EXPECT_EQ(r.startAngle, 10.0);
}

TEST_F(NodeFixture, TextContentHoldsTheSolvedTextAndPadding) {
    Data::PageTextShape text;
    text.mediaType = Enum::MediaType::UTF8;
    text.text = Data::CDATA("Hello");
    text.padding.left = Data::makeExpression(1.0);
    text.padding.top = Data::makeExpression(2.0);
    text.padding.right = Data::makeExpression(3.0);
    text.padding.bottom = Data::makeExpression(4.0);
    text.verticalAlignment = Enum::PageTextVerticalAlignment::Bottom;
    solvers->factor = 3.0;
    Data::PageLayer layer = makeLayer(text);
    Node node = build(layer);
    auto const& c = std::get<Content<Data::PageTextShape>>(node.content);
    ASSERT_TRUE(c.attributedString);
    EXPECT_EQ(c.attributedString->utf8(), "Hello");
    // The factor of 3 does not reach the padding, which keeps its own units. It is stored next to
    // it as textScale.
    EXPECT_EQ(c.padding, (std::array<double, 4>{1.0, 2.0, 3.0, 4.0}));
    EXPECT_EQ(c.verticalAlignment, 2u);
    EXPECT_EQ(c.textScale, 3.0);

    // Clean-up drops the text and puts the scale back to 1, but the layer pointer stays, so that
    // initialiseContent can fill the content again.
    node.cleanupContent();
    auto const& cleaned = std::get<Content<Data::PageTextShape>>(node.content);
    EXPECT_FALSE(cleaned.attributedString);
    EXPECT_EQ(cleaned.textScale, 1.0);
    EXPECT_EQ(cleaned.layer, &layer);

    // The change is made in the layer, not in the node; the next initialiseContent picks it up.
    // With an image media type there is no text to solve, so the string stays empty.
    std::get<Data::PageTextShape>(layer.content).mediaType = Enum::MediaType::PNG;
    node.initialiseContent(*context, *solvers);
    EXPECT_FALSE(std::get<Content<Data::PageTextShape>>(node.content).attributedString);
}

TEST_F(NodeFixture, PathBuffersFollowTheGeometryHash) {
    Data::PagePathShape shape;
    shape.path.subpaths = {square(0.0), square(0.5)};
    // Ends the second subpath with a line instead of 'Z', which makes it open although it has the
    // same number of points.
    shape.path.subpaths[1].commands.back() = 'L';
    Data::PageLayer layer = makeLayer(shape);
    Node node = build(layer);
    // Points into the node's content, so it shows the result of each later initialiseContent
    // without being fetched again.
    auto* path = &std::get<Content<Data::PagePathShape>>(node.content);
    ASSERT_EQ(path->subpaths.size(), 2u);
    EXPECT_TRUE(path->subpaths[0].closed);
    EXPECT_FALSE(path->subpaths[1].closed);
    EXPECT_EQ(path->subpaths[0].vertices.count, 4u);
    EXPECT_EQ(path->subpaths[0].vertices.buffer.label(), "Bezier Vertices");
    EXPECT_EQ(path->subpaths[0].segments.elements()[1], (Math::uint2{1, 4}));
    EXPECT_EQ(path->subpaths[0].commands.elements()[2], 'Z');
    EXPECT_EQ(path->subpaths[1].vertices.elements()[1], (Math::double2{1.0, 0.5}));
    std::uint64_t const hash = path->geometryHash;
    EXPECT_NE(hash, 0u);

    // Unchanged: the same buffers.
    auto const first = path->subpaths[0].vertices.buffer;
    // Both handles are copied out, since the subpaths they come from are replaced further down.
    auto const second = path->subpaths[1].vertices.buffer;
    node.initialiseContent(*context, *solvers);
    EXPECT_EQ(path->subpaths[0].vertices.buffer, first);

    // One moved point rebuilds every subpath.
    std::get<Data::PagePathShape>(layer.content).path.subpaths[0].vertices[1][1] = 0.25;
    // One hash covers the whole path, so a point moved in the first subpath replaces the buffers
    // of the second as well.
    node.initialiseContent(*context, *solvers);
    ASSERT_EQ(path->subpaths.size(), 2u);
    EXPECT_NE(path->subpaths[0].vertices.buffer, first);
    EXPECT_NE(path->subpaths[1].vertices.buffer, second);
    EXPECT_NE(path->geometryHash, hash);

    // Clean-up drops the buffers and the hash.
    node.cleanupContent();
    // Clean-up resets the content, so the pointer is fetched anew.
    path = &std::get<Content<Data::PagePathShape>>(node.content);
    EXPECT_TRUE(path->subpaths.empty());
    // 0 means that no geometry is held. If the old hash stayed, the same geometry would look
    // unchanged next time and get no buffers.
    EXPECT_EQ(path->geometryHash, 0u);
}

TEST_F(NodeFixture, AnUndrawablePathLeavesNoSubpathsAndComesBackWhenRestored) {
    Data::PagePathShape shape;
    shape.path.subpaths = {square(0.0)};
    Data::PageLayer layer = makeLayer(shape);
    Node node = build(layer);
    auto& path = std::get<Content<Data::PagePathShape>>(node.content);
    ASSERT_EQ(path.subpaths.size(), 1u);

    // Points but no element letters: nothing to draw.
    auto& geometry = std::get<Data::PagePathShape>(layer.content).path;
    // A copy, because the commands are cleared in place below.
    Data::GeometryPath const drawable = geometry;
    geometry.subpaths[0].commands.clear();
    node.initialiseContent(*context, *solvers);
    EXPECT_TRUE(path.subpaths.empty());

    // The same geometry again is uploaded again.
    geometry = drawable;
    // This geometry has the same hash as at the first build. Had that hash been kept while the
    // subpaths were dropped, the path would count as unchanged and stay empty.
    node.initialiseContent(*context, *solvers);
    EXPECT_EQ(path.subpaths.size(), 1u);
}

TEST(PathGeometryHashTest, NegativeZeroHashesAsZeroAndAttributesDoNotCount) {
    Data::GeometryPath a(square(0.0));
    Data::GeometryPath b = a;
    // -0.0 compares equal to 0.0 but has a different sign bit, so a hash of the raw bytes would
    // tell two equal paths apart.
    b.subpaths[0].vertices[0] = {-0.0, -0.0};
    b.subpaths[0].attributes.clear();
    EXPECT_EQ(N::Detail::geometryHash(a), N::Detail::geometryHash(b));
    // The letters do count: the same points drawn as a curve make a different outline.
    b.subpaths[0].commands[1] = 'C';
    EXPECT_NE(N::Detail::geometryHash(a), N::Detail::geometryHash(b));
}

TEST_F(NodeFixture, KeyNameAndAccessorsFollowTheOwner) {
    Data::Page page;
    page.name = "Page 1";
    // addChild returns the layer as it is stored in the page. The name is set on that one, and the
    // child node refers to it.
    Data::PageLayer& mask = addChild(page, makeLayer(Data::PageMaskGroup{}));
    mask.name = "Mask";
    Node const node = build(page);
    EXPECT_EQ(node.key(), page.key);
    EXPECT_EQ(node.name(), "Page 1");
    // A page is its own content, so contentAs and layer give the same address. The content of a
    // page layer lies inside the layer's variant instead.
    EXPECT_EQ(node.contentAs<Data::Page>(), &page);
    EXPECT_EQ(node.layer<Data::Page>(), &page);
    // Asking for the wrong type gives null, here and in contentAs below, and does not throw.
    EXPECT_EQ(node.layer<Data::PageLayer>(), nullptr);

    Node const& child = node.children[0];
    EXPECT_EQ(child.key(), mask.key);
    EXPECT_EQ(child.name(), "Mask");
    EXPECT_EQ(child.contentAs<Data::PageGroup>(), nullptr);
    EXPECT_EQ(child.contentAs<Data::PageMaskGroup>(), &std::get<Data::PageMaskGroup>(mask.content));
    EXPECT_EQ(child.layer<Data::PageLayer>(), &mask);

    // A node without an owner still answers, with an empty key and an empty name.
    Node const empty;
    EXPECT_EQ(empty.key(), Foundation::Hash::Key{});
    EXPECT_EQ(empty.name(), "");
}

TEST_F(NodeFixture, RebindToAnotherKindThrows) {
    Data::PageLayer group = makeLayer();
    Node node = build(group);
    Data::PageLayer star = makeLayer(Data::PageStarShape{});
    // A node keeps its kind when it is rebound, so only a layer with the same kind of content
    // fits. The failed attempt leaves the node usable, as the second call shows.
    EXPECT_THROW(node.rebindContent(star), std::bad_variant_access);
    Data::PageLayer other = makeLayer();
    node.rebindContent(other);
    EXPECT_EQ(node.layer<Data::PageLayer>(), &other);
}

TEST_F(NodeFixture, DrawnBoundsTakeChildrenAndBackdropModes) {
    Data::PageLayer group = makeLayer();
    addChild(group, makeLayer(Data::PageRectangleShape{}, 10.0, 2.0, 3.0));
    Node node = build(group);
    // The group's own box is the union of its child's, so both give one box.
    N::Detail::DrawnBounds const b = N::Detail::drawnBoundsOf(node);
    EXPECT_TRUE(b.valid);
    // Left, top, right and bottom, with the last two one past the end: 2 + 10 = 12 and 3 + 10 =
    // 13.
    EXPECT_EQ(b.bounds, (std::array<std::int32_t, 4>{2, 3, 12, 13}));
    EXPECT_FALSE(b.extendsToParent);

    // Changing the built node is enough, because drawnBoundsOf reads the mode from the node and
    // not from the layer.
    node.compositing.alpha = Enum::AlphaCompositing::AboveInside;
    EXPECT_TRUE(N::Detail::drawnBoundsOf(node).extendsToParent);
    // A shape with the same mode does not: its parent's box is recorded instead.
    node.children[0].compositing.alpha = Enum::AlphaCompositing::AboveInside;
    node.compositing.alpha = Enum::AlphaCompositing::AboveOver;
    EXPECT_FALSE(N::Detail::drawnBoundsOf(node).extendsToParent);

    // A node whose raster size truncates to 0 still takes its children's boxes.
    node.rasterMatrix(0, 0) = 0.5;
    N::Detail::DrawnBounds const small = N::Detail::drawnBoundsOf(node);
    EXPECT_TRUE(small.valid);
    EXPECT_EQ(small.bounds, (std::array<std::int32_t, 4>{2, 3, 12, 13}));
}

} // namespace
} // namespace TarvoCore::Tests::Nodes
