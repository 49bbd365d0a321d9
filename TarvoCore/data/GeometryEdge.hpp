#pragma once
// Four insets (left, right, top, bottom), each an expression: the padding and
// slicing of a clipping record and the padding of a text frame.
//
//   Data::GeometryEdge e;                      // all four 0, five keys
//   e.top = Data::makeEquation("margin");

#include "TarvoCore/data/Describe.hpp"
#include "TarvoCore/data/Expression.hpp"
#include "TarvoCore/data/Node.hpp"

namespace TarvoCore::Data {

struct GeometryEdge {
    Hash::Key key = Hash::MakeKey();
    ExpressionVariant left{};
    ExpressionVariant right{};
    ExpressionVariant top{};
    ExpressionVariant bottom{};
};
TARVO_DESCRIBE(GeometryEdge, left, right, top, bottom)

} // namespace TarvoCore::Data
