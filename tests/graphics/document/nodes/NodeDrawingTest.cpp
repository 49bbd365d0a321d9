/*
 * Draws nodes and compares the texels read back with coverage and colours worked out by hand. The
 * drawing tests share one path: a node is built from a layer, run() fills a dispatcher, commits it
 * and waits, and the texture is then read into memory. Other tests stop at the recorded jobs and
 * count them, which shows when a node is skipped and which pass it picks. Node::draw draws into
 * the node's own texture, and only if the node has changed or is forced, while drawRaster draws
 * into a region of a texture that is passed in.
 */
#include "TarvoCore/graphics/document/nodes/Node.hpp"

#include "TarvoCore/graphics/document/nodes/InfoLabel.hpp"
#include "TarvoCore/graphics/document/nodes/NodeTree.hpp"
#include "TarvoCore/gpu/software/Timeline.hpp"
#include "gpu/TextureDescriptors.hpp"
#include "graphics/document/nodes/NodeTestSupport.hpp"
#include "graphics/renderer/TraceCapture.hpp"

#include <array>
#include <deque>
#include <string>
#include <vector>

namespace TarvoCore::Tests::Nodes {
namespace {

namespace Common = Foundation::GPU::Common;
namespace Channel = Foundation::Image::Channel;
using N::NodeFlag;
using Colour = std::array<float, 4>;
using Raster = N::RasterTarget<Backend>;

// Hands the node a loaded image.
struct ImageAttachment : Attachments::Attachment<Backend> {
    // An empty texture stands for an image that is not loaded yet.
    Backend::Texture image;
    explicit ImageAttachment(Backend::Texture texture) : image(std::move(texture)) {}
    [[nodiscard]] Backend::Texture colorTexture() const override { return image; }
};

// Records the order in which nodes are drawn.
struct RecordingAttachment : Attachments::Attachment<Backend> {
    // Points to a list that the test owns. It is used without a check, so it must be set before
    // the first draw, and the list must live as long as nodes are drawn.
    std::vector<std::string>* order = nullptr;
    // Only notes the name and adds no job to the dispatcher.
    void draw(Node& node, bool, Renderer::Dispatcher<Backend>&) override { order->push_back(node.name()); }
};

// Holds what must stay in place while nodes are drawn, and the helpers that lead from a layer to
// texels in memory.
class NodeDrawingTest : public NodeFixture {
protected:
    TarvoCore::Tests::Renderer::TraceCapture capture;
    // A deque leaves its elements where they are when one is added at the end. A vector could move
    // the layer of an earlier image node, and that node would point to freed memory.
    std::deque<Data::PageLayer> layers;

    // The worker count is not part of the fixture and outlives a test. It is put back here, so
    // that a test that set 1 or 16 does not pass its setting on, even when an assertion ended it
    // early.
    ~NodeDrawingTest() override { Foundation::GPU::Software::setWorkerCount(0); }

    // Fills a dispatcher, commits it and waits for the GPU.
    template <typename Fill>
    void run(Fill&& fill) {
        Renderer::Dispatcher<Backend> dispatcher(capture.commandBuffer("Frame"));
        fill(dispatcher);
        dispatcher.commit();
        // The commit does not wait for the work to finish, so a texture must not be read before
        // this returns.
        dispatcher.commandBuffer.waitUntilCompleted();
    }

    // Makes a texture with four float channels and sets each texel to the given colour. A fill
    // that the drawing itself does not produce, such as 0.5, later shows which texels were left
    // alone.
    [[nodiscard]] Backend::Texture colourTexture(std::int32_t width, std::int32_t height, Colour fill) const {
        auto descriptor = GPU::describeTexture(Common::TextureType::TwoDimensional, {width, height, 1},
                                               {Channel::Type::Float, Channel::Format::RGBA, Channel::Encoding::Normalised});
        descriptor.usage.push_back(Common::TextureUsage::ShaderWrite);
        Backend::Texture const t = capture.device.makeTexture(descriptor);
        std::vector<Colour> texels(static_cast<std::size_t>(width * height), fill);
        EXPECT_TRUE(t.replaceRegion({{0, 0, 0}, {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 1}},
                                    0, 0, texels.data(), 0, 0));
        return t;
    }

