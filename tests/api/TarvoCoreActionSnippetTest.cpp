// Snippets captured from a document, and snippets as bytes: what each
// capture carries, the shared content, refusals, and the reading and
// writing paths with their failures.

#include "TarvoCore/api/TarvoCoreActionSnippet.hpp"

#include "TarvoCore/api/TarvoCoreActionDocument.hpp"
#include "TarvoCoreDataTestSupport.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace {

namespace Data = TarvoCore::Data;
namespace Hash = TarvoCore::Foundation::Hash;
using Action = TarvoCoreActionSnippet;
using TarvoTest::Api::expectUnwrapFailure;
using TarvoTest::Api::keyOf;

[[nodiscard]] Data::ExpressionVariant equation(const char* text)
{
    Data::ExpressionEquation made;
    made.equation = text;
    return made;
}

// A document whose elements name what they use:
//   constants: width, unused, shade, outer (defined through inner), inner
//   images:    0 unused, 1 used by the textured material, 2 used by a light
//   materials: 0 plain, 1 textured (image 1, names shade), 2 unused
//   page 0:    0 group { vector group of material 1 naming width },
//              1 irradiance light of image 2,
//              2 vector group of material 0 naming outer,
//              3 vector group of material 0
//   page 1:    0 vector group of material 2
//   one build group with one task.
struct Sample {
    std::shared_ptr<TarvoCoreDataDocument> document;

    [[nodiscard]] Data::Document& core() const { return *document->impl(); }
    [[nodiscard]] Hash::Key constantKey(std::size_t i) const { return Data::keyOf(*core().constantList[i]); }
    [[nodiscard]] Hash::Key imageKey(std::size_t i) const { return Data::keyOf(*core().imageList[i]); }
    [[nodiscard]] Hash::Key materialKey(std::size_t i) const { return core().materialList[i]->key; }
};

[[nodiscard]] Sample makeSample()
{
    Data::Document document;
    document.size = {300.0, 200.0};
    for (const char* name : {"width", "unused", "shade", "outer", "inner"}) {
        Data::ConstantValue constant;
        constant.name = name;
        if (std::strcmp(name, "outer") == 0) {
            constant.source = Data::ConstantSource{Hash::MakeKey(), "inner * 2"};
        }
        document.constantList.append(Data::ConstantVariant(constant));
    }
    for (int i = 0; i < 3; ++i) {
        document.imageList.append(Data::ImageVariant(Data::ImageTexture{}));
    }
    const Hash::Key generatorImage = Data::keyOf(*document.imageList[1]);
    const Hash::Key lightImage = Data::keyOf(*document.imageList[2]);

    document.materialList.append().name = "plain";
    document.materialList[0]->layerList.append();
    Data::Material& textured = document.materialList.append();
    textured.name = "textured";
    Data::MaterialLayer& layer = textured.layerList.append();
    Data::MaterialImageGenerator generator;
    generator.imageKey = generatorImage;
    layer.content = generator;
    layer.transform.translate.x = equation("shade + 1");
    document.materialList.append().name = "unused";

    auto vectorGroup = [](Hash::Key material) {
        Data::PageLayer made;
        Data::PageVectorGroup group;
        group.materialKey = material;
        made.content = group;
        return made;
    };
    Data::Page& page = document.pageList.append();
    Data::PageLayer& outerGroup = page.layerList.append();
    Data::PageLayer& child = outerGroup.layerList.append(vectorGroup(document.materialList[1]->key));
    child.transform.translate.x = equation("width * 2");
    Data::PageLayer& light = page.layerList.append();
    Data::PageIrradianceLight irradiance;
    irradiance.imageKey = lightImage;
    light.content = irradiance;
    page.layerList.append(vectorGroup(document.materialList[0]->key)).transform.translate.y = equation("outer");
    page.layerList.append(vectorGroup(document.materialList[0]->key));
    document.pageList.append().layerList.append(vectorGroup(document.materialList[2]->key));

    document.buildGroupList.append().taskList.append().name = "task";
    return Sample{TarvoCoreDataDocument::initWithImpl(std::make_shared<Data::Document>(std::move(document)))};
}

