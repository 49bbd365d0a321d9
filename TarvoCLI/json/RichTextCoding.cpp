/*
 * Turns stored text bytes into the JSON form agents see. The bytes become attributed text, each
 * attribute run becomes a set of JSON members, and neighbouring runs with equal members are joined
 * before the output shape is chosen. Runs are compared by those members and not by their
 * attributes, so a difference the form does not show, such as a background, does not split a run.
 * The verbose flag writes default values too, and is passed down unchanged so that all runs are
 * treated alike.
 */
#include "TarvoCLI/json/RichTextCoding.hpp"

#include "TarvoCLI/json/ColorJSON.hpp"
#include "TarvoCore/text/FontLibrary.hpp"
#include "TarvoCore/text/RTFReader.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace TarvoCLI::JSON::RichTextCoding {

namespace Text = TarvoCore::Foundation::Text;

bool isMemberName(std::string_view name) noexcept {
    // The lambda is generic because the three arrays differ in length and so in type.
    const auto in = [name](const auto& names) { return std::find(names.begin(), names.end(), name) != names.end(); };
    return in(topMemberNames) || in(styleMemberNames) || in(paragraphMemberNames);
}

Text::AttributedString attributedText(std::span<const std::byte> data) {
    const std::string_view bytes(reinterpret_cast<const char*>(data.data()), data.size());
    if (Text::isRTF(bytes)) {
        // A failed read falls through to the plain reading below, so the RTF markup itself then
        // shows as text.
        if (std::expected<Text::AttributedString, std::string> read = Text::readRTF(bytes)) {
            return std::move(*read);
        }
    }
    return Text::AttributedString::fromUTF8(bytes);
}

namespace {

// A stretch of text in the location and length units of the attribute runs, with its style already
// in JSON form, ready to be compared and written.
struct Run {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    JSONObject members;
};

// The style members of one run's attributes, in their order.
[[nodiscard]] JSONObject runMembers(const Text::TextAttributes& attributes, bool verbose) {
    JSONObject members;
    // The size belongs to the font, so a run without a font shows neither, even when verbose.
    if (attributes.font) {
        // An empty name stands for the system font.
        const std::string name = attributes.font->postScriptName.empty()
                                     ? Text::FontLibrary::shared().systemFontName()
                                     : attributes.font->postScriptName;
        members.setValue(JSONValue(name), "font");
        members.setValue(JSONValue(attributes.font->size), "size");
    }
    if (attributes.foreground) {
        static const TarvoCoreColorSpace sRGB = TarvoCoreColorSpaceObject::createWithName(TarvoCoreColorSpaceName::sRGB);
        const Text::TextColor& c = *attributes.foreground;
        const double components[] = {c.red, c.green, c.blue, c.alpha};
        if (std::optional<JSONValue> colour = colorJSONValue(TarvoCoreColorObject::create(sRGB, components), std::nullopt)) {
            members.setValue(std::move(*colour), "color");
        }
    }
    // Unset and 0 give the same members, so two runs that differ in nothing else are joined.
    const double kern = attributes.kern.value_or(0.0);
    if (verbose || kern != 0.0) {
        members.setValue(JSONValue(kern), "kern");
    }
    // Every underline style other than 0 reads as true; which style it was is not shown.
    const bool underline = attributes.underline.value_or(0) != 0;
    if (verbose || underline) {
        members.setValue(JSONValue(underline), "underline");
    }
    const bool strikethrough = attributes.strikethrough.value_or(0) != 0;
    if (verbose || strikethrough) {
        members.setValue(JSONValue(strikethrough), "strikethrough");
    }
    const double baselineOffset = attributes.baselineOffset.value_or(0.0);
    if (verbose || baselineOffset != 0.0) {
        members.setValue(JSONValue(baselineOffset), "baselineOffset");
    }
    return members;
}

// Adds a run, widening the last one when their style members are equal.
void appendRun(std::vector<Run>& runs, std::uint32_t start, std::uint32_t length, const Text::TextAttributes& attributes,
               bool verbose) {
    JSONObject members = runMembers(attributes, verbose);
    // For example, [0, 5) followed by [5, 8) with equal members becomes start 0, length 8.
    if (!runs.empty() && runs.back().members.isEqual(members)) {
        Run& last = runs.back();
        const std::uint32_t end = std::max(last.start + last.length, start + length);
        last.start = std::min(last.start, start);
        last.length = end - last.start;
        return;
    }
    runs.push_back(Run{start, length, std::move(members)});
}

[[nodiscard]] JSONValue runObject(const Run& run) {
    JSONObject object;
    // The end is exclusive: start 5 with length 3 gives [5, 8].
    object.setValue(JSONValue(JSONArray{JSONValue(static_cast<double>(run.start)),
                                        JSONValue(static_cast<double>(run.start + run.length))}),
                    "range");
    for (const JSONObject::Entry& entry : run.members.entries()) {
        object.setValue(entry.value, entry.key);
    }
    return JSONValue(std::move(object));
}

} // namespace

JSONObject encode(std::span<const std::byte> data, bool verbose) {
    const Text::AttributedString text = attributedText(data);
    JSONObject object;
    object.setValue(JSONValue(text.utf8()), "text");
    // An empty text shows "text" alone, even when verbose. Leaving here also keeps attributesAt(0)
    // below from asking for a character that does not exist.
    if (text.empty()) {
        return object;
    }
    std::vector<Run> runs;
    for (const Text::AttributeRun& run : text.runs()) {
        appendRun(runs, run.range.location, run.range.length, run.attributes, verbose);
    }
    // The count is taken after joining, so a text stored in several runs that look the same still
    // gets the short form without "runs".
    if (runs.size() == 1) {
        for (const JSONObject::Entry& entry : runs.front().members.entries()) {
            object.setValue(entry.value, entry.key);
        }
    } else {
        JSONArray list;
        list.reserve(runs.size());
        for (const Run& run : runs) {
            list.push_back(runObject(run));
        }
        object.setValue(JSONValue(std::move(list)), "runs");
    }
    // The first character speaks for the whole text: settings of later paragraphs that differ do
    // not show.
    const Text::ParagraphStyle paragraph = text.attributesAt(0).paragraph.value_or(Text::ParagraphStyle{});
    const auto alignment = std::find_if(alignmentNames.begin(), alignmentNames.end(),
                                        [&](const AlignmentName& row) { return row.alignment == paragraph.alignment; });
    const std::string_view alignmentName = alignment == alignmentNames.end() ? "natural" : alignment->name;
    if (verbose || alignmentName != "natural") {
        object.setValue(JSONValue(std::string(alignmentName)), "alignment");
    }
    // "lineHeight" carries the style's lineSpacing; applyParagraphMembers writes it back to the
    // same field, so the two tables must agree.
    const std::pair<const char*, double> spacings[] = {{"lineHeight", paragraph.lineSpacing},
                                                       {"paragraphSpacing", paragraph.paragraphSpacing},
                                                       {"paragraphSpacingBefore", paragraph.paragraphSpacingBefore}};
    for (const auto& [name, value] : spacings) {
        if (verbose || value != 0.0) {
            object.setValue(JSONValue(value), name);
        }
    }
    return object;
}

} // namespace TarvoCLI::JSON::RichTextCoding
