/*
 * Stamps debug records with the time and lays records and text out as one string.
 * makeInformation() takes its time from now(), which reads the system clock until fixClock()
 * replaces it for the whole process. Both Message() forms get their time text from
 * Detail::toString(), and the form for records skips it when the time is 0.
 */
#include "TarvoCore/foundation/Debug.hpp"

#include <atomic>
#include <charconv>
#include <cstdlib>
#include <ctime>

namespace TarvoCore::Foundation::Debug {

namespace {
std::atomic<bool> clockFixed{false};
std::atomic<TimePoint::rep> fixedTime{0};
} // namespace

TimePoint now() noexcept {
    if (clockFixed.load(std::memory_order_acquire)) {
        return TimePoint(TimePoint::duration(fixedTime.load(std::memory_order_relaxed)));
    }
    return std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
}

void Detail::fixClock(TimePoint time) noexcept {
    // The value goes in before the flag, and the release store pairs with the acquire load in
    // now(): a thread that sees the flag set also sees the time. In the other order a caller could
    // be handed the initial 0.
    fixedTime.store(time.time_since_epoch().count(), std::memory_order_relaxed);
    clockFixed.store(true, std::memory_order_release);
}

Information makeInformation(const char* level, const char* function, const char* file, std::int32_t line) noexcept {
    // The fields are set by position, and the record holds file before function, the other way
    // round from the parameters. Both are const char*, so a mix-up would still compile.
    return Information{now(), level, file, function, line};
}

namespace Detail {

std::string toString(TimePoint time) {
    const std::int64_t micros = time.time_since_epoch().count();
    // Integer division truncates toward zero; the remainder then has the sign
    // of the time, and its magnitude is what is written after the point.
    const std::int64_t seconds = micros / 1'000'000;
    std::int64_t fraction = micros % 1'000'000;
    // A time of -1'500'000 splits into -1 and -500'000, so the stamp shows second -1 followed by
    // .500000.
    if (fraction < 0)
        fraction = -fraction;

    char buffer[64];
    std::size_t length = 0;
    const std::time_t whole = static_cast<std::time_t>(seconds);
    std::tm broken{};
    if (::localtime_r(&whole, &broken) != nullptr)
        length = std::strftime(buffer, sizeof buffer, "%F %T", &broken);
    if (length == 0) {
        // Outside what the C library can break down: a stamp of the same width.
        static constexpr std::string_view unknown = "0000-00-00 00:00:00";
        unknown.copy(buffer, unknown.size());
        length = unknown.size();
    }

    std::string text(buffer, length);
    char digits[8] = {'0', '0', '0', '0', '0', '0', '0', '0'};
    char number[8];
    const auto result = std::to_chars(number, number + sizeof number, fraction);
    const std::size_t count = static_cast<std::size_t>(result.ptr - number);
    // The fraction is below 1'000'000, so count is 1 to 6 and the index cannot wrap. For 42, count
    // is 2 and the digits land at 4 and 5, giving 000042.
    for (std::size_t i = 0; i < count; ++i)
        digits[6 - count + i] = number[i];
    text.push_back('.');
    text.append(digits, 6);
    return text;
}

} // namespace Detail

std::string Message(const Information& information, std::string_view text) {
    std::string result;
    result.reserve(text.size() + 64);
    if (information.time.time_since_epoch().count() != 0) {
        result += Detail::toString(information.time);
        result += " - ";
    }
    if (information.level != nullptr) {
        result += information.level;
        result += ": ";
    }
    result += text;
    if (!text.empty() && text.back() != '\n' && text.back() != '\r')
        result += '\n';
    if (information.function != nullptr) {
        result += "\tFunction: ";
        result += information.function;
        result += '\n';
    }
    if (information.file != nullptr) {
        result += "\tFile: ";
        result += information.file;
        result += '\n';
    }
    if (information.line >= 0) {
        result += "\tLine: ";
        result += std::to_string(information.line);
        result += '\n';
    }
    return result;
}

std::string Message(TimePoint time, std::string_view text) {
    std::string result = Detail::toString(time);
    result += " - ";
    result += text;
    return result;
}

Exception::~Exception() = default;

} // namespace TarvoCore::Foundation::Debug