    // Takes the texels row by row from the top. There must be width * height of them, since that
    // many are read from the vector. The zeros put in first are overwritten at once.
    [[nodiscard]] Backend::Texture image(std::vector<Colour> const& texels, std::int32_t width, std::int32_t height) const {
        Backend::Texture const t = colourTexture(width, height, {});
        EXPECT_TRUE(t.replaceRegion({{0, 0, 0}, {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 1}},
                                    0, 0, texels.data(), 0, 0));
        return t;
    }

    // Reads level 0, with texel (x, y) at y * width + x. The texture must have four floats per
    // texel, as those from colourTexture do; the material previews have 16-bit channels, so their
    // tests read the texels themselves.
    [[nodiscard]] static std::vector<Colour> colours(Backend::Texture const& t) {
        auto const size = t.size();
        std::vector<Colour> values(static_cast<std::size_t>(size[0] * size[1]));
        EXPECT_TRUE(t.getBytes(values.data(), 0, 0,
                               {{0, 0, 0}, {static_cast<std::uint32_t>(size[0]), static_cast<std::uint32_t>(size[1]), 1}},
                               0, 0));
        return values;
    }

    // Draws the node alone into a fresh square target and returns one value per pixel, row by row.
    // The raster target names no region, so the whole texture is drawn and pixel (0, 0) is the
    // point (0, 0) of the parent space.
    [[nodiscard]] std::vector<float> drawnCoverage(Node& node, std::int32_t size) {
        Backend::Texture const target = capture.renderTarget(size, size);
        run([&](Renderer::Dispatcher<Backend>& d) { node.drawRaster(*context, *solvers, d.leafNodes, Raster{.texture = target}); });
        return TarvoCore::Tests::Renderer::TraceCapture::texels(target);
    }

    // Builds an image node whose picture comes from the attachment and not from the path. Each
    // call replaces the fixture's allocator before it builds, so two nodes can have different
    // images, as in the atlas test.
    [[nodiscard]] Node imageNode(Backend::Texture texture, Data::PageImageInclude content, double scale, double x = 0,
                                 double y = 0) {
        // The texture is captured by value, because the allocator stays in the fixture after this
        // call has returned.
        allocator = [texture](Node const&, Attachments::AttachmentOptions const&) {
            return std::make_unique<ImageAttachment>(texture);
        };
        content.path = Foundation::Locator::URIFromEscapedString("file:///image.png");
        // Nodes point into their layers: the fixture keeps them.
        return build(layers.emplace_back(makeLayer(std::move(content), scale, x, y)));
    }
};

TEST_F(NodeDrawingTest, ARectangleOnWholePixelsDrawsExactCoverageUnderItsPipelineLabel) {
    Data::PageLayer layer = makeLayer(Data::PageRectangleShape{}, 8.0, 4.0, 4.0);
    Node node = build(layer);
    std::vector<float> const v = drawnCoverage(node, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // A size of 8 at (4, 4) covers pixels 4 to 11 in full. There is no partly covered
            // edge, so the values must be exactly 1 or 0.
            bool const inside = x >= 4 && x < 12 && y >= 4 && y < 12;
            ASSERT_EQ(v[static_cast<std::size_t>(y * 16 + x)], inside ? 1.0f : 0.0f) << x << ", " << y;
        }
    }
    EXPECT_NE(capture.trace().find("Push Debug Group 'Draw Rectangle Shape'"), std::string::npos);

