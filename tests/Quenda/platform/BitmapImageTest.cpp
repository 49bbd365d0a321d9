/*
 * Checks that bitmap images built from 8-bit RGBA rows store premultiplied colours, and that bad
 * input gives no image.
 */
#include "Quenda/platform/BitmapImage.hpp"

#include <gtest/gtest.h>

using namespace Quenda::Platform;
namespace Colorimetry = TarvoCore::Foundation::Colorimetry;

TEST(BitmapImage, EightBitRowsArePremultipliedTopRowFirst) {
    const std::vector<std::uint8_t> bytes = {255, 0, 0, 255, 255, 255, 255, 0, 0, 0, 255, 51, 0, 0, 0, 255};
    const BitmapImageRef image = BitmapImage::fromRGBA8(2, 2, bytes, Colorimetry::Profile::sRGB());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->bitsPerComponent(), 8);
    EXPECT_EQ(image->pixel(0, 0), (BitmapImage::RGBA{1, 0, 0, 1}));
    // White with an alpha of 0 becomes all zeros, since each colour is multiplied by its alpha.
    EXPECT_EQ(image->pixel(1, 0), (BitmapImage::RGBA{0, 0, 0, 0}));
    // The second row starts with full blue at alpha 51: 51 / 255 = 0.2, so the stored blue is 1 x
    // 0.2 = 0.2.
    EXPECT_NEAR(image->pixel(0, 1)[2], 0.2f, 1e-6);
    EXPECT_NEAR(image->pixel(0, 1)[3], 0.2f, 1e-6);
}

TEST(BitmapImage, MismatchedBytesSizesAndUndecodableDataGiveNone) {
    // A 2 by 2 image needs 2 x 2 x 4 = 16 bytes, one more than given here.
    EXPECT_FALSE(BitmapImage::fromRGBA8(2, 2, std::vector<std::uint8_t>(15), Colorimetry::Profile::sRGB()));
    EXPECT_FALSE(BitmapImage::fromRGBA8(0, 2, {}, Colorimetry::Profile::sRGB()));
    const std::vector<std::uint8_t> junk = {0x89, 'P', 'N', 'G', 1, 2, 3};
    EXPECT_FALSE(loadBitmapImage(junk));
    EXPECT_FALSE(loadBitmapImage({}));
}
