/*
 * Checks ordered dithering (Nasik, Bayer, blue noise) and error diffusion. Dithering keeps the
 * image's own channel type and moves its values to the levels of the narrower target, which is why
 * Float results are read back as float although the target is UInt8. Threshold matrices are tested
 * first, then single pixels and flat images worked out by hand, then the thread counts. Flat
 * images come from constant, so every difference between pixels stems from the dithering.
 */
#include "TarvoCore/image/processing/DitherTransform.hpp"

#include "ProcessingTestSupport.hpp"
#include "TarvoCore/image/processing/ThresholdMatrix.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <set>

namespace
{
    namespace Processing = TarvoCore::Foundation::Image::Processing;
    using namespace ProcessingTest;
    using Channel::Format;
    using Channel::Type;
    using Processing::DitherMode;

    // Labels the image Y whatever the channel count, and fills every channel alike.
    Container::StorageVariant constant(float value, int w, int h, std::size_t channels = 1)
    {
        Container::StorageVariant image;
        Container::Detail::MakeStorage(Type::Float, channels, Format::Y, Channel::Encoding::Normalised, {w, h, 1}, image);
        auto* v = static_cast<float*>(image.pointer());
        for (std::uint64_t i = 0; i < image.countPerVolume() * channels; ++i)
            v[i] = value;
        return image;
    }

    TEST(DitherTransformTest, LevelsAndPassThrough)
    {
        // The level count is two to the power of the precision bits: 7 for Int8, 11 for Half.
        // Int64 stops at 32 bits, and an unknown type has none.
        EXPECT_EQ(Processing::Detail::ditherLevels(Type::Int8), 128u);
        EXPECT_EQ(Processing::Detail::ditherLevels(Type::Half), 2048u);
        EXPECT_EQ(Processing::Detail::ditherLevels(Type::Int64), std::uint64_t{1} << 32);
        EXPECT_EQ(Processing::Detail::precisionBits(Type(13)), 0u);
        struct Case
        {
            Type source;
            Type target;
            DitherMode mode;
        };
        // Nothing is dithered when the target is at least as precise as the source (Int8 to
        // UInt8), or when the target or the mode is unspecified or unknown. The same buffer must
        // come back.
        const Case cases[] = {{Type::UInt8, Type::UInt16, DitherMode::Bayer}, {Type::Float, Type::Double, DitherMode::Bayer},
                              {Type::UInt64, Type::LDouble, DitherMode::Bayer}, {Type::Int8, Type::UInt8, DitherMode::Nasik},
                              {Type::Float, Type::Unspecified, DitherMode::Bayer}, {Type::Float, Type(13), DitherMode::Bayer},
                              {Type::Float, Type::UInt8, DitherMode::Unspecified}, {Type::Float, Type::UInt8, DitherMode(8)}};
        for (const auto& c : cases)
        {
            auto image = randomImage(c.source, 4, Format::RGBA, {3, 2, 1}, 1);
            const void* pixels = image.pointer();
            EXPECT_EQ(Processing::DitherTransform(std::move(image), c.mode, c.target).pointer(), pixels)
                << int(c.source) << " to " << int(c.target);
        }
    }

    TEST(DitherTransformTest, BayerMatrix)
    {
        const auto ranks = Processing::Detail::MakeBayerRanks<128>();
        // The familiar 4 x 4 Bayer matrix (0, 8, 2, 10 in its first row) times 16384 / 16 = 1024.
        const std::uint32_t corner[4][4] = {{0, 8192, 2048, 10240}, {12288, 4096, 14336, 6144},
                                            {3072, 11264, 1024, 9216}, {15360, 7168, 13312, 5120}};
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                EXPECT_EQ(ranks[i * 128 + j], corner[i][j]);
        EXPECT_EQ(std::set<std::uint32_t>(ranks.begin(), ranks.end()).size(), 16384u);
        const auto& bayer = Processing::Detail::thresholdMatrices().bayer;
        // A threshold is (rank + 0.5) / highest rank, so the top rank goes slightly above 1. The 4
        // x 4 Nasik matrix follows suit: 15.5 / 15 = 31 / 30.
        EXPECT_EQ(bayer[0][0], 0.5 / 16383);
        EXPECT_EQ(bayer[127][0], 16383.5 / 16383);
        EXPECT_EQ(Processing::Detail::thresholdMatrices().nasik[2][2], float(31.0 / 30));
    }

