#pragma once

// The vertices of a gradient (a gradient generator's or a gradient map's
// colour vertices) evaluated into the records the material functions
// interpolate, in the order the topology needs: sorted by position x,
// except for Cellular (the first 256, in document order); Angular gradients
// get wrapped copies of their end vertices one turn away.
//
//   auto records = Detail::makeGradientVertices(solvers, generator.vertexList, generator.topology);
//
// Evaluation failures are the solvers' own (they give 0 or the fallback
// colour); a null vertex entry is skipped. Fails only for exhausted memory.

#include "TarvoCore/data/Enumerations.hpp"
#include "TarvoCore/data/GeometryVertex.hpp"
#include "TarvoCore/data/SolverController.hpp"
#include "TarvoCore/shader/MaterialRecords.hpp"

#include <cstddef>
#include <vector>

namespace TarvoCore::Graphics::Renderer::Detail
{
    /// The most vertices a Cellular gradient uses.
    inline constexpr std::size_t cellularVertexLimit = 256;

    using GeometryVertexList = Data::Array<Foundation::Memory::ClonePtr<Data::GeometryVertex>>;

    [[nodiscard]] std::vector<Shader::GradientVertex> makeGradientVertices(Solver::SolverController& solvers,
                                                                           const GeometryVertexList& vertices,
                                                                           Enum::GeometryTopology topology);
} // namespace TarvoCore::Graphics::Renderer::Detail
