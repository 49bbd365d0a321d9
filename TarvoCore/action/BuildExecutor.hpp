#pragma once
// The build executor: one build from its items to a result. It plans, makes
// one canvas for the build, reports the include problems, renders the jobs
// in batches, cuts and slices each image, encodes the files with a bounded
// pool of encode jobs on the global queue, builds the sprite sheets, and
// reports progress and honours cancellation throughout.
//
//   auto executor = std::make_shared<Action::Build::Impl>();              // the offscreen canvas
//   auto stub = std::make_shared<Action::Build::Impl>(Action::BuildSettings{
//       .canvas = [] { return std::make_shared<MyCanvas>(); }, .hardwareThreads = 8});
//   Action::BuildResult result = executor->buildItems(document, documentURI, items, control);
//   result = executor->buildItems(std::move(document), documentURI, items, control);   // no copy
//
// Given as an rvalue, the document goes to the canvas as it is (adoptDocument)
// once the build is planned, instead of being copied for it; the build then
// reads only what it took from the document before (its tasks, its size,
// the includes under each item), and builds the very files the copying
// build does.
//
// Issues come in a fixed order whatever order the encode jobs finish in:
// planning, include problems, each image job (render batch by batch, job by
// job), then the sprite sheets. Progress reaches (total, total) exactly once
// when nothing is cancelled.
//
// Failure contract: build problems are issues, never exceptions. A standard
// exception of a batch render fails that batch's jobs only; one of planning,
// the canvas set-up, the include query, preparation or the sprite sheets
// leaves buildItems (Build reports it). No encode job outlives the call.

#include "TarvoCore/action/Build.hpp"
#include "TarvoCore/action/BuildCanvas.hpp"

#include <cstddef>
#include <vector>

namespace TarvoCore::Action {

struct BuildSettings {
    // Empty: makeOffscreenBuildCanvas.
    BuildCanvasFactory canvas{};
    // The hardware thread count that sizes the encode pool; 0: the system's.
    unsigned hardwareThreads = 0;
    // How many prepared images may wait for an encoder (the encode queue's
    // length in jobs); 0: kPipelineDepth. The files are the same whatever
    // the depth.
    std::size_t pipelineDepth = 0;
};

inline constexpr std::size_t kPipelineDepth = 16;

// How many encode jobs of one build run at once for h hardware threads: 1
// below 2, else h / 2, at most 4.
[[nodiscard]] std::size_t encodePoolLimit(unsigned hardwareThreads) noexcept;

class Build::Impl {
public:
    Impl() = default;
    explicit Impl(BuildSettings settings) : settings_(std::move(settings)) {}

    [[nodiscard]] BuildResult buildItems(const Data::Document& document, const Locator::URI& documentURI,
                                         std::vector<BuildItem> items, const BuildControl& control) const;
    [[nodiscard]] BuildResult buildItems(Data::Document&& document, const Locator::URI& documentURI,
                                         std::vector<BuildItem> items, const BuildControl& control) const;

private:
    // handOver: the document itself, to be handed to the canvas; none: a copy goes.
    [[nodiscard]] BuildResult run(const Data::Document& document, Data::Document* handOver,
                                  const Locator::URI& documentURI, std::vector<BuildItem> items,
                                  const BuildControl& control) const;

    BuildSettings settings_{};
};

} // namespace TarvoCore::Action
