// A render node: the GPU-side mirror of one page, page layer, material or
// material layer, with its children in document order.
//
//   using Node = Nodes::Node<Backend>;
//   Node page(*context, *solvers, Attachments::defaultAttachmentAllocator<Backend>(), document.pageList[0].get(),
//             /*shown*/ true, Math::double4x4::identity());
//   page.children[0].kind()                       // 10 + the layer's content index
//   page.children[0].contentAs<Data::PageGroup>() // the group record, or null for other kinds
//   page.rasterAt(2.0)                            // integer box at raster scale 2
//   if (node.canRebind(changedLayer, shown)) node.rebindSubtree(...);
//
// Construction runs, in order: defaults; the content from the element;
// initialiseFlags (then `shown`); the kind's compositing; initialiseModelMatrix
// (local × parent); one child per child element; initialiseRasterMatrix (a
// parent's box is the union of its children's); when shown, initialiseTextures
// and initialiseContent; the attachment from the allocator; for includes with
// an attachment, initialiseRasterMatrix again.
//
// Nodes are movable, not copyable; a moved-from node has no children, no
// attachment and no textures. Destruction releases the children (last
// first), the content, the attachment and then the textures.
//
// Failure contract: a valueless content variant throws
// std::bad_variant_access and an empty allocator std::bad_function_call, out
// of the constructor, with the partly built node released. Texture failures
// are reported by the textureFailed bit, never thrown. Everything runs on the
// thread that owns the tree; nothing locks.
#pragma once

#include "TarvoCore/data/SolverController.hpp"
#include "TarvoCore/graphics/document/nodes/Attachment.hpp"
#include "TarvoCore/graphics/document/nodes/ChildBoxUnion.hpp"
#include "TarvoCore/graphics/document/nodes/NodeContent.hpp"
#include "TarvoCore/graphics/document/nodes/NodeData.hpp"
#include "TarvoCore/graphics/document/nodes/NodeList.hpp"
#include "TarvoCore/graphics/document/nodes/MaterialPreviewLayout.hpp"
#include "TarvoCore/graphics/document/nodes/RasterTarget.hpp"
#include "TarvoCore/graphics/renderer/Context.hpp"
#include "TarvoCore/graphics/renderer/Dispatcher.hpp"
#include "TarvoCore/graphics/renderer/MaterialFieldBatch.hpp"
#include "TarvoCore/gpu/DefaultBackend.hpp"
#include "TarvoCore/shader/ShapeRecords.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace TarvoCore::Graphics::Document::Nodes {

namespace Hash = TarvoCore::Foundation::Hash;

template <typename Backend>
class Node : public NodeData<Backend> {
public:
    using Context = Renderer::Context<Backend>;
    using Controller = Solver::SolverController;
    using Allocator = Attachments::AttachmentAllocator<Backend>;
    using Compositing = typename NodeData<Backend>::Compositing;
    using Target = typename Compositing::Target;
    using Matrix = Math::double4x4;
    using Pass = Renderer::RenderPass<Backend>;
    using Raster = RasterTarget<Backend>;
    // The GPU texture of a document image (material image generators).
    using ImageTextureFunction = std::function<typename Backend::Texture(Hash::Key)>;

    NodeContentVariant<Backend> content{};
    // Inserting or erasing a child moves no other node (see NodeList.hpp).
    NodeList<Node> children{};

    // A material colour generator kind with no elements; allocates nothing.
    Node() noexcept = default;
    Node(Context& context, Controller& controller, Allocator const& allocator, Data::MaterialLayer& element,
         bool shown, Matrix const& parent);
    Node(Context& context, Controller& controller, Allocator const& allocator, Data::Material& element, bool shown,
         Matrix const& parent);
    Node(Context& context, Controller& controller, Allocator const& allocator, Data::PageLayer& element, bool shown,
         Matrix const& parent);
    Node(Context& context, Controller& controller, Allocator const& allocator, Data::Page& element, bool shown,
         Matrix const& parent);

    Node(Node&& other) noexcept;
    Node& operator=(Node&& other) noexcept;
    Node(Node const&) = delete;
    Node& operator=(Node const&) = delete;
    ~Node();

    // ---- Initialise steps ------------------------------------------------

