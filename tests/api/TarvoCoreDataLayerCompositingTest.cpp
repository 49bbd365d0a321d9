// The compositing attribute: its defaults and keys, operators stored
// unchecked, and the expressions read live and copied in through a page
// layer's record.

#include "TarvoCore/api/TarvoCoreDataLayerCompositing.hpp"

#include "TarvoCore/data/Page.hpp"
#include "TarvoCoreDataTestSupport.hpp"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

namespace {

using namespace TarvoTest::Api;

namespace Data = TarvoCore::Data;
namespace Enum = TarvoCore::Enum;

// Defaults are read through the public getters, with literal() used for the two expressions. No
// setter runs first, so the numbers come from init() alone.
TEST(TarvoCoreDataLayerCompositing, ANewRecordBlendsAboveOverAtFullOpacityUnderThreeKeys) {
    const auto compositing = TarvoCoreDataLayerCompositing::init();
    EXPECT_EQ(compositing->alpha(), 3u);
    EXPECT_EQ(compositing->color(), 0u);
    EXPECT_FALSE(compositing->isLegacy());
    EXPECT_EQ(literal(compositing->opacity()), 1.0);
    EXPECT_EQ(literal(compositing->sharpness()), 0.0);
    // A set drops duplicates, so a size of three proves that the record, its opacity and its
    // sharpness hold pairwise different keys. The lookup of 0 then rules out a key that was never
    // assigned.
    const std::set<std::uint64_t> keys{compositing->key()->impl().value, compositing->opacity()->key()->impl().value,
                                       compositing->sharpness()->key()->impl().value};
    EXPECT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys.count(0), 0u);
}

TEST(TarvoCoreDataLayerCompositing, TheOperatorsKeepTheModelsNumbersAndAreStoredUnchecked) {
    // Each row sets the public constant beside the number of the model's enumerator and the
    // expected literal, so renumbering either side fails.
    expectEnumNumbers({
        {TarvoCoreEnumAlphaCompositingClear, Enum::toNumber(Enum::AlphaCompositing::Clear), 0},
        {TarvoCoreEnumAlphaCompositingAboveOver, Enum::toNumber(Enum::AlphaCompositing::AboveOver), 3},
        {TarvoCoreEnumAlphaCompositingBelowAtop, Enum::toNumber(Enum::AlphaCompositing::BelowAtop), 10},
        {TarvoCoreEnumAlphaCompositingXOR, Enum::toNumber(Enum::AlphaCompositing::XOR), 11},
        {TarvoCoreEnumColorCompositingDifference3, Enum::toNumber(Enum::ColorCompositing::Difference3), 9},
        {TarvoCoreEnumColorCompositingSoftLight, Enum::toNumber(Enum::ColorCompositing::SoftLight), 20},
        {TarvoCoreEnumColorCompositingReflection, Enum::toNumber(Enum::ColorCompositing::Reflection), 24},
    });
    EXPECT_EQ(Enum::caseCount<Enum::AlphaCompositing>, 12u);
    EXPECT_EQ(Enum::caseCount<Enum::ColorCompositing>, 25u);

    const auto compositing = TarvoCoreDataLayerCompositing::init();
    // With 12 alpha cases and XOR at 11, 40 names no operator, yet it reads back unchanged.
    compositing->setAlpha(40);
    // Only the low 32 bits survive the store: 0x1'0000'0007 loses its upper part and reads 7.
    compositing->setColor(0x1'0000'0007);
    EXPECT_EQ(compositing->alpha(), 40u);
    EXPECT_EQ(compositing->color(), 7u);
    // The stored 32 bits are read as a signed number and widened. 0xFFFFFFFF is held as -1, which
    // becomes an NSUInteger with all bits set.
    compositing->setColor(0xFFFF'FFFF);
    EXPECT_EQ(compositing->color(), ~NSUInteger{0});
    compositing->setLegacy(true);
    EXPECT_TRUE(compositing->isLegacy());
}

TEST(TarvoCoreDataLayerCompositing, ExpressionsAreLiveAndCopiedInKeysIncluded) {
    const auto layer = std::make_shared<Data::PageLayer>();
    // The aliasing shared_ptr points at the member but shares ownership of the whole layer. The
    // wrapper therefore writes straight into the layer's record and keeps the layer alive.
    const auto compositing =
        TarvoCoreDataLayerCompositing::initWithImpl(std::shared_ptr<Data::LayerCompositing>(layer, &layer->compositing));
    const auto opacity = compositing->opacity();
    EXPECT_EQ(compositing->opacity(), opacity);

    const auto fade = TarvoCoreDataExpressionVariant::expressionWithEquation("fade * 0.5");
    // The setter copies content and key into the existing expression and does not swap the object.
    // The opacity pointer read earlier stays the one returned, and now carries the key of fade.
    compositing->setOpacity(fade);
    EXPECT_EQ(compositing->opacity(), opacity);
    EXPECT_TRUE(opacity->key()->isEqualToKey(fade->key().get()));
    // Asserted first because std::get on the wrong alternative would throw and hide the real
    // cause.
    ASSERT_TRUE(std::holds_alternative<Data::ExpressionEquation>(layer->compositing.opacity));
    EXPECT_EQ(std::get<Data::ExpressionEquation>(layer->compositing.opacity).equation, "fade * 0.5");

    // The given object stays detached.
    std::dynamic_pointer_cast<TarvoCoreDataExpressionEquation>(fade->object())->setEquation("other");
    EXPECT_EQ(std::get<Data::ExpressionEquation>(layer->compositing.opacity).equation, "fade * 0.5");

    // No setSharpness call is needed: replacing the object inside the expression that was read
    // writes through to the layer.
    compositing->sharpness()->setObject(TarvoCoreDataExpressionValue::initWithValue(0.75));
    EXPECT_EQ(std::get<Data::ExpressionValue>(layer->compositing.sharpness).value, 0.75);
    compositing->setAlpha(TarvoCoreEnumAlphaCompositingBelowOver);
    EXPECT_EQ(layer->compositing.alpha, Enum::AlphaCompositing::BelowOver);

    const char* const names[] = {"opacity", "sharpness"};
    for (const char* name : names) {
        try {
            // An empty value must be refused by name. ADD_FAILURE is reached only if nothing is
            // thrown, and an exception of another type is not caught here, so it fails the test as
            // well.
            compositing->setValueForKey(TarvoCoreValue{}, name);
            ADD_FAILURE() << name;
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(error.what(), "The " + std::string(name) + " argument is required.");
        }
    }
    // Both refused writes must leave the earlier equation and the 0.75 in place.
    EXPECT_EQ(std::get<Data::ExpressionEquation>(layer->compositing.opacity).equation, "fade * 0.5");
    EXPECT_EQ(std::get<Data::ExpressionValue>(layer->compositing.sharpness).value, 0.75);
}

} // namespace
