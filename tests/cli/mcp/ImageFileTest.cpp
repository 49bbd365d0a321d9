/*
 * Checks that readImageFile finds the format and pixel size of a file, hands back its bytes
 * unchanged, and refuses what it cannot take. The last test passes its result on to
 * makeImageVariant and checks that the texture in the variant carries the same bytes and media
 * type.
 */
#include "TarvoCLI/mcp/ImageFile.hpp"

#include "TarvoCore/api/TarvoCoreDataImage.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "TestPaths.hpp"
#include "ToolFailure.hpp"

namespace {

namespace fs = std::filesystem;
using namespace TarvoCLI::MCP;

const fs::path images = fs::path(TARVO_SOURCE_DIR) / "tests/data/cli/mcp/images";

[[nodiscard]] std::string fileBytes(const fs::path& path)
{
    std::ifstream input(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(input), {});
}

TEST(ImageFile, TellsTheFormatByContentAndKeepsTheBytes)
{
    struct Case {
        const char* file;
        std::int64_t mediaType;
        std::int64_t width;
        std::int64_t height;
    };
    // The last file is named .png but must give media type 1, the same as dot-3x2.jpg, so a reader
    // that went by the extension would fail here.
    const Case cases[] = {
        {"logo-png.png", 2, 4, 4},  {"dot-3x2.jpg", 1, 3, 2},    {"box-5x3.tga", 3, 5, 3},
        {"logo-webp.webp", 4, 4, 4}, {"jpeg-named.png", 1, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const ImportedImage image = readImageFile((images / c.file).string());
        EXPECT_EQ(image.mediaType, c.mediaType);
        EXPECT_EQ(image.pixelWidth, c.width);
        EXPECT_EQ(image.pixelHeight, c.height);
        const std::string bytes = fileBytes(images / c.file);
        // The sizes must match before memcmp runs, since it reads bytes.size() bytes from both
        // buffers.
        ASSERT_EQ(image.data.size(), bytes.size());
        EXPECT_EQ(std::memcmp(image.data.data(), bytes.data(), bytes.size()), 0);
    }
}

TEST(ImageFile, RefusesWhatIsNoImage)
{
    const std::string header = (images / "claims-100000x100000.png").string();
    // 100000 × 100000 is 10000000000 pixels, far above the limit of 268435456, which is 16384 ×
    // 16384. The message gives the size in pixels, so the refusal comes after the size is known.
    EXPECT_EQ(TarvoTest::toolFailure([&] { static_cast<void>(readImageFile(header)); }),
              "imageFailed: The image at " + header + " is 100000 × 100000 pixels, more than the 268435456 an image may have");
    // This device gives bytes without end, so the refusal must not depend on reaching the end of
    // the file.
    EXPECT_EQ(TarvoTest::toolFailure([&] { static_cast<void>(readImageFile("/dev/zero")); }),
              "imageFailed: No file can be read at /dev/zero");
    EXPECT_EQ(TarvoTest::toolFailure([&] { static_cast<void>(readImageFile(images.string())); }),
              "imageFailed: No file can be read at " + images.string());
}

TEST(ImageFile, TheVariantHoldsTheBytesAndTheMediaType)
{
    const ImportedImage image = readImageFile((images / "dot-3x2.jpg").string());
    const auto variant = makeImageVariant(image);
    const auto texture = std::dynamic_pointer_cast<TarvoCoreDataImageTexture>(variant->object());
    // The cast gives null if the variant holds another type, and the lines below dereference the
    // result.
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->content()->mediaType(), 1U);
    EXPECT_EQ(texture->content()->data(), image.data);
    EXPECT_NE(variant->key(), nullptr);
}

} // namespace
