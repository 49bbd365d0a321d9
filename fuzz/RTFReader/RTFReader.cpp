// RTF texts from documents and agents: reading any bytes must not crash or
// read out of bounds, a successful read must give runs that cover its text,
// and writing what was read must read back to the same text.
#include "../common/FuzzEntry.hpp"

#include "TarvoCore/text/RTFReader.hpp"
#include "TarvoCore/text/RTFWriter.hpp"

#include <cstdlib>
#include <string_view>

namespace Text = TarvoCore::Foundation::Text;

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
