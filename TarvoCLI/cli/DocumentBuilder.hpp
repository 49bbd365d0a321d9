#pragma once
// Builds (exports) documents through the client build action and reports
// every build as a BuildSummary: a whole document read from a file (the
// `build` command), or an open document in memory, whole, one build group,
// one page or a list of page layers.
//
//   BuildSummary summary = DocumentBuilder::build(documentURL, outputFolderURL);  // throws
//   BuildSummary part = DocumentBuilder::buildInMemory(document, documentURL,
//                                                      BuildScope::group("1F3A"), std::nullopt);
//
// Both wait for the library's completion and pass cancellation of the
// waiting work (TaskCancellation) on to the running library build: a
// cancelled build still completes, with what it did before it stopped.
//
// Failure contract: `build` throws DocumentBuilder::BuilderError ("No Tarvo
// document at " and the path) when nothing that is a regular file is at
// the path (missing, a folder, a FIFO, a device: nothing is read), and
// TarvoCoreErrorException with the library's error when opening fails.
// Build problems are never thrown: they are the summary's issues.

#include "TarvoCLI/cli/TaskCancellation.hpp"
#include "TarvoCore/api/TarvoCoreDataBuildResult.hpp"
#include "TarvoCore/api/TarvoCoreDataDocument.hpp"
#include "TarvoCore/api/TarvoCoreError.hpp"
#include "TarvoCore/api/TarvoCoreProgress.hpp"
#include "TarvoCore/api/TarvoCoreURL.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace TarvoCLI {

struct BuildIssue {
    enum class Severity { warning, error };

    std::string code{};
    Severity severity = Severity::warning;
    std::optional<std::string> layerName{};
    std::optional<std::string> taskName{};
    std::optional<std::string> groupName{};
    std::optional<std::string> outputPath{};
    std::string message{};

    [[nodiscard]] friend bool operator==(const BuildIssue&, const BuildIssue&) = default;
};

// "warning", "error"; and back (any other text gives none).
[[nodiscard]] std::string_view toText(BuildIssue::Severity severity) noexcept;
[[nodiscard]] std::optional<BuildIssue::Severity> severityFromText(std::string_view text) noexcept;

struct BuildSummary {
    bool succeeded = false;
    std::vector<std::string> writtenPaths{};
    std::vector<BuildIssue> issues{};

    [[nodiscard]] friend bool operator==(const BuildSummary&, const BuildSummary&) = default;
};

// What an in-memory build covers.
struct BuildScope {
    struct Layers {
        std::vector<std::vector<std::int64_t>> paths{};
    };
    struct Group {
        std::string keyText{};
    };
    struct Page {
        std::int64_t index = 0;
    };
    struct Document {};

    std::variant<Document, Layers, Group, Page> value{};

    [[nodiscard]] static BuildScope layers(std::vector<std::vector<std::int64_t>> paths) { return {Layers{std::move(paths)}}; }
    [[nodiscard]] static BuildScope group(std::string keyText) { return {Group{std::move(keyText)}}; }
    [[nodiscard]] static BuildScope page(std::int64_t index) { return {Page{index}}; }
    [[nodiscard]] static BuildScope document() { return {Document{}}; }
};

// A library error as a thrown error: what() is its description.
class TarvoCoreErrorException : public std::runtime_error {
public:
    explicit TarvoCoreErrorException(TarvoCoreError error)
        : std::runtime_error(error.localizedDescription), error_(std::move(error)) {}
    [[nodiscard]] const TarvoCoreError& error() const noexcept { return error_; }

private:
    TarvoCoreError error_;
};

namespace DocumentBuilder {

class BuilderError : public std::runtime_error {
public:
    // noDocument, for the path that was looked at.
    explicit BuilderError(std::string path)
        : std::runtime_error("No Tarvo document at " + path), path_(std::move(path)) {}
    [[nodiscard]] const std::string& path() const noexcept { return path_; }

private:
    std::string path_;
};

[[nodiscard]] BuildSummary build(const TarvoCoreURL& documentURL, const std::optional<TarvoCoreURL>& outputFolder,
                                 TaskCancellation& task = TaskCancellation::process());

[[nodiscard]] BuildSummary buildInMemory(const std::shared_ptr<TarvoCoreDataDocument>& document,
                                         const TarvoCoreURL& documentURL, const BuildScope& scope,
                                         const std::optional<TarvoCoreURL>& outputFolder,
                                         TaskCancellation& task = TaskCancellation::process());

using Completion = std::function<void(BuildSummary)>;
using Start = std::function<std::shared_ptr<TarvoCoreProgress>(Completion)>;

// Starts a library build and waits for its summary; cancelling the task
// cancels the build's progress object, also before the start has returned it.
[[nodiscard]] BuildSummary runCancellable(TaskCancellation& task, const Start& start);

[[nodiscard]] BuildSummary summaryFrom(const TarvoCoreDataBuildResult& result);
[[nodiscard]] BuildIssue issueFrom(const TarvoCoreDataBuildIssue& issue);

// A deep copy with every page but the one at `index`, and all their layers,
// switched off.
[[nodiscard]] std::shared_ptr<TarvoCoreDataDocument> restrictedToPage(const std::shared_ptr<TarvoCoreDataDocument>& document,
                                                                      std::int64_t index);

} // namespace DocumentBuilder

} // namespace TarvoCLI
