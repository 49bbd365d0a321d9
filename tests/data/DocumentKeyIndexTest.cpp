#include "TarvoCore/data/DocumentKeyIndex.hpp"

#include <gtest/gtest.h>

namespace {

using namespace TarvoCore::Data;

// Two pages; page 0 holds A (child A0 (child A00)) and B; one material with
// two layers; two images.
Document makeDocument() {
    Document document;
    Page& page = document.pageList.append();
    PageLayer& a = page.layerList.append();
    a.layerList.append().layerList.append();
    page.layerList.append();
    document.pageList.append();
    Material& material = document.materialList.append();
    material.layerList.append();
    material.layerList.append();
    document.imageList.append(ImageTexture{});
    document.imageList.append(ImageCubeFaces{});
    return document;
}

Hash::Key keyAt(const Document& document, const IndexPath& path) {
    return document.pageLayerAt(path)->key;
}

TEST(DocumentKeyIndexTest, PagePathsOfPagesAndNestedLayers) {
    const Document document = makeDocument();
    DocumentKeyIndex index;
    EXPECT_EQ(index.pagePathOf(document, document.pageList[1]->key), IndexPath{1});
    EXPECT_EQ(index.pagePathOf(document, keyAt(document, {0, 0, 0, 0})), (IndexPath{0, 0, 0, 0}));
    EXPECT_EQ(index.pagePathOf(document, keyAt(document, {0, 1})), (IndexPath{0, 1}));
    EXPECT_EQ(index.pageRebuildCount(), 1u);
    // Content, list and attribute keys are not indexed.
    EXPECT_EQ(index.pagePathOf(document, keyOf(document.pageLayerAt({0, 1})->content)), IndexPath{});
    EXPECT_EQ(index.pagePathOf(document, document.pageList[0]->layerList.key), IndexPath{});
    EXPECT_EQ(index.pagePathOf(document, document.pageList[0]->building.key), IndexPath{});
}

TEST(DocumentKeyIndexTest, AMovedLayerIsFoundAtItsNewPathAfterTheStaleEntryFails) {
    Document document = makeDocument();
    DocumentKeyIndex index;
    const Hash::Key moved = keyAt(document, {0, 0, 0, 0});
    ASSERT_EQ(index.pagePathOf(document, moved), (IndexPath{0, 0, 0, 0}));
    const std::size_t before = index.pageRebuildCount();

    // Move A00 to the end of page 1.
    auto& parentList = document.pageLayerAt({0, 0, 0})->layerList;
    auto item = std::move(parentList[0]);
    Detail::deleteItem(parentList, 0);
    document.pageList[1]->layerList.push_back(std::move(item));

    EXPECT_EQ(index.pagePathOf(document, moved), (IndexPath{1, 0}));
    EXPECT_EQ(index.pageRebuildCount(), before + 1);
    // The fresh entry now answers without a rebuild.
    EXPECT_EQ(index.pagePathOf(document, moved), (IndexPath{1, 0}));
    EXPECT_EQ(index.pageRebuildCount(), before + 1);
}

TEST(DocumentKeyIndexTest, DuplicateKeysResolveToTheFirstHolderDepthFirst) {
    Document document = makeDocument();
    const Hash::Key shared = keyAt(document, {0, 1});
    document.pageLayerAt({0, 0, 0, 0})->key = shared;
    DocumentKeyIndex index;
    EXPECT_EQ(index.pagePathOf(document, shared), (IndexPath{0, 0, 0, 0}));
}

TEST(DocumentKeyIndexTest, MissingKeysRebuildEveryTimeAndKeyZeroNever) {
    const Document document = makeDocument();
    DocumentKeyIndex index;
    const Hash::Key absent = Hash::MakeKey();
    EXPECT_EQ(index.pagePathOf(document, absent), IndexPath{});
    EXPECT_EQ(index.pagePathOf(document, absent), IndexPath{});
    EXPECT_EQ(index.pageRebuildCount(), 2u);

    EXPECT_EQ(index.pagePathOf(document, Hash::Key{}), IndexPath{});
    EXPECT_EQ(index.materialPathOf(document, Hash::Key{}), IndexPath{});
    EXPECT_FALSE(index.imageIndexOf(document, Hash::Key{}).has_value());
    EXPECT_EQ(index.pageRebuildCount(), 2u);
    EXPECT_EQ(index.materialRebuildCount(), 0u);
    EXPECT_EQ(index.imageRebuildCount(), 0u);
}

TEST(DocumentKeyIndexTest, SetQueriesHoldOnlyFoundKeysAndRebuildAtMostOnce) {
    const Document document = makeDocument();
    DocumentKeyIndex index;
    const Hash::Key a = keyAt(document, {0, 0});
    const Hash::Key b = keyAt(document, {0, 0, 0});
    const DocumentKeyIndex::KeySet keys{a, b, Hash::MakeKey(), Hash::MakeKey(), Hash::Key{}};
    const auto paths = index.pagePathsOf(document, keys);
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths.at(a), (IndexPath{0, 0}));
    EXPECT_EQ(paths.at(b), (IndexPath{0, 0, 0}));
    EXPECT_EQ(index.pageRebuildCount(), 1u);

