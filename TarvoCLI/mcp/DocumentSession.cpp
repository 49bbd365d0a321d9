/*
 * Keeps the state of one open document consistent while tools write, undo, reload and save it. A
 * changed document enters through commit, which evaluates expression overrides into it, makes sure
 * of a matching node index and marks both canvases stale; recordWrite, undo and reload add their
 * own handling of the undo copy and dirty flag around it. Canvases are built or updated only when
 * asked for, by lazyCanvas, from the document and path then in force. The override evaluation
 * first walks the raw data for a reason to run, then writes its results through the client
 * objects.
 */
#include "TarvoCLI/mcp/DocumentSession.hpp"

#include "TarvoCLI/json/TypeTable.hpp"
#include "TarvoCLI/mcp/ToolModel.hpp"
#include "TarvoCore/api/TarvoCoreDataConstant.hpp"
#include "TarvoCore/api/TarvoCoreDataPageInclude.hpp"
#include "TarvoCore/api/TarvoCoreDataPageLayer.hpp"
#include "TarvoCore/api/TarvoCoreDataPageLayerContentVariant.hpp"
#include "TarvoCore/data/ConstantAccess.hpp"
#include "TarvoCore/graphics/document/constants/ExpressionOverrides.hpp"

#include <stdexcept>
#include <unordered_map>

