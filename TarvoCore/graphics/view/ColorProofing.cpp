// The proofing matrices: the constant ones of the colour-vision and grey
// values, the white-point shifts and the gamut limits.

#include "TarvoCore/graphics/view/ColorProofing.hpp"

#include "TarvoCore/math/ColorSpaceMatrix.hpp"

#include <lcms2.h>

#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace TarvoCore::Graphics::View::Detail {

namespace {

namespace Colorimetry = Foundation::Colorimetry;
namespace Matrix = Foundation::Math::Matrix;

using Rows = std::array<std::array<double, 3>, 3>;

// The matrices of values 1 to 10, each row the weights of (R, G, B) for one
// output channel.
constexpr std::array<Rows, 10> constantMatrices{{
    {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}},
    {{{0.458064, 0.679578, -0.137642}, {0.092785, 0.846313, 0.060902}, {-0.007494, -0.016807, 1.024301}}},
    {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}},
    {{{0.547494, 0.607765, -0.155259}, {0.181692, 0.781742, 0.036566}, {-0.010410, 0.027275, 0.983136}}},
    {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}},
    {{{1.017277, 0.027029, -0.044306}, {-0.006113, 0.958479, 0.047634}, {0.006379, 0.248708, 0.744913}}},
    {{{0.2989, 0.5867, 0.1144}, {0.2989, 0.5867, 0.1144}, {0.2989, 0.5867, 0.1144}}},
    {{{0.64945, 0.29335, 0.0572}, {0.14945, 0.79335, 0.0572}, {0.14945, 0.29335, 0.5572}}},
    {{{0.2989, 0.5867, 0.1144}, {0.2989, 0.5867, 0.1144}, {0.2989, 0.5867, 0.1144}}},
    {{{0.2126, 0.7152, 0.0722}, {0.2126, 0.7152, 0.0722}, {0.2126, 0.7152, 0.0722}}},
}};

// The target whites of values 11 to 14 (D50, D55, D65, D75).
constexpr std::array<std::array<double, 2>, 4> targetWhites{{
    {0.34567, 0.3585}, {0.33242, 0.34743}, {0.31271, 0.32902}, {0.29902, 0.31485}}};

// Rows of a column-vector matrix to the row-vector form colours are
// multiplied with.
[[nodiscard]] Matrix3 fromRows(const Rows& rows) noexcept {
    Matrix3 m{};
    for (std::size_t r = 0; r < 3; ++r) {
        for (std::size_t c = 0; c < 3; ++c) {
            m(c, r) = rows[r][c];
        }
    }
    return m;
}

// 1 / value, or 0 when the value is too near zero to divide by.
[[nodiscard]] double reciprocal(double value) noexcept {
    constexpr double epsilon = std::numeric_limits<double>::epsilon();
    const double magnitude = std::abs(value);
    return epsilon + 4.0 * epsilon * magnitude > magnitude ? 0.0 : 1.0 / value;
}

// The `chad` tag as a matrix, its numbers row by row.
[[nodiscard]] std::optional<Matrix3> adaptationTag(const Colorimetry::Profile& profile) noexcept {
    if (profile.empty()) {
        return std::nullopt;
    }
    const auto* numbers = static_cast<const cmsFloat64Number*>(
        cmsReadTag(profile.handle(), cmsSigChromaticAdaptationTag));
    if (numbers == nullptr) {
        return std::nullopt;
    }
    Matrix3 m{};
    for (std::size_t i = 0; i < 9; ++i) {
        m(i / 3, i % 3) = numbers[i];
    }
    return m;
}

} // namespace

Matrix3 makeChromaShiftProofingMatrix(const Colorimetry::Profile& profile, const Vector2& targetWhite) {
    const std::optional<Colorimetry::Gamut::Point> white = profile.empty() ? std::nullopt : profile.whitePoint();
    const std::optional<Matrix3> chad = adaptationTag(profile);
    if (!white || !chad) {
        return Matrix3::identity();
    }
    const double x = (*white)[0];
    const double y = (*white)[1];
    const double inverseY = reciprocal(y);
    const std::array<double, 3> w{x * inverseY, 1.0, (1.0 - x - y) * inverseY};
    // The textbook inverse, applied to W as a column; a singular C gives the
    // identity.
    const Matrix3 inverse = Matrix::inverse3x3(*chad);
    std::array<double, 3> s{};
    for (std::size_t r = 0; r < 3; ++r) {
        s[r] = inverse(r, 0) * w[0] + inverse(r, 1) * w[1] + inverse(r, 2) * w[2];
    }
    const double inverseSum = reciprocal(s[0] + s[1] + s[2]);
    Vector2 source{{s[0] * inverseSum, s[1] * inverseSum}};
    if (source[0] > source[1]) {
        source[0] = std::min(1.0 - source[1], source[0]);
    } else {
        source[1] = std::min(1.0 - source[0], source[1]);
    }
    return Matrix::chromaticAdaptation(source, targetWhite);
}

Matrix3 proofingMatrix(std::uint32_t value, const Colorimetry::Profile& output) {
    if (value >= 1 && value <= 10) {
        return fromRows(constantMatrices[value - 1]);
    }
    if (value >= 11 && value <= 14) {
        const auto& white = targetWhites[value - 11];
        return makeChromaShiftProofingMatrix(output, Vector2{{white[0], white[1]}});
    }
    if (!isGamutProofing(value) || output.empty()) {
        return Matrix3::identity();
    }
    const Colorimetry::Profile& target =
        value == 15 ? Colorimetry::Profile::ExtendedSRGB() : Colorimetry::Profile::ExtendedDisplayP3();
    const std::optional<Colorimetry::Gamut> from = output.colorGamut();
    const std::optional<Colorimetry::Gamut> to = target.colorGamut();
    if (!from || !to || from->coverage(*to) >= 1.0) {
        return Matrix3::identity();
    }
    return Matrix::colorGamutMappingTransform(from->white, to->white, from->red, from->green, from->blue, to->red,
                                              to->green, to->blue);
}

} // namespace TarvoCore::Graphics::View::Detail
