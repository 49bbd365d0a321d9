/*
 * Converts between colour profiles and shared colour space handles, by name where a table row
 * exists and through ICC bytes otherwise. Named spaces are built once from the built-in profiles
 * and reused, while spaces from ICC data are made anew on each call and carry no name. Both routes
 * meet in one helper that accepts only grey and RGB profiles. The name also decides equality and
 * the way back to a profile, so the table rows and the name comparisons have to stay in step.
 */
#include "TarvoCore/api/TarvoCoreColorSpace.hpp"

#include <array>
#include <utility>

namespace Colorimetry = TarvoCore::Foundation::Colorimetry;

namespace {

struct NamedSpace {
    Colorimetry::Name profile;
    std::string_view name;
};

// The fourteen pairs that convert both ways by name, in the order of the
// look-up by name.
constexpr std::array<NamedSpace, 14> kProfileTable{{
    {Colorimetry::Name::ExtendedSRGB, TarvoCoreColorSpaceName::extendedSRGB},
    {Colorimetry::Name::ExtendedLinearSRGB, TarvoCoreColorSpaceName::extendedLinearSRGB},
    {Colorimetry::Name::ExtendedBT2020, TarvoCoreColorSpaceName::extendedITUR_2020},
    {Colorimetry::Name::ExtendedDisplayP3, TarvoCoreColorSpaceName::extendedDisplayP3},
    {Colorimetry::Name::ExtendedLinearDisplayP3, TarvoCoreColorSpaceName::extendedLinearDisplayP3},
    {Colorimetry::Name::sRGB, TarvoCoreColorSpaceName::sRGB},
    {Colorimetry::Name::LinearSRGB, TarvoCoreColorSpaceName::linearSRGB},
    {Colorimetry::Name::BT709, TarvoCoreColorSpaceName::ITUR_709},
    {Colorimetry::Name::BT2020, TarvoCoreColorSpaceName::ITUR_2020},
    {Colorimetry::Name::DCIP3, TarvoCoreColorSpaceName::DCIP3},
    {Colorimetry::Name::DisplayP3, TarvoCoreColorSpaceName::displayP3},
    {Colorimetry::Name::LinearDisplayP3, TarvoCoreColorSpaceName::linearDisplayP3},
    {Colorimetry::Name::AdobeRGB1998, TarvoCoreColorSpaceName::adobeRGB1998},
    {Colorimetry::Name::ACEScg, TarvoCoreColorSpaceName::ACESCGLinear},
}};

// Named spaces that exist but have no row in the table.
constexpr std::array<NamedSpace, 4> kOtherNamedSpaces{{
    {Colorimetry::Name::Grey, TarvoCoreColorSpaceName::genericGrayGamma2_2},
    {Colorimetry::Name::LinearGrey, TarvoCoreColorSpaceName::linearGray},
    {Colorimetry::Name::ExtendedGrey, TarvoCoreColorSpaceName::extendedGray},
    {Colorimetry::Name::ExtendedLinearGrey, TarvoCoreColorSpaceName::extendedLinearGray},
}};

// Colour components without alpha. Zero marks a profile that is neither grey nor RGB, which
// makeSpace turns into an empty handle.
[[nodiscard]] std::size_t componentCount(const Colorimetry::Profile& profile) noexcept
{
    switch (profile.space()) {
    case Colorimetry::ProfileSpace::Grey:
        return 1;
    case Colorimetry::ProfileSpace::RGB:
        return 3;
    default:
        return 0;
    }
}

// The single place where space objects are constructed, so each of them has 1 or 3 components. The
// count is taken before the profile is moved from.
[[nodiscard]] TarvoCoreColorSpace makeSpace(std::optional<std::string> name, Colorimetry::Profile profile,
                                            std::vector<std::uint8_t> icc)
{
    const std::size_t components = componentCount(profile);
    if (components == 0) {
        return nullptr;
    }
    return std::make_shared<const TarvoCoreColorSpaceObject>(std::move(name), std::move(profile), std::move(icc),
                                                             components);
}

} // namespace

