/*
 * Builds constants and lets clients read and edit them. Each kind's initWithName fills a Data
 * element through named() and hands it to TarvoCoreWrapValue; getters and setters then work on the
 * wrapped element through impl(), converting where the client type differs. The variant's
 * factories add one step: they build the kind's wrapper and pass it to initWithObject. The two
 * unwrap functions go the opposite way, from a client object back to the Data variant. The
 * property tables pair getters with setters under string names.
 */
#include "TarvoCore/api/TarvoCoreDataConstant.hpp"

#include "TarvoCore/api/TarvoCoreConversions.hpp"

namespace Data = TarvoCore::Data;

namespace {

// A new constant element of the kind with the name.
template <typename Element>
[[nodiscard]] Element named(const TarvoCoreString& name)
{
    // Only the name is set here; visibility, source and the kind's own fields keep what Element's
    // default construction gives until the caller assigns them. A new kind can use this if it is
    // default constructible and has an assignable `name`.
    Element element;
    element.name = TarvoCoreToString(name);
    return element;
}

} // namespace

std::shared_ptr<TarvoCoreDataConstantSource> TarvoCoreDataConstantSource::initWithDefinition(const TarvoCoreString& definition)
{
    auto source = init();
    source->setDefinition(definition);
    return source;
}

TarvoCoreString TarvoCoreDataConstantSource::definition() const
{
    return TarvoCoreToNSString(impl()->definition);
}

void TarvoCoreDataConstantSource::setDefinition(const TarvoCoreString& definition)
{
    impl()->definition = TarvoCoreToString(definition);
}

const TarvoCorePropertyTable& TarvoCoreDataConstantSource::properties()
{
    using C = TarvoCoreDataConstantSource;
    // A function-local static is built on the first call and shared by later ones, so callers can
    // hold the returned reference. The row is listed without rows(), because a source is not a
    // constant kind and has no name or visibility.
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>({
        TarvoCoreProperty::make<&C::definition, &C::setDefinition>("definition"),
    });
    return table;
}

std::shared_ptr<TarvoCoreDataConstantSource> TarvoCoreToNullableConstantSource(const std::optional<Data::ConstantSource>& source)
{
    if (!source) {
        return nullptr;
    }
    return TarvoCoreWrapValue<TarvoCoreDataConstantSource>(*source);
}

std::optional<Data::ConstantSource> TarvoCoreToOptionalConstantSource(const std::shared_ptr<TarvoCoreDataConstantSource>& source)
{
    // Nil has to be caught before impl() is reached through the pointer.
    if (!source) {
        return std::nullopt;
    }
    return *source->impl();
}

// Unit.

std::shared_ptr<TarvoCoreDataConstantUnit> TarvoCoreDataConstantUnit::initWithName(const TarvoCoreString& name, double scale)
{
    auto element = named<Data::ConstantUnit>(name);
    element.scale = scale;
    return TarvoCoreWrapValue<TarvoCoreDataConstantUnit>(std::move(element));
}

double TarvoCoreDataConstantUnit::scale() const
{
    return impl()->scale;
}

void TarvoCoreDataConstantUnit::setScale(double scale)
{
    impl()->scale = scale;
}

const TarvoCorePropertyTable& TarvoCoreDataConstantUnit::properties()
{
    using C = TarvoCoreDataConstantUnit;
    // rows() puts name, visibility and source first, so this table has four rows with scale last.
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>(rows({
        TarvoCoreProperty::make<&C::scale, &C::setScale>("scale"),
    }));
    return table;
}

// Bool.

std::shared_ptr<TarvoCoreDataConstantBool> TarvoCoreDataConstantBool::initWithName(const TarvoCoreString& name, bool value)
{
    auto element = named<Data::ConstantBool>(name);
    element.value = value;
    return TarvoCoreWrapValue<TarvoCoreDataConstantBool>(std::move(element));
}

bool TarvoCoreDataConstantBool::value() const
{
    return impl()->value;
}

void TarvoCoreDataConstantBool::setValue(bool value)
{
    impl()->value = value;
}

const TarvoCorePropertyTable& TarvoCoreDataConstantBool::properties()
{
    using C = TarvoCoreDataConstantBool;
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>(rows({
        TarvoCoreProperty::make<&C::value, &C::setValue>("value"),
    }));
    return table;
}

