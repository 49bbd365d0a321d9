// The folded form of constant names and the name scans of equations and
// braced texts.

#include "TarvoCore/data/ConstantNames.hpp"

#include "TarvoCore/data/ConstantAccess.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace ConstantNames = TarvoCore::Action::ConstantNames;

TEST(ConstantNames, FoldsOnlyAsciiCapitals) {
    struct Case {
        const char* name;
        const char* folded;
    };
    const Case cases[] = {
        {"Width", "width"},
        {"WIDTH", "width"},
        {"Corner Radius", "corner radius"},
        {"", ""},
        {"Layer_2.X", "layer_2.x"},
        {"\xC3\x89tat Z", "\xC3\x89tat z"},  // the two bytes of É stay
        {"\xC4\xB0I", "\xC4\xB0i"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConstantNames::folded(c.name), c.folded) << c.name;
    }
}

std::vector<std::string> equationNames(std::string_view text) {
    std::vector<std::string> names;
    // The scan reports an offset and a length into the text, so the names are cut out here and
    // copied into strings of their own.
    ConstantNames::forEachEquationName(
        text, [&](std::size_t at, std::size_t length) { names.emplace_back(text.substr(at, length)); });
    return names;
}

TEST(ConstantNames, ScansTheNamesOfEquations) {
    struct Case {
        const char* text;
        std::vector<std::string> names;
    };
    // An e belongs to a number only if exponent digits follow: 1e5 is skipped whole, but 3e+
    // yields e. A dot joins name parts, even before a digit as in a.5, and is dropped at the end
    // of b. Quoted text is skipped, and an unclosed quote hides the rest.
    const Case cases[] = {
        {"2*'w' + h.x", {"h.x"}},
        {"1e5+e", {"e"}},
        {"3e+", {"e"}},
        {"2e3 + e", {"e"}},
        {"2e", {"e"}},
        {"1.5e-3x", {"x"}},
        {"a.b + a.5 + b.", {"a.b", "a.5", "b"}},
        {"'open", {}},
        {"_x1*Y", {"_x1", "Y"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(equationNames(c.text), c.names) << c.text;
    }
}

TEST(ConstantNames, ScansBracedNamesFromJustAfterEachOpening) {
    std::vector<std::string> names;
    const std::string_view text = "{a{b} { c }{";
    ConstantNames::forEachBracedName(
        text, [&](std::size_t at, std::size_t length) { names.emplace_back(text.substr(at, length)); });
    // The opening at 0 runs to the first closing brace and gives a{b, and the one at 2 gives b
    // from the same closing brace. Blanks stay in " c ", and the last opening has no closing brace
    // and gives nothing.
    EXPECT_EQ(names, (std::vector<std::string>{"a{b", "b", " c "}));
}

TEST(ConstantNames, EquationOfADefinition) {
    namespace Detail = TarvoCore::Graphics::Document::Detail;
    struct Case {
        const char* definition;
        const char* equation;
    };
    const Case cases[] = {
        {"  :=  w * 2 \n", "w * 2"}, {"w*2", "w*2"}, {":=", ""}, {" \t ", ""}, {":= := 3", ":= 3"}, {":", ":"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Detail::equationOf(c.definition), c.equation) << c.definition;
    }
}

} // namespace
