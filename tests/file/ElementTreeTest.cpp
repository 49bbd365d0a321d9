// The element tree the reader keeps: children in order, content joined from
// all text below, ids and types, and elements of unknown names left out
// while their text still counts.

#include "TarvoCore/file/ElementTree.hpp"

#include "TarvoCore/file/KnownElementNames.hpp"

#include "FileTestSupport.hpp"

#include <gtest/gtest.h>

namespace {

using namespace TarvoTest::File;
namespace Tarvo = TarvoCore::Action::File::Tarvo;
namespace Names = TarvoCore::Action::File::Tarvo::KnownElementNames;

TEST(ElementTree, KeepsKnownElementsWithTheirContentIdsAndTypes) {
    ParsedElement parsed("<pageList id=\"1F\"><page xsi:type=\"Data.Page\">a<bogus>b<name>c</name></bogus>d"
                         "<name id=\"x\">e<![CDATA[<f>]]></name></page><page/></pageList>");
    const Tarvo::ElementTree tree = Tarvo::ElementTree::fromNode(parsed.element());
    EXPECT_EQ(tree.size(), 4u); // pageList, two pages, one name: bogus and what it holds are left out
    const Tarvo::Element root = tree.root();
    ASSERT_TRUE(root);
    EXPECT_EQ(root.name(), Names::find("pageList"));
    EXPECT_TRUE(root.hasID());
    EXPECT_EQ(root.id(), "1F");
    EXPECT_EQ(root.content(), "abcde<f>");
    const Tarvo::Element page = root.firstChild();
    ASSERT_TRUE(page);
    EXPECT_EQ(page.type(), "Data.Page");
    EXPECT_FALSE(page.hasID());
    const Tarvo::Element name = page.firstChild();
    ASSERT_TRUE(name);
    EXPECT_EQ(name.name(), Names::find("name"));
    EXPECT_EQ(name.id(), "x");
    EXPECT_EQ(name.content(), "e<f>");
    EXPECT_FALSE(name.nextSibling());
    const Tarvo::Element second = page.nextSibling();
    ASSERT_TRUE(second);
    EXPECT_FALSE(second.firstChild());
    EXPECT_EQ(second.content(), "");
    EXPECT_FALSE(second.nextSibling());
    std::size_t children = 0;
    for (const Tarvo::Element child : Tarvo::ElementRange(root)) {
        EXPECT_EQ(child.name(), Names::find("page"));
        ++children;
    }
    EXPECT_EQ(children, 2u);
}

TEST(ElementTree, HoldsNothingForNoElement) {
    const Tarvo::ElementTree tree = Tarvo::ElementTree::fromNode(nullptr);
    EXPECT_FALSE(tree.root());
    EXPECT_EQ(tree.size(), 0u);
    EXPECT_EQ(Tarvo::ElementRange(tree.root()).begin(), Tarvo::ElementRange(tree.root()).end());
}

} // namespace

namespace {

namespace Tarvo = TarvoCore::Action::File::Tarvo;
namespace Names = TarvoCore::Action::File::Tarvo::KnownElementNames;

// A cleared tree (the reader clears one per page) reuses its memory: filling
// it again holds no more, and what it holds is only the new elements.
TEST(ElementTree, AClearedTreeReusesItsMemory) {
    const std::uint16_t page = Names::find("page");
    const std::uint16_t name = Names::find("name");
    const auto fill = [&](Tarvo::ElementTree& tree, const char* text) {
        ASSERT_TRUE(tree.open(page));
        tree.setID("1");
        for (int i = 0; i < 40000; ++i) {
            ASSERT_TRUE(tree.open(name));
            ASSERT_TRUE(tree.text(text));
            tree.close();
        }
        tree.close();
    };
    Tarvo::ElementTree tree;
    fill(tree, "a");
    const std::size_t held = tree.heldBytes();
    for (int round = 0; round < 3; ++round) {
        tree.clear();
        EXPECT_FALSE(tree.root());
        fill(tree, "b");
        EXPECT_EQ(tree.heldBytes(), held);
    }
    EXPECT_EQ(tree.size(), 40001u);
    EXPECT_EQ(tree.root().id(), "1");
    EXPECT_EQ(tree.root().content().size(), 40000u);
    EXPECT_EQ(tree.root().firstChild().content(), "b");
    EXPECT_FALSE(tree.root().nextSibling());
}

} // namespace
