/*
 * Runs a scripted HTTP or HTTPS server on a thread of its own, and makes the certificates, folders
 * and compressed bodies that tests feed to a client. The constructor fills the reply list and the
 * TLS context before it starts the thread, so the accept coroutine reads both without a lock. That
 * coroutine hands each plain or encrypted connection to one template, which appends the request to
 * a list under a mutex, and callers on other threads get copies of that list. Certificates are
 * generated once per process through OpenSSL.
 */
#include "foundation/LoopbackHTTPServer.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/iostreams/copy.hpp>
#include <boost/iostreams/device/back_inserter.hpp>
#include <boost/iostreams/filter/bzip2.hpp>
#include <boost/iostreams/filter/gzip.hpp>
#include <boost/iostreams/filter/lzma.hpp>
#include <boost/iostreams/filter/zlib.hpp>
#include <boost/iostreams/filtering_stream.hpp>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <stdexcept>
#include <thread>

namespace TarvoTest {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

/// The Content-Length of a request head, 0 when absent.
std::size_t requestBodyLength(const std::string &head)
{
    // Header names are case-insensitive, so the search runs on a lowercased copy. It has the same
    // length, so offsets found in it also fit the original.
    std::string lower(head);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The leading line break ties the match to the start of a line, so a header such as
    // X-Content-Length is not taken for it.
    const std::size_t at = lower.find("\r\ncontent-length:");
    if (at == std::string::npos) {
        return 0;
    }
    // The pattern is 17 characters long: 2 for the line break and 15 for the name with its colon.
    // stoull skips blanks before the number, stops at the carriage return after it and throws when
    // there are no digits.
    return static_cast<std::size_t>(std::stoull(head.substr(at + 17)));
}

// Works on a plain socket and on a TLS stream alike, since both offer the same asynchronous calls.
// The references stay valid because run() awaits this coroutine while its own frame holds the
// stream.
template <typename Stream>
asio::awaitable<void> serve(Stream &stream, const ServerReply &reply, std::mutex &mutex,
                            std::vector<std::string> &requests)
{
    std::string request;
    std::array<char, 4096> chunk{};
    std::size_t headEnd = std::string::npos;
    // The head may arrive in pieces, so the search covers the whole text after each read. The size
    // limit stops a client that never sends the blank line.
    while (headEnd == std::string::npos && request.size() < (1u << 16)) {
        // With as_tuple an error comes back as a value instead of an exception, so a client that
        // hangs up still has its partial request recorded below.
        auto [error, count] = co_await stream.async_read_some(asio::buffer(chunk), asio::as_tuple(asio::use_awaitable));
        request.append(chunk.data(), count);
        if (error) {
            break;
        }
        headEnd = request.find("\r\n\r\n");
    }
    if (headEnd != std::string::npos) {
        // For "POST / HTTP/1.1" followed by "Content-Length: 5", headEnd is 34 and the total is 34
        // + 4 + 5 = 43 bytes. Body bytes that came along with the head already count towards it.
        const std::size_t total = headEnd + 4 + requestBodyLength(request.substr(0, headEnd + 2));
        while (request.size() < total) {
            auto [error, count] =
                co_await stream.async_read_some(asio::buffer(chunk), asio::as_tuple(asio::use_awaitable));
            request.append(chunk.data(), count);
            if (error) {
                break;
            }
        }
    }
    {
        // Recorded before the reply goes out, so a client that has its reply will find its request
        // in the list. The block releases the lock before the coroutine can suspend again.
        const std::lock_guard lock(mutex);
        requests.push_back(request);
    }
    if (!reply.bytes.empty()) {
        (void)co_await asio::async_write(stream, asio::buffer(reply.bytes), asio::as_tuple(asio::use_awaitable));
    }
    // While a stalled reply waits, run() waits too and accepts no further connection. The wait
    // ends after five minutes at the latest, or sooner when the I/O context stops.
    if (reply.stall) {
        asio::steady_timer timer(co_await asio::this_coro::executor, std::chrono::minutes(5));
        (void)co_await timer.async_wait(asio::as_tuple(asio::use_awaitable));
    }
}

} // namespace

struct LoopbackHTTPServer::Impl {
    // Declared first so that it outlives the sessions the I/O context still
    // holds when it is destroyed.
    std::optional<asio::ssl::context> tls;
    asio::io_context context;
    // Port 0 lets the system choose a free port. The acceptor listens as soon as it is
    // constructed, so clients can connect before the thread has started.
    tcp::acceptor acceptor{context, tcp::endpoint(asio::ip::address_v4::loopback(), 0)};
    std::vector<ServerReply> replies;
    mutable std::mutex mutex;
    // Guarded by the mutex: the server thread appends while test threads copy.
    std::vector<std::string> requests;
    std::thread thread;

