/*
 * Draws vector path nodes and checks both the texels that come out and the text trace of the GPU
 * commands behind them. A test builds a node from subpaths, encodes its drawing inside the
 * fixture's run, which commits and waits, and only then reads the target back. Expected values
 * come from a rectangle node, from pixel ranges worked out by hand, from the area of a circle, or
 * from the same path drawn under other conditions. The fixture holds one capture for a whole test,
 * so the trace grows with each draw and a test that wants one draw's part cuts off the earlier
 * text.
 */
#include "TarvoCore/graphics/document/nodes/PathDrawing.hpp"

#include "TarvoCore/graphics/document/nodes/Node.hpp"
#include "TarvoCore/gpu/software/Timeline.hpp"
#include "gpu/TextureDescriptors.hpp"
#include "graphics/document/nodes/NodeTestSupport.hpp"
#include "graphics/renderer/TraceCapture.hpp"

#include <array>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace TarvoCore::Tests::Nodes {
namespace {

namespace Common = Foundation::GPU::Common;
namespace Channel = Foundation::Image::Channel;
using Raster = N::RasterTarget<Backend>;
using Point = Data::GeometryPoint;

// Counts the occurrences of `needle` in `text`.
[[nodiscard]] std::size_t occurrences(std::string const& text, std::string const& needle) {
    std::size_t count = 0;
    // The search resumes one character after the last match, so overlapping matches count: "aa" is
    // found twice in "aaa". A needle that is the start of a longer command also counts that
    // command, which the seed test uses to total its mesh draws.
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) {
        ++count;
    }
    return count;
}

// A polygon subpath: a move, lines, and a close when asked.
[[nodiscard]] Data::GeometrySubpath polygon(std::vector<Point> points, bool closed) {
    // Each segment is a half-open range of vertex indices, and a line's range starts at the
    // previous end point. Four closed points give {0, 1}, {0, 2}, {1, 3}, {2, 4}, {4, 4} with the
    // commands M, L, L, L, Z. The move's range is written unconditionally, so at least one point
    // is needed.
    Data::GeometrySubpath s;
    s.vertices = std::move(points);
    // Attributes run parallel to the vertices, so they are sized only after the points have been
    // moved in.
    s.attributes.resize(s.vertices.size());
    s.segments.push_back({0, 1});
    s.commands.push_back('M');
    for (std::uint32_t i = 1; i < s.vertices.size(); ++i) {
        s.segments.push_back({i - 1, i + 1});
        s.commands.push_back('L');
    }
    if (closed) {
        auto const end = static_cast<std::uint32_t>(s.vertices.size());
        // The close takes no vertices of its own, hence an empty range at the end. It still counts
        // as an element, which makes a closed square five elements.
        s.segments.push_back({end, end});
        s.commands.push_back('Z');
    }
    return s;
}

[[nodiscard]] Data::GeometrySubpath unitSquare(double offset = 0.0) {
    // The offset is in path units and moves both axes, so the node's scale multiplies it: 0.5 at
    // scale 8 is a shift of 4 pixels.
    return polygon({{offset, offset}, {1 + offset, offset}, {1 + offset, 1 + offset}, {offset, 1 + offset}}, true);
}

class PathDrawingTest : public NodeFixture {
protected:
    TarvoCore::Tests::Renderer::TraceCapture capture;
    // A deque leaves references to its elements valid when it grows at the end. Tests build
    // several nodes from layers stored here, and a vector could move the earlier layers as later
    // ones arrive.
    std::deque<Data::PageLayer> layers;

    // The worker count is global rather than part of the fixture. Resetting it here also covers a
    // test that a failed ASSERT ended early, so a count of 1 or 16 doesn't carry over into the
    // next test.
    ~PathDrawingTest() override { Foundation::GPU::Software::setWorkerCount(0); }

    template <typename Fill>
    void run(Fill&& fill) {
        // The order matters: the jobs are recorded first, then committed, then waited for, and
        // only after the wait are the error text and the textures final. ASSERT_EQ needs a
        // function returning void, and on failure it leaves only run, so the calling helper still
        // goes on to read its texture.
        Renderer::Dispatcher<Backend> dispatcher(capture.commandBuffer("Frame"));
        fill(dispatcher);
        dispatcher.commit();
        dispatcher.commandBuffer.waitUntilCompleted();
        ASSERT_EQ(dispatcher.commandBuffer.error(), "");
    }

