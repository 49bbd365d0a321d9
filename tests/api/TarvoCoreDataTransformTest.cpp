// Transforms: defaults of the seven kinds, live members, initialisers that
// copy their expressions, and the variant that holds one of any kind.

#include "TarvoCore/api/TarvoCoreDataTransform.hpp"

#include "TarvoCore/api/TarvoCoreClassRegistry.hpp"
#include "TarvoCore/foundation/Debug.hpp"
#include "TarvoCoreDataTestSupport.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using TarvoTest::Api::literal;

namespace Data = TarvoCore::Data;
using Expression = std::shared_ptr<TarvoCoreDataExpressionVariant>;

// Every class is made by name through the registry and read back through its property table and
// valueForKey, so a missing registration, a reordered table or a changed default fails here under
// the class name in the trace.
TEST(TarvoCoreDataTransform, NewTransformsHoldTheirDefaults) {
    // The members must be listed in the order of the class's property table, because the loop
    // below pairs them by position.
    struct Case {
        const char* className;
        std::vector<std::pair<const char*, double>> members;
    };
    const Case cases[] = {
        {"TarvoCoreDataTransformTranslate", {{"x", 0}, {"y", 0}, {"z", 0}}},
        {"TarvoCoreDataTransformScale", {{"x", 1}, {"y", 1}, {"z", 1}}},
        {"TarvoCoreDataTransformCenterScale", {{"x", 1}, {"y", 1}, {"z", 1}}},
        {"TarvoCoreDataTransformShear", {{"xy", 0}, {"yx", 0}, {"xz", 0}, {"zx", 0}, {"yz", 0}, {"zy", 0}}},
        {"TarvoCoreDataTransformCenterShear", {{"xy", 0}, {"yx", 0}, {"xz", 0}, {"zx", 0}, {"yz", 0}, {"zy", 0}}},
        {"TarvoCoreDataTransformRotate", {{"x", 0}, {"y", 0}, {"z", -1}, {"angle", 0}}},
        {"TarvoCoreDataTransformCenterRotate", {{"x", 0}, {"y", 0}, {"z", -1}, {"angle", 0}}},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.className);
        const auto transform = TarvoCoreClassRegistry::make(entry.className);
        ASSERT_TRUE(transform);
        const auto properties = transform->propertyTable()->properties();
        // The extra property is the transform's own key, which takes slot 0, so member i is found
        // at i + 1. For translate that makes 3 members and 4 properties. The check is an ASSERT
        // because the indexing below would run past the end of a shorter table.
        ASSERT_EQ(properties.size(), entry.members.size() + 1);
        // The set starts with the transform's own key and gains the key of each member. Equal keys
        // collapse in a set, so its final size shows whether they were all distinct. The key is
        // stored in the value variant under its own pointer type, while the members come out as
        // plain objects and need a downcast.
        std::set<std::uint64_t> keys{std::get<std::shared_ptr<TarvoCoreDataKey>>(transform->valueForKey("key"))->impl().value};
        for (std::size_t i = 0; i < entry.members.size(); ++i) {
            SCOPED_TRACE(entry.members[i].first);
            EXPECT_EQ(properties[i + 1].name, entry.members[i].first);
            const auto member = std::dynamic_pointer_cast<TarvoCoreDataExpressionVariant>(
                std::get<std::shared_ptr<TarvoCoreObject>>(transform->valueForKey(entry.members[i].first)));
            ASSERT_TRUE(member);
            // An equation reads as -999 here, which is no default in the table, so this also
            // proves that the member is a literal.
            EXPECT_EQ(literal(member), entry.members[i].second);
            keys.insert(member->key()->impl().value);
        }
        // For a shear this expects 7: six members and the transform itself. One shared key would
        // give 6.
        EXPECT_EQ(keys.size(), entry.members.size() + 1);
    }
}