    EXPECT_TRUE(index.imageIndexesOf(document, {}).empty());
    EXPECT_EQ(index.imageRebuildCount(), 0u);
}

TEST(DocumentKeyIndexTest, MaterialPathsAndStaleEntriesAfterRemoval) {
    Document document = makeDocument();
    DocumentKeyIndex index;
    const Material& material = *document.materialList[0];
    const Hash::Key first = material.layerList[0]->key;
    const Hash::Key second = material.layerList[1]->key;
    EXPECT_EQ(index.materialPathOf(document, material.key), IndexPath{0});
    EXPECT_EQ(index.materialPathOf(document, second), (IndexPath{0, 1}));

    Detail::deleteItem(document.materialList[0]->layerList, 0);
    EXPECT_EQ(index.materialPathOf(document, second), (IndexPath{0, 0}));
    EXPECT_EQ(index.materialPathOf(document, first), IndexPath{});
    const auto paths = index.materialPathsOf(document, {first, second});
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths.at(second), (IndexPath{0, 0}));
}

TEST(DocumentKeyIndexTest, NotedInsertionsAnswerWithoutARebuildAndKeepEntriesThatStillCheck) {
    Document document = makeDocument();
    DocumentKeyIndex index;
    const Hash::Key b = keyAt(document, {0, 1});
    ASSERT_EQ(index.pagePathOf(document, b), (IndexPath{0, 1}));
    ASSERT_EQ(index.materialPathOf(document, document.materialList[0]->key), IndexPath{0});

    // A layer with a child inserted in front of page 0, noted: it and its
    // child are found without a rebuild; B's stale entry still fails and
    // rebuilds once.
    PageLayer inserted;
    inserted.layerList.append();
    const Hash::Key top = inserted.key;
    const Hash::Key child = inserted.layerList[0]->key;
    document.pageList[0]->layerList.insert(document.pageList[0]->layerList.begin(),
                                           Memory::ClonePtr<PageLayer>::make(std::move(inserted)));
    index.notePagePathAt(document, {0, 0});
    EXPECT_EQ(index.pagePathOf(document, top), (IndexPath{0, 0}));
    EXPECT_EQ(index.pagePathOf(document, child), (IndexPath{0, 0, 0}));
    EXPECT_EQ(index.pageRebuildCount(), 1u);
    EXPECT_EQ(index.pagePathOf(document, b), (IndexPath{0, 2}));
    EXPECT_EQ(index.pageRebuildCount(), 2u);

    // An entry that still checks is kept: the first holder of a shared key
    // stays the answer.
    document.pageLayerAt({0, 0})->key = b;
    index.notePagePathAt(document, {0, 0});
    EXPECT_EQ(index.pagePathOf(document, b), (IndexPath{0, 2}));

    // A noted page takes its layers; a noted material its layers.
    index.notePagePathAt(document, {1});
    EXPECT_EQ(index.pagePathOf(document, document.pageList[1]->key), IndexPath{1});
    Material& material = document.materialList.append();
    material.layerList.append();
    index.noteMaterialAt(document, 1);
    index.noteMaterialAt(document, 7);
    EXPECT_EQ(index.materialPathOf(document, material.key), IndexPath{1});
    EXPECT_EQ(index.materialPathOf(document, material.layerList[0]->key), (IndexPath{1, 0}));
    EXPECT_EQ(index.pageRebuildCount(), 2u);
    EXPECT_EQ(index.materialRebuildCount(), 1u);
}

