// Material layers, materials and categories: defaults, the content member
// and its factories, key references, list setters that share their items,
// deep copies and UTF-8 names.

#include "TarvoCore/api/TarvoCoreDataMaterial.hpp"

#include "TarvoCoreDataTestSupport.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace {

namespace Data = TarvoCore::Data;
using Layer = TarvoCoreDataMaterialLayer;
using TarvoTest::Api::expectUnwrapFailure;
using TarvoTest::Api::keyOf;
using TarvoTest::Api::literal;

// Pins the defaults of a layer and of the objects inside it, since a new layer is usable without
// setting a member first.
TEST(TarvoCoreDataMaterialLayer, ANewLayerHoldsADefaultColorGenerator) {
    const auto layer = Layer::init();
    EXPECT_EQ(layer->name(), "");
    EXPECT_FALSE(layer->isHidden());
    // An unset output key reads as an empty handle and not as a key with value zero.
    EXPECT_FALSE(layer->transformWithLayer());
    EXPECT_FALSE(layer->output());
    const auto generator = std::dynamic_pointer_cast<TarvoCoreDataMaterialColorGenerator>(layer->content()->object());
    ASSERT_TRUE(generator);
    EXPECT_EQ(generator->noiseType(), 1u);
    // Layer and content are keyed separately, so one key cannot stand for both.
    EXPECT_NE(keyOf(generator), keyOf(layer));
    EXPECT_EQ(literal(layer->transform()->scale()->x()), 1.0);
    EXPECT_EQ(layer->masking()->type(), 3u);
    EXPECT_EQ(layer->compositing()->alpha(), 3u);
    EXPECT_EQ(literal(layer->compositing()->opacity()), 1.0);
}

// The handle taken first is kept through the whole test. Setting the member must change what this
// handle shows, not put another object in its place.
TEST(TarvoCoreDataMaterialLayer, MaskingIsOneLiveObjectAndIsSetByCopy) {
    const auto layer = Layer::init();
    const auto masking = layer->masking();
    EXPECT_EQ(layer->masking(), masking);
    const auto other = Layer::init();
    other->masking()->setType(TarvoCoreEnumLayerMaskingStroke);
    other->masking()->setThickness(TarvoCoreDataExpressionVariant::expressionWithValue(4));
    // Copies type, thickness and key into the layer's existing masking object.
    layer->setMasking(other->masking());
    EXPECT_EQ(masking->type(), 2u);
    EXPECT_EQ(literal(masking->thickness()), 4.0);
    EXPECT_EQ(keyOf(masking), keyOf(other->masking()));
    // The source is edited after the copy: it moves to Inset while the layer stays at 2, the
    // stroke type it was given.
    other->masking()->setType(TarvoCoreEnumLayerMaskingInset);
    EXPECT_EQ(masking->type(), 2u);

    const auto compositing = layer->compositing();
    other->compositing()->setAlpha(TarvoCoreEnumAlphaCompositingXOR);
    layer->setCompositing(other->compositing());
    // Compositing follows the same rule: the handle read before the setter is still the member and
    // shows the new value.
    EXPECT_EQ(layer->compositing(), compositing);
    EXPECT_EQ(compositing->alpha(), 11u);
    // An empty handle is refused with invalid_argument and does not reset the member; the masking
    // type is still 2 afterwards.
    EXPECT_THROW(layer->setMasking(nullptr), std::invalid_argument);
    EXPECT_THROW(layer->setCompositing(nullptr), std::invalid_argument);
    EXPECT_EQ(masking->type(), 2u);
}

// The rows repeat the variant order of the content class, 0 to 8, and must be renumbered with it.
// Each factory sets the content and leaves the layer's name empty.
TEST(TarvoCoreDataMaterialLayer, EachFactoryGivesItsOwnKindUnderTheContentsKey) {
    struct Case {
        const char* name;
        std::size_t index;
        std::function<std::shared_ptr<Layer>()> factory;
    };
    const Case cases[] = {
        {"ColorGenerator", 0, &Layer::layerWithColorGenerator},
        {"GradientGenerator", 1, &Layer::layerWithGradientGenerator},
        {"ImageGenerator", 2, &Layer::layerWithImageGenerator},
        {"ColorAdjustFilter", 3, &Layer::layerWithColorAdjustFilter},
        {"ColorMixerFilter", 4, &Layer::layerWithColorMixerFilter},
        {"BlurFilter", 5, &Layer::layerWithBlurFilter},
        {"GradientMapFilter", 6, &Layer::layerWithGradientMapFilter},
        {"LambertModel", 7, &Layer::layerWithLambertModel},
        {"PhongModel", 8, &Layer::layerWithPhongModel},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        const auto layer = entry.factory();
        EXPECT_EQ(layer->impl()->content.index(), entry.index);
        // The content and the object in it share one key, and that key differs from the layer's.
        EXPECT_EQ(keyOf(layer->content()), keyOf(layer->content()->object()));
        EXPECT_NE(keyOf(layer->content()), keyOf(layer));
        EXPECT_EQ(layer->name(), "");
    }
    // Looks inside one of the kinds as well, to see that the factory gives a filter with zero blur
    // and zero radius.
    const auto blur = std::dynamic_pointer_cast<TarvoCoreDataMaterialBlurFilter>(
        Layer::layerWithBlurFilter()->content()->object());
    ASSERT_TRUE(blur);
    EXPECT_EQ(blur->blur(), 0u);
    EXPECT_EQ(literal(blur->radius()->x()), 0.0);
}

