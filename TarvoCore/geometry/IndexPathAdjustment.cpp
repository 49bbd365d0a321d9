#include "TarvoCore/geometry/IndexPathAdjustment.hpp"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace TarvoCore::Graphics::Utility {

namespace {

using Foundation::Locator::IndexPath;
using Foundation::Locator::IndexPathList;

// True when `path` lies under the parent of the reference item and is at
// least as deep as it.
bool affected(IndexPath const& reference, IndexPath const& path) noexcept {
    std::size_t const n = reference.size();
    if (n == 0 || path.size() < n) {
        return false;
    }
    return std::equal(reference.begin(), reference.begin() + static_cast<std::ptrdiff_t>(n - 1), path.begin());
}

} // namespace

IndexPath adjustPathForInsertion(IndexPath const& inserted, IndexPath const& path) {
    IndexPath result = path;
    if (!affected(inserted, path)) {
        return result;
    }
    std::size_t const k = inserted.size() - 1;
    // The largest index addresses no item before or after the insertion:
    // it stays, rather than wrapping round to the first item.
    if (result[k] >= inserted[k] && result[k] != std::numeric_limits<std::size_t>::max()) {
        result[k] += 1;
    }
    return result;
}

IndexPathList adjustPathsForInsertion(IndexPath const& inserted, IndexPathList const& paths) {
    IndexPathList result;
    result.reserve(paths.size());
    for (IndexPath const& p : paths) {
        result.push_back(adjustPathForInsertion(inserted, p));
    }
    return result;
}

IndexPath adjustPathForDeletion(IndexPath const& deleted, IndexPath const& path) {
    if (!affected(deleted, path)) {
        return path;
    }
    std::size_t const k = deleted.size() - 1;
    if (path[k] == deleted[k]) {
        return IndexPath{};
    }
    IndexPath result = path;
    if (result[k] > deleted[k]) {
        result[k] -= 1;
    }
    return result;
}

IndexPathList adjustPathsForDeletion(IndexPath const& deleted, IndexPathList const& paths) {
    IndexPathList result;
    result.reserve(paths.size());
    for (IndexPath const& p : paths) {
        IndexPath adjusted = adjustPathForDeletion(deleted, p);
        if (!adjusted.empty()) {
            result.push_back(std::move(adjusted));
        }
    }
    return result;
}

IndexPathList adjustPathsForDeletions(IndexPathList const& deleted, IndexPathList const& paths) {
    // Per parent, the deleted child indices in ascending order. Deleting
    // from the back, a path drops out when a deleted item holds it, and each
    // of its indices moves down by the deleted siblings before it: the
    // items deleted later (earlier siblings and their ancestors) never see
    // an index that an earlier deletion moved.
    std::unordered_map<IndexPath, std::vector<std::size_t>> siblings;
    for (IndexPath const& d : deleted) {
        if (d.empty()) {
            continue;
        }
        siblings[IndexPath(d.begin(), d.end() - 1)].push_back(d.back());
    }
    for (auto& [parent, indices] : siblings) {
        std::sort(indices.begin(), indices.end());
        indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    }
    IndexPathList result;
    result.reserve(paths.size());
    IndexPath prefix;
    for (IndexPath const& p : paths) {
        if (p.empty()) {
            continue;
        }
        IndexPath adjusted = p;
        bool dropped = false;
        prefix.clear();
        for (std::size_t k = 0; k < p.size() && !dropped; ++k) {
            if (auto const found = siblings.find(prefix); found != siblings.end()) {
                auto const& indices = found->second;
                auto const at = std::lower_bound(indices.begin(), indices.end(), p[k]);
                dropped = at != indices.end() && *at == p[k];
                adjusted[k] -= static_cast<std::size_t>(at - indices.begin());
            }
            prefix.push_back(p[k]);
        }
        if (!dropped) {
            result.push_back(std::move(adjusted));
        }
    }
    return result;
}

} // namespace TarvoCore::Graphics::Utility