    [[nodiscard]] Node pathNode(std::vector<Data::GeometrySubpath> subpaths, double scale, double x = 0, double y = 0) {
        Data::PagePathShape shape;
        shape.path.subpaths = std::move(subpaths);
        return build(layers.emplace_back(makeLayer(std::move(shape), scale, x, y)));
    }

    [[nodiscard]] Backend::Texture texture(std::int32_t width, std::int32_t height, Common::PixelFormat format,
                                           bool memoryless) const {
        auto descriptor = GPU::describeTexture(Common::TextureType::TwoDimensional, {width, height, 1}, format);
        descriptor.usage = {Common::TextureUsage::ShaderRead, Common::TextureUsage::RenderTarget};
        // Memoryless storage keeps no contents beyond the render pass, so it suits the coverage
        // attachment only. A texture that is read back afterwards, such as the outline seeds, has
        // to be made with false.
        if (memoryless) {
            descriptor.resourceOptions = Common::ResourceOptions::MemorylessStorage;
        }
        return capture.device.makeTexture(descriptor);
    }

    [[nodiscard]] Backend::Texture coverageFor(Backend::Texture const& target) const {
        // The coverage texture takes its width and height from the target because both are
        // attachments of the same pass.
        auto const size = target.size();
        return texture(size[0], size[1], context->pixelFormats.format(Renderer::PixelFormatSlot::CoverageMask), true);
    }

    // The path's coverage in a float target of the given size, pre-filled.
    [[nodiscard]] std::vector<float> drawnCoverage(Node& node, std::int32_t width, std::int32_t height,
                                                   Raster target = {}, float fill = 0.0f) {
        // The caller's Raster contributes only its origins and size; its texture and coverage
        // texture are replaced here. With the default Raster the path is drawn over the whole new
        // target.
        target.texture = capture.renderTarget(width, height);
        // The known starting value lets a test tell pixels that the draw wrote from pixels that it
        // left alone.
        std::vector<float> const filled(static_cast<std::size_t>(width * height), fill);
        EXPECT_TRUE(target.texture.replaceRegion(
            {{0, 0, 0}, {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 1}}, 0, 0,
            filled.data(), 0, 0));
        target.coverageTexture = coverageFor(target.texture);
        run([&](Renderer::Dispatcher<Backend>& d) { node.drawRaster(*context, *solvers, d.leafNodes, target); });
        return TarvoCore::Tests::Renderer::TraceCapture::texels(target.texture);
    }

    [[nodiscard]] std::vector<float> rectangleCoverage(double scale, double x, double y, std::int32_t size) {
        // The rectangle is drawn without a coverage texture. It goes through the same layer scale
        // and position as the path, so the two results can be compared texel by texel.
        Node node = build(layers.emplace_back(makeLayer(Data::PageRectangleShape{}, scale, x, y)));
        Backend::Texture const target = capture.renderTarget(size, size);
        run([&](Renderer::Dispatcher<Backend>& d) {
            node.drawRaster(*context, *solvers, d.leafNodes, Raster{.texture = target});
        });
        return TarvoCore::Tests::Renderer::TraceCapture::texels(target);
    }

    // Outline seeds (RGBA float texels) of the node over the whole target.
    [[nodiscard]] std::vector<std::array<float, 4>> drawnSeeds(Node const& node, std::int32_t size,
                                                               Renderer::OutlineSeedOptions<Backend> const& options) {
        Backend::Texture const seeds =
            texture(size, size, {Channel::Type::Float, Channel::Format::RGBA, Channel::Encoding::Normalised}, false);
        Common::RenderPassDescriptor<Backend> descriptor;
        Common::ColorAttachment<Backend> a;
        a.texture = seeds;
        a.loadAction = 2;
        a.storeAction = 1;
        descriptor.colorAttachments.push_back(a);
        run([&](Renderer::Dispatcher<Backend>& d) {
            auto const inserter = d.leafNodes.renderJobInserter(descriptor);
            // The region starts at the node's own raster origin, so texel (0, 0) of the seeds is
            // that raster pixel. The scale 1.0 is the one the origin was asked for and has to stay
            // the same in both places.
            node.encodeOutlineSeeds(*context, inserter, node.modelRasterAt(1.0).origin, {size, size}, 1.0, options);
        });
        // One array of four floats matches one RGBA float texel, so getBytes can fill the vector
        // directly, row after row, and texel (x, y) is at y * size + x.
        std::vector<std::array<float, 4>> values(static_cast<std::size_t>(size * size));
        EXPECT_TRUE(seeds.getBytes(values.data(), 0, 0,
                                   {{0, 0, 0}, {static_cast<std::uint32_t>(size), static_cast<std::uint32_t>(size), 1}},
                                   0, 0));
        return values;
    }
};

