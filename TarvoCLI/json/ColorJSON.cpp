#include "TarvoCLI/json/ColorJSON.hpp"

#include <array>
#include <cmath>
#include <cstdio>

namespace TarvoCLI::JSON {

namespace Names = TarvoCoreColorSpaceName;

const std::vector<ColorSpaceName>& colorSpaceNames() noexcept {
    static const std::vector<ColorSpaceName> names{
        {Names::extendedSRGB, "ExtendedSRGB"},
        {Names::extendedLinearSRGB, "ExtendedLinearSRGB"},
        {Names::extendedDisplayP3, "ExtendedDisplayP3"},
        {Names::extendedLinearDisplayP3, "ExtendedLinearDisplayP3"},
        {Names::extendedITUR_2020, "ExtendedBT2020"},
        {Names::sRGB, "SRGB"},
        {Names::displayP3, "DisplayP3"},
    };
    return names;
}

namespace {

// "#RRGGBBAA" when every component is a byte value over 255 exactly.
[[nodiscard]] std::optional<std::string> hexForm(std::span<const double> components) {
    if (components.size() != 4) {
        return std::nullopt;
    }
    std::string text = "#";
    for (const double c : components) {
        if (!(c >= 0.0 && c <= 1.0)) {
            return std::nullopt;
        }
        const double b = std::round(c * 255.0);
        if (b / 255.0 != c) {
            return std::nullopt;
        }
        std::array<char, 3> digits{};
        std::snprintf(digits.data(), digits.size(), "%02X", static_cast<unsigned>(b));
        text += digits.data();
    }
    return text;
}

} // namespace

std::optional<JSONValue> colorJSONValue(const TarvoCoreColor& color, const std::optional<std::string>& format) {
    const std::span<const double> components = color ? color->components() : std::span<const double>{};
    for (const double c : components) {
        if (!std::isfinite(c)) {
            return std::nullopt;
        }
    }
    const std::optional<std::string> systemName =
        color && color->colorSpace() ? color->colorSpace()->name() : std::optional<std::string>{};
    std::string space = systemName.value_or("unknown");
    if (systemName) {
        if (!format && (space == Names::sRGB || space == Names::extendedSRGB)) {
            if (std::optional<std::string> hex = hexForm(components)) {
                return JSONValue(std::move(*hex));
            }
        }
        for (const ColorSpaceName& name : colorSpaceNames()) {
            if (name.platform == space) {
                space = name.json;
                break;
            }
        }
    }
    JSONArray numbers;
    numbers.reserve(components.size());
    for (const double c : components) {
        numbers.emplace_back(c);
    }
    std::vector<std::pair<std::string, JSONValue>> members;
    members.emplace_back("space", JSONValue(std::move(space)));
    members.emplace_back("components", JSONValue(std::move(numbers)));
    if (format) {
        members.emplace_back("format", JSONValue(*format));
    }
    return JSONValue(JSONObject::fromDistinctMembers(std::move(members)));
}

} // namespace TarvoCLI::JSON
