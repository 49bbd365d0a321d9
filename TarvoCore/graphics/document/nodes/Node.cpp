// Sections: construction and destruction; initialise steps; textures;
// rebinding and reshaping; queries.
#include "TarvoCore/graphics/document/nodes/Node.hpp"

#include "TarvoCore/graphics/document/nodes/BufferTexture.hpp"
#include "TarvoCore/graphics/document/nodes/LayerTransformValues.hpp"
#include "TarvoCore/graphics/document/nodes/NodeGeometryRevision.hpp"
#include "TarvoCore/graphics/document/nodes/NodeTextures.hpp"
#include "TarvoCore/math/Transform.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>
#include <utility>

namespace TarvoCore::Graphics::Document::Nodes {

namespace Common = Foundation::GPU::Common;

// ---- Construction and destruction -----------------------------------------

template <typename Backend>
template <typename Element>
void Node<Backend>::construct(Context& context, Controller& controller, Allocator const& allocator, Element& element,
                              bool shown, Matrix const& parent) {
    // The work runs down the tree and back up: the model matrix is set before the children are
    // built, because they receive it as their parent matrix, and the raster matrix after them,
    // because it unites the boxes they have computed by then.
    noteNodeGeometryChange();
    content = makeNodeContent<Backend>(element);
    // Reads the content bound on the line before, so it must not move above it.
    initialiseFlags();
    this->set(NodeFlag::shown, shown);
    this->compositing = initialiseCompositing(controller);
    initialiseModelMatrix(controller, parent);
    // The branch is discarded at compile time for a material layer, so that type needs no
    // layerList.
    if constexpr (!std::is_same_v<Element, Data::MaterialLayer>) {
        children.reserve(element.layerList.size());
        for (auto& child : element.layerList) {
            children.emplace_back(context, controller, allocator, *child, shown, this->modelMatrix);
        }
    }
    initialiseRasterMatrix();
    // A node that is not shown gets no textures here; reshapeDrawable() can make them later.
    if (shown) {
        initialiseTextures(context);
        initialiseContent(context, controller);
        this->set(NodeFlag::changed);
    }
    this->attachment.reset();
    this->attachment = allocator(*this, Attachments::AttachmentOptions{.shown = shown});
    // The first raster pass ran without an attachment and could not ask for content bounds. An
    // include takes its box from the attachment, so the matrix is computed again now that there is
    // one.
    if (this->attachment && isInclude()) {
        initialiseRasterMatrix();
    }
}

template <typename Backend>
Node<Backend>::Node(Context& context, Controller& controller, Allocator const& allocator, Data::MaterialLayer& element,
                    bool shown, Matrix const& parent) {
    construct(context, controller, allocator, element, shown, parent);
}

template <typename Backend>
Node<Backend>::Node(Context& context, Controller& controller, Allocator const& allocator, Data::Material& element,
                    bool shown, Matrix const& parent) {
    construct(context, controller, allocator, element, shown, parent);
}

template <typename Backend>
Node<Backend>::Node(Context& context, Controller& controller, Allocator const& allocator, Data::PageLayer& element,
                    bool shown, Matrix const& parent) {
    construct(context, controller, allocator, element, shown, parent);
}

template <typename Backend>
Node<Backend>::Node(Context& context, Controller& controller, Allocator const& allocator, Data::Page& element,
                    bool shown, Matrix const& parent) {
    construct(context, controller, allocator, element, shown, parent);
}

// Shared by release() and the move assignment. The node leaves its parent's union first, while its
// link still records the part it contributed, and only then drops its own subtree.
template <typename Backend>
void Node<Backend>::leaveAndDropChildren() noexcept {
    noteNodeGeometryChange();
    leaveParentUnion();
    if (childBoxes_) {
        // The children leave together; nobody reads the cell again.
        childBoxes_->valid = false;
        // The children's links share ownership of the cell, so this reset alone would leave it
        // alive and still marked valid for them; hence the mark on the line before.
        childBoxes_.reset();
    }
    // Children go from last to first, and each one's destructor tears down its own subtree in the
    // same way.
    while (!children.empty()) {
        children.pop_back();
    }
}

template <typename Backend>
void Node<Backend>::release() noexcept {
    leaveAndDropChildren();
    content.template emplace<0>();
    this->attachment.reset();
    this->scalarTexture = typename Backend::Texture();
    this->colorTexture = typename Backend::Texture();
}

template <typename Backend>
Node<Backend>::~Node() {
    release();
}

// The first initialiser moves only the base part, so the content, the children and the links of
// the other node are still intact for the initialisers after it.
template <typename Backend>
Node<Backend>::Node(Node&& other) noexcept
    : NodeData<Backend>(std::move(static_cast<NodeData<Backend>&>(other))), content(std::move(other.content)),
      children(std::move(other.children)), childBoxes_(std::move(other.childBoxes_)),
      boxLink_(std::move(other.boxLink_)) {
    // A moved-from list need not be empty. Clearing it makes sure the source's destructor finds no
    // children to drop.
    other.children.clear();
    noteNodeGeometryChange();
    dropMovedLink();
}

template <typename Backend>
Node<Backend>& Node<Backend>::operator=(Node&& other) noexcept {
    // Without this test a self-assignment would destroy the very children it is about to take
    // over.
    if (this != &other) {
        // As release(), but the content is replaced by assignment rather
        // than emptied first.
        leaveAndDropChildren();
        content = std::move(other.content);
        static_cast<NodeData<Backend>&>(*this) = std::move(static_cast<NodeData<Backend>&>(other));
        children = std::move(other.children);
        other.children.clear();
        // The kept cell travels with the list it describes; initialiseRasterMatrix() still
        // compares the list identity before it trusts the numbers.
        childBoxes_ = std::move(other.childBoxes_);
        boxLink_ = std::move(other.boxLink_);
        dropMovedLink();
    }
    return *this;
}

// ---- The kept union of the children's boxes -------------------------------

template <typename Backend>
std::optional<Detail::BoxCorners> Node<Backend>::unionPart() const noexcept {
    // No part is not the same as a box of zero size: a zero box would still stretch the union to
    // its position, while an empty group must leave it alone.
    if (isEmptyGroup()) {
        return std::nullopt;
    }
    return Detail::boxCorners(this->rasterMatrix);
}

// Replaces the part this node last gave to the parent's cell with its present one, so that the
// parent need not scan all its children after one of them changes. Only the cell is updated; the
// parent's own raster matrix follows at its next initialiseRasterMatrix().
template <typename Backend>
void Node<Backend>::reportUnionPart() noexcept {
    if (!boxLink_.current()) {
        return;
    }
    Detail::ChildBoxCell& cell = *boxLink_.cell;
    std::optional<Detail::BoxCorners> part = unionPart();
    Detail::changeMember(cell, boxLink_.part, part);
    // The recorded part must match what the cell holds, because the next change or departure hands
    // it over as the old value.
    boxLink_.part = part;
}

template <typename Backend>
void Node<Backend>::leaveParentUnion() noexcept {
    if (boxLink_.current()) {
        Detail::ChildBoxCell& cell = *boxLink_.cell;
        // A current link to a cell that counts no members is a contradiction, so the cell is
        // marked invalid instead of being counted below zero.
        if (cell.members > 0) {
            Detail::changeMember(cell, boxLink_.part, std::nullopt);
            --cell.members;
        } else {
            cell.valid = false;
        }
    }
    // Dropped in either case, so a node that has left holds no share in the parent's cell.
    boxLink_.cell.reset();
}

// The cell counts the members of one particular list, and a moved node may now sit in another list
// or at another place. The link itself stays, but the cell is marked invalid, so the parent's next
// initialiseRasterMatrix() scans its children again.
template <typename Backend>
void Node<Backend>::dropMovedLink() noexcept {
    if (boxLink_.current()) {
        boxLink_.cell->valid = false;
    }
}

// Adds a child to the kept union without scanning its siblings. Anything unexpected only marks the
// cell invalid, which costs a full scan later but never leaves a wrong box behind.
template <typename Backend>
void Node<Backend>::adoptChild(std::size_t index) {
    // With no valid cell there is nothing to keep up to date: the next raster pass scans the list,
    // the new child included.
    if (!childBoxes_ || !childBoxes_->valid) {
        return;
    }
    Detail::ChildBoxCell& cell = *childBoxes_;
    // The child must already be in the list, and be the only one not yet counted: 3 counted
    // members need exactly 4 children. If two were inserted before the first call, 3 + 1 differs
    // from 5 and the cell is given up.
    if (index >= children.size() || cell.members + 1 != children.size() || cell.list != children.identity()) {
        cell.valid = false;
        return;
    }
    Node& child = children[index];
    if (child.boxLink_.current()) {
        // Already counted: not a new child.
        cell.valid = false;
        return;
    }
    std::optional<Detail::BoxCorners> part = child.unionPart();
    // The old part is empty because the child had no share so far. An empty group joins without a
    // box but is counted all the same, since the member count is later compared with the length of
    // the list.
    Detail::changeMember(cell, std::nullopt, part);
    child.boxLink_ = Detail::ChildBoxLink{.cell = childBoxes_, .epoch = cell.epoch, .part = part};
    ++cell.members;
}

// ---- Initialise steps -----------------------------------------------------

template <typename Backend>
void Node<Backend>::initialiseFlags() noexcept {
    // The kind is read from the content, so the flags are right only for the content bound at this
    // moment and must be set again after a rebind.
    std::size_t const k = kind();
    this->set(NodeFlag::effect, k == 5 || k == 7 || k == 8 || k == 18 || k == 19 || k == 20);
    this->set(NodeFlag::guide, k == 13 || k == 14 || k == 15);
    // The emptyInclude flag is written only for these two content types; for others it keeps its
    // former value, so a reused node has to clear its flags beforehand.
    if (auto const* include = contentAs<Data::PageTarvoInclude>()) {
        this->set(NodeFlag::emptyInclude, include->path.empty());
    } else if (auto const* image = contentAs<Data::PageImageInclude>()) {
        this->set(NodeFlag::emptyInclude, image->path.empty());
    }
    this->set(NodeFlag::changed);
}

template <typename Backend>
void Node<Backend>::initialiseModelMatrix(Controller& controller, Matrix const& parent) {
    noteNodeGeometryChange();
    // Content without a layer transform keeps the parent's matrix unchanged.
    this->modelMatrix = parent;
    Data::LayerTransform const* transform = nullptr;
    if (auto const* materialLayer = layer<Data::MaterialLayer>()) {
        transform = &materialLayer->transform;
    } else if (auto const* pageLayer = layer<Data::PageLayer>()) {
        transform = &pageLayer->transform;
    }
    if (transform != nullptr) {
        Matrix const local =
            Math::Matrix::composeCenterTransform(Detail::evaluateTransform(controller.expressionSolver, *transform));
        // Translations sit in row 3, as the raster matrix below shows, so points multiply from the
        // left: the node's own transform applies first and the parent's after it. Swapping the
        // factors would move children in the wrong space.
        this->modelMatrix = local * parent;
    }
    this->set(NodeFlag::changed);
}

// Takes the box from the first source that has one: the union of the children's boxes, the
// attachment's content bounds, or the integer box around the unit box under the model matrix. The
// children's raster matrices must be up to date before the call, so a change has to be worked
// through from the leaves upward.
template <typename Backend>
void Node<Backend>::initialiseRasterMatrix() {
    noteNodeGeometryChange();
    bool united = false;
    Math::double3 lower{};
    Math::double3 upper{};
    Detail::ChildBoxCell* const kept = childBoxes_.get();
    // The kept union counts only if it is valid, covers exactly the present number of children and
    // was built for this very list; a failure of any of the three leads to the scan below.
    if (kept != nullptr && kept->valid && kept->members == children.size() &&
        kept->list == children.identity()) {
        // This is false when all children are empty groups; the box then comes from the attachment
        // or the model matrix, as for a node without children.
        united = kept->any;
        lower = kept->united.lower;
        upper = kept->united.upper;
    } else if (!children.empty()) {
        if (kept == nullptr) {
            childBoxes_ = std::make_shared<Detail::ChildBoxCell>();
        }
        Detail::ChildBoxCell& cell = *childBoxes_;
        // Each child still in the list receives the new number below, so a link left over from an
        // earlier scan can be told apart by its older one.
        ++cell.epoch;
        for (Node& child : children) {
            std::optional<Detail::BoxCorners> part;
            if (!child.isEmptyGroup()) {
                Detail::BoxCorners const corners = Detail::boxCorners(child.rasterMatrix);
                for (std::size_t axis = 0; axis < 3; ++axis) {
                    // The first box is taken as it is, because a minimum against the
                    // zero-initialised corner would drag the union to the origin: boxes from 10 to
                    // 20 and from 15 to 40 must give 10 to 40, not 0 to 40.
                    lower[axis] = united ? std::min(lower[axis], corners.lower[axis]) : corners.lower[axis];
                    upper[axis] = united ? std::max(upper[axis], corners.upper[axis]) : corners.upper[axis];
                }
                united = true;
                part = corners;
            }
            // Assigning a shared pointer changes reference counts, so a child that already links
            // to this cell is left as it is.
            if (child.boxLink_.cell != childBoxes_) {
                child.boxLink_.cell = childBoxes_;
            }
            child.boxLink_.epoch = cell.epoch;
            // Stored for empty groups as well, as no part, so that a later reportUnionPart() knows
            // what it replaces.
            child.boxLink_.part = part;
        }
        cell.members = children.size();
        cell.valid = true;
        cell.any = united;
        cell.united = Detail::BoxCorners{lower, upper};
        cell.list = children.identity();
    }
    if (united) {
        this->rasterMatrix = Detail::boxMatrix(lower, upper);
    } else if (std::optional<RasterRect> const bounds =
                   this->attachment ? this->attachment->contentBounds() : std::nullopt) {
        // The bounds are flat, so only x and y are scaled and moved, while z keeps scale 1 and
        // offset 0. A size of 200 x 100 at origin (10, 20) maps the unit box to x from 10 to 210
        // and y from 20 to 120.
        this->rasterMatrix = Math::double4x4::identity();
        this->rasterMatrix(0, 0) = bounds->size[0];
        this->rasterMatrix(1, 1) = bounds->size[1];
        this->rasterMatrix(3, 0) = bounds->origin[0];
        this->rasterMatrix(3, 1) = bounds->origin[1];
    } else {
        Detail::IntegerBox const box = Detail::integerUnitBox(this->modelMatrix);
        this->rasterMatrix = Math::double4x4::identity();
        for (std::size_t axis = 0; axis < 3; ++axis) {
            this->rasterMatrix(axis, axis) = box.extent[axis];
            this->rasterMatrix(3, axis) = box.origin[axis];
        }
    }
    this->set(NodeFlag::changed);
    // Must come last, because it derives this node's part from the raster matrix written above.
    reportUnionPart();
}

// ---- Textures -------------------------------------------------------------

namespace {

// Whether every extent is within the device's limit for the target: the cube
// limit for cubes, else the 3-D limit for depths of 2 or more, else the 2-D
// limit for heights of 2 or more, else the 1-D limit.
template <typename Backend>
[[nodiscard]] bool withinLimits(typename Backend::Device const& device, std::uint32_t target,
                                std::array<std::int32_t, 3> const& size) {
    auto const limits = device.limits();
    std::uint64_t limit = 0;
    if (target == 4) {
        limit = limits.maximumTextureCubeSize;
    } else if (size[2] >= 2) {
        limit = limits.maximumTexture3DExtent;
    } else if (size[1] >= 2) {
        limit = limits.maximumTexture2DSize;
    } else {
        limit = limits.maximumTexture1DWidth;
    }
    // The one chosen limit applies to all three extents. The cast to unsigned turns a negative
    // extent into a huge number, which then fails the comparison.
    return std::ranges::all_of(size, [limit](std::int32_t extent) {
        return static_cast<std::uint64_t>(extent) <= limit;
    });
}

// The bit width of the largest extent is the number of halvings down to 1, plus one: 256 gives 9
// levels, 300 also gives 9, and 1 gives 1. Extents below 2 are replaced by 1 before the cast, so
// zero or negative sizes still yield one level.
[[nodiscard]] std::uint64_t fullMipmapLevels(std::array<std::int32_t, 3> const& size) noexcept {
    std::int32_t const largest = std::max({size[0], size[1], size[2]});
    std::uint64_t const m = largest < 2 ? 1u : static_cast<std::uint64_t>(largest);
    return static_cast<std::uint64_t>(std::bit_width(m));
}

// The texture of a target: the empty handle for None (made), nothing when
// it cannot be made. The label is the node's name, asked for only when a
// texture is described.
template <typename Backend, typename Label>
[[nodiscard]] std::optional<typename Backend::Texture>
makeNodeTexture(typename Backend::Device const& device, std::uint32_t target, Common::PixelFormat const& format,
                std::array<std::int32_t, 3> const& size, Label const& label) {
    if (target == 0) {
        return typename Backend::Texture();
    }
    // Unknown targets are turned away before the label is asked for, so no name is formatted for
    // them.
    if (target > 4) {
        return std::nullopt;
    }
    Common::TextureDescriptor descriptor;
    descriptor.label = label();
    descriptor.textureType = target == 4 ? Common::TextureType::Cube : Common::TextureType::TwoDimensional;
    descriptor.pixelFormat = format;
    descriptor.size = size;
    descriptor.arrayLength = 1;
    descriptor.mipmapLevelCount = target == 3 ? fullMipmapLevels(size) : 1;
    descriptor.sampleCount = 1;
    descriptor.allowGPUOptimisedContents = true;
    // Buffer textures leave out the render target usage and return before the limit test below, so
    // makeBufferTexture() alone decides whether one can be made.
    if (target == 2) {
        descriptor.resourceOptions = Common::ResourceOptions::ManagedStorage;
        descriptor.usage = {Common::TextureUsage::ShaderRead, Common::TextureUsage::ShaderWrite};
        return Utility::makeBufferTexture<Backend>(device, descriptor);
    }
    descriptor.resourceOptions = Common::ResourceOptions::PrivateStorage;
    descriptor.usage = {Common::TextureUsage::RenderTarget, Common::TextureUsage::ShaderRead,
                        Common::TextureUsage::ShaderWrite};
    if (!withinLimits<Backend>(device, target, size)) {
        return std::nullopt;
    }
    typename Backend::Texture texture = device.makeTexture(descriptor);
    if (!texture) {
        return std::nullopt;
    }
    return texture;
}

// Makes both textures at the size, or clears them and sets textureFailed.
template <typename Backend>
void makeTexturesAt(Node<Backend>& node, Renderer::Context<Backend>& context, std::array<std::int32_t, 3> const& size) {
    using Target = typename Node<Backend>::Target;
    if (node.compositing.scalarTarget == Target::None && node.compositing.colorTarget == Target::None) {
        // Most shapes and groups: both textures are the empty handle, made.
        node.textureSize = size;
        node.scalarTexture = typename Backend::Texture();
        node.colorTexture = typename Backend::Texture();
        return;
    }
    // A node whose targets are None (most shapes) makes no texture, so its
    // name is not formatted at every change of size.
    std::optional<std::string> formatted;
    auto const label = [&node, &formatted]() -> std::string const& {
        if (!formatted) {
            formatted = node.name();
        }
        return *formatted;
    };
    std::optional<typename Backend::Texture> color;
    // Both results are held in locals until both are known, so the node never ends up with a new
    // texture beside an old one. The colour texture is not attempted once the scalar one has
    // failed.
    std::optional<typename Backend::Texture> scalar =
        makeNodeTexture<Backend>(context.device, static_cast<std::uint32_t>(node.compositing.scalarTarget),
                                 context.pixelFormats.format(Renderer::PixelFormatSlot::ResolvedCoverage), size, label);
    if (scalar) {
        color = makeNodeTexture<Backend>(context.device, static_cast<std::uint32_t>(node.compositing.colorTarget),
                                         context.pixelFormats.format(Renderer::PixelFormatSlot::ColorLayer), size,
                                         label);
    }
    // A target of None yields an optional that holds an empty handle, so it passes here; only a
    // texture that could not be made leads to the failure below.
    if (scalar && color) {
        node.textureSize = size;
        node.scalarTexture = std::move(*scalar);
        node.colorTexture = std::move(*color);
        return;
    }
    node.set(NodeFlag::textureFailed);
    // The zero size keeps the next initialiseTextures() from taking its exit for unchanged sizes,
    // so it tries again even at the same extents.
    node.textureSize = {0, 0, 0};
    node.scalarTexture = typename Backend::Texture();
    node.colorTexture = typename Backend::Texture();
}

// Whether a target's texture at the size passes every check made before the
// device is asked for memory: None always; the kinds the device makes
// directly when within its limits. Buffer textures, and unknown targets,
// are never left for later.
template <typename Backend>
[[nodiscard]] bool passesChecks(typename Backend::Device const& device, std::uint32_t target,
                                std::array<std::int32_t, 3> const& size) {
    if (target == 0) {
        return true;
    }
    if (target == 2 || target > 4) {
        return false;
    }
    return withinLimits<Backend>(device, target, size);
}

} // namespace

template <typename Backend>
void Node<Backend>::initialiseTextures(Context& context) {
    // An earlier failure is forgotten first: paths that fail below set the flag again, and the
    // early exits leave it off.
    this->set(NodeFlag::textureFailed, false);
    if (this->has(NodeFlag::emptyInclude) || this->has(NodeFlag::effect) || this->has(NodeFlag::guide)) {
        return;
    }
    // With a failed or pending attachment the textures and their recorded size stay as they were.
    if (this->attachment && (this->attachment->error() || this->attachment->pending())) {
        return;
    }
    std::array<std::int32_t, 3> const size = Detail::rasterExtentsOf(this->rasterMatrix);
    bool const positive = std::ranges::all_of(size, [](std::int32_t extent) { return extent > 0; });
    // A size that is not positive in every extent (a NaN or degenerate box)
    // never counts as unchanged: it fails below instead. Textures left for
    // the first drawing count as made at their recorded size.
    if (positive && size == this->textureSize) {
        return;
    }
    // Reached only when the size differs from the recorded one or is not positive, so a call that
    // changes nothing does not mark the node.
    this->set(NodeFlag::changed);
    if (!positive) {
        this->set(NodeFlag::textureFailed);
        this->textureSize = {0, 0, 0};
        this->scalarTexture = typename Backend::Texture();
        this->colorTexture = typename Backend::Texture();
        return;
    }
    // A material preview of no shown page is read only once drawn: its
    // textures wait for that drawing (see NodeTextures.hpp).
    if (kind() <= materialKind && !this->has(NodeFlag::shown) &&
        passesChecks<Backend>(context.device, static_cast<std::uint32_t>(this->compositing.scalarTarget), size) &&
        passesChecks<Backend>(context.device, static_cast<std::uint32_t>(this->compositing.colorTarget), size)) {
        // The recorded size beside empty handles is what makeDeferredTextures() works from later.
        this->textureSize = size;
        this->scalarTexture = typename Backend::Texture();
        this->colorTexture = typename Backend::Texture();
        return;
    }
    makeTexturesAt(*this, context, size);
}

template <typename Backend>
void Detail::makeDeferredTextures(Node<Backend>& node, Renderer::Context<Backend>& context) {
    if (!texturesDeferred(node)) {
        return;
    }
    // Copied because makeTexturesAt() takes the size by reference and overwrites node.textureSize,
    // with zeros when it fails.
    std::array<std::int32_t, 3> const size = node.textureSize;
    makeTexturesAt(node, context, size);
}

// ---- Rebinding and reshaping ----------------------------------------------

template <typename Backend>
bool Node<Backend>::canRebind(Data::PageLayer const& element, bool shown) const {
    // A subtree can be reused only if shown state, kind and number of children agree at every
    // level. Nothing is modified while checking, so a mismatch found deep down leaves all nodes as
    // they were.
    if (this->has(NodeFlag::shown) != shown) {
        return false;
    }
    // The index of a valueless variant is variant_npos, and adding the base to it would wrap round
    // to one below the base, which might pass for another kind; so that state is tested first.
    if (element.content.valueless_by_exception() || pageLayerKindBase + element.content.index() != kind()) {
        return false;
    }
    if (children.size() != element.layerList.size()) {
        return false;
    }
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (!children[i].canRebind(*element.layerList[i], shown)) {
            return false;
        }
    }
    return true;
}

