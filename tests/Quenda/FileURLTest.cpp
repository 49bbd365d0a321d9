/*
 * Checks the helpers that take file URLs apart: relative paths, names without extension, paths
 * without the leading slash and modification dates. All but the last work on the text of the URL,
 * so most paths here name no real file. Where no answer exists the result is empty and not an
 * error.
 */
#include "Quenda/FileURL.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace FileURL = Quenda::FileURL;
using TarvoCore::Foundation::Locator::URIFromEscapedString;
using TarvoCore::Foundation::Locator::URIFromFileSystemPath;

TEST(FileURL, RelativePath) {
    struct Case {
        char const* url;
        char const* base;
        std::optional<std::string> expected;
    };
    // Seen from /a/b/doc, paths start in the folder /a/b, so /a/c/img.png is one step up:
    // ../c/img.png. Dot segments are resolved first, which turns /a/b/./c/../img.png into
    // /a/b/img.png. If either URL is not a file URL there is no result.
    Case const cases[] = {
        {"file:///a/b/img.png", "file:///a/b/doc", "img.png"},
        {"file:///a/c/img.png", "file:///a/b/doc", "../c/img.png"},
        {"file:///a/b/res/img.png", "file:///a/b/doc", "res/img.png"},
        {"file:///a/b/doc", "file:///a/b/doc", ""},
        {"file:///a/b/c/d.png", "file:///a/b", "d.png"},
        {"file:///x/y.png", "file:///a/b/doc", "../../x/y.png"},
        {"file:///a/b/./c/../img.png", "file:///a/b/doc", "img.png"},
        {"http://host/a/b.png", "file:///a/b/doc", std::nullopt},
        {"file:///a/b.png", "https://host/a/doc", std::nullopt},
    };
    for (auto const& c : cases) {
        auto const url = URIFromEscapedString(c.url);
        auto const base = URIFromEscapedString(c.base);
        EXPECT_EQ(FileURL::relativePath(url, base), c.expected) << c.url;
        auto const relative = FileURL::relativeURL(url, base);
        EXPECT_EQ(relative.has_value(), c.expected.has_value()) << c.url;
        // For a URL equal to its base the path is empty, and only the presence of a relative URL
        // is checked.
        if (relative && !c.expected->empty()) {
            EXPECT_EQ(relative->path(), *c.expected);
        }
    }
    EXPECT_EQ(FileURL::relativePath(URIFromFileSystemPath("/a/c/i.png"), URIFromFileSystemPath("/a/b/doc")),
              "../c/i.png");
}

TEST(FileURL, NameWithoutExtension) {
    struct Case {
        char const* path;
        char const* expected;
    };
    // Every ".gz" goes, also inside another word ("a.gzip.gz").
    Case const cases[] = {
        {"/x/archive.tar.gz", "archive.tar"}, {"/x/a.gz.gz", "a"},  {"/x/a.gzip.gz", "aip"},
        {"/x/name", "name"},                  {"/x/a.b.", "ab"},    {"/x/doc.tarvo", "doc"},
    };
    // In "a.b." the extension is empty, so the text taken out is the dot itself, and both dots go:
    // "ab".
    for (auto const& c : cases) {
        EXPECT_EQ(FileURL::nameWithoutExtension(URIFromFileSystemPath(c.path)), c.expected) << c.path;
    }
}

TEST(FileURL, PathWithoutLeadingSlash) {
    EXPECT_EQ(FileURL::pathWithoutLeadingSlash(URIFromEscapedString("file:///a/b%20c")), "a/b c");
    // This path begins with two slashes and only one is removed; a path without any is returned as
    // it is.
    EXPECT_EQ(FileURL::pathWithoutLeadingSlash(URIFromEscapedString("file:////a")), "/a");
    EXPECT_EQ(FileURL::pathWithoutLeadingSlash(URIFromFileSystemPath("rel/x")), "rel/x");
}

TEST(FileURL, ModificationDate) {
    // The process id keeps test programs that run at the same time out of each other's folder.
    auto const folder = std::filesystem::temp_directory_path() / ("quenda-fileurl-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    auto const file = folder / "stamp.txt";
    std::ofstream(file) << "x";
    // A whole second in the past can be stored exactly even where file times are coarse, and
    // cannot be mistaken for the time of writing.
    auto const stamp = std::chrono::system_clock::time_point(std::chrono::seconds(1'600'000'000));
    std::filesystem::last_write_time(file, std::chrono::file_clock::from_sys(stamp));
    EXPECT_EQ(FileURL::modificationDate(URIFromFileSystemPath(file.string())), stamp);
    EXPECT_EQ(FileURL::modificationDate(URIFromFileSystemPath((folder / "missing").string())), std::nullopt);
    std::filesystem::remove_all(folder);
}

} // namespace
