/*
 * Loads images as a texture would need them and checks that they arrive as opaque RGBA, whatever
 * the file holds. Failures must give an empty optional and a message in the error log. That log is
 * shared by the whole process and written asynchronously, so ErrorLog redirects it and waits
 * before the text is read.
 */
#include "TarvoCore/image/codec/TextureCompatibleImage.hpp"

#include "CodecTestSupport.hpp"

#include "TarvoCore/foundation/Logging.hpp"
#include "TarvoCore/image/processing/ChannelTypeTransform.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
    using namespace CodecTest;
    using Foundation::Colorimetry::Profile;
    namespace Utility = TarvoCore::Graphics::Utility;

    /// What the error log receives while it lives.
    class ErrorLog
    {
    public:
        // Waits until the redirection has taken effect, so messages logged after this go to
        // m_stream.
        ErrorLog() { Foundation::Debug::Error.redirect(&m_stream).wait(); }
        // m_stream is destroyed right after this body. Without the wait the log could still write
        // to it.
        ~ErrorLog() { Foundation::Debug::Error.redirect(nullptr).wait(); }
        std::string text()
        {
            // The barrier lets messages already queued arrive before the text is copied. Nothing
            // clears the text, so it grows over the test.
            Foundation::Debug::Error.barrier().wait();
            return m_stream.str();
        }

    private:
        std::ostringstream m_stream;
    };

    std::optional<Container::StorageVariant> decode(const Bytes& bytes)
    {
        return Utility::decodeTextureCompatibleImage(Profile::ExtendedSRGB(), std::as_bytes(std::span(bytes)));
    }

    std::vector<unsigned> asUInt8(Container::StorageVariant image)
    {
        image = Foundation::Image::Processing::Detail::ChannelTypeTransform(std::move(image), Channel::Type::UInt8);
        return values<std::uint8_t, 4>(image);
    }

    TEST(TextureCompatibleImage, RGBAFilesLoadOpaque)
    {
        const auto image = decode(concat({tgaHeader(2, 2, 1, 32), {10, 20, 30, 0, 40, 50, 60, 128}}));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->format(), Channel::Format::RGBA);
        // The file stores blue first, so 10, 20, 30 reads as 30, 20, 10. The alphas 0 and 128 both
        // become 255 and the colours are not scaled by them.
        EXPECT_EQ(asUInt8(*image), (std::vector<unsigned>{30, 20, 10, 255, 60, 50, 40, 255}));
    }

    TEST(TextureCompatibleImage, GreyAndRGBWidenToRGBA)
    {
        for (const Bytes& file : {concat({tgaHeader(3, 1, 1, 8), {200}}), concat({tgaHeader(2, 1, 1, 24), {200, 200, 200}})})
        {
            const auto image = decode(file);
            ASSERT_TRUE(image);
            EXPECT_EQ(image->format(), Channel::Format::RGBA);
            const auto pixel = asUInt8(*image);
            // The colour conversion may move 200 by one step, but the three channels must stay
            // equal.
            EXPECT_NEAR(pixel[0], 200, 1);
            EXPECT_EQ(pixel[0], pixel[1]);
            EXPECT_EQ(pixel[1], pixel[2]);
            EXPECT_EQ(pixel[3], 255u);
        }
    }

    TEST(TextureCompatibleImage, BadBytesAndMissingFilesLogOnceAndGiveNothing)
    {
        ErrorLog log;
        EXPECT_FALSE(decode({1, 2, 3, 4, 5}));
        const std::string unknown = log.text();
        EXPECT_NE(unknown.find("error: Unknown image format."), std::string::npos) << unknown;
        EXPECT_EQ(std::count(unknown.begin(), unknown.end(), '\n'), 2) << unknown;  // text and function lines

        EXPECT_FALSE(Utility::loadTextureCompatibleImage(
            Profile::ExtendedSRGB(), Foundation::Locator::URIFromFileSystemPath("/nonexistent/tarvo/none.tga")));
        // The log still holds the first failure, so a longer text shows that the second one was
        // logged too.
        EXPECT_GT(log.text().size(), unknown.size());
    }
} // namespace
