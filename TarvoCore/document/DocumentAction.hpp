#pragma once
// The document action: the whole-document operations that the client's
// document methods call with a document they own.
//
//   const Action::Document operations;
//   operations.roundValuesNearIntegral(document, 20);
//   operations.flattenTransforms(document, {0}, 20);
//   operations.snapToGrid(document, {0, 1}, {10.0, 10.0}, 20);
//   auto renamed = operations.renameConstantReferences({{"width", "size"}}, document);
//   std::size_t uses = operations.countReferencesToConstant("width", document);
//   auto converted = operations.convertExpressionsToValues(document);
//   operations.clean(document, {.constants = true});
//
// Rounding, flattening, snapping, moving and the clean change the document in
// place; renaming and conversion only read it and return a change list and a
// count. Precisions are binary digits (20 where a caller gives none). See
// the operations' own headers for their rules and failure contracts.

#include "TarvoCore/data/Document.hpp"
#include "TarvoCore/document/ConstantRenaming.hpp"
#include "TarvoCore/document/DocumentClean.hpp"
#include "TarvoCore/document/ExpressionConversion.hpp"
#include "TarvoCore/document/Rounding.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <cstddef>
#include <string>
#include <unordered_map>

namespace TarvoCore::Action {

class Document {
public:
    using Spacing = Foundation::Math::Vector::vec<double, 2>;
    static constexpr std::size_t kDefaultPrecision = Detail::kDefaultRoundingPrecision;

    void roundValuesNearIntegral(Data::Document& document, std::size_t precision = kDefaultPrecision) const;
    void flattenTransforms(Data::Document& document, const Data::IndexPath& path,
                           std::size_t precision = kDefaultPrecision) const;
    void snapToGrid(Data::Document& document, const Data::IndexPath& path, const Spacing& spacing,
                    std::size_t precision = kDefaultPrecision) const;
    void moveToGrid(Data::Document& document, const Data::IndexPath& path, const Spacing& spacing) const;

    [[nodiscard]] Detail::ConstantRenameResult
    renameConstantReferences(const std::unordered_map<std::string, std::string>& names,
                             const Data::Document& document) const;
    [[nodiscard]] std::size_t countReferencesToConstant(const std::string& name, const Data::Document& document) const;

    [[nodiscard]] Detail::ExpressionValueResult convertExpressionsToValues(const Data::Document& document) const;
    [[nodiscard]] std::size_t countConvertibleExpressions(const Data::Document& document) const;

    void clean(Data::Document& document, const Detail::CleanOptions& options) const;
    [[nodiscard]] Detail::CapturedReferences capture(const Data::SnippetContentVariant& captured,
                                                     const Data::Document& document) const;
};

} // namespace TarvoCore::Action
