// The name search without regard to capital and small letters, and the test
// whether a node's JSON refers to a constant.

#include "TarvoCLI/mcp/NodeSearch.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace TarvoCLI::MCP;
using TarvoCLI::JSON::JSONValue;

// The part may stand anywhere in the name, and capital and small letters are equal beyond ASCII as
// well. Accents are not dropped, so "ete" is not in "été". An empty part is in every name, the
// empty one included.
TEST(NodeSearch, NamePartsIgnoreCapitalAndSmallLetters) {
    struct Case {
        const char* part;
        const char* name;
        bool found;
    };
    // The row with "[" shows that the part is taken as plain text: as a regular expression a lone
    // bracket would be malformed.
    const Case cases[] = {
        {"logo", "Logo", true},
        {"logo", "MainLogo", true},
        {"logo", "logotype", true},
        {"LOGO", "main logo", true},
        {"logo", "lgo", false},
        {"logo", "", false},
        {"[", "a[b", true},
        {"title", "Title", true},
        {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89 2", true},  // été in ÉTÉ 2
        {"ete", "\xC3\xA9t\xC3\xA9", false},                   // accents count
        {"", "anything", true},
        {"", "", true},
    };
    for (const Case& c : cases) {
        NameSearch search(c.part);
        EXPECT_EQ(search.isIn(c.name), c.found) << c.part << " in " << c.name;
    }
}

// The key a string stands under decides how it is read. Under "text" only {margin} counts, under
// "definition" the name counts without ":=", and elsewhere the string must be "constant:" with the
// whole name, or an equation that begins with ":=". Strings under "name", "id" and "type" are
// passed over, and so is all that is in "layers" and "targets".
TEST(NodeSearch, ReferencesConstantByColourTextDefinitionAndEquation) {
    struct Case {
        const char* json;
        const char* name;
        bool found;
    };
    // In an equation the name must stand alone: "margins", "top_margin", "a.margin" and "margin.x"
    // are other names, while the dot at the end of "margin." belongs to no further name. The name
    // a+b has to be matched literally, since as a pattern it would mean one or more a and then b,
    // and would not find "a+b * 2".
    const Case cases[] = {
        {R"({"topLeftRadius":":=margin * 2"})", "margin", true},
        {R"j({"x":":=(margin)"})j", "margin", true},
        {R"({"x":":=margins"})", "margin", false},
        {R"({"x":":=top_margin"})", "margin", false},
        {R"({"x":":=a.margin"})", "margin", false},
        {R"({"x":":=margin.x"})", "margin", false},
        {R"({"x":":=margin."})", "margin", true},
        {R"({"x":"margin * 2"})", "margin", false},  // no equation without ":="
        {R"({"fill":"constant:margin"})", "margin", true},
        {R"({"fill":"constant:margins"})", "margin", false},
        {R"({"text":"Width {margin}"})", "margin", true},
        {R"({"text":"Width margin"})", "margin", false},
        {R"({"text":":=margin"})", "margin", false},
        {R"({"name":":=margin"})", "margin", false},
        {R"({"id":"constant:margin","type":"{margin}"})", "margin", false},
        {R"({"layers":[{"x":":=margin"}],"targets":[":=margin"]})", "margin", false},
        {R"({"stops":[{"offset":":=margin / 2"}]})", "margin", true},
        {R"({"x":[[":=1"],[":=margin"]]})", "margin", true},
        {R"({"x":":=a+b * 2"})", "a+b", true},
        {R"({"x":":=a+bc"})", "a+b", false},
        {R"({"definition":"  Margin\t"})", "margin", true},
        {R"({"definition":"  Margin\t"})", "marg", false},
        {R"({"definition":"2 * margin"})", "margin", true},
        {R"({"definition":"{margin} px"})", "margin", true},
        {R"({"value":8,"on":true,"none":null})", "margin", false},
    };
    for (const Case& c : cases) {
        const auto json = JSONValue::fromText(c.json);
        ASSERT_TRUE(json) << c.json;
        // The expression is built from the name before the walk and passed by pointer, so one
        // expression serves all strings of the JSON.
        auto expression = constantUseExpression(c.name);
        ASSERT_TRUE(expression) << c.name;
        EXPECT_EQ(referencesConstant(*json, std::nullopt, c.name, &*expression), c.found) << c.json;
    }
}

// The second argument is the key the top value stands under. The same string ":=margin" is a use
// without a key and none under "text", so a caller that passes a member's value has to pass its
// key too.
TEST(NodeSearch, TheKeyOfTheTopValueDecidesItsTest) {
    auto expression = constantUseExpression("margin");
    ASSERT_TRUE(expression);
    const JSONValue equation(":=margin");
    EXPECT_TRUE(referencesConstant(equation, std::nullopt, "margin", &*expression));
    EXPECT_FALSE(referencesConstant(equation, std::string("text"), "margin", &*expression));
    EXPECT_TRUE(referencesConstant(JSONValue("{margin}"), std::string("text"), "margin", &*expression));
    // Without an expression the equation part is left out.
    EXPECT_FALSE(referencesConstant(equation, std::nullopt, "margin", nullptr));
    // The "constant:" form is compared without the expression, so it is found even when the
    // pointer is null.
    EXPECT_TRUE(referencesConstant(JSONValue("constant:margin"), std::nullopt, "margin", nullptr));
}

// With 100,000 arrays inside each other, a walk that called itself for each level would be likely
// to run out of stack.
TEST(NodeSearch, DeeplyNestedJSONIsWalkedWithoutRecursion) {
    JSONValue value(":=margin");
    for (int level = 0; level < 100'000; ++level) {
        TarvoCLI::JSON::JSONArray items;
        // Moved, not copied: a copy would duplicate the whole nest built so far at each level.
        items.push_back(std::move(value));
        value = JSONValue(std::move(items));
    }
    auto expression = constantUseExpression("margin");
    ASSERT_TRUE(expression);
    EXPECT_TRUE(referencesConstant(value, std::nullopt, "margin", &*expression));
    // The value's own teardown is recursive: take it apart from the top.
    while (auto* items = value.arrayValue()) {
        // The innermost value is a string, for which arrayValue gives null, and that ends the
        // loop. This check keeps front() from being called on an empty array.
        if (items->empty()) break;
        // The inner value is moved out first, because assigning to value destroys the array that
        // holds it. Each round thus frees one level only.
        JSONValue inner = std::move(items->front());
        value = std::move(inner);
    }
}

} // namespace
