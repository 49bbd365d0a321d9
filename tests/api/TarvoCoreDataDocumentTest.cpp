// The document object: its defaults and its look-ups by index, index path
// and key.

#include "TarvoCore/api/TarvoCoreDataDocument.hpp"

#include "TarvoCore/foundation/Debug.hpp"

#include <gtest/gtest.h>

namespace {

namespace Data = TarvoCore::Data;
using IndexPath = TarvoCore::Foundation::Locator::IndexPath;

// Two pages; page 0 holds layers a and b, b holds c.
std::shared_ptr<TarvoCoreDataDocument> makeDocument() {
    Data::Document document;
    // The references are last used before their own lists grow again, so the set-up does not
    // depend on whether append() moves existing elements.
    Data::Page& first = document.pageList.append();
    first.name = "first";
    first.layerList.append().name = "a";
    Data::PageLayer& b = first.layerList.append();
    b.name = "b";
    b.layerList.append().name = "c";
    document.pageList.append().name = "second";
    // The finished value is moved into the wrapper, so tests reach the pages through the returned
    // object or its impl().
    return TarvoCoreWrapValue<TarvoCoreDataDocument>(std::move(document));
}

TEST(TarvoCoreDataDocument, NewDocumentsHaveTheDefaults) {
    const auto document = TarvoCoreDataDocument::init();
    // A new document takes its version from the core itself, so the expectation is read from
    // coreVersion() and does not need editing when that changes.
    const auto v = Data::coreVersion();
    EXPECT_EQ(document->version(), (TarvoCoreDataVersion{v[0], v[1], v[2]}));
    EXPECT_EQ(document->size(), (TarvoCoreSize{1920, 1080}));
    EXPECT_TRUE(document->pages().empty());
    EXPECT_TRUE(document->buildGroups().empty());
    EXPECT_TRUE(document->materials().empty());
    // The lists carry keys of their own, apart from those of their elements. They must differ even
    // while the lists are empty, since two lists could otherwise not be told apart by key.
    EXPECT_NE(document->impl()->pageList.key, document->impl()->buildGroupList.key);
    EXPECT_NE(document->impl()->materialList.key, document->impl()->pageList.key);
}

TEST(TarvoCoreDataDocument, FindsPagesAndLayersByIndex) {
    const auto document = makeDocument();
    EXPECT_EQ(document->pageAtIndex(1)->name(), "second");
    // One index past the end gives null. A set of indexes without any hit gives nullopt, not an
    // empty array, while a partly valid set such as {1, 5} drops the bad index and returns one
    // page.
    EXPECT_FALSE(document->pageAtIndex(2));
    EXPECT_FALSE(document->pagesAtIndexes({2, 7}));
    const auto some = document->pagesAtIndexes({1, 5});
    ASSERT_TRUE(some);
    ASSERT_EQ(some->size(), 1u);
    // The comparison is by pointer: a look-up hands out the same page object as pages(), so edits
    // through either are seen by both.
    EXPECT_EQ((*some)[0], document->pages()[1]);

    // The path reads from the outside in: page 0, its layer 1, which is "b", and that layer's
    // child 0, which is "c".
    EXPECT_EQ(document->pageLayerAtIndexPath(IndexPath{0, 1, 0})->name(), "c");
    // A path with one index names a page, so there is no layer to return. The path {0, 1, 1} below
    // fails because "b" has a single child.
    EXPECT_FALSE(document->pageLayerAtIndexPath(IndexPath{0}));
    EXPECT_FALSE(document->pageLayerAtIndexPath(IndexPath{0, 1, 1}));
    EXPECT_FALSE(document->pageLayerAtIndexPath(std::nullopt));
    // The path {9, 0} leads nowhere and is skipped, so three paths give two layers. Results can
    // therefore not be paired with the requested paths by position.
    EXPECT_EQ(document->pageLayersAtIndexPaths({IndexPath{0, 0}, IndexPath{9, 0}, IndexPath{0, 1}}).size(), 2u);
    EXPECT_EQ(document->pageLayerAtIndexPath(IndexPath{0, 0}), document->pages()[0]->layers()[0]);
}

TEST(TarvoCoreDataDocument, IndexesOfObjectsGoByIdentityAndPathsByKey) {
    const auto document = makeDocument();
    const auto page = document->pageAtIndex(1);
    EXPECT_EQ(document->indexOfPage(page), 1u);
    EXPECT_EQ(document->indexPathOfPage(page), IndexPath{1});
    // The second document object wraps the same data but makes page objects of its own.
    // indexOfPage() compares objects, so it does not find this one even though the page behind it
    // is the same. The cast matches the unsigned return type.
    const auto stranger = TarvoCoreDataDocument::initWithImpl(document->impl())->pageAtIndex(1);
    EXPECT_EQ(document->indexOfPage(stranger), static_cast<NSUInteger>(TarvoCoreNotFound));
    EXPECT_FALSE(document->indexPathOfPage(nullptr));

    const auto c = document->pageLayerAtIndexPath(IndexPath{0, 1, 0});
    EXPECT_EQ(document->indexPathOfPageLayer(c), (IndexPath{0, 1, 0}));
    // The second argument names the page to look in. "c" lies under page 0, so asking for page 1
    // gives nothing although the document contains the layer.
    EXPECT_EQ(document->indexPathOfPageLayer(c, 0), (IndexPath{0, 1, 0}));
    EXPECT_FALSE(document->indexPathOfPageLayer(c, 1));
}

TEST(TarvoCoreDataDocument, KeyQueriesTellPagesFromLayers) {
    const auto document = makeDocument();
    const auto page = document->pageAtIndex(0);
    const auto layer = document->pageLayerAtIndexPath(IndexPath{0, 1});
    EXPECT_EQ(document->pageWithKey(page->key()), page);
    // A key that exists but belongs to the other kind counts as not found: a layer's key gives no
    // page, and a page's key gives no layer path.
    EXPECT_FALSE(document->pageWithKey(layer->key()));
    EXPECT_FALSE(document->indexPathOfPageLayerWithKey(page->key()));
    EXPECT_EQ(document->pageLayerWithKey(layer->key()), layer);
    EXPECT_FALSE(document->pageWithKey(nullptr));

    // Three keys go in and one path comes out: the repeated layer key collapses into one entry,
    // and the page key is left out. The result is a map by the plain hash key, hence the impl() in
    // the look-up.
    const auto paths = document->indexPathsOfPageLayersWithKeys({layer->key(), layer->key(), page->key()});
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths.at(layer->key()->impl()), (IndexPath{0, 1}));
    EXPECT_TRUE(document->indexPathsOfPageLayersWithKeys({}).empty());

