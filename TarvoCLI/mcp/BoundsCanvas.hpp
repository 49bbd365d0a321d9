#pragma once
// The live canvas of one open document that answers what only a laid-out
// document can: the box of a page layer with every transform applied, what
// a component draws and what its guest offers, whether a proposed guest
// would work, and which components do not render. A document session makes
// it on first use and hands it the document again after every change.
//
//   auto canvas = BoundsCanvas::make(document, url);          // noDevice without a GPU
//   TarvoCoreRect box = canvas->bounds({0, 1}, wait);         // page 0, layer 1: (16, 16, 32, 32)
//   ComponentInfo info = canvas->componentInfo(layerKey, wait);
//   includeStatusName(info.status);                           // "ok", "missing", ...
//   canvas->update(changed, url);                             // the next box shows its page again
//
// Every question queues its canvas calls at once, in order, on the caller's
// thread, then hands the caller's wait the blocking part: the wait may free
// what the caller holds (the session store) while the canvas answers. The
// answer is converted after the wait, on the caller's thread.
//
// Failure contract: making throws ToolError noDevice; a path that finds no
// layer gives the null rectangle; component answers carry their failures in
// their status. A canvas that drops a question unanswered gives a
// runtime_error "TarvoCore gave no answer". Not synchronised: used by one
// tool call at a time.

#include "TarvoCLI/json/JSONValue.hpp"
#include "TarvoCLI/mcp/SessionCanvases.hpp"
#include "TarvoCore/api/TarvoCoreActionCanvas.hpp"
#include "TarvoCore/api/TarvoCoreDataDocument.hpp"
#include "TarvoCore/api/TarvoCoreDataKey.hpp"
#include "TarvoCore/api/TarvoCoreTypes.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace TarvoCLI::MCP {

class DocumentSession;
class SessionStore;

// What the canvas reports for one component.
struct ComponentInfo {
    struct Page {
        std::string id;
        std::string name;
        friend bool operator==(const Page&, const Page&) = default;
    };

    // The guest file as resolved, escapes decoded.
    std::optional<std::string> resolvedPath;
    // A TarvoCoreEnumIncludeStatus.
    std::uint64_t status = 0;
    std::optional<std::string> statusDetail;
    std::vector<Page> pages;
    std::optional<std::string> resolvedPageID;
    TarvoCoreSize documentSize{};
    // The guest's constants as node JSON without their "id".
    std::vector<JSON::JSONValue> constants;
    std::vector<std::string> unusedOverrideNames;
    // The documents that lead to the guest, escapes decoded.
    std::vector<std::string> chain;
};

// One component of the document that does not render.
struct ComponentIssue {
    std::string layerID;
    std::string pageID;
    std::optional<std::string> resolvedPath;
    std::uint64_t status = 0;
    std::optional<std::string> statusDetail;
    std::vector<std::string> chain;
    friend bool operator==(const ComponentIssue&, const ComponentIssue&) = default;
};

// The text of an include status: "ok", "unset", "missing", "unreadable",
// "invalid", "badPage", "cycle", "tooDeep", else "unknown".
[[nodiscard]] std::string_view includeStatusName(std::uint64_t status) noexcept;

// The null rectangle: infinite origin, zero size.
[[nodiscard]] TarvoCoreRect nullRectangle() noexcept;
[[nodiscard]] bool isNullRectangle(const TarvoCoreRect& rectangle) noexcept;

class BoundsCanvas final : public SessionBoundsCanvas {
public:
    // Runs the blocking work, free to let go of what the caller holds
    // meanwhile; the plain wait runs it as it is.
    using Wait = CanvasWait;
    static void plainWait(const std::function<void()>& blockingWork) { blockingWork(); }

    // The message of noDevice.
    static constexpr std::string_view noDeviceMessage =
        "Layer bounds need a GPU, and this machine has no Metal device. All other tools still work";

    // A canvas of 1024 x 1024 at HUD scale 1 in the move tool, showing the
    // document; noDevice when the machine has no GPU device.
    [[nodiscard]] static std::shared_ptr<BoundsCanvas> make(const std::shared_ptr<TarvoCoreDataDocument>& document,
                                                            const std::optional<std::filesystem::path>& url);

    // The new document and file; the shown page is forgotten.
    void update(const std::shared_ptr<TarvoCoreDataDocument>& document,
                const std::optional<std::filesystem::path>& url) override;
    void reloadIncludedResources() override;

    // The box in page coordinates of the layer at the index path (the page,
    // then the positions in the nested layers); the null rectangle when the
    // path finds no layer. Shows the path's page first unless it is shown.
    [[nodiscard]] TarvoCoreRect bounds(const std::vector<std::int64_t>& indexPath, const Wait& wait = plainWait);
    // The boxes of the paths in order, as bounds would give them one after
    // another; every question is queued before the one wait, so the canvas
    // answers them in as few frames as it can.
    [[nodiscard]] std::vector<TarvoCoreRect> boundsOfEach(const std::vector<std::vector<std::int64_t>>& indexPaths,
                                                          const Wait& wait = plainWait);
    [[nodiscard]] ComponentInfo componentInfo(const std::shared_ptr<TarvoCoreDataKey>& layerKey,
                                              const Wait& wait = plainWait);
    // The info the layer would have with that guest; the layer is left as it is.
    [[nodiscard]] ComponentInfo checkComponent(const std::filesystem::path& guest,
                                               const std::shared_ptr<TarvoCoreDataKey>& layerKey,
                                               const Wait& wait = plainWait);
    // Every component that does not render, those inside guests included.
    [[nodiscard]] std::vector<ComponentIssue> componentIssues(const Wait& wait = plainWait);

    // The page the canvas was last told to show; none after a new document.
    [[nodiscard]] std::optional<std::int64_t> shownPage() const noexcept { return shownPage_; }
    // How many times a page was shown, for tests of the show-once rule.
    [[nodiscard]] std::int64_t pagesShown() const noexcept { return pagesShown_; }

    BoundsCanvas(std::shared_ptr<TarvoCoreActionCanvasDelegate> delegate,
                 std::shared_ptr<TarvoCoreDataDocument> document);

private:
    std::shared_ptr<TarvoCoreActionCanvas> canvas_;
    std::shared_ptr<TarvoCoreActionCanvasDelegate> delegate_;
    std::shared_ptr<TarvoCoreDataDocument> document_;
    std::optional<std::int64_t> shownPage_;
    std::int64_t pagesShown_ = 0;
};

// The session's bounds canvas as this program makes it: made on first use,
// brought up to date when stale.
[[nodiscard]] BoundsCanvas& boundsCanvas(DocumentSession& session);

// The wait of a tool call: the store is free for other calls while the
// canvas answers; afterwards the session must still be open, else
// unknownDocument.
[[nodiscard]] BoundsCanvas::Wait storeWait(SessionStore& store, const DocumentSession& session);

// The box as agents read it: {"x", "y", "width", "height"}.
[[nodiscard]] JSON::JSONObject boundsJSON(const TarvoCoreRect& box);

// The ComponentInfo of a canvas answer, constants encoded with the shared
// type table; a constant that does not encode as an object is left out.
[[nodiscard]] ComponentInfo componentInfoOf(const TarvoCoreActionIncludeInfo& info);
[[nodiscard]] ComponentIssue componentIssueOf(const TarvoCoreActionIncludeIssue& issue);

} // namespace TarvoCLI::MCP
