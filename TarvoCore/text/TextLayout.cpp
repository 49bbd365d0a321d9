// Sections: limits and character helpers; TextLayoutBuilder (paragraphs;
// shaping ahead of line breaking, in items and pieces; break opportunities
// as they are asked for; one item through the shaper; lines of a
// paragraph; the extent's stop and the lines let go; placing a line, also
// right to left; tail truncation; the used rectangle and underline runs);
// makeTextLayout; underline and strikethrough bars; carets; glyph outlines.
#include "TarvoCore/text/TextLayout.hpp"

#include "TarvoCore/text/BidiLevels.hpp"
#include "TarvoCore/text/FontDetail.hpp"
#include "TarvoCore/text/FontLibrary.hpp"
#include "TarvoCore/text/ScriptRuns.hpp"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

namespace TarvoCore::Foundation::Text {

namespace {

constexpr double tabInterval = 28.0;
constexpr double epsilon = 1e-9;
constexpr char16_t ellipsis = u'\u2026';
// Combining marks shaped together at most: longer runs of marks are shaped
// in pieces of this many (as in Unicode's stream-safe text format), so that
// shaping stays linear in the text.
constexpr std::uint32_t maxMarksPerItem = 30;
// Characters shaped at once at first: an item of one font, script and
// direction is shaped in pieces of at least this many, cut where the shaper
// says the text may be broken without changing its glyphs, at least half a
// piece before the piece's end (so that no lookup reaches across). Where a
// piece has no such place, the piece is doubled, up to a limit: beyond it
// (text where every glyph kerns or joins with the next, "AVAVAV…") a piece
// is cut before a cluster that does not start with a combining mark or
// joiner. The glyphs before a cut are shaped with what follows them, so
// kerning stays whole; only a lookup that changes a glyph by the ones before
// it could see the cut.
constexpr std::uint32_t shapingPiece = 4096;
constexpr std::uint32_t largestShapingPiece = 65536;
// Glyphs and break opportunities of lines already placed are let go in
// batches of at least this many.
constexpr std::size_t windowSlack = 4096;

bool isMark(hb_unicode_general_category_t category) noexcept {
    return category == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
           category == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
           category == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

// u_isWhitespace, with the answers below U+0100 looked up once.
bool isWhitespace(char16_t c) noexcept {
    static std::array<bool, 256> const low = [] {
        std::array<bool, 256> t{};
        for (std::size_t i = 0; i < t.size(); ++i) t[i] = u_isWhitespace(static_cast<UChar32>(i)) != 0;
        return t;
    }();
    return c < low.size() ? low[c] : u_isWhitespace(c) != 0;
}

bool isParagraphEnd(char16_t c) noexcept { return c == u'\n' || c == u'\r' || c == u'\u2029'; }

double sanitisedSize(TextAttributes const& a) noexcept {
    double const s = a.font ? a.font->size : systemFontSize;
    if (!std::isfinite(s) || s <= 0.0) {
        return systemFontSize;
    }
    return std::min(s, 100000.0);
}

double finiteOr(std::optional<double> v, double fallback) noexcept {
    return v && std::isfinite(*v) ? std::clamp(*v, -100000.0, 100000.0) : fallback;
}

ParagraphStyle sanitised(std::optional<ParagraphStyle> const& p) noexcept {
    ParagraphStyle s = p.value_or(ParagraphStyle{});
    auto fix = [](double& v) { v = std::isfinite(v) ? std::clamp(v, 0.0, 100000.0) : 0.0; };
    fix(s.lineSpacing);
    fix(s.paragraphSpacing);
    fix(s.paragraphSpacingBefore);
    fix(s.minimumLineHeight);
    if (s.baseWritingDirection != WritingDirection::leftToRight && s.baseWritingDirection != WritingDirection::rightToLeft) {
        s.baseWritingDirection = WritingDirection::natural;
    }
    return s;
}

// One line-breaking iterator per thread, reused across layouts.
icu::BreakIterator* lineBreaker() {
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status)) {
            it.reset();
        }
        return it;
    }();
    return iterator.get();
}

struct ShapedGlyph {
    std::uint32_t glyph = 0;
    std::uint32_t font = 0;
    double size = 0.0;
    double advance = 0.0;
    double xOffset = 0.0;
    double yOffset = 0.0;
    std::uint32_t character = 0;
    bool whitespace = false;
    bool space = false; // U+0020, widened by justification
    bool tab = false;
    bool control = false;
    bool hardBreak = false;
    bool clusterStart = true;
    bool unsafeToBreak = false; // breaking before its cluster changes the shaping
    std::uint8_t level = 0; // bidirectional embedding level, odd for right to left
    double raise = 0.0;     // the baseline offset of its character
};

// Joiners, variation selectors and controls take the font of the characters
// around them.
bool takesNeighbouringFont(char32_t c) noexcept {
    return c < 0x20 || c == 0x2028 || c == 0x200D || c == 0x200C || (c >= 0xFE00 && c <= 0xFE0F) ||
           (c >= 0xE0100 && c <= 0xE01EF);
}

// Whether the text from `from` on holds a character whose glyph can be
// shown: only line ends, tabs and other controls have none.
bool mayShowFrom(std::u16string const& t, std::uint32_t from) noexcept {
    for (std::size_t i = from; i < t.size(); ++i) {
        char16_t const c = t[i];
        if (c >= 0x20 && c != u'\u2028' && c != u'\u2029') return true;
    }
    return false;
}

// What a line needs to be laid out again (for truncation).
struct LineSource {
    std::vector<ShapedGlyph> glyphs; // the line's glyphs in logical order
    ParagraphStyle style;
    bool spaceBefore = false;
    bool lastOfParagraph = false;
    std::uint32_t paragraphStart = 0;
    std::uint32_t paragraphEnd = 0;
    std::uint8_t paragraphLevel = 0;
    bool bidirectional = false;
};

} // namespace

class TextLayoutBuilder {
public:
    TextLayoutBuilder(TextLayout& layout, LineBreakMode mode, LayoutExtent extent)
        : L_(layout), mode_(mode), extent_(extent), library_(FontLibrary::shared()), buffer_(hb_buffer_create()) {}
    ~TextLayoutBuilder() { hb_buffer_destroy(buffer_); }
    TextLayoutBuilder(TextLayoutBuilder const&) = delete;
    TextLayoutBuilder& operator=(TextLayoutBuilder const&) = delete;

