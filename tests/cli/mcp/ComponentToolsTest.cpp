// The components group on fixture files (tests/data/components): a host
// whose page "Main" holds the component D101 "Widget" of Guest.tarvo, the
// component D102 "Lost" of a missing file, the rectangle D103 turned by 45
// degrees and the component D104 "Broken" whose override reads a constant
// the host lacks; the
// guest has the pages E100 "Front", E200 "Back", E300 "E100", E400 "Back"
// and the constants accent, angle, offset and label; Deep1 to Deep6 are a
// chain of components six deep.

#include "TarvoCLI/mcp/ComponentChange.hpp"
#include "TarvoCLI/mcp/SessionStore.hpp"
#include "TarvoCLI/mcp/ToolGroups.hpp"
#include "TarvoCLI/mcp/WriteTransaction.hpp"
#include "TarvoCore/api/TarvoCoreDataExpression.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "TestFolder.hpp"
#include "TestPaths.hpp"
#include "ToolAnswer.hpp"

namespace {

using namespace TarvoCLI::MCP;
using TarvoCLI::JSON::JSONValue;
namespace fs = std::filesystem;

// Refuses every equation that names "never"; passes everything else.
class RefusingValidator final : public TarvoCLI::JSON::ValueValidator {
public:
    // Looks only at expressions that hold an equation, and returns the same pointer it was given,
    // so a definition that passes reaches the tool unchanged. The refusal is an exception, not a
    // null result.
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant>
    validateExpression(const std::shared_ptr<TarvoCoreDataExpressionVariant>& expression) const override
    {
        // The cast gives null for an expression of another kind, such as a plain number, and that
        // passes without a look at its text.
        const auto equation = std::dynamic_pointer_cast<TarvoCoreDataExpressionEquation>(expression->object());
        // This is a plain substring search, so ":= never + 1" and the bare name "never" are both
        // caught. An equation without text counts as empty and passes.
        if (equation != nullptr && equation->equation().value_or("").find("never") != std::string::npos) {
            // This text comes back at the end of the tool's refusal, after "doesn't read this
            // document's constants: ", where the checked test compares it.
            throw TarvoCLI::JSON::ValidationFailure("Unknown constant never");
        }
        return expression;
    }
    // Colours pass unread, so through setComponentChecked only equations can be refused by this
    // validator.
    [[nodiscard]] std::shared_ptr<TarvoCoreDataColorVariant>
    validateColor(const std::shared_ptr<TarvoCoreDataColorVariant>& color) const override
    {
        return color;
    }
    void validateText(const TarvoCoreData&, std::int64_t) const override {}
    // Leaves the object as it is, so a value that a test reads after a checked call, such as 3 for
    // hour, was not computed here.
    void replaceConstants(TarvoCoreObject&) override {}
};

// Gives each test its own store and its own copy of the fixture files, with Host.tarvo already
// open as doc1. The helpers return answers and refusals alike as text, so that a test can compare
// either with one string.
class ComponentTools : public ::testing::Test {
protected:
    // Works on copies because tests save documents and add folders. The copies lie side by side in
    // one folder, which lets the relative paths between host and guests resolve as they do in the
    // source tree.
    void SetUp() override
    {
        for (const auto& file : fs::directory_iterator(fs::path(TARVO_SOURCE_DIR) / "tests/data/components")) {
            fs::copy_file(file.path(), folder / file.path().filename());
        }
        // The first 13 characters are exactly {"doc":"doc1", while a refusal starts with its error
        // code. A failed ASSERT here also keeps the test body from running without its document.
        ASSERT_EQ(call("open_document", R"({"path":")" + (folder / "Host.tarvo").string() + "\"}").substr(0, 13),
                  R"({"doc":"doc1")");
    }

    // All calls of a test go to the same store, so they build on each other: a change made by one
    // call is what the next one reads or undoes.
    [[nodiscard]] std::string call(const std::string& name, const std::string& arguments)
    {
        return TarvoTest::toolAnswer(store, name, arguments);
    }

