#pragma once
// Comparing and hashing names of constants ignoring letter case, for the
// solvers' tables keyed by name. Both work on the folded form of constant
// names (Action::ConstantNames::folded: A to Z only, whatever the locale).
//
//   Data::NameMap<Data::Color> names;
//   names.emplace(Data::Name{"Accent"}, color);
//   names.find(Data::Name{"ACCENT"});   // found
//
// Names equal ignoring case hash alike.

#include "TarvoCore/data/Text.hpp"

#include <cstddef>
#include <unordered_map>

namespace TarvoCore::Data {

struct NameEqualIgnoringCase {
    [[nodiscard]] bool operator()(const Name& a, const Name& b) const noexcept;
};

// The hash of the folded name.
struct NameHashIgnoringCase {
    [[nodiscard]] std::size_t operator()(const Name& name) const;
};

template <typename T>
using NameMap = std::unordered_map<Name, T, NameHashIgnoringCase, NameEqualIgnoringCase>;

} // namespace TarvoCore::Data
