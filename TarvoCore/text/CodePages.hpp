// Windows code pages for RTF text: decoding 8-bit text of a code page to
// UTF-16 through ICU converters, the code page of an RTF character set, and
// Windows language identifiers as BCP 47 tags.
//
//   namespace Text = TarvoCore::Foundation::Text;
//   Text::CodePageDecoder decoder;
//   std::u16string s = decoder.decode("\xE0", 1251);                 // u"а"
//   std::int32_t cp = Text::codePageOfCharset(204);                   // 1251
//   std::optional<std::string> tag = Text::languageTagOfLCID(1025);   // "ar-SA"
//
// Code page 1252 is decoded by a table of its own (bytes 0x81, 0x8D, 0x8F,
// 0x90 and 0x9D, which it leaves undefined, become U+FFFD); 10000 is Mac
// Roman; any other number is looked up among ICU's converters as
// "windows-N", "cpN" and "ibm-N", and a code page that none of them knows,
// that does not read ASCII as ASCII, or that comes after 64 others in one
// decoder is read as 1252. Byte sequences that the code page does not define, and a
// lead byte without its trail byte at the end, become U+FFFD.
//
// Failure contract: never throws (memory exhaustion aside). A decoder keeps
// its converters open for its lifetime and is used by one thread at a time.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

struct UConverter;

namespace TarvoCore::Foundation::Text {

inline constexpr std::int32_t defaultCodePage = 1252;

// The code page of an RTF \fcharset value; nullopt for the character sets
// that mean the document's own code page (0 ANSI, 1 default, 2 symbol) and
// for unknown values.
[[nodiscard]] std::optional<std::int32_t> codePageOfCharset(std::int32_t charset) noexcept;

// Windows code page 1252 for one byte.
[[nodiscard]] char16_t fromWindows1252(unsigned char byte) noexcept;

class CodePageDecoder {
public:
    CodePageDecoder() noexcept = default;
    ~CodePageDecoder();
    CodePageDecoder(CodePageDecoder const&) = delete;
    CodePageDecoder& operator=(CodePageDecoder const&) = delete;

    // True when the code page is decoded byte for byte by the 1252 table
    // (1252 itself and every code page that ICU does not know).
    [[nodiscard]] bool isWindows1252(std::int32_t codePage);
    [[nodiscard]] std::u16string decode(std::string_view bytes, std::int32_t codePage);

private:
    [[nodiscard]] UConverter* converter(std::int32_t codePage);

    std::map<std::int32_t, UConverter*> converters_; // nulls cached for unknown code pages
};

// A Windows language identifier (RTF \lang) as a BCP 47 tag; nullopt for 0,
// 1024 ("no language") and identifiers that ICU does not know.
[[nodiscard]] std::optional<std::string> languageTagOfLCID(std::int32_t lcid);
// The Windows language identifier of a BCP 47 tag; 0 when there is none.
[[nodiscard]] std::int32_t lcidOfLanguageTag(std::string_view tag);

} // namespace TarvoCore::Foundation::Text