    asio::awaitable<void> run()
    {
        // Connections are served one after another, so the second one accepted gets the second
        // reply. After the last reply the coroutine ends, and the context runs out of work.
        for (const ServerReply &reply : replies) {
            auto [error, socket] = co_await acceptor.async_accept(asio::as_tuple(asio::use_awaitable));
            if (error) {
                co_return;
            }
            if (tls) {
                asio::ssl::stream<tcp::socket> secure(std::move(socket), *tls);
                auto [handshakeError] = co_await secure.async_handshake(asio::ssl::stream_base::server,
                                                                        asio::as_tuple(asio::use_awaitable));
                if (!handshakeError) {
                    co_await serve(secure, reply, mutex, requests);
                }
                boost::system::error_code ignored;
                secure.next_layer().close(ignored);
            } else {
                co_await serve(socket, reply, mutex, requests);
                boost::system::error_code ignored;
                socket.shutdown(tcp::socket::shutdown_both, ignored);
                socket.close(ignored);
            }
        }
    }
};

// Bad PEM text makes the TLS calls throw, which happens before the thread starts, so there is no
// running thread to join.
LoopbackHTTPServer::LoopbackHTTPServer(std::vector<ServerReply> replies, std::optional<TLSIdentity> tls)
    : impl_(std::make_unique<Impl>())
{
    impl_->replies = std::move(replies);
    if (tls) {
        impl_->tls.emplace(asio::ssl::context::tls_server);
        impl_->tls->use_certificate_chain(asio::buffer(tls->certificateChainPEM));
        impl_->tls->use_private_key(asio::buffer(tls->privateKeyPEM), asio::ssl::context::pem);
    }
    // Spawned before the thread starts, because run() on a context without work would return at
    // once.
    asio::co_spawn(impl_->context, impl_->run(), asio::detached);
    impl_->thread = std::thread([this] { impl_->context.run(); });
}

LoopbackHTTPServer::~LoopbackHTTPServer()
{
    // stop() makes run() return even with an accept or a stall pending. The join must follow
    // before the members go, since the thread uses them until then.
    impl_->context.stop();
    impl_->thread.join();
}

unsigned short LoopbackHTTPServer::port() const { return impl_->acceptor.local_endpoint().port(); }

std::vector<std::string> LoopbackHTTPServer::requests() const
{
    const std::lock_guard lock(impl_->mutex);
    return impl_->requests;
}

// Fields are given without line ends. A status line "HTTP/1.1 200 OK", no fields and the body "hi"
// give a "Content-Length: 2" line, a blank line and then "hi". For a compressed body the length is
// that of the compressed bytes.
std::string makeResponse(const std::string &statusLine, const std::vector<std::string> &fields,
                         const std::string &body)
{
    std::string response = statusLine + "\r\n";
    for (const std::string &field : fields) {
        response += field + "\r\n";
    }
    response += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    return response + body;
}

// ---------------------------------------------------------------------------
// Certificates

