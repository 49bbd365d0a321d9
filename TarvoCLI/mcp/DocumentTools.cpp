// The documents group: create, open, list, save, reload and close documents
// and undo the last write.
//
// Sections: answers; document files; the handlers; the table.
#include "TarvoCLI/mcp/ToolGroups.hpp"

#include "TarvoCLI/mcp/CollectionSession.hpp"
#include "TarvoCLI/mcp/DocumentOutline.hpp"
#include "TarvoCLI/mcp/DocumentSession.hpp"
#include "TarvoCLI/mcp/SessionStore.hpp"
#include "TarvoCLI/mcp/ToolPaths.hpp"
#include "TarvoCore/api/TarvoCoreActionDocument.hpp"
#include "TarvoCore/api/TarvoCoreDataSerialiserOptions.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

namespace TarvoCLI::MCP {

namespace {

using JSON::JSONArray;
using JSON::JSONObject;
using JSON::JSONValue;

// --- document files ---

[[nodiscard]] ToolError openFailed(const std::filesystem::path& url, std::string_view reason)
{
    // Returns the error instead of throwing it, which keeps the throw visible in the caller.
    return ToolError(ToolError::Code::openFailed, "Cannot open " + url.string() + ": " + std::string(reason));
}

// Only a regular file is read: a named pipe would hold the call, a device
// might never end.
[[nodiscard]] std::shared_ptr<TarvoCoreDataDocument> openDocumentFile(const std::filesystem::path& url)
{
    // stat follows symbolic links, so a link to a regular file passes as that file.
    struct stat status {};
    const bool found = ::stat(url.c_str(), &status) == 0;
    // ENOENT and ENOTDIR mean that nothing is at the path and get the plain answer below. Other
    // failures, such as EACCES for a folder that cannot be searched, carry the system's message.
    // errno has to be read before another call can change it.
    if (!found && errno != ENOENT && errno != ENOTDIR) {
        throw openFailed(url, std::error_code(errno, std::generic_category()).message());
    }
    // status is filled only when stat succeeded, so found must be tested first. A directory gets
    // the same answer as a missing file.
    if (!found || S_ISDIR(status.st_mode)) {
        throw ToolError(ToolError::Code::openFailed, "No Tarvo document at " + url.string());
    }
    if (!S_ISREG(status.st_mode)) throw openFailed(url, "The item is not a regular file");
    TarvoCoreError failure;
    std::shared_ptr<TarvoCoreDataDocument> document =
        TarvoCoreActionDocument::init()->openDocumentFromURL(TarvoCoreURL::fileURLWithPath(url.string()), &failure);
    if (document == nullptr) throw openFailed(url, failure.localizedDescription);
    return document;
}

// Written in one step by the serialiser: a failed save leaves the old file.
void saveDocumentFile(const std::shared_ptr<TarvoCoreDataDocument>& document, const std::filesystem::path& url)
{
    const auto options = TarvoCoreDataSerialiserOptions::init();
    options->setIndentXML(true);
    options->setOmitUnusedImages(true);
    // The extension alone decides: a.tarvoxz gives 4, a.tarvo gives 0. Other extensions would also
    // give 0, which is why the handlers call requireDocumentExtension before they save.
    options->setCompressionMethod(hasExtension(url, "tarvoxz") ? 4 : 0);
    // Needed before the save, since the target may lie in a folder that does not exist yet.
    makeParentFolder(url);
    TarvoCoreError failure;
    if (!TarvoCoreActionDocument::init()->saveDocumentToURL(TarvoCoreURL::fileURLWithPath(url.string()), document,
                                                           options, &failure)) {
        throw ToolError(ToolError::Code::saveFailed, "Cannot save " + url.string() + ": " + failure.localizedDescription);
    }
}

// Both handlers that write call this before they touch the disk, so a wrong extension leaves no
// file or folder behind.
void requireDocumentExtension(const std::filesystem::path& url)
{
    if (!hasExtension(url, "tarvo") && !hasExtension(url, "tarvoxz")) {
        throw ToolError(ToolError::Code::invalidArguments, "The path of a document ends with .tarvo or .tarvoxz");
    }
}

// --- the handlers ---

JSONValue handleCreateDocument(const ToolArguments& arguments, SessionStore& store)
{
    const double width = ToolArguments::requireNumber("width", arguments.values);
    const double height = ToolArguments::requireNumber("height", arguments.values);
    // Written as a negated "more than 0" so that NaN is refused too: each comparison with NaN is
    // false, whereas a test for "0 or less" would let it through. A size of 200 by 0 is also
    // refused.
    if (!(width > 0 && height > 0)) {
        throw ToolError(ToolError::Code::invalidArguments, "width and height must be more than 0");
    }
    std::shared_ptr<TarvoCoreDataDocument> document =
        TarvoCoreActionDocument::init()->createDocumentWithSize(TarvoCoreSize{width, height});
    TarvoCoreArray<TarvoCoreDataPage> pages = document->pages();
    // Makes sure there is a first page, which the pages.front() call below relies on.
    if (pages.empty()) {
        pages.push_back(TarvoCoreDataPage::init());
        document->setPages(pages);
    }
    if (const std::optional<std::string> pageName = ToolArguments::optionalString("pageName", arguments.values)) {
        pages.front()->setName(*pageName);
        document->setPages(pages);
    }
    std::optional<std::filesystem::path> url;
    if (const std::optional<std::string> path = ToolArguments::optionalString("path", arguments.values)) {
        url = toolFileURL(*path);
        requireDocumentExtension(*url);
        // A stamp that can be read means the path is taken. This tool has no force argument, so it
        // refuses and does not replace the file. The test has to come before the save, after which
        // a file would be there in any case.
        if (FileStamp::read(*url)) {
            throw ToolError(ToolError::Code::saveFailed,
                            "A file is at " + url->string() + " already. Use open_document, or give a different path");
        }
        saveDocumentFile(document, *url);
    }
    // The session is added last, so a bad path or a failed save ends the call with nothing added
    // to the store. Without a path, url is empty and the answer has a null path.
    return JSONValue(documentAnswer(*store.addDocument(std::move(document), std::move(url))));
}

JSONValue handleOpenDocument(const ToolArguments& arguments, SessionStore& store)
{
    const std::filesystem::path url = toolFileURL(ToolArguments::requireString("path", arguments.values));
    // A document that is open already is answered from its session, with any unsaved changes, and
    // the file is not read again; reload_document is the tool for that.
    if (const std::shared_ptr<DocumentSession> open = store.documentSessionAt(url)) {
        return JSONValue(documentAnswer(*open));
    }
    std::shared_ptr<TarvoCoreDataDocument> document = openDocumentFile(url);
    return JSONValue(documentAnswer(*store.addDocument(std::move(document), url)));
}

JSONValue handleListDocuments(const ToolArguments& /*arguments*/, SessionStore& store)
{
    // With nothing open the answer still has both keys, each with an empty array.
    JSONArray documents;
    for (const std::shared_ptr<DocumentSession>& session : store.documentSessions()) {
        documents.emplace_back(documentSummary(*session));
    }
    JSONArray collections;
    for (const std::shared_ptr<CollectionSession>& session : store.collectionSessions()) {
        collections.emplace_back(collectionState(*session));
    }
    JSONObject answer;
    answer["documents"] = JSONValue(std::move(documents));
    answer["collections"] = JSONValue(std::move(collections));
    return JSONValue(std::move(answer));
}

JSONValue handleSaveDocument(const ToolArguments& arguments, SessionStore& store)
{
    const std::shared_ptr<DocumentSession> session = store.documentSession(arguments, "doc");
    std::filesystem::path target;
    // A given path wins over the session's own file, and becomes that file once the save succeeds.
    if (const std::optional<std::string> path = ToolArguments::optionalString("path", arguments.values)) {
        target = toolFileURL(*path);
    } else if (session->url()) {
        target = *session->url();
    } else {
        throw ToolError(ToolError::Code::noPath, "The document was never saved. Give path");
    }
    requireDocumentExtension(target);
    const std::filesystem::path targetKey = comparisonPath(target);
    // Giving the document's own path explicitly still counts as its own file, since both sides are
    // compared through comparisonPath. A document that was never saved has no own file.
    const bool isOwnFile = session->url() && comparisonPath(*session->url()) == targetKey;
    if (!ToolArguments::flag("force", arguments.values)) {
        // For its own file the session expects the stamp it last took; for another path it expects
        // no file at all. Saving doc1 from a.tarvo to an existing b.tarvo is thus a conflict
        // unless force is set.
        const std::optional<FileStamp> expected = isOwnFile ? session->stamp() : std::nullopt;
        if (FileStamp::changedOnDisk(expected, target)) {
            throw ToolError(ToolError::Code::conflict,
                            std::string(isOwnFile ? "The file changed on disk after the document was loaded"
                                                  : "A different file is at the path") +
                                ": " + target.string() +
                                ". Call reload_document to get the file on disk, or save with force to replace it");
        }
    }
    // This check stands outside the force test, so force cannot replace a file that another
    // session has open. Two sessions on one path would each hold a different idea of its content.
    const std::vector<std::shared_ptr<DocumentSession>> open = store.documentSessions();
    for (const std::shared_ptr<DocumentSession>& other : open) {
        if (other != session && other->url() && comparisonPath(*other->url()) == targetKey) {
            throw ToolError(ToolError::Code::conflict, "The path is open as " + other->handle + ". Close it first");
        }
    }
    // All refusals come before this line. The write must precede markSaved, which reads the stamp
    // of the new file and clears the dirty flag; if the write throws, the session keeps its path,
    // stamp and flag.
    saveDocumentFile(session->document(), target);
    session->markSaved(target);
    // Every other open document is told, with no test of which ones draw the saved file. Only
    // canvases are affected; their documents and dirty flags stay as they are.
    for (const std::shared_ptr<DocumentSession>& other : open) {
        if (other != session) other->reloadIncludedResources();
    }
    return JSONValue(documentSummary(*session));
}

JSONValue handleReloadDocument(const ToolArguments& arguments, SessionStore& store)
{
    const std::shared_ptr<DocumentSession> session = store.documentSession(arguments, "doc");
    if (!session->url()) {
        throw ToolError(ToolError::Code::noPath, "The document was never saved, so there is no file to load");
    }
    // The file is read before reload is entered, so a file that is gone or cannot be read leaves
    // the session with its changes and undo copy. Unlike close_document, there is no check for
    // unsaved changes: dropping them is the purpose of the call.
    session->reload(openDocumentFile(*session->url()));
    return JSONValue(documentAnswer(*session));
}

JSONValue handleCloseDocument(const ToolArguments& arguments, SessionStore& store)
{
    const std::shared_ptr<DocumentSession> session = store.documentSession(arguments, "doc");
    // discard matters only for a dirty document; a clean one closes without it.
    if (session->isDirty() && !ToolArguments::flag("discard", arguments.values)) {
        throw ToolError(ToolError::Code::unsavedChanges,
                        "The document has changes that are not saved. Call save_document, or close with discard");
    }
    // The local shared pointer keeps the session alive after the store lets go of it, so its
    // handle can still be read for the answer.
    store.removeDocument(*session);
    JSONObject answer;
    answer["closed"] = JSONValue(session->handle);
    return JSONValue(std::move(answer));
}

JSONValue handleUndoLastChange(const ToolArguments& arguments, SessionStore& store)
{
    const std::shared_ptr<DocumentSession> session = store.documentSession(arguments, "doc");
    // With no undo copy this throws nothingToUndo before anything changes, and the error goes on
    // to the caller. On success the summary is read afterwards and so describes the restored
    // state.
    session->undo();
    return JSONValue(documentSummary(*session));
}

} // namespace

// The short form, used where no outline is needed: list, save and undo. A document without a file
// keeps the path key with a null value, so the shape of the answer does not vary.
JSONObject documentSummary(const DocumentSession& session)
{
    JSONObject summary;
    summary["doc"] = JSONValue(session.handle);
    summary["path"] = session.url() ? JSONValue(session.url()->string()) : JSONValue();
    summary["dirty"] = JSONValue(session.isDirty());
    return summary;
}

// Adds the outline's entries beside doc, path and dirty in one flat object. The outline is built
// from the session's node index, so this has to run after a commit or reload is complete, as the
// handlers do.
JSONObject documentAnswer(DocumentSession& session)
{
    JSONObject answer = documentSummary(session);
    const JSONObject overview = DocumentOutline(session.index(), session.encoder()).documentOverview();
    for (const JSONObject::Entry& entry : overview.entries()) answer.setValue(entry.value, entry.key);
    return answer;
}

// --- the table ---

const std::vector<ToolDefinition>& documentTools()
{
    using namespace ToolTable;
    // Built once on the first call and then shared, so the returned reference stays valid for
    // later callers. Argument names here must match the strings the handlers look up: if "force"
    // were renamed only in this table, handleSaveDocument would go on looking for the old name.
    static const std::vector<ToolDefinition> tools{
        tool("create_document", false,
             "Makes a new document with one page and opens it. With path, the document is saved there at once. "
             "Returns the handle and an outline.",
             {required("width", Kind::number, "The width of the document in points."),
              required("height", Kind::number, "The height of the document in points."),
              optional("path", Kind::string,
                       "Where to save the document. It must end with .tarvo or .tarvoxz, and no file can be there. "
                       "Missing folders are made."),
              optional("pageName", Kind::string, "The name of the first page.")},
             standardBinding(handleCreateDocument)),
        tool("open_document", true,
             "Opens a .tarvo document from disk. Returns the handle and a short outline. A path that is open "
             "already gives the same handle.",
             {required("path", Kind::string, "The path of the document.")}, standardBinding(handleOpenDocument)),
        tool("list_documents", true, "Lists the open documents and the open collections: handle, path and dirty flag.",
             {}, standardBinding(handleListDocuments)),
        tool("save_document", false,
             "Writes the document to disk. Fails when the file on disk changed after the load, unless force is "
             "true. Then call reload_document, or save with force. The components of the other open documents that "
             "draw this file show the saved file.",
             {docParameter(),
              optional("path", Kind::string, "Save as: the new path of the document. Missing folders are made."),
              optional("force", Kind::boolean,
                       "Replaces a file that changed on disk, or a file that is at the new path.")},
             standardBinding(handleSaveDocument)),
        tool("reload_document", false,
             "Drops all changes that are not saved and loads the document from disk again. The guests of its "
             "components load again too, so call this after a guest file changed outside the server.",
             {docParameter()}, standardBinding(handleReloadDocument)),
        tool("close_document", false,
             "Closes the document. Fails when the document has changes that are not saved, unless discard is true.",
             {docParameter(), optional("discard", Kind::boolean, "Closes the document and loses the changes.")},
             standardBinding(handleCloseDocument)),
        tool("undo_last_change", false,
             "Restores the document as it was before the last write tool. Only one step is kept.", {docParameter()},
             standardBinding(handleUndoLastChange)),
    };
    return tools;
}

} // namespace TarvoCLI::MCP
