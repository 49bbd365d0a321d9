#include "TarvoCLI/mcp/RelativeFilePath.hpp"

#include <gtest/gtest.h>

namespace {

using TarvoCLI::MCP::relativeFilePath;

TEST(RelativeFilePath, StartsFromTheDocumentsFolder) {
    struct Case {
        const char* file;
        const char* expected;
    };
    const Case cases[] = {
        {"/a/b/g.tarvo", "./g.tarvo"},
        {"/a/b/sub/g.tarvo", "./sub/g.tarvo"},
        {"/a/c/g.tarvo", "../c/g.tarvo"},
        {"/x/g.tarvo", "../../x/g.tarvo"},
        // Standardised before comparing.
        {"/a/b/./sub/../g.tarvo", "./g.tarvo"},
        {"/a//b/sub//g.tarvo", "./sub/g.tarvo"},
        // A folder named like a dot-dot prefix is still a folder.
        {"/a/b/..x/g.tarvo", "./..x/g.tarvo"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(relativeFilePath(c.file, std::filesystem::path("/a/b/doc.tarvo")), c.expected) << c.file;
}

TEST(RelativeFilePath, IsAbsoluteWithoutADocumentPath) {
    EXPECT_EQ(relativeFilePath("/x/y/g.png", std::nullopt), "/x/y/g.png");
    EXPECT_EQ(relativeFilePath("/x/./y/g.png", std::nullopt), "/x/y/g.png");
    // A file with spaces keeps them: paths are never percent-encoded.
    EXPECT_EQ(relativeFilePath("/a/b/my image.png", std::filesystem::path("/a/b/doc.tarvo")), "./my image.png");
}

} // namespace