// Reading a member twice gives the same object, and setting it writes into that object instead of
// replacing it. Client code may therefore hold on to a member across a set.
TEST(TarvoCoreDataTransform, MembersAreLiveAndSettersCopy) {
    const auto scale = TarvoCoreDataTransformScale::init();
    const auto x = scale->x();
    EXPECT_EQ(scale->x(), x);
    const auto equation = TarvoCoreDataExpressionVariant::expressionWithEquation("width / 100");
    scale->setX(equation);
    // x was fetched before setX, so finding the equation through it shows that the setter changed
    // the held expression in place.
    const auto held = std::dynamic_pointer_cast<TarvoCoreDataExpressionEquation>(x->object());
    ASSERT_TRUE(held);
    EXPECT_EQ(held->equation(), "width / 100");
    // The key travels with the value: after the set, the member answers to the key of the
    // expression it was given.
    EXPECT_TRUE(x->key()->isEqualToKey(equation->key().get()));

    // A copy repeats the keys of the transform and its members, so keys can't tell the two apart.
    // Their values are separate, though: setting y to 3 on the copy leaves the original at its
    // default of 1.
    const auto copy = scale->copy();
    EXPECT_TRUE(copy->key()->isEqualToKey(scale->key().get()));
    EXPECT_TRUE(copy->x()->key()->isEqualToKey(scale->x()->key().get()));
    copy->setY(TarvoCoreDataExpressionVariant::expressionWithValue(3));
    EXPECT_EQ(literal(scale->y()), 1.0);
}

TEST(TarvoCoreDataTransform, AScaleOverAModelLayerTransformEditsThatRecord) {
    auto layerTransform = std::make_shared<Data::LayerTransform>();
    // This uses the aliasing constructor of shared_ptr: the pointer leads to the scale member but
    // shares ownership of the whole layer transform, so the record stays alive as long as the
    // wrapper does.
    const auto scale = TarvoCoreDataTransformScale::initWithImpl(
        std::shared_ptr<Data::TransformScale>(layerTransform, &layerTransform->scale));
    scale->setZ(TarvoCoreDataExpressionVariant::expressionWithValue(4));
    // The value is read from the model record and not through the wrapper, which proves that the
    // setter wrote straight into it. std::get would throw if z held an equation.
    EXPECT_EQ(std::get<Data::ExpressionValue>(layerTransform->scale.z).value, 4.0);
}

TEST(TarvoCoreDataTransform, InitialisersCopyTheirExpressions) {
    // Despite its name, this expression holds 2. That differs from the shear default of 0, so a
    // member the initialiser missed would show up.
    const auto one = TarvoCoreDataExpressionVariant::expressionWithValue(2);
    const auto shear = TarvoCoreDataTransformShear::initWithShearXY(one, one, one, one, one, one);
    // One expression fills all six parameters, and each member comes back with its key and value.
    // Keys inside one transform can thus repeat when the caller passes the same expression more
    // than once.
    for (const auto& member : {shear->xy(), shear->yx(), shear->xz(), shear->zx(), shear->yz(), shear->zy()}) {
        EXPECT_TRUE(member->key()->isEqualToKey(one->key().get()));
        EXPECT_EQ(literal(member), 2.0);
    }
    // The transform gets a key of its own and doesn't take over that of an argument.
    EXPECT_FALSE(shear->key()->isEqualToKey(one->key().get()));
    // The null sits in the middle position, so checking just the first argument would not be
    // enough to pass.
    EXPECT_THROW((void)TarvoCoreDataTransformTranslate::initWithTranslateX(one, nullptr, one), std::invalid_argument);
}

// The variant has no identity apart from its content: its key is the key of the held transform.
// Repeated calls of object() hand out the same wrapper, which the pointer comparison at the end
// relies on.
TEST(TarvoCoreDataTransformVariant, ANewVariantHoldsAScale) {
    const auto variant = TarvoCoreDataTransformVariant::init();
    const auto scale = std::dynamic_pointer_cast<TarvoCoreDataTransformScale>(variant->object());
    ASSERT_TRUE(scale);
    EXPECT_EQ(literal(scale->x()), 1.0);
    EXPECT_TRUE(variant->key()->isEqualToKey(scale->key().get()));
    EXPECT_EQ(variant->object(), variant->object());
}

