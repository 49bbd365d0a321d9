// Images from storages: the layout each element type and channel format
// gives, the pixels handed over, and storages that make no image.

#include "TarvoCore/api/TarvoCoreImage.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

namespace Image = TarvoCore::Foundation::Image;
namespace Channel = Image::Channel;
namespace Colorimetry = TarvoCore::Foundation::Colorimetry;
using Image::Container::StorageVariant;

// All storages in these tests are 4 wide, 2 high and 1 deep. The row lengths and byte counts
// expected below depend on that size.
[[nodiscard]] StorageVariant makeStorage(Channel::Type type, Channel::Format format)
{
    return Image::Container::MakeStorage(type, format, Channel::Encoding::Normalised, {4, 2, 1});
}

// The numbers describe the image after conversion, not the storage it came from. Byte order, float
// flag and alpha are packed into one bitmap info value and are kept apart here so that each can
// fail by itself.
struct LayoutCase {
    Channel::Type type;
    Channel::Format format;
    std::size_t bitsPerComponent;
    std::size_t bitsPerPixel;
    std::size_t bytesPerRow;
    TarvoCoreBitmapInfo byteOrder;
    bool floats;
    TarvoCoreBitmapInfo alpha;
};

// Half and double both become 32-bit floats, while the integer types listed keep their width. YA
// widens to four components, 4 * 16 = 64 bits for Int16, and the other one- and two-channel
// formats widen to three without alpha, even A. Rows have no padding: four RGB float pixels take 4
// * 96 / 8 = 48 bytes.
constexpr LayoutCase kLayoutCases[] = {
    {Channel::Type::UInt8, Channel::Format::RGBA, 8, 32, 16, TarvoCoreBitmapByteOrderDefault, false, TarvoCoreImageAlphaLast},
    {Channel::Type::Half, Channel::Format::RGB, 32, 96, 48, TarvoCoreBitmapByteOrder32Little, true, TarvoCoreImageAlphaNone},
    {Channel::Type::Int16, Channel::Format::YA, 16, 64, 32, TarvoCoreBitmapByteOrder16Little, false, TarvoCoreImageAlphaLast},
    {Channel::Type::UInt8, Channel::Format::A, 8, 24, 12, TarvoCoreBitmapByteOrderDefault, false, TarvoCoreImageAlphaNone},
    {Channel::Type::Int8, Channel::Format::Y, 8, 24, 12, TarvoCoreBitmapByteOrderDefault, false, TarvoCoreImageAlphaNone},
    {Channel::Type::UInt16, Channel::Format::RG, 16, 48, 24, TarvoCoreBitmapByteOrder16Little, false, TarvoCoreImageAlphaNone},
    {Channel::Type::Double, Channel::Format::RGBA, 32, 128, 64, TarvoCoreBitmapByteOrder32Little, true, TarvoCoreImageAlphaLast},
    {Channel::Type::Float, Channel::Format::D, 32, 96, 48, TarvoCoreBitmapByteOrder32Little, true, TarvoCoreImageAlphaNone},
};

TEST(TarvoCoreToCGImages, LayoutsFollowTheConvertedStorage) {
    for (const LayoutCase& entry : kLayoutCases) {
        SCOPED_TRACE(::testing::Message() << "type " << static_cast<int>(entry.type) << " format "
                                          << static_cast<int>(entry.format));
        std::vector<StorageVariant> storages;
        storages.push_back(makeStorage(entry.type, entry.format));
        // The storages are moved into the call, so a new vector is built for each case.
        const auto images = TarvoCoreToCGImages(std::move(storages), Colorimetry::Profile::sRGB());
        ASSERT_EQ(images.size(), 1u);
        const TarvoCoreImage& image = images[0];
        EXPECT_EQ(image->width(), 4u);
        EXPECT_EQ(image->height(), 2u);
        EXPECT_EQ(image->bitsPerComponent(), entry.bitsPerComponent);
        EXPECT_EQ(image->bitsPerPixel(), entry.bitsPerPixel);
        EXPECT_EQ(image->bytesPerRow(), entry.bytesPerRow);
        // The mask picks the byte order bits out of the packed value; without it the float and
        // alpha bits would spoil the comparison.
        EXPECT_EQ(image->bitmapInfo() & TarvoCoreBitmapByteOrderMask, entry.byteOrder);
        EXPECT_EQ((image->bitmapInfo() & TarvoCoreBitmapFloatComponents) != 0, entry.floats);
        EXPECT_EQ(image->alphaInfo(), entry.alpha);
        // Two rows and nothing after them: the image's bytes end with the last pixel.
        EXPECT_EQ(image->bytes().size(), entry.bytesPerRow * 2);
        ASSERT_TRUE(image->colorSpace());
        EXPECT_EQ(image->colorSpace()->name(), std::string("kCGColorSpaceSRGB"));
    }
}

