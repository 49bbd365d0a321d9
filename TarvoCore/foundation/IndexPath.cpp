/*
 * Hashes index paths and derives new lists from lists of paths. The const operations build their
 * result in a separate list, so calls can be chained, while append grows the list it is called on.
 * Sorting, duplicate removal and matching go through the comparisons that IndexPath defines.
 */
#include "TarvoCore/foundation/IndexPath.hpp"

#include <algorithm>

namespace TarvoCore::Foundation::Locator {

std::uint64_t hashValue(const IndexPath& path) noexcept {
    std::uint64_t h = 0;
    for (const std::size_t index : path) {
        // The mixer maps 0 to 0, so without the added constant {0} and {0, 0} would hash to 0 like
        // the empty path.
        h = Detail::hashMix(h + 0x9E3779B9ULL + static_cast<std::uint64_t>(index));
    }
    return h;
}

IndexPathList& IndexPathList::append(IndexPathList&& other) {
    // A vector may not insert its own range into itself, since growth can move the elements being
    // read.
    if (&other == this) {
        return *this;
    }
    insert(end(), other.begin(), other.end());
    return *this;
}

IndexPathList IndexPathList::sort() const {
    IndexPathList result(*this);
    std::sort(result.begin(), result.end());
    return result;
}

IndexPathList IndexPathList::reverseSort() const {
    IndexPathList result(*this);
    std::sort(result.begin(), result.end(), std::greater<>{});
    return result;
}

IndexPathList IndexPathList::unique() const {
    IndexPathList result(*this);
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

IndexPathList IndexPathList::rootPaths() const {
    IndexPathList result;
    for (const IndexPath& path : *this) {
        if (!path.empty()) {
            result.push_back(IndexPath{path.front()});
        }
    }
    return result;
}

std::vector<std::unordered_set<IndexPath>> IndexPathList::levels() const {
    std::vector<std::unordered_set<IndexPath>> result;
    for (const IndexPath& path : *this) {
        if (path.empty()) {
            continue;
        }
        if (result.size() < path.size()) {
            result.resize(path.size());
        }
        // For {0, 2, 1} this puts {0, 2, 1} in set 2, {0, 2} in set 1 and {0} in set 0.
        IndexPath prefix = path;
        while (!prefix.empty()) {
            result[prefix.size() - 1].insert(prefix);
            prefix.pop_back();
        }
    }
    return result;
}

IndexPathList IndexPathList::removeMatching(const IndexPathList& other) const {
    IndexPathList result;
    for (const IndexPath& path : *this) {
        if (std::find(other.begin(), other.end(), path) == other.end()) {
            result.push_back(path);
        }
    }
    return result;
}

bool operator==(const IndexPathList& a, const IndexPathList& b) noexcept {
    // The four-iterator form also compares the lengths, so a shorter b is not read past its end.
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

} // namespace TarvoCore::Foundation::Locator