    // Moved to the other page through the list setters: the new path.
    const auto second = document->pageAtIndex(1);
    // Layer "b" is given to the second page before the first page lets go of it, so for a moment
    // both lists hold it. The next line keeps only "a" on the first page.
    second->setLayers(TarvoCoreArray<TarvoCoreDataPageLayer>{layer});
    page->setLayers(TarvoCoreArray<TarvoCoreDataPageLayer>{page->layers()[0]});
    // The query before the move answered {0, 1}, so a path remembered from then would be wrong
    // here.
    EXPECT_EQ(document->indexPathOfPageLayerWithKey(layer->key()), (IndexPath{1, 0}));
}

TEST(TarvoCoreDataDocument, ConstantListsShareTheirVariants) {
    const auto document = TarvoCoreDataDocument::init();
    EXPECT_TRUE(document->constants().empty());
    const auto a = TarvoCoreDataConstantVariant::constantWithValueName("A", 1);
    const auto b = TarvoCoreDataConstantVariant::constantWithBoolName("B", false);
    // The list's key is saved because assigning a list must give it a new one, which tells an
    // observer of the key that the list was replaced.
    const auto key = document->impl()->constantList.key;
    document->setConstants(TarvoCoreArray<TarvoCoreDataConstantVariant>{a, b});
    EXPECT_NE(document->impl()->constantList.key, key);
    const auto read = document->constants();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0], a);
    EXPECT_EQ(read[1], b);
    // The variant is stored by sharing and not by copying: a change made through "A" after the
    // assignment shows up in the document's own data.
    std::dynamic_pointer_cast<TarvoCoreDataConstantValue>(a->object())->setValue(9);
    EXPECT_EQ(std::get<Data::ConstantValue>(*document->impl()->constantList[0]).value, 9.0);

    const auto listKey = document->impl()->constantList.key;
    try {
        // The array is typed as plain objects so that a bare constant can be passed where a
        // variant around it is required. The first element is valid, which puts the refusal in the
        // middle of the list.
        document->setConstants(TarvoCoreArray<TarvoCoreObject>{a, TarvoCoreDataConstantValue::init()});
        ADD_FAILURE() << "no error";
    } catch (const TarvoCore::Foundation::Debug::Exception& error) {
        const std::string text = error.what();
        EXPECT_NE(text.find("the type TarvoCoreDataConstantValue is not supported."), std::string::npos) << text;
        // The message is searched for this text literally, including the two spaces after "id", so
        // reformatting the signature in the error text breaks the test.
        EXPECT_NE(text.find("TarvoCoreDataUnwrapConstantListItem(id  _Nonnull __strong)"), std::string::npos) << text;
    }
    // The refused list leaves no trace: the key is the old one and both constants remain, although
    // the first element of the new list was acceptable.
    EXPECT_EQ(document->impl()->constantList.key, listKey);
    EXPECT_EQ(document->constants().size(), 2u);
}

