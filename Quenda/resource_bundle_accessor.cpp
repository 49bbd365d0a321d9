/*
 * Gathers the folders that may hold the resource bundle, opens the first match and caches it.
 * Finding and requiring are separate steps, so a caller can test for absence without the fatal
 * stop.
 */
#include "Quenda/resource_bundle_accessor.hpp"

#include "Quenda/FatalError.hpp"

#include "TarvoCore/foundation/Bundle.hpp"

#include <dlfcn.h>

#include <system_error>

namespace Quenda {

namespace fs = std::filesystem;

std::optional<fs::path> BundleFinder::resourceFolder() {
    Dl_info info{};
    // Looks up the loaded file that contains this very function, which is the library when the
    // code is in one and otherwise the program.
    if (::dladdr(reinterpret_cast<const void*>(&BundleFinder::resourceFolder), &info) == 0 || !info.dli_fname)
        return std::nullopt;
    std::error_code error;
    const fs::path file = fs::canonical(info.dli_fname, error);
    if (error)
        return std::nullopt;
    return Platform::Bundle::atPrefix(TarvoCore::Foundation::Detail::prefixOf(file)).resourceFolder();
}

ResourceBundleCandidates ResourceBundleCandidates::current() {
    const Platform::Bundle& main = Platform::Bundle::main();
    ResourceBundleCandidates candidates;
    candidates.mainResources = main.resourceFolder();
    candidates.libraryResources = BundleFinder::resourceFolder();
    // An empty path stays unset, or the search would try the bare bundle name against the working
    // directory.
    if (!main.bundleFolder().empty())
        candidates.mainBundle = main.bundleFolder();
    return candidates;
}

std::optional<Platform::Bundle> findResourceBundle(const ResourceBundleCandidates& candidates) {
    for (const auto& candidate : {candidates.mainResources, candidates.libraryResources, candidates.mainBundle}) {
        if (!candidate)
            continue;
        if (auto bundle = Platform::Bundle::open(*candidate / kResourceBundleName))
            return bundle;
    }
    return std::nullopt;
}

Platform::Bundle requireResourceBundle(const ResourceBundleCandidates& candidates) {
    auto found = findResourceBundle(candidates);
    if (!found)
        fatalError("unable to find bundle named Quenda_Quenda");
    return std::move(*found);
}

const Platform::Bundle& resourceBundle() {
    // A function-local static is initialised once, even when several threads make the first call
    // together.
    static const Platform::Bundle bundle = requireResourceBundle(ResourceBundleCandidates::current());
    return bundle;
}

} // namespace Quenda