    // set_component with the test's checks of definitions.
    [[nodiscard]] std::string setComponentChecked(const std::string& arguments)
    {
        // Takes a copy of the definition, so that the new handler below stays local to this call
        // and other tests keep the regular one. The result of the search is used without a check,
        // so the group must hold a tool of this name.
        ToolDefinition tool = *std::ranges::find_if(componentTools(), [](const ToolDefinition& definition) {
            return definition.name == "set_component";
        });
        // Calls the same setComponent, but hands it a factory that makes a RefusingValidator
        // whatever argument it gets. This shows that the definitions really pass through the
        // validator the caller supplies.
        tool.handler = [](SessionStore& on, const ToolArguments& given) {
                                      return ToolOutput{setComponent(given, on, [](const auto&) {
                                                            return std::make_shared<RefusingValidator>();
                                                        }),
                                                        {}};
                                  };
        // The result is dereferenced unchecked two lines on, so the arguments must be a valid JSON
        // object.
        const auto values = JSONValue::fromText(arguments);
        try {
            // Runs the changed definition through the store instead of calling the handler
            // directly, so the answer has the same leading members, such as doc and dirty, that
            // call gives.
            return store.runDefinition(store.admit(), tool, ToolArguments{*values->objectValue()}).json.text(false);
        } catch (const std::exception& error) {
            // The exception's text already starts with the error code, as in "invalidArguments:
            // overrides[0]: ...", so refusals read the same here as from call.
            return error.what();
        }
    }

    // One member of the component answer of get_component; objects compare
    // without regard to key order.
    [[nodiscard]] std::string member(const std::string& id, std::string_view key)
    {
        // A refused call gives plain text instead of JSON, which ends as "no answer" below rather
        // than as a crash of the test.
        const auto answer = JSONValue::fromText(call("get_component", R"({"doc":"doc1","id":")" + id + "\"}"));
        if (!answer || answer->objectValue() == nullptr) return "no answer";
        // The value comes back as JSON text: a string keeps its quotes, so the expected text for a
        // missing guest is "missing" with quotes around it. A key that isn't there gives the bare
        // word absent, which differs from a member that is null.
        const JSONValue* value = answer->objectValue()->value(key);
        return value == nullptr ? "absent" : value->text(false);
    }
    // The text with its keys sorted, as member gives it.
    [[nodiscard]] static std::string json(const std::string& text)
    {
        // Sends the expected text through the same parser and writer as member, so both sides have
        // one form. A typing error in an expected text shows up in the failure message with its
        // prefix.
        const auto value = JSONValue::fromText(text);
        return value ? value->text(false) : "bad JSON: " + text;
    }

    // Joins the parts without normalising them, so a name like "sub/../sub/My Guest.tarvo" reaches
    // the tool with its dots still in it.
    [[nodiscard]] std::string file(const std::string& name) const { return (folder / name).string(); }

    // Handles are numbered in the order in which documents enter the store: the host is doc1, and
    // the next document a test opens, creates or adds is doc2.
    SessionStore store;
    // Has to stand before folder, because members are initialised in the order of their
    // declaration and folder refers to a member of this object.
    TarvoTest::TestFolder scratch{"component-tools"};
    const fs::path& folder = scratch.path;
};

// The first check compares the raw answer, so unlike member it also fixes the order of the keys.
// The table after it covers a guest that can't be read and ids that are not components.
TEST_F(ComponentTools, GetComponentAnswersTheGuest)
{
    // Constants are the guest's own, with angle at 15 and offset at 1, 2, 0. The chain starts with
    // the document that was asked and ends with the guest.
    EXPECT_EQ(call("get_component", R"({"doc":"doc1","id":"D101"})"),
              R"({"id":"D101","path":"Guest.tarvo","resolvedPath":")" + file("Guest.tarvo") +
                  R"(","status":"ok","pages":[{"id":"E100","name":"Front"},{"id":"E200","name":"Back"},)"
                  R"({"id":"E300","name":"E100"},{"id":"E400","name":"Back"}],"page":"E100",)"
                  R"("documentSize":{"width":40,"height":20},"constants":[{"type":"colorConstant","name":"accent",)"
                  R"("color":"#0000FFFF"},{"type":"valueConstant","name":"angle","value":15},{"type":"vectorConstant",)"
                  R"("name":"offset","vector":{"x":1,"y":2,"z":0}},{"type":"stringConstant","name":"label",)"
                  R"("string":"Guest"}],"overrides":[],"unusedOverrides":[],"overrideIssues":[],"chain":[")" +
                  file("Host.tarvo") + R"(",")" + file("Guest.tarvo") + R"("]})");
    // A missing guest is not a refusal: the answer has the status, no pages, a null page and a
    // size of 1 by 1, and the chain still names the path that was tried. A node of another type
    // and an unknown id are refused with different codes.
    const struct {
        std::string arguments;
        std::string answer;
    } cases[] = {
        {R"({"doc":"doc1","id":"D102"})",
         R"({"id":"D102","path":"Missing.tarvo","resolvedPath":")" + file("Missing.tarvo") +
             R"(","status":"missing","statusDetail":"No file at the path","pages":[],"page":null,)"
             R"("documentSize":{"width":1,"height":1},"constants":[],"overrides":[],"unusedOverrides":[],)"
             R"("overrideIssues":[],"chain":[")" + file("Host.tarvo") + R"(",")" + file("Missing.tarvo") + R"("]})"},
        {R"({"doc":"doc1","id":"D103"})", "invalidArguments: D103 is a rectangleShape. Give a tarvoInclude layer"},
        {R"({"doc":"doc1","id":"D100"})", "invalidArguments: D100 is a page. Give a tarvoInclude layer"},
        {R"({"doc":"doc1","id":"Z9"})", "unknownNode: No node has the id Z9. Use get_outline or find_nodes to get ids"},
    };
    for (const auto& c : cases) EXPECT_EQ(call("get_component", c.arguments), c.answer) << c.arguments;
}

