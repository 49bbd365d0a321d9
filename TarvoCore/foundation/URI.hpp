#pragma once

// A parsed URI: document files, included documents and images, build outputs,
// bundle resources (`bundle` scheme), HTTP resources (`http`, `https`) and
// plain file-system paths.
//
// The URI owns a libxml2 URI structure; parsing, printing, escaping,
// resolution and path normalisation are libxml2's. A null structure is the
// empty URI, a valid state that every operation accepts (reading operations
// give empty texts).
//
// Failure contract: nothing throws except std::bad_alloc. Unparsable texts
// give the empty URI; a failed resolution gives the unchanged base.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

struct _xmlURI;

namespace TarvoCore::Foundation::Locator {

class URI
{
public:
    URI() noexcept = default;
    URI(const URI& other);
    URI(URI&& other) noexcept;
    URI& operator=(const URI& other);
    URI& operator=(URI&& other) noexcept;
    ~URI();

    // Takes ownership of a structure made by xmlParseURI or xmlCreateURI.
    [[nodiscard]] static URI adopt(_xmlURI* uri) noexcept;

    [[nodiscard]] bool empty() const noexcept { return uri_ == nullptr; }
    explicit operator bool() const noexcept { return uri_ != nullptr; }

    // The printed (escaped) form; the empty text for the empty URI. This text
    // carries the password of the user information, if any: never write it to
    // a log line or an error text, use redactedString() there.
    explicit operator std::string() const;
    [[nodiscard]] std::string string() const;

    // The printed form with the password of the user information replaced by
    // "***". Used wherever a URI appears in log lines and error texts.
    [[nodiscard]] std::string redactedString() const;

    // User information (escaped name, ":" and escaped password when present,
    // "@"), the host and ":port" when the port is above 0.
    [[nodiscard]] std::string authority() const;
    [[nodiscard]] std::string fileBaseName() const;
    [[nodiscard]] std::string fileRootName() const;
    [[nodiscard]] std::string fileExtension() const;
    // The local path of `file` and `bundle` URIs and of plain paths;
    // the empty text for any other URI.
    [[nodiscard]] std::string fileSystemPath() const;
    [[nodiscard]] std::string query() const;
    [[nodiscard]] std::string fragment() const;
    [[nodiscard]] std::string queryAndFragment() const;

    // Raw fields of the parsed structure (the empty text when absent).
    [[nodiscard]] std::string scheme() const;
    [[nodiscard]] std::string host() const;      // `server`
    [[nodiscard]] std::string user() const;      // unescaped, password included
    [[nodiscard]] int port() const noexcept;     // 0 when absent
    [[nodiscard]] std::string path() const;      // unescaped
    [[nodiscard]] std::string rawQuery() const;  // `query_raw`, as it appeared
    [[nodiscard]] bool hasPath() const noexcept;

    // True when the scheme equals `name` ignoring ASCII letter case.
    [[nodiscard]] bool hasScheme(std::string_view name) const noexcept;
    // No scheme, authority, server, user, query or fragment, and a path.
    [[nodiscard]] bool isPlainPath() const noexcept;

    // Hash over exactly the fields operator== compares.
    [[nodiscard]] std::size_t hash() const;

    // The reference resolved against the base (RFC 3986); the base when
    // either is empty or resolution fails.
    friend URI operator+(const URI& base, const URI& reference);
    // Two empty URIs are equal; an empty URI equals no other URI. Otherwise
    // scheme (byte-equal), authority(), path, query() and fragment().
    friend bool operator==(const URI& a, const URI& b);

private:
    _xmlURI* uri_ = nullptr;
};

// Parses an escaped URI text and normalises its path ("." and ".." removed;
// a path that becomes empty is "./"). The empty URI when the text is empty or
// does not parse.
[[nodiscard]] URI URIFromEscapedString(std::string_view text);

// Makes a plain-path URI (no scheme) from a file-system path. The path is
// always escaped first, so "#", "?", "%" and ":" are parts of file names,
// never a fragment, a query, an escape or a scheme. Leading runs of "/" are
// folded to one. The empty URI for the empty path.
[[nodiscard]] URI URIFromFileSystemPath(std::string_view path);

namespace Detail {
// xmlURIEscape of the text (each component escaped with its own allowed
// characters); the empty text when escaping fails.
[[nodiscard]] std::string EscapeString(std::string_view text);
}

} // namespace TarvoCore::Foundation::Locator

template <>
struct std::hash<TarvoCore::Foundation::Locator::URI>
{
    std::size_t operator()(const TarvoCore::Foundation::Locator::URI& uri) const { return uri.hash(); }
};
