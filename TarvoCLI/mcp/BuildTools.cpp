// The build group: the builds of a whole document, of page layers, of one
// build group and of one page, run on the document in memory.
//
// Sections: the build scopes; the shared handler; the table.
#include "TarvoCLI/mcp/ToolGroups.hpp"

#include "TarvoCLI/cli/DocumentBuilder.hpp"
#include "TarvoCLI/json/NodeIndex.hpp"
#include "TarvoCLI/mcp/DocumentOutline.hpp"
#include "TarvoCLI/mcp/SessionStore.hpp"
#include "TarvoCLI/mcp/ToolPaths.hpp"
#include "TarvoCore/api/TarvoCoreDataBuildTask.hpp"
#include "TarvoCore/api/TarvoCoreDataKey.hpp"
#include "TarvoCore/api/TarvoCoreDataPage.hpp"
#include "TarvoCore/api/TarvoCoreDataPageLayer.hpp"

#include <algorithm>
#include <string>

namespace TarvoCLI::MCP {

namespace {

using JSON::JSONArray;
using JSON::JSONObject;
using JSON::JSONValue;

// Appended to the description of each of the four tools below, whose own sentences therefore end
// with a space.
constexpr const char* commonText = "The build uses the document in memory, with the changes that are not saved. The "
                                   "result has the written paths and the issues. An issue does not make the tool fail.";

// What a build tool builds, from its session and arguments.
using ScopeFunction = BuildScope (*)(const DocumentSession& session, const ToolArguments& arguments);

// --- the build scopes ---

// The node of the id, which must be of the class; else unknownNode, or
// invalidArguments "<id> is a <type><ending>".
template <typename Object>
[[nodiscard]] JSON::NodeIndex::Entry nodeOfKind(const DocumentSession& session, const std::string& id,
                                                std::string_view ending)
{
    // The two failures stay apart: an id the index lacks gives unknownNode, an id of another class
    // gives invalidArguments. An ending such as ". build_page takes a page" brings its own period
    // and space, so the message reads as two sentences.
    std::optional<JSON::NodeIndex::Entry> entry = session.index().entry(id);
    if (!entry) throwUnknownNode(id);
    if (dynamic_cast<Object*>(entry->object.get()) == nullptr) {
        throw ToolError(ToolError::Code::invalidArguments, id + " is a " + entry->type + std::string(ending));
    }
    // *entry is an lvalue even though the optional is local, so without the move this return would
    // copy the entry.
    return std::move(*entry);
}

BuildScope buildScopeDocument(const DocumentSession&, const ToolArguments&) { return BuildScope::document(); }

// Resolves the ids in the order given. One bad id throws here, before the handler starts the
// build, so no layer of the list gets built.
BuildScope buildScopeLayers(const DocumentSession& session, const ToolArguments& arguments)
{
    std::vector<std::vector<std::int64_t>> paths;
    for (const std::string& id : ToolArguments::stringArray("ids", arguments.values)) {
        paths.push_back(
            nodeOfKind<TarvoCoreDataPageLayer>(session, id, ". build_layers takes page layers only").indexPath);
    }
    return BuildScope::layers(std::move(paths));
}

BuildScope buildScopeGroup(const DocumentSession& session, const ToolArguments& arguments)
{
    const std::string id = ToolArguments::requireString("id", arguments.values);
    const JSON::NodeIndex::Entry entry =
        nodeOfKind<TarvoCoreDataBuildGroup>(session, id, ". build_group takes a build group");
    // nodeOfKind has already proved the class with its dynamic_cast, which is what makes this
    // static_cast valid. The scope names the group by the text of its key, not by the node id the
    // caller gave.
    return BuildScope::group(static_cast<TarvoCoreDataBuildGroup&>(*entry.object).key()->string());
}

BuildScope buildScopePage(const DocumentSession& session, const ToolArguments& arguments)
{
    const std::string id = ToolArguments::requireString("id", arguments.values);
    // The scope wants the page's plain index, where build_layers hands over whole index paths.
    return BuildScope::page(nodeOfKind<TarvoCoreDataPage>(session, id, ". build_page takes a page").index);
}

// --- the shared handler ---

[[nodiscard]] JSONObject issueObject(const BuildIssue& issue)
{
    JSONObject object;
    object.setValue(JSONValue(issue.code), "code");
    object.setValue(JSONValue(std::string(toText(issue.severity))), "severity");
    // A name or path the issue does not have leaves its key out, so the reader must test for the
    // key and not for null.
    const auto optionalText = [&object](const std::optional<std::string>& text, std::string_view key) {
        if (text) object.setValue(JSONValue(*text), key);
    };
    optionalText(issue.layerName, "layer");
    optionalText(issue.taskName, "task");
    optionalText(issue.groupName, "group");
    optionalText(issue.outputPath, "output");
    object.setValue(JSONValue(issue.message), "message");
    return object;
}

// wasDirty is passed in because the session may have changed during the build; read here, the flag
// could describe a later state. "succeeded" is the builder's own verdict and is not derived from
// the issue list.
[[nodiscard]] JSONObject buildAnswer(const DocumentSession& session, const BuildSummary& summary, bool wasDirty)
{
    JSONObject answer;
    answer.setValue(JSONValue(session.handle), "doc");
    answer.setValue(JSONValue(summary.succeeded), "succeeded");
    JSONArray written;
    for (const std::string& path : summary.writtenPaths) written.push_back(JSONValue(path));
    answer.setValue(JSONValue(std::move(written)), "written");
    JSONArray issues;
    for (const BuildIssue& issue : summary.issues) issues.push_back(JSONValue(issueObject(issue)));
    answer.setValue(JSONValue(std::move(issues)), "issues");

    std::vector<std::string> notes;
    if (wasDirty) {
        notes.emplace_back(
            "The document has changes that are not saved, so the files do not agree with the document on disk.");
    }
    // any_of gives the advice once, however many issues carry this code.
    if (std::ranges::any_of(summary.issues, [](const BuildIssue& issue) { return issue.code == "documentNotSaved"; })) {
        notes.emplace_back("The document has no file, so a relative task path has no place. Call save_document "
                           "with a path first, or give outputFolder.");
    }
    // Both notes can apply at once; they then become one text joined by a space, the one on
    // unsaved changes first. With no notes the answer has no "note" member.
    if (!notes.empty()) {
        std::string note = notes.front();
        for (std::size_t i = 1; i < notes.size(); ++i) note += " " + notes[i];
        answer.setValue(JSONValue(std::move(note)), "note");
    }
    return answer;
}

// Builds what the scope function names, with the store free meanwhile; a
// cancelled call cancels the library build, which still ends with what it
// wrote so far.
JSONValue handleBuildTool(const ToolArguments& arguments, ScopeFunction scopeOf, SessionStore& store)
{
    // Taken before waitOutside, because other calls can use the store while the build runs. It may
    // be null, which is handled below.
    TaskCancellation* const callCancellation = store.callCancellation();
    // The shared pointer keeps the session object alive through the wait, even when another call
    // closes the session meanwhile.
    const std::shared_ptr<DocumentSession> session = store.documentSession(arguments, "doc");
    const BuildScope scope = scopeOf(*session, arguments);
    std::optional<TarvoCoreURL> outputFolder;
    if (const std::optional<std::string> text = ToolArguments::optionalString("outputFolder", arguments.values)) {
        outputFolder = TarvoCoreURL::fileURLWithPath(toolFileURL(*text).string(), true);
    }
    // The dirty flag, the document and its URL are all read before the wait, so the build and the
    // note describe the session as it was when the call began. A document without a file passes a
    // default-made URL.
    const bool wasDirty = session->isDirty();
    const std::shared_ptr<TarvoCoreDataDocument> document = session->document();
    const TarvoCoreURL documentURL =
        session->url() ? TarvoCoreURL::fileURLWithPath(session->url()->string()) : TarvoCoreURL{};

    // buildInMemory takes the cancellation by reference, so a call without one gets a local object
    // that no other call can reach.
    TaskCancellation uncancelled;
    TaskCancellation& cancellation = callCancellation != nullptr ? *callCancellation : uncancelled;
    BuildSummary summary;
    // Inside the lambda only locals of this call are used, never the session or the store's state,
    // since other calls may change those meanwhile. It fills summary by reference, which is read
    // once waitOutside has returned.
    store.waitOutside([&] {
        summary = DocumentBuilder::buildInMemory(document, documentURL, scope, outputFolder, cancellation);
    });
    // The answer is made from the session, so it must still be open after the wait. Files the
    // build has written by then are not taken back.
    store.checkStillOpen(*session);
    return JSONValue(buildAnswer(*session, summary, wasDirty));
}

// With the scope function as a template argument, each tool gets its own plain function of
// arguments and store, which standardBinding can take without any captured state.
template <ScopeFunction scopeOf>
JSONValue handleScopedBuild(const ToolArguments& arguments, SessionStore& store)
{
    return handleBuildTool(arguments, scopeOf, store);
}

} // namespace

// The static tables are made on the first call and shared by later ones, so the returned reference
// stays valid while the program runs.
const std::vector<ToolDefinition>& buildTools()
{
    using namespace ToolTable;
    static const ToolParameter outputFolder =
        optional("outputFolder", Kind::string,
                 "Writes all files below this folder and not to the paths of the build tasks. A relative task path "
                 "keeps its last folder name.");
    // The parameter names must match what the code above reads: "ids" in buildScopeLayers, "id" in
    // the group and page scopes, and "outputFolder" in the shared handler.
    static const std::vector<ToolDefinition> tools{
        tool("build_document", false,
             std::string("Runs all builds of the document, as Build All does in Tarvo. ") + commonText,
             {docParameter(), outputFolder}, standardBinding(handleScopedBuild<buildScopeDocument>)),
        tool("build_layers", false,
             std::string("Builds the given page layers only. Each layer needs a building.buildGroupKey. For a page, "
                         "use build_page. ") +
                 commonText,
             {docParameter(), requiredArray("ids", Kind::string, "The ids of the page layers."), outputFolder},
             standardBinding(handleScopedBuild<buildScopeLayers>)),
        tool("build_group", false,
             std::string("Builds the pages and layers that use one build group. ") + commonText,
             {docParameter(), required("id", Kind::string, "The id of the build group."), outputFolder},
             standardBinding(handleScopedBuild<buildScopeGroup>)),
        tool("build_page", false, std::string("Builds one page and the layers below it. ") + commonText,
             {docParameter(), required("id", Kind::string, "The id of the page."), outputFolder},
             standardBinding(handleScopedBuild<buildScopePage>)),
    };
    return tools;
}

} // namespace TarvoCLI::MCP
