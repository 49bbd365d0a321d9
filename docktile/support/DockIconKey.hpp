#pragma once

#include "docktile/support/DockIcon.hpp"
#include "docktile/support/UserDefaults.hpp"

#include <expected>
#include <string>
#include <string_view>

namespace TarvoSupport {

// The typed user-defaults key that stores the dock-icon choice as its raw
// value under "DockIcon" in the standard user defaults.
class DockIconKey {
public:
    static constexpr std::string_view kName = "DockIcon";

    explicit DockIconKey(UserDefaults& store);

    [[nodiscard]] std::string_view name() const { return kName; }
    [[nodiscard]] DockIcon defaultValue() const { return DockIcon::dynamic; }
    [[nodiscard]] UserDefaults& store() const { return store_; }

    // The stored choice when the stored value is a text naming one, else the
    // default.
    [[nodiscard]] DockIcon value() const;
    // Stores the choice's raw value.
    [[nodiscard]] std::expected<void, std::string> setValue(DockIcon icon) const;

private:
    UserDefaults& store_;
};

// The key over the standard user defaults, made once; making it registers
// {"DockIcon": "dynamic"} in their registration domain.
[[nodiscard]] const DockIconKey& dockIcon();

} // namespace TarvoSupport
