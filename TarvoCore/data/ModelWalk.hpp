#pragma once
// One step of a generic walk over the document model: a list visits its
// items, a variant its alternative, a described record its members in
// declared order; any other value (texts, numbers, keys, enumerations) is a
// leaf with nothing below it.
//
//   struct Visitor {
//       void operator()(Data::ExpressionVariant& e) { ... }          // what the walk is for
//       template <typename T> void operator()(T& value) { Data::Detail::visitChildren(value, *this); }
//   };
//
// Const values are walked read-only. Null list items are skipped. Failure
// contract: a valueless variant throws std::bad_variant_access; otherwise
// whatever the visitor throws.

#include "TarvoCore/data/Describe.hpp"
#include "TarvoCore/data/NodeKeys.hpp"

#include <string_view>
#include <type_traits>
#include <variant>

namespace TarvoCore::Data::Detail {

template <typename T, typename Visitor>
void visitChildren(T& value, Visitor& visitor) {
    using Plain = std::remove_cv_t<T>;
    if constexpr (IsArray<Plain>::value) {
        for (auto& item : value) {
            if (item) {
                visitor(*item);
            }
        }
    } else if constexpr (IsVariant<Plain>::value) {
        std::visit([&visitor](auto& alternative) { visitor(alternative); }, value);
    } else if constexpr (Describe::Described<Plain>) {
        Describe::forEachMember(value, [&visitor](std::string_view, auto& member) { visitor(member); });
    }
}

} // namespace TarvoCore::Data::Detail
