// The colour-pick and unpremultiply kernels run on the software device.
#include "TarvoCore/gpu/DefaultBackend.hpp"
#include "TarvoCore/shader/ReadBackKernels.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

namespace GPU = TarvoCore::Foundation::GPU;
namespace Shader = TarvoCore::Shader;
namespace Software = GPU::Software;
namespace Channel = TarvoCore::Foundation::Image::Channel;
using Backend = GPU::DefaultBackend;
using Texel = std::array<float, 4>;

// Gives each test one software device and one queue, and carries the steps the tests share.
// texture() allocates and optionally fills, pipeline() looks a kernel up by name, run() commits
// and blocks, and pick() and unpremultiply() chain these into a whole dispatch followed by a
// read-back into a vector. googletest builds a new fixture object for each TEST_F, so textures and
// queue state do not carry over from one test to the next.
class ReadBackKernelsTest : public ::testing::Test {
protected:
    // Must stay declared before queue: members initialise in declaration order, and queue is made
    // from device.
    Software::Device device = Software::makeDevice();
    Software::CommandQueue queue = device.makeCommandQueue({"Read-back", 16});

    // When texels is given it has to hold width x height entries in row order and type has to stay
    // Float, since the upload hands over four floats per texel. Callers that want another type
    // pass no texels and upload their own words or write through a view.
    [[nodiscard]] Software::Texture texture(std::uint32_t width, std::uint32_t height,
                                            std::vector<Texel> const& texels = {},
                                            Channel::Type type = Channel::Type::Float) const {
        GPU::Common::TextureDescriptor d;
        d.textureType = GPU::Common::TextureType::TwoDimensional;
        d.pixelFormat = {type, Channel::Format::RGBA, Channel::Encoding::Normalised};
        d.size = {static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), 1};
        d.arrayLength = 1;
        d.mipmapLevelCount = 1;
        d.sampleCount = 1;
        d.usage = {GPU::Common::TextureUsage::ShaderRead, GPU::Common::TextureUsage::ShaderWrite};
        Software::Texture made = device.makeTexture(d);
        if (!texels.empty()) {
            // EXPECT rather than ASSERT, because googletest's ASSERT macros return void and cannot
            // be used in a function that returns a texture.
            EXPECT_TRUE(made.replaceRegion({{0, 0, 0}, {width, height, 1}}, 0, 0, texels.data(), 0, 0));
        }
        return made;
    }

    // Unpremultiplies source into a new float texture of its size with a
    // grid of width x height threads in groups of `group`.
    [[nodiscard]] std::vector<Texel> unpremultiply(Software::Texture const& source, std::uint32_t width,
                                                   std::uint32_t height, GPU::Software::UInt3 group) const {
        // The target is float whatever the source's type, so results can be compared bit by bit
        // without a second rounding. No region is bound at index 2 here, and the callers expect
        // the whole texture converted in place.
        Software::Texture const target = texture(width, height);
        Software::CommandBuffer const buffer = queue.makeCommandBuffer();
        Software::ComputeCommandEncoder const encoder = buffer.makeComputeCommandEncoder();
        encoder.setComputePipeline(pipeline("TarvoCore::Shader::unpremultiplyTexture"));
        encoder.setTexture(source, 0);
        encoder.setTexture(target, 1);
        encoder.dispatchThreads({width, height, 1}, group);
        encoder.endEncoding();
        run(buffer);
        std::vector<Texel> out(std::size_t{width} * height);
        // A row of the packed result is width texels of four floats, 16 bytes each: 37 texels make
        // 592 bytes.
        EXPECT_TRUE(target.getBytes(out.data(), std::uint64_t{width} * 16, 0, {{0, 0, 0}, {width, height, 1}}, 0, 0));
        return out;
    }

    // The name is the kernel's fully qualified C++ name and doubles as the pipeline's label.
    // Nothing is kept between calls, so each one builds a pipeline anew.
    [[nodiscard]] Software::ComputePipeline pipeline(std::string const& name) const {
        Software::Backend::ComputePipelineDescriptor descriptor;
        descriptor.label = name;
        descriptor.computeFunction = device.makeDefaultLibrary().makeFunction({name, "", {}, 0});
        return device.makeComputePipeline(descriptor);
    }

    // Returns void so that ASSERT_EQ can be used. A failed assertion leaves only this function:
    // the test is marked as failed, but the caller carries on after the call.
    void run(Software::CommandBuffer const& buffer) const {
        buffer.commit();
        buffer.waitUntilCompleted();
        ASSERT_EQ(buffer.status(), Software::CommandBufferStatus::Completed) << buffer.error();
    }

    // Runs one thread per sample. The count goes in twice, as the grid width and as the bytes at
    // index 1, and the kernel writes one 16-byte texel per sample into the buffer at index 2.
    [[nodiscard]] std::vector<Texel> pick(Software::Texture const& source, std::uint32_t count) const {
        Software::Buffer const samples = device.makeBuffer(std::uint64_t{count} * 16, {});
        Software::CommandBuffer const buffer = queue.makeCommandBuffer();
        Software::ComputeCommandEncoder const encoder = buffer.makeComputeCommandEncoder();
        encoder.setComputePipeline(pipeline("TarvoCore::Shader::colorPickTexture"));
        encoder.setTexture(source, 0);
        encoder.setBytes(&count, sizeof count, 1);
        encoder.setBuffer(samples, 0, 2);
        // Groups are 32 wide while the tests ask for 8 and 4 samples, so the one group is only
        // partly filled.
        encoder.dispatchThreads({count, 1, 1}, {32, 1, 1});
        encoder.endEncoding();
        run(buffer);
        std::vector<Texel> result(count);
        // The contents may be read only now that run() has waited for the command buffer to
        // complete.
        std::memcpy(result.data(), samples.content().data(), std::size_t{count} * 16);
        return result;
    }
};

