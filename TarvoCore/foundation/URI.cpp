/*
 * Wraps a libxml2 URI structure as a value type that owns it through one raw pointer, null when
 * there is no URI. Text enters through a parse, has its path normalised and is adopted only if it
 * still prints as something; failures give an empty URI instead of an exception, except when
 * copying runs out of memory. Accessors read the parsed parts and return fresh strings, some
 * escaped again on the way out. Equality and hashing use the same five accessors, so a change to
 * one of these affects both.
 */
#include "TarvoCore/foundation/URI.hpp"

#include "TarvoCore/foundation/ASCIICase.hpp"

#include <libxml/uri.h>
#include <libxml/xmlmemory.h>

#include <cstring>
#include <memory>
#include <new>
#include <utility>

namespace TarvoCore::Foundation::Locator {

namespace {

// One deleter for both kinds of libxml2 memory: plain text goes to xmlFree, while a URI structure
// needs xmlFreeURI to release its parts as well.
struct XmlFree
{
    void operator()(xmlChar* text) const noexcept { xmlFree(text); }
    void operator()(xmlURIPtr uri) const noexcept { xmlFreeURI(uri); }
};

using XmlText = std::unique_ptr<xmlChar, XmlFree>;
using XmlURI = std::unique_ptr<xmlURI, XmlFree>;

[[nodiscard]] std::string text(const char* value)
{
    return value != nullptr ? std::string(value) : std::string();
}

// Takes ownership of a libxml2 string and frees it even if the copy throws. Null, which libxml2
// returns on failure, becomes empty text, so callers can't tell the two apart.
[[nodiscard]] std::string take(xmlChar* value)
{
    XmlText owned(value);
    return owned ? std::string(reinterpret_cast<const char*>(owned.get())) : std::string();
}

[[nodiscard]] std::string print(const xmlURI* uri)
{
    if (uri == nullptr)
        return {};
    return take(xmlSaveUri(const_cast<xmlURIPtr>(uri)));
}

[[nodiscard]] XmlURI parse(const std::string& value)
{
    if (value.empty())
        return {};
    return XmlURI(xmlParseURI(value.c_str()));
}

[[nodiscard]] bool equalsIgnoringCase(const char* a, std::string_view b) noexcept
{
    return a != nullptr && String::equalIgnoringASCIICase(a, b);
}

// Normalises the path in place. False when libxml2 reports an error.
[[nodiscard]] bool normalisePath(xmlURI* uri)
{
    if (uri == nullptr || uri->path == nullptr)
        return true;
    // Remembered because normalising works in place: a path such as "a/.." can collapse to
    // nothing. It is then replaced by "./", since a URI made of that path alone would print as
    // empty text and be rejected by finish().
    const bool wasEmpty = uri->path[0] == '\0';
    if (xmlNormalizeURIPath(uri->path) != 0)
        return false;
    if (!wasEmpty && uri->path[0] == '\0') {
        xmlFree(uri->path);
        uri->path = reinterpret_cast<char*>(xmlStrdup(reinterpret_cast<const xmlChar*>("./")));
    }
    return true;
}

// The URI of a parsed structure with its path normalised; the empty URI when
// normalisation fails or nothing is left to print (the text "//" parses into
// a structure without any part).
[[nodiscard]] URI finish(XmlURI parsed)
{
    if (!parsed || !normalisePath(parsed.get()) || print(parsed.get()).empty())
        return {};
    return URI::adopt(parsed.release());
}

[[nodiscard]] std::string baseName(const xmlURI* uri)
{
    if (uri == nullptr || uri->path == nullptr)
        return {};
    // The text after the last slash: "/a/b" gives "b", "/a/b/" gives an empty name, and a path
    // without a slash is returned whole.
    const std::string_view path(uri->path);
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return std::string(path);
    return std::string(path.substr(slash + 1));
}

// Position of the "." that separates root name and extension, or npos.
[[nodiscard]] std::size_t extensionDot(const std::string& name) noexcept
{
    const std::size_t dot = name.rfind('.');
    // A leading or trailing dot doesn't count: ".profile" and "name." have no extension. In
    // "archive.tar.gz" the dot at index 11 is taken, giving root "archive.tar" and extension
    // ".gz".
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size())
        return std::string::npos;
    return dot;
}

// A copy of one part; false when memory ran out.
[[nodiscard]] bool duplicatePart(char*& to, const char* from) noexcept
{
    // A missing part is a success and leaves the target null, as xmlCreateURI made it.
    if (from == nullptr)
        return true;
    to = reinterpret_cast<char*>(xmlStrdup(reinterpret_cast<const xmlChar*>(from)));
    return to != nullptr;
}

// A deep copy of every part of a parsed structure.
[[nodiscard]] XmlURI duplicate(const xmlURI& from)
{
    // Owned from the start, so a throw halfway through frees the parts copied so far.
    XmlURI to(xmlCreateURI());
    if (!to)
        throw std::bad_alloc();
    to->port = from.port;
    to->cleanup = from.cleanup;
    if (!duplicatePart(to->scheme, from.scheme) || !duplicatePart(to->opaque, from.opaque)
        || !duplicatePart(to->authority, from.authority) || !duplicatePart(to->server, from.server)
        || !duplicatePart(to->user, from.user) || !duplicatePart(to->path, from.path)
        || !duplicatePart(to->query, from.query) || !duplicatePart(to->fragment, from.fragment)
        || !duplicatePart(to->query_raw, from.query_raw))
        throw std::bad_alloc();
    return to;
}

void combine(std::size_t& seed, const std::string& value) noexcept
{
    const std::size_t h = std::hash<std::string>{}(value);
    // The shifted seed goes into the mix, so the result depends on the order of the parts as well
    // as on their text.
    seed ^= h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

} // namespace

URI::URI(const URI& other)
{
    // The parsed parts are copied as they are: printing and parsing again
    // is not an identity (a run of slashes reads back as an authority).
    if (other.uri_ != nullptr)
        uri_ = duplicate(*other.uri_).release();
}

URI::URI(URI&& other) noexcept : uri_(std::exchange(other.uri_, nullptr)) {}

URI& URI::operator=(const URI& other)
{
    if (this == &other)
        return *this;
    // The copy is made before anything changes, so if it throws this URI keeps its value. After
    // the swap the old structure is freed by `copy`.
    URI copy(other);
    std::swap(uri_, copy.uri_);
    return *this;
}

URI& URI::operator=(URI&& other) noexcept
{
    if (this != &other) {
        if (uri_ != nullptr)
            xmlFreeURI(uri_);
        uri_ = std::exchange(other.uri_, nullptr);
    }
    return *this;
}

URI::~URI()
{
    if (uri_ != nullptr)
        xmlFreeURI(uri_);
}

// Takes over the structure, which must come from libxml2 because the destructor passes it to
// xmlFreeURI. The caller must not free it afterwards.
URI URI::adopt(_xmlURI* uri) noexcept
{
    URI result;
    result.uri_ = uri;
    return result;
}

URI::operator std::string() const { return print(uri_); }

std::string URI::string() const { return print(uri_); }

std::string URI::redactedString() const
{
    if (uri_ == nullptr)
        return {};
    // Without a colon in the user part there is no password to hide, and the URI is printed as it
    // is.
    if (uri_->user == nullptr || std::strchr(uri_->user, ':') == nullptr)
        return print(uri_);
    XmlURI copy = parse(print(uri_));
    if (!copy || copy->user == nullptr)
        return {};
    const std::string_view user(copy->user);
    const std::string redacted = std::string(user.substr(0, user.find(':'))) + ":***";
    xmlFree(copy->user);
    copy->user = reinterpret_cast<char*>(xmlStrdup(reinterpret_cast<const xmlChar*>(redacted.c_str())));
    return print(copy.get());
}

// Rebuilt from user, server and port rather than read from the structure's authority field:
// "ann:pw", "host" and 8080 give "ann:pw@host:8080".
std::string URI::authority() const
{
    if (uri_ == nullptr)
        return {};
    std::string result;
    if (uri_->user != nullptr) {
        const std::string_view user(uri_->user);
        const std::size_t colon = user.find(':');
        const std::string name = Detail::EscapeString(user.substr(0, colon));
        // When the name is empty or can't be escaped, the password and the "@" are left out with
        // it. An empty password drops only its colon, so "ann:" gives "ann@".
        if (!name.empty()) {
            result = name;
            if (colon != std::string_view::npos) {
                const std::string password = Detail::EscapeString(user.substr(colon + 1));
                if (!password.empty()) {
                    result.push_back(':');
                    result.append(password);
                }
            }
            result += "@";
        }
    }
    if (uri_->server != nullptr)
        result += uri_->server;
    if (uri_->port > 0) {
        result.push_back(':');
        result.append(std::to_string(uri_->port));
    }
    return result;
}

std::string URI::fileBaseName() const { return baseName(uri_); }

std::string URI::fileRootName() const
{
    const std::string name = baseName(uri_);
    const std::size_t dot = extensionDot(name);
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string URI::fileExtension() const
{
    const std::string name = baseName(uri_);
    const std::size_t dot = extensionDot(name);
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string URI::fileSystemPath() const
{
    if (uri_ == nullptr)
        return {};
    // Only a bare path or a "file" or "bundle" URI names something on disk; an "http" URI gives
    // empty text even though it has a path.
    if (!isPlainPath() && !hasScheme("file") && !hasScheme("bundle"))
        return {};
    if (uri_->path == nullptr)
        return {};
    return take(xmlCanonicPath(reinterpret_cast<const xmlChar*>(uri_->path)));
}

std::string URI::query() const
{
    if (uri_ == nullptr || uri_->query_raw == nullptr)
        return {};
    // Escapes the query as it was written, not the decoded form; rawQuery() returns the same text
    // without this step.
    return Detail::EscapeString(uri_->query_raw);
}

std::string URI::fragment() const
{
    if (uri_ == nullptr || uri_->fragment == nullptr)
        return {};
    std::string escaped = Detail::EscapeString(uri_->fragment);
    // Empty text from EscapeString means either an empty fragment or a failed parse, and the
    // stored first character tells them apart. The fragment "a b" fails and becomes "a%20b" here.
    if (escaped.empty() && uri_->fragment[0] != '\0') {
        // A fragment that does not parse as a reference on its own (a blank,
        // a second "#") is escaped with the characters a fragment allows.
        escaped = take(xmlURIEscapeStr(reinterpret_cast<const xmlChar*>(uri_->fragment),
                                       reinterpret_cast<const xmlChar*>("/?:@!$&'()*+,;=")));
    }
    return escaped;
}

// The separators appear only with non-empty parts: "q=a" and "top" give "?q=a#top", and neither
// part gives an empty string.
std::string URI::queryAndFragment() const
{
    std::string result;
    const std::string q = query();
    if (!q.empty())
        result += "?" + q;
    const std::string f = fragment();
    if (!f.empty())
        result += "#" + f;
    return result;
}

std::string URI::scheme() const { return uri_ != nullptr ? text(uri_->scheme) : std::string(); }
std::string URI::host() const { return uri_ != nullptr ? text(uri_->server) : std::string(); }
std::string URI::user() const { return uri_ != nullptr ? text(uri_->user) : std::string(); }
int URI::port() const noexcept { return uri_ != nullptr && uri_->port > 0 ? uri_->port : 0; }
std::string URI::path() const { return uri_ != nullptr ? text(uri_->path) : std::string(); }
std::string URI::rawQuery() const { return uri_ != nullptr ? text(uri_->query_raw) : std::string(); }
bool URI::hasPath() const noexcept { return uri_ != nullptr && uri_->path != nullptr; }

bool URI::hasScheme(std::string_view name) const noexcept
{
    return uri_ != nullptr && equalsIgnoringCase(uri_->scheme, name);
}

// True for "dir/a.txt", false for "a.txt?x", "//host/a" or "file:/a": one part besides the path is
// enough to rule it out.
bool URI::isPlainPath() const noexcept
{
    return uri_ != nullptr && uri_->scheme == nullptr && uri_->authority == nullptr && uri_->server == nullptr
        && uri_->user == nullptr && uri_->query == nullptr && uri_->query_raw == nullptr
        && uri_->fragment == nullptr && uri_->path != nullptr;
}

std::size_t URI::hash() const
{
    if (uri_ == nullptr)
        return 0x5bd1e995u;
    std::size_t seed = 0;
    // Must keep to the parts that operator== compares, otherwise equal URIs could land in
    // different hash buckets.
    combine(seed, scheme());
    combine(seed, authority());
    combine(seed, path());
    combine(seed, query());
    combine(seed, fragment());
    return seed;
}

URI operator+(const URI& base, const URI& reference)
{
    URI result(base);
    if (base.empty() || reference.empty())
        return result;
    const std::string baseText = print(base.uri_);
    const std::string referenceText = print(reference.uri_);
    // libxml2 expects the reference first and the base second, the reverse of this operator's
    // operands.
    XmlText built(xmlBuildURI(reinterpret_cast<const xmlChar*>(referenceText.c_str()),
                              reinterpret_cast<const xmlChar*>(baseText.c_str())));
    if (!built)
        return result;
    URI resolved = finish(XmlURI(xmlParseURI(reinterpret_cast<const char*>(built.get()))));
    return resolved.empty() ? result : resolved;
}

bool operator==(const URI& a, const URI& b)
{
    // Two empty URIs are equal, and an empty one never equals a filled one. The parts below are
    // compared exactly, including letter case, whereas hasScheme() ignores ASCII case.
    if (a.empty() || b.empty())
        return a.empty() && b.empty();
    return a.scheme() == b.scheme() && a.authority() == b.authority() && a.path() == b.path()
        && a.query() == b.query() && a.fragment() == b.fragment();
}

// Expects text that is already escaped; text libxml2 can't parse gives the empty URI. For raw file
// names use URIFromFileSystemPath().
URI URIFromEscapedString(std::string_view value)
{
    // A NUL would cut the text short: such a text is no URI.
    if (value.empty() || value.find('\0') != std::string_view::npos)
        return {};
    return finish(parse(std::string(value)));
}

URI URIFromFileSystemPath(std::string_view path)
{
    if (path.empty() || path.find('\0') != std::string_view::npos)
        return {};
    // "//name" would read as an authority: POSIX folds leading slashes.
    std::string local(path);
    std::size_t slashes = 0;
    while (slashes < local.size() && local[slashes] == '/')
        ++slashes;
    // Leaves exactly one leading slash: for "///a" the count is 3, two characters are erased and
    // "/a" remains.
    if (slashes > 1)
        local.erase(0, slashes - 1);
    // Escaping before parsing keeps delimiters inside the path: "a#b" becomes "a%23b" and so
    // doesn't split off a fragment. Slashes are exempt because they separate the directories.
    XmlText escaped(xmlURIEscapeStr(reinterpret_cast<const xmlChar*>(local.c_str()),
                                    reinterpret_cast<const xmlChar*>("/")));
    if (!escaped)
        return {};
    return finish(XmlURI(xmlParseURI(reinterpret_cast<const char*>(escaped.get()))));
}

namespace Detail {

std::string EscapeString(std::string_view value)
{
    // A string_view need not end in NUL, which libxml2 requires, hence the copy. The value is
    // parsed as a URI reference before it is escaped, so text that doesn't parse comes back empty.
    const std::string copy(value);
    return take(xmlURIEscape(reinterpret_cast<const xmlChar*>(copy.c_str())));
}

} // namespace Detail

} // namespace TarvoCore::Foundation::Locator
