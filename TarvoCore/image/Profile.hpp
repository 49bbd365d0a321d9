#pragma once

// Colour profiles: the colour space of decoded images, document colours, the
// renderer's output and exported files.
//
//   using namespace TarvoCore::Foundation::Colorimetry;
//   const Profile& srgb = Profile::sRGB();          // one of 26 built-ins
//   auto loaded = loadProfile(iccBytes);            // expected<Profile, string>
//   bool same = loaded->isIdentityWith(srgb);
//   auto icc = srgb.iccData();                      // what codecs embed
//
// A Profile shares one colour-management profile handle (copies share it); an
// empty Profile answers every query with "nothing". Profiles are immutable and
// may be used from any thread. Every built, loaded or derived profile carries
// the MD5 profile identifier of its content.
//
// The built-in profiles are made together on first use (function-local
// statics), so static initialisation order never matters. Each carries its
// name in the private tag "tvPN" and the description "TarvoCore::<Name>".
//
// Failure contract: the constructor throws Debug::Exception ("critical",
// "Failed to create a colorimetry profile.\n") for a space other than grey or
// RGB or when the library cannot build the profile; loadProfile returns the
// formatted "Failed to load a colorimetry profile.\n" message instead of
// throwing; queries never throw.

#include "TarvoCore/image/ColorimetryCurve.hpp"

#include <lcms2.h>

#include <array>
#include <cstdint>
#include <expected>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace TarvoCore::Foundation::Colorimetry {

enum class Name : std::uint32_t {
    Unspecified = 0,
    ExtendedSRGB = 1,
    ExtendedLinearSRGB = 2,
    ExtendedBT709 = 3,
    ExtendedBT2020 = 4,
    ExtendedDCIP3 = 5,
    ExtendedDCIP3_D65 = 6,
    ExtendedDisplayP3 = 7,
    ExtendedLinearDisplayP3 = 8,
    ExtendedAdobeRGB1998 = 9,
    ExtendedACEScg = 10,
    ExtendedACEScg_D65 = 11,
    ExtendedGrey = 12,
    ExtendedLinearGrey = 13,
    sRGB = 14,
    LinearSRGB = 15,
    BT709 = 16,
    BT2020 = 17,
    DCIP3 = 18,
    DCIP3_D65 = 19,
    DisplayP3 = 20,
    LinearDisplayP3 = 21,
    AdobeRGB1998 = 22,
    ACEScg = 23,
    ACEScg_D65 = 24,
    Grey = 25,
    LinearGrey = 26,
};

inline constexpr std::uint32_t kBuiltInProfileCount = 26;

// The enumerator name; values above 26 read "Unspecified".
[[nodiscard]] std::string_view toString(Name name) noexcept;

// Rendering intents, one above the ICC numbers.
enum class Intent : std::uint32_t {
    Unspecified = 0,
    Perceptual = 1,
    RelativeColorimetric = 2,
    Saturation = 3,
    AbsoluteColorimetric = 4,
};

enum class ProfileSpace : std::uint32_t {
    Unspecified = 0,
    Grey = 1,
    RGB = 2,
};

// Everything needed to build a profile. A grey profile uses only the white
// point of the gamut.
struct ProfileDescriptor {
    ProfileSpace space = ProfileSpace::Unspecified;
    Gamut gamut{};
    Curve curve{};
    Intent intent = Intent::Unspecified;
    Name name = Name::Unspecified;
    std::string description;
    std::string copyright;
};

class Profile {
public:
    Profile() noexcept = default;
    explicit Profile(const ProfileDescriptor& descriptor);

    // Adopts a library handle (closed when the last copy goes). A null handle
    // makes an empty profile.
    [[nodiscard]] static Profile adopt(cmsHPROFILE handle);

    // A profile over a handle it does not own (for diagnostics of handles
    // that someone else closes): releasing it does nothing.
    [[nodiscard]] static Profile view(cmsHPROFILE handle);

