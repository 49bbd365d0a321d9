// The field encoder's blur plans against numbers worked by hand, and the
// blur kernels against the moments of the Gaussian they stand for.

#include "TarvoCore/graphics/renderer/FieldEncoder.hpp"

#include "TarvoCore/gpu/software/Timeline.hpp"

#include "graphics/renderer/FieldTesting.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

namespace Renderer = TarvoCore::Graphics::Renderer;
namespace Detail = Renderer::Detail;
namespace Testing = TarvoCore::Tests::Renderer;
using Backend = TarvoCore::Foundation::GPU::DefaultBackend;

// The three floats of a blur are the covariance terms xx, xy and yy, so they are variances: sigma
// 8 is written as 64. planBlur picks a reduction factor and splits the covariance into two
// one-dimensional passes; blurPassArguments turns each pass into a radius and a sigma.
TEST(FieldEncoderTest, PlansBlursAsWorkedByHand)
{
    {
        // No blur at all: both passes are radius 0, the whole field is written.
        const Detail::BlurPlan p = Detail::planBlur({0, 0.0f, 0.0f, 0.0f, 0}, {40, 30}, {0, 0});
        EXPECT_EQ(p.factor, 1);
        EXPECT_EQ(p.second.direction.x, 0.0f);
        // With xy and yy both zero there is no direction to derive, as the ratio would be 0 / 0,
        // so the second pass falls back to straight down.
        EXPECT_EQ(p.second.direction.y, 1.0f);
        const auto first = Detail::blurPassArguments(p.first, {40, 30}, 0, 0, p.origin1, p.size1);
        const auto second = Detail::blurPassArguments(p.second, {40, 30}, 0, 0, p.origin2, p.size2);
        EXPECT_EQ(first.radius, 0);
        // Sigma has a floor of 0.001, so a Gaussian that divides by its square stays finite. The
        // radius is 0 all the same, although ceil(3 x 0.001) would be 1, so it does not follow
        // from the raised value.
        EXPECT_EQ(first.sigma, 0.001f);
        EXPECT_EQ(second.radius, 0);
        EXPECT_EQ(second.sigma, 0.001f);
        EXPECT_EQ(p.origin2, (Renderer::int2{0, 0}));
        EXPECT_EQ(p.size2, (Renderer::int2{40, 30}));
    }
    // Sigma 8 reduces by 2, just below it does not.
    EXPECT_EQ(Detail::planBlur({0, 64.0f, 0.0f, 64.0f, 0}, {100, 100}, {0, 0}).factor, 2);
    // The square root of 63 is about 7.94, just under the threshold. Where a reduction is expected
    // in this test the factor is a quarter of sigma: 8 gives 2, 16 gives 4 and 1024 gives 256.
    EXPECT_EQ(Detail::planBlur({0, 63.0f, 0.0f, 63.0f, 0}, {100, 100}, {0, 0}).factor, 1);
    EXPECT_EQ(Detail::planBlur({0, 1024.0f * 1024.0f, 0.0f, 1024.0f * 1024.0f, 0}, {100, 100}, {0, 0}).factor, 256);
    {
        // Sigma 16: factor 4; size 100 at phase 3 gives (100 + 3 + 3) / 4 = 26.
        const Detail::BlurPlan p = Detail::planBlur({0, 256.0f, 0.0f, 256.0f, 0}, {100, 100}, {7, 4});
        EXPECT_EQ(p.factor, 4);
        // The phase is the origin modulo the factor: 7 mod 4 = 3 and 4 mod 4 = 0. It keeps the
        // reduce grid fixed in the plane when the field's origin moves.
        EXPECT_EQ(p.phase, (Renderer::int2{3, 0}));
        // The second 3 in the sum above is factor - 1, which rounds the division up. For y that is
        // (100 + 0 + 3) / 4 = 25.
        EXPECT_EQ(p.reducedSize, (Renderer::int2{26, 25}));
        // (256 - 4) / 16 on the reduced grid.
        EXPECT_NEAR(p.first.sigma * p.first.sigma, 15.75f, 1e-4f);
    }
    {
        // A field 5 wide with rx = ceil(3 sqrt 10) = 10.
        const Detail::BlurPlan p = Detail::planBlur({0, 10.0f, 0.0f, 1.0f, 0}, {5, 50}, {0, 0});
        // The reach of 10 exceeds the width of 5, so the origin stops at the last column and the
        // size stays at 1 instead of dropping to zero or below.
        EXPECT_EQ(p.origin2[0], 4);
        EXPECT_EQ(p.size2[0], 1);
        // The inset is one less than the radius, 3 - 1 = 2, and is taken from both sides: 50 - 2 x
        // 2 = 46.
        EXPECT_EQ(p.origin2[1], 2); // ry = 3
        EXPECT_EQ(p.size2[1], 46);
    }
    // Sigma 400 is capped at radius 1024 (not 1200).
    EXPECT_EQ(Detail::blurPassArguments({{1.0f, 0.0f}, 400.0f}, {8, 8}, 0, 0, {}, {}).radius, 1024);
    // The radius is three sigma rounded up: 3 x 2.5 = 7.5 becomes 8.
    EXPECT_EQ(Detail::blurPassArguments({{1.0f, 0.0f}, 2.5f}, {8, 8}, 0, 0, {}, {}).radius, 8);
    // A radius r has 2r + 1 weights of 4 bytes, rounded up to a multiple of 16. Radius 0 still has
    // its one weight, so 4 bytes become 16.
    EXPECT_EQ(Detail::blurWeightBytes(0), 16u);
    EXPECT_EQ(Detail::blurWeightBytes(8), 80u); // 4 x 17 = 68, up to 80
    {
        // A sheared covariance splits into a horizontal and an oblique pass
        // whose sum is the covariance again.
        const Detail::BlurPlan p = Detail::planBlur({0, 9.0f, 4.0f, 6.0f, 0}, {64, 64}, {0, 0});
        // The first pass is horizontal and adds to xx alone, so the second must supply all of xy
        // and yy. From 4 and 6 it follows that it also brings 4 x 4 / 6 = 2.67 to xx, which leaves
        // 9 - 2.67 = 6.33 for the first.
        const double s1 = p.first.sigma, s2 = p.second.sigma;
        const double dx = p.second.direction.x, dy = p.second.direction.y;
        EXPECT_NEAR(s1 * s1 + s2 * s2 * dx * dx, 9.0, 1e-5);
        EXPECT_NEAR(s2 * s2 * dx * dy, 4.0, 1e-5);
        EXPECT_NEAR(s2 * s2 * dy * dy, 6.0, 1e-5);
    }
}

