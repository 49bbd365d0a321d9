#pragma once
// The clipping attribute of a page or page layer: how its content is cut
// (to its frame, to the canvas, along one axis, or in nine parts), viewed
// live.
//
//   auto clipping = TarvoCoreDataLayerClipping::init();     // Crop, zero insets
//   clipping->setType(TarvoCoreEnumLayerClippingNinePart);
//
// The padding and slicing members (geometry edges) are not offered by this
// class yet; the core record is reached through `impl`.
//
// Failure contract: the frame's (TarvoCoreDataObject.hpp); the type is stored
// unchecked.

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
};
