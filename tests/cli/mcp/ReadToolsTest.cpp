// The read tools' handlers on a session put into the store: get_outline,
// get_node, find_nodes, describe_type and evaluate, each as a table of
// calls and their answers, with the size fits, the file of get_node and the
// bounded regular expressions of the search.

#include "ReadingFixture.hpp"
#include "ToolAnswer.hpp"

#include "TarvoCLI/mcp/GPUDevice.hpp"
#include "TarvoCore/api/TarvoCoreActionDocument.hpp"
#include "TestPaths.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace {

using namespace TarvoCLI::MCP;
using TarvoCLI::JSON::JSONValue;
namespace fs = std::filesystem;

// One row of a table. The answer is compared as whole text, so the order of the JSON members and
// the wording of an error are part of what a row fixes.
struct Call {
    // The JSON text of the tool's parameters, passed to the tool unchanged.
    std::string arguments;
    // Either compact JSON without spaces or line breaks, or an error as its code, a colon and its
    // message.
    std::string answer;
};

// googletest builds a new fixture object for each test, so a change to the document, the store or
// the session in one test does not reach the next. The files on disk and the current folder are
// outside the object and need their own cleaning up.
class ReadTools : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The first document of a new store gets the handle doc1, which the calls below rely on.
        // It is added without a path, so no file counts as its own. A second document, as in the
        // file and bounds tests, becomes doc2.
        session = store.addDocument(document, std::nullopt);
        // The process id and the test's name together keep the folders apart when test processes
        // run side by side or one process runs several tests.
        folder = fs::temp_directory_path() / ("tarvo-read-tools-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again, so a run that ended before TearDown may have left a folder
        // of the same name. Its files would otherwise mix with those of this test.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    // Runs after a failed assertion too. A test that makes this folder the current one has to
    // change back before it gets here.
    void TearDown() override { fs::remove_all(folder); }

    // The compact JSON answer, or the error's code and message.
    [[nodiscard]] std::string call(const std::string& name, const std::string& arguments)
    {
        // The calls of one test go to the same store, so a document opened by one call is there
        // for the next.
        return TarvoTest::toolAnswer(store, name, arguments);
    }

    // EXPECT_EQ does not stop at a failure, so the remaining rows still run. The tool and the
    // arguments are printed because a failure in the loop would otherwise not tell which row it
    // came from.
    void expectCalls(const std::string& tool, const std::vector<Call>& calls)
    {
        for (const Call& c : calls) EXPECT_EQ(call(tool, c.arguments), c.answer) << tool << " " << c.arguments;
    }

    // The ids of the "nodes" of a find_nodes answer.
    [[nodiscard]] std::string foundIDs(const std::string& arguments)
    {
        // An error answer is plain text and not JSON, so it fails to parse and ends as "no
        // answer". That keeps a failed call apart from a search that found nothing, which gives
        // the empty string.
        const auto answer = JSONValue::fromText(call("find_nodes", arguments));
        // The order of the checks matters: the parse result and the object are tested before
        // "nodes" is looked up in them.
        if (!answer || answer->objectValue() == nullptr || answer->objectValue()->value("nodes") == nullptr) {
            return "no answer";
        }
        std::string ids;
        for (const JSONValue& node : *answer->objectValue()->value("nodes")->arrayValue()) {
            // The text to add is built before ids changes, so the first id gets no comma and later
            // ones do: B1, then B1,B3. The ids stay in the order of the answer, and the tables
            // check that order too.
            ids += (ids.empty() ? "" : ",") + *node.objectValue()->value("id")->stringValue();
        }
        return ids;
    }

    // Replaces the layers of the last page and does not add to them. In the fixture's document
    // that is the page Empty, A2, at index 1, so the paths of the new layers start with 1 and the
    // page Board stays as it was.
    void addLayers(std::vector<std::shared_ptr<TarvoCoreDataPageLayer>> layers)
    {
        auto page = document->pages().back();
        page->setLayers(TarvoCoreArray<TarvoCoreDataPageLayer>(layers.begin(), layers.end()));
        // The layers are set before the commit, and the tools are called after it, so the session
        // has been given the changed document by the time a tool looks up the new ids.
        session->commit(document);
    }

    // Shared with the store: a test can change a layer through this pointer and the next call
    // answers the new value, as the file test does with a name. It is built before SetUp, which
    // needs it.
    std::shared_ptr<TarvoCoreDataDocument> document = TarvoTest::readingDocument();
    SessionStore store;
    // The session of doc1, kept to commit changes and to ask whether a bounds canvas exists.
    std::shared_ptr<DocumentSession> session;
    fs::path folder;
};

// An outline entry at depth 0: layersCount stands where the nested layers would be, and comes
// before indexPath, while a written out "layers" list comes after it.
constexpr const char* boardDepth0 = R"({"type":"page","id":"A1","name":"Board","layersCount":3,"indexPath":[0]})";
// A page without layers has neither a count nor an empty list, so this text is the same at any
// depth until a test adds layers to the page.
constexpr const char* emptyPage = R"({"type":"page","id":"A2","name":"Empty","indexPath":[1]})";
// A piece of an object without its braces. The expected answers put it first, directly after the
// opening brace.
constexpr const char* size = R"("size":{"width":64,"height":32})";
// The lists that follow the pages when the section is "all" or not given. A list without items is
// still written, as "images" shows, and a constant has a name and no id or indexPath.
constexpr const char* rest =
    R"("materials":[{"type":"material","id":"D1","name":"Red","indexPath":[0]}],)"
    R"("buildGroups":[{"type":"buildGroup","id":"C1","name":"Icons","indexPath":[0]}],)"
    R"("constants":[{"type":"valueConstant","name":"margin","value":8}],"images":[])";

