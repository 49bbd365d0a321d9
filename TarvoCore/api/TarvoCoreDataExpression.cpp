/*
 * Makes and edits expressions, each a number or an equation text, and groups three of them into a
 * vector. Accessors read and write the wrapped element through impl(), or through member and
 * setMember where the field is itself an expression. A variant is made by first creating a value
 * or equation object and handing it to initWithObject, while TarvoCoreDataUnwrapExpressionVariant
 * goes the other way, from such an object to the plain data.
 */
#include "TarvoCore/api/TarvoCoreDataExpression.hpp"

#include "TarvoCore/api/TarvoCoreConversions.hpp"

namespace Data = TarvoCore::Data;

std::shared_ptr<TarvoCoreDataExpressionValue> TarvoCoreDataExpressionValue::initWithValue(double value)
{
    // Only the number is named; the other members of the struct keep their default initialisers.
    return TarvoCoreWrapValue<TarvoCoreDataExpressionValue>(Data::ExpressionValue{.value = value});
}

double TarvoCoreDataExpressionValue::value() const
{
    return impl()->value;
}

void TarvoCoreDataExpressionValue::setValue(double value)
{
    impl()->value = value;
}

const TarvoCorePropertyTable& TarvoCoreDataExpressionValue::properties()
{
    using C = TarvoCoreDataExpressionValue;
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>({
        TarvoCoreProperty::make<&C::value, &C::setValue>("value"),
    });
    return table;
}

std::shared_ptr<TarvoCoreDataExpressionEquation> TarvoCoreDataExpressionEquation::initWithEquation(const TarvoCoreString& equation)
{
    return TarvoCoreWrapValue<TarvoCoreDataExpressionEquation>(
        Data::ExpressionEquation{.equation = TarvoCoreToString(equation)});
}

TarvoCoreString TarvoCoreDataExpressionEquation::equation() const
{
    return TarvoCoreToNSString(impl()->equation);
}

void TarvoCoreDataExpressionEquation::setEquation(const TarvoCoreString& equation)
{
    // The text takes the same conversion as in initWithEquation, so nil is stored as the empty
    // text here too. No other member is touched, so the expression keeps its key.
    impl()->equation = TarvoCoreToString(equation);
}

const TarvoCorePropertyTable& TarvoCoreDataExpressionEquation::properties()
{
    using C = TarvoCoreDataExpressionEquation;
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>({
        TarvoCoreProperty::make<&C::equation, &C::setEquation>("equation"),
    });
    return table;
}

Data::ExpressionVariant TarvoCoreDataUnwrapExpressionVariant(const TarvoCoreObject* object)
{
    // The two classes listed are the ones accepted. The function name is passed along for the
    // failure that any other object causes.
    return TarvoCoreUnwrapVariant<Data::ExpressionVariant, TarvoCoreDataExpressionValue, TarvoCoreDataExpressionEquation>(
        TarvoCoreDataExpressionVariant::kUnwrapFunction, object);
}

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataExpressionVariant::expressionWithValue(double value)
{
    // A second name for initWithValue: both return a new variant, so two calls with 0.5 give two
    // separate expressions.
    return initWithValue(value);
}

std::shared_ptr<TarvoCoreDataExpressionVariant>
TarvoCoreDataExpressionVariant::expressionWithEquation(const TarvoCoreString& equation)
{
    return initWithEquation(equation);
}

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataExpressionVariant::initWithValue(double value)
{
    return initWithObject(TarvoCoreDataExpressionValue::initWithValue(value));
}

std::shared_ptr<TarvoCoreDataExpressionVariant>
TarvoCoreDataExpressionVariant::initWithEquation(const TarvoCoreString& equation)
{
    return initWithObject(TarvoCoreDataExpressionEquation::initWithEquation(equation));
}

const TarvoCorePropertyTable& TarvoCoreDataExpressionVariant::properties()
{
    // The list is empty: the variant names no property here, and the number or text is reached
    // through the object it holds.
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<TarvoCoreDataExpressionVariant>({});
    return table;
}

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataExpressionVector::x()
{
    // The field pointer selects which part of the vector the variant is tied to, so an edit made
    // through the result changes this vector without a call to setX.
    return member<TarvoCoreDataExpressionVariant>(&Data::ExpressionVector::x);
}

void TarvoCoreDataExpressionVector::setX(const std::shared_ptr<TarvoCoreDataExpressionVariant>& x)
{
    // The pointer says where to write and the text names the member when an empty handle is
    // refused, so the two must agree. As the expression is copied, later edits to the source do
    // not reach the vector.
    setMember(&Data::ExpressionVector::x, x, "x");
}

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataExpressionVector::y()
{
    return member<TarvoCoreDataExpressionVariant>(&Data::ExpressionVector::y);
}

void TarvoCoreDataExpressionVector::setY(const std::shared_ptr<TarvoCoreDataExpressionVariant>& y)
{
    setMember(&Data::ExpressionVector::y, y, "y");
}

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataExpressionVector::z()
{
    return member<TarvoCoreDataExpressionVariant>(&Data::ExpressionVector::z);
}

void TarvoCoreDataExpressionVector::setZ(const std::shared_ptr<TarvoCoreDataExpressionVariant>& z)
{
    setMember(&Data::ExpressionVector::z, z, "z");
}

const TarvoCorePropertyTable& TarvoCoreDataExpressionVector::properties()
{
    using C = TarvoCoreDataExpressionVector;
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>({
        TarvoCoreProperty::make<&C::x, &C::setX>("x"),
        TarvoCoreProperty::make<&C::y, &C::setY>("y"),
        TarvoCoreProperty::make<&C::z, &C::setZ>("z"),
    });
    return table;
}