// Runs real blurs on a single bright texel and measures the result. The response to an impulse is
// the kernel itself, so its moments can be held against the covariance that was asked for.
class BlurKernelTest : public ::testing::Test {
protected:
    // The worker count is global and one test changes it. Resetting it in the destructor also
    // covers a test that an ASSERT ends early.
    ~BlurKernelTest() override { TarvoCore::Foundation::GPU::Software::setWorkerCount(0); }

    // Plain weighted sums, not divided by `sum`. They can be read as mean and covariance only
    // because the tests also check that the sum is close to 1 and the first moments are close to
    // 0.
    struct Moments {
        double sum = 0, xx = 0, xy = 0, yy = 0, mx = 0, my = 0;
    };

    /// Blurs an impulse at (ix, iy) of an n x n field and returns the moments
    /// of the result about the impulse's centre.
    [[nodiscard]] Moments impulse(const Renderer::MaterialBlur& blur, std::int32_t n, std::int32_t ix, std::int32_t iy,
                                  Renderer::int2 origin = {0, 0})
    {
        const auto result = blurred(blur, n, ix, iy, origin);
        Moments m;
        for (std::int32_t y = 0; y < n; ++y)
            for (std::int32_t x = 0; x < n; ++x) {
                const double v = result[static_cast<std::size_t>(y) * n + x];
                const double dx = x - ix, dy = y - iy;
                m.sum += v;
                m.mx += v * dx;
                m.my += v * dy;
                m.xx += v * dx * dx;
                m.xy += v * dx * dy;
                m.yy += v * dy * dy;
            }
        return m;
    }

    // Writes the impulse, blurs it in a frame of its own and returns the field row after row. The
    // impulse must lie inside the field, with ix and iy from 0 to n - 1, as the index is not
    // checked.
    [[nodiscard]] std::vector<float> blurred(const Renderer::MaterialBlur& blur, std::int32_t n, std::int32_t ix,
                                             std::int32_t iy, Renderer::int2 origin)
    {
        // One layer instead of none makes these 2D array textures with a single slice.
        const auto source = Testing::floatTexture(context->device, n, n, false, 1);
        const auto temporary = Testing::floatTexture(context->device, n, n, false, 1);
        std::vector<float> values(static_cast<std::size_t>(n) * n, 0.0f);
        values[static_cast<std::size_t>(iy) * n + ix] = 1.0f;
        Testing::writeFloats(source, values);
        Renderer::ComposeDraw<Backend> draw;
        Renderer::MaterialFieldTextures<Backend> textures;
        Testing::runFrame(context->device, [&](Renderer::Dispatcher<Backend>& d) {
            // The encoder dies when this lambda returns, but the jobs it queues are encoded later,
            // in commit. A job must therefore not hold on to the encoder itself. The locals
            // captured by reference are fine, since runFrame waits before it returns.
            const Detail::FieldEncoder<Backend> encoder{*context, d.leafNodes, draw, textures, {n, n}, origin};
            // The source is passed again as the last texture, so the blurred field replaces the
            // impulse and is read back from there.
            encoder.encodeBlur(Detail::BlurKind::Mask, blur, source, temporary, source, 0);
        });
        return Testing::sliceFloats(source);
    }

