/*
 * Reduces a layer's sampled texels to one representative colour and carries that colour into an
 * output profile. Sampling size comes first, then a histogram vote over the samples, then the
 * profile choice, and last a conversion function that can be called per colour. The profile check
 * should precede building the conversion, since the builder does not compare colour-space classes
 * itself. The functions share no mutable state.
 */
#include "TarvoCore/graphics/document/plan/ColorReadBack.hpp"

#include "TarvoCore/foundation/Logging.hpp"
#include "TarvoCore/image/ColorimetryTransform.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

namespace TarvoCore::Graphics::Document::Detail {

namespace {

// 16 levels for each of three channels: 16 * 16 * 16.
constexpr std::size_t binCount = 4096;

// Running sums for one colour class. The colour sums are weighted by alpha, so dividing them by
// the alpha sum gives a straight colour; count serves only the mean alpha.
struct ColorBin {
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    float alpha = 0.0f;
    std::uint32_t count = 0;
};

// 1 grey, 2 RGB, 0 anything else or an empty profile.
[[nodiscard]] int spaceClass(Colorimetry::Profile const& profile) noexcept {
    if (profile.empty()) {
        return 0;
    }
    switch (profile.space()) {
    case Colorimetry::ProfileSpace::Grey:
        return 1;
    case Colorimetry::ProfileSpace::RGB:
        return 2;
    default:
        return 0;
    }
}

// Maps to 0 ... 15, rounding halves up: 0.5 gives 7.5 and so 8. The clamp keeps out-of-range
// colours inside the bin table.
[[nodiscard]] int quantised(float value) noexcept {
    return static_cast<int>(std::round(std::clamp(value, 0.0f, 1.0f) * 15.0f));
}

} // namespace

std::uint32_t colorSampleCount(std::uint32_t width, std::uint32_t height, std::uint32_t depth) noexcept {
    std::uint32_t const n = width * height * depth;
    std::uint32_t count = std::min<std::uint32_t>(n, 4096);
    // The 1% share takes over from n = 409700: 1000 x 1000 texels give 10000 samples, 640 x 480
    // stay at 4096, and 2 x 2 are raised to 8 below.
    count = std::max(count, n / 100);
    return std::max<std::uint32_t>(count, 8);
}

Foundation::Math::Vector::vec<double, 4> reduceColorSamples(std::span<const ColorSample> samples) {
    std::vector<ColorBin> bins(binCount);
    for (ColorSample const& sample : samples) {
        float const a = sample[3];
        // An alpha within about 2^-23 of zero leaves the colour undivided, which avoids a division
        // by zero or a huge factor.
        float const factor = std::fabs(a) < std::fabs(a) * 0x1p-21f + 0x1p-23f ? 1.0f : 1.0f / a;
        float const r = sample[0] * factor;
        float const g = sample[1] * factor;
        float const b = sample[2] * factor;
        // Written as a negation so that a NaN alpha is dropped too.
        if (!(a > 0.0f)) {
            continue;
        }
        // The highest index is 15 * 256 + 15 * 16 + 15 = 4095, the last bin.
        ColorBin& bin = bins[static_cast<std::size_t>(quantised(r) * 256 + quantised(g) * 16 + quantised(b))];
        // Sums the unclamped colour: quantising picks the bin but does not coarsen the result.
        // Reds 1.0 at alpha 1 and 0.98 at alpha 0.5 share level 15 and average to 1.49 / 1.5,
        // about 0.993.
        bin.red += a * r;
        bin.green += a * g;
        bin.blue += a * b;
        bin.alpha += a;
        ++bin.count;
    }
    std::size_t chosen = 0;
    for (std::size_t index = 1; index < binCount; ++index) {
        if (bins[index].alpha > bins[chosen].alpha) {
            chosen = index;
        }
    }
    ColorBin const& bin = bins[chosen];
    // Also guards the divisions below: a positive alpha sum implies a count of at least 1.
    if (!(bin.alpha > 0.0f)) {
        return {0.0, 0.0, 0.0, 0.0};
    }
    return {double{bin.red / bin.alpha}, double{bin.green / bin.alpha}, double{bin.blue / bin.alpha},
            double{bin.alpha / static_cast<float>(bin.count)}};
}

bool keepsOutputProfile(Colorimetry::Profile const& input, Colorimetry::Profile const& output) {
    return !output.empty() && spaceClass(input) == spaceClass(output);
}

Colorimetry::Profile validateOutputProfile(Colorimetry::Profile const& input, Colorimetry::Profile const& output) {
    // Tested before the classes, so an unset output falls back without a warning.
    if (output.empty()) {
        return input;
    }
    // Must stay the same test as in keepsOutputProfile, which predicts this outcome.
    if (spaceClass(input) != spaceClass(output)) {
        Foundation::Debug::Error(TARVO_DEBUG_WARNING, "Output color profile is incompatible with input profile:\n",
                                 "\tInput Profile:\n", Colorimetry::Detail::debugProfile(input), "\n",
                                 "\tOutput Profile:\n", Colorimetry::Detail::debugProfile(output), "\n");
        return input;
    }
    return output;
}

std::function<Data::Color(Data::Color const&)> makeColorPostprocessingTransform(Colorimetry::Profile const& input,
                                                                               Colorimetry::Profile const& output) {
    Colorimetry::PixelLayout const layout{Colorimetry::ValueType::Double, 3, 1};
    Colorimetry::TransformDescriptor descriptor{input, output, layout, layout};
    descriptor.adaptationState = -1.0;
    descriptor.blackPointCompensation = true;
    descriptor.clampNegatives = false;
    descriptor.proofing = false;
    auto made = Colorimetry::makeTransform(descriptor);
    if (!made) {
        Foundation::Debug::Error(TARVO_DEBUG_ERROR, made.error(), "\n");
        // The colours stay as picked, in the profile they are in.
        return [](Data::Color const& color) { return color; };
    }
    if (made->empty()) {
        // Profiles that convert identically: the components stay.
        return [output](Data::Color const& color) { return Data::Color{output, color.components, {}}; };
    }
    // The closure owns the transform and a copy of the profile, so it may outlive the arguments.
    return [transform = std::move(*made), output](Data::Color const& color) {
        std::array<double, 4> const in{color.components[0], color.components[1], color.components[2],
                                       color.components[3]};
        std::array<double, 4> out{};
        transform.apply(in.data(), out.data(), 1);
        Data::Color result{output, {out[0], out[1], out[2], out[3]}, {}};
        return result;
    };
}

} // namespace TarvoCore::Graphics::Document::Detail
