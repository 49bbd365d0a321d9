// Material generators: the defaults of the colour, gradient and image
// generators, their members read live and written by copy, key references,
// and the gradient's vertex list shared with the vertex objects.

#include "TarvoCore/api/TarvoCoreDataMaterialGenerator.hpp"

#include "TarvoCore/api/TarvoCoreDataMaterial.hpp"
#include "TarvoCoreDataTestSupport.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

namespace Data = TarvoCore::Data;
namespace Enum = TarvoCore::Enum;
using TarvoTest::Api::expectUnwrapFailure;
using TarvoTest::Api::keyOf;
using TarvoTest::Api::literal;

// The noise members are checked one at a time, while the colour goes to a shared helper that tests
// for opaque black in extended sRGB.
TEST(TarvoCoreDataMaterialColorGenerator, ANewGeneratorIsOpaqueBlackWithUniformNoise) {
    const auto generator = TarvoCoreDataMaterialColorGenerator::init();
    EXPECT_EQ(generator->noiseType(), 1u);
    EXPECT_EQ(generator->noiseType(), TarvoCoreEnumMaterialNoiseUniform);
    EXPECT_EQ(literal(generator->noiseSeed()), 0.0);
    EXPECT_EQ(literal(generator->noiseAmplitude()), 0.0);
    EXPECT_FALSE(generator->isMonochromeNoise());

    TarvoTest::Api::expectOpaqueBlackInExtendedSRGB(generator->color()->color());
    // The generator and its two noise expressions must have three different keys, none of them
    // zero.
    const std::set<std::uint64_t> keys{keyOf(generator), keyOf(generator->noiseSeed()),
                                       keyOf(generator->noiseAmplitude())};
    EXPECT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys.count(0), 0u);
}

TEST(TarvoCoreDataMaterialColorGenerator, MembersAreLiveAndSettersCopy) {
    const auto generator = TarvoCoreDataMaterialColorGenerator::init();
    // Both members are read before any write. Later checks go through these two objects, so they
    // would fail if a setter replaced an object in place of filling it.
    const auto seed = generator->noiseSeed();
    const auto color = generator->color();
    EXPECT_EQ(generator->noiseSeed(), seed);
    EXPECT_EQ(generator->color(), color);

    const auto given = TarvoCoreDataExpressionVariant::expressionWithEquation("frame * 3");
    generator->setNoiseSeed(given);
    EXPECT_EQ(generator->noiseSeed(), seed);
    EXPECT_TRUE(std::dynamic_pointer_cast<TarvoCoreDataExpressionEquation>(seed->object()));
    EXPECT_EQ(keyOf(seed), keyOf(given));
    // The given expression is turned from an equation into a value after it was set. The
    // generator's seed must still be an equation, which proves that the setter took a copy.
    given->setObject(TarvoCoreDataExpressionValue::initWithValue(2));
    EXPECT_TRUE(std::dynamic_pointer_cast<TarvoCoreDataExpressionEquation>(seed->object()));

    // The name is read through the colour object fetched at the start, so the new colour was
    // written into it.
    generator->setColor(TarvoCoreDataColorVariant::colorWithName("Accent"));
    EXPECT_EQ(color->name(), "Accent");
    generator->setNoiseType(TarvoCoreEnumMaterialNoisePemberwick);
    EXPECT_EQ(generator->impl()->noiseType, Enum::MaterialNoise::Pemberwick);
    generator->setMonochromeNoise(true);
    EXPECT_TRUE(generator->impl()->monochromeNoise);
    // Null is refused for an expression and for a colour alike.
    EXPECT_THROW(generator->setNoiseAmplitude(nullptr), std::invalid_argument);
    EXPECT_THROW(generator->setColor(nullptr), std::invalid_argument);
}

TEST(TarvoCoreDataMaterialImageGenerator, ANewGeneratorNamesNoImageAndFiltersFiveAndOne) {
    const auto generator = TarvoCoreDataMaterialImageGenerator::init();
    // No image is expressed as a nil key, while the fit and the tiling start at 0. The two filters
    // have different defaults, 5 for minification and 1 for magnification.
    EXPECT_FALSE(generator->imageKey());
    EXPECT_EQ(generator->imageFit(), 0u);
    EXPECT_EQ(generator->minificationFilter(), 5u);
    EXPECT_EQ(generator->magnificationFilter(), 1u);
    const auto tiling = generator->tiling();
    EXPECT_EQ(tiling->x(), 0u);
    EXPECT_EQ(tiling->y(), 0u);
    EXPECT_EQ(tiling->z(), 0u);
    EXPECT_EQ(literal(generator->transform()->scale()->x()), 1.0);
    EXPECT_EQ(literal(generator->transform()->centerRotate()->z()), -1.0);
}

