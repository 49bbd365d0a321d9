#pragma once
// An index path list without repeated paths, each kept at its first place,
// as the toggled selections answer it.
//
//   Detail::withoutRepeats({{0, 2}, {0, 1}, {0, 2}})   // {{0, 2}, {0, 1}}

#include "TarvoCore/foundation/IndexPath.hpp"

#include <unordered_set>
#include <utility>

namespace TarvoCore::Graphics::Interaction::Support::Detail {

[[nodiscard]] inline Foundation::Locator::IndexPathList withoutRepeats(Foundation::Locator::IndexPathList paths) {
    Foundation::Locator::IndexPathList unique;
    std::unordered_set<Foundation::Locator::IndexPath> seen;
    for (Foundation::Locator::IndexPath& path : paths) {
        if (seen.insert(path).second) {
            unique.push_back(std::move(path));
        }
    }
    return unique;
}

} // namespace TarvoCore::Graphics::Interaction::Support::Detail
