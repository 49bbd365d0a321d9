/*
 * Measures how far a date lies from a given moment and compares that distance with a limit in
 * seconds.
 */
#include "Quenda/DateUtil.hpp"

#include <cmath>

namespace Quenda::DateUtil {

namespace {

double secondsBetween(Date a, Date b) {
    // A date 30 seconds ahead and one 30 seconds past both give 30.
    return std::fabs(std::chrono::duration<double>(a - b).count());
}

} // namespace

bool isOlder(std::optional<Date> date, double seconds, bool ifAbsent, Date now) {
    if (!date) {
        return ifAbsent;
    }
    return secondsBetween(*date, now) > seconds;
}

bool isOlder(std::optional<Date> date, double seconds, bool ifAbsent) {
    return isOlder(date, seconds, ifAbsent, std::chrono::system_clock::now());
}

bool isRecent(std::optional<Date> date, double seconds, bool ifAbsent, Date now) {
    if (!date) {
        return ifAbsent;
    }
    // With a limit of 0 this is false for a present date, as the distance is at least 0.
    return secondsBetween(*date, now) < seconds;
}

bool isRecent(std::optional<Date> date, double seconds, bool ifAbsent) {
    return isRecent(date, seconds, ifAbsent, std::chrono::system_clock::now());
}

} // namespace Quenda::DateUtil
