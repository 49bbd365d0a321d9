/*
 * Turns the requested items into render jobs in two passes and records a problem wherever a piece
 * of work has to be dropped. The first pass takes items one at a time, makes image jobs from their
 * groups' image tasks and notes which groups also have a sprite-sheet task. The second pass builds
 * the sheets of those groups, so it must come after the last item. Both passes share one
 * expression solver, one destination check and one issue recorder, and both add to the same plan.
 * The remaining functions detach a finished plan from the document, or build the issues, messages,
 * clippings and extensions that planning uses.
 */
#include "TarvoCore/action/BuildPlan.hpp"

#include "TarvoCore/action/DestinationCheck.hpp"
#include "TarvoCore/action/OutputFileName.hpp"
#include "TarvoCore/action/PlanningIssues.hpp"
#include "TarvoCore/action/SpriteListing.hpp"
#include "TarvoCore/data/ExpressionSolver.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <system_error>
#include <type_traits>
#include <variant>

namespace TarvoCore::Action {

namespace {

namespace fs = std::filesystem;

using Severity = BuildIssueSeverity;

[[nodiscard]] std::string inQuotes(std::string_view text) {
    std::string result;
    result.reserve(text.size() + 2);
    result.push_back('"');
    result.append(text);
    result.push_back('"');
    return result;
}

// Zero, negative and NaN scales all fail the comparison and become 1, so an output without a
// usable scale renders at the document's own size. Infinity passes through and is left for
// scaleInRange to reject.
[[nodiscard]] double effectiveScale(double scale) noexcept {
    return scale > 0.0 ? scale : 1.0;
}

// The renderer draws at scales from 1/64 to 64 only.
[[nodiscard]] bool scaleInRange(double scale) noexcept {
    // Both limits are included: 64 and 0.015625 are accepted, 64.5 is not. Infinity fails the
    // upper test.
    return scale >= kMinimumOutputScale && scale <= kMaximumOutputScale;
}

// Infinity is the one non-finite value that gets here, because effectiveScale has already replaced
// NaN and everything negative by 1.
[[nodiscard]] std::string scaleText(double scale) {
    return std::isinf(scale) ? std::string("infinity") : formatNumber(scale);
}

[[nodiscard]] std::string scaleMessage(const std::string& task, double scale, const std::string& item) {
    // The limits are spelled out in the text, so it has to change together with
    // kMinimumOutputScale and kMaximumOutputScale.
    return "The task " + inQuotes(task) + " asks for the scale " + scaleText(scale) +
           ", which is outside 1/64 to 64, so " + inQuotes(item) + " was not exported at it.";
}

// Null entries in the list are skipped, and if two groups share a key the first one wins. The
// result points into the document.
[[nodiscard]] const Data::BuildGroup* findGroup(const Data::Document& document, Hash::Key key) noexcept {
    for (const auto& group : document.buildGroupList) {
        if (group && group->key == key) {
            return group.get();
        }
    }
    return nullptr;
}

[[nodiscard]] bool isRegularFile(const std::string& path) {
    std::error_code error;
    // The error_code overload of status keeps an unreadable or absent path from throwing; such a
    // path simply counts as not a regular file. Links are followed, so a link to a regular file
    // passes.
    return !path.empty() && fs::is_regular_file(fs::status(path, error));
}

// One planning run.
class Planner {
public:
    // The planner keeps references to the document and its URI, so both must outlive it. check_ is
    // handed issues_, which works because issues_ is declared before it and members are
    // constructed in declaration order.
    Planner(const Data::Document& document, const Locator::URI& documentURI, std::vector<BuildIssue>& issues,
            bool dryRun)
        : document_(document), documentURI_(documentURI), issues_(issues), check_(documentURI, dryRun, issues_) {
        // The constants must be in place before the first clippingFor call, since clipping
        // expressions are evaluated with this solver.
        solver_.setConstants(document.constantList, document.size);
    }

    void planItem(const BuildItem& item);
    void planSpriteSheets();

