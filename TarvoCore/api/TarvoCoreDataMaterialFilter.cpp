/*
 * Defines the accessors of the colour-altering layer contents, largely by macro, and builds a
 * property table for each. One shared macro writes a getter and setter pair over member() and
 * setMember(); the adjustment and mixer sections wrap it with their class, record and expression
 * type filled in. The input key and its table row come from the common base template in the
 * header. The gradient map has only a table here, because its accessors are inherited.
 */
#include "TarvoCore/api/TarvoCoreDataMaterialFilter.hpp"

namespace Data = TarvoCore::Data;
namespace Enum = TarvoCore::Enum;

// GETTER does three jobs: it names the method, picks the record field and, as #GETTER, becomes the
// name in the refusal of an empty handle. The method and the field must therefore be spelled
// alike. With hue and setHue, the result is a hue() that reads MaterialColorAdjustFilter::hue and
// a setHue(nullptr) that is refused under the name hue.
#define TARVO_CORE_FILTER_MEMBER(CLASS, RECORD, CLIENT, GETTER, SETTER)                                                \
    std::shared_ptr<CLIENT> CLASS::GETTER()                                                                            \
    {                                                                                                                  \
        return member<CLIENT>(&Data::RECORD::GETTER);                                                                  \
    }                                                                                                                  \
    void CLASS::SETTER(const std::shared_ptr<CLIENT>& value)                                                           \
    {                                                                                                                  \
        setMember(&Data::RECORD::GETTER, value, #GETTER);                                                              \
    }

// Colour adjustments.

#define TARVO_CORE_ADJUST(GETTER, SETTER)                                                                              \
    TARVO_CORE_FILTER_MEMBER(TarvoCoreDataMaterialColorAdjustFilter, MaterialColorAdjustFilter,                        \
                             TarvoCoreDataExpressionVariant, GETTER, SETTER)

// These lines only define the methods. Each pair also needs its declaration in the header and its
// row in the table below, which is written by hand.
TARVO_CORE_ADJUST(hue, setHue)
TARVO_CORE_ADJUST(saturation, setSaturation)
TARVO_CORE_ADJUST(brightness, setBrightness)
TARVO_CORE_ADJUST(contrast, setContrast)

#undef TARVO_CORE_ADJUST

const TarvoCorePropertyTable& TarvoCoreDataMaterialColorAdjustFilter::properties()
{
    using C = TarvoCoreDataMaterialColorAdjustFilter;
    // inputRow() is a protected static of the base template, callable here because this class
    // derives from it. Leaving it out would still compile, but the table would no longer list
    // input.
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>({
        inputRow(),
        TarvoCoreProperty::make<&C::hue, &C::setHue>("hue"),
        TarvoCoreProperty::make<&C::saturation, &C::setSaturation>("saturation"),
        TarvoCoreProperty::make<&C::brightness, &C::setBrightness>("brightness"),
        TarvoCoreProperty::make<&C::contrast, &C::setContrast>("contrast"),
    });
    return table;
}

// Colour mixers: the coefficients in the record's order, row by row.

#define TARVO_CORE_MIXER_COEFFICIENTS(X)                                                                               \
    X(redFromRed, setRedFromRed)                                                                                       \
    X(redFromGreen, setRedFromGreen)                                                                                   \
    X(redFromBlue, setRedFromBlue)                                                                                     \
    X(redFromAlpha, setRedFromAlpha)                                                                                   \
    X(redOffset, setRedOffset)                                                                                         \
    X(greenFromRed, setGreenFromRed)                                                                                   \
    X(greenFromGreen, setGreenFromGreen)                                                                               \
    X(greenFromBlue, setGreenFromBlue)                                                                                 \
    X(greenFromAlpha, setGreenFromAlpha)                                                                               \
    X(greenOffset, setGreenOffset)                                                                                     \
    X(blueFromRed, setBlueFromRed)                                                                                     \
    X(blueFromGreen, setBlueFromGreen)                                                                                 \
    X(blueFromBlue, setBlueFromBlue)                                                                                   \
    X(blueFromAlpha, setBlueFromAlpha)                                                                                 \
    X(blueOffset, setBlueOffset)                                                                                       \
    X(alphaFromRed, setAlphaFromRed)                                                                                   \
    X(alphaFromGreen, setAlphaFromGreen)                                                                               \
    X(alphaFromBlue, setAlphaFromBlue)                                                                                 \
    X(alphaFromAlpha, setAlphaFromAlpha)                                                                               \
    X(alphaOffset, setAlphaOffset)

// Has the shape the coefficient list expects of its X argument: a getter name and a setter name,
// with everything else fixed.
#define TARVO_CORE_MIXER(GETTER, SETTER)                                                                               \
    TARVO_CORE_FILTER_MEMBER(TarvoCoreDataMaterialColorMixerFilter, MaterialColorMixerFilter,                          \
                             TarvoCoreDataExpressionVariant, GETTER, SETTER)

// Expands to twenty accessor pairs, five for each of the four output channels: four input
// coefficients and an offset. X(redOffset, setRedOffset), for instance, becomes the definitions of
// redOffset() and setRedOffset().
TARVO_CORE_MIXER_COEFFICIENTS(TARVO_CORE_MIXER)

#undef TARVO_CORE_MIXER

const TarvoCorePropertyTable& TarvoCoreDataMaterialColorMixerFilter::properties()
{
    using C = TarvoCoreDataMaterialColorMixerFilter;
// The comma at the end belongs to the row, because the coefficient list puts nothing between its
// entries; the one left after the last row is allowed in a braced list. C is looked up where the
// macro is expanded, so it means the alias declared just above.
#define TARVO_CORE_MIXER_ROW(GETTER, SETTER) TarvoCoreProperty::make<&C::GETTER, &C::SETTER>(#GETTER),
    // Comes to twenty-one rows: input, then the coefficients in list order. Since the same list
    // also defines the accessors, a coefficient added there gets both its methods and its row, but
    // the header keeps a separate list of declarations that has to be extended too.
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>({
        inputRow(),
        TARVO_CORE_MIXER_COEFFICIENTS(TARVO_CORE_MIXER_ROW)
    });
#undef TARVO_CORE_MIXER_ROW
    return table;
}

#undef TARVO_CORE_MIXER_COEFFICIENTS

// Blurs.

NSUInteger TarvoCoreDataMaterialBlurFilter::blur() const
{
    return TarvoCoreFromEnum(impl()->blur);
}

void TarvoCoreDataMaterialBlurFilter::setBlur(NSUInteger blur)
{
    // Callers deal in plain numbers while the record holds its own enum type, so this converts on
    // the way in and blur() converts back on the way out.
    impl()->blur = TarvoCoreToEnum<Enum::MaterialBlur>(blur);
}

// Radius and offset are vectors of expressions, not single expressions, hence the different client
// type. Calling setX on the object radius() returns changes one component in place, while
// setRadius replaces the whole vector, key included.
TARVO_CORE_FILTER_MEMBER(TarvoCoreDataMaterialBlurFilter, MaterialBlurFilter, TarvoCoreDataExpressionVector, radius,
                         setRadius)
TARVO_CORE_FILTER_MEMBER(TarvoCoreDataMaterialBlurFilter, MaterialBlurFilter, TarvoCoreDataExpressionVector, offset,
                         setOffset)

#undef TARVO_CORE_FILTER_MEMBER

const TarvoCorePropertyTable& TarvoCoreDataMaterialBlurFilter::properties()
{
    using C = TarvoCoreDataMaterialBlurFilter;
    // blur is listed through its numeric accessors, so its row carries an NSUInteger, while radius
    // and offset carry vector objects.
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>({
        inputRow(),
        TarvoCoreProperty::make<&C::blur, &C::setBlur>("blur"),
        TarvoCoreProperty::make<&C::radius, &C::setRadius>("radius"),
        TarvoCoreProperty::make<&C::offset, &C::setOffset>("offset"),
    });
    return table;
}

// Gradient maps.

const TarvoCorePropertyTable& TarvoCoreDataMaterialGradientMapFilter::properties()
{
    using C = TarvoCoreDataMaterialGradientMapFilter;
    // The interpolation, legacy and vertices accessors come from
    // TarvoCoreDataMaterialGradientBase, which this filter passes to the input template as its
    // base. Naming them through C works, but the resulting pointers belong to the base class that
    // declares them. As with other list setters, setVertices is listed in its TarvoCoreObject
    // form.
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>({
        inputRow(),
        TarvoCoreProperty::make<&C::interpolation, &C::setInterpolation>("interpolation"),
        TarvoCoreProperty::make<&C::isLegacy, &C::setLegacy>("legacy"),
        TarvoCoreProperty::make<&C::vertices, &C::template setVertices<TarvoCoreObject>>("vertices"),
    });
    return table;
}
