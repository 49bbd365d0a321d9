// Merge patches built member by member, and the file that node reading
// writes: atomic, never over an open document or collection or anything but
// a regular file, never into a folder that is missing.

#include "TarvoCLI/mcp/NodeReading.hpp"

#include "TarvoCLI/mcp/SessionStore.hpp"
#include "TarvoCore/api/TarvoCoreDataDocument.hpp"
#include "ToolFailure.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace TarvoCLI::MCP;
using TarvoCLI::JSON::JSONObject;
using TarvoCLI::JSON::JSONValue;
namespace fs = std::filesystem;

// A path names one object member per step, and setJSONValueAtPath changes its target in place.
// Missing objects on the way are made, so the path b, c, d with true on {"a":1} gives
// {"a":1,"b":{"c":{"d":true}}}, and the members beside the path stay as they were.
TEST(NodeReading, SetJSONValueAtPathBuildsObjectsOnTheWay) {
    struct Case {
        const char* object;
        std::optional<JSONValue> value;
        std::vector<std::string> path;
        const char* result;
    };
    // Three kinds of row are easy to mix up. A member on the way that holds something other than
    // an object gives way to a new object, so "Over" is lost and {"opacity":0.5} stands there. No
    // value, or an empty path, leaves the object unchanged. A default JSONValue is a value of its
    // own, null, and is written over the old one.
    const Case cases[] = {
        {"{}", JSONValue("Fill"), {"masking", "type"}, R"({"masking":{"type":"Fill"}})"},
        {R"({"compositing":{"alpha":"Over"},"z":1})", JSONValue(0.5), {"compositing", "opacity"},
         R"({"compositing":{"alpha":"Over","opacity":0.5},"z":1})"},
        {R"({"compositing":"Over","z":1})", JSONValue(0.5), {"compositing", "opacity"},
         R"({"compositing":{"opacity":0.5},"z":1})"},
        {R"({"a":1,"b":2})", JSONValue(3), {"a"}, R"({"a":3,"b":2})"},
        {R"({"a":1})", JSONValue(true), {"b", "c", "d"}, R"({"a":1,"b":{"c":{"d":true}}})"},
        {R"({"a":1})", std::nullopt, {"a"}, R"({"a":1})"},
        {R"({"a":1})", JSONValue(2), {}, R"({"a":1})"},
        {R"({"a":1})", JSONValue(), {"a"}, R"({"a":null})"},
    };
    for (const Case& c : cases) {
        auto object = JSONValue::fromText(c.object);
        ASSERT_TRUE(object);
        // The target is a copy, so the change does not reach the parsed value that objectValue
        // points into.
        JSONObject target = *object->objectValue();
        setJSONValueAtPath(c.value, target, c.path);
        // The compact texts are compared, so the order of the members counts too: a replaced
        // member has to keep its place.
        EXPECT_EQ(JSONValue(target).text(false), c.result) << c.object;
    }
}

// Gives each test an empty session store and a folder of its own. The process id and the test's
// name are part of the folder's name, so test programs that run side by side do not write into
// each other's files.
class NodeFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("tarvo-node-file-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that ended before TearDown may have left a folder under the same name, and its
        // files would upset the test that counts the entries.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    [[nodiscard]] std::string contents(const fs::path& path) const
    {
        std::ifstream input(path, std::ios::binary);
        // The empty braces stand for the end-of-stream iterator. A file that cannot be opened
        // reads as an empty string, not as a failure.
        return std::string(std::istreambuf_iterator<char>(input), {});
    }

    SessionStore store;
    fs::path folder;
};

TEST_F(NodeFile, WritesAndReplacesARegularFile) {
    const fs::path path = folder / "node.json";
    writeNodeFile(store, path, "{\n  \"a\": 1\n}");
    EXPECT_EQ(contents(path), "{\n  \"a\": 1\n}");
    // The second text is shorter than the first, so bytes left over from the first write would
    // show.
    writeNodeFile(store, path, "{}");
    EXPECT_EQ(contents(path), "{}");
    // Nothing else is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

// The refused paths are of three kinds: a path the store has open, under whatever spelling, a path
// where something other than a regular file stands, and a path in a folder that does not exist.
TEST_F(NodeFile, RefusesOpenFilesFoldersAndSpecialFiles) {
    const fs::path documentPath = folder / "open.tarvo";
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the path is used further.
    std::ofstream(documentPath) << "document";
    (void)store.addDocument(TarvoCoreDataDocument::init(), documentPath);
    const fs::path collectionPath = folder / "open.tarvocollection";
    std::ofstream(collectionPath) << "collection";
    (void)store.addCollection(TarvoCLI::Collection::CollectionFile{}, collectionPath);
    fs::create_directories(folder / "sub");
    // The link has another name but leads to the open document, so a comparison of the path texts
    // alone would miss it. The path with "." in it below tests the same for another spelling.
    fs::create_symlink(documentPath, folder / "link.tarvo");
    const fs::path fifo = folder / "fifo";
    // Opening a FIFO to write blocks until a reader comes. The kind of the file has to be found
    // out before it is opened, or this test would hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    struct Case {
        fs::path path;
        std::string failure;
    };
    const Case cases[] = {
        {documentPath, "conflict: The path is open as doc1. Give another path"},
        {folder / "link.tarvo", "conflict: The path is open as doc1. Give another path"},
        {folder / "." / "open.tarvo", "conflict: The path is open as doc1. Give another path"},
        {collectionPath, "conflict: The path is open as col1. Give another path"},
        {folder / "sub",
         "conflict: Something other than a file is at " + (folder / "sub").string() + ". Give the path of a file"},
        {fifo, "conflict: Something other than a file is at " + fifo.string() + ". Give the path of a file"},
        {folder / "missing" / "node.json", "saveFailed: Cannot write " + (folder / "missing" / "node.json").string() +
                                               ": No such file or directory"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TarvoTest::toolFailure([&] { writeNodeFile(store, c.path, "{}"); }), c.failure) << c.path;
    }
    // A refusal that came only after the file had been emptied or replaced would give the right
    // message and still fail here.
    EXPECT_EQ(contents(documentPath), "document");
    EXPECT_EQ(contents(collectionPath), "collection");
    // The failed write must not have made the folder on its way.
    EXPECT_FALSE(fs::exists(folder / "missing"));
}

} // namespace