    // Shifted by half a pixel, the box runs from 4.5 to 12.5. Pixels 4 and 12 are half covered,
    // and the corner pixel (4, 4) gets 0.5 * 0.5 = 0.25.
    Data::PageLayer moved = makeLayer(Data::PageRectangleShape{}, 8.0, 4.5, 4.5);
    Node half = build(moved);
    std::vector<float> const w = drawnCoverage(half, 16);
    EXPECT_EQ(w[8 * 16 + 4], 0.5f);
    EXPECT_EQ(w[8 * 16 + 12], 0.5f);
    EXPECT_EQ(w[4 * 16 + 8], 0.5f);
    EXPECT_EQ(w[4 * 16 + 4], 0.25f);
    EXPECT_EQ(w[8 * 16 + 8], 1.0f);
}

TEST_F(NodeDrawingTest, ShapesDrawTheSameBitsWithOneAndSixteenWorkers) {
    Data::PageStarShape star;
    star.cornerRadius = Data::makeExpression(3.0);
    Data::PageSuperellipseShape superellipse;
    superellipse.exponent = Data::makeExpression(3.5);
    superellipse.endAngle = Data::makeExpression(250.0);
    Data::PageRectangleShape rectangle;
    rectangle.topLeftRadius = Data::makeExpression(20.0);
    rectangle.cornerExponent = Data::makeExpression(1.5);
    // The fractional positions give partly covered pixels along the edges, where a difference
    // between workers would show. The vector is complete before the first node is built, so no
    // layer moves under its node.
    std::vector<Data::PageLayer> layers{makeLayer(star, 150.0, 3.3, 5.1), makeLayer(superellipse, 120.0, 20.7, 9.2),
                                        makeLayer(rectangle, 100.0, 50.2, 60.9)};
    for (Data::PageLayer& layer : layers) {
        Node node = build(layer);
        std::vector<std::vector<float>> results;
        // The same node is drawn twice, so only the number of workers differs between the two
        // results.
        for (std::size_t const workers : {1u, 16u}) {
            Foundation::GPU::Software::setWorkerCount(workers);
            results.push_back(drawnCoverage(node, 192));
        }
        // Compared without a tolerance: the way the work is split must not change a single value.
        EXPECT_EQ(results[0], results[1]) << "kind " << node.kind();
        float sum = 0.0f;
        for (float v : results[0]) {
            sum += v;
        }
        // Two empty pictures would be equal too, so the shape has to cover a good part of the
        // target.
        EXPECT_GT(sum, 1000.0f);
    }
    EXPECT_NE(capture.trace().find("Push Debug Group 'Draw Polygram Shape'"), std::string::npos);
    EXPECT_NE(capture.trace().find("Push Debug Group 'Draw Superellipse Shape'"), std::string::npos);
}

TEST_F(NodeDrawingTest, ShapesDrawIntoTheirRegionOfALargerTexture) {
    Data::PageLayer layer = makeLayer(Data::PageRectangleShape{}, 4.0, 10.0, 20.0);
    Node node = build(layer);
    // The fill of 0.25 is neither full nor zero coverage, so it marks the texels outside the
    // region.
    Backend::Texture const target = colourTexture(8, 8, {0.25f, 0.25f, 0.25f, 0.25f});
    run([&](Renderer::Dispatcher<Backend>& d) {
        // Point (9, 19) of the parent space goes to texel (2, 3). The shape at (10, 20) therefore
        // starts at texel (10 - 9 + 2, 20 - 19 + 3) = (3, 4) and, being 4 wide and high, ends
        // before (7, 8).
        node.drawRaster(*context, *solvers, d.leafNodes,
                        Raster{.texture = target, .origin = {9, 19}, .textureOrigin = {2, 3}, .size = {6, 5}});
    });
    std::vector<Colour> const v = colours(target);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            bool const inRegion = x >= 2 && x < 8 && y >= 3 && y < 8;
            bool const inShape = x >= 3 && x < 7 && y >= 4 && y < 8;
            // Inside the region but outside the shape, the old value has to be replaced by 0;
            // outside the region it has to stay.
            float const expected = inRegion ? (inShape ? 1.0f : 0.0f) : 0.25f;
            ASSERT_EQ(v[static_cast<std::size_t>(y * 8 + x)][0], expected) << x << ", " << y;
        }
    }
}

