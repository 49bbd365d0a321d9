/*
 * These tests build TGA files in memory by joining a header, an optional image ID, an optional
 * colour map and pixel bytes, decode them through load, and compare format and channel values with
 * hand-worked results. The round-trip test takes its input from the encoder instead. Files that
 * must be refused go through errorOf, which turns a result into text, and contains, which matches
 * the message. The pixel limit is state shared between tests, so the test that lowers it sets it
 * back before checking anything.
 */
#include "TarvoCore/image/codec/TGADecoder.hpp"

#include "CodecTestSupport.hpp"
#include "../processing/ProcessingTestSupport.hpp"

#include <gtest/gtest.h>

namespace
{
    using namespace CodecTest;
    using ProcessingTest::makeImage;
    using ProcessingTest::randomImage;

    // Reads the error only when loading failed. A file that decodes against expectation yields the
    // text "(no error)", so the comparison fails with a readable message.
    std::string errorOf(const Bytes& bytes, const Bitmap::DecoderOptions& options = nativeOptions())
    {
        const auto result = load(bytes, options);
        return result ? std::string("(no error)") : result.error();
    }

    // Matches a part of the text, so the expected message may have other text around it.
    bool contains(const std::string& text, std::string_view part)
    {
        return text.find(part) != std::string::npos;
    }

    // Six pixel layouts times eight flag sets give 48 round trips. The direction flags change only
    // the stored order, so the decoded image must match the source whichever are set.
    TEST(TGADecoder, ReadsBackWhatTheWriterWroteInEveryDepthOrderAndCompression)
    {
        struct Case
        {
            Channel::Type type;
            Channel::Count channels;
            Channel::Format format;
        };
        const Case cases[] = {
            {Channel::Type::UInt8, 1, Channel::Format::Y},    {Channel::Type::UInt8, 3, Channel::Format::RGB},
            {Channel::Type::UInt8, 4, Channel::Format::RGBA}, {Channel::Type::UInt16, 1, Channel::Format::Y},
            {Channel::Type::UInt16, 3, Channel::Format::RGB}, {Channel::Type::UInt16, 4, Channel::Format::RGBA},
        };
        // Fixed start and one step per case: the cases differ from each other, yet a failure
        // repeats with the same pixels.
        std::uint32_t seed = 1;
        for (const Case& c : cases)
        {
            auto image = randomImage(c.type, c.channels, c.format, {37, 5, 1}, seed++);
            // Runs for the run-length encoder: copy each row's first pixel over its next ten.
            std::visit([](auto& storage) {
                // The fill starts at pixel 1, so pixels 0 to 10 form a run of eleven and the other
                // 26 of the 37 stay random. This gives the encoder both repeated and varied data;
                // a width below 11 would write past the row.
                for (int y = 0; y < storage.height(); ++y)
                    std::fill_n(storage.row(y).begin() + 1, 10, storage.row(y)[0]);
            }, image.base());
            // Each bit switches one option: 5 means run-length plus bottom-to-top, and 0 is the
            // plain file.
            for (const int flags : {0, 1, 2, 3, 4, 5, 6, 7})
            {
                TGA::Encoder::EncoderOptions options;
                options.rle = (flags & 1) != 0;
                options.rightToLeft = (flags & 2) != 0;
                options.bottomToTop = (flags & 4) != 0;
                options.processing.channelType = c.type;
                const auto decoded = load(encode(image, options));
                ASSERT_TRUE(decoded) << decoded.error();
                EXPECT_TRUE(Container::isIdentical(*decoded, image))
                    << "format " << static_cast<int>(c.format) << " type " << static_cast<int>(c.type) << " flags "
                    << flags;
            }
        }
    }

