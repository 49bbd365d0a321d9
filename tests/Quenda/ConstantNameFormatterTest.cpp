/*
 * Exercises a formatter for constant names in its three roles: adding a prefix for display,
 * removing it for editing, and accepting or refusing typed text. Objects that are not strings give
 * no text, and refused text leaves the caller's values untouched.
 */
#include "Quenda/ConstantNameFormatter.hpp"

#include <gtest/gtest.h>

namespace {

using Quenda::ConstantNameFormatter;
using Quenda::FormatterObject;

constexpr char const* message = "Constant names must only contain A-Z, a-z, 0-9 and the characters _ and $";

// The prefix is added just when it is missing, so $abc is not doubled and an empty name shows as a
// bare $.
TEST(ConstantNameFormatter, DisplayText) {
    ConstantNameFormatter const f;
    EXPECT_EQ(f.requiredPrefix, "$");
    EXPECT_EQ(f.stringForObjectValue(std::string("abc")), "$abc");
    EXPECT_EQ(f.stringForObjectValue(std::string("$abc")), "$abc");
    EXPECT_EQ(f.stringForObjectValue(std::string("")), "$");
    EXPECT_EQ(f.stringForObjectValue(2.0), std::nullopt);
    EXPECT_EQ(f.stringForObjectValue(std::monostate{}), std::nullopt);
}

TEST(ConstantNameFormatter, EditingText) {
    ConstantNameFormatter const f;
    EXPECT_EQ(f.editingStringForObjectValue(std::string("$abc")), "abc");
    // Everything up to and including the prefix goes, even when the prefix is not at the start:
    // a$b becomes b.
    EXPECT_EQ(f.editingStringForObjectValue(std::string("a$b")), "b");
    EXPECT_EQ(f.editingStringForObjectValue(std::string("abc")), "abc");
    EXPECT_EQ(f.editingStringForObjectValue(1.0), std::nullopt);
    ConstantNameFormatter g;
    g.requiredPrefix = "k";
    // The search ignores letter case.
    EXPECT_EQ(g.editingStringForObjectValue(std::string("Kwidth")), "width");
}

TEST(ConstantNameFormatter, ObjectForText) {
    struct Case {
        char const* text;
        bool accepted;
    };
    // Accented and non-Latin letters, a combining mark, a hyphen, a dot and the empty text pass.
    // Spaces, tabs and plus signs fail, as do bytes that are not valid UTF-8, such as a lone \xFF
    // or a cut-off \xC3.
    Case const cases[] = {
        {"abc", true}, {"$width_2", true}, {"é-1.x", true}, {"", true}, {"名前", true}, {"a\xCC\x81", true},
        {"a b", false}, {"a+b", false}, {"a\tb", false}, {"a\xFF", false}, {"\xC3", false},
    };
    ConstantNameFormatter const f;
    for (auto const& c : cases) {
        // Starting from 7.0 makes it visible that a refusal does not write to the object.
        FormatterObject object = 7.0;
        std::string error;
        bool const ok = f.getObjectValue(object, c.text, &error);
        EXPECT_EQ(ok, c.accepted) << c.text;
        if (c.accepted) {
            // Accepted text is stored as typed: abc stays abc, without the prefix that display
            // would add.
            EXPECT_EQ(object, FormatterObject(std::string(c.text)));
            EXPECT_EQ(error, "");
        } else {
            EXPECT_EQ(object, FormatterObject(7.0));
            EXPECT_EQ(error, message);
        }
    }
    FormatterObject object;
    // The error pointer may be null, and the text is still refused.
    EXPECT_FALSE(f.getObjectValue(object, "a b", nullptr));
}

TEST(ConstantNameFormatter, PartialText) {
    ConstantNameFormatter const f;
    std::string editing = "old";
    std::string error;
    EXPECT_TRUE(f.isPartialStringValid("$ab", &editing, &error));
    EXPECT_EQ(editing, "$ab");
    // Resetting to old separates the two outcomes: accepted text replaces the editing string,
    // refused text leaves it alone.
    editing = "old";
    EXPECT_FALSE(f.isPartialStringValid("ab ", &editing, &error));
    EXPECT_EQ(editing, "old");
    EXPECT_EQ(error, message);
    EXPECT_TRUE(f.isPartialStringValid("", nullptr, nullptr));
}

} // namespace
