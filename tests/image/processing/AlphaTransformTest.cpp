/*
 * Pins down what the alpha modes do to pixels: Premultiply scales colour by alpha, Clear zeroes
 * pixels whose alpha is practically zero, and Flood gives transparent pixels the colour of the
 * nearest one that has alpha. Besides known answers, the tests cover buffers passed on unchanged,
 * planes treated separately and equal results for 1 and 16 threads. Tests that must set the thread
 * count or turn the fast path off call Detail::ApplyAlphaTransform, whose result has to be checked
 * for a value before it is read.
 */
#include "TarvoCore/image/processing/AlphaTransform.hpp"

#include "ProcessingTestSupport.hpp"
#include "TarvoCore/image/CallSequence.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
    namespace Processing = TarvoCore::Foundation::Image::Processing;
    using namespace ProcessingTest;
    using Channel::Format;
    using Processing::AlphaMode;
    using Bytes = std::vector<std::uint8_t>;

    // For UInt8, 200 * 128 / 255 is 100.4 and gives 100, 50 * 128 / 255 is 25.1 and gives 25, and
    // a grey of 1 at alpha 1 falls to 0. Alpha itself comes back unchanged.
    TEST(AlphaTransformTest, PremultiplyKnownAnswers)
    {
        const auto rgba = Processing::AlphaTransform(makeImage<std::uint8_t, 4>(Format::RGBA, {1, 1, 1}, {200, 100, 50, 128}),
                                                     AlphaMode::Premultiply);
        EXPECT_EQ((pixel<std::uint8_t, 4>(rgba, 0)), (Bytes{100, 50, 25, 128}));
        const auto ya = Processing::AlphaTransform(makeImage<std::uint8_t, 2>(Format::YA, {2, 1, 1}, {128, 128, 1, 1}),
                                                   AlphaMode::Premultiply);
        EXPECT_EQ((pixel<std::uint8_t, 2>(ya, 0)), (Bytes{64, 128}));
        EXPECT_EQ((pixel<std::uint8_t, 2>(ya, 1)), (Bytes{0, 1}));
        // Float colours are multiplied without clamping, so 2.0 gives 1.0 and -1.0 gives -0.5.
        const auto floats = Processing::AlphaTransform(makeImage<float, 4>(Format::RGBA, {1, 1, 1}, {0.5f, 2.0f, -1.0f, 0.5f}),
                                                       AlphaMode::Premultiply);
        EXPECT_EQ((pixel<float, 4>(floats, 0)), (std::vector<float>{0.25f, 1.0f, -0.5f, 0.5f}));
        const float nan = std::numeric_limits<float>::quiet_NaN();
        // A NaN alpha must reach the colour as NaN; treating it as opaque would leave 0.5 in
        // place.
        const auto withNan = Processing::AlphaTransform(makeImage<float, 2>(Format::YA, {2, 1, 1}, {0.5f, 1.0f, 0.5f, nan}),
                                                        AlphaMode::Premultiply);
        EXPECT_EQ((pixel<float, 2>(withNan, 0)[0]), 0.5f);
        EXPECT_TRUE(std::isnan(pixel<float, 2>(withNan, 1)[0]));
    }

    // Every UInt8 (c, a) pair: round(c a / 255), halves up, on the table path
    // and on the per-pixel path alike.
    TEST(AlphaTransformTest, PremultiplyEveryUInt8Pair)
    {
        // Colour runs along x and alpha along y, so pixel a * 256 + c holds the pair (c, a).
        auto image = Container::MakeStorage(Channel::Type::UInt8, Format::YA, Channel::Encoding::Normalised, {256, 256, 1});
        auto& s = std::get<Container::Storage<std::uint8_t, 2>>(image.base());
        for (unsigned a = 0; a < 256; ++a)
            for (unsigned c = 0; c < 256; ++c)
                s.data[a * 256 + c] = {{std::uint8_t(c), std::uint8_t(a)}};
        for (const bool fast : {true, false})
        {
            const auto result = Processing::Detail::ApplyAlphaTransform(image, AlphaMode::Premultiply, {1, fast});
            ASSERT_TRUE(result);
            const auto& r = std::get<Container::Storage<std::uint8_t, 2>>(result->base());
            for (unsigned a = 0; a < 256; ++a)
                for (unsigned c = 0; c < 256; ++c)
                {
                    // Integer form of floor(c a / 255 + 1/2). For c = a = 128 it is (32768 + 255)
                    // / 510 = 64, against an exact 64.25; for 255 and 255 it is 130305 / 510 =
                    // 255, so the result stays within a byte.
                    const unsigned expected = (2 * c * a + 255) / 510; // c a / 255 rounded, halves up
                    ASSERT_EQ(r.data[a * 256 + c].elements[0], expected) << c << " " << a << " fast " << fast;
                    ASSERT_EQ(r.data[a * 256 + c].elements[1], a);
                }
        }
    }

    TEST(AlphaTransformTest, OpaqueAndOtherImagesPassThrough)
    {
        auto opaque = makeImage<std::uint8_t, 4>(Format::RGBA, {2, 1, 1}, {1, 2, 3, 255, 4, 5, 6, 255});
        const void* pixels = opaque.pointer();
        // The const form must leave its argument alone, so even with nothing to multiply it
        // returns new storage.
        const auto copied = Processing::Detail::AlphaTransform(std::as_const(opaque), AlphaMode::Premultiply);
        EXPECT_NE(copied.pointer(), pixels);
        EXPECT_TRUE(Container::isIdentical(copied, opaque));
        const auto moved = Processing::AlphaTransform(std::move(opaque), AlphaMode::Premultiply);
        EXPECT_EQ(moved.pointer(), pixels);
        // The format label decides whether there is an alpha to act on, not the channel count:
        // neither the zero in RG nor the fourth channel of a Y image counts, and A has no colour
        // beside it. The same buffer must come back in each mode, including the values 0 and 7.
        for (const auto mode : {AlphaMode::Premultiply, AlphaMode::Clear, AlphaMode::Flood, AlphaMode(0), AlphaMode(7)})
            for (auto image : {makeImage<std::uint8_t, 3>(Format::RGB, {2, 1, 1}, {1, 2, 3}),
                               makeImage<std::uint8_t, 1>(Format::A, {2, 1, 1}, {0}),
                               makeImage<std::uint8_t, 2>(Format::RG, {2, 1, 1}, {1, 0}),
                               makeImage<std::uint8_t, 4>(Format::Y, {2, 1, 1}, {1, 2, 3, 0})})
            {
                const void* before = image.pointer();
                EXPECT_EQ(Processing::AlphaTransform(std::move(image), mode).pointer(), before);
            }
        // This image does have an alpha, and it is zero, yet a mode value of 7 must leave the
        // colour beneath it.
        const auto other = makeImage<std::uint8_t, 4>(Format::RGBA, {1, 1, 1}, {1, 2, 3, 0});
        EXPECT_TRUE(Container::isIdentical(Processing::Detail::AlphaTransform(other, AlphaMode(7)), other));
    }

    TEST(AlphaTransformTest, Clear)
    {
        const auto bytes = Processing::MakeAlphaTransform(AlphaMode::Clear)(
            makeImage<std::uint8_t, 4>(Format::RGBA, {2, 1, 1}, {10, 20, 30, 0, 10, 20, 30, 1}));
        EXPECT_EQ((pixel<std::uint8_t, 4>(bytes, 0)), (Bytes{0, 0, 0, 0}));
        EXPECT_EQ((pixel<std::uint8_t, 4>(bytes, 1)), (Bytes{10, 20, 30, 1}));
        // Float alpha is judged by magnitude: 1e-8 and -1e-8 both count as zero and are themselves
        // set to 0, while 1e-6 is kept.
        const auto floats = Processing::AlphaTransform(
            makeImage<float, 4>(Format::RGBA, {3, 1, 1}, {1, 1, 1, 1e-8f, 1, 1, 1, -1e-8f, 1, 1, 1, 1e-6f}), AlphaMode::Clear);
        EXPECT_EQ((pixel<float, 4>(floats, 0)), (std::vector<float>{0, 0, 0, 0}));
        EXPECT_EQ((pixel<float, 4>(floats, 1)), (std::vector<float>{0, 0, 0, 0}));
        EXPECT_EQ((pixel<float, 4>(floats, 2)), (std::vector<float>{1, 1, 1, 1e-6f}));
        const auto signed8 = Processing::AlphaTransform(makeImage<std::int8_t, 2>(Format::YA, {1, 1, 1}, {5, -1}), AlphaMode::Clear);
        EXPECT_EQ((pixel<std::int8_t, 2>(signed8, 0)), (std::vector<std::int8_t>{5, -1}));
        using Half = TarvoCore::Foundation::Math::Half;
        // Half has a coarser limit than float: 2^-11, about 0.0005, is cleared and 2^-9, about
        // 0.002, is kept.
        const auto half = Processing::AlphaTransform(
            makeImage<Half, 2>(Format::YA, {2, 1, 1}, {Half(1), Half(0x1p-11f), Half(1), Half(0x1p-9f)}), AlphaMode::Clear);
        EXPECT_EQ(float(pixel<Half, 2>(half, 0)[0]), 0.0f);
        EXPECT_EQ(float(pixel<Half, 2>(half, 1)[0]), 1.0f);
    }

    TEST(AlphaTransformTest, FloodKnownAnswers)
    {
        // One seed at x = 3, y = 4. The other pixels must start with alpha 0 for its colour to
        // reach them, and their alpha has to stay 0 afterwards.
        auto lone = Container::MakeStorage(Channel::Type::UInt8, Format::RGBA, Channel::Encoding::Normalised, {16, 16, 1});
        std::get<Container::Storage<std::uint8_t, 4>>(lone.base()).data[4 * 16 + 3] = {{200, 10, 10, 255}};
        const auto flooded = Processing::AlphaTransform(std::move(lone), AlphaMode::Flood);
        for (std::size_t i = 0; i < 256; ++i)
            ASSERT_EQ((pixel<std::uint8_t, 4>(flooded, i)), (i == 4 * 16 + 3 ? Bytes{200, 10, 10, 255} : Bytes{200, 10, 10, 0}))
                << i;

        auto row = Container::MakeStorage(Channel::Type::UInt8, Format::YA, Channel::Encoding::Normalised, {16, 1, 1});
        auto& r = std::get<Container::Storage<std::uint8_t, 2>>(row.base());
        r.data[0] = {{10, 255}};
        r.data[15] = {{90, 255}};
        const auto ends = Processing::AlphaTransform(std::move(row), AlphaMode::Flood);
        // Pixel 7 is 7 steps from the left seed and 8 from the right, so it takes 10; pixel 8 is
        // its mirror image and takes 90.
        for (std::size_t x = 1; x < 15; ++x)
            EXPECT_EQ((pixel<std::uint8_t, 2>(ends, x)), (Bytes{std::uint8_t(x <= 7 ? 10 : 90), 0})) << x;

        // Per-axis normalised distance: 3 columns of 128 beat 1 row of 8.
        auto wide = Container::MakeStorage(Channel::Type::UInt8, Format::RGBA, Channel::Encoding::Normalised, {128, 8, 1});
        auto& w = std::get<Container::Storage<std::uint8_t, 4>>(wide.base());
        w.data[5 * 128 + 53] = {{1, 0, 0, 255}};
        w.data[6 * 128 + 50] = {{2, 0, 0, 255}};
        // The pixel at x = 50, y = 5 is 3 / 128 = 0.023 from the seed with red 1 and 1 / 8 = 0.125
        // from the seed with red 2, although the latter is nearer in whole pixels.
        EXPECT_EQ((pixel<std::uint8_t, 4>(Processing::AlphaTransform(std::move(wide), AlphaMode::Flood), 5 * 128 + 50)),
                  (Bytes{1, 0, 0, 0}));

        // Rounded sample positions: in a 10 x 1 row every pixel reaches x = 3.
        auto ten = Container::MakeStorage(Channel::Type::UInt8, Format::YA, Channel::Encoding::Normalised, {10, 1, 1});
        std::get<Container::Storage<std::uint8_t, 2>>(ten.base()).data[3] = {{77, 255}};
        const auto reached = Processing::AlphaTransform(std::move(ten), AlphaMode::Flood);
        for (std::size_t x = 0; x < 10; ++x)
            EXPECT_EQ((pixel<std::uint8_t, 2>(reached, x)[0]), 77) << x;

        // No seeds: every pixel takes the last pixel's colour, alpha kept.
        auto none = makeImage<float, 4>(Format::RGBA, {3, 2, 1}, {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 1e-8f});
        const auto last = Processing::AlphaTransform(std::move(none), AlphaMode::Flood);
        for (std::size_t i = 0; i < 6; ++i)
            EXPECT_EQ((pixel<float, 4>(last, i)[0]), 6.0f) << i;
        // An alpha of 1e-8 is too small to make a seed, yet Flood returns it as it was where Clear
        // would set it to 0.
        EXPECT_EQ((pixel<float, 4>(last, 5)[3]), 1e-8f);
    }

    TEST(AlphaTransformTest, EveryPlaneOnItsOwn)
    {
        // Two planes with a seed each: each plane floods from its own seed.
        auto cube = Container::MakeStorage(Channel::Type::UInt8, Format::YA, Channel::Encoding::Normalised, {4, 4, 2});
        auto& s = std::get<Container::Storage<std::uint8_t, 2>>(cube.base());
        s.data[s.indexOf(0, 0, 0)] = {{11, 255}};
        s.data[s.indexOf(3, 3, 1)] = {{22, 200}};
        // Floods a copy, because cube still has to be premultiplied with its original colours
        // below.
        const auto flooded = Processing::AlphaTransform(Container::StorageVariant(cube), AlphaMode::Flood);
        // This corner is the farthest from its own plane's seed and shares x and y with the other
        // plane's seed, so a flood that crossed planes would show 22.
        EXPECT_EQ((pixel<std::uint8_t, 2>(flooded, s.indexOf(3, 3, 0))[0]), 11);
        EXPECT_EQ((pixel<std::uint8_t, 2>(flooded, s.indexOf(0, 0, 1))[0]), 22);
        const auto premultiplied = Processing::AlphaTransform(std::move(cube), AlphaMode::Premultiply);
        // 22 * 200 / 255 is 17.25, which rounds to 17.
        EXPECT_EQ((pixel<std::uint8_t, 2>(premultiplied, s.indexOf(3, 3, 1))), (Bytes{17, 200}));
    }

    TEST(AlphaTransformTest, ThreadCountsAgree)
    {
        for (const Channel::Type type : {Channel::Type::UInt8, Channel::Type::UInt16, Channel::Type::Float})
        {
            // Of the UInt8 alphas, those from 251 to 255 are kept below and the rest set to 0; the
            // other two types keep theirs.
            auto image = randomImage(type, 4, Format::RGBA, {260, 130, 1}, 3);
            // Sparse seeds for the flood: most alphas zero.
            if (type == Channel::Type::UInt8)
                for (auto& p : std::get<Container::Storage<std::uint8_t, 4>>(image.base()).data)
                    p.elements[3] = p.elements[3] > 250 ? p.elements[3] : 0;
            for (const auto mode : {AlphaMode::Premultiply, AlphaMode::Flood})
            {
                const auto one = Processing::Detail::ApplyAlphaTransform(image, mode, {1, true});
                const auto many = Processing::Detail::ApplyAlphaTransform(image, mode, {16, true});
                ASSERT_TRUE(one && many);
                ASSERT_TRUE(Container::isIdentical(*one, *many)) << int(type) << " mode " << int(mode);
            }
        }
    }
} // namespace