TEST(TarvoCoreDataDocument, UserNoteListsShareTheirNotes) {
    const auto document = makeDocument();
    EXPECT_TRUE(document->userNotes().empty());
    const auto a = TarvoCoreDataUserNote::init();
    const auto b = TarvoCoreDataUserNote::init();
    const auto key = document->impl()->userNoteList.key;
    document->setUserNotes(TarvoCoreArray<TarvoCoreDataUserNote>{a, b});
    EXPECT_NE(document->impl()->userNoteList.key, key);
    const auto read = document->userNotes();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0], a);
    EXPECT_EQ(read[1], b);
    // Array equality compares the shared pointers one by one, so this shows that a second read
    // returns the same note objects and not new wrappers.
    EXPECT_EQ(document->userNotes(), read);
    b->setContent("Shared");
    EXPECT_EQ(document->impl()->userNoteList[1]->content, "Shared");
    // Notes added to the list itself come back as new objects.
    document->impl()->userNoteList.append().name = "third";
    // This note was appended behind the setter's back, directly in the data. The next read has to
    // notice the longer list and make an object for it.
    const auto grown = document->userNotes();
    ASSERT_EQ(grown.size(), 3u);
    EXPECT_EQ(grown[2]->name(), TarvoCoreString("third"));

    const auto listKey = document->impl()->userNoteList.key;
    try {
        // A page is an object of the API but not a note, so the whole assignment is refused even
        // though the first element is fine.
        document->setUserNotes(TarvoCoreArray<TarvoCoreObject>{a, TarvoCoreDataPage::init()});
        ADD_FAILURE() << "no error";
    } catch (const TarvoCore::Foundation::Debug::Exception& error) {
        const std::string text = error.what();
        EXPECT_NE(text.find("the type TarvoCoreDataPage is not supported."), std::string::npos) << text;
        EXPECT_NE(text.find("TarvoCoreDataUnwrapUserNoteListItem(id  _Nonnull __strong)"), std::string::npos) << text;
    }
    EXPECT_EQ(document->impl()->userNoteList.key, listKey);
    EXPECT_EQ(document->userNotes().size(), 3u);
    // Reading the property by name yields the same three note objects as the getter did.
    EXPECT_EQ(document->valueForKey("userNotes"), TarvoCoreValue(grown));
}

