/*
 * Checks how the document model finds, copies and accepts layers, using one small tree as the
 * fixture. makeTree builds that tree, and the path tests walk it with index paths: the first
 * number picks a page or a material, the later ones descend through layers. A lookup that fails
 * answers with a null pointer, an empty path or a sequence without a page, so the tests compare
 * results instead of catching exceptions. The expected values depend on the number of pages,
 * materials and layers in makeTree, so a change there moves the append positions in the tables.
 */
#include "TarvoCore/data/Document.hpp"
#include "TarvoCore/data/DocumentInsertable.hpp"

#include "ModelText.hpp"

#include <gtest/gtest.h>

#include <unordered_set>

namespace {

using namespace TarvoCore::Data;
using TarvoCore::Foundation::Memory::ClonePtr;

// Page 0: layers A (children A0, A1 (child A1a)), B (an image include),
// C (a document include). Page 1: no layers.
Document makeTree() {
    Document document;
    Page& page = document.pageList.append();
    page.name = "page";
    // Each reference is used up before the list holding its item grows again, so the fixture does
    // not depend on references surviving an append.
    PageLayer& a = page.layerList.append();
    a.name = "A";
    a.layerList.append().name = "A0";
    PageLayer& a1 = a.layerList.append();
    a1.name = "A1";
    a1.layerList.append().name = "A1a";
    PageLayer& b = page.layerList.append();
    b.name = "B";
    b.content = PageImageInclude{};
    PageLayer& c = page.layerList.append();
    c.name = "C";
    c.content = PageTarvoInclude{};
    // This page stays without layers, which makes {1, 0} a place to append although no layer is
    // there to look up.
    document.pageList.append().name = "empty";
    Material& material = document.materialList.append();
    material.layerList.append().name = "M0";
    material.layerList.append().name = "M1";
    return document;
}

TEST(DocumentTest, DefaultDocumentHasCoreVersionSizeEmptyListsAndSevenKeys) {
    const Document document;
    EXPECT_EQ(document.version[0], TarvoCore::TarvoCoreVersion.major);
    EXPECT_EQ(document.version[1], TarvoCore::TarvoCoreVersion.minor);
    EXPECT_EQ(document.version[2], TarvoCore::TarvoCoreVersion.patch);
    // The comparison starts at "size=", so whatever is printed before it is left out. If the text
    // lacked "size=", substr would throw and fail the test.
    EXPECT_EQ(TarvoTest::membersText(document).substr(TarvoTest::membersText(document).find("size=")),
              "size=(1920, 1080) userNoteList=[0] constantList=[0] imageList=[0] materialList=[0] buildGroupList=[0] "
              "pageList=[0]");
    const auto keys = keysOf(document);
    // Seven is the document's own key plus one for each of its six lists. The document comes first
    // and the page list last.
    ASSERT_EQ(keys.size(), 7u);
    // A set drops duplicates, so an equal size proves the keys distinct.
    EXPECT_EQ(std::unordered_set<Hash::Key>(keys.begin(), keys.end()).size(), 7u);
    EXPECT_EQ(keys[0], document.key);
    EXPECT_EQ(keys[6], document.pageList.key);
}

TEST(DocumentTest, DefaultSnippetCarriesAnEmptyBuildGroupListAndSixKeys) {
    const Snippet snippet;
    EXPECT_EQ(snippet.content.index(), 0u);
    EXPECT_TRUE(std::get<0>(snippet.content).empty());
    EXPECT_EQ(snippet.version[0], TarvoCore::TarvoCoreVersion.major);
    const auto keys = keysOf(snippet);
    ASSERT_EQ(keys.size(), 6u);
    EXPECT_EQ(std::unordered_set<Hash::Key>(keys.begin(), keys.end()).size(), 6u);
    // The name table goes by variant index: index 0, which the default content holds, is the build
    // group list.
    EXPECT_EQ(snippetContentTypeNames[0], "Data.SnippetContentBuildGroupList");
    EXPECT_EQ(snippetContentTypeNames[8], "Data.SnippetContentPageLayerList");
}

TEST(DocumentTest, CopyKeepsEveryKeyAndOwnsItsNodes) {
    Document source = makeTree();
    source.constantList.append(ConstantValue{.name = "gap", .value = 8.0});
    const Document copy = source;
    // A copy keeps the identity of its items, in the same order, while the nodes themselves must
    // be different objects.
    EXPECT_EQ(keysOf(copy), keysOf(source));
    // Items are new objects, not shared ones.
    EXPECT_NE(copy.pageList[0].get(), source.pageList[0].get());
    // The deepest layer is compared as well, because a copy that cloned the pages but shared
    // nested layers would pass the check above.
    EXPECT_NE(copy.pageLayerAt({0, 0, 1, 0}), source.pageLayerAt({0, 0, 1, 0}));
    // Editing the source leaves the copy as it was.
    source.pageLayerAt({0, 0, 1, 0})->name = "edited";
    std::get<ConstantValue>(*source.constantList[0]).value = 9.0;
    // This removes C from the source page, so the copy must still count three layers.
    source.pageList[0]->layerList.items.pop_back();
    EXPECT_EQ(copy.pageLayerAt({0, 0, 1, 0})->name, "A1a");
    EXPECT_EQ(std::get<ConstantValue>(*copy.constantList[0]).value, 8.0);
    EXPECT_EQ(copy.pageList[0]->layerList.size(), 3u);
}

TEST(DocumentTest, PageLayerAtWalksTheTreeAndRefusesBadPaths) {
    const Document document = makeTree();
    struct Case {
        IndexPath path;
        const char* name; // nullptr: no layer
    };
    // A single index names a page and therefore gives no layer. {0, 0, 1, 1} is one past the only
    // child of A1, and {0, 3} one past the three layers of page 0.
    const Case cases[] = {
        {{}, nullptr},        {{0}, nullptr},       {{0, 0}, "A"},        {{0, 0, 1}, "A1"},
        {{0, 0, 1, 0}, "A1a"}, {{0, 0, 1, 1}, nullptr}, {{0, 3}, nullptr}, {{2, 0}, nullptr},
        {{1, 0}, nullptr},    {{0, 2}, "C"},
    };
    for (const Case& c : cases) {
        const PageLayer* layer = document.pageLayerAt(c.path);
        if (c.name == nullptr) {
            EXPECT_EQ(layer, nullptr) << ::testing::PrintToString(c.path);
        } else {
            ASSERT_NE(layer, nullptr) << ::testing::PrintToString(c.path);
            EXPECT_EQ(layer->name, c.name);
        }
    }
}

TEST(DocumentTest, MaterialLayerAtTakesExactlyTwoIndices) {
    const Document document = makeTree();
    ASSERT_NE(document.materialLayerAt({0, 1}), nullptr);
    EXPECT_EQ(document.materialLayerAt({0, 1})->name, "M1");
    // Material layers do not nest, so a third index is refused even where the first two are valid.
    EXPECT_EQ(document.materialLayerAt({0}), nullptr);
    EXPECT_EQ(document.materialLayerAt({0, 1, 0}), nullptr);
    EXPECT_EQ(document.materialLayerAt({0, 2}), nullptr);
    EXPECT_EQ(document.materialLayerAt({1, 0}), nullptr);
}

TEST(DocumentTest, PageLayerSequenceGivesThePageAndTheChainOrNothing) {
    const Document document = makeTree();
    // One index is enough here and gives a page with an empty chain, whereas pageLayerAt answers
    // null for such a path.
    const PageLayerSequence pageOnly = document.pageLayerSequenceAt({1});
    ASSERT_NE(pageOnly.page, nullptr);
    EXPECT_EQ(pageOnly.page->name, "empty");
    EXPECT_TRUE(pageOnly.layers.empty());

    const PageLayerSequence chain = document.pageLayerSequenceAt({0, 0, 1, 0});
    ASSERT_NE(chain.page, nullptr);
    ASSERT_EQ(chain.layers.size(), 3u);
    EXPECT_EQ(chain.layers[0]->name, "A");
    EXPECT_EQ(chain.layers[1]->name, "A1");
    EXPECT_EQ(chain.layers[2]->name, "A1a");

    // {0, 0, 5} gets through page 0 and layer A before it fails. The result must still be empty,
    // so a partly walked chain is not handed out.
    for (const IndexPath& bad : {IndexPath{}, IndexPath{2}, IndexPath{0, 0, 5}, IndexPath{0, 0, 1, 0, 0}}) {
        const PageLayerSequence failed = document.pageLayerSequenceAt(bad);
        EXPECT_EQ(failed.page, nullptr) << ::testing::PrintToString(bad);
        EXPECT_TRUE(failed.layers.empty()) << ::testing::PrintToString(bad);
    }
}

TEST(DocumentTest, InsertablePageLayerPathsAppendAtMostAndNeverBelowIncludes) {
    const Document document = makeTree();
    struct Case {
        IndexPath path;
        bool insertable;
    };
    // The last index may equal the number of siblings, which means append; all indices before it
    // must name existing items. {0, 0, 1, 0, 0} is accepted since A1a exists and has no children,
    // so 0 is its append position.
    const Case cases[] = {
        {{}, false},
        {{0}, true},          {{2}, true},  {{3}, false},          // two pages: 2 appends
        {{0, 3}, true},       {{0, 4}, false}, {{1, 0}, true}, {{2, 0}, false},
        {{0, 0, 2}, true},    {{0, 0, 3}, false}, {{0, 0, 1, 1}, true}, {{0, 0, 1, 0, 0}, true},
        {{0, 1, 0}, false},   // under the image include
        {{0, 2, 0}, false},   // under the document include
        {{0, 5, 0}, false},   // no parent
        {{0, 0, 5, 0}, false}, // no parent, one level further down
        {{0, 0, 1, 0, 1}, false},
    };
    for (const Case& c : cases) {
        const IndexPath result = document.insertablePageLayerPathAt(c.path);
        // An empty path stands for refusal, so for the input {} this comparison holds either way
        // and only the boolean check below tells the outcomes apart.
        EXPECT_EQ(result, c.insertable ? c.path : IndexPath{}) << ::testing::PrintToString(c.path);
        // The check without the copy answers alike.
        EXPECT_EQ(isInsertablePageLayerPath(document, c.path), c.insertable) << ::testing::PrintToString(c.path);
    }
}

TEST(DocumentTest, InsertableMaterialLayerPathsTakeOneOrTwoIndices) {
    const Document document = makeTree();
    struct Case {
        IndexPath path;
        bool insertable;
    };
    // With one material of two layers, {1} appends a material and {0, 2} a layer. {1, 0} is
    // refused because material 1 would have to exist first.
    const Case cases[] = {
        {{}, false}, {{0}, true}, {{1}, true}, {{2}, false}, {{0, 2}, true}, {{0, 3}, false}, {{1, 0}, false},
        {{0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(document.insertableMaterialLayerPathAt(c.path), c.insertable ? c.path : IndexPath{})
            << ::testing::PrintToString(c.path);
        EXPECT_EQ(isInsertableMaterialLayerPath(document, c.path), c.insertable) << ::testing::PrintToString(c.path);
    }
}

TEST(DocumentTest, IndexPathOfFindsTheFirstLayerWithTheKeyInThatPage) {
    Document document = makeTree();
    const PageLayer& nested = *document.pageLayerAt({0, 0, 1, 0});
    EXPECT_EQ(document.indexPathOf(nested, 0), (IndexPath{0, 0, 1, 0}));
    // The search stays within the given page: page 1 does not hold the layer and page 7 does not
    // exist, and both give an empty path.
    EXPECT_EQ(document.indexPathOf(nested, 1), IndexPath{});
    EXPECT_EQ(document.indexPathOf(nested, 7), IndexPath{});
    // A copy of the layer is found by its key.
    const PageLayer copy = nested;
    EXPECT_EQ(document.indexPathOf(copy, 0), (IndexPath{0, 0, 1, 0}));
    // Depth first, parent before children: the child of A beats B.
    document.pageLayerAt({0, 0, 0})->key = document.pageLayerAt({0, 1})->key;
    // The argument is B itself, yet the answer is the path of A0. Keys decide, not addresses, so a
    // duplicate key hides the later layer.
    EXPECT_EQ(document.indexPathOf(*document.pageLayerAt({0, 1}), 0), (IndexPath{0, 0, 0}));
}

TEST(DocumentTest, UserNoteDefaults) {
    EXPECT_EQ(TarvoTest::modelText(UserNote{}), "{name=\"\" content=\"\"}");
}

} // namespace