TEST_F(NodeDrawingTest, DirectDrawingSkipsUnchangedAndTransparentNodesAndPicksThePass) {
    struct Case {
        float opacity;
        bool force;
        std::size_t jobs;
    };
    // An opacity of 1e-8 counts as transparent and is skipped unless drawing is forced, while 1e-6
    // is still drawn.
    Case const cases[] = {{1.0f, false, 1}, {1e-8f, false, 0}, {1e-8f, true, 1}, {1e-6f, false, 1}};
    for (Case const& c : cases) {
        Data::PageLayer layer = makeLayer(Data::PageRectangleShape{}, 8.0, 4.0, 4.0);
        Node node = build(layer);
        // The node was built without textures of its own, so the test gives it one of the size of
        // its box.
        node.scalarTexture = capture.renderTarget(8, 8);
        node.compositing.opacity = c.opacity;
        // This dispatcher has no command buffer and is not committed; the test looks at the
        // recorded jobs only.
        Renderer::Dispatcher<Backend> dispatcher;
        node.draw(*context, *solvers, c.force, dispatcher, {}, {});
        EXPECT_EQ(dispatcher.leafNodes.jobs.size(), c.jobs) << c.opacity;
        // A skipped node keeps its changed flag. If the flag were cleared, the node would not be
        // drawn once its opacity rose again.
        EXPECT_EQ(node.has(NodeFlag::changed), c.jobs == 0) << c.opacity;
        // Drawn once, the node waits for the next change.
        node.draw(*context, *solvers, false, dispatcher, {}, {});
        // The count stays as it was in each case: a drawn node is no longer changed, and a
        // transparent one is skipped again.
        EXPECT_EQ(dispatcher.leafNodes.jobs.size(), c.jobs);
        EXPECT_TRUE(dispatcher.parentNodes.jobs.empty());
    }

    // A node with children draws into the Parent Nodes pass; its texture
    // holds the shape at the node's raster origin.
    Data::PageLayer parent = makeLayer(Data::PageRectangleShape{}, 8.0, 4.0, 4.0);
    addChild(parent, makeLayer(Data::PageRectangleShape{}));
    Node node = build(parent);
    node.scalarTexture = capture.renderTarget(8, 8);
    run([&](Renderer::Dispatcher<Backend>& d) {
        node.draw(*context, *solvers, false, d, {}, {});
        // Having a child is enough to pick the other pass, even for a rectangle.
        EXPECT_TRUE(d.leafNodes.jobs.empty());
        EXPECT_EQ(d.parentNodes.jobs.size(), 1u);
    });
    for (float v : TarvoCore::Tests::Renderer::TraceCapture::texels(node.scalarTexture)) {
        // The 8 x 8 texture begins at the node's own corner, so the shape fills it. Drawn at (4,
        // 4) instead, it would leave three quarters of the texture empty.
        EXPECT_EQ(v, 1.0f);
    }
}

TEST_F(NodeDrawingTest, TheTreeDrawsChildrenBeforeTheirParents) {
    std::vector<std::string> order;
    // Each node gets an attachment of its own, and all of them write to the one list. The list is
    // declared before the tree, so it outlives the attachments that point to it.
    allocator = [&order](Node const&, Attachments::AttachmentOptions const&) {
        auto recording = std::make_unique<RecordingAttachment>();
        recording->order = &order;
        return recording;
    };
    Data::Document document;
    Data::Page& page = document.pageList.append();
    page.name = "page";
    Data::PageLayer group = makeLayer();
    group.name = "g";
    Data::PageLayer a = makeLayer(Data::PageRectangleShape{});
    a.name = "a";
    Data::PageLayer b = makeLayer(Data::PageStarShape{});
    b.name = "b";
    addChild(group, a);
    addChild(group, b);
    addChild(page, group);
    N::NodeTree<Backend> tree(context, solvers, allocator);
    tree.insertNodes(document.pageList, Math::double4x4::identity());
    Renderer::Dispatcher<Backend> dispatcher;
    // The tree goes down to the leaves first, so that what a parent draws from its children is
    // ready when its turn comes.
    tree.draw({{0}}, false, dispatcher, {}, {});
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "g", "page"}));
    // The first pass has cleared the changed flags and nothing is forced, so no attachment is
    // called.
    tree.draw({{0}}, false, dispatcher, {}, {});
    EXPECT_EQ(order.size(), 4u); // nothing changed since
}

