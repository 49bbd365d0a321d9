/*
 * Serves HTTP bodies from memory as filtering stream buffers. For reading, the response body moves
 * into a shared vector, and a seekable source at the end of the chain walks over it. For writing,
 * a sink and the commit steps share one pending body: the sink appends to it or marks it
 * overflowed, and the steps later send it, drop it or explain the refusal. Exceptions from the
 * exchange become error texts here, except for memory exhaustion.
 */
#include "TarvoCore/foundation/HTTPStreambuf.hpp"

#include "TarvoCore/foundation/Debug.hpp"
#include "TarvoCore/foundation/HTTPClient.hpp"
#include "TarvoCore/foundation/URI.hpp"

#include <boost/iostreams/categories.hpp>
#include <boost/iostreams/positioning.hpp>

#include <algorithm>
#include <cstring>
#include <exception>
#include <ios>
#include <memory>
#include <new>
#include <vector>

namespace TarvoCore::Foundation::Stream {

namespace {

namespace io = boost::iostreams;
namespace Debug = TarvoCore::Foundation::Debug;

constexpr const char *kOpenOutFunction =
    "ExpectedFilteringOutStreambuf TarvoCore::Foundation::Stream::MakeHTTPOutStreambuf(const Locator::URI &, const "
    "HTTPOptions &)";

constexpr const char *kCommitFunction = "CommitResult TarvoCore::Foundation::Stream::MakeHTTPOutStreambuf(const "
                                        "Locator::URI &, const HTTPOptions &)::commit()";

/// A readable, seekable device over bytes it shares ownership of.
class SharedBytesSource {
public:
    using char_type = char;
    struct category : io::input_seekable, io::device_tag {};

    // The chain keeps its own copy of a pushed device, so copies share the bytes while each has
    // its own position.
    explicit SharedBytesSource(std::shared_ptr<const std::vector<char>> bytes) : bytes_(std::move(bytes)) {}

    std::streamsize read(char *out, std::streamsize count)
    {
        const std::size_t size = bytes_->size();
        // The device convention is -1 for the end of the data, whereas 0 would mean that nothing
        // was read this time. An empty body ends here at once, before the copy below.
        if (position_ >= size) {
            return -1;
        }
        const std::size_t taken = std::min(size - position_, static_cast<std::size_t>(std::max<std::streamsize>(count, 0)));
        std::memcpy(out, bytes_->data() + position_, taken);
        position_ += taken;
        return static_cast<std::streamsize>(taken);
    }

    std::streampos seek(io::stream_offset offset, std::ios_base::seekdir way)
    {
        const auto size = static_cast<io::stream_offset>(bytes_->size());
        io::stream_offset base = 0;
        if (way == std::ios_base::cur) {
            base = static_cast<io::stream_offset>(position_);
        } else if (way == std::ios_base::end) {
            base = size;
        }
        // The target must lie within 0 to size, and the comparison is made before adding so that
        // the sum can't leave that range. With 10 bytes and position 4, an offset of -5 from the
        // current position throws, while +6 lands on 10, the end, where the next read returns -1.
        if ((offset < 0 && -offset > base) || (offset > 0 && offset > size - base)) {
            throw std::ios_base::failure("bad seek offset");
        }
        position_ = static_cast<std::size_t>(base + offset);
        return io::offset_to_position(static_cast<io::stream_offset>(position_));
    }

private:
    std::shared_ptr<const std::vector<char>> bytes_;
    std::size_t position_ = 0;
};

/// The body of a PUT as it is written.
struct PendingBody {
    std::vector<char> bytes;
    // Once set it stays set, even after the bytes are discarded.
    bool overflowed = false;
};

/// Collects the body of a PUT, refusing more than the size limit.
class BodySink {
public:
    using char_type = char;
    using category = io::sink_tag;

    BodySink(std::shared_ptr<PendingBody> body, std::uint64_t limit) : body_(std::move(body)), limit_(limit) {}

