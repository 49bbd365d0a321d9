#include "TarvoCore/text/ScriptRuns.hpp"

#include <hb.h>
#include <unicode/uchar.h>

#include <cstddef>

namespace TarvoCore::Foundation::Text {

namespace {

constexpr std::size_t maxBracketDepth = 64;

struct OpenBracket {
    char32_t closing = 0;
    hb_script_t script = HB_SCRIPT_COMMON;
};

bool isMark(hb_unicode_general_category_t category) noexcept {
    return category == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
           category == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
           category == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

} // namespace

std::vector<CharacterScript> resolveScripts(std::u16string_view text) {
    std::size_t const n = text.size();
    std::vector<CharacterScript> out(n, CharacterScript{HB_SCRIPT_COMMON, false, false});
    hb_unicode_funcs_t* const unicode = hb_unicode_funcs_get_default();
    std::vector<OpenBracket> brackets;
    hb_script_t current = HB_SCRIPT_COMMON;
    std::size_t i = 0;
    while (i < n) {
        char32_t c = text[i];
        std::size_t length = 1;
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            length = 2;
        }
        hb_script_t own = (c >= 0xD800 && c <= 0xDFFF) ? HB_SCRIPT_UNKNOWN : hb_unicode_script(unicode, c);
        bool const real = own != HB_SCRIPT_COMMON && own != HB_SCRIPT_INHERITED && own != HB_SCRIPT_UNKNOWN;
        hb_script_t resolved = current;
        if (real) {
            if (current == HB_SCRIPT_COMMON) {
                // The first real script: what came before takes it too.
                for (std::size_t k = 0; k < i; ++k) out[k].resolved = own;
                for (OpenBracket& b : brackets) b.script = own;
            }
            resolved = own;
            current = own;
        } else if (own == HB_SCRIPT_COMMON) {
            auto const type = static_cast<UBidiPairedBracketType>(
                u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_BIDI_PAIRED_BRACKET_TYPE));
            if (type == U_BPT_OPEN) {
                if (brackets.size() < maxBracketDepth) {
                    brackets.push_back(OpenBracket{static_cast<char32_t>(u_getBidiPairedBracket(static_cast<UChar32>(c))), current});
                }
            } else if (type == U_BPT_CLOSE) {
                for (std::size_t k = brackets.size(); k > 0; --k) {
                    if (brackets[k - 1].closing == c) {
                        resolved = brackets[k - 1].script;
                        current = resolved;
                        brackets.resize(k - 1);
                        break;
                    }
                }
            }
        }
        bool const mark = isMark(hb_unicode_general_category(unicode, c));
        for (std::size_t k = 0; k < length; ++k) {
            out[i + k] = CharacterScript{resolved, real, mark};
        }
        i += length;
    }
    return out;
}

} // namespace TarvoCore::Foundation::Text
