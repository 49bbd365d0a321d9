/*
 * Checks which files load as images and which give none. Files made in a temporary folder and
 * fixtures go through loadImageFile, while the size rule is also tested alone on a table of
 * numbers. The limits are a side of 16,384 and an area of 64 Mi pixels.
 */
#include "docktile/ImageFile.hpp"

#include "docktile/DockTileTestSupport.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace TarvoDockTile {
namespace {

using TarvoDockTileTest::fixture;
using TarvoDockTileTest::TemporaryFolder;

TEST(ImageFileTest, LoadsAnImageByItsContent)
{
    TemporaryFolder folder;
    // No extension says what it is.
    std::filesystem::copy_file(fixture("red-blue-4x2.png"), folder.path() / "picture.data");
    for (const std::string& path : {fixture("red-blue-4x2.png"), (folder.path() / "picture.data").string()}) {
        const auto image = loadImageFile(path);
        ASSERT_TRUE(image) << path;
        EXPECT_EQ(image->width(), 4);
        EXPECT_EQ(image->height(), 2);
    }
}

TEST(ImageFileTest, GivesNoneForWhatIsNoReadableImage)
{
    TemporaryFolder folder;
    const auto text = folder.write("notes.png", "This is a plain text file, not an image.\n");
    const auto empty = folder.write("empty.png", "");
    // Sixteen bytes: the PNG signature, then the length and type of the first chunk without its
    // data. The count is given because the literal contains zero bytes, where a plain conversion
    // would stop.
    const auto cut = folder.write("cut.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    const auto fifo = folder.path() / "pipe";
    // A plain open for reading waits for a writer that never comes, so a loader doing that would
    // hang here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The path with a zero byte would name the file "a" if it were cut there, and /dev/zero never
    // reaches an end.
    const std::string paths[] = {
        text.string(), empty.string(), cut.string(), fifo.string(), folder.path().string(),
        (folder.path() / "missing.png").string(), "", std::string("a\0b", 3), "/dev/zero",
    };
    for (const std::string& path : paths)
        EXPECT_FALSE(loadImageFile(path)) << path;
}

TEST(ImageFileTest, RefusesImagesOverTheSizeLimitsFromTheirHeader)
{
    EXPECT_TRUE(loadImageFile(fixture("wide-16384x1.png")));
    EXPECT_FALSE(loadImageFile(fixture("wide-16385x1.png")));
    // 8,193 x 8,192 pixels: sides within the limit, more than 64 Mi pixels.
    EXPECT_FALSE(loadImageFile(fixture("many-pixels-8193x8192.png")));
}

[[nodiscard]] bool hasLoader(const char* name)
{
    GSList* formats = gdk_pixbuf_get_formats();
    bool found = false;
    for (GSList* item = formats; item != nullptr && !found; item = item->next) {
        gchar* formatName = gdk_pixbuf_format_get_name(static_cast<GdkPixbufFormat*>(item->data));
        found = g_strcmp0(formatName, name) == 0;
        g_free(formatName);
    }
    // The caller frees only the list; the formats in it belong to the library.
    g_slist_free(formats);
    return found;
}

TEST(ImageFileTest, RefusesAVectorImageThatWouldRasteriseOverTheLimits)
{
    // The loaders depend on the installation. Without this one the huge image would be refused for
    // the wrong reason.
    if (!hasLoader("svg"))
        GTEST_SKIP() << "gdk-pixbuf has no SVG loader here";
    TemporaryFolder folder;
    const auto huge = folder.write("huge.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="100000" height="100000">
<rect width="100000" height="100000" fill="red"/></svg>)");
    const auto small = folder.write("small.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="2">
<rect width="4" height="2" fill="red"/></svg>)");
    // The small file has the same form and loads, so the size is what makes the difference.
    EXPECT_FALSE(loadImageFile(huge.string()));
    const auto image = loadImageFile(small.string());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 4);
    EXPECT_EQ(image->height(), 2);
}

TEST(ImageFileTest, AllowsSizesWithinTheLimits)
{
    struct Case {
        std::int64_t width;
        std::int64_t height;
        bool allowed;
    };
    // 16384 x 4096 and 8192 x 8192 both give 67,108,864 pixels, exactly the limit; 8193 x 8192 is
    // 8,192 pixels over it.
    const Case cases[] = {
        {1, 1, true},          {16384, 4096, true},  {8192, 8192, true},    {16384, 1, true},
        {16385, 1, false},     {1, 16385, false},    {8193, 8192, false},   {16384, 16384, false},
        {0, 10, false},        {10, 0, false},       {-1, -1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(imageSizeAllowed(c.width, c.height), c.allowed) << c.width << " x " << c.height;
}

} // namespace
} // namespace TarvoDockTile
