// The one translation unit that parses with nlohmann's reader (a heavy
// header): its SAX events are handed on to JSONEvents with the program's caps.
#include "TarvoCLI/json/JSONReader.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <iterator>
#include <limits>

namespace TarvoCLI::JSON {

namespace {

// An input iterator over the bytes whose position lives outside it, so the
// event handler knows how far the reader has read when it refuses.
class TrackedByte {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    // Takes the address of the caller's pointer, so all copies the parser makes advance one shared
    // position that EventRelay can read too.
    explicit TrackedByte(const char** position) noexcept : position_(position) {}
    reference operator*() const noexcept { return **position_; }
    TrackedByte& operator++() noexcept
    {
        ++*position_;
        return *this;
    }
    TrackedByte operator++(int) noexcept
    {
        TrackedByte before = *this;
        ++*position_;
        return before;
    }
    friend bool operator==(const TrackedByte& a, const TrackedByte& b) noexcept
    {
        // Compares the pointers behind the two positions, so the end iterator needs a pointer
        // variable of its own that is never advanced.
        return *a.position_ == *b.position_;
    }

private:
    const char** position_;
};

// nlohmann's texts open with "[json.exception.<kind>] " and, for syntax
// errors, "parse error at line L, column C: "; the byte offset says where.
[[nodiscard]] std::string readerMessage(const std::string& what)
{
    std::string_view text(what);
    if (text.starts_with('[')) {
        const std::size_t close = text.find("] ");
        if (close != std::string_view::npos) {
            text.remove_prefix(close + 2);
        }
    }
    if (text.starts_with("parse error")) {
        const std::size_t colon = text.find(": ");
        if (colon != std::string_view::npos) {
            text.remove_prefix(colon + 2);
        }
    }
    return std::string(text);
}

// Receives nlohmann's SAX callbacks, where a false result ends the parse. It keeps references and
// pointers to the locals and arguments of readJSON(), so it must not outlive that call.
class EventRelay {
public:
    using json = nlohmann::json;

    EventRelay(JSONEvents& events, const JSONReadLimits& limits, const char* begin, const char* const* position)
        : events_(events), limits_(limits), begin_(begin), position_(position)
    {
    }

    bool null() { return events_.null(); }
    bool boolean(bool value) { return events_.boolean(value); }
    bool number_integer(json::number_integer_t value) { return events_.integer(value); }
    bool number_unsigned(json::number_unsigned_t value)
    {
        // nlohmann reports non-negative integers as unsigned. Those that fit go on as signed, so
        // handlers see one kind for 5 and -5: 9223372036854775807 arrives as integer(),
        // 9223372036854775808 as unsignedInteger().
        if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return events_.integer(static_cast<std::int64_t>(value));
        }
        return events_.unsignedInteger(value);
    }
    bool number_float(json::number_float_t value, const json::string_t& /*text*/)
    {
        // The reader refuses overflow itself; a non-finite number never passes.
        if (!std::isfinite(value)) {
            return stop("The number is out of the range of a double");
        }
        return events_.number(value);
    }
    // nlohmann lets the handler move from the string it passes, which saves a copy.
    bool string(json::string_t& value) { return events_.string(std::move(value)); }
    bool binary(json::binary_t& /*value*/) { return stop("Binary values are not JSON"); }
    // The depth check comes first, so the handler never sees the start of a container that is too
    // deep.
    bool start_object(std::size_t /*elements*/) { return deeper() && events_.startObject(); }
    bool key(json::string_t& value) { return events_.key(std::move(value)); }
    bool end_object()
    {
        --depth_;
        return events_.endObject();
    }
    bool start_array(std::size_t /*elements*/) { return deeper() && events_.startArray(); }
    bool end_array()
    {
        --depth_;
        return events_.endArray();
    }
    bool parse_error(std::size_t position, const std::string& /*token*/, const nlohmann::detail::exception& error)
    {
        // The reader counts the offending byte as read: its offset is one less.
        error_ = JSONReadError{position > 0 ? position - 1 : 0, readerMessage(error.what())};
        return false;
    }

    // The error of a read that stopped.
    [[nodiscard]] JSONReadError error() const
    {
        // A cause recorded by stop() or parse_error() wins. Otherwise an event handler returned
        // false, and its refusal is used if it gave one.
        if (error_) {
            return *error_;
        }
        const std::size_t offset = consumed();
        if (const auto& refusal = events_.refusal()) {
            return JSONReadError{offset, *refusal};
        }
        return JSONReadError{offset, "The JSON text was refused"};
    }

private:
    // Gives the offset of the last byte read, not of the start of the refused token. For "[[1]]"
    // with a maximum depth of 1, two bytes have been read at the second bracket, so the offset is
    // 1.
    [[nodiscard]] std::size_t consumed() const noexcept
    {
        const auto read = static_cast<std::size_t>(*position_ - begin_);
        return read > 0 ? read - 1 : 0;
    }

    bool deeper()
    {
        // Counts open arrays and objects, not scalars. With a limit of 512 the 512th level passes
        // and the 513th stops the read; a limit of 0 admits only a top-level scalar.
        if (++depth_ > limits_.maximumDepth) {
            return stop("The JSON text nests deeper than " + std::to_string(limits_.maximumDepth) + " levels");
        }
        return true;
    }

    bool stop(std::string message)
    {
        error_ = JSONReadError{consumed(), std::move(message)};
        return false;
    }

    JSONEvents& events_;
    const JSONReadLimits& limits_;
    const char* begin_;
    const char* const* position_;
    std::size_t depth_ = 0;
    std::optional<JSONReadError> error_;
};

} // namespace

std::string JSONReadError::description() const
{
    return message + " at byte " + std::to_string(byteOffset);
}

std::optional<JSONReadError> readJSON(std::string_view bytes, JSONEvents& events, const JSONReadLimits& limits)
{
    if (bytes.size() > limits.maximumBytes) {
        // The offset is that of the first byte past the limit: for 12 bytes and a limit of 10 it
        // is 10. No event has been sent at this point.
        return JSONReadError{limits.maximumBytes, "The JSON text is " + std::to_string(bytes.size()) +
                                                      " bytes long, more than the limit of " +
                                                      std::to_string(limits.maximumBytes) + " bytes"};
    }
    // The iterator advances this variable and the relay reads it, which is how a refusal learns
    // its offset.
    const char* position = bytes.data();
    const char* end = bytes.data() + bytes.size();
    EventRelay relay(events, limits, bytes.data(), &position);
    bool parsed = false;
    try {
        // The argument true refuses bytes after the value, and false keeps comments a syntax
        // error.
        parsed = nlohmann::json::sax_parse(TrackedByte(&position), TrackedByte(&end), &relay,
                                           nlohmann::json::input_format_t::json, true, false);
    } catch (const nlohmann::json::exception& error) {
        // Syntax errors arrive through parse_error(); this turns an exception that nlohmann throws
        // into a result as well. Other exceptions, such as std::bad_alloc from a handler, go on to
        // the caller.
        return JSONReadError{static_cast<std::size_t>(position - bytes.data()), readerMessage(error.what())};
    }
    if (parsed) {
        return std::nullopt;
    }
    return relay.error();
}

} // namespace TarvoCLI::JSON
