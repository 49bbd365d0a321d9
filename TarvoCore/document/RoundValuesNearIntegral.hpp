#pragma once
// Rounding the literal numbers of a document that lie very close to whole
// numbers onto them. Equations, colours, constants, path coordinates and the
// document size stay as they are.
//
//   Action::Detail::ExpressionValueSearchVisitor values;
//   values.collect(document);                 // pointers to every literal value
//   Action::Detail::roundValuesNearIntegral(document, 20);
//
// The values collected are those of pages (clipping, layers with their
// transforms, compositing, clipping and content expressions) and materials
// (layers with transforms, compositing, masking and content expressions,
// gradient vertices but not their colours).
//
// Failure contract: a valueless expression variant makes the walk throw
// std::bad_variant_access before any value changes; otherwise only
// allocation failures. The caller holds the document for its sole use.

#include "TarvoCore/data/Document.hpp"
#include "TarvoCore/data/ModelWalk.hpp"
#include "TarvoCore/data/NodeKeys.hpp"

#include <cstddef>
#include <variant>
#include <vector>

namespace TarvoCore::Action::Detail {

namespace Data = TarvoCore::Data;
namespace Hash = TarvoCore::Foundation::Hash;

class ExpressionValueSearchVisitor {
public:
    // Adds the plain values of the document's pages and materials.
    void collect(Data::Document& document);

    void operator()(Data::ExpressionVariant& expression);
    // Constants of includes, colours and images hold no expressions to round.
    void operator()(Data::PageTarvoInclude&) noexcept {}
    void operator()(Data::ColorVariant&) noexcept {}

    template <typename T>
    void operator()(T& value) {
        Data::Detail::visitChildren(value, *this);
    }

    [[nodiscard]] const std::vector<double*>& values() const noexcept { return values_; }

private:
    std::vector<double*> values_{};
};

// Every collected value within the precision's tolerance of a whole number
// becomes that number.
void roundValuesNearIntegral(Data::Document& document, std::size_t precision);

} // namespace TarvoCore::Action::Detail