    // effect and guide by kind; emptyInclude for includes; changed.
    void initialiseFlags() noexcept;
    // modelMatrix := the layer's evaluated transform × parent (the parent
    // for materials and pages); changed.
    void initialiseModelMatrix(Controller& controller, Matrix const& parent);
    // The union of the children's boxes (empty groups left out), else the
    // attachment's content bounds, else the integer box of the unit cube
    // under modelMatrix; changed. The union is kept between calls and
    // follows the children's own boxes (see ChildBoxUnion.hpp); after any
    // other change of `children` than adoptChild the children are united
    // again.
    void initialiseRasterMatrix();
    // Takes children[index], just inserted, into the kept union, so that the
    // next box need not unite every child again.
    void adoptChild(std::size_t index);
    // Makes both textures at the raster size unless the size is unchanged;
    // sets textureFailed when they cannot be made; changed.
    void initialiseTextures(Context& context);

    // ---- Per-kind operations (visits of the content) ----------------------

    // The compositing record of the current content (see NodeCompositing.cpp).
    [[nodiscard]] Compositing initialiseCompositing(Controller& controller) const;
    // Evaluates the shape kinds' state (see NodeContentOperations.cpp).
    void initialiseContent(Context& context, Controller& controller);
    // Resets the shape kinds' state, releasing text and GPU buffers.
    void cleanupContent();
    // Points the content at a new element of the same kind, keeping the
    // state; std::bad_variant_access when the element's kind differs.
    void rebindContent(Data::PageLayer& element);
    void rebindContent(Data::Page& element);
    // The owner element's key and name (zero and empty without one).
    [[nodiscard]] Hash::Key key() const;
    [[nodiscard]] std::string name() const;

    // The kind index (the content's variant index).
    [[nodiscard]] std::size_t kind() const noexcept { return content.index(); }

    // The kind record when the node is of kind T, else null.
    template <typename T>
    [[nodiscard]] T* contentAs() noexcept {
        constexpr std::size_t index = kindIndex<T>;
        return content.index() == index ? std::get<index>(content).content : nullptr;
    }
    template <typename T>
    [[nodiscard]] T const* contentAs() const noexcept {
        constexpr std::size_t index = kindIndex<T>;
        return content.index() == index ? std::get<index>(content).content : nullptr;
    }

    // The owner element when T is the node's owner type (MaterialLayer,
    // Material, PageLayer or Page), else null.
    template <typename T>
    [[nodiscard]] T* layer() {
        return std::visit(
            []<typename C>(C& c) -> T* {
                if constexpr (std::is_same_v<typename C::Owner, T>) {
                    return c.layer;
                } else {
                    return nullptr;
                }
            },
            content);
    }
    template <typename T>
    [[nodiscard]] T const* layer() const {
        return const_cast<Node*>(this)->template layer<T>();
    }

    // ---- Drawing (see NodeDrawing.cpp) -------------------------------------

    // Direct drawing into the node's own textures. Unless forced, nothing
    // happens for an unchanged or passed-over node; otherwise the changed
    // bit is cleared and the content drawn into the dispatcher's Parent
    // Nodes pass (a node with children) or Leaf Nodes pass, followed by the
    // attachment's drawing and the mipmaps of mipmapped textures. Draws
    // nothing, and reports nothing, without textures.
    void draw(Context& context, Controller& controller, bool force, Renderer::Dispatcher<Backend>& dispatcher,
              ImageTextureFunction const& imageTexture, Renderer::MaterialPreviewLayout const& layout);
    // The preview of a material or material-layer node's material in its
    // colour texture, laid out as `layout` asks; called by draw.
    void drawMaterial(Context& context, Controller& controller, Pass& pass, ImageTextureFunction const& imageTexture,
                      Renderer::MaterialPreviewLayout const& layout);
    // One blit job per node texture of target MipmappedTexture2D that has
    // two or more levels.
    void generateMipmaps(Context& context, Controller& controller, Pass& pass);
    // Rectangle, superellipse, polygon or star: their record kind; else None.
    [[nodiscard]] RasterShapeKind rasterShapeKind() const noexcept;
    // True exactly for text shapes.
    [[nodiscard]] bool drawsRasterOnCPU() const noexcept { return kind() == 25; }
    // Draws the content into a region of any texture (the kinds with a body
    // add one job to the pass; every other kind does nothing).
    void drawRaster(Context& context, Controller& controller, Pass& pass, Raster const& target);
    // Render jobs of the kinds drawn through the mesh stage (paths); nothing
    // for the others.
    void encodeRasterDraws(Context& context, Controller& controller,
                           Renderer::RenderJobInserter<Backend> const& inserter, Raster const& target);
    // Paths: one render job "Draw Path Outline Seeds" drawing the outline
    // seeds of the open subpaths (all subpaths when the options' flag byte is
    // 1) over the raster region [origin, origin + size) at `scale`, landing
    // at the options' texture origin. Nothing for other kinds, without
    // subpaths, or for a size that is not positive. Never throws except for
    // exhausted memory.
    void encodeOutlineSeeds(Context& context, Renderer::RenderJobInserter<Backend> const& inserter, Math::int2 origin,
                            Math::int2 size, double scale, Renderer::OutlineSeedOptions<Backend> const& options) const;
    // A path's geometry hash; 0 for every other kind.
    [[nodiscard]] std::uint64_t rasterHash() const noexcept;
    // The segment records of a path's subpaths; 0 for every other kind.
    [[nodiscard]] std::uint64_t rasterSegmentCount() const noexcept;