    // The cache holds contexts weakly, so this member is what keeps the context alive for the
    // whole test.
    std::shared_ptr<Renderer::Context<Backend>> context = Renderer::sharedContext<Backend>(
        Backend::makeDevice(), Renderer::PixelFormatOptions{TarvoCore::Foundation::Image::Channel::Type::Float});
};

TEST_F(BlurKernelTest, FullResolutionBlursHaveTheCovarianceAsked)
{
    // The 3-sigma cut-off keeps 97.3 % of the variance; linear reads along
    // the oblique pass add at most 1/4 pixel^2 across it.
    const Renderer::MaterialBlur blurs[] = {{0, 4.0f, 0.0f, 4.0f, 0}, {0, 9.0f, 4.0f, 6.0f, 0}, {0, 20.0f, 0.0f, 2.0f, 0}};
    for (const auto& blur : blurs) {
        // The widest blur has variance 20, a sigma of 4.47 and thus a radius of 14. From the
        // centre of a 64 wide field it never reaches the border, so no weight is lost and the sum
        // can be held to 1.
        const Moments m = impulse(blur, 64, 32, 32);
        SCOPED_TRACE(testing::Message() << "covariance " << blur.xx << ", " << blur.xy << ", " << blur.yy);
        EXPECT_NEAR(m.sum, 1.0, 1e-4);
        EXPECT_NEAR(m.mx, 0.0, 1e-3);
        EXPECT_NEAR(m.my, 0.0, 1e-3);
        EXPECT_NEAR(m.xx, blur.xx, 0.03 * blur.xx + 0.25);
        // The relative part uses the magnitude, because xy may be negative. Where xy is 0 only the
        // constant 0.25 is left.
        EXPECT_NEAR(m.xy, blur.xy, 0.03 * std::abs(blur.xy) + 0.25);
        EXPECT_NEAR(m.yy, blur.yy, 0.03 * blur.yy + 0.25);
    }
}

// After a reduction the response depends on where the impulse sits within its grid cell, so a
// single position may be off in centre and spread. Only the mean over all positions is held to the
// covariance.
TEST_F(BlurKernelTest, ReducedBlursAveragedOverPhasesHaveTheCovarianceAsked)
{
    // Sigma 16 and a sheared one: factor 4, every 4 x 4 phase of the impulse
    // against the reduce grid.
    const Renderer::MaterialBlur blurs[] = {{0, 256.0f, 0.0f, 256.0f, 0}, {0, 300.0f, 100.0f, 256.0f, 0}};
    for (const auto& blur : blurs) {
        Moments average;
        // Must equal the factor planBlur picks for these blurs; with another value the loops would
        // cover the phases unevenly.
        const int g = 4;
        for (int py = 0; py < g; ++py)
            for (int px = 0; px < g; ++px) {
                // The origin {1, 2} shifts the grid, but four consecutive positions per axis still
                // meet each phase once. The larger sigma is 17.3 and reaches about 52 texels, so
                // the response stays inside the 160.
                const Moments m = impulse(blur, 160, 80 + px, 80 + py, {1, 2});
                average.sum += m.sum / (g * g);
                average.mx += m.mx / (g * g);
                average.my += m.my / (g * g);
                average.xx += m.xx / (g * g);
                average.xy += m.xy / (g * g);
                average.yy += m.yy / (g * g);
            }
        SCOPED_TRACE(testing::Message() << "covariance " << blur.xx << ", " << blur.xy << ", " << blur.yy);
        EXPECT_NEAR(average.sum, 1.0, 1e-3);
        EXPECT_NEAR(average.mx, 0.0, 0.05);
        EXPECT_NEAR(average.my, 0.0, 0.05);
        EXPECT_NEAR(average.xx, blur.xx, 0.04 * blur.xx);
        // The tolerance is taken from xx, because xy is 0 for the first blur and a share of it
        // would allow no error at all.
        EXPECT_NEAR(average.xy, blur.xy, 0.04 * blur.xx);
        EXPECT_NEAR(average.yy, blur.yy, 0.04 * blur.yy);
    }
}

TEST_F(BlurKernelTest, ResultsAreTheSameForAnyWorkerCount)
{
    // One blur runs at full resolution and the other is reduced by 4, so both routes are compared.
    const Renderer::MaterialBlur blurs[] = {{0, 9.0f, 4.0f, 6.0f, 0}, {0, 300.0f, 100.0f, 256.0f, 0}};
    for (const auto& blur : blurs) {
        TarvoCore::Foundation::GPU::Software::setWorkerCount(1);
        const auto one = blurred(blur, 128, 61, 70, {3, 1});
        TarvoCore::Foundation::GPU::Software::setWorkerCount(16);
        const auto sixteen = blurred(blur, 128, 61, 70, {3, 1});
        ASSERT_EQ(one.size(), sixteen.size());
        // Compares bits, not values, so even a last-digit change from summing in another order
        // fails. The size check above must come first, as memcmp reads the same length from both.
        EXPECT_EQ(std::memcmp(one.data(), sixteen.data(), one.size() * sizeof(float)), 0) << blur.xx;
    }
}

} // namespace
