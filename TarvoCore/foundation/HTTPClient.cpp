#include "TarvoCore/foundation/HTTPClient.hpp"

#include "TarvoCore/foundation/ASCIICase.hpp"
#include "TarvoCore/foundation/Compression.hpp"
#include "TarvoCore/foundation/CoreVersion.hpp"
#include "TarvoCore/foundation/Debug.hpp"
#include "TarvoCore/foundation/MemoryStreambuf.hpp"
#include "TarvoCore/foundation/URI.hpp"


#include <algorithm>
#include <array>
#include <exception>
#include <limits>

namespace TarvoCore::Foundation::Stream::Detail {

namespace {

namespace Debug = TarvoCore::Foundation::Debug;

constexpr const char *kConnectFunction =
    "void TarvoCore::Foundation::Stream::Detail::HTTPConnect(const Locator::URI &, HTTPStream &)";
constexpr const char *kSendGETFunction =
    "void TarvoCore::Foundation::Stream::Detail::HTTPSendGETRequest(const Locator::URI &, HTTPStream &)";
constexpr const char *kSendPUTFunction =
    "void TarvoCore::Foundation::Stream::Detail::HTTPSendPUTRequest(const Locator::URI &, HTTPStream &)";
constexpr const char *kCheckGETFunction =
    "void TarvoCore::Foundation::Stream::Detail::HTTPCheckGETStatus(const HTTPHeader &)";
constexpr const char *kCheckPUTFunction =
    "void TarvoCore::Foundation::Stream::Detail::HTTPCheckPUTStatus(const HTTPHeader &)";

constexpr std::size_t kMaxFields = 256;

[[nodiscard]] Debug::Information errorIn(const char *function) noexcept
{
    return Debug::makeInformation(Debug::Level::error, function);
}

using String::equalIgnoringASCIICase;
using String::lowerASCII;

[[nodiscard]] constexpr bool isDigit(char c) noexcept { return c >= '0' && c <= '9'; }

/// Characters a path segment may hold as they are (RFC 3986 pchar without
/// percent-encoding), plus the segment separator.
[[nodiscard]] constexpr bool isPathCharacter(unsigned char c) noexcept
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
        return true;
    }
    constexpr std::string_view kOthers = "-._~!$&'()*+,;=:@/";
    return kOthers.find(static_cast<char>(c)) != std::string_view::npos;
}

void appendPercentEncoded(std::string &out, unsigned char c)
{
    constexpr std::string_view kHex = "0123456789ABCDEF";
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 0x0F];
}

/// A host may be a name, an IPv4 address or an IPv6 address: nothing that could
/// end the request line or a field, and no delimiter of a URI.
[[nodiscard]] bool isAcceptableHost(std::string_view host) noexcept
{
    if (host.empty()) {
        return false;
    }
    return std::all_of(host.begin(), host.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u > 0x20 && u < 0x7F && c != '/' && c != '?' && c != '#' && c != '@' && c != '\\';
    });
}

[[nodiscard]] bool isSecureScheme(const Locator::URI &uri) { return uri.hasScheme("https"); }

} // namespace

bool CaseInsensitiveLess::operator()(std::string_view a, std::string_view b) const noexcept
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return lowerASCII(x) < lowerASCII(y); });
}

const std::string *HTTPHeader::field(std::string_view name) const
{
    const auto found = fields.find(name);
    return found == fields.end() ? nullptr : &found->second;
}

int HTTPHeader::contentEncoding() const
{
    const std::string *value = field("Content-Encoding");
    if (value == nullptr) {
        return 0;
    }
    if (*value == "bzip2") {
        return 1;
    }
    if (*value == "gzip") {
        return 2;
    }
    if (*value == "lzma") {
        return 3;
    }
    if (*value == "deflate") {
        return 4;
    }
    return 5;
}

std::optional<std::uint64_t> HTTPHeader::contentLength() const
{
    const std::string *value = field("Content-Length");
    if (value == nullptr) {
        return std::nullopt;
    }
    std::string_view text = *value;
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    std::uint64_t length = 0;
    for (const char c : text) {
        if (!isDigit(c)) {
            return std::nullopt;
        }
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (length > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
            return std::nullopt;
        }
        length = length * 10 + digit;
    }
    return length;
}

const std::string &HTTPUserAgent()
{
    static const std::string userAgent = "Tarvo Core/" + std::to_string(TarvoCoreVersion.major) + "." +
                                         std::to_string(TarvoCoreVersion.minor) + "." +
                                         std::to_string(TarvoCoreVersion.patch);
    return userAgent;
}