TEST_F(ReadBackKernelsTest, ColorPickSpreadsSamplesOverTheTexture) {
    // A 3 x 1 texture and 8 samples: every texel is picked.
    std::vector<Texel> const texels = {{1, 0, 0, 1}, {0, 0.5f, 0, 0.5f}, {0, 0, 0, 0}};
    // With 8 samples of 3 texels the middle texel gets two samples and the outer ones three: i = 2
    // gives 15 / 16, still texel 0, i = 3 gives 21 / 16, texel 1, and i = 5 gives 33 / 16, texel
    // 2.
    std::vector<Texel> const samples = pick(texture(3, 1, texels), 8);
    // Sample i reads texel floor((2 i + 1) x 3 / 16).
    std::vector<Texel> const expected = {texels[0], texels[0], texels[0], texels[1],
                                         texels[1], texels[2], texels[2], texels[2]};
    EXPECT_EQ(samples, expected);

    // 4 samples of a 4 x 4 texture come from texels 2, 6, 10 and 14.
    std::vector<Texel> ramp(16);
    for (std::size_t i = 0; i < ramp.size(); ++i) {
        ramp[i] = {static_cast<float>(i), 0, 0, 1};
    }
    // The same formula over 16 texels is (2 i + 1) x 16 / 8, which is 2, 6, 10, 14. Red holds the
    // row-order index, so texel 6, at column 2 of row 1, also shows that samples run on across
    // rows.
    std::vector<Texel> const spread = pick(texture(4, 4, ramp), 4);
    EXPECT_EQ(spread[0][0], 2.0f);
    EXPECT_EQ(spread[1][0], 6.0f);
    EXPECT_EQ(spread[2][0], 10.0f);
    EXPECT_EQ(spread[3][0], 14.0f);
}

