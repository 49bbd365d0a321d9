/*
 * Gives issue codes and severities their text names and counts a result's issues by severity.
 * Success is worked out from the issue list on each call and is not stored, so it reflects
 * whatever has been appended so far.
 */
#include "TarvoCore/action/BuildResult.hpp"

#include <algorithm>
#include <array>

namespace TarvoCore::Action {

namespace {

// Indexed by the code's number, so the order must match the enumerators: value 5 gives
// "duplicateOutputPath". A name left out at the end would still compile and leave an empty text.
constexpr std::array<std::string_view, kBuildIssueCodeCount> kCodeNames = {
    "noBuildGroups",        "noBuildTasks",     "missingBuildGroup",       "noOutputs",
    "emptyFileName",        "duplicateOutputPath", "emptyOutputPath",      "documentNotSaved",
    "directoryNotWritable", "renderFailed",     "encodeFailed",            "fileWriteFailed",
    "unsupportedExportOption", "unsupportedFormatOption", "missingInclude", "colorProfileNotFound",
    "formatOptionSubstituted", "emptyImage",    "slicingExceedsImage",     "spriteTooLarge",
    "duplicateSpriteName",  "includeUnreadable", "includeInvalid",         "includeBadPage",
    "includeCycle",         "includeTooDeep",   "layerHidden",
};

[[nodiscard]] std::size_t countOf(const BuildResult& result, BuildIssueSeverity severity) noexcept {
    return static_cast<std::size_t>(std::count_if(result.issues.begin(), result.issues.end(),
                                                  [severity](const BuildIssue& issue) { return issue.severity == severity; }));
}

} // namespace

std::string_view toName(BuildIssueCode code) noexcept {
    const auto value = static_cast<std::uint32_t>(code);
    // A number cast from outside the enumeration, such as 27, must not index past the table.
    return value < kCodeNames.size() ? kCodeNames[value] : std::string_view{};
}

std::string_view toName(BuildIssueSeverity severity) noexcept {
    switch (severity) {
    case BuildIssueSeverity::warning:
        return "warning";
    case BuildIssueSeverity::error:
        return "error";
    }
    // Reached only by a value that is not an enumerator.
    return {};
}

bool succeeded(const BuildResult& result) noexcept {
    return countOf(result, BuildIssueSeverity::error) == 0;
}

std::size_t errorCount(const BuildResult& result) noexcept {
    return countOf(result, BuildIssueSeverity::error);
}

std::size_t warningCount(const BuildResult& result) noexcept {
    return countOf(result, BuildIssueSeverity::warning);
}

} // namespace TarvoCore::Action
