/*
 * Encodes small gradients to WebP and checks the result in three ways: by listing the chunks of
 * the file, by decoding it with the project's own decoder, and by giving it to the webp command
 * line tools. Encoding goes through a helper that collects the stream's output as bytes. Tests of
 * pixel values turn colour conversion off and use lossless coding, since otherwise the values
 * could change on the way.
 */
#include "TarvoCore/image/codec/WebPEncoder.hpp"

#include "ImageFileTestSupport.hpp"
#include "TarvoCore/image/codec/WebPDecoder.hpp"

#include <gtest/gtest.h>

namespace
{
    using namespace ImageFileTest;
    namespace WebP = Foundation::FileFormat::WebP;
    namespace Colorimetry = Foundation::Colorimetry;

    Bytes encode(const Container::StorageVariant& image, const WebP::Encoder::EncoderOptions& options)
    {
        return written([&](std::streambuf& stream) { WebP::Encoder::Detail::ProcessImage(image, options, stream); });
    }

    // Returns the message of the exception, or "no error" when the encoder accepts the image.
    std::string encodeError(const Container::StorageVariant& image, const WebP::Encoder::EncoderOptions& options)
    {
        try
        {
            (void)encode(image, options);
        }
        catch (const std::exception& error)
        {
            return error.what();
        }
        return "no error";
    }

    // Gives the first chunk of that type, or null. The pointer leads into the caller's vector and
    // dies when that vector is assigned again or destroyed.
    const Chunk* find(const std::vector<Chunk>& chunks, const std::string& type)
    {
        for (const Chunk& chunk : chunks)
            if (chunk.type == type)
                return &chunk;
        return nullptr;
    }

    TEST(WebPEncoder, WritesProfileAndTextChunks)
    {
        const auto image = gradient<std::uint8_t, 3>(Channel::Format::RGB, 16, 8, 255);
        WebP::Encoder::EncoderOptions options;
        options.colorimetry.sourceProfile = Colorimetry::Profile::sRGB();
        options.colorimetry.targetProfile = Colorimetry::Profile::sRGB();
        options.metadata.text = "abc";
        auto chunks = webpChunks(encode(image, options));
        EXPECT_EQ(find(chunks, "ICCP"), nullptr) << "an sRGB target writes no profile";
        const Chunk* text = find(chunks, "TEXT");
        ASSERT_NE(text, nullptr);
        // The text is stored with a closing zero, so three characters make four bytes.
        EXPECT_EQ(text->data, (Bytes{'a', 'b', 'c', 0}));

        options.colorimetry.targetProfile = Colorimetry::Profile::DisplayP3();
        options.metadata.text.clear();
        // This assignment ends the life of the chunk that text points to, so the test looks its
        // chunks up afresh from here on.
        chunks = webpChunks(encode(image, options));
        const Chunk* icc = find(chunks, "ICCP");
        ASSERT_NE(icc, nullptr);
        EXPECT_TRUE(Colorimetry::loadProfile(icc->data).has_value());
        EXPECT_EQ(find(chunks, "TEXT"), nullptr);
        // The target is still Display P3. With colour handling off, the profile must be left out
        // all the same.
        options.colorimetry.enable = false;
        // The vector is a temporary that lasts until the end of this statement, which is enough
        // for a comparison with null.
        EXPECT_EQ(find(webpChunks(encode(image, options)), "ICCP"), nullptr);
    }

    TEST(WebPEncoder, LosslessRoundTripsAndLayoutsFollowTheTable)
    {
        WebP::Encoder::EncoderOptions options;
        options.colorimetry.enable = false;
        options.lossless = true;
        options.quality = 101; // no effect on lossless coding
        const auto rgba = gradient<std::uint8_t, 4>(Channel::Format::RGBA, 19, 7, 255);
        WebP::Decoder::DecoderOptions native;
        native.colorimetry.enable = false;
        const auto decodeFile = [&](const Bytes& file) {
            return readFrom(file, [&](std::streambuf& stream) { return WebP::Decoder::Detail::ProcessImage(stream, native); });
        };
        // Lossless coding with colour handling off must return every pixel, alpha included,
        // without change.
        EXPECT_TRUE(Container::isIdentical(decodeFile(encode(rgba, options)), rgba));

        // WebP holds 8-bit colour with or without alpha. Sixteen-bit grey therefore comes back as
        // 8-bit RGB, and an image of alpha alone as RGBA.
        const auto grey16 = gradient<std::uint16_t, 1>(Channel::Format::Y, 5, 5, 65535);
        const auto decoded = decodeFile(encode(grey16, options));
        EXPECT_EQ(decoded.type(), Channel::Type::UInt8);
        EXPECT_EQ(decoded.format(), Channel::Format::RGB);
        const auto alpha = decodeFile(encode(gradient<std::uint8_t, 1>(Channel::Format::A, 5, 5, 255), options));
        EXPECT_EQ(alpha.format(), Channel::Format::RGBA);
    }

