/*
 * Turns RTF bytes into an attributed string in one forward pass. The main loop splits the input
 * into braces, controls and text. Controls change the state of the current group, which is copied
 * on "{" and restored on "}", while characters go to the font table, a colour table or the text,
 * as the group's destination says. Two buffers sit on the way: 8-bit bytes wait for decoding and
 * decoded characters wait for a change of format, so bytes must be flushed before anything else
 * adds text or changes state. Attributes are worked out as each run is flushed, from the tables
 * read so far. A last pass repairs surrogates and gives each paragraph a single style.
 */
#include "TarvoCore/text/RTFReader.hpp"

#include "TarvoCore/text/CodePages.hpp"
#include "TarvoCore/text/FontLibrary.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace TarvoCore::Foundation::Text {

namespace {

// Bounds the fonts, font code pages and colours kept from one document; entries past the limit are
// dropped and reading goes on.
constexpr std::size_t maxTableEntries = 4096;
constexpr std::size_t maxFontNameLength = 256;
// Font numbers are clamped to 0...65535 both in the font table and at \f in the text, so an
// out-of-range number still meets the same entry on both sides.
constexpr std::int32_t maxFontNumber = 65535;

// Bytes of 8-bit text held back at most before they are decoded (a longer
// stretch is decoded in pieces).
constexpr std::size_t maxPendingBytes = 4096;

// Where the characters of a group go. A destination word changes it for the rest of its group, and
// the closing brace brings back the outer one.
enum class Destination : std::uint8_t { text, fontTable, colorTable, expandedColorTable, skip };

// A table entry that may be empty. An entry without components still takes up an index, and a
// reference to it gives no colour.
struct OptionalColor {
    bool set = false;
    TextColor color;
};

// Formatting in force inside one group.
struct State {
    Destination destination = Destination::text;
    std::int32_t font = -1;          // \f, -1 unset
    std::int32_t halfPoints = -1;    // \fs, -1 unset
    std::int32_t foreground = 0;     // \cf
    std::int32_t background = 0;     // \cb
    // Optional because an explicit 0 differs from no value: \expndtw0 gives a kern of 0, an absent
    // word gives none. The same holds for the baseline.
    std::optional<std::int32_t> expandTwips;
    std::optional<std::int32_t> expandQuarters;
    std::int32_t underline = 0;
    std::int32_t strike = 0;
    std::optional<std::int32_t> baselineHalfPoints;
    bool bold = false;
    bool italic = false;
    std::int32_t unicodeSkip = 1;
    TextAlignment alignment = TextAlignment::natural;
    std::int32_t lineHeightTwips = 0;
    std::int32_t lineMultiple = 0;
    std::int32_t leadingTwips = 0;
    std::int32_t afterTwips = 0;
    std::int32_t beforeTwips = 0;
    std::int32_t language = -1;      // \lang, -1 unset
    WritingDirection direction = WritingDirection::natural;

