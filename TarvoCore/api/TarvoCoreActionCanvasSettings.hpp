#pragma once
// The client values of the live canvas's settings: for each core type a
// canvas setting has, the client type, and the conversions both ways.
//
//   using Value = TarvoCoreCanvasSettingOf<&TarvoCore::Action::Canvas::guideColor>;   // TarvoCoreColor
//   TarvoCoreCanvasSetting<std::uint64_t>::toCore((1ull << 32) + 3);                  // 3
//
// Flags, doubles and sizes pass unchanged; colours go through
// TarvoCoreToColor and TarvoCoreToCGColor. Unsigned settings (the level of
// detail) keep the low 32 bits, zero-extended. Enumerations keep the low
// 32 bits and read back widened with their sign, so a stored -1 reads as
// the largest NSUInteger. Nothing is clamped here: the canvas applies its
// limits when it stores a value.
//
// Failure contract: nothing throws but std::bad_alloc (colours).

#include "TarvoCore/action/Canvas.hpp"
#include "TarvoCore/api/TarvoCoreColor.hpp"
#include "TarvoCore/api/TarvoCoreConversions.hpp"
#include "TarvoCore/api/TarvoCoreTypes.hpp"

#include <cstdint>
#include <future>
#include <type_traits>

// The inspector a client shows beside the canvas: Export keeps export areas
// for the selection's layers, Gradient gradient handles in the edit tool.
enum TarvoCoreEnumActiveInspector : NSUInteger {
    TarvoCoreEnumActiveInspectorNone = 0,
    TarvoCoreEnumActiveInspectorExport = 1,
    TarvoCoreEnumActiveInspectorGradient = 2,
};

// The divider of the split-pages view: every value but 0 acts as Vertical.
enum TarvoCoreEnumDividerOrientation : NSUInteger {
    TarvoCoreEnumDividerOrientationHorizontal = 0,
    TarvoCoreEnumDividerOrientationVertical = 1,
};

// How the canvas shows its colours: simulated colour-vision deficiencies
// (the -anopia cases at full severity, the -anomaly ones at 0.6), greys
// (Achromatopsia and Greyscale alike, Achromatomaly half way), other white
// points, or a narrower gamut. Any other value is kept and shows the
// colours unchanged.
enum TarvoCoreEnumColorProofing : NSUInteger {
    TarvoCoreEnumColorProofingNone = 0,
    TarvoCoreEnumColorProofingProtanopia = 1,
    TarvoCoreEnumColorProofingProtanomaly = 2,
    TarvoCoreEnumColorProofingDeuteranopia = 3,
    TarvoCoreEnumColorProofingDeuteranomaly = 4,
    TarvoCoreEnumColorProofingTritanopia = 5,
    TarvoCoreEnumColorProofingTritanomaly = 6,
    TarvoCoreEnumColorProofingAchromatopsia = 7,
    TarvoCoreEnumColorProofingAchromatomaly = 8,
    TarvoCoreEnumColorProofingGreyscale = 9,
    TarvoCoreEnumColorProofingGreyscaleBT709 = 10,
    TarvoCoreEnumColorProofingWhitePointD50 = 11,
    TarvoCoreEnumColorProofingWhitePointD55 = 12,
    TarvoCoreEnumColorProofingWhitePointD65 = 13,
    TarvoCoreEnumColorProofingWhitePointD75 = 14,
    TarvoCoreEnumColorProofingGamutExtendedSRGB = 15,
    TarvoCoreEnumColorProofingGamutExtendedDisplayP3 = 16,
};

template <typename Core, typename = void>
struct TarvoCoreCanvasSetting;

template <>
struct TarvoCoreCanvasSetting<bool> {
    using Client = bool;
    [[nodiscard]] static bool toCore(bool value) noexcept { return value; }
    [[nodiscard]] static bool toClient(bool value) noexcept { return value; }
};

template <>
struct TarvoCoreCanvasSetting<double> {
    using Client = double;
    [[nodiscard]] static double toCore(double value) noexcept { return value; }
    [[nodiscard]] static double toClient(double value) noexcept { return value; }
};

template <>
struct TarvoCoreCanvasSetting<TarvoCore::Foundation::Math::Vector::vec<double, 2>> {
    using Client = TarvoCoreSize;
    [[nodiscard]] static TarvoCore::Foundation::Math::Vector::vec<double, 2> toCore(const TarvoCoreSize& size) noexcept {
        return {size.width, size.height};
    }
    [[nodiscard]] static TarvoCoreSize toClient(const TarvoCore::Foundation::Math::Vector::vec<double, 2>& size) noexcept {
        return TarvoCoreToCGSize(size);
    }
};

template <>
struct TarvoCoreCanvasSetting<TarvoCore::Data::Color> {
    using Client = TarvoCoreColor;
    [[nodiscard]] static TarvoCore::Data::Color toCore(const TarvoCoreColor& color) { return TarvoCoreToColor(color); }
    [[nodiscard]] static TarvoCoreColor toClient(const TarvoCore::Data::Color& color) { return TarvoCoreToCGColor(color); }
};

template <>
struct TarvoCoreCanvasSetting<std::uint64_t> {
    using Client = NSUInteger;
    [[nodiscard]] static std::uint64_t toCore(NSUInteger value) noexcept { return value & 0xFFFF'FFFFu; }
    [[nodiscard]] static NSUInteger toClient(std::uint64_t value) noexcept { return value; }
};

// The 32-bit enumerations (and the 32-bit codes of the active inspector
// and the colour proofing).
template <typename Core>
struct TarvoCoreCanvasSetting<Core, std::enable_if_t<sizeof(Core) == 4 && (std::is_enum_v<Core> ||
                                                                           std::is_same_v<Core, std::uint32_t>)>> {
    using Client = NSUInteger;
    [[nodiscard]] static Core toCore(NSUInteger value) noexcept {
        return static_cast<Core>(static_cast<std::uint32_t>(value));
    }
    [[nodiscard]] static NSUInteger toClient(Core value) noexcept {
        return static_cast<NSUInteger>(static_cast<std::int64_t>(static_cast<std::int32_t>(value)));
    }
};

// The stored type of a facade getter, from its future.
template <typename T>
T TarvoCoreCanvasGetterValue(std::future<T> (TarvoCore::Action::Canvas::*)() const);

// The traits and the client type of the setting a facade getter reads.
template <auto Getter>
using TarvoCoreCanvasSettingTraits = TarvoCoreCanvasSetting<decltype(TarvoCoreCanvasGetterValue(Getter))>;
template <auto Getter>
using TarvoCoreCanvasSettingOf = typename TarvoCoreCanvasSettingTraits<Getter>::Client;

// The settings of the client canvas that have a getter and a setter each:
// (getter, setter). Besides these, the drawn settings and snapping
// switches of the canvas's settings table (TARVO_CANVAS_DRAWN_SETTINGS,
// TARVO_CANVAS_SNAPPING_SWITCHES); the view size and HUD scale have pairs
// of their own.
#define TARVO_CLIENT_CANVAS_OWN_SETTINGS(X)                                                    \
    X(holdsFrames, setHoldsFrames)                                                             \
    X(resolutionScale, setResolutionScale)                                                     \
    X(outsideColor, setOutsideColor)                                                           \
    X(pixelSnappingSize, setPixelSnappingSize)                                                 \
    X(snappingRadius, setSnappingRadius)                                                       \
    X(snappingIndicatorVelocityLimit, setSnappingIndicatorVelocityLimit)                       \
    X(colorProofing, setColorProofing)