    void run() {
        std::u16string const& t = L_.text_.string();
        std::uint32_t const n = L_.text_.length();
        width_ = L_.container_.width;
        if (!(width_ > 0.0)) {
            width_ = 0.0;
        }
        truncating_ = mode_ == LineBreakMode::truncateTail && L_.container_.height < unboundedHeight;
        keepSources_ = truncating_;
        if (truncating_) {
            stopBelow_ = L_.container_.height + epsilon; // the lines below are dropped
        } else {
            stopBelow_ = std::isnan(extent_.stopBelow) ? unboundedHeight : extent_.stopBelow;
            keepFrom_ = std::isnan(extent_.keepFrom) ? -unboundedHeight : extent_.keepFrom;
        }
        // About one glyph a character, unless only part of the text is kept.
        bool const keepsAll = stopBelow_ >= unboundedHeight && keepFrom_ <= -unboundedHeight;
        L_.glyphs_.reserve(keepsAll ? std::size_t{n} + 1 : std::min<std::size_t>(std::size_t{n} + 1, windowSlack));
        std::uint32_t p = 0;
        bool first = true;
        while (p < n && !stopped_) {
            std::uint32_t e = p;
            while (e < n && !isParagraphEnd(t[e])) ++e;
            std::uint32_t sep = e < n ? 1u : 0u;
            if (e < n && t[e] == u'\r' && e + 1 < n && t[e + 1] == u'\n') sep = 2;
            paragraph(p, e, sep, first);
            first = false;
            p = e + sep;
        }
        if (!stopped_ && n > 0 && isParagraphEnd(t[n - 1])) {
            paragraph(n, n, 0, false); // the empty line after a final line end
        }
        L_.complete_ = !reachedStop_;
        if (truncating_) {
            truncateTail();
        }
        finish();
    }

private:
    std::uint32_t fontIndex(std::shared_ptr<Font const> const& font) {
        auto [it, inserted] = fontIndices_.try_emplace(font.get(), static_cast<std::uint32_t>(L_.fonts_.size()));
        if (inserted) {
            L_.fonts_.push_back(font);
        }
        return it->second;
    }

    std::shared_ptr<Font const> const& baseFont(TextAttributes const& a) {
        std::string const& name = a.font ? a.font->postScriptName : std::string();
        auto it = resolved_.find(name);
        if (it == resolved_.end()) {
            it = resolved_.emplace(name, library_.resolve(name)).first;
        }
        return it->second;
    }

    hb_language_t languageOf(TextAttributes const& a) {
        // A fixed default, so that shaping never depends on the process locale.
        static hb_language_t const english = hb_language_from_string("en", 2);
        if (!a.language || a.language->empty() || a.language->size() > 64) {
            return english;
        }
        hb_language_t const l = hb_language_from_string(a.language->c_str(), static_cast<int>(a.language->size()));
        return l != HB_LANGUAGE_INVALID ? l : english;
    }

    // Shaping of the paragraph being laid out, ahead of line breaking: in
    // items of one attribute run, embedding level, script and font each. A
    // character takes its run's font when that has it and else a fallback
    // font; combining marks, and the white space and punctuation of a script
    // other than Latin, stay in the font of the characters before them when
    // it has them. window_[k - windowBase_] is the paragraph's glyph k.
    void beginShaping(std::uint32_t p, std::uint32_t e, std::uint32_t sep) {
        window_.clear();
        windowBase_ = 0;
        contentCount_ = 0;
        shaped_ = false;
        paragraphStart_ = p;
        paragraphEnd_ = e;
        separator_ = sep;
        shapePos_ = p;
        item_ = Item{};
    }

    [[nodiscard]] ShapedGlyph const& glyphAt(std::size_t k) const { return window_[k - windowBase_]; }

    // Whether the paragraph has a content glyph k, shaping as far as needed.
    [[nodiscard]] bool available(std::size_t k) {
        while (k >= contentCount_ && !shaped_) shapeMore();
        return k < contentCount_;
    }

    // Lets go of the glyphs before glyph k.
    void releaseGlyphsBefore(std::size_t k) {
        std::size_t const drop = k - windowBase_;
        if (drop >= windowSlack && drop * 2 >= window_.size()) {
            window_.erase(window_.begin(), window_.begin() + static_cast<std::ptrdiff_t>(drop));
            windowBase_ = k;
        }
    }

    struct Item {
        bool open = false;
        std::uint32_t begin = 0;
        std::uint32_t scanned = 0;   // the characters [begin, scanned) belong to the item
        bool ended = false;          // and it ends there
        std::uint32_t runEnd = 0;
        TextAttributes const* attributes = nullptr;
        std::shared_ptr<Font const> base;
        std::shared_ptr<Font const> font;
        std::uint8_t level = 0;
        std::uint32_t script = 0;
        bool foreignScript = false;
        bool real = false;
        bool detachedMarks = false;
        std::uint32_t marks = 0;
        std::uint32_t piece = shapingPiece;
    };

    void openItem() {
        std::uint32_t const p = paragraphStart_;
        std::uint32_t const i = shapePos_;
        TextRange runRange;
        TextAttributes const& a = L_.text_.attributesAt(i, &runRange);
        item_ = Item{};
        item_.open = true;
        item_.begin = i;
        item_.scanned = i;
        item_.runEnd = std::min(paragraphEnd_, runRange.end());
        item_.attributes = &a;
        item_.base = baseFont(a);
        item_.level = bidi_.levelAt(i - p);
        CharacterScript const cs = scripts_.at(i - p);
        item_.script = cs.resolved;
        item_.foreignScript = cs.resolved != HB_SCRIPT_LATIN && cs.resolved != HB_SCRIPT_COMMON;
        // Marks cut off from their base (a new attribute run, or the rest of
        // an overlong run of marks) get no dotted circle.
        item_.detachedMarks = i > p && cs.mark;
    }

    // Finds more of the item's characters: up to `limit`, or, with
    // `untilReal`, until one of them has a script of its own.
    void scanItem(std::uint32_t limit, bool untilReal) {
        std::u16string const& t = L_.text_.string();
        std::uint32_t const p = paragraphStart_;
        Item& it = item_;
        std::uint32_t j = it.scanned;
        while (j < it.runEnd && (untilReal ? !it.real : j < limit)) {
            CharacterScript const cs = scripts_.at(j - p);
            if (j > it.begin && (bidi_.levelAt(j - p) != it.level || cs.resolved != it.script)) {
                it.ended = true;
                break;
            }
            it.marks = cs.mark ? it.marks + 1 : 0;
            if (j > it.begin && it.marks > maxMarksPerItem) {
                it.ended = true;
                break;
            }
            char32_t c = t[j];
            std::uint32_t len = 1;
            if (c >= 0xD800 && c <= 0xDBFF && j + 1 < it.runEnd && t[j + 1] >= 0xDC00 && t[j + 1] <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (t[j + 1] - 0xDC00);
                len = 2;
            }
            std::shared_ptr<Font const> const* f = nullptr;
            if (takesNeighbouringFont(c)) {
                f = it.font ? &it.font : &it.base;
            } else if (it.font && it.font != it.base && (cs.mark || (!cs.real && it.foreignScript)) &&
                       it.font->hasCharacter(c)) {
                f = &it.font;
            } else {
                f = &fallbackFor(it.base, c);
            }
            if (!*f) f = &it.base;
            if (!it.font) {
                it.font = *f;
            } else if (*f != it.font) {
                it.ended = true;
                break;
            }
            it.real = it.real || cs.real;
            j += len;
        }
        if (j >= it.runEnd) it.ended = true;
        it.scanned = j;
    }

    // The library's fallback for a character of a base font, remembered for
    // the layout: the answer depends on the two only, and the base fonts
    // stay alive in resolved_ while the builder does. Direct mapped, a slot
    // holding the last pair that fell on it.
    struct FallbackSlot {
        Font const* base = nullptr;
        char32_t character = 0;
        bool filled = false;
        std::shared_ptr<Font const> font;
    };
    static constexpr std::size_t fallbackSlots = 512;

