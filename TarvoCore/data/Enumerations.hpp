#pragma once
// The enumerations that documents store, in TarvoCore::Enum, with the names
// under which the file form writes and reads each case.
//
//   using namespace TarvoCore;
//   Enum::AlphaCompositing a = Enum::AlphaCompositing::AboveOver;   // 3
//   std::string_view n = Enum::toName(a);                           // "AboveOver"
//   std::optional<Enum::AlphaCompositing> b = Enum::fromName<Enum::AlphaCompositing>("aboveover"); // 3
//   Enum::toName(Enum::MediaType::PNG)                              // "image/png"
//   Enum::fromNumber<Enum::ImageFit>(7)                             // nullopt (out of range)
//   Enum::caseCount<Enum::ImageFit>                                 // 5
//   Enum::typeName<Enum::ImageFit>()                                // "ImageFit"
//   Enum::forEachModelEnumeration([]<typename E>() { ... });        // all 33, in name order
//
// Each enumeration is scoped and stored in 32 unsigned bits; its cases are
// numbered from 0 without gaps. The name of a case is its identifier, except
// for MediaType, whose names are the media-type texts. Reading a name
// compares the whole text at equal length, ignoring ASCII letter case; the
// first match wins; anything else (a trailing blank, an identifier where a
// media-type text is expected) matches nothing.
//
// Failure contract: nothing here throws or allocates. toName of a number
// outside the range gives the empty text.

#include "TarvoCore/foundation/ASCIICase.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>

namespace TarvoCore::Enum {

// The name table of a model enumeration: the identifiers of its cases in order.
template <typename E>
struct EnumTraits;

template <typename E>
concept ModelEnumeration = std::is_enum_v<E> && requires { EnumTraits<E>::names; };

namespace Detail {

[[nodiscard]] consteval std::size_t countNames(std::string_view list) {
    std::size_t count = list.empty() ? 0 : 1;
    for (char c : list) {
        count += c == ',' ? 1 : 0;
    }
    return count;
}

// Splits "A, B, C" (the stringised case list) into its identifiers.
template <std::size_t N>
[[nodiscard]] consteval std::array<std::string_view, N> splitNames(std::string_view list) {
    std::array<std::string_view, N> names{};
    std::size_t index = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= list.size(); ++i) {
        if (i == list.size() || list[i] == ',') {
            std::string_view piece = list.substr(start, i - start);
            while (!piece.empty() && (piece.front() == ' ' || piece.front() == '\n')) {
                piece.remove_prefix(1);
            }
            while (!piece.empty() && (piece.back() == ' ' || piece.back() == '\n')) {
                piece.remove_suffix(1);
            }
            names[index++] = piece;
            start = i + 1;
        }
    }
    return names;
}

[[nodiscard]] constexpr bool equalIgnoringCase(std::string_view a, std::string_view b) noexcept {
    return Foundation::String::equalIgnoringASCIICase(a, b);
}

} // namespace Detail