template <typename Item>
[[nodiscard]] std::vector<std::uint64_t> keysOf(const Data::Array<TarvoCore::Foundation::Memory::ClonePtr<Item>>& list)
{
    std::vector<std::uint64_t> keys;
    for (const auto& item : list) {
        keys.push_back(Data::keyOf(*item).value);
    }
    return keys;
}

[[nodiscard]] std::vector<std::string> namesOf(const Data::Array<TarvoCore::Foundation::Memory::ClonePtr<Data::ConstantVariant>>& list)
{
    std::vector<std::string> names;
    for (const auto& item : list) {
        names.push_back(Data::nameOf(*item));
    }
    return names;
}

// What a snippet carries besides its content.
struct Carried {
    std::vector<std::uint64_t> materials;
    std::vector<std::uint64_t> images;
    std::vector<std::string> constants;
};

void expectCarried(const std::shared_ptr<TarvoCoreDataSnippet>& snippet, const Carried& expected)
{
    ASSERT_TRUE(snippet);
    const Data::Snippet& element = *snippet->impl();
    EXPECT_EQ(keysOf(element.materialList), expected.materials);
    EXPECT_EQ(keysOf(element.imageList), expected.images);
    EXPECT_EQ(namesOf(element.constantList), expected.constants);
    EXPECT_TRUE(element.userNoteList.empty());
}

TEST(TarvoCoreActionSnippet, APageLayerCarriesTheMaterialsImagesAndConstantsItsTreeUses) {
    const Sample sample = makeSample();
    const auto layer = sample.document->pageLayerAtIndexPath(TarvoCoreDataDocument::IndexPath{0, 0});
    const auto snippet = Action::snippetWithPageLayers(TarvoCoreArray<TarvoCoreDataPageLayer>{layer}, sample.document);
    expectCarried(snippet, {{sample.materialKey(1).value}, {sample.imageKey(1).value}, {"width", "shade"}});

    const Data::Snippet& element = *snippet->impl();
    EXPECT_EQ(element.key, sample.core().key);
    EXPECT_EQ(element.version, Data::coreVersion());
    EXPECT_EQ(element.size[0], 300.0);
    EXPECT_EQ(element.size[1], 200.0);
    ASSERT_EQ(element.content.index(), 8u);
    // Five list keys of their own, none of them a document element's.
    const std::set<std::uint64_t> listKeys{element.userNoteList.key.value, element.constantList.key.value,
                                           element.imageList.key.value, element.materialList.key.value,
                                           keyOf(snippet->content())};
    EXPECT_EQ(listKeys.size(), 5u);
    const std::set<std::uint64_t> documentKeys{
        sample.core().key.value,        sample.core().constantList.key.value, sample.core().imageList.key.value,
        sample.core().materialList.key.value, sample.core().pageList.key.value,
        sample.core().pageList[0]->layerList.key.value, sample.materialKey(1).value, sample.imageKey(1).value};
    for (const std::uint64_t key : listKeys) {
        EXPECT_NE(key, 0u);
        EXPECT_EQ(documentKeys.count(key), 0u) << key;
    }
}

TEST(TarvoCoreActionSnippet, EachUsedElementIsCopiedOnceAtItsDocumentPosition) {
    const Sample sample = makeSample();
    const auto page = sample.document->pageAtIndex(0);
    const auto pages = Action::snippetWithPages(TarvoCoreArray<TarvoCoreDataPage>{page}, sample.document);
    const Carried everything{{sample.materialKey(0).value, sample.materialKey(1).value},
                             {sample.imageKey(1).value, sample.imageKey(2).value},
                             {"width", "shade", "outer"}};
    expectCarried(pages, everything);
    // The same uses in another order of the content.
    const auto layers = page->layers();
    const auto reversed = Action::snippetWithPageLayers(
        TarvoCoreArray<TarvoCoreDataPageLayer>{layers[3], layers[2], layers[1], layers[0]}, sample.document);
    expectCarried(reversed, everything);
    // The copies keep their keys and are not the document's elements.
    EXPECT_NE(pages->impl()->materialList[0].get(), sample.core().materialList[0].get());
    EXPECT_EQ(pages->impl()->constantList[0]->index(), 2u);
}

