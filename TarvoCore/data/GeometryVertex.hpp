#pragma once
// A colour vertex of a gradient (gradient generators and gradient maps of
// materials): a position, a colour and three shaping values.
//
//   Data::GeometryVertex v;                       // at (0, 0, 0), opaque black
//   v.position.x = Data::makeExpression(0.5);     // place along the gradient

#include "TarvoCore/data/Color.hpp"
#include "TarvoCore/data/Describe.hpp"
#include "TarvoCore/data/Expression.hpp"
#include "TarvoCore/data/Node.hpp"

namespace TarvoCore::Data {

struct GeometryVertex {
    Hash::Key key = Hash::MakeKey();
    ExpressionVector position{};
    ColorVariant color{};
    ExpressionVariant radius{};
    ExpressionVariant exponent{};
    ExpressionVariant blobbiness{};
};
TARVO_DESCRIBE(GeometryVertex, position, color, radius, exponent, blobbiness)

} // namespace TarvoCore::Data
