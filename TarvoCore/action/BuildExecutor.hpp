#pragma once
// The build executor: the home of the work that turns the build items of a
// document into files. Build (Build.hpp) is its only caller.
//
//   const Action::Build::Impl executor;
//   Action::BuildResult result = executor.buildItems(document, documentURI, items, control);
//
// Every problem is an issue of the result. The executor plans the build;
// rendering, encoding and writing are not available yet: a plan that holds
// any work then gives the one error kRenderingUnavailableMessage (code
// renderFailed) and writes nothing, and a cancelled build with work stops
// after planning, marked cancelled.
//
// Failure contract: build problems never throw; std::bad_alloc and standard
// exceptions of the steps propagate to Build, which reports them.

#include "TarvoCore/action/Build.hpp"

#include <string_view>

namespace TarvoCore::Action {

inline constexpr std::string_view kRenderingUnavailableMessage =
    "Rendering is not available in this build of Tarvo yet, so no file was written.";

class Build::Impl {
public:
    [[nodiscard]] BuildResult buildItems(const Data::Document& document, const Locator::URI& documentURI,
                                         const std::vector<BuildItem>& items, const BuildControl& control) const;
};

} // namespace TarvoCore::Action
