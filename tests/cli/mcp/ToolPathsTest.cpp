/*
 * Checks how a path argument becomes an absolute, normalized path, and which ending of a file name
 * counts as its extension.
 */
#include "TarvoCLI/mcp/ToolPaths.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace TarvoCLI::MCP;

TEST(ToolPaths, ArgumentsBecomeStandardAbsolutePaths) {
    const char* home = std::getenv("HOME");
    // The ~ row builds a path from this pointer, so a missing HOME has to stop the test first.
    ASSERT_NE(home, nullptr);
    const std::filesystem::path current = std::filesystem::current_path();
    const struct {
        std::string text;
        std::filesystem::path folder;
        std::filesystem::path expected;
    } cases[]{
        {"/a/./b/../c.tarvo", "/x", "/a/c.tarvo"},
        {"sub/../c.tarvo", "/x/y", "/x/y/c.tarvo"},
        {"../c.tarvo", "/x/y", "/x/c.tarvo"},
        {"~/c.tarvo", "/x", std::filesystem::path(home) / "c.tarvo"},
        {"folder/", "/x", "/x/folder/"},
    };
    for (const auto& item : cases) {
        // For example, ../c.tarvo in /x/y joins to /x/y/../c.tarvo and normalizes to /x/c.tarvo.
        EXPECT_EQ(toolFileURL(item.text, item.folder), item.expected.lexically_normal()) << item.text;
    }
    EXPECT_EQ(toolFileURL("c.tarvo"), current / "c.tarvo");
}

TEST(ToolPaths, ExtensionsCompareExactly) {
    const struct {
        const char* path;
        const char* extension;
        bool has;
    } cases[]{
        {"/a/c.tarvocollection", "tarvocollection", true},
        {"/a/c.TARVOCOLLECTION", "tarvocollection", false},
        {"/a/c.tarvo.tarvoxz", "tarvoxz", true},
        {"/a/c.tarvo.tarvoxz", "tarvo", false},
        {"/a/.tarvo", "tarvo", false},
        {"/a/folder.tarvo/", "tarvo", false},
        {"/a/c", "tarvo", false},
    };
    // The text after the last dot counts, so c.tarvo.tarvoxz has tarvoxz but not tarvo. A leading
    // dot starts a name, and a trailing slash leaves no file name.
    for (const auto& item : cases) EXPECT_EQ(hasExtension(item.path, item.extension), item.has) << item.path;
}

} // namespace
