#pragma once

// The two control-size scales and their mapping: the raw scale of the
// control layer (`ControlSize`: regular 0, small 1, mini 2, large 3, extra
// large 4) and the scale of declarative views (`ViewControlSize`). Extra
// large maps to large in both directions. A value outside the scales stops
// through fatalError with "Unhandled control size: " and the value.

#include <string>

namespace Quenda {

enum class ControlSize : int { regular = 0, small = 1, mini = 2, large = 3, extraLarge = 4 };
enum class ViewControlSize : int { mini, small, regular, large, extraLarge };

[[nodiscard]] ViewControlSize swiftUIControlSize(ControlSize size);
[[nodiscard]] ControlSize nsControlSize(ViewControlSize size);

// "regular", ..., or "ControlSize(rawValue: 7)" for a value off the scale.
[[nodiscard]] std::string description(ControlSize size);
[[nodiscard]] std::string description(ViewControlSize size);

} // namespace Quenda