    TEST(TGADecoder, SixteenBitPixelsBecomeEightBitChannels)
    {
        // 0x8000: attribute bit only; 0x7FFF: all colour bits; 0x001F: blue.
        const Bytes pixels = {0x00, 0x80, 0xFF, 0x7F, 0x1F, 0x00};
        // Words are little-endian, so the bytes 0x00, 0x80 are 0x8000. Five-bit channels stretch
        // to the full range, 31 becoming 255, and the top bit alone decides alpha: 255 for the
        // black pixel, 0 for the white and blue ones.
        auto decoded = load(concat({tgaHeader(2, 3, 1, 16), pixels}));
        ASSERT_TRUE(decoded) << decoded.error();
        EXPECT_EQ(decoded->format(), Channel::Format::RGBA);
        EXPECT_EQ((values<std::uint8_t, 4>(*decoded)),
                  (std::vector<unsigned>{0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 255, 0}));

        // 15 bits carry no alpha: three channels labelled RGB.
        decoded = load(concat({tgaHeader(2, 3, 1, 15), pixels}));
        ASSERT_TRUE(decoded) << decoded.error();
        EXPECT_EQ(decoded->format(), Channel::Format::RGB);
        EXPECT_EQ((values<std::uint8_t, 3>(*decoded)), (std::vector<unsigned>{0, 0, 0, 255, 255, 255, 0, 0, 255}));
    }

    TEST(TGADecoder, ColorMapEntriesStartAtTheFirstIndex)
    {
        // Entries 3 and 4 stored (24-bit, BGR); index 5 lies past the map.
        const Bytes map = {1, 2, 3, 4, 5, 6};
        const Bytes pixels = {3, 4, 0, 5};
        // The map holds two 24-bit entries and its first index is 3, so index 3 reads bytes 1, 2,
        // 3 and gives 3, 2, 1. Index 0 lies before the map and, like index 5, comes out black.
        const auto decoded = load(concat({tgaHeader(1, 4, 1, 8, 0x20, 1, 3, 2, 24), map, pixels}));
        ASSERT_TRUE(decoded) << decoded.error();
        EXPECT_EQ(decoded->format(), Channel::Format::RGB);
        EXPECT_EQ((values<std::uint8_t, 3>(*decoded)),
                  (std::vector<unsigned>{3, 2, 1, 6, 5, 4, 0, 0, 0, 0, 0, 0}));
    }

    TEST(TGADecoder, SixteenBitColorMapEntriesAndIndices)
    {
        const Bytes map = {0xFF, 0x7F, 0x00, 0x80};
        const Bytes pixels = {1, 0, 0, 0};
        // Packet 0x81 is a run of two, and its index bytes 1, 0 are the little-endian index 1.
        // That entry is 0x8000, opaque black; taking entry 0 instead would show as white with
        // alpha 0.
        const auto decoded = load(concat({tgaHeader(9, 2, 1, 16, 0x20, 1, 0, 2, 16), map, {0x81}, {1, 0}}));
        ASSERT_TRUE(decoded) << decoded.error();
        EXPECT_EQ((values<std::uint8_t, 4>(*decoded)), (std::vector<unsigned>{0, 0, 0, 255, 0, 0, 0, 255}));
        (void)pixels;
    }

    TEST(TGADecoder, ColorMapFlagsThatTheFormatLeavesOpen)
    {
        // A colour-mapped file without a map gives its indices.
        auto decoded = load(concat({tgaHeader(1, 2, 1, 8, 0x20, 0, 0, 0, 24), {7, 9}}));
        ASSERT_TRUE(decoded) << decoded.error();
        // Without a map the indices stand for no known colour, so the single channel is left
        // unlabelled and its values literal.
        EXPECT_EQ(decoded->format(), Channel::Format::Unspecified);
        EXPECT_EQ(decoded->encoding(), Channel::Encoding::Literal);
        EXPECT_EQ((values<std::uint8_t, 1>(*decoded)), (std::vector<unsigned>{7, 9}));

        // A map of length 0 consumes nothing.
        decoded = load(concat({tgaHeader(1, 2, 1, 8, 0x20, 1, 0, 0, 24), {7, 9}}));
        ASSERT_TRUE(decoded) << decoded.error();
        EXPECT_EQ((values<std::uint8_t, 1>(*decoded)), (std::vector<unsigned>{7, 9}));

        // A grey file carrying a map: the map is skipped, the pixels kept.
        decoded = load(concat({tgaHeader(3, 2, 1, 8, 0x20, 1, 0, 2, 24), {1, 2, 3, 4, 5, 6}, {7, 9}}));
        // Two 24-bit entries take six bytes. If they were not skipped, the pixels would read 1 and
        // 2 instead of 7 and 9.
        ASSERT_TRUE(decoded) << decoded.error();
        EXPECT_EQ(decoded->format(), Channel::Format::Y);
        EXPECT_EQ((values<std::uint8_t, 1>(*decoded)), (std::vector<unsigned>{7, 9}));

        // Nor does it need an entry size the format knows.
        decoded = load(concat({tgaHeader(2, 1, 1, 24, 0x20, 1, 0, 1, 8), {1}, {1, 2, 3}}));
        // The 8-bit entry still tells how far to skip: one byte, after which 1, 2, 3 is a BGR
        // pixel.
        ASSERT_TRUE(decoded) << decoded.error();
        EXPECT_EQ((values<std::uint8_t, 3>(*decoded)), (std::vector<unsigned>{3, 2, 1}));
    }

