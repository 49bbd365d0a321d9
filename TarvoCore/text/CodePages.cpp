/*
 * Turns bytes in a numbered code page into UTF-16 through ICU, and maps charset numbers to code
 * pages and LCIDs to language tags and back. decode asks converter for an ICU handle; a null
 * handle sends the bytes through the Windows-1252 table instead, so an unknown page still yields
 * text. The decoder owns the handles it opens and keeps them, with a null entry for each page that
 * failed, until it is destroyed.
 */
#include "TarvoCore/text/CodePages.hpp"

#include <unicode/ucnv.h>
#include <unicode/uloc.h>

#include <array>
#include <limits>

namespace TarvoCore::Foundation::Text {

namespace {

// Windows code page 1252 for 0x80 … 0x9F; the rest of the byte range is Latin-1.
constexpr std::array<char16_t, 32> cp1252High = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

constexpr char16_t replacement = 0xFFFD;
constexpr char16_t asciiSubstitute = 0x001A; // what ICU gives for bytes a single-byte code page leaves undefined

} // namespace

std::optional<std::int32_t> codePageOfCharset(std::int32_t charset) noexcept {
    struct Entry {
        std::int32_t charset;
        std::int32_t codePage;
    };
    static constexpr Entry table[] = {
        {77, 10000}, {128, 932},  {129, 949},  {130, 1361}, {134, 936},  {136, 950},
        {161, 1253}, {162, 1254}, {163, 1258}, {177, 1255}, {178, 1256}, {186, 1257},
        {204, 1251}, {222, 874},  {238, 1250}, {254, 437},  {255, 437},
    };
    // Example: 204 gives 1251, while a charset not listed, such as 0, gives nullopt and leaves the
    // choice to the caller.
    for (Entry const& e : table) {
        if (e.charset == charset) return e.codePage;
    }
    return std::nullopt;
}

char16_t fromWindows1252(unsigned char byte) noexcept {
    // Example: 0x80 gives U+20AC from the table and the undefined 0x81 gives U+FFFD, while 0xE9 is
    // returned unchanged as U+00E9.
    if (byte >= 0x80 && byte <= 0x9F) {
        return cp1252High[byte - 0x80];
    }
    return byte;
}

CodePageDecoder::~CodePageDecoder() {
    for (auto& [codePage, converter] : converters_) {
        if (converter != nullptr) ucnv_close(converter);
    }
}

UConverter* CodePageDecoder::converter(std::int32_t codePage) {
    if (codePage == defaultCodePage || codePage <= 0) {
        return nullptr;
    }
    // A hit may be null: a page that failed once isn't tried again.
    if (auto it = converters_.find(codePage); it != converters_.end()) {
        return it->second;
    }
    if (converters_.size() >= 64) {
        return nullptr; // a document names a handful; any more are read as 1252
    }
    UConverter* found = nullptr;
    {
        std::string const number = std::to_string(codePage);
        // Tried in order until ICU knows one: 1251 starts as "windows-1251", then "cp1251" and
        // "ibm-1251".
        std::string const names[] = {codePage == 10000 ? std::string("macintosh") : "windows-" + number, "cp" + number,
                                     "ibm-" + number};
        for (std::string const& name : names) {
            // Fresh for each name, because ICU calls do nothing when handed a failed status.
            UErrorCode status = U_ZERO_ERROR;
            found = ucnv_open(name.c_str(), &status);
            if (U_SUCCESS(status) && found != nullptr) break;
            if (found != nullptr) ucnv_close(found);
            found = nullptr;
        }
        if (found != nullptr) {
            UErrorCode status = U_ZERO_ERROR;
            ucnv_setToUCallBack(found, UCNV_TO_U_CALLBACK_SUBSTITUTE, nullptr, nullptr, nullptr, &status);
            // RTF's own syntax is ASCII: a code page that reads ASCII otherwise (EBCDIC) cannot be meant.
            UChar probe[4] = {};
            std::int32_t const n = ucnv_toUChars(found, probe, 4, "Az{", 3, &status);
            if (U_FAILURE(status) || n != 3 || probe[0] != u'A' || probe[1] != u'z' || probe[2] != u'{') {
                ucnv_close(found);
                found = nullptr;
            }
        }
    }
    converters_.emplace(codePage, found);
    return found;
}

bool CodePageDecoder::isWindows1252(std::int32_t codePage) {
    // True also for a page that couldn't be opened, since decode reads it as 1252 as well. Asking
    // may open and cache a converter.
    return converter(codePage) == nullptr;
}

std::u16string CodePageDecoder::decode(std::string_view bytes, std::int32_t codePage) {
    std::u16string out;
    UConverter* const c = converter(codePage);
    if (c == nullptr || bytes.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() / 2)) {
        out.reserve(bytes.size());
        for (char b : bytes) out.push_back(fromWindows1252(static_cast<unsigned char>(b)));
        return out;
    }
    // Every byte gives at most two UTF-16 units; a cut-off sequence at the end gives one.
    out.resize(bytes.size() * 2 + 2);
    ucnv_resetToUnicode(c);
    UErrorCode status = U_ZERO_ERROR;
    std::int32_t const length = ucnv_toUChars(c, reinterpret_cast<UChar*>(out.data()), static_cast<std::int32_t>(out.size()),
                                              bytes.data(), static_cast<std::int32_t>(bytes.size()), &status);
    if (U_FAILURE(status) || length < 0) {
        // One mark per byte, so a failed conversion keeps the length of the input.
        out.assign(bytes.size(), replacement);
        return out;
    }
    out.resize(static_cast<std::size_t>(length));
    // Gives undefined bytes the same mark fromWindows1252 uses, so callers need to look for just
    // one.
    for (char16_t& u : out) {
        if (u == asciiSubstitute) u = replacement;
    }
    return out;
}

