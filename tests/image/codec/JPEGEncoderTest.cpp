/*
 * Encodes small generated images and inspects the files from several sides: their markers, the
 * header as libjpeg reads it, the pixels our decoder returns, and the verdict of outside programs
 * where these are installed. Nearly every test goes through `encode`, which collects the output in
 * memory; the one for refused writes calls the encoder directly with a limited stream. The
 * splitting of profiles into chunks is checked on its own, because its edge cases depend on exact
 * byte counts.
 */
#include "TarvoCore/image/codec/JPEGEncoder.hpp"

#include "ImageFileTestSupport.hpp"
#include "TarvoCore/image/codec/JPEGDecoder.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <jpeglib.h>

namespace
{
    using namespace ImageFileTest;
    namespace JPEG = Foundation::FileFormat::JPEG;
    namespace Colorimetry = Foundation::Colorimetry;

    Bytes encode(const Container::StorageVariant& image, const JPEG::Encoder::EncoderOptions& options)
    {
        return written([&](std::streambuf& stream) { JPEG::Encoder::Detail::ProcessImage(image, options, stream); });
    }

    // With colorimetry off no profile is written, so a test changes only the options it is about.
    JPEG::Encoder::EncoderOptions plainOptions()
    {
        JPEG::Encoder::EncoderOptions options;
        options.colorimetry.enable = false;
        return options;
    }

    // The factors are those of the first component. With three components the other two normally
    // have 1 by 1, so 2 by 2 here means colour at half the width and height (4:2:0).
    struct Sampling
    {
        int components = 0;
        int h = 0;
        int v = 0;
        bool progressive = false;
        bool arithmetic = false;
    };

    /// The header of a JPEG as the library reads it.
    Sampling readSampling(const Bytes& file)
    {
        jpeg_decompress_struct info{};
        jpeg_error_mgr error{};
        // As in any libjpeg use, the error manager comes first. The standard one ends the process
        // if the header cannot be read, so a broken file stops the whole run and not just one
        // test.
        info.err = jpeg_std_error(&error);
        jpeg_create_decompress(&info);
        // libjpeg reads straight from `file`, which must stay alive until the decompressor is
        // destroyed.
        jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
        jpeg_read_header(&info, TRUE);
        // The values are copied out before the destroy call frees `comp_info`. The flags are
        // compared with 0 because braces do not allow an int to narrow to bool.
        const Sampling sampling{info.num_components, info.comp_info[0].h_samp_factor, info.comp_info[0].v_samp_factor,
                                info.progressive_mode != 0, info.arith_code != 0};
        jpeg_destroy_decompress(&info);
        return sampling;
    }

    // A JPEG segment length is at most 65535 and counts its own 2 bytes, which leaves 65533. The
    // identifier, sequence number and total take 14 of these, so 65519 remain for the profile.
    TEST(JPEGEncoder, ProfileChunksHoldAtMost65519Bytes)
    {
        struct Case
        {
            std::size_t size;
            std::vector<std::size_t> chunkSizes;
        };
        // The sizes lie on both sides of the limit: 65519 bytes fill one chunk, and one more byte
        // starts a second of 14 + 1 = 15. An empty profile gives no chunks, and an exact multiple
        // leaves no empty chunk at the end.
        for (const Case& c : {Case{0, {}}, Case{1, {15}}, Case{65519, {65533}}, Case{65520, {65533, 15}},
                              Case{3 * 65519, {65533, 65533, 65533}}})
        {
            Bytes profile(c.size);
            for (std::size_t k = 0; k < profile.size(); ++k)
                profile[k] = static_cast<std::uint8_t>(k);
            const auto chunks = JPEG::Encoder::Detail::MakeProfileChunks(profile);
            // Asserted, because the loop below indexes `chunkSizes` by chunk number.
            ASSERT_EQ(chunks.size(), c.chunkSizes.size()) << c.size;
            for (std::size_t k = 0; k < chunks.size(); ++k)
            {
                EXPECT_EQ(chunks[k].size(), c.chunkSizes[k]);
                // Reading the data as a C string also checks the zero byte after the identifier;
                // without it the text would run on into the numbers.
                EXPECT_EQ(std::string(reinterpret_cast<const char*>(chunks[k].data())), "ICC_PROFILE");
                // Sequence numbers start at 1, and each chunk repeats the total, which a reader
                // needs to notice a missing one.
                EXPECT_EQ(chunks[k][12], k + 1);
                EXPECT_EQ(chunks[k][13], chunks.size());
            }
            if (chunks.size() == 2)
            {
                // In the two-chunk case the second chunk carries only the last profile byte, index
                // 65519, whose value is 65519 mod 256 = 239. A split that is off by one shows up
                // here.
                EXPECT_EQ(chunks[1][14], profile.back());
            }
        }
    }

