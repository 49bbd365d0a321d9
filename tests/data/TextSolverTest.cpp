/*
 * Puts constants into text where a name stands in braces, and checks the result for plain text and
 * RTF. A call looks up each referenced name in the table from setConstants and returns a reference
 * to a stored result; unknown names stay as written. validate changes nothing and reports the
 * first name that does not fit. The helpers for scanning, escaping and display names are also
 * tested directly, the scanner and the display form against regular expressions.
 */
#include "TarvoCore/data/TextSolver.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <regex>
#include <tuple>
#include <string>
#include <vector>

namespace {

using namespace TarvoCore;
using Action::TextSolver;
using Enum::MediaType;

Action::ConstantList makeList(std::vector<Data::ConstantVariant> constants) {
    Action::ConstantList list;
    for (auto& constant : constants) {
        list.append(std::move(constant));
    }
    return list;
}

// Holds constants of several kinds along with awkward ones: a value above its max, a negative
// zero, an empty name, two names that differ only in case, and a string of characters that RTF
// treats specially.
TextSolver makeSolver() {
    TextSolver solver;
    solver.setConstants(makeList({
        Data::ConstantString{.name = "city", .string = "Oslo"},
        Data::ConstantValue{.name = "half", .value = 2.5},
        Data::ConstantValue{.name = "big", .value = 1e21},
        Data::ConstantValue{.name = "negzero", .value = -0.0},
        Data::ConstantValue{.name = "capped", .value = 15.0, .max = 10.0},
        Data::ConstantBool{.name = "yes", .value = true},
        Data::ConstantBool{.name = "no", .value = false},
        Data::ConstantVector{.name = "v", .vector = {{1.0, 2.0, 3.0}}},
        Data::ConstantUnit{.name = "mm", .scale = 0.1},
        Data::ConstantColor{.name = "accent"},
        Data::ConstantString{.name = "", .string = "nameless"},
        Data::ConstantString{.name = "Gap", .string = "first"},
        Data::ConstantString{.name = "gap", .string = "second"},
        Data::ConstantString{.name = "my city", .string = "Bergen"},
        Data::ConstantString{.name = "accented", .string = "caf\xC3\xA9"},
        Data::ConstantString{.name = "emoji", .string = "\xF0\x9F\x98\x80"},
        Data::ConstantString{.name = "markup", .string = "a{b}\\c\td\ne\rf"},
    }));
    return solver;
}

struct Case {
    const char* text;
    const char* expected;
};

// A name may hold one line break but not two. In the row with a, two breaks and b, the first brace
// opens nothing, and the scan goes on to find {city} after it.
TEST(TextSolverTest, SubstitutesPlainText) {
    TextSolver solver = makeSolver();
    // The later gap replaces Gap, so {GAP} gives second. capped is 15 but limited to 10. A colour
    // has no text form and an empty name finds nothing, so both references stay. A backslash means
    // nothing in plain text: in the row \{city\} the name is city with a backslash at its end,
    // which is unknown.
    const Case cases[] = {
        {"{city} time", "Oslo time"},
        {"{City} time", "Oslo time"},
        {"{town}", "{town}"},
        {"no braces here", "no braces here"},
        {"", ""},
        {"{", "{"},
        {"{half}|{big}|{negzero}|{capped}", "2.5|1e+21|0|10"},
        {"{yes} {no}", "true false"},
        {"{v}", "1, 2, 3"},
        {"{mm}", "0.1"},
        {"{accent}", "{accent}"},
        {"{}", "{}"},
        {"{GAP}", "second"},
        {"{my city}", "Bergen"},
        // A reference runs from an opening brace to the first closing one,
        // so the name here is "{city".
        {"{{city}}", "{{city}}"},
        {"{city}{city}", "OsloOslo"},
        {"{ci\nty}", "{ci\nty}"},
        {"{city} {ci\n\nty} {city}", "Oslo {ci\n\nty} Oslo"},
        {"{a\n\nb{city}", "{a\n\nbOslo"},
        {"{markup}", "a{b}\\c\td\ne\rf"},
        {"\\{city\\}", "\\{city\\}"},
        {"x}{city}", "x}Oslo"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(solver(Data::CDATA(c.text), MediaType::UTF8), c.expected) << c.text;
    }
}

TEST(TextSolverTest, SubstitutesRTF) {
    TextSolver solver = makeSolver();
    // Only escaped braces mark a reference here, since bare braces are RTF groups. Inserted text
    // is escaped so that it cannot open a group or start a control word: a tab becomes \tab and a
    // line feed \line, while a carriage return stays. The emoji U+1F600 is the pair D83D DE00,
    // written as 55357 - 65536 = -10179 and 56832 - 65536 = -8704.
    const Case cases[] = {
        {"{\\rtf1 \\{city\\} time}", "{\\rtf1 Oslo time}"},
        {"{\\rtf1 {city}}", "{\\rtf1 {city}}"},
        {"\\{town\\}", "\\{town\\}"},
        {"\\{accented\\}", "caf{\\uc0\\u233 }"},
        {"\\{emoji\\}", "{\\uc0\\u-10179 }{\\uc0\\u-8704 }"},
        {"\\{markup\\}", "a\\{b\\}\\\\c\\tab d\\line e\rf"},
        {"\\{v\\}", "1, 2, 3"},
        {"\\{\\}", "\\{\\}"},
        {"\\", "\\"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(solver(Data::CDATA(c.text), MediaType::RTF), c.expected) << c.text;
    }
}

TEST(TextSolverTest, OtherMediaTypesGiveTheStoredResult) {
    TextSolver solver = makeSolver();
    const Data::CDATA text("{city}");
    EXPECT_EQ(solver(text, MediaType::PNG), "");
    // The empty answer above must not be taken for a finished result of this text.
    EXPECT_EQ(solver(text, MediaType::UTF8), "Oslo");
    EXPECT_EQ(solver(text, MediaType::JPEG), "Oslo");
    solver.clearCache();
    EXPECT_EQ(solver(text, MediaType::JPEG), "");
}

TEST(TextSolverTest, ResultsStayAliveUntilTheCacheIsCleared) {
    TextSolver solver = makeSolver();
    const std::string& first = solver(Data::CDATA("{city}"), MediaType::UTF8);
    for (int i = 0; i < 1000; ++i) {
        // Each text is new, so a thousand more results are stored. The string behind first must
        // not move meanwhile, which rules out a container that relocates its elements as it grows.
        static_cast<void>(solver(Data::CDATA("text " + std::to_string(i) + " {city}"), MediaType::UTF8));
    }
    EXPECT_EQ(first, "Oslo");
}

TEST(TextSolverTest, NewConstantsReplaceTheTable) {
    TextSolver solver = makeSolver();
    solver.setConstants(makeList({Data::ConstantString{.name = "town", .string = "Tromsø"}}));
    EXPECT_EQ(solver(Data::CDATA("{town}/{city}"), MediaType::UTF8), "Tromsø/{city}");
}

TEST(TextSolverTest, Validates) {
    const TextSolver solver = makeSolver();
    // Needs a name of its own, since a successful validate returns a reference to the very text it
    // was given.
    const Data::CDATA known("{city} and {v}");
    auto ok = solver.validate(known, MediaType::UTF8);
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ(&ok->get(), &known);
    EXPECT_TRUE(solver.validate(Data::CDATA("no references"), MediaType::RTF).has_value());
    EXPECT_TRUE(solver.validate(Data::CDATA("{town}"), MediaType::RTF).has_value());

    // The first bad reference decides the message. A name of letters, digits and underscores is
    // reported as unknown, in its own spelling; the ones with other characters are shown as their
    // leading and trailing word parts with U+FFFD between. Literals are split after \xBD where the
    // next letter would be read as another hex digit.
    const Case cases[] = {
        {"{town} {city}", "Reference to an unknown constant name \"town\""},
        {"{city} {Town_2}", "Reference to an unknown constant name \"Town_2\""},
        {"{}", "Reference to an unknown constant name \"\""},
        {"{accent}", "Reference to an unknown constant name \"accent\""},
        {"{new town}", "Constant name contains bad characters or style data: 'new\xEF\xBF\xBDtown'"},
        {"{a-b-c}", "Constant name contains bad characters or style data: 'a\xEF\xBF\xBD" "c'"},
        {"{-x}", "Constant name contains bad characters or style data: '\xEF\xBF\xBDx'"},
        {"{x-}", "Constant name contains bad characters or style data: 'x\xEF\xBF\xBD'"},
        {"{caf\xC3\xA9}", "Constant name contains bad characters or style data: 'caf\xEF\xBF\xBD'"},
    };
    for (const Case& c : cases) {
        auto result = solver.validate(Data::CDATA(c.text), MediaType::UTF8);
        ASSERT_FALSE(result.has_value()) << c.text;
        EXPECT_EQ(result.error(), c.expected) << c.text;
    }

    // The style control is part of the name. It starts with a backslash, so the leading part is
    // empty and only city is left after the mark.
    auto rtf = solver.validate(Data::CDATA("\\{\\b city\\}"), MediaType::RTF);
    ASSERT_FALSE(rtf.has_value());
    EXPECT_EQ(rtf.error(), "Constant name contains bad characters or style data: '\xEF\xBF\xBD" "city'");

    auto jpeg = solver.validate(Data::CDATA("{city}"), MediaType::JPEG);
    ASSERT_FALSE(jpeg.has_value());
    EXPECT_EQ(jpeg.error(), "Unsupported media type: image/jpeg");
    auto outside = solver.validate(Data::CDATA("{city}"), static_cast<MediaType>(999));
    ASSERT_FALSE(outside.has_value());
    EXPECT_EQ(outside.error(), "Unsupported media type: ");
}

TEST(TextSolverTest, UnicodeEscapesAreSignedCodeUnits) {
    const struct {
        std::uint16_t unit;
        const char* expected;
    } cases[] = {
        {233, "{\\uc0\\u233 }"},
        {0x7FFF, "{\\uc0\\u32767 }"},
        {0x8000, "{\\uc0\\u-32768 }"},
        {0xFFFD, "{\\uc0\\u-3 }"},
    };
    for (const auto& c : cases) {
        std::string text;
        Action::Detail::appendUnicodeEscape(text, c.unit);
        EXPECT_EQ(text, c.expected) << c.unit;
    }
}

TEST(TextSolverTest, RTFEscapingReplacesInvalidUTF8) {
    const std::string bad = "{\\uc0\\u-3 }";
    // Bytes that form one broken sequence give one replacement, as the overlong and surrogate rows
    // show. 0xF8 cannot start a sequence, so it and the four bytes after it count one by one, five
    // in all. A sequence cut short ends before the byte that broke it, and that byte is then
    // handled as usual, so a brace still gets its backslash.
    const Case cases[] = {
        {"plain", "plain"},
        {"\xC3\xA9", "{\\uc0\\u233 }"},
        {"\xE2\x82\xAC", "{\\uc0\\u8364 }"},           // euro sign
        {"\xF4\x8F\xBF\xBF", "{\\uc0\\u-9217 }{\\uc0\\u-8193 }"}, // U+10FFFF
        {"\x80", "{\\uc0\\u-3 }"},                      // stray continuation byte
        {"\xC3", "{\\uc0\\u-3 }"},                      // cut short by the end
        {"\xC3" "A", "{\\uc0\\u-3 }A"},                 // cut short by an ASCII byte
        {"\xE2\x82" "{", "{\\uc0\\u-3 }\\{"},
        {"\xC0\xAF", "{\\uc0\\u-3 }"},                  // overlong '/'
        {"\xE0\x80\xAF", "{\\uc0\\u-3 }"},              // overlong '/'
        {"\xF0\x82\x82\xAC", "{\\uc0\\u-3 }"},          // overlong euro sign
        {"\xED\xA0\x80", "{\\uc0\\u-3 }"},              // encoded surrogate D800
        {"\xED\xBF\xBF", "{\\uc0\\u-3 }"},              // encoded surrogate DFFF
        {"\xF4\x90\x80\x80", "{\\uc0\\u-3 }"},          // above U+10FFFF
        {"\xF8\x88\x80\x80\x80", "{\\uc0\\u-3 }{\\uc0\\u-3 }{\\uc0\\u-3 }{\\uc0\\u-3 }{\\uc0\\u-3 }"},
        {"\xFF" "a", "{\\uc0\\u-3 }a"},
    };
    for (const Case& c : cases) {
        std::string out;
        Action::Detail::appendRTFEscaped(out, c.text);
        EXPECT_EQ(out, c.expected) << c.text;
    }
}

TEST(TextSolverTest, LongTextsAreScannedWithoutRecursion) {
    TextSolver solver = makeSolver();
    // A reference holding a megabyte of text, and a text of many openings
    // without a closing brace.
    std::string longName = "{" + std::string(1 << 20, 'x') + "}";
    EXPECT_EQ(solver(Data::CDATA(longName), MediaType::UTF8), longName);
    EXPECT_FALSE(solver.validate(Data::CDATA(longName), MediaType::UTF8).has_value());

    // Searching for a closing brace anew from each opening would take about 2^39 steps here.
    const std::string openings(1 << 20, '{');
    EXPECT_EQ(solver(Data::CDATA(openings), MediaType::UTF8), openings);

    std::string many;
    std::string expected;
    for (int i = 0; i < 100000; ++i) {
        many += "{city}\n";
        expected += "Oslo\n";
    }
    EXPECT_EQ(solver(Data::CDATA(many), MediaType::UTF8), expected);

    // Two line breaks after each brace rule out a reference, so even the final closing brace
    // completes nothing.
    std::string breaks;
    for (int i = 0; i < 100000; ++i) {
        breaks += "{\n\n";
    }
    breaks += "}";
    EXPECT_EQ(solver(Data::CDATA(breaks), MediaType::UTF8), breaks);
}

// The scanner and the display form have the meaning of these regular
// expressions; on short texts (where the regex engine's recursion is
// harmless) the answers must agree.
TEST(TextSolverTest, ScannerAgreesWithTheReferencePatterns) {
    // The dot matches no line break and \s? lets one character through, hence at most one line
    // break in a name.
    const std::regex plain(R"(\{(.*?\s?.*?)\})", std::regex::ECMAScript);
    const std::regex rtf(R"(\\\{(.*?\s?.*?)\\\})", std::regex::ECMAScript);
    const std::regex nameCheck(R"(^(\w*).*?\s?.*?(\w*)$)", std::regex::ECMAScript);
    const char alphabet[] = {'{', '}', '\\', '\n', '\r', 'a', ' ', '-'};
    // A fixed seed gives the same texts on each run, so the round number in a failure message
    // finds the case again.
    std::mt19937 random(20261218);
    std::size_t references = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        const int length = static_cast<int>(random() % 13);
        for (int i = 0; i < length; ++i) {
            text += alphabet[random() % sizeof(alphabet)];
        }
        for (MediaType type : {MediaType::UTF8, MediaType::RTF}) {
            const std::regex& pattern = type == MediaType::UTF8 ? plain : rtf;
            std::vector<std::tuple<std::size_t, std::size_t, std::string>> expected;
            const auto flags = std::regex_constants::match_not_null;
            for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern, flags);
                 it != std::sregex_iterator(); ++it) {
                expected.emplace_back(static_cast<std::size_t>(it->position(0)),
                                      static_cast<std::size_t>(it->length(0)), (*it)[1].str());
            }
            std::vector<std::tuple<std::size_t, std::size_t, std::string>> found;
            Action::Detail::TextReferenceScanner scanner(text, type);
            while (auto reference = scanner.next()) {
                found.emplace_back(reference->begin, reference->end - reference->begin,
                                   text.substr(reference->nameBegin, reference->nameEnd - reference->nameBegin));
            }
            ASSERT_EQ(found, expected) << "round " << round << ", media type " << static_cast<int>(type) << ", text \""
                                       << text << "\"";
            references += expected.size();
            for (const auto& [position, size, name] : expected) {
                // When nameCheck does not match, regex_replace leaves the name as it is, and
                // displayName must do the same.
                ASSERT_EQ(Action::Detail::displayName(name), std::regex_replace(name, nameCheck, "$1\xEF\xBF\xBD$2"))
                    << "round " << round << ", name \"" << name << "\"";
            }
        }
    }
    EXPECT_GT(references, 1000u); // the random texts do hold references
}

