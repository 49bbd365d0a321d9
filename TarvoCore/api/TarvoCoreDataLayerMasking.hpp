#pragma once
// The masking attribute of a material layer: which part of the painted
// shape the layer covers (its area, or a band outside, inside or along its
// outline), the band's offset, thickness and blur, and its caps and joins,
// viewed live.
//
//   auto masking = TarvoCoreDataLayerMasking::init();        // Fill, zero band, round cap and join
//   masking->setType(TarvoCoreEnumLayerMaskingStroke);
//   masking->setThickness(TarvoCoreDataExpressionVariant::expressionWithValue(4));
//   masking->offset()->setX(TarvoCoreDataExpressionVariant::expressionWithValue(2));
//
// Failure contract: the frame's (TarvoCoreDataObject.hpp); the member setters
// refuse an empty handle with std::invalid_argument naming the member; the
// enumerations are stored unchecked.

#include "TarvoCore/api/TarvoCoreDataExpression.hpp"
#include "TarvoCore/api/TarvoCoreDataObject.hpp"
#include "TarvoCore/data/LayerAttributes.hpp"

// Which part of the shape a material layer covers.
enum TarvoCoreEnumLayerMasking : NSUInteger {
    TarvoCoreEnumLayerMaskingOutset = 0,
    TarvoCoreEnumLayerMaskingInset = 1,
    TarvoCoreEnumLayerMaskingStroke = 2,
    TarvoCoreEnumLayerMaskingFill = 3,
};

// The ends of an open band.
enum TarvoCoreEnumLayerStrokeCap : NSUInteger {
    TarvoCoreEnumLayerStrokeCapRound = 0,
    TarvoCoreEnumLayerStrokeCapButt = 1,
    TarvoCoreEnumLayerStrokeCapSquare = 2,
    TarvoCoreEnumLayerStrokeCapTriangle = 3,
};

// The corners of a band.
enum TarvoCoreEnumLayerStrokeJoin : NSUInteger {
    TarvoCoreEnumLayerStrokeJoinRound = 0,
    TarvoCoreEnumLayerStrokeJoinMiter = 1,
    TarvoCoreEnumLayerStrokeJoinBevel = 2,
};

class TarvoCoreDataLayerMasking final
    : public TarvoCoreDataWrapper<TarvoCoreDataLayerMasking, TarvoCore::Data::LayerMasking> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataLayerMasking";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    // A TarvoCoreEnumLayerMasking; the low 32 bits are stored unchecked.
    [[nodiscard]] NSUInteger type() const;
    void setType(NSUInteger type);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVector> offset();
    void setOffset(const std::shared_ptr<TarvoCoreDataExpressionVector>& offset);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> thickness();
    void setThickness(const std::shared_ptr<TarvoCoreDataExpressionVariant>& thickness);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> blur();
    void setBlur(const std::shared_ptr<TarvoCoreDataExpressionVariant>& blur);
    [[nodiscard]] bool isOverflow() const;
    void setOverflow(bool overflow);
    // A TarvoCoreEnumLayerStrokeCap; the low 32 bits are stored unchecked.
    [[nodiscard]] NSUInteger cap() const;
    void setCap(NSUInteger cap);
    // A TarvoCoreEnumLayerStrokeJoin; the low 32 bits are stored unchecked.
    [[nodiscard]] NSUInteger join() const;
    void setJoin(NSUInteger join);
};
