/*
 * Encodes tiny images in memory and compares the resulting TGA bytes with values worked out by
 * hand. The file layout is fixed: an 18-byte header, an image ID whose length is in byte 0, the
 * pixels, then a 26-byte footer. The helpers rely on that layout to cut out the pixels, so a
 * change of layout must be made in them too. Run-length coding is on by default, and tests that
 * look at plain pixel order start from rawOptions to turn it off. The refusal tests hand the
 * encoder a stream directly, to see how much was written before the exception.
 */
#include "TarvoCore/image/codec/TGAEncoder.hpp"

#include "CodecTestSupport.hpp"
#include "../processing/ProcessingTestSupport.hpp"

#include <gtest/gtest.h>

#include <streambuf>

namespace
{
    using namespace CodecTest;
    using ProcessingTest::makeImage;

    // Eight zero bytes, then the 18-byte signature with its dot and closing zero. The total of 26
    // is the number that pixelData and the size checks subtract from the end of a file.
    const Bytes footer = {0, 0, 0, 0, 0, 0, 0, 0, 'T', 'R', 'U', 'E', 'V', 'I', 'S', 'I', 'O',
                          'N', '-', 'X', 'F', 'I', 'L', 'E', '.', 0};

    TGA::Encoder::EncoderOptions rawOptions()
    {
        TGA::Encoder::EncoderOptions options;
        options.rle = false;
        return options;
    }

    // Cuts out what lies between the image ID and the footer. Byte 0 holds the ID length, so with
    // the text "abc" and its zero the pixels start at 18 + 4 = 22. A colour map is not allowed
    // for, and the file must hold at least header, ID and footer, or the range would run
    // backwards.
    Bytes pixelData(const Bytes& file)
    {
        const std::size_t start = 18 + file[0];
        return {file.begin() + static_cast<std::ptrdiff_t>(start), file.end() - 26};
    }

