#pragma once
// Named constants of six kinds, the items of a document's (or snippet's, or
// document include's) constant list.
//
//   Data::ConstantVariant c = Data::ConstantValue{.name = "gap", .value = 8.0};
//   c = Data::ConstantColor{.name = "Accent", .color = Data::makeColor(1, 0, 0, 1)};
//   Data::keyOf(c)              // the key of the active kind
//
// Every kind starts with its key and `name` and ends with `visibility` and
// `source`. The model checks names neither for validity nor for uniqueness.

#include "TarvoCore/data/Color.hpp"
#include "TarvoCore/data/Describe.hpp"
#include "TarvoCore/data/Enumerations.hpp"
#include "TarvoCore/data/Node.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace TarvoCore::Data {

// Where an overriding constant takes its value from: a definition evaluated
// against the including document (an equation, a colour or vector constant's
// name, or a text with constant names in braces, by kind).
struct ConstantSource {
    Hash::Key key = Hash::MakeKey();
    std::string definition{};
};
TARVO_DESCRIBE(ConstantSource, definition)

struct ConstantUnit {
    Hash::Key key = Hash::MakeKey();
    std::string name{};
    double scale = 1.0;
    Enum::ConstantVisibility visibility = Enum::ConstantVisibility::Public;
    std::optional<ConstantSource> source{};
};
TARVO_DESCRIBE(ConstantUnit, name, scale, visibility, source)

struct ConstantBool {
    Hash::Key key = Hash::MakeKey();
    std::string name{};
    bool value = false;
    Enum::ConstantVisibility visibility = Enum::ConstantVisibility::Public;
    std::optional<ConstantSource> source{};
};
TARVO_DESCRIBE(ConstantBool, name, value, visibility, source)

struct ConstantValue {
    Hash::Key key = Hash::MakeKey();
    std::string name{};
    double value = 0.0;
    std::optional<double> min{};
    std::optional<double> max{};
    std::optional<std::uint32_t> steps{};
    Enum::ConstantVisibility visibility = Enum::ConstantVisibility::Public;
    std::optional<ConstantSource> source{};
};
TARVO_DESCRIBE(ConstantValue, name, value, min, max, steps, visibility, source)

struct ConstantVector {
    Hash::Key key = Hash::MakeKey();
    std::string name{};
    Math::Vector::vec<double, 3> vector{};
    Enum::ConstantVisibility visibility = Enum::ConstantVisibility::Public;
    std::optional<ConstantSource> source{};
};
TARVO_DESCRIBE(ConstantVector, name, vector, visibility, source)

struct ConstantColor {
    Hash::Key key = Hash::MakeKey();
    std::string name{};
    Color color{};
    Enum::ConstantVisibility visibility = Enum::ConstantVisibility::Public;
    std::optional<ConstantSource> source{};
};
TARVO_DESCRIBE(ConstantColor, name, color, visibility, source)

struct ConstantString {
    Hash::Key key = Hash::MakeKey();
    std::string name{};
    std::string string{};
    Enum::ConstantVisibility visibility = Enum::ConstantVisibility::Public;
    std::optional<ConstantSource> source{};
};
TARVO_DESCRIBE(ConstantString, name, string, visibility, source)

// Indices 0 to 5 in this order.
using ConstantVariant =
    std::variant<ConstantUnit, ConstantBool, ConstantValue, ConstantVector, ConstantColor, ConstantString>;

// The name of any constant kind.
[[nodiscard]] inline const std::string& nameOf(const ConstantVariant& constant) noexcept {
    return std::visit([](const auto& kind) -> const std::string& { return kind.name; }, constant);
}

} // namespace TarvoCore::Data
