/*
 * Checks the read-back helpers of the plan on samples and images built in memory: how many texels
 * are sampled for one colour, how samples reduce to that colour, which output profile is used, how
 * an image fit becomes a scale and translation, and how an image is converted, dithered and
 * narrowed. The profile tests take the default working profile as their input. Where an output
 * profile does not suit, the helpers fall back to the working profile instead of failing, so these
 * tests check the log as well as the result, with a capture opened before the call in question.
 */
#include "TarvoCore/graphics/document/plan/ColorReadBack.hpp"
#include "TarvoCore/graphics/document/plan/ImageQuery.hpp"
#include "TarvoCore/graphics/document/plan/ImageReadBack.hpp"

#include "TarvoCore/graphics/renderer/PixelFormats.hpp"
#include "TarvoCore/image/Storage.hpp"
#include "gpu/ErrorLogCapture.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

namespace D = TarvoCore::Graphics::Document::Detail;
namespace Colorimetry = TarvoCore::Foundation::Colorimetry;
namespace Container = TarvoCore::Foundation::Image::Container;
namespace Channel = TarvoCore::Foundation::Image::Channel;
namespace Renderer = TarvoCore::Graphics::Renderer;
namespace Enum = TarvoCore::Enum;

using TarvoCore::Tests::GPU::ErrorLogCapture;
using Sample = D::ColorSample;

// The working profile that default pixel format options give. It has to be returned by value: the
// PixelFormats it is read from is a temporary that ends with the statement.
[[nodiscard]] Colorimetry::Profile workingProfile() {
    return Renderer::PixelFormats(Renderer::PixelFormatOptions{}).profile;
}

// The count follows width x height x depth. Zero to three texels give 8. 64 x 64 gives 4096, and
// 50 x 50 x 2 = 5000 and 100 x 100 = 10000 texels stay there. 2000 x 1000 gives 20000, one texel
// in a hundred; for 10000 texels that share would be only 100.
TEST(ColorReadBackTest, SampleCountsFollowTheTextureSize) {
    struct Case {
        std::uint32_t width, height, depth, count;
    };
    for (Case const c : {Case{3, 1, 1, 8}, Case{1, 1, 1, 8}, Case{0, 0, 1, 8}, Case{64, 64, 1, 4096},
                         Case{100, 100, 1, 4096}, Case{2000, 1000, 1, 20000}, Case{50, 50, 2, 4096}}) {
        EXPECT_EQ(D::colorSampleCount(c.width, c.height, c.depth), c.count) << c.width << " x " << c.height;
    }
}

TEST(ColorReadBackTest, ReductionPicksTheMostCoveredColourClass) {
    // Half-transparent red unpremultiplies to red; the alpha is the bin's mean.
    std::vector<Sample> const halfRed(8, Sample{0.5f, 0.0f, 0.0f, 0.5f});
    // Red is 0.5 / 0.5 = 1.0. These values are exact in binary, so no tolerance is needed.
    auto const red = D::reduceColorSamples(halfRed);
    EXPECT_DOUBLE_EQ(red[0], 1.0);
    EXPECT_DOUBLE_EQ(red[1], 0.0);
    EXPECT_DOUBLE_EQ(red[2], 0.0);
    EXPECT_DOUBLE_EQ(red[3], 0.5);

    // Transparent samples, negative alpha and no samples give transparent black.
    for (std::vector<Sample> const& none :
         {std::vector<Sample>(8, Sample{0.0f, 0.0f, 0.0f, 0.0f}), std::vector<Sample>{{0.2f, 0.2f, 0.2f, -1.0f}},
          std::vector<Sample>{}}) {
        // Alpha is the weight of a sample, so none of these inputs leaves a weight to divide by.
        // The result must be four zeros and not NaN.
        auto const c = D::reduceColorSamples(none);
        EXPECT_EQ((std::array{c[0], c[1], c[2], c[3]}), (std::array{0.0, 0.0, 0.0, 0.0}));
    }

    // Equal weights: the lower bin (blue, index 15) wins over red (3840).
    std::vector<Sample> const tie = {{1, 0, 0, 1}, {0, 0, 1, 1}, {1, 0, 0, 1}, {0, 0, 1, 1}};
    // Red and blue each add up to 2.0 alpha. Red comes first in the list, so the order of the
    // samples must not decide.
    auto const blue = D::reduceColorSamples(tie);
    EXPECT_DOUBLE_EQ(blue[0], 0.0);
    EXPECT_DOUBLE_EQ(blue[2], 1.0);

    // More alpha wins over more samples; the bin's colour is alpha-weighted.
    std::vector<Sample> const weighted = {{0.1f, 0, 0, 0.1f}, {0.1f, 0, 0, 0.1f}, {0.1f, 0, 0, 0.1f},
                                          {0, 0.9f, 0, 0.9f}, {0, 0.5f, 0, 0.5f}};
    // Red has three samples but only 0.3 alpha, green has 0.9 + 0.5 = 1.4. Both green samples
    // unpremultiply to 1.0, and the mean alpha is 1.4 / 2 = 0.7.
    auto const green = D::reduceColorSamples(weighted);
    EXPECT_DOUBLE_EQ(green[0], 0.0);
    EXPECT_DOUBLE_EQ(green[1], 1.0);
    // 0.9f is not exactly 0.9, hence the tolerance.
    EXPECT_NEAR(green[3], 0.7, 1e-6);
}

