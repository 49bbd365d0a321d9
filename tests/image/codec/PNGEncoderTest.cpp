/*
 * Encodes small images to memory and checks the chunks, the header fields, the pixels read back
 * and the errors. Files are taken apart with pngChunks, so most tests look at the bytes written
 * without using the decoder; the round trips go through it with colour conversion off. Tests of
 * colour chunks set a source and a target profile, while those that need exact samples turn
 * conversion off. The last test hands files to outside tools and depends on which of them are
 * installed.
 */
#include "TarvoCore/image/codec/PNGEncoder.hpp"

#include "ImageFileTestSupport.hpp"
#include "TarvoCore/image/codec/PNGDecoder.hpp"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cmath>

namespace
{
    using namespace ImageFileTest;
    namespace PNG = Foundation::FileFormat::PNG;
    namespace Colorimetry = Foundation::Colorimetry;

    Bytes encode(const Container::StorageVariant& image, const PNG::Encoder::EncoderOptions& options)
    {
        return written([&](std::streambuf& stream) { PNG::Encoder::Detail::ProcessImage(image, options, stream); });
    }

    // Leaves conversion at its default setting; a caller that wants it off changes the options
    // returned.
    PNG::Encoder::EncoderOptions withTarget(const Colorimetry::Profile& source, const Colorimetry::Profile& target)
    {
        PNG::Encoder::EncoderOptions options;
        options.colorimetry.sourceProfile = source;
        options.colorimetry.targetProfile = target;
        return options;
    }

    // Conversion is off here as well, so a round trip compares stored samples and not the result
    // of a colour transform.
    Container::StorageVariant decode(const Bytes& file)
    {
        PNG::Decoder::DecoderOptions options;
        options.colorimetry.enable = false;
        return readFrom(file, [&](std::streambuf& stream) { return PNG::Decoder::Detail::ProcessImage(stream, options); });
    }

    std::vector<std::string> types(const Bytes& file)
    {
        std::vector<std::string> names;
        for (const Chunk& chunk : pngChunks(file))
            names.push_back(chunk.type);
        return names;
    }

    // The pointer leads into the caller's vector, so that vector must be kept in a variable while
    // the chunk is used. It gives the first chunk of the type, or null when there is none.
    const Chunk* find(const std::vector<Chunk>& chunks, const std::string& type)
    {
        for (const Chunk& chunk : chunks)
            if (chunk.type == type)
                return &chunk;
        return nullptr;
    }

    TEST(PNGEncoder, ColourChunksDescribeTheTargetProfile)
    {
        const auto rgb = gradient<std::uint8_t, 3>(Channel::Format::RGB, 8, 4, 255);
        const auto grey = gradient<std::uint8_t, 1>(Channel::Format::Y, 8, 4, 255);
        using Names = std::vector<std::string>;
        struct Case
        {
            const char* what;
            // Points to one of the two images above, which outlive the table.
            const Container::StorageVariant* image;
            Colorimetry::Profile target;
            bool enable;
            Names expected;
        };
        // Both sRGB targets are named by the sRGB chunk, the others by an embedded profile. Grey
        // has no primaries to state and so no cHRM. With conversion off no colour chunk is
        // written, even though a target is set.
        const Case cases[] = {
            {"sRGB", &rgb, Colorimetry::Profile::sRGB(), true, {"IHDR", "gAMA", "sRGB", "cHRM", "IDAT", "IEND"}},
            {"Extended sRGB", &rgb, Colorimetry::Profile::ExtendedSRGB(), true,
             {"IHDR", "gAMA", "sRGB", "cHRM", "IDAT", "IEND"}},
            {"DisplayP3", &rgb, Colorimetry::Profile::DisplayP3(), true, {"IHDR", "gAMA", "iCCP", "cHRM", "IDAT", "IEND"}},
            {"grey", &grey, Colorimetry::Profile::Grey(), true, {"IHDR", "gAMA", "iCCP", "IDAT", "IEND"}},
            {"conversion off", &rgb, Colorimetry::Profile::DisplayP3(), false, {"IHDR", "IDAT", "IEND"}},
        };
        for (const Case& c : cases)
        {
            auto options = withTarget(Colorimetry::Profile::sRGB(), c.target);
            options.colorimetry.enable = c.enable;
            const Bytes file = encode(*c.image, options);
            // The order of the chunks is compared too: PNG wants the colour chunks ahead of IDAT.
            EXPECT_EQ(types(file), c.expected) << c.what;
        }

        const auto chunks = pngChunks(encode(rgb, withTarget(Colorimetry::Profile::sRGB(), Colorimetry::Profile::DisplayP3())));
        const Chunk* iccp = find(chunks, "iCCP");
        ASSERT_NE(iccp, nullptr);
        // The chunk begins with the profile's name and a zero byte, so reading it as a C string
        // stops before the compression method and the deflated data.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(iccp->data.data())), "DisplayP3");
        const Chunk* gama = find(chunks, "gAMA");
        ASSERT_NE(gama, nullptr);
        // The sRGB curve estimates near 2.2: gAMA near 1 / 2.2 (stored x 100000).
        EXPECT_NEAR(bigEndian(gama->data.data()) / 100000.0, 1 / 2.2, 0.01);
    }

