/*
 * Plans the move of group transforms into the leaves below them and applies the plan at the end.
 * layerChainAt resolves the path, loads the solver and composes the ancestors' matrix; the walk
 * then carries the matrix composed so far down to the leaves, where planTransformWrite turns a new
 * matrix into a write. Transforms are evaluated before anything is written, so resetting a group
 * cannot disturb the reading of its descendants.
 */
#include "TarvoCore/document/FlattenTransforms.hpp"

#include "TarvoCore/math/Matrix.hpp"

namespace TarvoCore::Action::Detail {

namespace Matrix = TarvoCore::Foundation::Math::Matrix;

LayerChain layerChainAt(Data::Document& document, const Data::IndexPath& path, ExpressionSolver& solver) {
    solver.setConstants(document.constantList, document.size);
    LayerChain chain;
    const Data::PageLayerSequence sequence = std::as_const(document).pageLayerSequenceAt(path);
    if (sequence.page == nullptr) {
        return chain;
    }
    // The sequence points into `document`, which the caller may change.
    chain.page = const_cast<Data::Page*>(sequence.page);
    for (const Data::PageLayer* layer : sequence.layers) {
        chain.layers.push_back(const_cast<Data::PageLayer*>(layer));
    }
    // The last layer's own matrix stays out: path {0, 3, 1} composes layer 3 alone. Written as i +
    // 1 < size, the test also holds for an empty chain, where size - 1 would wrap around.
    for (std::size_t i = 0; i + 1 < chain.layers.size(); ++i) {
        const Matrix4 t = Data::layerMatrix(evaluateTransform(solver, chain.layers[i]->transform));
        chain.ancestors = Matrix::then(t, chain.ancestors);
    }
    return chain;
}

void FlattenTransforms::operator()(Data::PageLayer& layer, const Matrix4& inherited) const {
    const Data::LayerTransformValues values = evaluateTransform(solver, layer.transform);
    const Matrix4 t = Data::layerMatrix(values);
    if (!layer.layerList.empty()) {
        if (!isFinite(t)) {
            return;
        }
        writes.push_back(LayerTransformWrite{.layer = &layer, .reset = true});
        const Matrix4 child = Matrix::then(t, inherited);
        for (auto& item : layer.layerList) {
            if (item) {
                (*this)(*item, child);
            }
        }
        return;
    }
    if (nearlyEqual(inherited, root) || isIdentityTransform(values) || !isFinite(t)) {
        return;
    }
    // Solves w · root = t · inherited: the ancestors above the flattened layer keep their
    // transforms, so their share is divided out.
    const Matrix4 w = Matrix::then(Matrix::then(t, inherited), Matrix::affineInverse(root));
    if (auto write = planTransformWrite(layer, values, w, precision)) {
        writes.push_back(std::move(*write));
    }
}

void flattenTransforms(Data::Document& document, const Data::IndexPath& path, std::size_t precision) {
    ExpressionSolver solver;
    const LayerChain chain = layerChainAt(document, path, solver);
    if (!chain.usable()) {
        return;
    }
    std::vector<LayerTransformWrite> writes;
    const FlattenTransforms flatten{solver, chain.ancestors, precision, writes};
    forEachNamedLayer(chain, flatten);
    applyWrites(writes);
}

void applyWrites(std::vector<LayerTransformWrite>& writes) {
    for (LayerTransformWrite& write : writes) {
        write.apply();
    }
}

} // namespace TarvoCore::Action::Detail
