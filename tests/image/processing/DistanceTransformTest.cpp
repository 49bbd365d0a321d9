/*
 * Checks the jump flood that finds, for each pixel, the offset to a near seed. The list of passes
 * is tested first, since its step sizes decide how far a seed can travel; then the inline metric
 * against the vector library; then the whole transform against a brute-force search on small
 * random masks. Pixel positions are divided by the width and height, so distances are measured in
 * fractions of the image.
 */
#include "TarvoCore/image/processing/DistanceTransform.hpp"

#include "TarvoCore/image/processing/KernelOptions.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace
{
    namespace Detail = TarvoCore::Foundation::Image::Processing::Detail;
    namespace Container = TarvoCore::Foundation::Image::Container;
    namespace Channel = TarvoCore::Foundation::Image::Channel;
    namespace Vector = TarvoCore::Foundation::Math::Vector;

    // Reads the step size of each pass from a single offset, so a whole schedule can be compared
    // as a list of integers.
    std::vector<int> steps(int w, int h)
    {
        std::vector<int> result;
        for (const auto& pass : Detail::MakeDistanceTransformPasses(w, h))
            result.push_back(pass.offsets[4][0]); // the (+1, 0) direction times the step
        return result;
    }

    TEST(DistanceTransformTest, PassLists)
    {
        EXPECT_EQ(steps(1, 1), (std::vector<int>{1, 1}));
        EXPECT_EQ(steps(2, 2), (std::vector<int>{1, 1}));
        // A first pass of step 1 comes before the halving steps, which start at the largest power
        // of two below the longer side: 2 for 3, 128 for 256. For 1920 they run from 1024 down to
        // 1, 11 passes and the first one make 12.
        EXPECT_EQ(steps(3, 1), (std::vector<int>{1, 2, 1}));
        EXPECT_EQ(steps(256, 256), (std::vector<int>{1, 128, 64, 32, 16, 8, 4, 2, 1}));
        EXPECT_EQ(steps(1920, 1080).size(), 12u);
        const auto passes = Detail::MakeDistanceTransformPasses(5, 5);
        EXPECT_EQ(passes[1].offsets[0], (Vector::vec<int, 2>{-4, 4}));
        EXPECT_EQ(passes[1].offsets[7], (Vector::vec<int, 2>{4, -4}));
        const Vector::vec<float, 2> seed{0.5f, 0.25f}, at{0.25f, 0.25f};
        // The first pass keeps the seed's position, while the last subtracts the pixel's own:
        // (0.5, 0.25) - (0.25, 0.25) = (0.25, 0).
        EXPECT_EQ(passes.front().result(seed, at), seed);
        EXPECT_EQ(passes.back().result(seed, at), (Vector::vec<float, 2>{0.25f, 0.0f}));
    }

    TEST(DistanceTransformTest, InlineMetricEqualsTheVectorLibrary)
    {
        std::mt19937 random(2);
        std::uniform_real_distribution<float> value(-3.0f, 3.0f);
        for (int k = 0; k < 10000; ++k)
        {
            const Vector::vec<float, 2> a{value(random), value(random)}, b{value(random), value(random)};
            ASSERT_EQ(Detail::SquaredDistance{}(a, b), Vector::distanceEuclideanSquared(a, b));
        }
    }

    // On random masks the jump flood finds a seed within one pixel (in the
    // per-axis normalised metric) of the exact nearest one.
    TEST(DistanceTransformTest, AgreesWithBruteForce)
    {
        std::mt19937 random(11);
        const int sizes[][2] = {{17, 9}, {32, 32}, {40, 7}, {5, 23}};
        for (const auto& size : sizes)
            for (const double density : {0.02, 0.2})
            {
                const int w = size[0], h = size[1];
                const float sx = 1.0f / float(w), sy = 1.0f / float(h);
                auto made = Container::tryMakeStorage(Channel::Type::Float, Channel::Format::RG,
                                                      Channel::Encoding::Normalised, {w, h, 1});
                auto field = std::get<Container::Storage<float, 2>>(std::move(made->base()));
                std::vector<std::pair<int, int>> seeds;
                std::bernoulli_distribution isSeed(density);
                // Positions of seeds stay below 1, so a pixel without a seed holds a point farther
                // off than any real one.
                const float far = float(std::max(w, h));
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                    {
                        // Forces a seed into the last pixel if none was drawn; with no seed the
                        // exact distance would stay infinite and the check below would pass for
                        // any finite result.
                        const bool seed = isSeed(random) || (seeds.empty() && x == w - 1 && y == h - 1);
                        if (seed)
                            seeds.emplace_back(x, y);
                        field.data[field.indexOf(x, y)] = seed ? Vector::packed_vec<float, 2>{{float(x) * sx, float(y) * sy}}
                                                               : Vector::packed_vec<float, 2>{{far, far}};
                    }
                const Detail::DistanceMetric metric = &Vector::distanceEuclideanSquared;
                const auto offsets = Detail::ApplyDistanceTransform(std::move(field), metric, {4, true});
                ASSERT_EQ(offsets.data.size(), std::size_t(w * h));
                // The coarser axis sets the tolerance: for 40 x 7 it is 1 / 7, not 1 / 40.
                const double pixel = std::max(1.0 / w, 1.0 / h);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                    {
                        double exact = std::numeric_limits<double>::infinity();
                        for (const auto& [px, py] : seeds)
                            exact = std::min(exact, std::hypot(double(px - x) / w, double(py - y) / h));
                        const auto& o = offsets.data[offsets.indexOf(x, y)].elements;
                        // The result already holds offsets, so its length is the distance. The
                        // extra 1e-6 below allows for float rounding.
                        const double found = std::hypot(double(o[0]), double(o[1]));
                        ASSERT_LE(found, exact + pixel + 1e-6) << w << "x" << h << " at " << x << "," << y;
                    }
            }
    }
} // namespace