TEST_F(PathDrawingTest, ASquarePathMatchesTheRectangleOnPixelsAndTheSampleLattice) {
    struct Case {
        double scale, x, y;
    };
    // Whole pixels, then edges on the lattice of 1/16 across and 1/8 down.
    for (Case const c : {Case{8.0, 4.0, 4.0}, Case{7.0, 3.0, 5.0}, Case{8.25, 4.0625, 4.125}, Case{5.5, 3.5, 2.375}}) {
        // In the third case the square spans 4.0625 to 12.3125 across, which is 65 to 197
        // sixteenths, and 4.125 to 12.375 down, which is 33 to 99 eighths. With edges on that
        // lattice the sampled path can be held to exact equality with the rectangle.
        Node path = pathNode({unitSquare()}, c.scale, c.x, c.y);
        std::vector<float> const expected = rectangleCoverage(c.scale, c.x, c.y, 16);
        EXPECT_EQ(drawnCoverage(path, 16, 16), expected) << c.scale << " at " << c.x << ", " << c.y;
    }
    // The trace holds the draws of all four cases, so each search below shows that a command
    // occurred at least once, not once per case.
    std::string const trace = capture.trace();
    EXPECT_NE(trace.find("Push Debug Group 'Draw Path Shape'"), std::string::npos);
    EXPECT_NE(trace.find("Push Debug Group 'Resolve Multisample Texture'"), std::string::npos);
    // The square's five elements (a move, three lines, a close) in one mesh draw.
    EXPECT_NE(trace.find("Draw Mesh Threads 5x1x1, object groups of 8x1x1, mesh groups of 16x1x1"), std::string::npos);
    EXPECT_NE(trace.find("Draw Mesh Threads 1x1x1, object groups of 1x1x1, mesh groups of 1x1x1"), std::string::npos);
    // The path shape's specialisation: int 0 at index 0, on both stages.
    EXPECT_NE(trace.find("Object Constant 0: int 0\n\t\t\tMesh Constant 0: int 0\n"), std::string::npos);
}

TEST_F(PathDrawingTest, OverlapsCancelAndCirclesSumToTheirArea) {
    // Two squares of one path overlapping in [6, 10) x [6, 10): even-odd.
    Node both = pathNode({unitSquare(), unitSquare(0.5)}, 8.0, 2.0, 2.0);
    std::vector<float> const v = drawnCoverage(both, 16, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            bool const a = x >= 2 && x < 10 && y >= 2 && y < 10;
            bool const b = x >= 6 && x < 14 && y >= 6 && y < 14;
            // The squares cover [2, 10) and [6, 14) on both axes. Pixel (3, 3) lies in one and
            // must be 1, while (7, 7) lies in both and must be 0. The edges are on whole pixels,
            // so no value in between is allowed.
            ASSERT_EQ(v[static_cast<std::size_t>(y * 16 + x)], a != b ? 1.0f : 0.0f) << x << ", " << y;
        }
    }

    // A circle of radius 20 from four cubics (k = 0.5523).
    double const k = 0.55228474983;
    Data::GeometrySubpath circle;
    circle.vertices = {{1, 0}, {1, k}, {k, 1}, {0, 1}, {-k, 1}, {-1, k}, {-1, 0}, {-1, -k}, {-k, -1}, {0, -1}, {k, -1},
                       {1, -k}, {1, 0}};
    circle.attributes.resize(circle.vertices.size());
    // Each cubic takes four vertices and shares its first with the end of the element before it.
    // The thirteenth vertex repeats the first, so the close adds no length.
    circle.segments = {{0, 1}, {0, 4}, {3, 7}, {6, 10}, {9, 13}, {13, 13}};
    circle.commands = {'M', 'C', 'C', 'C', 'C', 'Z'};
    // Around (24.3, 24.7) a radius of 20 stays inside 48 by 48 pixels. A circle cut off by the
    // target would lose area and fail the sum.
    Node round = pathNode({circle}, 20.0, 24.3, 24.7);
    double sum = 0.0;
    for (float const c : drawnCoverage(round, 48, 48)) {
        sum += c;
    }
    // The chords of the flattening lie within 1/16 pixel inside the curve
    // (the cubics bulge out by only 0.027 % of the radius): perimeter / 16.
    EXPECT_NEAR(sum, 3.14159265 * 400.0, 2.0 * 3.14159265 * 20.0 / 16.0);
    // Chords lie on the inner side of a circle, so the sum has to stay below 1256.64. The
    // tolerance of about 7.85 above would also accept a flattening that lies outside the curve.
    EXPECT_LT(sum, 3.14159265 * 400.0);
}