std::string HTTPRequestTarget(const Locator::URI &uri)
{
    std::string target;
    const std::string path = uri.path();
    if (path.empty() || path.front() != '/') {
        target += '/';
    }
    for (const char c : path) {
        const auto u = static_cast<unsigned char>(c);
        if (isPathCharacter(u)) {
            target += c;
        } else {
            appendPercentEncoded(target, u);
        }
    }
    // The query is sent as it appeared in the URI, except for bytes that could
    // break the request line.
    const std::string query = uri.rawQuery();
    if (!query.empty()) {
        target += '?';
        for (const char c : query) {
            const auto u = static_cast<unsigned char>(c);
            if (u <= 0x20 || u >= 0x7F || c == '#') {
                appendPercentEncoded(target, u);
            } else {
                target += c;
            }
        }
    }
    return target;
}

std::string HTTPHostText(const Locator::URI &uri)
{
    std::string host = uri.host();
    if (host.find(':') != std::string::npos && host.front() != '[') {
        host = "[" + host + "]";
    }
    if (uri.port() > 0) {
        host += ':';
        host += std::to_string(uri.port());
    }
    return host;
}

std::string HTTPGETRequestHead(const Locator::URI &uri)
{
    std::string head;
    head += "GET " + HTTPRequestTarget(uri) + " HTTP/1.1\r\n";
    head += "Host: " + HTTPHostText(uri) + "\r\n";
    head += "User-Agent: " + HTTPUserAgent() + "\r\n";
    head += "Accept: */*\r\n";
    head += "Accept-Encoding: gzip,deflate,bzip2,lzma\r\n";
    head += "Connection: close\r\n";
    head += "\r\n";
    return head;
}

std::string HTTPPUTRequestHead(const Locator::URI &uri, std::uint64_t contentLength)
{
    std::string head;
    head += "PUT " + HTTPRequestTarget(uri) + " HTTP/1.1\r\n";
    head += "Host: " + HTTPHostText(uri) + "\r\n";
    head += "User-Agent: " + HTTPUserAgent() + "\r\n";
    head += "Content-Type: application/octet-stream\r\n";
    head += "Content-Length: " + std::to_string(contentLength) + "\r\n";
    head += "Connection: close\r\n";
    head += "\r\n";
    return head;
}

bool HTTPParseStatusLine(std::string_view line, HTTPHeader &header)
{
    constexpr std::string_view kProtocol = "HTTP/";
    for (std::size_t start = line.find(kProtocol); start != std::string_view::npos;
         start = line.find(kProtocol, start + 1)) {
        std::size_t at = start + kProtocol.size();
        const auto digits = [&] {
            const std::size_t first = at;
            while (at < line.size() && isDigit(line[at])) {
                ++at;
            }
            return at > first;
        };
        const auto literal = [&](char c) {
            if (at < line.size() && line[at] == c) {
                ++at;
                return true;
            }
            return false;
        };
        const std::size_t versionStart = at;
        if (!digits() || !literal('.') || !digits()) {
            continue;
        }
        const std::size_t versionEnd = at;
        if (!literal(' ')) {
            continue;
        }
        const std::size_t statusStart = at;
        if (!digits()) {
            continue;
        }
        const std::size_t statusEnd = at;
        if (!literal(' ')) {
            continue;
        }
        const std::size_t reasonEnd = std::min(line.find_first_of("\r\n", at), line.size());
        header.protocol = "HTTP";
        header.version = std::string(line.substr(versionStart, versionEnd - versionStart));
        header.statusCode = std::string(line.substr(statusStart, statusEnd - statusStart));
        header.reasonPhrase = std::string(line.substr(at, reasonEnd - at));
        return true;
    }
    return false;
}