TEST(ColorReadBackTest, OutputProfileKeepsTheWorkingProfileUnlessCompatible) {
    Colorimetry::Profile const working = workingProfile();
    ErrorLogCapture log;
    // An empty output profile selects the working one, and sRGB is accepted as asked; neither is
    // worth a message.
    EXPECT_TRUE(D::validateOutputProfile(working, Colorimetry::Profile{}) == working);
    EXPECT_TRUE(D::validateOutputProfile(working, Colorimetry::Profile::sRGB()) == Colorimetry::Profile::sRGB());
    // The silence has to be checked before the grey call, which writes to the same capture.
    EXPECT_TRUE(log.text().empty());
    EXPECT_TRUE(D::validateOutputProfile(working, Colorimetry::Profile::Grey()) == working);
    std::string const text = log.text();
    EXPECT_NE(text.find("Output color profile is incompatible with input profile:\n\tInput Profile:\n"),
              std::string::npos);
    EXPECT_NE(text.find("\tOutput Profile:\n"), std::string::npos);
    EXPECT_NE(text.find("warning"), std::string::npos);
}

TEST(ColorReadBackTest, ColoursConvertToTheChosenProfile) {
    Colorimetry::Profile const working = workingProfile();
    auto const toSRGB = D::makeColorPostprocessingTransform(working, Colorimetry::Profile::sRGB());
    TarvoCore::Data::Color const white = toSRGB(TarvoCore::Data::Color{working, {1.0, 1.0, 1.0, 0.5}, {}});
    EXPECT_TRUE(white.profile == Colorimetry::Profile::sRGB());
    // White stays white between the two profiles up to the rounding of the conversion. Alpha takes
    // no part in the conversion and is compared exactly below.
    for (int channel = 0; channel < 3; ++channel) {
        EXPECT_NEAR(white.components[channel], 1.0, 1e-3);
    }
    EXPECT_DOUBLE_EQ(white.components[3], 0.5);

    // Profiles that convert identically keep the components.
    auto const same = D::makeColorPostprocessingTransform(working, working);
    TarvoCore::Data::Color const red = same(TarvoCore::Data::Color{working, {1.0, 0.0, 0.0, 0.5}, {}});
    EXPECT_EQ((std::array{red.components[0], red.components[3]}), (std::array{1.0, 0.5}));

    // A transform that cannot be made leaves the colour in the profile it is in.
    ErrorLogCapture log;
    // An empty profile gives nothing to convert to, yet the result can still be called. The
    // capture is already open here, so an error logged while making the transform or while
    // applying it is caught.
    auto const broken = D::makeColorPostprocessingTransform(working, Colorimetry::Profile{});
    TarvoCore::Data::Color const kept = broken(TarvoCore::Data::Color{working, {0.25, 0.5, 0.75, 1.0}, {}});
    EXPECT_TRUE(kept.profile == working);
    EXPECT_DOUBLE_EQ(kept.components[1], 0.5);
    EXPECT_NE(log.text().find("error"), std::string::npos);
}