// The two lists hold different problems. D102 is in issues because its file is missing; D104 is
// only in overrideIssues because its guest raises no issue but one of its overrides reads the
// unknown name nosuch. D101 is in neither.
TEST_F(ComponentTools, ListComponentIssuesNamesTheMissingGuest)
{
    EXPECT_EQ(call("list_component_issues", R"({"doc":"doc1"})"),
              R"({"issues":[{"id":"D102","pageId":"D100","path":")" + file("Missing.tarvo") +
                  R"(","status":"missing","statusDetail":"No file at the path","chain":[")" + file("Host.tarvo") +
                  R"(",")" + file("Missing.tarvo") + R"("]}],"overrideIssues":[{"name":"angle",)"
                  R"("componentId":"D104","error":"unknownName","detail":"nosuch"}]})");
    // Only the component's own override issues in its answer.
    EXPECT_EQ(member("D104", "overrideIssues"),
              json(R"([{"name":"angle","componentId":"D104","error":"unknownName","detail":"nosuch"}])"));
    EXPECT_EQ(member("D101", "overrideIssues"), "[]");
    // A document never saved, without components.
    ASSERT_EQ(call("create_document", R"({"width":8,"height":8})").substr(0, 13), R"({"doc":"doc2")");
    // The note appears even with both lists empty, because it depends on the missing path of the
    // document and not on what the document contains.
    EXPECT_EQ(call("list_component_issues", R"({"doc":"doc2"})"),
              R"({"issues":[],"overrideIssues":[],"note":"The document has no path, so a relative component path )"
              R"(cannot resolve. Save the document first"})");
}

// Each row must fail with its exact text, and the checks after the loop make sure that the failed
// calls left neither a change nor an undo step.
TEST_F(ComponentTools, SetComponentRefusals)
{
    // Taken before the first refusal, as the reference for the comparison after the loop.
    const std::string before = call("get_node", R"({"doc":"doc1","id":"D100"})");
    // Some rows mix good and bad input on purpose. In the row with hue, the override of accent
    // before it is valid, yet the whole call is refused. List items are named by their index from
    // zero, as in overrides[0].
    const struct {
        std::string arguments;
        std::string answer;
    } cases[] = {
        {R"({"doc":"doc1","id":"D101"})", "invalidArguments: Give path, page, overrides, reset or removeUnused"},
        {R"({"doc":"doc1","id":"D101","path":"Host.tarvo"})",
         "invalidNode: Host.tarvo leads back to this document: Host.tarvo -> Host.tarvo. Choose another document"},
        {R"({"doc":"doc1","id":"D101","page":"Side"})",
         "invalidArguments: The guest has no page with the id or the name Side. Its pages: E100 (Front), E200 (Back), "
         "E300 (E100), E400 (Back)"},
        {R"({"doc":"doc1","id":"D102","page":"Side"})",
         "invalidArguments: The guest has no page with the id or the name Side. Its pages: none"},
        {R"({"doc":"doc1","id":"D101","overrides":[{"color":"#FF0000FF"}]})",
         "invalidArguments: overrides[0] needs the name of a constant of the guest"},
        {R"({"doc":"doc1","id":"D101","overrides":[{"name":"accent","color":"#FF0000FF"},{"name":"hue"}]})",
         "invalidArguments: The guest has no constant with the name hue. Its constants: accent, angle, offset, label"},
        {R"({"doc":"doc1","id":"D101","overrides":[{"name":"accent","type":"valueConstant","value":2}]})",
         "invalidArguments: overrides[0]: accent is a colorConstant in the guest, not a valueConstant. An override "
         "applies only on the same name and type"},
        {R"({"doc":"doc1","id":"D101","overrides":[{"name":"offset","definition":"corners"}]})",
         "invalidArguments: This document has no vector constant corners"},
        {R"({"doc":"doc1","id":"D101","overrides":[{"name":"angle","value":"twelve"}]})",
         "invalidNode: overrides[0].value: Expected a number"},
        {R"({"doc":"doc1","id":"D103","page":""})",
         "invalidArguments: D103 is a rectangleShape. Give a tarvoInclude layer"},
    };
    for (const auto& c : cases) EXPECT_EQ(call("set_component", c.arguments), c.answer) << c.arguments;
    EXPECT_EQ(call("get_node", R"({"doc":"doc1","id":"D100"})"), before) << "a refused call changes nothing";
    // A refused call must not count as the last write, or this undo would find something to take
    // back.
    EXPECT_EQ(call("undo_last_change", R"({"doc":"doc1"})"),
              "nothingToUndo: There is no change to undo. Only the last write tool can be undone");

    // D101 exists only in doc1. The new document also has no path, and the answer is still
    // unknownNode and not noPath, so the id is looked up before the path is judged.
    ASSERT_EQ(call("create_document", R"({"width":8,"height":8})").substr(0, 13), R"({"doc":"doc2")");
    EXPECT_EQ(call("set_component", R"({"doc":"doc2","id":"D101","path":"/tmp/Guest.tarvo"})"),
              "unknownNode: No node has the id D101. Use get_outline or find_nodes to get ids");
}

