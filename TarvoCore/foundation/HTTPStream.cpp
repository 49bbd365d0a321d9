/*
 * Carries one client connection, plain TCP or TLS, behind blocking calls built on Asio's
 * asynchronous operations. Connecting resolves the host on a pool thread through a shared Lookup,
 * then opens the socket and, for TLS, completes the handshake; after that bytes can be written and
 * read. Each socket step starts an operation and then runs the stream's own io_context on the
 * calling thread until its handler has fired or the deadline set at connect has passed. A recorded
 * error stops further socket traffic, but bytes already read ahead can still be taken. The
 * installed resolver is shared by all streams and guarded by a mutex.
 */
#include "TarvoCore/foundation/HTTPStream.hpp"

#include "TarvoCore/foundation/ThreadPool.hpp"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/write.hpp>

#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <netdb.h>
#include <sys/socket.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <array>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>

namespace TarvoCore::Foundation::Stream::Detail {

namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

/// now + limit, saturating at the clock's end and never before now.
[[nodiscard]] Clock::time_point deadlineAfter(std::chrono::milliseconds limit) noexcept
{
    const Clock::time_point now = Clock::now();
    // A zero or negative limit gives a deadline that has already passed, so the first wait ends as
    // a time-out.
    if (limit.count() <= 0) {
        return now;
    }
    // Comparing with the room left before adding avoids signed overflow: a limit of
    // milliseconds::max() would otherwise wrap to a time in the past.
    const auto room = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::time_point::max() - now);
    if (limit >= room) {
        return Clock::time_point::max();
    }
    return now + std::chrono::duration_cast<Clock::duration>(limit);
}

// Guards the resolver held by installedResolver(); hold it for every access to that object.
std::mutex resolverMutex;

[[nodiscard]] NameResolver &installedResolver()
{
    // An empty function means that systemResolve does the lookup.
    static NameResolver resolver;
    return resolver;
}

/// getaddrinfo with the hints the socket library's resolver uses.
[[nodiscard]] std::vector<ResolvedAddress> systemResolve(const std::string &host, const std::string &service, int &error)
{
    // Without a fixed socket type, getaddrinfo may list the same address once for each type, which
    // would lead to repeated connection attempts.
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo *found = nullptr;
    error = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
    std::vector<ResolvedAddress> addresses;
    if (error != 0) {
        // lookupError turns EAI_SYSTEM into an error code built from errno. With errno at 0 that
        // code would mean success, and the failed connection would look free of errors, so another
        // code takes its place.
        if (error == EAI_SYSTEM && errno == 0) {
            error = EAI_FAIL;
        }
        return addresses;
    }
    for (const addrinfo *entry = found; entry != nullptr; entry = entry->ai_next) {
        // INET6_ADDRSTRLEN has room for the longest text of either family, terminating null
        // included.
        std::array<char, INET6_ADDRSTRLEN> text{};
        std::uint16_t port = 0;
        if (entry->ai_family == AF_INET) {
            const auto *address = reinterpret_cast<const sockaddr_in *>(entry->ai_addr);
            if (::inet_ntop(AF_INET, &address->sin_addr, text.data(), text.size()) == nullptr) {
                continue;
            }
            // Ports are stored in network byte order: the bytes 0x01 0xBB become 443 on any host.
            port = ntohs(address->sin_port);
        } else if (entry->ai_family == AF_INET6) {
            const auto *address = reinterpret_cast<const sockaddr_in6 *>(entry->ai_addr);
            if (::inet_ntop(AF_INET6, &address->sin6_addr, text.data(), text.size()) == nullptr) {
                continue;
            }
            port = ntohs(address->sin6_port);
        } else {
            continue;
        }
        addresses.push_back({text.data(), port});
    }
    ::freeaddrinfo(found);
    return addresses;
}