    TEST(PNGEncoder, AdaptsChromaticitiesToD65)
    {
        // This gamut's white is D65 already, so it must come back exactly, without rounding from a
        // needless adaptation.
        const Colorimetry::Gamut d65Gamut = Colorimetry::Gamut::sRGB;
        const Colorimetry::Gamut kept = PNG::Encoder::Detail::adaptToD65(d65Gamut);
        EXPECT_EQ(kept.red, d65Gamut.red);
        EXPECT_EQ(kept.white, d65Gamut.white);

        Colorimetry::Gamut d50 = Colorimetry::Gamut::sRGB;
        // The sRGB primaries with a D50 white: the adaptation has to bring the white to D65 and
        // carry the primaries along.
        d50.white = {0.3457, 0.3585};
        const Colorimetry::Gamut adapted = PNG::Encoder::Detail::adaptToD65(d50);
        EXPECT_NEAR(adapted.white.x(), 0.31271, 1e-4);
        EXPECT_NEAR(adapted.white.y(), 0.32902, 1e-4);
        EXPECT_GT(std::abs(adapted.red.x() - d50.red.x()), 1e-3) << "primaries move with the white";
        // x + y above 1 would mean a negative z, which is no real colour.
        EXPECT_LE(adapted.red.x() + adapted.red.y(), 1.0);
    }

    TEST(PNGEncoder, WritesBackgroundAndOneCompressedComment)
    {
        const auto rgb16 = gradient<std::uint16_t, 3>(Channel::Format::RGB, 4, 4, 65535);
        PNG::Encoder::EncoderOptions options;
        options.colorimetry.enable = false;
        options.metadata.hasBackground = true;
        // Out-of-range values are clamped: 1.5 gives 0xFFFF and -1 gives 0. 0.5 * 65535 is
        // 32767.5, which rounds up to 0x8000. The fourth value is not written, as bKGD holds three
        // 16-bit samples for a truecolour image.
        options.metadata.background = {1.5, 0.5, -1, 1};
        options.metadata.text = "abc";
        const auto chunks = pngChunks(encode(rgb16, options));
        const Chunk* background = find(chunks, "bKGD");
        ASSERT_NE(background, nullptr);
        EXPECT_EQ(background->data, (Bytes{0xFF, 0xFF, 0x80, 0x00, 0x00, 0x00}));
        EXPECT_EQ(countOf(chunks, std::string("zTXt")), 1u);
        const Chunk* comment = find(chunks, "zTXt");
        ASSERT_NE(comment, nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(comment->data.data())), "Comment");
        Bytes inflated(16);
        uLongf size = inflated.size();
        // The deflated text starts at byte 9, after the 7 letters of "Comment", the zero that ends
        // them and the compression method.
        ASSERT_EQ(uncompress(inflated.data(), &size, comment->data.data() + 9, comment->data.size() - 9), Z_OK);
        EXPECT_EQ(std::string(inflated.begin(), inflated.begin() + static_cast<std::ptrdiff_t>(size)), "abc");

