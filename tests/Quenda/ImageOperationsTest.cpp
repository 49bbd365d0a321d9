/*
 * Exercises measuring, tinting, fading, padding and filtering of images, and their export as
 * Display P3 PNG data. Small bitmaps are built from raw bytes, wrapped as image representations,
 * passed through an operation and read back pixel by pixel. Input bytes have straight alpha while
 * pixels read back are premultiplied, so expected colours are scaled by alpha. The export is
 * checked twice: its chunks are parsed by hand and its samples are decoded again.
 */
#include "Quenda/ImageOperations.hpp"

#include "TarvoCore/foundation/MemoryStreambuf.hpp"
#include "TarvoCore/image/codec/PNGDecoder.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

using namespace Quenda;
using namespace Quenda::Platform;
namespace Colorimetry = TarvoCore::Foundation::Colorimetry;
namespace Container = TarvoCore::Foundation::Image::Container;
namespace PNG = TarvoCore::Foundation::FileFormat::PNG;

namespace {

// A w x h bitmap image of one straight-alpha sRGB colour (8 bits).
BitmapImageRef solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < w * h; ++i)
        bytes.insert(bytes.end(), {r, g, b, a});
    return BitmapImage::fromRGBA8(w, h, bytes, Colorimetry::Profile::sRGB());
}

// The size is the image's logical size and need not match the bitmap's pixel count. Image and
// representation get the same value, and the bitmap reference is moved into the representation.
ImageRef imageOf(BitmapImageRef bitmap, Size size) {
    ImageRef image = Image::make(size);
    image->addRepresentation(std::make_shared<BitmapRepresentation>(std::move(bitmap), size));
    return image;
}

// The bitmap an image ends with (its only representation).
BitmapImageRef onlyBitmap(const Image& image) {
    EXPECT_EQ(image.representations().size(), 1u);
    // The cast gives null for a representation that is not a bitmap, so callers assert the result
    // before reading pixels.
    auto rep = std::dynamic_pointer_cast<const BitmapRepresentation>(image.representations().front());
    return rep ? rep->bitmap() : nullptr;
}

struct Chunk {
    std::string type;
    std::vector<std::uint8_t> data;
};

// Walks the PNG chunks in file order and needs well-formed data. Each chunk has a 4 byte
// big-endian length, a 4 byte type, the data and a 4 byte checksum that is skipped.
std::vector<Chunk> chunksOf(const std::vector<std::uint8_t>& png) {
    std::vector<Chunk> chunks;
    // The first chunk follows the 8 byte PNG signature.
    std::size_t at = 8;
    while (at + 12 <= png.size()) {
        const std::uint32_t length = (std::uint32_t(png[at]) << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
        Chunk chunk{std::string(reinterpret_cast<const char*>(&png[at + 4]), 4), {}};
        chunk.data.assign(png.begin() + std::ptrdiff_t(at + 8), png.begin() + std::ptrdiff_t(at + 8 + length));
        chunks.push_back(std::move(chunk));
        // A chunk takes 12 bytes besides its data, so an IHDR with 13 data bytes moves the
        // position from 8 to 33.
        at += 12 + length;
    }
    return chunks;
}

} // namespace

TEST(ImageOperations, Measures) {
    const Image image({30, 20});
    EXPECT_DOUBLE_EQ(aspectRatio(image), 1.5);
    EXPECT_EQ(rect(image), (Rect{{0, 0}, {30, 20}}));
    EXPECT_EQ(width(image), 30);
    EXPECT_EQ(height(image), 20);
    // Floating-point division decides the empty cases: 3 / 0 is infinite and 0 / 0 is NaN.
    EXPECT_TRUE(std::isinf(aspectRatio(Image({3, 0}))));
    EXPECT_TRUE(std::isnan(aspectRatio(Image({0, 0}))));
}

