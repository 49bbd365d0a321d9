#include "TarvoCore/api/TarvoCoreURL.hpp"

#include "TarvoCore/foundation/URI.hpp"

#include <filesystem>
#include <system_error>

namespace {

namespace Locator = TarvoCore::Foundation::Locator;

struct Parts {
    std::string_view scheme{};
    std::string_view path{};
};

[[nodiscard]] bool isAlpha(char c) noexcept { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
[[nodiscard]] bool isDigit(char c) noexcept { return c >= '0' && c <= '9'; }

// The scheme and the escaped path of a URL reference (RFC 3986, section 3).
[[nodiscard]] Parts split(std::string_view text) noexcept
{
    Parts parts;
    std::size_t i = 0;
    if (!text.empty() && isAlpha(text[0])) {
        i = 1;
        while (i < text.size() && (isAlpha(text[i]) || isDigit(text[i]) || text[i] == '+' || text[i] == '-'
                                   || text[i] == '.')) {
            ++i;
        }
        if (i < text.size() && text[i] == ':') {
            parts.scheme = text.substr(0, i);
            text.remove_prefix(i + 1);
        }
    }
    if (text.starts_with("//")) {
        const std::size_t end = text.find_first_of("/?#", 2);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end);
    }
    const std::size_t end = text.find_first_of("?#");
    parts.path = text.substr(0, end);
    return parts;
}

[[nodiscard]] int hexValue(char c) noexcept
{
    if (isDigit(c)) {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

[[nodiscard]] std::string percentDecoded(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// The path escaped as a URL path (blanks, "%", "#", "?" and the like).
[[nodiscard]] std::string escapedPath(std::string_view path)
{
    if (path.empty()) {
        return {};
    }
    return Locator::URIFromFileSystemPath(path).string();
}

} // namespace

TarvoCoreURL TarvoCoreURL::URLWithString(std::string_view text)
{
    if (text.empty() || Locator::URIFromEscapedString(text).empty()) {
        return {};
    }
    return TarvoCoreURL(std::string(text));
}

TarvoCoreURL TarvoCoreURL::fileURLWithPath(std::string_view path, bool isDirectory)
{
    std::string absolute(path);
    if (absolute.empty() || absolute.front() != '/') {
        std::error_code error;
        std::string base = std::filesystem::current_path(error).string();
        if (base.empty() || base.back() != '/') {
            base += '/';
        }
        absolute = base + absolute;
    }
    std::string text = "file://" + escapedPath(absolute);
    if (isDirectory && text.back() != '/') {
        text += '/';
    }
    return TarvoCoreURL(std::move(text));
}

TarvoCoreURL TarvoCoreURL::fileURLWithPath(std::string_view path)
{
    return fileURLWithPath(path, !path.empty() && path.back() == '/');
}

std::string TarvoCoreURL::scheme() const
{
    return std::string(split(text_).scheme);
}

bool TarvoCoreURL::isFileURL() const
{
    const std::string_view s = split(text_).scheme;
    return s.size() == 4 && (s[0] | 0x20) == 'f' && (s[1] | 0x20) == 'i' && (s[2] | 0x20) == 'l'
        && (s[3] | 0x20) == 'e';
}

std::string TarvoCoreURL::relativePath() const
{
    return percentDecoded(split(text_).path);
}

std::string TarvoCoreURL::path() const
{
    std::string decoded = relativePath();
    while (decoded.size() > 1 && decoded.back() == '/') {
        decoded.pop_back();
    }
    return decoded;
}

std::string TarvoCoreURL::lastPathComponent() const
{
    const std::string whole = path();
    if (whole.empty() || whole == "/") {
        return whole;
    }
    const std::size_t slash = whole.rfind('/');
    return slash == std::string::npos ? whole : whole.substr(slash + 1);
}

TarvoCoreURL TarvoCoreURL::URLByAppendingPathComponent(std::string_view component, bool isDirectory) const
{
    if (text_.empty()) {
        return {};
    }
    std::string text = text_;
    const std::size_t tail = text.find_first_of("?#");
    const std::string rest = tail == std::string::npos ? std::string() : text.substr(tail);
    text.resize(tail == std::string::npos ? text.size() : tail);
    if (text.back() != '/') {
        text += '/';
    }
    const std::string escaped = escapedPath(component);
    // A component is one path segment: its own "/" are escaped too.
    std::string segment;
    for (char c : escaped) {
        segment += c == '/' ? std::string("%2F") : std::string(1, c);
    }
    text += segment;
    if (isDirectory) {
        text += '/';
    }
    return TarvoCoreURL(text + rest);
}