/// The socket library's error for a getaddrinfo code.
[[nodiscard]] boost::system::error_code lookupError(int code, int systemError) noexcept
{
    // EAI_SYSTEM alone uses systemError; for the other codes the errno value is meaningless and
    // ignored. The two names inside the conditionals are not defined on every platform.
    switch (code) {
    case EAI_AGAIN: return asio::error::host_not_found_try_again;
    case EAI_BADFLAGS: return asio::error::invalid_argument;
    case EAI_FAIL: return asio::error::no_recovery;
    case EAI_FAMILY: return asio::error::address_family_not_supported;
    case EAI_MEMORY: return asio::error::no_memory;
    case EAI_NONAME:
#ifdef EAI_ADDRFAMILY
    case EAI_ADDRFAMILY:
#endif
#ifdef EAI_NODATA
    case EAI_NODATA:
#endif
        return asio::error::host_not_found;
    case EAI_SERVICE: return asio::error::service_not_found;
    case EAI_SOCKTYPE: return asio::error::socket_type_not_supported;
    case EAI_SYSTEM: return {systemError, boost::system::system_category()};
    default: return asio::error::no_recovery;
    }
}

/// One lookup shared between the connecting thread and the pool thread
/// that runs it: the connection may give up at its deadline and go away
/// while the lookup still runs.
struct Lookup {
    // Guards the members below it. The waiting side must hold it while it tests done and while it
    // reads the result.
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    int error = 0;
    int systemError = 0;
    std::vector<ResolvedAddress> addresses;

    void finish(std::vector<ResolvedAddress> found, int code, int system)
    {
        {
            const std::lock_guard lock(mutex);
            // The first result wins. After a normal run the LookupCompleter calls this again with
            // EAI_FAIL as it is destroyed, and that call must not overwrite the addresses.
            if (done) {
                return;
            }
            addresses = std::move(found);
            error = code;
            systemError = system;
            done = true;
        }
        ended.notify_all();
    }
};

/// Ends its lookup with a failure when the pool drops the work unrun.
struct LookupCompleter {
    std::shared_ptr<Lookup> lookup;
    LookupCompleter(std::shared_ptr<Lookup> l) noexcept : lookup(std::move(l)) {}
    // Moving empties the source's pointer, so only the last holder completes the lookup in its
    // destructor. Copying would let a temporary copy end the lookup early.
    LookupCompleter(LookupCompleter &&) noexcept = default;
    LookupCompleter &operator=(LookupCompleter &&) noexcept = default;
    ~LookupCompleter()
    {
        if (lookup) {
            lookup->finish({}, EAI_FAIL, 0);
        }
    }
};

/// Starts a lookup on a pool thread (marked blocked while it waits).
[[nodiscard]] std::shared_ptr<Lookup> startLookup(std::string host, std::string service)
{
    NameResolver resolver;
    {
        const std::lock_guard lock(resolverMutex);
        // The copy lets the lookup run without holding the mutex. A resolver installed later
        // affects only lookups started after it.
        resolver = installedResolver();
    }
    // Both the caller and the posted work own the lookup, so whichever finishes last frees it and
    // a late result never writes to released memory.
    auto lookup = std::make_shared<Lookup>();
    Concurrency::ThreadPool::shared().post(
        [completer = LookupCompleter(lookup), resolver = std::move(resolver), host = std::move(host),
         service = std::move(service)]() mutable {
            Concurrency::BlockingScope blocked;
            int code = 0;
            int system = 0;
            std::vector<ResolvedAddress> found;
            try {
                // Cleared first, so that a value left by earlier work on this pool thread is not
                // taken for this lookup's system error.
                errno = 0;
                found = resolver ? resolver(host, service, code) : systemResolve(host, service, code);
                system = errno;
            } catch (...) {
                // An exception from the resolver becomes an ordinary lookup failure instead of
                // escaping into the pool.
                found.clear();
                code = EAI_FAIL;
            }
            completer.lookup->finish(std::move(found), code, system);
        });
    return lookup;
}

} // namespace

NameResolver setNameResolver(NameResolver resolver)
{
    const std::lock_guard lock(resolverMutex);
    // Returns the previous resolver, which a caller can pass back in later to restore it.
    return std::exchange(installedResolver(), std::move(resolver));
}

struct HTTPStream::Impl {
    // Declared before the sockets and the TLS stream so that it is destroyed after them, as they
    // refer to it. The same order keeps tls alive longer than secure.
    asio::io_context context{1};
    Clock::time_point deadline = Clock::time_point::max();
    std::optional<asio::ssl::context> tls;
    std::optional<tcp::socket> plain;
    std::optional<asio::ssl::stream<tcp::socket>> secure;
    boost::system::error_code error;
    std::string errorDetail;
    bool ended = false;
    bool timedOut = false;
    // Bytes read from the connection by readLine beyond the line it returned. Those before
    // pendingOffset are already consumed; the rest must be handed out before anything new is
    // received.
    std::string pending;
    std::size_t pendingOffset = 0;

