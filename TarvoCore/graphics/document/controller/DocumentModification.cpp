// The modification edits of the document controller: page layers replaced or
// changed through their nodes, material layers changed in place, and the
// model-matrix edits built on them.

#include "TarvoCore/graphics/document/controller/DocumentController.hpp"

#include "TarvoCore/graphics/document/controller/ModelMatrix.hpp"
#include "TarvoCore/graphics/document/nodes/NodeTreeSequenceEdits.hpp"
#include "TarvoCore/math/Matrix.hpp"

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace TarvoCore::Graphics::Document {

namespace {

using Foundation::Locator::IndexPath;

// The node at the path with its parent (null for a root); null when the
// path is empty or leaves the tree.
template <typename Backend>
[[nodiscard]] Nodes::Node<Backend>* walk(Nodes::NodeList<Nodes::Node<Backend>>& roots, const IndexPath& path,
                                         Nodes::Node<Backend>*& parent) {
    parent = nullptr;
    Nodes::NodeList<Nodes::Node<Backend>>* level = &roots;
    Nodes::Node<Backend>* node = nullptr;
    for (std::size_t index : path) {
        if (index >= level->size()) {
            return nullptr;
        }
        parent = node;
        node = &(*level)[index];
        level = &node->children;
    }
    return node;
}

// The key of the page or page layer holding the page layer at the path, as
// pageParentKeyAt answers, found without making the parent's path.
[[nodiscard]] Hash::Key pageParentKeyOf(const Data::Document& document, const IndexPath& path) noexcept {
    if (path.size() < 2 || path[0] >= document.pageList.size() || !document.pageList[path[0]]) {
        return Hash::Key{};
    }
    const Data::Page& page = *document.pageList[path[0]];
    if (path.size() == 2) {
        return page.key;
    }
    const auto* list = &page.layerList;
    const Data::PageLayer* layer = nullptr;
    for (std::size_t level = 1; level + 1 < path.size(); ++level) {
        if (path[level] >= list->size()) {
            return Hash::Key{};
        }
        layer = (*list)[path[level]].get();
        if (layer == nullptr) {
            return Hash::Key{};
        }
        list = &layer->layerList;
    }
    return layer->key;
}

// The nodes from the root to the node at the path, as NodeTree::sequenceAt
// finds them, written into `sequence` (emptied when the path is empty or
// does not resolve).
template <typename Backend>
void sequenceInto(Nodes::NodeList<Nodes::Node<Backend>>& roots, const IndexPath& path,
                  std::vector<Nodes::Node<Backend>*>& sequence) {
    sequence.clear();
    sequence.reserve(path.size());
    Nodes::NodeList<Nodes::Node<Backend>>* level = &roots;
    for (const std::size_t index : path) {
        if (index >= level->size()) {
            sequence.clear();
            return;
        }
        Nodes::Node<Backend>& node = (*level)[index];
        sequence.push_back(&node);
        level = &node.children;
    }
}

// The storage of a node sequence, kept one a thread between edits so that
// the edits of a drag allocate none. An edit takes it for its length and
// gives it back; an edit that starts while another holds it (from a
// handler) uses storage of its own.
template <typename Backend>
class HeldSequence {
public:
    HeldSequence() noexcept : sequence(std::exchange(spare(), {})) {}
    HeldSequence(const HeldSequence&) = delete;
    HeldSequence& operator=(const HeldSequence&) = delete;
    ~HeldSequence() {
        if (spare().capacity() < sequence.capacity()) {
            sequence.clear();
            spare() = std::move(sequence);
        }
    }

    std::vector<Nodes::Node<Backend>*> sequence;

private:
    [[nodiscard]] static std::vector<Nodes::Node<Backend>*>& spare() noexcept {
        thread_local std::vector<Nodes::Node<Backend>*> kept;
        return kept;
    }
};

// Nodes cannot be rebuilt without both; refusing before anything changes
// keeps the document and its nodes in step.
template <typename Backend>
void requireNodeBuilders(const Foundation::Memory::WeakPtr<Renderer::Context<Backend>>& context,
                         const Foundation::Memory::WeakPtr<Solver::SolverController>& solvers) {
    if (context.expired() || solvers.expired()) {
        throw std::bad_weak_ptr();
    }
}

} // namespace

// ---- Page layers ------------------------------------------------------------------

template <typename Backend>
void DocumentController<Backend>::modifyPageLayerAt(const IndexPath& path, Data::PageLayer&& layer) {
    Data::PageLayer* existing = path.size() < 2 ? nullptr : document.pageLayerAt(path);
    if (existing == nullptr) {
        return;
    }
    if (pageTree.nodeAt(path) != nullptr) {
        requireNodeBuilders<Backend>(context, solverController);
    }
    const Hash::Key key = existing->key;
    // A layer that keeps its key keeps its index entries when its uses and
    // children are unchanged; one with a new key loses the old entries first.
    const bool sameKey = layer.key == key;
    if (!sameKey) {
        dependencyIndex.removePageLayerEntry(key);
    }
    try {
        *existing = std::move(layer);
        pageTree.modifyNode(*existing, path, isOnShownPage(path));
    } catch (...) {
        // As when the entry goes before the nodes are rebuilt.
        dependencyIndex.removePageLayerEntry(key);
        throw;
    }
    if (sameKey) {
        dependencyIndex.refreshPageLayer(*existing, pageParentKeyAt(path));
    } else {
        dependencyIndex.addPageLayer(*existing, pageParentKeyAt(path));
    }
    modifyDeferredPageLayerPaths(path);
    messageController.lock()->pageLayerChanged(key, path, Message::ChangeAction::Modified);
}

template <typename Backend>
void DocumentController<Backend>::modifyPageLayerAt(const IndexPath& path, const NodeFunction& function) {
    // The path's nodes are found once, for both change records, the edit and
    // the rebinding: nodes never move while listed, and the edit changes the
    // layer, not the node lists.
    HeldSequence<Backend> held;
    typename Tree::Sequence& sequence = held.sequence;
    sequenceInto<Backend>(pageTree.roots, path, sequence);
    if (sequence.empty()) {
        return;
    }
    Node& node = *sequence.back();
    Node* parent = sequence.size() >= 2 ? sequence[sequence.size() - 2] : nullptr;
    Data::PageLayer* layer = node.template layer<Data::PageLayer>();
    if (layer == nullptr) {
        return;
    }
    requireNodeBuilders<Backend>(context, solverController);
    const Hash::Key key = layer->key;
    pageTree.recordChange(sequence);
    if (!function(parent, node)) {
        return;
    }
    Nodes::modifyNodeAlong(pageTree, sequence, *layer, path, isOnShownPage(path));
    const Hash::Key parentKey = pageParentKeyOf(document, path);
    if (layer->key == key) {
        dependencyIndex.refreshPageLayer(*layer, parentKey);
    } else {
        dependencyIndex.removePageLayerEntry(key);
        dependencyIndex.addPageLayer(*layer, parentKey);
    }
    modifyDeferredPageLayerPaths(path);
    messageController.lock()->pageLayerChanged(key, path, Message::ChangeAction::Modified);
}

template <typename Backend>
void DocumentController<Backend>::modifyPageLayerAt(const IndexPath& path, const PageLayerFunction& function) {
    if (!function) {
        throw std::bad_function_call();
    }
    modifyPageLayerAt(path, NodeFunction([&function](Node*, Node& node) {
                          Data::PageLayer* layer = node.template layer<Data::PageLayer>();
                          return layer != nullptr && function(*layer);
                      }));
}

// ---- Material layers ------------------------------------------------------------------

template <typename Backend>
void DocumentController<Backend>::modifyMaterialLayerAt(const IndexPath& path, const MaterialLayerFunction& function) {
    if (!function) {
        throw std::bad_function_call();
    }
    Node* parent = nullptr;
    Node* node = path.empty() ? nullptr : walk<Backend>(materialTree.roots, path, parent);
    Data::MaterialLayer* layer = node == nullptr ? nullptr : node->template layer<Data::MaterialLayer>();
    if (layer == nullptr) {
        return;
    }
    const Hash::Key key = layer->key;
    if (!function(*layer)) {
        return;
    }
    if (path[0] < document.materialList.size() && document.materialList[path[0]]) {
        dependencyIndex.addMaterial(*document.materialList[path[0]]);
    }
    IndexPathList materialPaths;
    materialPaths.push_back(path);
    reallocateAttachmentsAlongPathsAt(findPageLayersReferencingMaterialsAt(materialPaths));
    messageController.lock()->materialLayerChanged(key, path, Message::ChangeAction::Modified);
}

// ---- Model matrices ---------------------------------------------------------------------

template <typename Backend>
void DocumentController<Backend>::deltaTransformAt(const IndexPathList& paths, const Matrix& delta) {
    const std::shared_ptr<Solver::SolverController> solvers = solverController.lock();
    Nodes::ReshapeBatch<Backend> batch(pageTree);
    if (!Foundation::Math::Matrix::isIdentity(delta)) {
        for (const IndexPath& path : paths) {
            modifyPageLayerAt(path, NodeFunction([&](Node* parent, Node& node) {
                                  return Detail::setModelMatrix(*solvers, parent, node, node.modelMatrix * delta);
                              }));
        }
    }
    batch.end();
}

template <typename Backend>
void DocumentController<Backend>::deltaTransformsAt(const std::vector<std::pair<IndexPath, Matrix>>& deltas) {
    const std::shared_ptr<Solver::SolverController> solvers = solverController.lock();
    Nodes::ReshapeBatch<Backend> batch(pageTree);
    for (const auto& [path, delta] : deltas) {
        if (Foundation::Math::Matrix::isIdentity(delta)) {
            continue;
        }
        modifyPageLayerAt(path, NodeFunction([&](Node* parent, Node& node) {
                              return Detail::setModelMatrix(*solvers, parent, node, node.modelMatrix * delta);
                          }));
    }
    batch.end();
}

template <typename Backend>
void DocumentController<Backend>::setModelMatrixAt(const IndexPath& path, const Matrix& matrix) {
    const std::shared_ptr<Solver::SolverController> solvers = solverController.lock();
    modifyPageLayerAt(path, NodeFunction([&](Node* parent, Node& node) {
                          return Detail::setModelMatrix(*solvers, parent, node, matrix);
                      }));
}

template <typename Backend>
void DocumentController<Backend>::setModelMatricesAt(const std::vector<std::pair<IndexPath, Matrix>>& matrices) {
    const std::shared_ptr<Solver::SolverController> solvers = solverController.lock();
    Nodes::ReshapeBatch<Backend> batch(pageTree);
    for (const auto& [path, matrix] : matrices) {
        modifyPageLayerAt(path, NodeFunction([&](Node* parent, Node& node) {
                              return Detail::setModelMatrix(*solvers, parent, node, matrix);
                          }));
    }
    batch.end();
}

template <typename Backend>
void DocumentController<Backend>::setBezierPathAndModelMatrixAt(const IndexPath& path, Data::GeometryPath&& geometry,
                                                                const Matrix& matrix) {
    const std::shared_ptr<Solver::SolverController> solvers = solverController.lock();
    modifyPageLayerAt(path, NodeFunction([&](Node* parent, Node& node) {
                          auto* shape = node.template contentAs<Data::PagePathShape>();
                          if (shape == nullptr) {
                              return false;
                          }
                          // The former path goes back in `geometry`: a caller
                          // that writes paths over and over reuses its lists.
                          std::swap(shape->path, geometry);
                          return Detail::setModelMatrix(*solvers, parent, node, matrix);
                      }));
}

template <typename Backend>
void DocumentController<Backend>::fixSingularTransformAt(const IndexPath& path,
                                                         const Foundation::Math::double3& minimum) {
    const std::shared_ptr<Solver::SolverController> solvers = solverController.lock();
    modifyPageLayerAt(path, PageLayerFunction([&](Data::PageLayer& layer) {
                          Data::TransformScale& scale = layer.transform.scale;
                          const std::array<Data::ExpressionVariant*, 3> parts{&scale.x, &scale.y, &scale.z};
                          std::array<double, 3> values{};
                          bool replaced = false;
                          for (std::size_t i = 0; i < 3; ++i) {
                              values[i] = solvers->expressionSolver(*parts[i]);
                              // NaN compares false: a scale that cannot be evaluated stays.
                              if (std::abs(values[i]) < minimum[i]) {
                                  values[i] = minimum[i];
                                  replaced = true;
                              }
                          }
                          if (!replaced) {
                              return false;
                          }
                          scale = Data::TransformScale{.x = Data::makeExpression(values[0]),
                                                       .y = Data::makeExpression(values[1]),
                                                       .z = Data::makeExpression(values[2])};
                          return true;
                      }));
}

using DefaultBackend = Foundation::GPU::DefaultBackend;
using DefaultController = DocumentController<DefaultBackend>;
template void DefaultController::modifyPageLayerAt(const IndexPath&, Data::PageLayer&&);
template void DefaultController::modifyPageLayerAt(const IndexPath&, const NodeFunction&);
template void DefaultController::modifyPageLayerAt(const IndexPath&, const PageLayerFunction&);
template void DefaultController::modifyMaterialLayerAt(const IndexPath&, const MaterialLayerFunction&);
template void DefaultController::deltaTransformAt(const IndexPathList&, const Matrix&);
template void DefaultController::deltaTransformsAt(const std::vector<std::pair<IndexPath, Matrix>>&);
template void DefaultController::setModelMatrixAt(const IndexPath&, const Matrix&);
template void DefaultController::setModelMatricesAt(const std::vector<std::pair<IndexPath, Matrix>>&);
template void DefaultController::setBezierPathAndModelMatrixAt(const IndexPath&, Data::GeometryPath&&, const Matrix&);
template void DefaultController::fixSingularTransformAt(const IndexPath&, const Foundation::Math::double3&);

} // namespace TarvoCore::Graphics::Document