    TEST(TGADecoder, RunLengthPacketsCarryIntoTheNextRow)
    {
        // 128 copies in a 100-pixel row fill it and 28 pixels of the next.
        const Bytes file = concat({tgaHeader(11, 100, 2, 8), {0xFF, 5, 0x80 + 71, 6}});
        // The low seven bits of a packet byte hold the count less one: 0xFF repeats 5 for 128
        // pixels and 0x80 + 71 repeats 6 for 72, together the 200 pixels of both rows.
        const auto decoded = load(file);
        ASSERT_TRUE(decoded) << decoded.error();
        std::vector<unsigned> expected(200, 5);
        std::fill(expected.begin() + 128, expected.end(), 6);
        EXPECT_EQ((values<std::uint8_t, 1>(*decoded)), expected);

        // A raw packet across the row end, in a bottom-up right-to-left file.
        const auto mirrored = load(concat({tgaHeader(11, 2, 2, 8, 0x10), {0x03, 1, 2, 3, 4}}));
        ASSERT_TRUE(mirrored) << mirrored.error();
        // Descriptor 0x10 sets right-to-left and leaves the top-down bit 0x20 clear, so the first
        // stored pixel lands bottom right and the whole order reverses.
        EXPECT_EQ((values<std::uint8_t, 1>(*mirrored)), (std::vector<unsigned>{4, 3, 2, 1}));
    }

    TEST(TGADecoder, GreyWithAttributeBitsIsAlpha)
    {
        // The low four bits of the descriptor count attribute bits: 0x28 declares eight, 0x20
        // none. The same grey byte is therefore labelled alpha or luminance.
        auto decoded = load(concat({tgaHeader(3, 1, 1, 8, 0x28), {200}}));
        ASSERT_TRUE(decoded) << decoded.error();
        EXPECT_EQ(decoded->format(), Channel::Format::A);
        decoded = load(concat({tgaHeader(3, 1, 1, 8, 0x20), {200}}));
        ASSERT_TRUE(decoded) << decoded.error();
        EXPECT_EQ(decoded->format(), Channel::Format::Y);
    }

    TEST(TGADecoder, IgnoreAlphaDeliversRGBUnlessAFormatIsRequested)
    {
        const Bytes file = concat({tgaHeader(2, 1, 1, 32), {1, 2, 3, 4}});
        auto options = nativeOptions();
        options.ignoreAlpha = true;
        auto decoded = load(file, options);
        ASSERT_TRUE(decoded) << decoded.error();
        EXPECT_EQ((values<std::uint8_t, 3>(*decoded)), (std::vector<unsigned>{3, 2, 1}));
        // An explicit channel format wins over ignoreAlpha, so the stored alpha 4 comes back.
        options.processing.channelFormat = Channel::Format::RGBA;
        decoded = load(file, options);
        ASSERT_TRUE(decoded) << decoded.error();
        EXPECT_EQ((values<std::uint8_t, 4>(*decoded)), (std::vector<unsigned>{3, 2, 1, 4}));
    }

    TEST(TGADecoder, ZeroDimensionsAndLongImageIDs)
    {
        // A zero width or height is read as 1, so a single pixel byte is enough.
        auto decoded = load(concat({tgaHeader(3, 0, 0, 8), {9}}));
        ASSERT_TRUE(decoded) << decoded.error();
        EXPECT_EQ(decoded->size()[0], 1);
        EXPECT_EQ(decoded->size()[1], 1);

        // 255 is the longest ID its one-byte length field can state. The 0xEE filler differs from
        // the pixel 9, so a wrong skip shows in the value.
        decoded = load(concat({tgaHeader(3, 1, 1, 8, 0x20, 0, 0, 0, 0, 255), Bytes(255, 0xEE), {9}}));
        ASSERT_TRUE(decoded) << decoded.error();
        EXPECT_EQ((values<std::uint8_t, 1>(*decoded)), std::vector<unsigned>{9});
    }

