/*
 * Checks texture sampling on small textures whose texel values say which texel and level were
 * read. ramp() fills the texture, makeSampler turns a numeric descriptor into sampler settings,
 * and sample2D combines the two; its red channel is then compared with values worked out by hand.
 * The cases cover addressing outside the texture, bilinear weights, mipmap choice, and coordinates
 * that are NaN, infinite or huge.
 */
#include "TarvoCore/gpu/software/Sampler.hpp"

#include "TarvoCore/gpu/software/Device.hpp"

#include "gpu/TextureDescriptors.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    namespace Software = TarvoCore::Foundation::GPU::Software;
    namespace Common = TarvoCore::Foundation::GPU::Common;
    using Type = TarvoCore::Foundation::Image::Channel::Type;
    using Format = TarvoCore::Foundation::Image::Channel::Format;
    using Encoding = TarvoCore::Foundation::Image::Channel::Encoding;

    /// A one-row R32Float texture whose texel i holds i + 1, with `levels` levels.
    [[nodiscard]] Software::Texture ramp(std::int32_t width, std::int32_t height = 1, std::uint64_t levels = 1)
    {
        const Software::Texture texture = Software::makeDevice().makeTexture(TarvoCore::Tests::GPU::describeTexture(
            Common::TextureType::TwoDimensional, {width, height, 1}, {Type::Float, Format::R, Encoding::Normalised},
            levels));
        // The red value is 100 * level + y * width + x + 1, with the width of that level. Starting
        // at 1 keeps a real texel apart from the 0 of ClampToZero, and the step of 100 shows the
        // level: texel (0, 0) of level 2 holds 201.
        for (std::uint32_t level = 0; level < levels; ++level)
        {
            const Software::TextureView view = texture.view(0, level);
            for (std::uint32_t y = 0; y < view.height; ++y)
                for (std::uint32_t x = 0; x < view.width; ++x)
                    view.write(x, y, {static_cast<float>(100 * level + y * view.width + x + 1), 0, 0, 1});
        }
        return texture;
    }

    TEST(SamplerTest, AddressModesAtTheEdges)
    {
        // Texel centres of a four-texel row read with nearest filtering, in
        // texel coordinates: -1.5 is texel -2, 4.5 is texel 4.
        const Software::Texture texture = ramp(4);
        using A = Software::AddressMode;
        // One descriptor number, the address mode it must become, and the red value expected at
        // each entry of positions, in the same order.
        struct Case
        {
            std::uint32_t mode;
            A converted;
            float at[5]; // texels -2, -1, 3, 4, 6
        };
        // Worked for texel 6 of a row of four: Repeat wraps to 6 - 4 = 2, which holds 3;
        // MirrorRepeat reflects to 7 - 6 = 1, which holds 2; MirrorClampToEdge reflects only once,
        // below zero, so 6 stops at texel 3, which holds 4.
        const Case cases[] = {
            {0, A::Repeat, {3, 4, 4, 1, 3}},
            {1, A::ClampToEdge, {1, 1, 4, 4, 4}},
            {2, A::ClampToBorderColor, {1, 1, 4, 1, 1}}, // opaque white border: red 1
            {3, A::ClampToZero, {0, 0, 4, 0, 0}},
            {4, A::MirrorRepeat, {2, 1, 4, 4, 2}},
            {5, A::MirrorClampToEdge, {2, 1, 4, 4, 4}},
        };
        const float positions[] = {-1.5f, -0.5f, 3.5f, 4.5f, 6.5f};
        for (const Case& c : cases)
        {
            // normalisedCoordinates keeps its default here, and the expected values hold only if
            // that default means texel coordinates.
            Common::SamplerDescriptor descriptor;
            descriptor.sAddressMode = c.mode;
            // The t position is 0.5, inside the only row, so the vertical mode has no effect on
            // the results.
            descriptor.tAddressMode = 1;
            // Set for every mode, though only ClampToBorderColor shows it: ClampToZero must still
            // give 0 with a white border chosen.
            descriptor.borderColor = 2;
            const Software::Sampler sampler = Software::makeDevice().makeSampler(descriptor);
            // A wrong conversion ends the test here, before it could show up as five puzzling
            // sample values.
            ASSERT_EQ(sampler.settings().addressModes[0], c.converted);
            for (int i = 0; i < 5; ++i)
                EXPECT_EQ(Software::sample2D(sampler.settings(), texture, 0, positions[i], 0.5f).r, c.at[i])
                    << "mode " << c.mode << " at " << positions[i];
        }
    }

    TEST(SamplerTest, LinearFilteringOfTwoByTwoFollowsTheFormula)
    {
        const Software::Texture texture = ramp(2, 2); // 1 2 / 3 4
        Common::SamplerDescriptor descriptor;
        descriptor.normalisedCoordinates = true;
        descriptor.sAddressMode = 1;
        descriptor.tAddressMode = 1;
        descriptor.minificationFilter = 1;
        descriptor.magnificationFilter = 1;
        const Software::SamplerSettings settings = Software::makeDevice().makeSampler(descriptor).settings();
        const float us[] = {0.25f, 0.5f, 0.75f, 0.4f, 0.0f, 0.6f, 1.0f};
        const float vs[] = {0.25f, 0.5f, 0.75f, 0.3f, 0.0f, 0.55f, 0.9f};
        std::vector<Software::Float4> out(std::size(us));
        // The array form samples all positions in one call with a single level of detail, 0, and
        // writes one result for each into out, which must have room for them.
        Software::sample2D(settings, texture, 0, us, vs, std::size(us), 0.0f, out.data());
        for (std::size_t i = 0; i < std::size(us); ++i)
        {
            // Clamped to the edge, the weight of the right and bottom texels
            // is the position minus half a texel, in [0, 1].
            const float fx = std::clamp(us[i] * 2.0f - 0.5f, 0.0f, 1.0f);
            // For the position (0.4, 0.3), fx is 0.3 and fy is 0.1, so top is 1.3, bottom is 3.3
            // and the result is 1.5.
            const float fy = std::clamp(vs[i] * 2.0f - 0.5f, 0.0f, 1.0f);
            const float top = 1.0f + (2.0f - 1.0f) * fx;
            const float bottom = 3.0f + (4.0f - 3.0f) * fx;
            EXPECT_FLOAT_EQ(out[i].r, top + (bottom - top) * fy) << us[i] << ", " << vs[i];
        }
        // Only magnification becomes nearest while minification stays linear, so the next check
        // also shows that level of detail 0 uses the magnification filter. The position is texel
        // (1.48, 0.52), inside the texel that holds 2; linear filtering would give about 2.02.
        descriptor.magnificationFilter = 0;
        const Software::SamplerSettings nearest = Software::makeDevice().makeSampler(descriptor).settings();
        EXPECT_EQ(Software::sample2D(nearest, texture, 0, 0.74f, 0.26f).r, 2.0f);
    }

    TEST(SamplerTest, LevelsOfDetailPickMipmaps)
    {
        // Levels 8, 4, 2, 1 wide; texel 0 of level l holds 100 l + 1.
        const Software::Texture texture = ramp(8, 8, 4);
        Common::SamplerDescriptor descriptor;
        descriptor.normalisedCoordinates = true;
        // The texture has a level 3, but with this clamp its value 301 must not appear.
        descriptor.maximumLevelOfDetailClamp = 2.0f;
        struct Case
        {
            std::uint32_t mipFilter;
            float lod;
            float expected;
        };
        // Filter 1 takes the nearest level, so 0.4 gives level 0 and 0.6 gives level 1. Filter 2
        // blends two levels: 1.5 is halfway between 101 and 201, which is 151. A negative level of
        // detail ends at level 0.
        const Case cases[] = {
            {0, 3.0f, 1.0f},   // not mipmapped: level 0
            {1, 0.4f, 1.0f},   {1, 0.6f, 101.0f}, {1, 3.0f, 201.0f}, // clamped to 2
            {2, 1.5f, 151.0f}, {2, -1.0f, 1.0f},
        };
        for (const Case& c : cases)
        {
            descriptor.mipmapFilter = c.mipFilter;
            const Software::SamplerSettings settings = Software::makeDevice().makeSampler(descriptor).settings();
            // Position 0.01 lies in texel 0 of each level, as 0.01 * 8 is only 0.08, so the result
            // depends on the level alone.
            EXPECT_EQ(Software::sample2D(settings, texture, 0, 0.01f, 0.01f, c.lod).r, c.expected)
                << c.mipFilter << " at " << c.lod;
        }
    }

    TEST(SamplerTest, FarAndInvalidCoordinatesStayDefined)
    {
        const Software::Texture texture = ramp(4);
        const Software::SamplerSettings settings;
        const float nan = std::numeric_limits<float>::quiet_NaN();
        for (const float u : {nan, 1e30f, -1e30f, std::numeric_limits<float>::infinity()})
        {
            const float r = Software::sample2D(settings, texture, 0, u, 0.0f).r;
            // Which texel is chosen is left open; the value must only come from the row's range. A
            // NaN result fails too, since both comparisons are false for it.
            EXPECT_TRUE(r >= 1.0f && r <= 4.0f) << u;
        }
        // An empty handle has nothing to read and must give a value-initialised colour instead of
        // reaching for memory.
        EXPECT_EQ(Software::sample2D(settings, Software::Texture(), 0, 0.0f, 0.0f), Software::Float4{});
    }
} // namespace