    [[nodiscard]] std::shared_ptr<Font const> const& fallbackFor(std::shared_ptr<Font const> const& base, char32_t c) {
        if (!fallbacks_) fallbacks_ = std::make_unique<FallbackSlot[]>(fallbackSlots);
        FallbackSlot& slot = fallbacks_[(static_cast<std::uint32_t>(c) * 2654435761u) >> 23];
        if (!slot.filled || slot.base != base.get() || slot.character != c) {
            slot.font = library_.fallback(base, c);
            slot.base = base.get();
            slot.character = c;
            slot.filled = true;
        }
        return slot.font;
    }

    // Shapes the next piece of the paragraph, or adds its end glyph.
    void shapeMore() {
        if (shapePos_ >= paragraphEnd_) {
            addParagraphEnd();
            shaped_ = true;
            return;
        }
        if (!item_.open) openItem();
        Item& it = item_;
        std::uint32_t const from = shapePos_;
        std::uint64_t const wanted = std::uint64_t{from} + it.piece;
        std::uint32_t const limit = static_cast<std::uint32_t>(std::min<std::uint64_t>(wanted, it.runEnd));
        if (!it.ended && it.scanned <= limit) scanItem(limit + 1, false);
        // Whether any character of the whole item has a script of its own.
        if (!it.ended && !it.real) scanItem(0, true);
        std::uint32_t const script = it.real ? it.script : std::uint32_t{HB_SCRIPT_INVALID};
        std::size_t const first = window_.size();
        if (it.ended && it.scanned <= wanted) {
            // The rest of the item at once.
            shapeItem(paragraphStart_, from, it.scanned, it.font, *it.attributes, it.level, script, it.detachedMarks, window_);
            contentCount_ += window_.size() - first;
            shapePos_ = it.scanned;
            it.open = false;
            return;
        }
        // A piece that ends on a character of the item.
        std::u16string const& t = L_.text_.string();
        std::uint32_t to = static_cast<std::uint32_t>(wanted);
        if (t[to] >= 0xDC00 && t[to] <= 0xDFFF && t[to - 1] >= 0xD800 && t[to - 1] <= 0xDBFF) ++to;
        shapeItem(paragraphStart_, from, to, it.font, *it.attributes, it.level, script, it.detachedMarks, window_);
        std::uint32_t const cutLimit = from + (to - from) / 2;
        // The latest cluster start in (from, cutLimit] that may be broken before.
        std::uint32_t cut = 0;
        std::uint32_t cluster = 0;
        bool clusterSafe = false;
        bool any = false;
        for (std::size_t k = first; k < window_.size(); ++k) {
            ShapedGlyph const& g = window_[k];
            if (!any || g.character != cluster) {
                if (any && clusterSafe && cluster > from && cluster <= cutLimit) cut = std::max(cut, cluster);
                cluster = g.character;
                clusterSafe = true;
                any = true;
            }
            clusterSafe = clusterSafe && !g.unsafeToBreak;
        }
        if (any && clusterSafe && cluster > from && cluster <= cutLimit) cut = std::max(cut, cluster);
        if (cut == 0 && it.piece >= largestShapingPiece) {
            hb_unicode_funcs_t* const unicode = hb_unicode_funcs_get_default();
            for (std::size_t k = first; k < window_.size(); ++k) {
                std::uint32_t const c = window_[k].character;
                if (c <= from || c > cutLimit || c <= cut) continue;
                char32_t u = t[c];
                if (u >= 0xD800 && u <= 0xDBFF && c + 1 < t.size() && t[c + 1] >= 0xDC00 && t[c + 1] <= 0xDFFF) {
                    u = 0x10000 + ((u - 0xD800) << 10) + (t[c + 1] - 0xDC00);
                }
                bool const attached = takesNeighbouringFont(u) || (u >= 0xDC00 && u <= 0xDFFF) ||
                                      isMark(hb_unicode_general_category(unicode, u));
                if (!attached) cut = c;
            }
        }
        if (cut == 0) {
            window_.resize(first);
            it.piece = it.piece > std::numeric_limits<std::uint32_t>::max() / 2 ? std::numeric_limits<std::uint32_t>::max()
                                                                                 : it.piece * 2;
            return;
        }
        std::size_t keep = first;
        while (keep < window_.size() && window_[keep].character < cut) ++keep;
        window_.resize(keep);
        contentCount_ += keep - first;
        shapePos_ = cut;
    }

    // The paragraph end: a hidden glyph that only gives its line metrics.
    void addParagraphEnd() {
        if (separator_ == 0) return;
        std::uint32_t const e = paragraphEnd_;
        TextAttributes const& a = L_.text_.attributesAt(e);
        ShapedGlyph g;
        g.character = e;
        g.control = true;
        g.whitespace = true;
        std::shared_ptr<Font const> const& f = baseFont(a);
        g.font = f ? fontIndex(f) : 0;
        g.size = sanitisedSize(a);
        g.level = bidi_.paragraphLevel;
        g.raise = finiteOr(a.baselineOffset, 0.0);
        window_.push_back(g);
    }

    // Line break opportunities of the paragraph, found as far as they are asked for.
    void beginBreaks(std::uint32_t p, std::uint32_t e) {
        breaks_.clear();
        breakHead_ = 0;
        breakFrontier_ = 0;
        breakLength_ = e - p;
        breaker_ = lineBreaker();
        breaksDone_ = breaker_ == nullptr || e <= p;
        if (!breaksDone_) {
            std::u16string const& t = L_.text_.string();
            breakText_.setTo(false, reinterpret_cast<UChar const*>(t.data() + p), static_cast<int32_t>(e - p));
            breaker_->setText(breakText_);
        }
    }

    // Whether a line may break before the paragraph's character at `offset`.
    [[nodiscard]] bool opportunityAt(std::uint32_t offset) {
        while (!breaksDone_ && breakFrontier_ < offset) {
            int32_t const b = breaker_->next();
            if (b == icu::BreakIterator::DONE) {
                breaksDone_ = true;
                break;
            }
            breakFrontier_ = static_cast<std::uint32_t>(b);
            if (b > 0 && static_cast<std::uint32_t>(b) <= breakLength_) breaks_.push_back(static_cast<std::uint32_t>(b));
        }
        return std::binary_search(breaks_.begin() + static_cast<std::ptrdiff_t>(breakHead_), breaks_.end(), offset);
    }

    // Lets go of the opportunities before `offset`.
    void releaseBreaksBefore(std::uint32_t offset) {
        while (breakHead_ < breaks_.size() && breaks_[breakHead_] < offset) ++breakHead_;
        if (breakHead_ >= windowSlack && breakHead_ * 2 >= breaks_.size()) {
            breaks_.erase(breaks_.begin(), breaks_.begin() + static_cast<std::ptrdiff_t>(breakHead_));
            breakHead_ = 0;
        }
    }

