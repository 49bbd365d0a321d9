#pragma once
// One open document of the agent-protocol server, under its handle: the
// document in force, its file and the stamp of that file, the dirty flag,
// the one undo copy, the node ids and the encoder of the document, the
// problems of its components' expression overrides, and the two canvases
// made on first use. Handlers read it and change it only through the
// operations below.
//
//   DocumentSession session("doc1", document, path);     // stamp of the file, index, overrides
//   session.index().entry("C101");  session.encoder().encode(*object, options);
//   session.recordWrite(editedCopy);                      // undo copy, commit, dirty
//   session.undo();                                       // nothingToUndo when there is no copy
//   session.markSaved(path);  session.reload(freshlyRead);
//
// Invariants: index() always describes document(); the undo copy is never
// the document in force; there is no stamp without a file.
//
// Failure contract: undo throws ToolError (nothingToUndo) and changes
// nothing; boundsCanvas and previewCanvas throw what making their canvas
// throws and keep nothing. Every other operation throws only on allocation
// failure. Not synchronised: used by one tool call at a time, on the store.

#include "TarvoCLI/json/DocumentEncoder.hpp"
#include "TarvoCLI/json/NodeIndex.hpp"
#include "TarvoCLI/mcp/FileStamp.hpp"
#include "TarvoCLI/mcp/SessionCanvases.hpp"
#include "TarvoCore/api/TarvoCoreDataDocument.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TarvoCoreDataPageLayer;

namespace TarvoCLI::MCP {

// A problem of one expression override of a component: the override
// constant, the component layer, what went wrong and the library's detail.
struct OverrideIssue {
    enum class Error { unknownName, wrongType, invalidDefinition };

    std::string constantKey;
    std::string layerKey;
    Error error = Error::invalidDefinition;
    std::string detail;

    friend bool operator==(const OverrideIssue&, const OverrideIssue&) = default;
};

class DocumentSession {
public:
    DocumentSession(std::string handle, std::shared_ptr<TarvoCoreDataDocument> document,
                    std::optional<std::filesystem::path> url, CanvasMakers canvasMakers = {});
    DocumentSession(const DocumentSession&) = delete;
    DocumentSession& operator=(const DocumentSession&) = delete;

    // "doc" and a decimal number, given by the store; never changes.
    const std::string handle;

    [[nodiscard]] const std::shared_ptr<TarvoCoreDataDocument>& document() const noexcept { return document_; }
    // None for a document that was never saved.
    [[nodiscard]] const std::optional<std::filesystem::path>& url() const noexcept { return url_; }
    [[nodiscard]] bool isDirty() const noexcept { return isDirty_; }
    // The file as it was last read or written; none without a file.
    [[nodiscard]] const std::optional<FileStamp>& stamp() const noexcept { return stamp_; }
    [[nodiscard]] const JSON::NodeIndex& index() const noexcept { return *index_; }
    [[nodiscard]] const std::shared_ptr<const JSON::NodeIndex>& sharedIndex() const noexcept { return index_; }
    [[nodiscard]] JSON::DocumentEncoder& encoder() const noexcept { return *encoder_; }
    [[nodiscard]] bool canUndo() const noexcept { return undo_.has_value(); }
    [[nodiscard]] const std::vector<OverrideIssue>& overrideIssues() const noexcept { return overrideIssues_; }

    // Installs a changed document: overrides and index anew, canvases stale.
    // Keeps the file, stamp, dirty flag and undo copy.
    // A node index of that very document that saw every change made to it
    // (the index of the edit that made it) is taken as it is; without one
    // the index is built anew.
    void commit(std::shared_ptr<TarvoCoreDataDocument> document,
                std::shared_ptr<const JSON::NodeIndex> index = nullptr);
    // The end of a write that succeeded: the document in force and the dirty
    // flag become the undo copy, the edited copy is committed, dirty.
    void recordWrite(std::shared_ptr<TarvoCoreDataDocument> edited,
                     std::shared_ptr<const JSON::NodeIndex> editedIndex = nullptr);
    // Restores the undo copy and its dirty flag, and drops the copy.
    void undo();
    // Installs a document freshly read from the file: clean, no undo copy,
    // the stamp read again, included resources reloaded, no preview canvas.
    void reload(std::shared_ptr<TarvoCoreDataDocument> document);
    // The document was just written to the file: it is the session's file
    // now, clean, with that file's stamp; canvases stale.
    void markSaved(const std::filesystem::path& url);
    // Another document was saved: components showing it read it again.
    void reloadIncludedResources();

    // Made on first use, else brought up to date when stale.
    [[nodiscard]] SessionBoundsCanvas& boundsCanvas();
    [[nodiscard]] SessionPreviewCanvas& previewCanvas();
    // The preview canvas as previewCanvas() gives it, held by the caller
    // across waits in which the session may drop it.
    [[nodiscard]] std::shared_ptr<SessionPreviewCanvas> sharedPreviewCanvas();
    [[nodiscard]] bool hasBoundsCanvas() const noexcept { return boundsCanvas_ != nullptr; }
    [[nodiscard]] bool hasPreviewCanvas() const noexcept { return previewCanvas_ != nullptr; }

    // Evaluates the components' expression overrides against the document's
    // constants and size, writes the evaluated constants into the
    // components whose lists keep their length, and gives the problems. The
    // library is asked only when some override has a definition.
    [[nodiscard]] static std::vector<OverrideIssue> evaluateOverrides(TarvoCoreDataDocument& document);
    // Every component layer below the page's or layer's layers, at any
    // depth, depth first with the last siblings first.
    [[nodiscard]] static std::vector<std::shared_ptr<TarvoCoreDataPageLayer>>
    componentLayers(const std::vector<std::shared_ptr<TarvoCoreDataPageLayer>>& layers);

private:
    template <typename Canvas, typename Maker>
    Canvas& lazyCanvas(std::shared_ptr<Canvas>& slot, bool& isStale, const Maker& maker, const char* missing);

    struct UndoCopy {
        std::shared_ptr<TarvoCoreDataDocument> document;
        bool wasDirty = false;
    };

    std::shared_ptr<TarvoCoreDataDocument> document_;
    std::optional<std::filesystem::path> url_;
    bool isDirty_ = false;
    std::optional<FileStamp> stamp_;
    std::shared_ptr<const JSON::NodeIndex> index_;
    std::shared_ptr<JSON::DocumentEncoder> encoder_;
    std::optional<UndoCopy> undo_;
    CanvasMakers canvasMakers_;
    std::shared_ptr<SessionBoundsCanvas> boundsCanvas_;
    bool boundsAreStale_ = false;
    std::shared_ptr<SessionPreviewCanvas> previewCanvas_;
    bool previewIsStale_ = false;
    std::vector<OverrideIssue> overrideIssues_;
};

} // namespace TarvoCLI::MCP
