// The polygon path's coincident edges: edges of different lines between
// the same two nodes, as the arrangement finds them.
#include "TarvoCore/math/PolygonTracer.hpp"

namespace TarvoCore::Foundation::Path::Boolean::Detail::PolygonPath {

// Two edges on the same two nodes (an edge of one line from a crossing to
// the vertex a junction moved the other line to, or two lines that cross
// and meet again at a cluster): the arrangement keeps the first, with both
// owners (and three on the same ends are declined).
void Tracer::findCoincident() {
    if (junctions_.empty() && joined_.empty()) {
        return;
    }
    // Only lines through a node something joined or split at can share
    // two nodes: two lines cross once, and a contour's neighbours meet only
    // at their vertex.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> byEnds;
    for (std::uint32_t e = 0; e < edges_.size(); ++e) {
        if (special_[edges_[e].from] == 0 && special_[edges_[e].to] == 0) {
            continue;
        }
        std::uint64_t const lo = std::min(edges_[e].from, edges_[e].to);
        std::uint64_t const hi = std::max(edges_[e].from, edges_[e].to);
        byEnds.emplace_back((lo << 32) | hi, e);
    }
    std::sort(byEnds.begin(), byEnds.end());
    for (std::size_t k = 0; k + 1 < byEnds.size(); ++k) {
        if (byEnds[k].first == byEnds[k + 1].first) {
            crowdedCoincidence_ = crowdedCoincidence_ || (k + 2 < byEnds.size() && byEnds[k + 2].first == byEnds[k].first);
            coincident_.emplace_back(byEnds[k].second, byEnds[k + 1].second);
        }
    }
}

} // namespace TarvoCore::Foundation::Path::Boolean::Detail::PolygonPath
