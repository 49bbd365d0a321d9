#pragma once
// What a build reports and how a caller steers it.
//
//   Action::BuildControl control;                        // no progress, fresh flag, real build
//   control.progress = [](std::size_t done, std::size_t total) { ... };
//   control.cancellation->cancelled.store(true, std::memory_order_relaxed);
//
//   Action::BuildResult result = ...;
//   Action::succeeded(result);                           // no issue of severity error
//   Action::errorCount(result); Action::warningCount(result);
//   Action::toName(Action::BuildIssueCode::duplicateOutputPath);  // "duplicateOutputPath"
//
// Build problems are data: every step appends BuildIssue records to a result
// and carries on with what is left. A cancelled build that met no error
// counts as succeeded and cancelled at once.
//
// Failure contract: nothing here throws except std::bad_alloc.

#include "TarvoCore/foundation/HashKey.hpp"
#include "TarvoCore/foundation/URI.hpp"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace TarvoCore::Action {

namespace Hash = Foundation::Hash;
namespace Locator = Foundation::Locator;

enum class BuildIssueCode : std::uint32_t {
    noBuildGroups = 0,
    noBuildTasks = 1,
    missingBuildGroup = 2,
    noOutputs = 3,
    emptyFileName = 4,
    duplicateOutputPath = 5,
    emptyOutputPath = 6,
    documentNotSaved = 7,
    directoryNotWritable = 8,
    renderFailed = 9,
    encodeFailed = 10,
    fileWriteFailed = 11,
    unsupportedExportOption = 12,
    unsupportedFormatOption = 13,
    missingInclude = 14,
    colorProfileNotFound = 15,
    formatOptionSubstituted = 16,
    emptyImage = 17,
    slicingExceedsImage = 18,
    spriteTooLarge = 19,
    duplicateSpriteName = 20,
    includeUnreadable = 21,
    includeInvalid = 22,
    includeBadPage = 23,
    includeCycle = 24,
    includeTooDeep = 25,
    layerHidden = 26,
};

inline constexpr std::uint32_t kBuildIssueCodeCount = 27;

// The code's name as written above ("noBuildGroups"); the empty text for a
// value outside 0 to 26.
[[nodiscard]] std::string_view toName(BuildIssueCode code) noexcept;

enum class BuildIssueSeverity : std::uint32_t {
    warning = 0,
    error = 1,
};

// "warning" or "error"; the empty text for any other value.
[[nodiscard]] std::string_view toName(BuildIssueSeverity severity) noexcept;

struct BuildIssue {
    BuildIssueCode code = BuildIssueCode::noBuildGroups;
    BuildIssueSeverity severity = BuildIssueSeverity::warning;
    std::string layerName{};
    std::string taskName{};
    std::string groupName{};
    Hash::Key layerKey{};
    Hash::Key groupKey{};
    std::optional<std::size_t> taskIndex{};
    std::vector<Hash::Key> relatedLayerKeys{};
    Locator::URI outputURL{};
    std::string message{};
};

struct BuildResult {
    std::vector<Locator::URI> writtenURLs{};
    std::vector<BuildIssue> issues{};
    bool cancelled = false;
};

// No issue has severity error (warnings and cancellation never fail a build).
[[nodiscard]] bool succeeded(const BuildResult& result) noexcept;
[[nodiscard]] std::size_t errorCount(const BuildResult& result) noexcept;
[[nodiscard]] std::size_t warningCount(const BuildResult& result) noexcept;

// The caller's request to stop. Written by the caller's thread and read by
// the build and its encode jobs; nothing else is handed over through it, so
// relaxed loads and stores suffice.
struct BuildCancellation {
    std::atomic<bool> cancelled{false};

    [[nodiscard]] bool requested() const noexcept { return cancelled.load(std::memory_order_relaxed); }
    void request() noexcept { cancelled.store(true, std::memory_order_relaxed); }
};

struct BuildControl {
    // Called with (done, total) whenever a unit of work finishes; may be empty.
    std::function<void(std::size_t, std::size_t)> progress{};
    // Shared by every copy of the control; never null.
    std::shared_ptr<BuildCancellation> cancellation = std::make_shared<BuildCancellation>();
    // Plan, check and create folders and render, but write no file.
    bool dryRun = false;
};

} // namespace TarvoCore::Action