    TEST(DitherTransformTest, OrderedKnownAnswers)
    {
        const auto half = Processing::DitherTransform(constant(0.5f, 256, 128), DitherMode::Bayer, Type::UInt8);
        const auto ranks = Processing::Detail::MakeBayerRanks<128>();
        // Two counters for each, as the image is two 128-pixel tiles wide; the sums below read one
        // from either tile.
        std::size_t low[2] = {0, 0}, high[2] = {0, 0};
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 256; ++x)
            {
                const float v = static_cast<const float*>(half.pointer())[y * 256 + x];
                // 0.5 * 255 = 127.5 reaches 128 once the threshold is at least 0.5. Rank 8191
                // gives 8191.5 / 16383 = 0.5 exactly, so the 8191 ranks below it stay at 127 and
                // the other 8193 go up.
                const bool below = ranks[y * 128 + x % 128] < 8191;
                // Written as a product with 1 / 255, since the comparison is exact and a division
                // could differ in the last bit.
                ASSERT_EQ(v, (below ? 127.0f : 128.0f) * (1.0f / 255.0f)) << x << "," << y;
                (v < 0.5f ? low : high)[x / 128] += 1;
            }
        EXPECT_EQ(low[0], 8191u);
        EXPECT_EQ(high[1], 8193u);

        // Black rises by a level only where the threshold exceeds 1, which happens once per 4 x 4
        // tile, at (2, 2).
        const auto zero = Processing::DitherTransform(constant(0.0f, 8, 8), DitherMode::Nasik, Type::UInt8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ(static_cast<const float*>(zero.pointer())[y * 8 + x],
                          x % 4 == 2 && y % 4 == 2 ? 1.0f / 255.0f : 0.0f);
        const auto one = Processing::DitherTransform(constant(1.0f, 4, 4), DitherMode::Nasik, Type::UInt8);
        // 255 + 31 / 30 floors to 256: Float results may go above 1, as they are not clamped.
        EXPECT_EQ(static_cast<const float*>(one.pointer())[2 * 4 + 2], 256.0f * (1.0f / 255.0f));
        // Blue noise on 0: one pixel per tile, the one of rank 16383.
        const auto blue = Processing::DitherTransform(constant(0.0f, 128, 128), DitherMode::BlueNoise, Type::UInt8);
        std::size_t lit = 0;
        for (std::size_t i = 0; i < 128 * 128; ++i)
            if (static_cast<const float*>(blue.pointer())[i] != 0.0f)
            {
                ++lit;
                EXPECT_EQ(Processing::Detail::BlueNoiseThresholdMatrix[i], 16383);
            }
        EXPECT_EQ(lit, 1u);
        // Integer images are clamped on writing; alpha is dithered alike.
        const auto bytes = Processing::DitherTransform(makeImage<std::uint16_t, 2>(Format::YA, {4, 4, 1}, {}),
                                                       DitherMode::Nasik, Type::UInt8);
        // One UInt8 level is 65535 / 255 = 257 in UInt16, and the alpha channel gets it too.
        EXPECT_EQ((pixel<std::uint16_t, 2>(bytes, 2 * 4 + 2)), (std::vector<std::uint16_t>{257, 257}));
    }

    TEST(DitherTransformTest, ErrorDiffusion)
    {
        // UInt16 multiples of 257 lie on the UInt8 levels: nothing moves.
        auto levels = randomImage(Type::UInt16, 3, Format::RGB, {33, 17, 1}, 5);
        for (auto& v : std::get<Container::Storage<std::uint16_t, 3>>(levels.base()).scalars())
            v = static_cast<std::uint16_t>((v % 256) * 257);
        const auto kept = Processing::DitherTransform(Container::StorageVariant(levels), DitherMode::FloydSteinberg, Type::UInt8);
        EXPECT_TRUE(Container::isIdentical(kept, levels));
        // 1 x 1: every share lands on the pixel itself.
        const float v = 0.3f;
        const float q = std::floor(v * 255.0f + 0.5f) * (1.0f / 255.0f);
        // 0.3 * 255 rounds to level 77, about 0.30196, so the error is about -0.00196. Six shares
        // of an eighth bring the pixel back to about 0.3005. They are added one at a time to
        // repeat the float rounding of the transform.
        const float e = v - q;
        float atkinson = q;
        for (int k = 0; k < 6; ++k)
            atkinson = atkinson + 0.125f * e;
        const auto single = Processing::DitherTransform(constant(v, 1, 1), DitherMode::Atkinson, Type::UInt8);
        EXPECT_EQ(static_cast<const float*>(single.pointer())[0], atkinson);
        // Mean preserved on a flat Float field with Floyd-Steinberg.
        const auto flat = Processing::DitherTransform(constant(0.3f, 64, 64), DitherMode::FloydSteinberg, Type::UInt8);
        double sum = 0;
        for (std::size_t i = 0; i < 64 * 64; ++i)
        {
            const float x = static_cast<const float*>(flat.pointer())[i];
            sum += x;
            if (i % 64 != 63 && i < 63 * 64) // the last row and column keep clamped shares
            {
                EXPECT_NEAR(x * 255.0f, std::round(x * 255.0f), 1e-3) << i;
            }
        }
        // One level is about 0.0039, so the mean must hold to roughly a quarter of a level; plain
        // rounding to 77 / 255 would miss it.
        EXPECT_NEAR(sum / (64 * 64), 0.3, 1e-3);
        // Integers clamp at every write.
        const auto clamped = Processing::DitherTransform(makeImage<std::uint16_t, 1>(Format::Y, {3, 1, 1}, {65535, 65535, 65535}),
                                                         DitherMode::Stucky, Type::UInt8);
        // A share that went past 65535 unclamped would wrap round to a small value.
        EXPECT_EQ((pixel<std::uint16_t, 1>(clamped, 2)[0]), 65535);
        // An empty storage: the ordered modes dither one pixel of 0, the
        // error-diffusion modes give it back as it was.
        const auto ordered = Processing::DitherTransform(Container::StorageVariant{Container::Storage<float, 1>{}},
                                                         DitherMode::Nasik, Type::UInt8);
        EXPECT_EQ(ordered.size(), (Container::Size{1, 1, 1}));
        // The single pixel sits at (0, 0), where the Nasik threshold is below 1, so it stays 0.
        EXPECT_EQ((pixel<float, 1>(ordered, 0)[0]), 0.0f);
        // Sierra on an empty storage: an empty copy.
        Container::StorageVariant empty{Container::Storage<float, 1>{}};
        EXPECT_FALSE(Processing::DitherTransform(std::move(empty), DitherMode::Sierra, Type::UInt8).isValid());
    }

