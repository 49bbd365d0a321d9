#pragma once
// The JSON form of a client colour: "#RRGGBBAA" for an sRGB colour whose
// four components are whole multiples of 1/255 within 0 to 1 (and no format
// is given), else an object of "space", "components" and, when given,
// "format". Spaces are named by the JSON names of `colorSpaceNames`; a space
// outside that table by its own name; a colour without a named space by
// "unknown".
//
//   colorJSON(orange, std::nullopt, error);          // "#FF8000FF"
//   colorJSON(orange, "hsl", error);                 // {"space":"SRGB","components":[1,0.50196…,0,1],"format":"hsl"}
//   colorJSON(withNaN, std::nullopt, error);         // the caller's error
//
// Failure contract: only a component that is NaN or infinite fails, with the
// error the caller gives (it alone knows where the colour sits).

#include "TarvoCLI/json/JSONValue.hpp"
#include "TarvoCore/api/TarvoCoreColor.hpp"

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace TarvoCLI::JSON {

struct ColorSpaceName {
    // The client colour space's system name.
    std::string_view platform;
    // Its name in JSON.
    std::string_view json;
};

// The seven named spaces JSON knows, in the order listed; fixed.
[[nodiscard]] const std::vector<ColorSpaceName>& colorSpaceNames() noexcept;

// The JSON form, or none when a component is not finite.
[[nodiscard]] std::optional<JSONValue> colorJSONValue(const TarvoCoreColor& color, const std::optional<std::string>& format);

template <typename Error>
[[nodiscard]] std::expected<JSONValue, Error> colorJSON(const TarvoCoreColor& color,
                                                         const std::optional<std::string>& format, Error notFiniteError) {
    std::optional<JSONValue> value = colorJSONValue(color, format);
    if (!value) {
        return std::unexpected(std::move(notFiniteError));
    }
    return std::move(*value);
}

} // namespace TarvoCLI::JSON
