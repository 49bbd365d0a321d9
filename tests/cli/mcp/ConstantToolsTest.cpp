// set_constants and delete_constants on a session put into the store: the
// name rules as a table of refusals, updates in place, kind changes, and
// the users that a deleted name leaves.

#include "WritingFixture.hpp"

#include <gtest/gtest.h>

namespace {

using TarvoTest::Call;
using ConstantTools = TarvoTest::WritingFixture;

// Starts with a space because the refused name stands right before it. Each use wraps it in
// std::string, since two character pointers can't be joined with a plus sign.
constexpr const char* invalidName =
    " is not a valid name. A name starts with a letter and has only the letters A to Z, digits, underscores, and dots "
    "between them";

// A refusal names the item by its index from zero, and the first rows show the name exactly as it
// was given, so that the caller can find it.
TEST_F(ConstantTools, SetRefusals)
{
    // Puts the name into a call that is otherwise valid, so that the name alone can be the reason
    // for the refusal.
    const auto value = [](const std::string& name) {
        return R"({"doc":"doc1","constants":[{"type":"valueConstant","name":")" + name + R"(","value":1}]})";
    };
    // Names are compared without regard to case, with the built-in names, with the document's
    // constants and with earlier items of the same call: gap is new in item 0, so GAP in item 1
    // already collides with it. The exact spelling margin would be an update and no error. An item
    // that is not an object, like "x", is reported in the same way as one without a name.
    expectRefusals(
        "set_constants",
        {
            {value("PI"), "invalidArguments: constants[0]: PI matches the built-in name pi. Equations ignore case, so "
                          "choose a different name"},
            {value("Width"), "invalidArguments: constants[0]: Width matches the built-in name width. Equations ignore "
                             "case, so choose a different name"},
            {value("2col"), "invalidArguments: constants[0]: 2col" + std::string(invalidName)},
            {value("a..b"), "invalidArguments: constants[0]: a..b" + std::string(invalidName)},
            {value("a."), "invalidArguments: constants[0]: a." + std::string(invalidName)},
            {value("_a"), "invalidArguments: constants[0]: _a" + std::string(invalidName)},
            {value("Margin"), "invalidArguments: constants[0]: Margin matches the constant margin. Equations ignore "
                              "case, so give margin to change that constant, or choose a different name"},
            {R"({"doc":"doc1","constants":[{"type":"valueConstant","name":"gap","value":1},)"
             R"({"type":"valueConstant","name":"GAP","value":2}]})",
             "invalidArguments: constants[1]: GAP matches the constant gap. Equations ignore case, so give gap to "
             "change that constant, or choose a different name"},
            {R"({"doc":"doc1","constants":[{"type":"valueConstant","value":1}]})",
             "invalidArguments: constants[0] needs a name"},
            {R"({"doc":"doc1","constants":[{"type":"valueConstant","name":"ok","value":1},"x"]})",
             "invalidArguments: constants[1] needs a name"},
            {value(""), "invalidArguments: constants[0] needs a name"},
            {R"({"doc":"doc1","constants":[]})", "invalidArguments: The parameter constants needs one item or more"},
            {R"({"doc":"doc1","constants":[{"type":"valueConstant","name":"margin","value":"x"}]})",
             "invalidNode: constants[0].value: Expected a number"},
            {R"({"doc":"doc1","constants":[{"type":"nothing","name":"fresh"}]})",
             "invalidNode: constants[0].type: Unknown type \"nothing\". Allowed values: unitConstant, boolConstant, "
             "valueConstant, stringConstant, vectorConstant, colorConstant"},
        });
}

// Covers new names, a change of value and a change of kind, and reads the list back each time to
// check the order.
TEST_F(ConstantTools, SetInsertsAppendsAndUpdatesInPlace)
{
    // The item for margin has no type, which is accepted because the constant exists already.
    // Constants are reported by name in inserted and updated, while ids stays empty.
    EXPECT_EQ(call("set_constants",
                   R"({"doc":"doc1","constants":[{"type":"valueConstant","name":"padding.left","value":4},)"
                   R"({"name":"margin","value":12},{"type":"valueConstant","name":"a.b_2","value":2}]})"),
              R"({"doc":"doc1","dirty":true,"ids":[],"inserted":["padding.left","a.b_2"],"updated":["margin"]})");
    // margin keeps the first place although it was the second item of the call. The two new names
    // follow in the order they were given.
    EXPECT_EQ(call("get_outline", R"({"doc":"doc1","section":"constants"})"),
              R"({"size":{"width":64,"height":32},"constants":[{"type":"valueConstant","name":"margin","value":12},)"
              R"({"type":"valueConstant","name":"padding.left","value":4},)"
              R"({"type":"valueConstant","name":"a.b_2","value":2}]})");
    // Another kind replaces the constant at its place.
    EXPECT_EQ(call("set_constants",
                   R"({"doc":"doc1","constants":[{"type":"stringConstant","name":"margin","string":"wide"}]})"),
              R"({"doc":"doc1","dirty":true,"ids":[],"inserted":[],"updated":["margin"]})");
    // The constant is still first and has only the members of its new kind; the number 12 is gone.
    EXPECT_EQ(call("get_outline", R"({"doc":"doc1","section":"constants"})"),
              R"({"size":{"width":64,"height":32},"constants":[{"type":"stringConstant","name":"margin","string":"wide"},)"
              R"({"type":"valueConstant","name":"padding.left","value":4},)"
              R"({"type":"valueConstant","name":"a.b_2","value":2}]})");
}

// An update of the same kind is laid over the stored constant instead of replacing it.
TEST_F(ConstantTools, AnUpdateKeepsTheMembersItDoesNotName)
{
    ASSERT_EQ(call("set_constants", R"({"doc":"doc1","constants":[{"type":"valueConstant","name":"range","value":1,)"
                                    R"("min":0,"max":10}]})"),
              R"({"doc":"doc1","dirty":true,"ids":[],"inserted":["range"],"updated":[]})");
    // Names only value, so min and max have to come from the constant that is there.
    EXPECT_EQ(call("set_constants", R"({"doc":"doc1","constants":[{"type":"valueConstant","name":"range","value":5}]})"),
              R"({"doc":"doc1","dirty":true,"ids":[],"inserted":[],"updated":["range"]})");
    // The value went from 1 to 5, and the limits 0 and 10 are unchanged.
    EXPECT_EQ(call("get_outline", R"({"doc":"doc1","section":"constants"})"),
              R"({"size":{"width":64,"height":32},"constants":[{"type":"valueConstant","name":"margin","value":8},)"
              R"({"type":"valueConstant","name":"range","value":5,"min":0,"max":10}]})");
}

// A constant set by one call can be read by an equation in the next one.
TEST_F(ConstantTools, EquationsSeeTheNewConstants)
{
    EXPECT_EQ(call("set_constants", R"({"doc":"doc1","constants":[{"type":"valueConstant","name":"gap","value":3},)"
                                    R"({"type":"colorConstant","name":"brand","color":"#FF8000FF"}]})"),
              R"({"doc":"doc1","dirty":true,"ids":[],"inserted":["gap","brand"],"updated":[]})");
    // The equation reads gap, which the document didn't have before the call above. The check is
    // that the update is accepted, not which radius results.
    EXPECT_EQ(call("update_nodes", R"({"doc":"doc1","updates":[{"id":"B3","patch":{"topLeftRadius":":=gap * 2"}}]})"),
              R"({"doc":"doc1","dirty":true,"ids":["B3"]})");
}

TEST_F(ConstantTools, DeleteListsTheUsersOfEachName)
{
    // The names overlap on purpose: gap is the start of gap2 and the end of margin.gap, and margin
    // is the start of margin.gap. A search for users by plain text would mix them up.
    ASSERT_EQ(call("set_constants", R"({"doc":"doc1","constants":[{"type":"valueConstant","name":"gap","value":3},)"
                                    R"({"type":"valueConstant","name":"gap2","value":3},)"
                                    R"({"type":"valueConstant","name":"margin.gap","value":3}]})"),
              R"({"doc":"doc1","dirty":true,"ids":[],"inserted":["gap","gap2","margin.gap"],"updated":[]})");
    // B3 reads only the two longer names, and B5 is the only node that reads gap itself.
    ASSERT_EQ(call("update_nodes", R"({"doc":"doc1","updates":[{"id":"B3","patch":{"topLeftRadius":":=gap2 + margin.gap"}},)"
                                   R"({"id":"B5","patch":{"topLeftRadius":":=gap * 2"}}]})"),
              R"({"doc":"doc1","dirty":true,"ids":["B3","B5"]})");
    // Both calls start with gap, which exists, and fail at the second item. The name must still be
    // there afterwards, because the next call deletes it and expects to find it.
    expectRefusalsAfterWrites("delete_constants",
                              {{R"({"doc":"doc1","names":["gap","nope"]})",
                                "unknownNode: No constant has the name nope. The constants: margin, gap, gap2, margin.gap"},
                               {R"({"doc":"doc1","names":["gap",1]})", "invalidArguments: Each item of names is a string"}});
    // A constant in use is deleted all the same, and the answer tells which nodes still name it.
    // B5 is listed for gap, but B3 is not; margin has an empty list although B3 reads margin.gap.
    EXPECT_EQ(call("delete_constants", R"({"doc":"doc1","names":["gap","margin"]})"),
              R"({"doc":"doc1","dirty":true,"ids":[],"deleted":["gap","margin"],"users":{)"
              R"("gap":[{"type":"rectangleShape","id":"B5","name":"","indexPath":[0,2]}],)"
              R"("margin":[]}})");
    // The constants with the longer names survive, so deletion goes by the whole name as well.
    EXPECT_EQ(call("get_outline", R"({"doc":"doc1","section":"constants"})"),
              R"({"size":{"width":64,"height":32},"constants":[{"type":"valueConstant","name":"gap2","value":3},)"
              R"({"type":"valueConstant","name":"margin.gap","value":3}]})");
}

} // namespace
