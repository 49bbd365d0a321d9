/*
 * Measures layers and queries included components through a TarvoCoreActionCanvas, turning its
 * completion callbacks into ordinary return values. Each request hands the canvas a completion
 * from a Pending, lets the caller's Wait run the blocking part, and converts the answer into the
 * program's own structs. To measure, the page is shown, the layer selected and the box requested,
 * in that order, because the request concerns the current selection. Index paths are resolved in
 * document_ and not in the canvas, so both must hold the same document; update() replaces them
 * together and forgets the page last shown.
 */
#include "TarvoCLI/mcp/BoundsCanvas.hpp"

#include "TarvoCLI/json/DocumentEncoder.hpp"
#include "TarvoCLI/json/EncodeError.hpp"
#include "TarvoCLI/json/TypeTable.hpp"
#include "TarvoCLI/mcp/DocumentOutline.hpp"
#include "TarvoCLI/mcp/DocumentSession.hpp"
#include "TarvoCLI/mcp/GPUDevice.hpp"
#include "TarvoCLI/mcp/SessionStore.hpp"
#include "TarvoCLI/mcp/ToolModel.hpp"
#include "TarvoCore/api/TarvoCoreURL.hpp"
#include "TarvoCore/data/Document.hpp"
#include "TarvoCore/foundation/ThreadPool.hpp"

#include <algorithm>
#include <array>
#include <future>
#include <limits>
#include <stdexcept>

namespace TarvoCLI::MCP {

namespace {

constexpr TarvoCoreSize viewSize{1024, 1024};
constexpr double hudScale = 1.0;
// The move tool, which selects whole layers.
constexpr NSUInteger moveToolMode = 6;

// No path gives an empty URL and not an error, so a canvas can be made for a document without a
// file.
[[nodiscard]] TarvoCoreURL fileURL(const std::optional<std::filesystem::path>& url)
{
    return url ? TarvoCoreURL::fileURLWithPath(url->string(), false) : TarvoCoreURL();
}

[[nodiscard]] std::optional<std::string> pathOf(const TarvoCoreURL& url)
{
    if (url.isNil()) return std::nullopt;
    return url.path();
}

// Keeps one entry for each URL in the same order, so positions in the chain are preserved.
[[nodiscard]] std::vector<std::string> pathsOf(const std::vector<TarvoCoreURL>& urls)
{
    std::vector<std::string> paths;
    paths.reserve(urls.size());
    for (const TarvoCoreURL& url : urls) paths.push_back(url.path());
    return paths;
}

// A completion that fulfils a promise owned by the completion alone, so a
// canvas that drops the completion unanswered breaks the promise instead of
// leaving the caller waiting.
template <typename Answer>
struct Pending {
    // Must be declared before the future, which is initialised from it. It is a shared pointer
    // because std::function needs a copyable callable and a promise cannot be copied.
    std::shared_ptr<std::promise<Answer>> promise = std::make_shared<std::promise<Answer>>();
    std::future<Answer> future = promise->get_future();

    // May be called once only: it moves the promise out, and a second completion would hold a null
    // pointer. After the move the canvas's copies of the callback are the sole owners, which is
    // what lets a dropped callback break the promise.
    [[nodiscard]] std::function<void(Answer)> completion()
    {
        return [promise = std::move(promise)](Answer answer) { promise->set_value(std::move(answer)); };
    }

