/*
 * Defines the plain-value emptiness tests that SerialiserState::writeMembers uses to leave members
 * out, and the case-blind comparison that alternativeNamed uses to match type names on reading.
 */
#include "TarvoCore/file/RecordFormat.hpp"

namespace TarvoCore::Action::File::Tarvo::Detail {

bool equalIgnoringCase(std::string_view a, std::string_view b) noexcept {
    return Enum::Detail::equalIgnoringCase(a, b);
}

bool isEmpty(bool value) noexcept { return !value; }
bool isEmpty(std::int32_t value) noexcept { return value == 0; }
bool isEmpty(std::uint32_t value) noexcept { return value == 0; }
// A tiny nonzero value within the tolerance counts as empty too: unless all nodes are saved, it
// goes unwritten when the default is also empty, and reads back as that default.
bool isEmpty(double value) noexcept { return Data::nearlyEqual(value, 0.0); }
bool isEmpty(Hash::Key value) noexcept { return value.value == 0; }
bool isEmpty(const std::array<int, 3>& value) noexcept { return value[0] == 0 && value[1] == 0 && value[2] == 0; }

// Each component is tested with the double overload's tolerance, so (0, 0.5) is not empty.
bool isEmpty(const Math::Vector::vec<double, 2>& value) noexcept { return isEmpty(value[0]) && isEmpty(value[1]); }
bool isEmpty(const Math::Vector::vec<double, 3>& value) noexcept {
    return isEmpty(value[0]) && isEmpty(value[1]) && isEmpty(value[2]);
}
bool isEmpty(const Math::Vector::vec<double, 4>& value) noexcept {
    return isEmpty(value[0]) && isEmpty(value[1]) && isEmpty(value[2]) && isEmpty(value[3]);
}
bool isEmpty(const std::string& value) noexcept { return value.empty(); }
bool isEmpty(const Locator::URI& value) noexcept { return value.empty(); }
bool isEmpty(const Data::Buffer& value) noexcept { return value.empty(); }

// Only the held list counts, not which alternative holds it: an empty list left unwritten also
// loses its type.
bool isEmpty(const Data::SnippetContentVariant& value) noexcept {
    return std::visit([](const auto& list) { return list.empty(); }, value);
}

} // namespace TarvoCore::Action::File::Tarvo::Detail
