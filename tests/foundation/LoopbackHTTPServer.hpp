#pragma once
// A scripted HTTP server on 127.0.0.1 (ephemeral port) for tests of the HTTP
// client: it serves one connection per reply, in order. For each it reads the
// request head and, when the head gives a Content-Length, that many body bytes,
// records the request, sends the reply's bytes as they are and closes the
// connection (or, for a stalling reply, holds it open until the server stops).
// With a TLS identity every connection first runs a TLS handshake; a refused
// handshake uses up its reply.

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace TarvoTest {

struct ServerReply {
    std::string bytes;  ///< sent as they are after the request arrived
    bool stall = false; ///< hold the connection open after sending
};

struct TLSIdentity {
    std::string certificateChainPEM;
    std::string privateKeyPEM;
};

class LoopbackHTTPServer {
public:
    explicit LoopbackHTTPServer(std::vector<ServerReply> replies, std::optional<TLSIdentity> tls = std::nullopt);
    ~LoopbackHTTPServer();
    LoopbackHTTPServer(const LoopbackHTTPServer &) = delete;
    LoopbackHTTPServer &operator=(const LoopbackHTTPServer &) = delete;

    [[nodiscard]] unsigned short port() const;
    /// Every request received so far (head and body), in order.
    [[nodiscard]] std::vector<std::string> requests() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// A complete response with a Content-Length for the body.
[[nodiscard]] std::string makeResponse(const std::string &statusLine, const std::vector<std::string> &fields,
                                       const std::string &body);

/// Test certificates made at run time: a certificate authority and a server
/// certificate for "localhost" signed by it, and a self-signed stranger for
/// "localhost" that no test trusts.
struct TestCertificates {
    std::string authorityPEM;
    TLSIdentity server;
    TLSIdentity otherName; ///< signed by the authority, for the name "other.test"
    TLSIdentity stranger;
};

[[nodiscard]] const TestCertificates &testCertificates();

/// A temporary folder removed with its contents when destroyed.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder &) = delete;
    TemporaryFolder &operator=(const TemporaryFolder &) = delete;
    [[nodiscard]] const std::string &path() const { return path_; }
    /// Writes a file below the folder and returns its path.
    std::string write(const std::string &name, const std::string &contents) const;

private:
    std::string path_;
};

/// gzip, zlib, bzip2 and xz encodings of a text, for response bodies.
[[nodiscard]] std::string gzipped(const std::string &text);
[[nodiscard]] std::string zlibbed(const std::string &text);
[[nodiscard]] std::string bzipped(const std::string &text);
[[nodiscard]] std::string xzed(const std::string &text);

} // namespace TarvoTest