TEST(TarvoCoreDataMaterialImageGenerator, ImageKeysAreStoredAsGivenAndNilStoresZero) {
    const auto generator = TarvoCoreDataMaterialImageGenerator::init();
    const auto key = TarvoCoreDataKey::uniqueKey();
    generator->setImageKey(key);  // names no image: kept
    ASSERT_TRUE(generator->imageKey());
    EXPECT_TRUE(generator->imageKey()->isEqualToKey(key.get()));
    // The getter returns an object of its own: equal in key value to the one given, but not the
    // same pointer.
    EXPECT_NE(generator->imageKey(), key);
    generator->setImageKey(nullptr);
    EXPECT_FALSE(generator->imageKey());
    EXPECT_EQ(generator->impl()->imageKey.value, 0u);
    // A key object with the value zero reads as nil, just as a null pointer does, so the getter
    // cannot tell the two apart.
    generator->setImageKey(TarvoCoreDataKey::initWithImpl(TarvoCore::Foundation::Hash::Key{}));
    EXPECT_FALSE(generator->imageKey());

    // The constants go in through the public setters and are checked as model enumerators. The
    // record calls the minification field minFilter.
    generator->setImageFit(TarvoCoreEnumImageFitCustom);
    generator->setMinificationFilter(TarvoCoreEnumImageMinificationFilterNearest);
    EXPECT_EQ(generator->impl()->imageFit, Enum::ImageFit::Custom);
    EXPECT_EQ(generator->impl()->minFilter, Enum::ImageMinFilter::Nearest);
}

TEST(TarvoCoreDataMaterialImageGenerator, ATransformSetFromAnotherCopiesItsComponentsAndKey) {
    const auto generator = TarvoCoreDataMaterialImageGenerator::init();
    const auto transform = generator->transform();
    const auto other = TarvoCoreDataMaterialImageGenerator::init();
    const auto source = other->transform();
    // One component is changed in each of the four records, with the different values 2 to 5, so a
    // record that was missed or mixed up in the copy would show.
    source->scale()->setX(TarvoCoreDataExpressionVariant::expressionWithValue(2));
    source->translate()->setY(TarvoCoreDataExpressionVariant::expressionWithValue(3));
    source->centerShear()->setXz(TarvoCoreDataExpressionVariant::expressionWithValue(4));
    source->centerRotate()->setAngle(TarvoCoreDataExpressionVariant::expressionWithValue(5));

    generator->setTransform(source);
    // The transform object is the one read before the write, yet its key and those of its four
    // records now equal the source's. The copy therefore goes down through the nested records.
    EXPECT_EQ(generator->transform(), transform);
    EXPECT_EQ(keyOf(transform), keyOf(source));
    EXPECT_EQ(keyOf(transform->scale()), keyOf(source->scale()));
    EXPECT_EQ(keyOf(transform->translate()), keyOf(source->translate()));
    EXPECT_EQ(keyOf(transform->centerShear()), keyOf(source->centerShear()));
    EXPECT_EQ(keyOf(transform->centerRotate()), keyOf(source->centerRotate()));
    EXPECT_EQ(literal(transform->scale()->x()), 2.0);
    EXPECT_EQ(literal(transform->translate()->y()), 3.0);
    EXPECT_EQ(literal(transform->centerShear()->xz()), 4.0);
    EXPECT_EQ(literal(transform->centerRotate()->angle()), 5.0);
    // The source stays apart.
    source->scale()->setX(TarvoCoreDataExpressionVariant::expressionWithValue(9));
    // Still 2 after the source moved on to 9: the nested scale was copied and is not shared.
    EXPECT_EQ(literal(transform->scale()->x()), 2.0);
    EXPECT_THROW(generator->setTransform(nullptr), std::invalid_argument);
    EXPECT_THROW(generator->setTiling(nullptr), std::invalid_argument);
}

