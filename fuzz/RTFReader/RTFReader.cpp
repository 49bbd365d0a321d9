// RTF texts from documents and agents: reading any bytes must not crash or
// read out of bounds, a successful read must give runs that cover its text,
// and writing what was read must read back to the same text.
#include "../common/FuzzEntry.hpp"

#include "TarvoCore/text/RTFReader.hpp"
#include "TarvoCore/text/RTFWriter.hpp"

#include <cstdlib>
#include <string_view>

namespace Text = TarvoCore::Foundation::Text;

// Reading loads the font configuration once per process: do it, with the
// first fonts and code pages, before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static constexpr std::string_view warmUp =
        R"({\rtf1\ansi\ansicpg1252{\fonttbl{\f0\fswiss Helvetica;}{\f1\froman Times;}})"
        R"({\colortbl;\red255\green0\blue0;}\f0 Warm {\b\i up} \f1\cf1 \u1049? text\par})";
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(warmUp.data()), warmUp.size());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view const bytes(reinterpret_cast<const char*>(data), size);
    auto read = Text::readRTF(bytes);
    if (!read) {
        return 0;
    }
    std::uint32_t covered = 0;
    for (Text::AttributeRun const& run : read->runs()) {
        if (run.range.location != covered || run.range.length == 0) {
            std::abort();
        }
        covered = run.range.end();
    }
    if (covered != read->length()) {
        std::abort();
    }
    auto again = Text::readRTF(Text::writeRTF(*read));
    if (!again) {
        std::abort();
    }
    // Line ends other than line feeds come back as line feeds.
    std::u16string expected = read->string();
    for (char16_t& c : expected) {
        if (c == u'\r' || c == u'\u2029') c = u'\n';
    }
    if (again->string() != expected) {
        std::abort();
    }
    return 0;
}
