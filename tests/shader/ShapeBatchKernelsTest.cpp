// The batched shape kernels run on the software device: every pixel of a
// shape's raster in the atlas holds the 16-bit code of the shape's own
// coverage at that pixel, whichever way the block reaches it.
#include "TarvoCore/gpu/DefaultBackend.hpp"
#include "TarvoCore/shader/ShapeBatchRecords.hpp"
#include "TarvoCore/shader/ShapeCoverage.hpp"

#include "shader/RowVectorMatrix.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

namespace {

namespace GPU = TarvoCore::Foundation::GPU;
namespace Shader = TarvoCore::Shader;
namespace Software = GPU::Software;
namespace Channel = TarvoCore::Foundation::Image::Channel;

using TarvoCore::Tests::Shader::rowVector;

// Raster pixels to the unit space of a box of half sizes (hx, hy) about
// (cx, cy), turned by `angle`, and back; the outer radius squared holds the
// box and a pixel around it.
struct Frame {
    Shader::Float4x4 unit;
    Shader::Float4x4 inverse;
    float outerSquared = 0.0f;
};

[[nodiscard]] Frame frame(double cx, double cy, double hx, double hy, double angle) {
    double const c = std::cos(angle), s = std::sin(angle);
    double const i00 = hx * c, i01 = hx * s, i10 = -hy * s, i11 = hy * c;
    double const det = i00 * i11 - i01 * i10;
    double const a00 = i11 / det, a01 = -i01 / det, a10 = -i10 / det, a11 = i00 / det;
    double const outer = std::sqrt(2.0) + 2.0 / std::min(hx, hy);
    return {rowVector(a00, a01, a10, a11, -(cx * a00 + cy * a10), -(cx * a01 + cy * a11)),
            rowVector(i00, i01, i10, i11, cx, cy), static_cast<float>(outer * outer)};
}

[[nodiscard]] Shader::RectangleShape rectangle(Frame const& f, float radius, float inner) {
    Shader::RectangleShape r;
    r.unitMatrix = f.unit;
    r.unitInverse = f.inverse;
    constexpr float signs[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (int k = 0; k < 4; ++k) {
        r.corners[k].radius = {radius, radius};
        r.corners[k].centre = {signs[k][0] * (1.0f - radius), signs[k][1] * (1.0f - radius)};
        r.corners[k].exponent = 2.0f;
    }
    r.innerOuterRadii = {inner * inner, f.outerSquared};
    return r;
}

// A rectangle whose corners k (in the quadrants +x +y, -x +y, -x -y, +x
// -y) have unit radii radii[k] and the exponent n.
[[nodiscard]] Shader::RectangleShape cornered(Frame const& f, std::array<float, 4> const& radii, float n) {
    Shader::RectangleShape r = rectangle(f, 0.0f, 0.0f);
    constexpr float signs[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (std::size_t k = 0; k < 4; ++k) {
        r.corners[k].radius = {radii[k], radii[k]};
        r.corners[k].centre = {signs[k][0] * (1.0f - radii[k]), signs[k][1] * (1.0f - radii[k])};
        r.corners[k].exponent = n;
    }
    return r;
}

[[nodiscard]] Shader::SuperellipseShape superellipse(Frame const& f, float n, float inner) {
    Shader::SuperellipseShape r;
    r.unitMatrix = f.unit;
    r.unitInverse = f.inverse;
    r.exponent = n;
    r.innerOuterRadii = {inner * inner, f.outerSquared};
    return r;
}

// A raster of `width` x `height` pixels placed at (px, py) in the atlas.
struct Placement {
    std::int32_t px = 0, py = 0, width = 0, height = 0;
};

class ShapeBatchKernelsTest : public ::testing::Test {
protected:
    static constexpr std::uint32_t atlasWidth = 300;
    static constexpr std::uint32_t atlasHeight = 120;

    Software::Device device = Software::makeDevice();
    Software::CommandQueue queue = device.makeCommandQueue({"Shape batch", 16});

    // The atlas codes after drawing the records through `kernel`, in blocks
    // as the plan lays them out.
    template <typename Record>
    [[nodiscard]] std::vector<std::uint16_t> draw(std::string const& kernel, std::vector<Record> const& records,
                                                  std::vector<Placement> const& placements) const {
        std::vector<Shader::ShapeRasterGroup> groups;
        for (std::size_t k = 0; k < placements.size(); ++k) {
            Placement const& p = placements[k];
            for (std::int32_t y = 0; y < p.height; y += Shader::shapeBlockHeight) {
                for (std::int32_t x = 0; x < p.width; x += Shader::shapeBlockWidth) {
                    Shader::ShapeRasterGroup g;
                    g.shape = static_cast<std::int32_t>(k);
                    g.x = x;
                    g.y = y;
                    g.placementX = p.px;
                    g.placementY = p.py;
                    g.width = p.width;
                    g.height = p.height;
                    groups.push_back(g);
                }
            }
        }
        GPU::Common::TextureDescriptor d;
        d.textureType = GPU::Common::TextureType::TwoDimensional;
        d.pixelFormat = {Channel::Type::UInt16, Channel::Format::R, Channel::Encoding::Normalised};
        d.size = {static_cast<std::int32_t>(atlasWidth), static_cast<std::int32_t>(atlasHeight), 1};
        d.arrayLength = 1;
        d.mipmapLevelCount = 1;
        d.sampleCount = 1;
        d.usage = {GPU::Common::TextureUsage::ShaderRead, GPU::Common::TextureUsage::ShaderWrite};
        Software::Texture const atlas = device.makeTexture(d);
        Software::Buffer const shapes = device.makeBuffer(std::as_bytes(std::span(records)), {});
        Software::Buffer const blocks = device.makeBuffer(std::as_bytes(std::span(groups)), {});
        Software::Backend::ComputePipelineDescriptor descriptor;
        descriptor.label = kernel;
        descriptor.computeFunction =
            device.makeDefaultLibrary().makeFunction({"TarvoCore::Shader::" + kernel, "", {}, 0});
        Software::CommandBuffer const buffer = queue.makeCommandBuffer();
        Software::ComputeCommandEncoder const encoder = buffer.makeComputeCommandEncoder();
        encoder.setComputePipeline(device.makeComputePipeline(descriptor));
        encoder.setBuffer(shapes, 0, 0);
        encoder.setBuffer(blocks, 0, 1);
        encoder.setTexture(atlas, 2);
        encoder.dispatchThreadgroups({static_cast<std::uint32_t>(groups.size()), 1, 1},
                                     {Shader::shapeBlockWidth, Shader::shapeBlockHeight, 1});
        encoder.endEncoding();
        buffer.commit();
        buffer.waitUntilCompleted();
        EXPECT_EQ(buffer.status(), Software::CommandBufferStatus::Completed) << buffer.error();
        std::vector<std::uint16_t> codes(std::size_t{atlasWidth} * atlasHeight);
        EXPECT_TRUE(atlas.getBytes(codes.data(), std::uint64_t{atlasWidth} * 2, 0,
                                   {{0, 0, 0}, {atlasWidth, atlasHeight, 1}}, 0, 0));
        return codes;
    }

    // Every raster pixel holds the code of at(x, y), rounded as 16-bit
    // normalised texels are.
    template <typename Shape, typename Record>
    static void expectCoverage(std::vector<std::uint16_t> const& codes, std::vector<Record> const& records,
                               std::vector<Placement> const& placements) {
        for (std::size_t k = 0; k < records.size(); ++k) {
            Shape const shape(records[k]);
            Placement const& p = placements[k];
            int wrong = 0;
            for (std::int32_t y = 0; y < p.height; ++y) {
                for (std::int32_t x = 0; x < p.width; ++x) {
                    float const c = shape.at(x, y);
                    auto const expected = static_cast<std::uint16_t>(c * 65535.0f + 0.5f);
                    std::uint16_t const got = codes[std::size_t(p.py + y) * atlasWidth + std::size_t(p.px + x)];
                    if (got != expected && wrong++ < 4) {
                        ADD_FAILURE() << "shape " << k << " at " << x << ", " << y << ": " << got << " for "
                                      << expected;
                    }
                }
            }
            EXPECT_EQ(wrong, 0) << "shape " << k;
        }
    }
};

// Rasters a pixel or two wider than their shapes, as the plan makes them,
// so blocks meet the edges a few columns in; narrow, wide, fractional,
// rounded and turned shapes, and rasters cut short by the atlas's edge.
TEST_F(ShapeBatchKernelsTest, RectangleBlocksHoldEachPixelsCoverage) {
    std::vector<Placement> const placements = {{0, 0, 150, 40},  {150, 0, 40, 40},  {190, 0, 100, 70},
                                               {0, 40, 130, 70}, {130, 40, 60, 80}, {190, 70, 60, 50},
                                               {250, 70, 90, 50}};
    std::vector<Shader::RectangleShape> const records = {
        rectangle(frame(75, 20, 74, 19, 0.0), 0.0f, 0.0f),          // whole pixels, a pixel of margin
        rectangle(frame(20, 20, 17.5, 12.25, 0.0), 0.0f, 0.5f),     // narrower than a block
        rectangle(frame(50.3, 35.6, 46.1, 30.2, 0.0), 0.3f, 0.6f),  // fractional, round corners
        rectangle(frame(65, 35, 58, 30, 0.3), 0.2f, 0.0f),          // turned
        rectangle(frame(30, 40, -28.5, 38, 0.0), 0.5f, 0.0f),       // mirrored
        rectangle(frame(30.5, 14, 6, 4.5, 0.0), 0.0f, 0.0f),        // rows beyond its reach
        rectangle(frame(45, 25, 43, 23, 0.0), 0.0f, 0.0f),          // past the atlas
    };
    std::vector<std::uint16_t> const codes = draw("drawRectangleShapes", records, placements);
    std::vector<Placement> inside = placements;
    inside.back().width = static_cast<std::int32_t>(atlasWidth) - inside.back().px;
    inside.back().height = static_cast<std::int32_t>(atlasHeight) - inside.back().py;
    expectCoverage<Shader::Coverage::RectangleCoverage>(codes, records, inside);
}

// The rows whose coverage depends on the column alone are made once and
// repeated: corners that reach different numbers of rows on each side,
// whole and fractional pixels, rasters of several blocks, a shape too thin
// for any such row, and turned and mirrored frames.
TEST_F(ShapeBatchKernelsTest, RectangleRowsMadeOnceHoldEachPixelsCoverage) {
    struct Case {
        char const* what;
        Placement placement;
        Shader::RectangleShape record;
    };
    Shader::RectangleShape mixed = cornered(frame(30, 30.2, 28, 27.5, 0.0), {0.5f, 0.3f, 0.4f, 0.3f}, 2.0f);
    mixed.corners[1].exponent = 4.0f;
    mixed.corners[3].exponent = 3.0f;
    std::array<Case, 10> const cases = {{
        {"an icon on whole pixels", {0, 0, 50, 50}, cornered(frame(25, 25, 24, 24, 0.0), {1 / 3.0f, 1 / 3.0f, 1 / 3.0f, 1 / 3.0f}, 2.0f)},
        {"fractional, three blocks tall", {50, 0, 62, 80}, cornered(frame(30.3, 40.45, 27.1, 38.2, 0.0), {0.25f, 0.25f, 0.25f, 0.25f}, 2.0f)},
        {"round on top only", {112, 0, 60, 70}, cornered(frame(30, 35, 28.5, 33.5, 0.0), {0.4f, 0.4f, 0.0f, 0.0f}, 2.0f)},
        {"each corner its own", {172, 0, 64, 60}, cornered(frame(32, 30, 30.5, 27.25, 0.0), {0.1f, 0.5f, 0.3f, 0.0f}, 2.0f)},
        {"corners of exponent 4", {236, 0, 64, 60}, cornered(frame(32, 30.5, 29, 28, 0.0), {0.3f, 0.3f, 0.6f, 0.3f}, 4.0f)},
        {"thinner than a pixel", {0, 80, 60, 12}, cornered(frame(30, 6.3, 28, 0.45, 0.0), {0.5f, 0.5f, 0.5f, 0.5f}, 2.0f)},
        {"square corners, a row of samples out", {0, 92, 56, 28}, cornered(frame(28, 14.03, 26, 11.5, 0.0), {0.0f, 0.0f, 0.0f, 0.0f}, 2.0f)},
        {"turned a little", {60, 80, 70, 40}, cornered(frame(35, 20, 33, 17, 0.01), {0.2f, 0.2f, 0.2f, 0.2f}, 2.0f)},
        {"mirrored", {130, 70, 50, 50}, cornered(frame(25, 25, -23, 22.5, 0.0), {0.3f, 0.0f, 0.3f, 0.6f}, 2.0f)},
        {"circular corners beside other curves", {180, 60, 60, 60}, mixed},
    }};
    std::vector<Placement> placements;
    std::vector<Shader::RectangleShape> records;
    for (Case const& c : cases) {
        placements.push_back(c.placement);
        records.push_back(c.record);
    }
    std::vector<std::uint16_t> const codes = draw("drawRectangleShapes", records, placements);
    for (std::size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(cases[k].what);
        expectCoverage<Shader::Coverage::RectangleCoverage>(codes, std::vector{records[k]},
                                                            std::vector{placements[k]});
    }
}

// What a plain row promises: its pixels take the values of any other plain
// row's, each sample counted on its own; rows that test a corner, leave the
// box or lie on a turned frame are not plain.
TEST(RectangleCoverageRows, PlainRowsDependOnTheColumnAlone) {
    struct Case {
        char const* what;
        Shader::RectangleShape record;
        std::int32_t width, height;
        int plainRows;  // how many rows are plain
    };
    std::array<Case, 5> const cases = {{
        {"an icon on whole pixels", cornered(frame(25, 25, 24, 24, 0.0), {1 / 3.0f, 1 / 3.0f, 1 / 3.0f, 1 / 3.0f}, 2.0f), 50, 50, 32},
        {"square corners", cornered(frame(20, 10, 18, 8, 0.0), {0.0f, 0.0f, 0.0f, 0.0f}, 2.0f), 40, 20, 16},
        {"square corners on half pixels", cornered(frame(20, 10.5, 18, 8, 0.0), {0.0f, 0.0f, 0.0f, 0.0f}, 2.0f), 40, 21, 15},
        {"round on top only", cornered(frame(20, 10, 18, 8, 0.0), {0.5f, 0.5f, 0.0f, 0.0f}, 2.0f), 40, 20, 12},
        {"turned a little", cornered(frame(20, 10, 18, 8, 0.001), {0.0f, 0.0f, 0.0f, 0.0f}, 2.0f), 40, 20, 0},
    }};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Shader::Coverage::RectangleCoverage const shape(c.record);
        int plain = 0;
        std::int32_t first = -1;
        for (std::int32_t y = 0; y < c.height; ++y) {
            if (!shape.plainRow(y)) {
                continue;
            }
            ++plain;
            first = first < 0 ? y : first;
            for (std::int32_t x = 0; x < c.width; ++x) {
                ASSERT_EQ(shape.at(x, y), shape.at(x, first)) << x << ", " << y;
                ASSERT_EQ(shape.at(x, y), shape.eachSampled(x, y)) << x << ", " << y;
            }
        }
        EXPECT_EQ(plain, c.plainRows);
    }
}

TEST_F(ShapeBatchKernelsTest, SuperellipseBlocksHoldEachPixelsCoverage) {
    std::vector<Placement> const placements = {{0, 0, 150, 60}, {150, 0, 140, 110}, {0, 60, 100, 50}};
    std::vector<Shader::SuperellipseShape> const records = {
        superellipse(frame(75, 30, 73.5, 28.5, 0.0), 2.0f, 0.6f),
        superellipse(frame(70.25, 55.5, 67.1, 52.4, 0.0), 4.0f, 0.7f),
        superellipse(frame(50, 25, 46, 22, std::numbers::pi / 5), 2.0f, 0.5f),
    };
    std::vector<std::uint16_t> const codes = draw("drawSuperellipseShapes", records, placements);
    expectCoverage<Shader::Coverage::SuperellipseCoverage>(codes, records, placements);
}

} // namespace
