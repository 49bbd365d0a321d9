#pragma once
// What the interaction, selection, snapping and view controllers need of the
// canvas's document controller and of its render nodes.
//
//   template <typename Backend, typename DocumentController = DocumentControllerOf<Backend>>
//   class SnappingController { ... };
//   static_assert(DocumentControllerAccess<FakeDocumentController>);   // in tests
//
// The controllers are templates over the GPU backend and over the document
// controller type, which defaults to the canvas's own
// `Document::DocumentController<Backend>`; tests give a small stand-in with
// the same members. The members read are named by the concepts below: the
// document and its key index, the page node tree, the shown pages and the
// few operations the controllers call. A node is read through its child
// list, compositing (visibility and opacity), model and raster matrices, its
// page layer (null for a page) and `isGroup`.

#include "TarvoCore/data/Document.hpp"
#include "TarvoCore/data/DocumentKeyIndex.hpp"
#include "TarvoCore/foundation/HashKey.hpp"
#include "TarvoCore/foundation/IndexPath.hpp"
#include "TarvoCore/math/Matrix.hpp"

#include <concepts>
#include <cstddef>
#include <iterator>
#include <optional>
#include <unordered_set>

namespace TarvoCore::Graphics::Document {
template <typename Backend>
class DocumentController;
} // namespace TarvoCore::Graphics::Document

namespace TarvoCore::Graphics::Interaction {

template <typename Backend>
using DocumentControllerOf = Document::DocumentController<Backend>;

// A render node as the interaction code reads it.
template <typename Node>
concept RenderNodeAccess = requires(const Node& node) {
    { node.children.size() } -> std::convertible_to<std::size_t>;
    { node.compositing.visible } -> std::convertible_to<bool>;
    { node.compositing.opacity } -> std::convertible_to<float>;
    { node.modelMatrix } -> std::convertible_to<Foundation::Math::Matrix::matrix<double, 4, 4>>;
    { node.rasterMatrix } -> std::convertible_to<Foundation::Math::Matrix::matrix<double, 4, 4>>;
    { node.template layer<Data::PageLayer>() } -> std::convertible_to<const Data::PageLayer*>;
    { node.isGroup() } -> std::convertible_to<bool>;
};

// The document controller as the interaction code reads it.
template <typename Controller>
concept DocumentControllerAccess = requires(Controller& controller, const Foundation::Locator::IndexPath& path,
                                            const std::unordered_set<Foundation::Hash::Key>& keys) {
    { controller.document } -> std::convertible_to<const Data::Document&>;
    { controller.keyIndex.pagePathOf(controller.document, Foundation::Hash::Key{}) };
    { controller.shownPagePaths } -> std::convertible_to<const Foundation::Locator::IndexPathList&>;
    { *std::begin(controller.pageTree.roots) };
    { controller.pageParentKeyAt(path) } -> std::convertible_to<Foundation::Hash::Key>;
    { controller.activePageLayerPathsForKeys(keys) } -> std::convertible_to<Foundation::Locator::IndexPathList>;
    { controller.clearMovingPageLayers() };
};

// The node at a page-layer path of the page tree (the first index picks the
// page node, each further index a child), or null when the path is empty or
// an index lies outside its list.
template <typename Controller>
[[nodiscard]] auto nodeAt(const Controller& controller, const Foundation::Locator::IndexPath& path) noexcept
    -> decltype(&*std::begin(controller.pageTree.roots)) {
    using NodePointer = decltype(&*std::begin(controller.pageTree.roots));
    if (path.empty() || path.front() >= controller.pageTree.roots.size()) {
        return NodePointer{};
    }
    NodePointer node = &controller.pageTree.roots[path.front()];
    for (std::size_t i = 1; i < path.size(); ++i) {
        if (path[i] >= node->children.size()) {
            return NodePointer{};
        }
        node = &node->children[path[i]];
    }
    return node;
}

} // namespace TarvoCore::Graphics::Interaction