    TEST(JPEGEncoder, WritesProfileAndCommentMarkers)
    {
        const auto image = gradient<std::uint8_t, 3>(Channel::Format::RGB, 16, 16, 255);
        JPEG::Encoder::EncoderOptions options;
        options.colorimetry.sourceProfile = Colorimetry::Profile::sRGB();
        options.colorimetry.targetProfile = Colorimetry::Profile::sRGB();
        options.metadata.text = "abc";
        auto markers = jpegMarkers(encode(image, options));
        EXPECT_EQ(countOf(markers, std::uint8_t{0xE2}), 0u) << "an sRGB target writes no profile";
        EXPECT_EQ(countOf(markers, std::uint8_t{0xE0}), 1u) << "JFIF";
        for (const Marker& marker : markers)
            if (marker.code == 0xFE)
            {
                // The comment is stored with a closing zero, so three letters make four bytes.
                // This loop passes when there is no comment marker at all, which is why the count
                // is checked after it.
                EXPECT_EQ(marker.data, (Bytes{'a', 'b', 'c', 0}));
            }
        EXPECT_EQ(countOf(markers, std::uint8_t{0xFE}), 1u);

        // Only the target changes, so the profile marker that now appears comes from the target
        // and not from the source. One marker means that the profile fits in a single chunk.
        options.colorimetry.targetProfile = Colorimetry::Profile::DisplayP3();
        options.metadata.text.clear();
        markers = jpegMarkers(encode(image, options));
        EXPECT_EQ(countOf(markers, std::uint8_t{0xE2}), 1u);
        EXPECT_EQ(countOf(markers, std::uint8_t{0xFE}), 0u);
        // The target profile is still set, but the switch takes precedence and no profile is
        // written.
        options.colorimetry.enable = false;
        EXPECT_EQ(countOf(jpegMarkers(encode(image, options)), std::uint8_t{0xE2}), 0u);
    }

    TEST(JPEGEncoder, SamplingProgressionAndCoding)
    {
        const auto rgb = gradient<std::uint8_t, 3>(Channel::Format::RGB, 32, 16, 255);
        struct Case
        {
            std::uint32_t sampling;
            bool progressive;
            std::uint32_t arithmetic;
            Sampling expected;
        };
        // Values 0 to 4 select 4:4:4, 4:2:2, 4:2:0, 4:1:1 and 4:1:0, seen here as the first
        // component's factors. The unknown value 9 gives the same 2 by 2 as value 2. For
        // arithmetic coding, 1 turns it on, while 0 and 2 read back as off.
        const Case cases[] = {
            {0, false, 0, {3, 1, 1, false, false}}, {1, false, 0, {3, 2, 1, false, false}},
            {2, true, 0, {3, 2, 2, true, false}},   {3, false, 1, {3, 4, 1, false, true}},
            {4, false, 2, {3, 4, 2, false, false}}, {9, false, 0, {3, 2, 2, false, false}},
        };
        for (const Case& c : cases)
        {
            auto options = plainOptions();
            options.sampling = c.sampling;
            options.progressive = c.progressive;
            options.arithmeticCoding = c.arithmetic;
            const Sampling got = readSampling(encode(rgb, options));
            EXPECT_EQ(got.components, c.expected.components) << c.sampling;
            EXPECT_EQ(got.h, c.expected.h) << c.sampling;
            EXPECT_EQ(got.v, c.expected.v) << c.sampling;
            EXPECT_EQ(got.progressive, c.expected.progressive) << c.sampling;
            EXPECT_EQ(got.arithmetic, c.expected.arithmetic) << c.sampling;
        }
        auto options = plainOptions();
        options.sampling = 4;
        // Grey with alpha at 16 bits becomes a single component. There is no colour to reduce, so
        // the factor stays 1 although sampling 4 was asked for.
        const Sampling grey = readSampling(encode(gradient<std::uint16_t, 2>(Channel::Format::YA, 8, 8, 65535), options));
        EXPECT_EQ(grey.components, 1);
        EXPECT_EQ(grey.h, 1);
    }