    TEST(DitherTransformTest, BlueNoiseRanks)
    {
        const auto& ranks = Processing::Detail::BlueNoiseThresholdMatrix;
        // 16384 different unsigned values with a maximum of 16383 can only be 0 to 16383, once
        // each.
        EXPECT_EQ(std::set<std::uint16_t>(ranks.begin(), ranks.end()).size(), 16384u);
        EXPECT_EQ(*std::max_element(ranks.begin(), ranks.end()), 16383);
        // Low-frequency power of the centred ranks against a random permutation.
        std::vector<std::uint16_t> shuffled(ranks.begin(), ranks.end());
        // The same ranks in another order keep the histogram, so the powers compared below differ
        // through the arrangement alone.
        std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(3));
        // Sums the squared Fourier magnitudes of the 80 lowest frequencies, up to 4 cycles per
        // tile along each axis. Subtracting the mean rank, 16383 / 2 = 8191.5, removes the
        // constant part.
        const auto lowPower = [](const auto& values)
        {
            double power = 0;
            for (int u = -4; u <= 4; ++u)
                for (int v = -4; v <= 4; ++v)
                {
                    if (u == 0 && v == 0)
                        continue;
                    std::complex<double> sum = 0;
                    for (int y = 0; y < 128; ++y)
                        for (int x = 0; x < 128; ++x)
                            sum += (double(values[y * 128 + x]) - 8191.5) *
                                   std::polar(1.0, -2 * std::numbers::pi * (u * x + v * y) / 128.0);
                    power += std::norm(sum);
                }
            return power;
        };
        // Blue noise keeps its energy out of the low frequencies, here by more than a factor of
        // 20.
        EXPECT_LT(lowPower(ranks) * 20, lowPower(shuffled));
    }

    TEST(DitherTransformTest, ThreadCountsAndPlanes)
    {
        for (const DitherMode mode : {DitherMode::Nasik, DitherMode::Bayer, DitherMode::BlueNoise})
            for (const Type type : {Type::UInt16, Type::Float})
            {
                // Larger than 128 both ways, so the threshold tile has to repeat across and down.
                const auto image = randomImage(type, 4, Format::RGBA, {260, 130, 1}, 7);
                const auto one = Processing::DitherTransform(Container::StorageVariant(image), mode, Type::UInt8, {1, true});
                const auto many = Processing::DitherTransform(Container::StorageVariant(image), mode, Type::UInt8, {16, true});
                ASSERT_TRUE(Container::isIdentical(one, many)) << int(mode) << " " << int(type);
            }
        // Every plane dithered with the plane's own rows.
        Container::StorageVariant cube;
        Container::Detail::MakeStorage(Type::Float, 1, Format::Y, Channel::Encoding::Normalised, {4, 4, 2}, cube);
        const auto both = Processing::DitherTransform(std::move(cube), DitherMode::Nasik, Type::UInt8);
        // 16 skips the first plane; 2 * 4 + 2 is the lit Nasik position in the second.
        EXPECT_EQ(static_cast<const float*>(both.pointer())[16 + 2 * 4 + 2], 1.0f / 255.0f);
    }
} // namespace