TEST(TextSolverTest, DisplayNames) {
    // The mark goes in even where nothing is left out: abc is taken whole by the leading part. Two
    // line breaks are more than the pattern allows, so that name comes back unchanged.
    const Case cases[] = {
        {"abc", "abc\xEF\xBF\xBD"},
        {"", "\xEF\xBF\xBD"},
        {"a b", "a\xEF\xBF\xBD" "b"},
        {"ab\ncd", "ab\xEF\xBF\xBD" "cd"},
        {"a\n\nb", "a\n\nb"},
        {"--", "\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Action::Detail::displayName(c.text), c.expected) << c.text;
    }
}

TEST(TextSolverTest, AMovedFromSolverStartsAgain) {
    TextSolver first = makeSolver();
    TextSolver second = std::move(first);
    EXPECT_EQ(second(Data::CDATA("{city}"), MediaType::UTF8), "Oslo");
    // A moved-from solver must be usable and empty: leftover tables or results would give Oslo.
    EXPECT_EQ(first(Data::CDATA("{city}"), MediaType::UTF8), "{city}"); // NOLINT(bugprone-use-after-move)
}

TEST(TextSolverTest, ACopyKeepsTheTablesAndResults) {
    TextSolver solver = makeSolver();
    EXPECT_EQ(solver(Data::CDATA("{city} {half}"), MediaType::UTF8), "Oslo 2.5");
    TextSolver copy = solver.copy();
    solver.setConstants(makeList({Data::ConstantString{.name = "city", .string = "Bergen"}}));
    // The same text was solved before with other constants, so after setConstants the old result
    // must not be used again, while the copy goes on giving it.
    EXPECT_EQ(solver(Data::CDATA("{city} {half}"), MediaType::UTF8), "Bergen {half}");
    EXPECT_EQ(copy(Data::CDATA("{city} {half}"), MediaType::UTF8), "Oslo 2.5");
    EXPECT_TRUE(copy.validate(Data::CDATA("{gap}"), MediaType::UTF8).has_value());
}

} // namespace
