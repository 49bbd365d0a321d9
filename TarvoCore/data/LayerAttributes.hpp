#pragma once
// Attribute records of layers: how a page or page layer takes part in builds
// (LayerBuilding), how it is clipped and sliced (LayerClipping), and which
// area of the painted shape a material layer covers (LayerMasking).
//
//   Data::LayerBuilding b;   b.buildGroupKey = group.key;      // 0: no build group
//   Data::LayerClipping c;   // Crop, eight zero insets
//   Data::LayerMasking m;    // Fill, zero offset, thickness and blur, round cap and join

#include "TarvoCore/data/Describe.hpp"
#include "TarvoCore/data/Enumerations.hpp"
#include "TarvoCore/data/Expression.hpp"
#include "TarvoCore/data/GeometryEdge.hpp"
#include "TarvoCore/data/Node.hpp"

#include <string>

namespace TarvoCore::Data {

struct LayerBuilding {
    Hash::Key key = Hash::MakeKey();
    bool disabled = false;
    Hash::Key buildGroupKey{};
    std::string fileName{};
};
TARVO_DESCRIBE(LayerBuilding, disabled, buildGroupKey, fileName)

struct LayerClipping {
    Hash::Key key = Hash::MakeKey();
    Enum::LayerClipping type = Enum::LayerClipping::Crop;
    GeometryEdge padding{};
    GeometryEdge slicing{};
};
TARVO_DESCRIBE(LayerClipping, type, padding, slicing)

struct LayerMasking {
    Hash::Key key = Hash::MakeKey();
    Enum::LayerMasking type = Enum::LayerMasking::Fill;
    ExpressionVector offset{};
    ExpressionVariant thickness{};
    ExpressionVariant blur{};
    bool overflow = false;
    Enum::LayerStrokeCap cap = Enum::LayerStrokeCap::Round;
    Enum::LayerStrokeJoin join = Enum::LayerStrokeJoin::Round;
};
TARVO_DESCRIBE(LayerMasking, type, offset, thickness, blur, overflow, cap, join)

} // namespace TarvoCore::Data
