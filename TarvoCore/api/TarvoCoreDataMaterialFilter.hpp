#pragma once
// The material-layer kinds that alter colour: a colour adjustment, a colour
// mixer, a blur and a gradient map, viewed live.
//
//   auto mixer = TarvoCoreDataMaterialColorMixerFilter::init();   // the identity
//   mixer->setRedOffset(TarvoCoreDataExpressionVariant::expressionWithEquation("0.1 * t"));
//   auto blur = TarvoCoreDataMaterialBlurFilter::init();          // Gaussian, radius (0, 0, 0)
//   blur->radius()->setX(TarvoCoreDataExpressionVariant::expressionWithValue(4));
//   auto map = TarvoCoreDataMaterialGradientMapFilter::init();    // Linear, no vertices
//   map->setInput(other->key());                                  // stored as given, never checked
//
// Every filter keeps the key of the content it reads in `input`: null for
// the stored key 0, and null stores 0. Members read live (the same object
// on every read) and are written by copy, keys included; enumerations are
// stored unchecked. Defaults: adjustments 0; the mixer's four diagonal
// coefficients 1 and the other sixteen 0; blur 0 (Gaussian) with radius and
// offset (0, 0, 0); gradient map interpolation 1 (Linear), not legacy, no
// vertices. Every key is new, every default expression a literal.
//
// Failure contract: the frame's (TarvoCoreDataObject.hpp): member setters
// refuse an empty handle with std::invalid_argument naming the member; the
// gradient map's setVertices throws the unwrap failure naming
// TarvoCoreDataUnwrapGeometryVertexListItem, leaving the list as it was.

#include "TarvoCore/api/TarvoCoreDataExpression.hpp"
#include "TarvoCore/api/TarvoCoreDataMaterialGenerator.hpp"
#include "TarvoCore/api/TarvoCoreDataObject.hpp"
#include "TarvoCore/data/MaterialLayerContent.hpp"

// The kind of blur of a blur filter.
enum TarvoCoreEnumMaterialBlur : NSUInteger {
    TarvoCoreEnumMaterialBlurGaussian = 0,
};

// The `input` key every filter begins with.
template <typename Derived, typename Element, typename Base = TarvoCoreDataWrapper<Derived, Element>>
class TarvoCoreDataMaterialFilterInput : public Base {
public:
    // Null when unset (the stored key 0); null stores 0.
    [[nodiscard]] std::shared_ptr<TarvoCoreDataKey> input() const { return TarvoCoreReferenceKey(this->impl()->input); }
    void setInput(const std::shared_ptr<TarvoCoreDataKey>& input) { this->impl()->input = TarvoCoreKeyValue(input); }

protected:
    [[nodiscard]] static TarvoCoreProperty inputRow()
    {
        using C = TarvoCoreDataMaterialFilterInput;
        return TarvoCoreProperty::make<&C::input, &C::setInput>("input");
    }
};

class TarvoCoreDataMaterialColorAdjustFilter final
    : public TarvoCoreDataMaterialFilterInput<TarvoCoreDataMaterialColorAdjustFilter,
                                              TarvoCore::Data::MaterialColorAdjustFilter> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataMaterialColorAdjustFilter";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> hue();
    void setHue(const std::shared_ptr<TarvoCoreDataExpressionVariant>& hue);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> saturation();
    void setSaturation(const std::shared_ptr<TarvoCoreDataExpressionVariant>& saturation);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> brightness();
    void setBrightness(const std::shared_ptr<TarvoCoreDataExpressionVariant>& brightness);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> contrast();
    void setContrast(const std::shared_ptr<TarvoCoreDataExpressionVariant>& contrast);
};

#define TARVO_CORE_MIXER_COEFFICIENT(GETTER, SETTER)                                                                   \
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> GETTER();                                            \
    void SETTER(const std::shared_ptr<TarvoCoreDataExpressionVariant>& value);

// Each output channel is the sum of the four input channels times its
// coefficients, plus its offset.
class TarvoCoreDataMaterialColorMixerFilter final
    : public TarvoCoreDataMaterialFilterInput<TarvoCoreDataMaterialColorMixerFilter,
                                              TarvoCore::Data::MaterialColorMixerFilter> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataMaterialColorMixerFilter";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    TARVO_CORE_MIXER_COEFFICIENT(redFromRed, setRedFromRed)
    TARVO_CORE_MIXER_COEFFICIENT(redFromGreen, setRedFromGreen)
    TARVO_CORE_MIXER_COEFFICIENT(redFromBlue, setRedFromBlue)
    TARVO_CORE_MIXER_COEFFICIENT(redFromAlpha, setRedFromAlpha)
    TARVO_CORE_MIXER_COEFFICIENT(redOffset, setRedOffset)
    TARVO_CORE_MIXER_COEFFICIENT(greenFromRed, setGreenFromRed)
    TARVO_CORE_MIXER_COEFFICIENT(greenFromGreen, setGreenFromGreen)
    TARVO_CORE_MIXER_COEFFICIENT(greenFromBlue, setGreenFromBlue)
    TARVO_CORE_MIXER_COEFFICIENT(greenFromAlpha, setGreenFromAlpha)
    TARVO_CORE_MIXER_COEFFICIENT(greenOffset, setGreenOffset)
    TARVO_CORE_MIXER_COEFFICIENT(blueFromRed, setBlueFromRed)
    TARVO_CORE_MIXER_COEFFICIENT(blueFromGreen, setBlueFromGreen)
    TARVO_CORE_MIXER_COEFFICIENT(blueFromBlue, setBlueFromBlue)
    TARVO_CORE_MIXER_COEFFICIENT(blueFromAlpha, setBlueFromAlpha)
    TARVO_CORE_MIXER_COEFFICIENT(blueOffset, setBlueOffset)
    TARVO_CORE_MIXER_COEFFICIENT(alphaFromRed, setAlphaFromRed)
    TARVO_CORE_MIXER_COEFFICIENT(alphaFromGreen, setAlphaFromGreen)
    TARVO_CORE_MIXER_COEFFICIENT(alphaFromBlue, setAlphaFromBlue)
    TARVO_CORE_MIXER_COEFFICIENT(alphaFromAlpha, setAlphaFromAlpha)
    TARVO_CORE_MIXER_COEFFICIENT(alphaOffset, setAlphaOffset)
};

#undef TARVO_CORE_MIXER_COEFFICIENT

class TarvoCoreDataMaterialBlurFilter final
    : public TarvoCoreDataMaterialFilterInput<TarvoCoreDataMaterialBlurFilter, TarvoCore::Data::MaterialBlurFilter> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataMaterialBlurFilter";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    // A TarvoCoreEnumMaterialBlur.
    [[nodiscard]] NSUInteger blur() const;
    void setBlur(NSUInteger blur);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVector> radius();
    void setRadius(const std::shared_ptr<TarvoCoreDataExpressionVector>& radius);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVector> offset();
    void setOffset(const std::shared_ptr<TarvoCoreDataExpressionVector>& offset);
};

// Maps the brightness of its input through a gradient of vertices.
class TarvoCoreDataMaterialGradientMapFilter final
    : public TarvoCoreDataMaterialFilterInput<
          TarvoCoreDataMaterialGradientMapFilter, TarvoCore::Data::MaterialGradientMapFilter,
          TarvoCoreDataMaterialGradientBase<TarvoCoreDataMaterialGradientMapFilter,
                                            TarvoCore::Data::MaterialGradientMapFilter>> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataMaterialGradientMapFilter";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();
};
