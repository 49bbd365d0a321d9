/*
 * Decides what each node of a tree draws and which surfaces the plan needs for it. The raster pass
 * must run first, because closing a node sizes its surface from the rectangle in that node's
 * record. The traversal then works with an explicit stack: opening a node picks its role and lists
 * what it draws, and closing it, after its children, gathers their spreads, acquires surfaces and
 * records captures. Both walks share one record map keyed by node address. Textures that outlast a
 * plan live in the caller's surface store, where a later analysis can find them again.
 */
#include "TarvoCore/graphics/document/plan/PlanAnalysis.hpp"

#include "TarvoCore/foundation/Logging.hpp"
#include "TarvoCore/graphics/document/nodes/AttachmentTarvoInclude.hpp"
#include "TarvoCore/graphics/document/plan/PlanFormats.hpp"
#include "TarvoCore/graphics/document/plan/PlanMaterial.hpp"

#include <algorithm>
#include <bit>
#include <string_view>

namespace TarvoCore::Graphics::Document::Plan::Detail {

namespace Common = Foundation::GPU::Common;
namespace Debug = Foundation::Debug;

namespace {

constexpr std::size_t pageKind = Nodes::pageKind;
constexpr std::size_t groupKind = Nodes::kindIndex<Data::PageGroup>;
constexpr std::size_t maskGroupKind = Nodes::kindIndex<Data::PageMaskGroup>;
constexpr std::size_t vectorGroupKind = Nodes::kindIndex<Data::PageVectorGroup>;
constexpr std::size_t documentIncludeKind = Nodes::kindIndex<Data::PageTarvoInclude>;
constexpr std::size_t imageIncludeKind = Nodes::kindIndex<Data::PageImageInclude>;

[[nodiscard]] TargetRect rectOf(Nodes::RasterRect const& r) noexcept { return TargetRect::of(r.origin, r.size); }

template <typename Backend>
[[nodiscard]] Attachments::AttachmentTarvoInclude<Backend>* includeOf(Nodes::Node<Backend> const& node) {
    return node.attachment ? node.attachment->instanceInclude() : nullptr;
}

// The included page's rectangle at the scale, which clips what it shows.
template <typename Backend>
[[nodiscard]] std::optional<TargetRect> levelRectOf(Attachments::AttachmentTarvoInclude<Backend> const& include,
                                                    double scale) {
    if (std::optional<Nodes::RasterRect> const bounds = include.contentBoundsAt(scale)) {
        return rectOf(*bounds);
    }
    return std::nullopt;
}

// The placed instance of the include rendered at exactly this scale.
template <typename Backend>
[[nodiscard]] Attachments::IncludeLevel<Backend> const* placedAt(Attachments::AttachmentTarvoInclude<Backend>& include,
                                                                 double scale) {
    for (Attachments::IncludeLevel<Backend> const& level : include.levels()) {
        if (level.scale == scale) {
            return &level;
        }
    }
    return nullptr;
}

// Counts levels down to a single texel: 1024 x 512 gives bit_width(1024) = 11 and 1000 x 600 gives
// 10. The floor of 1 keeps a zero or negative size from becoming a huge unsigned number.
[[nodiscard]] std::int32_t mipmapLevels(int2 size) noexcept {
    std::uint32_t const largest = static_cast<std::uint32_t>(std::max({size[0], size[1], 1}));
    return static_cast<std::int32_t>(std::bit_width(largest));
}

} // namespace

template <typename Backend>
Analysis<Backend>::Analysis(Renderer::Context<Backend>& context, RenderPlanOptions const& options,
                            SurfaceStore<Backend>& store, RenderPlan<Backend>& plan, Foundation::Hash::Key rootKey)
    : context(context), options(options), store(store), plan(plan), rootKey(rootKey) {
    infos.max_load_factor(1.0f);
}

template <typename Backend>
void Analysis<Backend>::reserveFor(Node const& root) {
    std::size_t count = 0;
    std::vector<Node const*> stack{&root};
    while (!stack.empty()) {
        Node const* node = stack.back();
        stack.pop_back();
        ++count;
        // An in-place root is not counted itself; its children are taken as the include's own.
        // This has to match the path of rasterise, or the map could outgrow its reserved size
        // during the walks.
        Node const* examined = node->attachment && node->attachment->inPlaceRoot() ? node->attachment->inPlaceRoot() : node;
        for (Node const& child : examined->children) {
            stack.push_back(&child);
        }
    }
    infos.reserve(count);
}

// Works bottom-up: a node with children takes the union of their rectangles, a leaf its own
// raster, and includes are then clipped to their content bounds. Margins are not part of the
// result; acquire adds them.
template <typename Backend>
TargetRect Analysis<Backend>::rasterise(Node const& node) {
    Node const* examined = &node;
    if (node.attachment) {
        if (Node const* inPlace = node.attachment->inPlaceRoot()) {
            examined = inPlace;
        }
    }
    auto* include = includeOf(node);
    TargetRect rect;
    if (!examined->children.empty()) {
        for (Node const& child : examined->children) {
            // The child is rasterised before the empty-group test, so an empty group still has its
            // rectangle recorded although it does not widen the parent.
            TargetRect const childRect = rasterise(child);
            if (child.isEmptyGroup()) {
                continue;
            }
            rect = rect.united(childRect);
        }
        if (include) {
            if (std::optional<TargetRect> const level = levelRectOf(*include, options.scale)) {
                rect = rect.intersected(*level);
            }
        }
    } else {
        Attachments::IncludeLevel<Backend> const* placed = include ? placedAt(*include, options.scale) : nullptr;
        rect = placed ? rectOf(placed->rect) : rectOf(node.modelRasterAt(options.scale));
        if (include && !include->levels().empty()) {
            if (std::optional<TargetRect> const level = levelRectOf(*include, options.scale)) {
                rect = rect.intersected(*level);
            }
        }
    }
    info(&node).rect = rect;
    return rect;
}

template <typename Backend>
void Analysis<Backend>::run(Node& root) {
    std::vector<Frame> stack;
    stack.push_back(Frame{&root, true, 0});
    open(stack.back());
    // A root that lists nothing to draw has no surface: callers skip it.
    Info& top = info(&root);
    if ((top.role == NodeRole::Layered || top.role == NodeRole::VectorGroup) && top.children.empty() &&
        top.shapes.empty() && top.contents.empty()) {
        drop(top);
        return;
    }
    while (!stack.empty()) {
        Frame& top = stack.back();
        Info& record = info(top.node);
        if (top.next < record.children.size()) {
            Node* child = record.children[top.next];
            // The index advances before the push, since push_back may move the frames and leave
            // top dangling. The record reference survives, as unordered_map does not move its
            // elements.
            ++top.next;
            stack.push_back(Frame{child, false, 0});
            open(stack.back());
            continue;
        }
        close(top);
        // One unbounded child makes its parent unbounded, and so on upwards. If close dropped this
        // node, its child list is empty by now and nothing is passed up from below it.
        Info& closed = info(top.node);
        for (Node const* child : closed.children) {
            if (info(child).unbounded) {
                closed.unbounded = true;
                break;
            }
        }
        stack.pop_back();
    }
}

template <typename Backend>
void Analysis<Backend>::open(Frame& frame) {
    Node& node = *frame.node;
    Info& record = info(&node);
    Nodes::NodeList<Node>* listed = &node.children;
    std::size_t const kind = node.kind();
    if (kind == pageKind) {
        record.role = NodeRole::Layered;
    } else if (kind == groupKind) {
        // A root group stays Layered because it has no parent surface to draw into. Below the
        // root, both the option and the node must allow flattening.
        record.role = !frame.root && options.flattenLayers && node.flattens() ? NodeRole::Flattened : NodeRole::Layered;
    } else if (kind == vectorGroupKind) {
        record.role = NodeRole::VectorGroup;
    } else if (kind == maskGroupKind) {
        record.role = NodeRole::MaskGroup;
    } else if (kind == imageIncludeKind) {
        record.role = NodeRole::ImageInclude;
        return;
    } else if (kind == documentIncludeKind) {
        if (!node.attachment) {
            record.role = NodeRole::None;
            return;
        }
        if (Node* inPlace = node.attachment->inPlaceRoot()) {
            // Unlike a group, an in-place include flattens without regard to
            // options.flattenLayers. The children come from the in-place root, but the record
            // remains that of the include node.
            record.role = frame.root || !node.flattens() ? NodeRole::Layered : NodeRole::Flattened;
            listed = &inPlace->children;
        } else {
            auto* include = includeOf(node);
            record.role = include && placedAt(*include, options.scale) ? NodeRole::IncludeInstance : NodeRole::None;
            return;
        }
    } else {
        record.role = NodeRole::None;
        return;
    }

    bool const grouping = record.role == NodeRole::VectorGroup || record.role == NodeRole::MaskGroup;
    // The lists run from the last child to the first. Since run visits children in list order,
    // this also fixes the order in which their surfaces enter the plan.
    for (auto child = listed->rbegin(); child != listed->rend(); ++child) {
        if (child->passedOver()) {
            continue;
        }
        if (isShape(*child)) {
            if (grouping) {
                record.shapes.push_back(&*child);
            }
            continue;
        }
        if (record.role == NodeRole::MaskGroup) {
            continue;
        }
        if (record.role == NodeRole::VectorGroup) {
            record.contents.push_back(&*child);
        }
        record.children.push_back(&*child);
    }
}

// Clearing the lists along with the role keeps run from descending into the children. Rectangle,
// margin and spread keep their values.
template <typename Backend>
void Analysis<Backend>::drop(Info& record) {
    record.role = NodeRole::None;
    record.shapes.clear();
    record.contents.clear();
    record.children.clear();
}

// Runs after the node's children are closed, so their spreads are final. Surfaces are thus
// appended bottom-up: a child's surface has a lower index than its parent's.
template <typename Backend>
void Analysis<Backend>::close(Frame& frame) {
    Node& node = *frame.node;
    Info& record = info(&node);
    bool const root = frame.root;
    auto childSpread = [&] {
        int2 spread{};
        for (Node const* child : record.children) {
            spread = maximum(spread, info(child).spread);
        }
        return spread;
    };
    auto rootMargin = [&] { return options.rootMargin ? *options.rootMargin : node.reachAt(options.scale); };

    switch (record.role) {
    case NodeRole::Layered: {
        record.spread = childSpread();
        record.margin = root ? rootMargin() : record.spread;
        bool const mipmapped = options.mipmapPages && node.kind() == pageKind;
        record.surface = acquire(node, root, SurfaceKind::Color, mipmapped, record.margin, !root);
        break;
    }
    case NodeRole::Flattened:
        // A flattened node gets no surface; it hands the widest child spread up so that the
        // surface it draws into leaves enough margin.
        record.spread = childSpread();
        break;
    case NodeRole::VectorGroup:
        closeVectorGroup(node, record, root);
        break;
    case NodeRole::MaskGroup:
        if (record.shapes.empty()) {
            drop(record);
        } else {
            // The coverage needs no margin around the group's rectangle. If acquire fails it drops
            // the record itself, so the result needs no check here.
            record.shapeSurface = acquire(node, false, SurfaceKind::Coverage, false, int2{}, true);
        }
        break;
    case NodeRole::ImageInclude:
    case NodeRole::IncludeInstance:
        if (root) {
            record.surface = acquire(node, true, SurfaceKind::Color, false, int2{}, false);
        }
        break;
    case NodeRole::None:
        break;
    }
    Info& after = info(&node);
    // A node's own alpha mode counts only where the node is composited as a unit, which leaves out
    // the root, dropped nodes and flattened ones.
    if (after.role != NodeRole::None && after.role != NodeRole::Flattened && !root && unboundedAlpha(alphaOf(node))) {
        after.unbounded = true;
    }
}

template <typename Backend>
void Analysis<Backend>::closeVectorGroup(Node& node, Info& record, bool root) {
    if (!record.shapes.empty()) {
        // A lone AboveOver shape needs no coverage surface when layers may be flattened. Two
        // shapes, or one with another alpha mode, are first gathered in a surface of their own.
        bool const single = record.shapes.size() == 1 && options.flattenLayers &&
                            record.shapes.front()->compositing.alpha == Enum::AlphaCompositing::AboveOver;
        if (!single) {
            record.shapeSurface = acquire(node, false, SurfaceKind::Coverage, false, int2{}, true);
            if (record.role == NodeRole::None) {
                return;
            }
        }
    } else if (record.contents.empty() && !root) {
        drop(record);
        return;
    }

    PlanMaterial<Backend> const material = planMaterialOf(node, options.scale);
    bool const plain = plainNode(node);
    bool const sharp = node.compositing.sharpness > 0.0f;
    // A plain, unsharpened group whose material reads the canvas can do without its own surface
    // even if flattenLayers is off. Other groups then need one.
    bool const needsOwnSurface = !(material.exists() && material.readsCanvas && plain && !sharp);
    record.hasShapesAndContents = !record.shapes.empty() && !record.contents.empty();
    int2 spread{};
    for (Node const* child : record.children) {
        spread = maximum(spread, info(child).spread);
    }
    record.spread = maximum(spread, material.spread);

    if (!root && (options.flattenLayers || !needsOwnSurface)) {
        record.margin = record.spread;
        // On this path only contents get a surface. A group with nothing but shapes keeps none and
        // draws directly into its parent.
        if (!record.contents.empty()) {
            record.surface = acquire(node, false, SurfaceKind::Color, false, record.margin, true);
        }
    } else {
        record.margin = root ? (options.rootMargin ? *options.rootMargin : node.reachAt(options.scale)) : record.spread;
        record.surface = acquire(node, root, SurfaceKind::Color, false, record.margin, !root);
    }

    if (!material.exists() || record.role != NodeRole::VectorGroup) {
        return;
    }
    largestSpread = maximum(largestSpread, material.spread);
    bool setPadding = false;
    // With no surface, or with both shapes and contents below the root, only a plain, unsharpened
    // group goes on to the capture. With a surface and just one of the lists filled, the capture
    // padding is stored in the record too. A root with both lists records no capture.
    if (record.surface == none || (record.hasShapesAndContents && !root)) {
        if (!plain || sharp) {
            return;
        }
        if (material.unbounded) {
            record.unbounded = true;
        }
    } else if (!record.hasShapesAndContents) {
        setPadding = true;
    } else {
        return;
    }
    if (material.listsCaptures && (material.readsCanvas || options.forceCanvasCapture)) {
        if (setPadding) {
            record.capturePadding = material.capturePadding;
        }
        // The capture covers the group's rectangle plus the material's spread on top. An empty
        // rectangle stays empty and is not grown into a small area around its origin.
        TargetRect const area = record.rect.empty() ? TargetRect{} : record.rect.grown(material.spread);
        plan.captures.push_back(Capture{area, material.capturePadding});
    }
}

// Finds or creates the store entry for this node, kind and scale, then appends a surface to the
// plan and returns its index. Transient surfaces, and a root with a given target, leave without a
// texture; for them the entry only tracks geometry.
template <typename Backend>
Index Analysis<Backend>::acquire(Node& node, bool root, SurfaceKind kind, bool mipmapped, int2 const& margin,
                                 bool transient) {
    Info& record = info(&node);
    TargetRect const& rect = record.rect;
    // The sums are formed in 64 bits and then clamped, so large values cannot wrap. A rectangle at
    // 20 with width 100 and margin 8 becomes 116 wide and starts at 12.
    int2 const size{Nodes::Detail::saturatingInt32(std::int64_t{rect.width} + 2 * std::int64_t{margin[0]}),
                    Nodes::Detail::saturatingInt32(std::int64_t{rect.height} + 2 * std::int64_t{margin[1]})};
    int2 const origin = subtractSaturated(rect.origin(), margin);
    std::int64_t const limit = texture2DLimit(context.device);
    bool const oversized = size[0] > limit || size[1] > limit;
    bool const nonPositive = size[0] <= 0 || size[1] <= 0;

    std::string_view failure;
    bool forced = false;
    if (root) {
        // A given target lifts the size limit, since no texture is made for it here. A size of
        // zero or less fails either way.
        if (nonPositive || (!options.target && oversized)) {
            failure = "Cannot make";
        }
        forced = options.target.has_value();
    } else {
        if (rect.empty()) {
            drop(record);
            return none;
        }
        if (nonPositive || oversized) {
            failure = "Cannot make";
        }
    }
    bool const countsTransient = forced || transient;
    typename Backend::Texture texture{};
    bool fresh = true;

    if (failure.empty()) {
        auto& entry = store.entries[typename SurfaceStore<Backend>::Key{node.key(), kind, options.scale}];
        entry.owner = rootKey;
        entry.used = true;
        bool const same = entry.origin == origin && entry.size == size && entry.mipmapped == mipmapped;
        bool makeNew = false;
        // A transient surface with unchanged geometry is not fresh. If the entry still held a kept
        // texture, that texture is let go and the surface counts as fresh.
        if (same && countsTransient) {
            if (entry.kept) {
                entry.texture = {};
                entry.kept = false;
            } else {
                fresh = false;
            }
        } else if (same) {
            // The texture is tested besides the flag because a failed allocation also sets kept.
            // With an empty texture the next plan tries again.
            if (entry.kept && entry.texture) {
                texture = entry.texture;
                fresh = false;
            } else {
                makeNew = true;
            }
        } else if (countsTransient) {
            entry.texture = {};
            entry.origin = origin;
            entry.size = size;
            entry.mipmapped = mipmapped;
            entry.kept = false;
        } else {
            makeNew = true;
        }
        if (makeNew) {
            if (withinLimits(context.device, size)) {
                Common::TextureDescriptor descriptor;
                descriptor.label = node.name();
                descriptor.textureType = Common::TextureType::TwoDimensional;
                descriptor.pixelFormat = formatOf(context.pixelFormats, kind);
                descriptor.size = {size[0], size[1], 1};
                descriptor.arrayLength = 1;
                descriptor.mipmapLevelCount = static_cast<std::uint64_t>(mipmapped ? mipmapLevels(size) : 1);
                descriptor.sampleCount = 1;
                descriptor.allowGPUOptimisedContents = true;
                descriptor.resourceOptions = Common::ResourceOptions::PrivateStorage;
                descriptor.usage = {Common::TextureUsage::RenderTarget, Common::TextureUsage::ShaderRead};
                texture = context.device.makeTexture(descriptor);
            }
            entry.texture = texture;
            entry.origin = origin;
            entry.size = size;
            entry.mipmapped = mipmapped;
            entry.kept = true;
        }
        if (!countsTransient && !texture) {
            failure = "Could not allocate";
        }
    }
    if (!failure.empty()) {
        Debug::Error(TARVO_DEBUG_WARNING, failure, " a ", size[0], " x ", size[1], " surface for ", '"', node.name(),
                     '"', ".\n");
        // An empty surface only means there is nothing to draw.
        if (!nonPositive) {
            // allocationFailed separates the two causes: a positive size arrives here either by
            // exceeding the limit or because no texture could be made.
            plan.unmadeSurfaces.push_back(UnmadeSurface{.nodeName = std::string(node.name()),
                                                        .size = size,
                                                        .limit = limit,
                                                        .allocationFailed = !oversized});
        }
        drop(record);
        return none;
    }

    Surface<Backend> surface;
    surface.kind = kind;
    surface.node = &node;
    surface.size = size;
    surface.origin = origin;
    surface.mipmapped = mipmapped;
    surface.fresh = fresh;
    // Only the argument counts here: a root with a given target is not marked transient, although
    // its texture is empty as well.
    surface.transient = transient;
    surface.texture = std::move(texture);
    plan.surfaces.push_back(std::move(surface));
    return plan.surfaces.size() - 1;
}

template class Analysis<Foundation::GPU::DefaultBackend>;

} // namespace TarvoCore::Graphics::Document::Plan::Detail
