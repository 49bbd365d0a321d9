#pragma once
// Build planning: a document's build groups and tasks, for the items a
// build was asked for, become one job per image file and one job per sprite
// sheet, after every check that can run before rendering.
//
//   std::vector<Action::BuildIssue> issues;
//   Action::BuildPlan plan = Action::planBuild(document, documentURI, Action::collectBuildItems(document),
//                                              issues, dryRun);
//   for (const Action::BuildJob& job : plan.jobs) { job.outputURI; job.scale; job.clipping; }
//
// Every problem is appended to the issues in the order found and removes
// only what it concerns (an item, a task for an item, an output, a sheet).
// Jobs point into the document (their task and sheet), which must outlive
// the plan, until ownTasks gives the plan copies of its own to point into:
//
//   Action::ownTasks(plan);                      // the document may go now
//
// Failure contract: planning never throws for a problem in the document;
// std::bad_alloc and an empty variant in the model propagate.

#include "TarvoCore/action/BuildItem.hpp"
#include "TarvoCore/action/BuildResult.hpp"
#include "TarvoCore/data/BuildExport.hpp"
#include "TarvoCore/data/BuildFormat.hpp"
#include "TarvoCore/data/BuildGroup.hpp"
#include "TarvoCore/data/Document.hpp"
#include "TarvoCore/image/Profile.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace TarvoCore::Action {

class ExpressionSolver;

// A layer's clipping with every expression evaluated. Insets are in the
// order left, top, right, bottom.
struct SolvedClipping {
    bool isPage = false;
    std::uint32_t type = 0;
    std::array<double, 4> padding{};
    std::array<double, 4> slicing{};
};

struct PlannedItem {
    IndexPath indexPath{};
    std::string layerName{};
    std::string groupName{};
    Hash::Key layerKey{};
    Hash::Key groupKey{};
};

struct BuildJob {
    IndexPath indexPath{};
    std::string layerName{};
    std::string taskName{};
    std::string groupName{};
    Hash::Key layerKey{};
    Hash::Key groupKey{};
    std::size_t taskIndex = 0;
    const Data::BuildTask* task = nullptr;
    Locator::URI outputURI{};
    // The task's destination folder, which the image and its slicing
    // description must not leave.
    std::string folder{};
    // Beside the image, for sliced layers; empty otherwise.
    Locator::URI slicingURI{};
    Foundation::Colorimetry::Profile profile{};
    double scale = 1.0;
    SolvedClipping clipping{};
};

struct SpriteMember {
    IndexPath indexPath{};
    std::string name{};
    Hash::Key layerKey{};
    std::string fileName{};
    // The file name in the task's name transform.
    std::string spriteName{};
    SolvedClipping clipping{};
};

struct SpriteSheetJob {
    std::string taskName{};
    std::string groupName{};
    Hash::Key groupKey{};
    std::size_t taskIndex = 0;
    const Data::BuildTask* task = nullptr;
    const Data::BuildExportSpriteSheet* sheet = nullptr;
    std::string folder{};
    std::string extension{};
    Foundation::Colorimetry::Profile profile{};
    double scale = 1.0;
    std::vector<SpriteMember> members{};
};

struct BuildPlan {
    std::vector<PlannedItem> items{};
    std::vector<BuildJob> jobs{};
    std::vector<SpriteSheetJob> spriteSheets{};
    // Every planned image and slicing file, to the key of the layer that
    // claimed it first.
    std::unordered_map<std::string, Hash::Key> outputPaths{};
    // The tasks the jobs point to once ownTasks has run; shared, so that
    // copies of the plan point into the same tasks.
    std::vector<std::shared_ptr<const Data::BuildTask>> ownedTasks{};
};

// The largest scale an output may ask for, and the smallest above 0.
inline constexpr double kMaximumOutputScale = 64.0;
inline constexpr double kMinimumOutputScale = 1.0 / 64.0;
// The largest side, in pixels, of an image a build renders.
inline constexpr double kMaximumImageSide = 16384.0;

[[nodiscard]] BuildPlan planBuild(const Data::Document& document, const Locator::URI& documentURI,
                                  const std::vector<BuildItem>& items, std::vector<BuildIssue>& issues, bool dryRun);

// Copies each task the jobs and sheets point to into the plan, once however
// many point to it, and points them at the copies (a sheet at the copy's
// sprite-sheet export): the plan then holds nothing of the document.
void ownTasks(BuildPlan& plan);

// An error issue about the job (code renderFailed, empty message) for the
// caller to complete.
[[nodiscard]] BuildIssue issueAbout(const BuildJob& job);
// The same about a sheet and one of its members (none: no layer).
[[nodiscard]] BuildIssue issueAbout(const SpriteSheetJob& job, const SpriteMember* member);
// issueAbout (job) with that code, severity error and that message.
[[nodiscard]] BuildIssue makeJobIssue(const BuildJob& job, BuildIssueCode code, std::string message);

// A page's clipping is never used (isPage); a layer's expressions go through
// the solver; a path that names no layer gives all zero.
[[nodiscard]] SolvedClipping clippingFor(const Data::Document& document, const IndexPath& indexPath,
                                         ExpressionSolver& solver);

// Appends the image includes in the layer's visible tree whose files are not
// there, resolved against the document's location when it has one.
void collectMissingIncludes(const Data::PageLayer& layer, const Locator::URI& documentURI,
                            std::vector<Locator::URI>& out);

// ""<item>" would be <width> x <height> pixels for the task "<task>", more
// than 16384 on a side, so it was not exported at this scale."
[[nodiscard]] std::string imageTooLargeMessage(const std::string& item, const std::string& task, double width,
                                               double height);

// ""<item>" would be of a size that is not finite for the task "<task>" (the
// document is <width> x <height>), so it was not exported at this scale.":
// the document's size, or its size at the scale, is infinite or not a number
// (the document's numbers are written as decimals, "infinity", "-infinity"
// or "NaN").
[[nodiscard]] std::string sizeNotFiniteMessage(const std::string& item, const std::string& task, double width,
                                               double height);

// "png", "jpg", "tga" or "webp".
[[nodiscard]] std::string fileExtensionFor(const Data::BuildFormatVariant& format);

} // namespace TarvoCore::Action