// Without a section the outline holds the pages and the other lists, and without a depth it goes
// down to the last layer. An indexPath starts with the page's index: [0,0,1] is the second layer
// of the first layer of the first page.
TEST_F(ReadTools, GetOutline) {
    // The form of the group when the depth ends at it. Its count of 2 stands for Title and
    // MainLogo, which the full form further down lists as [0,0,0] and [0,0,1].
    const std::string logoDepth0 = R"({"type":"group","id":"B1","name":"Logo","layersCount":2,"indexPath":[0,0]})";
    // The names of the material and of the build group are looked up from the keys D1 and C1 and
    // written beside them, so a reader of the outline needs no second call.
    const std::string logotype = R"({"type":"vectorGroup","id":"B4","name":"logotype","buildGroupKey":"C1",)"
                                 R"("materialKey":"D1","materialName":"Red","buildGroupName":"Icons","indexPath":[0,1]})";
    // An outline entry keeps an empty name, unlike get_node, which leaves the name out when it
    // writes this layer in full.
    const std::string plain = R"({"type":"rectangleShape","id":"B5","name":"","indexPath":[0,2]})";
    const std::string logo = R"({"type":"group","id":"B1","name":"Logo","indexPath":[0,0],"layers":[)"
                             R"({"type":"textShape","id":"B2","name":"Title","indexPath":[0,0,0]},)"
                             R"({"type":"rectangleShape","id":"B3","name":"MainLogo","indexPath":[0,0,1]}]})";
    const std::string board = R"({"type":"page","id":"A1","name":"Board","indexPath":[0],"layers":[)" + logo + "," +
                              logotype + "," + plain + "]}";
    // Depth counts from the listed node: at 0 the page Board shows layersCount 3, at 1 its three
    // layers appear and the group Logo shows layersCount 2. With a root the answer is the bare
    // entry of that node, without the braces and the size around it.
    expectCalls("get_outline",
                {
                    {R"({"doc":"doc1"})", "{" + std::string(size) + R"(,"pages":[)" + board + "," + emptyPage +
                                              "]," + rest + "}"},
                    {R"({"doc":"doc1","section":"all","depth":0})",
                     "{" + std::string(size) + R"(,"pages":[)" + boardDepth0 + "," + emptyPage + "]," + rest + "}"},
                    {R"({"doc":"doc1","section":"pages","depth":1})",
                     "{" + std::string(size) + R"(,"pages":[{"type":"page","id":"A1","name":"Board","indexPath":[0],)"
                                               R"("layers":[)" + logoDepth0 + "," + logotype + "," + plain + "]}," +
                         emptyPage + "]}"},
                    {R"({"doc":"doc1","section":"constants"})",
                     "{" + std::string(size) + R"(,"constants":[{"type":"valueConstant","name":"margin","value":8}]})"},
                    {R"({"doc":"doc1","section":"images"})", "{" + std::string(size) + R"(,"images":[]})"},
                    // root wins over section, and carries no size.
                    {R"({"doc":"doc1","root":"B1","section":"constants","depth":0})", logoDepth0},
                    {R"({"doc":"doc1","root":"A1"})", board},
                    {R"({"doc":"doc1","root":"Z9"})",
                     "unknownNode: No node has the id Z9. Use get_outline or find_nodes to get ids"},
                    {R"({"doc":"doc7"})", "unknownDocument: No open document has the handle doc7. Open documents: doc1"},
                    // Bounds are asked for page layers only.
                    {R"({"doc":"doc1","section":"materials","bounds":true})",
                     "{" + std::string(size) + R"(,"materials":[{"type":"material","id":"D1","name":"Red","indexPath":[0]}]})"},
                    // Layers without a transform: the unit square.
                    {R"({"doc":"doc1","root":"B1","bounds":true})",
                     R"({"type":"group","id":"B1","name":"Logo","indexPath":[0,0],"layers":[{"type":"textShape",)"
                     R"("id":"B2","name":"Title","indexPath":[0,0,0],"bounds":{"x":0,"y":0,"width":1,"height":1}},)"
                     R"({"type":"rectangleShape","id":"B3","name":"MainLogo","indexPath":[0,0,1],)"
                     R"("bounds":{"x":0,"y":0,"width":1,"height":1}}],"bounds":{"x":0,"y":0,"width":1,"height":1}})"},
                    {R"({"doc":"doc1","bounds":false,"root":"B2"})",
                     R"({"type":"textShape","id":"B2","name":"Title","indexPath":[0,0,0]})"},
                });
}

