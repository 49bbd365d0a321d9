/*
 * Reduces the different spellings of a file's location to one URI, and a chain of URIs to one key.
 */
#include "TarvoCore/graphics/document/include/IncludeURI.hpp"

#include <filesystem>
#include <string>
#include <system_error>

namespace TarvoCore::Graphics::Document {

Locator::URI canonicalIncludeURI(const Locator::URI& uri) {
    if (!uri.hasScheme("file") && !uri.isPlainPath()) {
        return uri;
    }
    const std::filesystem::path path(uri.fileSystemPath());
    if (!path.has_root_directory()) {
        return uri;
    }
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
    if (error || canonical.empty()) {
        return uri;
    }
    Locator::URI made = Locator::URIFromFileSystemPath(canonical.native());
    if (made.empty()) {
        return uri;
    }
    if (made.hasScheme("file")) {
        return made;
    }
    Locator::URI file = Locator::URIFromEscapedString("file://" + made.string());
    return file.empty() ? uri : file;
}

namespace Detail {

Hash::Key chainKey(std::span<const Locator::URI> chain) {
    std::string text;
    for (const Locator::URI& uri : chain) {
        text += uri.string();
        // The separator keeps chains apart: without it "a", "bc" and "ab", "c" would give the same
        // text.
        text += '\n';
    }
    const Hash::Key key = Hash::MakeKey(std::string_view(text));
    return key == Hash::Key{} ? Hash::Key{1} : key;
}

} // namespace Detail

} // namespace TarvoCore::Graphics::Document
