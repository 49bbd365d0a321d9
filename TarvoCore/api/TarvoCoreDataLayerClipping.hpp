#pragma once
// The clipping attribute of a page or page layer: how its content is cut
// (to its frame, to the canvas, along one axis, or in nine parts) and the
// padding and slicing insets of that cut, viewed live.
//
//   auto clipping = TarvoCoreDataLayerClipping::init();     // Crop, zero insets
//   clipping->setType(TarvoCoreEnumLayerClippingNinePart);
//   clipping->slicing()->setTop(TarvoCoreDataExpressionVariant::expressionWithValue(8));
//   clipping->setPadding(other->padding());                 // copies the record, key included
//
// Failure contract: the frame's (TarvoCoreDataObject.hpp); the edge setters
// refuse an empty handle with std::invalid_argument naming the member; the
// type is stored unchecked.

#include "TarvoCore/api/TarvoCoreDataGeometryEdge.hpp"
#include "TarvoCore/api/TarvoCoreDataObject.hpp"
#include "TarvoCore/data/LayerAttributes.hpp"

// How a layer's content is cut.
enum TarvoCoreEnumLayerClipping : NSUInteger {
    TarvoCoreEnumLayerClippingCrop = 0,
    TarvoCoreEnumLayerClippingCanvas = 1,
    TarvoCoreEnumLayerClippingHorizontal = 2,
    TarvoCoreEnumLayerClippingVertical = 3,
    TarvoCoreEnumLayerClippingNinePart = 4,
};

class TarvoCoreDataLayerClipping final
    : public TarvoCoreDataWrapper<TarvoCoreDataLayerClipping, TarvoCore::Data::LayerClipping> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataLayerClipping";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    // A TarvoCoreEnumLayerClipping; the low 32 bits are stored unchecked.
    [[nodiscard]] NSUInteger type() const;
    void setType(NSUInteger type);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataGeometryEdge> padding();
    void setPadding(const std::shared_ptr<TarvoCoreDataGeometryEdge>& padding);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataGeometryEdge> slicing();
    void setSlicing(const std::shared_ptr<TarvoCoreDataGeometryEdge>& slicing);
};