TEST_F(PathDrawingTest, RegionsKeepToTheirPartOfTheTexture) {
    Node node = pathNode({unitSquare()}, 4.0, 10.0, 20.0);
    // Raster pixels [9, 15) x [19, 24) land at texture pixels [2, 8) x [3, 8).
    std::vector<float> const v = drawnCoverage(
        node, 8, 8, Raster{.origin = {9, 19}, .textureOrigin = {2, 3}, .size = {6, 5}}, 0.25f);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            bool const inRegion = x >= 2 && x < 8 && y >= 3 && y < 8;
            bool const inShape = x >= 3 && x < 7 && y >= 4 && y < 8;
            // Texture position is raster position minus origin plus textureOrigin, so the square
            // at [10, 14) x [20, 24) lands at [3, 7) x [4, 8). Inside the region an uncovered
            // pixel must be written to 0, while outside it the 0.25 must survive.
            float const expected = inRegion ? (inShape ? 1.0f : 0.0f) : 0.25f;
            ASSERT_EQ(v[static_cast<std::size_t>(y * 8 + x)], expected) << x << ", " << y;
        }
    }
    // A size with a component below 1 is the whole texture.
    std::vector<float> const whole =
        drawnCoverage(node, 8, 8, Raster{.origin = {9, 19}, .size = {0, 5}}, 0.25f);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // With textureOrigin left at its default, only the origin is subtracted: 10 - 9 = 1
            // and 20 - 19 = 1. No pixel may keep the 0.25 here.
            bool const inShape = x >= 1 && x < 5 && y >= 1 && y < 5;
            ASSERT_EQ(whole[static_cast<std::size_t>(y * 8 + x)], inShape ? 1.0f : 0.0f) << x << ", " << y;
        }
    }
}

TEST_F(PathDrawingTest, NeighbouringSlotsOfOnePassKeepApart) {
    // Two paths drawn into slots side by side in one tile row of an atlas,
    // in one render pass: each slot equals the path drawn alone, though the
    // left one reaches past its slot's right edge.
    Node left = pathNode({unitSquare()}, 40.0, 3.3, 2.6);
    Node right = pathNode({polygon({{0, 0}, {1, 0.2}, {0.3, 1}}, true)}, 20.0, 1.7, 0.4);
    std::vector<float> const alone[2] = {drawnCoverage(left, 20, 24), drawnCoverage(right, 20, 24)};

    Backend::Texture const atlas = capture.renderTarget(40, 24);
    Backend::Texture const coverage = coverageFor(atlas);
    Common::RenderPassDescriptor<Backend> descriptor;
    Common::ColorAttachment<Backend> a;
    // The attachment is pushed by value, so one variable serves twice: first the coverage with
    // default actions at index 0, then the atlas with its own actions at index 1.
    a.texture = coverage;
    descriptor.colorAttachments.push_back(a);
    a.texture = atlas;
    a.loadAction = 2;
    a.storeAction = 1;
    descriptor.colorAttachments.push_back(a);
    run([&](Renderer::Dispatcher<Backend>& d) {
        auto const inserter = d.leafNodes.renderJobInserter(descriptor);
        // The left square runs from x = 3.3 to 43.3, far beyond its slot of 20 pixels. Only the
        // region size keeps it out of the right slot, which shares both attachments in this pass.
        left.encodeRasterDraws(*context, *solvers, inserter,
                               Raster{.texture = atlas, .origin = {0, 0}, .textureOrigin = {0, 0}, .size = {20, 24}});
        right.encodeRasterDraws(*context, *solvers, inserter,
                                Raster{.texture = atlas, .origin = {0, 0}, .textureOrigin = {20, 0}, .size = {20, 24}});
    });
    std::vector<float> const both = TarvoCore::Tests::Renderer::TraceCapture::texels(atlas);
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 40; ++x) {
            // Atlas pixel (25, 3) belongs to slot 1 and is compared with its texel 3 * 20 + 5 =
            // 65.
            float const expected = alone[x / 20][static_cast<std::size_t>(y * 20 + x % 20)];
            ASSERT_EQ(both[static_cast<std::size_t>(y * 40 + x)], expected) << x << ", " << y;
        }
    }
}

