// The material layer content: the kind a new content holds, the nine
// factories and initialisers, replacing the kind through setObject, and the
// unwrap failure for any other class.

#include "TarvoCore/api/TarvoCoreDataMaterialLayerContent.hpp"

#include "TarvoCore/api/TarvoCoreDataMaterial.hpp"
#include "TarvoCoreDataTestSupport.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>

namespace {

namespace Data = TarvoCore::Data;
using Content = TarvoCoreDataMaterialLayerContentVariant;
using TarvoTest::Api::expectUnwrapFailure;
using TarvoTest::Api::keyOf;

// The signature text handed to expectUnwrapFailure. The adjacent literals join into one string, so
// the two spaces before _Nonnull are part of what is looked for and must stay.
constexpr const char* kUnwrap = "TarvoCore::Data::MaterialLayerContentVariant "
                                "TarvoCoreDataUnwrapMaterialLayerContentVariant(id<TarvoCoreDataObjectProtocol>  "
                                "_Nonnull __strong)";

// A content made without arguments already holds an alternative, so object() can be read and cast
// straight away without a check for an empty state.
TEST(TarvoCoreDataMaterialLayerContentVariant, ANewContentHoldsAColorGeneratorUnderItsKey) {
    const auto content = Content::init();
    const auto generator = std::dynamic_pointer_cast<TarvoCoreDataMaterialColorGenerator>(content->object());
    ASSERT_TRUE(generator);
    EXPECT_EQ(generator->noiseType(), 1u);
    // The content shows the key and hash of the alternative it holds. Code that compares contents
    // by key is therefore comparing the held objects.
    EXPECT_EQ(keyOf(content), keyOf(generator));
    EXPECT_EQ(content->hash(), generator->hash());
    // A second read gives the same handle, so pointer comparison works as long as the kind stays.
    EXPECT_EQ(content->object(), generator);
}

TEST(TarvoCoreDataMaterialLayerContentVariant, EachFactoryAndInitialiserGivesItsOwnKind) {
    // One row per kind: its position in the core variant, the two ways to make it, and a predicate
    // that recognises its wrapper class.
    struct Case {
        const char* name;
        std::size_t index;
        std::function<std::shared_ptr<Content>()> factory;
        std::function<std::shared_ptr<Content>()> initialiser;
        std::function<bool(const std::shared_ptr<TarvoCoreDataObjectProtocol>&)> isKind;
    };
    // The std::type_identity argument carries the class as a value, so the template argument of
    // the lambda is deduced. The returned predicate relies on dynamic_pointer_cast giving null for
    // a wrapper of another class.
    auto kind = []<typename Client>(std::type_identity<Client>) {
        return [](const std::shared_ptr<TarvoCoreDataObjectProtocol>& object) {
            return std::dynamic_pointer_cast<Client>(object) != nullptr;
        };
    };
    // The index column follows the order of the alternatives in the core variant, from 0 to 8.
    // Reordering or inserting an alternative there means renumbering these rows.
    const Case cases[] = {
        {"ColorGenerator", 0, &Content::contentWithColorGenerator, &Content::initWithColorGenerator,
         kind(std::type_identity<TarvoCoreDataMaterialColorGenerator>{})},
        {"GradientGenerator", 1, &Content::contentWithGradientGenerator, &Content::initWithGradientGenerator,
         kind(std::type_identity<TarvoCoreDataMaterialGradientGenerator>{})},
        {"ImageGenerator", 2, &Content::contentWithImageGenerator, &Content::initWithImageGenerator,
         kind(std::type_identity<TarvoCoreDataMaterialImageGenerator>{})},
        {"ColorAdjustFilter", 3, &Content::contentWithColorAdjustFilter, &Content::initWithColorAdjustFilter,
         kind(std::type_identity<TarvoCoreDataMaterialColorAdjustFilter>{})},
        {"ColorMixerFilter", 4, &Content::contentWithColorMixerFilter, &Content::initWithColorMixerFilter,
         kind(std::type_identity<TarvoCoreDataMaterialColorMixerFilter>{})},
        {"BlurFilter", 5, &Content::contentWithBlurFilter, &Content::initWithBlurFilter,
         kind(std::type_identity<TarvoCoreDataMaterialBlurFilter>{})},
        {"GradientMapFilter", 6, &Content::contentWithGradientMapFilter, &Content::initWithGradientMapFilter,
         kind(std::type_identity<TarvoCoreDataMaterialGradientMapFilter>{})},
        {"LambertModel", 7, &Content::contentWithLambertModel, &Content::initWithLambertModel,
         kind(std::type_identity<TarvoCoreDataMaterialLambertModel>{})},
        {"PhongModel", 8, &Content::contentWithPhongModel, &Content::initWithPhongModel,
         kind(std::type_identity<TarvoCoreDataMaterialPhongModel>{})},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        // The factory and the initialiser go through the same checks, so the two routes cannot
        // drift apart for a kind.
        for (const auto& content : {entry.factory(), entry.initialiser()}) {
            // The assertion stands in the test body itself, so an empty handle ends the whole test
            // before impl() is called on it.
            ASSERT_TRUE(content);
            EXPECT_EQ(content->impl()->index(), entry.index);
            EXPECT_TRUE(entry.isKind(content->object()));
            EXPECT_EQ(keyOf(content), keyOf(content->object()));
            EXPECT_NE(keyOf(content), 0u);
        }
        // Two calls to the same factory must give different keys; a default alternative built once
        // and shared would fail here.
        EXPECT_NE(keyOf(entry.factory()), keyOf(entry.factory()));
    }
}

// Follows one content through two replacements: first by an image generator that is edited
// afterwards, then by a blur filter that leaves the earlier handle behind.
TEST(TarvoCoreDataMaterialLayerContentVariant, SetObjectCopiesTheGivenKindIn) {
    const auto content = Content::init();
    const auto generator = TarvoCoreDataMaterialImageGenerator::init();
    content->setObject(generator);
    const auto first = content->object();
    EXPECT_EQ(content->object(), first);
    ASSERT_TRUE(std::dynamic_pointer_cast<TarvoCoreDataMaterialImageGenerator>(first));
    // The content holds its own object and not the given handle, yet the key comes across with the
    // value, as the next check shows.
    EXPECT_NE(first, generator);
    EXPECT_EQ(keyOf(content), keyOf(generator));
    // Both edits come after the copy. The content must stay at Fill while the generator moves to
    // Cover, and the keys, equal a moment ago, must now differ.
    generator->setImageFit(TarvoCoreEnumImageFitCover);
    generator->setKey(TarvoCoreDataKey::uniqueKey());
    EXPECT_EQ(std::get<Data::MaterialImageGenerator>(*content->impl()).imageFit, TarvoCore::Enum::ImageFit::Fill);
    EXPECT_NE(keyOf(content), keyOf(generator));

    // An object of the former kind no longer views the content.
    content->setObject(TarvoCoreDataMaterialBlurFilter::init());
    // The cast still succeeds because the wrapper's class has not changed. The failure comes from
    // imageFit(), which looks for the image alternative in a variant that now holds the blur
    // filter.
    EXPECT_THROW((void)std::dynamic_pointer_cast<TarvoCoreDataMaterialImageGenerator>(first)->imageFit(),
                 std::bad_variant_access);
}

// Starts from the gradient map filter, index 6, instead of the default index 0, so a refused call
// that reset the content to its default would be noticed.
TEST(TarvoCoreDataMaterialLayerContentVariant, OtherClassesAreRefusedAndTheKindStays) {
    const auto content = Content::contentWithGradientMapFilter();
    const auto object = content->object();
    const auto key = keyOf(content);
    struct Case {
        const char* name;
        // Held as the base class so that one table can carry unrelated classes and a null handle.
        std::shared_ptr<TarvoCoreObject> object;
    };
    // Another content is refused too: setObject takes one of the nine kinds and does not look
    // inside a wrapper for the object it holds. A null handle is reported under the name (null).
    const Case cases[] = {
        {"TarvoCoreDataMaterialLayer", TarvoCoreDataMaterialLayer::init()},
        {"TarvoCoreDataLayerTarget", TarvoCoreDataLayerTarget::init()},
        {"TarvoCoreDataMaterialLayerContentVariant", Content::init()},
        {"TarvoCoreDataGeometryVertex", TarvoCoreDataGeometryVertex::init()},
        {"(null)", nullptr},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        expectUnwrapFailure([&] { content->setObject(entry.object); }, entry.name, kUnwrap);
        // The same content serves all the rows. Kind, key and cached object are checked after each
        // refusal, so the unwrap has to fail before anything is written.
        EXPECT_EQ(content->impl()->index(), 6u);
        EXPECT_EQ(keyOf(content), key);
        EXPECT_EQ(content->object(), object);
    }
    // The initialiser and the free function must report the same failure as the setter, with the
    // same signature text.
    expectUnwrapFailure([] { (void)Content::initWithObject(nullptr); }, "(null)", kUnwrap);
    expectUnwrapFailure([] { (void)TarvoCoreDataUnwrapMaterialLayerContentVariant(nullptr); }, "(null)", kUnwrap);
}

// The blur value is changed before the copy, so a copy that merely built a new default filter
// would fail the value check.
TEST(TarvoCoreDataMaterialLayerContentVariant, ACopyHoldsTheSameKindAndKeysAndIsApart) {
    const auto content = Content::contentWithBlurFilter();
    const auto blur = std::dynamic_pointer_cast<TarvoCoreDataMaterialBlurFilter>(content->object());
    blur->setBlur(2);
    const auto copy = content->copy();
    const auto copied = std::dynamic_pointer_cast<TarvoCoreDataMaterialBlurFilter>(copy->object());
    ASSERT_TRUE(copied);
    EXPECT_EQ(keyOf(copy), keyOf(content));
    // Keys are kept below the top level as well: the radius inside the copied filter has the key
    // of the original radius.
    EXPECT_EQ(keyOf(copied->radius()), keyOf(blur->radius()));
    EXPECT_EQ(copied->blur(), 2u);
    // Equal keys do not mean shared storage. Writing 0 to the copy leaves 2 in the original, and
    // giving the copy a new key leaves the original's key alone.
    copied->setBlur(0);
    EXPECT_EQ(blur->blur(), 2u);
    copy->setKey(TarvoCoreDataKey::uniqueKey());
    EXPECT_NE(keyOf(copy), keyOf(content));
}

} // namespace
