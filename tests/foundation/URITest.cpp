#include "TarvoCore/foundation/URI.hpp"

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
#include <vector>

namespace {

using TarvoCore::Foundation::Locator::URI;
using TarvoCore::Foundation::Locator::URIFromEscapedString;
using TarvoCore::Foundation::Locator::URIFromFileSystemPath;

TEST(URITest, EmptyURIReadsAsEmptyTexts)
{
    const URI empty;
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(std::string(empty), "");
    EXPECT_EQ(empty.authority(), "");
    EXPECT_EQ(empty.fileBaseName(), "");
    EXPECT_EQ(empty.fileSystemPath(), "");
    EXPECT_EQ(empty.queryAndFragment(), "");
    EXPECT_FALSE(empty.isPlainPath());
    EXPECT_TRUE(URIFromEscapedString("").empty());
    EXPECT_TRUE(URIFromEscapedString("http://[bad").empty());
    EXPECT_TRUE(URIFromFileSystemPath("").empty());
    // A text that parses into nothing printable is no URI.
    EXPECT_TRUE(URIFromEscapedString("//").empty());
    // An embedded NUL would cut the text short: refused, not truncated.
    EXPECT_TRUE(URIFromEscapedString(std::string_view("http://h/a\0b", 12)).empty());
    EXPECT_TRUE(URIFromFileSystemPath(std::string_view("/tmp/a\0b", 8)).empty());
}

struct ParseCase {
    const char* text;
    const char* scheme;
    const char* host;
    int port;
    const char* path;
    const char* query;
    const char* fragment;
    const char* authority;
    const char* printed;
};

TEST(URITest, ParsesAndNormalises)
{
    const ParseCase cases[] = {
        {"http://example.com:8080/a/b.png?x=1&y=2#top", "http", "example.com", 8080, "/a/b.png", "x=1&y=2", "top",
         "example.com:8080", "http://example.com:8080/a/b.png?x=1&y=2#top"},
        {"https://user@host/p", "https", "host", 0, "/p", "", "", "user@host", "https://user@host/p"},
        {"file:///tmp/a%20b.tarvo", "file", "", 0, "/tmp/a b.tarvo", "", "", "", "file:///tmp/a%20b.tarvo"},
        {"bundle://Assets/Tables/X.xz", "bundle", "Assets", 0, "/Tables/X.xz", "", "", "Assets",
         "bundle://Assets/Tables/X.xz"},
        {"http://h/a/./b/../c", "http", "h", 0, "/a/c", "", "", "h", "http://h/a/c"},
        // A path that normalises to nothing becomes "./", not the empty path.
        {"a/..", "", "", 0, "./", "", "", "", "./"},
        {"docs/readme.txt", "", "", 0, "docs/readme.txt", "", "", "", "docs/readme.txt"},
        {"HTTP://H/x", "HTTP", "H", 0, "/x", "", "", "H", "HTTP://H/x"},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        const URI uri = URIFromEscapedString(c.text);
        ASSERT_FALSE(uri.empty());
        EXPECT_EQ(uri.scheme(), c.scheme);
        EXPECT_EQ(uri.host(), c.host);
        EXPECT_EQ(uri.port(), c.port);
        EXPECT_EQ(uri.path(), c.path);
        EXPECT_EQ(uri.query(), c.query);
        EXPECT_EQ(uri.fragment(), c.fragment);
        EXPECT_EQ(uri.authority(), c.authority);
        EXPECT_EQ(std::string(uri), c.printed);
    }
}

struct AuthorityCase {
    const char* text;
    const char* authority;
};

TEST(URITest, AuthorityOfUserInformation)
{
    const AuthorityCase cases[] = {
        {"http://name:@h/", "name@h"},      // an empty password adds no colon
        {"http://:secret@h/", "h"},         // an empty name drops the password too
        {"http://name:pw@h:0/", "name:pw@h"},
        {"http://name:pw@h:21/", "name:pw@h:21"},
        {"http://h/", "h"},
    };
    for (const AuthorityCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(URIFromEscapedString(c.text).authority(), c.authority);
    }
}

TEST(URITest, RedactedTextHidesThePassword)
{
    const URI uri = URIFromEscapedString("https://alice:s3cr3t@files.example/doc.tarvo");
    EXPECT_EQ(uri.redactedString(), "https://alice:***@files.example/doc.tarvo");
    EXPECT_EQ(uri.redactedString().find("s3cr3t"), std::string::npos);
    // Without a password nothing changes.
    EXPECT_EQ(URIFromEscapedString("https://alice@h/x").redactedString(), "https://alice@h/x");
    EXPECT_EQ(URI().redactedString(), "");
}

struct NameCase {
    const char* text;
    const char* base;
    const char* root;
    const char* extension;
};

TEST(URITest, BaseRootAndExtension)
{
    const NameCase cases[] = {
        {"/x/photo.png", "photo.png", "photo", ".png"},
        {"/x/a.tar.gz", "a.tar.gz", "a.tar", ".gz"},
        {"/x/.profile", ".profile", ".profile", ""},
        {"/x/name.", "name.", "name.", ""},
        {"/x/folder/", "", "", ""},
        {"plain", "plain", "plain", ""},
        {"http://h", "", "", ""},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.text);
        const URI uri = URIFromEscapedString(c.text);
        EXPECT_EQ(uri.fileBaseName(), c.base);
        EXPECT_EQ(uri.fileRootName(), c.root);
        EXPECT_EQ(uri.fileExtension(), c.extension);
    }
}