TEST_F(ReadTools, GetOutlineCutsALargeOutlineAtTheFirstDepthThatFits) {
    // Twenty nested groups, each with forty layers of long names: about five
    // kilobytes a level, a hundred in all.
    std::shared_ptr<TarvoCoreDataPageLayer> inner;
    // The ids are the keys in hexadecimal, so these start at 100001 and cannot meet the short ids
    // of the fixture. Twenty levels of 41 keys each use 820 of them.
    std::uint64_t key = 0x100000;
    // Builds from the inside out: the group made in one round becomes a child in the next, and the
    // one left at the end is the outermost.
    for (int level = 0; level < 20; ++level) {
        std::vector<std::shared_ptr<TarvoCoreDataPageLayer>> layers;
        for (int leaf = 0; leaf < 40; ++leaf) {
            layers.push_back(TarvoTest::readingLayer(++key, std::string(60, 'n'),
                                                     TarvoCoreDataPageLayerContentVariant::contentWithRectangleShape()));
        }
        // The innermost group has nothing to hold yet and ends with 40 layers. The other groups
        // have 41, with the nested group last, at index 40.
        if (inner) layers.push_back(inner);
        inner = TarvoTest::readingLayer(++key, "level", TarvoCoreDataPageLayerContentVariant::contentWithGroup());
        inner->setLayers(TarvoCoreArray<TarvoCoreDataPageLayer>(layers.begin(), layers.end()));
    }
    addLayers({inner});
    // No depth is given, so the tool is free to lower it until the text fits. The answer then
    // names the depth it used.
    const std::string full = call("get_outline", R"({"doc":"doc1","section":"pages"})");
    EXPECT_LE(full.size(), 65'536U);
    // The two members come after the list of pages, so the end of the text shows the cut. A
    // failure prints only the last 60 characters, as the whole text may be about 64 kilobytes.
    EXPECT_TRUE(full.ends_with(R"(],"truncated":true,"depth":7})")) << full.substr(full.size() - 60);
    // Depth 7 from the page: the seventh level of layers shows counts.
    EXPECT_NE(full.find(R"("name":"level","layersCount":41)"), std::string::npos);
    // A depth that was asked for and fits is not reported as a cut, although deeper layers are
    // missing here too: "truncated" speaks of the size limit only.
    const std::string asked = call("get_outline", R"({"doc":"doc1","section":"pages","depth":3})");
    EXPECT_EQ(asked.find("truncated"), std::string::npos);
    // The page Empty now has a count of 1, the outermost group. The 820 nested layers do not add
    // to it, as a count covers direct children.
    const std::string none = call("get_outline", R"({"doc":"doc1","section":"pages","depth":0})");
    EXPECT_EQ(none, "{" + std::string(size) + R"(,"pages":[)" + boardDepth0 +
                        R"(,{"type":"page","id":"A2","name":"Empty","layersCount":1,"indexPath":[1]}]})");
}

// get_node writes the members that differ from their defaults, so the unnamed rectangle B5 shrinks
// to its type and id inside the page. At depth 0 the children become short entries instead, with
// the key of the build group directly in the entry and the empty name written.
TEST_F(ReadTools, GetNode) {
    // Parts without an id of their own are reached by a path from a node that has one: C1/tasks/0
    // is the first task of the build group C1. Index 1 is past the end and answers like an unknown
    // id. The word "document" is matched with its case. Bounds asked for a material are left out
    // without an error.
    expectCalls(
        "get_node",
        {
            {R"({"doc":"doc1","id":"A1"})",
             R"({"type":"page","id":"A1","name":"Board","layers":[{"type":"group","id":"B1","name":"Logo","layers":[)"
             R"({"type":"textShape","id":"B2","name":"Title"},{"type":"rectangleShape","id":"B3","name":"MainLogo"}]},)"
             R"({"type":"vectorGroup","id":"B4","name":"logotype","building":{"buildGroupKey":"C1"},"materialKey":"D1"},)"
             R"({"type":"rectangleShape","id":"B5"}]})"},
            {R"({"doc":"doc1","id":"A1","depth":0})",
             R"({"type":"page","id":"A1","name":"Board","layers":[{"type":"group","id":"B1","name":"Logo","layersCount":2},)"
             R"({"type":"vectorGroup","id":"B4","name":"logotype","buildGroupKey":"C1","materialKey":"D1"},)"
             R"({"type":"rectangleShape","id":"B5","name":""}]})"},
            {R"({"doc":"doc1","id":"B3"})",
             R"({"type":"rectangleShape","id":"B3","name":"MainLogo","topLeftRadius":":=margin * 2"})"},
            {R"({"doc":"doc1","id":"C1/tasks/0"})",
             R"({"type":"buildTask","name":"png","exportOptions":{"type":"imageExport"},"formatOptions":{"type":"pngFormat"}})"},
            {R"({"doc":"doc1","id":"C1/tasks/1"})",
             "unknownNode: No node has the id C1/tasks/1. Use get_outline or find_nodes to get ids"},
            // The document: its members that differ from a new document's,
            // its keyed lists at depth 0 as outline entries.
            {R"({"doc":"doc1","id":"document","depth":0})",
             R"({"type":"document","size":{"width":64,"height":32},"constants":[{"type":"valueConstant",)"
             R"("name":"margin","value":8}],"materials":[{"type":"material","id":"D1","name":"Red"}],)"
             R"("buildGroups":[{"type":"buildGroup","id":"C1","name":"Icons"}],"pages":[{"type":"page","id":"A1",)"
             R"("name":"Board","layersCount":3},{"type":"page","id":"A2","name":"Empty"}]})"},
            {R"({"doc":"doc1","id":"Document"})",
             "unknownNode: No node has the id Document. Use get_outline or find_nodes to get ids"},
            {R"({"doc":"doc1","id":"B2","bounds":true})",
             R"({"type":"textShape","id":"B2","name":"Title","text":"","bounds":{"x":0,"y":0,"width":1,"height":1}})"},
            {R"({"doc":"doc1","id":"D1","bounds":true})", R"({"type":"material","id":"D1","name":"Red"})"},
            {R"({"doc":"doc1"})", "invalidArguments: get_node needs the parameter id"},
        });
    // With verbose the default values are written too, such as the empty name and the two false
    // flags. Only the start is compared, so a new member at the end of a rectangle does not break
    // the test.
    const std::string verbose = call("get_node", R"({"doc":"doc1","id":"B5","verbose":true})");
    EXPECT_TRUE(verbose.starts_with(R"({"type":"rectangleShape","id":"B5","name":"","hidden":false,"locked":false,)"))
        << verbose;
}

TEST_F(ReadTools, GetNodeOfANodeLargerThanOneAnswerIsCutWithANote) {
    // The name alone has 70,000 bytes, more than the 65,536 an answer may hold, so no depth makes
    // the layer fit. A depth of 0 would normally still list the layer with its name, which is why
    // the page falls back to a bare count.
    addLayers({TarvoTest::readingLayer(0xE1, std::string(70'000, 'n'),
                                       TarvoCoreDataPageLayerContentVariant::contentWithRectangleShape())});
    // The page fits with its layer as a count; the layer itself never fits.
    EXPECT_EQ(call("get_node", R"({"doc":"doc1","id":"A2"})"),
              R"({"type":"page","id":"A2","name":"Empty","layersCount":1,"truncated":true,"depth":0})");
    // Only the end is compared. The message of a failure prints the first 200 characters, enough
    // to tell an error from a node without filling the log.
    const std::string answer = call("get_node", R"({"doc":"doc1","id":"E1"})");
    EXPECT_TRUE(answer.ends_with(R"(nnn","truncated":true,"depth":0,"note":"The node is larger than one answer can )"
                                 R"(carry. Call get_node with path to write the JSON to a file"})"))
        << answer.substr(0, 200);

    // The size limit is for answers and not for files: with a path the node is written whole and
    // the answer carries just the path and the byte count. Of the 70,151 bytes, 70,000 are the
    // name and 151 the rest of the indented text, without a line break at the end.
    const std::string path = (folder / "a2.json").string();
    EXPECT_EQ(call("get_node", R"({"doc":"doc1","id":"A2","path":")" + path + R"("})"),
              R"({"path":")" + path + R"(","byteCount":70151})");
    // Binary mode keeps the bytes as they are on disk, so the size read here can be compared with
    // byteCount.
    std::ifstream input(path, std::ios::binary);
    const std::string written(std::istreambuf_iterator<char>(input), {});
    EXPECT_EQ(written.size(), 70'151U);
    EXPECT_TRUE(written.starts_with("{\n  \"type\": \"page\",\n  \"id\": \"A2\",\n  \"name\": \"Empty\",\n  \"layers\": [\n"
                                    "    {\n      \"type\": \"rectangleShape\",\n      \"id\": \"E1\",\n"));
}

TEST_F(ReadTools, GetNodeWritesPrettyTextToAFileAndCountsBytes) {
    // Three characters in five bytes of UTF-8. The file has 63 bytes but 61 characters, so a count
    // of characters would fail here. The name is changed without a commit, and the tool still
    // writes the new one.
    document->pages().front()->layers().back()->setName("\xC3\x89t\xC3\xA9");  // Été
    const std::string path = (folder / "b5.json").string();
    EXPECT_EQ(call("get_node", R"({"doc":"doc1","id":"B5","path":")" + path + R"("})"),
              R"({"path":")" + path + R"(","byteCount":63})");
    std::ifstream input(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(input), {}),
              "{\n  \"type\": \"rectangleShape\",\n  \"id\": \"B5\",\n  \"name\": \"\xC3\x89t\xC3\xA9\"\n}");
    // A relative path is taken from the current folder and answered plain.
    const fs::path current = fs::current_path();
    // The current folder belongs to the whole process, so it is put back below. The checks in
    // between are EXPECT, which does not leave the test, so a failure does not skip that step.
    fs::current_path(folder);
    // The folder "sub" does not exist, so the path must be shortened as text before the file is
    // opened. This call also shows that a file that is already there is written again without an
    // error.
    EXPECT_EQ(call("get_node", R"({"doc":"doc1","id":"B5","path":"sub/../b5.json"})"),
              R"({"path":")" + path + R"(","byteCount":63})");
    fs::current_path(current);

    // The parent folder "none" is missing. The tool does not create it and passes on the system's
    // reason after its own code.
    const std::string missing = (folder / "none" / "b5.json").string();
    EXPECT_EQ(call("get_node", R"({"doc":"doc1","id":"B5","path":")" + missing + R"("})"),
              "saveFailed: Cannot write " + missing + ": No such file or directory");
    // A path that belongs to an open document is refused, as writing node JSON there would replace
    // the document's own file. The handle in the message is doc2 because the fixture's document is
    // doc1.
    const fs::path own = folder / "own.tarvo";
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before the store is given its path.
    std::ofstream(own) << "document";
    (void)store.addDocument(TarvoCoreDataDocument::init(), own);
    EXPECT_EQ(call("get_node", R"({"doc":"doc1","id":"B5","path":")" + own.string() + R"("})"),
              "conflict: The path is open as doc2. Give another path");
}

// A search answers entries in the form of an outline at depth 0, with the number of matches in
// front. A type name that does not exist is an error, while a material id that does not exist just
// matches nothing. The pattern "[" is an error as a regular expression and ordinary text without
// regex.
TEST_F(ReadTools, FindNodes) {
    expectCalls(
        "find_nodes",
        {
            {R"({"doc":"doc1","name":"logotype"})",
             R"({"count":1,"nodes":[{"type":"vectorGroup","id":"B4","name":"logotype","buildGroupKey":"C1",)"
             R"("materialKey":"D1","materialName":"Red","buildGroupName":"Icons","indexPath":[0,1]}]})"},
            {R"({"doc":"doc1","name":"board"})",
             R"({"count":1,"nodes":[{"type":"page","id":"A1","name":"Board","layersCount":3,"indexPath":[0]}]})"},
            {R"({"doc":"doc1","name":"[","regex":true})",
             "invalidPattern: The regular expression does not compile: ["},
            {R"({"doc":"doc1","name":"[","regex":false})", R"({"count":0,"nodes":[]})"},
            {R"({"doc":"doc1","type":"Rectangle"})",
             "unknownType: There is no type with the name Rectangle. Call describe_type with no type for the list"},
            {R"({"doc":"doc1","materialId":"Z9"})", R"({"count":0,"nodes":[]})"},
            {R"({"doc":"doc2"})", "unknownDocument: No open document has the handle doc2. Open documents: doc1"},
        });
    // A shorter row for searches where the matching ids and their order matter and the text of the
    // entries does not.
    struct Case {
        std::string arguments;
        std::string ids;
    };
    // Materials come first, then build groups, then each page with its layers from the outside in.
    // Plain text ignores case, so "logo" finds Logo, MainLogo and logotype, but as a regular
    // expression it finds only logotype. ".*" matches the empty name of B5 and ".+" does not.
    // Several conditions must hold together. A constant is matched by its whole name: B3 uses
    // margin in ":=margin * 2", and "marg" finds nothing. The row with R"j( needs that delimiter
    // because its pattern contains a bracket followed by a quote.
    const Case cases[] = {
        {R"({"doc":"doc1"})", "D1,C1,A1,B1,B2,B3,B4,B5,A2"},
        {R"({"doc":"doc1","name":"logo"})", "B1,B3,B4"},
        {R"({"doc":"doc1","name":"LOGO","regex":false})", "B1,B3,B4"},
        {R"({"doc":"doc1","name":"^Logo$","regex":true})", "B1"},
        {R"({"doc":"doc1","name":"logo","regex":true})", "B4"},
        {R"({"doc":"doc1","name":"(?<!Main)Logo","regex":true})", "B1"},
        {R"({"doc":"doc1","name":"(?<=Main)Logo","regex":true})", "B3"},
        {R"j({"doc":"doc1","name":"Logo(?!type)","regex":true})j", "B1,B3"},
        {R"({"doc":"doc1","name":".*","regex":true})", "D1,C1,A1,B1,B2,B3,B4,B5,A2"},
        {R"({"doc":"doc1","name":".+","regex":true})", "D1,C1,A1,B1,B2,B3,B4,A2"},
        {R"({"doc":"doc1","type":"textShape","name":"TITLE"})", "B2"},
        {R"({"doc":"doc1","type":"rectangleShape"})", "B3,B5"},
        {R"({"doc":"doc1","type":"page","name":"logo"})", ""},
        {R"({"doc":"doc1","materialId":"D1"})", "B4"},
        {R"({"doc":"doc1","buildGroupId":"C1"})", "B4"},
        {R"({"doc":"doc1","buildGroupId":"C1","materialId":"D1","name":"type"})", "B4"},
        {R"({"doc":"doc1","usesConstant":"margin"})", "B3"},
        {R"({"doc":"doc1","usesConstant":"marg"})", ""},
        {R"({"doc":"doc1","usesConstant":"margin","type":"textShape"})", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(foundIDs(c.arguments), c.ids) << c.arguments;
}

TEST_F(ReadTools, FindNodesCountsAllMatchesAndAnswersTwoHundred) {
    std::vector<std::shared_ptr<TarvoCoreDataPageLayer>> layers;
    // 250 groups with the ids 1000 to 10F9, more than the 200 one answer lists.
    for (std::uint64_t key = 0x1000; key < 0x1000 + 250; ++key) {
        layers.push_back(TarvoTest::readingLayer(key, "many", TarvoCoreDataPageLayerContentVariant::contentWithGroup()));
    }
    addLayers(layers);
    const std::string text = call("find_nodes", R"({"doc":"doc1","name":"MANY"})");
    // The last entry is the 200th: index 199 is C7 in hexadecimal, and 0x1000 + 0xC7 gives the id
    // 10C7. The list keeps the first matches in document order.
    EXPECT_TRUE(text.ends_with(R"(,{"type":"group","id":"10C7","name":"many","indexPath":[1,199]}],"truncated":true})"));
    const auto answer = JSONValue::fromText(text);
    ASSERT_TRUE(answer);
    const auto& object = *answer->objectValue();
    // The count goes on past the listed nodes, so a caller learns how many matches there are even
    // when the list is cut.
    EXPECT_EQ(object.value("count")->numberValue(), 250);
    EXPECT_EQ(object.value("nodes")->arrayValue()->size(), 200U);
    EXPECT_EQ(object.value("truncated")->boolValue(), true);
    // Exactly two hundred matches are not truncated.
    layers.resize(200);
    // Puts the first 200 groups in place of the 250. This is the edge of the limit: a comparison
    // that is off by one would report a cut although nothing is left out.
    addLayers(layers);
    EXPECT_EQ(call("find_nodes", R"({"doc":"doc1","name":"many"})").find("truncated"), std::string::npos);
}

TEST_F(ReadTools, FindNodesEndsARegularExpressionThatTakesTooLong) {
    // The closing "!" makes the pattern below fail, and a backtracking search then tries the ways
    // to split the 64 letters into runs, about 2 to the power of 63. Without a bound on the work
    // the call would in practice not return.
    addLayers({TarvoTest::readingLayer(0xE1, std::string(64, 'a') + "!",
                                       TarvoCoreDataPageLayerContentVariant::contentWithGroup())});
    EXPECT_EQ(call("find_nodes", R"({"doc":"doc1","name":"^(a+)+$","regex":true})"),
              "invalidPattern: The regular expression takes too long: ^(a+)+$. Simplify it");
    // This pattern is plain letters and valid as an expression, so it is refused for its length of
    // 1,001. The answer uses the same message as for a pattern with a syntax error.
    EXPECT_EQ(call("find_nodes", R"({"doc":"doc1","name":")" + std::string(1'001, 'a') + R"(","regex":true})"),
              "invalidPattern: The regular expression does not compile: " + std::string(1'001, 'a'));
}

// get_bounds and the bounds of get_outline on the icons example, opened as doc2.
TEST_F(ReadTools, GetBoundsOfTheIconsExample) {
    const std::string icons = (fs::path(TARVO_SOURCE_DIR) / "examples" / "Icons.tarvo").string();
    // The first 13 characters reach just past the handle, so the rest of the answer is not fixed
    // here. ASSERT stops the test if the file did not open, as the rows below would then fail for
    // that one reason.
    ASSERT_EQ(call("open_document", R"({"path":")" + icons + "\"}").substr(0, 13), R"({"doc":"doc2")");
    // The rectangle inside is a unit square scaled by 32 and moved by 16, which gives 32 by 32 at
    // 16,16. The group has the bounds of that content.
    const std::string square = R"({"id":"C101","bounds":{"x":16,"y":16,"width":32,"height":32}})";
    const std::string dot = R"({"id":"C103","bounds":{"x":80,"y":24,"width":16,"height":16}})";
    // The answer follows the ids as given: another order is kept, and an id given twice is
    // answered twice. One id that is unknown or is not a page layer fails the whole call, without
    // bounds for the good ones.
    expectCalls("get_bounds",
                {
                    {R"({"doc":"doc2","ids":["C101","C103"]})", R"({"bounds":[)" + square + "," + dot + "]}"},
                    {R"({"doc":"doc2","ids":["C103","C101","C103"]})",
                     R"({"bounds":[)" + dot + "," + square + "," + dot + "]}"},
                    {R"({"doc":"doc2","ids":["C100"]})",
                     "invalidArguments: C100 is a page. Only page layers have bounds"},
                    {R"({"doc":"doc2","ids":["C101","A100"]})",
                     "invalidArguments: A100 is a material. Only page layers have bounds"},
                    {R"({"doc":"doc2","ids":["C101","Z9"]})",
                     "unknownNode: No node has the id Z9. Use get_outline or find_nodes to get ids"},
                    {R"({"doc":"doc2","ids":[]})", "invalidArguments: The parameter ids needs one item or more"},
                    {R"({"doc":"doc9","ids":["C101"]})",
                     "unknownDocument: No open document has the handle doc9. Open documents: doc1, doc2"},
                });
    // The page is the root and gets no bounds, while its two layers do, with the same values as
    // from get_bounds. A layer cut to a count still has bounds that take in its hidden child.
    EXPECT_EQ(call("get_outline", R"({"doc":"doc2","root":"C100","depth":1,"bounds":true})"),
              R"({"type":"page","id":"C100","name":"Board","buildGroupKey":"B100","buildGroupName":"Pages",)"
              R"("indexPath":[0],"layers":[{"type":"vectorGroup","id":"C101","name":"Square","buildGroupKey":"B200",)"
              R"("materialKey":"A100","layersCount":1,"materialName":"Red","buildGroupName":"Icons","indexPath":[0,0],)"
              R"("bounds":{"x":16,"y":16,"width":32,"height":32}},{"type":"vectorGroup","id":"C103","name":"Dot",)"
              R"("buildGroupKey":"B200","materialKey":"A200","layersCount":1,"materialName":"Blue",)"
              R"("buildGroupName":"Icons","indexPath":[0,1],"bounds":{"x":80,"y":24,"width":16,"height":16}}]})");
}

TEST_F(ReadTools, GetBoundsWithoutADeviceFailsUntilOneIsThere) {
    // Stands in for a machine without a GPU. The query is not part of the store or the session, so
    // it stays in force until it is set again.
    setDeviceQueryForTesting([] { return false; });
    EXPECT_EQ(call("get_bounds", R"({"doc":"doc1","ids":["B3"]})"),
              "noDevice: Layer bounds need a GPU, and this machine has no Metal device. All other tools still work");
    // An outline needs no device by itself. Asking for bounds makes the whole call fail, and not
    // just the bounds go missing.
    EXPECT_EQ(call("get_outline", R"({"doc":"doc1","root":"B3","bounds":true})"),
              "noDevice: Layer bounds need a GPU, and this machine has no Metal device. All other tools still work");
    // The two failed calls must leave no canvas in the session, so the later call starts from
    // nothing.
    EXPECT_FALSE(session->hasBoundsCanvas());
    // An empty function brings back the real query. Without this step later tests in the same
    // process would find no device.
    setDeviceQueryForTesting({});
    // The same session now answers, so an earlier failure is not remembered. The machine that runs
    // the test needs a device for this call.
    EXPECT_EQ(call("get_bounds", R"({"doc":"doc1","ids":["B3"]})"),
              R"({"bounds":[{"id":"B3","bounds":{"x":0,"y":0,"width":1,"height":1}}]})");
}

// A type is found by its exact name in the JSON, such as rectangleShape. Another case or
// underscores are not accepted, and the error tells how to get the list.
TEST_F(ReadTools, DescribeType) {
    expectCalls("describe_type",
                {
                    {R"({"type":"Rectangle"})",
                     "unknownType: There is no type with the name Rectangle. Call describe_type with no type for the list"},
                    {R"({"type":"rectangle_shape"})", "unknownType: There is no type with the name rectangle_shape. "
                                                      "Call describe_type with no type for the list"},
                });
    const std::string rectangle = call("describe_type", R"({"type":"rectangleShape"})");
    EXPECT_TRUE(rectangle.starts_with(R"({"type":"rectangleShape","family":"Shape","properties":[)")) << rectangle;
    // Without a type the tool answers an object that lists the types. The name is searched with
    // its quotes, so a longer name that contains it does not count. pageLayer must not be offered
    // there.
    const std::string list = call("describe_type", "{}");
    EXPECT_TRUE(list.starts_with("{\"")) << list;
    EXPECT_NE(list.find(R"("rectangleShape")"), std::string::npos);
    EXPECT_EQ(list.find(R"("pageLayer")"), std::string::npos);
}

// The example document: a page Board (C100, build group Pages) with the
// vector groups Square (C101: material Red, build group Icons) and Dot
// (C103: Blue, Icons), each holding one rectangle; the materials Red (A100)
// and Blue (A200) of one colour layer each; the build groups Pages (B100)
// and Icons (B200); no constants or images.
TEST_F(ReadTools, Evaluate) {
    // doc1 is the fixture's document, where margin is 8, so "margin * 2" gives 16. Each item is
    // echoed as its input, with a value or an error beside it. A colour object is echoed with its
    // members in alphabetical order. margin is a number and so is unknown as a colour constant.
    // Components of 0,0,1,1 in SRGB give #0000FFFF. "expressions" comes before "colors" in the
    // answer, whatever the order of the call. Giving neither list, or something other than an
    // array, fails the whole call.
    expectCalls("evaluate",
                {
                    {R"({"doc":"doc1","expressions":[2,true]})",
                     R"({"expressions":[{"input":2,"value":2},{"input":true,"error":"Expected a number, or an equation )"
                     R"(as a string"}]})"},
                    {R"({"doc":"doc1","expressions":["margin * 2",[1],null]})",
                     R"({"expressions":[{"input":"margin * 2","value":16},{"input":[1],"error":"Expected a number, or )"
                     R"(an equation as a string"},{"input":null,"error":"Expected a number, or an equation as a )"
                     R"(string"}]})"},
                    // The solver's own words; a failing item leaves the others.
                    {R"({"doc":"doc1","expressions":["1 / 0","nope + 1",4.5]})",
                     R"({"expressions":[{"input":"1 / 0","error":"Expression evaluates to infinity, or not a )"
                     R"(number."},{"input":"nope + 1","error":"Syntax Error, Line 0, Offset 0: ERR234 - Undefined )"
                     R"(symbol: 'nope'"},{"input":4.5,"value":4.5}]})"},
                    {R"({"doc":"doc1","expressions":[]})", R"({"expressions":[]})"},
                    {R"({"doc":"doc1","colors":["#FF000080","constant:margin","constant:",)"
                     R"({"space":"SRGB","components":[0,0,1,1]},{"space":"srgb","components":[0,0,1,1]},"red"]})",
                     R"({"colors":[{"input":"#FF000080","value":"#FF000080"},{"input":"constant:margin","error":)"
                     R"("Reference to an unknown color constant name \"margin\"."},{"input":"constant:","error":)"
                     R"("Reference to an unknown color constant name \"\"."},{"input":{"components":[0,0,1,1],)"
                     R"("space":"SRGB"},"value":"#0000FFFF"},{"input":{"components":[0,0,1,1],"space":"srgb"},)"
                     R"("error":"space: Unknown color space srgb. Allowed values: DisplayP3, ExtendedBT2020, )"
                     R"(ExtendedDisplayP3, ExtendedLinearDisplayP3, ExtendedLinearSRGB, ExtendedSRGB, SRGB"},)"
                     R"({"input":"red","error":"Expected #RRGGBBAA, constant:name, or an object with space and )"
                     R"(components"}]})"},
                    {R"({"doc":"doc1","colors":[],"expressions":[1]})", R"({"expressions":[{"input":1,"value":1}],"colors":[]})"},
                    {R"({"doc":"doc1"})", "invalidArguments: Give expressions, colors, or the two"},
                    {R"({"doc":"doc1","expressions":2})", "invalidArguments: expressions must be of the type array"},
                });
}