TEST(TarvoCoreDataDocument, ImageListsShareTheirVariants) {
    const auto document = TarvoCoreDataDocument::init();
    EXPECT_TRUE(document->images().empty());
    // The image list must not share its key with the page list either.
    EXPECT_NE(document->impl()->imageList.key, document->impl()->pageList.key);
    const auto texture = TarvoCoreDataImageVariant::imageWithTexture();
    const auto faces = TarvoCoreDataImageVariant::imageWithCubeFaces();
    const auto key = document->impl()->imageList.key;
    document->setImages(TarvoCoreArray<TarvoCoreDataImageVariant>{texture, faces});
    EXPECT_NE(document->impl()->imageList.key, key);
    const auto read = document->images();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0], texture);
    EXPECT_EQ(read[1], faces);
    EXPECT_EQ(document->images(), read);
    // The filter is set by number through the object inside the variant. 0 arrives as Nearest in
    // the document's data, which also proves that the stored image is shared.
    std::dynamic_pointer_cast<TarvoCoreDataImageTexture>(texture->object())->setMagnificationFilter(0);
    EXPECT_EQ(std::get<Data::ImageTexture>(*document->impl()->imageList[0]).magFilter,
              TarvoCore::Enum::ImageMagFilter::Nearest);

    const auto listKey = document->impl()->imageList.key;
    try {
        // A texture has to be wrapped in an image variant before it can join the list; the bare
        // object is refused, and the checks below show that the old list survives.
        document->setImages(TarvoCoreArray<TarvoCoreObject>{texture, TarvoCoreDataImageTexture::init()});
        ADD_FAILURE() << "no error";
    } catch (const TarvoCore::Foundation::Debug::Exception& error) {
        const std::string text = error.what();
        EXPECT_NE(text.find("the type TarvoCoreDataImageTexture is not supported."), std::string::npos) << text;
        EXPECT_NE(text.find("TarvoCoreDataUnwrapImageListItem(id  _Nonnull __strong)"), std::string::npos) << text;
    }
    EXPECT_EQ(document->impl()->imageList.key, listKey);
    EXPECT_EQ(document->images(), read);
}

TEST(TarvoCoreDataDocument, ImagesAreFoundByTheKeyOfTheirKind) {
    const auto document = makeDocument();
    const auto texture = TarvoCoreDataImageVariant::imageWithTexture();
    const auto faces = TarvoCoreDataImageVariant::imageWithCubeFaces();
    document->setImages(TarvoCoreArray<TarvoCoreDataImageVariant>{texture, faces});
    const auto images = document->images();
    EXPECT_EQ(document->imageWithKey(faces->key()), images[1]);
    // A variant and the image object inside it report the same key, so either one finds the
    // variant. What comes back is the list's element, not the inner object.
    EXPECT_EQ(document->imageWithKey(texture->object()->key()), images[0]);
    // Keys of other objects, empty keys, null and unknown keys all end in null instead of an
    // error, so callers have to check the result.
    EXPECT_FALSE(document->imageWithKey(document->pageAtIndex(0)->key()));
    EXPECT_FALSE(document->imageWithKey(TarvoCoreDataKey::initWithImpl({})));
    EXPECT_FALSE(document->imageWithKey(nullptr));
    EXPECT_FALSE(document->imageWithKey(TarvoCoreDataKey::uniqueKey()));
    // A picture's key names no image.
    const auto picture = std::dynamic_pointer_cast<TarvoCoreDataImageTexture>(texture->object())->content();
    EXPECT_FALSE(document->imageWithKey(picture->key()));

    // After the list changes: the new list's objects.
    const auto replacement = TarvoCoreDataImageVariant::imageWithTexture();
    // One image is replaced and one stays. Any index built by the queries above must not outlive
    // this call, or the removed texture would still be found.
    document->setImages(TarvoCoreArray<TarvoCoreDataImageVariant>{replacement, faces});
    EXPECT_EQ(document->imageWithKey(replacement->key()), replacement);
    EXPECT_FALSE(document->imageWithKey(texture->key()));
    EXPECT_EQ(document->imageWithKey(faces->key()), faces);
}

