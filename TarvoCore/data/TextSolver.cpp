/*
 * Fills constant references into plain or RTF texts in two phases. Setting the constants turns
 * them into text stored by name; solving and validating then walk a document text with the same
 * scanner, so they agree on what a reference is. Solving copies the stretches between references
 * and inserts the stored texts, while validating only looks names up and stops at the first miss.
 * Solved texts live in a table that hands out references to its entries. New constants empty that
 * table, because its entries were built from the old ones.
 */
#include "TarvoCore/data/TextSolver.hpp"

#include "TarvoCore/data/NameIgnoringCase.hpp"
#include "TarvoCore/foundation/HashKey.hpp"

#include <algorithm>
#include <charconv>
#include <limits>
#include <unordered_map>
#include <variant>

namespace TarvoCore::Action {

namespace {

constexpr std::string_view kLineBreaks = "\n\r";
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD"; // U+FFFD in UTF-8
constexpr std::uint16_t kReplacementCodeUnit = 0xFFFD;

// Tests ASCII ranges only, independent of the locale. Bytes from 0x80 up fail every range whether
// char is signed or not, so a two-byte UTF-8 letter counts as two non-word characters.
[[nodiscard]] bool isWordCharacter(char c) noexcept {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Has to accept the same types as the scanner's constructor: a type accepted only here would be
// scanned without finding a reference, and its texts would come back unchanged.
[[nodiscard]] bool isSupported(Enum::MediaType mediaType) noexcept {
    return mediaType == Enum::MediaType::RTF || mediaType == Enum::MediaType::UTF8;
}

// The shortest text that reads back to the same double; negative zero as 0.
void appendNumber(std::string& out, double value) {
    // Negative zero compares equal to 0.0, so the assignment swaps in the positive zero and no
    // "-0" is written.
    if (value == 0.0) {
        value = 0.0;
    }
    // The shortest form of a double takes at most 24 characters, so the conversion fits.
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), value);
    if (error == std::errc{}) {
        out.append(buffer, end);
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Detail

namespace Detail {

TextReferenceScanner::TextReferenceScanner(std::string_view text, Enum::MediaType mediaType) noexcept : text_(text) {
    if (mediaType == Enum::MediaType::RTF) {
        open_ = "\\{";
        close_ = "\\}";
    } else if (mediaType == Enum::MediaType::UTF8) {
        open_ = "{";
        close_ = "}";
    } else {
        // One past the size fails the loop condition in next(), which also admits a position equal
        // to the size.
        position_ = text_.size() + 1;
    }
}

// An opening inside a name does not start a new reference: in "{a{b}" the match runs from 0 to 5
// and the name is "a{b". The cached closing token and line breaks carry over between openings and
// between calls, which keeps the whole walk linear.
std::optional<TextReference> TextReferenceScanner::next() noexcept {
    while (position_ <= text_.size()) {
        const std::size_t opening = text_.find(open_, position_);
        if (opening == std::string_view::npos) {
            break;
        }
        const std::size_t contentBegin = opening + open_.size();

        // The first closing token at or after the content: a cached answer
        // stands while it lies at or after the new content start, because
        // the openings are visited left to right.
        if (!closeKnown_ || (closeAt_ != std::string_view::npos && closeAt_ < contentBegin)) {
            closeAt_ = text_.find(close_, contentBegin);
            closeKnown_ = true;
        }
        if (closeAt_ == std::string_view::npos) {
            break; // no later opening has a closing token either
        }

        // The first two line breaks at or after the content start.
        if (!breaksKnown_) {
            breaks_[0] = text_.find_first_of(kLineBreaks, contentBegin);
            breaks_[1] = breaks_[0] == std::string_view::npos ? std::string_view::npos
                                                              : text_.find_first_of(kLineBreaks, breaks_[0] + 1);
            breaksKnown_ = true;
        }
        // Slides the pair forward once the content start has passed it. The search resumes behind
        // the last known break, so no stretch is searched for breaks twice.
        while (breaks_[0] != std::string_view::npos && breaks_[0] < contentBegin) {
            breaks_[0] = breaks_[1];
            breaks_[1] = breaks_[0] == std::string_view::npos ? std::string_view::npos
                                                              : text_.find_first_of(kLineBreaks, breaks_[0] + 1);
        }

        // Only breaks before the closing token count. A name split by a lone line feed still
        // matches, but a carriage return plus line feed is two breaks and rejects it.
        if (breaks_[1] == std::string_view::npos || breaks_[1] >= closeAt_) {
            TextReference reference{.begin = opening,
                                    .end = closeAt_ + close_.size(),
                                    .nameBegin = contentBegin,
                                    .nameEnd = closeAt_};
            position_ = reference.end;
            return reference;
        }
        // Moves on by one character so that an opening inside the rejected name gets its turn. In
        // "{x", two line feeds and "{y}", the opening at 0 is refused and the one at 4 yields the
        // name "y".
        position_ = opening + 1;
    }
    position_ = text_.size() + 1;
    return std::nullopt;
}

// RTF takes the number as signed 16-bit, so 0xFFFD is written as -3 and 0xE9 as 233. The longest
// value, -32768, needs six characters of the buffer.
void appendUnicodeEscape(std::string& text, std::uint16_t codeUnit) {
    char buffer[8];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), static_cast<std::int16_t>(codeUnit));
    text += "{\\uc0\\u";
    if (error == std::errc{}) {
        text.append(buffer, end);
    }
    text += " }";
}

void appendRTFEscaped(std::string& out, std::string_view text) {
    // Indexed by sequence length: the smallest code point that needs that many bytes. The bytes C0
    // 80 decode to 0, which is below 0x80 and therefore an overlong form.
    constexpr std::uint32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    std::size_t index = 0;
    const std::size_t size = text.size();
    while (index < size) {
        const auto lead = static_cast<unsigned char>(text[index]);
        if (lead < 0x80) {
            switch (lead) {
            case '\\':
            case '{':
            case '}':
                out += '\\';
                out += static_cast<char>(lead);
                break;
            case '\t':
                // The trailing space is part of the control word. Without it, a following letter
                // would be read as more of the word's name.
                out += "\\tab ";
                break;
            case '\n':
                out += "\\line ";
                break;
            default:
                out += static_cast<char>(lead);
                break;
            }
            ++index;
            continue;
        }

        std::size_t length = 0;
        std::uint32_t codePoint = 0;
        if (lead < 0xC0) {
            // A continuation byte where a lead byte belongs.
            appendUnicodeEscape(out, kReplacementCodeUnit);
            ++index;
            continue;
        }
        if (lead < 0xE0) {
            length = 2;
            codePoint = lead & 0x1Fu;
        } else if (lead < 0xF0) {
            length = 3;
            codePoint = lead & 0x0Fu;
        } else if (lead < 0xF8) {
            length = 4;
            codePoint = lead & 0x07u;
        } else {
            // F8 to FF never start a sequence.
            appendUnicodeEscape(out, kReplacementCodeUnit);
            ++index;
            continue;
        }

        std::size_t taken = 1;
        // The size check keeps a sequence cut off by the end of the text from reading past it. For
        // C3 A9 the lead leaves 3, and 3 * 64 + 0x29 gives 233.
        for (; taken < length && index + taken < size; ++taken) {
            const auto next = static_cast<unsigned char>(text[index + taken]);
            if ((next & 0xC0u) != 0x80u) {
                break;
            }
            codePoint = (codePoint << 6) | (next & 0x3Fu);
        }
        if (taken < length) {
            // Cut short: go on at the byte that broke the sequence.
            appendUnicodeEscape(out, kReplacementCodeUnit);
            // The breaking byte is not consumed: E2 82 41 gives one replacement character and then
            // a normal "A".
            index += taken;
            continue;
        }
        // Advances before the value is checked, so a complete but invalid sequence such as ED A0
        // 80 costs one replacement character, not three.
        index += length;

        if (codePoint < kMinimum[length] || (codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF) {
            // Overlong forms, encoded surrogates and values beyond Unicode.
            appendUnicodeEscape(out, kReplacementCodeUnit);
            continue;
        }
        if (codePoint > 0xFFFF) {
            // Splits the code point into a surrogate pair, as the escape holds 16 bits. 0xD7C0 is
            // 0xD800 less the 0x40 that 0x10000 contributes after the shift: U+1F600 becomes
            // 0xD83D and 0xDE00.
            appendUnicodeEscape(out, static_cast<std::uint16_t>((codePoint >> 10) + 0xD7C0u));
            appendUnicodeEscape(out, static_cast<std::uint16_t>((codePoint & 0x3FFu) | 0xDC00u));
        } else {
            appendUnicodeEscape(out, static_cast<std::uint16_t>(codePoint));
        }
    }
}

std::string displayName(std::string_view name) {
    const auto breaks = std::ranges::count_if(name, [](char c) { return c == '\n' || c == '\r'; });
    if (breaks >= 2) {
        return std::string(name);
    }
    const auto leadEnd = std::ranges::find_if_not(name, isWordCharacter) - name.begin();
    std::string result(name.substr(0, static_cast<std::size_t>(leadEnd)));
    result += kReplacementCharacter;
    if (static_cast<std::size_t>(leadEnd) < name.size()) {
        std::size_t trailBegin = name.size();
        // Both runs end at ASCII characters, so the cut never splits a UTF-8 sequence. "size 12pt"
        // becomes "size", U+FFFD and "12pt".
        while (trailBegin > static_cast<std::size_t>(leadEnd) && isWordCharacter(name[trailBegin - 1])) {
            --trailBegin;
        }
        result += name.substr(trailBegin);
    }
    return result;
}

std::optional<std::string> constantText(const Data::ConstantVariant& constant) {
    struct Visitor {
        std::optional<std::string> operator()(const Data::ConstantUnit& unit) const {
            std::string text;
            appendNumber(text, unit.scale);
            return text;
        }
        std::optional<std::string> operator()(const Data::ConstantBool& flag) const {
            return std::string(flag.value ? "true" : "false");
        }
        std::optional<std::string> operator()(const Data::ConstantValue& value) const {
            const double lo = value.min.value_or(std::numeric_limits<double>::lowest());
            const double hi = value.max.value_or(std::numeric_limits<double>::max());
            double bounded = value.value;
            // These comparisons stay defined when min exceeds max, where std::clamp would not:
            // with min 10 and max 2, a value of 5 gives 10 and 20 gives 2. A NaN passes through,
            // and without bounds an infinity becomes the largest finite double of its sign.
            if (bounded < lo) {
                bounded = lo;
            } else if (hi < bounded) {
                bounded = hi;
            }
            std::string text;
            appendNumber(text, bounded);
            return text;
        }
        std::optional<std::string> operator()(const Data::ConstantVector& vector) const {
            std::string text;
            appendNumber(text, vector.vector[0]);
            text += ", ";
            appendNumber(text, vector.vector[1]);
            text += ", ";
            appendNumber(text, vector.vector[2]);
            return text;
        }
        // Nothing differs from an empty text: a colour's name stays unknown to the solver, while
        // an empty string constant is known and replaces its reference with nothing.
        std::optional<std::string> operator()(const Data::ConstantColor&) const { return std::nullopt; }
        std::optional<std::string> operator()(const Data::ConstantString& string) const { return string.string; }
    };
    return std::visit(Visitor{}, constant);
}

} // namespace Detail

// ---------------------------------------------------------------------------
// Impl

class TextSolver::Impl {
public:
    struct Result {
        std::string text;
        Enum::MediaType mediaType = Enum::MediaType::None;
    };