// Works without the fixture: the store is new and the example is its first document, so its handle
// is doc1 here and not doc2. The file is read directly and not through the open_document tool.
TEST(ReadToolsOnTheExample, AnswerFromTheFile) {
    TarvoCoreError error;
    auto opened = TarvoCoreActionDocument::init()->openDocumentFromURL(
        TarvoCoreURL::fileURLWithPath(std::string(TARVO_SOURCE_DIR) + "/examples/Icons.tarvo"), &error);
    // Stops here with the reason from the error object, as a null document must not get into the
    // store.
    ASSERT_NE(opened, nullptr) << error.localizedDescription;
    SessionStore store;
    (void)store.addDocument(opened, std::nullopt);
    // The full outline entry of the group, with the rectangle inside it. As nothing is cut, it has
    // "layers" and no layersCount.
    const std::string square =
        R"({"type":"vectorGroup","id":"C101","name":"Square","buildGroupKey":"B200","materialKey":"A100",)"
        R"("materialName":"Red","buildGroupName":"Icons","indexPath":[0,0],"layers":[{"type":"rectangleShape",)"
        R"("id":"C102","name":"Square Shape","indexPath":[0,0,0]}]})";
    const std::string dot =
        R"({"type":"vectorGroup","id":"C103","name":"Dot","buildGroupKey":"B200","materialKey":"A200",)"
        R"("materialName":"Blue","buildGroupName":"Icons","indexPath":[0,1],"layers":[{"type":"rectangleShape",)"
        R"("id":"C104","name":"Dot Shape","indexPath":[0,1,0]}]})";
    // Depth 4 is more than the document has: from a page to a rectangle is two steps. No entry
    // ends in a count, and the result is not marked as cut. The materials show their layers too,
    // with an indexPath that starts at the material's index.
    const Call calls[] = {
        {R"({"doc":"doc1","section":"all","depth":4})",
         R"({"size":{"width":128,"height":64},"pages":[{"type":"page","id":"C100","name":"Board",)"
         R"("buildGroupKey":"B100","buildGroupName":"Pages","indexPath":[0],"layers":[)" + square + "," + dot +
             R"(]}],"materials":[{"type":"material","id":"A100","name":"Red","indexPath":[0],"layers":[)"
             R"({"type":"colorGenerator","id":"A101","name":"","indexPath":[0,0]}]},{"type":"material","id":"A200",)"
             R"("name":"Blue","indexPath":[1],"layers":[{"type":"colorGenerator","id":"A201","name":"",)"
             R"("indexPath":[1,0]}]}],"buildGroups":[{"type":"buildGroup","id":"B100","name":"Pages","indexPath":[0]},)"
             R"({"type":"buildGroup","id":"B200","name":"Icons","indexPath":[1]}],"constants":[],"images":[]})"},
    };
    for (const Call& c : calls) EXPECT_EQ(TarvoTest::toolAnswer(store, "get_outline", c.arguments), c.answer);
    // Here the rectangle's transform is visible. It is the source of the bounds 16,16,32,32 that
    // the bounds test expects for this group.
    EXPECT_EQ(TarvoTest::toolAnswer(store, "get_node", R"({"doc":"doc1","id":"C101","depth":1})"),
              R"({"type":"vectorGroup","id":"C101","name":"Square","building":{"buildGroupKey":"B200"},)"
              R"("materialKey":"A100","layers":[{"type":"rectangleShape","id":"C102","name":"Square Shape",)"
              R"("transform":{"scale":{"x":32,"y":32},"translate":{"x":16,"y":16}}}]})");
    // The text may stand anywhere in a name, so "Dot" finds the group and also Dot Shape inside
    // it. A child is listed as a match of its own, after the group that holds it.
    EXPECT_EQ(TarvoTest::toolAnswer(store, "find_nodes", R"({"doc":"doc1","name":"Dot"})"),
              R"({"count":2,"nodes":[{"type":"vectorGroup","id":"C103","name":"Dot","buildGroupKey":"B200",)"
              R"("materialKey":"A200","layersCount":1,"materialName":"Blue","buildGroupName":"Icons","indexPath":[0,1]},)"
              R"({"type":"rectangleShape","id":"C104","name":"Dot Shape","indexPath":[0,1,0]}]})");
}

} // namespace