// Three materials; material 0 holds layers "x" and "y", material 2 one layer "z".
std::shared_ptr<TarvoCoreDataDocument> makeMaterialDocument() {
    Data::Document document;
    // As above, each reference is finished with before the material list grows again.
    Data::Material& first = document.materialList.append();
    first.name = "first";
    first.layerList.append().name = "x";
    first.layerList.append().name = "y";
    // This material stays without layers, so the tests have an existing material in which every
    // layer index misses.
    document.materialList.append().name = "second";
    Data::Material& third = document.materialList.append();
    third.name = "third";
    third.layerList.append().name = "z";
    return TarvoCoreWrapValue<TarvoCoreDataDocument>(std::move(document));
}

TEST(TarvoCoreDataDocument, FindsMaterialsAndTheirLayersByIndex) {
    const auto document = makeMaterialDocument();
    EXPECT_EQ(document->materialAtIndex(2)->name(), "third");
    EXPECT_EQ(document->materialAtIndex(3), nullptr);
    EXPECT_EQ(document->materialAtIndex(0), document->materials()[0]);

    // Indexes without a hit and an empty set both give nullopt, so callers see one form of
    // "nothing found".
    EXPECT_EQ(document->materialsAtIndexes({3, 7}), std::nullopt);
    EXPECT_EQ(document->materialsAtIndexes({}), std::nullopt);
    // The indexes act as a set: 9 is dropped, and the rest come back in ascending order, material
    // 0 before material 2, whatever order they were written in.
    const auto some = document->materialsAtIndexes({9, 2, 0});
    ASSERT_TRUE(some);
    ASSERT_EQ(some->size(), 2u);
    EXPECT_EQ((*some)[0]->name(), "first");
    EXPECT_EQ((*some)[1]->name(), "third");

    EXPECT_EQ(document->materialLayerAtIndexPath(IndexPath{0, 1})->name(), "y");
    EXPECT_EQ(document->materialLayerAtIndexPath(IndexPath{0, 1}), document->materials()[0]->layers()[1]);
    struct Miss {
        const char* name;
        TarvoCoreIndexPath path;
    };
    // A material layer's path needs exactly two indexes, material and layer, because these paths
    // go no deeper. Material 0 has layers 0 and 1, so {0, 2} is the first index past its end.
    const Miss misses[] = {{"one index", IndexPath{0}},     {"three indexes", IndexPath{0, 0, 0}},
                           {"layer past the end", IndexPath{0, 2}}, {"material past the end", IndexPath{5, 0}},
                           {"nil", std::nullopt}};
    for (const Miss& miss : misses) {
        EXPECT_EQ(document->materialLayerAtIndexPath(miss.path), nullptr) << miss.name;
    }
    // Paths, unlike index sets, keep the order of the request: "z" comes before "x". The path {1,
    // 0} is skipped because material 1 has no layers.
    const auto layers = document->materialLayersAtIndexPaths({IndexPath{2, 0}, IndexPath{1, 0}, IndexPath{0, 0}});
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0]->name(), "z");
    EXPECT_EQ(layers[1]->name(), "x");
}

TEST(TarvoCoreDataDocument, MaterialIndexesGoByIdentityAndLayerPathsByKey) {
    const auto document = makeMaterialDocument();
    const auto third = document->materials()[2];
    EXPECT_EQ(document->indexOfMaterial(third), 2u);
    EXPECT_EQ(document->indexPathOfMaterial(third), (IndexPath{2}));
    // A null material gives TarvoCoreNotFound as an index but nullopt as a path, so the two calls
    // need different checks for a miss.
    EXPECT_EQ(document->indexOfMaterial(nullptr), static_cast<NSUInteger>(TarvoCoreNotFound));
    EXPECT_EQ(document->indexPathOfMaterial(nullptr), std::nullopt);

    // Another object of the same document: identity decides the index, the
    // key finds the layer.
    const auto other = TarvoCoreDataDocument::initWithImpl(document->impl());
    const auto otherThird = other->materials()[2];
    EXPECT_EQ(document->indexOfMaterial(otherThird), static_cast<NSUInteger>(TarvoCoreNotFound));
    // This layer object comes from the other document object, yet its path is found, because the
    // search uses its key and not its identity.
    const auto layer = otherThird->layers()[0];
    EXPECT_EQ(document->indexPathOfMaterialLayer(layer), (IndexPath{2, 0}));
    // The second argument limits the search to one material. The layer is in material 2, so 2
    // finds it and 0 does not.
    EXPECT_EQ(document->indexPathOfMaterialLayer(layer, 2), (IndexPath{2, 0}));
    EXPECT_EQ(document->indexPathOfMaterialLayer(layer, 0), std::nullopt);
    EXPECT_EQ(document->indexPathOfMaterialLayer(nullptr), std::nullopt);
    // A newly made layer has a key that does not occur in this document, so it has no path.
    EXPECT_EQ(document->indexPathOfMaterialLayer(TarvoCoreDataMaterialLayer::init()), std::nullopt);
}

