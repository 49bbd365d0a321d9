/*
 * Decides which attachment a page node gets and gathers what that attachment needs from the
 * document controller. The allocator first filters by content kind, then visits the content:
 * vector groups get a material attachment, document includes a nested scene, and image includes a
 * texture. Include settings combine evaluated constants with an environment whose chain lists the
 * documents above. sceneEnvironment supplies that chain and starts it with the controller's own
 * document when it is empty.
 */
#include "TarvoCore/graphics/document/controller/AttachmentAllocator.hpp"

#include "TarvoCore/graphics/document/controller/ConstantOverrides.hpp"
#include "TarvoCore/graphics/document/include/IncludeURI.hpp"
#include "TarvoCore/graphics/document/nodes/AttachmentImageInclude.hpp"
#include "TarvoCore/graphics/document/nodes/AttachmentMaterial.hpp"
#include "TarvoCore/graphics/document/nodes/AttachmentTarvoInclude.hpp"

#include <utility>

namespace TarvoCore::Graphics::Document {

namespace Detail {

// ---- Include images ---------------------------------------------------------------

template <typename Backend>
IncludeImage<Backend> includeImageFor(DocumentController<Backend>& controller, const Locator::URI& uri) {
    // With a non-empty include chain the texture comes from the pool, and loading is reported as
    // false without consulting the records.
    if (!controller.includeChain.empty()) {
        return {controller.pooledIncludeImageTexture(uri), false};
    }
    // The texture is requested before the record is looked up, so the flag reflects the state
    // after the request. Records are found by the canonical form of the resolved URI, not by the
    // URI as written in the layer.
    IncludeImage<Backend> image{controller.includeImageTexture(uri), false};
    const auto record =
        controller.includeImageRecords.find(canonicalIncludeURI(controller.resolvedIncludeURI(uri)));
    // No record counts as not loading.
    image.loading = record != controller.includeImageRecords.end() && record->second.loading;
    return image;
}

// ---- Include settings -------------------------------------------------------------

template <typename Backend>
ConstantList includeConstantsFor(const DocumentController<Backend>& controller, Hash::Key layerKey,
                                 const ConstantList& own) {
    const auto evaluated = controller.evaluatedOverrides.find(layerKey);
    // Evaluated constants are used only while sameConstants accepts them against the layer's own
    // list; otherwise the own list is returned as it is.
    if (evaluated != controller.evaluatedOverrides.end() && sameConstants(evaluated->second, own)) {
        return evaluated->second;
    }
    return own;
}

// ---- The visitor ------------------------------------------------------------------------

// Whether the content is of a kind the visitor may give an attachment, or
// valueless.
template <typename Backend, typename Content>
[[nodiscard]] bool getsAttachment(const Content& content) noexcept {
    // This list must keep up with the visitor: an overload that makes an attachment for a further
    // kind is not reached until that kind is named here.
    return content.valueless_by_exception() ||
           std::holds_alternative<Nodes::NodeContent<Backend, Data::PageVectorGroup>>(content) ||
           std::holds_alternative<Nodes::NodeContent<Backend, Data::PageTarvoInclude>>(content) ||
           std::holds_alternative<Nodes::NodeContent<Backend, Data::PageImageInclude>>(content);
}


template <typename Backend>
auto AttachmentAllocatorVisitor<Backend>::operator()(Content<Data::PageVectorGroup>& content) const -> Result {
    // A material key that leads to no path, no node or a node of another kind ends in a null
    // material, and the group then gets no attachment.
    const Locator::IndexPath path = controller.keyIndex.materialPathOf(controller.document, content.content->materialKey);
    Node* materialNode = path.empty() ? nullptr : controller.materialTree.nodeAt(path);
    const Data::Material* material = materialNode == nullptr ? nullptr : materialNode->template layer<Data::Material>();
    if (material == nullptr) {
        return nullptr;
    }
    // The callback outlives the visitor, which is a local of the allocator call, so it captures
    // the controller's address instead of this. The controller must therefore outlive the
    // callback.
    DocumentController<Backend>* owner = &controller;
    auto imageTexture = [owner](Hash::Key key) { return owner->imageTextureForKey(key); };
    if (!controller.sharesMaterialCopies) {
        // The attachment keeps its own copy of what it reads.
        return std::make_unique<Attachments::AttachmentMaterial<Backend>>(
            context.weak(), solverController.weak(), *material, std::move(imageTexture), node, upload);
    }
    // Copies are held per material address, and the reference lets the assignment below fill the
    // entry itself. Two groups with the same material thus share one copy, which is reused for as
    // long as its entry stays.
    std::shared_ptr<const Data::Material>& shared = controller.materialCopies[material];
    if (!shared) {
        shared = std::make_shared<const Data::Material>(*material);
    }
    return std::make_unique<Attachments::AttachmentMaterial<Backend>>(
        context.weak(), solverController.weak(), shared, std::move(imageTexture), node, upload);
}

template <typename Backend>
auto AttachmentAllocatorVisitor<Backend>::operator()(Content<Data::PageTarvoInclude>& content) const -> Result {
    // Without include scenes there is nothing to build a nested document with, so the node gets no
    // attachment.
    if (!controller.includeScenes) {
        return nullptr;
    }
    const Data::PageTarvoInclude& include = *content.content;
    const SceneEnvironment<Backend> environment = controller.sceneEnvironment();
    // The constants start empty because the path decides below which list is filled in.
    Data::PageTarvoInclude settings{.key = include.key,
                                    .path = include.path,
                                    .constantList = {},
                                    .imageFit = include.imageFit,
                                    .guideVisibility = include.guideVisibility,
                                    .pageKey = include.pageKey};
    Locator::URI canonical;
    std::vector<Locator::URI> chain;
    if (!include.path.empty()) {
        canonical = canonicalIncludeURI(controller.resolvedIncludeURI(include.path));
        chain = environment.chain;
        // The chain is the one from the environment plus this include: from document A, an include
        // of B gets A, B. The URI is copied here because canonical itself is moved into the
        // attachment afterwards.
        chain.push_back(canonical);
        // The evaluated overrides are looked up by the key of the layer node, not by the key of
        // the include content.
        settings.constantList = includeConstantsFor(controller, node.key(), include.constantList);
    } else {
        // An include without a path keeps its constants as written, and its canonical URI and
        // chain stay empty.
        settings.constantList = include.constantList;
    }
    return std::make_unique<Attachments::AttachmentTarvoInclude<Backend>>(
        controller.includeScenes, environment, settings, std::move(canonical), std::move(chain),
        node);
}

template <typename Backend>
auto AttachmentAllocatorVisitor<Backend>::operator()(Content<Data::PageImageInclude>& content) const -> Result {
    const Locator::URI& uri = content.content->path;
    // An empty path still gets an attachment, made with this default image and no texture request.
    IncludeImage<Backend> image;
    if (!uri.empty()) {
        image = includeImageFor(controller, uri);
    }
    return std::make_unique<Attachments::AttachmentImageInclude<Backend>>(uri, std::move(image.texture),
                                                                          image.loading);
}

// The returned allocator holds only the controller's address, so it must not be called once the
// controller is gone or has moved.
template <typename Backend>
Attachments::AttachmentAllocator<Backend> pageAttachmentAllocator(DocumentController<Backend>& controller) {
    DocumentController<Backend>* owner = &controller;
    return [owner](Nodes::Node<Backend>& node, const Attachments::AttachmentOptions& options)
               -> typename AttachmentAllocatorVisitor<Backend>::Result {
        // Most nodes are of kinds that get none: they are answered before a
        // visitor is made (a valueless content still goes to the visit,
        // which throws).
        if (!getsAttachment<Backend>(node.content)) {
            return nullptr;
        }
        const AttachmentAllocatorVisitor<Backend> visitor{owner->context, owner->solverController, *owner, node,
                                                          options.shown};
        return std::visit(visitor, node.content);
    };
}

} // namespace Detail

// ---- Scene environment --------------------------------------------------------------

template <typename Backend>
SceneEnvironment<Backend> DocumentController<Backend>::sceneEnvironment() const {
    SceneEnvironment<Backend> environment{context, solverController, includeImageLoader, includeChain,
                                          includeChainKeys, includeDepth};
    // Only a controller with a document URI and no chain yet starts one; an inherited chain is
    // passed on unchanged. Without this first entry, the chain of an include would not contain the
    // document it sits in.
    if (!documentURI.empty() && environment.chain.empty()) {
        environment.chain.push_back(canonicalIncludeURI(documentURI));
        // Leaves exactly one key, 0, to go with the single chain entry, whatever the list held
        // before.
        environment.keys.assign(1, 0);
    }
    return environment;
}

using DefaultBackend = Foundation::GPU::DefaultBackend;
// The templates are defined in this source file, so other sources can link only against the
// instantiations named here; a further backend needs its own set.
template struct Detail::AttachmentAllocatorVisitor<DefaultBackend>;
template Attachments::AttachmentAllocator<DefaultBackend>
Detail::pageAttachmentAllocator<DefaultBackend>(DocumentController<DefaultBackend>&);
template SceneEnvironment<DefaultBackend> DocumentController<DefaultBackend>::sceneEnvironment() const;

} // namespace TarvoCore::Graphics::Document
