/*
 * Forwards the whole-document operations to the functions and walks that carry them out. The class
 * holds no state: each rename, conversion or count builds its own walk object, uses it for one run
 * and drops it, so calls do not influence each other through this class. The two counting methods
 * do the full work of their counterparts and keep only the number.
 */
#include "TarvoCore/document/DocumentAction.hpp"

#include "TarvoCore/document/FlattenTransforms.hpp"
#include "TarvoCore/document/RoundValuesNearIntegral.hpp"
#include "TarvoCore/document/SnapToGrid.hpp"

namespace TarvoCore::Action {

void Document::roundValuesNearIntegral(Data::Document& document, std::size_t precision) const {
    Detail::roundValuesNearIntegral(document, precision);
}

void Document::flattenTransforms(Data::Document& document, const Data::IndexPath& path, std::size_t precision) const {
    Detail::flattenTransforms(document, path, precision);
}

void Document::snapToGrid(Data::Document& document, const Data::IndexPath& path, const Spacing& spacing,
                          std::size_t precision) const {
    Detail::snapToGrid(document, path, spacing, precision);
}

// Unlike snapToGrid, this offers no choice of precision and passes the default.
void Document::moveToGrid(Data::Document& document, const Data::IndexPath& path, const Spacing& spacing) const {
    Detail::moveToGrid(document, path, spacing, kDefaultPrecision);
}

Detail::ConstantRenameResult
Document::renameConstantReferences(const std::unordered_map<std::string, std::string>& names,
                                   const Data::Document& document) const {
    return Detail::ConstantRenameWalk(names).run(document);
}

std::size_t Document::countReferencesToConstant(const std::string& name, const Data::Document& document) const {
    // Mapping the name to itself makes every reference a hit, so "width + width" counts as 2. The
    // change records built on the way are discarded.
    const std::unordered_map<std::string, std::string> names{{name, name}};
    return Detail::ConstantRenameWalk(names).run(document).count;
}

Detail::ExpressionValueResult Document::convertExpressionsToValues(const Data::Document& document) const {
    return Detail::ExpressionValueWalk(document).run(document);
}

std::size_t Document::countConvertibleExpressions(const Data::Document& document) const {
    // The walk takes the document twice, once when built and once to run over; both must be the
    // same one for the count to match convertExpressionsToValues.
    return Detail::ExpressionValueWalk(document).run(document).count;
}

void Document::clean(Data::Document& document, const Detail::CleanOptions& options) const {
    Detail::cleanDocument(document, options);
}

Detail::CapturedReferences Document::capture(const Data::SnippetContentVariant& captured,
                                             const Data::Document& document) const {
    return Detail::captureReferences(captured, document);
}

} // namespace TarvoCore::Action
