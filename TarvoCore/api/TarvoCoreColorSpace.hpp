#pragma once
// Colour spaces of the client interface (CGColorSpace stand-in) and their
// conversions from and to the core's colour profiles.
//
//   TarvoCoreColorSpace srgb = TarvoCoreColorSpaceObject::createWithName(TarvoCoreColorSpaceName::sRGB);
//   TarvoCoreColorSpace icc = TarvoCoreColorSpaceObject::createWithICCData(bytes);  // null when they do not load
//   srgb->name();                 // "kCGColorSpaceSRGB"; std::nullopt for a space made from ICC data
//   srgb->numberOfComponents();   // 3 (1 for grey)
//   TarvoCoreColorSpace space = TarvoCoreToCGColorSpace(Profile::ExtendedBT709());  // through ICC data
//   Profile back = TarvoCoreToColorProfile(space);
//
// A colour space is an immutable value behind a std::shared_ptr<const ...>
// handle (TarvoCoreColorSpace); an empty handle is no colour space. A space
// is grey or RGB: a named one of the table below, or one made from ICC data.
// Named spaces of the fourteen-row table convert to and from the built-in
// profile of their row; every other profile, and every other space, goes
// through ICC data.
//
// Thread-safe: spaces never change after they are made. Failure contract:
// nothing throws except std::bad_alloc; what cannot be made is an empty
// handle or the empty profile.

#include "TarvoCore/image/Profile.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The names of the named colour spaces.
namespace TarvoCoreColorSpaceName {
inline constexpr std::string_view extendedSRGB = "kCGColorSpaceExtendedSRGB";
inline constexpr std::string_view extendedLinearSRGB = "kCGColorSpaceExtendedLinearSRGB";
inline constexpr std::string_view extendedITUR_2020 = "kCGColorSpaceExtendedITUR_2020";
inline constexpr std::string_view extendedDisplayP3 = "kCGColorSpaceExtendedDisplayP3";
inline constexpr std::string_view extendedLinearDisplayP3 = "kCGColorSpaceExtendedLinearDisplayP3";
inline constexpr std::string_view sRGB = "kCGColorSpaceSRGB";
inline constexpr std::string_view linearSRGB = "kCGColorSpaceLinearSRGB";
inline constexpr std::string_view ITUR_709 = "kCGColorSpaceITUR_709";
inline constexpr std::string_view ITUR_2020 = "kCGColorSpaceITUR_2020";
inline constexpr std::string_view DCIP3 = "kCGColorSpaceDCIP3";
inline constexpr std::string_view displayP3 = "kCGColorSpaceDisplayP3";
inline constexpr std::string_view linearDisplayP3 = "kCGColorSpaceLinearDisplayP3";
inline constexpr std::string_view adobeRGB1998 = "kCGColorSpaceAdobeRGB1998";
inline constexpr std::string_view ACESCGLinear = "kCGColorSpaceACESCGLinear";
// Grey spaces outside the profile table: they convert through ICC data.
inline constexpr std::string_view genericGrayGamma2_2 = "kCGColorSpaceGenericGrayGamma2_2";
inline constexpr std::string_view linearGray = "kCGColorSpaceLinearGray";
inline constexpr std::string_view extendedGray = "kCGColorSpaceExtendedGray";
inline constexpr std::string_view extendedLinearGray = "kCGColorSpaceExtendedLinearGray";
} // namespace TarvoCoreColorSpaceName

class TarvoCoreColorSpaceObject;
using TarvoCoreColorSpace = std::shared_ptr<const TarvoCoreColorSpaceObject>;

class TarvoCoreColorSpaceObject {
public:
    using Profile = TarvoCore::Foundation::Colorimetry::Profile;

    // A named space; empty for a name it does not know.
    [[nodiscard]] static TarvoCoreColorSpace createWithName(std::string_view name);
    // A space from ICC bytes; empty when they do not load or describe neither
    // a grey nor an RGB space.
    [[nodiscard]] static TarvoCoreColorSpace createWithICCData(std::span<const std::uint8_t> bytes);

    [[nodiscard]] const std::optional<std::string>& name() const noexcept { return name_; }
    // The ICC bytes of the space (named spaces have them too).
    [[nodiscard]] const std::vector<std::uint8_t>& copyICCData() const noexcept { return icc_; }
    // 1 for grey, 3 for RGB.
    [[nodiscard]] std::size_t numberOfComponents() const noexcept { return components_; }
    // The profile the space stands for, for colour management inside the library.
    [[nodiscard]] const Profile& profile() const noexcept { return profile_; }

    // Equal spaces: the same name, or both unnamed with the same ICC bytes.
    [[nodiscard]] bool isEqual(const TarvoCoreColorSpaceObject& other) const noexcept;

    TarvoCoreColorSpaceObject(std::optional<std::string> name, Profile profile, std::vector<std::uint8_t> icc,
                              std::size_t components) noexcept;

private:
    std::optional<std::string> name_;
    Profile profile_;
    std::vector<std::uint8_t> icc_;
    std::size_t components_;
};

// Equal handles: both empty, or equal spaces.
[[nodiscard]] bool TarvoCoreColorSpaceEqualToColorSpace(const TarvoCoreColorSpace& a, const TarvoCoreColorSpace& b) noexcept;

// The space of the profile: named for a profile of the table, else made from
// its ICC data; empty for the empty profile or when no space can be made.
[[nodiscard]] TarvoCoreColorSpace TarvoCoreToCGColorSpace(const TarvoCore::Foundation::Colorimetry::Profile& profile);

// The built-in profile of a named space of the table, else the profile loaded
// from the space's ICC data; the empty profile for an empty handle or data
// that do not load.
[[nodiscard]] TarvoCore::Foundation::Colorimetry::Profile TarvoCoreToColorProfile(const TarvoCoreColorSpace& space);
