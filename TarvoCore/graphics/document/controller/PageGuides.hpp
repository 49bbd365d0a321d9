#pragma once
// The guides a page shows: its own line, rectangle and grid guides and those
// its document includes bring, each with its colour resolved and its alpha
// multiplied by the opacities of the nodes above it. Hidden nodes and nodes
// of negligible opacity, and everything below them, show none.
//
//   std::vector<IncludedGuide> all = Detail::pageGuides(*page, solvers, GuideSources::ownAndIncluded);
//   std::vector<IncludedGuide> theirs = Detail::pageGuides(*page, solvers, GuideSources::includedOnly);
//
// Failure contract: only exhausted memory (std::bad_alloc) and what the
// colour solver throws escape.

#include "TarvoCore/graphics/document/nodes/IncludedGuide.hpp"
#include "TarvoCore/graphics/document/nodes/Node.hpp"
#include "TarvoCore/data/SolverController.hpp"

#include <vector>

namespace TarvoCore::Graphics::Document {

enum class GuideSources { ownAndIncluded, includedOnly };

namespace Detail {

// The guides of the page node's layers, in tree order, with the page's
// opacity as the first factor.
template <typename Backend>
[[nodiscard]] std::vector<IncludedGuide> pageGuides(const Nodes::Node<Backend>& page, Solver::SolverController& solvers,
                                                    GuideSources sources);

} // namespace Detail

} // namespace TarvoCore::Graphics::Document