TEST_F(ReadBackKernelsTest, UnpremultiplyWritesStraightColours) {
    // The values allow exact comparison: 0.5 / 0.5 and 0.25 / 0.5 have no rounding, division by 1
    // changes nothing, and the zero-alpha texel must come back as it was instead of as 0 / 0.
    std::vector<Texel> const texels = {{0.5f, 0, 0.25f, 0.5f}, {0, 0, 0, 0}, {0.3f, 0.3f, 0.3f, 1.0f}};
    Software::Texture const source = texture(3, 1, texels);
    Software::Texture const target = texture(3, 1);
    Software::CommandBuffer const buffer = queue.makeCommandBuffer();
    Software::ComputeCommandEncoder const encoder = buffer.makeComputeCommandEncoder();
    encoder.setComputePipeline(pipeline("TarvoCore::Shader::unpremultiplyTexture"));
    encoder.setTexture(source, 0);
    encoder.setTexture(target, 1);
    encoder.dispatchThreads({3, 1, 1}, {32, 1, 1});
    encoder.endEncoding();
    run(buffer);
    std::vector<Texel> out(3);
    // ASSERT stops the test here if the read fails, so the checks below do not run on a vector
    // that was never filled.
    ASSERT_TRUE(target.getBytes(out.data(), 0, 0, {{0, 0, 0}, {3, 1, 1}}, 0, 0));
    EXPECT_EQ(out[0], (Texel{1.0f, 0.0f, 0.5f, 0.5f}));
    EXPECT_EQ(out[1], (Texel{0, 0, 0, 0}));
    EXPECT_EQ(out[2], texels[2]);
}

TEST_F(ReadBackKernelsTest, UnpremultiplyOfUNorm16HalfAndFloatSourcesGivesEachTexelsStraightBits) {
    // A 37 x 5 texture whose alphas are zero, too small to divide by,
    // negative, subnormal, above one and NaN (UNorm16: zero, one level, a
    // third and one), read through groups that end inside its rows and
    // columns and through groups larger than it.
    constexpr std::uint32_t width = 37;
    constexpr std::uint32_t height = 5;
    constexpr std::size_t count = std::size_t{width} * height;
    // As half bits these are 0, 2^-24 (the smallest subnormal), 0.25, 1, -0.5, 1.5 and a NaN.
    // Seven does not divide the width of 37, so each row starts two alphas further on and the
    // cases meet different columns and group edges.
    std::array<std::uint16_t, 7> const alphas = {0x0000, 0x0001, 0x3400, 0x3c00, 0xb800, 0x3e00, 0x7e01};
    std::array<std::uint16_t, 4> const levels = {0, 1, 21845, 65535};
    using Words = std::array<std::uint16_t, 4>;
    std::vector<Words> halves(count);
    std::vector<Words> unorms(count);
    std::vector<Texel> fromHalves(count);
    std::vector<Texel> fromUnorms(count);
    for (std::size_t i = 0; i < count; ++i) {
        // With i at most 184, v stays at or below 0x65b8, under the half infinity at 0x7c00, so
        // the colours are finite and alpha is the only source of NaN. The UNorm16 products below
        // also stay within 16 bits: 331 x 184 is 60904.
        auto const v = static_cast<std::uint16_t>(0x2000 + 97 * i);
        halves[i] = {v, static_cast<std::uint16_t>(v ^ 0x8000), static_cast<std::uint16_t>(0x3800 + i),
                     alphas[i % alphas.size()]};
        unorms[i] = {static_cast<std::uint16_t>(331 * i), static_cast<std::uint16_t>(65535 - 97 * i),
                     static_cast<std::uint16_t>(i), levels[i % levels.size()]};
        for (std::size_t c = 0; c < 4; ++c) {
            fromHalves[i][c] = Software::Texel::halfToFloat(halves[i][c]);
            fromUnorms[i][c] = static_cast<float>(unorms[i][c]) / 65535.0f;
        }
    }
    // Takes its argument by value, so fromHalves stays premultiplied and can still serve as the
    // source of the float case.
    auto const straight = [](std::vector<Texel> texels) {
        for (Texel& p : texels) {
            float const a = p[3];
            // Alphas below about 2^-23 leave the texel untouched: 2^-24 is skipped, while one
            // UNorm16 level, about 1.5e-5, is divided. The test is written as a negated less-than
            // so that a NaN alpha, for which the comparison is false, takes the division.
            if (!(std::fabs(a) < std::fabs(a) * 0x1p-21f + 0x1p-23f)) {
                p = {p[0] / a, p[1] / a, p[2] / a, a};
            }
        }
        return texels;
    };
    // Uploaded as raw 16-bit words, so the chosen bit patterns reach the texture without passing
    // through a float conversion.
    Software::Texture const half = texture(width, height, {}, Channel::Type::Half);
    ASSERT_TRUE(half.replaceRegion({{0, 0, 0}, {width, height, 1}}, 0, 0, halves.data(), 0, 0));
    Software::Texture const unorm = texture(width, height, {}, Channel::Type::UInt16);
    ASSERT_TRUE(unorm.replaceRegion({{0, 0, 0}, {width, height, 1}}, 0, 0, unorms.data(), 0, 0));
    // The half and float cases share one expected result, which ties the kernel's reading of half
    // texels to halfToFloat.
    struct Case {
        char const* name;
        Software::Texture source;
        std::vector<Texel> expected;
    };
    std::vector<Case> const cases = {{"half", half, straight(fromHalves)},
                                     {"float", texture(width, height, fromHalves), straight(fromHalves)},
                                     {"UNorm16", unorm, straight(fromUnorms)}};
    // Over 37 x 5 threads, groups of 32 x 32 leave a second group 5 wide and are taller than the
    // grid, groups of 5 x 3 leave 2 columns and 2 rows over, and 1 x 1 gives each texel its own
    // group.
    for (GPU::Software::UInt3 const group : {GPU::Software::UInt3{32, 32, 1}, GPU::Software::UInt3{5, 3, 1},
                                             GPU::Software::UInt3{1, 1, 1}}) {
        for (Case const& c : cases) {
            std::vector<Texel> const out = unpremultiply(c.source, width, height, group);
            ASSERT_EQ(out.size(), count);
            // Compares bytes because a NaN is unequal to itself under ==, and because == would let
            // 0 and -0 pass as the same.
            EXPECT_EQ(std::memcmp(out.data(), c.expected.data(), count * sizeof(Texel)), 0)
                << c.name << " source, groups of " << group.x << " x " << group.y;
        }
    }
}

