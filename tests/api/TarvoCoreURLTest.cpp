// URL values and their conversions to and from core URIs.

#include "TarvoCore/api/TarvoCoreConversions.hpp"
#include "TarvoCore/api/TarvoCoreURL.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace Locator = TarvoCore::Foundation::Locator;

TEST(TarvoCoreURL, FileURLsEscapeAndDecodeTheirPaths) {
    const TarvoCoreURL file = TarvoCoreURL::fileURLWithPath("/tmp/My Icons/a#1.tarvo");
    EXPECT_EQ(file.absoluteString(), "file:///tmp/My%20Icons/a%231.tarvo");
    EXPECT_TRUE(file.isFileURL());
    EXPECT_EQ(file.path(), "/tmp/My Icons/a#1.tarvo");
    EXPECT_EQ(file.lastPathComponent(), "a#1.tarvo");
    EXPECT_FALSE(file.hasDirectoryPath());

    const TarvoCoreURL folder = TarvoCoreURL::fileURLWithPath("/tmp/out", true);
    EXPECT_EQ(folder.absoluteString(), "file:///tmp/out/");
    EXPECT_EQ(folder.path(), "/tmp/out");
    EXPECT_EQ(folder.URLByAppendingPathComponent("Tarvo Export", true).absoluteString(),
              "file:///tmp/out/Tarvo%20Export/");
    EXPECT_EQ(TarvoCoreURL::fileURLWithPath("/tmp/out/").absoluteString(), "file:///tmp/out/");
}

TEST(TarvoCoreURL, RelativeFilePathsLieBelowTheWorkingFolder) {
    const std::string cwd = std::filesystem::current_path().string();
    EXPECT_EQ(TarvoCoreURL::fileURLWithPath("a.tarvo").path(), cwd + "/a.tarvo");
}

TEST(TarvoCoreURL, StringsThatAreNoReferenceGiveNil) {
    EXPECT_TRUE(TarvoCoreURL::URLWithString("").isNil());
    EXPECT_TRUE(TarvoCoreURL::URLWithString("a b").isNil());
    const TarvoCoreURL relative = TarvoCoreURL::URLWithString("icons/");
    ASSERT_FALSE(relative.isNil());
    EXPECT_EQ(relative.scheme(), "");
    EXPECT_EQ(relative.lastPathComponent(), "icons");
    EXPECT_EQ(TarvoCoreURL::URLWithString("https://a.example/x%20y?q#f").path(), "/x y");
}

TEST(TarvoCoreToNullableNSURL, FollowsSchemeThenAbsolutePathThenText) {
    EXPECT_TRUE(TarvoCoreToNullableNSURL({}).isNil());
    EXPECT_TRUE(TarvoCoreToURI({}).empty());
    EXPECT_EQ(TarvoCoreToNullableNSURL(Locator::URIFromEscapedString("file:///a/b.png")).absoluteString(),
              "file:///a/b.png");
    EXPECT_EQ(TarvoCoreToNullableNSURL(Locator::URIFromFileSystemPath("/a b/c.png")).absoluteString(),
              "file:///a%20b/c.png");
    const TarvoCoreURL relative = TarvoCoreToNullableNSURL(Locator::URIFromEscapedString("pages/"));
    EXPECT_EQ(relative.absoluteString(), "pages/");
    EXPECT_EQ(relative.scheme(), "");
}

TEST(TarvoCoreToURI, RoundTripsThroughTheURLText) {
    const TarvoCoreURL url = TarvoCoreURL::fileURLWithPath("/tmp/with blank/x.tarvo");
    const Locator::URI uri = TarvoCoreToURI(url);
    EXPECT_EQ(uri.fileSystemPath(), "/tmp/with blank/x.tarvo");
    EXPECT_EQ(TarvoCoreToNullableNSURL(uri), url);
}

TEST(TarvoCoreToNSString, GivesNilForBadBytesOnly) {
    EXPECT_EQ(TarvoCoreToNSString("Logo"), "Logo");
    EXPECT_FALSE(TarvoCoreToNSString("\xFF"));
    EXPECT_EQ(TarvoCoreToString(std::nullopt), "");
    EXPECT_EQ(TarvoCoreToString(std::string("x")), "x");
    EXPECT_TRUE(TarvoCoreToBuffer(nullptr).empty());
    const TarvoCoreData bytes{std::byte{'a'}, std::byte{'b'}};
    EXPECT_EQ(std::string(TarvoCoreToCDATA(&bytes)), "ab");
}

} // namespace
