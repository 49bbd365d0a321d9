// Expressions: new variants and vectors, kinds switched by setObject, keys
// carried by copies, and wrappers of a former kind refused.

#include "TarvoCore/api/TarvoCoreDataExpression.hpp"

#include "TarvoCore/foundation/Debug.hpp"

#include <gtest/gtest.h>

#include <set>
#include <variant>

namespace {

namespace Data = TarvoCore::Data;

// The cast gives null when the variant holds an equation, so a test asserts the result first
// wherever the kind is in question.
[[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionValue> valueOf(const std::shared_ptr<TarvoCoreDataExpressionVariant>& e)
{
    return std::dynamic_pointer_cast<TarvoCoreDataExpressionValue>(e->object());
}

[[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionEquation> equationOf(const std::shared_ptr<TarvoCoreDataExpressionVariant>& e)
{
    return std::dynamic_pointer_cast<TarvoCoreDataExpressionEquation>(e->object());
}

TEST(TarvoCoreDataExpressionVariant, ANewVariantHoldsTheValueZeroUnderItsKey) {
    const auto variant = TarvoCoreDataExpressionVariant::init();
    // The wrapper returned by object() reads and writes the variant's own contents, so one fetched
    // here also serves for later changes.
    const auto value = valueOf(variant);
    ASSERT_TRUE(value);
    EXPECT_EQ(value->value(), 0.0);
    EXPECT_TRUE(value->key()->isValid());
    // The held value and the variant answer with the same key, not with one key each.
    EXPECT_TRUE(value->key()->isEqualToKey(variant->key().get()));
    // Asking for the object again gives the same wrapper, compared here by pointer.
    EXPECT_EQ(variant->object(), value);
}

TEST(TarvoCoreDataExpressionVariant, FactoriesHoldWhatTheyAreGiven) {
    struct Case {
        const char* name;
        std::shared_ptr<TarvoCoreDataExpressionVariant> variant;
        // Chooses which of the two expected fields below is compared; the other one is filler.
        bool isEquation;
        double value;
        const char* equation;
    };
    // A nil equation reads back as the empty text, just like an equation given as "", and both
    // still count as equations rather than as the value 0.
    const Case cases[] = {
        {"value", TarvoCoreDataExpressionVariant::expressionWithValue(2.5), false, 2.5, ""},
        {"negative zero", TarvoCoreDataExpressionVariant::initWithValue(-0.0), false, -0.0, ""},
        {"equation", TarvoCoreDataExpressionVariant::expressionWithEquation("width / 2"), true, 0, "width / 2"},
        {"nil equation", TarvoCoreDataExpressionVariant::expressionWithEquation(std::nullopt), true, 0, ""},
        {"empty equation", TarvoCoreDataExpressionVariant::initWithEquation(""), true, 0, ""},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        if (entry.isEquation) {
            const auto equation = equationOf(entry.variant);
            ASSERT_TRUE(equation);
            EXPECT_EQ(equation->equation(), entry.equation);
        } else {
            const auto value = valueOf(entry.variant);
            ASSERT_TRUE(value);
            EXPECT_EQ(value->value(), entry.value);
        }
    }
}

TEST(TarvoCoreDataExpressionVariant, InitWithObjectCopiesWithTheSameKey) {
    const auto vector = TarvoCoreDataExpressionVector::init();
    // The source is the live x of a vector, so a variant that shared it instead of copying would
    // show up in either direction: writing 5 to the variant must leave 4 in the source, and
    // writing 6 to the source must leave 5 in the variant.
    const auto source = valueOf(vector->x());
    source->setValue(4.0);
    const auto variant = TarvoCoreDataExpressionVariant::initWithObject(source);
    EXPECT_TRUE(variant->key()->isEqualToKey(source->key().get()));
    valueOf(variant)->setValue(5.0);
    EXPECT_EQ(source->value(), 4.0);
    source->setValue(6.0);
    EXPECT_EQ(valueOf(variant)->value(), 5.0);
}

TEST(TarvoCoreDataExpressionVariant, SetKeyChangesTheActiveAlternative) {
    const auto variant = TarvoCoreDataExpressionVariant::init();
    const auto key = TarvoCoreDataKey::uniqueKey();
    variant->setKey(key);
    // Reads the key from the model itself, past the wrappers. std::get throws if the variant no
    // longer holds a value, so this also shows that setting a key keeps the kind.
    EXPECT_EQ(std::get<Data::ExpressionValue>(*variant->impl()).key, key->impl());
    const auto equation = TarvoCoreDataExpressionEquation::initWithEquation("1 + 1");
    variant->setObject(equation);
    // setObject brings the equation's key along, replacing the one set above.
    EXPECT_TRUE(variant->key()->isEqualToKey(equation->key().get()));
    // A null key is accepted and leaves the variant with a key that is not valid.
    variant->setKey(nullptr);
    EXPECT_FALSE(variant->key()->isValid());
}

TEST(TarvoCoreDataExpressionVariant, AnotherKindGivesANewObjectAndRefusesTheOldOne) {
    const auto variant = TarvoCoreDataExpressionVariant::expressionWithValue(3.0);
    // Kept for the whole test: while this pointer lives its memory cannot be reused, so the
    // address comparison below cannot match by chance.
    const auto value = valueOf(variant);
    variant->setObject(TarvoCoreDataExpressionEquation::initWithEquation("x * 2"));
    const auto equation = equationOf(variant);
    ASSERT_TRUE(equation);
    // The two wrappers have different classes, so both are cast to their common base before the
    // pointers are compared.
    EXPECT_NE(std::static_pointer_cast<TarvoCoreObject>(equation), std::static_pointer_cast<TarvoCoreObject>(value));
    EXPECT_EQ(equation->equation(), "x * 2");
    // The old wrapper still looks into the variant, which now holds an equation, so reading and
    // writing through it both throw instead of giving a stale 3 or overwriting the new contents.
    EXPECT_THROW((void)value->value(), std::bad_variant_access);
    EXPECT_THROW(value->setValue(1.0), std::bad_variant_access);
    EXPECT_EQ(equation->equation(), "x * 2");
}

TEST(TarvoCoreDataExpressionVariant, OtherClassesAreRefusedAndNothingChanges) {
    const auto variant = TarvoCoreDataExpressionVariant::expressionWithValue(3.0);
    const auto key = variant->key();
    // A wrapper of the wrong class, no object at all, and the variant itself: a variant takes a
    // value or an equation, not another variant.
    const std::shared_ptr<TarvoCoreObject> others[] = {TarvoCoreDataExpressionVector::init(), nullptr, variant};
    for (const auto& other : others) {
        EXPECT_THROW(variant->setObject(other), TarvoCore::Foundation::Debug::Exception);
        // Key and value are checked after each refusal, so a setObject that wrote one of them
        // before throwing would fail here.
        EXPECT_TRUE(variant->key()->isEqualToKey(key.get()));
        EXPECT_EQ(valueOf(variant)->value(), 3.0);
    }
    // EXPECT_THROW cannot look at the message, so the error is caught by hand. ADD_FAILURE marks
    // the test as failed when nothing was thrown.
    try {
        (void)TarvoCoreDataUnwrapExpressionVariant(nullptr);
        ADD_FAILURE() << "no error";
    } catch (const TarvoCore::Foundation::Debug::Exception& error) {
        const std::string text = error.what();
        EXPECT_NE(text.find("the type (null) is not supported."), std::string::npos) << text;
        // The signature is matched as exact text, including the two spaces before _Nonnull; the
        // two literals join into one.
        EXPECT_NE(text.find("TarvoCore::Data::ExpressionVariant TarvoCoreDataUnwrapExpressionVariant("
                            "id<TarvoCoreDataObjectProtocol>  _Nonnull __strong)"),
                  std::string::npos)
            << text;
    }
}

TEST(TarvoCoreDataExpressionVector, ANewVectorHasFourKeysAndZeroes) {
    const auto vector = TarvoCoreDataExpressionVector::init();
    // A set drops duplicates, so a size of 4 proves that the vector and its three components have
    // different keys.
    std::set<std::uint64_t> keys{vector->key()->impl().value, vector->x()->key()->impl().value,
                                 vector->y()->key()->impl().value, vector->z()->key()->impl().value};
    EXPECT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys.count(0), 0u);
    for (const auto& component : {vector->x(), vector->y(), vector->z()}) {
        EXPECT_EQ(valueOf(component)->value(), 0.0);
    }
}

TEST(TarvoCoreDataExpressionVector, ComponentsAreLiveAndCopiedIn) {
    const auto vector = TarvoCoreDataExpressionVector::init();
    const auto x = vector->x();
    EXPECT_EQ(vector->x(), x);
    valueOf(x)->setValue(7.0);
    // The copy takes the key as well as the value, so x and y now carry the same key; keys within
    // one vector are distinct only until a component is assigned.
    vector->setY(vector->x());
    EXPECT_TRUE(vector->y()->key()->isEqualToKey(x->key().get()));
    EXPECT_EQ(valueOf(vector->y())->value(), 7.0);

    const auto equation = TarvoCoreDataExpressionVariant::expressionWithEquation("size.x");
    vector->setX(equation);
    // setX writes into the existing component, so the x fetched at the start is still the vector's
    // x and shows the new equation and key.
    EXPECT_EQ(vector->x(), x);
    EXPECT_EQ(equationOf(x)->equation(), "size.x");
    EXPECT_TRUE(x->key()->isEqualToKey(equation->key().get()));
    // Editing the source after the assignment must not reach the vector.
    equationOf(equation)->setEquation("changed later");
    EXPECT_EQ(equationOf(x)->equation(), "size.x");

    try {
        vector->setZ(nullptr);
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "The z argument is required.");
    }
    // The refused call leaves z at its initial 0.
    EXPECT_EQ(valueOf(vector->z())->value(), 0.0);
}

} // namespace
