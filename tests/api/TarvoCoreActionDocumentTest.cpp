// Making, opening and saving documents through the client document action.

#include "TarvoCore/api/TarvoCoreActionDocument.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <unistd.h>
#include "TestPaths.hpp"

namespace {

namespace fs = std::filesystem;

// Makes documents through the action, turns them into bytes and back, and saves and opens them as
// files in a temporary folder that is removed when the test leaves its scope. Failures to read or
// write come back as a null or false result with an optional error, whereas an action without a
// core object throws. A folder that could not be made has an empty path, so a test must check the
// path before building file names from it.
class TemporaryFolder {
public:
    TemporaryFolder() {
        // mkdtemp writes the final name over the six X characters, so it needs a writable string
        // of our own; after success the pattern holds the real path.
        std::string pattern = (fs::temp_directory_path() / "tarvo-api-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    }
    ~TemporaryFolder() {
        std::error_code error;
        // The form with an error code does not throw when a removal fails, which matters in a
        // destructor.
        fs::remove_all(path_, error);
    }
    [[nodiscard]] const std::string& path() const { return path_; }

private:
    // Empty when mkdtemp failed.
    std::string path_;
};

TEST(TarvoCoreActionDocument, CreatesDocumentsOfAtLeastOnePixel) {
    struct Case {
        TarvoCoreSize requested;
        TarvoCoreSize expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each side is raised to 1 by itself, NaN included. Fractions above 1 are kept, and 1e9 shows
    // that a large side is not cut down.
    const Case cases[] = {
        {{0, 0}, {1, 1}},
        {{-5, 300}, {1, 300}},
        {{1920.5, 1080}, {1920.5, 1080}},
        {{nan, 2}, {1, 2}},
        {{1e9, 0.5}, {1e9, 1}},
    };
    const auto action = TarvoCoreActionDocument::init();
    for (const Case& c : cases) {
        EXPECT_EQ(action->createDocumentWithSize(c.requested)->size(), c.expected);
    }
    const auto a = action->createDocumentWithSize({10, 10})->impl();
    const auto b = action->createDocumentWithSize({10, 10})->impl();
    // Two documents of the same size still differ in their own keys and in those of their lists,
    // and the lists within one document differ from each other.
    EXPECT_NE(a->key, b->key);
    EXPECT_NE(a->pageList.key, b->pageList.key);
    EXPECT_NE(a->pageList.key, a->buildGroupList.key);
    EXPECT_TRUE(a->pageList.empty() && a->materialList.empty() && a->userNoteList.empty());
    EXPECT_EQ(a->version, TarvoCore::Data::coreVersion());
}

TEST(TarvoCoreActionDocument, BytesRoundTripWithAnyCompression) {
    const auto action = TarvoCoreActionDocument::init();
    const auto document = action->createDocumentWithSize({128, 64});
    // The bytes are opened without options, so the reader has to find out from the data itself how
    // they were compressed.
    for (NSUInteger method : {0u, 1u, 4u, 5u}) {
        auto options = TarvoCoreDataSerialiserOptions::init();
        options->setCompressionMethod(method);
        TarvoCoreError error;
        const auto bytes = action->dataForDocument(document, options, &error);
        ASSERT_TRUE(bytes) << error.localizedDescription;
        const auto back = action->openDocumentFromData(*bytes, &error);
        ASSERT_TRUE(back) << error.localizedDescription;
        EXPECT_EQ(back->size(), (TarvoCoreSize{128, 64}));
        // Opening builds a new core document, so the equal size comes from the bytes and not from
        // a shared object.
        EXPECT_NE(back->impl(), document->impl());
    }
    // Null options and the form without options both write plain, unsalted XML.
    const auto plain = action->dataForDocument(document, nullptr, nullptr);
    const auto defaults = action->dataForDocument(document, nullptr);
    ASSERT_TRUE(plain && defaults);
    EXPECT_EQ(*plain, *defaults);
    // Uncompressed XML starts with its opening bracket.
    EXPECT_EQ(static_cast<char>((*plain)[0]), '<');
}

TEST(TarvoCoreActionDocument, ReportsSnippetsAndBadFilesAsErrors) {
    const auto action = TarvoCoreActionDocument::init();
    const std::string snippetPath = std::string(TARVO_SOURCE_DIR) + "/examples/Snippet.tarvo";
    TarvoCoreError error;
    // The snippet can be read but holds something other than a document, hence a message about the
    // type and not about parsing, as the garbage below gets.
    EXPECT_FALSE(action->openDocumentFromURL(TarvoCoreURL::fileURLWithPath(snippetPath), &error));
    EXPECT_EQ(error.localizedDescription, "The unserialised document was not of the requested type.");

    // Binary mode keeps the bytes exactly as they are on disk.
    std::ifstream file(snippetPath, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    TarvoCoreData bytes(text.size());
    std::memcpy(bytes.data(), text.data(), text.size());
    // Cleared so that the message checked next cannot be left over from the call before.
    error = {};
    EXPECT_FALSE(action->openDocumentFromData(bytes, nullptr, &error));
    EXPECT_EQ(error.localizedDescription, "The unserialised document was not of the requested type.");
    // The same failure without an error pointer: only the empty result reports it.
    EXPECT_FALSE(action->openDocumentFromData(bytes, nullptr));

    const TarvoCoreData garbage{std::byte{'x'}};
    error = {};
    EXPECT_FALSE(action->openDocumentFromData(garbage, &error));
    EXPECT_EQ(error.localizedDescription, "Failed to parse XML document.");
}

TEST(TarvoCoreActionDocument, SavesAndOpensFiles) {
    TemporaryFolder folder;
    // Fatal, since an empty path would turn the names below into paths at the root of the file
    // system.
    ASSERT_FALSE(folder.path().empty());
    const auto action = TarvoCoreActionDocument::init();
    const auto document = action->createDocumentWithSize({32, 16});
    // The blank in the name checks that saving and opening agree on the file that the URL stands
    // for.
    const TarvoCoreURL url = TarvoCoreURL::fileURLWithPath(folder.path() + "/with blank.tarvo");
    TarvoCoreError error;
    ASSERT_TRUE(action->saveDocumentToURL(url, document, &error)) << error.localizedDescription;
    const auto opened = action->openDocumentFromURL(url, TarvoCoreDataUnserialiserOptions::init(), &error);
    ASSERT_TRUE(opened) << error.localizedDescription;
    EXPECT_EQ(opened->size(), (TarvoCoreSize{32, 16}));

    // Saving does not create missing parent folders; it returns false and fills in the error.
    const TarvoCoreURL nowhere = TarvoCoreURL::fileURLWithPath(folder.path() + "/missing/sub/x.tarvo");
    EXPECT_FALSE(action->saveDocumentToURL(nowhere, document, &error));
    EXPECT_FALSE(error.localizedDescription.empty());
    EXPECT_FALSE(action->openDocumentFromURL(TarvoCoreURL::fileURLWithPath(folder.path() + "/none.tarvo"), &error));
}

TEST(TarvoCoreActionDocument, AnEmptyCorePointerFails) {
    const auto action = TarvoCoreActionDocument::initWithImpl(nullptr);
    // Calls that need the core object throw, while an action made by init can be copied.
    EXPECT_THROW((void)action->createDocumentWithSize({1, 1}), std::runtime_error);
    EXPECT_THROW((void)action->copy(), std::runtime_error);
    EXPECT_TRUE(TarvoCoreActionDocument::init()->copy());
}

} // namespace