// A region moves the source's texels to another place in the target and
// leaves the rest of it as it was; the kernel clips the region to both
// textures. The CPU conversion writes the kernel's bits for every source
// format, the raw-texel ones and those read through the format.
TEST_F(ReadBackKernelsTest, UnpremultiplyRegionsMoveTexelsAndTheCPUConversionWritesTheKernelsBits) {
    constexpr std::uint32_t width = 23;
    constexpr std::uint32_t height = 9;
    std::vector<Texel> texels(std::size_t{width} * height);
    // 0 and 1e-9 fall under the division threshold and the other three are divided. The colours
    // below are multiplied by the alpha, so division brings them back to about i % 7 / 7, 0.125
    // and i / 256.
    float const alphas[5] = {0.0f, 1e-9f, 0.5f, 1.0f, -0.25f};
    for (std::size_t i = 0; i < texels.size(); ++i) {
        float const a = alphas[i % 5];
        texels[i] = {a * static_cast<float>(i % 7) / 7.0f, a * 0.125f, a * static_cast<float>(i) / 256.0f, a};
    }
    // Pairs the region passed to the kernel with the size of the target it writes to, as the two
    // are chosen independently.
    struct Region {
        Shader::UnpremultiplyRegion region;
        std::uint32_t targetWidth;
        std::uint32_t targetHeight;
    };
    // A margin cropped off, a move into a larger target, and a region that
    // runs past the source and the target.
    std::vector<Region> const regions = {{{2, 0, 0, 0, 21, 7}, 21, 7},
                                         {{0, 0, 3, 4, width, height}, 30, 14},
                                         {{20, 5, 1, 2, 40, 40}, 6, 8}};
    Software::Texture const source = texture(width, height, texels);
    for (Region const& r : regions) {
        Software::Texture const target = texture(r.targetWidth, r.targetHeight);
        Software::CommandBuffer const buffer = queue.makeCommandBuffer();
        Software::ComputeCommandEncoder const encoder = buffer.makeComputeCommandEncoder();
        encoder.setComputePipeline(pipeline("TarvoCore::Shader::unpremultiplyTexture"));
        encoder.setTexture(source, 0);
        encoder.setTexture(target, 1);
        encoder.setBytes(&r.region, sizeof r.region, 2);
        // One thread runs per texel of the region, not of a texture. The last region starts 40 x
        // 40 threads for a 6 x 8 target, so most of them must write nothing.
        encoder.dispatchThreads({r.region.width, r.region.height, 1}, {4, 3, 1});
        encoder.endEncoding();
        run(buffer);
        std::vector<Texel> out(std::size_t{r.targetWidth} * r.targetHeight);
        ASSERT_TRUE(target.getBytes(out.data(), std::uint64_t{r.targetWidth} * 16, 0,
                                    {{0, 0, 0}, {r.targetWidth, r.targetHeight, 1}}, 0, 0));
        for (std::uint32_t y = 0; y < r.targetHeight; ++y) {
            for (std::uint32_t x = 0; x < r.targetWidth; ++x) {
                // Texels outside the region are expected to be zero, which relies on a new texture
                // reading as zero.
                Texel expected{0, 0, 0, 0};
                // Signed 64-bit, so that a target texel left of or above the region gives a
                // negative offset: x = 0 with targetX = 1 must give -1, not wrap to a large value
                // that the checks below would misjudge.
                std::int64_t const u = std::int64_t{x} - r.region.targetX;
                std::int64_t const v = std::int64_t{y} - r.region.targetY;
                // Clips to the region and the source; the loops already stay inside the target.
                // For the last region the source has 3 columns and 4 rows left from (20, 5), so
                // only target columns 1 to 3 and rows 2 to 5 are written.
                if (u >= 0 && v >= 0 && u < r.region.width && v < r.region.height && r.region.sourceX + u < width &&
                    r.region.sourceY + v < height) {
                    // The row stride is the source's width, not the region's: in the first region
                    // target texel (0, 1) comes from index 23 + 2 = 25.
                    Texel p = texels[static_cast<std::size_t>((r.region.sourceY + v) * width + r.region.sourceX + u)];
                    if (!(std::fabs(p[3]) < std::fabs(p[3]) * 0x1p-21f + 0x1p-23f)) {
                        p = {p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
                    }
                    expected = p;
                }
                Texel const& got = out[std::size_t{y} * r.targetWidth + x];
                ASSERT_EQ(std::memcmp(&got, &expected, sizeof got), 0)
                    << "at " << x << ", " << y << " of the region from " << r.region.sourceX << ", "
                    << r.region.sourceY;
            }
        }
    }

    // The kernel's float target against the CPU conversion, per format.
    for (Channel::Type const type : {Channel::Type::Float, Channel::Type::Half, Channel::Type::UInt16,
                                     Channel::Type::UInt8, Channel::Type::Int16}) {
        // The values are stored in the type first, and kernel and CPU conversion both start from
        // that stored texel. Whatever the format's writer rounds or limits therefore reaches both
        // sides alike.
        Software::Texture const typed = texture(width, height, {}, type);
        Software::Texture const staging = texture(width, height, texels);
        // Texels of the type through the format's writer.
        Software::TextureView const view = typed.view();
        Software::TextureView const from = staging.view();
        ASSERT_TRUE(view && from);
        for (std::uint32_t y = 0; y < height; ++y) {
            for (std::uint32_t x = 0; x < width; ++x) {
                view.write(x, y, from.read(x, y));
            }
        }
        std::vector<Texel> const kernel = unpremultiply(typed, width, height, {8, 2, 1});
        std::vector<Texel> cpu(std::size_t{width} * height);
        for (std::uint32_t y = 0; y < height; ++y) {
            // Converts row by row, asking the view for the start of each source row, so nothing
            // here assumes that the texture's rows are adjacent in memory. The output rows are
            // packed, width texels each.
            Shader::unpremultiplyTexels(*view.format, view.texel(0, y),
                                        reinterpret_cast<std::byte*>(&cpu[std::size_t{y} * width]), width);
        }
        EXPECT_EQ(std::memcmp(kernel.data(), cpu.data(), cpu.size() * sizeof(Texel)), 0)
            << "type " << static_cast<int>(type);
    }
}

} // namespace
