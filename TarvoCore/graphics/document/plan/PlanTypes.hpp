// The small shared vocabulary of render plans: the surface, source and pass
// kinds, the cut, and the "none" index of plan vectors.
#pragma once

#include <cstdint>
#include <limits>

namespace TarvoCore::Graphics::Document::Plan {

// Indices into plan vectors; `none` (all bits set) names nothing.
using Index = std::uint64_t;
inline constexpr Index none = std::numeric_limits<Index>::max();

enum class SurfaceKind : std::uint32_t {
    // One channel of the mask pixel format.
    Coverage = 0,
    // RGBA of the colour pixel format.
    Color = 1,
};

enum class SourceKind : std::uint32_t {
    None = 0,
    Shape = 1,
    NodeRaster = 2,
    NodeTexture = 3,
    AnalyticShape = 4,
    Surface = 5,
};

enum class PassKind : std::uint32_t {
    Compose = 0,
    Shape = 1,
    Mask = 2,
    AnalyticMaterial = 3,
};

// Which part of the root surface's drafts a plan keeps around the first
// moving node.
enum class PlanCut : std::uint32_t {
    None = 0,
    Below = 1,
    Above = 2,
};

} // namespace TarvoCore::Graphics::Document::Plan
