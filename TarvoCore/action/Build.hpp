#pragma once
// The entry points of every build: a whole document, one page layer or one
// build group. Each copies what it needs, starts one build task on the
// global queue of user-initiated priority and returns at once; the task
// checks the request, runs the executor and hands the result to the
// callback, on its own thread.
//
//   const Action::Build build;                       // a new executor home
//   Action::BuildControl control;                    // progress, cancellation, dry run
//   build.buildDocument(document, documentURI, [](Action::BuildResult&& r) { ... }, control);
//   build.buildDocument(std::move(document), documentURI, completion, control);   // taken over, not copied
//   build.buildLayer(layer, document, documentURI, completion, control);
//   build.buildGroup(groupKey, document, documentURI, completion, control);
//
//   Action::BuildResult r = Action::Build::runLayerBuild(impl, layer, document, uri, control);  // the task's work, here
//
// Copies of a Build share its implementation, which holds no state; any
// number of builds may run at once. The caller may change or free its
// document, layer and control once a call returns: the build sees them as
// they were, except for the shared cancellation flag. A document given as an
// rvalue is taken over instead of copied: for a caller that is done with
// it, such as one that read it from a file only to build it; the build is
// the same.
//
// Failure contract: requests that cannot be built give one issue; a standard
// exception escaping the executor gives the one issue "The build failed:
// {error}". Nothing is thrown to the caller but std::bad_alloc while copying.

#include "TarvoCore/action/BuildItem.hpp"
#include "TarvoCore/action/BuildResult.hpp"
#include "TarvoCore/data/Document.hpp"

#include <functional>
#include <memory>
#include <vector>

namespace TarvoCore::Action {

using BuildCompletion = std::function<void(BuildResult&&)>;

class Build {
public:
    class Impl;

    // Renders through the offscreen canvas.
    Build();
    // Runs on the given executor (another canvas, a thread count).
    explicit Build(std::shared_ptr<Impl> impl) noexcept;

    void buildDocument(const Data::Document& document, const Locator::URI& documentURI,
                       const BuildCompletion& completion, const BuildControl& control) const;
    void buildDocument(Data::Document&& document, const Locator::URI& documentURI,
                       const BuildCompletion& completion, const BuildControl& control) const;
    void buildLayer(const Data::PageLayer& layer, const Data::Document& document, const Locator::URI& documentURI,
                    const BuildCompletion& completion, const BuildControl& control) const;
    void buildGroup(const Hash::Key& groupKey, const Data::Document& document, const Locator::URI& documentURI,
                    const BuildCompletion& completion, const BuildControl& control) const;

    // What the three build tasks do, on the calling thread.
    [[nodiscard]] static BuildResult runDocumentBuild(const Impl& impl, const Data::Document& document,
                                                      const Locator::URI& documentURI, const BuildControl& control);
    [[nodiscard]] static BuildResult runDocumentBuild(const Impl& impl, Data::Document&& document,
                                                      const Locator::URI& documentURI, const BuildControl& control);
    [[nodiscard]] static BuildResult runLayerBuild(const Impl& impl, const Data::PageLayer& layer,
                                                   const Data::Document& document, const Locator::URI& documentURI,
                                                   const BuildControl& control);
    [[nodiscard]] static BuildResult runGroupBuild(const Impl& impl, Hash::Key groupKey,
                                                   const Data::Document& document, const Locator::URI& documentURI,
                                                   const BuildControl& control);

    [[nodiscard]] const std::shared_ptr<Impl>& implementation() const noexcept { return impl; }

private:
    std::shared_ptr<Impl> impl;
};

} // namespace TarvoCore::Action