TEST(TarvoCoreActionSnippet, EachKindCarriesWhatItsElementsUse) {
    const Sample sample = makeSample();
    const auto& document = sample.document;
    auto category = TarvoCoreDataMaterialCategory::init();
    category->setMaterials(TarvoCoreArray<TarvoCoreDataMaterial>{document->materialAtIndex(1)->copy()});
    struct Case {
        const char* name;
        std::size_t kind;
        std::function<std::shared_ptr<TarvoCoreDataSnippet>()> capture;
        Carried carried;
    };
    const Case cases[] = {
        {"build groups", 0, [&] { return Action::snippetWithBuildGroups(document->buildGroups(), document); }, {}},
        {"build tasks", 1,
         [&] { return Action::snippetWithBuildTasks(document->buildGroups()[0]->tasks(), document); }, {}},
        {"constants", 2, [&] { return Action::snippetWithConstants(document->constants(), document); }, {}},
        {"images", 3, [&] { return Action::snippetWithImages(document->images(), document); }, {}},
        {"materials", 4,
         [&] { return Action::snippetWithMaterials(TarvoCoreArray<TarvoCoreDataMaterial>{document->materialAtIndex(1)}, document); },
         {{}, {sample.imageKey(1).value}, {"shade"}}},
        {"material categories", 5,
         [&] { return Action::snippetWithMaterialCategories(TarvoCoreArray<TarvoCoreDataMaterialCategory>{category}, document); },
         {{}, {sample.imageKey(1).value}, {"shade"}}},
        {"material layers", 6,
         [&] { return Action::snippetWithMaterialLayers(document->materialAtIndex(1)->layers(), document); },
         {{}, {sample.imageKey(1).value}, {"shade"}}},
        {"pages", 7,
         [&] { return Action::snippetWithPages(TarvoCoreArray<TarvoCoreDataPage>{document->pageAtIndex(1)}, document); },
         {{sample.materialKey(2).value}, {}, {}}},
        {"page layers", 8,
         [&] {
             return Action::snippetWithPageLayers(document->pageAtIndex(0)->layers()[0]->layers(), document);
         },
         {{sample.materialKey(1).value}, {sample.imageKey(1).value}, {"width", "shade"}}},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        const auto snippet = entry.capture();
        expectCarried(snippet, entry.carried);
        EXPECT_EQ(snippet->impl()->content.index(), entry.kind);
        EXPECT_FALSE(snippet->content()->object().empty());
    }
}

TEST(TarvoCoreActionSnippet, EmptyArraysGiveNoSnippetAndANullDocumentIsRefused) {
    const Sample sample = makeSample();
    const auto& document = sample.document;
    EXPECT_FALSE(Action::snippetWithBuildGroups(TarvoCoreArray<TarvoCoreDataBuildGroup>{}, document));
    EXPECT_FALSE(Action::snippetWithBuildTasks(TarvoCoreArray<TarvoCoreDataBuildTask>{}, document));
    EXPECT_FALSE(Action::snippetWithConstants(TarvoCoreArray<TarvoCoreDataConstantVariant>{}, document));
    EXPECT_FALSE(Action::snippetWithImages(TarvoCoreArray<TarvoCoreDataImageVariant>{}, document));
    EXPECT_FALSE(Action::snippetWithMaterials(TarvoCoreArray<TarvoCoreDataMaterial>{}, document));
    EXPECT_FALSE(Action::snippetWithMaterialCategories(TarvoCoreArray<TarvoCoreDataMaterialCategory>{}, document));
    EXPECT_FALSE(Action::snippetWithMaterialLayers(TarvoCoreArray<TarvoCoreDataMaterialLayer>{}, document));
    EXPECT_FALSE(Action::snippetWithPages(TarvoCoreArray<TarvoCoreDataPage>{}, document));
    EXPECT_FALSE(Action::snippetWithPageLayers(TarvoCoreArray<TarvoCoreDataPageLayer>{}, document));
    try {
        (void)Action::snippetWithPages(document->pages(), nullptr);
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& error) {
        EXPECT_EQ(error.what(), std::string("The document argument is required."));
    }
    EXPECT_THROW((void)Action::dataForSnippet(nullptr, nullptr), std::invalid_argument);
}

