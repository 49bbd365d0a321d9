#pragma once
// Flattening: the transforms of the groups under an index path move into the
// leaf layers below them, so that every group of the flattened subtree has
// the default transform and the page looks the same. A layer with child
// layers counts as a group, any other as a leaf, whatever its content; only
// transforms are written.
//
//   Action::Detail::flattenTransforms(document, {0}, 20);      // a whole page
//   Action::Detail::flattenTransforms(document, {0, 3}, 20);   // layer 3 of page 0 and below
//
// A leaf receives the product of the group transforms between it and the
// flattened layer (the flattened layer's own ancestors stay out of it);
// only the parts (scale, shear, rotation, translation) whose values differ
// after rounding with the precision are written, with fresh keys; other
// parts keep their expressions. A leaf whose own transform is the identity is
// left alone.
//
// All writes are collected before any is made: a valueless variant throws
// std::bad_variant_access with the document unchanged. A layer whose
// evaluated matrix is not finite is not written; a group whose matrix is not
// finite is left as it is, with its subtree. An index path that names no page
// or layer does nothing. The caller holds the document for its sole use.

#include "TarvoCore/data/Document.hpp"
#include "TarvoCore/document/LayerTransformWrite.hpp"

#include <cstddef>
#include <vector>

namespace TarvoCore::Action::Detail {

struct FlattenTransforms {
    ExpressionSolver& solver;
    Matrix4 root;
    std::size_t precision;
    // Where the call operator puts what it will write.
    std::vector<LayerTransformWrite>& writes;

    void operator()(Data::PageLayer& layer, const Matrix4& inherited) const;
};

void flattenTransforms(Data::Document& document, const Data::IndexPath& path, std::size_t precision);

// The page and the mutable layer chain of a path, with the matrix the
// ancestors of the last layer compose (identity for a page path); a null page
// when the path names nothing. Layers whose matrices are not finite make the
// matrix not finite. Loads the solver with the document's constants and size.
struct LayerChain {
    Data::Page* page = nullptr;
    std::vector<Data::PageLayer*> layers{};
    Matrix4 ancestors = Matrix4::identity();

    // A page was found and the ancestors' matrix is finite.
    [[nodiscard]] bool usable() const noexcept { return page != nullptr && isFinite(ancestors); }
};
[[nodiscard]] LayerChain layerChainAt(Data::Document& document, const Data::IndexPath& path, ExpressionSolver& solver);

// Calls f(layer, inherited) on what the chain names: each top-level layer of
// its page with the identity, or its last layer with the ancestors' matrix.
template <typename F>
void forEachNamedLayer(const LayerChain& chain, F&& f) {
    if (chain.layers.empty()) {
        for (auto& item : chain.page->layerList) {
            if (item) {
                f(*item, Matrix4::identity());
            }
        }
    } else {
        f(*chain.layers.back(), chain.ancestors);
    }
}

void applyWrites(std::vector<LayerTransformWrite>& writes);

} // namespace TarvoCore::Action::Detail
