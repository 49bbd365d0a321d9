/*
 * Ties the protocol server to its surroundings: it supplies the identity and the instructions a
 * client reads, and runs one server over a transport until serving ends. The instructions are
 * assembled once and then shared, while the version comes from the generated build header. During
 * a run, a handler on the process-wide cancellation can shut the server down. A provider without
 * tools is also offered, which answers each call with an error text.
 */
#include "TarvoCLI/mcp/TarvoMCPServer.hpp"

#include "TarvoCLI/cli/TaskCancellation.hpp"
#include "TarvoCLI/json/SharedTexts.hpp"
#include "TarvoCore/GeneratedVersion.hpp"

namespace TarvoCLI::MCP {

namespace {

using JSON::equationPrefix;

// The guide for a client's model, joined from raw strings and the equation prefix. Tool and
// parameter names appear in it as plain text, so renaming a tool means changing them here as well;
// the compiler will not notice.
[[nodiscard]] std::string makeInstructions()
{
    std::string text;
    // Only saves regrowth while the pieces are joined. The string still grows if the text is
    // longer than this.
    text.reserve(4896);
    // Raw strings keep line breaks, quotes and backslashes exactly as typed, so each line break
    // here is one the client sees. A piece ends only at a closing bracket followed by TEXT and a
    // quote, which leaves ordinary brackets and quotes free to use.
    text += R"TEXT(Tarvo is a design tool for interface graphics. This server reads, changes and exports .tarvo documents on disk. The Tarvo app is not necessary.

Concepts:
- A document has pages, and a page has a tree of layers. A document also has materials, constants, images and build groups.
- A painted shape is a vectorGroup layer with a materialKey, and shape layers as its children. The material holds the fill, stroke and effect layers.
- The frame of a layer is its transform: translate is the top-left corner, and scale is the size.
- Almost every number can be an equation. A JSON number is a value. A string that starts with )TEXT";
    // The prefix comes from the shared constant, so these sentences follow it if it changes. The
    // Components paragraph spells out := in its example and has to be changed by hand.
    text += equationPrefix;
    text += R"TEXT( is an equation that the document keeps, such as ")TEXT";
    text += equationPrefix;
    text += R"TEXT( margin * 2". A string with no )TEXT";
    text += equationPrefix;
    text += R"TEXT( is computed one time.
- Constants are found by name, in equations and as "constant:name" colors.
- An equation can also use the document size as width and height (or w and h), the numbers pi, e, tau and phi, math such as sin, sqrt, floor, round, min and max, and clamp(x, min, max), clamp01(x), inrange(x, min, max), mixlinear(a, b, t) and steplinear(a, b, x).
- A page or a layer exports when its building.buildGroupKey is set. A build group has tasks, and each task writes files.
- An id is stable. A build task has the address <buildGroupId>/tasks/<index>, and the document itself is "document".

Method:
1. open_document or create_document, then get_outline.
2. get_node for the nodes that matter. find_nodes finds nodes by name, type, material, build group or constant. get_bounds gives the box of a layer on its page.
3. describe_type before the first write of a type. evaluate checks an equation or a color before a write.
4. Write with the helpers or the generic tools.
5. render_preview, and look at the image.
6. save_document.

Helpers: for the common jobs, use add_shape, add_text, add_image_layer, import_image, set_fill, set_gradient, set_stroke, add_effect and add_export. They make the vector group and the material for you, and they give the ids of the material layers, so that update_nodes can refine them. When other layers use the same material, a paint helper fails and names them: give shared "change" or "detach".

Generic tools: insert_nodes, update_nodes, delete_nodes, move_nodes, duplicate_nodes, copy_nodes, set_constants, delete_constants, set_document_size and tidy_document. A patch of update_nodes changes only the properties that it gives. A failed write changes nothing.

Text: a text layer is a textShape inside a vector group. Change text, font, size, color and runs with update_nodes on the textShape. Bold and italic are fonts of their own: read font with get_node, then set the bold font of the same family, such as Helvetica-Bold. A font name that the system does not have fails, and the message lists the fonts of the family.