struct PathCase {
    const char* path;
    const char* printed;
    const char* fileSystemPath;
};

TEST(URITest, FileSystemPathsAreAlwaysEscaped)
{
    const PathCase cases[] = {
        {"/tmp/a b/c.png", "/tmp/a%20b/c.png", "/tmp/a b/c.png"},
        {"/out/icon#2.png", "/out/icon%232.png", "/out/icon#2.png"},
        {"What?.png", "What%3F.png", "What?.png"},
        {"100%25.png", "100%2525.png", "100%25.png"},
        {"notes:draft.tarvo", "notes%3Adraft.tarvo", "notes:draft.tarvo"},
        {"//server/share", "/server/share", "/server/share"},
        {"/a/./b/../c.tarvo", "/a/c.tarvo", "/a/c.tarvo"},
        {"/caf\xc3\xa9.png", "/caf%C3%A9.png", "/caf\xc3\xa9.png"},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.path);
        const URI uri = URIFromFileSystemPath(c.path);
        ASSERT_FALSE(uri.empty());
        EXPECT_TRUE(uri.isPlainPath());
        EXPECT_EQ(uri.scheme(), "");
        EXPECT_EQ(uri.fragment(), "");
        EXPECT_EQ(uri.query(), "");
        EXPECT_EQ(std::string(uri), c.printed);
        EXPECT_EQ(uri.fileSystemPath(), c.fileSystemPath);
        // The printed form parses back to the same file.
        EXPECT_EQ(URIFromEscapedString(std::string(uri)).fileSystemPath(), c.fileSystemPath);
    }
}

TEST(URITest, FileSystemPathOnlyForLocalSchemes)
{
    EXPECT_EQ(URIFromEscapedString("file:///tmp/x%20y").fileSystemPath(), "/tmp/x y");
    EXPECT_EQ(URIFromEscapedString("FILE:///tmp/x").fileSystemPath(), "/tmp/x");
    EXPECT_EQ(URIFromEscapedString("bundle://Assets/Tables/X.xz").fileSystemPath(), "/Tables/X.xz");
    EXPECT_EQ(URIFromEscapedString("http://h/x").fileSystemPath(), "");
    // A scheme-less URI with a fragment is not a plain path.
    EXPECT_EQ(URIFromEscapedString("a.png#frag").fileSystemPath(), "");
}

struct ResolveCase {
    const char* reference;
    const char* expected;
};

// The reference resolution examples of RFC 3986, section 5.4.
TEST(URITest, ResolvesReferencesAsRFC3986)
{
    const URI base = URIFromEscapedString("http://a/b/c/d;p?q");
    const ResolveCase cases[] = {
        {"g:h", "g:h"},
        {"g", "http://a/b/c/g"},
        {"./g", "http://a/b/c/g"},
        {"g/", "http://a/b/c/g/"},
        {"/g", "http://a/g"},
        {"//g", "http://g"},
        {"?y", "http://a/b/c/d;p?y"},
        {"g?y", "http://a/b/c/g?y"},
        {"#s", "http://a/b/c/d;p?q#s"},
        {"g#s", "http://a/b/c/g#s"},
        {"g?y#s", "http://a/b/c/g?y#s"},
        {";x", "http://a/b/c/;x"},
        {"g;x", "http://a/b/c/g;x"},
        {"g;x?y#s", "http://a/b/c/g;x?y#s"},
        {".", "http://a/b/c/"},
        {"./", "http://a/b/c/"},
        {"..", "http://a/b/"},
        {"../", "http://a/b/"},
        {"../g", "http://a/b/g"},
        {"../..", "http://a/"},
        {"../../", "http://a/"},
        {"../../g", "http://a/g"},
        {"../../../g", "http://a/g"},
        {"../../../../g", "http://a/g"},
        {"/./g", "http://a/g"},
        {"/../g", "http://a/g"},
        {"g.", "http://a/b/c/g."},
        {".g", "http://a/b/c/.g"},
        {"g..", "http://a/b/c/g.."},
        {"..g", "http://a/b/c/..g"},
        {"./../g", "http://a/b/g"},
        {"./g/.", "http://a/b/c/g/"},
        {"g/./h", "http://a/b/c/g/h"},
        {"g/../h", "http://a/b/c/h"},
        {"g;x=1/./y", "http://a/b/c/g;x=1/y"},
        {"g;x=1/../y", "http://a/b/c/y"},
        {"g?y/./x", "http://a/b/c/g?y/./x"},
        {"g?y/../x", "http://a/b/c/g?y/../x"},
        {"g#s/./x", "http://a/b/c/g#s/./x"},
        {"g#s/../x", "http://a/b/c/g#s/../x"},
    };
    for (const ResolveCase& c : cases) {
        SCOPED_TRACE(c.reference);
        EXPECT_EQ(std::string(base + URIFromEscapedString(c.reference)), c.expected);
    }
}