// Value.

std::shared_ptr<TarvoCoreDataConstantValue> TarvoCoreDataConstantValue::initWithName(const TarvoCoreString& name, double value)
{
    // Leaves min, max and steps at the element's defaults; the longer overload below sets a range.
    auto element = named<Data::ConstantValue>(name);
    element.value = value;
    return TarvoCoreWrapValue<TarvoCoreDataConstantValue>(std::move(element));
}

std::shared_ptr<TarvoCoreDataConstantValue> TarvoCoreDataConstantValue::initWithName(const TarvoCoreString& name, double value,
                                                                                  double min, double max, NSUInteger steps)
{
    // All three range fields become present here, even when 0 is passed, because assigning a plain
    // number to an optional engages it. A value of 5 with min 0 and max 1 is stored as given.
    auto element = named<Data::ConstantValue>(name);
    element.value = value;
    element.min = min;
    element.max = max;
    // The cast makes the narrowing explicit: with a 64-bit NSUInteger, 4294967297 (2^32 + 1) is
    // stored as 1.
    element.steps = static_cast<std::uint32_t>(steps);
    return TarvoCoreWrapValue<TarvoCoreDataConstantValue>(std::move(element));
}

double TarvoCoreDataConstantValue::value() const
{
    return impl()->value;
}

void TarvoCoreDataConstantValue::setValue(double value)
{
    impl()->value = value;
}

std::optional<double> TarvoCoreDataConstantValue::min() const
{
    return impl()->min;
}

void TarvoCoreDataConstantValue::setMin(std::optional<double> min)
{
    // Assigns the optional whole, so nullopt clears the limit; value, max and steps stay as they
    // are.
    impl()->min = min;
}

std::optional<double> TarvoCoreDataConstantValue::max() const
{
    return impl()->max;
}

void TarvoCoreDataConstantValue::setMax(std::optional<double> max)
{
    impl()->max = max;
}

std::optional<NSUInteger> TarvoCoreDataConstantValue::steps() const
{
    const auto& steps = impl()->steps;
    // Widening the 32-bit count to NSUInteger loses nothing. An absent count stays absent and so
    // differs from a stored 0.
    return steps ? std::optional<NSUInteger>(*steps) : std::nullopt;
}

void TarvoCoreDataConstantValue::setSteps(std::optional<NSUInteger> steps)
{
    // The explicit optional type gives both branches a common type; a bare integer beside nullopt
    // would not compile. With a 64-bit NSUInteger, a present 4294967296 becomes a present 0, not
    // an absent count.
    impl()->steps = steps ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(*steps)) : std::nullopt;
}

const TarvoCorePropertyTable& TarvoCoreDataConstantValue::properties()
{
    using C = TarvoCoreDataConstantValue;
    // Seven rows in all: the three common ones, then these four in this order.
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>(rows({
        TarvoCoreProperty::make<&C::value, &C::setValue>("value"),
        TarvoCoreProperty::make<&C::min, &C::setMin>("min"),
        TarvoCoreProperty::make<&C::max, &C::setMax>("max"),
        TarvoCoreProperty::make<&C::steps, &C::setSteps>("steps"),
    }));
    return table;
}

// Vector.

std::shared_ptr<TarvoCoreDataConstantVector> TarvoCoreDataConstantVector::initWithName(const TarvoCoreString& name,
                                                                                    const TarvoCoreDataVector& vector)
{
    auto element = named<Data::ConstantVector>(name);
    // Component order is the contract: x, y and z go to indexes 0, 1 and 2, and vector() reads
    // them back the same way. {1, 2, 3} is stored with 3 at index 2.
    element.vector = {vector.x, vector.y, vector.z};
    return TarvoCoreWrapValue<TarvoCoreDataConstantVector>(std::move(element));
}

TarvoCoreDataVector TarvoCoreDataConstantVector::vector() const
{
    const auto& vector = impl()->vector;
    // Filled by position, so it relies on TarvoCoreDataVector taking x, y and z in that order.
    return {vector[0], vector[1], vector[2]};
}

void TarvoCoreDataConstantVector::setVector(const TarvoCoreDataVector& vector)
{
    impl()->vector = {vector.x, vector.y, vector.z};
}

