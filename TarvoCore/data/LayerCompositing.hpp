#pragma once
// How a layer combines with what lies beneath it (the "above" operand over
// the "below" one), the same record for page layers and material layers.
//
//   Data::LayerCompositing c;      // AboveOver, Default, opacity 1, sharpness 0
//   Data::isPlain(c)               // true: the file form leaves this record out
//   Data::changesBelowWhereTransparent(Enum::AlphaCompositing::Clear)   // true

#include "TarvoCore/data/Describe.hpp"
#include "TarvoCore/data/Enumerations.hpp"
#include "TarvoCore/data/Expression.hpp"
#include "TarvoCore/data/Node.hpp"

namespace TarvoCore::Data {

struct LayerCompositing {
    Hash::Key key = Hash::MakeKey();
    Enum::AlphaCompositing alpha = Enum::AlphaCompositing::AboveOver;
    Enum::ColorCompositing color = Enum::ColorCompositing::Default;
    bool legacy = false;
    ExpressionVariant opacity = makeExpression(1.0);
    ExpressionVariant sharpness{};
};
TARVO_DESCRIBE(LayerCompositing, alpha, color, legacy, opacity, sharpness)

// Alpha AboveOver, colour Default, legacy false, opacity the literal 1 and
// sharpness the literal 0 (equations never count as plain).
[[nodiscard]] inline bool isPlain(const LayerCompositing& compositing) noexcept {
    return compositing.alpha == Enum::AlphaCompositing::AboveOver &&
           compositing.color == Enum::ColorCompositing::Default && !compositing.legacy &&
           isValue(compositing.opacity, 1.0) && isValue(compositing.sharpness, 0.0);
}

// The six operators that change the below operand also where the layer
// itself is transparent.
[[nodiscard]] constexpr bool changesBelowWhereTransparent(Enum::AlphaCompositing alpha) noexcept {
    using enum Enum::AlphaCompositing;
    return alpha == Clear || alpha == AboveOnly || alpha == AboveInside || alpha == BelowInside ||
           alpha == AboveOutside || alpha == BelowAtop;
}

} // namespace TarvoCore::Data