template <typename Backend>
void Node<Backend>::rebindSubtree(Context& context, Controller& controller, Allocator const& allocator,
                                  Data::PageLayer& element, bool shown, Matrix const& parent) {
    // Repeats the steps of construct() in the same order on nodes that already exist. The caller
    // is expected to have asked canRebind() with the same element and shown state.
    noteNodeGeometryChange();
    rebindContent(element);
    // Cleared as a whole, because initialiseFlags() writes only some of the flags, and an old
    // emptyInclude or textureFailed would otherwise survive the new content.
    this->flags = 0;
    initialiseFlags();
    this->set(NodeFlag::shown, shown);
    this->compositing = initialiseCompositing(controller);
    initialiseModelMatrix(controller, parent);
    // The smaller count keeps the index within both lists even if their lengths differ.
    std::size_t const count = std::min(children.size(), element.layerList.size());
    for (std::size_t i = 0; i < count; ++i) {
        children[i].rebindSubtree(context, controller, allocator, *element.layerList[i], shown, this->modelMatrix);
    }
    initialiseRasterMatrix();
    if (shown) {
        initialiseTextures(context);
        initialiseContent(context, controller);
        this->set(NodeFlag::changed);
    }
    // The decision waits until content, matrices and textures are renewed, because the attachment
    // judges the node as it is now. One that still fits is reshaped; otherwise the allocator
    // supplies a replacement.
    if (this->attachment && this->attachment->reusableFor(*this)) {
        this->attachment->reshapeDrawable(*this);
    } else {
        this->attachment = allocator(*this, Attachments::AttachmentOptions{.shown = shown});
    }
    // The pass above could only ask the attachment as it was before this rebind, so an include
    // computes its box again from the present one.
    if (this->attachment && isInclude()) {
        initialiseRasterMatrix();
    }
}