const TarvoCorePropertyTable& TarvoCoreDataConstantVector::properties()
{
    using C = TarvoCoreDataConstantVector;
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>(rows({
        TarvoCoreProperty::make<&C::vector, &C::setVector>("vector"),
    }));
    return table;
}

// Colour.

std::shared_ptr<TarvoCoreDataConstantColor> TarvoCoreDataConstantColor::initWithName(const TarvoCoreString& name,
                                                                                  const TarvoCoreColor& color)
{
    auto element = named<Data::ConstantColor>(name);
    element.color = TarvoCoreToColor(color);
    return TarvoCoreWrapValue<TarvoCoreDataConstantColor>(std::move(element));
}

TarvoCoreColor TarvoCoreDataConstantColor::color() const
{
    return TarvoCoreToCGColor(impl()->color);
}

void TarvoCoreDataConstantColor::setColor(const TarvoCoreColor& color)
{
    // One handle serves both the read of the old format and the final write.
    const auto element = impl();
    Data::Color converted = TarvoCoreToColor(color);
    // Has to come before the last assignment, which replaces the whole colour, format included.
    // With "#FF0000" stored, setting blue changes the colour, but format() still gives "#FF0000"
    // until setFormat is called.
    converted.format = std::move(element->color.format);
    element->color = std::move(converted);
}

TarvoCoreString TarvoCoreDataConstantColor::format() const
{
    const std::string& format = impl()->color.format;
    // Empty text stands for no format, so a format set to an empty string reads back as nil.
    if (format.empty()) {
        return std::nullopt;
    }
    return TarvoCoreToNSString(format);
}

void TarvoCoreDataConstantColor::setFormat(const TarvoCoreString& format)
{
    // Needs no check for a literal colour, unlike TarvoCoreDataColorVariant::setFormat, since this
    // kind has no other alternative.
    impl()->color.format = TarvoCoreToString(format);
}

const TarvoCorePropertyTable& TarvoCoreDataConstantColor::properties()
{
    using C = TarvoCoreDataConstantColor;
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>(rows({
        TarvoCoreProperty::make<&C::color, &C::setColor>("color"),
        TarvoCoreProperty::make<&C::format, &C::setFormat>("format"),
    }));
    return table;
}

// String.

std::shared_ptr<TarvoCoreDataConstantString> TarvoCoreDataConstantString::initWithName(const TarvoCoreString& name,
                                                                                    const TarvoCoreString& string)
{
    auto element = named<Data::ConstantString>(name);
    element.string = TarvoCoreToString(string);
    return TarvoCoreWrapValue<TarvoCoreDataConstantString>(std::move(element));
}

TarvoCoreString TarvoCoreDataConstantString::string() const
{
    return TarvoCoreToNSString(impl()->string);
}

void TarvoCoreDataConstantString::setString(const TarvoCoreString& string)
{
    impl()->string = TarvoCoreToString(string);
}

const TarvoCorePropertyTable& TarvoCoreDataConstantString::properties()
{
    using C = TarvoCoreDataConstantString;
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>(rows({
        TarvoCoreProperty::make<&C::string, &C::setString>("string"),
    }));
    return table;
}

// The variant.

Data::ConstantVariant TarvoCoreDataUnwrapConstantVariant(const TarvoCoreObject* object)
{
    // Names the same six wrapper types as the variant's base class. A new kind has to join both
    // lists, or its objects would count as foreign here and end in the unwrap failure.
    return TarvoCoreUnwrapVariant<Data::ConstantVariant, TarvoCoreDataConstantUnit, TarvoCoreDataConstantBool,
                                  TarvoCoreDataConstantValue, TarvoCoreDataConstantVector, TarvoCoreDataConstantColor,
                                  TarvoCoreDataConstantString>(TarvoCoreDataConstantVariant::kUnwrapFunction, object);
}

std::shared_ptr<Data::ConstantVariant> TarvoCoreDataUnwrapConstantListItem(const TarvoCoreObject* object)
{
    // Expects the variant wrapper, not a bare kind: a TarvoCoreDataConstantBool has to be put in a
    // variant before it goes into a list. The result is a shared pointer, where the function above
    // returns a value.
    return TarvoCoreUnwrapListItem<TarvoCoreDataConstantVariant>(
        "std::decay_t<decltype(object.impl)> TarvoCoreDataUnwrapConstantListItem(id  _Nonnull __strong)", object);
}