    void plain() {
        font = -1;
        halfPoints = -1;
        foreground = 0;
        background = 0;
        expandTwips.reset();
        expandQuarters.reset();
        underline = 0;
        strike = 0;
        baselineHalfPoints.reset();
        bold = false;
        italic = false;
        language = -1;
    }
    // \pard: back to default paragraph settings, with the character formatting untouched.
    void pard() {
        alignment = TextAlignment::natural;
        lineHeightTwips = 0;
        lineMultiple = 0;
        leadingTwips = 0;
        afterTwips = 0;
        beforeTwips = 0;
        direction = WritingDirection::natural;
    }
    [[nodiscard]] bool sameFormat(State const& o) const noexcept {
        return font == o.font && halfPoints == o.halfPoints && foreground == o.foreground &&
               background == o.background && expandTwips == o.expandTwips && expandQuarters == o.expandQuarters &&
               underline == o.underline && strike == o.strike && baselineHalfPoints == o.baselineHalfPoints &&
               bold == o.bold && italic == o.italic && language == o.language && direction == o.direction &&
               alignment == o.alignment && lineHeightTwips == o.lineHeightTwips && lineMultiple == o.lineMultiple &&
               leadingTwips == o.leadingTwips && afterTwips == o.afterTwips && beforeTwips == o.beforeTwips;
    }
};

bool isLetter(char c) noexcept { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) noexcept { return c >= '0' && c <= '9'; }
// Value of a hexadecimal digit in either case, or -1 for another character, which the caller uses
// to detect an incomplete \'hh.
int hexValue(char c) noexcept {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Destinations whose content is never shown.
bool isSkippedDestination(std::string_view word) noexcept {
    // Whole words are compared, case included. The instruction of a field (fldinst) is listed but
    // its result (fldrslt) is not, so the visible text of a field is kept.
    static constexpr std::string_view words[] = {
        "info",       "stylesheet",  "pict",       "header",      "headerl",    "headerr",  "headerf",
        "footer",     "footerl",     "footerr",    "footerf",     "footnote",   "object",   "listtable",
        "listoverridetable", "revtbl", "rsidtbl",  "generator",   "xmlnstbl",   "themedata", "colorschememapping",
        "latentstyles", "datastore", "fldinst",    "annotation",  "atnid",      "bkmkstart", "bkmkend",
        "nonshppict", "shp",         "shpinst",    "txe",         "xe",         "tc",       "filetbl",
        "pgdsctbl",   "private",     "template",   "comment",     "author",     "title",    "operator",
        "keywords",   "subject",     "doccomm",    "ftnsep",      "ftnsepc",    "aftnsep",  "aftnsepc"};
    return std::find(std::begin(words), std::end(words), word) != std::end(words);
}

// Parser for one document. It is used once, since run() may move the collected text out at the
// end, and it only views the input, which must outlive it.
class Reader {
public:
    explicit Reader(std::string_view bytes) : in_(bytes) {}

    std::expected<AttributedString, std::string> run() {
        // The leading "{" opens the root group.
        std::size_t i = 0;
        std::vector<State> stack;
        stack.reserve(16);
        State state;
        bool started = false;
        while (i < in_.size()) {
            char const c = in_[i];
            if (c == '{') {
                // Held bytes belong to the state before the brace, so they are decoded before the
                // state is saved or replaced.
                flushBytes(state);
                // The root brace pushes nothing. The stack therefore holds only the outer states
                // of nested groups, and an empty stack at "}" means that the root group ends.
                if (started) {
                    if (stack.size() + 1 >= maxRTFDepth) {
                        return std::unexpected(std::string("The RTF groups are nested deeper than 256 levels"));
                    }
                    stack.push_back(state);
                    if (skipCount_ > 0) {
                        skipCount_ = 0;
                    }
                }
                started = true;
                ignorable_ = false;
                ++i;
                continue;
            }
            if (c == '}') {
                flushBytes(state);
                // Must come before the state is restored: the last font of a table may lack its
                // ";", and the destination tells whether an entry is open.
                endTableEntryIfAny(state);
                if (stack.empty()) {
                    break; // the end of the root group: the rest is not read
                }
                state = stack.back();
                stack.pop_back();
                ignorable_ = false;
                skipCount_ = 0;
                ++i;
                continue;
            }
            if (c == '\\') {
                i = controlAt(i, state);
                continue;
            }
            ++i;
            // Raw line breaks only wrap the source. They are passed over without a flush, so a
            // multi-byte character broken across two source lines still comes together, and they
            // do not count as fallback characters.
            if (c == '\n' || c == '\r' || c == '\0') {
                continue;
            }
            // Handled ahead of the test below, which drops the other control characters.
            if (c == '\t') {
                flushBytes(state);
                character(u'\t', state);
                continue;
            }
            auto const b = static_cast<unsigned char>(c);
            if (b < 0x20) {
                continue;
            }
            // Once a lead byte is held, ASCII values may be its second half: in code page 932 the
            // bytes 0x83 0x41 make one katakana, not a character followed by "A".
            if (b >= 0x80 || !bytes_.empty()) {
                byte(b, state); // 8-bit text, or a trail byte of a multi-byte character
                continue;
            }
            character(b, state);
        }
        // Also reached when the input ends with groups still open; the text read so far is kept.
        // Bytes go first because decoding them adds to the pending run.
        flushBytes(state);
        flush();
        return finish();
    }

private:
    // Reads the control word or symbol at `i` (a backslash); returns the index after it.
    std::size_t controlAt(std::size_t i, State& state) {
        std::size_t const n = in_.size();
        ++i;
        if (i >= n) {
            return i;
        }
        char const c = in_[i];
        // Successive \'hh escapes must stay together to form multi-byte characters, so this is the
        // one control that does not flush the held bytes.
        if (c != '\'') {
            flushBytes(state);
        }
        if (!isLetter(c)) {
            ++i;
            switch (c) {
            case '\\': case '{': case '}': character(static_cast<char16_t>(c), state); break;
            case '~': character(u'\u00A0', state); break;
            case '_': character(u'\u2011', state); break;
            case '\n': case '\r': character(u'\n', state); break;
            case '*': ignorable_ = true; break;
            case '\'': {
                int const h1 = i < n ? hexValue(in_[i]) : -1;
                int const h2 = i + 1 < n ? hexValue(in_[i + 1]) : -1;
                if (h1 < 0) {
                    break; // "\'" without digits: dropped
                }
                if (h2 < 0) {
                    return i + 1; // one digit only: dropped with it
                }
                i += 2;
                byte(static_cast<unsigned char>(h1 * 16 + h2), state);
                break;
            }
            default: break; // \- \: \| and unknown symbols
            }
            return i;
        }
        std::size_t const wordStart = i;
        while (i < n && isLetter(in_[i])) {
            ++i;
        }
        // Words are cut to 32 letters. Every word known here is shorter, so a cut word cannot
        // match one by accident.
        std::string_view word = in_.substr(wordStart, std::min<std::size_t>(i - wordStart, 32));
        bool negative = false;
        bool hasParameter = false;
        std::int64_t value = 0;
        // A hyphen is a sign only when a digit follows; otherwise it ends the word and is read as
        // text.
        if (i < n && in_[i] == '-' && i + 1 < n && isDigit(in_[i + 1])) {
            negative = true;
            ++i;
        }
        while (i < n && isDigit(in_[i])) {
            hasParameter = true;
            // Stops adding digits before the 64-bit value can overflow but still consumes them.
            // \fs followed by fourteen nines gives 999999999999, which is then clamped to
            // 2147483647.
            if (value < 100000000000LL) {
                value = value * 10 + (in_[i] - '0');
            }
            ++i;
        }
        // One space belongs to the control word as its delimiter; a second one is text.
        if (i < n && in_[i] == ' ') {
            ++i;
        }
        if (negative) {
            value = -value;
        }
        std::int32_t const parameter = static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
        // Binary data may contain braces and backslashes, so it has to be jumped over here, before
        // the main loop could take them for groups. The length is held to the bytes that remain,
        // and a missing or negative one skips nothing.
        if (word == "bin") {
            // Binary data: skipped byte for byte.
            std::size_t const count = hasParameter && value > 0 ? static_cast<std::size_t>(std::min<std::int64_t>(value, static_cast<std::int64_t>(n - i))) : 0;
            return i + count;
        }
        controlWord(word, hasParameter, parameter, state);
        return i;
    }

    void controlWord(std::string_view word, bool hasParameter, std::int32_t p, State& s) {
        // \* applies to the next control word alone, so the mark is taken and cleared at once.
        bool const wasIgnorable = ignorable_;
        ignorable_ = false;
        if (s.destination == Destination::skip) {
            return;
        }
        if (skipCount_ > 0 && s.destination == Destination::text) {
            // A control word stands for one character of a \u fallback.
            --skipCount_;
            return;
        }
        // The value for a word written without a number: \b alone means on, \b0 off. Words that
        // use p directly take 0.
        auto param = [&](std::int32_t fallback) { return hasParameter ? p : fallback; };
        if (word == "fonttbl") { s.destination = Destination::fontTable; fontNumber_ = -1; return; }
        if (word == "colortbl") { s.destination = Destination::colorTable; return; }
        if (word == "expandedcolortbl") { s.destination = Destination::expandedColorTable; return; }
        // The tables are tested before this line because \* usually stands before
        // \expandedcolortbl, which must be read and not skipped.
        if (isSkippedDestination(word) || wasIgnorable) {
            s.destination = Destination::skip;
            return;
        }
        switch (s.destination) {
        case Destination::fontTable:
            if (word == "f") {
                // In \f0 Arial\f1 Times; the second \f also closes the first entry, whose ";" is
                // missing.
                commitFontName();
                fontNumber_ = std::clamp(p, 0, maxFontNumber);
            } else if (word == "fcharset" && fontNumber_ >= 0) {
                // An unknown character set records nothing, so the font falls back to the
                // document's code page.
                if (std::optional<std::int32_t> const codePage = codePageOfCharset(p)) {
                    setFontCodePage(*codePage);
                }
            } else if (word == "cpg" && fontNumber_ >= 0 && p > 0) {
                setFontCodePage(p);
            }
            return;
        case Destination::colorTable:
            // Components are stored as fractions: \red128 gives 128 / 255, about 0.502. One
            // component is enough to make the entry set; the others stay 0.
            if (word == "red") { entry_[0] = std::clamp(p, 0, 255) / 255.0; entrySet_ = true; }
            else if (word == "green") { entry_[1] = std::clamp(p, 0, 255) / 255.0; entrySet_ = true; }
            else if (word == "blue") { entry_[2] = std::clamp(p, 0, 255) / 255.0; entrySet_ = true; }
            return;
        case Destination::expandedColorTable:
            if (word == "c" && components_ < 4) {
                // Components come in order on a scale of 100000, so \c50000 is 0.5. A fifth one is
                // ignored.
                expanded_[components_++] = std::clamp(p, 0, 100000) / 100000.0;
            } else if (word == "csgray") {
                gray_ = true;
            }
            return;
        default: break;
        }
        // Document and character formatting.
        if (word == "deff") { defaultFont_ = p; return; }
        if (word == "ansicpg") { documentCodePage_ = p > 0 ? p : defaultCodePage; return; }
        if (word == "mac") { documentCodePage_ = 10000; return; }
        if (word == "pc") { documentCodePage_ = 437; return; }
        if (word == "pca") { documentCodePage_ = 850; return; }
        if (word == "deflang") { defaultLanguage_ = p; return; }
        if (word == "lang") { s.language = param(0); return; }
        if (word == "rtlpar") { s.direction = WritingDirection::rightToLeft; return; }
        if (word == "ltrpar") { s.direction = WritingDirection::leftToRight; return; }
        if (word == "pardirnatural") { s.direction = WritingDirection::natural; return; }
        if (word == "uc") { s.unicodeSkip = std::clamp(param(1), 0, 16); return; }
        if (word == "u") {
            std::int32_t v = param(0);
            if (v < 0) v += 65536;
            character(v >= 0 && v <= 0xFFFF ? static_cast<char16_t>(v) : u'\uFFFD', s, false);
            skipCount_ = s.unicodeSkip;
            return;
        }
        if (word == "plain") { s.plain(); return; }
        if (word == "pard") { s.pard(); return; }
        if (word == "f") { s.font = std::clamp(param(0), 0, maxFontNumber); return; }
        // Sizes are in half points, so the fallback of 24 is 12 points. Zero and negative sizes
        // take it too.
        if (word == "fs") { s.halfPoints = param(24) > 0 ? std::min(param(24), 32767) : 24; return; }
        if (word == "cf") { s.foreground = param(0); return; }
        if (word == "cb" || word == "highlight") { s.background = param(0); return; }
        if (word == "expnd") { s.expandQuarters = param(0); return; }
        if (word == "expndtw") { s.expandTwips = param(0); return; }
        if (word == "kerning") { return; }
        // Dashes and waves have no counterpart in the result: these variants become a plain single
        // line, and those of the next group a thick one.
        if (word == "ul" || word == "uld" || word == "uldash" || word == "uldashd" || word == "uldashdd" ||
            word == "ulw" || word == "ulwave" || word == "ulhwave" || word == "ululdbwave") {
            s.underline = param(1) != 0 ? UnderlineStyle::single : UnderlineStyle::none;
            return;
        }
        if (word == "ulth" || word == "ulthd" || word == "ulthdash" || word == "ulthdashd" ||
            word == "ulthdashdd" || word == "ulthldash" || word == "ulldash") {
            s.underline = param(1) != 0 ? UnderlineStyle::thick : UnderlineStyle::none;
            return;
        }
        if (word == "uldb") { s.underline = param(1) != 0 ? UnderlineStyle::doubleLine : UnderlineStyle::none; return; }
        if (word == "ulnone") { s.underline = UnderlineStyle::none; return; }
        if (word == "strike" || word == "striked") {
            s.strike = param(1) != 0 ? UnderlineStyle::single : UnderlineStyle::none;
            return;
        }
        if (word == "b") { s.bold = param(1) != 0; return; }
        if (word == "i") { s.italic = param(1) != 0; return; }
        if (word == "up") { s.baselineHalfPoints = param(6); return; }
        // The parameter is raised to INT32_MIN + 1 before the sign is changed, because negating
        // INT32_MIN overflows.
        if (word == "dn") { s.baselineHalfPoints = -std::max(param(6), INT32_MIN + 1); return; }
        if (word == "ql") { s.alignment = TextAlignment::left; return; }
        if (word == "qc") { s.alignment = TextAlignment::center; return; }
        if (word == "qr") { s.alignment = TextAlignment::right; return; }
        if (word == "qj" || word == "qd") { s.alignment = TextAlignment::justified; return; }
        if (word == "qnatural") { s.alignment = TextAlignment::natural; return; }
        if (word == "sl") { s.lineHeightTwips = param(0); return; }
        if (word == "slmult") { s.lineMultiple = param(0); return; }
        if (word == "slleading") { s.leadingTwips = param(0); return; }
        if (word == "sa") { s.afterTwips = param(0); return; }
        if (word == "sb") { s.beforeTwips = param(0); return; }
        // Characters.
        if (word == "par" || word == "sect" || word == "page") { character(u'\n', s, false); return; }
        // A line separator breaks the line without ending the paragraph, since finish() splits at
        // line feeds only.
        if (word == "line") { character(u'\u2028', s, false); return; }
        if (word == "tab") { character(u'\t', s, false); return; }
        struct Symbol { std::string_view word; char16_t character; };
        static constexpr Symbol symbols[] = {
            {"emdash", u'\u2014'}, {"endash", u'\u2013'}, {"bullet", u'\u2022'}, {"lquote", u'\u2018'},
            {"rquote", u'\u2019'}, {"ldblquote", u'\u201C'}, {"rdblquote", u'\u201D'}, {"emspace", u'\u2003'},
            {"enspace", u'\u2002'}, {"qmspace", u'\u2005'}, {"zwj", u'\u200D'}, {"zwnj", u'\u200C'},
            {"ltrmark", u'\u200E'}, {"rtlmark", u'\u200F'}};
        // A word not found here either is ignored, while the text after it is kept.
        for (Symbol const& sym : symbols) {
            if (word == sym.word) {
                character(sym.character, s, false);
                return;
            }
        }
    }

    void character(char16_t c, State const& s, bool countsAsFallback = true) {
        switch (s.destination) {
        case Destination::skip:
            return;
        case Destination::fontTable:
            if (c == u';') {
                commitFontName();
            } else if (fontName_.size() < maxFontNameLength) {
                fontName_.push_back(c);
            }
            return;
        case Destination::colorTable:
            // A ";" closes an entry even when no component was given. In
            // {\colortbl;\red255\green0\blue0;} entry 0 is unset and entry 1 is red.
            if (c == u';') {
                if (colors_.size() < maxTableEntries) {
                    colors_.push_back(OptionalColor{entrySet_, TextColor{entry_[0], entry_[1], entry_[2], 1.0}});
                }
                entry_ = {0, 0, 0};
                entrySet_ = false;
            }
            return;
        case Destination::expandedColorTable:
            if (c == u';') {
                commitExpanded();
            }
            return;
        case Destination::text:
            break;
        }
        if (countsAsFallback && skipCount_ > 0) {
            --skipCount_;
            return;
        }
        // A run grows while the format stays the same. Comparing when a character arrives, and not
        // at each control word, keeps changes without text between them from making empty runs.
        if (!pending_.empty() && !pendingState_.sameFormat(s)) {
            flush();
        }
        if (pending_.empty()) {
            pendingState_ = s;
        }
        pending_.push_back(c);
    }

    // The code page of 8-bit text in a state: that of the font's character
    // set when the font table gives one, else the document's.
    [[nodiscard]] std::int32_t codePageOf(State const& s) const {
        // Inside the font table the entry being read decides, so a font's name is decoded with the
        // code page of its own character set.
        std::int32_t const number = s.destination == Destination::fontTable ? fontNumber_
                                    : s.font >= 0                            ? s.font
                                                                             : defaultFont_;
        if (auto it = fontCodePages_.find(number); it != fontCodePages_.end()) {
            return it->second;
        }
        return documentCodePage_;
    }

    void setFontCodePage(std::int32_t codePage) {
        // With the map full, a number already in it can still be given a new code page.
        if (fontCodePages_.size() < maxTableEntries || fontCodePages_.contains(fontNumber_)) {
            fontCodePages_[fontNumber_] = codePage;
        }
    }

    // One byte of 8-bit text (raw or \'hh). Bytes of a code page that ICU
    // decodes are held until the next control, group or other text, so that
    // multi-byte characters come together; 1252 is decoded at once.
    void byte(unsigned char b, State const& s) {
        if (s.destination == Destination::skip) {
            return;
        }
        if (s.destination == Destination::text && skipCount_ > 0) {
            --skipCount_; // a byte stands for one character of a \u fallback
            return;
        }
        std::int32_t const codePage = codePageOf(s);
        if (decoder_.isWindows1252(codePage)) {
            flushBytes(s);
            character(fromWindows1252(b), s, false);
            return;
        }
        // Bytes of different code pages cannot be decoded together, so a change of page decodes
        // what is held first.
        if (!bytes_.empty() && (bytesCodePage_ != codePage || bytes_.size() >= maxPendingBytes)) {
            flushBytes(s);
        }
        bytes_.push_back(static_cast<char>(b));
        // Kept with the bytes because flushBytes() decodes them with the page they were read
        // under, whatever state it is given.
        bytesCodePage_ = codePage;
    }

    void flushBytes(State const& s) {
        if (bytes_.empty()) {
            return;
        }
        std::u16string const text = decoder_.decode(bytes_, bytesCodePage_);
        bytes_.clear();
        for (char16_t c : text) {
            character(c, s, false);
        }
    }

    void endTableEntryIfAny(State const& s) {
        if (s.destination == Destination::fontTable) {
            commitFontName();
        }
    }

    // Closes the current font entry, trimming spaces and trailing semicolons. Without an open
    // entry the collected characters are discarded, so a second call in a row does nothing.
    void commitFontName() {
        if (fontNumber_ >= 0) {
            std::u16string name = fontName_;
            while (!name.empty() && (name.back() == u' ' || name.back() == u';')) name.pop_back();
            std::size_t b = 0;
            while (b < name.size() && name[b] == u' ') ++b;
            name.erase(0, b);
            if (!name.empty() && fonts_.size() < maxTableEntries) {
                // emplace leaves an existing entry alone, so the first name given for a font
                // number wins.
                fonts_.emplace(fontNumber_, utf8FromUTF16(name));
            }
        }
        fontName_.clear();
        fontNumber_ = -1;
    }

    // Closes an entry of the expanded table: grey needs one component, other colours three, and
    // one more is the opacity. \csgray\c50000\c80000 gives grey 0.5 with alpha 0.8. With too few
    // components the entry stays unset but keeps its index.
    void commitExpanded() {
        OptionalColor entry;
        if (gray_ && components_ >= 1) {
            entry.set = true;
            entry.color = TextColor{expanded_[0], expanded_[0], expanded_[0], components_ >= 2 ? expanded_[1] : 1.0};
        } else if (!gray_ && components_ >= 3) {
            entry.set = true;
            entry.color = TextColor{expanded_[0], expanded_[1], expanded_[2], components_ >= 4 ? expanded_[3] : 1.0};
        }
        if (expandedColors_.size() < maxTableEntries) {
            expandedColors_.push_back(entry);
        }
        components_ = 0;
        gray_ = false;
    }

    // The expanded table takes precedence and the plain one fills its unset entries. Index 0,
    // negative and unknown indexes give no colour, so the attribute stays absent.
    [[nodiscard]] std::optional<TextColor> colorAt(std::int32_t index) const {
        if (index <= 0) {
            return std::nullopt;
        }
        auto const k = static_cast<std::size_t>(index);
        if (k < expandedColors_.size() && expandedColors_[k].set) {
            return expandedColors_[k].color;
        }
        if (k < colors_.size() && colors_[k].set) {
            return colors_[k].color;
        }
        return std::nullopt;
    }

    // Remembers each styled name so that the font library is asked once per combination, not once
    // per run. The reference stays valid because std::map does not move its elements.
    std::string const& styledName(std::string const& name, bool bold, bool italic) const {
        auto key = std::make_tuple(name, bold, italic);
        auto it = styled_.find(key);
        if (it == styled_.end()) {
            it = styled_.emplace(key, FontLibrary::shared().styledName(name, bold, italic)).first;
        }
        return it->second;
    }

    std::optional<std::string> const& languageOf(std::int32_t lcid) const {
        if (lcid <= 0 || lcid > 0xFFFF) {
            lcid = 0; // no language; keeps the cache to the identifiers that exist
        }
        auto it = languages_.find(lcid);
        if (it == languages_.end()) {
            it = languages_.emplace(lcid, languageTagOfLCID(lcid)).first;
        }
        return it->second;
    }

    [[nodiscard]] TextAttributes attributesOf(State const& s) const {
        TextAttributes a;
        // \deff names the font only when \fs gives a size without \f. With neither, the text gets
        // no font unless it is bold or italic, which takes an empty base name at 12 points.
        if (s.font >= 0 || s.halfPoints >= 0) {
            FontSpec font;
            std::int32_t const number = s.font >= 0 ? s.font : defaultFont_;
            if (auto it = fonts_.find(number); it != fonts_.end()) {
                font.postScriptName = it->second;
            }
            font.size = (s.halfPoints > 0 ? s.halfPoints : 24) / 2.0;
            if (s.bold || s.italic) {
                font.postScriptName = styledName(font.postScriptName, s.bold, s.italic);
            }
            a.font = std::move(font);
        } else if (s.bold || s.italic) {
            a.font = FontSpec{styledName(std::string(), s.bold, s.italic), 12.0};
        }
        a.foreground = colorAt(s.foreground);
        a.background = colorAt(s.background);
        // Twips are twentieths of a point and win over the quarter points of \expnd, whichever
        // came last: \expndtw30 gives 1.5 points.
        if (s.expandTwips) {
            a.kern = *s.expandTwips / 20.0;
        } else if (s.expandQuarters) {
            a.kern = *s.expandQuarters / 4.0;
        }
        if (s.underline != 0) a.underline = s.underline;
        if (s.strike != 0) a.strikethrough = s.strike;
        if (s.baselineHalfPoints) a.baselineOffset = *s.baselineHalfPoints / 2.0;
        a.language = languageOf(s.language >= 0 ? s.language : defaultLanguage_);
        ParagraphStyle p;
        p.alignment = s.alignment;
        p.lineSpacing = s.leadingTwips / 20.0;
        p.paragraphSpacing = s.afterTwips / 20.0;
        p.paragraphSpacingBefore = s.beforeTwips / 20.0;
        p.baseWritingDirection = s.direction;
        // \sl counts as a height only while \slmult is 0. Its sign is dropped, so \sl-280 and
        // \sl280 both give a minimum of 14 points.
        if (s.lineMultiple == 0 && s.lineHeightTwips != 0) {
            p.minimumLineHeight = std::abs(static_cast<double>(s.lineHeightTwips)) / 20.0;
        }
        a.paragraph = p;
        return a;
    }

    // Moves the pending characters to the result as one run. They take the state saved with their
    // first character, since the current one may already differ.
    void flush() {
        if (pending_.empty()) {
            return;
        }
        out_.append(pending_, attributesOf(pendingState_));
        pending_.clear();
    }

    AttributedString finish() {
        // Unpaired surrogates become U+FFFD; the length stays the same.
        std::u16string text = out_.string();
        bool changed = false;
        for (std::size_t i = 0; i < text.size(); ++i) {
            char16_t const c = text[i];
            // A high surrogate followed by a low one is a valid pair and is stepped over whole.
            // This waits until all text is joined because the two halves may lie in different
            // runs.
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
                ++i;
            } else if (c >= 0xD800 && c <= 0xDFFF) {
                text[i] = 0xFFFD;
                changed = true;
            }
        }
        AttributedString result;
        if (changed) {
            // Replacing unit for unit keeps the run ranges valid, so the corrected text can be cut
            // up with the old ones.
            for (AttributeRun const& run : out_.runs()) {
                result.append(std::u16string_view(text).substr(run.range.location, run.range.length), run.attributes);
            }
        } else {
            result = std::move(out_);
        }
        // Each paragraph takes the paragraph style in force at its end: one
        // pass over the runs, split at paragraph ends.
        std::u16string const& t = result.string();
        std::uint32_t const n = result.length();
        std::vector<std::uint32_t> ends; // index after each paragraph
        for (std::uint32_t i = 0; i < n; ++i) {
            if (t[i] == u'\n') ends.push_back(i + 1);
        }
        // The last paragraph may lack a line feed: "ab\nc" gives the ends 3 and 4, while "ab\n"
        // gives only 3.
        if (ends.empty() || ends.back() != n) ends.push_back(n);
        AttributedString styled;
        std::size_t paragraph = 0;
        for (AttributeRun const& run : result.runs()) {
            std::uint32_t at = run.range.location;
            // Cuts a run at each paragraph end inside it. The paragraph index only moves forward,
            // across runs as well, since the runs come in text order.
            while (at < run.range.end()) {
                while (paragraph < ends.size() && ends[paragraph] <= at) ++paragraph;
                std::uint32_t const paragraphEnd = paragraph < ends.size() ? ends[paragraph] : n;
                std::uint32_t const pieceEnd = std::min(run.range.end(), paragraphEnd);
                TextAttributes a = run.attributes;
                // The last character of the paragraph, its line feed if it has one, gives the
                // style for all its pieces. A \qc written just before \par thus centres the whole
                // paragraph.
                a.paragraph = result.attributesAt(paragraphEnd - 1).paragraph;
                styled.append(std::u16string_view(t).substr(at, pieceEnd - at), a);
                at = pieceEnd;
            }
        }
        result = std::move(styled);
        return result;
    }

    std::string_view in_;
    AttributedString out_;
    std::u16string pending_;
    // State of the first character in pending_; it has no meaning while pending_ is empty.
    State pendingState_;
    bool ignorable_ = false;
    std::int32_t skipCount_ = 0;
    std::int32_t defaultFont_ = -1; // \deff, -1 when not given
    std::int32_t defaultLanguage_ = -1; // \deflang, -1 when not given
    std::int32_t documentCodePage_ = defaultCodePage;
    std::map<std::int32_t, std::int32_t> fontCodePages_; // font number → code page of its character set
    CodePageDecoder decoder_;
    std::string bytes_;                 // 8-bit text not decoded yet
    std::int32_t bytesCodePage_ = defaultCodePage;
    // Mutable, like styled_, because the const methods that compute attributes fill these caches.
    mutable std::map<std::int32_t, std::optional<std::string>> languages_;
    std::map<std::int32_t, std::string> fonts_;
    mutable std::map<std::tuple<std::string, bool, bool>, std::string> styled_;
    // Number of the font entry being read, -1 between entries; names and character sets are
    // recorded only while it is set.
    std::int32_t fontNumber_ = -1;
    std::u16string fontName_;
    std::vector<OptionalColor> colors_;
    std::array<double, 3> entry_{0, 0, 0};
    bool entrySet_ = false;
    std::vector<OptionalColor> expandedColors_;
    std::array<double, 4> expanded_{0, 0, 0, 1};
    std::size_t components_ = 0;
    bool gray_ = false;
};

} // namespace

bool isRTF(std::string_view bytes) noexcept {
    // The signature must be the very first bytes: leading white space or a byte order mark makes
    // the data count as something else.
    return bytes.starts_with("{\\rtf");
}

std::expected<AttributedString, std::string> readRTF(std::string_view bytes) {
    if (!isRTF(bytes)) {
        return std::unexpected(std::string("The data is not RTF"));
    }
    // Checked before parsing starts, so oversized input costs no work. After this, excessive
    // nesting is the only condition reported as an error; other malformed input is read as far as
    // it goes.
    if (bytes.size() > maxRTFSize) {
        return std::unexpected(std::string("The RTF data is larger than 64 MiB"));
    }
    return Reader(bytes).run();
}

} // namespace TarvoCore::Foundation::Text
