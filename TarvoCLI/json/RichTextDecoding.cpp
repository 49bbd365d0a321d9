// Rich-text members back into stored RTF bytes (RichTextCoding.hpp).
//
// Members are checked in the order they are applied, and the first failure
// is the one reported: "text", the top style members, the paragraph
// members, then "runs" and each run in order.

#include "TarvoCLI/json/RichTextCoding.hpp"

#include "TarvoCLI/json/DecodeError.hpp"
#include "TarvoCLI/json/ScalarEncoding.hpp"
#include "TarvoCLI/json/ValueReading.hpp"
#include "TarvoCore/text/FontLibrary.hpp"
#include "TarvoCore/text/RTFWriter.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

namespace TarvoCLI::JSON::RichTextCoding {

namespace Text = TarvoCore::Foundation::Text;

namespace {

// Used where no font is known: in the base style, and for a run without a font that is given just
// a "font" or a "size".
constexpr double baseFontSize = 16.0;

// Only the attributes the rich-text form shows.
[[nodiscard]] Text::TextAttributes kept(const Text::TextAttributes& attributes) {
    Text::TextAttributes result = attributes;
    // The agent cannot see these two, so they are not carried into the new text.
    result.background.reset();
    result.language.reset();
    return result;
}

// The style for characters that get a fresh start: system font at the base size in opaque black,
// overlaid with what the old first character has set. If that character has a 24 point font and no
// colour, the result is that font at 24 in black.
[[nodiscard]] Text::TextAttributes baseAttributes(const Text::AttributedString& current) {
    Text::TextAttributes base;
    base.font = Text::FontSpec{Text::FontLibrary::shared().systemFontName(), baseFontSize};
    base.foreground = Text::TextColor{0.0, 0.0, 0.0, 1.0};
    if (current.empty()) {
        return base;
    }
    const Text::TextAttributes first = kept(current.attributesAt(0));
    // Copies a value only when it is set; a plain assignment would let an unset attribute wipe out
    // the default.
    const auto take = [](auto& into, const auto& from) {
        if (from) {
            into = from;
        }
    };
    take(base.font, first.font);
    take(base.foreground, first.foreground);
    take(base.kern, first.kern);
    take(base.paragraph, first.paragraph);
    take(base.underline, first.underline);
    take(base.strikethrough, first.strikethrough);
    take(base.baselineOffset, first.baselineOffset);
    return base;
}

// Reduces a name to its lower-case letters, so that spaces, hyphens and digits do not matter:
// "Liberation Sans-2" gives "liberationsans". The casts to unsigned char are needed because
// isalpha and tolower are undefined for negative values other than EOF.
[[nodiscard]] std::string letterKey(std::string_view text) {
    std::string key;
    for (const char c : text) {
        if (std::isalpha(static_cast<unsigned char>(c)) != 0) {
            key.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        }
    }
    return key;
}

[[nodiscard]] Text::TextColor textColor(const JSONValue& value, const std::string& path) {
    // Checked ahead of decodeColor so that a constant gets a message saying what to give instead.
    if (const std::string* text = value.stringValue(); text != nullptr && text->starts_with(constantColorPrefix)) {
        throw DecodeError(path, "The color of text cannot be a constant. Give #RRGGBBAA");
    }
    const TarvoCoreColor color = decodeColor(value, path);
    const std::span<const double> c = color->components();
    if (c.size() == 4) {
        return Text::TextColor{c[0], c[1], c[2], c[3]};
    }
    // Two components are grey and alpha: 0.5 and 1 become red, green and blue 0.5 with alpha 1.
    if (c.size() == 2) {
        return Text::TextColor{c[0], c[0], c[0], c[1]};
    }
    throw DecodeError(path, "The color cannot be made");
}

// The run's [start, end) or none.
[[nodiscard]] std::optional<Text::TextRange> runRange(const JSONObject& run, std::uint32_t length) {
    const JSONValue* range = run.value("range");
    if (range == nullptr || range->arrayValue() == nullptr) {
        return std::nullopt;
    }
    std::vector<double> numbers;
    for (const JSONValue& element : *range->arrayValue()) {
        if (const std::optional<double> number = element.numberValue()) {
            numbers.push_back(*number);
        }
    }
    if (numbers.size() != 2) {
        return std::nullopt;
    }
    constexpr double limit = 9223372036854775808.0; // 2^63
    for (const double number : numbers) {
        // Refuses fractions, NaN and infinities, so that what goes on is a whole number.
        if (!std::isfinite(number) || std::trunc(number) != number || number < -limit || number >= limit) {
            return std::nullopt;
        }
    }
    const double start = numbers[0];
    const double end = numbers[1];
    // The end may equal the length, but the range may not be empty: in a text of length 5, [0, 5]
    // passes while [3, 3] and [0, 6] do not. This has to come before the casts below, since
    // converting a negative or too large double to an unsigned integer is undefined.
    if (start < 0 || end <= start || end > static_cast<double>(length)) {
        return std::nullopt;
    }
    const auto first = static_cast<std::uint32_t>(start);
    // From an end to a length: [2, 5] becomes location 2, length 3.
    return Text::TextRange{first, static_cast<std::uint32_t>(end) - first};
}

} // namespace

// Looks for families whose letters begin the wanted name's letters, so "LiberationSans-Foo" finds
// a family called "Liberation Sans". The longest name wins, which prefers the closer family when
// one name begins another.
std::vector<std::string> fontSuggestions(std::string_view name) {
    const std::string key = letterKey(name);
    const std::vector<Text::FontFamily> families = Text::FontLibrary::shared().families();
    const Text::FontFamily* best = nullptr;
    for (const Text::FontFamily& family : families) {
        if (!key.starts_with(letterKey(family.name))) {
            continue;
        }
        // The comparison is strict, so of two names of equal length the first one stays. The
        // pointer refers into the local vector, which therefore has to outlive the loop.
        if (best == nullptr || family.name.size() > best->name.size()) {
            best = &family;
        }
    }
    return best == nullptr ? std::vector<std::string>{} : best->members;
}

// Font and size are both checked before either is applied. The members after them are checked and
// applied one by one, so a throw can leave the text partly changed; decode calls this on a local
// text that the throw discards.
void applyStyleMembers(const JSONObject& members, Text::AttributedString& text, Text::TextRange range,
                       const std::string& path) {
    // This comes before the checks, so with an empty text even a badly typed style member at the
    // top raises no error.
    if (range.length < 1) {
        return;
    }
    const JSONValue* font = members.value("font");
    const JSONValue* size = members.value("size");
    if (font != nullptr && font->stringValue() == nullptr) {
        throw DecodeError(memberPath(path, "font"), "Expected a string");
    }
    std::optional<double> givenSize;
    if (size != nullptr) {
        givenSize = size->numberValue();
        // Written as a negated "greater than" so that NaN fails too; infinity needs its own test.
        if (!givenSize || !(*givenSize > 0.0) || !std::isfinite(*givenSize)) {
            throw DecodeError(memberPath(path, "size"), "Expected a number above 0");
        }
    }
    if (font != nullptr || size != nullptr) {
        std::string fontName;
        if (font != nullptr) {
            const std::shared_ptr<const Text::Font> found = Text::FontLibrary::shared().substituteFor(*font->stringValue());
            if (!found) {
                throw DecodeError(memberPath(path, "font"), "The system has no font with the name " + *font->stringValue(),
                                  fontSuggestions(*font->stringValue()));
            }
            // The name stored is that of the font found, which need not be spelled as the member
            // gave it.
            fontName = found->postScriptName();
        }
        // The missing half comes from each run's own font. With only "size" 20 given, runs in font
        // A at 12 and font B at 14 become A at 20 and B at 20.
        text.update(range, [&](Text::TextAttributes& attributes) {
            const Text::FontSpec base =
                attributes.font.value_or(Text::FontSpec{Text::FontLibrary::shared().systemFontName(), baseFontSize});
            attributes.font = Text::FontSpec{font != nullptr ? fontName : base.postScriptName, givenSize.value_or(base.size)};
        });
    }
    if (const JSONValue* color = members.value("color")) {
        const Text::TextColor foreground = textColor(*color, memberPath(path, "color"));
        text.update(range, [&](Text::TextAttributes& attributes) { attributes.foreground = foreground; });
    }
    const std::pair<const char*, std::optional<double> Text::TextAttributes::*> numbers[] = {
        {"kern", &Text::TextAttributes::kern}, {"baselineOffset", &Text::TextAttributes::baselineOffset}};
    // The table pairs each JSON name with the attribute it sets, so one loop serves both. Negative
    // numbers pass here, unlike for "size".
    for (const auto& [name, member] : numbers) {
        if (const JSONValue* value = members.value(name)) {
            const std::optional<double> number = value->numberValue();
            if (!number) {
                throw DecodeError(memberPath(path, name), "Expected a number");
            }
            text.update(range, [&, member = member](Text::TextAttributes& attributes) { attributes.*member = *number; });
        }
    }
    const std::pair<const char*, std::optional<std::int32_t> Text::TextAttributes::*> lines[] = {
        {"underline", &Text::TextAttributes::underline}, {"strikethrough", &Text::TextAttributes::strikethrough}};
    for (const auto& [name, member] : lines) {
        if (const JSONValue* value = members.value(name)) {
            const std::optional<bool> on = value->boolValue();
            if (!on) {
                throw DecodeError(memberPath(path, name), "Expected true or false");
            }
            text.update(range, [&, member = member](Text::TextAttributes& attributes) {
                // True sets a single line, whatever style was there. False clears the attribute
                // instead of storing 0; encode shows both as false.
                if (*on) {
                    attributes.*member = Text::UnderlineStyle::single;
                } else {
                    (attributes.*member).reset();
                }
            });
        }
    }
}

// Gathers the checked values first and changes the text in one step at the end, so a bad member
// throws before any paragraph is touched.
void applyParagraphMembers(const JSONObject& members, Text::AttributedString& text, const std::string& path) {
    const bool any = std::any_of(paragraphMemberNames.begin(), paragraphMemberNames.end(),
                                 [&](std::string_view name) { return members.value(name) != nullptr; });
    if (!any || text.empty()) {
        return;
    }
    std::optional<Text::TextAlignment> alignment;
    if (const JSONValue* value = members.value("alignment")) {
        const std::string* name = value->stringValue();
        // A value that is not a string matches no row, so it ends in the same error, with the list
        // of allowed names, as an unknown name does.
        const auto row = std::find_if(alignmentNames.begin(), alignmentNames.end(),
                                      [&](const AlignmentName& candidate) { return name != nullptr && candidate.name == *name; });
        if (row == alignmentNames.end()) {
            std::vector<std::string> allowed;
            for (const AlignmentName& candidate : alignmentNames) {
                allowed.emplace_back(candidate.name);
            }
            throw DecodeError(memberPath(path, "alignment"), "Unknown alignment", std::move(allowed));
        }
        alignment = row->alignment;
    }
    const std::pair<const char*, double Text::ParagraphStyle::*> spacings[] = {
        {"lineHeight", &Text::ParagraphStyle::lineSpacing},
        {"paragraphSpacing", &Text::ParagraphStyle::paragraphSpacing},
        {"paragraphSpacingBefore", &Text::ParagraphStyle::paragraphSpacingBefore}};
    std::vector<std::pair<double Text::ParagraphStyle::*, double>> given;
    for (const auto& [name, member] : spacings) {
        if (const JSONValue* value = members.value(name)) {
            const std::optional<double> number = value->numberValue();
            // Zero is allowed here, unlike for "size". The negated comparison also catches NaN.
            if (!number || !(*number >= 0.0) || !std::isfinite(*number)) {
                throw DecodeError(memberPath(path, name), "Expected a number that is 0 or more");
            }
            given.emplace_back(member, *number);
        }
    }
    // Each run starts from its own paragraph style, so what is not given stays: "lineHeight" 8
    // over a left and a right aligned paragraph keeps both alignments.
    text.update(Text::TextRange{0, text.length()}, [&](Text::TextAttributes& attributes) {
        Text::ParagraphStyle style = attributes.paragraph.value_or(Text::ParagraphStyle{});
        if (alignment) {
            style.alignment = *alignment;
        }
        for (const auto& [member, number] : given) {
            style.*member = number;
        }
        attributes.paragraph = style;
    });
}

// Builds the new text in layers: starting characters and style, then the top style members, the
// paragraph members, and last the runs. The work happens on a local text, so a throw at any stage
// leaves the current bytes as they were.
std::vector<std::byte> decode(const JSONObject& members, const std::vector<std::byte>* current, const std::string& path) {
    const Text::AttributedString old = current != nullptr ? attributedText(*current) : Text::AttributedString();
    const Text::TextAttributes base = baseAttributes(old);

    Text::AttributedString text;
    const JSONValue* plain = members.value("text");
    const JSONValue* runs = members.value("runs");
    // "text" takes precedence in choosing the characters. When "runs" is given as well, its ranges
    // are measured against the new text, not the old one.
    if (plain != nullptr) {
        if (plain->stringValue() == nullptr) {
            throw DecodeError(memberPath(path, "text"), "Expected a string");
        }
        text = Text::AttributedString::fromUTF8(*plain->stringValue(), base);
    } else if (runs != nullptr) {
        // The characters stay but their old styles do not: whatever no run covers ends up in the
        // base style plus the top members.
        text = Text::AttributedString::fromUTF8(old.utf8(), base);
    } else {
        text = old;
        // With neither member given, each run keeps its own style apart from what kept() drops.
        // The loop walks the old text's runs while it changes the new one.
        for (const Text::AttributeRun& run : old.runs()) {
            text.setAttributes(run.range, kept(run.attributes));
        }
    }

    // Goes before the runs so that they can override it: "size" 24 at the top and 30 in a run over
    // [0, 5) leave the first five units at 30 and the rest at 24.
    applyStyleMembers(members, text, Text::TextRange{0, text.length()}, path);
    applyParagraphMembers(members, text, path);

    if (runs != nullptr) {
        const std::string runsPath = memberPath(path, "runs");
        const JSONArray* list = runs->arrayValue();
        if (list == nullptr) {
            throw DecodeError(runsPath, "Expected an array");
        }
        for (std::size_t i = 0; i < list->size(); ++i) {
            const std::string runPath = elementPath(runsPath, i);
            const JSONObject* run = (*list)[i].objectValue();
            if (run == nullptr) {
                throw DecodeError(runPath, "Expected a JSON object");
            }
            const std::optional<Text::TextRange> range = runRange(*run, text.length());
            if (!range) {
                throw DecodeError(memberPath(runPath, "range"),
                                  "Expected [start, end) in UTF-16 units, inside the text of length " +
                                      std::to_string(text.length()));
            }
            // The names are checked before this run is applied, because applyStyleMembers looks up
            // the members it knows and would pass over a misspelt one in silence.
            for (const JSONObject::Entry& entry : run->entries()) {
                if (entry.key == "range") {
                    continue;
                }
                if (std::find(styleMemberNames.begin(), styleMemberNames.end(), entry.key) == styleMemberNames.end()) {
                    std::vector<std::string> allowed{"range"};
                    allowed.insert(allowed.end(), styleMemberNames.begin(), styleMemberNames.end());
                    throw DecodeError(memberPath(runPath, entry.key), "Unknown member", std::move(allowed));
                }
            }
            // Runs are applied in list order, so where two overlap the later one wins: colours
            // given for [0, 5) and then [3, 8) leave units 3 and 4 in the second colour.
            applyStyleMembers(*run, text, *range, runPath);
        }
    }

    const std::string rtf = Text::writeRTF(text);
    // An empty result is how a failed write is recognised. It is reported at "text" even when the
    // members did not include one.
    if (rtf.empty()) {
        throw DecodeError(memberPath(path, "text"), "The text cannot be stored as RTF");
    }
    const auto* bytes = reinterpret_cast<const std::byte*>(rtf.data());
    return std::vector<std::byte>(bytes, bytes + rtf.size());
}

} // namespace TarvoCLI::JSON::RichTextCoding
