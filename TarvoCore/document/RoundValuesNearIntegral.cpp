/*
 * Gathers pointers to the literal numbers of materials and pages, then rounds through them in a
 * second pass, so a walk that throws has changed no value.
 */
#include "TarvoCore/document/RoundValuesNearIntegral.hpp"

#include "TarvoCore/document/Rounding.hpp"

namespace TarvoCore::Action::Detail {

void ExpressionValueSearchVisitor::collect(Data::Document& document) {
    (*this)(document.materialList);
    (*this)(document.pageList);
}

void ExpressionValueSearchVisitor::operator()(Data::ExpressionVariant& expression) {
    if (auto* value = std::get_if<Data::ExpressionValue>(&expression)) {
        // The pointer leads into the variant itself, so it dangles once the expression is replaced
        // or its owner destroyed.
        values_.push_back(&value->value);
    } else {
        (void)std::get<Data::ExpressionEquation>(expression);
    }
}

void roundValuesNearIntegral(Data::Document& document, std::size_t precision) {
    ExpressionValueSearchVisitor search;
    search.collect(document);
    if (search.values().empty()) {
        return;
    }
    const double tolerance = roundingTolerance(precision);
    for (double* value : search.values()) {
        *value = roundedWithTolerance(*value, tolerance);
    }
}

} // namespace TarvoCore::Action::Detail