TEST_F(NodeDrawingTest, ImageIncludesResampleNearestAndLinear) {
    Backend::Texture const texels =
        image({{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}}, 2, 2);
    Data::PageImageInclude nearest;
    nearest.imageFilter = Enum::ImageFilter::Nearest;
    Node a = imageNode(texels, nearest, 4.0);
    a.colorTexture = colourTexture(4, 4, {});
    run([&](Renderer::Dispatcher<Backend>& d) { a.draw(*context, *solvers, false, d, {}, {}); });
    std::vector<Colour> const v = colours(a.colorTexture);
    Colour const quadrant[4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Each of the 2 x 2 texels grows to a block of 2 x 2 pixels, and integer division
            // finds it: pixel (3, 1) gives (1 / 2) * 2 + 3 / 2 = 1, the green texel.
            EXPECT_EQ(v[static_cast<std::size_t>(y * 4 + x)], quadrant[(y / 2) * 2 + x / 2]) << x << ", " << y;
        }
    }
    EXPECT_NE(capture.trace().find("Push Debug Group 'Resample Texture'"), std::string::npos);

    // The default filter is the linear one.
    Node b = imageNode(texels, Data::PageImageInclude{}, 4.0);
    b.colorTexture = colourTexture(4, 4, {});
    run([&](Renderer::Dispatcher<Backend>& d) { b.draw(*context, *solvers, false, d, {}, {}); });
    std::vector<Colour> const w = colours(b.colorTexture);
    // Texel centres lie at pixel centres 0.5 and 2.5 away: the inner pixels mix 3:1.
    EXPECT_EQ(w[0], (Colour{1, 0, 0, 1}));
    // Pixel (1, 1) takes 3/4 of the nearer texel in each direction: 9/16 red, 3/16 green, 3/16
    // blue and 1/16 white. Red is then 9/16 + 1/16 = 0.625, green and blue are 3/16 + 1/16 = 0.25.
    EXPECT_EQ(w[1 * 4 + 1], (Colour{0.625f, 0.25f, 0.25f, 1.0f}));
    // One pixel to the right the weights in x swap, so green leads: 9/16 + 3/16 = 0.75. The corner
    // pixels lie outside the outer texel centres and keep the pure colour of the edge.
    EXPECT_EQ(w[1 * 4 + 2], (Colour{0.375f, 0.75f, 0.25f, 1.0f}));
    EXPECT_EQ(w[3 * 4 + 3], (Colour{1, 1, 1, 1}));
}

TEST_F(NodeDrawingTest, ContainLeavesTransparentBandsAndMissingImagesDrawNothing) {
    Backend::Texture const wide = image({{1, 0, 0, 1}, {0, 0, 1, 1}}, 2, 1);
    Data::PageImageInclude contain;
    contain.imageFit = Enum::ImageFit::Contain;
    contain.imageFilter = Enum::ImageFilter::Nearest;
    Node node = imageNode(wide, contain, 4.0);
    // Starts at 0.5, so the bands below are transparent only if the drawing has written them.
    node.colorTexture = colourTexture(4, 4, {0.5f, 0.5f, 0.5f, 0.5f});
    run([&](Renderer::Dispatcher<Backend>& d) { node.draw(*context, *solvers, false, d, {}, {}); });
    std::vector<Colour> const v = colours(node.colorTexture);
    for (int x = 0; x < 4; ++x) {
        // The image is twice as wide as high and takes rows 1 and 2 of the four. The centre of row
        // 0 lies at 0.125 of the height, which is 0.125 * 2 - 0.5 = -0.25 in the image and so
        // outside it.
        EXPECT_EQ(v[static_cast<std::size_t>(x)], (Colour{0, 0, 0, 0}));
        EXPECT_EQ(v[static_cast<std::size_t>(12 + x)], (Colour{0, 0, 0, 0}));
        EXPECT_EQ(v[static_cast<std::size_t>(4 + x)], x < 2 ? (Colour{1, 0, 0, 1}) : (Colour{0, 0, 1, 1}));
    }

    Node loading = imageNode(Backend::Texture(), Data::PageImageInclude{}, 4.0);
    loading.colorTexture = colourTexture(4, 4, {});
    Renderer::Dispatcher<Backend> dispatcher;
    loading.draw(*context, *solvers, false, dispatcher, {}, {});
    // Without a texture there is nothing to sample, so not even a job that clears the target is
    // recorded.
    EXPECT_TRUE(dispatcher.leafNodes.jobs.empty());
}