TEST(ImageOperations, TintedKeepsANonTemplateAndTintsATemplateAtItsAlpha) {
    ImageRef plain = imageOf(solid(2, 2, 10, 20, 30, 255), {2, 2});
    // The very same image object comes back, not a copy, because only templates are tinted.
    EXPECT_EQ(tinted(plain, SystemColors::white()), plain);

    // Row by row: opaque black, black at alpha 128, fully clear, and opaque grey-blue. The last
    // shows that a template's own colour is ignored and only its alpha counts.
    std::vector<std::uint8_t> bytes = {0, 0, 0, 255, 0, 0, 0, 128, 0, 0, 0, 0, 50, 60, 70, 255};
    ImageRef mask = imageOf(BitmapImage::fromRGBA8(2, 2, bytes, Colorimetry::Profile::sRGB()), {2, 2});
    mask->setTemplate(true);
    ImageRef tint = tinted(mask, makeColorRef(Color::sRGB(1, 0, 0)));
    // Tinting must build a new image; the flag checks below show that the source stays a template
    // while the result is none.
    ASSERT_NE(tint, mask);
    EXPECT_FALSE(tint->isTemplate());
    EXPECT_TRUE(mask->isTemplate());
    const BitmapImageRef out = onlyBitmap(*tint);
    ASSERT_TRUE(out);
    struct Case {
        int x, y;
        float alpha;
    };
    for (const Case c : {Case{0, 0, 1.0f}, Case{1, 0, 128 / 255.0f}, Case{0, 1, 0.0f}, Case{1, 1, 1.0f}}) {
        const auto p = out->pixel(c.x, c.y);
        EXPECT_NEAR(p[0], c.alpha, 1e-6) << c.x << "," << c.y;  // premultiplied red
        EXPECT_NEAR(p[1], 0, 1e-6);
        EXPECT_NEAR(p[2], 0, 1e-6);
        EXPECT_NEAR(p[3], c.alpha, 1e-6);
    }
}

TEST(ImageOperations, WithAlphaZeroClearsAndOneKeepsThePixels) {
    // Holds an opaque, a half clear and a fully clear pixel, so scaling alpha is tried on each
    // kind.
    std::vector<std::uint8_t> bytes = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 128, 255, 255, 255, 0};
    ImageRef image = imageOf(BitmapImage::fromRGBA8(2, 2, bytes, Colorimetry::Profile::sRGB()), {2, 2});
    const BitmapImageRef source = onlyBitmap(*image);
    const BitmapImageRef clear = onlyBitmap(*withAlpha(image, 0));
    const BitmapImageRef same = onlyBitmap(*withAlpha(image, 1));
    ASSERT_TRUE(clear && same);
    EXPECT_EQ(withAlpha(image, 0)->size(), (Size{2, 2}));
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) {
            for (int c = 0; c < 4; ++c) {
                // Clearing has to reach exact zero in all four channels, colour included; keeping
                // the pixels is allowed a small conversion error.
                EXPECT_EQ(clear->pixel(x, y)[c], 0.0f);
                EXPECT_NEAR(same->pixel(x, y)[c], source->pixel(x, y)[c], 1e-6);
            }
        }
    }
}

TEST(ImageOperations, PaddedLeadingWidensWithAClearStrip) {
    ImageRef image = imageOf(solid(2, 2, 0, 0, 255, 255), {2, 2});
    ImageRef same = paddedLeading(image, 0);
    EXPECT_EQ(same->size(), (Size{2, 2}));
    // A padding of 0 must leave the blue pixels as they were.
    EXPECT_NEAR(onlyBitmap(*same)->pixel(1, 1)[2], 1, 1e-6);

    ImageRef padded = paddedLeading(image, 3);
    EXPECT_EQ(padded->size(), (Size{5, 2}));
    const BitmapImageRef out = onlyBitmap(*padded);
    // The strip is 3 wide, so columns 0 to 2 are clear and the old columns 0 and 1 land at 3 and
    // 4.
    for (int x = 0; x < 5; ++x)
        EXPECT_NEAR(out->pixel(x, 0)[3], x < 3 ? 0 : 1, 1e-6) << x;
}