std::optional<std::string> languageTagOfLCID(std::int32_t lcid) {
    if (lcid <= 0 || lcid == 1024 || lcid > 0xFFFF) {
        return std::nullopt;
    }
    char locale[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    std::int32_t const n = uloc_getLocaleForLCID(static_cast<std::uint32_t>(lcid), locale, sizeof locale, &status);
    // A length equal to the buffer size means there was no room for the terminating zero, and the
    // next call reads `locale` as a C string.
    if (U_FAILURE(status) || n <= 0 || n >= static_cast<std::int32_t>(sizeof locale)) {
        return std::nullopt;
    }
    char tag[ULOC_FULLNAME_CAPACITY] = {};
    // `false` asks for a lenient conversion: parts of the locale that a tag can't express are
    // dropped instead of failing the call. LCID 1033 gives "en_US" and then "en-US".
    std::int32_t const m = uloc_toLanguageTag(locale, tag, sizeof tag, false, &status);
    if (U_FAILURE(status) || m <= 0 || m >= static_cast<std::int32_t>(sizeof tag)) {
        return std::nullopt;
    }
    std::string result(tag, static_cast<std::size_t>(m));
    if (result == "und" || result == "root") {
        return std::nullopt;
    }
    return result;
}

std::int32_t lcidOfLanguageTag(std::string_view tag) {
    if (tag.empty() || tag.size() >= ULOC_FULLNAME_CAPACITY) {
        return 0;
    }
    // ICU needs a zero-terminated string, which a string_view doesn't promise.
    std::string const text(tag);
    char locale[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    std::int32_t const n = uloc_forLanguageTag(text.c_str(), locale, sizeof locale, nullptr, &status);
    if (U_FAILURE(status) || n <= 0 || n >= static_cast<std::int32_t>(sizeof locale)) {
        return 0;
    }
    std::uint32_t const lcid = uloc_getLCID(locale);
    // Identifiers above 0xFFFF become 0, the no-match result, in line with the range
    // languageTagOfLCID accepts.
    return lcid <= 0xFFFF ? static_cast<std::int32_t>(lcid) : 0;
}

} // namespace TarvoCore::Foundation::Text