// The page may be given by id or by name, and an empty text removes the choice.
TEST_F(ComponentTools, SetComponentPicksPagesAndClearsThem)
{
    // The names in the fixture are ambiguous on purpose: "Back" belongs to E200 and E400, and
    // "E100" is both the id of Front and the name of E300.
    const struct {
        std::string page;
        std::string shown;
    } cases[] = {
        {"Back", R"("E200")"},   // two pages of that name: the first
        {"E100", R"("E100")"},   // the id of one page and the name of another: the id
        {"E300", R"("E300")"},
        {"", R"("E100")"},       // cleared: the first page is drawn
    };
    // The rows run in order on one document, so the last one clears the E300 that the row before
    // it stored.
    for (const auto& c : cases) {
        const std::string answer = call("set_component", R"({"doc":"doc1","id":"D101","page":")" + c.page + "\"}");
        EXPECT_TRUE(answer.starts_with(R"({"doc":"doc1","dirty":true,"ids":["D101"],"component":{"id":"D101")"))
            << answer;
        EXPECT_EQ(member("D101", "page"), json(c.shown)) << c.page;
    }
    // After the clearing the node has no page member at all. The E100 that get_component shows is
    // worked out from the guest, not stored.
    EXPECT_EQ(call("get_node", R"({"doc":"doc1","id":"D101"})"),
              R"({"type":"tarvoInclude","id":"D101","name":"Widget","path":"Guest.tarvo","imageFit":"Fill"})");
}

