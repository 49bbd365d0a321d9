// The document clean and the snippet capture.

#include "TarvoCore/document/DocumentClean.hpp"

#include <gtest/gtest.h>

namespace {

namespace Data = TarvoCore::Data;
namespace Detail = TarvoCore::Action::Detail;
namespace Hash = TarvoCore::Foundation::Hash;

// The images made here are all equal empty textures, so the tests tell them apart by the returned
// key.
Hash::Key addImage(Data::Document& document) { return Data::keyOf(document.imageList.append(Data::ImageTexture{})); }

TEST(DocumentClean, KeepsWhatPagesAndRemainingMaterialsUse) {
    Data::Document document;
    const Hash::Key lit = addImage(document);
    const Hash::Key generated = addImage(document);
    const Hash::Key sharedImage = addImage(document);
    Data::Material& removed = document.materialList.append();
    // This material is neither shared nor used by a page, so it is removed, and the image it names
    // loses its only user.
    removed.layerList.append().content = Data::MaterialImageGenerator{.imageKey = generated};
    Data::Material& shared = document.materialList.append();
    // The shared flag keeps a material that no page uses, and with it the image named in its
    // layer.
    shared.shared = true;
    shared.layerList.append().content = Data::MaterialImageGenerator{.imageKey = sharedImage};
    Data::Material& used = document.materialList.append();
    Data::BuildGroup& group = document.buildGroupList.append();
    // No page names this second build group, so it must be gone after the clean.
    document.buildGroupList.append();
    Data::Page& page = document.pageList.append();
    page.building.buildGroupKey = group.key;
    page.layerList.append().content = Data::PageIrradianceLight{.imageKey = lit};
    Data::PageLayer& vector = page.layerList.append();
    vector.content = Data::PageVectorGroup{.materialKey = used.key};
    // Constants are matched without regard to case: SIZE keeps the constant Size.
    vector.transform.scale.x = Data::makeEquation("SIZE * 2");
    document.constantList.append(Data::ConstantValue{.name = "Size"});
    // This constant is named just by the definition of Other, which nothing uses itself, so
    // neither of the two is kept.
    document.constantList.append(Data::ConstantValue{.name = "OnlyInADefinition"});
    document.constantList.append(
        Data::ConstantValue{.name = "Other", .source = Data::ConstantSource{.definition = "onlyinadefinition"}});
    const Hash::Key constantsKey = document.constantList.key;
    // The clean replaces the lists: keep the keys, not the references.
    const Hash::Key sharedKey = shared.key;
    const Hash::Key usedKey = used.key;
    const Hash::Key groupKey = group.key;

    // The options work on each other: an image counts as used only through pages and the materials
    // that remain, so the materials have to be settled before the images. Of three images, lit
    // stays through the page's light and sharedImage through the shared material, in their old
    // order.
    Detail::cleanDocument(document, {.constants = true, .images = true, .materials = true, .buildGroups = true});
    ASSERT_EQ(document.imageList.size(), 2u);
    EXPECT_EQ(Data::keyOf(*document.imageList[0]), lit);
    EXPECT_EQ(Data::keyOf(*document.imageList[1]), sharedImage);
    ASSERT_EQ(document.materialList.size(), 2u);
    EXPECT_EQ(document.materialList[0]->key, sharedKey);
    EXPECT_EQ(document.materialList[1]->key, usedKey);
    ASSERT_EQ(document.buildGroupList.size(), 1u);
    EXPECT_EQ(document.buildGroupList[0]->key, groupKey);
    ASSERT_EQ(document.constantList.size(), 1u);
    EXPECT_EQ(Data::nameOf(*document.constantList[0]), "Size");
    // The cleaned list has a new key, while the elements kept in a list, as checked above for the
    // materials, have their old ones.
    EXPECT_NE(document.constantList.key, constantsKey);
}

TEST(DocumentClean, ImagesAloneKeepTheImagesOfEveryMaterial) {
    Data::Document document;
    const Hash::Key generated = addImage(document);
    document.materialList.append().layerList.append().content = Data::MaterialImageGenerator{.imageKey = generated};
    const Hash::Key imagesKey = document.imageList.key;
    const Hash::Key materialsKey = document.materialList.key;
    // No page uses the material, but with the materials option off it stays in the document, so
    // the image it names still counts as used. With both options on, as in the test before, such a
    // material and its image would go.
    Detail::cleanDocument(document, {.images = true});
    EXPECT_EQ(document.imageList.size(), 1u);
    EXPECT_NE(document.imageList.key, imagesKey);  // a new list even when all stay
    EXPECT_EQ(document.materialList.key, materialsKey);
}

TEST(DocumentClean, AllOptionsOffChangesNothing) {
    Data::Document document;
    addImage(document);
    document.materialList.append();
    document.buildGroupList.append();
    document.constantList.append(Data::ConstantValue{.name = "x"});
    // A copy carries the same list keys, which the comparisons below rely on.
    const Data::Document before = document;
    Detail::cleanDocument(document, {});
    // Equal keys show that the lists were not even rebuilt, since a clean gives a new key to a
    // list it goes through. The sum of 4 is one unused element in each list, all still there.
    EXPECT_EQ(document.imageList.key, before.imageList.key);
    EXPECT_EQ(document.materialList.key, before.materialList.key);
    EXPECT_EQ(document.buildGroupList.key, before.buildGroupList.key);
    EXPECT_EQ(document.constantList.key, before.constantList.key);
    EXPECT_EQ(document.imageList.size() + document.materialList.size() + document.buildGroupList.size() +
                  document.constantList.size(),
              4u);
}

TEST(DocumentClean, CaptureTakesWhatTheElementsNeed) {
    Data::Document document;
    const Hash::Key image = addImage(document);
    addImage(document);
    Data::Material& material = document.materialList.append();
    Data::MaterialLayer& layer = material.layerList.append();
    layer.content = Data::MaterialImageGenerator{.imageKey = image};
    // fade is named by the material and not by the captured layer: the capture must follow the
    // layer to its material, and from there to the material's image and constants.
    layer.compositing.opacity = Data::makeEquation("fade");
    document.materialList.append();
    document.constantList.append(Data::ConstantValue{.name = "Fade"});
    document.constantList.append(Data::ConstantValue{.name = "Gap"});
    document.constantList.append(Data::ConstantValue{.name = "unused"});

    // The captured layers are not part of the document; it only supplies the materials, images and
    // constants that they name.
    Data::Array<Data::Memory::ClonePtr<Data::PageLayer>> captured;
    Data::PageLayer& vector = captured.append();
    vector.content = Data::PageVectorGroup{.materialKey = material.key};
    vector.transform.translate.x = Data::makeEquation("gap");
    const auto taken = Detail::captureReferences(Data::SnippetContentVariant{captured}, document);
    ASSERT_EQ(taken.materials.size(), 1u);
    EXPECT_EQ(taken.materials[0]->key, material.key);
    ASSERT_EQ(taken.images.size(), 1u);
    EXPECT_EQ(Data::keyOf(*taken.images[0]), image);
    // Fade comes from the material's opacity and Gap from the layer's translation, while the
    // constant that nothing names stays out. Both stand in the order of the document's list and
    // with its spelling, not that of the equations.
    ASSERT_EQ(taken.constants.size(), 2u);
    EXPECT_EQ(Data::nameOf(*taken.constants[0]), "Fade");
    EXPECT_EQ(Data::nameOf(*taken.constants[1]), "Gap");
}

} // namespace
