// Lighting models: the frame and the key only, with the seven input keys a
// document brings carried along unseen by copies, contents and layers.

#include "TarvoCore/api/TarvoCoreDataMaterialModel.hpp"

#include "TarvoCore/api/TarvoCoreDataDocument.hpp"
#include "TarvoCore/api/TarvoCoreDataMaterial.hpp"
#include "TarvoCore/file/Serialiser.hpp"
#include "TarvoCore/file/Unserialiser.hpp"
#include "TarvoCoreDataTestSupport.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

namespace Data = TarvoCore::Data;
namespace Hash = TarvoCore::Foundation::Hash;
namespace Tarvo = TarvoCore::Action::File::Tarvo;
using TarvoTest::Api::keyOf;

// Lists the seven input keys in a fixed order: ambient, diffuse, specular, emission, bump, normal,
// gloss. The expected arrays in the tests use the same order, so a change here has to be made
// there too.
[[nodiscard]] std::array<std::uint64_t, 7> inputsOf(const Data::MaterialLambertModel& model)
{
    return {model.inputAmbient.value,  model.inputDiffuse.value, model.inputSpecular.value, model.inputEmission.value,
            model.inputBump.value,     model.inputNormal.value,  model.inputGloss.value};
}

// A document saved and read back through the file format.
[[nodiscard]] Data::Document savedAndLoaded(const Data::Document& document)
{
    // std::cref hands the serialiser a reference to the document, which outlives the call.
    const std::vector<std::byte> bytes = Tarvo::Serialiser::SaveData(std::cref(document), Data::SerialiserOptions{});
    auto loaded = Tarvo::Unserialiser::Load<Data::Document>(bytes);
    // A non-fatal check is used because the ASSERT macros return without a value and do not
    // compile in a function that returns a document. The error is read only when loading failed.
    EXPECT_TRUE(loaded.has_value()) << (loaded ? "" : loaded.error());
    // After a failed load the caller receives an empty document, with the failure already
    // recorded.
    return loaded ? std::move(*loaded) : Data::Document{};
}

// Fresh models must be told apart by key while their inputs stay unset.
TEST(TarvoCoreDataMaterialLambertModel, NewModelsHaveDifferentKeysAndNoInputs) {
    const auto first = TarvoCoreDataMaterialLambertModel::init();
    const auto second = TarvoCoreDataMaterialLambertModel::init();
    EXPECT_NE(keyOf(first), keyOf(second));
    EXPECT_NE(keyOf(first), 0u);
    // The value-initialised array is seven zeros, so an input that received a generated key like
    // the model's own would fail.
    EXPECT_EQ(inputsOf(*first->impl()), (std::array<std::uint64_t, 7>{}));
    EXPECT_NE(keyOf(TarvoCoreDataMaterialPhongModel::init()), keyOf(TarvoCoreDataMaterialPhongModel::init()));
}

// The input keys exist in the core struct but cannot be reached by name, so code that walks the
// property table never meets them.
TEST(TarvoCoreDataMaterialLambertModel, ByNameAModelOffersOnlyItsKey) {
    for (const TarvoCorePropertyTable* table :
         {&TarvoCoreDataMaterialLambertModel::properties(), &TarvoCoreDataMaterialPhongModel::properties()}) {
        SCOPED_TRACE(std::string(table->className()));
        // Fatal, because the next line reads the first entry.
        ASSERT_EQ(table->properties().size(), 1u);
        EXPECT_EQ(table->properties()[0].name, "key");
        EXPECT_EQ(table->find("inputAmbient"), nullptr);
    }
}

// Passing a model to initWithContent keeps the model's key on the held object, while the layer has
// a separate key of its own.
TEST(TarvoCoreDataMaterialPhongModel, ALayerGivenAModelKeepsItsKey) {
    const auto model = TarvoCoreDataMaterialPhongModel::init();
    const auto layer = TarvoCoreDataMaterialLayer::initWithContent(model);
    const auto held = std::dynamic_pointer_cast<TarvoCoreDataMaterialPhongModel>(layer->content()->object());
    ASSERT_TRUE(held);
    EXPECT_EQ(keyOf(held), keyOf(model));
    EXPECT_NE(keyOf(layer), keyOf(model));
    EXPECT_TRUE(std::dynamic_pointer_cast<TarvoCoreDataMaterialPhongModel>(
        TarvoCoreDataMaterialLayer::layerWithPhongModel()->content()->object()));
}

// Sends the inputs through a save and load, a wrapper copy, a setObject into a second layer and
// another save and load. The wrapper offers no access to them, so losing them at one of these
// steps would otherwise go unnoticed.
TEST(TarvoCoreDataMaterialLambertModel, InputKeysOfALoadedDocumentSurviveACopyIntoAnotherLayer) {
    Data::Document source;
    Data::Material& material = source.materialList.append();
    // Seven different values, 0xA1 to 0xA7, let the final comparison catch swapped inputs as well
    // as dropped ones.
    material.layerList.append().content =
        Data::MaterialLambertModel{.inputAmbient = Hash::Key{0xA1}, .inputDiffuse = Hash::Key{0xA2},
                                   .inputSpecular = Hash::Key{0xA3}, .inputEmission = Hash::Key{0xA4},
                                   .inputBump = Hash::Key{0xA5}, .inputNormal = Hash::Key{0xA6},
                                   .inputGloss = Hash::Key{0xA7}};
    material.layerList.append();  // a colour generator
    const auto document =
        TarvoCoreDataDocument::initWithImpl(std::make_shared<Data::Document>(savedAndLoaded(source)));
    const auto layers = document->materialAtIndex(0)->layers();
    // Both layers must have come back before they are indexed below.
    ASSERT_EQ(layers.size(), 2u);
    const auto loaded = std::dynamic_pointer_cast<TarvoCoreDataMaterialLambertModel>(layers[0]->content()->object());
    ASSERT_TRUE(loaded);
    const auto copy = loaded->copy();
    EXPECT_EQ(keyOf(copy), keyOf(loaded));
    // Replaces the colour generator of the second layer by a copy of the model. The layer then
    // reads the model's key through its content.
    layers[1]->content()->setObject(copy);
    EXPECT_EQ(keyOf(layers[1]->content()), keyOf(loaded));

    // The core document behind the wrappers is saved again, which shows that the edit made through
    // the layer reached the data that gets written.
    const Data::Document saved = savedAndLoaded(*document->impl());
    ASSERT_EQ(saved.materialList.size(), 1u);
    ASSERT_EQ(saved.materialList[0]->layerList.size(), 2u);
    const auto& content = saved.materialList[0]->layerList[1]->content;
    // Index 7 is the Lambert model. The fatal check keeps the std::get below from throwing on
    // another kind.
    ASSERT_EQ(content.index(), 7u);
    const auto& model = std::get<Data::MaterialLambertModel>(content);
    EXPECT_EQ(inputsOf(model), (std::array<std::uint64_t, 7>{0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7}));
}

} // namespace
