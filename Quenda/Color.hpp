#pragma once

// A colour as the kit's debug output shows it: the name of its colour space
// (absent when the colour has no space or the space has no name) and its
// components (absent when the colour has no components array).
//
//   Quenda::Color white{"sRGB", std::vector<double>{1, 1, 1, 1}};
//   white.debugDescription();          // "sRGB: [ 1.0, 1.0, 1.0, 1.0 ]"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Quenda {

struct Color {
    std::optional<std::string> spaceName;
    std::optional<std::vector<double>> components;

    // The space's name (or nothing), ": [ ", the components joined by ", ",
    // then " ]"; each component as `doubleDescription` writes it.
    [[nodiscard]] std::string debugDescription() const;

    // A colour of the sRGB space ("sRGB") with alpha.
    [[nodiscard]] static Color sRGB(double red, double green, double blue, double alpha = 1);
    // The colour with its last component (alpha) replaced; a colour without
    // components stays as it is.
    [[nodiscard]] Color withAlpha(double alpha) const;
    // Red, green, blue and alpha in the colour's own space: four components
    // as they are, two (grey, alpha) spread over the three colour channels;
    // none for other counts.
    [[nodiscard]] std::optional<std::array<double, 4>> rgba() const;

    friend bool operator==(const Color&, const Color&) = default;
};

// A colour shared by reference, as views and styles keep them.
using ColorRef = std::shared_ptr<const Color>;

[[nodiscard]] inline ColorRef makeColorRef(Color color) {
    return std::make_shared<const Color>(std::move(color));
}
[[nodiscard]] ColorRef withAlpha(const ColorRef& color, double alpha);

// The system colours, each one shared object made on first use: clear
// (0, 0, 0, 0), white, the control text colour (black), the secondary label
// colour (black at 0.5) and the control background colour (white).
struct SystemColors {
    [[nodiscard]] static const ColorRef& clear();
    [[nodiscard]] static const ColorRef& white();
    [[nodiscard]] static const ColorRef& controlText();
    [[nodiscard]] static const ColorRef& secondaryLabel();
    [[nodiscard]] static const ColorRef& controlBackground();
};

// A double as the kit's debug texts write it: the shortest text that reads
// back to the same value, whole numbers with ".0" ("1.0"), exponents from
// 1e16 and below 1e-4 ("1e+16", "1e-05"), "inf", "-inf" and "nan".
[[nodiscard]] std::string doubleDescription(double value);

} // namespace Quenda
