/*
 * Checks a formatter for fields that take either a number or an expression. isNumber makes the
 * choice: numbers go through the decimal formatter and gain or lose the suffix, while any other
 * text passes through unchanged in both directions.
 */
#include "Quenda/ExpressionFormatter.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using Quenda::ExpressionFormatter;
using Quenda::FormatterObject;

TEST(ExpressionFormatter, NumberTest) {
    struct Case {
        std::string text;
        bool number;
    };
    // The whole text must be a number, so surrounding spaces, a unit or a decimal comma rule it
    // out. The explicit lengths keep the zero bytes inside the strings, and the literals are split
    // because "\01" would be read as one octal escape.
    Case const cases[] = {
        {"12", true},     {"-1.5", true},  {"1e3", true},   {"0x10", true}, {"inf", true},  {"nan", true},
        {"+.5", true},    {"", false},     {" 12", false},  {"\t1", false}, {"12 ", false}, {"12 px", false},
        {"w * 2", false}, {"1,5", false},  {std::string("\0" "1", 2), false}, {std::string("1\0" "2", 3), false},
        {"\xFF", false},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(ExpressionFormatter::isNumber(c.text), c.number) << c.text;
    }
}

TEST(ExpressionFormatter, ConstructionDefaults) {
    ExpressionFormatter const f;
    EXPECT_TRUE(f.isLenient());
    EXPECT_EQ(f.formatterBehavior(), ExpressionFormatter::Behavior::Default);
    EXPECT_EQ(f.positiveSuffix(), "");
}

TEST(ExpressionFormatter, SuffixShownOnceAndCutForEditing) {
    ExpressionFormatter f;
    f.setPositiveSuffix(" px");
    EXPECT_EQ(f.stringForObjectValue(12.0), "12 px");
    EXPECT_EQ(f.editingStringForObjectValue(12.0), "12");
    // A text that is a number has no base text: it is shown with the suffix
    // and has no editing text.
    EXPECT_EQ(f.stringForObjectValue(std::string("12")), "12 px");
    EXPECT_EQ(f.editingStringForObjectValue(std::string("12")), std::nullopt);
    // An empty object has no text at all, which differs from an empty string.
    EXPECT_EQ(f.stringForObjectValue(std::monostate{}), std::nullopt);
}

TEST(ExpressionFormatter, TenBehaviourLeavesTheSuffixToTheBase) {
    ExpressionFormatter f;
    f.setPositiveSuffix(" px");
    // In this behaviour the class neither adds the suffix to a text nor cuts it off a number for
    // editing.
    f.setFormatterBehavior(ExpressionFormatter::Behavior::Behavior10_0);
    EXPECT_EQ(f.stringForObjectValue(std::string("12")), "12");
    EXPECT_EQ(f.editingStringForObjectValue(12.0), "12 px");
}

TEST(ExpressionFormatter, ExpressionsPassThrough) {
    ExpressionFormatter f;
    f.setPositiveSuffix(" px");
    // "12 px" is not a number because of its unit, so the suffix is neither added again nor
    // removed.
    for (char const* text : {"w * 2", "12 px", " 12", "", "$width"}) {
        EXPECT_EQ(f.stringForObjectValue(std::string(text)), text);
        EXPECT_EQ(f.editingStringForObjectValue(std::string(text)), text);
        FormatterObject object;
        // The error pointer may be null when the caller does not want a message.
        EXPECT_TRUE(f.getObjectValue(object, text, nullptr));
        EXPECT_EQ(object, FormatterObject(std::string(text)));
    }
    FormatterObject object;
    // Text that is not valid UTF-8 must come back byte for byte.
    std::string const bad = "a\xFF";
    EXPECT_TRUE(f.getObjectValue(object, bad, nullptr));
    EXPECT_EQ(object, FormatterObject(bad));
}

TEST(ExpressionFormatter, NumbersGoToTheDecimalFormatter) {
    ExpressionFormatter const f;
    FormatterObject object;
    EXPECT_TRUE(f.getObjectValue(object, "12.5", nullptr));
    EXPECT_EQ(object, FormatterObject(12.5));
    EXPECT_TRUE(f.getObjectValue(object, "1e3", nullptr));
    EXPECT_EQ(object, FormatterObject(1000.0));
    // The decimal formatter does not read hexadecimal: its failure is the result.
    object = std::monostate{};
    std::string error;
    EXPECT_FALSE(f.getObjectValue(object, "0x10", &error));
    EXPECT_EQ(error, "Invalid number");
    // isNumber accepts "0x10", so the text is not kept as an expression when reading it fails, and
    // the object stays empty.
    EXPECT_EQ(object, FormatterObject(std::monostate{}));
}

} // namespace