    TEST(WebPEncoder, ReportsWhatTheLibraryAndTheStreamRefuse)
    {
        const auto image = gradient<std::uint8_t, 3>(Channel::Format::RGB, 16, 16, 255);
        WebP::Encoder::EncoderOptions options;
        // The library takes a quality from 0 to 100, and in lossy mode 101 makes it refuse the
        // settings.
        options.quality = 101;
        EXPECT_NE(encodeError(image, options).find("Failed to encode the image.\n"), std::string::npos);
        // A valid quality lets the encoding itself succeed, so the error that follows comes from
        // the stream.
        options.quality = 85;
        RefusingStreambuf stream(20);
        try
        {
            WebP::Encoder::Detail::ProcessImage(image, options, stream);
            ADD_FAILURE() << "a short write was accepted";
        }
        catch (const std::exception& error)
        {
            EXPECT_NE(std::string(error.what()).find("Stream I/O error.\n"), std::string::npos);
        }
        // Values are clamped to 0..1 and scaled to bytes: 1.0 gives 0xFF, 0.5 gives 127.5 and
        // rounds up to 0x80, -1.0 gives 0x00, and 2.0 gives 0xFF. Green and blue take the two low
        // bytes, which is why the number ends in 8000.
        EXPECT_EQ(WebP::Encoder::Detail::PackBackground({1.0, 0.5, -1.0, 2.0}), 0xFFFF8000u);
    }

    TEST(WebPEncoder, PeersAcceptOurFiles)
    {
        // Both tools are needed for the first half of the test, so it is skipped if either is
        // absent.
        if (!haveTool("dwebp") || !haveTool("webpinfo"))
            GTEST_SKIP() << "the webp tools are not installed";
        TemporaryFolder folder;
        WebP::Encoder::EncoderOptions options;
        options.colorimetry.sourceProfile = Colorimetry::Profile::sRGB();
        options.colorimetry.targetProfile = Colorimetry::Profile::DisplayP3();
        options.metadata.text = "made by a test";
        const auto path = folder.write("p3.webp", encode(gradient<std::uint8_t, 4>(Channel::Format::RGBA, 24, 16, 255), options));
        auto [status, output] = run("webpinfo " + path.string());
        EXPECT_EQ(status, 0) << output;
        EXPECT_NE(output.find("ICCP"), std::string::npos) << output;
        // dwebp has to decode the whole picture to succeed, while webpinfo looks at the structure
        // of the file. The decoded output is thrown away.
        std::tie(status, output) = run("dwebp " + path.string() + " -o /dev/null");
        EXPECT_EQ(status, 0) << output;
        // This tool is optional. When present, it must find the profile's name in the embedded ICC
        // data, which shows that others can read the profile.
        if (haveTool("exiftool"))
        {
            std::tie(status, output) = run("exiftool -icc_profile:all " + path.string());
            EXPECT_NE(output.find("TarvoCore::DisplayP3"), std::string::npos) << output;
        }

        const auto image = gradient<std::uint8_t, 4>(Channel::Format::RGBA, 24, 16, 255);
        WebP::Encoder::EncoderOptions lossless;
        lossless.colorimetry.enable = false;
        lossless.lossless = true;
        const auto ours = folder.write("ours.webp", encode(image, lossless));
        // Compares the lossless file with the same pixels written as PAM. An empty count leaves
        // the comparison out; otherwise the number of differing pixels must be exactly "0".
        if (const std::string count = differingPixels(ours, folder.write("reference.pam", pam(image))); !count.empty())
        {
            EXPECT_EQ(count, "0");
        }
    }
} // namespace