TEST(DocumentKeyIndexTest, NotedLeafLayersKeepEntriesThatStillCheck) {
    Document document = makeDocument();
    DocumentKeyIndex index;
    const Hash::Key a = keyAt(document, {0, 0});
    ASSERT_EQ(index.pagePathOf(document, a), (IndexPath{0, 0}));
    auto& layers = document.pageList[0]->layerList;

    // A leaf appended to page 0 is found where it was noted, without a rebuild.
    PageLayer leaf;
    const Hash::Key fresh = leaf.key;
    layers.insert(layers.end(), Memory::ClonePtr<PageLayer>::make(std::move(leaf)));
    index.notePagePathAt(document, {0, 2});
    EXPECT_EQ(index.pagePathOf(document, fresh), (IndexPath{0, 2}));

    // A leaf under A's key: A's entry still checks and stays the answer.
    PageLayer twin;
    twin.key = a;
    layers.insert(layers.end(), Memory::ClonePtr<PageLayer>::make(std::move(twin)));
    index.notePagePathAt(document, {0, 3});
    EXPECT_EQ(index.pagePathOf(document, a), (IndexPath{0, 0}));
    EXPECT_EQ(index.pageRebuildCount(), 1u);
}

TEST(DocumentKeyIndexTest, NotedMaterialLayersReplaceStaleEntriesOnly) {
    Document document = makeDocument();
    DocumentKeyIndex index;
    Material& material = *document.materialList[0];
    const Hash::Key first = material.layerList[0]->key;
    const Hash::Key second = material.layerList[1]->key;
    ASSERT_EQ(index.materialPathOf(document, first), (IndexPath{0, 0}));

    // A layer inserted in front: the cached {0, 0} of the first layer now
    // leads to another key and is replaced; the material's entry and the new
    // layer's are found without a rebuild.
    MaterialLayer inserted;
    const Hash::Key front = inserted.key;
    material.layerList.insert(material.layerList.begin(),
                              Memory::ClonePtr<MaterialLayer>::make(std::move(inserted)));
    index.noteMaterialAt(document, 0);
    EXPECT_EQ(index.materialPathOf(document, front), (IndexPath{0, 0}));
    EXPECT_EQ(index.materialPathOf(document, first), (IndexPath{0, 1}));
    EXPECT_EQ(index.materialPathOf(document, second), (IndexPath{0, 2}));
    EXPECT_EQ(index.materialPathOf(document, material.key), IndexPath{0});
    EXPECT_EQ(index.materialRebuildCount(), 1u);

    // An entry that still checks is kept: the front layer under the second
    // one's key leaves the second's answer where it was.
    material.layerList[0]->key = second;
    index.noteMaterialAt(document, 0);
    EXPECT_EQ(index.materialPathOf(document, second), (IndexPath{0, 2}));
    EXPECT_EQ(index.materialRebuildCount(), 1u);
}

TEST(DocumentKeyIndexTest, ImageIndexesFollowReplacementsAndSkipKeyZero) {
    Document document = makeDocument();
    DocumentKeyIndex index;
    const Hash::Key cube = keyOf(*document.imageList[1]);
    EXPECT_EQ(index.imageIndexOf(document, cube), std::optional<std::size_t>(1));

    // Replace image 1 by a new texture: the cached hit fails its check.
    *document.imageList[1] = ImageTexture{};
    EXPECT_FALSE(index.imageIndexOf(document, cube).has_value());
    EXPECT_EQ(index.imageIndexOf(document, keyOf(*document.imageList[1])), std::optional<std::size_t>(1));

    // An image whose key is 0 is never indexed.
    setKey(*document.imageList[0], Hash::Key{});
    const auto found = index.imageIndexesOf(document, {keyOf(*document.imageList[1]), Hash::Key{}});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.begin()->second, 1u);
}

TEST(DocumentKeyIndexTest, AnIndexUsedWithAnotherDocumentRebuildsAndAnswersForIt) {
    const Document first = makeDocument();
    const Document second = makeDocument();
    DocumentKeyIndex index;
    const Hash::Key key = keyAt(first, {0, 1});
    EXPECT_EQ(index.pagePathOf(first, key), (IndexPath{0, 1}));
    EXPECT_EQ(index.pagePathOf(second, key), IndexPath{});
    // A copy holds the same keys, so the cached answers pass the check.
    const Document copy = first;
    const std::size_t before = index.pageRebuildCount();
    EXPECT_EQ(index.pagePathOf(copy, keyAt(first, {0, 0, 0})), (IndexPath{0, 0, 0}));
    EXPECT_LE(index.pageRebuildCount(), before + 1);
}

} // namespace
