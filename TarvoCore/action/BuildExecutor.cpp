#include "TarvoCore/action/BuildExecutor.hpp"

#include "TarvoCore/action/BuildPlan.hpp"
#include "TarvoCore/action/BuildReported.hpp"
#include "TarvoCore/action/EncodeJob.hpp"
#include "TarvoCore/action/PreparedImage.hpp"
#include "TarvoCore/action/RenderBatch.hpp"
#include "TarvoCore/action/SpriteSheetBuild.hpp"
#include "TarvoCore/foundation/ThreadPool.hpp"
#include "TarvoCore/image/processing/ImageRegions.hpp"

#include <algorithm>
#include <deque>
#include <exception>
#include <filesystem>
#include <future>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_set>
#include <utility>

namespace TarvoCore::Action {

namespace {

using Severity = BuildIssueSeverity;

// The depth past which included documents are left out.
constexpr int kIncludeDepthLimit = 5;

struct IncludeMessage {
    BuildIssueCode code;
    Severity severity;
};

[[nodiscard]] std::optional<IncludeMessage> includeCode(std::uint32_t status) noexcept {
    switch (status) {
    case 2:
        return IncludeMessage{BuildIssueCode::missingInclude, Severity::warning};
    case 3:
        return IncludeMessage{BuildIssueCode::includeUnreadable, Severity::warning};
    case 4:
        return IncludeMessage{BuildIssueCode::includeInvalid, Severity::warning};
    case 5:
        return IncludeMessage{BuildIssueCode::includeBadPage, Severity::warning};
    case 6:
        return IncludeMessage{BuildIssueCode::includeCycle, Severity::error};
    case 7:
        return IncludeMessage{BuildIssueCode::includeTooDeep, Severity::warning};
    default:
        return std::nullopt;
    }
}

// A detail text as part of one issue line: the reader's and the system's
// texts end in, or hold, line breaks and tabs ("Failed to parse XML
// document.\n", "Failed to open file.\n\tURI: ..."). White space at either
// end goes, and each run of white space inside that holds a line break or a
// tab becomes one blank.
[[nodiscard]] std::string detailOnOneLine(std::string_view text) {
    const auto space = [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\v' || c == '\f'; };
    std::string line;
    line.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (!space(text[i])) {
            line += text[i++];
            continue;
        }
        const std::size_t start = i;
        bool breaks = false;
        while (i < text.size() && space(text[i])) {
            breaks = breaks || text[i] != ' ';
            ++i;
        }
        if (start == 0 || i == text.size()) {
            continue;
        }
        line.append(breaks ? std::string_view(" ") : text.substr(start, i - start));
    }
    return line;
}

[[nodiscard]] std::string includeText(const CanvasIncludeIssue& problem, const std::string& item) {
    const std::string head = "The component \"" + problem.resolvedURL.fileSystemPath() + "\" included in \"" + item + "\"";
    const std::string text = detailOnOneLine(problem.statusDetail);
    const std::string detail = text.empty() ? std::string() : " (" + text + ")";
    switch (problem.status) {
    case 2:
        return head + " could not be found, so it was left out.";
    case 3:
        return head + " could not be read" + detail + ", so it was left out.";
    case 4:
        return head + " is not a Tarvo document" + detail + ", so it was left out.";
    case 5:
        return head + " has no page with the key the include names, so it was left out.";
    case 6: {
        std::string chain;
        for (const auto& uri : problem.chain) {
            if (!chain.empty()) {
                chain += " -> ";
            }
            chain += std::filesystem::path(uri.fileSystemPath()).filename().string();
        }
        return head + " includes a document on the way to it (" + chain + "), so it was left out.";
    }
    default:
        return head + " is nested more than " + std::to_string(kIncludeDepthLimit) +
               " levels deep, so it was left out.";
    }
}

// The keys of the document-include layers under a planned item.
[[nodiscard]] std::unordered_set<Hash::Key> includeKeysUnder(const Data::Document& document, const IndexPath& path) {
    std::unordered_set<Hash::Key> keys;
    if (path.size() == 1) {
        if (path.front() < document.pageList.size() && document.pageList[path.front()]) {
            collectIncludeKeys(document.pageList[path.front()]->layerList, keys);
        }
    } else if (const Data::PageLayer* layer = document.pageLayerAt(path)) {
        if (std::holds_alternative<Data::PageTarvoInclude>(layer->content)) {
            keys.insert(layer->key);
        }
        collectIncludeKeys(layer->layerList, keys);
    }
    return keys;
}

// The keys of the document-include layers under each planned item, in order.
[[nodiscard]] std::vector<std::unordered_set<Hash::Key>> includeKeysOfItems(const BuildPlan& plan,
                                                                            const Data::Document& document) {
    std::vector<std::unordered_set<Hash::Key>> keys;
    keys.reserve(plan.items.size());
    for (const PlannedItem& item : plan.items) {
        keys.push_back(includeKeysUnder(document, item.indexPath));
    }
    return keys;
}

void reportIncludes(const BuildPlan& plan, const std::vector<std::unordered_set<Hash::Key>>& includeKeys,
                    const std::vector<CanvasIncludeIssue>& includes, BuildResult& result) {
    if (includes.empty()) {
        return;
    }
    for (std::size_t i = 0; i < plan.items.size() && i < includeKeys.size(); ++i) {
        const PlannedItem& item = plan.items[i];
        const std::unordered_set<Hash::Key>& keys = includeKeys[i];
        for (const CanvasIncludeIssue& problem : includes) {
            const auto kind = includeCode(problem.status);
            if (!kind || !keys.contains(problem.layerKey)) {
                continue;
            }
            result.issues.push_back(BuildIssue{.code = kind->code,
                                               .severity = kind->severity,
                                               .layerName = item.layerName,
                                               .taskName = {},
                                               .groupName = item.groupName,
                                               .layerKey = item.layerKey,
                                               .groupKey = item.groupKey,
                                               .taskIndex = std::nullopt,
                                               .relatedLayerKeys = {},
                                               .outputURL = problem.resolvedURL,
                                               .message = includeText(problem, item.layerName)});
        }
    }
}

// The alpha bounds of each valid image of the measuring batch, moved by its
// origin, by path.
[[nodiscard]] MeasuredBounds measure(const RenderBatch& batch, const RenderedImages& images) {
    MeasuredBounds bounds;
    for (std::size_t p = 0; p < batch.paths.size(); ++p) {
        if (p >= images.images.size() || p >= images.origins.size() || !images.images[p].isValid()) {
            continue;
        }
        std::optional<PixelBox> box = Foundation::Image::Processing::AlphaBounds(images.images[p]);
        if (box) {
            box->min = box->min + images.origins[p];
            box->max = box->max + images.origins[p];
        }
        bounds.insert_or_assign(batch.paths[p], box);
    }
    return bounds;
}

[[nodiscard]] std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b) noexcept {
    return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

[[nodiscard]] std::uint64_t saturatingMultiply(std::uint64_t a, std::uint64_t b) noexcept {
    return b != 0 && a > std::numeric_limits<std::uint64_t>::max() / b ? std::numeric_limits<std::uint64_t>::max()
                                                                        : a * b;
}

// A part's render as asked for: its answer, or why it could not be asked.
struct PendingRender {
    std::future<RenderedImages> answer;
    std::exception_ptr failure;
};

// The bytes one part's answer held, and what kind of part it was.
struct AnswerSize {
    double scale = 1.0;
    bool cropToDocument = false;
    std::uint64_t bytes = 0;
    std::size_t paths = 0;
};

[[nodiscard]] AnswerSize answerSizeOf(const RenderBatch& batch, const RenderedImages& images) noexcept {
    AnswerSize size{batch.scale, batch.cropToDocument, 0, batch.paths.size()};
    for (const auto& image : images.images) {
        if (image.isValid()) {
            size.bytes = saturatingAdd(size.bytes, image.bytesPerVolume());
        }
    }
    return size;
}

// What the answers so far tell of the layers of one kind of part (scale and
// cropping): how many paths they answered and the largest image among them.
struct AnswerEvidence {
    double scale = 1.0;
    bool cropToDocument = false;
    std::size_t paths = 0;
    std::uint64_t largestImage = 0;
};

// The paths an answer must have shown before its sizes are trusted over the
// document's area, the most a part grows to on them, and how much larger
// than the part before it a part may be.
constexpr std::size_t kEvidencePaths = 16;
constexpr std::size_t kMostPathsPerGrownPart = 64;
constexpr std::size_t kPartGrowth = 2;

// Cuts the batches into parts one at a time, in order. Each part holds as
// many paths as fit in the bound by the document's area (splitRenderBatches
// cuts the same), or, once answers of its kind showed kEvidencePaths paths,
// by twice the largest image they held where that lets more in: icons drawn
// at their own bounds are far smaller than the document, and fewer parts
// cost fewer frames. A part grown so holds at most kMostPathsPerGrownPart
// paths and at most kPartGrowth times those of the part before it.
class PartCutter {
public:
    PartCutter(const BuildPlan& plan, std::vector<RenderBatch> batches,
               Foundation::Math::Vector::vec<double, 2> documentSize)
        : plan_(plan), batches_(std::move(batches)), documentSize_(documentSize) {}

    // The next part, or nothing after the last.
    [[nodiscard]] std::optional<RenderBatch> next() {
        while (batch_ < batches_.size() && first_ >= batches_[batch_].paths.size()) {
            ++batch_;
            first_ = 0;
            previous_ = 0;
        }
        if (batch_ >= batches_.size()) {
            return std::nullopt;
        }
        const RenderBatch& batch = batches_[batch_];
        const std::size_t count = pathsPerPart(batch);
        undo_ = Position{batch_, first_, previous_};
        RenderBatch part = renderBatchPart(plan_, batch, first_, count);
        first_ += part.paths.size();
        previous_ = part.paths.size();
        return part;
    }

    // Cuts the part that next() gave last again at the next call (with what
    // the answers in between showed).
    void giveBack() noexcept {
        batch_ = undo_.batch;
        first_ = undo_.first;
        previous_ = undo_.previous;
    }

    void observe(const RenderBatch& part, const RenderedImages& images) {
        AnswerEvidence& evidence = evidenceOf(part);
        evidence.paths += part.paths.size();
        for (const auto& image : images.images) {
            if (image.isValid()) {
                evidence.largestImage = std::max<std::uint64_t>(evidence.largestImage, image.bytesPerVolume());
            }
        }
    }

    // The bytes a path of this kind of part is taken to answer.
    [[nodiscard]] std::uint64_t bytesPerPath(const RenderBatch& part) const noexcept {
        const std::uint64_t byArea = std::max<std::uint64_t>(batchAnswerBytesPerPath(documentSize_, part.scale), 1);
        for (const AnswerEvidence& evidence : evidence_) {
            if (evidence.scale == part.scale && evidence.cropToDocument == part.cropToDocument &&
                evidence.paths >= kEvidencePaths) {
                return std::min(byArea, saturatingMultiply(evidence.largestImage + 1, 2));
            }
        }
        return byArea;
    }

private:
    struct Position {
        std::size_t batch = 0;
        std::size_t first = 0;
        std::size_t previous = 0;
    };

    [[nodiscard]] std::size_t pathsPerPart(const RenderBatch& batch) const noexcept {
        const std::uint64_t byArea = std::max<std::uint64_t>(batchAnswerBytesPerPath(documentSize_, batch.scale), 1);
        const auto fitting = [](std::uint64_t perPath) {
            return static_cast<std::size_t>(
                std::min<std::uint64_t>(std::max<std::uint64_t>(kMaximumBatchAnswerBytes / perPath, 1),
                                        std::numeric_limits<std::size_t>::max()));
        };
        const std::size_t asCut = fitting(byArea);
        const std::uint64_t perPath = bytesPerPath(batch);
        if (perPath >= byArea || previous_ == 0) {
            return asCut;
        }
        const std::size_t grown =
            std::min({fitting(perPath), kMostPathsPerGrownPart, saturatingMultiply(previous_, kPartGrowth)});
        return std::max(asCut, grown);
    }

    [[nodiscard]] AnswerEvidence& evidenceOf(const RenderBatch& part) {
        for (AnswerEvidence& evidence : evidence_) {
            if (evidence.scale == part.scale && evidence.cropToDocument == part.cropToDocument) {
                return evidence;
            }
        }
        return evidence_.emplace_back(AnswerEvidence{part.scale, part.cropToDocument, 0, 0});
    }

    const BuildPlan& plan_;
    const std::vector<RenderBatch> batches_;
    const Foundation::Math::Vector::vec<double, 2> documentSize_;
    std::vector<AnswerEvidence> evidence_{};
    std::size_t batch_ = 0;
    std::size_t first_ = 0;
    std::size_t previous_ = 0;
    Position undo_{};
};

// A part asked for: the part and its render as asked for.
struct AskedPart {
    RenderBatch batch;
    PendingRender render;
};

// The most parts asked for whose answers have not been taken yet.
constexpr std::size_t kMostPartsAsked = 2;

// Whether the part after those asked for may be asked for too: when its
// answer fits in the bound with theirs and with the answer still being cut
// (`held`, its bytes as answered; none between parts). Asked parts are
// estimated by the document's area (splitRenderBatches), or, after an
// answer of a part of the same scale and cropping, by twice its bytes per
// path where that is less: layers drawn at their own bounds are often far
// smaller than the document. The next part is estimated as the cutter sized
// it.
[[nodiscard]] bool aheadFits(const std::deque<AskedPart>& asked, const std::optional<AnswerSize>& held,
                             const RenderBatch& next, const std::optional<AnswerSize>& last,
                             Foundation::Math::Vector::vec<double, 2> documentSize, const PartCutter& cutter) noexcept {
    std::uint64_t total = held ? held->bytes : 0;
    for (const AskedPart& part : asked) {
        std::uint64_t bytes =
            saturatingMultiply(batchAnswerBytesPerPath(documentSize, part.batch.scale), part.batch.paths.size());
        if (last && last->scale == part.batch.scale && last->cropToDocument == part.batch.cropToDocument &&
            last->paths > 0) {
            const std::uint64_t perPath = saturatingMultiply(last->bytes / last->paths + 1, 2);
            bytes = std::min(bytes, saturatingMultiply(perPath, part.batch.paths.size()));
        }
        total = saturatingAdd(total, bytes);
    }
    const std::uint64_t nextBytes = saturatingMultiply(cutter.bytesPerPath(next), next.paths.size());
    return saturatingAdd(total, nextBytes) <= kMaximumBatchAnswerBytes;
}

[[nodiscard]] bool cancelRequested(const BuildControl& control) noexcept {
    return control.cancellation && control.cancellation->requested();
}

} // namespace

std::size_t encodePoolLimit(unsigned hardwareThreads) noexcept {
    if (hardwareThreads < 2) {
        return 1;
    }
    return std::min<std::size_t>(hardwareThreads / 2, 4);
}

BuildResult Build::Impl::buildItems(const Data::Document& document, const Locator::URI& documentURI,
                                    std::vector<BuildItem> items, const BuildControl& control) const {
    return run(document, nullptr, documentURI, std::move(items), control);
}

BuildResult Build::Impl::buildItems(Data::Document&& document, const Locator::URI& documentURI,
                                    std::vector<BuildItem> items, const BuildControl& control) const {
    return run(document, &document, documentURI, std::move(items), control);
}

BuildResult Build::Impl::run(const Data::Document& document, Data::Document* handOver,
                             const Locator::URI& documentURI, std::vector<BuildItem> items,
                             const BuildControl& control) const {
    BuildResult result;
    BuildPlan plan = planBuild(document, documentURI, items, result.issues, control.dryRun);
    if (plan.jobs.empty() && plan.spriteSheets.empty()) {
        return result;
    }
    const std::size_t total = plan.jobs.size() + plan.spriteSheets.size();
    if (control.progress) {
        control.progress(0, total);
    }
    if (cancelRequested(control)) {
        result.cancelled = true;
        return result;
    }

    std::shared_ptr<BuildCanvas> canvas = settings_.canvas ? settings_.canvas() : makeOffscreenBuildCanvas();
    if (!canvas) {
        throw std::runtime_error("No canvas could be made for the build.");
    }
    // All the build reads of the document from here on, taken before the
    // canvas has it: the document handed over is the canvas's, which may
    // change it on its own queue.
    const Foundation::Math::Vector::vec<double, 2> documentSize = document.size;
    const std::vector<std::unordered_set<Hash::Key>> includeKeys = includeKeysOfItems(plan, document);
    canvas->setDocumentURI(documentURI);
    if (handOver != nullptr) {
        ownTasks(plan);
        canvas->adoptDocument(std::move(*handOver));
    } else {
        canvas->setDocument(document);
    }

    reportIncludes(plan, includeKeys, includeIssuesOf(*canvas), result);

    BuildReported reported;
    std::vector<BuildResult> jobResults(plan.jobs.size());
    std::vector<std::size_t> processedJobs;
    processedJobs.reserve(plan.jobs.size());
    BuildTracker tracker(control, total);
    const unsigned threads = settings_.hardwareThreads != 0 ? settings_.hardwareThreads : std::thread::hardware_concurrency();
    // Prepared images wait for the encoders in a short queue: the memory of
    // those encoded goes to the next ones instead of new memory for each.
    const std::size_t depth = settings_.pipelineDepth != 0 ? settings_.pipelineDepth : kPipelineDepth;
    EncodePool pool(encodePoolLimit(threads), kEncodeQueueBytes, depth);
    MeasuredBounds measured;
    UnmadeSurfaces unmadeWhenMeasured;

    // In parts whose answers stay within a bound (see PartCutter). Up to
    // kMostPartsAsked later parts render while one is cut and handed to the
    // encoders, asked for as soon as the answers fit in the bound together
    // (see aheadFits): the next is asked for when an answer arrives, before
    // it is cut, so the canvas has a part to encode while the one before
    // runs.
    PartCutter cutter(plan, makeRenderBatches(plan), documentSize);
    const auto request = [&canvas, &plan](const RenderBatch& batch) {
        PendingRender pending;
        try {
            pending.answer = requestBatch(*canvas, batch, byteProfileOf(plan, batch));
        } catch (const std::exception&) {
            pending.failure = std::current_exception();
        }
        return pending;
    };
    std::deque<AskedPart> asked;
    std::optional<AnswerSize> lastAnswer;
    const auto askAhead = [&](const std::optional<AnswerSize>& held) {
        while (asked.size() < kMostPartsAsked) {
            std::optional<RenderBatch> following = cutter.next();
            if (!following) {
                return;
            }
            if (!aheadFits(asked, held, *following, lastAnswer, documentSize, cutter)) {
                cutter.giveBack();
                return;
            }
            PendingRender render = request(*following);
            asked.push_back(AskedPart{std::move(*following), std::move(render)});
        }
    };
    for (;;) {
        // The next part, when none was asked for ahead.
        std::optional<RenderBatch> cut;
        if (asked.empty() && !(cut = cutter.next())) {
            break;
        }
        if (cancelRequested(control)) {
            result.cancelled = true;
        }
        if (result.cancelled) {
            break;
        }
        if (cut) {
            PendingRender render = request(*cut);
            asked.push_back(AskedPart{std::move(*cut), std::move(render)});
        }
        askAhead(std::nullopt);
        AskedPart part = std::move(asked.front());
        asked.pop_front();
        const RenderBatch& batch = part.batch;
        std::shared_ptr<const RenderedImages> images;
        try {
            if (part.render.failure) {
                std::rethrow_exception(part.render.failure);
            }
            images = std::make_shared<const RenderedImages>(Foundation::Concurrency::await(part.render.answer));
        } catch (const std::exception& error) {
            for (std::size_t k : batch.jobIndices) {
                processedJobs.push_back(k);
                jobResults[k].issues.push_back(makeJobIssue(plan.jobs[k], BuildIssueCode::renderFailed,
                                                            std::string("Rendering failed: ") + error.what()));
            }
            tracker.advance(batch.jobIndices.size());
            continue;
        }
        lastAnswer = answerSizeOf(batch, *images);
        cutter.observe(batch, *images);
        askAhead(lastAnswer);
        if (batch.measure) {
            for (auto& [path, box] : measure(batch, *images)) {
                measured.insert_or_assign(path, box);
            }
            for (std::size_t p = 0; p < batch.paths.size(); ++p) {
                if (const UnmadeSurface* unmade = unmadeSurfaceAt(*images, p)) {
                    unmadeWhenMeasured.insert_or_assign(batch.paths[p], *unmade);
                }
            }
        }
        for (std::size_t i = 0; i < batch.jobIndices.size(); ++i) {
            const std::size_t k = batch.jobIndices[i];
            if (cancelRequested(control)) {
                result.cancelled = true;
            }
            if (result.cancelled) {
                continue;
            }
            processedJobs.push_back(k);
            const BuildJob& job = plan.jobs[k];
            const std::optional<std::size_t> pathIndex =
                i < batch.jobPaths.size() ? std::optional<std::size_t>(batch.jobPaths[i]) : std::nullopt;
            std::optional<PreparedImage> prepared =
                prepareImage(job, batch, images, measured, reported, jobResults[k], pathIndex, &unmadeWhenMeasured);
            if (!prepared) {
                tracker.advance(1);
            } else if (control.dryRun) {
                jobResults[k].writtenURLs.push_back(job.outputURI);
                if (prepared->slicing) {
                    jobResults[k].writtenURLs.push_back(job.slicingURI);
                }
                tracker.advance(1);
            } else {
                const std::uint64_t bytes = prepared->image().isValid() ? prepared->image().bytesPerVolume() : 0;
                pool.submit(
                    [&job, &jobResult = jobResults[k], &tracker, image = std::move(*prepared)]() mutable {
                        runEncodeJob(job, jobResult, tracker, std::move(image));
                    },
                    bytes);
            }
        }
    }
    // Parts asked for before a cancellation are answered before the canvas goes.
    for (AskedPart& part : asked) {
        if (part.render.answer.valid()) {
            try {
                static_cast<void>(Foundation::Concurrency::await(part.render.answer));
            } catch (const std::exception&) {
                // Their jobs were never started: nothing to report.
            }
        }
    }
    pool.wait();

    for (std::size_t k : processedJobs) {
        BuildResult& jobResult = jobResults[k];
        std::move(jobResult.writtenURLs.begin(), jobResult.writtenURLs.end(), std::back_inserter(result.writtenURLs));
        std::move(jobResult.issues.begin(), jobResult.issues.end(), std::back_inserter(result.issues));
        result.cancelled = result.cancelled || jobResult.cancelled;
    }

    if (!result.cancelled) {
        for (const SpriteSheetJob& sheet : plan.spriteSheets) {
            if (cancelRequested(control)) {
                result.cancelled = true;
                break;
            }
            buildSpriteSheet(*canvas, sheet, measured, plan.outputPaths, reported, control.dryRun, result,
                             unmadeWhenMeasured);
            tracker.advance(1);
        }
    }
    pool.wait();
    return result;
}

} // namespace TarvoCore::Action