    [[nodiscard]] tcp::socket *lowest() noexcept
    {
        // For TLS this is the TCP socket beneath the encrypted stream. Null means that no socket
        // has been created yet.
        if (secure) {
            return &secure->next_layer();
        }
        return plain ? &*plain : nullptr;
    }

    void fail(boost::system::error_code code, std::string detail = {})
    {
        // Keeps the first error, since later ones are usually consequences of it. Only the
        // time-out in wait() replaces an error already set.
        if (!error) {
            error = code;
            errorDetail = std::move(detail);
        }
    }

    void cancelEverything() noexcept
    {
        boost::system::error_code ignored;
        if (tcp::socket *socket = lowest()) {
            // Closes the TCP socket directly, without a TLS closing message, so it cannot block.
            // Pending operations then complete with an error.
            socket->close(ignored);
        }
    }

    /// Runs the started operation until its handler set `done` or the deadline
    /// passed; on time-out the connection is closed and the stream fails.
    [[nodiscard]] bool wait(const bool &done)
    {
        // An io_context that ran out of work stays stopped, and running it again would return at
        // once without this restart.
        context.restart();
        if (Clock::now() < deadline) {
            context.run_until(deadline);
        }
        if (!done) {
            cancelEverything();
            // The handlers refer to local variables of the calling method, and the operation to
            // its buffer. Running the context until it is empty makes the cancelled handlers fire
            // now, while those still exist. One may set done here, yet the result remains a
            // time-out.
            context.restart();
            context.run();
            error = asio::error::timed_out;
            errorDetail.clear();
            timedOut = true;
            return false;
        }
        return true;
    }

    /// Reads from the connection itself, past the read-ahead bytes.
    [[nodiscard]] std::size_t receive(std::span<char> buffer)
    {
        if (error || !lowest()) {
            return 0;
        }
        bool done = false;
        boost::system::error_code code;
        std::size_t received = 0;
        withStream([&](auto &stream) {
            stream.async_read_some(asio::buffer(buffer.data(), buffer.size()),
                                   [&](const boost::system::error_code &ec, std::size_t count) {
                                       done = true;
                                       code = ec;
                                       received = count;
                                   });
        });
        if (!wait(done)) {
            return 0;
        }
        if (code) {
            // An orderly end is recorded as an error too, so failed() is also true after it;
            // atEnd() tells the two apart. A TLS connection cut off without its closing message
            // reports a different code and leaves ended false.
            ended = code == asio::error::eof;
            fail(code);
        }
        return received;
    }

    // The plain socket and the TLS stream have different types, so the operation must be a generic
    // callable, compiled once for each. A socket must exist: callers test lowest() first.
    template <typename Operation> void withStream(Operation &&operation)
    {
        if (secure) {
            operation(*secure);
        } else {
            operation(*plain);
        }
    }
};

HTTPStream::HTTPStream() noexcept = default;
HTTPStream::~HTTPStream() { close(); }
HTTPStream::HTTPStream(HTTPStream &&) noexcept = default;
HTTPStream &HTTPStream::operator=(HTTPStream &&) noexcept = default;

