#pragma once
// One HTTP connection: plain TCP or TLS, with one deadline for the whole
// exchange. Blocking calls on the caller's thread; a connection is used by one
// thread at a time. Boost.Asio and OpenSSL stay inside HTTPStream.cpp.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace TarvoCore::Foundation::Stream {

/// Settings of one HTTP exchange. The defaults are what the library uses.
struct HTTPOptions {
    /// Time for the whole exchange, from the start of the connection (name
    /// resolution, connection, TLS handshake, request, response head and body).
    /// Never extended; once it has passed every read and write fails.
    std::chrono::milliseconds timeLimit{std::chrono::seconds{60}};
    /// Largest response body accepted, both as sent (Content-Length) and after
    /// decoding its content encoding; also the largest request body of a PUT.
    std::uint64_t maxBodySize = 134217728;
    /// Longest response head line, line feed included.
    std::size_t maxHeaderLineLength = 8192;
    /// Largest whole response head.
    std::size_t maxHeaderSize = std::size_t{1} << 20;
    /// PEM file of the certificate authorities that `https` servers must chain to.
    /// Empty: the system's trust store.
    std::string trustAnchorFile;
};

namespace Detail {

/// One address a name resolved to: numeric text (IPv4 or IPv6) and port.
struct ResolvedAddress {
    std::string address;
    std::uint16_t port = 0;
};

/// A name lookup: the addresses of `host` for `service`, or a getaddrinfo
/// error code (EAI_*) in `error`. Runs on a pool thread and may block.
using NameResolver = std::function<std::vector<ResolvedAddress>(const std::string &host, const std::string &service,
                                                                int &error)>;

/// Replaces the process's name lookup (getaddrinfo) and returns the one it
/// replaced; an empty function restores getaddrinfo. For tests: set it
/// before any connection starts.
NameResolver setNameResolver(NameResolver resolver);

/// A client connection. The default state holds nothing and allocates nothing;
/// `connect` makes the connection. Every operation after a failure fails at once,
/// keeping the first error.
class HTTPStream {
public:
    HTTPStream() noexcept;
    ~HTTPStream();
    HTTPStream(HTTPStream &&) noexcept;
    HTTPStream &operator=(HTTPStream &&) noexcept;
    HTTPStream(const HTTPStream &) = delete;
    HTTPStream &operator=(const HTTPStream &) = delete;

    /// Starts the exchange's deadline (now plus `options.timeLimit`, saturating),
    /// resolves `host` with `service` (a port number or a service name; the
    /// lookup runs on a pool thread, so a lookup that hangs still fails at the
    /// deadline), tries each
    /// address in turn and, when `secure`, performs a TLS handshake that verifies the
    /// server's certificate chain against the trust anchors of `options` and the
    /// server's name against `host` (DNS name or IP address; the DNS name is also
    /// sent as server name indication). Returns false and keeps the error on failure.
    [[nodiscard]] bool connect(std::string_view host, std::string_view service, bool secure,
                               const HTTPOptions &options);

    /// Sends all bytes. False on failure (the error is kept).
    [[nodiscard]] bool writeAll(std::string_view bytes);

    /// Reads one line up to and including a line feed; `line` receives it without
    /// the line feed. False when the stream fails or ends first, or when no line
    /// feed arrives within `maxLength` bytes (the line is then refused as too long).
    [[nodiscard]] bool readLine(std::string &line, std::size_t maxLength);

    /// Reads up to `buffer.size()` bytes; 0 at the end of the stream or on failure.
    [[nodiscard]] std::size_t readSome(std::span<char> buffer);

    /// True once an operation has failed (including the end of the stream).
    [[nodiscard]] bool failed() const noexcept;
    /// True when the exchange's deadline passed before an operation ended.
    [[nodiscard]] bool timedOut() const noexcept;
    /// True when the stream ended cleanly (the peer closed the connection).
    [[nodiscard]] bool atEnd() const noexcept;
    /// The text of the first error; empty when nothing failed.
    [[nodiscard]] std::string errorMessage() const;

    /// Closes the connection. Further operations fail.
    void close() noexcept;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace Detail
} // namespace TarvoCore::Foundation::Stream