TEST(URITest, ResolvesDocumentRelativeIncludes)
{
    const URI document = URIFromFileSystemPath("/x/y/doc.tarvo");
    const URI resolved = document + URIFromEscapedString("../b.png");
    EXPECT_EQ(resolved.path(), "/x/b.png");
    EXPECT_EQ(resolved.fileSystemPath(), "/x/b.png");
    // An empty side gives the base back.
    EXPECT_EQ(std::string(document + URI()), "/x/y/doc.tarvo");
    EXPECT_TRUE((URI() + document).empty());
}

TEST(URITest, EqualityIsReflexiveAndHashFollowsIt)
{
    const URI empty;
    EXPECT_TRUE(empty == URI());
    EXPECT_TRUE(empty == empty);

    const std::vector<URI> uris = {
        URI(),
        URIFromEscapedString("http://h/a"),
        URIFromEscapedString("http://h/./a"),
        URIFromEscapedString("http://h/%61"),
        URIFromEscapedString("HTTP://h/a"),
        URIFromEscapedString("https://h/a"),
        URIFromEscapedString("http://h:81/a"),
        URIFromEscapedString("http://u@h/a"),
        URIFromEscapedString("http://h/a?q"),
        URIFromEscapedString("http://h/a#f"),
        URIFromFileSystemPath("/out/icon#2.png"),
        URIFromEscapedString("/out/icon%232.png"),
    };
    for (std::size_t i = 0; i < uris.size(); ++i) {
        const URI copy = uris[i];
        EXPECT_TRUE(copy == uris[i]) << i;
        EXPECT_EQ(copy.hash(), uris[i].hash()) << i;
        for (std::size_t j = 0; j < uris.size(); ++j) {
            if (uris[i] == uris[j]) {
                EXPECT_EQ(uris[i].hash(), uris[j].hash()) << i << " " << j;
            }
        }
    }
    // Escaping and dot segments do not make URIs different; scheme case,
    // scheme, port, user, query and fragment do.
    EXPECT_TRUE(uris[1] == uris[2]);
    EXPECT_TRUE(uris[1] == uris[3]);
    for (std::size_t k = 4; k <= 9; ++k)
        EXPECT_FALSE(uris[1] == uris[k]) << k;
    EXPECT_TRUE(uris[10] == uris[11]);
    EXPECT_FALSE(uris[0] == uris[1]);

    std::unordered_set<URI> set(uris.begin(), uris.end());
    EXPECT_EQ(set.size(), 9u);
    EXPECT_EQ(set.count(URI()), 1u);
}

TEST(URITest, CopiesAndMoves)
{
    URI a = URIFromEscapedString("http://h/a b");
    EXPECT_TRUE(a.empty()); // a blank is not a valid URI character
    a = URIFromEscapedString("http://h/a%20b");
    URI b = a;
    EXPECT_EQ(std::string(b), "http://h/a%20b");
    URI& alias = b;
    b = alias;
    EXPECT_EQ(std::string(b), "http://h/a%20b");
    URI c = std::move(b);
    EXPECT_TRUE(b.empty());
    EXPECT_TRUE(c == a);
}

TEST(URITest, CopiesKeepTheParsedParts)
{
    // Texts whose printed form parses differently: runs of slashes, a host
    // that ends in dots. A copy, and a copy of a copy, keeps every part.
    const char* const texts[] = {"////", "////a", "///////", "/////a/b", "httu://u../..", "a:////b", "//h//"};
    for (const char* text : texts) {
        const URI original = URIFromEscapedString(text);
        URI copy = original;
        for (int round = 0; round < 3; ++round) {
            EXPECT_TRUE(copy == original) << text << " round " << round;
            EXPECT_EQ(copy.empty(), original.empty()) << text;
            EXPECT_EQ(copy.path(), original.path()) << text;
            EXPECT_EQ(copy.host(), original.host()) << text;
            EXPECT_EQ(copy.hash(), original.hash()) << text;
            EXPECT_EQ(std::string(copy), std::string(original)) << text;
            URI assigned;
            assigned = copy;
            copy = assigned;
        }
    }
    EXPECT_EQ(URIFromEscapedString("////").path(), "//");
    EXPECT_EQ(URIFromEscapedString("////a").host(), "");
}

} // namespace
