#pragma once
// The rule that turns a wanted model matrix of a page-layer node into the
// layer's stored transform, the node's model matrix and its raster box.
//
//   Document::Detail::setModelMatrix(solvers, parentNode, node, matrix);   // false: no page layer
//
// A line guide keeps its centre and direction but loses scale and shear.
// The raster box is the integer box of the unit cube under the model
// matrix, at least one unit on each axis.
//
// Failure contract: only what writing the transform throws (allocation).

#include "TarvoCore/data/SolverController.hpp"
#include "TarvoCore/graphics/document/nodes/Node.hpp"

namespace TarvoCore::Graphics::Document::Detail {

template <typename Backend>
bool setModelMatrix(Solver::SolverController& solvers, const Nodes::Node<Backend>* parent, Nodes::Node<Backend>& node,
                    const Foundation::Math::double4x4& matrix);

} // namespace TarvoCore::Graphics::Document::Detail
