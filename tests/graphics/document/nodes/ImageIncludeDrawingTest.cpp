/*
 * Checks how an image is placed in a layer's box and how a region's coordinates lead to image
 * coordinates. A placement is a factor and an offset that take box coordinates from 0 to 1 to
 * image coordinates. imageFit computes it, and imageMatrix applies it after the way back from the
 * region into the box.
 */
#include "TarvoCore/graphics/document/nodes/ImageIncludeDrawing.hpp"

#include <gtest/gtest.h>

namespace {

namespace Detail = TarvoCore::Graphics::Document::Nodes::Detail;
namespace Enum = TarvoCore::Enum;
namespace Math = TarvoCore::Foundation::Math;

TEST(ImageIncludeDrawing, TheFitPlacesTheImageInTheBox) {
    struct Case {
        Enum::ImageFit fit;
        Math::double2 image;
        Math::double2 layer;
        Detail::ImageFitPlacement expected;
    };
    // Contain puts a 200 x 100 image in the middle half of the square box's height: y = 0.25 gives
    // 0.25 * 2 - 0.5 = 0 and y = 0.75 gives 1. Cover fills the box and shows the image's own
    // middle half, x from 0.25 to 0.75.
    Case const cases[] = {
        {Enum::ImageFit::Contain, {200, 100}, {100, 100}, {{1, 2}, {0, -0.5}}},
        {Enum::ImageFit::Cover, {200, 100}, {100, 100}, {{0.5, 1}, {0.25, 0}}},
        {Enum::ImageFit::Native, {200, 100}, {100, 100}, {{0.5, 1}, {0.25, 0}}},
        {Enum::ImageFit::Contain, {100, 50}, {100, 50}, {{1, 1}, {0, 0}}},  // the layer's own size
        {Enum::ImageFit::Fill, {200, 100}, {100, 100}, {{1, 1}, {0, 0}}},
        {Enum::ImageFit::Custom, {200, 100}, {100, 100}, {{1, 1}, {0, 0}}},
        {Enum::ImageFit::Cover, {0.5, 100}, {100, 100}, {{1, 1}, {0, 0}}}, // below one pixel
        {Enum::ImageFit::Cover, {200, 100}, {100, 0.5}, {{1, 1}, {0, 0}}},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(Detail::imageFit(c.fit, c.image, c.layer), c.expected) << static_cast<int>(c.fit);
    }
}

TEST(ImageIncludeDrawing, TheMatrixTakesRegionCoordinatesToImageCoordinates) {
    // The box covers region pixels [8, 24) x [0, 32) of a 32 x 32 region.
    Math::double4x4 local = Math::double4x4::identity();
    local(0, 0) = 16.0;
    local(1, 1) = 32.0;
    local(3, 0) = 8.0;
    Detail::ImageFitPlacement const contain{{1, 2}, {0, -0.5}};
    Math::double4x4 const m = Detail::imageMatrix(contain, local, {32, 32});
    auto const at = [&m](double x, double y) { return Math::Matrix::transformPoint(Math::double2{x, y}, m); };
    // Region point (0.25, 0.5) is pixel (8, 16) and box point (0, 0.5), which gives image y = 0.5
    // * 2 - 0.5 = 0.5.
    EXPECT_EQ(at(0.25, 0.5), (Math::double2{0.0, 0.5}));
    EXPECT_EQ(at(0.75, 0.25), (Math::double2{1.0, 0.0}));
    // A singular local matrix stands for the identity.
    Math::double4x4 const flat = Detail::imageMatrix({}, Math::double4x4{}, {4, 4});
    // Only the region size is left to count: (0.5, 0.25) * 4 = (2, 1).
    EXPECT_EQ(Math::Matrix::transformPoint(Math::double2{0.5, 0.25}, flat), (Math::double2{2.0, 1.0}));
}

} // namespace
