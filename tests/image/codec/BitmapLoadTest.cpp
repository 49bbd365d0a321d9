/*
 * Feeds Bitmap::Load byte arrays built in memory, files from a temporary folder and installed PNG
 * icons, and checks the pixels, the error text or the stream position that come back. Hand-made
 * inputs are put together with tgaHeader and concat, and values reads the decoded channels back
 * for comparison. Tests that pass nativeOptions, or call load without options, get pixels with
 * colour conversion off; the others set a target profile. Inputs made by the PNG, JPEG and WebP
 * encoders close the loop between writers and readers.
 */
#include "TarvoCore/image/codec/BitmapLoad.hpp"

#include "CodecTestSupport.hpp"
#include "TarvoCore/image/codec/JPEGEncoder.hpp"
#include "TarvoCore/image/codec/PNGEncoder.hpp"
#include "TarvoCore/image/codec/WebPEncoder.hpp"
#include "../processing/ProcessingTestSupport.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <stdlib.h>

namespace
{
    using namespace CodecTest;

    // Tells a refusal by the recogniser from an error raised later by one format's reader. The
    // searched text stops right after the Function label, so the function name that follows may
    // change freely.
    bool isUnknownFormat(const std::string& text)
    {
        return text.find("error: Unknown image format.\n\tFunction: ") != std::string::npos;
    }

