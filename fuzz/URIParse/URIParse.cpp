// URI texts from documents and clients: parsing any bytes must not crash,
// copies must equal their source and hash alike, resolution and the reading
// operations must accept whatever parsed, and a plain file-system path must
// come back unchanged from its URI.
#include "../common/FuzzEntry.hpp"

#include "TarvoCore/foundation/BundleStreambuf.hpp"
#include "TarvoCore/foundation/URI.hpp"

#include <cstdlib>
#include <string>
#include <string_view>

namespace Locator = TarvoCore::Foundation::Locator;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Locator::URI uri = Locator::URIFromEscapedString(text);
    const Locator::URI copy = uri;
    if (!(copy == uri) || copy.hash() != uri.hash())
        std::abort();
    const Locator::URI base = Locator::URIFromEscapedString("http://a/b/c/d;p?q");
    const Locator::URI resolved = base + uri;
    static_cast<void>(resolved.redactedString());
    static_cast<void>(uri.authority());
    static_cast<void>(uri.fileRootName());
    static_cast<void>(uri.fileExtension());
    static_cast<void>(uri.queryAndFragment());
    static_cast<void>(TarvoCore::Foundation::Stream::Detail::resolveBundleURI(uri, {}));
    // The redacted text keeps no password in its authority (the same
    // characters may still stand in the path or the query).
    if (uri.user().find(':') != std::string::npos) {
        const std::string password = uri.user().substr(uri.user().find(':') + 1);
        const Locator::URI redacted = Locator::URIFromEscapedString(uri.redactedString());
        const std::string written = ":" + Locator::Detail::EscapeString(password) + "@";
        if (!password.empty() && password != "***" && redacted.authority().find(written) != std::string::npos)
            std::abort();
    }

    // A path without NUL, dot segments or doubled slashes is kept exactly.
    const std::string_view path(text);
    if (!path.empty() && path.find('\0') == std::string_view::npos && path.find('.') == std::string_view::npos &&
        path.find("//") == std::string_view::npos) {
        const Locator::URI local = Locator::URIFromFileSystemPath(path);
        if (local.fileSystemPath() != path || !local.isPlainPath())
            std::abort();
    }
    return 0;
}