        // Resetting the metadata leaves conversion off; without text no comment chunk may appear.
        options.metadata = {};
        EXPECT_EQ(countOf(pngChunks(encode(rgb16, options)), std::string("zTXt")), 0u);
    }

    TEST(PNGEncoder, StoresWhatPNGHoldsAndRoundTrips)
    {
        PNG::Encoder::EncoderOptions options;
        options.colorimetry.enable = false;

        const auto floats = gradient<float, 4>(Channel::Format::RGBA, 5, 3, 1);
        auto header = pngChunks(encode(floats, options)).at(0).data;
        // Byte 8 of IHDR is the bit depth and byte 9 the colour type.
        EXPECT_EQ(header[8], 16) << "Float gives 16 bits";
        EXPECT_EQ(header[9], 6) << "truecolour with alpha";

        // PNG has no colour type for alpha alone, so the one channel is stored as grey, type 0.
        const auto alpha = gradient<std::uint8_t, 1>(Channel::Format::A, 5, 3, 255);
        header = pngChunks(encode(alpha, options)).at(0).data;
        EXPECT_EQ(header[9], 0) << "A gives grey";

        // 17 x 9 is one more than a multiple of 8 each way, so the interlace passes end in partial
        // blocks.
        for (const auto& image : {gradient<std::uint8_t, 4>(Channel::Format::RGBA, 17, 9, 255),
                                  gradient<std::uint16_t, 2>(Channel::Format::YA, 17, 9, 65535)})
        {
            const Bytes plain = encode(image, options);
            EXPECT_TRUE(Container::isIdentical(decode(plain), image));
            auto interlaced = options;
            interlaced.interlace = 1;
            const Bytes adam7 = encode(image, interlaced);
            // Makes sure the file is really interlaced; a plain one would pass the comparison
            // after it as well.
            EXPECT_EQ(pngChunks(adam7).at(0).data[12], 1);
            EXPECT_TRUE(Container::isIdentical(decode(adam7), image)) << "Adam7 equals its plain twin";
        }
    }

    TEST(PNGEncoder, CompressionSettingsFollowTheTables)
    {
        struct Case
        {
            std::int32_t value;
            int level;
        };
        // 0 and 1 both mean stored data. 10 is zlib's 9, 11 to 13 are the named settings 1, -1 and
        // 9, and values outside the table, such as 14 and -3, fall back to -1, zlib's own default.
        for (const Case c : {Case{0, 0}, Case{1, 0}, Case{10, 9}, Case{11, 1}, Case{12, -1}, Case{13, 9}, Case{14, -1},
                             Case{-3, -1}})
            EXPECT_EQ(PNG::Encoder::ZlibLevel(c.value), c.level) << c.value;
        // 4 is zlib's highest strategy; the value after it falls back to 0, the default one.
        EXPECT_EQ(PNG::Encoder::ZlibStrategy(4), 4);
        EXPECT_EQ(PNG::Encoder::ZlibStrategy(5), 0);

        // Level 14 writes what the default writes.
        const auto image = gradient<std::uint8_t, 3>(Channel::Format::RGB, 32, 32, 255);
        PNG::Encoder::EncoderOptions options;
        options.colorimetry.enable = false;
        const Bytes byDefault = encode(image, options);
        options.compressionLevel = 14;
        EXPECT_EQ(encode(image, options), byDefault);
        options.compressionLevel = static_cast<std::int32_t>(PNG::Encoder::CompressionLevel::None);
        // Level None stores the bytes without compressing them, so the file must grow.
        EXPECT_GT(encode(image, options).size(), byDefault.size());
    }

    TEST(PNGEncoder, FailuresOfTheStreamAndOfTheFormat)
    {
        const auto image = gradient<std::uint8_t, 3>(Channel::Format::RGB, 64, 64, 255);
        PNG::Encoder::EncoderOptions options;
        // With no room the very first bytes fail. 40 bytes take in the signature and IHDR, 33
        // together, so the failure comes in a later chunk. Both must surface as the same libpng
        // error.
        for (const std::size_t capacity : {0u, 40u})
        {
            RefusingStreambuf stream(capacity);
            try
            {
                PNG::Encoder::Detail::ProcessImage(image, options, stream);
                // Records the failure without throwing, so the handler below does not take it for
                // the expected error.
                ADD_FAILURE() << "a refusing stream was accepted";
            }
            catch (const std::exception& error)
            {
                EXPECT_NE(std::string(error.what()).find("An error was intercepted with libpng.\n"), std::string::npos);
            }
        }
    }

    TEST(PNGEncoder, PeersAcceptOurFiles)
    {
        if (!haveTool("pngcheck"))
            GTEST_SKIP() << "pngcheck is not installed";
        TemporaryFolder folder;
        // Profile, comment, background and interlacing all go into one file, so pngcheck judges
        // them together.
        auto options = withTarget(Colorimetry::Profile::sRGB(), Colorimetry::Profile::DisplayP3());
        options.metadata.text = "made by a test";
        options.metadata.hasBackground = true;
        options.interlace = 1;
        const auto path = folder.write("p3.png", encode(gradient<std::uint8_t, 4>(Channel::Format::RGBA, 33, 17, 255), options));
        // The -v option lists the chunks, which the search for iCCP below needs.
        const auto [status, output] = run("pngcheck -v " + path.string());
        EXPECT_EQ(status, 0) << output;
        EXPECT_NE(output.find("iCCP"), std::string::npos) << output;

        // Lossless: ImageMagick reads our pixels, plain and Adam7, exactly.
        const auto image = gradient<std::uint8_t, 4>(Channel::Format::RGBA, 33, 17, 255);
        PNG::Encoder::EncoderOptions plain;
        // Without this the samples might be converted, and the comparison with the reference would
        // no longer be exact.
        plain.colorimetry.enable = false;
        const auto reference = folder.write("reference.pam", pam(image));
        const auto ours = folder.write("ours.png", encode(image, plain));
        plain.interlace = 1;
        const auto interlaced = folder.write("adam7.png", encode(image, plain));
        for (const auto& file : {ours, interlaced})
            if (const std::string count = differingPixels(file, reference); !count.empty())
            {
                EXPECT_EQ(count, "0") << file;
            }
        if (haveTool("exiftool"))
        {
            const auto [exifStatus, exifOutput] = run("exiftool -icc_profile:all " + path.string());
            // This is the name inside the profile itself, unlike the plain "DisplayP3" that names
            // the iCCP chunk.
            EXPECT_NE(exifOutput.find("TarvoCore::DisplayP3"), std::string::npos) << exifOutput;
        }
    }
} // namespace
