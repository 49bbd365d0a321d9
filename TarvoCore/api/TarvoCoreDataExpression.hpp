#pragma once
// Expressions: a literal number or an equation text, each with its own key,
// and vectors of three expressions.
//
//   auto half = TarvoCoreDataExpressionVariant::expressionWithValue(0.5);
//   auto twice = TarvoCoreDataExpressionVariant::expressionWithEquation("2 * width");
//   auto value = std::dynamic_pointer_cast<TarvoCoreDataExpressionValue>(half->object());
//   value->setValue(0.25);                        // writes into the variant
//   vector->setY(vector->x());                    // copies x into y, key included
//
// The classes store expressions; they neither parse nor evaluate them.
// Every expression member of another class is a TarvoCoreDataExpressionVariant
// read live and written by copy (TarvoCoreDataWrapper::member, setMember).
//
// Failure contract: the frame's (TarvoCoreDataObject.hpp): setObject throws
// the unwrap failure naming TarvoCoreDataUnwrapExpressionVariant for any
// object but a value or an equation; member setters refuse an empty handle.

#include "TarvoCore/api/TarvoCoreDataObject.hpp"
#include "TarvoCore/data/Expression.hpp"

class TarvoCoreDataExpressionValue final
    : public TarvoCoreDataWrapper<TarvoCoreDataExpressionValue, TarvoCore::Data::ExpressionValue> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataExpressionValue";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    // A new value with a new key.
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataExpressionValue> initWithValue(double value);

    [[nodiscard]] double value() const;
    void setValue(double value);
};

class TarvoCoreDataExpressionEquation final
    : public TarvoCoreDataWrapper<TarvoCoreDataExpressionEquation, TarvoCore::Data::ExpressionEquation> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataExpressionEquation";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    // A new equation with a new key; nil gives the empty text.
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataExpressionEquation> initWithEquation(const TarvoCoreString& equation);

    [[nodiscard]] TarvoCoreString equation() const;
    void setEquation(const TarvoCoreString& equation);
};

class TarvoCoreDataExpressionVariant final
    : public TarvoCoreDataVariantWrapper<TarvoCoreDataExpressionVariant, TarvoCore::Data::ExpressionVariant,
                                         TarvoCoreDataExpressionValue, TarvoCoreDataExpressionEquation> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataExpressionVariant";
    static constexpr const char* kUnwrapFunction = "TarvoCore::Data::ExpressionVariant "
                                                   "TarvoCoreDataUnwrapExpressionVariant(id<TarvoCoreDataObjectProtocol>"
                                                   "  _Nonnull __strong)";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    [[nodiscard]] static std::shared_ptr<TarvoCoreDataExpressionVariant> expressionWithValue(double value);
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataExpressionVariant> expressionWithEquation(const TarvoCoreString& equation);
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataExpressionVariant> initWithValue(double value);
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataExpressionVariant> initWithEquation(const TarvoCoreString& equation);
};

// The variant value of a value or equation object (a copy, keys kept); the
// unwrap failure for any other object.
[[nodiscard]] TarvoCore::Data::ExpressionVariant TarvoCoreDataUnwrapExpressionVariant(const TarvoCoreObject* object);

class TarvoCoreDataExpressionVector final
    : public TarvoCoreDataWrapper<TarvoCoreDataExpressionVector, TarvoCore::Data::ExpressionVector> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataExpressionVector";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> x();
    void setX(const std::shared_ptr<TarvoCoreDataExpressionVariant>& x);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> y();
    void setY(const std::shared_ptr<TarvoCoreDataExpressionVariant>& y);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> z();
    void setZ(const std::shared_ptr<TarvoCoreDataExpressionVariant>& z);
};