TEST(TarvoCoreDataDocument, KeyQueriesTellMaterialsFromTheirLayers) {
    const auto document = makeMaterialDocument();
    const auto first = document->materials()[0];
    const auto y = first->layers()[1];
    EXPECT_EQ(document->materialWithKey(first->key()), first);
    EXPECT_EQ(document->materialWithKey(y->key()), nullptr);
    EXPECT_EQ(document->materialLayerWithKey(y->key()), y);
    EXPECT_EQ(document->materialLayerWithKey(first->key()), nullptr);
    EXPECT_EQ(document->materialWithKey(nullptr), nullptr);
    // A key object around a default key is treated like a missing one and must not match anything.
    EXPECT_EQ(document->materialLayerWithKey(TarvoCoreDataKey::initWithImpl(TarvoCore::Foundation::Hash::Key{})),
              nullptr);
    EXPECT_EQ(document->indexPathOfMaterialLayer(y), (IndexPath{0, 1}));

    // Moved to another material through the list setters: found at its new place.
    const auto third = document->materials()[2];
    // The third material takes "y" behind its own "z", which puts it at index 1 and makes the new
    // path {2, 1}. As with the pages, the old owner gives it up afterwards.
    third->setLayers(TarvoCoreArray<TarvoCoreDataMaterialLayer>{third->layers()[0], y});
    first->setLayers(TarvoCoreArray<TarvoCoreDataMaterialLayer>{first->layers()[0]});
    EXPECT_EQ(document->indexPathOfMaterialLayer(y), (IndexPath{2, 1}));
    EXPECT_EQ(document->materialLayerWithKey(y->key()), y);
}

TEST(TarvoCoreDataDocument, MaterialListsShareTheirMaterials) {
    const auto document = TarvoCoreDataDocument::init();
    const auto material = TarvoCoreDataMaterial::init();
    const auto listKey = document->impl()->materialList.key;
    document->setMaterials(TarvoCoreArray<TarvoCoreDataMaterial>{material});
    EXPECT_NE(document->impl()->materialList.key, listKey);
    // The name is changed after the material joined the list, so finding "Chrome" in the data
    // shows that the list shares the object's value.
    material->setName("Chrome");
    EXPECT_EQ(document->impl()->materialList[0]->name, "Chrome");
    EXPECT_EQ(document->materials(), TarvoCoreArray<TarvoCoreDataMaterial>{material});
    EXPECT_EQ(document->materialWithKey(material->key()), material);

    try {
        // A material layer is not a material. The assignment throws, and the last check shows that
        // the earlier list, with the same object in it, is still in place.
        document->setMaterials(TarvoCoreArray<TarvoCoreObject>{TarvoCoreDataMaterialLayer::init()});
        ADD_FAILURE() << "no error";
    } catch (const TarvoCore::Foundation::Debug::Exception& error) {
        EXPECT_NE(std::string(error.what()).find("TarvoCoreDataUnwrapMaterialListItem"), std::string::npos);
    }
    EXPECT_EQ(document->materials(), TarvoCoreArray<TarvoCoreDataMaterial>{material});
}

} // namespace
