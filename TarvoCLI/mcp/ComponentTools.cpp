// The components group: what a component draws, its changes and the
// components that do not render. Every question goes to the session's
// bounds canvas with the store free meanwhile.
//
// Sections: the handlers; the table.
#include "TarvoCLI/mcp/ToolGroups.hpp"

#include "TarvoCLI/mcp/BoundsCanvas.hpp"
#include "TarvoCLI/mcp/ComponentAnswers.hpp"
#include "TarvoCLI/mcp/ComponentChange.hpp"
#include "TarvoCLI/mcp/SessionStore.hpp"


namespace TarvoCLI::MCP {

namespace {

using JSON::JSONArray;
using JSON::JSONObject;
using JSON::JSONValue;

// --- the handlers ---

JSONValue handleGetComponent(const ToolArguments& arguments, SessionStore& store)
{
    // Shared ownership keeps the session alive in this handler until the answer is built.
    const std::shared_ptr<DocumentSession> session = store.documentSession(arguments, "doc");
    const std::string id = ToolArguments::requireString("id", arguments.values);
    // The canvas is asked by the key of the layer, not by the text id from the arguments, so this
    // lookup has to come before the question. The same result supplies the include that the answer
    // is built from.
    const ComponentLayer layer = findComponentLayer(id, *session);
    const ComponentInfo info = boundsCanvas(*session).componentInfo(layer.key, storeWait(store, *session));
    return JSONValue(componentAnswer(info, id, *layer.include, *session));
}

// Joins two lists from two sources: the canvas reports the components that do not render, and the
// session reports the override issues. They stay apart in the answer under keys of their own.
JSONValue handleListComponentIssues(const ToolArguments& arguments, SessionStore& store)
{
    const std::shared_ptr<DocumentSession> session = store.documentSession(arguments, "doc");
    const std::vector<ComponentIssue> issues = boundsCanvas(*session).componentIssues(storeWait(store, *session));
    JSONArray issueAnswers;
    issueAnswers.reserve(issues.size());
    for (const ComponentIssue& issue : issues) issueAnswers.emplace_back(componentIssueAnswer(issue));
    JSONArray overrideIssues;
    for (const OverrideIssue& issue : session->overrideIssues()) {
        overrideIssues.emplace_back(overrideIssueAnswer(issue, *session));
    }
    // Both keys are set even when their lists are empty, so a caller can read them without a test.
    // Two canvas issues and no override issue give issues with two members and overrideIssues as
    // an empty array.
    JSONObject answer;
    answer["issues"] = JSONValue(std::move(issueAnswers));
    answer["overrideIssues"] = JSONValue(std::move(overrideIssues));
    // The note depends on the missing path of the session alone, not on the issues found, so it
    // can stand beside two empty lists.
    if (!session->url()) answer["note"] = JSONValue(std::string(noPathNote));
    return JSONValue(std::move(answer));
}

JSONValue handleSetComponent(const ToolArguments& arguments, SessionStore& store)
{
    // setComponent takes the check of overrides as a parameter, and this handler only supplies the
    // one to use. Another check means passing another function here.
    return setComponent(arguments, store, programOverrideValidator);
}

} // namespace

// Gives out a reference to one table that is built at the first call and lives until the program
// ends, so a caller may keep the reference. C++ makes the initialisation of a local static
// thread-safe.
const std::vector<ToolDefinition>& componentTools()
{
    using namespace ToolTable;
    // Declared before the table because two entries use it: get_component and set_component
    // describe the id in the same words.
    static const ToolParameter componentID = required("id", Kind::string, "The id of a tarvoInclude layer.");
    // The flag after the name is true for the two tools that ask and false for the one that
    // changes the document, so a new entry has to match its handler. The texts also state facts
    // that this table does not enforce, such as five levels of nesting, and must follow the code
    // behind them.
    static const std::vector<ToolDefinition> tools{
        tool("get_component", true,
             "What a component (a tarvoInclude layer) renders and what its guest document offers: the status, the "
             "pages, the size, the constants of the guest with their default values, the overrides the layer "
             "stores, the stored overrides that match no guest constant, and overrideIssues: expression overrides "
             "that keep their last value, and why. Read this before set_component, because an override applies "
             "only on the same name and type as a guest constant. Needs a GPU, like get_bounds.",
             {docParameter(), componentID}, standardBinding(handleGetComponent)),
        tool("set_component", false,
             "Changes a component: the guest document, the page and the constant overrides, in one step of undo. A "
             "path that leads back to this document is refused. Overrides are constants of the guest with another "
             "value: give the name and the members to change, such as {\"name\": \"color\", \"color\": "
             "\"#FF0000FF\"}, and the rest comes from the guest. An override can read this document's constants "
             "instead: an equation string such as \":= hour * 30\" in place of a number, \"constant:accent\" in "
             "place of a color, or \"definition\" for any type, such as \"{city} time\" for a string or the name of "
             "a vector constant. The layer stores only the overrides, so a constant it does not override follows "
             "the guest.",
             {docParameter(), componentID,
              optional("path", Kind::string,
                       "The guest document, as an absolute path or a path relative to this document. This document "
                       "must have a path."),
              optional("page", Kind::string,
                       "The id or the name of a guest page, from get_component. An empty string draws the first "
                       "page, whichever that is."),
              optionalArray("overrides", Kind::object, "Constants of the guest to override, by name."),
              optionalArray("reset", Kind::string,
                            "Names of overrides to remove, so those constants follow the guest again."),
              optional("removeUnused", Kind::boolean, "Removes the stored overrides that match no constant of the guest.")},
             standardBinding(handleSetComponent)),
        tool("list_component_issues", true,
             "Every component of the document that does not render, with the reason: a missing, unreadable or "
             "invalid file, a page that is no longer there, a loop, or nesting past five levels. Covers the "
             "components inside the guests too, reported against the layer of this document that leads to them. "
             "overrideIssues lists the expression overrides that keep their last value, and why. Needs a GPU, like "
             "get_bounds.",
             {docParameter()}, standardBinding(handleListComponentIssues)),
    };
    return tools;
}

} // namespace TarvoCLI::MCP
