/*
 * Sets up whole builds for tests: a small document, a stub canvas and a temporary folder are tied
 * together, so that a test adds tasks and layers and then runs the document build on them. Tasks
 * and layers go into the document, while what a layer draws goes into the shared canvas state
 * under the layer's index path. build() reads all of this when it is called, so settings have to
 * be changed before it. Helpers then turn the result or the folder into string lists to compare,
 * and a scope object swaps the function that opens outputs.
 */
#pragma once
// A saved document of 64 x 64 with one build group "G" on page "P", built
// against a stub canvas into a temporary folder ("out" for image tasks,
// "sheets" for sprite sheets).

#include "ActionTestSupport.hpp"
#include "StubCanvas.hpp"
#include "TarvoCore/action/BuildExecutor.hpp"
#include "TarvoCore/action/OutputFile.hpp"
#include "TarvoCore/foundation/Async.hpp"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace TarvoTest {

namespace Data = TarvoCore::Data;
namespace Enum = TarvoCore::Enum;
using TarvoCore::Foundation::Locator::URIFromFileSystemPath;

// The progress callback captures this, and group and page point into document, so a fixture has to
// stay at the address where it was constructed.
struct BuildFixture {
    TemporaryFolder folder;
    Data::Document document;
    Data::BuildGroup* group = nullptr;
    Data::Page* page = nullptr;
    std::shared_ptr<StubState> canvas = std::make_shared<StubState>();
    Action::BuildControl control;
    unsigned hardwareThreads = 8;
    std::size_t pipelineDepth = 0;
    std::vector<std::pair<std::size_t, std::size_t>> progress;
    std::mutex progressMutex;

    BuildFixture() {
        document.size = {64.0, 64.0};
        group = &document.buildGroupList.append();
        group->name = "G";
        page = &document.pageList.append();
        page->name = "P";
        control.progress = [this](std::size_t done, std::size_t total) {
            // The lock keeps the list intact when reports come in from more than one thread.
            const std::lock_guard lock(progressMutex);
            progress.emplace_back(done, total);
        };
    }

    Data::BuildTask& addImageTask(std::string name, std::vector<double> scales = {1.0},
                                  Data::BuildFormatVariant format = Data::BuildFormatPNG{}) {
        Data::BuildTask& task = appendImageTask(*group, std::move(name), scales);
        task.formatOptions = std::move(format);
        return task;
    }

    Data::BuildExportSpriteSheet& addSheetTask(std::string name) {
        return std::get<Data::BuildExportSpriteSheet>(appendSheetTask(*group, std::move(name)).exportOptions);
    }

    // A top-level layer of the group drawing `content`.
    Data::PageLayer& addLayer(std::string name, StubContent content) {
        Data::PageLayer& layer = page->layerList.append();
        layer.name = std::move(name);
        layer.building.buildGroupKey = group->key;
        // The page is the document's first, hence the leading 0, and the layer was just appended,
        // hence size() - 1: the second layer added draws the content stored under {0, 1}.
        canvas->contents[IndexPath{0, page->layerList.size() - 1}] = content;
        return layer;
    }

    // Each call makes a new Impl from the current hardwareThreads and pipelineDepth. Its canvases
    // share one state, because the factory holds its own copy of the shared_ptr.
    [[nodiscard]] std::shared_ptr<Action::Build::Impl> executor() {
        return std::make_shared<Action::Build::Impl>(Action::BuildSettings{
            .canvas = [state = canvas] { return std::make_shared<StubCanvas>(state); },
            .hardwareThreads = hardwareThreads,
            .pipelineDepth = pipelineDepth});
    }

    [[nodiscard]] TarvoCore::Foundation::Locator::URI documentURI() const {
        return URIFromFileSystemPath(folder / "doc.tarvo");
    }

    // Builds the whole document on a thread of the global queue, as a build
    // task does, and waits for the result.
    [[nodiscard]] Action::BuildResult build() {
        auto impl = executor();
        // The lambda refers to impl by reference, so get() has to return before impl goes out of
        // scope.
        auto future = TarvoCore::Foundation::Concurrency::Async(
            [&] { return Action::Build::runDocumentBuild(*impl, document, documentURI(), control); });
        return future.get();
    }

    [[nodiscard]] std::string out(const std::string& name) const { return folder / ("out/" + name); }
    [[nodiscard]] std::string sheets(const std::string& name) const { return folder / ("sheets/" + name); }

    // Every file below the folder, relative, sorted.
    [[nodiscard]] std::vector<std::string> files() const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path())) {
            if (entry.is_regular_file()) {
                found.push_back(std::filesystem::relative(entry.path(), folder.path()).string());
            }
        }
        // Directory iteration has no specified order; sorting makes the list comparable with a
        // fixed one.
        std::sort(found.begin(), found.end());
        return found;
    }
};

[[nodiscard]] inline std::vector<std::string> messagesOf(const Action::BuildResult& result) {
    std::vector<std::string> messages;
    for (const auto& issue : result.issues) {
        messages.push_back(issue.message);
    }
    return messages;
}

[[nodiscard]] inline std::vector<std::string> pathsOf(const Action::BuildResult& result) {
    std::vector<std::string> paths;
    for (const auto& uri : result.writtenURLs) {
        paths.push_back(uri.fileSystemPath());
    }
    return paths;
}

// Replaces the build's output opener while alive.
class OutputOpenScope {
public:
    // setOutputOpen hands back the opener it replaces, and the destructor reinstalls that one.
    // Nested scopes therefore have to end in reverse order.
    explicit OutputOpenScope(Action::Detail::OutputOpen open) : previous_(Action::Detail::setOutputOpen(open)) {}
    ~OutputOpenScope() { Action::Detail::setOutputOpen(previous_); }
    OutputOpenScope(const OutputOpenScope&) = delete;
    OutputOpenScope& operator=(const OutputOpenScope&) = delete;

private:
    Action::Detail::OutputOpen previous_;
};

} // namespace TarvoTest