TEST_F(NodeDrawingTest, ImageIncludesKeepToTheirSlotOfAnAtlas) {
    // Two slots of 4 x 4 side by side and one spare row below them, which belongs to neither.
    Backend::Texture const atlas = colourTexture(8, 5, {0.5f, 0.5f, 0.5f, 0.5f});
    Node red = imageNode(image({{1, 0, 0, 1}}, 1, 1), Data::PageImageInclude{}, 4.0, 10.0, 10.0);
    Node blue = imageNode(image({{0, 0, 1, 1}}, 1, 1), Data::PageImageInclude{}, 4.0, 30.0, 0.0);
    run([&](Renderer::Dispatcher<Backend>& d) {
        // Each origin is the position of the node itself, so its box starts at the corner of its
        // slot. Both draws go into the same pass, and the second must not clear the slot of the
        // first.
        red.drawRaster(*context, *solvers, d.leafNodes,
                       Raster{.texture = atlas, .origin = {10, 10}, .textureOrigin = {0, 0}, .size = {4, 4}});
        blue.drawRaster(*context, *solvers, d.leafNodes,
                        Raster{.texture = atlas, .origin = {30, 0}, .textureOrigin = {4, 0}, .size = {4, 4}});
    });
    std::vector<Colour> const v = colours(atlas);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 8; ++x) {
            Colour const expected = y == 4 ? Colour{0.5f, 0.5f, 0.5f, 0.5f}
                                           : (x < 4 ? Colour{1, 0, 0, 1} : Colour{0, 0, 1, 1});
            ASSERT_EQ(v[static_cast<std::size_t>(y * 8 + x)], expected) << x << ", " << y;
        }
    }
}

TEST_F(NodeDrawingTest, RasterQueriesAnswerPerKind) {
    struct Case {
        Data::PageLayerContentVariant content;
        N::RasterShapeKind kind;
        bool cpu;
    };
    // Text is the one kind here that is drawn on the CPU. The four shapes name the kind that draws
    // them, and a polygon and a star share one.
    Case const cases[] = {{Data::PageRectangleShape{}, N::RasterShapeKind::Rectangle, false},
                          {Data::PageSuperellipseShape{}, N::RasterShapeKind::Superellipse, false},
                          {Data::PagePolygonShape{}, N::RasterShapeKind::Polygram, false},
                          {Data::PageStarShape{}, N::RasterShapeKind::Polygram, false},
                          {Data::PageTextShape{}, N::RasterShapeKind::None, true},
                          {Data::PageGroup{}, N::RasterShapeKind::None, false}};
    for (Case const& c : cases) {
        Data::PageLayer layer = makeLayer();
        layer.content = c.content;
        Node const node = build(layer);
        EXPECT_EQ(node.rasterShapeKind(), c.kind) << node.kind();
        EXPECT_EQ(node.drawsRasterOnCPU(), c.cpu) << node.kind();
        // These kinds have no path geometry, so both the hash and the number of segments are 0.
        EXPECT_EQ(node.rasterHash(), 0u);
        EXPECT_EQ(node.rasterSegmentCount(), 0u);
    }

    Data::PagePathShape path;
    Data::GeometrySubpath& s = path.path.subpaths.emplace_back();
    s.attributes.resize(3);
    s.vertices = {{0, 0}, {1, 0}, {1, 1}};
    // Three commands with one range each: the start point, then two lines that each begin at the
    // point before.
    s.segments = {{0, 1}, {0, 2}, {1, 3}};
    s.commands = {'M', 'L', 'L'};
    Data::PageLayer layer = makeLayer(path);
    Node const node = build(layer);
    EXPECT_EQ(node.rasterSegmentCount(), 3u);
    EXPECT_NE(node.rasterHash(), 0u);
    // The hash is the one the content already holds for its buffers, so it changes exactly when
    // they are rebuilt.
    EXPECT_EQ(node.rasterHash(), std::get<N::kindIndex<Data::PagePathShape>>(node.content).geometryHash);
}

TEST_F(NodeDrawingTest, MipmappedTexturesGetOneBlitEach) {
    Data::PageLayer layer = makeLayer(Data::PageGroup{}, 8.0);
    Node node = build(layer);
    node.compositing.colorTarget = Node::Target::MipmappedTexture2D;
    node.colorTexture = capture.device.makeTexture(GPU::describeTexture(
        Common::TextureType::TwoDimensional, {8, 8, 1},
        {Channel::Type::Float, Channel::Format::RGBA, Channel::Encoding::Normalised}, 4));
    Renderer::RenderPass<Backend> pass;
    node.generateMipmaps(*context, *solvers, pass);
    ASSERT_EQ(pass.jobs.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<Renderer::RenderPass<Backend>::BlitJobs>(pass.jobs[0]));
    // The texture stays the same and only the target changes, which shows that the target decides
    // whether a blit is recorded.
    node.compositing.colorTarget = Node::Target::Texture2D;
    Renderer::RenderPass<Backend> none;
    node.generateMipmaps(*context, *solvers, none);
    EXPECT_TRUE(none.jobs.empty());
}