TEST_F(PathDrawingTest, WorkerCountsGiveTheSameBits) {
    Data::GeometrySubpath wave;
    wave.vertices = {{0, 0}, {0.3, -0.4}, {0.7, 1.4}, {1, 1}, {0.2, 0.9}, {0.1, 0.5}};
    wave.attributes.resize(wave.vertices.size());
    // The cubic uses vertices 0 to 3 and the quadratic 3 to 5, sharing vertex 3. The subpath has
    // no close, so open curves are filled here as well.
    wave.segments = {{0, 1}, {0, 4}, {3, 6}};
    wave.commands = {'M', 'C', 'Q'};
    Node node = pathNode({wave, unitSquare(0.25)}, 150.0, 20.3, 10.9);
    std::vector<std::vector<float>> results;
    for (std::size_t const workers : {1u, 16u}) {
        Foundation::GPU::Software::setWorkerCount(workers);
        results.push_back(drawnCoverage(node, 192, 192));
    }
    EXPECT_EQ(results[0], results[1]);
    double sum = 0.0;
    for (float const c : results[0]) {
        sum += c;
    }
    // Two blank images would also be equal, so this makes sure that the path was really drawn.
    EXPECT_GT(sum, 1000.0);
}

TEST_F(PathDrawingTest, DirectDrawingKeepsAMemorylessCoverageTexture) {
    Node node = pathNode({unitSquare()}, 8.0, 0.0, 0.0);
    node.scalarTexture = capture.renderTarget(8, 8);
    run([&](Renderer::Dispatcher<Backend>& d) {
        node.draw(*context, *solvers, true, d, {}, Renderer::MaterialPreviewLayout{});
    });
    // This refers into the node's variant and is used again after the second draw, so it relies on
    // the content staying the same alternative in the same place.
    auto& path = std::get<N::Detail::PathContent<Backend>>(node.content);
    ASSERT_TRUE(path.coverageTexture);
    EXPECT_EQ(path.coverageTexture.label(), "Path Coverage");
    EXPECT_TRUE(path.coverageTexture.memoryless());
    EXPECT_EQ(path.coverageTexture.size(), node.scalarTexture.size());
    // Holding the first texture lets the comparison after the second draw show that it was reused
    // and not made anew.
    Backend::Texture const kept = path.coverageTexture;
    run([&](Renderer::Dispatcher<Backend>& d) {
        node.draw(*context, *solvers, true, d, {}, Renderer::MaterialPreviewLayout{});
    });
    EXPECT_EQ(path.coverageTexture, kept);
    EXPECT_NE(capture.trace().find("Push Debug Group 'Draw Path Shape'"), std::string::npos);

    // No path, no texture: nothing is drawn and nothing made.
    Node empty = pathNode({}, 8.0);
    run([&](Renderer::Dispatcher<Backend>& d) {
        empty.draw(*context, *solvers, true, d, {}, Renderer::MaterialPreviewLayout{});
    });
    EXPECT_FALSE(std::get<N::Detail::PathContent<Backend>>(empty.content).coverageTexture);
}

