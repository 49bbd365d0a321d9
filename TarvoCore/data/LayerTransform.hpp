#pragma once
// Placement of page layers and material layers: scale, six shear angles, a
// rotation about an axis and a translation, every component an expression.
// Angles are in degrees.
//
//   Data::LayerTransform t;                    // the identity, 21 fresh keys
//   t.scale.x = Data::makeExpression(200.0);   // the layer's width in parent units
//   t.centerRotate.angle = Data::makeEquation("spin * 15");
//   Data::TransformVariant v;                  // a TransformScale (1, 1, 1)
//
// The layer matrix M = T·R·H·S (column-vector notation; applied S first) is
// made from evaluated components by the outline code; TransformCenterScale,
// TransformShear and TransformRotate exist for the client interface only.

#include "TarvoCore/data/Describe.hpp"
#include "TarvoCore/data/Expression.hpp"
#include "TarvoCore/data/Node.hpp"

#include <variant>

namespace TarvoCore::Data {

struct TransformScale {
    Hash::Key key = Hash::MakeKey();
    ExpressionVariant x = makeExpression(1.0);
    ExpressionVariant y = makeExpression(1.0);
    ExpressionVariant z = makeExpression(1.0);
};
TARVO_DESCRIBE(TransformScale, x, y, z)

struct TransformCenterScale {
    Hash::Key key = Hash::MakeKey();
    ExpressionVariant x = makeExpression(1.0);
    ExpressionVariant y = makeExpression(1.0);
    ExpressionVariant z = makeExpression(1.0);
};
TARVO_DESCRIBE(TransformCenterScale, x, y, z)

// Shear angles in degrees; `ab` moves coordinate a in proportion to b.
struct TransformShear {
    Hash::Key key = Hash::MakeKey();
    ExpressionVariant xy{};
    ExpressionVariant yx{};
    ExpressionVariant xz{};
    ExpressionVariant zx{};
    ExpressionVariant yz{};
    ExpressionVariant zy{};
};
TARVO_DESCRIBE(TransformShear, xy, yx, xz, zx, yz, zy)

struct TransformCenterShear {
    Hash::Key key = Hash::MakeKey();
    ExpressionVariant xy{};
    ExpressionVariant yx{};
    ExpressionVariant xz{};
    ExpressionVariant zx{};
    ExpressionVariant yz{};
    ExpressionVariant zy{};
};
TARVO_DESCRIBE(TransformCenterShear, xy, yx, xz, zx, yz, zy)

// An axis and an angle in degrees; with the axis (0, 0, -1) a positive angle
// turns x towards y (clockwise on a page whose y axis points down).
struct TransformRotate {
    Hash::Key key = Hash::MakeKey();
    ExpressionVariant x{};
    ExpressionVariant y{};
    ExpressionVariant z = makeExpression(-1.0);
    ExpressionVariant angle{};
};
TARVO_DESCRIBE(TransformRotate, x, y, z, angle)

struct TransformCenterRotate {
    Hash::Key key = Hash::MakeKey();
    ExpressionVariant x{};
    ExpressionVariant y{};
    ExpressionVariant z = makeExpression(-1.0);
    ExpressionVariant angle{};
};
TARVO_DESCRIBE(TransformCenterRotate, x, y, z, angle)

struct TransformTranslate {
    Hash::Key key = Hash::MakeKey();
    ExpressionVariant x{};
    ExpressionVariant y{};
    ExpressionVariant z{};
};
TARVO_DESCRIBE(TransformTranslate, x, y, z)

struct LayerTransform {
    Hash::Key key = Hash::MakeKey();
    TransformScale scale{};
    TransformCenterShear centerShear{};
    TransformCenterRotate centerRotate{};
    TransformTranslate translate{};
};
TARVO_DESCRIBE(LayerTransform, scale, centerShear, centerRotate, translate)

// The seven kinds, indices 0 to 6 in this order. No document member holds
// one; the client interface wraps it.
using TransformVariant = std::variant<TransformScale, TransformCenterScale, TransformShear, TransformCenterShear,
                                      TransformRotate, TransformCenterRotate, TransformTranslate>;

} // namespace TarvoCore::Data
