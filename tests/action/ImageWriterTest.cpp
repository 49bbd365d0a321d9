/*
 * Writes small painted images through writeImage and reads them back with Bitmap::Load to see what
 * reached the disk. writeImage answers with a string: empty on success, otherwise the reason for
 * the failure. Each test works in its own TemporaryFolder, so the failure test can also list the
 * folder and prove that nothing was left behind.
 */
#include "TarvoCore/action/ImageWriter.hpp"

#include "ActionTestSupport.hpp"
#include "StubCanvas.hpp"
#include "TarvoCore/action/OutputFile.hpp"
#include "TarvoCore/image/codec/BitmapLoad.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace TarvoCore;
using namespace TarvoCore::Action;
namespace Bitmap = Foundation::FileFormat::Bitmap;
namespace Colorimetry = Foundation::Colorimetry;
using Foundation::Locator::URIFromFileSystemPath;
namespace fs = std::filesystem;

// The square covers pixel (1, 1) and leaves (0, 0) clear in a 4 by 4 image, which the pixel checks
// below depend on.
[[nodiscard]] Foundation::Image::Container::StorageVariant redSquare() {
    return TarvoTest::paint({.rect = {1, 1, 3, 3}}, 4, 4, {0, 0}, 1.0);
}

TEST(ImageWriter, WritesEachFormatThroughItsCodec) {
    TarvoTest::TemporaryFolder folder;
    struct Case {
        std::string file;
        Data::BuildFormatVariant format;
        // The channel format expected after loading. JPEG gives RGB because it has no alpha, and
        // the grey PNG gives Y because its options ask for it.
        Foundation::Image::Channel::Format stored;
    };
    Data::BuildFormatPNG grey;
    grey.colorFormat = Enum::ColorFormat::Y;
    grey.compression = Enum::BuildFormatPNGCompression::Best;
    Data::BuildFormatTGA tga;
    tga.compression = Enum::BuildFormatTGACompression::None;
    Data::BuildFormatWebP webp;
    webp.lossless = true;
    const Case cases[] = {
        {"a.png", Data::BuildFormatPNG{}, Foundation::Image::Channel::Format::RGBA},
        {"grey.png", grey, Foundation::Image::Channel::Format::Y},
        {"a.jpg", Data::BuildFormatJPEG{}, Foundation::Image::Channel::Format::RGB},
        {"a.tga", tga, Foundation::Image::Channel::Format::RGBA},
        {"a.webp", webp, Foundation::Image::Channel::Format::RGBA},
    };
    for (const Case& c : cases) {
        // The test never creates the folder "deep", so writeImage has to.
        const auto uri = URIFromFileSystemPath(folder / ("deep/" + c.file));
        EXPECT_EQ(writeImage(redSquare(), Colorimetry::Profile::sRGB(), Colorimetry::Profile::sRGB(), c.format, uri), "")
            << c.file;
        const auto image = Bitmap::Load(uri, {});
        // Leaves the test on a failed load, so the code after the loop can dereference its result
        // for a.png.
        ASSERT_TRUE(image) << c.file << ": " << image.error();
        EXPECT_EQ(image->size()[0], 4) << c.file;
        EXPECT_EQ(image->format(), c.stored) << c.file;
    }
    const auto png = Bitmap::Load(URIFromFileSystemPath(folder / "deep/a.png"), {});
    // std::get throws unless the default PNG options stored 8-bit channels with four components.
    const auto& rgba = std::get<Foundation::Image::Container::Storage<std::uint8_t, 4>>(png->base());
    // Red is full inside the square, and alpha is zero outside it.
    EXPECT_EQ(rgba.data[rgba.indexOf(1, 1)][0], 255);
    EXPECT_EQ(rgba.data[rgba.indexOf(0, 0)][3], 0);
}

TEST(ImageWriter, FailuresAreReasonsAndLeaveNoFile) {
    TarvoTest::TemporaryFolder folder;
    // A plain file now holds the name that the next path needs as a folder.
    folder.write("file", "x");
    // A folder that cannot be made.
    const std::string blocked = writeImage(redSquare(), Colorimetry::Profile::sRGB(), {}, Data::BuildFormatPNG{},
                                           URIFromFileSystemPath(folder / "file/a.png"));
    EXPECT_TRUE(blocked.starts_with("Could not create the folder \"")) << blocked;
    // An image the codec refuses, over an old file of that name.
    folder.write("old.png", "old");
    const std::string refused = writeImage(Foundation::Image::Container::StorageVariant{}, {}, {},
                                           Data::BuildFormatPNG{}, URIFromFileSystemPath(folder / "old.png"));
    // The reason must be a single line.
    EXPECT_FALSE(refused.empty());
    EXPECT_EQ(refused.find('\n'), std::string::npos) << refused;
    // The refused write must leave the earlier contents in place, so the target can't be truncated
    // before encoding has succeeded.
    EXPECT_EQ(TarvoTest::readFile(folder / "old.png"), "old");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no defined order, so the names are sorted before comparing. An exact
    // match also rules out a leftover temporary file.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"file", "old.png"}));
}

} // namespace
