/*
 * Tests the in-memory model of an open collection: numbering, lookup, insertion, removal,
 * renaming, undo and relative locations. The editing tests change a plain copy of the session's
 * items through static functions, then compare the tree as the compact text that shape makes. Only
 * commit and undo change a session itself, so the undo test is the one whose session is not const.
 * A refused edit must leave the copy as it was, and toolFailure gives the failure as text to
 * compare.
 */
#include "TarvoCLI/mcp/CollectionSession.hpp"

#include "../collection/CollectionItems.hpp"
#include "ToolFailure.hpp"

#include <gtest/gtest.h>

namespace {

constexpr auto document = TarvoTest::documentItem;

using namespace TarvoCLI::MCP;
using namespace TarvoCLI::Collection;

[[nodiscard]] CollectionItem group(std::string name, std::vector<CollectionItem> items)
{
    return TarvoTest::groupItem(std::move(name), false, std::move(items));
}

// The tree as text: ids, with a group's items in brackets.
[[nodiscard]] std::string shape(const CollectionNodes& nodes)
{
    std::string text;
    for (const CollectionNode& node : nodes) {
        if (!text.empty()) text += ' ';
        text += node.id;
        // An empty group still gets its brackets, as in i4[], which keeps it apart from a
        // document.
        if (!node.isDocument()) text += "[" + shape(node.children) + "]";
    }
    return text;
}

// The caller chooses the id, so a test can insert a mark such as n that no numbered item has.
[[nodiscard]] CollectionNode newDocument(std::string id)
{
    return CollectionNode{std::move(id), CollectionNode::Document{"n.tarvo"}, {}};
}

using TarvoTest::toolFailure;

// i1[i2 i3] i4 i5[i6[i7] i8 i9] i10
[[nodiscard]] CollectionFile sample()
{
    // A group takes its number before its items do: B is i5, C inside it is i6, and g.tarvo comes
    // last as i10.
    return CollectionFile{{group("A", {document("a.tarvo"), document("b.tarvo")}), document("c.tarvo"),
                           group("B", {group("C", {document("d.tarvo")}), document("e.tarvo"), document("f.tarvo")}),
                           document("g.tarvo")}};
}

TEST(CollectionSession, ItemsAreNumberedDepthFirst) {
    const CollectionSession session("col1", "/nowhere/c.tarvocollection",
                                    CollectionFile{{group("G", {document("x.tarvo"), document("y.tarvo")}),
                                                    document("z.tarvo")}});
    EXPECT_EQ(shape(session.items), "i1[i2 i3] i4");
    EXPECT_EQ(session.lastID, 4);
    EXPECT_EQ(CollectionSession::itemID(session.lastID + 1), "i5");
    // A session that was just built has nothing to save and nothing to undo.
    EXPECT_FALSE(session.isDirty);
    EXPECT_FALSE(session.stamp);
    EXPECT_FALSE(session.undoCopy);
    // Going back to file items drops the ids and must give the loaded tree unchanged.
    EXPECT_EQ(CollectionSession::fileItems(session.items),
              (CollectionFile{{group("G", {document("x.tarvo"), document("y.tarvo")}), document("z.tarvo")}}.items));
    EXPECT_EQ(CollectionSession::documentNodes(session.items),
              (std::vector<std::pair<std::string, std::string>>{{"i2", "x.tarvo"}, {"i3", "y.tarvo"}, {"i4", "z.tarvo"}}));
}

TEST(CollectionSession, LooksItemsUp) {
    const CollectionSession session("col1", "/c.tarvocollection", sample());
    EXPECT_EQ(shape(session.items), "i1[i2 i3] i4 i5[i6[i7] i8 i9] i10");
    // Positions count from zero at each level: the third root item is i5, its first item is i6,
    // and the first item of that is i7.
    EXPECT_EQ(CollectionSession::indexPath(session.items, "i7"), (CollectionIndexPath{2, 0, 0}));
    // An absent id is a plain empty result here, while node below fails with a message.
    EXPECT_EQ(CollectionSession::indexPath(session.items, "i11"), std::nullopt);
    EXPECT_EQ(CollectionSession::node(session.items, "i8").id, "i8");
    EXPECT_EQ(toolFailure([&] { (void)CollectionSession::node(session.items, "i11"); }),
              "unknownNode: No item has the id i11. Use get_collection to get ids");
    EXPECT_EQ(CollectionSession::subtreeIDs(session.items, "i5"),
              (std::vector<std::string>{"i5", "i6", "i7", "i8", "i9"}));
    EXPECT_EQ(CollectionSession::allNodes(session.items).size(), 10U);
}

TEST(CollectionSession, InsertsAtClampedPositions) {
    const CollectionSession session("col1", "/c.tarvocollection", sample());
    const struct {
        // No parent means the root, and no position means the end. A position out of range is
        // clamped, so -1 acts as 0 and 99 as the end, while 1 in i5 lands between i6 and i8.
        std::optional<std::string> parent;
        std::optional<std::int64_t> position;
        const char* shape;
    } cases[]{
        {std::nullopt, -1, "n i1[i2 i3] i4 i5[i6[i7] i8 i9] i10"},
        {std::nullopt, 99, "i1[i2 i3] i4 i5[i6[i7] i8 i9] i10 n"},
        {std::nullopt, std::nullopt, "i1[i2 i3] i4 i5[i6[i7] i8 i9] i10 n"},
        {"i5", 1, "i1[i2 i3] i4 i5[i6[i7] n i8 i9] i10"},
        {"i6", 0, "i1[i2 i3] i4 i5[i6[n i7] i8 i9] i10"},
    };
    for (const auto& item : cases) {
        CollectionNodes copy = session.items;
        CollectionSession::insert(copy, {newDocument("n")}, item.parent, item.position);
        EXPECT_EQ(shape(copy), item.shape);
    }
    CollectionNodes copy = session.items;
    EXPECT_EQ(toolFailure([&] { CollectionSession::insert(copy, {newDocument("n")}, "i4", std::nullopt); }),
              "invalidParent: i4 is a document. Only a group or the root can hold items");
    // The parent is checked even when there is nothing to insert.
    EXPECT_EQ(toolFailure([&] { CollectionSession::insert(copy, {}, "i40", std::nullopt); }),
              "unknownNode: No item has the id i40. Use get_collection to get ids");
    EXPECT_EQ(copy, session.items);
}

TEST(CollectionSession, TakesItemsOutOnce) {
    const CollectionSession session("col1", "/c.tarvocollection", sample());
    const struct {
        // Items come back in the order of the ids, repeats included, and each with its whole
        // subtree: in the last row i5 still holds i7, although i7 is asked for first. Positions
        // shift during removal, as taking [2, 0] first would move the item at [2, 2] to [2, 1], so
        // the result must not depend on the order of the ids.
        std::vector<std::string> ids;
        const char* taken;
        const char* left;
    } cases[]{
        // A group and one of its documents: the group leaves once, both are returned.
        {{"i1", "i2"}, "i1[i2 i3] i2", "i4 i5[i6[i7] i8 i9] i10"},
        // The items at [2, 0], [2, 2] and [3].
        {{"i6", "i9", "i10"}, "i6[i7] i9 i10", "i1[i2 i3] i4 i5[i8]"},
        {{"i10", "i6", "i9"}, "i10 i6[i7] i9", "i1[i2 i3] i4 i5[i8]"},
        {{"i3", "i3"}, "i3 i3", "i1[i2] i4 i5[i6[i7] i8 i9] i10"},
        {{"i7", "i5", "i2", "i4"}, "i7 i5[i6[i7] i8 i9] i2 i4", "i1[i3] i10"},
    };
    for (const auto& item : cases) {
        CollectionNodes copy = session.items;
        EXPECT_EQ(shape(CollectionSession::takeItems(copy, item.ids)), item.taken);
        EXPECT_EQ(shape(copy), item.left);
    }
    // Three good ids stand before the unknown one, so a removal that took items out before it had
    // checked every id would show up as a changed copy.
    CollectionNodes copy = session.items;
    EXPECT_EQ(toolFailure([&] { (void)CollectionSession::takeItems(copy, {"i1", "i2", "i3", "i99"}); }),
              "unknownNode: No item has the id i99. Use get_collection to get ids");
    EXPECT_EQ(copy, session.items);
}

TEST(CollectionSession, RenamesGroupsOnly) {
    const CollectionSession session("col1", "/c.tarvocollection", sample());
    CollectionNodes copy = session.items;
    CollectionSession::renameGroup(copy, "i6", "New");
    const CollectionNode& renamed = CollectionSession::node(copy, "i6");
    // Only the name differs: the false flag set by the group helper and the items below stay.
    EXPECT_EQ(std::get<CollectionNode::Group>(renamed.content), (CollectionNode::Group{"New", false}));
    EXPECT_EQ(shape(renamed.children), "i7");
    EXPECT_EQ(toolFailure([&] { CollectionSession::renameGroup(copy, "i7", "x"); }),
              "invalidParent: i7 is a document. Only a group has a name");
    EXPECT_EQ(toolFailure([&] { CollectionSession::renameGroup(copy, "i0", "x"); }),
              "unknownNode: No item has the id i0. Use get_collection to get ids");
}

TEST(CollectionSession, OneUndoStepKeepsTheIDCounter) {
    CollectionSession session("col1", "/c.tarvocollection", sample());
    CollectionNodes copy = session.items;
    CollectionSession::insert(copy, {newDocument(CollectionSession::itemID(session.lastID + 1))}, std::nullopt,
                              std::nullopt);
    // The second argument becomes lastID, here 11, the number of the item just added.
    session.commit(std::move(copy), session.lastID + 1);
    EXPECT_TRUE(session.isDirty);
    EXPECT_EQ(shape(session.items), "i1[i2 i3] i4 i5[i6[i7] i8 i9] i10 i11");
    session.undo();
    EXPECT_EQ(shape(session.items), "i1[i2 i3] i4 i5[i6[i7] i8 i9] i10");
    EXPECT_FALSE(session.isDirty);
    // Undo restores the items but leaves lastID at 11, so i11 cannot come to mean a different item
    // later.
    EXPECT_EQ(CollectionSession::itemID(session.lastID + 1), "i12");
    EXPECT_EQ(toolFailure([&] { session.undo(); }),
              "nothingToUndo: There is no change to undo. Only the last collection write tool can be undone");
}

TEST(CollectionSession, LocationsAreRelativeToTheCollectionsFolder) {
    // The last part of this path is the collection's file, so locations start from /a/b.
    const CollectionSession session("col1", "/a/b/c", CollectionFile{});
    // /a/y is one folder up and /z/y two. The last row is normalised first: /a/b/./d/../x is
    // /a/b/x.
    const struct {
        const char* document;
        const char* location;
    } cases[]{
        {"/a/b/d/x", "d/x"},
        {"/a/b/x", "x"},
        {"/a/y", "../y"},
        {"/z/y", "../../z/y"},
        {"/a/b/./d/../x", "x"},
    };
    for (const auto& item : cases) EXPECT_EQ(session.location(item.document), item.location) << item.document;
}

} // namespace