// Three steps on one component: store overrides of each constant, replace and reset them in one
// call, then undo that call.
TEST_F(ComponentTools, SetComponentStoresOverridesOverTheGuestConstants)
{
    // Five items leave four overrides, as label is given twice. The items have no type; the stored
    // ones take it from the guest's constant of the same name. The reset of "missing", a name the
    // guest doesn't have, is accepted without an error.
    const std::string answer = call(
        "set_component",
        R"({"doc":"doc1","id":"D101","overrides":[{"name":"accent","color":"constant:accent"},)"
        R"({"name":"angle","value":":= hour * 30"},{"name":"offset","definition":"corner"},)"
        R"({"name":"label","string":"Hi"},{"name":"label","string":"Again"}],"reset":["missing"]})");
    EXPECT_TRUE(answer.starts_with(R"({"doc":"doc1","dirty":true,"ids":["D101"],"component":)")) << answer;
    // The values show which document was read: accent is #FF0000FF, not the guest's #0000FFFF.
    // With hour at 3, the equation hour * 30 gives 90, and corner gives 4, 4, 0 instead of the
    // guest's 1, 2, 0.
    const std::string firstOverrides = R"([{"type":"colorConstant","name":"accent","source":{"definition":"accent"},"color":"#FF0000FF"},)"
              R"({"type":"valueConstant","name":"angle","source":{"definition":":= hour * 30"},"value":90},)"
              R"({"type":"vectorConstant","name":"offset","source":{"definition":"corner"},)"
              R"("vector":{"x":4,"y":4,"z":0}},{"type":"stringConstant","name":"label","string":"Again"}])";
    // The equations are evaluated against this document's constants; a
    // later item of the same name replaces the earlier one.
    EXPECT_EQ(member("D101", "overrides"), json(firstOverrides));

    // A plain colour drops the definition; reset and an override of one name: added, then removed.
    (void)call("set_component", R"({"doc":"doc1","id":"D101","overrides":[{"name":"accent","color":"#00FF00FF"},)"
                                R"({"name":"angle","value":7}],"reset":["label","offset","angle"]})");
    // Resets are applied after the overrides, so angle is set to 7 and then removed in the same
    // call. With label and offset reset as well, only accent remains, now without its source.
    EXPECT_EQ(member("D101", "overrides"), json(R"([{"type":"colorConstant","name":"accent","color":"#00FF00FF"}])"));

    // One undo brings the whole previous change back.
    ASSERT_TRUE(call("undo_last_change", R"({"doc":"doc1"})").starts_with(R"({"doc":"doc1")"));
    // Expects the list of the first call, not the empty list of the file, because the undo takes
    // back one call only.
    EXPECT_EQ(member("D101", "overrides"), json(firstOverrides));
}

// Goes through call and so uses the tool's regular checks, in contrast to the next test with its
// own validator. The messages therefore include the wording of the equation and colour solvers.
TEST_F(ComponentTools, SetComponentChecksDefinitionsWithTheSolvers)
{
    // The second row puts a valid override of label first, so the index in the message must be 1.
    // The colour's reference is shown without its "constant:" prefix.
    const struct {
        std::string overrides;
        std::string answer;
    } cases[] = {
        {R"([{"name":"angle","value":":= nosuch * 2"}])",
         "invalidArguments: overrides[0]: the definition := nosuch * 2 doesn't read this document's constants: Syntax "
         "Error, Line 0, Offset 1: ERR234 - Undefined symbol: 'nosuch'"},
        {R"([{"name":"label","string":"x"},{"name":"accent","color":"constant:nosuch"}])",
         "invalidArguments: overrides[1]: the definition nosuch doesn't read this document's constants: Reference to "
         "an unknown color constant name \"nosuch\"."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(call("set_component", R"({"doc":"doc1","id":"D101","overrides":)" + c.overrides + "}"), c.answer);
    }
    // Also proves that the valid label of the second row was not stored on its own.
    EXPECT_EQ(member("D101", "overrides"), "[]");
}

TEST_F(ComponentTools, SetComponentChecksDefinitionsAgainstThisDocument)
{
    // Here the equation comes in through value; the next check gives a bare name through
    // definition. Both must reach the validator.
    EXPECT_EQ(setComponentChecked(R"({"doc":"doc1","id":"D101","overrides":[{"name":"angle","value":":= never + 1"}]})"),
              "invalidArguments: overrides[0]: the definition := never + 1 doesn't read this document's constants: "
              "Unknown constant never");
    EXPECT_EQ(setComponentChecked(R"({"doc":"doc1","id":"D101","overrides":[{"name":"angle","definition":"never"}]})"),
              "invalidArguments: overrides[0]: the definition never doesn't read this document's constants: "
              "Unknown constant never");
    EXPECT_EQ(member("D101", "overrides"), json("[]"));
    // The same validator lets a name without "never" through, so the refusals above come from the
    // text and not from the exchanged handler.
    EXPECT_TRUE(setComponentChecked(R"({"doc":"doc1","id":"D101","overrides":[{"name":"angle","definition":"hour"}]})")
                    .starts_with(R"({"doc":"doc1","dirty":true)"));
    // The number is the host's constant hour, the same 3 that turns hour * 30 into 90 in the test
    // above.
    EXPECT_EQ(member("D101", "overrides"), json(R"([{"type":"valueConstant","name":"angle","source":{"definition":"hour"},"value":3}])"));
}

TEST_F(ComponentTools, SetComponentPathsAreRelativeToTheDocument)
{
    // Six deep: stored, with the warning. The stored reference reads back
    // without the "./" that the library's locations drop.
    const std::string deep = call("set_component", R"({"doc":"doc1","id":"D102","path":"Deep1.tarvo"})");
    // The chain has seven names: the host and six components, one more than the five that are
    // drawn. The warning is the last member of the answer, hence the comparison of its end.
    EXPECT_TRUE(deep.ends_with(R"("warning":"Components can only be nested five deep. The components inside )"
                               R"(Deep1.tarvo past that limit are not drawn: Host.tarvo -> Deep1.tarvo -> )"
                               R"(Deep2.tarvo -> Deep3.tarvo -> Deep4.tarvo -> Deep5.tarvo -> Deep6.tarvo"})"))
        << deep;
    // The warning doesn't stop the change: the path is stored although part of the chain is past
    // the limit.
    EXPECT_EQ(member("D102", "path"), json(R"("Deep1.tarvo")"));

    // An absolute path is stored relative to the document; a missing file is stored and shown.
    fs::create_directories(folder / "sub");
    (void)call("set_component", R"({"doc":"doc1","id":"D102","path":")" + file("sub/../sub/My Guest.tarvo") + "\"}");
    // The detour "sub/../sub" is gone and the space is written as %20, because the stored
    // reference is an encoded location and not a plain file path.
    EXPECT_EQ(member("D102", "path"), json(R"("sub/My%20Guest.tarvo")"));
    EXPECT_EQ(member("D102", "status"), json(R"("missing")"));
    // Resolving turns %20 back into a space. The folder sub exists but is empty, which is why the
    // status is missing.
    EXPECT_EQ(member("D102", "resolvedPath"), json("\"" + file("sub/My Guest.tarvo") + "\""));

}

TEST_F(ComponentTools, ADocumentWithoutAFileTakesNoComponentPath)
{
    // The host's content in a document never saved.
    auto unsaved = store.documentSessions()[0]->document()->copy();
    // Becomes doc2. The copy keeps the ids of the host, so D101 can be addressed in it as well.
    const auto session = store.addDocument(unsaved, std::nullopt);
    // Both forms are refused. Even the absolute path needs the document's folder, since it would
    // be stored relative to it.
    for (const std::string& path : {std::string("Guest.tarvo"), file("Guest.tarvo")}) {
        EXPECT_EQ(call("set_component", R"({"doc":"doc2","id":"D101","path":")" + path + "\"}"),
                  "noPath: Component paths are relative to the document, so save it first");
    }
    // Reading still works without a path; the answer just ends with the note.
    EXPECT_TRUE(call("get_component", R"({"doc":"doc2","id":"D101"})")
                    .ends_with(R"("note":"The document has no path, so a relative component path cannot resolve. )"
                               R"(Save the document first"})"));
    // The refused writes must not leave the document marked as changed.
    EXPECT_FALSE(session->isDirty());
}

