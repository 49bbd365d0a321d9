// Lights: the defaults of the three kinds, live expressions and colours
// that each write only their own field, and vectors copied with their keys.

#include "TarvoCore/api/TarvoCoreDataPageLight.hpp"

#include "TarvoCore/api/TarvoCoreColorSpace.hpp"

#include "TarvoCoreDataTestSupport.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TarvoTest::Api::literal;

// Reads the vector through its three getters in x, y, z order, so one comparison covers all of it
// and a failure prints the whole triple.
[[nodiscard]] std::vector<double> vector(const std::shared_ptr<TarvoCoreDataExpressionVector>& v)
{
    return {literal(v->x()), literal(v->y()), literal(v->z())};
}

// Gives the components of a colour only when it resolves to extended sRGB, which lets the tests
// compare plain numbers without converting between colour spaces.
[[nodiscard]] std::vector<double> rgba(const std::shared_ptr<TarvoCoreDataColorVariant>& variant)
{
    const TarvoCoreColor color = variant->color();
    // A missing colour or another colour space yields an empty vector. That can't equal a
    // four-number expectation such as kWhite, so the comparison fails instead of matching numbers
    // from a different space.
    if (!color || color->colorSpace()->name() != std::string("kCGColorSpaceExtendedSRGB")) {
        return {};
    }
    return {color->components().begin(), color->components().end()};
}

// Four components with alpha last, so both constants are opaque and black still ends in 1.0.
const std::vector<double> kWhite{1.0, 1.0, 1.0, 1.0};
const std::vector<double> kBlack{0.0, 0.0, 0.0, 1.0};

TEST(TarvoCoreDataPageDistantLight, ANewLightReadsItsDefaults) {
    const auto light = TarvoCoreDataPageDistantLight::init();
    EXPECT_EQ(vector(light->direction()), (std::vector<double>{0.0, 0.0, -1.0}));
    EXPECT_EQ(literal(light->intensity()), 1.0);
    EXPECT_EQ(rgba(light->specularColor()), kWhite);
    EXPECT_EQ(rgba(light->diffuseColor()), kWhite);
    EXPECT_EQ(rgba(light->ambientColor()), kBlack);
}

TEST(TarvoCoreDataPagePointLight, ANewLightReadsItsDefaults) {
    const auto light = TarvoCoreDataPagePointLight::init();
    EXPECT_EQ(vector(light->position()), (std::vector<double>{0.0, 0.0, 0.0}));
    EXPECT_EQ(literal(light->intensity()), 1.0);
    EXPECT_EQ(rgba(light->specularColor()), kWhite);
    EXPECT_EQ(rgba(light->diffuseColor()), kWhite);
    EXPECT_EQ(rgba(light->ambientColor()), kBlack);
    EXPECT_EQ(literal(light->constantAttenuation()), 0.0);
    EXPECT_EQ(literal(light->linearAttenuation()), 0.0);
    EXPECT_EQ(literal(light->quadraticAttenuation()), 1.0);
    // Distinct keys everywhere, against a distant light made next.
    const auto distant = TarvoCoreDataPageDistantLight::init();
    // isEqualToKey takes a raw pointer. The temporary handle behind get() lives to the end of the
    // full expression, so the pointer stays valid for the call.
    EXPECT_FALSE(light->key()->isEqualToKey(distant->key().get()));
    EXPECT_FALSE(light->intensity()->key()->isEqualToKey(distant->intensity()->key().get()));
    EXPECT_FALSE(light->position()->key()->isEqualToKey(distant->direction()->key().get()));
}

TEST(TarvoCoreDataPageIrradianceLight, ANewLightReadsIntensityOneAndNoImage) {
    const auto light = TarvoCoreDataPageIrradianceLight::init();
    EXPECT_EQ(literal(light->intensity()), 1.0);
    EXPECT_FALSE(light->imageKey());
    const auto key = TarvoCoreDataKey::uniqueKey();
    light->setImageKey(key);
    EXPECT_TRUE(light->imageKey()->isEqualToKey(key.get()));
    // Null is a legal value here and clears the image key, unlike the colour setters, where null
    // throws.
    light->setImageKey(nullptr);
    EXPECT_FALSE(light->imageKey());
}

TEST(TarvoCoreDataPageDistantLight, MembersAreLiveAndEachWritesOnlyItsOwnField) {
    const auto light = TarvoCoreDataPageDistantLight::init();
    const auto intensity = light->intensity();
    // Comparing shared pointers compares identity, so the getter has to hand out the same
    // expression object on both calls.
    EXPECT_EQ(intensity, light->intensity());
    // The write goes through the expression object and no setter of the light is called. The cast
    // relies on a new intensity holding a plain value, because for another kind it would give
    // null.
    std::dynamic_pointer_cast<TarvoCoreDataExpressionValue>(intensity->object())->setValue(0.25);
    // Reads the core field directly to prove that the write reached the light's own data. std::get
    // throws if the field holds another alternative.
    EXPECT_EQ(std::get<TarvoCore::Data::ExpressionValue>(light->impl()->intensity).value, 0.25);

    // Only the specular colour is replaced. The diffuse and ambient colours must still read white
    // and black, which catches a setter that writes a neighbouring field.
    light->setSpecularColor(TarvoCoreDataColorVariant::colorWithName("Sun"));
    EXPECT_EQ(light->specularColor()->name(), "Sun");
    EXPECT_EQ(rgba(light->diffuseColor()), kWhite);
    EXPECT_EQ(rgba(light->ambientColor()), kBlack);
    EXPECT_THROW(light->setAmbientColor(nullptr), std::invalid_argument);
    // The refused null must leave the old colour in place, so this reads it again after the
    // exception.
    EXPECT_EQ(rgba(light->ambientColor()), kBlack);
}

TEST(TarvoCoreDataPageDistantLight, ADirectionCopiedFromAnotherLightKeepsItsKeysAndStaysApart) {
    const auto first = TarvoCoreDataPageDistantLight::init();
    const auto second = TarvoCoreDataPageDistantLight::init();
    // Only x changes, so the source reads 0.5, 0.0, -1.0, with y and z still at their defaults.
    // The copy below must show the same mix.
    second->direction()->setX(TarvoCoreDataExpressionVariant::expressionWithValue(0.5));
    first->setDirection(second->direction());
    EXPECT_EQ(vector(first->direction()), (std::vector<double>{0.5, 0.0, -1.0}));
    // The copy takes over the source's keys, both for the vector and for its components. Equal
    // keys therefore don't mean that two lights share data.
    EXPECT_TRUE(first->direction()->key()->isEqualToKey(second->direction()->key().get()));
    EXPECT_TRUE(first->direction()->z()->key()->isEqualToKey(second->direction()->z()->key().get()));
    // Written after the copy was taken: the source's y becomes 9.0 while the first light must
    // still read 0.0 there.
    second->direction()->setY(TarvoCoreDataExpressionVariant::expressionWithValue(9.0));
    EXPECT_EQ(vector(first->direction()), (std::vector<double>{0.5, 0.0, -1.0}));
}

} // namespace