TEST(TarvoCoreDataMaterialGradientGenerator, ANewGeneratorIsNearestAxialWithNoVertices) {
    const auto generator = TarvoCoreDataMaterialGradientGenerator::init();
    EXPECT_EQ(generator->interpolation(), 0u);
    EXPECT_EQ(generator->topology(), 0u);
    EXPECT_FALSE(generator->isLegacy());
    EXPECT_EQ(generator->tiling()->x(), 0u);
    EXPECT_EQ(generator->tiling()->y(), 0u);
    EXPECT_EQ(generator->tiling()->z(), 0u);
    EXPECT_TRUE(generator->vertices().empty());
    // The list is read a second time, so the first read of an empty list must not have changed
    // what the getter returns.
    EXPECT_TRUE(generator->vertices().empty());
    // The list has a key of its own even while it is empty.
    EXPECT_NE(generator->impl()->vertexList.key.value, 0u);

    // The numbers are passed through the public setters and must arrive in the record as the
    // matching model enumerators.
    generator->setTopology(TarvoCoreEnumGeometryTopologyCellular);
    generator->setInterpolation(TarvoCoreEnumColorInterpolationBlobs);
    generator->setLegacy(true);
    EXPECT_EQ(generator->impl()->topology, Enum::GeometryTopology::Cellular);
    EXPECT_EQ(generator->impl()->interpolation, Enum::ColorInterpolation::Blobs);
    EXPECT_TRUE(generator->impl()->legacy);
}

TEST(TarvoCoreDataMaterialGradientGenerator, VerticesSetInAreLiveViewsOfTheDocument) {
    const auto layer = TarvoCoreDataMaterialLayer::layerWithGradientGenerator();
    // The generator is fetched from the layer, so what is set on it goes into the layer's document
    // and can be checked there.
    const auto generator = std::dynamic_pointer_cast<TarvoCoreDataMaterialGradientGenerator>(layer->content()->object());
    ASSERT_TRUE(generator);
    const auto listKey = generator->impl()->vertexList.key;
    const auto first = TarvoCoreDataGeometryVertex::init();
    const auto second = TarvoCoreDataGeometryVertex::init();
    generator->setVertices(TarvoCoreArray<TarvoCoreDataGeometryVertex>{first, second});
    // Assigning vertices gives the list a new key. The tests on refused lists use this the other
    // way round: an unchanged key means that nothing was assigned.
    EXPECT_NE(generator->impl()->vertexList.key, listKey);

    // The vertex is changed after it was put in the list, and the layer's record shows 0.25.
    // Vertices are shared with the list, in contrast to expressions and colours, which are copied.
    first->setRadius(TarvoCoreDataExpressionVariant::expressionWithValue(0.25));
    const auto& stored = std::get<Data::MaterialGradientGenerator>(layer->impl()->content).vertexList;
    // Asserted because the next line indexes into the list.
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(std::get<Data::ExpressionValue>(stored[0]->radius).value, 0.25);
    const auto read = generator->vertices();
    ASSERT_EQ(read.size(), 2u);
    // Reading returns the very vertex objects that were set, in the order given, and a repeated
    // read yields an equal array.
    EXPECT_EQ(read[0], first);
    EXPECT_EQ(read[1], second);
    EXPECT_EQ(generator->vertices(), read);
}

TEST(TarvoCoreDataMaterialGradientGenerator, OtherClassesInTheVerticesAreRefusedAndNothingChanges) {
    const auto generator = TarvoCoreDataMaterialGradientGenerator::init();
    const auto vertex = TarvoCoreDataGeometryVertex::init();
    generator->setVertices(TarvoCoreArray<TarvoCoreDataGeometryVertex>{vertex});
    // Recorded after the valid list is in place, so the comparison at the end covers both refused
    // calls.
    const auto listKey = generator->impl()->vertexList.key;
    expectUnwrapFailure(
        [&] {
            // A valid vertex stands before the wrong object. The whole array must be refused, so a
            // setter that stored elements one by one and failed at the second would be caught by
            // the checks below.
            generator->setVertices(TarvoCoreArray<TarvoCoreObject>{TarvoCoreDataGeometryVertex::init(),
                                                                   TarvoCoreDataMaterialLayer::init()});
        },
        "TarvoCoreDataMaterialLayer", "TarvoCoreDataUnwrapGeometryVertexListItem");
    // A layer target is refused as well, and the failure names its class, so the message follows
    // the object that was passed.
    expectUnwrapFailure(
        [&] { generator->setVertices(TarvoCoreArray<TarvoCoreObject>{TarvoCoreDataLayerTarget::init()}); },
        "TarvoCoreDataLayerTarget", "TarvoCoreDataUnwrapGeometryVertexListItem");
    EXPECT_EQ(generator->impl()->vertexList.key, listKey);
    // The list still holds the first vertex alone, and not the new one that led the refused array.
    EXPECT_EQ(generator->vertices(), TarvoCoreArray<TarvoCoreDataGeometryVertex>{vertex});
}

} // namespace
