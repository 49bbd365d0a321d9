#pragma once
// What the edit and transform methods of the client document action share:
// the core document of a required data object, literal replacement values
// and the raising of sizes to at least 1.
//
//   Data::Document& document = *TarvoCoreDocumentEdit::documentOf(object);   // invalid_argument for null
//   layer.transform.translate.x = TarvoCoreDocumentEdit::literal(12.0);    // fresh key
//   translate = TarvoCoreDocumentEdit::literalRecord<Data::TransformTranslate>(1, 2, 0);
//   TarvoCoreDocumentEdit::atLeastOne(nan);                                  // 1, as for infinities
//
// Failure contract: documentOf throws std::invalid_argument "The document
// argument is required." for a null object and "Implementation pointer was
// null." for an object without a document; the rest never fails.

#include "TarvoCore/api/TarvoCoreDataDocument.hpp"
#include "TarvoCore/api/TarvoCoreWrap.hpp"
#include "TarvoCore/data/Document.hpp"
#include "TarvoCore/data/Expression.hpp"

#include <cmath>
#include <memory>

namespace TarvoCoreDocumentEdit {

[[nodiscard]] inline std::shared_ptr<TarvoCore::Data::Document>
documentOf(const std::shared_ptr<TarvoCoreDataDocument>& document)
{
    return TarvoCoreRequired(document, "document")->impl();
}

// A literal value under a fresh key.
[[nodiscard]] inline TarvoCore::Data::ExpressionVariant literal(double value)
{
    TarvoCore::Data::ExpressionValue made;
    made.value = value;
    return made;
}

// A three-part record (TransformTranslate, ExpressionVector) of literal
// values: a fresh key for the record and for each value.
template <typename Record>
[[nodiscard]] Record literalRecord(double x, double y, double z)
{
    Record record;
    record.x = literal(x);
    record.y = literal(y);
    record.z = literal(z);
    return record;
}

// The size component raised to at least 1; NaN and infinities become 1.
[[nodiscard]] inline double atLeastOne(double value) noexcept
{
    return std::isfinite(value) && value >= 1.0 ? value : 1.0;
}

} // namespace TarvoCoreDocumentEdit
