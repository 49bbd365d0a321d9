#pragma once
// The compositing attribute of a page or material layer: how it is blended
// with what lies below it (alpha and colour operators, the legacy flag) and
// its opacity and sharpness expressions, viewed live.
//
//   auto compositing = TarvoCoreDataLayerCompositing::init();   // AboveOver, Default, opacity 1
//   compositing->setAlpha(TarvoCoreEnumAlphaCompositingXOR);
//   compositing->opacity();                                      // the same object on every read
//   compositing->setOpacity(TarvoCoreDataExpressionVariant::expressionWithEquation("fade"));
//
// Failure contract: the frame's (TarvoCoreDataObject.hpp); the expression
// setters refuse an empty handle with std::invalid_argument naming the
// member; the operators are stored unchecked.

#include "TarvoCore/api/TarvoCoreDataExpression.hpp"
#include "TarvoCore/api/TarvoCoreDataObject.hpp"
#include "TarvoCore/data/LayerCompositing.hpp"

// How the alpha of the layer ("above") combines with what lies below.
enum TarvoCoreEnumAlphaCompositing : NSUInteger {
    TarvoCoreEnumAlphaCompositingClear = 0,
    TarvoCoreEnumAlphaCompositingAboveOnly = 1,
    TarvoCoreEnumAlphaCompositingBelowOnly = 2,
    TarvoCoreEnumAlphaCompositingAboveOver = 3,
    TarvoCoreEnumAlphaCompositingBelowOver = 4,
    TarvoCoreEnumAlphaCompositingAboveInside = 5,
    TarvoCoreEnumAlphaCompositingBelowInside = 6,
    TarvoCoreEnumAlphaCompositingAboveOutside = 7,
    TarvoCoreEnumAlphaCompositingBelowOutside = 8,
    TarvoCoreEnumAlphaCompositingAboveAtop = 9,
    TarvoCoreEnumAlphaCompositingBelowAtop = 10,
    TarvoCoreEnumAlphaCompositingXOR = 11,
};

// How the colours of the layer and of what lies below combine.
enum TarvoCoreEnumColorCompositing : NSUInteger {
    TarvoCoreEnumColorCompositingDefault = 0,
    TarvoCoreEnumColorCompositingZero = 1,
    TarvoCoreEnumColorCompositingAbove = 2,
    TarvoCoreEnumColorCompositingBelow = 3,
    TarvoCoreEnumColorCompositingAddition = 4,
    TarvoCoreEnumColorCompositingAdditionMinusOne = 5,
    TarvoCoreEnumColorCompositingSubtraction = 6,
    TarvoCoreEnumColorCompositingDifference = 7,
    TarvoCoreEnumColorCompositingDifference2 = 8,
    TarvoCoreEnumColorCompositingDifference3 = 9,
    TarvoCoreEnumColorCompositingExclusion = 10,
    TarvoCoreEnumColorCompositingMinimum = 11,
    TarvoCoreEnumColorCompositingMaximum = 12,
    TarvoCoreEnumColorCompositingMultiplication = 13,
    TarvoCoreEnumColorCompositingDivision = 14,
    TarvoCoreEnumColorCompositingDodge = 15,
    TarvoCoreEnumColorCompositingBurn = 16,
    TarvoCoreEnumColorCompositingScreen = 17,
    TarvoCoreEnumColorCompositingOverlay = 18,
    TarvoCoreEnumColorCompositingHardLight = 19,
    TarvoCoreEnumColorCompositingSoftLight = 20,
    TarvoCoreEnumColorCompositingCrossProduct = 21,
    TarvoCoreEnumColorCompositingProjection = 22,
    TarvoCoreEnumColorCompositingRejection = 23,
    TarvoCoreEnumColorCompositingReflection = 24,
};

class TarvoCoreDataLayerCompositing final
    : public TarvoCoreDataWrapper<TarvoCoreDataLayerCompositing, TarvoCore::Data::LayerCompositing> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataLayerCompositing";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    // A TarvoCoreEnumAlphaCompositing; the low 32 bits are stored unchecked.
    [[nodiscard]] NSUInteger alpha() const;
    void setAlpha(NSUInteger alpha);
    // A TarvoCoreEnumColorCompositing; the low 32 bits are stored unchecked.
    [[nodiscard]] NSUInteger color() const;
    void setColor(NSUInteger color);
    [[nodiscard]] bool isLegacy() const;
    void setLegacy(bool legacy);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> opacity();
    void setOpacity(const std::shared_ptr<TarvoCoreDataExpressionVariant>& opacity);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> sharpness();
    void setSharpness(const std::shared_ptr<TarvoCoreDataExpressionVariant>& sharpness);
};