TEST(TarvoCoreDataTransformVariant, FactoriesHoldTheirKind) {
    const Expression a = TarvoCoreDataExpressionVariant::expressionWithValue(1);
    const Expression b = TarvoCoreDataExpressionVariant::expressionWithValue(2);
    const Expression c = TarvoCoreDataExpressionVariant::expressionWithValue(3);
    const Expression d = TarvoCoreDataExpressionVariant::expressionWithEquation("45");
    // The index is the position of the kind in the model's variant, so reordering the alternatives
    // there breaks this table even if the class names still match.
    struct Case {
        std::shared_ptr<TarvoCoreDataTransformVariant> variant;
        const char* className;
        std::size_t index;
    };
    // Keep the rotate row at position 4, since the checks after the loop fetch it as cases[4].
    const Case cases[] = {
        {TarvoCoreDataTransformVariant::transformWithScaleX(a, b, c), "TarvoCoreDataTransformScale", 0},
        {TarvoCoreDataTransformVariant::transformWithCenterScaleX(a, b, c), "TarvoCoreDataTransformCenterScale", 1},
        {TarvoCoreDataTransformVariant::transformWithShearXY(a, b, c, d, a, b), "TarvoCoreDataTransformShear", 2},
        {TarvoCoreDataTransformVariant::transformWithCenterShearXY(a, b, c, d, a, b), "TarvoCoreDataTransformCenterShear", 3},
        {TarvoCoreDataTransformVariant::transformWithRotateX(a, b, c, d), "TarvoCoreDataTransformRotate", 4},
        {TarvoCoreDataTransformVariant::transformWithCenterRotateX(a, b, c, d), "TarvoCoreDataTransformCenterRotate", 5},
        {TarvoCoreDataTransformVariant::transformWithTranslateX(a, b, c), "TarvoCoreDataTransformTranslate", 6},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.className);
        EXPECT_EQ(entry.variant->impl()->index(), entry.index);
        EXPECT_EQ(entry.variant->object()->className(), entry.className);
        // The variant reports the key of the new transform, which must not be borrowed from any of
        // the expressions passed in.
        for (const auto& expression : {a, b, c, d}) {
            EXPECT_FALSE(entry.variant->key()->isEqualToKey(expression->key().get()));
        }
    }
    const auto rotate = std::dynamic_pointer_cast<TarvoCoreDataTransformRotate>(cases[4].variant->object());
    // The angle came from an equation, for which literal would give -999, so it is recognised by
    // its key instead.
    EXPECT_TRUE(rotate->angle()->key()->isEqualToKey(d->key().get()));
    EXPECT_EQ(literal(rotate->y()), 2.0);
}

// There are three outcomes to keep apart: another kind replaces the held object, the same kind is
// written into the existing one, and an unsupported class throws and changes nothing.
TEST(TarvoCoreDataTransformVariant, SetObjectSwitchesKindsAndRefusesOtherClasses) {
    const auto variant = TarvoCoreDataTransformVariant::init();
    const auto scale = variant->object();
    const auto translate = TarvoCoreDataTransformTranslate::init();
    variant->setObject(translate);
    const auto held = std::dynamic_pointer_cast<TarvoCoreDataTransformTranslate>(variant->object());
    ASSERT_TRUE(held);
    EXPECT_TRUE(variant->key()->isEqualToKey(translate->key().get()));
    // The wrapper taken before the switch still exists, but the variant no longer holds a scale,
    // so reading through it throws instead of returning old values.
    EXPECT_THROW((void)std::dynamic_pointer_cast<TarvoCoreDataTransformScale>(scale)->x(), std::bad_variant_access);

    const auto another = TarvoCoreDataTransformTranslate::init();
    another->setX(TarvoCoreDataExpressionVariant::expressionWithValue(9));
    variant->setObject(another);
    // Both objects are translates, so the wrapper stays the same and takes over the new values.
    // The pointer fetched earlier therefore reads 9 for x.
    EXPECT_EQ(variant->object(), held);
    EXPECT_EQ(literal(held->x()), 9.0);

    const auto key = variant->key();
    // EXPECT_THROW can't look at the message, so the exception is caught by hand, and ADD_FAILURE
    // covers the case where nothing is thrown.
    try {
        variant->setObject(TarvoCoreDataExpressionVariant::init());
        ADD_FAILURE() << "no error";
    } catch (const TarvoCore::Foundation::Debug::Exception& error) {
        const std::string text = error.what();
        EXPECT_NE(text.find("Failed to unwrap object, because the type TarvoCoreDataExpressionVariant is not supported."),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("TarvoCoreDataUnwrapTransformVariant"), std::string::npos) << text;
    }
    // The refusal must come before any change: the key and the held translate are the same as
    // before the call.
    EXPECT_TRUE(variant->key()->isEqualToKey(key.get()));
    EXPECT_EQ(variant->object(), held);
}

} // namespace