TarvoCoreColorSpaceObject::TarvoCoreColorSpaceObject(std::optional<std::string> name, Profile profile,
                                                     std::vector<std::uint8_t> icc, std::size_t components) noexcept
    : name_(std::move(name)), profile_(std::move(profile)), icc_(std::move(icc)), components_(components)
{
}

TarvoCoreColorSpace TarvoCoreColorSpaceObject::createWithName(std::string_view name)
{
    // Every named space is made once, on first use, and shared afterwards.
    struct Made {
        std::string_view name;
        TarvoCoreColorSpace space;
    };
    // Covers the rows of both tables, including the grey spaces that the profile conversions do
    // not look up by name. Repeated requests for a name return the same object, which lets
    // comparisons succeed on the pointer alone.
    static const std::vector<Made> spaces = [] {
        std::vector<Made> made;
        auto add = [&](const NamedSpace& entry) {
            const Profile& profile = Profile::builtIn(entry.profile);
            auto icc = profile.iccData();
            // A profile that gives no ICC data is stored under its name with an empty handle, so
            // asking for it looks the same to the caller as an unknown name.
            made.push_back({entry.name, icc ? makeSpace(std::string(entry.name), profile, std::move(*icc)) : nullptr});
        };
        for (const NamedSpace& entry : kProfileTable) {
            add(entry);
        }
        for (const NamedSpace& entry : kOtherNamedSpaces) {
            add(entry);
        }
        return made;
    }();
    for (const Made& made : spaces) {
        if (made.name == name) {
            return made.space;
        }
    }
    return nullptr;
}

TarvoCoreColorSpace TarvoCoreColorSpaceObject::createWithICCData(std::span<const std::uint8_t> bytes)
{
    auto profile = Colorimetry::loadProfile(bytes);
    if (!profile) {
        return nullptr;
    }
    // Keeps the caller's bytes exactly as given, not re-encoded from the loaded profile, because
    // unnamed spaces are compared by these bytes.
    return makeSpace(std::nullopt, std::move(*profile), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

bool TarvoCoreColorSpaceObject::isEqual(const TarvoCoreColorSpaceObject& other) const noexcept
{
    // As soon as one side has a name, names alone decide. A named space and an unnamed one
    // therefore differ even when their ICC bytes are identical, since an empty optional never
    // equals a filled one.
    if (name_ || other.name_) {
        return name_ == other.name_;
    }
    return icc_ == other.icc_;
}

bool TarvoCoreColorSpaceEqualToColorSpace(const TarvoCoreColorSpace& a, const TarvoCoreColorSpace& b) noexcept
{
    if (!a || !b) {
        return !a && !b;
    }
    return a == b || a->isEqual(*b);
}

TarvoCoreColorSpace TarvoCoreToCGColorSpace(const Colorimetry::Profile& profile)
{
    if (profile.empty()) {
        return nullptr;
    }
    const Colorimetry::Name name = Colorimetry::deduceProfileName(profile);
    // Only rows of this table convert by name. A grey profile matches none of them and continues
    // to the ICC route, so its space comes back unnamed.
    for (const NamedSpace& entry : kProfileTable) {
        if (entry.profile == name) {
            return TarvoCoreColorSpaceObject::createWithName(entry.name);
        }
    }
    auto icc = profile.iccData();
    if (!icc) {
        return nullptr;
    }
    return TarvoCoreColorSpaceObject::createWithICCData(*icc);
}

Colorimetry::Profile TarvoCoreToColorProfile(const TarvoCoreColorSpace& space)
{
    if (!space) {
        return {};
    }
    // A space can have a name and still match no row, as the named grey spaces do; it then falls
    // through to its ICC bytes like an unnamed one.
    if (const auto& name = space->name()) {
        for (const NamedSpace& entry : kProfileTable) {
            if (entry.name == *name) {
                return Colorimetry::Profile::builtIn(entry.profile);
            }
        }
    }
    const std::vector<std::uint8_t>& icc = space->copyICCData();
    if (icc.empty()) {
        return {};
    }
    auto loaded = Colorimetry::loadProfile(icc);
    if (!loaded) {
        return {};
    }
    // The explicit move is needed because the profile sits inside the local result object;
    // returning *loaded alone would copy it.
    return std::move(*loaded);
}