TEST(InfoLabel, AddsTheInfoInParentheses) {
    // An empty text adds no parentheses and no space.
    EXPECT_EQ(TarvoCore::Graphics::Utility::infoLabel("Draw Material", ""), "Draw Material");
    EXPECT_EQ(TarvoCore::Graphics::Utility::infoLabel("Draw Material", "Logo"), "Draw Material (Logo)");
}

} // namespace
} // namespace TarvoCore::Tests::Nodes

namespace TarvoCore::Tests::Nodes {
namespace {

TEST_F(NodeDrawingTest, AnOutsetPreviewDrawsItsBandAroundTheInnerArea) {
    // An outset of one unit around the inner area of an 8 x 6 texture
    // inset by 2: the ring one pixel wide around [2, 6) x [2, 4), and
    // nothing inside the area or beyond the ring.
    Data::MaterialLayer ring;
    ring.name = "Ring";
    ring.transform.scale.x = Data::makeExpression(8.0);
    ring.transform.scale.y = Data::makeExpression(6.0);
    ring.content = Data::MaterialColorGenerator{};
    ring.masking.type = Enum::LayerMasking::Outset;
    ring.masking.thickness = Data::makeExpression(1.0);
    // Built with true, so the node makes its own colour texture, 8 x 6 after the layer's scale.
    Node node = build(ring, true);
    ASSERT_TRUE(node.colorTexture);
    // The draw below is not forced and would do nothing for an unchanged node.
    node.set(NodeFlag::changed);
    run([&](Renderer::Dispatcher<Backend>& d) { node.draw(*context, *solvers, false, d, {}, {.inset = 2.0}); });
    // Four 16-bit channels for each texel. The test only asks whether alpha, the fourth, is zero,
    // so it does not have to decode the values.
    std::vector<std::uint16_t> texels(8 * 6 * 4);
    ASSERT_TRUE(node.colorTexture.getBytes(texels.data(), 0, 0, {{0, 0, 0}, {8, 6, 1}}, 0, 0));
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) {
            bool const inner = x >= 2 && x < 6 && y >= 2 && y < 4;
            // The inner area grown by one pixel on each side: [1, 7) x [1, 5).
            bool const grown = x >= 1 && x < 7 && y >= 1 && y < 5;
            bool const covered = texels[static_cast<std::size_t>(y * 8 + x) * 4 + 3] != 0;
            EXPECT_EQ(covered, grown && !inner) << x << ", " << y;
        }
    }
}

TEST_F(NodeDrawingTest, MaterialPreviewsFillTheTextureInsideTheInset) {
    Data::MaterialLayer fill;
    fill.name = "Paint";
    fill.transform.scale.x = Data::makeExpression(8.0);
    fill.transform.scale.y = Data::makeExpression(6.0);
    fill.content = Data::MaterialColorGenerator{};
    Node node = build(fill, true);
    ASSERT_TRUE(node.colorTexture);
    ASSERT_EQ(node.textureSize, (std::array<std::int32_t, 3>{8, 6, 1}));
    // Reads the texture and keeps one flag per texel, in row order, that tells whether its alpha
    // is not zero.
    auto const alphas = [](Backend::Texture const& t) {
        std::vector<std::uint16_t> texels(8 * 6 * 4);
        EXPECT_TRUE(t.getBytes(texels.data(), 0, 0, {{0, 0, 0}, {8, 6, 1}}, 0, 0));
        std::vector<bool> covered;
        for (std::size_t i = 3; i < texels.size(); i += 4) {
            covered.push_back(texels[i] != 0);
        }
        return covered;
    };
    struct Case {
        double inset;
        int expected;
    };
    // 2.5 rounds to 3, which a 6-pixel side clamps to 2; -0.4 gives 0.
    Case const cases[] = {{-0.4, 0}, {1.0, 1}, {2.5, 2}};
    for (Case const& c : cases) {
        // The draw of the case before has cleared the flag. The insets grow from case to case in
        // the same texture, so each draw also has to empty the ring that the last one had filled.
        node.set(NodeFlag::changed);
        run([&](Renderer::Dispatcher<Backend>& d) { node.draw(*context, *solvers, false, d, {}, {.inset = c.inset}); });
        std::vector<bool> const covered = alphas(node.colorTexture);
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 8; ++x) {
                // The inset counts from all four sides: with 2, an 8 x 6 texture keeps [2, 6) x
                // [2, 4).
                bool const inside = x >= c.expected && x < 8 - c.expected && y >= c.expected && y < 6 - c.expected;
                EXPECT_EQ(covered[static_cast<std::size_t>(y * 8 + x)], inside) << c.inset << " at " << x << ", " << y;
            }
        }
    }
    // The layer's name follows the label in parentheses, as infoLabel writes it.
    EXPECT_NE(capture.trace().find("Push Debug Group 'Draw Material (Paint)'"), std::string::npos);
}

} // namespace
} // namespace TarvoCore::Tests::Nodes