template <typename Backend>
void Node<Backend>::reshapeDrawable(Context& context, Controller& controller) {
    // The model matrix, the content binding and the children are left alone. The children's raster
    // matrices must already be up to date, because the union computed here reads them and does not
    // reshape them.
    this->compositing = initialiseCompositing(controller);
    initialiseRasterMatrix();
    initialiseTextures(context);
    initialiseContent(context, controller);
    this->set(NodeFlag::changed);
    if (this->attachment) {
        this->attachment->reshapeDrawable(*this);
        if (isInclude()) {
            initialiseRasterMatrix();
        }
    }
}

// ---- Queries --------------------------------------------------------------

template <typename Backend>
NodeList<Node<Backend>> const& Node<Backend>::examinedChildren() const {
    // An in-place root puts its own children in the place of this node's, so flattens() and
    // reachAt() look at what it holds; rasterAt() walks the node's own list instead.
    if (this->attachment) {
        if (Node const* root = this->attachment->inPlaceRoot()) {
            return root->children;
        }
    }
    return children;
}

template <typename Backend>
bool Node<Backend>::passedOver() const {
    if (!this->compositing.visible || negligibleOpacity(this->compositing.opacity)) {
        return true;
    }
    if ((this->flags & skippedFlags) != 0) {
        return true;
    }
    // A pending attachment is a passing state, so the answer can change without any change to the
    // node's flags or compositing.
    return this->attachment && (this->attachment->error() || this->attachment->pending());
}

