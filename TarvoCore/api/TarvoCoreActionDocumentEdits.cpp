// The scale, clean and constant methods of the client document action.

#include "TarvoCore/api/TarvoCoreActionDocument.hpp"

#include "TarvoCore/api/TarvoCoreDataChange.hpp"
#include "TarvoCore/api/TarvoCoreDocumentEditSupport.hpp"
#include "TarvoCore/data/ExpressionSolver.hpp"
#include "TarvoCore/graphics/document/constants/DocumentLayers.hpp"
#include "TarvoCore/graphics/document/constants/ExpressionOverrides.hpp"

#include <cmath>
#include <string>
#include <unordered_map>

namespace Data = TarvoCore::Data;
namespace GraphicsDocument = TarvoCore::Graphics::Document;
using TarvoCoreDocumentEdit::documentOf;
using TarvoCoreDocumentEdit::literal;
using TarvoCoreDocumentEdit::literalRecord;

namespace {

// A crop amount; one that is not finite counts as 0.
[[nodiscard]] double amountOf(double inset) noexcept { return std::isfinite(inset) ? inset : 0.0; }

} // namespace

void TarvoCoreActionDocument::resizeDocument(const std::shared_ptr<TarvoCoreDataDocument>& document,
                                             const TarvoCoreSize& size)
{
    const auto element = documentOf(document);
    (void)impl();
    element->size = {TarvoCoreDocumentEdit::atLeastOne(size.width), TarvoCoreDocumentEdit::atLeastOne(size.height)};
}

void TarvoCoreActionDocument::cropDocument(const std::shared_ptr<TarvoCoreDataDocument>& document,
                                           const TarvoCoreEdgeInsets& amount)
{
    const auto element = documentOf(document);
    const auto operations = impl();
    const double top = amountOf(amount.top);
    const double left = amountOf(amount.left);
    const double bottom = amountOf(amount.bottom);
    const double right = amountOf(amount.right);
    Data::Document& target = *element;
    target.size = {TarvoCoreDocumentEdit::atLeastOne(target.size[0] + left + right),
                   TarvoCoreDocumentEdit::atLeastOne(target.size[1] + top + bottom)};
    TarvoCore::Action::ExpressionSolver solver;
    solver.setConstants(target.constantList, target.size);
    for (auto& page : target.pageList) {
        if (!page) {
            continue;
        }
        for (auto& layer : page->layerList) {
            if (!layer) {
                continue;
            }
            const auto moved = solver(layer->transform.translate);
            layer->transform.translate = literalRecord<Data::TransformTranslate>(moved[0] + left, moved[1] + top, moved[2]);
        }
    }
    for (std::size_t i = 0; i < target.pageList.size(); ++i) {
        operations->flattenTransforms(target, Data::IndexPath{i}, TarvoCore::Action::Document::kDefaultPrecision);
    }
}

void TarvoCoreActionDocument::scaleMaterialsForDocument(const std::shared_ptr<TarvoCoreDataDocument>& document,
                                                        const TarvoCoreSize& scale)
{
    const auto element = documentOf(document);
    (void)impl();
    Data::Document& target = *element;
    TarvoCore::Action::ExpressionSolver solver;
    solver.setConstants(target.constantList, target.size);
    const double sx = scale.width;
    const double sy = scale.height;
    const double h = std::hypot(sx, sy);
    for (auto& material : target.materialList) {
        if (!material) {
            continue;
        }
        for (auto& layer : material->layerList) {
            if (!layer) {
                continue;
            }
            Data::LayerMasking& masking = layer->masking;
            const auto offset = solver(masking.offset);
            masking.offset = literalRecord<Data::ExpressionVector>(offset[0] * sx, offset[1] * sy, offset[2]);
            masking.thickness = literal(solver(masking.thickness) * h);
            masking.blur = literal(solver(masking.blur) * h);
        }
    }
}

void TarvoCoreActionDocument::cleanDocument(const std::shared_ptr<TarvoCoreDataDocument>& document, bool tidyConstants,
                                            bool tidyImages, bool tidyMaterials, bool tidyBuildGroups)
{
    const auto element = documentOf(document);
    impl()->clean(*element, {.constants = tidyConstants,
                             .images = tidyImages,
                             .materials = tidyMaterials,
                             .buildGroups = tidyBuildGroups});
}

void TarvoCoreActionDocument::roundValuesNearIntegralInDocument(const std::shared_ptr<TarvoCoreDataDocument>& document,
                                                                NSUInteger roundingPrecision)
{
    const auto element = documentOf(document);
    impl()->roundValuesNearIntegral(*element, static_cast<std::size_t>(roundingPrecision));
}

void TarvoCoreActionDocument::roundValuesNearIntegralInDocument(const std::shared_ptr<TarvoCoreDataDocument>& document)
{
    roundValuesNearIntegralInDocument(document, TarvoCore::Action::Document::kDefaultPrecision);
}

NSUInteger TarvoCoreActionDocument::countReferencesToConstantNamed(const TarvoCoreString& name,
                                                                   const std::shared_ptr<TarvoCoreDataDocument>& document)
{
    const auto element = documentOf(document);
    return impl()->countReferencesToConstant(TarvoCoreToString(name), *element);
}

TarvoCoreArray<TarvoCoreObject> TarvoCoreActionDocument::changesRenamingConstantReferences(
    std::span<const std::pair<TarvoCoreString, TarvoCoreString>> names,
    const std::shared_ptr<TarvoCoreDataDocument>& document)
{
    const auto element = documentOf(document);
    std::unordered_map<std::string, std::string> table;
    table.reserve(names.size());
    for (const auto& [oldName, newName] : names) {
        // Of two old names with the same text, the first one stays.
        table.try_emplace(TarvoCoreToString(oldName), TarvoCoreToString(newName));
    }
    const auto operations = impl();
    return TarvoCoreToLayerChangeArray(operations->renameConstantReferences(table, *element).changes);
}

NSUInteger TarvoCoreActionDocument::countConvertibleExpressionsInDocument(const std::shared_ptr<TarvoCoreDataDocument>& document)
{
    const auto element = documentOf(document);
    return impl()->countConvertibleExpressions(*element);
}

TarvoCoreArray<TarvoCoreObject>
TarvoCoreActionDocument::changesConvertingExpressionsToValuesInDocument(const std::shared_ptr<TarvoCoreDataDocument>& document)
{
    const auto element = documentOf(document);
    return TarvoCoreToLayerChangeArray(impl()->convertExpressionsToValues(*element).changes);
}

std::shared_ptr<TarvoCoreActionExpressionOverrides>
TarvoCoreActionDocument::evaluateExpressionOverridesInDocument(const std::shared_ptr<TarvoCoreDataDocument>& document)
{
    const auto element = documentOf(document);
    (void)impl();
    const Data::Document& source = *element;
    const auto layers = GraphicsDocument::DocumentLayers::of(source);
    const auto result = GraphicsDocument::evaluateExpressionOverrides(source.constantList, source.size, layers);
    return TarvoCoreToExpressionOverrides(result.overrides, result.issues);
}
