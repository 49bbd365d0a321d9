// The pixel size an image's header declares: files of each format written
// by our encoders, small files that claim huge images (nothing is decoded),
// and headers cut short or naming no pixels.

#include "TarvoCore/image/codec/ImageDimensions.hpp"

#include "CodecTestSupport.hpp"
#include "HostileImageFiles.hpp"
#include "ImageFileTestSupport.hpp"
#include "TarvoCore/image/codec/JPEGEncoder.hpp"
#include "TarvoCore/image/codec/PNGEncoder.hpp"
#include "TarvoCore/image/codec/WebPEncoder.hpp"

#include <gtest/gtest.h>

namespace
{
    using ImageFileTest::Bytes;
    namespace Bitmap = TarvoCore::Foundation::FileFormat::Bitmap;
    namespace FileFormat = TarvoCore::Foundation::FileFormat;
    namespace Container = TarvoCore::Foundation::Image::Container;
    namespace Channel = TarvoCore::Foundation::Image::Channel;

    // The span is a view over the caller's vector, so nothing is copied. An empty optional means
    // that the bytes declare no size.
    std::optional<Bitmap::PixelSize> sizeOf(const Bytes& bytes)
    {
        return Bitmap::readPixelSize(std::as_bytes(std::span(bytes)));
    }

    // Depth is 1 and the pixels are left as MakeStorage gives them, because only the declared
    // width and height are compared.
    Container::StorageVariant image(std::uint64_t width, std::uint64_t height)
    {
        return Container::MakeStorage(Channel::Type::UInt8, Channel::Format::RGBA, Channel::Encoding::Normalised,
                                      {width, height, 1});
    }

    // Each encoder has an options type of its own, but all three have a `colorimetry.enable`
    // switch, so one template can turn colour conversion off for each of them.
    template <typename Options>
    Options plain()
    {
        Options options;
        options.colorimetry.enable = false;
        return options;
    }

    // Width and height differ in each image, so a reader that swaps them fails here.
    TEST(ImageDimensions, FilesOfEachFormatDeclareTheirSize)
    {
        const auto png = ImageFileTest::written([](std::streambuf& stream) {
            FileFormat::PNG::Encoder::Detail::ProcessImage(image(7, 3), plain<FileFormat::PNG::Encoder::EncoderOptions>(),
                                                           stream);
        });
        const auto jpeg = ImageFileTest::written([](std::streambuf& stream) {
            FileFormat::JPEG::Encoder::Detail::ProcessImage(image(33, 17),
                                                            plain<FileFormat::JPEG::Encoder::EncoderOptions>(), stream);
        });
        const auto webp = ImageFileTest::written([](std::streambuf& stream) {
            FileFormat::WebP::Encoder::Detail::ProcessImage(image(5, 9),
                                                            plain<FileFormat::WebP::Encoder::EncoderOptions>(), stream);
        });
        // 300 is 0x012C, which needs both bytes of the 16-bit width field, so a reader that takes
        // one byte or the wrong byte order gets another number.
        const Bytes tga = CodecTest::encode(image(300, 2));
        EXPECT_EQ(sizeOf(png), (Bitmap::PixelSize{7, 3}));
        EXPECT_EQ(sizeOf(jpeg), (Bitmap::PixelSize{33, 17}));
        EXPECT_EQ(sizeOf(webp), (Bitmap::PixelSize{5, 9}));
        EXPECT_EQ(sizeOf(tga), (Bitmap::PixelSize{300, 2}));
    }

    // At four bytes a pixel, 16384 by 16384 would take 1 GiB once decoded. Reading the size must
    // not need that memory or the pixel data.
    TEST(ImageDimensions, HugeClaimsAreReadWithoutDecoding)
    {
        EXPECT_EQ(sizeOf(HostileImages::progressiveJPEGCutAfterItsFirstScanHeader()), (Bitmap::PixelSize{16384, 16384}));
        EXPECT_EQ(sizeOf(HostileImages::losslessWebPOfSingleSymbolCodes()), (Bitmap::PixelSize{16384, 16384}));
        // A PNG header that claims 2^31 - 1 by 3 and stops there.
        const Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                           0x7F, 0xFF, 0xFF, 0xFF, 0, 0, 0, 3, 8, 6, 0, 0, 0};
        // The array ends after the 13 bytes of IHDR data, 29 bytes in all, so the size has to be
        // readable without the chunk's CRC.
        EXPECT_EQ(sizeOf(png), (Bitmap::PixelSize{0x7FFFFFFF, 3}));
    }

    TEST(ImageDimensions, ShortOrEmptyHeadersAndOtherBytesDeclareNothing)
    {
        const Bytes signature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
        // Width 4 and height 0. The height fills bytes 20 to 23, so the row below that keeps 22
        // bytes has only half of it.
        const Bytes pngHeader = CodecTest::concat(
            {signature, {0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0, 4, 0, 0, 0, 0, 8, 6, 0, 0, 0}});
        // A baseline frame header with height 0 and width 16. JPEG lets a frame leave its height
        // at 0 and give it after the first scan.
        const Bytes jpegFrame = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 0x00, 0x00, 0x10};
        // In the rows without a remark, IDAT stands where IHDR must come first, a width of
        // 0x80000000 is one more than PNG allows, and the WebP file ends at its lossless signature
        // byte 0x2F, before the packed size.
        const Bytes cases[] = {
            {},
            {0x00, 0x01, 0x02},
            signature,                                           // no header chunk
            Bytes(pngHeader.begin(), pngHeader.begin() + 22),   // cut inside the height
            pngHeader,                                           // height 0
            CodecTest::concat({signature, {0, 0, 0, 13, 'I', 'D', 'A', 'T', 0, 0, 0, 4, 0, 0, 0, 4}}),
            CodecTest::concat({signature, {0, 0, 0, 13, 'I', 'H', 'D', 'R', 0x80, 0, 0, 0, 0, 0, 0, 4}}),
            jpegFrame,                                           // height left to a later marker
            {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x08},                // a scan before any frame
            {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x00},                // a segment length below 2
            {0xFF, 0xD8, 0xFF, 0xE0, 0xFF, 0xFF, 0x00},          // a segment past the end
            {0xFF, 0xD8, 0xFF},
            CodecTest::tgaHeader(2, 0, 4, 24),
            {'R', 'I', 'F', 'F', 20, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', 'L', 8, 0, 0, 0, 0x2F},
        };
        for (const Bytes& bytes : cases)
        {
            // The byte count printed on failure helps to find the row, though some rows have the
            // same length.
            EXPECT_EQ(sizeOf(bytes), std::nullopt) << bytes.size();
        }
    }
} // namespace
