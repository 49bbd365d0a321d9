#include "TarvoCore/image/codec/BitmapLoad.hpp"

#include "CodecTestSupport.hpp"
#include "../processing/ProcessingTestSupport.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <stdlib.h>

namespace
{
    using namespace CodecTest;

    bool isUnknownFormat(const std::string& text)
    {
        return text.find("error: Unknown image format.\n\tFunction: ") != std::string::npos;
    }

    TEST(BitmapLoad, UnrecognisedBytesKeepTheStreamPosition)
    {
        const Bytes header = tgaHeader(2, 1, 1, 24);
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
        ASSERT_FALSE(png);
        EXPECT_NE(png.error().find("PNG"), std::string::npos) << png.error();
    }

    TEST(BitmapLoad, DecodesFromTheMiddleOfABuffer)
    {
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
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        const std::filesystem::path folder = pattern;
        const auto path = folder / "grey.tga";
        {
            const Bytes file = concat({tgaHeader(3, 1, 1, 8), {77}});
            std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                        static_cast<std::streamsize>(file.size()));
        }
        const auto loaded = Bitmap::Load(Foundation::Locator::URIFromFileSystemPath(path.string()), nativeOptions());
        const auto missing =
            Bitmap::Load(Foundation::Locator::URIFromFileSystemPath((folder / "none.tga").string()), nativeOptions());
        std::filesystem::remove_all(folder);
        ASSERT_TRUE(loaded) << loaded.error();
        EXPECT_EQ((values<std::uint8_t, 1>(*loaded)), std::vector<unsigned>{77});
        ASSERT_FALSE(missing);
        EXPECT_FALSE(missing.error().empty());
    }

    TEST(BitmapLoad, ConvertsIntoTheRequestedTypeFormatAndProfile)
    {
        const Bytes file = concat({tgaHeader(2, 1, 1, 24), {0, 0, 255}});
        Bitmap::DecoderOptions options;
        options.colorimetry.targetProfile = Foundation::Colorimetry::Profile::ExtendedSRGB();
        options.processing.channelType = Channel::Type::UInt16;
        options.processing.channelFormat = Channel::Format::RGBA;
        const auto result = load(file, options);
        ASSERT_TRUE(result) << result.error();
        EXPECT_EQ((values<std::uint16_t, 4>(*result)), (std::vector<unsigned>{65535, 0, 0, 65535}));
    }
} // namespace
