/*
 * Derives the colour matrices and surface formats of a render context in one constructor run. The
 * built-in profile's gamut gives the matrix to XYZ, and comparing it with the sRGB gamut decides
 * whether a conversion between the two is computed. Each backward matrix is the inverse of its
 * forward one, so it has to be set after it. The options affect only the colour layer's channel
 * type.
 */
#include "TarvoCore/graphics/renderer/PixelFormats.hpp"

#include "TarvoCore/foundation/Logging.hpp"
#include "TarvoCore/math/ColorSpaceMatrix.hpp"

#include <cmath>
#include <optional>

namespace TarvoCore::Graphics::Renderer
{
    namespace
    {
        namespace Debug = Foundation::Debug;
        namespace Colorimetry = Foundation::Colorimetry;
        namespace Matrix = Foundation::Math::Matrix;
        using Foundation::Math::double3x3;
        using Type = Foundation::Image::Channel::Type;
        using Format = Foundation::Image::Channel::Format;
        using Encoding = Foundation::Image::Channel::Encoding;

        // Solves to roughly |d| < 2^-52, about 2.2e-16, since the relative term hardly counts near
        // zero. NaN and infinity are not zero here.
        [[nodiscard]] bool isZero(double d) noexcept
        {
            return std::abs(d) < 0x1p-50 * std::abs(d) + 0x1p-52;
        }

        // Scales chromaticity (x, y) to Y = 1: (0.3127, 0.3290) gives about (0.950, 1, 1.089). A y
        // of zero yields (0, 1, 0) instead of a division by zero.
        [[nodiscard]] std::array<double, 3> whiteXYZ(const std::optional<Colorimetry::Gamut::Point>& white) noexcept
        {
            if (!white)
                return {0.0, 0.0, 0.0};
            const double x = (*white)[0];
            const double y = (*white)[1];
            const double scale = isZero(y) ? 0.0 : 1.0 / y;
            return {x * scale, 1.0, (1.0 - x - y) * scale};
        }

        [[nodiscard]] double squaredDistance(const Colorimetry::Gamut::Point& a,
                                             const Colorimetry::Gamut::Point& b) noexcept
        {
            const double dx = a[0] - b[0];
            const double dy = a[1] - b[1];
            return dx * dx + dy * dy;
        }

        [[nodiscard]] bool differs(const Colorimetry::Gamut& a, const Colorimetry::Gamut& b) noexcept
        {
            // Compared with squared distances, so a point must move about 0.032 in xy to count.
            // Reds at (0.64, 0.33) and (0.68, 0.32) give 0.0017 and differ.
            constexpr double threshold = 0.001;
            return squaredDistance(a.red, b.red) >= threshold || squaredDistance(a.green, b.green) >= threshold ||
                   squaredDistance(a.blue, b.blue) >= threshold || squaredDistance(a.white, b.white) >= threshold;
        }
    } // namespace

    ChannelType Detail::makeColorLayerType(const ChannelType type) noexcept
    {
        switch (type)
        {
        case Type::UInt16:
        case Type::Half:
        case Type::Float:
            return type;
        case Type::Unspecified:
            return Type::UInt16;
        default:
            break;
        }
        // Building the message may throw, and an exception leaving a noexcept function would
        // terminate the program.
        try
        {
            Debug::Error(TARVO_DEBUG_WARNING, "Unsupported color surface type ", static_cast<std::uint32_t>(type),
                         ", using UInt16.\n");
        }
        catch (...)
        {
            // A warning that cannot be built is dropped; the type is still sound.
        }
        return Type::UInt16;
    }

    PixelFormats::PixelFormats(const PixelFormatOptions& options) : profile(Colorimetry::Profile::ExtendedACEScg_D65())
    {
        whitePoint = whiteXYZ(profile.whitePoint());

        const std::optional<Colorimetry::Gamut> gamut = profile.colorGamut();
        if (gamut)
            toXYZ = Matrix::transformCIEXYZ(gamut->red, gamut->green, gamut->blue, gamut->white);
        fromXYZ = Matrix::inverse3x3(toXYZ);

        const std::optional<Colorimetry::Gamut> srgb = Colorimetry::Profile::ExtendedSRGB().colorGamut();
        // With a missing gamut or nearly equal ones the matrix keeps its identity default, and the
        // inverse taken next is then identity too.
        if (gamut && srgb && differs(*gamut, *srgb))
            toExtendedSRGB = Matrix::colorGamutMappingTransform(gamut->white, srgb->white, gamut->red, gamut->green,
                                                                gamut->blue, srgb->red, srgb->green, srgb->blue);
        fromExtendedSRGB = Matrix::inverse3x3(toExtendedSRGB);

        const ChannelType colorLayer = makeColorLayerType(options.colorSurfaceType);
        // Entries are in the order of the PixelFormatSlot values, because format() indexes with
        // them: ColorLayer is 5, the sixth entry. Reorder both together.
        formats = {{
            {Type::Half, Format::RGBA, Encoding::Normalised},
            {Type::UInt8, Format::RGBA, Encoding::Normalised},
            {Type::UInt8, Format::R, Encoding::Normalised},
            {Type::Half, Format::RGBA, Encoding::Normalised},
            {Type::UInt16, Format::R, Encoding::Normalised},
            {colorLayer, Format::RGBA, Encoding::Normalised},
            {Type::Int32, Format::RG, Encoding::Normalised},
            {Type::UInt32, Format::RGBA, Encoding::Literal},
        }};
    }
} // namespace TarvoCore::Graphics::Renderer
