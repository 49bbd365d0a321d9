/*
 * Maps a bundle URI to the file URI of something that exists on disk. ResolveBundleURI supplies
 * the process's search list, and Detail::resolveBundleURI tries resource names first and plain
 * folder paths second. The first hit goes through fileURI, so a match found in either step has the
 * same form.
 */
#include "TarvoCore/foundation/BundleStreambuf.hpp"

#include <string>
#include <system_error>

namespace TarvoCore::Foundation::Stream {

namespace fs = std::filesystem;

Locator::URI ResolveBundleURI(const Locator::URI& uri)
{
    // Other URIs are settled before the list is consulted, so an empty one is enough and no
    // bundles need to be located.
    if (!uri.hasScheme("bundle"))
        return Detail::resolveBundleURI(uri, {});
    const std::vector<Bundle> bundles = Bundle::searchList();
    return Detail::resolveBundleURI(uri, bundles);
}

namespace Detail {

Locator::URI fileURI(const fs::path& path)
{
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    if (error)
        return {};
    const Locator::URI local = Locator::URIFromFileSystemPath(absolute.string());
    if (local.empty())
        return {};
    return Locator::URIFromEscapedString("file://" + std::string(local));
}

Locator::URI resolveBundleURI(const Locator::URI& uri, std::span<const Bundle> bundles)
{
    if (uri.empty())
        return {};
    if (uri.isPlainPath() || uri.hasScheme("file"))
        return uri;
    if (!uri.hasScheme("bundle"))
        return {};

    const std::string host = uri.host();
    const std::string path = uri.path();
    // Bundle URIs name files inside the bundle folders, never above them.
    if (host == ".." || host.find_first_of("/\\") != std::string::npos || ::TarvoCore::Foundation::Detail::escapesFolder(path))
        return {};

    // 1. Resources of each bundle, by name, extension and subdirectory.
    const std::string::size_type slash = path.rfind('/');
    // The path "/Tables/a.xz" gives "/Tables/"; resourcePath strips the outer slashes. Without a
    // slash the resources folder itself is searched.
    const std::string subdirectory = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = uri.fileRootName();
    const std::string extension = uri.fileExtension();
    for (const Bundle& bundle : bundles) {
        if (auto found = bundle.resourcePath(name, extension, subdirectory))
            return fileURI(*found);
    }

    // 2. Host and path under each shared-support folder, then the main
    // bundle's own folder.
    std::string relative = host + uri.fileSystemPath();
    // With an empty host the text starts with "/", and existsBeneath refuses absolute paths.
    while (!relative.empty() && relative.front() == '/')
        relative.erase(0, 1);
    // Checked again because this is the joined text, and its path part comes from
    // fileSystemPath(), not from the string tested above.
    if (relative.empty() || ::TarvoCore::Foundation::Detail::escapesFolder(relative))
        return {};
    std::vector<fs::path> roots;
    for (const Bundle& bundle : bundles) {
        if (auto folder = bundle.sharedSupportFolder())
            roots.push_back(*folder);
    }
    // Relies on the main bundle being first in the list. Its whole prefix comes last, so a match
    // in any shared-support folder wins over it.
    if (!bundles.empty() && !bundles.front().empty())
        roots.push_back(bundles.front().bundleFolder());
    for (const fs::path& root : roots) {
        if (::TarvoCore::Foundation::Detail::existsBeneath(root, relative))
            return fileURI(root / relative);
    }
    return {};
}

} // namespace Detail

} // namespace TarvoCore::Foundation::Stream