    void shapeItem(std::uint32_t paragraphStart, std::uint32_t begin, std::uint32_t end,
                   std::shared_ptr<Font const> const& font, TextAttributes const& a, std::uint8_t level,
                   std::uint32_t script, bool detachedMarks, std::vector<ShapedGlyph>& out) {
        std::u16string const& t = L_.text_.string();
        double const size = sanitisedSize(a);
        double const kern = finiteOr(a.kern, 0.0);
        std::size_t const first = out.size();
        if (!font || font->impl() == nullptr || font->impl()->shaper == nullptr) {
            // No font at all on this machine: zero-width placeholders keep the character mapping.
            for (std::uint32_t k = begin; k < end; ++k) {
                ShapedGlyph g;
                g.character = k;
                g.control = true;
                g.level = level;
                g.raise = finiteOr(a.baselineOffset, 0.0);
                out.push_back(g);
            }
            classify(out, first);
            return;
        }
        std::uint32_t const fi = fontIndex(font);
        double const scale = size / font->metrics().unitsPerEm;
        double const raise = finiteOr(a.baselineOffset, 0.0);
        bool const rightToLeft = (level & 1) != 0;
        hb_buffer_clear_contents(buffer_);
        hb_buffer_add_utf16(buffer_, reinterpret_cast<uint16_t const*>(t.data() + paragraphStart),
                            static_cast<int>(t.size() - paragraphStart), begin - paragraphStart, static_cast<int>(end - begin));
        hb_buffer_set_language(buffer_, languageOf(a));
        if (script != HB_SCRIPT_INVALID) {
            hb_buffer_set_script(buffer_, static_cast<hb_script_t>(script));
        }
        hb_buffer_guess_segment_properties(buffer_);
        hb_buffer_set_direction(buffer_, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_set_cluster_level(buffer_, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
        hb_buffer_set_flags(buffer_, detachedMarks ? HB_BUFFER_FLAG_DO_NOT_INSERT_DOTTED_CIRCLE : HB_BUFFER_FLAG_DEFAULT);
        hb_shape(font->impl()->shaper, buffer_, nullptr, 0);
        unsigned count = 0;
        hb_glyph_info_t const* info = hb_buffer_get_glyph_infos(buffer_, &count);
        hb_glyph_position_t const* pos = hb_buffer_get_glyph_positions(buffer_, &count);
        for (unsigned k = 0; k < count; ++k) {
            // Built in place: a glyph built apart and copied in costs more than its shaping.
            ShapedGlyph& g = out.emplace_back();
            g.glyph = info[k].codepoint;
            g.font = fi;
            g.size = size;
            g.advance = pos[k].x_advance * scale;
            g.xOffset = pos[k].x_offset * scale;
            g.yOffset = pos[k].y_offset * scale;
            g.character = std::min(paragraphStart + info[k].cluster, end - 1);
            bool const lastOfCluster = k + 1 == count || info[k + 1].cluster != info[k].cluster;
            if (lastOfCluster) g.advance += kern;
            g.clusterStart = k == 0 || info[k - 1].cluster != info[k].cluster;
            g.level = level;
            g.raise = raise;
            g.unsafeToBreak = (hb_glyph_info_get_glyph_flags(&info[k]) & HB_GLYPH_FLAG_UNSAFE_TO_BREAK) != 0;
        }
        if (rightToLeft) {
            // The shaper gives right-to-left glyphs in visual order: kept in
            // logical order until the line is placed, which reverses them again.
            std::reverse(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
            for (std::size_t k = first; k < out.size(); ++k) {
                out[k].clusterStart = k == first || out[k - 1].character != out[k].character;
            }
        }
        classify(out, first);
    }

    void classify(std::vector<ShapedGlyph>& glyphs, std::size_t first) {
        std::u16string const& t = L_.text_.string();
        for (std::size_t k = first; k < glyphs.size(); ++k) {
            ShapedGlyph& g = glyphs[k];
            char16_t const c = t[g.character];
            g.tab = c == u'\t';
            g.hardBreak = c == u'\u2028';
            g.control = g.control || g.tab || g.hardBreak || c < 0x20;
            g.space = c == u' ';
            g.whitespace = g.tab || isWhitespace(c) || c == u'\u3000';
            if (g.control) {
                g.advance = g.tab ? g.advance : 0.0;
            }
        }
    }

    // Pen advance of a glyph at x from the line start.
    static double advanceAt(ShapedGlyph const& g, double x) noexcept {
        if (g.tab) {
            return (std::floor(x / tabInterval + epsilon) + 1.0) * tabInterval - x;
        }
        return g.advance;
    }

    void paragraph(std::uint32_t p, std::uint32_t e, std::uint32_t sep, bool firstParagraph) {
        std::u16string const& t = L_.text_.string();
        std::uint32_t const n = L_.text_.length();
        ParagraphStyle const style = sanitised(L_.text_.attributesAt(std::min(p, n > 0 ? n - 1 : 0)).paragraph);
        std::u16string_view const text = std::u16string_view(t).substr(p, e - p);
        bidi_ = resolveBidiLevels(text, style.baseWritingDirection);
        scripts_ = ScriptResolver(text);
        beginShaping(p, e, sep);
        beginBreaks(p, e);

        double const limit = width_ + epsilon;
        std::size_t g = 0;
        bool firstLine = true;
        do {
            std::size_t const lineStart = g;
            std::size_t lineEnd = lineStart;
            std::size_t lastOpportunity = 0;
            double x = 0.0;
            bool hasContent = false;
            bool endedByBreak = false;
            std::size_t k = lineStart;
            for (; available(k); ++k) {
                ShapedGlyph const& sg = glyphAt(k);
                if (k > lineStart && sg.clusterStart && opportunityAt(sg.character - p)) {
                    lastOpportunity = k;
                }
                double const adv = advanceAt(sg, x);
                if (sg.hardBreak) {
                    ++k;
                    endedByBreak = true;
                    break;
                }
                if (!sg.whitespace && hasContent && x + adv > limit) {
                    if (lastOpportunity > lineStart) {
                        k = lastOpportunity;
                    } else {
                        // A word wider than the line: broken before this cluster.
                        while (k > lineStart + 1 && !glyphAt(k).clusterStart) --k;
                    }
                    break;
                }
                x += adv;
                if (!sg.whitespace) hasContent = true;
            }
            lineEnd = k;
            if (lineEnd == lineStart && available(lineStart) && !endedByBreak) {
                lineEnd = lineStart + 1; // always progress
            }
            bool const lastLine = !available(lineEnd) && !endedByBreak;
            if (lastLine) {
                lineEnd = windowBase_ + window_.size(); // the paragraph end glyph joins the last line
            }
            std::size_t const begin = lineStart - windowBase_;
            std::size_t const end = lineEnd - windowBase_;
            if (keepSources_) {
                // The last two lines' sources: tail truncation may lay the last line that fits out again.
                std::swap(sources_[0], sources_[1]);
                LineSource& source = sources_[1];
                source.glyphs.assign(window_.begin() + static_cast<std::ptrdiff_t>(begin),
                                     window_.begin() + static_cast<std::ptrdiff_t>(end));
                source.style = style;
                source.spaceBefore = firstLine && !firstParagraph;
                source.lastOfParagraph = lastLine;
                source.paragraphStart = p;
                source.paragraphEnd = e + sep;
                source.paragraphLevel = bidi_.paragraphLevel;
                ++recordedSources_;
            }
            placeLine(window_, begin, end, style, firstLine && !firstParagraph, lastLine, p, e + sep, bidi_.paragraphLevel);
            afterLine();
            if (stopped_ || lastLine) break;
            firstLine = false;
            g = lineEnd;
            releaseGlyphsBefore(g);
            if (g < windowBase_ + window_.size()) releaseBreaksBefore(glyphAt(g).character - p);
        } while (true);
    }

    [[nodiscard]] bool showsAnyGlyph(LineFragment const& line) const noexcept {
        for (std::uint32_t g = line.glyphRange.location; g < line.glyphRange.end(); ++g) {
            if (L_.glyphs_[g].shown) return true;
        }
        return false;
    }

    void removeLastLine() {
        L_.glyphs_.resize(L_.lines_.back().glyphRange.location);
        L_.lines_.pop_back();
        lineOffsets_.pop_back();
    }

    // After each line placed: lines above the extent are let go (their size
    // kept for the used rectangle), and laying out stops after the first line
    // below its stop. A tail truncation then looks on through the rest (its
    // lines laid out and let go) only until a glyph that would be shown.
    void afterLine() {
        LineFragment const& line = L_.lines_.back();
        if (probing_) {
            bool const shown = showsAnyGlyph(line);
            removeLastLine();
            if (shown) {
                restShown_ = true;
                stopped_ = true;
            }
            return;
        }
        if (line.rect.maxY() > stopBelow_) {
            reachedStop_ = true;
            keepSources_ = false;
            if (truncating_ && !showsAnyGlyph(line) && mayShowFrom(L_.text_.string(), line.characterRange.end())) {
                probing_ = true;
            } else {
                stopped_ = true;
            }
            return;
        }
        if (line.rect.maxY() < keepFrom_) {
            if (!anyLetGo_) {
                letGoMinX_ = line.usedRect.x;
                letGoMaxX_ = line.usedRect.maxX();
                anyLetGo_ = true;
            } else {
                letGoMinX_ = std::min(letGoMinX_, line.usedRect.x);
                letGoMaxX_ = std::max(letGoMaxX_, line.usedRect.maxX());
            }
            letGoBottom_ = line.rect.maxY();
            removeLastLine();
        }
    }

    void placeLine(std::vector<ShapedGlyph> const& glyphs, std::size_t begin, std::size_t end,
                   ParagraphStyle const& style, bool spaceBefore, bool lastOfParagraph,
                   std::uint32_t paragraphStart, std::uint32_t paragraphEnd, std::uint8_t paragraphLevel) {
        bool const rightToLeft = (paragraphLevel & 1) != 0;
        bool bidirectional = rightToLeft;
        for (std::size_t k = begin; k < end && !bidirectional; ++k) bidirectional = glyphs[k].level != 0;
        // Widths: the whole line and without its trailing white space.
        double x = 0.0;
        double content = 0.0;
        std::size_t contentEnd = begin;
        std::size_t spaces = 0;
        for (std::size_t k = begin; k < end; ++k) {
            x += advanceAt(glyphs[k], x);
            if (!glyphs[k].whitespace && !glyphs[k].control) {
                content = x;
                contentEnd = k + 1;
            }
        }
        for (std::size_t k = begin; k < contentEnd; ++k) {
            if (glyphs[k].space) ++spaces;
        }
        double offset = 0.0;
        double extra = 0.0;
        bool const bounded = width_ > 0.0 && width_ < 1e15;
        if (bounded) {
            TextAlignment alignment = style.alignment;
            if (alignment == TextAlignment::natural) alignment = rightToLeft ? TextAlignment::right : TextAlignment::left;
            switch (alignment) {
            case TextAlignment::center: offset = (width_ - content) / 2.0; break;
            case TextAlignment::right: offset = width_ - content; break;
            case TextAlignment::justified:
                if (!lastOfParagraph && spaces > 0 && content < width_) {
                    extra = (width_ - content) / static_cast<double>(spaces);
                } else if (rightToLeft) {
                    offset = width_ - content;
                }
                break;
            default: break;
            }
        }
        // Vertical metrics of the line's fonts.
        double ascent = 0.0;
        double descent = 0.0;
        auto account = [&](std::uint32_t fi, double size) {
            if (fi >= L_.fonts_.size() || !L_.fonts_[fi]) return;
            FontMetrics const& m = L_.fonts_[fi]->metrics();
            double const s = size / m.unitsPerEm;
            ascent = std::max(ascent, m.ascender * s);
            descent = std::max(descent, -m.descender * s);
        };
        // A glyph in the font and size of the one before it changes nothing.
        for (std::size_t k = begin; k < end; ++k) {
            if (k == begin || glyphs[k].font != glyphs[k - 1].font || glyphs[k].size != glyphs[k - 1].size) {
                account(glyphs[k].font, glyphs[k].size);
            }
        }
        if (begin == end) {
            std::uint32_t const n = L_.text_.length();
            TextAttributes const& a = L_.text_.attributesAt(n > 0 ? std::min(paragraphStart, n) - (paragraphStart >= n ? 1 : 0) : 0);
            std::shared_ptr<Font const> const& f = baseFont(a);
            if (f) account(fontIndex(f), sanitisedSize(a));
        }
        double const before = spaceBefore ? style.paragraphSpacingBefore : 0.0;
        double const lineHeight = std::max(ascent + descent, style.minimumLineHeight);
        double const lead = lineHeight - (ascent + descent); // a minimum height adds room above
        LineFragment line;
        line.rect = TextRect{0.0, cursor_, bounded ? width_ : content,
                             before + lineHeight + style.lineSpacing + (lastOfParagraph ? style.paragraphSpacing : 0.0)};
        line.baseline = cursor_ + before + lead + ascent;
        line.glyphRange = GlyphRange{static_cast<std::uint32_t>(L_.glyphs_.size()), static_cast<std::uint32_t>(end - begin)};
        std::uint32_t const charBegin = begin < glyphs.size() ? glyphs[begin].character : paragraphStart;
        std::uint32_t const charEnd = end < glyphs.size() ? glyphs[end].character : paragraphEnd;
        line.characterRange = TextRange{charBegin, charEnd >= charBegin ? charEnd - charBegin : 0};
        line.usedRect = TextRect{offset, line.rect.y, content + extra * static_cast<double>(spaces), line.rect.height};
        line.rightToLeft = rightToLeft;
        std::uint32_t const lineIndex = static_cast<std::uint32_t>(L_.lines_.size());
        auto emit = [&](ShapedGlyph const& sg, double left, double advance) {
            LaidOutGlyph& out = L_.glyphs_.emplace_back();
            out.glyph = sg.glyph;
            out.font = sg.font;
            out.size = sg.size;
            out.position = Path::Point{left + sg.xOffset, line.baseline - sg.yOffset - sg.raise};
            out.advance = advance;
            out.character = sg.character;
            out.line = lineIndex;
            out.shown = !sg.control;
            out.rightToLeft = (sg.level & 1) != 0;
        };
        if (!bidirectional) {
            x = 0.0;
            for (std::size_t k = begin; k < end; ++k) {
                ShapedGlyph const& sg = glyphs[k];
                double const adv = advanceAt(sg, x) + (sg.space && k < contentEnd ? extra : 0.0);
                emit(sg, offset + x, adv);
                x += adv;
            }
        } else {
            placeVisually(glyphs, begin, end, contentEnd, extra, offset, paragraphLevel, emit);
        }
        L_.lines_.push_back(line);
        lineOffsets_.push_back(offset);
        cursor_ = line.rect.maxY();
    }

    // Places a line with right-to-left glyphs: advances are taken in logical
    // order, then the glyphs go out from left to right in visual order.
    // Trailing white space, tabs and the white space before them take the
    // paragraph's level, so they stay at the line end (left for a
    // right-to-left paragraph, hanging outside its alignment).
    template <typename Emit>
    void placeVisually(std::vector<ShapedGlyph> const& glyphs, std::size_t begin, std::size_t end, std::size_t contentEnd,
                       double extra, double offset, std::uint8_t paragraphLevel, Emit emit) {
        std::size_t const count = end - begin;
        std::vector<double> advances(count);
        std::vector<std::uint8_t> levels(count);
        double x = 0.0;
        double trailing = 0.0;
        for (std::size_t k = begin; k < end; ++k) {
            ShapedGlyph const& sg = glyphs[k];
            double const adv = advanceAt(sg, x) + (sg.space && k < contentEnd ? extra : 0.0);
            advances[k - begin] = adv;
            levels[k - begin] = sg.level;
            x += adv;
            if (k >= contentEnd) trailing += adv;
        }
        bool atSeparator = true;
        for (std::size_t k = end; k > begin; --k) {
            ShapedGlyph const& sg = glyphs[k - 1];
            if (sg.tab || sg.hardBreak) {
                levels[k - 1 - begin] = paragraphLevel;
                atSeparator = true;
            } else if (atSeparator && (sg.whitespace || sg.control)) {
                levels[k - 1 - begin] = paragraphLevel;
            } else {
                atSeparator = false;
            }
        }
        std::vector<std::int32_t> const order = visualOrder(levels);
        x = (paragraphLevel & 1) != 0 ? offset - trailing : offset;
        for (std::int32_t logical : order) {
            std::size_t const k = begin + static_cast<std::size_t>(logical);
            emit(glyphs[k], x, advances[static_cast<std::size_t>(logical)]);
            x += advances[static_cast<std::size_t>(logical)];
        }
    }

    void truncateTail() {
        double const height = L_.container_.height;
        std::size_t keep = 0;
        while (keep < L_.lines_.size() && L_.lines_[keep].rect.maxY() <= height + epsilon) ++keep;
        if (keep == L_.lines_.size()) {
            return;
        }
        // Is any shown text dropped? (Laying out stopped after the first
        // line dropped, or after the first shown glyph beyond it.)
        bool dropped = restShown_;
        for (std::size_t g = keep < L_.lines_.size() ? L_.lines_[keep].glyphRange.location : L_.glyphs_.size(); g < L_.glyphs_.size(); ++g) {
            dropped = dropped || L_.glyphs_[g].shown;
        }
        std::uint32_t const glyphEnd = keep > 0 ? L_.lines_[keep - 1].glyphRange.end() : 0;
        L_.glyphs_.resize(glyphEnd);
        L_.lines_.resize(keep);
        lineOffsets_.resize(keep);
        if (keep == 0 || !dropped) {
            return;
        }
        // The sources of the last two lines placed: the last one that fits and the first dropped.
        if (reachedStop_ && recordedSources_ >= 2 && sourceIsBidirectional(sources_[0])) {
            truncateBidirectional(std::move(sources_[0]));
            return;
        }
        LineFragment& line = L_.lines_.back();
        double const offset = lineOffsets_.back();
        // The ellipsis in the font of the last shown glyph of the line.
        std::uint32_t fi = 0;
        double size = systemFontSize;
        std::uint32_t character = line.characterRange.location;
        for (std::uint32_t g = line.glyphRange.location; g < line.glyphRange.end(); ++g) {
            if (L_.glyphs_[g].shown) {
                fi = L_.glyphs_[g].font;
                size = L_.glyphs_[g].size;
            }
        }
        std::shared_ptr<Font const> font = fi < L_.fonts_.size() ? L_.fonts_[fi] : nullptr;
        font = library_.fallback(font ? font : library_.resolve(""), ellipsis);
        if (!font || font->impl() == nullptr) {
            return;
        }
        fi = fontIndex(font);
        std::uint32_t const glyph = font->glyphFor(ellipsis);
        double const advance = hb_font_get_glyph_h_advance(font->impl()->shaper, glyph) * (size / font->metrics().unitsPerEm);
        // Drop glyphs from the end until the rest and the ellipsis fit.
        std::uint32_t end = line.glyphRange.end();
        auto contentEnd = [&](std::uint32_t upTo) {
            double right = offset;
            for (std::uint32_t g = line.glyphRange.location; g < upTo; ++g) {
                LaidOutGlyph const& lg = L_.glyphs_[g];
                if (lg.shown && !(lg.advance > 0.0 && L_.text_.string()[lg.character] == u' ')) right = lg.position[0] + lg.advance;
            }
            return right;
        };
        while (end > line.glyphRange.location) {
            LaidOutGlyph const& last = L_.glyphs_[end - 1];
            bool const blank = !last.shown || isWhitespace(L_.text_.string()[last.character]);
            if (!blank && contentEnd(end) - offset + advance <= width_ + epsilon) break;
            --end;
        }
        // The ellipsis stands for the first character it hides.
        std::uint32_t const n = L_.text_.length();
        if (end < line.glyphRange.end()) {
            character = L_.glyphs_[end].character;
        } else if (end > line.glyphRange.location) {
            character = L_.glyphs_[end - 1].character + 1;
        }
        character = std::min(character, n > 0 ? n - 1 : 0);
        L_.glyphs_.resize(end);
        double const right = contentEnd(end);
        LaidOutGlyph e;
        e.glyph = glyph;
        e.font = fi;
        e.size = size;
        e.position = Path::Point{right, line.baseline};
        e.advance = advance;
        e.character = character;
        e.line = static_cast<std::uint32_t>(L_.lines_.size() - 1);
        L_.glyphs_.push_back(e);
        line.glyphRange.length = static_cast<std::uint32_t>(L_.glyphs_.size()) - line.glyphRange.location;
        line.usedRect.width = right + advance - line.usedRect.x;
    }

    static bool sourceIsBidirectional(LineSource const& source) noexcept {
        if ((source.paragraphLevel & 1) != 0) return true;
        return std::any_of(source.glyphs.begin(), source.glyphs.end(), [](ShapedGlyph const& g) { return g.level != 0; });
    }

    // Tail truncation of a last line that holds right-to-left text: glyphs
    // are dropped from its logical end until the rest and "…" fit, and the
    // line is placed again with "…" at its logical end.
    void truncateBidirectional(LineSource source) {
        LineFragment const old = L_.lines_.back();
        std::vector<ShapedGlyph>& glyphs = source.glyphs;
        // The ellipsis in the font of the logically last shown glyph of the line.
        std::uint32_t fi = 0;
        double size = systemFontSize;
        bool anyShown = false;
        for (ShapedGlyph const& g : glyphs) {
            if (!g.control) {
                fi = g.font;
                size = g.size;
                anyShown = true;
            }
        }
        std::shared_ptr<Font const> font = anyShown && fi < L_.fonts_.size() ? L_.fonts_[fi] : nullptr;
        font = library_.fallback(font ? font : library_.resolve(""), ellipsis);
        if (!font || font->impl() == nullptr) {
            return;
        }
        ShapedGlyph e;
        e.font = fontIndex(font);
        e.size = size;
        e.glyph = font->glyphFor(ellipsis);
        e.advance = hb_font_get_glyph_h_advance(font->impl()->shaper, e.glyph) * (size / font->metrics().unitsPerEm);
        e.level = source.paragraphLevel;
        // Content widths of each logical prefix of the line.
        std::vector<double> content(glyphs.size() + 1, 0.0);
        double x = 0.0;
        for (std::size_t k = 0; k < glyphs.size(); ++k) {
            x += advanceAt(glyphs[k], x);
            content[k + 1] = glyphs[k].whitespace || glyphs[k].control ? content[k] : x;
        }
        std::size_t end = glyphs.size();
        while (end > 0) {
            ShapedGlyph const& last = glyphs[end - 1];
            bool const blank = last.control || last.whitespace;
            bool const wholeCluster = end == glyphs.size() || glyphs[end].clusterStart;
            if (!blank && wholeCluster && content[end] + e.advance <= width_ + epsilon) break;
            --end;
        }
        std::uint32_t const n = L_.text_.length();
        std::uint32_t character = old.characterRange.location;
        if (end < glyphs.size()) {
            character = glyphs[end].character;
        } else if (end > 0) {
            character = glyphs[end - 1].character + 1;
        }
        e.character = std::min(character, n > 0 ? n - 1 : 0);
        e.raise = finiteOr(L_.text_.attributesAt(e.character).baselineOffset, 0.0);
        glyphs.resize(end);
        glyphs.push_back(e);
        L_.glyphs_.resize(old.glyphRange.location);
        L_.lines_.pop_back();
        lineOffsets_.pop_back();
        cursor_ = old.rect.y;
        placeLine(glyphs, 0, glyphs.size(), source.style, source.spaceBefore, source.lastOfParagraph,
                  source.paragraphStart, source.paragraphEnd, source.paragraphLevel);
        L_.lines_.back().characterRange = old.characterRange;
    }

    void finish() {
        double minX = 0.0;
        double maxX = 0.0;
        bool any = false;
        for (LineFragment const& line : L_.lines_) {
            if (!any) {
                minX = line.usedRect.x;
                maxX = line.usedRect.maxX();
                any = true;
            } else {
                minX = std::min(minX, line.usedRect.x);
                maxX = std::max(maxX, line.usedRect.maxX());
            }
        }
        if (anyLetGo_) {
            minX = any ? std::min(minX, letGoMinX_) : letGoMinX_;
            maxX = any ? std::max(maxX, letGoMaxX_) : letGoMaxX_;
            any = true;
        }
        L_.used_ = TextRect{any ? minX : 0.0, 0.0, any ? maxX - minX : 0.0,
                            L_.lines_.empty() ? letGoBottom_ : L_.lines_.back().rect.maxY()};
        collectRuns(L_.underlines_, [](TextAttributes const& a) { return a.underline.value_or(0); });
        collectRuns(L_.strikethroughs_, [](TextAttributes const& a) { return a.strikethrough.value_or(0); });
    }

    // Runs of one line with the same non-zero style and font, trailing white
    // space left out.
    template <typename StyleOf>
    void collectRuns(std::vector<UnderlineRun>& runs, StyleOf styleOf) {
        std::u16string const& t = L_.text_.string();
        std::vector<AttributeRun> const& attributeRuns = L_.text_.runs();
        if (t.empty() || std::none_of(attributeRuns.begin(), attributeRuns.end(),
                                      [&](AttributeRun const& r) { return styleOf(r.attributes) != 0; })) {
            return;
        }
        auto blank = [&](LaidOutGlyph const& lg) {
            return !lg.shown || isWhitespace(t[std::min<std::size_t>(lg.character, t.size() - 1)]);
        };
        for (LineFragment const& line : L_.lines_) {
            // The trailing white space of a right-to-left line is on its left.
            std::uint32_t contentBegin = line.glyphRange.location;
            std::uint32_t contentEnd = line.glyphRange.location;
            if (line.rightToLeft) {
                contentEnd = line.glyphRange.end();
                while (contentBegin < contentEnd && blank(L_.glyphs_[contentBegin])) ++contentBegin;
            } else {
                for (std::uint32_t g = line.glyphRange.location; g < line.glyphRange.end(); ++g) {
                    if (!blank(L_.glyphs_[g])) contentEnd = g + 1;
                }
            }
            UnderlineRun current;
            std::uint32_t currentFont = 0;
            double currentSize = 0.0;
            auto close = [&] {
                if (current.glyphRange.length > 0 && current.style != 0) runs.push_back(current);
                current = UnderlineRun{};
            };
            for (std::uint32_t g = contentBegin; g < contentEnd; ++g) {
                LaidOutGlyph const& lg = L_.glyphs_[g];
                std::int32_t const style = lg.shown ? styleOf(L_.text_.attributesAt(lg.character)) : 0;
                bool const continues = current.glyphRange.length > 0 && style == current.style && lg.font == currentFont &&
                                       lg.size == currentSize && current.glyphRange.end() == g;
                if (!continues) {
                    close();
                    if (style != 0) {
                        current = UnderlineRun{GlyphRange{g, 1}, style};
                        currentFont = lg.font;
                        currentSize = lg.size;
                    }
                } else {
                    ++current.glyphRange.length;
                }
            }
            close();
        }
    }

    TextLayout& L_;
    LineBreakMode mode_;
    LayoutExtent extent_;
    FontLibrary& library_;
    hb_buffer_t* buffer_;
    double width_ = 0.0;
    double cursor_ = 0.0;
    std::unordered_map<Font const*, std::uint32_t> fontIndices_;
    std::unordered_map<std::string, std::shared_ptr<Font const>> resolved_;
    std::vector<double> lineOffsets_;
    bool truncating_ = false;               // tail truncation at a finite height
    double stopBelow_ = unboundedHeight;
    double keepFrom_ = -unboundedHeight;
    bool reachedStop_ = false;              // a line ended below the stop
    bool probing_ = false;                  // looking for a shown glyph after it
    bool restShown_ = false;                // and found one
    bool stopped_ = false;
    bool anyLetGo_ = false;                 // lines above the extent, let go
    double letGoMinX_ = 0.0;
    double letGoMaxX_ = 0.0;
    double letGoBottom_ = 0.0;

    // Of the paragraph being laid out.
    BidiLevels bidi_;
    ScriptResolver scripts_;
    std::uint32_t paragraphStart_ = 0;
    std::uint32_t paragraphEnd_ = 0;
    std::uint32_t separator_ = 0;
    std::vector<ShapedGlyph> window_;       // its glyphs from windowBase_ on, reused from paragraph to paragraph
    std::size_t windowBase_ = 0;
    std::size_t contentCount_ = 0;          // its content glyphs shaped so far
    bool shaped_ = false;                   // all of them, and its end glyph
    std::uint32_t shapePos_ = 0;            // where shaping goes on
    Item item_;
    std::unique_ptr<FallbackSlot[]> fallbacks_; // made on first use
    icu::BreakIterator* breaker_ = nullptr;
    icu::UnicodeString breakText_;          // the paragraph, not copied
    std::vector<std::uint32_t> breaks_;     // opportunities found, from breakHead_ on
    std::size_t breakHead_ = 0;
    std::uint32_t breakFrontier_ = 0;
    std::uint32_t breakLength_ = 0;
    bool breaksDone_ = true;

    bool keepSources_ = false;              // tail truncation may lay the last line that fits out again
    LineSource sources_[2];                 // the line before the last placed, and the last
    std::size_t recordedSources_ = 0;
};

TextLayout makeTextLayout(AttributedString const& text, TextSize container, LineBreakMode mode, LayoutExtent extent) {
    TextLayout layout;
    layout.text_ = text;
    layout.container_ = container;
    TextLayoutBuilder(layout, mode, extent).run();
    return layout;
}

namespace {

// Bars of runs: `top` gives the top of a single bar from the baseline and the
// scaled metrics, `thickness` its height.
template <typename Top, typename Thickness>
std::vector<TextRect> barsOf(std::vector<UnderlineRun> const& runs, std::vector<LaidOutGlyph> const& glyphs,
                             std::vector<std::shared_ptr<Font const>> const& fonts, std::vector<LineFragment> const& lines,
                             Top top, Thickness thickness) {
    std::vector<TextRect> out;
    for (UnderlineRun const& run : runs) {
        if (run.glyphRange.length == 0 || run.glyphRange.end() > glyphs.size()) continue;
        LaidOutGlyph const& first = glyphs[run.glyphRange.location];
        LaidOutGlyph const& last = glyphs[run.glyphRange.end() - 1];
        if (first.font >= fonts.size() || !fonts[first.font] || first.line >= lines.size()) continue;
        FontMetrics const& m = fonts[first.font]->metrics();
        double const s = first.size / m.unitsPerEm;
        double const t = thickness(m) * s;
        double const x = first.position[0];
        double const w = last.position[0] + last.advance - x;
        double const y = top(lines[first.line].baseline, m, s);
        std::int32_t const style = run.style & 0xFF;
        if (style == UnderlineStyle::doubleLine) {
            out.push_back(TextRect{x, y, w, t});
            out.push_back(TextRect{x, y + 2.0 * t, w, t});
        } else if (style == UnderlineStyle::thick) {
            out.push_back(TextRect{x, y, w, 2.0 * t});
        } else if (style != 0) {
            out.push_back(TextRect{x, y, w, t});
        }
    }
    return out;
}

} // namespace

std::vector<TextRect> TextLayout::underlineRects() const {
    return barsOf(
        underlines_, glyphs_, fonts_, lines_,
        [](double baseline, FontMetrics const& m, double s) {
            return baseline - m.underlinePosition * s - 0.5 * m.underlineThickness * s;
        },
        [](FontMetrics const& m) { return m.underlineThickness; });
}

std::vector<TextRect> TextLayout::strikethroughRects() const {
    return barsOf(
        strikethroughs_, glyphs_, fonts_, lines_,
        [](double baseline, FontMetrics const& m, double s) { return baseline - m.strikethroughPosition * s; },
        [](FontMetrics const& m) { return m.strikethroughThickness; });
}

std::optional<Caret> TextLayout::caretAt(std::uint32_t index) const {
    if (lines_.empty()) {
        return std::nullopt;
    }
    index = std::min(index, text_.length());
    // The last line that starts at or before the index.
    auto const after = std::upper_bound(lines_.begin(), lines_.end(), index, [](std::uint32_t i, LineFragment const& l) {
        return i < l.characterRange.location;
    });
    auto const lineIndex = static_cast<std::uint32_t>(after == lines_.begin() ? 0 : (after - lines_.begin()) - 1);
    LineFragment const& line = lines_[lineIndex];
    // The cluster holding the index: the glyphs of the largest character at or before it.
    std::optional<std::uint32_t> cluster;
    for (std::uint32_t g = line.glyphRange.location; g < line.glyphRange.end() && g < glyphs_.size(); ++g) {
        std::uint32_t const c = glyphs_[g].character;
        if (c <= index && (!cluster || c > *cluster)) cluster = c;
    }
    if (!cluster) {
        return Caret{line.rightToLeft ? line.usedRect.maxX() : line.usedRect.x, lineIndex};
    }
    double minX = std::numeric_limits<double>::max();
    double maxX = std::numeric_limits<double>::lowest();
    bool rightToLeft = false;
    std::uint32_t next = std::max(line.characterRange.end(), *cluster + 1);
    for (std::uint32_t g = line.glyphRange.location; g < line.glyphRange.end() && g < glyphs_.size(); ++g) {
        LaidOutGlyph const& glyph = glyphs_[g];
        if (glyph.character == *cluster) {
            minX = std::min(minX, glyph.position[0]);
            maxX = std::max(maxX, glyph.position[0] + glyph.advance);
            rightToLeft = glyph.rightToLeft;
        } else if (glyph.character > *cluster) {
            next = std::min(next, glyph.character);
        }
    }
    if (index >= next) {
        return Caret{rightToLeft ? minX : maxX, lineIndex}; // past the line's last character
    }
    double const fraction = static_cast<double>(index - *cluster) / static_cast<double>(next - *cluster);
    double const width = maxX - minX;
    return Caret{rightToLeft ? maxX - fraction * width : minX + fraction * width, lineIndex};
}

void TextLayout::appendGlyphOutline(std::size_t index, std::vector<Path::Subpath>& subpaths, Path::Point offset) const {
    if (index >= glyphs_.size()) return;
    LaidOutGlyph const& g = glyphs_[index];
    if (!g.shown || g.font >= fonts_.size() || !fonts_[g.font]) return;
    Font const& font = *fonts_[g.font];
    double const s = g.size / font.metrics().unitsPerEm;
    double const ox = g.position[0] + offset[0];
    double const oy = g.position[1] + offset[1];
    for (PathElement e : font.glyphOutline(g.glyph)) {
        for (Path::Point& p : e.points) {
            p = Path::Point{ox + p[0] * s, oy - p[1] * s};
        }
        appendPathElement(subpaths, e);
    }
}

std::vector<Path::Subpath> TextLayout::glyphOutlines(Path::Point offset) const {
    std::vector<Path::Subpath> out;
    for (std::size_t i = 0; i < glyphs_.size(); ++i) {
        appendGlyphOutline(i, out, offset);
    }
    return out;
}

void appendRectangle(std::vector<Path::Subpath>& subpaths, TextRect const& r, Path::Point offset) {
    double const x0 = r.x + offset[0];
    double const y0 = r.y + offset[1];
    double const x1 = r.maxX() + offset[0];
    double const y1 = r.maxY() + offset[1];
    Path::Subpath& s = subpaths.emplace_back();
    s.moveTo(Path::Point{std::min(x0, x1), std::min(y0, y1)});
    s.lineTo(Path::Point{std::max(x0, x1), std::min(y0, y1)});
    s.lineTo(Path::Point{std::max(x0, x1), std::max(y0, y1)});
    s.lineTo(Path::Point{std::min(x0, x1), std::max(y0, y1)});
    s.close();
}

} // namespace TarvoCore::Foundation::Text
