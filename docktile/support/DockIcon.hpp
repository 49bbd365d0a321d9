#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace TarvoSupport {

// The application's dock-icon choice, stored as its case index.
class DockIcon {
public:
    enum class Case : std::uint8_t { standard, dynamic, dark, acidHouse, supporter };

    static const DockIcon standard;
    static const DockIcon dynamic;
    static const DockIcon dark;
    static const DockIcon acidHouse;
    static const DockIcon supporter;

    constexpr DockIcon(Case value) : case_(value) {}

    // The case whose raw value is exactly the text, or none.
    [[nodiscard]] static std::optional<DockIcon> fromRawValue(std::string_view text);
    // The five cases in declaration order.
    [[nodiscard]] static const std::array<DockIcon, 5>& allCases();

    [[nodiscard]] constexpr Case value() const { return case_; }
    [[nodiscard]] std::string_view rawValue() const;
    [[nodiscard]] std::string_view id() const { return rawValue(); }
    // The display name in the current locale ("Light" for standard).
    [[nodiscard]] std::string localizedName() const;

    friend constexpr bool operator==(DockIcon, DockIcon) = default;

private:
    Case case_;
};

inline constexpr DockIcon DockIcon::standard{DockIcon::Case::standard};
inline constexpr DockIcon DockIcon::dynamic{DockIcon::Case::dynamic};
inline constexpr DockIcon DockIcon::dark{DockIcon::Case::dark};
inline constexpr DockIcon DockIcon::acidHouse{DockIcon::Case::acidHouse};
inline constexpr DockIcon DockIcon::supporter{DockIcon::Case::supporter};

} // namespace TarvoSupport

// A choice hashes like its raw-value text.
template <>
struct std::hash<TarvoSupport::DockIcon> {
    [[nodiscard]] std::size_t operator()(TarvoSupport::DockIcon icon) const noexcept
    {
        return std::hash<std::string_view>{}(icon.rawValue());
    }
};