// A material is a data object but not one of the content kinds, so it fails in the unwrap routine
// just as a null handle does.
TEST(TarvoCoreDataMaterialLayer, InitWithContentRefusesOtherClasses) {
    expectUnwrapFailure([] { (void)Layer::initWithContent(TarvoCoreDataMaterial::init()); }, "TarvoCoreDataMaterial",
                        "TarvoCoreDataUnwrapMaterialLayerContentVariant");
    expectUnwrapFailure([] { (void)Layer::initWithContent(nullptr); }, "(null)",
                        "TarvoCoreDataUnwrapMaterialLayerContentVariant");
}

// The handle read first has to survive a change of kind and a reset, because code holding it
// expects to follow the layer.
TEST(TarvoCoreDataMaterialLayer, TheContentWrapperStaysAcrossKindsAndNilGivesANewColorGenerator) {
    const auto layer = Layer::layerWithImageGenerator();
    const auto content = layer->content();
    EXPECT_EQ(layer->content(), content);
    const auto given = TarvoCoreDataMaterialLayerContentVariant::contentWithBlurFilter();
    // The blur filter replaces the image generator inside the existing wrapper and brings its key
    // along.
    layer->setContent(given);
    EXPECT_EQ(layer->content(), content);
    EXPECT_TRUE(std::dynamic_pointer_cast<TarvoCoreDataMaterialBlurFilter>(content->object()));
    EXPECT_EQ(keyOf(content), keyOf(given));
    // The given content turns into a Phong model, index 8, but the layer keeps index 5, the blur
    // filter it copied earlier.
    given->setObject(TarvoCoreDataMaterialPhongModel::init());
    EXPECT_EQ(layer->impl()->content.index(), 5u);

    const auto before = keyOf(content);
    // Unlike setMasking and setTransform, this setter accepts an empty handle and takes it as a
    // request for a fresh default content.
    layer->setContent(nullptr);
    EXPECT_EQ(layer->content(), content);
    const auto generator = std::dynamic_pointer_cast<TarvoCoreDataMaterialColorGenerator>(content->object());
    ASSERT_TRUE(generator);
    EXPECT_EQ(generator->noiseType(), 1u);
    // The reset makes a new key that is neither the former one nor zero, so the new generator is
    // not mistaken for the replaced filter.
    EXPECT_NE(keyOf(content), before);
    EXPECT_NE(keyOf(content), 0u);
}

// The core stores a plain key value in which zero means no output. The getter turns that zero into
// an empty handle.
TEST(TarvoCoreDataMaterialLayer, TheOutputKeyReadsNilForZero) {
    const auto layer = Layer::init();
    const auto key = TarvoCoreDataKey::uniqueKey();
    layer->setOutput(key);
    ASSERT_TRUE(layer->output());
    EXPECT_TRUE(layer->output()->isEqualToKey(key.get()));
    // The getter builds a key object from the stored value, so keys are to be compared with
    // isEqualToKey and not by pointer.
    EXPECT_NE(layer->output(), key);
    // A key object that exists but has the value zero counts as no output, the same as an empty
    // handle.
    layer->setOutput(TarvoCoreDataKey::initWithImpl(TarvoCore::Foundation::Hash::Key{}));
    EXPECT_FALSE(layer->output());
    // Sets a real key again first, so that the empty handle has something to clear.
    layer->setOutput(key);
    layer->setOutput(nullptr);
    EXPECT_FALSE(layer->output());
    EXPECT_EQ(layer->impl()->output.value, 0u);
}