namespace {

struct KeyDeleter {
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};
struct CertificateDeleter {
    void operator()(X509 *certificate) const { X509_free(certificate); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyDeleter>;
using Certificate = std::unique_ptr<X509, CertificateDeleter>;

void check(bool ok, const char *what)
{
    if (!ok) {
        throw std::runtime_error(std::string("test certificate: ") + what);
    }
}

Key makeKey()
{
    Key key(EVP_EC_gen("P-256"));
    check(key != nullptr, "key");
    return key;
}

// The context gives OpenSSL the certificates from which it derives values: "hash" comes from the
// subject's public key, "keyid" from the issuer's key identifier. Both must be in place before the
// call.
void addExtension(X509 *certificate, X509 *issuer, int nid, const char *value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION *extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    check(extension != nullptr, "extension");
    // X509_add_ext stores a copy, at the end for position -1, so the original is freed here.
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

/// A certificate for `name`, signed by the issuer (self-signed without one).
Certificate makeCertificate(const char *name, EVP_PKEY *key, X509 *issuer, EVP_PKEY *issuerKey, bool authority,
                            long serial)
{
    Certificate certificate(X509_new());
    check(certificate != nullptr, "certificate");
    X509 *x = certificate.get();
    // The version field counts from zero: 2 stands for X.509 version 3, which extensions require.
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), serial);
    // Valid from one hour ago, which allows for small clock differences, until seven days from
    // now.
    X509_gmtime_adj(X509_getm_notBefore(x), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x), 7 * 24 * 3600);
    X509_set_pubkey(x, key);
    X509_NAME *subject = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>(name), -1, -1,
                               0);
    // Without an issuer the certificate is its own signer, so its subject name has to be set
    // before it is copied as the issuer name.
    X509 *signer = issuer != nullptr ? issuer : x;
    X509_set_issuer_name(x, X509_get_subject_name(signer));
    // Comes before the authority key identifier, which a self-signed certificate reads from this
    // very extension.
    addExtension(x, signer, NID_subject_key_identifier, "hash");
    if (authority) {
        addExtension(x, signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(x, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        addExtension(x, signer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(x, signer, NID_key_usage, "critical,digitalSignature");
        addExtension(x, signer, NID_ext_key_usage, "serverAuth");
        // Clients match the host name against this entry, for example "DNS:localhost".
        addExtension(x, signer, NID_subject_alt_name, (std::string("DNS:") + name).c_str());
    }
    addExtension(x, signer, NID_authority_key_identifier, "keyid:always");
    // The signature covers all the fields and extensions, so signing comes last. X509_sign returns
    // the signature size, or 0 on failure.
    check(X509_sign(x, issuerKey != nullptr ? issuerKey : key, EVP_sha256()) > 0, "sign");
    return certificate;
}

std::string pem(X509 *certificate)
{
    BIO *bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, certificate);
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    // The memory belongs to the BIO, so the text is copied before the BIO is freed.
    std::string text(data, static_cast<std::size_t>(size));
    BIO_free(bio);
    return text;
}

std::string pem(EVP_PKEY *key)
{
    BIO *bio = BIO_new(BIO_s_mem());
    // No cipher is given, so the key is written unencrypted and loads without a password.
    PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    std::string text(data, static_cast<std::size_t>(size));
    BIO_free(bio);
    return text;
}

TestCertificates makeTestCertificates()
{
    TestCertificates result;
    const Key authorityKey = makeKey();
    const Certificate authority =
        makeCertificate("Tarvo Test Authority", authorityKey.get(), nullptr, nullptr, true, 1);
    result.authorityPEM = pem(authority.get());

    const Key serverKey = makeKey();
    const Certificate server =
        makeCertificate("localhost", serverKey.get(), authority.get(), authorityKey.get(), false, 2);
    // The server's own certificate must come first in the chain, followed by its issuer.
    result.server = {pem(server.get()) + result.authorityPEM, pem(serverKey.get())};

    const Key otherKey = makeKey();
    const Certificate other =
        makeCertificate("other.test", otherKey.get(), authority.get(), authorityKey.get(), false, 3);
    result.otherName = {pem(other.get()) + result.authorityPEM, pem(otherKey.get())};

    // A stranger: an authority of its own, unknown to the client, signs a
    // certificate with the right name.
    const Key strangerAuthorityKey = makeKey();
    // Bears the same name as the trusted authority but has another key, so a client that compared
    // only issuer names would accept it wrongly.
    const Certificate strangerAuthority =
        makeCertificate("Tarvo Test Authority", strangerAuthorityKey.get(), nullptr, nullptr, true, 4);
    const Key strangerKey = makeKey();
    const Certificate stranger = makeCertificate("localhost", strangerKey.get(), strangerAuthority.get(),
                                                 strangerAuthorityKey.get(), false, 5);
    result.stranger = {pem(stranger.get()) + pem(strangerAuthority.get()), pem(strangerKey.get())};
    return result;
}

} // namespace

const TestCertificates &testCertificates()
{
    // Made on the first call and shared afterwards; initialization of a local static is
    // thread-safe.
    static const TestCertificates certificates = makeTestCertificates();
    return certificates;
}

// ---------------------------------------------------------------------------
// Temporary folders

TemporaryFolder::TemporaryFolder()
{
    std::random_device device;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const auto candidate = std::filesystem::temp_directory_path() /
                               ("tarvo-io-test-" + std::to_string(device()) + "-" + std::to_string(attempt));
        std::error_code error;
        // create_directory returns false for a folder that already exists, so another process's
        // folder is never adopted and the next attempt tries a new name.
        if (std::filesystem::create_directory(candidate, error)) {
            path_ = candidate.string();
            return;
        }
    }
    throw std::runtime_error("no temporary folder");
}

TemporaryFolder::~TemporaryFolder()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TemporaryFolder::write(const std::string &name, const std::string &contents) const
{
    const std::string file = path_ + "/" + name;
    // Binary mode keeps line ends as given. The stream closes on return, so the caller finds the
    // file written out.
    std::ofstream out(file, std::ios::binary);
    out << contents;
    return file;
}

// ---------------------------------------------------------------------------
// Encodings

namespace {

template <typename Compressor> std::string encoded(const std::string &text, Compressor compressor)
{
    std::string out;
    {
        // The inner block matters: destroying the stream closes the chain, and only then does the
        // compressor write its last bytes and trailer into the string.
        boost::iostreams::filtering_ostream stream;
        stream.push(compressor);
        stream.push(boost::iostreams::back_inserter(out));
        stream.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    return out;
}

} // namespace

std::string gzipped(const std::string &text) { return encoded(text, boost::iostreams::gzip_compressor()); }
std::string zlibbed(const std::string &text) { return encoded(text, boost::iostreams::zlib_compressor()); }
std::string bzipped(const std::string &text) { return encoded(text, boost::iostreams::bzip2_compressor()); }
std::string xzed(const std::string &text) { return encoded(text, boost::iostreams::lzma_compressor()); }

} // namespace TarvoTest