TEST(ImageOperations, BitmapRepresentationAndFiltering) {
    ImageRef vector = Image::make({4, 4});
    vector->addRepresentation(std::make_shared<VectorRepresentation>(Size{4, 4}, [](GraphicsContext&) {}));
    // With only a vector representation there is no bitmap to choose, and the answer is null.
    EXPECT_EQ(bitmapRepresentation(*vector, {{0, 0}, {4, 4}}, nullptr, {}), nullptr);

    ImageRef both = Image::make({4, 4});
    both->addRepresentation(std::make_shared<VectorRepresentation>(Size{4, 4}, [](GraphicsContext&) {}));
    auto small = std::make_shared<BitmapRepresentation>(solid(4, 4, 0, 0, 0, 255), Size{4, 4});
    // Same logical size as the small one but twice the pixels, so only the resolution asked for
    // can decide between them.
    auto large = std::make_shared<BitmapRepresentation>(solid(8, 8, 0, 0, 0, 255), Size{4, 4});
    both->addRepresentation(small);
    both->addRepresentation(large);
    EXPECT_EQ(bitmapRepresentation(*both, {{0, 0}, {4, 4}}, nullptr, {}), small);
    ImageHints twice;
    // Doubling makes the 4 x 4 rectangle need 8 x 8 pixels, which the large bitmap matches.
    twice.transform = AffineTransform::scale(2, 2);
    EXPECT_EQ(bitmapRepresentation(*both, {{0, 0}, {4, 4}}, nullptr, twice), large);

    EXPECT_TRUE(filteringRepresentations(*both, [](const ImageRepresentation&) { return false; })->representations().empty());
    // The vector representation reports no positive pixel width, so this predicate drops it; the
    // bitmaps keep their order and identity.
    ImageRef bitmaps = filteringRepresentations(*both, [](const ImageRepresentation& r) { return r.pixelsWide() > 0; });
    EXPECT_EQ(bitmaps->representations(), (std::vector<ImageRepresentationRef>{small, large}));
    // The filtered image does not take over the source's 4 x 4 size.
    EXPECT_EQ(bitmaps->size(), (Size{0, 0}));
    // An exception from the predicate must reach the caller unchanged.
    EXPECT_THROW((void)filteringRepresentations(*both, [](const ImageRepresentation&) -> bool { throw std::runtime_error("no"); }),
                 std::runtime_error);
}

TEST(ImageOperations, DisplayP3PNGDataOfAnSRGBRedIsSixteenBitP3Red) {
    const auto png = displayP3PNGData(*imageOf(solid(2, 2, 255, 0, 0, 255), {2, 2}));
    ASSERT_TRUE(png);
    const auto chunks = chunksOf(*png);
    ASSERT_FALSE(chunks.empty());
    ASSERT_EQ(chunks.front().type, "IHDR");
    // IHDR data begins with 4 bytes of width and 4 of height, so the depth is byte 8 and the
    // colour type byte 9.
    EXPECT_EQ(chunks.front().data[8], 16);  // bit depth
    EXPECT_EQ(chunks.front().data[9], 6);   // colour with alpha
    const auto iccp = std::find_if(chunks.begin(), chunks.end(), [](const Chunk& c) { return c.type == "iCCP"; });
    ASSERT_NE(iccp, chunks.end());
    // iCCP data starts with a profile name ended by a zero byte, where building the string stops.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(iccp->data.data())), "DisplayP3");

    PNG::Decoder::DecoderOptions options;
    // Colour handling is off so that the decoder gives back the stored P3 numbers instead of
    // converting them.
    options.colorimetry.enable = false;
    auto stream = TarvoCore::Foundation::Stream::MakeContainerInStreambuf(std::span<const std::uint8_t>(*png));
    const Container::StorageVariant decoded = PNG::Decoder::Detail::ProcessImage(*stream, options);
    const auto* rgba = std::get_if<Container::Storage<std::uint16_t, 4>>(&decoded.base());
    ASSERT_NE(rgba, nullptr);
    for (const auto& pixel : rgba->data) {
        // Pure sRGB red lies inside the P3 gamut, so its red falls below 1 and some green and blue
        // appear. Unconverted samples would read 1, 0, 0 and fail.
        EXPECT_NEAR(pixel.elements[0] / 65535.0, 0.9175, 0.002);
        EXPECT_NEAR(pixel.elements[1] / 65535.0, 0.2003, 0.002);
        EXPECT_NEAR(pixel.elements[2] / 65535.0, 0.1386, 0.002);
        EXPECT_EQ(pixel.elements[3], 65535);
    }
}

TEST(ImageOperations, DisplayP3PNGDataWithoutABitmapIsNone) {
    // Having a size is not enough: without a bitmap there are no pixels to encode and no data is
    // returned.
    EXPECT_FALSE(displayP3PNGData(Image({4, 4})));
    EXPECT_FALSE(displayP3PNGData(*Image::make()));
}