TEST_F(PathDrawingTest, OutlineSeedsDrawOpenSubpathsUnlessTheFlagAsksForAll) {
    // A closed square and an open line, at raster origin (0, 0).
    Node node = pathNode({unitSquare(0.25), polygon({{0.25, 0.75}, {0.75, 0.75}}, false)}, 16.0, 0.0, 0.0);
    // The texel indices below treat raster and texture coordinates as the same, which holds only
    // for this origin.
    ASSERT_EQ(node.modelRasterAt(1.0).origin, (Math::int2{0, 0}));
    Renderer::OutlineSeedOptions<Backend> options;
    float const radius = 1.5f;
    // The radius goes in as the first four bytes of the option's raw tail. At 1.5 it reaches the
    // pixel centres half a pixel from an edge that are checked below.
    std::memcpy(options.tail.data(), &radius, 4);

    std::string const before = capture.trace();
    std::vector<std::array<float, 4>> const open = drawnSeeds(node, 16, options);
    std::string const openTrace = capture.trace().substr(before.size());
    EXPECT_NE(openTrace.find("Push Debug Group 'Draw Path Outline Seeds'"), std::string::npos);
    EXPECT_EQ(occurrences(openTrace, "Draw Mesh Threads 2x1x1"), 1u);
    // The open line has two elements, a move and a line. A total of one draw shows that the closed
    // square was left out.
    EXPECT_EQ(occurrences(openTrace, "Draw Mesh Threads"), 1u);
    EXPECT_NE(openTrace.find("Object Constant 0: int 1\n\t\t\tObject Constant 1: bool 1\n"), std::string::npos)
        << openTrace;
    // Along the open line y = 12 from x = 4 to 12: the pixel centre (8.5,
    // 12.5) has its nearest point (8.5, 12) at distance 0.5.
    std::array<float, 4> const onLine = open[12 * 16 + 8];
    EXPECT_EQ(onLine, (std::array<float, 4>{8.5f, 12.0f, 0.5f, 1.0f}));
    // The square's top edge (y = 4) seeds nothing without the flag.
    EXPECT_EQ(open[3 * 16 + 8][3], 0.0f);

    options.seedMode = 1;
    std::string const second = capture.trace();
    std::vector<std::array<float, 4>> const all = drawnSeeds(node, 16, options);
    std::string const allTrace = capture.trace().substr(second.size());
    EXPECT_EQ(occurrences(allTrace, "Draw Mesh Threads"), 2u);
    // Pixel (8, 3) has its centre at (8.5, 3.5), half a pixel from the square's top edge, so that
    // edge now seeds it.
    EXPECT_EQ(all[3 * 16 + 8], (std::array<float, 4>{8.5f, 4.0f, 0.5f, 1.0f}));
    // The added square doesn't change this seed: its nearest edge, x = 4, is 4.5 away, against 0.5
    // for the line.
    EXPECT_EQ(all[12 * 16 + 8], onLine);

    // An empty region adds no job.
    Renderer::RenderPass<Backend> pass;
    Common::RenderPassDescriptor<Backend> descriptor;
    auto const inserter = pass.renderJobInserter(descriptor);
    node.encodeOutlineSeeds(*context, inserter, {0, 0}, {0, 16}, 1.0, options);
    // Asking for the inserter has already made the pass's first job entry, so the entry exists and
    // only its list of functions has to be empty.
    auto const& jobs = std::get<Renderer::RenderPass<Backend>::RenderJobs>(pass.jobs.at(0));
    EXPECT_TRUE(jobs.functions->empty());
}

TEST(PathSeedBlock, StorageCountsFollowTheReaderRule) {
    Renderer::BufferStorage<Backend, Math::uint2> storage;
    // No buffer is set in this test, only the count and the options. The default and managed
    // options still report the 7, while private and memoryless storage report 0 whatever the count
    // says.
    storage.count = 7;
    EXPECT_EQ(N::Detail::storedCount(storage), 7u);
    storage.options = Common::ResourceOptions::ManagedStorage;
    EXPECT_EQ(N::Detail::storedCount(storage), 7u);
    storage.options = Common::ResourceOptions::PrivateStorage; // no buffer
    EXPECT_EQ(N::Detail::storedCount(storage), 0u);
    storage.options = Common::ResourceOptions::MemorylessStorage;
    EXPECT_EQ(N::Detail::storedCount(storage), 0u);
}

} // namespace
} // namespace TarvoCore::Tests::Nodes