    Data::NameMap<std::string> texts;
    // Entries of an unordered_map keep their address when it grows, so references returned by
    // solve() survive the solving of further texts; clearing the map ends them.
    std::unordered_map<Foundation::Hash::Key, Result> results;

    void setConstants(const ConstantList& constants) {
        texts.clear();
        results.clear();
        for (const auto& constant : constants) {
            if (!constant) {
                continue;
            }
            const std::string& name = Data::nameOf(*constant);
            // Nameless constants are left out, so "{}" is an unknown reference and stays as
            // written.
            if (name.empty()) {
                continue;
            }
            auto text = Detail::constantText(*constant);
            // A colour constant is passed over entirely; it does not remove a text that an earlier
            // constant of the same name entered.
            if (!text) {
                continue;
            }
            // An existing entry keeps its spelling and takes the new text.
            texts.try_emplace(Data::Name(name)).first->second = std::move(*text);
        }
    }

    // Null means unknown. A pointer to an empty string is a known constant, so callers must test
    // the pointer and not the text.
    [[nodiscard]] const std::string* find(std::string_view name) const {
        const auto found = texts.find(Data::Name(name));
        return found == texts.end() ? nullptr : &found->second;
    }

    // Inserted texts are not scanned again: if a holds "{b}", then "{a}" in plain text gives "{b}"
    // even when b is known. Constants therefore cannot recurse.
    [[nodiscard]] const std::string& solve(const Data::CDATA& text, Enum::MediaType mediaType) {
        // Creates an empty entry for a text not seen before, so there is something to refer to
        // even when the media type is refused.
        Result& entry = results[Foundation::Hash::MakeKey(std::string_view(text))];
        if (!isSupported(mediaType)) {
            return entry.text;
        }
        entry.mediaType = mediaType;
        std::string solved;
        solved.reserve(text.size());
        const std::string_view source(text);
        Detail::TextReferenceScanner scanner(source, mediaType);
        // Marks the end of the source already dealt with. For "{city} time" the reference covers 0
        // to 6, so copied becomes 6 and the tail " time" is appended after the loop.
        std::size_t copied = 0;
        while (const auto reference = scanner.next()) {
            solved.append(source.substr(copied, reference->begin - copied));
            const std::string* replacement =
                find(source.substr(reference->nameBegin, reference->nameEnd - reference->nameBegin));
            if (replacement == nullptr) {
                solved.append(source.substr(reference->begin, reference->end - reference->begin));
            } else if (mediaType == Enum::MediaType::RTF) {
                Detail::appendRTFEscaped(solved, *replacement);
            } else {
                solved.append(*replacement);
            }
            copied = reference->end;
        }
        // A reference at the very end leaves copied equal to the size, for which substr gives an
        // empty view and does not throw.
        solved.append(source.substr(copied));
        // Stored only when complete, so running out of memory while building leaves the entry's
        // previous text intact.
        entry.text = std::move(solved);
        return entry.text;
    }
};

// ---------------------------------------------------------------------------
// TextSolver

TextSolver::TextSolver() : impl_(std::make_unique<Impl>()) {}
TextSolver::~TextSolver() = default;
TextSolver::TextSolver(TextSolver&& other) noexcept = default;
TextSolver& TextSolver::operator=(TextSolver&& other) noexcept = default;

TextSolver::Impl& TextSolver::impl() {
    // Moving from a solver leaves this pointer null; the tables are made again on first use. The
    // const and noexcept methods test for null themselves instead.
    if (!impl_) {
        impl_ = std::make_unique<Impl>();
    }
    return *impl_;
}

TextSolver TextSolver::copy() const {
    TextSolver made;
    // A moved-from source has nothing to copy, and the new solver keeps its own empty tables.
    if (impl_) {
        *made.impl_ = *impl_;
    }
    return made;
}

void TextSolver::setConstants(const ConstantList& constants) {
    impl().setConstants(constants);
}

const std::string& TextSolver::operator()(const Data::CDATA& text, Enum::MediaType mediaType) {
    return impl().solve(text, mediaType);
}

std::expected<std::reference_wrapper<const Data::CDATA>, std::string>
TextSolver::validate(const Data::CDATA& text, Enum::MediaType mediaType) const {
    if (!isSupported(mediaType)) {
        std::string message = "Unsupported media type: ";
        message += Enum::toName(mediaType);
        return std::unexpected(std::move(message));
    }
    const std::string_view source(text);
    Detail::TextReferenceScanner scanner(source, mediaType);
    while (const auto reference = scanner.next()) {
        const std::string_view name = source.substr(reference->nameBegin, reference->nameEnd - reference->nameBegin);
        // Without tables no name is known, so a moved-from solver reports the first reference it
        // finds.
        if (impl_ && impl_->find(name) != nullptr) {
            continue;
        }
        std::string message;
        // True for an empty name as well, so "{}" is reported as an unknown constant with nothing
        // between the quotes.
        if (std::ranges::all_of(name, isWordCharacter)) {
            message = "Reference to an unknown constant name \"";
            message += name;
            message += '"';
        } else {
            message = "Constant name contains bad characters or style data: '";
            message += Detail::displayName(name);
            message += '\'';
        }
        return std::unexpected(std::move(message));
    }
    // Refers to the caller's own object, not a copy, so the result must not outlive the text
    // passed in.
    return std::cref(text);
}

void TextSolver::clearCache() noexcept {
    if (impl_) {
        // Ends the references returned by operator(), but the constants' texts stay and solving
        // can go on at once.
        impl_->results.clear();
    }
}

} // namespace TarvoCore::Action