    // ---- Analytic shapes and outline corners (see NodeAnalyticShapes.cpp)

    // The record kind of a shape with a full pie; None otherwise.
    [[nodiscard]] RasterShapeKind analyticShapeKind() const noexcept;
    // The record bytes (400, 240 or 320) for a placement of the unit square
    // in target pixels and a raster scale; empty for other kinds.
    [[nodiscard]] std::vector<std::byte> analyticShapeParameters(Matrix const& placement, double scale) const;
    // Appends the sharp corners of the outline (target pixels) for material
    // corner effects; nothing for kinds without an outline.
    void appendOutlineCorners(Matrix const& placement, double scale, std::vector<Shader::MaterialCorner>& corners) const;

    // ---- Rebinding and reshaping ---------------------------------------

    // True when `shown` equals the node's bit, the layer would make the
    // node's kind, and the child counts match all the way down.
    [[nodiscard]] bool canRebind(Data::PageLayer const& element, bool shown) const;
    // Keeps the nodes (and their GPU state) for the changed layer; call only
    // after canRebind answered true.
    void rebindSubtree(Context& context, Controller& controller, Allocator const& allocator, Data::PageLayer& element,
                       bool shown, Matrix const& parent);
    // After a change of the element or of modelMatrix: compositing, raster
    // box, textures, content and attachment again.
    void reshapeDrawable(Context& context, Controller& controller);

    // ---- Queries -------------------------------------------------------

    [[nodiscard]] bool isGroup() const noexcept { return kind() >= 10 && kind() <= 12; }
    [[nodiscard]] bool isGuide() const noexcept { return kind() >= 13 && kind() <= 15; }
    [[nodiscard]] bool isLight() const noexcept { return kind() >= 18 && kind() <= 20; }
    // A group without children (left out of raster unions).
    [[nodiscard]] bool isEmptyGroup() const noexcept { return isGroup() && children.empty(); }

    // Whether the node can be drawn straight into its parent without a layer
    // of its own.
    [[nodiscard]] bool flattens() const;
    // Whether walks pass over the node like a hidden one (not visible,
    // opacity negligible, textureFailed, emptyInclude, effect, guide, or an
    // attachment in error or pending).
    [[nodiscard]] bool passedOver() const;
    // The integer raster box at a raster scale.
    [[nodiscard]] RasterRect rasterAt(double scale) const;
    // The pixels by which drawn content may spread beyond the box.
    [[nodiscard]] Math::int2 reachAt(double scale) const;

    // Pushes group transforms down to the leaves (see
    // NodeTransformFlattening.cpp); returns the accumulated matrix for the
    // children.
    Matrix flattenTransform(Controller& controller, Matrix const& reference, Matrix const& accumulated);

private:
    template <typename Element>
    void construct(Context& context, Controller& controller, Allocator const& allocator, Element& element,
                   bool shown, Matrix const& parent);
    // The children that flattens and reachAt examine: the attachment's
    // in-place root's when it has one, else the node's own.
    [[nodiscard]] NodeList<Node> const& examinedChildren() const;
    [[nodiscard]] bool isInclude() const noexcept { return kind() == 16 || kind() == 17; }
    // Leaves the parent's union, drops the children's cell and destroys the
    // children, last first.
    void leaveAndDropChildren() noexcept;
    void release() noexcept;
    // The part this node gives to its parent's union: its box, or nothing
    // for an empty group.
    [[nodiscard]] std::optional<Detail::BoxCorners> unionPart() const noexcept;
    // Reports a new part to the parent's cell; leaving takes the part away.
    void reportUnionPart() noexcept;
    void leaveParentUnion() noexcept;
    // Children never move while listed, so a linked node that is moved has
    // been taken out of its parent's list by hand: it drops the parent's cell.
    void dropMovedLink() noexcept;

    // The cell of this node's children, and this node's link to its parent's.
    std::shared_ptr<Detail::ChildBoxCell> childBoxes_{};
    Detail::ChildBoxLink boxLink_{};
};

extern template class Node<Foundation::GPU::DefaultBackend>;

} // namespace TarvoCore::Graphics::Document::Nodes
