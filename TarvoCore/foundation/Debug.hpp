#pragma once

// Debug records, messages and the library's exception type.
//
// Usage:
//   #include "TarvoCore/foundation/Debug.hpp"
//   namespace Debug = TarvoCore::Foundation::Debug;
//
//   throw Debug::Exception(TARVO_DEBUG_ERROR, "URI was null.");
//   throw Debug::Exception(TARVO_DEBUG_CRITICAL, "Bad size ", width, 'x', height, '\n');
//   std::string text = Debug::Message(TARVO_DEBUG_WARNING, "Skipped ", count, " layers");
//   std::string line = Debug::Message(Debug::now(), "Canvas::draw", '\n');
//
// TARVO_DEBUG_ERROR / _WARNING / _CRITICAL make an Information record for the
// place they are written at: the current time, the level word, the enclosing
// function's full signature, no file and line -1. TARVO_DEBUG_INFORMATION(level)
// is the same with any level word; Debug::makeInformation() is the function form
// for callers that want to supply a file and line.
//
// Layout of Message(record, text):
//   [stamp " - "] [level ": "] text ["\n" unless text is empty or ends in \n or \r]
//   ["\tFunction: " function "\n"] ["\tFile: " file "\n"] ["\tLine: " line "\n"]
// The stamp is local time "YYYY-MM-DD HH:MM:SS.uuuuuu" (26 characters) and is
// left out when the record's time is 0. Message(time, text) is only
// stamp " - " text, with no line break added.
//
// Parts of the variadic forms are written one after the other, with no
// separators, into a default text stream whose only change is that booleans
// are written "true" / "false". A null `const char*` part writes nothing.
//
// Failure contract: building a text fails only for exhausted memory
// (std::bad_alloc propagates). All functions are reentrant and thread-safe.

#include <chrono>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace TarvoCore::Foundation::Debug {

// System-clock time with microsecond resolution; 0 means "no time".
using TimePoint = std::chrono::time_point<std::chrono::system_clock, std::chrono::microseconds>;

// The current system time, truncated to whole microseconds (or the fixed
// time of Detail::fixClock).
[[nodiscard]] TimePoint now() noexcept;

namespace Detail {
// From now on now() answers `time`: for fuzz targets, where the same input
// must run the same code (a timestamp's digits would not). Not undone.
void fixClock(TimePoint time) noexcept;
} // namespace Detail

// The three level words the library uses.
namespace Level {
inline constexpr const char* error = "error";
inline constexpr const char* warning = "warning";
inline constexpr const char* critical = "critical";
} // namespace Level

// Where and when something happened. Every field may be absent: time 0,
// null texts, a negative line. The default record has everything absent.
struct Information {
    TimePoint time{};
    const char* level = nullptr;
    const char* file = nullptr;
    const char* function = nullptr;
    std::int32_t line = -1;
};

// A record with the current time and the given fields.
[[nodiscard]] Information makeInformation(const char* level, const char* function,
                                          const char* file = nullptr, std::int32_t line = -1) noexcept;

namespace Detail {

// The 26-character local time stamp "%F %T.uuuuuu" of a time point (whole
// seconds truncated toward zero; microseconds zero-padded to six digits).
[[nodiscard]] std::string toString(TimePoint time);

inline void writePart(std::ostream& stream, const char* text) {
    if (text != nullptr)
        stream << text;
}

template <typename Part>
void writePart(std::ostream& stream, const Part& part) {
    stream << part;
}

template <typename... Parts>
[[nodiscard]] std::string joinParts(const Parts&... parts) {
    std::ostringstream stream;
    stream.setf(std::ios_base::boolalpha);
    (writePart(stream, parts), ...);
    return std::move(stream).str();
}

template <typename... Parts>
inline constexpr bool isSingleText =
    sizeof...(Parts) == 1 &&
    (std::is_convertible_v<const Parts&, std::string_view> && ...) &&
    !(std::is_pointer_v<Parts> && ...);

} // namespace Detail

// Full layout of a record and a text (see the top of this file).
[[nodiscard]] std::string Message(const Information& information, std::string_view text);

// Time stamp, " - " and the text; the stamp is always written, even for time 0.
[[nodiscard]] std::string Message(TimePoint time, std::string_view text);

// The parts joined into one text, then laid out as Message(record, text).
template <typename... Parts>
    requires(sizeof...(Parts) > 0 && !Detail::isSingleText<Parts...>)
[[nodiscard]] std::string Message(const Information& information, const Parts&... parts) {
    return Message(information, std::string_view(Detail::joinParts(parts...)));
}

// The parts joined into one text, then laid out as Message(time, text).
template <typename... Parts>
    requires(sizeof...(Parts) > 0 && !Detail::isSingleText<Parts...>)
[[nodiscard]] std::string Message(TimePoint time, const Parts&... parts) {
    return Message(time, std::string_view(Detail::joinParts(parts...)));
}

// The library's exception: its whole state is the Message text of the record
// and parts it was built from, returned by what().
class Exception : public std::runtime_error {
public:
    template <typename... Parts>
    explicit Exception(const Information& information, const Parts&... parts)
        : std::runtime_error(build(information, parts...)) {}

    ~Exception() override;

private:
    template <typename... Parts>
    [[nodiscard]] static std::string build(const Information& information, const Parts&... parts) {
        if constexpr (sizeof...(Parts) == 0)
            return Message(information, std::string_view());
        else
            return Message(information, parts...);
    }
};

} // namespace TarvoCore::Foundation::Debug

#define TARVO_DEBUG_INFORMATION(levelWord) \
    (::TarvoCore::Foundation::Debug::makeInformation((levelWord), __PRETTY_FUNCTION__))
#define TARVO_DEBUG_ERROR TARVO_DEBUG_INFORMATION(::TarvoCore::Foundation::Debug::Level::error)
#define TARVO_DEBUG_WARNING TARVO_DEBUG_INFORMATION(::TarvoCore::Foundation::Debug::Level::warning)
#define TARVO_DEBUG_CRITICAL TARVO_DEBUG_INFORMATION(::TarvoCore::Foundation::Debug::Level::critical)