    // The wait function must run the work before it returns. If it throws instead, the answer is
    // abandoned; a late one is still harmless, since the completion keeps the promise alive.
    [[nodiscard]] Answer take(const BoundsCanvas::Wait& wait)
    {
        wait([this] {
            // Made inside the work, so it lives on whichever thread does the blocking and ends
            // together with the wait.
            const TarvoCore::Foundation::Concurrency::BlockingScope blocked;
            future.wait();
        });
        // Destroying every copy of the completion unanswered makes get() throw a broken-promise
        // future_error, which callers see as a runtime_error with a readable message.
        try {
            return future.get();
        } catch (const std::future_error&) {
            throw std::runtime_error("TarvoCore gave no answer");
        }
    }
};

// The key of the layer at the path, or none: the page, then one position a
// level of nested layers; at least a page and a layer.
[[nodiscard]] std::optional<TarvoCore::Foundation::Hash::Key>
layerKeyAt(const TarvoCore::Data::Document& document, const std::vector<std::int64_t>& path)
{
    // The path {0, 2, 1} means page 0, its third layer, and that layer's second nested layer. {0}
    // names just a page and has no key.
    if (path.size() < 2 || path[0] < 0) return std::nullopt;
    const auto page = static_cast<std::uint64_t>(path[0]);
    if (page >= document.pageList.size() || !document.pageList[page]) return std::nullopt;
    const auto* layers = &document.pageList[page]->layerList;
    const TarvoCore::Data::PageLayer* layer = nullptr;
    // Runs at least once because the path has two or more entries, so layer is not null at the
    // return. Each round checks its index against the list of the level reached so far.
    for (std::size_t level = 1; level < path.size(); ++level) {
        if (path[level] < 0 || static_cast<std::uint64_t>(path[level]) >= layers->size()) return std::nullopt;
        layer = (*layers)[static_cast<std::size_t>(path[level])].get();
        if (layer == nullptr) return std::nullopt;
        layers = &layer->layerList;
    }
    return layer->key;
}

} // namespace

// The status number is the position in the array, so the order of the names is part of the
// meaning: 6 gives "cycle", while 8 and above give "unknown".
std::string_view includeStatusName(std::uint64_t status) noexcept
{
    static constexpr std::array<std::string_view, 8> names{"ok",      "unset",   "missing", "unreadable",
                                                           "invalid", "badPage", "cycle",   "tooDeep"};
    return status < names.size() ? names[status] : "unknown";
}

// Stands for "no box". The infinite origin sets it apart from a real box of zero size, whose
// origin is finite.
TarvoCoreRect nullRectangle() noexcept
{
    constexpr double infinity = std::numeric_limits<double>::infinity();
    return TarvoCoreRect{{infinity, infinity}, {0, 0}};
}

// Looks at the origin alone and ignores the size; both coordinates must be positive infinity.
bool isNullRectangle(const TarvoCoreRect& rectangle) noexcept
{
    return rectangle.origin.x == std::numeric_limits<double>::infinity() &&
           rectangle.origin.y == std::numeric_limits<double>::infinity();
}

// Leaves canvas_ unset. The methods use it without a test, so an instance has to come from make(),
// which fills it in.
BoundsCanvas::BoundsCanvas(std::shared_ptr<TarvoCoreActionCanvasDelegate> delegate,
                           std::shared_ptr<TarvoCoreDataDocument> document)
    : delegate_(std::move(delegate)), document_(std::move(document))
{
}

std::shared_ptr<BoundsCanvas> BoundsCanvas::make(const std::shared_ptr<TarvoCoreDataDocument>& document,
                                                 const std::optional<std::filesystem::path>& url)
{
    // The three callbacks every canvas delegate answers; this one listens to none.
    auto delegate = std::make_shared<TarvoCoreActionCanvasDelegate>();
    delegate->updatedCanvas = [](TarvoCoreTexture) {};
    delegate->includesChangedForLayerKeys = [](TarvoCoreArray<TarvoCoreDataKey>) {};
    delegate->selectionDidChangeWithKeys = [](TarvoCoreArray<TarvoCoreDataKey>, NSUInteger) {};
    // Tested before the canvas is created, so that a machine without a device gets a ToolError
    // with its own code.
    if (!hasDefaultDevice()) {
        throw ToolError(ToolError::Code::noDevice, std::string(noDeviceMessage));
    }
    auto made = std::make_shared<BoundsCanvas>(delegate, document);
    made->canvas_ = TarvoCoreActionCanvas::initWithDocument(document, fileURL(url), viewSize, hudScale, delegate);
    made->canvas_->setInteractionMode(moveToolMode);
    return made;
}

void BoundsCanvas::update(const std::shared_ptr<TarvoCoreDataDocument>& document,
                          const std::optional<std::filesystem::path>& url)
{
    document_ = document;
    canvas_->setDocument(document);
    canvas_->setDocumentURL(fileURL(url));
    // The same index can mean another page in the new document. Forgetting it forces the next
    // measurement to show its page again, even if the number is unchanged.
    shownPage_.reset();
}

void BoundsCanvas::reloadIncludedResources()
{
    canvas_->reloadIncludedResources();
}

// boundsOfEach returns exactly one box for each path, so front() exists. A path that leads to no
// layer gives the null rectangle.
TarvoCoreRect BoundsCanvas::bounds(const std::vector<std::int64_t>& indexPath, const Wait& wait)
{
    return boundsOfEach({indexPath}, wait).front();
}

// Sends all requests first and waits once, so many layers cost a single wait. This relies on the
// canvas answering each request for the selection in force when it was made, since the next
// selection follows at once. Boxes come back in the order of the paths, and a repeated path is
// simply measured again.
std::vector<TarvoCoreRect> BoundsCanvas::boundsOfEach(const std::vector<std::vector<std::int64_t>>& indexPaths,
                                                      const Wait& wait)
{
    std::vector<std::optional<Pending<TarvoCoreRect>>> asked(indexPaths.size());
    for (std::size_t i = 0; i < indexPaths.size(); ++i) {
        const std::vector<std::int64_t>& indexPath = indexPaths[i];
        // An unset shownPage_ equals no index, so the first path shows its page. The paths {0,1},
        // {0,2}, {1,0} show two pages; with {1,0} in the middle it would be three, so paths
        // grouped by page cost less.
        if (!indexPath.empty() && shownPage_ != indexPath.front()) {
            // A page index the document lacks is shown too: the canvas
            // shows nothing for it. A negative one names no page at all.
            if (indexPath.front() >= 0) {
                canvas_->showPagesAt(
                    {TarvoCoreActionCanvas::IndexPath{static_cast<std::size_t>(indexPath.front())}});
                ++pagesShown_;
            }
            shownPage_ = indexPath.front();
        }
        const std::optional<TarvoCore::Foundation::Hash::Key> key = layerKeyAt(*document_->impl(), indexPath);
        // The slot in asked stays empty, and the result for this path remains the null rectangle.
        if (!key) continue;
        canvas_->selectKeys({TarvoCoreDataKey::initWithImpl(*key)});
        asked[i].emplace();
        canvas_->transformBoundingBoxForSelectionWithCompletion(asked[i]->completion());
    }
    std::vector<TarvoCoreRect> boxes(indexPaths.size(), nullRectangle());
    const bool anyAsked = std::ranges::any_of(asked, [](const auto& pending) { return pending.has_value(); });
    // Returns without calling wait, so whatever the caller's wait does besides blocking, such as
    // the session check in storeWait, does not happen either.
    if (!anyAsked) return boxes;
    // Waits for every answer in one pass through the caller's function. A broken promise also ends
    // the wait, so a dropped completion does not hang here.
    wait([&asked] {
        const TarvoCore::Foundation::Concurrency::BlockingScope blocked;
        for (auto& pending : asked) {
            if (pending) pending->future.wait();
        }
    });
    for (std::size_t i = 0; i < asked.size(); ++i) {
        // The futures are ready by now, so take() has nothing left to wait for and does not need
        // the caller's wait again. A request the canvas dropped throws here, and the whole batch
        // is lost with it.
        if (asked[i]) boxes[i] = asked[i]->take(BoundsCanvas::plainWait);
    }
    return boxes;
}

ComponentInfo BoundsCanvas::componentInfo(const std::shared_ptr<TarvoCoreDataKey>& layerKey, const Wait& wait)
{
    Pending<std::shared_ptr<TarvoCoreActionIncludeInfo>> info;
    canvas_->includeInfoForLayerKey(layerKey, info.completion());
    const std::shared_ptr<TarvoCoreActionIncludeInfo> answer = info.take(wait);
    // A null answer gives a default ComponentInfo and not an error, here and in checkComponent.
    return answer ? componentInfoOf(*answer) : ComponentInfo{};
}

ComponentInfo BoundsCanvas::checkComponent(const std::filesystem::path& guest,
                                           const std::shared_ptr<TarvoCoreDataKey>& layerKey, const Wait& wait)
{
    Pending<std::shared_ptr<TarvoCoreActionIncludeInfo>> info;
    canvas_->checkIncludeURL(fileURL(guest), layerKey, info.completion());
    const std::shared_ptr<TarvoCoreActionIncludeInfo> answer = info.take(wait);
    return answer ? componentInfoOf(*answer) : ComponentInfo{};
}

std::vector<ComponentIssue> BoundsCanvas::componentIssues(const Wait& wait)
{
    Pending<TarvoCoreArray<TarvoCoreActionIncludeIssue>> issues;
    canvas_->includeIssuesWithCompletion(issues.completion());
    const TarvoCoreArray<TarvoCoreActionIncludeIssue> answer = issues.take(wait);
    std::vector<ComponentIssue> converted;
    converted.reserve(answer.size());
    for (const auto& issue : answer) {
        // Null entries are skipped, so the result can be shorter than the canvas's answer.
        if (issue != nullptr) converted.push_back(componentIssueOf(*issue));
    }
    return converted;
}

BoundsCanvas& boundsCanvas(DocumentSession& session)
{
    // The pointer form of dynamic_cast yields null on a mismatch instead of throwing bad_cast,
    // which allows the clearer message below.
    auto* canvas = dynamic_cast<BoundsCanvas*>(&session.boundsCanvas());
    if (canvas == nullptr) throw std::runtime_error("This session's bounds canvas is of another kind");
    return *canvas;
}

// The returned function holds references, so the store and the session must outlive it. The
// session is checked after the work because it may have been closed during the wait; if that check
// throws, take() ends before it reads the answer.
BoundsCanvas::Wait storeWait(SessionStore& store, const DocumentSession& session)
{
    return [&store, &session](const std::function<void()>& blockingWork) {
        store.waitOutside(blockingWork);
        store.checkStillOpen(session);
    };
}

// Writes the numbers as they are. JSON has no infinity, so a caller should rule out the null
// rectangle with isNullRectangle first.
JSON::JSONObject boundsJSON(const TarvoCoreRect& box)
{
    JSON::JSONObject object;
    object["x"] = JSON::JSONValue(box.origin.x);
    object["y"] = JSON::JSONValue(box.origin.y);
    object["width"] = JSON::JSONValue(box.size.width);
    object["height"] = JSON::JSONValue(box.size.height);
    return object;
}

ComponentInfo componentInfoOf(const TarvoCoreActionIncludeInfo& info)
{
    const JSON::TypeTable& table = JSON::TypeTable::shared();
    ComponentInfo converted;
    converted.resolvedPath = pathOf(info.resolvedURL());
    converted.status = info.status();
    converted.statusDetail = info.statusDetail();
    for (const auto& page : info.pages()) {
        if (page == nullptr) continue;
        const std::shared_ptr<TarvoCoreDataKey> key = page->key();
        // A page without a key or a name is still listed, with an empty string for what it lacks.
        converted.pages.push_back({key ? key->string() : std::string(), page->name().value_or("")});
    }
    if (const std::shared_ptr<TarvoCoreDataKey> page = info.resolvedPageKey()) converted.resolvedPageID = page->string();
    converted.documentSize = info.documentSize();

    const std::shared_ptr<JSON::DocumentEncoder> encoder = JSON::DocumentEncoder::init(table);
    for (const auto& constant : info.constants()) {
        if (constant == nullptr) continue;
        // A constant that cannot be encoded is left out while the others are still reported.
        // Exceptions other than EncodeError leave the function.
        try {
            JSON::JSONValue encoded = encoder->encode(*constant, JSON::EncodeOptions{});
            JSON::JSONObject* object = encoded.objectValue();
            if (object == nullptr) continue;
            // object points into encoded, so this change has to come before the move below.
            object->setValue(std::nullopt, "id");
            converted.constants.push_back(std::move(encoded));
        } catch (const JSON::EncodeError&) {
            continue;
        }
    }
    for (const auto& unused : info.unusedOverrides()) {
        if (unused == nullptr) continue;
        // An override without a readable name is dropped, so this list can be shorter than the
        // canvas's own.
        if (std::optional<std::string> name = readName(*unused, table)) {
            converted.unusedOverrideNames.push_back(std::move(*name));
        }
    }
    converted.chain = pathsOf(info.chain());
    return converted;
}

// Keys that are missing leave layerID and pageID at their defaults, so one issue can name a layer,
// a page, both or neither.
ComponentIssue componentIssueOf(const TarvoCoreActionIncludeIssue& issue)
{
    ComponentIssue converted;
    if (const auto key = issue.layerKey()) converted.layerID = key->string();
    if (const auto key = issue.pageKey()) converted.pageID = key->string();
    converted.resolvedPath = pathOf(issue.resolvedURL());
    converted.status = issue.status();
    converted.statusDetail = issue.statusDetail();
    converted.chain = pathsOf(issue.chain());
    return converted;
}

} // namespace TarvoCLI::MCP