// The transform handle is taken before the setter runs and must show the new values two levels
// down, through translate and x.
TEST(TarvoCoreDataMaterialLayer, MembersAreLiveAndEmptyHandlesAreRefused) {
    const auto layer = Layer::init();
    const auto transform = layer->transform();
    EXPECT_EQ(layer->transform(), transform);
    const auto other = Layer::init();
    other->transform()->translate()->setX(TarvoCoreDataExpressionVariant::expressionWithValue(12));
    // The nested expressions are copied too: the layer reads 12 and goes on reading 12 after the
    // source is changed to 1.
    layer->setTransform(other->transform());
    EXPECT_EQ(literal(transform->translate()->x()), 12.0);
    EXPECT_EQ(keyOf(transform), keyOf(other->transform()));
    other->transform()->translate()->setX(TarvoCoreDataExpressionVariant::expressionWithValue(1));
    EXPECT_EQ(literal(transform->translate()->x()), 12.0);
    EXPECT_THROW(layer->setTransform(nullptr), std::invalid_argument);

    layer->setHidden(true);
    layer->setTransformWithLayer(true);
    // Reads the flags from the core struct, to show that the setters write through and do not keep
    // a value in the wrapper.
    EXPECT_TRUE(layer->impl()->hidden);
    EXPECT_TRUE(layer->impl()->transformWithLayer);
}

// The two lists have keys of their own from the start, different from each other even while both
// are empty.
TEST(TarvoCoreDataMaterial, ANewMaterialHasNoNameAndEmptyLists) {
    const auto material = TarvoCoreDataMaterial::init();
    EXPECT_EQ(material->name(), "");
    EXPECT_FALSE(material->isShared());
    EXPECT_TRUE(material->layers().empty());
    EXPECT_TRUE(material->targets().empty());
    EXPECT_NE(material->impl()->layerList.key, material->impl()->targetList.key);
    material->setShared(true);
    EXPECT_TRUE(material->impl()->shared);
}

// Lists behave differently from single members: the items are shared with the given handles, not
// copied.
TEST(TarvoCoreDataMaterial, LayersSetInAreSharedAndReadBackThemselves) {
    const auto material = TarvoCoreDataMaterial::init();
    const auto a = Layer::layerWithBlurFilter();
    const auto b = Layer::init();
    material->setLayers(TarvoCoreArray<Layer>{a, b});
    // The rename comes after setLayers and still appears in the core list, since the list and the
    // handle refer to one layer.
    a->setName("Glow");
    ASSERT_EQ(material->impl()->layerList.size(), 2u);
    EXPECT_EQ(material->impl()->layerList[0]->name, "Glow");
    EXPECT_EQ(material->layers(), (TarvoCoreArray<Layer>{a, b}));

    // The same array again: the same items and wrappers, a new list key.
    const auto listKey = material->impl()->layerList.key;
    // Setting an array that was just read must not rebuild its items. The list key changes all the
    // same, as setting the list counts as a new list even with equal contents.
    const auto read = material->layers();
    material->setLayers(read);
    EXPECT_NE(material->impl()->layerList.key, listKey);
    EXPECT_EQ(material->layers(), read);
    // Compares the core pointers, which shows that the list item is the very layer behind the
    // handle and not an equal copy.
    EXPECT_EQ(material->impl()->layerList[1].get(), b->impl().get());
}

// The array begins with a valid layer and ends with a material. All items have to be unwrapped
// before the list is touched, or the first layer would already have replaced the old one when the
// second fails.
TEST(TarvoCoreDataMaterial, AnotherClassInTheLayersIsRefusedAndNothingChanges) {
    const auto material = TarvoCoreDataMaterial::init();
    const auto layer = Layer::init();
    material->setLayers(TarvoCoreArray<Layer>{layer});
    const auto listKey = material->impl()->layerList.key;
    expectUnwrapFailure(
        [&] { material->setLayers(TarvoCoreArray<TarvoCoreObject>{Layer::init(), TarvoCoreDataMaterial::init()}); },
        "TarvoCoreDataMaterial", "TarvoCoreDataUnwrapMaterialLayerListItem");
    // An unchanged list key shows that no new list was begun, which comparing the items alone
    // would not tell.
    EXPECT_EQ(material->impl()->layerList.key, listKey);
    EXPECT_EQ(material->layers(), TarvoCoreArray<Layer>{layer});
}

// Targets follow the same sharing rule as layers but use their own unwrap routine, so a layer is
// refused here although it is a valid item of the other list.
TEST(TarvoCoreDataMaterial, TargetsAreSharedAndOtherClassesRefused) {
    const auto material = TarvoCoreDataMaterial::init();
    const auto target = TarvoCoreDataLayerTarget::init();
    material->setTargets(TarvoCoreArray<TarvoCoreDataLayerTarget>{target});
    target->setName("Body");
    ASSERT_EQ(material->impl()->targetList.size(), 1u);
    EXPECT_EQ(material->impl()->targetList[0]->name, "Body");
    EXPECT_EQ(material->targets(), TarvoCoreArray<TarvoCoreDataLayerTarget>{target});

    const auto listKey = material->impl()->targetList.key;
    expectUnwrapFailure([&] { material->setTargets(TarvoCoreArray<TarvoCoreObject>{Layer::init()}); },
                        "TarvoCoreDataMaterialLayer", "TarvoCoreDataUnwrapLayerTargetListItem");
    EXPECT_EQ(material->impl()->targetList.key, listKey);
    EXPECT_EQ(material->targets(), TarvoCoreArray<TarvoCoreDataLayerTarget>{target});
}

