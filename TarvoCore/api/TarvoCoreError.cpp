/*
 * Turns the core's error text into the client error record. The log-entry parts are peeled off in
 * a fixed order to give the description, and the whole text is kept beside it when anything was
 * removed. The peeling helpers return views into the caller's text, so that text must outlive
 * them. One sequence decoder serves both the lossy conversion and the validity check, so the two
 * agree on what is well formed.
 */
#include "TarvoCore/api/TarvoCoreError.hpp"

#include <cstdint>
#include <cstring>

namespace {

// "YYYY-MM-DD HH:MM:SS.uuuuuu - ": 'd' marks a digit position.
constexpr std::string_view kStampPattern = "dddd-dd-dd dd:dd:dd.dddddd - ";

[[nodiscard]] bool startsWithStamp(std::string_view text) noexcept
{
    // The loop below indexes the text without further checks, so a shorter text has to leave here.
    if (text.size() < kStampPattern.size()) {
        return false;
    }
    for (std::size_t i = 0; i < kStampPattern.size(); ++i) {
        const char c = text[i];
        // Only the shape is tested, not the values: a month of 99 still counts as a stamp.
        if (kStampPattern[i] == 'd' ? (c < '0' || c > '9') : c != kStampPattern[i]) {
            return false;
        }
    }
    return true;
}

[[nodiscard]] std::string_view withoutLevelPrefix(std::string_view text) noexcept
{
    // At most one level word is removed, so "error: warning: x" leaves "warning: x".
    for (std::string_view prefix : {std::string_view("warning: "), std::string_view("error: "),
                                    std::string_view("critical: ")}) {
        if (text.starts_with(prefix)) {
            return text.substr(prefix.size());
        }
    }
    return text;
}

[[nodiscard]] std::string_view withoutLocationLines(std::string_view text) noexcept
{
    // Each marker cuts at its first place in what is left, so the result ends before the earliest
    // location line whatever the order of the markers: "Bad\n\tFile: a\n\tLine: 3" leaves "Bad".
    for (std::string_view marker : {std::string_view("\tFunction: "), std::string_view("\tFile: "),
                                    std::string_view("\tLine: ")}) {
        if (text.starts_with(marker)) {
            return {};
        }
        std::string marked = "\n";
        marked += marker;
        const std::size_t at = text.find(marked);
        if (at != std::string_view::npos) {
            text = text.substr(0, at);
        }
    }
    return text;
}

[[nodiscard]] std::string_view withoutTrailingSpace(std::string_view text) noexcept
{
    while (!text.empty()) {
        const char c = text.back();
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
            break;
        }
        text.remove_suffix(1);
    }
    return text;
}

[[nodiscard]] bool inRange(unsigned char c, unsigned char low, unsigned char high) noexcept
{
    return c >= low && c <= high;
}

// The length of the well-formed UTF-8 sequence at the start, or 0.
[[nodiscard]] std::size_t sequenceLength(std::string_view bytes) noexcept
{
    // Plain char may be signed, and bytes from 0x80 up would then compare as negative. The text
    // must not be empty, since the lead byte is read at once; both callers loop only while bytes
    // remain.
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = at(0);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    // The usual range of the second byte. Four leads narrow it: E0 and F0 to refuse overlong
    // forms, ED to refuse surrogates, F4 to stay within U+10FFFF.
    unsigned char secondLow = 0x80;
    unsigned char secondHigh = 0xBF;
    if (inRange(lead, 0xC2, 0xDF)) {
        length = 2;
    } else if (lead == 0xE0) {
        length = 3;
        secondLow = 0xA0;
    } else if (lead == 0xED) {
        length = 3;
        secondHigh = 0x9F;
    } else if (inRange(lead, 0xE1, 0xEC) || inRange(lead, 0xEE, 0xEF)) {
        length = 3;
    } else if (lead == 0xF0) {
        length = 4;
        secondLow = 0x90;
    } else if (lead == 0xF4) {
        length = 4;
        secondHigh = 0x8F;
    } else if (inRange(lead, 0xF1, 0xF3)) {
        length = 4;
    } else {
        return 0;
    }
    // The length is tested first, so a sequence cut off at the end of the text is refused without
    // reading past it.
    if (bytes.size() < length || !inRange(at(1), secondLow, secondHigh)) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (!inRange(at(i), 0x80, 0xBF)) {
            return 0;
        }
    }
    return length;
}

} // namespace

namespace Detail {

std::string lossyNSString(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        const std::size_t length = sequenceLength(bytes);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            // Only one byte is dropped, and decoding resumes at the next one: E2 82 41 gives two
            // replacement characters and then "A".
            bytes.remove_prefix(1);
            continue;
        }
        out.append(bytes.substr(0, length));
        bytes.remove_prefix(length);
    }
    return out;
}

bool isValidUTF8(std::string_view bytes) noexcept
{
    while (!bytes.empty()) {
        // Runs of ASCII, eight bytes at a time.
        std::uint64_t chunk = 0;
        if (bytes.size() >= sizeof chunk) {
            std::memcpy(&chunk, bytes.data(), sizeof chunk);
            // The mask picks the top bit of each of the eight bytes, so the test does not depend
            // on byte order.
            if ((chunk & 0x8080808080808080u) == 0) {
                bytes.remove_prefix(sizeof chunk);
                continue;
            }
        }
        const std::size_t length = sequenceLength(bytes);
        if (length == 0) {
            return false;
        }
        bytes.remove_prefix(length);
    }
    return true;
}

} // namespace Detail

TarvoCoreError TarvoCoreToNSError(std::string_view text)
{
    std::string_view rest = text;
    if (startsWithStamp(rest)) {
        rest.remove_prefix(kStampPattern.size());
    }
    // The level word can only be matched once the stamp is gone, and trailing space is trimmed
    // last because cutting the location lines may expose some.
    rest = withoutTrailingSpace(withoutLocationLines(withoutLevelPrefix(rest)));

    TarvoCoreError error;
    error.domain = std::string(TarvoCoreErrorDomain);
    error.code = -1;
    error.localizedDescription = Detail::lossyNSString(rest);
    // The comparison is by content: "error: Bad\n" gives the description "Bad" and a debug
    // description, while plain "Bad" gives no debug description.
    if (rest != text) {
        error.debugDescription = Detail::lossyNSString(text);
    }
    return error;
}

void TarvoCoreStoreError(TarvoCoreError* error, std::string_view text)
{
    if (error != nullptr) {
        *error = TarvoCoreToNSError(text);
    }
}
