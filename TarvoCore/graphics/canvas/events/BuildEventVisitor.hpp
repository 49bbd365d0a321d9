#pragma once
// The answerer of one layer query: turns the query event into the document
// controller's read-back of the layers, encoded into the query's own
// dispatcher; the answer reaches the query's completion from the command
// buffer's completion handler once the frame has committed the dispatcher.
//
//   Renderer::Dispatcher<Backend> dispatcher(queue.makeCommandBuffer({"Draw Assets 0", true, 0}));
//   BuildEventVisitor<Backend> visitor(documentController, dispatcher);
//   std::visit(visitor, query);
//   dispatcher.commit();                       // then wait for the command buffer
//
// By-key queries map their keys through the document's key index: keys the
// document lacks are dropped without a report, a key asked twice is
// answered twice, and the answer lists the keys found (answer i belongs to
// found key i); with no key found the completion still receives empty lists.
// A found material key whose node the tree lacks (it could not be built)
// keeps its place with a (0, 0, 0, 0) colour or a blank image of the
// query's size, so the answer never holds fewer entries than keys.
// Read-backs the document controller does not offer yet answer empty lists
// at once. An empty completion is passed on as it is.
//
// Failure contract: whatever the controller's read-back throws. One thread
// (the canvas queue); the controller must not be touched between the commit
// and the end of the command buffer.

#include "TarvoCore/graphics/canvas/events/ControllerAccess.hpp"
#include "TarvoCore/graphics/canvas/events/Event.hpp"
#include "TarvoCore/graphics/document/controller/DocumentController.hpp"
#include "TarvoCore/graphics/renderer/Dispatcher.hpp"

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace TarvoCore::Graphics::Canvas::Events {

// The keys found and their paths, in the order of `keys`.
struct FoundKeysAndPaths {
    Keys keys{};
    IndexPathList paths{};
};

// Walks `keys` in order and keeps each key the map holds, with its path.
[[nodiscard]] FoundKeysAndPaths foundKeysAndPaths(const Keys& keys,
                                                  const std::unordered_map<Key, IndexPath>& pathsByKey);

// An unkeyed answer that calls `completion` with the found keys first.
// With `drawn` (one flag per key) the answers fill the places of the drawn
// keys in order, and every other place, or a place the answers run short
// of, gets a (0, 0, 0, 0) colour or a blank float RGBA image of `blankSize`
// (each side trunc(max(1, side))); without it the answers pass unchanged.
[[nodiscard]] ColorsCompletion keyedColors(Keys keys, KeyedColorsCompletion completion,
                                           std::vector<bool> drawn = {});
[[nodiscard]] ImagesCompletion keyedImages(Keys keys, KeyedImagesCompletion completion,
                                           std::vector<bool> drawn = {},
                                           Foundation::Math::Vector::vec<double, 2> blankSize = {1.0, 1.0});

template <typename Backend, typename DocumentController = Document::DocumentController<Backend>>
class BuildEventVisitor {
public:
    using Dispatcher = Renderer::Dispatcher<Backend>;

    BuildEventVisitor(std::shared_ptr<DocumentController> documentController, Dispatcher& dispatcher) noexcept
        : documentController(std::move(documentController)), dispatcher(dispatcher) {}

    void operator()(ColorForMaterialLayersEvent& event) {
        Detail::colorsOfMaterialLayers(*documentController, event.indexPaths, event.options, event.completion,
                                       dispatcher);
    }
    void operator()(GradientForMaterialLayersEvent& event) {
        Detail::gradientsOfMaterialLayers(*documentController, event.indexPaths, event.options, event.completion,
                                          dispatcher);
    }
    void operator()(ImageForMaterialLayersEvent& event) {
        Detail::imagesOfMaterialLayers(*documentController, event.indexPaths, event.options, event.completion,
                                       dispatcher);
    }
    void operator()(ColorForPageLayersEvent& event) {
        Detail::colorsOfPageLayers(*documentController, event.indexPaths, event.options, event.completion,
                                   dispatcher);
    }
    void operator()(ImageForPageLayersEvent& event) {
        Detail::placedImagesOf(*documentController, event.indexPaths, event.options, event.completion, dispatcher);
    }
    void operator()(ColorForMaterialLayersByKeyEvent& event) {
        FoundKeysAndPaths found = materialLayersOfKeys(event.keys);
        std::vector<bool> drawn = materialNodesAt(found.paths);
        Detail::colorsOfMaterialLayers(
            *documentController, found.paths, event.options,
            keyedColors(std::move(found.keys), std::move(event.completion), std::move(drawn)), dispatcher);
    }
    void operator()(GradientForMaterialLayersByKeyEvent& event) {
        FoundKeysAndPaths found = materialLayersOfKeys(event.keys);
        std::vector<bool> drawn = materialNodesAt(found.paths);
        Detail::gradientsOfMaterialLayers(*documentController, found.paths, event.options,
                                          keyedImages(std::move(found.keys), std::move(event.completion),
                                                      std::move(drawn), event.options.size),
                                          dispatcher);
    }
    void operator()(ImageForMaterialLayersByKeyEvent& event) {
        FoundKeysAndPaths found = materialLayersOfKeys(event.keys);
        std::vector<bool> drawn = materialNodesAt(found.paths);
        Detail::imagesOfMaterialLayers(*documentController, found.paths, event.options,
                                       keyedImages(std::move(found.keys), std::move(event.completion),
                                                   std::move(drawn), event.options.size),
                                       dispatcher);
    }
    void operator()(ImageForPageLayersByKeyEvent& event) {
        FoundKeysAndPaths found = pageLayersOfKeys(event.keys);
        Detail::placedImagesOf(*documentController, found.paths, event.options,
                               withoutOrigins(keyedImages(std::move(found.keys), std::move(event.completion))),
                               dispatcher);
    }

    // The material and material-layer paths of the keys the document has.
    [[nodiscard]] FoundKeysAndPaths materialLayersOfKeys(const Keys& keys) const {
        auto& controller = *documentController;
        return foundKeysAndPaths(keys, controller.keyIndex.materialPathsOf(controller.document, keySet(keys)));
    }
    // The page and page-layer paths of the keys the document has.
    [[nodiscard]] FoundKeysAndPaths pageLayersOfKeys(const Keys& keys) const {
        auto& controller = *documentController;
        return foundKeysAndPaths(keys, controller.keyIndex.pagePathsOf(controller.document, keySet(keys)));
    }

    // Whether each path names a node of the material tree (the material
    // read-backs skip the others); empty for a controller without a tree.
    [[nodiscard]] std::vector<bool> materialNodesAt(const IndexPathList& paths) const {
        std::vector<bool> drawn;
        if constexpr (requires(DocumentController& controller) { controller.materialTree.nodeAt(paths.front()); }) {
            drawn.reserve(paths.size());
            for (const IndexPath& path : paths) {
                drawn.push_back(documentController->materialTree.nodeAt(path) != nullptr);
            }
        }
        return drawn;
    }

    std::shared_ptr<DocumentController> documentController;
    Dispatcher& dispatcher;

private:
    [[nodiscard]] static std::unordered_set<Key> keySet(const Keys& keys) { return {keys.begin(), keys.end()}; }
};

extern template class BuildEventVisitor<Foundation::GPU::DefaultBackend>;

} // namespace TarvoCore::Graphics::Canvas::Events
