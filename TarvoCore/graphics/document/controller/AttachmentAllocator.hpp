#pragma once
// The attachments of the page tree's nodes, by content kind: a vector group
// gets its material compiled, a document include its scene from the pool, an
// image include its texture; every other kind gets none.
//
//   controller.pageTree.attachmentAllocator = Detail::pageAttachmentAllocator(controller);
//   // called by the nodes: allocator(node, {.shown = true})
//
// A vector group whose material key names no material node gets no
// attachment; a document include gets none while the controller has no
// scene pool; a document include without a path is handed an empty URI.
//
// Failure contract: a valueless content variant throws
// std::bad_variant_access; otherwise only what the attachments throw
// (exhausted memory).

#include "TarvoCore/graphics/document/controller/DocumentController.hpp"
#include "TarvoCore/graphics/document/nodes/Attachment.hpp"
#include "TarvoCore/graphics/document/nodes/NodeContent.hpp"

#include <memory>
#include <optional>

namespace TarvoCore::Graphics::Document::Detail {

// What an image include is shown with: the pooled texture (may be null or
// hold no texture) and whether its image is still being loaded.
template <typename Backend>
struct IncludeImage {
    std::shared_ptr<const typename Backend::Texture> texture{};
    bool loading = false;
};

template <typename Backend>
struct AttachmentAllocatorVisitor {
    using Node = Nodes::Node<Backend>;
    using Result = std::unique_ptr<Attachments::Attachment<Backend>>;
    template <typename Kind>
    using Content = Nodes::NodeContent<Backend, Kind>;

    Foundation::Memory::WeakPtr<Renderer::Context<Backend>> context;
    Foundation::Memory::WeakPtr<Solver::SolverController> solverController;
    DocumentController<Backend>& controller;
    Node& node;
    // Compile and upload at once (the node is shown), else only compile.
    bool upload = false;

    [[nodiscard]] Result operator()(Content<Data::PageVectorGroup>& content) const;
    [[nodiscard]] Result operator()(Content<Data::PageTarvoInclude>& content) const;
    [[nodiscard]] Result operator()(Content<Data::PageImageInclude>& content) const;
    template <typename Other>
    [[nodiscard]] Result operator()(Other&) const {
        return nullptr;
    }
};

// The texture an image include of the URI (as the layer names it) is shown
// with, by the controller's place: pooled inside included documents, the
// controller's own include-image records at top level.
template <typename Backend>
[[nodiscard]] IncludeImage<Backend> includeImageFor(DocumentController<Backend>& controller, const Locator::URI& uri);

// The override constants an include layer's scene is acquired with: the
// evaluated ones when they line up with the layer's own list, else the
// layer's own.
template <typename Backend>
[[nodiscard]] ConstantList includeConstantsFor(const DocumentController<Backend>& controller, Hash::Key layerKey,
                                               const ConstantList& own);

// The allocator that applies the visitor; it refers to the controller.
template <typename Backend>
[[nodiscard]] Attachments::AttachmentAllocator<Backend> pageAttachmentAllocator(DocumentController<Backend>& controller);

} // namespace TarvoCore::Graphics::Document::Detail
