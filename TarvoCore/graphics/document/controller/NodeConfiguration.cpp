// The temporary node configurations of the layer queries: colour queries
// and gradient queries.

#include "TarvoCore/graphics/document/controller/DocumentController.hpp"

#include <memory>
#include <utility>

namespace TarvoCore::Graphics::Document {

// Shows the layers and, if asked, makes them opaque. The list returned holds the undo items of
// both steps, so a caller has one list to run to get the tree back.
template <typename Backend>
Nodes::NodeUndoList<Backend> DocumentController<Backend>::configureNodesAt(Tree& tree, const IndexPathList& paths,
                                                                           const ColorForLayersOptions& options) {
    Nodes::NodeUndoList<Backend> undoList = configureNodeVisibilityAt(tree, paths, true);
    if (options.forceOpaque) {
        Nodes::NodeUndoList<Backend> opacity = configureNodeOpacityAt(tree, paths, 1.0f);
        undoList.insert(undoList.end(), std::make_move_iterator(opacity.begin()),
                        std::make_move_iterator(opacity.end()));
    }
    return undoList;
}

template <typename Backend>
Nodes::NodeUndoList<Backend>
DocumentController<Backend>::configureNodesAt(Tree& tree, const IndexPathList& paths,
                                              const GradientForMaterialLayersOptions& options) {
    // Both kinds of gradient content count. The same test, negated, selects the layers to hide, so
    // no node lands in both lists.
    const auto isGradient = [](const Node& node) {
        return node.template contentAs<Data::MaterialGradientGenerator>() != nullptr ||
               node.template contentAs<Data::MaterialGradientMapFilter>() != nullptr;
    };
    const IndexPathList found = findNodesAt(tree, paths, [&](const Node& node) { return FindResult{isGradient(node)}; });
    // The other layers under the paths are hidden: taken one by one, so that
    // hiding a material does not reach the gradient layers inside it.
    const IndexPathList others = findNodesAt(tree, paths, [&](const Node& node) {
        // Nodes without a material layer are in neither list and keep their state.
        return FindResult{!isGradient(node) && node.template layer<Data::MaterialLayer>() != nullptr};
    });
    Nodes::NodeUndoList<Backend> undoList;
    const auto append = [&undoList](Nodes::NodeUndoList<Backend>&& items) {
        undoList.insert(undoList.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
    };
    append(configureNodeVisibilityAt(tree, found, true));
    append(configureNodeVisibilityAt(tree, others, false));
    append(configureNodeBlendingAt(tree, found));
    if (options.forceOpaque) {
        // Only the gradient layers need this, as the other material layers found have just been
        // hidden.
        append(configureNodeOpacityAt(tree, found, 1.0f));
    }
    for (const IndexPath& path : found) {
        Node* node = tree.nodeAt(path);
        Data::MaterialLayer* layer = node == nullptr ? nullptr : node->template layer<Data::MaterialLayer>();
        // Such a node keeps the settings made above, whose undo items are already in the list.
        if (layer == nullptr) {
            continue;
        }
        struct LayerParts {
            Data::LayerMasking masking;
            Data::LayerTransform transform;
        };
        // Masking and transform are swapped for defaults, so the gradient is drawn without the
        // layer's own mask and placement. The old values move into shared storage that the undo
        // item keeps alive after this loop ends.
        auto layerParts = std::make_shared<LayerParts>(
            LayerParts{std::exchange(layer->masking, Data::LayerMasking{}),
                       std::exchange(layer->transform, Data::LayerTransform{})});
        undoList.push_back({path, [layerParts](Node& restored) {
                                // Works on the node handed in and looks its layer up again, so no
                                // pointer into the tree is held between the change and the undo.
                                // The values are copied out, not moved, so running the item again
                                // restores the same ones.
                                if (auto* r = restored.template layer<Data::MaterialLayer>()) {
                                    r->masking = layerParts->masking;
                                    r->transform = layerParts->transform;
                                }
                            }});
        // Stays null for a gradient map, which is what the undo item below tests before it writes.
        std::shared_ptr<Data::ImageTransform> generatorTransform;
        if (auto* generator = node->template contentAs<Data::MaterialGradientGenerator>()) {
            // A generator has a second transform inside its content, apart from the layer's; both
            // must be reset and both restored.
            generatorTransform =
                std::make_shared<Data::ImageTransform>(std::exchange(generator->transform, Data::ImageTransform{}));
        }
        // A gradient map has no transform of its own: its second item restores nothing.
        undoList.push_back({path, [generatorTransform](Node& restored) {
                                auto* generator = restored.template contentAs<Data::MaterialGradientGenerator>();
                                if (generator != nullptr && generatorTransform) {
                                    generator->transform = *generatorTransform;
                                }
                            }});
    }
    return undoList;
}

using DefaultController = DocumentController<Foundation::GPU::DefaultBackend>;
// The bodies stand in this source file, so each overload is instantiated here for the default
// backend.
template Nodes::NodeUndoList<Foundation::GPU::DefaultBackend>
DefaultController::configureNodesAt(Tree&, const IndexPathList&, const ColorForLayersOptions&);
template Nodes::NodeUndoList<Foundation::GPU::DefaultBackend>
DefaultController::configureNodesAt(Tree&, const IndexPathList&, const GradientForMaterialLayersOptions&);

} // namespace TarvoCore::Graphics::Document
