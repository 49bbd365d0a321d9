#pragma once

// A colour as the kit's debug output shows it: the name of its colour space
// (absent when the colour has no space or the space has no name) and its
// components (absent when the colour has no components array).
//
//   Quenda::Color white{"sRGB", std::vector<double>{1, 1, 1, 1}};
//   white.debugDescription();          // "sRGB: [ 1.0, 1.0, 1.0, 1.0 ]"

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
};

// A double as the kit's debug texts write it: the shortest text that reads
// back to the same value, whole numbers with ".0" ("1.0"), exponents from
// 1e16 and below 1e-4 ("1e+16", "1e-05"), "inf", "-inf" and "nan".
[[nodiscard]] std::string doubleDescription(double value);

} // namespace Quenda