    TEST(TGADecoder, ShortAndHostileFilesFailWithClearErrors)
    {
        struct Case
        {
            Bytes file;
            std::string_view error;
        };
        // The first file has 11 of the 12 bytes that 2 x 2 pixels of three bytes need; the second
        // ends inside the colour of its run. 16384 x 16384 is exactly 2^28, the default limit, so
        // that file passes the size check and fails only when its packets run out.
        const Case cases[] = {
            // Cut inside the pixel data, raw and run-length.
            {concat({tgaHeader(2, 2, 2, 24), Bytes(11, 1)}), "error: Stream I/O error.\n"},
            {concat({tgaHeader(10, 2, 2, 24), {0x83, 1, 2}}), "error: Stream I/O error.\n"},
            // The image ID runs past the end.
            {concat({tgaHeader(2, 1, 1, 24, 0x20, 0, 0, 0, 0, 200), Bytes(10, 1)}), "error: Stream I/O error.\n"},
            // 30 bytes claiming 16384 x 16384 run-length pixels.
            {concat({tgaHeader(10, 16384, 16384, 24), Bytes(12, 0xFF)}), "error: Stream I/O error.\n"},
            // 65535 x 65535 is over the pixel limit.
            {concat({tgaHeader(10, 65535, 65535, 24), Bytes(12, 0xFF)}),
             "error: Image dimensions exceed the pixel limit.\n"},
        };
        for (const Case& c : cases)
            EXPECT_TRUE(contains(errorOf(c.file), c.error)) << errorOf(c.file);
    }

    TEST(TGADecoder, PixelLimitIsSettable)
    {
        const Bytes file = concat({tgaHeader(3, 4, 4, 8), Bytes(16, 1)});
        // The image has 16 pixels, one more than allowed. The limit outlives this load, so it is
        // reset before the checks; 0 restores the default of 2^28.
        Foundation::FileFormat::Common::setMaximumImagePixels(15);
        const std::string error = errorOf(file);
        Foundation::FileFormat::Common::setMaximumImagePixels(0);
        EXPECT_TRUE(contains(error, "Image dimensions exceed the pixel limit.\n")) << error;
        EXPECT_EQ(Foundation::FileFormat::Common::maximumImagePixels(), std::uint64_t{1} << 28);
        EXPECT_TRUE(load(file));
    }

    TEST(TGADecoder, ContentTestLooksAtTypeAndDepthOnly)
    {
        struct Case
        {
            Bytes header;
            bool tga;
        };
        // The first row has a zero height and odd map fields but still passes, because true colour
        // at 24 bits is enough. Map entry size counts for colour-mapped types: 8 bits is refused
        // where 24 is accepted.
        const Case cases[] = {
            {tgaHeader(2, 0xFFFF, 0, 24, 0xFF, 7, 0xFFFF, 0xFFFF, 3), true},
            {tgaHeader(1, 1, 1, 8, 0x20, 1, 0, 1, 8), false},   // no 8-bit entries
            {tgaHeader(1, 1, 1, 8, 0x20, 1, 0, 1, 24), true},
            {tgaHeader(9, 1, 1, 16, 0x20, 0, 0, 0, 32), true},
            {tgaHeader(2, 1, 1, 8), false},                       // no 8-bit true colour
            {tgaHeader(0, 1, 1, 24), false},
            {tgaHeader(4, 1, 1, 24), false},
        };
        for (const Case& c : cases)
        {
            // The span only refers to the header bytes, which the cases array keeps alive for as
            // long as the stream is used.
            const auto stream = Foundation::Stream::MakeContainerInStreambuf(std::span<const std::uint8_t>(c.header));
            EXPECT_EQ(TGA::Decoder::IsTGA(*stream), c.tga) << int(c.header[2]) << "/" << int(c.header[16]);
            // The test must leave the read position at the start, or a decoder given the same
            // stream afterwards would begin in the wrong place.
            EXPECT_EQ(stream->pubseekoff(0, std::ios_base::cur, std::ios_base::in), 0);
        }
    }
} // namespace
