// The compositing record of every content kind: four per-kind constants from
// one table, and the blending values from the layer (or fixed for materials
// and pages).
#include "TarvoCore/graphics/document/nodes/Node.hpp"

#include <array>

namespace TarvoCore::Graphics::Document::Nodes {

namespace {

// scalarTarget, colorTarget, contentForm, outputForm.
struct KindConstants {
    // The two targets are stored as plain numbers and cast to Target when a record is made; the
    // two forms are copied unchanged.
    std::uint32_t scalarTarget;
    std::uint32_t colorTarget;
    std::uint32_t contentForm;
    std::uint32_t outputForm;
};

constexpr KindConstants materialLayerConstants{0, 1, 2, 2};
constexpr KindConstants groupConstants{0, 0, 2, 2};
// Differs from an ordinary group in contentForm alone.
constexpr KindConstants maskGroupConstants{0, 0, 1, 2};
constexpr KindConstants guideConstants{0, 0, 0, 0};
constexpr KindConstants lightConstants{0, 4, 2, 2};
constexpr KindConstants shapeConstants{0, 0, 1, 1};

// Indexed by kindIndex, so the order must follow the content variant. An entry too many fails to
// compile, but a missing one would shift the later kinds and leave the last row zero without a
// diagnostic.
constexpr std::array<KindConstants, nodeKindCount> kindConstants{
    materialLayerConstants, materialLayerConstants, materialLayerConstants, materialLayerConstants,
    materialLayerConstants, materialLayerConstants, materialLayerConstants, materialLayerConstants,
    materialLayerConstants,
    materialLayerConstants, // 9 Material
    groupConstants,         // 10 PageGroup
    maskGroupConstants,     // 11 PageMaskGroup
    groupConstants,         // 12 PageVectorGroup
    guideConstants,         guideConstants, guideConstants,
    groupConstants, // 16 PageTarvoInclude
    groupConstants, // 17 PageImageInclude
    lightConstants,         lightConstants, lightConstants,
    shapeConstants,         shapeConstants, shapeConstants, shapeConstants, shapeConstants, shapeConstants,
    groupConstants, // 27 Page
};

} // namespace

// Builds a fresh record and leaves the node unchanged. A valueless content makes std::visit throw
// std::bad_variant_access.
template <typename Backend>
typename Node<Backend>::Compositing Node<Backend>::initialiseCompositing(Controller& controller) const {
    return std::visit(
        [&controller]<typename C>(C const& c) {
            Compositing result;
            // The row is chosen from the static type of the alternative's `content` pointer, which
            // is not dereferenced and may be null.
            KindConstants const& constants = kindConstants[kindIndex<std::remove_pointer_t<decltype(c.content)>>];
            result.scalarTarget = static_cast<Target>(constants.scalarTarget);
            result.colorTarget = static_cast<Target>(constants.colorTarget);
            result.contentForm = constants.contentForm;
            result.outputForm = constants.outputForm;
            // Kinds owned by a material or a page skip this branch and keep the defaults of
            // Compositing for the blending values.
            if constexpr (std::is_same_v<typename C::Owner, Data::MaterialLayer> ||
                          std::is_same_v<typename C::Owner, Data::PageLayer>) {
                // Without an element the record still carries its four kind constants, and no
                // expression is evaluated.
                if (c.layer == nullptr) {
                    return result;
                }
                auto const& layer = *c.layer;
                result.alpha = layer.compositing.alpha;
                result.color = layer.compositing.color;
                result.legacy = layer.compositing.legacy;
                result.visible = !layer.hidden;
                // Opacity and sharpness are expressions, so they are evaluated anew on each call,
                // and a record made earlier does not follow later changes.
                result.opacity = static_cast<float>(controller.expressionSolver(layer.compositing.opacity));
                result.sharpness = static_cast<float>(controller.expressionSolver(layer.compositing.sharpness));
            }
            return result;
        },
        content);
}

// Instantiates the member for the default backend, since its definition is visible in this source
// file alone.
template typename Node<Foundation::GPU::DefaultBackend>::Compositing
Node<Foundation::GPU::DefaultBackend>::initialiseCompositing(Controller&) const;

} // namespace TarvoCore::Graphics::Document::Nodes