Components: a tarvoInclude layer draws one page of another document, the guest, as the guest is on disk. get_component reads the guest, and set_component changes the path, the page and the overrides. The pageKey of the layer is a page id of the guest, so insert_nodes and update_nodes accept it without a node of that id in the host. save_document on the guest updates the components of the other open documents, and reload_document on the host reads the guests again after a change outside the server. An expression override of a component takes its value from the host's constants (set_component with ":= hour * 30" or "constant:accent"). Its value updates as the host changes, and get_component and list_component_issues say why one can't be evaluated.

Collections: a .tarvocollection file lists documents in groups, with paths relative to the collection. open_collection gives a handle such as col1 and the tree, with an id for each item. The documents do not open with the collection: call open_document on the paths of get_collection. These tools change the list and never the files: add_collection_documents, add_collection_group, rename_collection_group, move_collection_items and remove_collection_items. save_collection writes the list. Tarvo does not load a collection again after save_collection, so tell the user to close the collection in Tarvo first.

Builds: build_document, build_group, build_page and build_layers write the export files of the document in memory. Give outputFolder to write to a different folder. Read the issues of the result, and tell the user what was written.

Rules:
- Tell the user to save the document in Tarvo before you change a document that is open there. The server cannot see changes that are not saved. Tarvo loads the file again after save_document.
- Do not change a .tarvo file as text.
- When the document has constants, use them and do not repeat their values.
- Send related changes (for example many renames) as one update_nodes call. One undo_last_change then restores all of them.
- undo_last_change restores the document from before the last write tool only.)TEXT";
    return text;
}

// Stands in where a ToolProvider is needed but there are no tools to offer. It holds no state, so
// one instance can serve several servers.
class EmptyToolProvider final : public ToolProvider {
public:
    std::vector<ToolDescription> tools() override { return {}; }
    ToolWork prepareCall(std::string name, ProtocolObject /*arguments*/) override
    {
        // The name is moved into the returned work because that runs later, when the parameter of
        // prepareCall is gone. An unknown tool gives a result with a message, not an exception, so
        // the call still gets an answer.
        return [name = std::move(name)](TaskCancellation&) {
            return CallToolResult{{ToolContent::textItem("unknownTool: There is no tool with the name " + name)}, true};
        };
    }
};

} // namespace

std::string_view TarvoCLIShortVersion() noexcept
{
    // A constexpr view can only refer to text with static storage, so the returned view stays
    // valid for the whole run. An empty generated version becomes "0", so callers never get an
    // empty text.
    constexpr std::string_view version = TarvoCore::Build::kVersionString;
    return version.empty() ? std::string_view("0") : version;
}

namespace TarvoMCPServer {

ServerIdentity identity()
{
    return ServerIdentity{"tarvo", "Tarvo", version(), instructions()};
}

const std::string& instructions()
{
    // Built on the first call. The language makes this initialization happen once even when
    // several threads arrive together, and the reference stays valid until the program ends.
    static const std::string text = makeInstructions();
    return text;
}

std::string version()
{
    // Makes an owned string from the view, which the identity can keep for itself.
    return std::string(TarvoCLIShortVersion());
}

// Blocks for as long as the server serves. The transport and the tools are borrowed by reference,
// so the caller must keep both alive until this returns.
void run(Transport& transport, ToolProvider& tools, ServerOptions options)
{
    ProtocolServer server(identity(), tools, options);
    TaskCancellation& process = TaskCancellation::process();
    // The server must exist before this line, as its shutdown handle is what the handler uses.
    // Registering ahead of serve means that a cancellation arriving while the server works can
    // reach it.
    const TaskCancellation::HandlerID watch = process.addHandler(server.shutdownHandle());
    server.serve(transport);
    // Taken off while the server is still alive, so a later cancellation of the process does not
    // call on a server that has already ended.
    process.removeHandler(watch);
}

} // namespace TarvoMCPServer

ToolProvider& emptyToolProvider()
{
    // Every caller gets the same object, created on first use. The caller does not own it and must
    // not delete it.
    static EmptyToolProvider provider;
    return provider;
}

} // namespace TarvoCLI::MCP
