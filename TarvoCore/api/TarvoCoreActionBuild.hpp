#pragma once
// The client class through which a document is exported: the whole document,
// one page layer or one build group, for real or as a dry run. Each build
// starts at once in the background and returns a progress object that
// reports the build's progress and takes cancellation; the completion
// receives the result as client objects on the build's thread.
//
//   auto build = TarvoCoreActionBuild::init();
//   auto progress = build->buildDocument(document, documentURL, [](auto result) { ... });
//   progress->totalUnitCount();   // -1 until the build reports its total
//   progress->cancel();           // the build stops at its next check; the completion still runs
//   build->dryRunDocument(document, documentURL, completion);   // lists the files, writes none
//   build->buildDocumentTakingOver(std::move(document), documentURL, completion);   // no copy made
//   build->supportsExportOptions(task->exportOptions());        // false for a mipmap export
//
// Failure contract: build problems arrive as issues, never as errors; an
// object without a core object throws "Implementation pointer was null.";
// null document, layer, group or options arguments throw
// std::invalid_argument.

#include "TarvoCore/action/Build.hpp"
#include "TarvoCore/api/TarvoCoreDataBuildFormatSupport.hpp"
#include "TarvoCore/api/TarvoCoreDataBuildResult.hpp"
#include "TarvoCore/api/TarvoCoreDataBuildTask.hpp"
#include "TarvoCore/api/TarvoCoreDataBuildVariants.hpp"
#include "TarvoCore/api/TarvoCoreDataDocument.hpp"
#include "TarvoCore/api/TarvoCoreDataPageLayer.hpp"
#include "TarvoCore/api/TarvoCoreActionObject.hpp"
#include "TarvoCore/api/TarvoCoreProgress.hpp"
#include "TarvoCore/api/TarvoCoreURL.hpp"

#include <functional>
#include <memory>

class TarvoCoreActionBuild final : public TarvoCoreActionObject<TarvoCoreActionBuild, TarvoCore::Action::Build> {
public:
    using Completion = std::function<void(std::shared_ptr<TarvoCoreDataBuildResult>)>;

    [[nodiscard]] std::string_view className() const noexcept override { return "TarvoCoreActionBuild"; }

    // A new build object sharing the build implementation.
    [[nodiscard]] std::shared_ptr<TarvoCoreActionBuild> copy() const;

    std::shared_ptr<TarvoCoreProgress> buildDocument(const std::shared_ptr<TarvoCoreDataDocument>& document,
                                                     const TarvoCoreURL& documentURL, Completion completion);
    // As buildDocument, taking the document over instead of copying it, for
    // a caller that is done with it (one that read it from a file only to
    // build it): the document object is left empty, and objects read from
    // it must not be used while the build runs. The files are the same.
    std::shared_ptr<TarvoCoreProgress> buildDocumentTakingOver(std::shared_ptr<TarvoCoreDataDocument> document,
                                                               const TarvoCoreURL& documentURL, Completion completion);
    std::shared_ptr<TarvoCoreProgress> dryRunDocument(const std::shared_ptr<TarvoCoreDataDocument>& document,
                                                      const TarvoCoreURL& documentURL, Completion completion);
    std::shared_ptr<TarvoCoreProgress> buildLayer(const std::shared_ptr<TarvoCoreDataPageLayer>& layer,
                                                  const std::shared_ptr<TarvoCoreDataDocument>& document,
                                                  const TarvoCoreURL& documentURL, Completion completion);
    std::shared_ptr<TarvoCoreProgress> buildGroup(const std::shared_ptr<TarvoCoreDataBuildGroup>& group,
                                                  const std::shared_ptr<TarvoCoreDataDocument>& document,
                                                  const TarvoCoreURL& documentURL, Completion completion);

    // Without progress or result; the client cannot cancel these.
    void buildDocument(const std::shared_ptr<TarvoCoreDataDocument>& document, const TarvoCoreURL& documentURL);
    void buildLayer(const std::shared_ptr<TarvoCoreDataPageLayer>& layer,
                    const std::shared_ptr<TarvoCoreDataDocument>& document, const TarvoCoreURL& documentURL);

    [[nodiscard]] std::shared_ptr<TarvoCoreDataBuildFormatSupport>
    supportForFormatOptions(const std::shared_ptr<TarvoCoreDataBuildFormatVariant>& options) const;
    [[nodiscard]] bool supportsExportOptions(const std::shared_ptr<TarvoCoreDataBuildExportVariant>& options) const;
};

// The client result of a core build result.
[[nodiscard]] std::shared_ptr<TarvoCoreDataBuildResult> TarvoCoreToBuildResult(const TarvoCore::Action::BuildResult& result);

// The control of a build started with a progress object: reports set the
// progress object's counts, and cancelling it (or a report that finds it
// cancelled) requests cancellation.
[[nodiscard]] TarvoCore::Action::BuildControl makeBuildControl(const std::shared_ptr<TarvoCoreProgress>& progress);
