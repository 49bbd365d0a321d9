#pragma once
// The conforming JSON reader behind every parse of the program: bytes in,
// events out (a SAX interface), with the program's caps. Any value is a
// valid document, top-level scalars included; the literals true and false
// are told from numbers; integers arrive exact, as integer events.
//
//   struct Counter final : JSONEvents { ... };          // or JSONTreeBuilder
//   Counter counter;
//   std::optional<JSONReadError> error = readJSON(bytes, counter, {});
//   error->byteOffset;                                   // where it went wrong
//
// Refused, each with its byte offset (counted from 0): malformed or
// truncated text, bytes after the value, invalid UTF-8 and unpaired
// surrogate escapes in strings, numbers beyond the range of a double (1e400),
// nesting deeper than the depth limit, input longer than the byte limit, and
// whatever an event handler refuses (JSONEvents::refuse). After an error no
// further event arrives.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace TarvoCLI::JSON {

struct JSONReadError {
    std::size_t byteOffset = 0;
    std::string message;

    // The message followed by " at byte " and the offset.
    [[nodiscard]] std::string description() const;
};

struct JSONReadLimits {
    std::size_t maximumBytes = std::size_t(256) << 20;
    std::size_t maximumDepth = 512;
};

// The events of one document, in text order. A handler returns false to stop
// the read; it then says why through refuse() (else the reader reports a
// refusal of its own).
class JSONEvents {
public:
    virtual ~JSONEvents() = default;

    virtual bool null() = 0;
    virtual bool boolean(bool value) = 0;
    virtual bool integer(std::int64_t value) = 0;
    // Integers from 2^63 up to 2^64 - 1.
    virtual bool unsignedInteger(std::uint64_t value) = 0;
    // Any other number: a fraction, an exponent, or an integer beyond 64 bits.
    virtual bool number(double value) = 0;
    virtual bool string(std::string&& value) = 0;
    virtual bool startArray() = 0;
    virtual bool endArray() = 0;
    virtual bool startObject() = 0;
    virtual bool key(std::string&& key) = 0;
    virtual bool endObject() = 0;

    // The handler's reason for stopping, read once the reader has stopped.
    [[nodiscard]] const std::optional<std::string>& refusal() const noexcept { return refusal_; }

protected:
    // Stops the read with the message; always false, to be returned.
    bool refuse(std::string message)
    {
        refusal_ = std::move(message);
        return false;
    }

private:
    std::optional<std::string> refusal_;
};

// Reads one document; none on success.
[[nodiscard]] std::optional<JSONReadError> readJSON(std::string_view bytes, JSONEvents& events,
                                                    const JSONReadLimits& limits);

} // namespace TarvoCLI::JSON