    TEST(TGAEncoder, WritesAnUncompressedRGBImageWithHeaderAndFooter)
    {
        const auto image = makeImage<std::uint8_t, 3>(Channel::Format::RGB, {2, 2, 1},
                                                      {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
        const Bytes file = encode(image, rawOptions());
        // 18 header bytes + 2 x 2 pixels of 3 bytes + 26 footer bytes = 56.
        ASSERT_EQ(file.size(), 56u);
        // Type 2 is uncompressed true colour. Width and height are little-endian 16-bit numbers,
        // 0x18 is 24 bits per pixel, and 0x20 says that the first pixel is the top left one.
        EXPECT_EQ(Bytes(file.begin(), file.begin() + 18),
                  (Bytes{0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x02,
                         0x00, 0x18, 0x20}));
        // TGA stores blue first, so the pixel 1, 2, 3 comes out as 3, 2, 1.
        EXPECT_EQ(pixelData(file), (Bytes{3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}));
        EXPECT_EQ(Bytes(file.end() - 26, file.end()), footer);
    }

    // A packet starts with a count byte: the pixel count less one, with 0x80 added when a single
    // pixel value is repeated. One packet covers at most 128 pixels.
    TEST(TGAEncoder, RunLengthPacketsOfKnownRows)
    {
        struct Case
        {
            std::vector<std::uint8_t> row;
            Bytes packets;
        };
        // 200 equal pixels need two packets: 0xFF is 0x80 + 127 for 128 pixels, and 0xC7 is 0x80 +
        // 71 for the other 72. In the second row the three 3s stay inside the raw packet of five,
        // while in the third row the closing pair gets its own packet. The expected bytes thus pin
        // the encoder's own choice, where other packings would decode to the same row.
        const Case cases[] = {
            {std::vector<std::uint8_t>(200, 7), {0xFF, 7, 0xC7, 7}},
            {{1, 2, 3, 3, 3}, {4, 1, 2, 3, 3, 3}},
            {{1, 2, 1, 1}, {1, 1, 2, 0x81, 1}},
            {{9}, {0x00, 9}},
            {{5, 5}, {0x81, 5}},
        };
        for (const Case& c : cases)
        {
            Container::StorageVariant image;
            Container::Detail::MakeStorage(Channel::Type::UInt8, 1, Channel::Format::Y, Channel::Encoding::Normalised,
                                           {static_cast<int>(c.row.size()), 1, 1}, image);
            // std::get throws unless the variant holds exactly 8-bit, one-channel storage, so the
            // type arguments here and in MakeStorage must change together.
            std::copy(c.row.begin(), c.row.end(), std::get<Container::Storage<std::uint8_t, 1>>(image.base()).scalars().begin());
            const Bytes file = encode(image);
            // Type 11 is run-length grey, which is the uncompressed grey type 3 plus 8.
            EXPECT_EQ(file[2], 11);
            EXPECT_EQ(pixelData(file), c.packets) << "row of " << c.row.size();
        }
    }

    TEST(TGAEncoder, TextBecomesAZeroTerminatedImageIDOfAtMost255Bytes)
    {
        const auto image = makeImage<std::uint8_t, 1>(Channel::Format::Y, {1, 1, 1}, {42});
        auto options = rawOptions();
        options.metadata.text = "abc";
        Bytes file = encode(image, options);
        EXPECT_EQ(file[0], 4);
        EXPECT_EQ(Bytes(file.begin() + 18, file.begin() + 22), (Bytes{0x61, 0x62, 0x63, 0x00}));
        EXPECT_EQ(pixelData(file), Bytes{42});

        // The length byte can't exceed 255 and the closing zero counts towards it, so 254 of the
        // 300 characters are kept. The last 'x' is at ID offset 253 and the zero at 254.
        options.metadata.text = std::string(300, 'x');
        file = encode(image, options);
        EXPECT_EQ(file[0], 255);
        EXPECT_EQ(file[18 + 253], 'x');
        EXPECT_EQ(file[18 + 254], 0);
        EXPECT_EQ(pixelData(file), Bytes{42});
    }

    // Only header bytes are compared, so the images keep whatever pixels MakeStorage gives them.
    // Type 10 is run-length colour and 11 run-length grey; the depth is bits per channel times the
    // stored channel count.
    TEST(TGAEncoder, DepthDescriptorAndTypeFollowTheStoredForm)
    {
        struct Case
        {
            Channel::Type type;
            Channel::Count channels;
            Channel::Format format;
            Channel::Type requested;
            std::uint8_t imageType, depth, descriptor;
        };
        using T = Channel::Type;
        using F = Channel::Format;
        // The low four bits of the descriptor count alpha bits, the 0x20 marks the top left
        // origin. An 8-bit alpha therefore gives 0x28. Sixteen alpha bits don't fit into four
        // bits, and the 64-bit case expects plain 0x20. Requests for Int8 and Int16 give depths of
        // 8 and 16.
        const Case cases[] = {
            {T::UInt16, 4, F::RGBA, T::UInt16, 10, 64, 0x20},
            {T::UInt8, 4, F::RGBA, T::Unspecified, 10, 32, 0x28},
            {T::UInt16, 3, F::RGB, T::Unspecified, 10, 24, 0x20},  // Unspecified stores 8 bits
            {T::Float, 1, F::Y, T::Unspecified, 11, 8, 0x20},
            {T::Float, 1, F::Y, T::Int8, 11, 8, 0x20},
            {T::UInt8, 1, F::Y, T::Int16, 11, 16, 0x20},
            {T::UInt8, 2, F::YA, T::Unspecified, 10, 32, 0x28},     // YA as RGBA
            {T::UInt8, 1, F::R, T::Unspecified, 10, 24, 0x20},      // R as RGB
            {T::UInt8, 2, F::RG, T::Unspecified, 10, 24, 0x20},
            {T::UInt8, 1, F::A, T::Unspecified, 11, 8, 0x20},       // A as grey
        };
        for (const Case& c : cases)
        {
            Container::StorageVariant image;
            Container::Detail::MakeStorage(c.type, c.channels, c.format, Channel::Encoding::Normalised, {3, 2, 1},
                                           image);
            TGA::Encoder::EncoderOptions options;
            options.processing.channelType = c.requested;
            const Bytes file = encode(image, options);
            EXPECT_EQ(file[2], c.imageType) << static_cast<int>(c.format);
            EXPECT_EQ(file[16], c.depth) << static_cast<int>(c.format);
            EXPECT_EQ(file[17], c.descriptor) << static_cast<int>(c.format);
        }
    }

    // The header has 16 bits for each dimension, so 65536 would wrap to 0. The neighbouring 65535
    // must still pass and fills bytes 12 and 13 with 0xFF.
    TEST(TGAEncoder, RefusesDimensionsOf65536)
    {
        Container::StorageVariant wide;
        Container::Detail::MakeStorage(Channel::Type::UInt8, 1, Channel::Format::Y, Channel::Encoding::Normalised,
                                       {65536, 1, 1}, wide);
        Bytes bytes;
        auto stream = Foundation::Stream::MakeContainerOutStreambuf(bytes);
        try
        {
            TGA::Encoder::Encode(wide, {}, *stream);
            FAIL() << "no exception";
        }
        catch (const std::exception& error)
        {
            EXPECT_NE(std::string(error.what()).find("error: Image size is too big.\n"), std::string::npos);
        }
        // The vector is looked at after the commit, so an empty result means that the encoder
        // threw before it wrote the header.
        ASSERT_TRUE(stream->commit());
        EXPECT_TRUE(bytes.empty());

        Container::StorageVariant widest;
        Container::Detail::MakeStorage(Channel::Type::UInt8, 1, Channel::Format::Y, Channel::Encoding::Normalised,
                                       {65535, 1, 1}, widest);
        const Bytes file = encode(widest);
        EXPECT_EQ(file[12], 0xFF);
        EXPECT_EQ(file[13], 0xFF);
    }

    // Two channels without a format can't be matched to a TGA layout. The refusal has to come
    // before the first byte, or the caller would be left with part of a file.
    TEST(TGAEncoder, RefusesAnImageWithoutFormatBeforeWriting)
    {
        Container::StorageVariant image;
        Container::Detail::MakeStorage(Channel::Type::UInt8, 2, Channel::Format::Unspecified,
                                       Channel::Encoding::Normalised, {2, 2, 1}, image);
        Bytes bytes;
        auto stream = Foundation::Stream::MakeContainerOutStreambuf(bytes);
        try
        {
            TGA::Encoder::Encode(image, {}, *stream);
            FAIL() << "no exception";
        }
        catch (const std::exception& error)
        {
            EXPECT_NE(std::string(error.what()).find("Unknown or unsupported format.\n"), std::string::npos);
        }
        ASSERT_TRUE(stream->commit());
        EXPECT_TRUE(bytes.empty());
    }

    /// Takes at most `limit` bytes in all.
    class ShortStreambuf : public std::streambuf
    {
    public:
        explicit ShortStreambuf(std::size_t limit) : m_limit(limit) {}
        std::size_t taken = 0;

    protected:
        // Returns a short count once the limit is reached, which is how a stream buffer reports a
        // partial write. As taken never exceeds m_limit, the subtraction can't wrap.
        std::streamsize xsputn(const char*, std::streamsize count) override
        {
            const auto n = std::min<std::streamsize>(count, static_cast<std::streamsize>(m_limit - taken));
            taken += static_cast<std::size_t>(n);
            return n;
        }
        // There is no put area, so single characters arrive here and are refused even below the
        // limit. Only block writes count towards taken.
        int_type overflow(int_type) override { return traits_type::eof(); }

    private:
        std::size_t m_limit;
    };

    TEST(TGAEncoder, ShortWriteThrowsAfterItsSection)
    {
        const auto image = makeImage<std::uint8_t, 3>(Channel::Format::RGB, {2, 2, 1}, {});
        // The whole file would be 56 bytes. Limits 0 and 10 end within the header, 20 within the
        // pixels (bytes 18 to 29) and 40 within the footer, so each section's write has its result
        // tested.
        for (const std::size_t limit : {std::size_t{0}, std::size_t{10}, std::size_t{20}, std::size_t{40}})
        {
            ShortStreambuf stream(limit);
            try
            {
                TGA::Encoder::Encode(image, rawOptions(), stream);
                FAIL() << "no exception for " << limit;
            }
            catch (const std::exception& error)
            {
                EXPECT_NE(std::string(error.what()).find("error: Stream I/O error.\n"), std::string::npos);
            }
            EXPECT_EQ(stream.taken, limit);
        }
    }

    TEST(TGAEncoder, OriginFlagsSetTheDescriptorAndTheOrder)
    {
        const auto image = makeImage<std::uint8_t, 1>(Channel::Format::Y, {2, 2, 1}, {1, 2, 3, 4});
        struct Case
        {
            bool rightToLeft, bottomToTop;
            std::uint8_t descriptor;
            Bytes pixels;
        };
        // The image has the rows 1 2 and 3 4. Right to left sets 0x10 and swaps within a row;
        // bottom to top clears 0x20 and swaps the rows. Both together give 4, 3, 2, 1 with 0x10.
        const Case cases[] = {
            {false, false, 0x20, {1, 2, 3, 4}},
            {true, false, 0x30, {2, 1, 4, 3}},
            {false, true, 0x00, {3, 4, 1, 2}},
            {true, true, 0x10, {4, 3, 2, 1}},
        };
        for (const Case& c : cases)
        {
            auto options = rawOptions();
            options.rightToLeft = c.rightToLeft;
            options.bottomToTop = c.bottomToTop;
            const Bytes file = encode(image, options);
            EXPECT_EQ(file[17], c.descriptor);
            EXPECT_EQ(pixelData(file), c.pixels);
        }
    }

    // Writing blue first needs a swap of channels, here 10, 20, 30, 40 into 30, 20, 10, 40. The
    // comparison with the copy shows that the swap did not happen in the caller's pixels.
    TEST(TGAEncoder, LeavesTheCallersImageAlone)
    {
        const auto image = makeImage<std::uint8_t, 4>(Channel::Format::RGBA, {1, 1, 1}, {10, 20, 30, 40});
        const auto copy = image;
        const Bytes file = encode(image, rawOptions());
        EXPECT_EQ(pixelData(file), (Bytes{30, 20, 10, 40}));
        EXPECT_TRUE(Container::isIdentical(image, copy));
    }
} // namespace