bool HTTPStream::connect(std::string_view host, std::string_view service, bool secure,
                         const HTTPOptions &options)
{
    // Applies after a failed attempt or close() as well, and leaves the recorded error as it was.
    if (impl_) {
        return false; // one connection per stream
    }
    impl_ = std::make_unique<Impl>();
    Impl &impl = *impl_;
    // Set once for the stream's whole life: time spent on lookup and handshake is no longer
    // available for reading and writing.
    impl.deadline = deadlineAfter(options.timeLimit);

    // A host given as an IPv6 literal may still carry its brackets.
    std::string hostName(host);
    if (hostName.size() >= 2 && hostName.front() == '[' && hostName.back() == ']') {
        // "[::1]" becomes "::1", the form that address parsing and certificate checks expect. "[]"
        // becomes empty and is refused below.
        hostName = hostName.substr(1, hostName.size() - 2);
    }
    if (hostName.empty()) {
        impl.fail(asio::error::host_not_found);
        return false;
    }

    std::vector<tcp::endpoint> endpoints;
    {
        const std::shared_ptr<Lookup> lookup = startLookup(hostName, std::string(service));
        // Declared after the shared pointer, so the mutex is unlocked before the lookup can be
        // freed. It stays locked while the addresses are read.
        std::unique_lock lock(lookup->mutex);
        {
            Concurrency::BlockingScope blocked;
            // A deadline at the clock's end means no limit, so this waits without one rather than
            // pass the extreme value on to a timed wait.
            if (impl.deadline == Clock::time_point::max()) {
                lookup->ended.wait(lock, [&] { return lookup->done; });
            } else {
                lookup->ended.wait_until(lock, impl.deadline, [&] { return lookup->done; });
            }
        }
        // The lookup itself is not cancelled; it continues on the pool thread and its result is
        // discarded.
        if (!lookup->done) {
            impl.fail(asio::error::timed_out);
            impl.timedOut = true;
            return false;
        }
        if (lookup->error != 0) {
            impl.fail(lookupError(lookup->error, lookup->systemError));
            return false;
        }
        for (const ResolvedAddress &found : lookup->addresses) {
            boost::system::error_code invalid;
            const asio::ip::address address = asio::ip::make_address(found.address, invalid);
            // Entries that are not numeric addresses are skipped; the connection fails only if
            // none remain.
            if (!invalid) {
                endpoints.emplace_back(address, found.port);
            }
        }
        if (endpoints.empty()) {
            impl.fail(asio::error::host_not_found);
            return false;
        }
    }

    if (secure) {
        impl.tls.emplace(asio::ssl::context::tls_client);
        SSL_CTX_set_min_proto_version(impl.tls->native_handle(), TLS1_2_VERSION);
        // Makes the handshake fail when the certificate chain or the name set below does not
        // verify. These settings must be in place before the handshake starts.
        impl.tls->set_verify_mode(asio::ssl::verify_peer);
        boost::system::error_code code;
        // A given file is used instead of the system's default anchors, not in addition to them.
        if (options.trustAnchorFile.empty()) {
            impl.tls->set_default_verify_paths(code);
        } else {
            impl.tls->load_verify_file(options.trustAnchorFile, code);
        }
        if (code) {
            impl.fail(code, "trust anchors could not be loaded");
            return false;
        }
        impl.secure.emplace(impl.context, *impl.tls);
        SSL *ssl = impl.secure->native_handle();
        X509_VERIFY_PARAM *parameters = SSL_get0_param(ssl);
        // A wildcard must fill a whole label: "*.example.org" can match, "w*.example.org" cannot.
        X509_VERIFY_PARAM_set_hostflags(parameters, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
        boost::system::error_code notAddress;
        (void)asio::ip::make_address(hostName, notAddress);
        const bool isAddress = !notAddress;
        // An address is compared with the certificate's IP entries, a name with its host names.
        // Server name indication is sent for names only, as the TLS extension does not permit
        // literal addresses.
        const int named = isAddress ? X509_VERIFY_PARAM_set1_ip_asc(parameters, hostName.c_str())
                                    : X509_VERIFY_PARAM_set1_host(parameters, hostName.data(), hostName.size());
        if (named != 1 || (!isAddress && SSL_set_tlsext_host_name(ssl, hostName.c_str()) != 1)) {
            impl.fail(asio::error::invalid_argument, "server name could not be set");
            return false;
        }
    } else {
        impl.plain.emplace(impl.context);
    }

    {
        bool done = false;
        boost::system::error_code code;
        // Tries the endpoints in order until one accepts. The same call serves TLS, because
        // lowest() then gives the socket beneath it.
        asio::async_connect(*impl.lowest(), endpoints,
                            [&](const boost::system::error_code &ec, const tcp::endpoint &) {
                                done = true;
                                code = ec;
                            });
        if (!impl.wait(done)) {
            return false;
        }
        if (code) {
            impl.fail(code);
            return false;
        }
    }

    if (secure) {
        bool done = false;
        boost::system::error_code code;
        impl.secure->async_handshake(asio::ssl::stream_base::client, [&](const boost::system::error_code &ec) {
            done = true;
            code = ec;
        });
        if (!impl.wait(done)) {
            return false;
        }
        if (code) {
            std::string detail;
            // The handshake error alone is generic; the verification result adds the specific
            // cause, such as an expired certificate or a host name mismatch.
            const long verification = SSL_get_verify_result(impl.secure->native_handle());
            if (verification != X509_V_OK) {
                detail = X509_verify_cert_error_string(verification);
            }
            impl.fail(code, std::move(detail));
            return false;
        }
    }
    return true;
}

bool HTTPStream::writeAll(std::string_view bytes)
{
    if (!impl_ || impl_->error || !impl_->lowest()) {
        return false;
    }
    Impl &impl = *impl_;
    bool done = false;
    boost::system::error_code code;
    impl.withStream([&](auto &stream) {
        // The bytes are not copied. That is sound because wait() does not return before the
        // operation has ended, even on a time-out.
        asio::async_write(stream, asio::buffer(bytes.data(), bytes.size()),
                          [&](const boost::system::error_code &ec, std::size_t) {
                              done = true;
                              code = ec;
                          });
    });
    if (!impl.wait(done)) {
        return false;
    }
    if (code) {
        impl.fail(code);
        return false;
    }
    return true;
}

std::size_t HTTPStream::readSome(std::span<char> buffer)
{
    if (!impl_ || buffer.empty()) {
        return 0;
    }
    Impl &impl = *impl_;
    // Read-ahead bytes come first and without touching the socket, even after an error. This is
    // how the start of a body that arrived together with the head reaches the caller. The count
    // may be smaller than the buffer.
    if (impl.pendingOffset < impl.pending.size()) {
        const std::size_t count = std::min(buffer.size(), impl.pending.size() - impl.pendingOffset);
        impl.pending.copy(buffer.data(), count, impl.pendingOffset);
        impl.pendingOffset += count;
        return count;
    }
    // A result of 0 can mean the end, a failure or a time-out; atEnd(), failed() and timedOut()
    // distinguish them.
    return impl.receive(buffer);
}

bool HTTPStream::readLine(std::string &line, std::size_t maxLength)
{
    line.clear();
    if (!impl_) {
        return false;
    }
    Impl &impl = *impl_;
    std::array<char, 4096> chunk{};
    for (;;) {
        const std::size_t available = impl.pending.size() - impl.pendingOffset;
        const std::size_t searched = std::min(available, maxLength);
        const std::size_t feed = impl.pending.find('\n', impl.pendingOffset);
        // The line feed itself must lie within the first maxLength unread bytes: with a limit of
        // 10, nine bytes and a feed pass, while ten bytes without a feed fail below. The feed is
        // consumed but not returned, and a carriage return before it stays in the line.
        if (feed != std::string::npos && feed - impl.pendingOffset < searched) {
            line.assign(impl.pending, impl.pendingOffset, feed - impl.pendingOffset);
            impl.pendingOffset = feed + 1;
            return true;
        }
        if (available >= maxLength) {
            impl.fail(asio::error::message_size, "line too long");
            return false;
        }
        // Tested only after the search, so complete lines already buffered are still delivered
        // once the connection has ended.
        if (impl.error || !impl.lowest()) {
            return false;
        }
        // Keep only the unread bytes, then read more behind them.
        impl.pending.erase(0, impl.pendingOffset);
        impl.pendingOffset = 0;
        const std::size_t count = impl.receive(chunk);
        // An unfinished last line is not returned; its bytes stay in pending, where readSome can
        // still fetch them.
        if (count == 0) {
            return false;
        }
        impl.pending.append(chunk.data(), count);
    }
}

// A stream that was never connected, or was moved from, counts as failed although errorMessage()
// is empty for it.
bool HTTPStream::failed() const noexcept { return !impl_ || static_cast<bool>(impl_->error); }

bool HTTPStream::timedOut() const noexcept { return impl_ && impl_->timedOut; }

bool HTTPStream::atEnd() const noexcept { return impl_ && impl_->ended; }

std::string HTTPStream::errorMessage() const
{
    if (!impl_ || !impl_->error) {
        return {};
    }
    std::string message = impl_->error.message();
    // The detail follows in brackets, so an overlong line gives the library's message and then "
    // (line too long)".
    if (!impl_->errorDetail.empty()) {
        message += " (";
        message += impl_->errorDetail;
        message += ')';
    }
    return message;
}

void HTTPStream::close() noexcept
{
    if (!impl_) {
        return;
    }
    impl_->cancelEverything();
    // Marks the stream unusable for further traffic, but an earlier failure keeps its own message.
    // Calling this repeatedly is harmless, and the destructor relies on that.
    if (!impl_->error) {
        impl_->error = asio::error::not_connected;
    }
}

} // namespace TarvoCore::Foundation::Stream::Detail
