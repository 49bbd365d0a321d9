/*
 * Keeps UTF-16 text beside an ordered list of attribute runs and converts it to and from UTF-8.
 * Attribute edits go through update, which clamps the range, splits runs at both ends, changes the
 * pieces between and lets coalesce join equal neighbours again. After construction, text grows
 * through append, which takes unshared characters from ownText and then extends or adds the last
 * run, so both stay equally long. Lookups and splits search by run start, which works only while
 * runs are ordered and begin at 0.
 */
#include "TarvoCore/text/AttributedString.hpp"

#include <algorithm>
#include <atomic>
#include <limits>

namespace TarvoCore::Foundation::Text {

namespace {

constexpr char16_t replacement = 0xFFFD;

// Example: U+20AC takes the three-byte branch and gives E2 82 AC, with its top 4 bits in the lead
// byte. Surrogates aren't checked here, so the caller must have replaced them.
void appendUTF8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

} // namespace

std::u16string utf16FromUTF8(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    auto const n = text.size();
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    while (i < n) {
        unsigned char const b0 = byte(i);
        if (b0 < 0x80) {
            out.push_back(b0);
            ++i;
            continue;
        }
        // Lead byte: the number of continuation bytes and the range of the
        // first one (which rules out overlong forms, surrogates and values
        // past U+10FFFF); each maximal invalid prefix becomes one U+FFFD.
        std::size_t need = 0;
        char32_t c = 0;
        unsigned char lo = 0x80;
        unsigned char hi = 0xBF;
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            need = 1, c = b0 & 0x1F;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            need = 2, c = b0 & 0x0F;
            if (b0 == 0xE0) lo = 0xA0;
            if (b0 == 0xED) hi = 0x9F;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            need = 3, c = b0 & 0x07;
            if (b0 == 0xF0) lo = 0x90;
            if (b0 == 0xF4) hi = 0x8F;
        } else {
            out.push_back(replacement);
            ++i;
            continue;
        }
        // k counts the bytes accepted so far, lead byte included. After an early stop it is the
        // length of the invalid prefix, and the byte that broke the sequence is read again as a
        // new lead: E2 82 41 stops at k = 2 and gives U+FFFD, then 'A'.
        std::size_t k = 1;
        for (; k <= need; ++k) {
            if (i + k >= n) {
                break;
            }
            unsigned char const b = byte(i + k);
            if (k == 1 ? (b < lo || b > hi) : (b & 0xC0) != 0x80) {
                break;
            }
            c = (c << 6) | (b & 0x3F);
        }
        if (k <= need) {
            out.push_back(replacement);
            i += k;
            continue;
        }
        // Example: U+1F600 leaves 0xF600 after the subtraction; the upper ten bits give D83D and
        // the lower ten DE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
        i += need + 1;
    }
    return out;
}

std::string utf8FromUTF16(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = replacement;
        }
        appendUTF8(out, c);
    }
    return out;
}

AttributedString::AttributedString(std::u16string text, TextAttributes const& attributes) {
    if (text.empty()) {
        return;
    }
    // Run offsets are 32-bit, so the text is cut at 2^32 - 1 units; otherwise length() would wrap.
    if (text.size() > std::numeric_limits<std::uint32_t>::max()) {
        text.resize(std::numeric_limits<std::uint32_t>::max());
    }
    text_ = std::make_shared<std::u16string>(std::move(text));
    runs_.push_back(AttributeRun{TextRange{0, length()}, attributes});
}

std::u16string const& AttributedString::noText() noexcept {
    static std::u16string const none;
    return none;
}

std::u16string& AttributedString::ownText() {
    if (!text_) {
        text_ = std::make_shared<std::u16string>();
    } else if (text_.use_count() > 1) {
        text_ = std::make_shared<std::u16string>(*text_);
    } else {
        // The last other copy may have just let go on another thread: what
        // it read happens before what is written here.
        std::atomic_thread_fence(std::memory_order_acquire);
    }
    return *text_;
}

AttributedString AttributedString::fromUTF8(std::string_view text, TextAttributes const& attributes) {
    return AttributedString(utf16FromUTF8(text), attributes);
}

TextAttributes const& AttributedString::attributesAt(std::uint32_t index, TextRange* effective) const noexcept {
    static TextAttributes const none{};
    if (index >= length() || runs_.empty()) {
        if (effective != nullptr) {
            *effective = TextRange{length(), 0};
        }
        return none;
    }
    // Finds the first run starting after index and steps back one. With runs starting at 0, 5 and
    // 8, index 5 finds the run at 8 and steps back to the one at 5. The step can't leave the list,
    // because the first run starts at 0.
    auto it = std::upper_bound(runs_.begin(), runs_.end(), index,
                               [](std::uint32_t i, AttributeRun const& r) { return i < r.range.location; });
    --it;
    if (effective != nullptr) {
        *effective = it->range;
    }
    return it->attributes;
}

