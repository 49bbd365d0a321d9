#pragma once

// Age tests of dates: whether a date lies more (or less) than a number of
// seconds away from now, in either direction. The comparisons are strict: a
// date exactly that far away is neither older nor recent. An absent date
// gives the caller's flag.

#include <chrono>
#include <optional>

namespace Quenda::DateUtil {

using Date = std::chrono::system_clock::time_point;

[[nodiscard]] bool isOlder(std::optional<Date> date, double seconds, bool ifAbsent, Date now);
[[nodiscard]] bool isOlder(std::optional<Date> date, double seconds, bool ifAbsent);
[[nodiscard]] bool isRecent(std::optional<Date> date, double seconds, bool ifAbsent, Date now);
[[nodiscard]] bool isRecent(std::optional<Date> date, double seconds, bool ifAbsent);

} // namespace Quenda::DateUtil
