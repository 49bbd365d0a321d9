/*
 * Takes one job's rendered image through to the pixels that are encoded, or leaves an issue that
 * says why there is no file. prepareImage finds the image by its path, cuts a measured layer to
 * measuredCut's box, then passes a sliced one to collapseSlicedImage. PreparedImage shares the
 * batch's rendered images until a cut or collapse gives it pixels of its own, so jobs on one path
 * can read the same render. BuildReported is carried from job to job and keeps the slicing warning
 * from repeating.
 */
#include "TarvoCore/action/PreparedImage.hpp"

#include "TarvoCore/action/FormatSupport.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace TarvoCore::Action {

namespace {

namespace Processing = Foundation::Image::Processing;
using Foundation::Image::Container::StorageVariant;
using int2 = Foundation::Math::Vector::vec<int, 2>;

constexpr double kInsetLimit = 1'000'000.0;

// Saturates instead of overflowing: 3e9 gives 2147483647. NaN needs its own branch, because
// std::clamp would pass it on to a cast that is undefined for it.
[[nodiscard]] std::int32_t clampToInt32(double value) noexcept {
    if (std::isnan(value)) {
        return 0;
    }
    constexpr double low = static_cast<double>(std::numeric_limits<std::int32_t>::min());
    constexpr double high = static_cast<double>(std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int32_t>(std::clamp(value, low, high));
}

[[nodiscard]] std::int32_t clampToInt32(std::int64_t value) noexcept {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// A slicing inset in pixels: positive and finite insets round half up, at
// most 1,000,000; everything else is 0.
[[nodiscard]] std::int32_t pixelInset(double inset, double scale) noexcept {
    const double v = inset * scale;
    if (!(v > 0.0) || !std::isfinite(v)) {
        return 0;
    }
    return static_cast<std::int32_t>(std::min(std::floor(v + 0.5), kInsetLimit));
}

// One axis of the collapse. On a sliced axis first + second + 1 equals size, so the center is one
// pixel; on an unsliced axis both caps stay 0 and the whole size is center.
struct Axis {
    bool sliced = false;
    bool collapses = false;
    std::int32_t first = 0;   // left or top cap
    std::int32_t second = 0;  // right or bottom cap
    std::int32_t size = 0;    // of the output
};

[[nodiscard]] Axis sliceAxis(bool sliced, std::int32_t first, std::int32_t second, std::int32_t size) noexcept {
    Axis axis{.sliced = sliced, .size = size};
    if (!sliced) {
        return axis;
    }
    // Caps of 12 and 12 on 80 pixels collapse to 25. Caps that leave just one pixel, such as 40
    // and 39, still count as collapsing, with the size unchanged at 80.
    if (static_cast<std::int64_t>(first) + second < size) {
        axis.collapses = true;
        axis.first = first;
        axis.second = second;
        axis.size = first + second + 1;
    } else {
        // The first cap keeps its inset as far as it fits and the second takes what is left beside
        // a one-pixel center: 50 and 40 on 80 pixels become 50 and 29.
        axis.first = std::min(first, size - 1);
        axis.second = size - 1 - axis.first;
    }
    return axis;
}

[[nodiscard]] std::string inQuotes(const std::string& text) { return "\"" + text + "\""; }

} // namespace

PreparedImage::PreparedImage(std::shared_ptr<const RenderedImages> source, std::size_t index)
    : source_(std::move(source)), index_(index) {}

const StorageVariant& PreparedImage::image() const noexcept {
    static const StorageVariant none;
    if (owned_) {
        return *owned_;
    }
    return source_ && index_ < source_->images.size() ? source_->images[index_] : none;
}

// Drops this object's share of the rendered images, so a reference taken from image() earlier may
// no longer be valid.
void PreparedImage::own(StorageVariant image) noexcept {
    owned_ = std::move(image);
    source_.reset();
}

// Rounds outward before the whole-pixel origin and paddings are applied. On one axis, 3 to 10 at
// scale 1.5 becomes 4 to 15; with origin 2 and paddings of 1 the cut is 1 to 14. The minimum turns
// negative where a padding reaches past the image's first pixel.
PixelBox measuredCut(const PixelBox& bounds, double scale, const int2& origin,
                     const std::array<std::int32_t, 4>& paddings) noexcept {
    // Kept in 64 bits so that the sums below cannot overflow before they are clamped.
    const std::int64_t x0 = clampToInt32(std::floor(bounds.min[0] * scale));
    const std::int64_t y0 = clampToInt32(std::floor(bounds.min[1] * scale));
    const std::int64_t x1 = clampToInt32(std::ceil(bounds.max[0] * scale));
    const std::int64_t y1 = clampToInt32(std::ceil(bounds.max[1] * scale));
    PixelBox box;
    box.min = int2{clampToInt32(x0 - origin[0] - paddings[0]), clampToInt32(y0 - origin[1] - paddings[1])};
    box.max = int2{clampToInt32(x1 - origin[0] + paddings[2]), clampToInt32(y1 - origin[1] + paddings[3])};
    return box;
}

// Builds the output from up to four copies: the top-left piece with the first center column and
// row, then the right cap, the bottom cap and their shared corner. For 80 x 60 with side caps of
// 12 and top and bottom caps of 8, the result is 25 x 17: source columns 68 to 79 land at 13 and
// rows 52 to 59 at 9.
CollapsedImage collapseSlicedImage(const StorageVariant& image, std::uint32_t type, const std::array<double, 4>& slicing,
                                   double scale) {
    const std::int32_t W = image.size()[0];
    const std::int32_t H = image.size()[1];
    const bool horizontal = type == Enum::toNumber(Enum::LayerClipping::Horizontal) ||
                            type == Enum::toNumber(Enum::LayerClipping::NinePart);
    const bool vertical = type == Enum::toNumber(Enum::LayerClipping::Vertical) ||
                          type == Enum::toNumber(Enum::LayerClipping::NinePart);
    const Axis x = sliceAxis(horizontal, pixelInset(slicing[0], scale), pixelInset(slicing[2], scale), W);
    const Axis y = sliceAxis(vertical, pixelInset(slicing[1], scale), pixelInset(slicing[3], scale), H);

    CollapsedImage result;
    result.image = Processing::Crop(image, PixelBox{int2{0, 0}, int2{x.size, y.size}});
    if (x.collapses && x.second > 0) {
        // Takes the output's full height, so with a collapsed vertical axis its lower rows are not
        // yet the bottom cap; the corner copy must come later and overwrite them.
        static_cast<void>(Processing::Blit(image, PixelBox{int2{W - x.second, 0}, int2{W, y.size}}, result.image,
                                           int2{x.first + 1, 0}));
    }
    if (y.collapses && y.second > 0) {
        static_cast<void>(Processing::Blit(image, PixelBox{int2{0, H - y.second}, int2{x.collapses ? x.first + 1 : W, H}},
                                           result.image, int2{0, y.first + 1}));
    }
    if (x.collapses && y.collapses && x.second > 0 && y.second > 0) {
        static_cast<void>(Processing::Blit(image, PixelBox{int2{W - x.second, H - y.second}, int2{W, H}}, result.image,
                                           int2{x.first + 1, y.first + 1}));
    }
    SlicedImage& d = result.description;
    d.type = type;
    d.width = x.size;
    d.height = y.size;
    d.capLeft = x.first;
    d.capRight = x.second;
    d.capTop = y.first;
    d.capBottom = y.second;
    d.centerX = d.capLeft;
    d.centerY = d.capTop;
    d.centerWidth = d.width - (d.capLeft + d.capRight);
    d.centerHeight = d.height - (d.capTop + d.capBottom);
    d.exceedsImage = (x.sliced && !x.collapses) || (y.sliced && !y.collapses);
    return result;
}

std::optional<PreparedImage> prepareImage(const BuildJob& job, const RenderBatch& batch,
                                          const std::shared_ptr<const RenderedImages>& images,
                                          const MeasuredBounds& measured, BuildReported& reported,
                                          BuildResult& jobResult, std::optional<std::size_t> pathIndex,
                                          const UnmadeSurfaces* unmadeWhenMeasured) {
    auto fail = [&](std::string message) {
        BuildIssue issue = issueAbout(job);
        issue.message = std::move(message);
        jobResult.issues.push_back(std::move(issue));
    };
    // The caller's position is used only if it holds the job's path; otherwise a linear search
    // finds the path, so a stale position costs time but does not pick another layer's image.
    const bool known = pathIndex && *pathIndex < batch.paths.size() && batch.paths[*pathIndex] == job.indexPath;
    const auto found =
        known ? batch.paths.begin() + static_cast<std::ptrdiff_t>(*pathIndex)
              : std::find(batch.paths.begin(), batch.paths.end(), job.indexPath);
    const auto p = static_cast<std::size_t>(found - batch.paths.begin());
    if (found == batch.paths.end() || !images || p >= images->images.size() || !images->images[p].isValid()) {
        fail(inQuotes(job.layerName) + " produced no image.");
        return std::nullopt;
    }
    PreparedImage prepared(images, p);
    prepared.profile = images->profile;
    // A part of the layer that could not be drawn: here, or when measured.
    const UnmadeSurface* unmade = unmadeSurfaceAt(*images, p);
    // A surface missing in the measuring render matters just for measured layers, because their
    // box was read from that incomplete drawing. One missing in this batch takes precedence.
    if (unmade == nullptr && unmadeWhenMeasured != nullptr && needsMeasuring(job.clipping)) {
        const auto entry = unmadeWhenMeasured->find(job.indexPath);
        unmade = entry != unmadeWhenMeasured->end() ? &entry->second : nullptr;
    }
    const auto failUnmade = [&] {
        jobResult.issues.push_back(
            makeJobIssue(job, BuildIssueCode::renderFailed, unmadeSurfaceMessage(job.layerName, *unmade)));
    };

    if (needsMeasuring(job.clipping)) {
        const auto entry = measured.find(job.indexPath);
        // A missing entry is a failure, whereas an entry without a box means nothing was visible
        // and goes on to the empty check below.
        if (entry == measured.end() || p >= images->origins.size()) {
            fail(inQuotes(job.layerName) + " could not be measured at 1x, which sizes it at every scale.");
            return std::nullopt;
        }
        const PixelBox box = entry->second ? measuredCut(*entry->second, job.scale, images->origins[p],
                                                         scalePaddings(job.clipping.padding, job.scale))
                                           : PixelBox{};
        // An unmade surface may be the reason nothing was visible, so it is reported in place of
        // an empty image.
        if (box.max[0] <= box.min[0] || box.max[1] <= box.min[1]) {
            if (unmade != nullptr) {
                failUnmade();
            } else {
                reportEmptyImage(job.indexPath, issueAbout(job), reported, jobResult);
            }
            return std::nullopt;
        }
        // The coordinates can span the whole 32-bit range, so their difference needs 64 bits.
        const std::int64_t width = static_cast<std::int64_t>(box.max[0]) - box.min[0];
        const std::int64_t height = static_cast<std::int64_t>(box.max[1]) - box.min[1];
        if (static_cast<double>(width) > kMaximumImageSide || static_cast<double>(height) > kMaximumImageSide) {
            BuildIssue issue = makeJobIssue(job, BuildIssueCode::unsupportedExportOption,
                                            imageTooLargeMessage(job.layerName, job.taskName, static_cast<double>(width),
                                                                 static_cast<double>(height)));
            issue.outputURL = job.outputURI;
            jobResult.issues.push_back(std::move(issue));
            return std::nullopt;
        }
        if (unmade != nullptr) {
            failUnmade();
            return std::nullopt;
        }
        const auto& size = images->images[p].size();
        if (box != PixelBox{int2{0, 0}, int2{size[0], size[1]}}) {
            StorageVariant cut = Processing::Crop(images->images[p], box);
            if (!cut.isValid()) {
                fail(inQuotes(job.layerName) + " produced no image.");
                return std::nullopt;
            }
            prepared.own(std::move(cut));
        }
    }

    // Reached with an unmade surface by pages and canvas-clipped layers; the measured ones have
    // returned above.
    if (unmade != nullptr) {
        failUnmade();
        return std::nullopt;
    }

    // Works on the cut image, paddings included, so the insets are counted from its edges.
    if (!job.slicingURI.empty()) {
        CollapsedImage collapsed =
            collapseSlicedImage(prepared.image(), job.clipping.type, job.clipping.slicing, job.scale);
        // One warning stands for the layer across the jobs that share `reported`, so the task and
        // output are cleared from it. The job still goes on to give a file.
        if (collapsed.description.exceedsImage &&
            std::find(reported.slicedLayers.begin(), reported.slicedLayers.end(), job.indexPath) ==
                reported.slicedLayers.end()) {
            reported.slicedLayers.push_back(job.indexPath);
            BuildIssue issue = issueAbout(job);
            issue.code = BuildIssueCode::slicingExceedsImage;
            issue.severity = BuildIssueSeverity::warning;
            issue.taskName.clear();
            issue.taskIndex.reset();
            issue.outputURL = {};
            issue.message = "The slicing insets of " + inQuotes(job.layerName) +
                            " leave no center to collapse, so the image was written whole.";
            jobResult.issues.push_back(std::move(issue));
        }
        prepared.own(std::move(collapsed.image));
        prepared.slicing = collapsed.description;
    }

    if (job.task != nullptr) {
        reportFormatSubstitution(*job.task, issueAbout(job), reported, jobResult);
    }
    return prepared;
}

} // namespace TarvoCore::Action