namespace TarvoCLI::MCP {

namespace {

namespace Overrides = TarvoCore::Graphics::Document;

// Null stands for both a layer without content and content of another kind, so callers use it as
// the test for a component layer.
[[nodiscard]] std::shared_ptr<TarvoCoreDataPageTarvoInclude> componentOf(TarvoCoreDataPageLayer& layer)
{
    const std::shared_ptr<TarvoCoreDataPageLayerContentVariant> content = layer.content();
    if (content == nullptr) return nullptr;
    return std::dynamic_pointer_cast<TarvoCoreDataPageTarvoInclude>(content->object());
}

// Whether some component of the document has an override constant with a
// definition. Walks the document's own data, not the client objects, since
// it runs on every commit.
[[nodiscard]] bool anyOverrideHasDefinition(const TarvoCore::Data::Document& document)
{
    // One explicit stack serves all pages: the inner loop drains it before the next page starts,
    // and deep nesting costs heap rather than call stack.
    std::vector<const TarvoCore::Data::PageLayer*> stack;
    for (const auto& page : document.pageList) {
        if (!page) continue;
        for (const auto& layer : page->layerList) stack.push_back(layer.get());
        while (!stack.empty()) {
            const TarvoCore::Data::PageLayer* layer = stack.back();
            stack.pop_back();
            if (layer == nullptr) continue;
            if (const auto* component = std::get_if<TarvoCore::Data::PageTarvoInclude>(&layer->content)) {
                for (const auto& constant : component->constantList) {
                    // A variant left valueless by an exception holds no alternative, so it is
                    // passed over before its source is asked for. One hit settles the answer and
                    // ends the walk.
                    if (constant && !constant->valueless_by_exception() && Overrides::constantSource(*constant)) {
                        return true;
                    }
                }
            }
            for (const auto& child : layer->layerList) stack.push_back(child.get());
        }
    }
    return false;
}

[[nodiscard]] OverrideIssue::Error issueError(Overrides::ExpressionOverrideError error) noexcept
{
    // There is no default label, so a compiler can warn when the library gains an enumerator; such
    // a value would be reported as invalidDefinition.
    switch (error) {
    case Overrides::ExpressionOverrideError::UnknownName: return OverrideIssue::Error::unknownName;
    case Overrides::ExpressionOverrideError::WrongType: return OverrideIssue::Error::wrongType;
    case Overrides::ExpressionOverrideError::InvalidDefinition: break;
    }
    return OverrideIssue::Error::invalidDefinition;
}

} // namespace

// The parameters are moved from in the initialiser list, so the body has to read document_ and
// url_, not document and url.
DocumentSession::DocumentSession(std::string handle, std::shared_ptr<TarvoCoreDataDocument> document,
                                 std::optional<std::filesystem::path> url, CanvasMakers canvasMakers)
    : handle(std::move(handle)), document_(std::move(document)), url_(std::move(url)),
      encoder_(JSON::DocumentEncoder::init(JSON::TypeTable::shared())), canvasMakers_(std::move(canvasMakers))
{
    if (document_ == nullptr) throw std::invalid_argument("A document session needs a document");
    if (url_) stamp_ = FileStamp::read(*url_);
    overrideIssues_ = evaluateOverrides(*document_);
    index_ = JSON::NodeIndex::init(document_, JSON::TypeTable::shared());
}

void DocumentSession::commit(std::shared_ptr<TarvoCoreDataDocument> document,
                             std::shared_ptr<const JSON::NodeIndex> index)
{
    if (document == nullptr) throw std::invalid_argument("A document session needs a document");
    // The overrides change the constants of components, which hold no nodes.
    std::vector<OverrideIssue> issues = evaluateOverrides(*document);
    // The test is object identity, not equal content: an index made for another copy of the same
    // document is dropped and a new one built.
    if (index == nullptr || index->document().get() != document.get()) {
        index = JSON::NodeIndex::init(document, JSON::TypeTable::shared());
    }
    // All steps that can throw work on locals above; from here on there are only moves and flags.
    // A failure therefore leaves the session on its old document, though the passed one may
    // already have had constants rewritten.
    document_ = std::move(document);
    overrideIssues_ = std::move(issues);
    index_ = std::move(index);
    boundsAreStale_ = true;
    previewIsStale_ = true;
}

void DocumentSession::recordWrite(std::shared_ptr<TarvoCoreDataDocument> edited,
                                  std::shared_ptr<const JSON::NodeIndex> editedIndex)
{
    // Taken before commit, which overwrites document_, and stored only after it, so a commit that
    // throws keeps the earlier undo copy. Only the pointer is kept, so edited must be a separate
    // object: editing document_ in place would change the undo copy too.
    UndoCopy previous{document_, isDirty_};
    commit(std::move(edited), std::move(editedIndex));
    undo_ = std::move(previous);
    isDirty_ = true;
}

void DocumentSession::undo()
{
    if (!undo_) {
        throw ToolError(ToolError::Code::nothingToUndo,
                        "There is no change to undo. Only the last write tool can be undone");
    }
    // No index was kept with the copy, so commit builds one. It does not touch undo_, which must
    // stay filled until both of its fields are read.
    commit(undo_->document);
    isDirty_ = undo_->wasDirty;
    undo_.reset();
}

void DocumentSession::reload(std::shared_ptr<TarvoCoreDataDocument> document)
{
    commit(std::move(document));
    isDirty_ = false;
    undo_.reset();
    stamp_ = url_ ? FileStamp::read(*url_) : std::nullopt;
    reloadIncludedResources();
}

void DocumentSession::markSaved(const std::filesystem::path& url)
{
    // The canvases get url_ on update as well as the document, so a save under a new path has to
    // mark them stale even though the document is the same.
    url_ = url;
    isDirty_ = false;
    stamp_ = FileStamp::read(url);
    boundsAreStale_ = true;
    previewIsStale_ = true;
}

void DocumentSession::reloadIncludedResources()
{
    // The two canvases differ here: the bounds canvas is kept and told to reload, while the
    // preview canvas is let go and made again on the next request.
    if (boundsCanvas_ != nullptr) boundsCanvas_->reloadIncludedResources();
    previewCanvas_.reset();
}

// The canvas in the slot, brought up to date when stale, else made now; a
// maker that fails leaves the slot empty for the next try.
template <typename Canvas, typename Maker>
Canvas& DocumentSession::lazyCanvas(std::shared_ptr<Canvas>& slot, bool& isStale, const Maker& maker,
                                    const char* missing)
{
    if (slot != nullptr) {
        if (isStale) {
            // The flag is cleared only after update returns, so an update that throws is tried
            // again on the next call.
            slot->update(document_, url_);
            isStale = false;
        }
        return *slot;
    }
    // CanvasMakers may be empty, as it is by default; an empty maker and one that returns null end
    // in the same error.
    if (!maker) throw std::runtime_error(missing);
    std::shared_ptr<Canvas> made = maker(document_, url_);
    if (made == nullptr) throw std::runtime_error(missing);
    slot = std::move(made);
    // A new canvas was made from the current document, so a flag raised by commits before its
    // first use no longer applies.
    isStale = false;
    return *slot;
}

SessionBoundsCanvas& DocumentSession::boundsCanvas()
{
    return lazyCanvas(boundsCanvas_, boundsAreStale_, canvasMakers_.bounds, "This session was made without a bounds canvas");
}

SessionPreviewCanvas& DocumentSession::previewCanvas()
{
    return lazyCanvas(previewCanvas_, previewIsStale_, canvasMakers_.preview, "This session was made without a preview canvas");
}

std::shared_ptr<SessionPreviewCanvas> DocumentSession::sharedPreviewCanvas()
{
    (void)previewCanvas();
    return previewCanvas_;
}

std::vector<std::shared_ptr<TarvoCoreDataPageLayer>>
DocumentSession::componentLayers(const std::vector<std::shared_ptr<TarvoCoreDataPageLayer>>& layers)
{
    std::vector<std::shared_ptr<TarvoCoreDataPageLayer>> found;
    std::vector<std::shared_ptr<TarvoCoreDataPageLayer>> stack(layers.begin(), layers.end());
    while (!stack.empty()) {
        // For layers A and B, where A holds A1, the visits go B, A, A1. Children are pushed for
        // component layers too, so nested components are found.
        const std::shared_ptr<TarvoCoreDataPageLayer> layer = std::move(stack.back());
        stack.pop_back();
        if (layer == nullptr) continue;
        if (componentOf(*layer) != nullptr) found.push_back(layer);
        for (const std::shared_ptr<TarvoCoreDataPageLayer>& child : layer->layers()) stack.push_back(child);
    }
    return found;
}

std::vector<OverrideIssue> DocumentSession::evaluateOverrides(TarvoCoreDataDocument& document)
{
    const std::shared_ptr<TarvoCore::Data::Document> core = document.impl();
    // Without a definition the document is left as it is and the list of problems is empty.
    if (!anyOverrideHasDefinition(*core)) return {};
    const Overrides::ExpressionOverridesResult result = Overrides::evaluateExpressionOverrides(
        core->constantList, core->size, Overrides::DocumentLayers::of(*core));

    for (const std::shared_ptr<TarvoCoreDataPage>& page : document.pages()) {
        for (const std::shared_ptr<TarvoCoreDataPageLayer>& layer : componentLayers(page->layers())) {
            const auto evaluated = result.overrides.find(TarvoCoreKeyValue(layer->key()));
            if (evaluated == result.overrides.end()) continue;
            const std::shared_ptr<TarvoCoreDataPageTarvoInclude> component = componentOf(*layer);
            // setConstants takes a whole list, so a result of 3 for a component with 4 constants
            // is not written. Problems reported for that layer are still returned below.
            if (evaluated->second.size() != component->constants().size()) continue;
            TarvoCoreArray<TarvoCoreDataConstantVariant> constants;
            constants.reserve(evaluated->second.size());
            for (const auto& constant : evaluated->second) {
                // Each constant is copied into a new object, so the component does not share data
                // with the evaluation result.
                constants.push_back(TarvoCoreDataConstantVariant::initWithImpl(
                    std::make_shared<TarvoCore::Data::ConstantVariant>(*constant)));
            }
            component->setConstants(constants);
        }
    }

    std::vector<OverrideIssue> issues;
    issues.reserve(result.issues.size());
    for (const Overrides::ExpressionOverrideIssue& issue : result.issues) {
        issues.push_back(OverrideIssue{TarvoCoreDataKey::initWithImpl(issue.constantKey)->string(),
                                       TarvoCoreDataKey::initWithImpl(issue.layerKey)->string(),
                                       issueError(issue.error), issue.detail});
    }
    return issues;
}

} // namespace TarvoCLI::MCP