namespace TarvoCore::Tests::Nodes {
namespace {

TEST(MaterialPreviewFrame, InsetAndScaleFollowTheLayout) {
    struct Case {
        double inset, referenceSize;
        std::int32_t w, h;
        Renderer::MaterialPreviewFrame expected;
    };
    // The expected values are inset, width, height and scale. An inset of 2.5 rounds to 3 and
    // leaves 20 - 2 * 3 = 14. It is limited so that at least one pixel remains: a side of 5 allows
    // 2, and 1e300 on 6 x 9 also ends at 2. NAN counts as 0. The scale is 50 / 100 = 0.5 for a
    // reference size of 100 and stays 1 for a reference of 0 or less.
    Case const cases[] = {
        {2.5, 0, 20, 20, {3, 14, 14, 1.0}},   {-0.4, 0, 20, 20, {0, 20, 20, 1.0}},
        {3.0, 0, 5, 5, {2, 1, 1, 1.0}},       {0, 100, 50, 80, {0, 50, 80, 0.5}},
        {NAN, -1, 8, 8, {0, 8, 8, 1.0}},      {1e300, 0, 6, 9, {2, 2, 5, 1.0}},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(Renderer::materialPreviewFrame({c.inset, c.referenceSize}, c.w, c.h), c.expected) << c.inset;
    }
}

} // namespace
} // namespace TarvoCore::Tests::Nodes

namespace TarvoCore::Tests::Nodes {
namespace {

TEST_F(NodeDrawingTest, ImagesResampleTheSameBitsWithOneAndSixteenWorkers) {
    std::vector<Colour> texels;
    for (int i = 0; i < 37 * 29; ++i) {
        // Scattered but repeatable values. The product wraps around in 32 bits, the shift leaves
        // 12 of them, and dividing by 4096 gives a value from 0 up to but not including 1.
        float const v = static_cast<float>((i * 2654435761u) >> 20) / 4096.0f;
        // Alpha is 1 in every texel, so a pixel inside the box has an alpha of exactly 1 whatever
        // colours are mixed.
        texels.push_back({v, 1.0f - v, v * v, 1.0f});
    }
    Backend::Texture const picture = image(texels, 37, 29);
    for (Enum::ImageFilter const filter : {Enum::ImageFilter::Linear, Enum::ImageFilter::Nearest}) {
        Data::PageImageInclude content;
        content.imageFilter = filter;
        content.imageFit = Enum::ImageFit::Cover;
        // The box runs from (3.3, 4.7) to (93.3, 94.7), so it lies within the target of 100 x 100
        // and its edges cross pixels.
        Node node = imageNode(picture, content, 90.0, 3.3, 4.7);
        std::vector<std::vector<Colour>> results;
        for (std::size_t const workers : {1u, 16u}) {
            Foundation::GPU::Software::setWorkerCount(workers);
            // A new target for each run, so the second result cannot contain anything left over
            // from the first.
            Backend::Texture const target = colourTexture(100, 100, {});
            run([&](Renderer::Dispatcher<Backend>& d) {
                node.drawRaster(*context, *solvers, d.leafNodes, Raster{.texture = target});
            });
            results.push_back(colours(target));
        }
        EXPECT_EQ(results[0], results[1]);
        // These two texels show that the image was drawn at all and kept to its box; equal results
        // alone would not.
        EXPECT_EQ(results[0][50 * 100 + 50][3], 1.0f); // inside the box
        EXPECT_EQ(results[0][0][3], 0.0f);              // above and left of it
    }
}

} // namespace
} // namespace TarvoCore::Tests::Nodes