    std::streamsize write(const char *data, std::streamsize count)
    {
        const auto size = static_cast<std::uint64_t>(std::max<std::streamsize>(count, 0));
        // The room left is the limit less the bytes held; the inner minimum keeps this unsigned
        // subtraction from wrapping. With a limit of 10 and 8 bytes held, 2 more fit, and a write
        // of 3 is refused whole, with none of it stored. Later writes are refused too, so the body
        // never has a gap.
        if (body_->overflowed || size > limit_ - std::min<std::uint64_t>(limit_, body_->bytes.size())) {
            body_->overflowed = true;
            throw std::ios_base::failure("request body exceeds the size limit");
        }
        body_->bytes.insert(body_->bytes.end(), data, data + size);
        return count;
    }

private:
    std::shared_ptr<PendingBody> body_;
    std::uint64_t limit_;
};

/// The client's message, then the URI without its password.
[[nodiscard]] std::string exchangeError(const std::string &message, const Locator::URI &uri)
{
    return message + "\tURI: " + uri.redactedString();
}

} // namespace

ExpectedFilteringInStreambuf MakeHTTPInStreambuf(const Locator::URI &uri, const HTTPOptions &options)
{
    try {
        Detail::HTTPResponse response = Detail::HTTPGet(uri, options);
        auto bytes = std::make_shared<const std::vector<char>>(std::move(response.body));
        auto buffer = std::make_unique<FilteringInStreambuf>();
        buffer->push(SharedBytesSource(std::move(bytes)));
        return buffer;
    } catch (const Debug::Exception &error) {
        // The text is already complete here, so only the URI is added; other exceptions get their
        // message built first.
        return std::unexpected(exchangeError(error.what(), uri));
    } catch (const std::bad_alloc &) {
        // Must come before the std::exception handler, which would otherwise catch it and turn it
        // into an error text.
        throw;
    } catch (const std::exception &error) {
        return std::unexpected(exchangeError(Debug::Message(TARVO_DEBUG_ERROR, error.what()), uri));
    }
}

ExpectedFilteringOutStreambuf MakeHTTPOutStreambuf(const Locator::URI &uri, const HTTPOptions &options)
{
    if (!uri.hasScheme("http") && !uri.hasScheme("https")) {
        return std::unexpected(exchangeError(
            Debug::Message(Debug::makeInformation(Debug::Level::error, kOpenOutFunction), "URI scheme was not HTTP/HTTPS."),
            uri));
    }
    auto body = std::make_shared<PendingBody>();
    auto buffer = std::make_unique<FilteringOutStreambuf>();
    // The chain gathers up to 4096 bytes before calling the sink, so an overflow can surface later
    // than the write that caused it.
    buffer->push(BodySink(body, options.maxBodySize), 4096);
    FilteringOutStreambuf::CommitSteps steps;
    // Captures copies of the URI and options because the steps outlive this call and its reference
    // parameters.
    steps.commit = [body, uri, options]() -> CommitResult {
        // A write refused by the sink is not reported by flushing the chain.
        if (body->overflowed) {
            return std::unexpected(exchangeError(
                Debug::Message(Debug::makeInformation(Debug::Level::error, kCommitFunction),
                               "The request body exceeds the size limit."),
                uri));
        }
        try {
            (void)Detail::HTTPPut(uri, body->bytes, options);
            // The response itself is ignored; a failed exchange is recognised only by an
            // exception.
            return {};
        } catch (const Debug::Exception &error) {
            return std::unexpected(exchangeError(error.what(), uri));
        } catch (const std::bad_alloc &) {
            throw;
        } catch (const std::exception &error) {
            return std::unexpected(exchangeError(Debug::Message(TARVO_DEBUG_ERROR, error.what()), uri));
        }
    };
    steps.discard = [body] {
        body->bytes.clear();
        // Clearing alone keeps the capacity, so this asks for the memory back as well.
        body->bytes.shrink_to_fit();
    };
    steps.failure = [body]() -> std::string {
        return body->overflowed ? "The request body exceeds the size limit." : "";
    };
    buffer->setCommitSteps(std::move(steps));
    return buffer;
}

} // namespace TarvoCore::Foundation::Stream