    TEST(BitmapLoad, UnrecognisedBytesKeepTheStreamPosition)
    {
        const Bytes header = tgaHeader(2, 1, 1, 24);
        // Each input misses recognition in its own way: no bytes, a lone zero, two of the three
        // bytes that open a JPEG, a TGA header cut from 18 bytes to 17, a RIFF container whose
        // form type is WAVE, and 18 bytes, as long as a TGA header, that differ from a JPEG in the
        // third byte.
        const Bytes cases[] = {
            {},
            {0x00},
            {0xFF, 0xD8},
            Bytes(header.begin(), header.begin() + 17),
            {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '},
            {0xFF, 0xD8, 0xFE, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        };
        for (const Bytes& bytes : cases)
        {
            // Three bytes in front make the start position 3, so a loader that rewinds to 0
            // instead of to where it began fails the last check.
            const Bytes padded = concat({{1, 2, 3}, bytes});
            const auto stream = Foundation::Stream::MakeContainerInStreambuf(std::span<const std::uint8_t>(padded));
            stream->pubseekpos(3, std::ios_base::in);
            const auto result = Bitmap::Load(*stream, nativeOptions());
            ASSERT_FALSE(result) << bytes.size();
            EXPECT_TRUE(isUnknownFormat(result.error())) << result.error();
            EXPECT_EQ(stream->pubseekoff(0, std::ios_base::cur, std::ios_base::in), 3);
        }
    }

    TEST(BitmapLoad, RecognisesEachFormatByItsLeadingBytes)
    {
        using Format = Bitmap::Detail::ImageFormat;
        struct Case
        {
            Bytes bytes;
            Format format;
        };
        // The WebP row carries 0xFF in all four RIFF size bytes and is still recognised, so the
        // size takes no part in the decision; the WAVE row shows that the form type does.
        const Case cases[] = {
            {{0xFF, 0xD8, 0xFF, 0xE0}, Format::JPEG},
            {{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, Format::PNG},
            {tgaHeader(10, 1, 1, 32), Format::TGA},
            {{'R', 'I', 'F', 'F', 0xFF, 0xFF, 0xFF, 0xFF, 'W', 'E', 'B', 'P'}, Format::WebP},
            {{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, Format::Unknown},
        };
        for (const Case& c : cases)
        {
            const auto stream = Foundation::Stream::MakeContainerInStreambuf(std::span<const std::uint8_t>(c.bytes));
            EXPECT_EQ(Bitmap::Detail::recogniseFormat(*stream), c.format);
        }
        // Formats whose readers are not built in give an error naming them.
        const auto png = load(cases[1].bytes);
        // The input is the bare 8-byte signature from the second row of the table, so there is no
        // image to decode. Keep the index in step if rows are moved.
        ASSERT_FALSE(png);
        EXPECT_NE(png.error().find("PNG"), std::string::npos) << png.error();
    }

    TEST(BitmapLoad, DecodesFromTheMiddleOfABuffer)
    {
        // Four bytes lie before the image and two after it. Decoding starts at 4 and takes 18
        // header bytes and 2 grey pixels, so the stream must end at 4 + 18 + 2 = 24 with the
        // trailing bytes unread.
        const Bytes file = concat({{9, 9, 9, 9}, tgaHeader(3, 2, 1, 8), {10, 20}, {9, 9}});
        const auto stream = Foundation::Stream::MakeContainerInStreambuf(std::span<const std::uint8_t>(file));
        stream->pubseekpos(4, std::ios_base::in);
        const auto result = Bitmap::Load(*stream, nativeOptions());
        ASSERT_TRUE(result) << result.error();
        EXPECT_EQ((values<std::uint8_t, 1>(*result)), (std::vector<unsigned>{10, 20}));
        EXPECT_EQ(stream->pubseekoff(0, std::ios_base::cur, std::ios_base::in), 24);
    }

    TEST(BitmapLoad, URIFormOpensFilesAndReportsMissingOnes)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarvo-bitmap-XXXXXX").string();
        // mkdtemp writes the chosen name over the six X characters in place, so it needs a mutable
        // buffer, and the folder path may be taken from pattern only after this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        const std::filesystem::path folder = pattern;
        const auto path = folder / "grey.tga";
        {
            const Bytes file = concat({tgaHeader(3, 1, 1, 8), {77}});
            // The ofstream is a temporary that ends with this statement, which flushes and closes
            // the file before it is loaded below.
            std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                        static_cast<std::streamsize>(file.size()));
        }
        const auto loaded = Bitmap::Load(Foundation::Locator::URIFromFileSystemPath(path.string()), nativeOptions());
        const auto missing =
            Bitmap::Load(Foundation::Locator::URIFromFileSystemPath((folder / "none.tga").string()), nativeOptions());
        // The folder goes before the assertions because a failed ASSERT returns from the test at
        // once and would leave it behind.
        std::filesystem::remove_all(folder);
        ASSERT_TRUE(loaded) << loaded.error();
        EXPECT_EQ((values<std::uint8_t, 1>(*loaded)), std::vector<unsigned>{77});
        ASSERT_FALSE(missing);
        EXPECT_FALSE(missing.error().empty());
    }

    TEST(BitmapLoad, ConvertsIntoTheRequestedTypeFormatAndProfile)
    {
        // TGA stores a 24-bit pixel as blue, green, red, so 0, 0, 255 is pure red. As 16-bit RGBA
        // it becomes 65535, 0, 0, and the alpha that the file lacks is filled in as opaque, 65535.
        const Bytes file = concat({tgaHeader(2, 1, 1, 24), {0, 0, 255}});
        Bitmap::DecoderOptions options;
        options.colorimetry.targetProfile = Foundation::Colorimetry::Profile::ExtendedSRGB();
        options.processing.channelType = Channel::Type::UInt16;
        options.processing.channelFormat = Channel::Format::RGBA;
        const auto result = load(file, options);
        ASSERT_TRUE(result) << result.error();
        EXPECT_EQ((values<std::uint16_t, 4>(*result)), (std::vector<unsigned>{65535, 0, 0, 65535}));
    }
    TEST(BitmapLoad, DecodesPNGJPEGAndWebPFiles)
    {
        namespace FileFormat = Foundation::FileFormat;
        const auto image = ProcessingTest::makeImage<std::uint8_t, 3>(Channel::Format::RGB, {2, 1, 1}, {250, 0, 0, 0, 0, 250});
        // The parameter hides CodecTest::encode, which writes TGA only. The inner block destroys
        // the stream before bytes is returned, so nothing its destructor does can come too late
        // for the result.
        const auto bytesOf = [&](auto encode) {
            Bytes bytes;
            {
                auto stream = Foundation::Stream::MakeContainerOutStreambuf(bytes);
                encode(*stream);
            }
            return bytes;
        };
        const Bytes files[] = {
            bytesOf([&](std::streambuf& out) { FileFormat::PNG::Encoder::Detail::ProcessImage(image, {}, out); }),
            bytesOf([&](std::streambuf& out) {
                FileFormat::JPEG::Encoder::EncoderOptions options;
                // These settings favour fidelity, as JPEG is the one lossy format of the three.
                options.sampling = 0;
                options.quality = 100;
                FileFormat::JPEG::Encoder::Detail::ProcessImage(image, options, out);
            }),
            bytesOf([&](std::streambuf& out) {
                FileFormat::WebP::Encoder::EncoderOptions options;
                options.lossless = true;
                FileFormat::WebP::Encoder::Detail::ProcessImage(image, options, out);
            }),
        };
        for (const Bytes& file : files)
        {
            const auto result = load(file);
            ASSERT_TRUE(result) << result.error();
            EXPECT_EQ(result->format(), Channel::Format::RGB);
            const auto pixels = values<std::uint8_t, 3>(*result);
            ASSERT_EQ(pixels.size(), 6u);
            // The bounds are loose enough for JPEG rounding yet catch swapped channels: the first
            // pixel is 250, 0, 0 and the second 0, 0, 250, so with red and blue exchanged index 0
            // would be near 0.
            EXPECT_GT(pixels[0], 200u);
            EXPECT_LT(pixels[2], 50u);
            EXPECT_GT(pixels[5], 200u);
        }
        // The RIFF size of 4 covers just the form type. The bytes pass as WebP, but no image chunk
        // follows, so the error comes from the WebP reader and not from recognition.
        const auto broken = load({'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'E', 'B', 'P'});
        ASSERT_FALSE(broken);
        EXPECT_NE(broken.error().find("Failed to get feature flags.\n"), std::string::npos);
    }

    TEST(BitmapLoad, IconsFromDebianPackagesLoad)
    {
        std::vector<std::filesystem::path> icons;
        for (const char* root : {"/usr/share/icons/Adwaita/16x16", "/usr/share/icons/hicolor/16x16", "/usr/share/pixmaps"})
        {
            std::error_code error;
            // The error_code forms keep a missing or unreadable folder from throwing; the loop
            // then ends and the next root is tried. The limit of 40 counts icons over the three
            // roots together, and directory order is unspecified, so which icons are picked can
            // differ between machines.
            for (auto it = std::filesystem::recursive_directory_iterator(root, error);
                 !error && it != std::filesystem::recursive_directory_iterator() && icons.size() < 40; it.increment(error))
                if (it->path().extension() == ".png" && it->is_regular_file())
                    icons.push_back(it->path());
        }
        if (icons.empty())
            GTEST_SKIP() << "no PNG icons are installed";
        for (const auto& icon : icons)
        {
            std::ifstream in(icon, std::ios::binary);
            // Iterators cannot turn into byte values, so these braces choose the range constructor
            // and read the whole file.
            const Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            Bitmap::DecoderOptions options;
            options.colorimetry.targetProfile = Foundation::Colorimetry::Profile::ExtendedSRGB();
            options.ignoreAlpha = true;
            const auto result = load(bytes, options);
            ASSERT_TRUE(result) << icon << ": " << result.error();
            EXPECT_TRUE(result->isValid()) << icon;
        }
    }
} // namespace
