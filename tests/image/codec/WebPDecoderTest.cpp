/*
 * Builds WebP files in memory with the WebP library and decodes them with the project's own
 * decoder. An animation of two frames serves most checks: its first frame, the pixel limit, a
 * false RIFF size and the stream position after decoding. Errors are compared as text, through a
 * helper that turns an exception into its message.
 */
#include "TarvoCore/image/codec/WebPDecoder.hpp"

#include "ImageFileTestSupport.hpp"

#include <webp/encode.h>
#include <webp/mux.h>

#include <gtest/gtest.h>

namespace
{
    using namespace ImageFileTest;
    namespace WebP = Foundation::FileFormat::WebP;
    namespace Common = Foundation::FileFormat::Common;

    // Colour conversion is off, so the expected channel values are exactly those put into the
    // frames.
    WebP::Decoder::DecoderOptions nativeOptions()
    {
        WebP::Decoder::DecoderOptions options;
        options.colorimetry.enable = false;
        return options;
    }

    Container::StorageVariant decode(const Bytes& file)
    {
        return readFrom(file, [](std::streambuf& stream) {
            return WebP::Decoder::Detail::ProcessImage(stream, nativeOptions());
        });
    }

    // Gives "no error" when decoding succeeds, so success and failure can both be tested as
    // strings.
    std::string decodeError(const Bytes& file)
    {
        try
        {
            (void)decode(file);
        }
        catch (const std::exception& error)
        {
            return error.what();
        }
        return "no error";
    }

    /// A lossless bitstream of one flat colour.
    Bytes flatFrame(int width, int height, std::array<std::uint8_t, 4> colour)
    {
        std::vector<std::uint8_t> pixels;
        for (int k = 0; k < width * height; ++k)
            pixels.insert(pixels.end(), colour.begin(), colour.end());
        std::uint8_t* out = nullptr;
        // The stride is in bytes, four per pixel. The library allocates the output, so it is
        // copied into a vector and then released with WebPFree.
        const std::size_t size = WebPEncodeLosslessRGBA(pixels.data(), width, height, width * 4, &out);
        Bytes bitstream(out, out + size);
        WebPFree(out);
        return bitstream;
    }

    /// A 4 x 4 animation: a red 2 x 2 frame at the top left, then a blue one
    /// at (2, 2).
    Bytes animation()
    {
        WebPMux* mux = WebPMuxNew();
        const Bytes red = flatFrame(2, 2, {255, 0, 0, 255});
        const Bytes blue = flatFrame(2, 2, {0, 0, 255, 255});
        // The same number serves as x and y offset. WebP stores frame offsets halved, so they have
        // to be even, as 0 and 2 are.
        for (const auto& [bitstream, offset] : {std::pair{&red, 0}, std::pair{&blue, 2}})
        {
            WebPMuxFrameInfo frame{};
            frame.bitstream = {bitstream->data(), bitstream->size()};
            frame.x_offset = offset;
            frame.y_offset = offset;
            frame.duration = 100;
            frame.id = WEBP_CHUNK_ANMF;
            frame.dispose_method = WEBP_MUX_DISPOSE_NONE;
            frame.blend_method = WEBP_MUX_NO_BLEND;
            // The final 1 makes the mux keep its own copy of the bitstream.
            EXPECT_EQ(WebPMuxPushFrame(mux, &frame, 1), WEBP_MUX_OK);
        }
        const WebPMuxAnimParams parameters{0, 0};
        WebPMuxSetAnimationParams(mux, &parameters);
        WebPMuxSetCanvasSize(mux, 4, 4);
        WebPData assembled{};
        EXPECT_EQ(WebPMuxAssemble(mux, &assembled), WEBP_MUX_OK);
        // The assembled bytes belong to the caller, so they are copied first, then cleared, apart
        // from the mux itself.
        Bytes file(assembled.bytes, assembled.bytes + assembled.size);
        WebPDataClear(&assembled);
        WebPMuxDelete(mux);
        return file;
    }

    TEST(WebPDecoder, AnimationsGiveTheirFirstFrameAtTheTopLeft)
    {
        const auto image = decode(animation());
        // The result has the size of the canvas, not that of the 2 x 2 frame.
        ASSERT_EQ(image.size(), (Container::Size{4, 4, 1}));
        ASSERT_EQ(image.type(), Channel::Type::UInt8);
        ASSERT_EQ(image.format(), Channel::Format::RGB) << "opaque frames";
        const auto& storage = std::get<Container::Storage<std::uint8_t, 3>>(image.base());
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
            {
                const auto& pixel = storage.data[storage.indexOf(x, y)];
                const bool inside = x < 2 && y < 2;
                EXPECT_EQ(pixel.elements[0], inside ? 255 : 0) << x << ',' << y;
                // Blue occurs only in the second frame, at (2, 2). Zero everywhere shows that this
                // frame was not drawn. Pixels outside the first frame are black.
                EXPECT_EQ(pixel.elements[2], 0) << x << ',' << y;
            }
    }

    TEST(WebPDecoder, RefusesBadAndHostileFiles)
    {
        // The RIFF size of 20 promises 28 bytes in all, but there are 20. The last four bytes
        // stand where the size of the VP8 chunk belongs.
        const Bytes garbage = {'R', 'I', 'F', 'F', 20, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', ' ', 1, 2, 3, 4};
        EXPECT_NE(decodeError(garbage).find("Failed to get feature flags.\n"), std::string::npos);
        // A RIFF size of 4 GiB reads only what the stream holds.
        Bytes lying = animation();
        // Bytes 4 to 7 are the little-endian RIFF size, here raised to its largest value while the
        // data stays as short as before.
        lying[4] = lying[5] = lying[6] = lying[7] = 0xFF;
        EXPECT_NE(decodeError(lying).find("Failed to get feature flags.\n"), std::string::npos);

        // The canvas has 4 x 4 = 16 pixels, one more than the limit. The setting outlives this
        // decode, so it is put back to 0, with which the same file loads again.
        Common::setMaximumImagePixels(15);
        EXPECT_NE(decodeError(animation()).find("Image dimensions exceed the pixel limit.\n"), std::string::npos);
        Common::setMaximumImagePixels(0);
        EXPECT_EQ(decodeError(animation()), "no error");
    }

    TEST(WebPDecoder, ReadsNoFurtherThanTheContainer)
    {
        Bytes file = animation();
        const std::size_t size = file.size();
        file.insert(file.end(), {1, 2, 3, 4, 5});
        const auto stream = Foundation::Stream::MakeContainerInStreambuf(std::span<const std::uint8_t>(file));
        (void)WebP::Decoder::Detail::ProcessImage(*stream, nativeOptions());
        // Seeking by 0 from the current place only reports the position. It must be the end of the
        // container, with the five extra bytes unread, so that a caller can go on reading from
        // there.
        EXPECT_EQ(stream->pubseekoff(0, std::ios_base::cur, std::ios_base::in), std::streampos(size));
    }
} // namespace