std::optional<std::pair<std::string, std::string>> HTTPParseFieldLine(std::string_view line)
{
    const std::size_t nameStart = line.find_first_not_of(':');
    if (nameStart == std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t colon = line.find(':', nameStart);
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    std::size_t valueStart = colon + 1;
    while (valueStart < line.size() && line[valueStart] == ' ') {
        ++valueStart;
    }
    const std::size_t valueEnd = std::min(line.find_first_of("\r\n", valueStart), line.size());
    return std::pair{std::string(line.substr(nameStart, colon - nameStart)),
                     std::string(line.substr(valueStart, valueEnd - valueStart))};
}

void HTTPConnect(const Locator::URI &uri, HTTPStream &stream, const HTTPOptions &options)
{
    if (!uri.hasScheme("http") && !uri.hasScheme("https")) {
        throw Debug::Exception(errorIn(kConnectFunction), "URI scheme was not HTTP/HTTPS.");
    }
    const std::string host = uri.host();
    if (!isAcceptableHost(host)) {
        throw Debug::Exception(errorIn(kConnectFunction), "Unable to connect: ", "Invalid host name");
    }
    const bool secure = isSecureScheme(uri);
    const std::string service = uri.port() > 0 ? std::to_string(uri.port()) : std::string(secure ? "443" : "80");
    if (!stream.connect(host, service, secure, options)) {
        throw Debug::Exception(errorIn(kConnectFunction), "Unable to connect: ", stream.errorMessage());
    }
}

void HTTPSendGETRequest(const Locator::URI &uri, HTTPStream &stream)
{
    if (!stream.writeAll(HTTPGETRequestHead(uri))) {
        throw Debug::Exception(errorIn(kSendGETFunction), "Failed to send request: ", stream.errorMessage());
    }
}

void HTTPSendPUTRequest(const Locator::URI &uri, HTTPStream &stream, std::uint64_t contentLength)
{
    if (!stream.writeAll(HTTPPUTRequestHead(uri, contentLength))) {
        throw Debug::Exception(errorIn(kSendPUTFunction), "Failed to send request: ", stream.errorMessage());
    }
}

namespace {

/// Reads a head from lines that `nextLine` gives one by one (without their line
/// feeds); false from it means the source ended, failed or refused a long line.
template <typename NextLine> [[nodiscard]] HTTPHeader parseHead(NextLine &&nextLine, const HTTPOptions &options)
{
    std::string line;
    if (!nextLine(line)) {
        return {};
    }
    std::size_t total = line.size() + 1;
    HTTPHeader header;
    if (!HTTPParseStatusLine(line, header)) {
        return {};
    }
    for (;;) {
        if (!nextLine(line)) {
            return {}; // the head never ended
        }
        total += line.size() + 1;
        if (total > options.maxHeaderSize) {
            return {};
        }
        if (line == "\r") {
            return header;
        }
        auto field = HTTPParseFieldLine(line);
        if (!field) {
            continue;
        }
        if (header.fields.size() >= kMaxFields) {
            return {};
        }
        header.fields.insert_or_assign(std::move(field->first), std::move(field->second));
    }
}

} // namespace

HTTPHeader HTTPAcceptGETResponse(HTTPStream &stream, const HTTPOptions &options)
{
    return parseHead([&](std::string &line) { return stream.readLine(line, options.maxHeaderLineLength); }, options);
}

HTTPHeader HTTPParseResponseHead(std::string_view text, const HTTPOptions &options)
{
    std::size_t position = 0;
    return parseHead(
        [&](std::string &line) {
            const std::size_t feed = text.find('\n', position);
            if (feed == std::string_view::npos || feed - position >= options.maxHeaderLineLength) {
                return false;
            }
            line.assign(text.substr(position, feed - position));
            position = feed + 1;
            return true;
        },
        options);
}

void HTTPCheckGETStatus(const HTTPHeader &header, const HTTPOptions &options)
{
    if (header.protocol != "HTTP") {
        throw Debug::Exception(errorIn(kCheckGETFunction), "Invalid response.");
    }
    if (header.statusCode != "200") {
        throw Debug::Exception(errorIn(kCheckGETFunction), "Failed to access resource: ", header.statusCode,
                               " ( ", header.reasonPhrase, " ).");
    }
    const std::optional<std::uint64_t> length = header.contentLength();
    if (!length || *length > options.maxBodySize) {
        throw Debug::Exception(errorIn(kCheckGETFunction), "Unsupported content length.");
    }
    if (header.contentEncoding() == 5) {
        throw Debug::Exception(errorIn(kCheckGETFunction), "Unsupported content encoding.");
    }
    if (const std::string *coding = header.field("Transfer-Encoding");
        coding != nullptr && !equalIgnoringASCIICase(*coding, "identity")) {
        throw Debug::Exception(errorIn(kCheckGETFunction), "Unsupported transfer encoding.");
    }
}

void HTTPCheckPUTStatus(const HTTPHeader &header)
{
    if (header.protocol != "HTTP") {
        throw Debug::Exception(errorIn(kCheckPUTFunction), "Invalid response.");
    }
    constexpr std::array<std::string_view, 6> kAccepted = {"200", "201", "202", "203", "204", "205"};
    if (std::find(kAccepted.begin(), kAccepted.end(), header.statusCode) == kAccepted.end()) {
        throw Debug::Exception(errorIn(kCheckPUTFunction), "Failed to access resource: ", header.statusCode, " (",
                               header.reasonPhrase, ").");
    }
}

std::vector<char> HTTPReceiveBody(HTTPStream &stream, std::uint64_t length)
{
    std::vector<char> body;
    if (length > body.max_size()) {
        throw Debug::Exception(TARVO_DEBUG_ERROR, "Unsupported content length.");
    }
    const auto size = static_cast<std::size_t>(length);
    // Grow as bytes arrive rather than trusting the announced length up front.
    body.reserve(std::min<std::size_t>(size, std::size_t{1} << 20));
    std::array<char, 16384> chunk{};
    while (body.size() < size) {
        const std::size_t wanted = std::min(chunk.size(), size - body.size());
        const std::size_t count = stream.readSome(std::span<char>(chunk.data(), wanted));
        if (count == 0) {
            throw Debug::Exception(TARVO_DEBUG_ERROR, "Incomplete response body: ",
                                   stream.failed() ? stream.errorMessage() : std::string("End of file"));
        }
        body.insert(body.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(count));
    }
    return body;
}

std::vector<char> HTTPDecodeBody(int contentEncoding, std::vector<char> body, std::uint64_t maxSize)
{
    if (contentEncoding < 1 || contentEncoding > 4) {
        if (body.size() > maxSize) {
            throw Debug::Exception(TARVO_DEBUG_ERROR, "Decoded content is too large.");
        }
        return body;
    }
    // Content codings 1 to 4: bzip2, gzip, xz, zlib.
    constexpr CompressionMethod kMethods[] = {CompressionMethod::Bzip2, CompressionMethod::Gzip, CompressionMethod::Xz,
                                              CompressionMethod::Zlib};
    std::vector<char> decoded;
    try {
        const FilteringInStreambufPtr source = MakeContainerInStreambuf(std::string_view(body.data(), body.size()));
        const FilteringInStreambufPtr decoder = MakeEntropyDecoderStreambuf(kMethods[contentEncoding - 1], *source);
        auto &chain = *decoder;
        std::array<char, 65536> chunk{};
        for (;;) {
            const std::streamsize count = chain.sgetn(chunk.data(), static_cast<std::streamsize>(chunk.size()));
            if (count <= 0) {
                break;
            }
            if (static_cast<std::uint64_t>(count) > maxSize - std::min<std::uint64_t>(maxSize, decoded.size())) {
                throw Debug::Exception(TARVO_DEBUG_ERROR, "Decoded content is too large.");
            }
            decoded.insert(decoded.end(), chunk.begin(), chunk.begin() + count);
        }
    } catch (const Debug::Exception &) {
        throw;
    } catch (const std::exception &error) {
        throw Debug::Exception(TARVO_DEBUG_ERROR, "Failed to decode content: ", error.what());
    }
    return decoded;
}

namespace {

/// The final response head: interim answers (1xx other than 101) that a server
/// may send before it are skipped, at most 16 of them.
[[nodiscard]] HTTPHeader acceptFinalResponse(HTTPStream &stream, const HTTPOptions &options, const char *function)
{
    constexpr int kMaxInterimResponses = 16;
    HTTPHeader header = HTTPAcceptGETResponse(stream, options);
    for (int interim = 0; interim < kMaxInterimResponses; ++interim) {
        const std::string &status = header.statusCode;
        if (status.size() != 3 || status.front() != '1' || status == "101") {
            break;
        }
        header = HTTPAcceptGETResponse(stream, options);
    }
    // A head cut off by the deadline is no invalid response: say so.
    if (header.protocol.empty() && stream.timedOut()) {
        throw Debug::Exception(errorIn(function), "Failed to receive response: ", stream.errorMessage());
    }
    return header;
}

} // namespace

HTTPResponse HTTPGet(const Locator::URI &uri, const HTTPOptions &options)
{
    HTTPStream stream;
    HTTPConnect(uri, stream, options);
    HTTPSendGETRequest(uri, stream);
    HTTPResponse response;
    response.header = acceptFinalResponse(stream, options, kCheckGETFunction);
    HTTPCheckGETStatus(response.header, options);
    std::vector<char> raw = HTTPReceiveBody(stream, response.header.contentLength().value_or(0));
    stream.close();
    response.body = HTTPDecodeBody(response.header.contentEncoding(), std::move(raw), options.maxBodySize);
    return response;
}

HTTPHeader HTTPPut(const Locator::URI &uri, std::span<const char> body, const HTTPOptions &options)
{
    if (body.size() > options.maxBodySize) {
        throw Debug::Exception(TARVO_DEBUG_ERROR, "Unsupported content length.");
    }
    HTTPStream stream;
    HTTPConnect(uri, stream, options);
    HTTPSendPUTRequest(uri, stream, body.size());
    if (!body.empty() && !stream.writeAll(std::string_view(body.data(), body.size()))) {
        throw Debug::Exception(errorIn(kSendPUTFunction), "Failed to send request: ", stream.errorMessage());
    }
    HTTPHeader header = acceptFinalResponse(stream, options, kCheckPUTFunction);
    HTTPCheckPUTStatus(header);
    return header;
}

} // namespace TarvoCore::Foundation::Stream::Detail
