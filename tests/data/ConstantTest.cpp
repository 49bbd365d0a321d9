/*
 * Checks the six kinds of constant through their text form, their keys and their behavior in a
 * copied list. The text form shows the members and defaults of each kind, while the key functions
 * show that a copy keeps identity and a new constant gets a new one.
 */
#include "TarvoCore/data/Constant.hpp"

#include "TarvoCore/data/Array.hpp"

#include "ModelText.hpp"

#include <gtest/gtest.h>

#include <utility>

namespace {

using namespace TarvoCore::Data;
using TarvoCore::Foundation::Memory::ClonePtr;
using TarvoTest::makeAlternative;

TEST(ConstantTest, SixKindsWithTheirMembersAndDefaults) {
    const char* expected[] = {
        "ConstantUnit{name=\"\" scale=1 visibility=Public source=none}",
        "ConstantBool{name=\"\" value=false visibility=Public source=none}",
        "ConstantValue{name=\"\" value=0 min=none max=none steps=none visibility=Public source=none}",
        "ConstantVector{name=\"\" vector=(0, 0, 0) visibility=Public source=none}",
        "ConstantColor{name=\"\" color=rgba(0, 0, 0, 1) visibility=Public source=none}",
        "ConstantString{name=\"\" string=\"\" visibility=Public source=none}",
    };
    // Stops the test if the number of kinds changes, since the loop, the index sequence and the
    // expected texts all rely on six.
    ASSERT_EQ(std::variant_size_v<ConstantVariant>, 6u);
    for (std::size_t index = 0; index < 6; ++index) {
        // The index is a runtime value, so makeAlternative gets the index sequence to pick the
        // matching alternative. The expected texts must therefore follow the order of the
        // variant's alternatives.
        const auto constant = makeAlternative<ConstantVariant>(index, std::make_index_sequence<6>{});
        EXPECT_EQ(TarvoTest::modelText(constant), expected[index]);
    }
}

TEST(ConstantTest, ACopiedListKeepsItsKeysAndOwnsItsConstants) {
    Array<ClonePtr<ConstantVariant>> list;
    list.append(ConstantValue{.name = "gap", .value = 8.0, .min = 0.0, .max = 16.0, .steps = 4u});
    ConstantString text{.name = "title", .string = "Hello"};
    text.source = ConstantSource{.definition = "{product} icon"};
    list.append(text);
    const auto copy = list;
    EXPECT_EQ(keysOf(copy), keysOf(list));
    EXPECT_EQ(keysOf(copy).size(), 4u); // list, two constants, one source
    // Writing to the original after the copy shows that the copy holds a constant of its own: it
    // still reads 8 while the original reads 1.
    std::get<ConstantValue>(*list[0]).value = 1.0;
    EXPECT_EQ(std::get<ConstantValue>(*copy[0]).value, 8.0);
    EXPECT_EQ(nameOf(*copy[1]), "title");
    EXPECT_EQ(TarvoTest::modelText(*copy[0]),
              "ConstantValue{name=\"gap\" value=8 min=0 max=16 steps=4 visibility=Public source=none}");
    EXPECT_EQ(std::get<ConstantString>(*copy[1]).source->definition, "{product} icon");
}

TEST(ConstantTest, TheKeyOfAConstantIsItsKindsKey) {
    ConstantVariant constant = ConstantBool{};
    const Hash::Key before = keyOf(constant);
    EXPECT_EQ(before, std::get<ConstantBool>(constant).key);
    // Assigning another kind replaces the whole constant, key included, so a key read earlier no
    // longer identifies what the variant holds.
    constant = ConstantColor{};
    EXPECT_NE(keyOf(constant), before);
}

} // namespace