// Defines the enumeration and its name table from one case list.
#define TARVO_MODEL_ENUM(Type, ...)                                                                   \
    enum class Type : std::uint32_t { __VA_ARGS__ };                                                  \
    template <>                                                                                       \
    struct EnumTraits<Type> {                                                                         \
        static constexpr std::string_view typeName = #Type;                                           \
        static constexpr std::size_t count = Detail::countNames(#__VA_ARGS__);                        \
        static constexpr std::array<std::string_view, count> identifiers =                            \
            Detail::splitNames<count>(#__VA_ARGS__);                                                  \
        static constexpr const std::array<std::string_view, count>& names = identifiers;              \
    };

TARVO_MODEL_ENUM(AlphaCompositing, Clear, AboveOnly, BelowOnly, AboveOver, BelowOver, AboveInside, BelowInside,
                 AboveOutside, BelowOutside, AboveAtop, BelowAtop, XOR)
TARVO_MODEL_ENUM(BuildExportMipmapComposition, TileCompositeChannels, TileSeparateChannels, SeparateImages)
TARVO_MODEL_ENUM(BuildExportSpriteSheetAlignment, Automatic, Grid)
TARVO_MODEL_ENUM(BuildExportSpriteSheetListing, None, XML, CSS, Text, JSON)
TARVO_MODEL_ENUM(BuildExportSpriteSheetPacking, Optimal, IncreasingSize, DecreasingSize)
TARVO_MODEL_ENUM(BuildExportSpriteSheetSizing, Manual, BestFit, PowerOfTwo)
TARVO_MODEL_ENUM(BuildFormatJPEGSampling, YCbCr444, YCbCr422, YCbCr420, YCbCr411, YCbCr410)
TARVO_MODEL_ENUM(BuildFormatPNGCompression, Level0, Level1, Level2, Level3, Level4, Level5, Level6, Level7, Level8,
                 Level9, None, Speed, Default, Best)
TARVO_MODEL_ENUM(BuildFormatTGACompression, None, RLE)
TARVO_MODEL_ENUM(BuildNameTransform, None, CamelCase, PascalCase, SnakeCase, KebabCase)
TARVO_MODEL_ENUM(ColorAlpha, Unspecified, PremultiplyAlpha, FloodTransparent, ClearTransparent)
TARVO_MODEL_ENUM(ColorCompositing, Default, Zero, Above, Below, Addition, AdditionMinusOne, Subtraction, Difference,
                 Difference2, Difference3, Exclusion, Minimum, Maximum, Multiplication, Division, Dodge, Burn, Screen,
                 Overlay, HardLight, SoftLight, CrossProduct, Projection, Rejection, Reflection)
TARVO_MODEL_ENUM(ColorDither, Unspecified, Nasik, Bayer, BlueNoise, FloydSteinberg, Atkinson, Stucky, Sierra)
TARVO_MODEL_ENUM(ColorFormat, Unspecified, A, Y, YA, R, RG, RGB, RGBA, D, DS, S)
TARVO_MODEL_ENUM(ColorInterpolation, Nearest, Linear, Cosine, Hermite3, Hermite5, CatmullRom, Voronoi, Sibson, Shepard,
                 Gaussian, Blobs)
TARVO_MODEL_ENUM(ColorType, Unspecified, Int8, Int16, Int32, Int64, UInt8, UInt16, UInt32, UInt64, Half, Float, Double,
                 LDouble)
TARVO_MODEL_ENUM(ConstantVisibility, Public, Private)
TARVO_MODEL_ENUM(GeometryTopology, Axial, Angular, Radial, Contour, Cellular)
TARVO_MODEL_ENUM(ImageFilter, Linear, Nearest)
TARVO_MODEL_ENUM(ImageFit, Fill, Native, Contain, Cover, Custom)
TARVO_MODEL_ENUM(ImageMagFilter, Nearest, Linear)
TARVO_MODEL_ENUM(ImageMinFilter, Nearest, Linear, NearestMipmapNearest, LinearMipmapNearest, NearestMipmapLinear,
                 LinearMipmapLinear)
TARVO_MODEL_ENUM(ImageTiling, Repeat, ClampToEdge, ClampToBorder, MirrorRepeat, MirrorClampToEdge, MirrorClampToBorder)
TARVO_MODEL_ENUM(LayerClipping, Crop, Canvas, Horizontal, Vertical, NinePart)
TARVO_MODEL_ENUM(LayerMasking, Outset, Inset, Stroke, Fill)
TARVO_MODEL_ENUM(LayerStrokeCap, Round, Butt, Square, Triangle)
TARVO_MODEL_ENUM(LayerStrokeJoin, Round, Miter, Bevel)
TARVO_MODEL_ENUM(MaterialBlur, Gaussian, Disc, Hexagonal)
TARVO_MODEL_ENUM(MaterialNoise, None, Uniform, Gaussian, Laplace, Gumbel, Nasik, Bayer, BlueNoise, Pemberwick)
TARVO_MODEL_ENUM(PageGuideVisibility, None, Clipped, Full)
TARVO_MODEL_ENUM(PageTextRendering, System, FreeType)
TARVO_MODEL_ENUM(PageTextVerticalAlignment, Top, Middle, Bottom)

#undef TARVO_MODEL_ENUM

// Media types are written by their media-type texts, not their identifiers.
enum class MediaType : std::uint32_t { None, JPEG, PNG, TGA, WebP, RTF, UTF8, XML, VCDIFF, ZLIB, GZIP, BZIP2, XZ, ZSTD };

template <>
struct EnumTraits<MediaType> {
    static constexpr std::string_view typeName = "MediaType";
    static constexpr std::size_t count = 14;
    static constexpr std::array<std::string_view, count> identifiers = {
        "None", "JPEG", "PNG", "TGA", "WebP", "RTF", "UTF8", "XML", "VCDIFF", "ZLIB", "GZIP", "BZIP2", "XZ", "ZSTD"};
    static constexpr std::array<std::string_view, count> names = {
        "application/x.none", "image/jpeg", "image/png", "image/tga", "image/webp",
        "text/rtf", "text/plain;charset=UTF-8", "text/xml", "application/x.vcdiff", "application/zlib",
        "application/gzip", "application/x.bzip2", "application/x.xz", "application/zstd"};
};

// Number of cases of E.
template <ModelEnumeration E>
inline constexpr std::size_t caseCount = EnumTraits<E>::count;

// The enumeration's own name ("AlphaCompositing").
template <ModelEnumeration E>
[[nodiscard]] constexpr std::string_view typeName() noexcept {
    return EnumTraits<E>::typeName;
}

// The number of a case (what the model and the client interface hold).
template <ModelEnumeration E>
[[nodiscard]] constexpr std::uint32_t toNumber(E value) noexcept {
    return static_cast<std::uint32_t>(value);
}

// The case of a number, or nothing when the number is outside the range.
template <ModelEnumeration E>
[[nodiscard]] constexpr std::optional<E> fromNumber(std::uint64_t number) noexcept {
    if (number >= caseCount<E>) {
        return std::nullopt;
    }
    return static_cast<E>(number);
}

// The file name of a case; empty for a number outside the range.
template <ModelEnumeration E>
[[nodiscard]] constexpr std::string_view toName(E value) noexcept {
    const auto number = static_cast<std::uint32_t>(value);
    if (number >= caseCount<E>) {
        return {};
    }
    return EnumTraits<E>::names[number];
}

// The identifier of a case (equal to its file name except for MediaType);
// empty for a number outside the range.
template <ModelEnumeration E>
[[nodiscard]] constexpr std::string_view toIdentifier(E value) noexcept {
    const auto number = static_cast<std::uint32_t>(value);
    if (number >= caseCount<E>) {
        return {};
    }
    return EnumTraits<E>::identifiers[number];
}

// The first case whose file name equals the whole text, ignoring ASCII
// letter case; nothing when no name matches.
template <ModelEnumeration E>
[[nodiscard]] constexpr std::optional<E> fromName(std::string_view text) noexcept {
    for (std::size_t i = 0; i < caseCount<E>; ++i) {
        if (Detail::equalIgnoringCase(EnumTraits<E>::names[i], text)) {
            return static_cast<E>(i);
        }
    }
    return std::nullopt;
}

// Reads a name into `value`; leaves it unchanged and returns false when the
// text matches no name (the reader keeps the default).
template <ModelEnumeration E>
constexpr bool readName(std::string_view text, E& value) noexcept {
    if (const std::optional<E> found = fromName<E>(text)) {
        value = *found;
        return true;
    }
    return false;
}

// A list of types, for walking every model enumeration.
template <typename... E>
struct TypeList {
    static constexpr std::size_t size = sizeof...(E);
};

// The 33 enumerations that documents store, in name order.
using ModelEnumerations =
    TypeList<AlphaCompositing, BuildExportMipmapComposition, BuildExportSpriteSheetAlignment,
             BuildExportSpriteSheetListing, BuildExportSpriteSheetPacking, BuildExportSpriteSheetSizing,
             BuildFormatJPEGSampling, BuildFormatPNGCompression, BuildFormatTGACompression, BuildNameTransform,
             ColorAlpha, ColorCompositing, ColorDither, ColorFormat, ColorInterpolation, ColorType,
             ConstantVisibility, GeometryTopology, ImageFilter, ImageFit, ImageMagFilter, ImageMinFilter,
             ImageTiling, LayerClipping, LayerMasking, LayerStrokeCap, LayerStrokeJoin, MaterialBlur, MaterialNoise,
             MediaType, PageGuideVisibility, PageTextRendering, PageTextVerticalAlignment>;

namespace Detail {
template <typename F, typename... E>
constexpr void forEachIn(TypeList<E...>, F&& f) {
    (f.template operator()<E>(), ...);
}
} // namespace Detail

// Calls f.template operator()<E>() for each of the 33 model enumerations.
template <typename F>
constexpr void forEachModelEnumeration(F&& f) {
    Detail::forEachIn(ModelEnumerations{}, f);
}

} // namespace TarvoCore::Enum
