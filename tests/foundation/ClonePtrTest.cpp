#include "TarvoCore/foundation/ClonePtr.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

using TarvoCore::Foundation::Memory::ClonePtr;

namespace {

struct Element {
    static inline int copies = 0;
    static inline int alive = 0;
    static inline bool throwOnCopy = false;

    std::string name;

    explicit Element(std::string n) : name(std::move(n)) { ++alive; }
    Element(const Element& other) : name(other.name) {
        if (throwOnCopy) {
            throw std::runtime_error("copy refused");
        }
        ++copies;
        ++alive;
    }
    Element& operator=(const Element&) = default;
    ~Element() { --alive; }
};

class ClonePtrTest : public ::testing::Test {
protected:
    void SetUp() override {
        Element::copies = 0;
        Element::alive = 0;
        Element::throwOnCopy = false;
    }
    void TearDown() override { EXPECT_EQ(Element::alive, 0); }
};

} // namespace

TEST_F(ClonePtrTest, CopyingAListCopiesEveryElement) {
    std::vector<ClonePtr<Element>> list;
    for (const char* name : {"a", "b", "c"}) {
        list.push_back(ClonePtr<Element>::make(name));
    }
    std::vector<ClonePtr<Element>> copy = list;
    EXPECT_EQ(Element::copies, 3);
    EXPECT_EQ(Element::alive, 6);
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_NE(copy[i].get(), list[i].get());
        EXPECT_EQ(copy[i]->name, list[i]->name);
    }
    copy[1]->name = "changed";
    EXPECT_EQ(list[1]->name, "b");
}

TEST_F(ClonePtrTest, AdoptsASharedElementWithoutCopying) {
    auto client = std::make_shared<Element>("shared");
    {
        std::vector<ClonePtr<Element>> list;
        list.emplace_back(client);
        EXPECT_EQ(Element::copies, 0);
        EXPECT_EQ(list[0].get(), client.get());
        list[0]->name = "written through the list";
        EXPECT_EQ(client->name, "written through the list");
    }
    // The list is gone; the client still holds the element, unchanged.
    EXPECT_EQ(client->name, "written through the list");
    EXPECT_EQ(Element::alive, 1);
}

TEST_F(ClonePtrTest, SharedElementSurvivesReplacementByAssignment) {
    ClonePtr<Element> slot = ClonePtr<Element>::make("old");
    std::shared_ptr<Element> client = slot.shared();
    const ClonePtr<Element> other = ClonePtr<Element>::make("new");
    slot = other;
    EXPECT_EQ(slot->name, "new");
    EXPECT_NE(slot.get(), other.get());
    EXPECT_EQ(client->name, "old");
    EXPECT_EQ(client.use_count(), 1);
}

TEST_F(ClonePtrTest, CopyAssigningEmptyReleasesTheElement) {
    ClonePtr<Element> slot = ClonePtr<Element>::make("x");
    const ClonePtr<Element> empty;
    slot = empty;
    EXPECT_FALSE(slot);
    EXPECT_TRUE(slot == nullptr);
    EXPECT_EQ(Element::alive, 0);

    const ClonePtr<Element> copyOfEmpty = empty;
    EXPECT_FALSE(copyOfEmpty);
}

TEST_F(ClonePtrTest, SelfAssignmentKeepsTheElement) {
    ClonePtr<Element> slot = ClonePtr<Element>::make("x");
    Element* before = slot.get();
    ClonePtr<Element>& alias = slot;
    slot = alias;
    EXPECT_EQ(slot.get(), before);
    EXPECT_EQ(Element::copies, 0);
}

TEST_F(ClonePtrTest, FailedCopyLeavesTheTargetUnchanged) {
    ClonePtr<Element> slot = ClonePtr<Element>::make("kept");
    Element* before = slot.get();
    const ClonePtr<Element> source = ClonePtr<Element>::make("source");
    Element::throwOnCopy = true;
    EXPECT_THROW(slot = source, std::runtime_error);
    Element::throwOnCopy = false;
    EXPECT_EQ(slot.get(), before);
    EXPECT_EQ(slot->name, "kept");
}

TEST_F(ClonePtrTest, MovingTransfersAndEmptiesTheSource) {
    ClonePtr<Element> source = ClonePtr<Element>::make("m");
    Element* element = source.get();
    ClonePtr<Element> moved = std::move(source);
    EXPECT_FALSE(source); // NOLINT(bugprone-use-after-move): the moved-from state is specified
    EXPECT_EQ(moved.get(), element);

    ClonePtr<Element> target = ClonePtr<Element>::make("t");
    target = std::move(moved);
    EXPECT_FALSE(moved); // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(target.get(), element);
    EXPECT_EQ(Element::copies, 0);
    EXPECT_EQ(Element::alive, 1);
}

TEST_F(ClonePtrTest, VariantElementCopiesTheHeldAlternative) {
    using Constant = std::variant<int, std::string>;
    ClonePtr<Constant> a = ClonePtr<Constant>::make(std::string("text"));
    ClonePtr<Constant> b = a;
    ASSERT_TRUE(std::holds_alternative<std::string>(*b));
    std::get<std::string>(*b) = "other";
    EXPECT_EQ(std::get<std::string>(*a), "text");
}

namespace {

// A tree whose nodes own their children through the pointer, as layers do.
struct Node {
    int value = 0;
    std::vector<ClonePtr<Node>> children;
};

} // namespace

TEST(ClonePtr, CopyingATreeCopiesEveryLevel) {
    Node root;
    root.children.push_back(ClonePtr<Node>::make(Node{1, {}}));
    root.children[0]->children.push_back(ClonePtr<Node>::make(Node{2, {}}));
    Node copy = root;
    ASSERT_EQ(copy.children.size(), 1U);
    ASSERT_EQ(copy.children[0]->children.size(), 1U);
    EXPECT_NE(copy.children[0]->children[0].get(), root.children[0]->children[0].get());
    copy.children[0]->children[0]->value = 20;
    EXPECT_EQ(root.children[0]->children[0]->value, 2);
}
