/*
 * Equality folds both names one byte at a time, while hashing folds the whole name first; the two
 * foldings must agree.
 */
#include "TarvoCore/data/NameIgnoringCase.hpp"

#include "TarvoCore/data/ConstantNames.hpp"

#include <functional>
#include <string>

namespace TarvoCore::Data {

bool NameEqualIgnoringCase::operator()(const Name& a, const Name& b) const noexcept {
    // Folding goes byte for byte, so unequal lengths already rule out a match.
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Action::ConstantNames::foldedByte(a[i]) != Action::ConstantNames::foldedByte(b[i])) {
            return false;
        }
    }
    return true;
}

std::size_t NameHashIgnoringCase::operator()(const Name& name) const {
    // Hashing the unfolded name could make a lookup of "ACCENT" miss a stored "Accent".
    return std::hash<std::string>{}(Action::ConstantNames::folded(name));
}

} // namespace TarvoCore::Data