TEST(TarvoCoreToCGImages, ThePixelsAreTheStoragesOwn) {
    StorageVariant storage = makeStorage(Channel::Type::UInt8, Channel::Format::RGBA);
    auto& rgba = std::get<Image::Container::Storage<std::uint8_t, 4>>(storage);
    rgba.data[rgba.indexOf(1, 1)] = {10, 20, 30, 40};
    // The address is taken before the storage is moved into the vector and from there into the
    // call. Finding it again in the image proves that the pixels were handed over and not copied,
    // which is possible here because 8-bit RGBA needs no conversion.
    const void* pixels = storage.pointer();
    std::vector<StorageVariant> storages;
    storages.push_back(std::move(storage));
    const auto images = TarvoCoreToCGImages(std::move(storages), Colorimetry::Profile::sRGB());
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(static_cast<const void*>(images[0]->bytes().data()), pixels);
    // Row 1 starts after the 16 bytes of row 0, and column 1 is another 4 bytes on, so the pixel
    // begins at byte 20.
    const std::byte* pixel = images[0]->bytes().data() + 16 + 4;
    const std::uint8_t expected[] = {10, 20, 30, 40};
    EXPECT_EQ(std::memcmp(pixel, expected, 4), 0);
}

// Storages that make no image are dropped without an error and without a gap, so the position of
// an image doesn't tell which storage it came from.
TEST(TarvoCoreToCGImages, StoragesThatMakeNoImageAreLeftOut) {
    std::vector<StorageVariant> storages;
    storages.push_back(makeStorage(Channel::Type::UInt32, Channel::Format::RGB));
    storages.push_back(makeStorage(Channel::Type::UInt8, Channel::Format::RGB));
    storages.push_back(makeStorage(Channel::Type::Int64, Channel::Format::RGBA));
    storages.push_back(StorageVariant());
    storages.push_back(makeStorage(Channel::Type::Float, Channel::Format::YA));
    const auto images = TarvoCoreToCGImages(std::move(storages), Colorimetry::Profile::sRGB());
    ASSERT_EQ(images.size(), 2u);
    // Of the five storages, the 32-bit and 64-bit integers and the empty one are dropped. The
    // first image is the 8-bit RGB storage, 3 * 8 = 24 bits, and the second is the float YA one, 4
    // * 32 = 128 bits. The rest keep their order.
    EXPECT_EQ(images[0]->bitsPerPixel(), 24u);
    EXPECT_EQ(images[1]->bitsPerPixel(), 128u);
    EXPECT_TRUE(TarvoCoreToCGImages({}, Colorimetry::Profile::sRGB()).empty());
}

TEST(TarvoCoreToCGImages, OneSpaceForEveryImageAndNoneForTheEmptyProfile) {
    std::vector<StorageVariant> storages;
    storages.push_back(makeStorage(Channel::Type::UInt8, Channel::Format::RGBA));
    storages.push_back(makeStorage(Channel::Type::UInt16, Channel::Format::RGB));
    const auto images = TarvoCoreToCGImages(std::move(storages), Colorimetry::Profile::ExtendedBT709());
    ASSERT_EQ(images.size(), 2u);
    ASSERT_TRUE(images[0]->colorSpace());
    // A colour space can exist without having a name, so code that reads the name must allow for
    // none.
    EXPECT_FALSE(images[0]->colorSpace()->name().has_value());
    // Comparing pointers shows that one colour space object serves both images, although their
    // pixel layouts differ.
    EXPECT_EQ(images[0]->colorSpace(), images[1]->colorSpace());

    std::vector<StorageVariant> more;
    more.push_back(makeStorage(Channel::Type::UInt8, Channel::Format::RGBA));
    // An empty profile isn't a failure: the image is still made, but it has no colour space, and
    // its users must check for that.
    const auto bare = TarvoCoreToCGImages(std::move(more), Colorimetry::Profile());
    ASSERT_EQ(bare.size(), 1u);
    EXPECT_FALSE(bare[0]->colorSpace());
}

TEST(TarvoCoreImageObject, LayoutsThatDoNotDescribeTheStorageMakeNoImage) {
    // The fields are width, height, bits per component, bits per pixel, bytes per row and bitmap
    // info. This layout fits the storage and must be accepted at the end; otherwise the refusals
    // could have some other cause.
    const TarvoCoreImageObject::Layout good{4, 2, 8, 32, 16, TarvoCoreImageAlphaLast};
    struct Case {
        const char* name;
        TarvoCoreImageObject::Layout layout;
    };
    // Each row spoils the good layout in one respect. Four pixels of 32 bits need 16 bytes, so a
    // row of 15 is too short. Three rows need 48 bytes, but the storage holds 4 * 2 * 4 = 32.
    // Without alpha, 32 bits at 8 per component would mean four colour components, which are
    // refused.
    const Case cases[] = {
        {"32-bit integers", {4, 2, 32, 128, 64, TarvoCoreImageAlphaLast}},
        {"rows too short", {4, 2, 8, 32, 15, TarvoCoreImageAlphaLast}},
        {"too many rows", {4, 3, 8, 32, 16, TarvoCoreImageAlphaLast}},
        {"no width", {0, 2, 8, 32, 16, TarvoCoreImageAlphaLast}},
        {"alpha first", {4, 2, 8, 32, 16, 4}},
        {"four colour components", {4, 2, 8, 32, 16, TarvoCoreImageAlphaNone}},
    };
    const auto space = TarvoCoreColorSpaceObject::createWithName(TarvoCoreColorSpaceName::sRGB);
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        // Each attempt gets a storage of its own, so a refused layout can't affect the next one.
        EXPECT_FALSE(TarvoCoreImageObject::create(entry.layout, space, makeStorage(Channel::Type::UInt8, Channel::Format::RGBA)));
    }
    EXPECT_TRUE(TarvoCoreImageObject::create(good, space, makeStorage(Channel::Type::UInt8, Channel::Format::RGBA)));
}

} // namespace
