// The layer transform: its four records at the model's defaults, read live
// through a page layer and copied in by its setters.

#include "TarvoCore/api/TarvoCoreDataLayerTransform.hpp"

#include "TarvoCore/api/TarvoCoreDataPageLayer.hpp"
#include "TarvoCoreDataTestSupport.hpp"

#include <gtest/gtest.h>

#include <set>

namespace {

using TarvoTest::Api::literal;

namespace Data = TarvoCore::Data;

// One component is sampled from each of the four records. The z of the centre rotation starts at
// -1, unlike the zeros and ones of the other samples.
TEST(TarvoCoreDataLayerTransform, ANewTransformIsTheIdentityWithFiveKeys) {
    const auto transform = TarvoCoreDataLayerTransform::init();
    EXPECT_EQ(literal(transform->scale()->x()), 1.0);
    EXPECT_EQ(literal(transform->centerShear()->zy()), 0.0);
    EXPECT_EQ(literal(transform->centerRotate()->z()), -1.0);
    EXPECT_EQ(literal(transform->translate()->y()), 0.0);
    // The transform has a key of its own beside those of its four records. Five entries in the set
    // mean that none of them is shared.
    const std::set<std::uint64_t> keys{transform->key()->impl().value, transform->scale()->key()->impl().value,
                                       transform->centerShear()->key()->impl().value,
                                       transform->centerRotate()->key()->impl().value,
                                       transform->translate()->key()->impl().value};
    EXPECT_EQ(keys.size(), 5u);
}

TEST(TarvoCoreDataLayerTransform, ASetterShowsThroughTheRecordReadBefore) {
    const auto layer = TarvoCoreDataPageLayer::init();
    const auto transform = layer->transform();
    EXPECT_EQ(layer->transform(), transform);
    // Read before the setter runs, so that the checks below can tell a copy into this record from
    // a replacement of it.
    const auto scale = transform->scale();

    const auto other = TarvoCoreDataTransformScale::init();
    other->setX(TarvoCoreDataExpressionVariant::expressionWithValue(3));
    // The values and the key of the other scale move into the existing record. The same scale
    // object therefore reads 3 afterwards, and so does the field in the page layer.
    transform->setScale(other);
    EXPECT_EQ(transform->scale(), scale);
    EXPECT_EQ(literal(scale->x()), 3.0);
    EXPECT_TRUE(scale->key()->isEqualToKey(other->key().get()));
    EXPECT_EQ(std::get<Data::ExpressionValue>(layer->impl()->transform.scale.x).value, 3.0);

    // Writing through a nested record needs no call to setTranslate: the equation lands directly
    // in the layer.
    transform->translate()->setX(TarvoCoreDataExpressionVariant::expressionWithEquation("width"));
    EXPECT_EQ(std::get<Data::ExpressionEquation>(layer->impl()->transform.translate.x).equation, "width");
    // Null is refused at both levels, for a record inside the transform and for the whole
    // transform on its layer.
    EXPECT_THROW(transform->setTranslate(nullptr), std::invalid_argument);
    EXPECT_THROW(layer->setTransform(nullptr), std::invalid_argument);
}

} // namespace
