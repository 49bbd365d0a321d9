// A render plan: for one node tree at one scale, which surfaces are drawn,
// in which order, and with which passes, before any GPU work is encoded.
//
//   Plan::SurfaceStore<Backend> store;
//   Plan::RenderPlanOptions options;
//   options.scale = 2.0;
//   options.target = Plan::TargetRect{255, 255, 258, 258};      // a tile
//   Plan::RenderPlan<Backend> plan = Plan::buildRenderPlan(context, page, options, store);
//   if (plan.root != Plan::none) { ... plan.surfaces[plan.root].passes ... }
//
// Building runs the analysis (roles, rectangles, margins, surfaces and
// captures; PlanAnalysis.hpp) and then the emission (drafts, cut, areas,
// passes, rasters; PlanEmission.hpp). Stored textures of the root key and
// scale that the plan no longer uses are released at the end.
//
// Node pointers point into the tree the plan was built from: execute and
// destroy the plan before the tree changes. Building never throws for
// ordinary input: a surface that cannot be made is logged as a warning,
// listed in `unmadeSurfaces` (unless it is empty) and its node dropped; a root that draws nothing gives `root` = none. Runs on
// the canvas queue; fails only for exhausted memory.
#pragma once

#include "TarvoCore/graphics/document/nodes/Node.hpp"
#include "TarvoCore/graphics/document/plan/PlanTypes.hpp"
#include "TarvoCore/graphics/document/plan/SurfaceStore.hpp"
#include "TarvoCore/graphics/document/plan/TargetRect.hpp"
#include "TarvoCore/graphics/document/plan/UnmadeSurface.hpp"
#include "TarvoCore/graphics/renderer/Context.hpp"
#include "TarvoCore/gpu/DefaultBackend.hpp"
#include "TarvoCore/shader/MaterialRecords.hpp"
#include "TarvoCore/shader/ShapeRecords.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace TarvoCore::Graphics::Document::Plan {

struct RenderPlanOptions {
    // Plain groups and single plain shapes draw without surfaces of their own.
    bool flattenLayers = false;
    // Every vector group's attachment draws, not only the dirty ones.
    bool redrawAttachments = false;
    // Pixels per document unit.
    double scale = 1.0;
    // The part of the root surface to draw; none: all of it.
    std::optional<TargetRect> target{};
    // Collect the nodes drawn in `redrawn`.
    bool clearRedraws = false;
    // Record captures for every material that lists canvas captures.
    bool forceCanvasCapture = false;
    // Read by execution only.
    bool forceDistanceTransform = false;
    // A page's surface gets a full mipmap chain.
    bool mipmapPages = false;
    // The root surface's margin; none: the root's reach.
    std::optional<int2> rootMargin{};
    PlanCut cut = PlanCut::None;
};

struct Capture {
    TargetRect area{};
    int2 padding{};
};

template <typename Backend>
struct Source {
    using Node = Nodes::Node<Backend>;

    SourceKind kind = SourceKind::None;
    Node* node = nullptr;
    Index surface = none;
    Index raster = none;
    // Where the source's pixel (0, 0) lies, relative to the target's origin.
    int2 offset{};
};

// The end points of an open subpath in the target's pixels: last x, last y,
// first x, first y.
using PathEnd = std::array<float, 4>;

template <typename Backend>
struct Pass {
    using Node = Nodes::Node<Backend>;

    PassKind kind = PassKind::Compose;
    Source<Backend> source{};
    Source<Backend> coverage{};
    Source<Backend> auxiliary{};
    // The analytic shape's parameters of a material pass.
    std::shared_ptr<std::vector<std::byte> const> shapeData{};
    // The shape nodes whose outline seeds a material pass draws.
    std::vector<Node*> values{};
    int2 targetOrigin{};
    std::shared_ptr<std::vector<PathEnd> const> pathEnds{};
    std::shared_ptr<std::vector<Shader::MaterialEnd> const> materialEnds{};
    std::shared_ptr<std::vector<Shader::MaterialCorner> const> materialCorners{};
    // 1 and 2 ask for outline seeds, without and with path ends.
    std::uint32_t materialMode = 0;
    // The first asks for boundary seeds; the second says that the group's
    // contents are combined with the material.
    std::array<bool, 2> materialFlags{};
    Source<Backend> content{};
    TargetRect rect{};
    bool coversTarget = false;
    std::uint32_t alpha = 3;
    std::uint32_t color = 0;
    bool legacy = false;
    bool modern = true;
    float opacity = 1.0f;
    float sharpness = 0.0f;
    float coverageOpacity = 1.0f;
    float coverageSharpness = 0.0f;
};

template <typename Backend>
struct Surface {
    using Node = Nodes::Node<Backend>;

    SurfaceKind kind = SurfaceKind::Coverage;
    Node* node = nullptr;
    int2 size{};
    int2 origin{};
    bool mipmapped = false;
    // The content of earlier frames is not valid.
    bool fresh = false;
    bool transient = false;
    TargetRect area{};
    bool hasArea = false;
    int2 readMargin{};
    bool rebuildMipmaps = false;
    typename Backend::Texture texture{};
    std::vector<Pass<Backend>> passes{};
};

template <typename Backend>
struct Raster {
    using Node = Nodes::Node<Backend>;

    // 0 shape coverage, 1 colour.
    std::uint32_t kind = 0;
    Node* node = nullptr;
    // In the plan's pixels: every region that passes read of the node.
    TargetRect area{};
    int2 readOrigin{};
    typename Backend::Texture texture{};
    int2 placement{};
    bool stored = false;
};

template <typename Backend>
struct RenderPlan {
    using Node = Nodes::Node<Backend>;

    std::vector<Surface<Backend>> surfaces{};
    PlanCut cut = PlanCut::None;
    std::vector<Capture> captures{};
    std::vector<Raster<Backend>> rasters{};
    std::vector<Node*> attachmentDraws{};
    std::vector<Node*> redrawn{};
    Index root = none;
    double scale = 1.0;
    std::uint64_t areaSurfaces = 0;
    std::uint64_t areaPixels = 0;
    std::uint64_t masksMade = 0;
    std::uint64_t masksReused = 0;
    // The surfaces of visible nodes that could not be made, in the order
    // met; their nodes are not drawn.
    std::vector<UnmadeSurface> unmadeSurfaces{};
};

// The plan of the root node at the options' scale, making and reusing
// surface textures through the store. See the file comment.
template <typename Backend>
[[nodiscard]] RenderPlan<Backend> buildRenderPlan(Renderer::Context<Backend>& context, Nodes::Node<Backend>& root,
                                                  RenderPlanOptions const& options, SurfaceStore<Backend>& store);

extern template RenderPlan<Foundation::GPU::DefaultBackend>
buildRenderPlan<Foundation::GPU::DefaultBackend>(Renderer::Context<Foundation::GPU::DefaultBackend>&,
                                                 Nodes::Node<Foundation::GPU::DefaultBackend>&,
                                                 RenderPlanOptions const&,
                                                 SurfaceStore<Foundation::GPU::DefaultBackend>&);

} // namespace TarvoCore::Graphics::Document::Plan