template <typename Backend>
bool Node<Backend>::flattens() const {
    Compositing const& c = this->compositing;
    // A single departure from the defaults is enough to answer no, an opacity of 0.99 included.
    // Because the whole condition is negated, a NaN opacity or sharpness also answers no.
    if (!(c.alpha == Enum::AlphaCompositing::AboveOver && c.color == Enum::ColorCompositing::Default && !c.legacy &&
          c.opacity >= 1.0f && c.sharpness <= 0.0f)) {
        return false;
    }
    for (Node const& child : examinedChildren()) {
        // Skipped children cannot prevent flattening, whatever their kind or blending.
        if (child.passedOver()) {
            continue;
        }
        if (child.kind() == 11) {
            return false;
        }
        Compositing const& cc = child.compositing;
        // Only a child with output form 2 and a non-zero content form is held to the default
        // blending; for others the modes do not affect the answer.
        if (cc.outputForm == 2 && cc.contentForm != 0 &&
            !(cc.alpha == Enum::AlphaCompositing::AboveOver && cc.color == Enum::ColorCompositing::Default &&
              !cc.legacy)) {
            return false;
        }
    }
    return true;
}

template <typename Backend>
RasterRect Node<Backend>::rasterAt(double scale) const {
    // Follows the same order of sources as initialiseRasterMatrix(), but works out the boxes
    // afresh at the given scale from the leaves up. It neither reads the kept union nor stores
    // anything, so it can be asked for any scale without disturbing the node.
    std::optional<RasterRect> united;
    for (Node const& child : children) {
        // Left out for the same reason as in unionPart(): a group without content must not stretch
        // the box.
        if (child.isEmptyGroup()) {
            continue;
        }
        RasterRect const rect = child.rasterAt(scale);
        united = united ? Detail::unite(*united, rect) : rect;
    }
    if (united) {
        return *united;
    }
    if (this->attachment) {
        if (std::optional<RasterRect> const bounds = this->attachment->contentBoundsAt(scale)) {
            return *bounds;
        }
    }
    return this->modelRasterAt(scale);
}

template <typename Backend>
Math::int2 Node<Backend>::reachAt(double scale) const {
    // The result is the larger margin per axis over the whole examined subtree, not a sum: an own
    // margin of (4, 1) and a child's (2, 6) give (4, 6). With no material reach anywhere it stays
    // (0, 0).
    Math::int2 reach{};
    if (this->attachment) {
        if (std::optional<Attachments::MaterialReach> const material =
                this->attachment->materialReach(*this, scale)) {
            reach = material->margin;
        }
    }
    for (Node const& child : examinedChildren()) {
        if (child.passedOver()) {
            continue;
        }
        Math::int2 const childReach = child.reachAt(scale);
        reach[0] = std::max(reach[0], childReach[0]);
        reach[1] = std::max(reach[1], childReach[1]);
    }
    return reach;
}

// The member templates are defined in this source file, so other sources can link only against the
// backends instantiated here; a further backend needs both of these instantiations.
template class Node<Foundation::GPU::DefaultBackend>;
template void Detail::makeDeferredTextures(Node<Foundation::GPU::DefaultBackend>&,
                                           Renderer::Context<Foundation::GPU::DefaultBackend>&);

} // namespace TarvoCore::Graphics::Document::Nodes