    // The built-in profiles, in the order of their names.
    [[nodiscard]] static const Profile& builtIn(Name name);
    [[nodiscard]] static const Profile& ExtendedSRGB() { return builtIn(Name::ExtendedSRGB); }
    [[nodiscard]] static const Profile& ExtendedLinearSRGB() { return builtIn(Name::ExtendedLinearSRGB); }
    [[nodiscard]] static const Profile& ExtendedBT709() { return builtIn(Name::ExtendedBT709); }
    [[nodiscard]] static const Profile& ExtendedBT2020() { return builtIn(Name::ExtendedBT2020); }
    [[nodiscard]] static const Profile& ExtendedDCIP3() { return builtIn(Name::ExtendedDCIP3); }
    [[nodiscard]] static const Profile& ExtendedDCIP3_D65() { return builtIn(Name::ExtendedDCIP3_D65); }
    [[nodiscard]] static const Profile& ExtendedDisplayP3() { return builtIn(Name::ExtendedDisplayP3); }
    [[nodiscard]] static const Profile& ExtendedLinearDisplayP3() { return builtIn(Name::ExtendedLinearDisplayP3); }
    [[nodiscard]] static const Profile& ExtendedAdobeRGB1998() { return builtIn(Name::ExtendedAdobeRGB1998); }
    [[nodiscard]] static const Profile& ExtendedACEScg() { return builtIn(Name::ExtendedACEScg); }
    [[nodiscard]] static const Profile& ExtendedACEScg_D65() { return builtIn(Name::ExtendedACEScg_D65); }
    [[nodiscard]] static const Profile& ExtendedGrey() { return builtIn(Name::ExtendedGrey); }
    [[nodiscard]] static const Profile& ExtendedLinearGrey() { return builtIn(Name::ExtendedLinearGrey); }
    [[nodiscard]] static const Profile& sRGB() { return builtIn(Name::sRGB); }
    [[nodiscard]] static const Profile& LinearSRGB() { return builtIn(Name::LinearSRGB); }
    [[nodiscard]] static const Profile& BT709() { return builtIn(Name::BT709); }
    [[nodiscard]] static const Profile& BT2020() { return builtIn(Name::BT2020); }
    [[nodiscard]] static const Profile& DCIP3() { return builtIn(Name::DCIP3); }
    [[nodiscard]] static const Profile& DCIP3_D65() { return builtIn(Name::DCIP3_D65); }
    [[nodiscard]] static const Profile& DisplayP3() { return builtIn(Name::DisplayP3); }
    [[nodiscard]] static const Profile& LinearDisplayP3() { return builtIn(Name::LinearDisplayP3); }
    [[nodiscard]] static const Profile& AdobeRGB1998() { return builtIn(Name::AdobeRGB1998); }
    [[nodiscard]] static const Profile& ACEScg() { return builtIn(Name::ACEScg); }
    [[nodiscard]] static const Profile& ACEScg_D65() { return builtIn(Name::ACEScg_D65); }
    [[nodiscard]] static const Profile& Grey() { return builtIn(Name::Grey); }
    [[nodiscard]] static const Profile& LinearGrey() { return builtIn(Name::LinearGrey); }

    [[nodiscard]] bool empty() const noexcept { return !handle_; }
    [[nodiscard]] explicit operator bool() const noexcept { return !empty(); }
    [[nodiscard]] cmsHPROFILE handle() const noexcept { return handle_.get(); }

    [[nodiscard]] Intent intent() const noexcept;
    [[nodiscard]] Name name() const noexcept;
    [[nodiscard]] ProfileSpace space() const noexcept;
    [[nodiscard]] std::optional<Gamut> colorGamut() const noexcept;
    [[nodiscard]] std::optional<Gamut::Point> whitePoint() const noexcept;
    [[nodiscard]] std::optional<std::array<Curve, 3>> colorCurves() const noexcept;
    [[nodiscard]] std::optional<Curve> greyCurve() const noexcept;
    [[nodiscard]] std::string description() const;
    [[nodiscard]] std::string copyright() const;

    // The 16-byte MD5 profile identifier of the header (all zero when empty).
    [[nodiscard]] std::array<std::uint8_t, 16> identifier() const noexcept;

    // A grey profile with this profile's green tone curve and white point; a
    // copy of this profile when it is not RGB or lacks either tag.
    [[nodiscard]] Profile asGrey() const;

    // Whether the two profiles convert colours identically.
    [[nodiscard]] bool isIdentityWith(const Profile& other) const noexcept;

    // The ICC bytes of the profile; an error text when it is empty or the
    // library cannot write it.
    [[nodiscard]] std::expected<std::vector<std::uint8_t>, std::string> iccData() const;

    [[nodiscard]] bool operator==(const Profile& other) const noexcept { return handle_ == other.handle_; }

private:
    std::shared_ptr<void> handle_;
};

// Opens ICC bytes in the shared context; the MD5 identifier is recomputed.
[[nodiscard]] std::expected<Profile, std::string> loadProfile(std::span<const std::uint8_t> bytes);

// The name in the profile's "tvPN" tag, else the first built-in profile it is
// identical with, else Unspecified.
[[nodiscard]] Name deduceProfileName(const Profile& profile);

namespace Detail {

using TagList = std::map<cmsTagSignature, const void*>;

[[nodiscard]] std::string toDescription(Name name);
[[nodiscard]] std::unique_ptr<cmsMLU, void (*)(cmsMLU*)> stringToMLU(cmsContext context, const std::string& text);
[[nodiscard]] std::string mluToString(const cmsMLU* mlu);
[[nodiscard]] TagList readTags(cmsHPROFILE profile, std::span<const cmsTagSignature> signatures);
[[nodiscard]] TagList readColorantTags(cmsHPROFILE profile);
[[nodiscard]] TagList readToneCurveTags(cmsHPROFILE profile);
[[nodiscard]] Curve toneCurveParameters(const cmsToneCurve* curve) noexcept;
[[nodiscard]] std::string debugProfile(const Profile& profile, int unused = 0);
[[nodiscard]] std::string debugEnum(cmsTagSignature signature);

} // namespace Detail

} // namespace TarvoCore::Foundation::Colorimetry
