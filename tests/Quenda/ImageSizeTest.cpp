/*
 * Checks that the size of a stored image is its width and height in pixels, with the third
 * dimension left out.
 */
#include "Quenda/ImageSize.hpp"

#include "TarvoCore/image/Storage.hpp"

#include <gtest/gtest.h>

namespace {

namespace Container = TarvoCore::Foundation::Image::Container;
namespace Channel = TarvoCore::Foundation::Image::Channel;

TEST(ImageSize, PixelWidthAndHeight) {
    Container::StorageVariant const image =
        Container::MakeStorage(Channel::Type::UInt8, Channel::Format::RGBA, Channel::Encoding::Normalised, {7, 3, 1});
    EXPECT_EQ(Quenda::imageSize(image), (Quenda::Size{7, 3}));
    // A default storage variant gives 0 x 0.
    EXPECT_EQ(Quenda::imageSize(Container::StorageVariant{}), (Quenda::Size{0, 0}));
}

} // namespace