TEST(TarvoCoreActionSnippet, AnElementOfAnotherClassThrowsTheKindsUnwrapFailure) {
    const Sample sample = makeSample();
    const auto& document = sample.document;
    const auto page = document->pageAtIndex(0);
    const auto material = document->materialAtIndex(0);
    using Objects = TarvoCoreArray<TarvoCoreObject>;
    struct Case {
        const char* function;
        const char* misfit;
        std::function<void()> capture;
    };
    const Case cases[] = {
        {"TarvoCoreDataUnwrapBuildGroupListItem", "TarvoCoreDataPage",
         [&] { (void)Action::snippetWithBuildGroups(Objects{page}, document); }},
        {"TarvoCoreDataUnwrapBuildTaskListItem", "TarvoCoreDataPage",
         [&] { (void)Action::snippetWithBuildTasks(Objects{page}, document); }},
        {"TarvoCoreDataUnwrapConstantListItem", "TarvoCoreDataPage",
         [&] { (void)Action::snippetWithConstants(Objects{page}, document); }},
        {"TarvoCoreDataUnwrapImageListItem", "TarvoCoreDataPage",
         [&] { (void)Action::snippetWithImages(Objects{page}, document); }},
        {"TarvoCoreDataUnwrapMaterialListItem", "TarvoCoreDataPage",
         [&] { (void)Action::snippetWithMaterials(Objects{material, page}, document); }},
        {"TarvoCoreDataUnwrapMaterialCategoryListItem", "TarvoCoreDataMaterial",
         [&] { (void)Action::snippetWithMaterialCategories(Objects{material}, document); }},
        {"TarvoCoreDataUnwrapMaterialLayerListItem", "TarvoCoreDataMaterial",
         [&] { (void)Action::snippetWithMaterialLayers(Objects{material}, document); }},
        {"TarvoCoreDataUnwrapPageListItem", "TarvoCoreDataMaterial",
         [&] { (void)Action::snippetWithPages(Objects{page, material}, document); }},
        {"TarvoCoreDataUnwrapPageLayerListItem", "TarvoCoreDataPage",
         [&] { (void)Action::snippetWithPageLayers(Objects{page}, nullptr); }},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.function);
        expectUnwrapFailure(entry.capture, entry.misfit, entry.function);
    }
}

TEST(TarvoCoreActionSnippet, TheContentSharesTheGivenElementsAndTheCopiesDoNot) {
    const Sample sample = makeSample();
    const auto layer = sample.document->pageLayerAtIndexPath(TarvoCoreDataDocument::IndexPath{0, 0});
    const auto snippet = Action::snippetWithPageLayers(TarvoCoreArray<TarvoCoreDataPageLayer>{layer}, sample.document);
    ASSERT_TRUE(snippet);
    layer->setName("Edited after");
    const auto& content = std::get<8>(snippet->impl()->content);
    ASSERT_EQ(content.size(), 1u);
    EXPECT_EQ(content[0]->name, "Edited after");
    EXPECT_EQ(content[0].get(), layer->impl().get());
    sample.document->materialAtIndex(1)->setName("Renamed in the document");
    EXPECT_EQ(snippet->impl()->materialList[0]->name, "textured");
}

