/*
 * Turns attributed text into one RTF string in two passes. The first walks the attribute runs and
 * gathers the distinct fonts and colours, because both tables stand ahead of the text. The second
 * walks the UTF-16 units, opens each paragraph with its style, restates the character attributes
 * where they change and escapes what is not printable ASCII. The two lists tie the passes
 * together: a place in them is the number that \f, \cf and \cb write.
 */
#include "TarvoCore/text/RTFWriter.hpp"

#include "TarvoCore/text/CodePages.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

namespace TarvoCore::Foundation::Text {

namespace {

// A finite value rounded to an integer that RTF parameters hold.
std::int64_t rounded(double v) {
    if (!std::isfinite(v)) {
        return 0;
    }
    // The clamp keeps llround in range and the result within 32 bits, since 2.0e9 is below
    // 2147483647.
    return static_cast<std::int64_t>(std::llround(std::clamp(v, -2.0e9, 2.0e9)));
}

double unit(double v) {
    return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0;
}

void word(std::string& out, std::string_view name, std::int64_t value) {
    out += '\\';
    out += name;
    out += std::to_string(value);
}

std::size_t indexOf(std::vector<std::string>& list, std::string const& v) {
    auto it = std::find(list.begin(), list.end(), v);
    if (it != list.end()) {
        return static_cast<std::size_t>(it - list.begin());
    }
    list.push_back(v);
    return list.size() - 1;
}

// Counts from 1, unlike the font overload, as entry 0 of the colour table is the empty one: the
// first colour gathered gets 1, the second 2.
std::size_t indexOf(std::vector<TextColor>& list, TextColor const& v) {
    auto it = std::find(list.begin(), list.end(), v);
    if (it != list.end()) {
        return static_cast<std::size_t>(it - list.begin()) + 1;
    }
    list.push_back(v);
    return list.size();
}

void escapeName(std::string& out, std::string const& name) {
    std::u16string const u = utf16FromUTF8(name);
    for (char16_t c : u) {
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == u';') {
            // A semicolon ends the entry: left out of the name.
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            word(out, "u", static_cast<std::int16_t>(c));
            out += ' ';
        }
    }
}

} // namespace