TextRange AttributedString::clamp(TextRange range) const noexcept {
    std::uint32_t const begin = std::min(range.location, length());
    // Subtracting here, instead of adding location and length, avoids 32-bit overflow. In a text
    // of 10 units, {8, 5} becomes {8, 2} and {12, 3} becomes {10, 0}.
    std::uint32_t const room = length() - begin;
    return TextRange{begin, std::min(range.length, room)};
}

std::size_t AttributedString::splitAt(std::uint32_t index) {
    auto it = std::upper_bound(runs_.begin(), runs_.end(), index,
                               [](std::uint32_t i, AttributeRun const& r) { return i < r.range.location; });
    if (it == runs_.begin()) {
        return 0;
    }
    std::size_t const pos = static_cast<std::size_t>(it - runs_.begin()) - 1;
    AttributeRun& run = runs_[pos];
    if (run.range.location == index) {
        return pos;
    }
    // Past the last run there is nothing to split; the result is then the number of runs, which
    // update uses as its end bound.
    if (index >= run.range.end()) {
        return pos + 1;
    }
    // The tail is built first because it needs the run's old end, and the insert comes last
    // because it can invalidate `run`. Splitting {0, 10} at 4 leaves {0, 4} and {4, 6} and returns
    // 1.
    AttributeRun tail{TextRange{index, run.range.end() - index}, run.attributes};
    run.range.length = index - run.range.location;
    runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(pos) + 1, std::move(tail));
    return pos + 1;
}

void AttributedString::coalesce() {
    if (runs_.size() < 2) {
        return;
    }
    // Compacts in place: `out` is the last run kept, and a run with equal attributes only adds its
    // length to it. Lengths 2, 3, 4 with attributes A, A, B become A 5, B 4. Locations stay right
    // because joined runs are adjacent.
    std::size_t out = 0;
    for (std::size_t i = 1; i < runs_.size(); ++i) {
        if (runs_[i].attributes == runs_[out].attributes) {
            runs_[out].range.length += runs_[i].range.length;
        } else {
            ++out;
            if (out != i) {
                runs_[out] = std::move(runs_[i]);
            }
        }
    }
    runs_.resize(out + 1);
}

void AttributedString::setAttributes(TextRange range, TextAttributes const& attributes) {
    update(range, [&](TextAttributes& a) { a = attributes; });
}

void AttributedString::update(TextRange range, std::function<void(TextAttributes&)> const& change) {
    range = clamp(range);
    if (range.length == 0) {
        return;
    }
    // The start is split first: the second split lies after it, so `first` stays valid. For 11
    // units in one run, {6, 5} gives first 1 and last 2, and only the run at 6 changes.
    std::size_t const first = splitAt(range.location);
    std::size_t const last = splitAt(range.end());
    for (std::size_t i = first; i < last && i < runs_.size(); ++i) {
        change(runs_[i].attributes);
    }
    coalesce();
}

void AttributedString::append(std::u16string_view text, TextAttributes const& attributes) {
    if (text.empty()) {
        return;
    }
    std::size_t const room = std::numeric_limits<std::uint32_t>::max() - length();
    text = text.substr(0, std::min(room, text.size()));
    if (text.empty()) {
        return;
    }
    std::uint32_t const start = length();
    ownText().append(text);
    // Extending an equal last run keeps neighbours distinct, so no coalesce is needed.
    if (!runs_.empty() && runs_.back().attributes == attributes) {
        runs_.back().range.length += static_cast<std::uint32_t>(text.size());
    } else {
        runs_.push_back(AttributeRun{TextRange{start, static_cast<std::uint32_t>(text.size())}, attributes});
    }
}

void AttributedString::append(AttributedString const& other) {
    for (AttributeRun const& run : other.runs_) {
        append(std::u16string_view(other.string()).substr(run.range.location, run.range.length), run.attributes);
    }
}

AttributedString AttributedString::substring(TextRange range) const {
    range = clamp(range);
    AttributedString out;
    // Takes the overlap of each run with the range, and append places it from 0 on. With runs {0,
    // 6} and {6, 5}, the range {4, 4} gives {0, 2} and {2, 2}.
    for (AttributeRun const& run : runs_) {
        std::uint32_t const b = std::max(run.range.location, range.location);
        std::uint32_t const e = std::min(run.range.end(), range.end());
        if (b < e) {
            out.append(std::u16string_view(string()).substr(b, e - b), run.attributes);
        }
    }
    return out;
}

} // namespace TarvoCore::Foundation::Text