const TarvoCorePropertyTable& TarvoCoreDataConstantVariant::properties()
{
    // The variant lists no rows of its own, and rows() is out of reach because it does not derive
    // from TarvoCoreDataConstantKind. Name, visibility and source belong to the constant it holds.
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<TarvoCoreDataConstantVariant>({});
    return table;
}

std::shared_ptr<TarvoCoreDataConstantVariant> TarvoCoreDataConstantVariant::constantWithUnitName(const TarvoCoreString& name, double scale)
{
    // Pure forwarding, as in the other constantWith factories below: the work is in the initWith
    // twin, so a change made there covers both spellings.
    return initWithUnitName(name, scale);
}

std::shared_ptr<TarvoCoreDataConstantVariant> TarvoCoreDataConstantVariant::initWithUnitName(const TarvoCoreString& name, double scale)
{
    // For ("Grid", 2.0) the kind's initWithName makes and wraps an element named Grid with scale
    // 2.0, and initWithObject then makes the variant from that wrapper.
    return initWithObject(TarvoCoreDataConstantUnit::initWithName(name, scale));
}

std::shared_ptr<TarvoCoreDataConstantVariant> TarvoCoreDataConstantVariant::constantWithBoolName(const TarvoCoreString& name, bool value)
{
    return initWithBoolName(name, value);
}

std::shared_ptr<TarvoCoreDataConstantVariant> TarvoCoreDataConstantVariant::initWithBoolName(const TarvoCoreString& name, bool value)
{
    return initWithObject(TarvoCoreDataConstantBool::initWithName(name, value));
}

std::shared_ptr<TarvoCoreDataConstantVariant> TarvoCoreDataConstantVariant::constantWithValueName(const TarvoCoreString& name, double value)
{
    return initWithValueName(name, value);
}

std::shared_ptr<TarvoCoreDataConstantVariant> TarvoCoreDataConstantVariant::initWithValueName(const TarvoCoreString& name, double value)
{
    return initWithObject(TarvoCoreDataConstantValue::initWithName(name, value));
}

std::shared_ptr<TarvoCoreDataConstantVariant> TarvoCoreDataConstantVariant::constantWithValueName(const TarvoCoreString& name, double value, double min, double max, NSUInteger steps)
{
    return initWithValueName(name, value, min, max, steps);
}

std::shared_ptr<TarvoCoreDataConstantVariant> TarvoCoreDataConstantVariant::initWithValueName(const TarvoCoreString& name, double value, double min, double max, NSUInteger steps)
{
    // Five arguments select the ranged overload, which is where steps is cut to 32 bits.
    return initWithObject(TarvoCoreDataConstantValue::initWithName(name, value, min, max, steps));
}

std::shared_ptr<TarvoCoreDataConstantVariant> TarvoCoreDataConstantVariant::constantWithStringName(const TarvoCoreString& name, const TarvoCoreString& string)
{
    return initWithStringName(name, string);
}

std::shared_ptr<TarvoCoreDataConstantVariant> TarvoCoreDataConstantVariant::initWithStringName(const TarvoCoreString& name, const TarvoCoreString& string)
{
    return initWithObject(TarvoCoreDataConstantString::initWithName(name, string));
}

std::shared_ptr<TarvoCoreDataConstantVariant> TarvoCoreDataConstantVariant::constantWithVectorName(const TarvoCoreString& name, const TarvoCoreDataVector& vector)
{
    return initWithVectorName(name, vector);
}

std::shared_ptr<TarvoCoreDataConstantVariant> TarvoCoreDataConstantVariant::initWithVectorName(const TarvoCoreString& name, const TarvoCoreDataVector& vector)
{
    return initWithObject(TarvoCoreDataConstantVector::initWithName(name, vector));
}

std::shared_ptr<TarvoCoreDataConstantVariant> TarvoCoreDataConstantVariant::constantWithColorName(const TarvoCoreString& name, const TarvoCoreColor& color)
{
    return initWithColorName(name, color);
}

std::shared_ptr<TarvoCoreDataConstantVariant> TarvoCoreDataConstantVariant::initWithColorName(const TarvoCoreString& name, const TarvoCoreColor& color)
{
    // Takes no format text; a caller adds one afterwards through the held
    // TarvoCoreDataConstantColor.
    return initWithObject(TarvoCoreDataConstantColor::initWithName(name, color));
}
