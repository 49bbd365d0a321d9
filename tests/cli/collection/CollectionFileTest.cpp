/*
 * Checks how a stored document location becomes an absolute path, once starting from the
 * collection file's path and once from its folder, with one table of expected results for both.
 */
#include "TarvoCLI/collection/CollectionFile.hpp"

#include <gtest/gtest.h>

namespace {

using TarvoCLI::Collection::CollectionDocument;

TEST(CollectionFile, LocationsResolveAgainstTheCollectionFilesFolder) {
    const struct {
        const char* location;
        const char* resolved;
    } cases[]{
        {"d/x.tarvo", "/a/b/d/x.tarvo"},
        {"x.tarvo", "/a/b/x.tarvo"},
        {"../y.tarvo", "/a/y.tarvo"},
        {"../../z/./y.tarvo", "/z/y.tarvo"},
        {"/abs/olute.tarvo", "/abs/olute.tarvo"},
        {"/abs/../olute.tarvo", "/olute.tarvo"},
        {"d//x.tarvo", "/a/b/d/x.tarvo"},
        {"folder/", "/a/b/folder/"},
        {"", "/a/b/"},
    };
    for (const auto& item : cases) {
        // Compared as strings, because the trailing slash kept for "folder/" and for an empty
        // location is part of the result.
        EXPECT_EQ(CollectionDocument{item.location}.resolvedURL("/a/b/c.tarvocollection").string(), item.resolved)
            << item.location;
        EXPECT_EQ(CollectionDocument{item.location}.resolvedIn("/a/b").string(), item.resolved) << item.location;
    }
}

} // namespace