std::string writeRTF(AttributedString const& text) {
    std::vector<std::string> fonts;
    std::vector<TextColor> colors;
    for (AttributeRun const& run : text.runs()) {
        if (run.attributes.font && !run.attributes.font->postScriptName.empty()) {
            indexOf(fonts, run.attributes.font->postScriptName);
        }
        if (run.attributes.foreground) indexOf(colors, *run.attributes.foreground);
        if (run.attributes.background) indexOf(colors, *run.attributes.background);
    }

    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\uc0\n";
    out += "{\\fonttbl";
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        word(out, "f", static_cast<std::int64_t>(i));
        out += "\\fnil\\fcharset0 ";
        escapeName(out, fonts[i]);
        out += ';';
    }
    // The semicolon straight after the word makes the empty entry 0, which keeps the table in step
    // with the numbers from indexOf.
    out += "}\n{\\colortbl;";
    for (TextColor const& c : colors) {
        word(out, "red", rounded(unit(c.red) * 255.0));
        word(out, "green", rounded(unit(c.green) * 255.0));
        word(out, "blue", rounded(unit(c.blue) * 255.0));
        out += ';';
    }
    out += "}\n{\\*\\expandedcolortbl;";
    for (TextColor const& c : colors) {
        out += "\\cssrgb";
        word(out, "c", rounded(unit(c.red) * 100000.0));
        word(out, "c", rounded(unit(c.green) * 100000.0));
        word(out, "c", rounded(unit(c.blue) * 100000.0));
        if (unit(c.alpha) != 1.0) {
            word(out, "c", rounded(unit(c.alpha) * 100000.0));
        }
        out += ';';
    }
    out += "}\n";

    std::u16string const& s = text.string();
    std::uint32_t const n = text.length();
    bool paragraphStart = true;
    std::size_t runIndex = 0;
    auto const& runs = text.runs();
    TextAttributes const* current = nullptr;
    for (std::uint32_t i = 0; i < n; ++i) {
        while (runIndex + 1 < runs.size() && runs[runIndex].range.end() <= i) ++runIndex;
        TextAttributes const& a = runs[runIndex].attributes;
        // The style comes from the paragraph's first character; a different style on later
        // characters of it is not written.
        if (paragraphStart) {
            ParagraphStyle const p = a.paragraph.value_or(ParagraphStyle{});
            out += "\\pard";
            switch (p.alignment) {
            case TextAlignment::left: out += "\\ql"; break;
            case TextAlignment::center: out += "\\qc"; break;
            case TextAlignment::right: out += "\\qr"; break;
            case TextAlignment::justified: out += "\\qj"; break;
            case TextAlignment::natural: break;
            }
            if (p.baseWritingDirection == WritingDirection::rightToLeft) out += "\\rtlpar";
            if (p.baseWritingDirection == WritingDirection::leftToRight) out += "\\ltrpar";
            if (p.lineSpacing != 0.0) word(out, "slleading", rounded(p.lineSpacing * 20.0));
            // Only a positive height is written, as a negative \sl means an exact line height in
            // RTF.
            if (p.minimumLineHeight > 0.0) word(out, "sl", rounded(p.minimumLineHeight * 20.0));
            if (p.paragraphSpacing != 0.0) word(out, "sa", rounded(p.paragraphSpacing * 20.0));
            if (p.paragraphSpacingBefore != 0.0) word(out, "sb", rounded(p.paragraphSpacingBefore * 20.0));
            out += '\n';
            paragraphStart = false;
            // Makes the next test succeed, so each paragraph starts with \plain and its full
            // attributes even when the run goes on.
            current = nullptr;
        }
        if (current == nullptr || !(*current == a)) {
            // \plain clears the character formatting, so absent attributes need no word that turns
            // them off.
            out += "\\plain";
            if (a.font) {
                if (!a.font->postScriptName.empty()) {
                    word(out, "f", static_cast<std::int64_t>(indexOf(fonts, a.font->postScriptName)));
                }
                // Half points, at least 1: size 12 gives 24, while 0.1 rounds to 0 and is raised
                // to 1.
                word(out, "fs", std::max<std::int64_t>(1, rounded(a.font->size * 2.0)));
            }
            if (a.foreground) word(out, "cf", static_cast<std::int64_t>(indexOf(colors, *a.foreground)));
            if (a.background) word(out, "cb", static_cast<std::int64_t>(indexOf(colors, *a.background)));
            if (a.kern) {
                // The same kern in quarter points and in twentieths: 1.5 gives \expnd6 and
                // \expndtw30. A kern of 0 is written too, which keeps it apart from no kern.
                word(out, "expnd", rounded(*a.kern * 4.0));
                word(out, "expndtw", rounded(*a.kern * 20.0));
                out += "\\kerning0";
            }
            if (a.underline && *a.underline != 0) {
                std::int32_t const style = *a.underline & 0xFF;
                out += style == UnderlineStyle::thick ? "\\ulth" : style == UnderlineStyle::doubleLine ? "\\uldb" : "\\ul";
            }
            if (a.strikethrough && *a.strikethrough != 0) out += "\\strike";
            if (a.baselineOffset) {
                std::int64_t const half = rounded(*a.baselineOffset * 2.0);
                if (half < 0) word(out, "dn", -half); else word(out, "up", half);
            }
            if (a.language) {
                if (std::int32_t const lcid = lcidOfLanguageTag(*a.language); lcid > 0) word(out, "lang", lcid);
            }
            out += ' ';
            current = &a;
        }
        char16_t const c = s[i];
        if (c == u'\n' || c == u'\r' || c == u'\u2029') {
            out += "\\\n";
            // Only sets the flag: \pard waits for the next character, so a final line end leaves
            // no empty \pard behind.
            paragraphStart = true;
        } else if (c == u'\u2028') {
            out += "\\line\n";
        } else if (c == u'\t') {
            out += "\\tab ";
        } else if (c == u'\\' || c == u'{' || c == u'}') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            word(out, "u", static_cast<std::int16_t>(c));
            out += ' ';
        }
    }
    out += "}";
    return out;
}

} // namespace TarvoCore::Foundation::Text