    // Filled by both passes and then moved out by planBuild, after which the planner is finished.
    BuildPlan plan{};

private:
    void reportMissingIncludes(const BuildItem& item, const Data::BuildGroup& group);
    void planImage(const BuildItem& item, const Data::BuildGroup& group, std::size_t t, const Data::BuildTask& task,
                   const Data::BuildOutput& output, const Destination& destination, const SolvedClipping& clipping,
                   const std::string& extension);
    [[nodiscard]] bool imageFits(const BuildItem& item, const Data::BuildGroup& group, std::size_t t,
                                 const Data::BuildTask& task, double scale, const SolvedClipping& clipping,
                                 const Locator::URI& outputURI);

    const Data::Document& document_;
    const Locator::URI& documentURI_;
    PlanningIssues issues_;
    DestinationCheck check_;
    ExpressionSolver solver_{};
    std::vector<const Data::BuildGroup*> spriteSheetGroups_{};
};

// An index path of one element names a page, which has no content of its own to check here, so its
// visible top-level layers are walked one by one. A longer path names a layer, and that layer is
// checked even if it is itself hidden. A path that leads nowhere reports nothing.
void Planner::reportMissingIncludes(const BuildItem& item, const Data::BuildGroup& group) {
    std::vector<Locator::URI> missing;
    if (item.indexPath.size() == 1) {
        const std::size_t page = item.indexPath.front();
        if (page < document_.pageList.size() && document_.pageList[page]) {
            for (const auto& layer : document_.pageList[page]->layerList) {
                if (layer && !layer->hidden) {
                    collectMissingIncludes(*layer, documentURI_, missing);
                }
            }
        }
    } else if (const Data::PageLayer* layer = document_.pageLayerAt(item.indexPath)) {
        collectMissingIncludes(*layer, documentURI_, missing);
    }
    for (auto& uri : missing) {
        // The text is built before the record call because that call moves the URI away.
        std::string message = "The image " + inQuotes(uri.fileSystemPath()) + " included in " + inQuotes(item.name) +
                              " could not be found, so it was left out.";
        issues_.record(BuildIssueCode::missingInclude, Severity::warning, std::move(message), &item, &group,
                       std::nullopt, std::move(uri));
    }
}

// Tells whether one output may be rendered, recording the reason as an error when it may not. The
// scale is tested first, so the size arithmetic below only sees scales within the limits.
bool Planner::imageFits(const BuildItem& item, const Data::BuildGroup& group, std::size_t t,
                        const Data::BuildTask& task, double scale, const SolvedClipping& clipping,
                        const Locator::URI& outputURI) {
    if (!scaleInRange(scale)) {
        issues_.record(BuildIssueCode::unsupportedExportOption, Severity::error,
                       scaleMessage(task.name, scale, item.name), &item, &group, t, outputURI);
        return false;
    }
    // Pages and canvas-clipped layers render at the document's size; the
    // size of measured layers is known only after measuring.
    const bool documentSized = clipping.isPage || clipping.type == Enum::toNumber(Enum::LayerClipping::Canvas);
    if (!documentSized) {
        return true;
    }
    // Partial pixels round up: a document 333 wide at scale 0.5 gives 166.5, so the image is 167
    // wide.
    const double width = std::ceil(document_.size[0] * scale);
    const double height = std::ceil(document_.size[1] * scale);
    // This has to come before the size limit, because a NaN compares false with everything and
    // would slip past the test for a side that is too large.
    if (!std::isfinite(width) || !std::isfinite(height)) {
        issues_.record(BuildIssueCode::unsupportedExportOption, Severity::error,
                       sizeNotFiniteMessage(item.name, task.name, document_.size[0], document_.size[1]), &item, &group,
                       t, outputURI);
        return false;
    }
    // A side of exactly the maximum still fits: 8192 at scale 2 gives 16384 and passes, while 8193
    // gives 16386 and is refused.
    if (width > kMaximumImageSide || height > kMaximumImageSide) {
        issues_.record(BuildIssueCode::unsupportedExportOption, Severity::error,
                       imageTooLargeMessage(item.name, task.name, width, height), &item, &group, t, outputURI);
        return false;
    }
    return true;
}

// Plans one output of an image task. The name, scale and size are checked before the path is
// claimed, so a refused output does not block a later one that has the same path.
void Planner::planImage(const BuildItem& item, const Data::BuildGroup& group, std::size_t t,
                        const Data::BuildTask& task, const Data::BuildOutput& output, const Destination& destination,
                        const SolvedClipping& clipping, const std::string& extension) {
    const std::string name = makeFileName(item.fileName, task, output, extension, "");
    if (name.empty()) {
        issues_.record(BuildIssueCode::emptyFileName, Severity::error,
                       inQuotes(item.name) + " produces an empty file name for the task " + inQuotes(task.name) + ".",
                       &item, &group, t);
        return;
    }
    const std::string path = (fs::path(destination.folder) / name).string();
    Locator::URI outputURI = makeOutputURI(path);
    const double scale = effectiveScale(output.scale);
    if (!imageFits(item, group, t, task, scale, clipping, outputURI)) {
        return;
    }
    // The path string is the key, and try_emplace leaves an existing entry alone, so the first
    // output to arrive keeps the path and its layer key. Two outputs of the same layer collide
    // just as two layers do.
    const auto [claimed, inserted] = plan.outputPaths.try_emplace(path, item.layerKey);
    if (!inserted) {
        std::vector<Hash::Key> related;
        // A default key is left out of the related layers.
        if (claimed->second != Hash::Key{}) {
            related.push_back(claimed->second);
        }
        issues_.record(BuildIssueCode::duplicateOutputPath, Severity::error,
                       "More than one layer writes to " + inQuotes(path) + ". Only the first was kept.", &item, &group,
                       t, std::move(outputURI), std::move(related));
        return;
    }
    Locator::URI slicingURI;
    // Only these three clipping types get a slicing description, and a page never does, whatever
    // its type field holds.
    const bool sliced = !clipping.isPage && (clipping.type == Enum::toNumber(Enum::LayerClipping::Horizontal) ||
                                             clipping.type == Enum::toNumber(Enum::LayerClipping::Vertical) ||
                                             clipping.type == Enum::toNumber(Enum::LayerClipping::NinePart));
    if (sliced) {
        const std::string slicingPath = path + ".json";
        // The description takes the image's full name, so "a.png" gets "a.png.json". Claiming that
        // path too makes a later image with the same path a duplicate.
        plan.outputPaths.try_emplace(slicingPath, item.layerKey);
        slicingURI = makeOutputURI(slicingPath);
    }
    // Reached only when every check has passed. The two URIs are moved in, so nothing after this
    // may read them.
    plan.jobs.push_back(BuildJob{.indexPath = item.indexPath,
                                 .layerName = item.name,
                                 .taskName = task.name,
                                 .groupName = group.name,
                                 .layerKey = item.layerKey,
                                 .groupKey = group.key,
                                 .taskIndex = t,
                                 .task = &task,
                                 .outputURI = std::move(outputURI),
                                 .folder = destination.folder,
                                 .slicingURI = std::move(slicingURI),
                                 .profile = destination.profile,
                                 .scale = scale,
                                 .clipping = clipping});
}

// Plans everything one item needs, except sprite sheets, which are put off to the second pass. A
// missing group or an empty task list ends the item before it enters the plan's item list.
void Planner::planItem(const BuildItem& item) {
    const Data::BuildGroup* group = findGroup(document_, item.groupKey);
    if (group == nullptr) {
        issues_.record(BuildIssueCode::missingBuildGroup, Severity::error,
                       inQuotes(item.name) + " is assigned to a build group that no longer exists.", &item, nullptr,
                       std::nullopt);
        return;
    }
    if (group->taskList.empty()) {
        issues_.record(BuildIssueCode::noBuildTasks, Severity::warning,
                       "The build group " + inQuotes(group->name) + " has no tasks, so " + inQuotes(item.name) +
                           " was not exported.",
                       &item, group, std::nullopt);
        return;
    }
    // Done once per item, outside the task loop, so a missing file is not reported again for each
    // task.
    reportMissingIncludes(item, *group);
    // The item is listed even if none of its tasks leads to a job in the end.
    plan.items.push_back(PlannedItem{.indexPath = item.indexPath,
                                     .layerName = item.name,
                                     .groupName = group->name,
                                     .layerKey = item.layerKey,
                                     .groupKey = group->key});
    // Clipping depends on the item alone, so it is solved once and shared by all its tasks and
    // outputs.
    const SolvedClipping clipping = clippingFor(document_, item.indexPath, solver_);

    // The index also counts null slots, so a job's taskIndex is always the position in the group's
    // own task list.
    for (std::size_t t = 0; t < group->taskList.size(); ++t) {
        const Data::BuildTask* task = group->taskList[t].get();
        if (task == nullptr) {
            continue;
        }
        if (const auto* image = std::get_if<Data::BuildExportImage>(&task->exportOptions)) {
            if (image->outputList.empty()) {
                issues_.record(BuildIssueCode::noOutputs, Severity::warning,
                               "The task " + inQuotes(task->name) + " has no outputs, so " + inQuotes(item.name) +
                                   " was not exported.",
                               &item, group, t);
                continue;
            }
            // The folder and profile are settled once per task and serve all its outputs. An empty
            // result skips this task only; the item's other tasks still run.
            const auto destination = check_(*group, t, &item);
            if (!destination) {
                continue;
            }
            const std::string extension = fileExtensionFor(task->formatOptions);
            for (const auto& output : image->outputList) {
                if (output) {
                    planImage(item, *group, t, *task, *output, *destination, clipping, extension);
                }
            }
        } else if (std::holds_alternative<Data::BuildExportMipmap>(task->exportOptions)) {
            issues_.record(BuildIssueCode::unsupportedExportOption, Severity::error,
                           "The task " + inQuotes(task->name) +
                               " uses a mipmap export, which is not supported in this version.",
                           &item, group, t);
        } else if (std::find(spriteSheetGroups_.begin(), spriteSheetGroups_.end(), group) ==
                   spriteSheetGroups_.end()) {
            // Several items of one group lead here, yet the group is stored once. With three items
            // in a group, its sheets are therefore planned once and not three times.
            spriteSheetGroups_.push_back(group);
        }
    }
}

// Plans the sheets of every group noted by planItem, in the order the groups were first met.
void Planner::planSpriteSheets() {
    if (spriteSheetGroups_.empty()) {
        return;
    }
    // Members come from the whole document and not from the requested items, so asking for a
    // single layer still plans a sheet with all the layers of its group.
    const std::vector<BuildItem> all = collectBuildItems(document_);
    for (const Data::BuildGroup* group : spriteSheetGroups_) {
        std::vector<SpriteMember> members;
        for (const BuildItem& item : all) {
            if (item.groupKey == group->key) {
                members.push_back(SpriteMember{.indexPath = item.indexPath,
                                               .name = item.name,
                                               .layerKey = item.layerKey,
                                               .fileName = item.fileName,
                                               .spriteName = {},
                                               .clipping = clippingFor(document_, item.indexPath, solver_)});
            }
        }
        for (std::size_t t = 0; t < group->taskList.size(); ++t) {
            // A noted group can also hold image tasks, mipmap tasks and null slots. These yield no
            // sheet pointer and are passed over.
            const Data::BuildTask* task = group->taskList[t].get();
            const auto* sheet =
                task == nullptr ? nullptr : std::get_if<Data::BuildExportSpriteSheet>(&task->exportOptions);
            if (sheet == nullptr) {
                continue;
            }
            // No item is given, because a sheet belongs to the group as a whole.
            const auto destination = check_(*group, t, nullptr);
            if (!destination) {
                continue;
            }
            std::string extension = fileExtensionFor(task->formatOptions);
            // The name is built only to see whether it comes out empty; the job itself carries the
            // folder and the extension.
            if (makeFileName(group->name, *task, sheet->output, extension, "-sprites").empty()) {
                issues_.record(BuildIssueCode::emptyFileName, Severity::error,
                               "The build group " + inQuotes(group->name) + " produces an empty file name for the task " +
                                   inQuotes(task->name) + ".",
                               nullptr, group, t);
                continue;
            }
            const double scale = effectiveScale(sheet->output.scale);
            if (!scaleInRange(scale)) {
                issues_.record(BuildIssueCode::unsupportedExportOption, Severity::error,
                               scaleMessage(task->name, scale, group->name), nullptr, group, t);
                continue;
            }
            // Each task can transform names differently, so it works on its own copy and the
            // shared member list stays untouched for the next task.
            std::vector<SpriteMember> named = members;
            for (SpriteMember& member : named) {
                member.spriteName = transformFileName(member.fileName, task->nameTransform);
            }
            plan.spriteSheets.push_back(SpriteSheetJob{.taskName = task->name,
                                                       .groupName = group->name,
                                                       .groupKey = group->key,
                                                       .taskIndex = t,
                                                       .task = task,
                                                       .sheet = sheet,
                                                       .folder = destination->folder,
                                                       .extension = std::move(extension),
                                                       .profile = destination->profile,
                                                       .scale = scale,
                                                       .members = std::move(named)});
        }
    }
}

} // namespace

// Without any group, each item would fail with its own missing-group error; the early return
// replaces those with a single warning and an empty plan.
BuildPlan planBuild(const Data::Document& document, const Locator::URI& documentURI,
                    const std::vector<BuildItem>& items, std::vector<BuildIssue>& issues, bool dryRun) {
    if (document.buildGroupList.empty()) {
        PlanningIssues(issues).record(BuildIssueCode::noBuildGroups, Severity::warning,
                                      "The document has no build groups, so nothing was exported.", nullptr, nullptr,
                                      std::nullopt);
        return {};
    }
    Planner planner(document, documentURI, issues, dryRun);
    for (const BuildItem& item : items) {
        planner.planItem(item);
    }
    // Must follow the loop, since planItem is what collects the groups with sheets.
    planner.planSpriteSheets();
    // The plan is a member and not a local variable, so without the explicit move the return would
    // copy it.
    return std::move(planner.plan);
}

// The document must still be alive during this call, because the tasks are copied from it. Running
// it again makes a further set of copies and keeps the earlier ones.
void ownTasks(BuildPlan& plan) {
    // Maps each original task to its copy and is shared by both loops, so jobs and sheets that
    // pointed to one task still point to one task afterwards.
    std::unordered_map<const Data::BuildTask*, const Data::BuildTask*> copies;
    const auto copyOf = [&](const Data::BuildTask* task) -> const Data::BuildTask* {
        if (task == nullptr) {
            return nullptr;
        }
        auto [at, added] = copies.try_emplace(task, nullptr);
        if (added) {
            // Each copy has its own heap allocation, so the raw pointers handed out stay valid
            // while the vector grows.
            const auto& owned = plan.ownedTasks.emplace_back(std::make_shared<const Data::BuildTask>(*task));
            at->second = owned.get();
        }
        return at->second;
    };
    for (BuildJob& job : plan.jobs) {
        job.task = copyOf(job.task);
    }
    for (SpriteSheetJob& sheet : plan.spriteSheets) {
        if (sheet.task == nullptr) {
            continue;
        }
        // A planned sheet is its task's sprite-sheet export.
        sheet.task = copyOf(sheet.task);
        // The old pointer led into the original task's variant, so it is looked up afresh inside
        // the copy.
        sheet.sheet = std::get_if<Data::BuildExportSpriteSheet>(&sheet.task->exportOptions);
    }
}

BuildIssue issueAbout(const BuildJob& job) {
    return BuildIssue{.code = BuildIssueCode::renderFailed,
                      .severity = Severity::error,
                      .layerName = job.layerName,
                      .taskName = job.taskName,
                      .groupName = job.groupName,
                      .layerKey = job.layerKey,
                      .groupKey = job.groupKey,
                      .taskIndex = job.taskIndex,
                      .relatedLayerKeys = {},
                      .outputURL = job.outputURI,
                      .message = {}};
}

// The output URL stays empty because a sheet job holds a folder and an extension but no finished
// path.
BuildIssue issueAbout(const SpriteSheetJob& job, const SpriteMember* member) {
    return BuildIssue{.code = BuildIssueCode::renderFailed,
                      .severity = Severity::error,
                      .layerName = member != nullptr ? member->name : std::string{},
                      .taskName = job.taskName,
                      .groupName = job.groupName,
                      .layerKey = member != nullptr ? member->layerKey : Hash::Key{},
                      .groupKey = job.groupKey,
                      .taskIndex = job.taskIndex,
                      .relatedLayerKeys = {},
                      .outputURL = {},
                      .message = {}};
}

BuildIssue makeJobIssue(const BuildJob& job, BuildIssueCode code, std::string message) {
    BuildIssue issue = issueAbout(job);
    issue.code = code;
    issue.severity = Severity::error;
    issue.message = std::move(message);
    return issue;
}

SolvedClipping clippingFor(const Data::Document& document, const IndexPath& indexPath, ExpressionSolver& solver) {
    // Returned before any expression is evaluated, so a page leaves padding and slicing at zero.
    if (indexPath.size() == 1) {
        return SolvedClipping{.isPage = true};
    }
    const Data::PageLayer* layer = document.pageLayerAt(indexPath);
    if (layer == nullptr) {
        return {};
    }
    const Data::LayerClipping& clipping = layer->clipping;
    SolvedClipping solved{.isPage = false, .type = Enum::toNumber(clipping.type)};
    // The order left, top, right, bottom must be the same here and in slicing, since readers go by
    // position.
    solved.padding = {solver(clipping.padding.left), solver(clipping.padding.top), solver(clipping.padding.right),
                      solver(clipping.padding.bottom)};
    solved.slicing = {solver(clipping.slicing.left), solver(clipping.slicing.top), solver(clipping.slicing.right),
                      solver(clipping.slicing.bottom)};
    return solved;
}

// Walks the tree depth first, a layer before its children. The layer passed in is not tested for
// being hidden; that is up to the caller. A hidden child is skipped along with everything below
// it.
void collectMissingIncludes(const Data::PageLayer& layer, const Locator::URI& documentURI,
                            std::vector<Locator::URI>& out) {
    // An include with an empty path names no file, so it does not count as missing.
    if (const auto* include = std::get_if<Data::PageImageInclude>(&layer.content); include && !include->path.empty()) {
        Locator::URI uri = documentURI.empty() ? include->path : documentURI + include->path;
        if (!isRegularFile(uri.fileSystemPath())) {
            out.push_back(std::move(uri));
        }
    }
    for (const auto& child : layer.layerList) {
        if (child && !child->hidden) {
            collectMissingIncludes(*child, documentURI, out);
        }
    }
}

std::string imageTooLargeMessage(const std::string& item, const std::string& task, double width, double height) {
    // The limit is written out in the text and has to follow kMaximumImageSide if that changes.
    return inQuotes(item) + " would be " + formatNumber(width) + " x " + formatNumber(height) + " pixels for the task " +
           inQuotes(task) + ", more than 16384 on a side, so it was not exported at this scale.";
}

// Takes the document's unscaled size, so both numbers can be finite: a width of 1e308 at scale 64
// overflows to infinity, and the message then shows the width before scaling.
std::string sizeNotFiniteMessage(const std::string& item, const std::string& task, double width, double height) {
    const auto text = [](double value) {
        // NaN and the infinities are handled first, so formatNumber gets finite values only.
        if (std::isnan(value)) {
            return std::string("NaN");
        }
        if (std::isinf(value)) {
            return std::string(value < 0 ? "-infinity" : "infinity");
        }
        return formatNumber(value);
    };
    return inQuotes(item) + " would be of a size that is not finite for the task " + inQuotes(task) +
           " (the document is " + text(width) + " x " + text(height) + "), so it was not exported at this scale.";
}

std::string fileExtensionFor(const Data::BuildFormatVariant& format) {
    // Goes by the position of the alternative in the variant, so reordering the format types would
    // change the extensions without a compile error. The text has no leading dot.
    switch (format.index()) {
    case 0:
        return "png";
    case 1:
        return "jpg";
    case 2:
        return "tga";
    default:
        return "webp";
    }
}

} // namespace TarvoCore::Action