// The scale says how much of the texture the box samples: above 1 it reaches past the edges, below
// 1 it crops. The translation is (1 - scale) / 2, which keeps the sampled region centred.
TEST(ImageReadBackTest, FitRuleScalesAndCentresTheSampledRegion) {
    struct Case {
        Enum::ImageFit fit;
        double width, height, textureWidth, textureHeight;
        float sx, sy, tx, ty;
    };
    // Contain shows the 200 x 100 texture at 100 x 50 in the square box, so sy = 100 / 50 = 2 and
    // ty = -0.5. Cover shows it at 200 x 100, so sx = 100 / 200 = 0.5 and tx = 0.25. Native
    // matches Cover here because the texture is already as high as the box. Equal proportions, a
    // box 0.5 wide and a texture of width 0 all give the identity.
    Case const cases[] = {
        {Enum::ImageFit::Contain, 100, 100, 200, 100, 1.0f, 2.0f, 0.0f, -0.5f},
        {Enum::ImageFit::Cover, 100, 100, 200, 100, 0.5f, 1.0f, 0.25f, 0.0f},
        {Enum::ImageFit::Native, 100, 100, 200, 100, 0.5f, 1.0f, 0.25f, 0.0f},
        {Enum::ImageFit::Fill, 100, 100, 200, 100, 1.0f, 1.0f, 0.0f, 0.0f},
        {Enum::ImageFit::Custom, 100, 100, 200, 100, 1.0f, 1.0f, 0.0f, 0.0f},
        {Enum::ImageFit::Contain, 200, 100, 200, 100, 1.0f, 1.0f, 0.0f, 0.0f},
        {Enum::ImageFit::Contain, 0.5, 100, 200, 100, 1.0f, 1.0f, 0.0f, 0.0f},
        {Enum::ImageFit::Contain, 100, 100, 0, 100, 1.0f, 1.0f, 0.0f, 0.0f},
    };
    for (Case const& c : cases) {
        D::FitTransform const t = D::fitTransform(c.fit, {c.width, c.height}, {c.textureWidth, c.textureHeight});
        // All expected values are exact as floats, so they can be compared without a tolerance.
        EXPECT_EQ((std::array{t.scale[0], t.scale[1], t.translation[0], t.translation[1]}),
                  (std::array{c.sx, c.sy, c.tx, c.ty}))
            << static_cast<int>(c.fit) << " " << c.width;
    }
    D::FitTransform const contain = D::fitTransform(Enum::ImageFit::Contain, {100, 100}, {200, 100});
    auto const m = contain.matrix();
    // Memory order: (sx, 0, 0, 0), (0, sy, 0, 0), (0, 0, 1, 0), (tx, ty, 0, 1).
    std::array<float, 16> const expected = {1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 0, -0.5f, 0, 1};
    std::array<float, 16> actual{};
    // Comparing the raw memory makes a transposed matrix fail: the translation must sit in
    // elements 12 and 13. The copy reads sixteen floats, so the matrix type may not be smaller
    // than that.
    std::memcpy(actual.data(), &m, sizeof actual);
    EXPECT_EQ(actual, expected);
}

// An opaque 8 x 8 image with the same grey in every pixel, so that differences between output
// pixels can come only from the steps applied to it. std::get throws if the storage is not four
// floats per pixel.
[[nodiscard]] Container::StorageVariant greyImage(float value) {
    Container::StorageVariant image =
        Container::MakeStorage(Channel::Type::Float, Channel::Format::RGBA, Channel::Encoding::Normalised, {8, 8, 1});
    auto& rgba = std::get<Container::Storage<float, 4>>(image);
    for (auto& pixel : rgba.data) {
        pixel = {value, value, value, 1.0f};
    }
    return image;
}

TEST(ImageReadBackTest, PostprocessingConvertsDithersAndNarrows) {
    Colorimetry::Profile const working = workingProfile();
    // 0.2 in linear light lies between two 8-bit sRGB levels.
    auto const levels = [&](Enum::ColorDither dither) {
        // Collects the distinct red levels of the 64 output pixels. Linear 0.2 is about 0.4845 in
        // sRGB, and times 255 about 123.6, so dithering should mix 123 and 124 while plain
        // rounding gives one level.
        auto const steps =
            D::makeImagePostprocessingTransform(working, Colorimetry::Profile::sRGB(), Enum::ColorType::UInt8, dither);
        Container::StorageVariant const out = steps(greyImage(0.2f));
        auto const& bytes = std::get<Container::Storage<std::uint8_t, 4>>(out);
        std::set<int> seen;
        for (auto const& pixel : bytes.data) {
            seen.insert(pixel[0]);
            // Opaque alpha must come through at full value, dithered or not.
            EXPECT_EQ(pixel[3], 255);
        }
        return seen;
    };
    std::set<int> const bayer = levels(Enum::ColorDither::Bayer);
    // Stops the test on failure, since the next line dereferences both ends of the set.
    ASSERT_EQ(bayer.size(), 2u);
    EXPECT_EQ(*bayer.rbegin() - *bayer.begin(), 1);
    EXPECT_EQ(levels(Enum::ColorDither::Unspecified).size(), 1u);
    // A dither value of 8 acts like Unspecified: one level, no pattern.
    EXPECT_EQ(levels(static_cast<Enum::ColorDither>(8)).size(), 1u);

    // ColorType 0 and 13 keep float elements.
    for (auto const type : {Enum::ColorType::Unspecified, static_cast<Enum::ColorType>(13)}) {
        // Input and output profile are the same here, so the value must come back unchanged too.
        auto const steps =
            D::makeImagePostprocessingTransform(working, working, type, Enum::ColorDither::Unspecified);
        Container::StorageVariant const out = steps(greyImage(0.5f));
        ASSERT_TRUE((std::holds_alternative<Container::Storage<float, 4>>(out)));
        EXPECT_FLOAT_EQ((std::get<Container::Storage<float, 4>>(out).data[0][0]), 0.5f);
    }

    // A grey profile for RGB content warns and keeps the working profile.
    ErrorLogCapture log;
    auto const steps = D::makeImagePostprocessingTransform(working, Colorimetry::Profile::Grey(),
                                                           Enum::ColorType::Unspecified, Enum::ColorDither::Unspecified);
    Container::StorageVariant const out = steps(greyImage(0.5f));
    EXPECT_FLOAT_EQ((std::get<Container::Storage<float, 4>>(out).data[0][0]), 0.5f);
    EXPECT_NE(log.text().find("Output color profile is incompatible"), std::string::npos);
}

