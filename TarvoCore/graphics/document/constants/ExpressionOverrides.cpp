/*
 * Goes through the include layers of the index, copies the constants of those that have a
 * definition, and replaces each defined constant in the copy with its evaluated value or records
 * an issue. The document itself is not changed.
 */
#include "TarvoCore/graphics/document/constants/ExpressionOverrides.hpp"

#include "TarvoCore/data/ConstantAccess.hpp"

#include <algorithm>
#include <variant>

namespace TarvoCore::Graphics::Document {

ExpressionOverridesResult evaluateExpressionOverrides(const ConstantList& constants, const DocumentSize& size,
                                                      const DocumentLayers& layers) {
    ExpressionOverridesResult result;
    if (!layers.pageLayer) {
        return result;
    }
    for (const Hash::Key layerKey : layers.includes) {
        const Data::PageLayer* layer = layers.pageLayer(layerKey);
        if (layer == nullptr) {
            continue;
        }
        const auto* include = std::get_if<Data::PageTarvoInclude>(&layer->content);
        if (include == nullptr ||
            std::ranges::none_of(include->constantList, [](const auto& item) {
                return item && constantSource(*item).has_value();
            })) {
            continue;
        }
        // The entry is created only after the check above, so skipped layers leave no empty list.
        ConstantList& list = result.overrides[layerKey];
        list = include->constantList;
        for (auto& item : list) {
            if (!item || !constantSource(*item)) {
                continue;
            }
            const std::string definition = constantSource(*item)->definition;
            // Evaluation reads the including document's constants, not the list being filled, so
            // one override cannot see another's new value and their order does not affect the
            // values.
            auto evaluated = std::visit(Detail::DefinitionVisitor{definition, constants, size}, *item);
            if (evaluated) {
                *item = std::move(*evaluated);
            } else {
                result.issues.push_back(ExpressionOverrideIssue{.constantKey = constantKey(*item),
                                                                .layerKey = layerKey,
                                                                .error = evaluated.error().error,
                                                                .detail = std::move(evaluated.error().detail)});
            }
        }
    }
    return result;
}

} // namespace TarvoCore::Graphics::Document