TEST(TarvoCoreActionSnippet, BytesRoundTripKeepingKindKeysAndOrder) {
    const Sample sample = makeSample();
    const auto snippet = Action::snippetWithPageLayers(sample.document->pageAtIndex(0)->layers(), sample.document);
    ASSERT_TRUE(snippet);
    struct Case {
        const char* name;
        std::shared_ptr<TarvoCoreDataSerialiserOptions> options;
        bool withOptions;
    };
    auto compressed = TarvoCoreDataSerialiserOptions::init();
    compressed->setCompressionMethod(5);
    const Case cases[] = {
        {"defaults", nullptr, false},
        {"nil options", nullptr, true},
        {"zstd", compressed, true},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        TarvoCoreError error;
        const auto bytes = entry.withOptions ? Action::dataForSnippet(snippet, entry.options, &error)
                                             : Action::dataForSnippet(snippet, &error);
        ASSERT_TRUE(bytes) << error.localizedDescription;
        const auto back = Action::snippetFromData(*bytes, &error);
        ASSERT_TRUE(back) << error.localizedDescription;
        ASSERT_EQ(back->impl()->content.index(), 8u);
        EXPECT_EQ(keysOf(std::get<8>(back->impl()->content)), keysOf(std::get<8>(snippet->impl()->content)));
        EXPECT_EQ(keysOf(back->impl()->materialList), keysOf(snippet->impl()->materialList));
        EXPECT_EQ(keysOf(back->impl()->imageList), keysOf(snippet->impl()->imageList));
        EXPECT_EQ(namesOf(back->impl()->constantList), namesOf(snippet->impl()->constantList));
        EXPECT_EQ(back->size().width, 300.0);
        // Uncompressed XML unless a compression is asked for.
        const std::string head(reinterpret_cast<const char*>(bytes->data()), 5);
        EXPECT_EQ(head == "<?xml", entry.options == nullptr) << head;
    }
}

TEST(TarvoCoreActionSnippet, BadBytesFailThroughTheErrorRecord) {
    const Sample sample = makeSample();
    TarvoCoreError error;
    const auto documentBytes = TarvoCoreActionDocument::init()->dataForDocument(sample.document, &error);
    ASSERT_TRUE(documentBytes);
    const auto snippet = Action::snippetWithPages(sample.document->pages(), sample.document);
    const auto snippetBytes = Action::dataForSnippet(snippet, &error);
    ASSERT_TRUE(snippetBytes);
    const auto text = [](const std::string& value) {
        TarvoCoreData bytes(value.size());
        std::memcpy(bytes.data(), value.data(), value.size());
        return bytes;
    };
    struct Case {
        const char* name;
        TarvoCoreData bytes;
        const char* message;
    };
    const Case cases[] = {
        {"a document", *documentBytes, "The unserialised document was not of the requested type."},
        {"no bytes", {}, "Failed to parse XML document."},
        {"truncated", TarvoCoreData(snippetBytes->begin(), snippetBytes->begin() + snippetBytes->size() / 2),
         "Failed to parse XML document."},
        {"an entity", text("<?xml version=\"1.0\"?><!DOCTYPE tarvo [<!ENTITY e \"x\">]><tarvo><snippet/></tarvo>"),
         "The document declares a document type, which is not accepted."},
        {"another root", text("<?xml version=\"1.0\"?><other/>"),
         "XML root element does not correspond to a Tarvo document."},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        TarvoCoreError failure;
        EXPECT_FALSE(Action::snippetFromData(entry.bytes, &failure));
        EXPECT_EQ(failure.localizedDescription, entry.message);
        EXPECT_EQ(failure.code, -1);
        EXPECT_FALSE(Action::snippetFromData(entry.bytes, TarvoCoreDataUnserialiserOptions::init(), nullptr));
    }
}

} // namespace