// A request for one-pass bytes keeps its profile and type only where the
// working profile converts to it in one pass to bytes; elsewhere it is
// answered as a default request, floats in the working profile.
TEST(ImageReadBackTest, OnePassBytesOrTheDefaultFloats) {
    Colorimetry::Profile const working = workingProfile();
    // Builds a request with the one-pass flag on. The three blank sizes differ, so a swapped axis
    // would show in the answer.
    auto const asked = [](Colorimetry::Profile const& profile, Enum::ColorType type, Enum::ColorDither dither) {
        D::ImageReadBackRequest request;
        request.profile = profile;
        request.type = type;
        request.dither = dither;
        request.blankSize = {3, 2, 1};
        request.onePassBytes = true;
        return request;
    };
    D::ImageReadBackRequest const bytes =
        D::answeredRequest(working, asked(Colorimetry::Profile::sRGB(), Enum::ColorType::UInt8,
                                          Enum::ColorDither::Unspecified));
    // The premise of this case: with equal profiles there would be no conversion, and the request
    // would be answered with floats, as the first entry of the list below is.
    ASSERT_FALSE(working == Colorimetry::Profile::sRGB());
    EXPECT_TRUE(bytes.profile == Colorimetry::Profile::sRGB());
    EXPECT_EQ(bytes.type, Enum::ColorType::UInt8);
    // The answer already holds the decision, so the flag is off in it whichever way the request
    // went.
    EXPECT_FALSE(bytes.onePassBytes);
    EXPECT_EQ(bytes.blankSize, (std::array<std::int32_t, 3>{3, 2, 1}));

    ErrorLogCapture log;
    struct Case {
        char const* name;
        D::ImageReadBackRequest request;
    };
    // Each entry differs from the accepted request above in one setting only, so each one alone
    // must be enough to cause the fallback.
    Case const floats[] = {
        {"no conversion", asked(working, Enum::ColorType::UInt8, Enum::ColorDither::Unspecified)},
        {"dithered", asked(Colorimetry::Profile::sRGB(), Enum::ColorType::UInt8, Enum::ColorDither::Bayer)},
        {"16-bit", asked(Colorimetry::Profile::sRGB(), Enum::ColorType::UInt16, Enum::ColorDither::Unspecified)},
        {"grey for colour", asked(Colorimetry::Profile::Grey(), Enum::ColorType::UInt8, Enum::ColorDither::Unspecified)},
    };
    for (Case const& c : floats) {
        SCOPED_TRACE(c.name);
        D::ImageReadBackRequest const answered = D::answeredRequest(working, c.request);
        // Profile, type and dither are reset together. The dithered and 16-bit cases asked for a
        // usable sRGB profile and still get an empty one; only the blank size survives.
        EXPECT_TRUE(answered.profile.empty());
        EXPECT_EQ(answered.type, Enum::ColorType::Unspecified);
        EXPECT_EQ(answered.dither, Enum::ColorDither::Unspecified);
        EXPECT_FALSE(answered.onePassBytes);
        EXPECT_EQ(answered.blankSize, (std::array<std::int32_t, 3>{3, 2, 1}));
    }
    // The default request it falls back to warns of no profile.
    EXPECT_EQ(log.text().find("Output color profile is incompatible"), std::string::npos);

    // A plain request is answered as it is.
    D::ImageReadBackRequest plain = asked(Colorimetry::Profile::sRGB(), Enum::ColorType::UInt16, Enum::ColorDither::Bayer);
    // With the flag off, 16-bit elements and Bayer dithering are kept, though either would cause
    // the fallback with it on.
    plain.onePassBytes = false;
    D::ImageReadBackRequest const same = D::answeredRequest(working, plain);
    EXPECT_TRUE(same.profile == Colorimetry::Profile::sRGB());
    EXPECT_EQ(same.type, Enum::ColorType::UInt16);
    EXPECT_EQ(same.dither, Enum::ColorDither::Bayer);
}

} // namespace
