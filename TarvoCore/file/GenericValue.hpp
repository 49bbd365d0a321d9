#pragma once
// The value kinds that the document file writes and reads through their
// member lists rather than through a writer of their own: enumerations,
// lists, variants and described records.

#include "TarvoCore/data/Describe.hpp"
#include "TarvoCore/data/NodeKeys.hpp"

#include <type_traits>

namespace TarvoCore::Action::File::Tarvo {

template <typename T>
concept GenericValue = std::is_enum_v<T> || Data::Detail::IsArray<T>::value || Data::Detail::IsVariant<T>::value ||
                       Data::Describe::Described<T>;

} // namespace TarvoCore::Action::File::Tarvo
