#pragma once
// A minimal HTTP/1.1 client for reading resources with GET and writing them with
// PUT. Each exchange uses its own connection: one request, one response. No
// redirects, retries, persistent connections, chunked coding or authentication;
// the user information of a URI is never sent.
//
// Every failure is thrown as a Debug::Exception with the level "error" (the URI
// stream buffers turn them into error texts). Everything runs on the caller's
// thread; the whole exchange must finish within HTTPOptions::timeLimit.
//
//   HTTPResponse response = HTTPGet(uri, options);   // status 200, decoded body
//   HTTPHeader answer = HTTPPut(uri, bytes, options); // status 200 to 205

#include "TarvoCore/foundation/HTTPStream.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace TarvoCore::Foundation::Locator {
class URI;
}

namespace TarvoCore::Foundation::Stream::Detail {

/// Orders texts by their ASCII letters without regard to case.
struct CaseInsensitiveLess {
    using is_transparent = void;
    [[nodiscard]] bool operator()(std::string_view a, std::string_view b) const noexcept;
};

/// A parsed response head. An empty head (all members empty) stands for a
/// missing or malformed one.
struct HTTPHeader {
    std::string protocol;     ///< "HTTP" in a valid head
    std::string version;      ///< such as "1.1"
    std::string statusCode;   ///< digits
    std::string reasonPhrase; ///< up to the end of the status line, carriage return excluded
    /// Field names compare without regard to ASCII case; a later field of the same
    /// name replaced the earlier value.
    std::map<std::string, std::string, CaseInsensitiveLess> fields;

    /// 0 without a Content-Encoding field; by the exact value: "bzip2" 1, "gzip" 2,
    /// "lzma" 3, "deflate" 4, anything else 5.
    [[nodiscard]] int contentEncoding() const;

    /// The Content-Length as a number: the field's value must be decimal digits only
    /// (trailing blanks and tabs allowed) and fit 64 bits. Empty when the field is
    /// missing or is not such a number.
    [[nodiscard]] std::optional<std::uint64_t> contentLength() const;

    /// The value of a field, or null.
    [[nodiscard]] const std::string *field(std::string_view name) const;
};

/// A decoded response body of a successful GET.
struct HTTPResponse {
    HTTPHeader header;
    std::vector<char> body;
};

/// "Tarvo Core/" and the core version's three numbers joined by ".", made once.
[[nodiscard]] const std::string &HTTPUserAgent();

/// The origin form of the request target: the URI's path percent-encoded ("/"
/// when empty), then "?" and the query when the URI has one. Never the fragment.
[[nodiscard]] std::string HTTPRequestTarget(const Locator::URI &uri);

/// The Host field's text: the URI's host (in brackets when it is an IPv6
/// address), then ":" and the port when the URI gives one. Never user information.
[[nodiscard]] std::string HTTPHostText(const Locator::URI &uri);

/// The complete GET request head.
[[nodiscard]] std::string HTTPGETRequestHead(const Locator::URI &uri);

/// The complete PUT request head for a body of `contentLength` bytes.
[[nodiscard]] std::string HTTPPUTRequestHead(const Locator::URI &uri, std::uint64_t contentLength);

/// Reads a status line: "HTTP/", digits "." digits, a blank, digits, a blank and
/// the reason phrase (the first such place in the line). Fills the first four
/// members of `header`; false (and `header` unchanged) when the line does not hold one.
[[nodiscard]] bool HTTPParseStatusLine(std::string_view line, HTTPHeader &header);

/// Reads a field line: the name is everything from the first character that is
/// not a colon up to the next colon, the value everything after that colon and
/// any blanks, up to a carriage return. Empty when the line holds no field.
[[nodiscard]] std::optional<std::pair<std::string, std::string>> HTTPParseFieldLine(std::string_view line);

/// Opens the connection for an "http" or "https" URI (any letter case), to the
/// URI's port or to 80 / 443. Throws "URI scheme was not HTTP/HTTPS." or
/// "Unable to connect: " with the reason (resolution, connection, TLS handshake,
/// certificate or host-name verification, time limit).
void HTTPConnect(const Locator::URI &uri, HTTPStream &stream, const HTTPOptions &options = {});

/// Sends the GET head. Throws "Failed to send request: " with the reason.
void HTTPSendGETRequest(const Locator::URI &uri, HTTPStream &stream);

/// Sends the PUT head for a body of `contentLength` bytes. Throws "Failed to send
/// request: " with the reason.
void HTTPSendPUTRequest(const Locator::URI &uri, HTTPStream &stream, std::uint64_t contentLength);

/// Reads one response head. Never throws for bad input: a missing or malformed
/// status line, a head that does not end with its empty line, a line longer than
/// `options.maxHeaderLineLength`, a head larger than `options.maxHeaderSize` or
/// more than 256 fields give the empty head.
[[nodiscard]] HTTPHeader HTTPAcceptGETResponse(HTTPStream &stream, const HTTPOptions &options = {});

/// The same reading of a head from a text (lines end with line feeds), for
/// heads already in memory. Never throws.
[[nodiscard]] HTTPHeader HTTPParseResponseHead(std::string_view text, const HTTPOptions &options = {});

/// Accepts a GET response head: protocol "HTTP" ("Invalid response."), status
/// "200" ("Failed to access resource: " code " ( " reason " )."), a numeric
/// Content-Length of at most `options.maxBodySize` ("Unsupported content length."),
/// a known content encoding ("Unsupported content encoding.") and no transfer
/// coding other than identity ("Unsupported transfer encoding.").
void HTTPCheckGETStatus(const HTTPHeader &header, const HTTPOptions &options = {});

/// Accepts a PUT response head: protocol "HTTP" ("Invalid response."), status 200
/// to 205 ("Failed to access resource: " code " (" reason ").").
void HTTPCheckPUTStatus(const HTTPHeader &header);

/// Reads exactly `length` body bytes. Throws "Incomplete response body: " with the
/// reason when the connection ends or fails first (the time limit included).
[[nodiscard]] std::vector<char> HTTPReceiveBody(HTTPStream &stream, std::uint64_t length);

/// Decodes a body by its content-encoding code (0 none, 1 bzip2, 2 gzip, 3 lzma
/// (xz), 4 deflate (zlib)). Throws "Decoded content is too large." past
/// `maxSize` bytes and "Failed to decode content: " with the reason for damaged data.
[[nodiscard]] std::vector<char> HTTPDecodeBody(int contentEncoding, std::vector<char> body, std::uint64_t maxSize);

/// The whole GET exchange: connect, request, head, checks, body, decoding.
/// Interim answers (1xx other than 101) before the final head are skipped.
[[nodiscard]] HTTPResponse HTTPGet(const Locator::URI &uri, const HTTPOptions &options = {});

/// The whole PUT exchange: connect, head with the body's length, body, then the
/// final response head (interim 1xx answers skipped), checked as for PUT.
/// Throws "Unsupported content length." for a body larger than
/// `options.maxBodySize`, else as the steps do. Returns the head.
HTTPHeader HTTPPut(const Locator::URI &uri, std::span<const char> body, const HTTPOptions &options = {});

} // namespace TarvoCore::Foundation::Stream::Detail
