// The analysis of a render plan: one walk of the node tree that decides each
// node's role (draws nothing, into its own surface or into its parent's),
// lists the children that draw, works out raster rectangles, margins and
// spreads, makes or reuses the surfaces through the surface store and
// records the canvas captures of materials.
//
//   Plan::Detail::Analysis<Backend> analysis(context, options, store, plan, rootKey);
//   analysis.rasterise(root);
//   analysis.run(root);
//   analysis.info(&root).surface           // the root's own surface, or none
//
// A surface that cannot be made logs a warning ("Cannot make a W x H
// surface for \"name\".\n", or "Could not allocate ...") and drops its node.
// Runs inside buildRenderPlan; fails only for exhausted memory.
#pragma once

#include "TarvoCore/graphics/document/plan/RenderPlan.hpp"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace TarvoCore::Graphics::Document::Plan::Detail {

enum class NodeRole : std::uint32_t {
    None = 0,
    Layered = 1,
    Flattened = 2,
    VectorGroup = 3,
    MaskGroup = 4,
    ImageInclude = 5,
    IncludeInstance = 6,
};

template <typename Backend>
struct NodeInfo {
    using Node = Nodes::Node<Backend>;

    NodeRole role = NodeRole::None;
    bool unbounded = false;
    int2 capturePadding{};
    TargetRect rect{};
    Index surface = none;
    Index shapeSurface = none;
    bool hasShapesAndContents = false;
    int2 margin{};
    int2 spread{};
    std::vector<Node*> shapes{};
    std::vector<Node*> contents{};
    std::vector<Node*> children{};
};

// Alpha modes that change the target outside the source's own pixels:
// Clear, AboveOnly, AboveInside, BelowInside, AboveOutside and BelowAtop.
[[nodiscard]] constexpr bool unboundedAlpha(std::uint32_t mode) noexcept {
    constexpr bool table[11] = {true, true, false, false, false, true, true, true, false, false, true};
    return mode <= 10 && table[mode];
}

// AboveOver, default colour, not legacy, opacity at least 1.
template <typename Backend>
[[nodiscard]] bool plainNode(Nodes::Node<Backend> const& node) noexcept {
    auto const& c = node.compositing;
    return c.alpha == Enum::AlphaCompositing::AboveOver && c.color == Enum::ColorCompositing::Default && !c.legacy &&
           c.opacity >= 1.0f;
}

template <typename Backend>
[[nodiscard]] std::uint32_t alphaOf(Nodes::Node<Backend> const& node) noexcept {
    return static_cast<std::uint32_t>(node.compositing.alpha);
}

// Shapes (the shape kinds: coverage in, coverage out).
template <typename Backend>
[[nodiscard]] bool isShape(Nodes::Node<Backend> const& node) noexcept {
    return node.compositing.contentForm == 1 && node.compositing.outputForm == 1;
}

template <typename Backend>
class Analysis {
public:
    using Node = Nodes::Node<Backend>;
    using Info = NodeInfo<Backend>;

    struct Frame {
        Node* node = nullptr;
        bool root = false;
        Index next = 0;
    };

    Analysis(Renderer::Context<Backend>& context, RenderPlanOptions const& options, SurfaceStore<Backend>& store,
             RenderPlan<Backend>& plan, Foundation::Hash::Key rootKey);

    // The node's record, made empty on first lookup.
    [[nodiscard]] Info& info(Node const* node) { return infos[node]; }
    [[nodiscard]] std::unordered_map<Node const*, Info>& records() noexcept { return infos; }
    [[nodiscard]] int2 maxSpread() const noexcept { return largestSpread; }

    // Room in the record map for every node below the root, so that the
    // walks never rehash it.
    void reserveFor(Node const& root);
    // Stores the raster rectangle of the node and its subtree; returns it.
    TargetRect rasterise(Node const& node);
    // The traversal from the root: open, visit children, close.
    void run(Node& root);
    // Decides the role and lists shapes, contents and children.
    void open(Frame& frame);
    // A new surface of the plan, or none (the node is dropped on failure).
    [[nodiscard]] Index acquire(Node& node, bool root, SurfaceKind kind, bool mipmapped, int2 const& margin,
                                bool transient);

private:
    void close(Frame& frame);
    void closeVectorGroup(Node& node, Info& record, bool root);
    void drop(Info& record);

    Renderer::Context<Backend>& context;
    RenderPlanOptions const& options;
    SurfaceStore<Backend>& store;
    RenderPlan<Backend>& plan;
    Foundation::Hash::Key rootKey{};
    std::unordered_map<Node const*, Info> infos{};
    int2 largestSpread{};
};

extern template class Analysis<Foundation::GPU::DefaultBackend>;

} // namespace TarvoCore::Graphics::Document::Plan::Detail
