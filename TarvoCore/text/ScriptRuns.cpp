/*
 * Gives each UTF-16 unit of a paragraph the script it is shaped with, in one forward walk. The
 * constructor looks ahead for the first real script, which the walk then starts from; at() steps
 * character by character until it has passed the index asked for. A step carries over the current
 * script and a stack of open brackets, each with the script that held where it opened.
 * resolveScripts runs this walk over the whole text.
 */
#include "TarvoCore/text/ScriptRuns.hpp"

#include <hb.h>
#include <unicode/uchar.h>

#include <cstddef>
#include <iterator>
#include <vector>

namespace TarvoCore::Foundation::Text {

namespace {

bool isMark(hb_unicode_general_category_t category) noexcept {
    return category == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
           category == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
           category == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

// The character starting at `i` and its length in units.
char32_t characterAt(std::u16string_view text, std::size_t i, std::size_t& length) noexcept {
    char32_t c = text[i];
    length = 1;
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. A surrogate without its partner is
        // returned as it is, with length 1.
        c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
        length = 2;
    }
    return c;
}

hb_script_t ownScript(hb_unicode_funcs_t* unicode, char32_t c) noexcept {
    return (c >= 0xD800 && c <= 0xDFFF) ? HB_SCRIPT_UNKNOWN : hb_unicode_script(unicode, c);
}

bool isReal(hb_script_t script) noexcept {
    return script != HB_SCRIPT_COMMON && script != HB_SCRIPT_INHERITED && script != HB_SCRIPT_UNKNOWN;
}

// What resolution needs of one character.
struct CharacterFacts {
    hb_script_t own = HB_SCRIPT_UNKNOWN;
    bool mark = false;
    UBidiPairedBracketType bracket = U_BPT_NONE; // of a common character only
    char32_t closing = 0;                        // of an opening bracket
};

CharacterFacts factsOf(hb_unicode_funcs_t* unicode, char32_t c) noexcept {
    CharacterFacts f;
    f.own = ownScript(unicode, c);
    f.mark = isMark(hb_unicode_general_category(unicode, c));
    // Brackets are looked up for common characters only, as step() tests them only there.
    if (f.own == HB_SCRIPT_COMMON) {
        f.bracket = static_cast<UBidiPairedBracketType>(
            u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_BIDI_PAIRED_BRACKET_TYPE));
        if (f.bracket == U_BPT_OPEN) f.closing = static_cast<char32_t>(u_getBidiPairedBracket(static_cast<UChar32>(c)));
    }
    return f;
}

// The facts of the characters below U+0800 (Latin, Greek, Cyrillic, Hebrew,
// Arabic and their punctuation), looked up once from the same properties.
constexpr char32_t tabulated = 0x800;

CharacterFacts const* tabulatedFacts() {
    // Built on the first call and constant from then on, so the pointer handed out stays valid.
    static std::vector<CharacterFacts> const table = [] {
        hb_unicode_funcs_t* const unicode = hb_unicode_funcs_get_default();
        std::vector<CharacterFacts> t(tabulated);
        for (char32_t c = 0; c < tabulated; ++c) t[c] = factsOf(unicode, c);
        return t;
    }();
    return table.data();
}

} // namespace

// Characters before the first real script take that script, and so do the
// brackets opened before it: starting from it gives the same as resolving
// them as common and filling them in once it is found.
ScriptResolver::ScriptResolver(std::u16string_view paragraph) : text_(paragraph) {
    hb_unicode_funcs_t* const unicode = hb_unicode_funcs_get_default();
    first_ = HB_SCRIPT_COMMON;
    std::size_t length = 1;
    for (std::size_t i = 0; i < text_.size(); i += length) {
        hb_script_t const own = ownScript(unicode, characterAt(text_, i, length));
        if (isReal(own)) {
            first_ = own;
            break;
        }
    }
    reset();
}

void ScriptResolver::reset() {
    // first_ is kept, so reading again needs no new search; old entries of brackets_ may stay, as
    // depth_ alone says which count.
    current_ = first_;
    depth_ = 0;
    next_ = 0;
    lastStart_ = 0;
    last_ = CharacterScript{HB_SCRIPT_COMMON, false, false};
}

void ScriptResolver::step() {
    std::size_t length = 1;
    char32_t const c = characterAt(text_, next_, length);
    CharacterFacts const facts = c < tabulated ? tabulatedFacts()[c] : factsOf(hb_unicode_funcs_get_default(), c);
    hb_script_t const own = facts.own;
    bool const real = isReal(own);
    // What inherited and unknown characters, and common ones that close no recorded bracket, end
    // up with.
    std::uint32_t resolved = current_;
    if (real) {
        resolved = own;
        current_ = own;
    } else if (own == HB_SCRIPT_COMMON) {
        UBidiPairedBracketType const type = facts.bracket;
        if (type == U_BPT_OPEN) {
            if (depth_ < std::size(brackets_)) {
                brackets_[depth_++] = OpenBracket{facts.closing, current_};
            }
        } else if (type == U_BPT_CLOSE) {
            // Searched from the innermost outwards; a match also drops the unclosed brackets
            // inside it. In Latin text with Cyrillic in brackets, the closing bracket goes back to
            // Latin, and so does a space after it. Without a match the stack and the script stay
            // as they are.
            for (std::size_t k = depth_; k > 0; --k) {
                if (brackets_[k - 1].closing == c) {
                    resolved = brackets_[k - 1].script;
                    current_ = resolved;
                    depth_ = k - 1;
                    break;
                }
            }
        }
    }
    last_ = CharacterScript{resolved, real, facts.mark};
    lastStart_ = next_;
    next_ += length;
}

CharacterScript ScriptResolver::at(std::size_t index) {
    if (index >= text_.size()) {
        return CharacterScript{HB_SCRIPT_COMMON, false, false};
    }
    // Only the start of the last character is compared, so the second unit of a surrogate pair
    // gets last_ without a step. Going back costs a walk from the start, so asking in falling
    // order takes quadratic time.
    if (index < lastStart_) {
        reset();
    }
    while (next_ <= index) {
        step();
    }
    return last_;
}

std::vector<CharacterScript> resolveScripts(std::u16string_view text) {
    std::vector<CharacterScript> out(text.size(), CharacterScript{HB_SCRIPT_COMMON, false, false});
    ScriptResolver resolver(text);
    for (std::size_t i = 0; i < text.size(); ++i) {
        out[i] = resolver.at(i);
    }
    return out;
}

} // namespace TarvoCore::Foundation::Text