// Setting a list shares its items, while copying the material copies them. Every key checked here
// is kept, so an original and its copy are told apart by handle and not by key.
TEST(TarvoCoreDataMaterial, ACopyKeepsTheLayersKeysAndIsApart) {
    const auto material = TarvoCoreDataMaterial::init();
    const auto first = Layer::layerWithColorMixerFilter();
    const auto second = Layer::init();
    first->setName("Mix");
    material->setLayers(TarvoCoreArray<Layer>{first, second});
    const auto copy = material->copy();
    EXPECT_EQ(keyOf(copy), keyOf(material));
    const auto layers = copy->layers();
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(keyOf(layers[0]), keyOf(first));
    EXPECT_EQ(keyOf(layers[1]), keyOf(second));
    EXPECT_EQ(keyOf(layers[0]->content()), keyOf(first->content()));
    EXPECT_EQ(layers[0]->name(), "Mix");
    EXPECT_NE(layers[0], first);

    // One edit changes a plain member and the other replaces the kind of the content. The
    // originals keep the name Mix and index 0.
    layers[0]->setName("Changed");
    layers[1]->setContent(TarvoCoreDataMaterialLayerContentVariant::contentWithPhongModel());
    EXPECT_EQ(first->name(), "Mix");
    EXPECT_EQ(second->impl()->content.index(), 0u);
}

TEST(TarvoCoreDataMaterial, NamesOutsideASCIIRoundTripAsUTF8) {
    // Mixes UTF-8 sequences of two, three and four bytes, so a conversion that handles only short
    // sequences would show up.
    const std::string name = "Glänzend \xE6\x9D\x90\xE8\xB3\xAA \xF0\x9F\x8E\xA8";
    const auto material = TarvoCoreDataMaterial::init();
    const auto layer = Layer::init();
    const auto category = TarvoCoreDataMaterialCategory::init();
    material->setName(name);
    layer->setName(name);
    category->setName(name);
    EXPECT_EQ(material->name(), name);
    EXPECT_EQ(layer->name(), name);
    EXPECT_EQ(category->name(), name);
    // The core holds the same bytes as the given string, with no other encoding in between.
    EXPECT_EQ(material->impl()->name, name);
    // A missing name clears the text; it then reads as an empty string and not as a missing one.
    material->setName(std::nullopt);
    EXPECT_EQ(material->name(), "");
}

// The category shares its materials: renaming the material after it was set is seen through the
// category's core list.
TEST(TarvoCoreDataMaterialCategory, MaterialsAreSharedAndOtherClassesRefused) {
    const auto category = TarvoCoreDataMaterialCategory::init();
    EXPECT_EQ(category->name(), "");
    EXPECT_TRUE(category->materials().empty());
    const auto material = TarvoCoreDataMaterial::init();
    category->setMaterials(TarvoCoreArray<TarvoCoreDataMaterial>{material});
    material->setName("Steel");
    ASSERT_EQ(category->impl()->materialList.size(), 1u);
    EXPECT_EQ(category->impl()->materialList[0]->name, "Steel");
    EXPECT_EQ(category->materials(), TarvoCoreArray<TarvoCoreDataMaterial>{material});

    // The key is taken after the valid assignment, so it belongs to the list that must survive the
    // refused one.
    const auto listKey = category->impl()->materialList.key;
    expectUnwrapFailure([&] { category->setMaterials(TarvoCoreArray<TarvoCoreObject>{Layer::init()}); },
                        "TarvoCoreDataMaterialLayer", "TarvoCoreDataUnwrapMaterialListItem");
    EXPECT_EQ(category->impl()->materialList.key, listKey);
    EXPECT_EQ(category->materials(), TarvoCoreArray<TarvoCoreDataMaterial>{material});

    // A copy of the category has its own material under the same key. Renaming it to Copper leaves
    // Steel in the original, although the category itself shares that material.
    const auto copy = category->copy();
    ASSERT_EQ(copy->materials().size(), 1u);
    EXPECT_EQ(keyOf(copy->materials()[0]), keyOf(material));
    copy->materials()[0]->setName("Copper");
    EXPECT_EQ(material->name(), "Steel");
}

} // namespace
