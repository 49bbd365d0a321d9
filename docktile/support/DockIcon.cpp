#include "docktile/support/DockIcon.hpp"

#include "docktile/support/Localization.hpp"

namespace TarvoSupport {

namespace {

struct CaseText {
    std::string_view rawValue;
    const char* displayNameKey;
};

// Indexed by the case. The display-name keys are the English texts and the
// keys of the "tarvo" message catalogue.
constexpr std::array<CaseText, 5> kCaseTexts{{
    // TRANSLATORS: Display name for the standard dock icon.
    {"standard", "Light"},
    // TRANSLATORS: Display name for the dynamic dock icon.
    {"dynamic", "Dynamic"},
    // TRANSLATORS: Display name for the dark dock icon.
    {"dark", "Dark"},
    // TRANSLATORS: Display name for the acid house dock icon.
    {"acidHouse", "Acid House"},
    // TRANSLATORS: Display name for the supporter dock icon.
    {"supporter", "Supporter"},
}};

[[nodiscard]] const CaseText& textsOf(DockIcon icon)
{
    return kCaseTexts[static_cast<std::size_t>(icon.value())];
}

} // namespace

std::optional<DockIcon> DockIcon::fromRawValue(std::string_view text)
{
    for (DockIcon icon : allCases()) {
        if (icon.rawValue() == text)
            return icon;
    }
    return std::nullopt;
}

const std::array<DockIcon, 5>& DockIcon::allCases()
{
    static constexpr std::array<DockIcon, 5> cases{standard, dynamic, dark, acidHouse, supporter};
    return cases;
}

std::string_view DockIcon::rawValue() const
{
    return textsOf(*this).rawValue;
}

std::string DockIcon::localizedName() const
{
    return localizedString(textsOf(*this).displayNameKey);
}

} // namespace TarvoSupport