// Follows one guest through a change in its own document to the component that shows it, without
// opening the host again.
TEST_F(ComponentTools, AGuestSavedThroughTheServerIsReadAgain)
{
    // Reads the guest once before the change, so that an answer kept from this read would be
    // noticed at the end.
    EXPECT_EQ(member("D101", "documentSize"), json(R"({"width":40,"height":20})"));
    ASSERT_EQ(call("open_document", R"({"path":")" + file("Guest.tarvo") + "\"}").substr(0, 13), R"({"doc":"doc2")");
    // Index 1 is the guest just opened as doc2. The size is set on the copy that the transaction
    // passes in.
    runWriteTransaction(*store.documentSessions()[1], [](std::shared_ptr<TarvoCoreDataDocument>& copy) {
        copy->setSize({60, 30});
    });
    // Writes to the guest in the scratch folder, the file that D101 points to.
    ASSERT_EQ(call("save_document", R"({"doc":"doc2"})").substr(0, 13), R"({"doc":"doc2")");
    // A stale guest would still give 40 by 20 here.
    EXPECT_EQ(member("D101", "documentSize"), json(R"({"width":60,"height":30})"));
}

// Folders are dropped and only file names are joined, with spaces kept as they are. One name gets
// no arrow and an empty chain gives an empty text. Refusals and warnings about chains use this
// form, as in "Host.tarvo -> Host.tarvo".
TEST(ComponentChainText, JoinsTheFileNames)
{
    EXPECT_EQ(componentChainText({}), "");
    EXPECT_EQ(componentChainText({"/a/Host.tarvo"}), "Host.tarvo");
    EXPECT_EQ(componentChainText({"/a/Host.tarvo", "/a/b/My Guest.tarvo", "/Top.tarvo"}),
              "Host.tarvo -> My Guest.tarvo -> Top.tarvo");
}

} // namespace
