/*
 * Resolves a document's stored location to a normalised path, with a shortcut that skips
 * normalising when the location is plain.
 */
#include "TarvoCLI/collection/CollectionFile.hpp"

#include <string_view>

namespace TarvoCLI::Collection {

namespace {

// A relative location whose components are all names: no ".", "..", empty
// component or trailing "/", so joining it to a standard folder is standard.
[[nodiscard]] bool isPlainRelative(std::string_view location) noexcept
{
    if (location.empty() || location.front() == '/') return false;
    std::size_t start = 0;
    while (start <= location.size()) {
        std::size_t end = location.find('/', start);
        if (end == std::string_view::npos) end = location.size();
        const std::string_view part = location.substr(start, end - start);
        // "a/" fails here because the loop runs once more at the end of the text and finds an
        // empty part; "a//b" fails in the middle.
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

} // namespace

std::filesystem::path CollectionDocument::resolvedURL(const std::filesystem::path& collectionFile) const
{
    std::error_code error;
    std::filesystem::path folder = std::filesystem::absolute(collectionFile, error).parent_path();
    // If no absolute path can be made, the folder is taken from the path as given.
    if (error) folder = collectionFile.parent_path();
    return resolvedIn(folder.lexically_normal());
}

std::filesystem::path CollectionDocument::resolvedIn(const std::filesystem::path& standardFolder) const
{
    const std::filesystem::path given(location);
    if (given.is_absolute()) return given.lexically_normal();
    const std::string& folderText = standardFolder.native();
    // Below "/a/b", "x.tarvo" is simply appended as "/a/b/x.tarvo", while "../x.tarvo" takes the
    // normalising way below and gives "/a/x.tarvo".
    if (!folderText.empty() && isPlainRelative(location)) {
        std::string joined = folderText;
        if (joined.back() != '/') joined.push_back('/');
        joined += location;
        return std::filesystem::path(std::move(joined));
    }
    return (standardFolder / given).lexically_normal();
}

} // namespace TarvoCLI::Collection
