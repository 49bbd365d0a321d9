/*
 * Compares the text that ImageInfo produces with exact expected strings. Images are made by
 * MakeStorage or default-constructed, and the text is checked as a whole, line by line for
 * indentation, or by its middle and end. The layout is therefore part of the contract: fourteen
 * lines in a fixed order, with aligned values and a newline after the last one. The final test
 * covers a variant that holds no value.
 */
#include "TarvoCore/image/ImageInfo.hpp"

#include "TarvoCore/image/Storage.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace
{
    namespace Container = TarvoCore::Foundation::Image::Container;
    namespace Channel = TarvoCore::Foundation::Image::Channel;
    namespace Utility = TarvoCore::Foundation::Image::Utility;

    // Builds the expected pointer text through an integer, because the output of %p differs
    // between C libraries. The digits are lower case without padding, and a zero address gives
    // "0x0". A 64-bit address needs at most 19 characters with its terminator, so the buffer is
    // large enough.
    std::string hexAddress(const void* pointer)
    {
        char text[32];
        std::snprintf(text, sizeof(text), "0x%llx",
                      static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(pointer)));
        return text;
    }

    TEST(ImageInfoTest, FourteenLinesOfAnRGBAImage)
    {
        // Four one-byte channels make 4 bytes per element, so a row of 4 takes 16 bytes and the 2
        // rows take 32. With a depth of 1, plane and volume figures agree.
        const auto image = Container::MakeStorage(Channel::Type::UInt8, Channel::Format::RGBA,
                                                  Channel::Encoding::Normalised, {4, 2, 1});
        const std::string expected = "Valid:    true\n"
                                     "Type:     Type::UInt8\n"
                                     "Format:   Format::RGBA\n"
                                     "Encoding: Encoding::Normalised\n"
                                     "Size:     4 2 1\n"
                                     "Pointer:  " +
                                     hexAddress(image.pointer()) +
                                     "\n"
                                     "Count Per Element: 4\n"
                                     "Count Per Row:     4\n"
                                     "Count Per Plane:   8\n"
                                     "Count Per Volume:  8\n"
                                     "Bytes Per Element: 4\n"
                                     "Bytes Per Row:     16\n"
                                     "Bytes Per Plane:   32\n"
                                     "Bytes Per Volume:  32\n";
        EXPECT_EQ(Utility::ImageInfo(image, 0), expected);
        // Leaving out the indent must equal passing 0.
        EXPECT_EQ(Utility::ImageInfo(image), expected);
    }

    TEST(ImageInfoTest, IndentPrefixesEveryLine)
    {
        const auto image = Container::MakeStorage(Channel::Type::UInt8, Channel::Format::RGBA,
                                                  Channel::Encoding::Normalised, {4, 2, 1});
        const std::string text = Utility::ImageInfo(image, 2);
        std::size_t lines = 0;
        for (std::size_t start = 0; start < text.size();)
        {
            const std::size_t end = text.find('\n', start);
            // This has to stop the test: npos + 1 wraps to 0, so a last line without a newline
            // would restart the loop for ever.
            ASSERT_NE(end, std::string::npos);
            EXPECT_EQ(text.compare(start, 2, "\t\t"), 0) << text.substr(start, end - start);
            // Together with the comparison above, this demands exactly two tabs, not at least two.
            EXPECT_NE(text[start + 2], '\t');
            start = end + 1;
            ++lines;
        }
        EXPECT_EQ(lines, 14u);
        // The last line is 24 characters long: two tabs, 21 visible characters and spaces, and the
        // newline.
        EXPECT_EQ(text.substr(text.size() - 24), "\t\tBytes Per Volume:  32\n");
    }

    TEST(ImageInfoTest, DefaultVariant)
    {
        // A default variant holds its first alternative, Int8 with one channel. That is why count
        // and bytes per element are 1 although the image is invalid and its size is zero.
        const Container::StorageVariant image;
        EXPECT_EQ(Utility::ImageInfo(image, 0), "Valid:    false\n"
                                                "Type:     Type::Int8\n"
                                                "Format:   Format::Unspecified\n"
                                                "Encoding: Encoding::Unspecified\n"
                                                "Size:     0 0 0\n"
                                                "Pointer:  0x0\n"
                                                "Count Per Element: 1\n"
                                                "Count Per Row:     0\n"
                                                "Count Per Plane:   0\n"
                                                "Count Per Volume:  0\n"
                                                "Bytes Per Element: 1\n"
                                                "Bytes Per Row:     0\n"
                                                "Bytes Per Plane:   0\n"
                                                "Bytes Per Volume:  0\n");
    }

    TEST(ImageInfoTest, TypeFormatAndEncodingTexts)
    {
        struct Case
        {
            Channel::Type type;
            // Format and encoding are kept as plain integers and cast later, so a case can carry a
            // value that has no name, such as encoding 9, which must print "Unknown".
            std::uint32_t format;
            std::uint32_t encoding;
            Container::Size size;
            const char* lines; // lines 2 to 5
            const char* tail;  // lines 11 to 14
        };
        // Bytes per element are the type size times the channel count of the format. Half with DS
        // gives 2 * 2 = 4 bytes, so a row of 640 takes 2560 and 480 rows take 1228800. The Int64
        // case has depth 2, which makes its volume (96) differ from its plane (48).
        const Case cases[] = {
            {Channel::Type::LDouble, 7, 1, {1, 1, 1},
             "Type:     Type::LDouble\nFormat:   Format::RGBA\nEncoding: Encoding::Literal\nSize:     1 1 1\n",
             "Bytes Per Element: 64\nBytes Per Row:     64\nBytes Per Plane:   64\nBytes Per Volume:  64\n"},
            {Channel::Type::Float, 7, 9, {4, 2, 1},
             "Type:     Type::Float\nFormat:   Format::RGBA\nEncoding: Unknown\nSize:     4 2 1\n",
             "Bytes Per Element: 16\nBytes Per Row:     64\nBytes Per Plane:   128\nBytes Per Volume:  128\n"},
            {Channel::Type::Half, 9, 4, {640, 480, 1},
             "Type:     Type::Half\nFormat:   Format::DS\nEncoding: Encoding::Compressed\nSize:     640 480 1\n",
             "Bytes Per Element: 4\nBytes Per Row:     2560\nBytes Per Plane:   1228800\nBytes Per Volume:  1228800\n"},
            {Channel::Type::Int64, 10, 3, {3, 2, 2},
             "Type:     Type::Int64\nFormat:   Format::S\nEncoding: Encoding::Packed\nSize:     3 2 2\n",
             "Bytes Per Element: 8\nBytes Per Row:     24\nBytes Per Plane:   48\nBytes Per Volume:  96\n"},
        };
        for (const auto& c : cases)
        {
            const auto image = Container::MakeStorage(c.type, static_cast<Channel::Format>(c.format),
                                                      static_cast<Channel::Encoding>(c.encoding), c.size);
            const std::string text = Utility::ImageInfo(image);
            EXPECT_EQ(text.substr(0, 15), "Valid:    true\n");
            EXPECT_NE(text.find(c.lines), std::string::npos) << text;
            // The tail must match at the very end, so extra text after the last line fails too.
            EXPECT_EQ(text.substr(text.size() - std::string(c.tail).size()), c.tail) << text;
        }
    }

    TEST(ImageInfoTest, VariantWithoutValueThrows)
    {
        struct Throwing
        {
            operator Container::Storage<float, 4>() const { throw std::runtime_error("no storage"); }
        };
        Container::StorageVariant image;
        // Alternative 39 is float with four channels. The conversion throws while emplace is
        // constructing the new value, after the old one has been destroyed, and this leaves the
        // variant valueless for the next check.
        EXPECT_THROW(image.emplace<39>(Throwing{}), std::runtime_error);
        EXPECT_THROW((void)Utility::ImageInfo(image), std::bad_variant_access);
    }
} // namespace
