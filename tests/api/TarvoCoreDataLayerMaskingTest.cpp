// The masking attribute: its defaults, enumerations stored unchecked, and
// the offset vector and band expressions read live and copied in through a
// material layer's record.

#include "TarvoCore/api/TarvoCoreDataLayerMasking.hpp"

#include "TarvoCore/data/Material.hpp"
#include "TarvoCoreDataTestSupport.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace TarvoTest::Api;

namespace Data = TarvoCore::Data;
namespace Enum = TarvoCore::Enum;

// A fresh record is checked member by member. The type is compared with both the bare 3 and the
// public constant, so a change to the default and a renumbered constant can be told apart.
TEST(TarvoCoreDataLayerMasking, ANewRecordFillsTheShapeWithAZeroBand) {
    const auto masking = TarvoCoreDataLayerMasking::init();
    EXPECT_EQ(masking->type(), 3u);
    EXPECT_EQ(masking->type(), TarvoCoreEnumLayerMaskingFill);
    EXPECT_EQ(literal(masking->offset()->x()), 0.0);
    EXPECT_EQ(literal(masking->offset()->y()), 0.0);
    EXPECT_EQ(literal(masking->offset()->z()), 0.0);
    EXPECT_EQ(literal(masking->thickness()), 0.0);
    EXPECT_EQ(literal(masking->blur()), 0.0);
    EXPECT_FALSE(masking->isOverflow());
    EXPECT_EQ(masking->cap(), 0u);
    EXPECT_EQ(masking->join(), 0u);
}

TEST(TarvoCoreDataLayerMasking, EnumerationsKeepTheModelsNumbersAndAreStoredUnchecked) {
    // The rows tie the public constants to the model's enumerators and to fixed numbers, across
    // the masking type, the stroke cap and the stroke join.
    expectEnumNumbers({
        {TarvoCoreEnumLayerMaskingOutset, Enum::toNumber(Enum::LayerMasking::Outset), 0},
        {TarvoCoreEnumLayerMaskingStroke, Enum::toNumber(Enum::LayerMasking::Stroke), 2},
        {TarvoCoreEnumLayerStrokeCapTriangle, Enum::toNumber(Enum::LayerStrokeCap::Triangle), 3},
        {TarvoCoreEnumLayerStrokeJoinMiter, Enum::toNumber(Enum::LayerStrokeJoin::Miter), 1},
        {TarvoCoreEnumLayerStrokeJoinBevel, Enum::toNumber(Enum::LayerStrokeJoin::Bevel), 2},
    });

    const auto masking = TarvoCoreDataLayerMasking::init();
    // Three kinds of odd input follow. 7 is kept as it is, while 0x2'0000'0001 is cut to its low
    // 32 bits and reads 1. 0x8000'0000 has the sign bit of a 32-bit number set, so it widens to
    // 0xFFFF'FFFF'8000'0000 when read.
    masking->setType(7);
    masking->setCap(0x2'0000'0001);
    masking->setJoin(0x8000'0000);
    masking->setOverflow(true);
    EXPECT_EQ(masking->type(), 7u);
    EXPECT_EQ(masking->cap(), 1u);
    EXPECT_EQ(masking->join(), 0xFFFF'FFFF'8000'0000u);
    EXPECT_TRUE(masking->isOverflow());
}

TEST(TarvoCoreDataLayerMasking, MembersAreLiveAndCopiedInKeysIncluded) {
    const auto layer = std::make_shared<Data::MaterialLayer>();
    // The wrapper is built on a pointer that aliases the masking member and shares ownership of
    // the layer, so the checks below can look for its writes in layer->masking.
    const auto masking =
        TarvoCoreDataLayerMasking::initWithImpl(std::shared_ptr<Data::LayerMasking>(layer, &layer->masking));
    const auto offset = masking->offset();
    EXPECT_EQ(masking->offset(), offset);

    // The vector is prepared on its own and then copied in. The offset object read before stays
    // the same, takes over the key of the given vector, and shows -4 both through its getter and
    // in the layer.
    const auto other = TarvoCoreDataExpressionVector::init();
    other->setY(TarvoCoreDataExpressionVariant::expressionWithValue(-4));
    masking->setOffset(other);
    EXPECT_EQ(masking->offset(), offset);
    EXPECT_TRUE(offset->key()->isEqualToKey(other->key().get()));
    EXPECT_EQ(literal(offset->y()), -4.0);
    EXPECT_EQ(std::get<Data::ExpressionValue>(layer->masking.offset.y).value, -4.0);

    // Three ways of writing reach the same record: a setter that copies an expression, a new
    // object placed inside the expression that was read, and a plain enumeration setter.
    masking->setThickness(TarvoCoreDataExpressionVariant::expressionWithEquation("line"));
    masking->blur()->setObject(TarvoCoreDataExpressionValue::initWithValue(2));
    masking->setType(TarvoCoreEnumLayerMaskingStroke);
    EXPECT_EQ(std::get<Data::ExpressionEquation>(layer->masking.thickness).equation, "line");
    EXPECT_EQ(std::get<Data::ExpressionValue>(layer->masking.blur).value, 2.0);
    EXPECT_EQ(layer->masking.type, Enum::LayerMasking::Stroke);

    // Null is refused with std::invalid_argument by the vector setter and by both expression
    // setters.
    EXPECT_THROW(masking->setOffset(nullptr), std::invalid_argument);
    EXPECT_THROW(masking->setThickness(nullptr), std::invalid_argument);
    EXPECT_THROW(masking->setBlur(nullptr), std::invalid_argument);
    // The refused calls must not have touched the record, so the offset and thickness set earlier
    // are read again.
    EXPECT_EQ(std::get<Data::ExpressionValue>(layer->masking.offset.y).value, -4.0);
    EXPECT_EQ(std::get<Data::ExpressionEquation>(layer->masking.thickness).equation, "line");
}

} // namespace