    TEST(JPEGEncoder, TransparentPixelsAreWrittenBlack)
    {
        auto image = Container::MakeStorage(Channel::Type::UInt8, Channel::Format::RGBA, Channel::Encoding::Normalised,
                                            {16, 16, 1});
        auto& rgba = std::get<Container::Storage<std::uint8_t, 4>>(image.base());
        for (auto& pixel : rgba.data)
            pixel = {255, 255, 255, 0};
        const Bytes file = encode(image, plainOptions());
        JPEG::Decoder::DecoderOptions options;
        options.colorimetry.enable = false;
        const auto decoded =
            readFrom(file, [&](std::streambuf& stream) { return JPEG::Decoder::Detail::ProcessImage(stream, options); });
        // Asserted before the `std::get` below, which throws if the decoded image has another
        // layout.
        ASSERT_EQ(decoded.format(), Channel::Format::RGB);
        // The margin of 2 leaves room for JPEG's rounding.
        for (const std::uint8_t value : std::get<Container::Storage<std::uint8_t, 3>>(decoded.base()).scalars())
            ASSERT_LE(value, 2);
    }

    TEST(JPEGEncoder, AStreamThatRefusesBytesFails)
    {
        const auto image = gradient<std::uint8_t, 3>(Channel::Format::RGB, 64, 64, 255);
        // Capacity 0 refuses the very first byte, while 100 runs out inside the file, so both an
        // early and a later failed write have to be reported.
        for (const std::size_t capacity : {0u, 100u})
        {
            RefusingStreambuf stream(capacity);
            try
            {
                JPEG::Encoder::Detail::ProcessImage(image, plainOptions(), stream);
                // Without this line an encoder that ignored the refused bytes would pass, since no
                // exception would reach the check below.
                ADD_FAILURE() << "a refusing stream was accepted";
            }
            catch (const std::exception& error)
            {
                EXPECT_NE(std::string(error.what()).find("Stream I/O error.\n"), std::string::npos) << error.what();
            }
        }
    }

    TEST(JPEGEncoder, PeersAcceptOurFiles)
    {
        // A missing program skips the test, so the suite also runs on machines without it.
        if (!haveTool("djpeg"))
            GTEST_SKIP() << "djpeg is not installed";
        TemporaryFolder folder;
        JPEG::Encoder::EncoderOptions options;
        options.colorimetry.sourceProfile = Colorimetry::Profile::sRGB();
        // A target other than sRGB is needed for a profile to be embedded, which the exiftool
        // check below looks for.
        options.colorimetry.targetProfile = Colorimetry::Profile::AdobeRGB1998();
        options.progressive = true;
        const auto path = folder.write("adobe.jpg", encode(gradient<std::uint8_t, 3>(Channel::Format::RGB, 40, 24, 255), options));
        // The decoded picture is thrown away; only the exit status matters, and the program's text
        // is shown if it fails.
        const auto [status, output] = run("djpeg -outfile /dev/null " + path.string());
        EXPECT_EQ(status, 0) << output;
        if (haveTool("exiftool"))
        {
            const auto [exifStatus, exifOutput] = run("exiftool -icc_profile:all " + path.string());
            EXPECT_NE(exifOutput.find("TarvoCore::AdobeRGB1998"), std::string::npos) << exifOutput;
        }
    }
} // namespace
