/*
 * Places sprites on sheets, either in free positions or in a grid of equal cells. packSprites
 * turns the settings into whole pixels, drops sprites that can't fit a sheet even alone, and hands
 * the rest on as a list of indices. Sorting rearranges only those indices; placements are stored
 * under the sprite's original index, so results line up with the input sizes. Free packing runs
 * through packFixed, which fills MaxRectsBin objects, while best-fit and power-of-two sizing call
 * it repeatedly with growing sheets. Sizes are widened to 64 bits before areas are multiplied.
 */
#include "TarvoCore/action/SpritePacking.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <tuple>

namespace TarvoCore::Action {

using Detail::MaxRectsBin;
using Detail::Rect;

namespace {

using Order = std::vector<std::uint64_t>;

// What sortedBy orders by. Free packing tries all four keys unless the settings ask for increasing
// or decreasing size, which use Area.
enum class SortKey : std::int32_t { Area = 0, Height = 1, Width = 2, LongerSide = 3 };

// These belong to three separate settings, so equal numbers don't clash: the first three are
// compared with sizing, kGrid with alignment and the last two with packing.
constexpr std::int32_t kManual = 0;
constexpr std::int32_t kBestFit = 1;
constexpr std::int32_t kPowerOfTwo = 2;
constexpr std::int32_t kGrid = 1;
constexpr std::int32_t kIncreasingSize = 1;
constexpr std::int32_t kDecreasingSize = 2;

// A setting in whole pixels: floor(v + 0.5) for positive finite values, at
// most 1,000,000; everything else 0.
[[nodiscard]] std::int32_t toPixels(double value) noexcept {
    // The negated comparison also catches NaN, for which every ordered comparison is false.
    if (!(value > 0.0) || !std::isfinite(value)) {
        return 0;
    }
    return static_cast<std::int32_t>(std::min(std::floor(value + 0.5), 1000000.0));
}

// The arrays compare element by element, so later entries only break ties. By area, 4 x 8 gives
// {32, 8, 4} and 8 x 4 gives {32, 4, 8}, so the taller one is the greater.
[[nodiscard]] std::array<std::int64_t, 3> keyOf(PackerSize size, SortKey key) noexcept {
    const std::int64_t w = size.width;
    const std::int64_t h = size.height;
    switch (key) {
    case SortKey::Area:
        return {w * h, h, w};
    case SortKey::Height:
        return {h, w, 0};
    case SortKey::Width:
        return {w, h, 0};
    case SortKey::LongerSide:
        return {std::max(w, h), std::min(w, h), 0};
    }
    return {0, 0, 0};
}

[[nodiscard]] Order sortedBy(Order indices, const std::vector<PackerSize>& sizes, SortKey key, bool descending) {
    std::stable_sort(indices.begin(), indices.end(), [&](std::uint64_t a, std::uint64_t b) {
        const auto ka = keyOf(sizes[a], key);
        const auto kb = keyOf(sizes[b], key);
        // Descending order swaps the operands instead of reversing the sorted list, so sprites
        // with equal keys keep their input order in both directions and the same input gives the
        // same layout.
        return descending ? kb < ka : ka < kb;
    });
    return indices;
}

// Gives each input sprite a default placement, including those dropped beforehand. The packers
// overwrite only the entries they place.
[[nodiscard]] PackerResult emptyResult(std::size_t count) {
    PackerResult result;
    result.placements.assign(count, PackerPlacement{});
    return result;
}

// With `stopAtFailure`, the first sprite that finds no room ends the packing
// (for callers that only need to know whether everything fits; the result
// then counts that one sprite as unplaced and leaves the rest out).
[[nodiscard]] PackerResult packFixed(const Order& order, const std::vector<PackerSize>& sizes, PackerSize sheet,
                                     std::int32_t padding, bool multipleSheets, bool stopAtFailure = false) {
    PackerResult result = emptyResult(sizes.size());
    std::vector<MaxRectsBin> bins;
    for (const std::uint64_t index : order) {
        // Each request carries the padding on its left and top, and the bin is smaller than the
        // sheet by one padding, which leaves the right and bottom margins. With a 64-pixel sheet,
        // padding 2 and 16-pixel sprites, the bin is 62 wide and requests are 18: the first sprite
        // covers 2 to 18, the next starts at 20.
        const PackerSize request{sizes[index].width + padding, sizes[index].height + padding};
        bool placed = false;
        // The first sheet with room wins, not the tightest fit across sheets, so small sprites
        // late in the order fill gaps on early sheets.
        for (std::size_t k = 0; k < bins.size() && !placed; ++k) {
            if (const auto rect = bins[k].insert(request)) {
                result.placements[index] = {static_cast<std::int32_t>(k), rect->x + padding, rect->y + padding};
                placed = true;
            }
        }
        if (placed) {
            continue;
        }
        // With a single sheet allowed, a sprite that doesn't fit is counted, and the loop goes on
        // because a later, smaller one may still find room.
        if (!multipleSheets && !bins.empty()) {
            ++result.unplaced;
            if (stopAtFailure) {
                break;
            }
            continue;
        }
        // The new bin is kept only if the sprite goes in, so no empty sheet is added and the sheet
        // index matches the bin's position in the list.
        MaxRectsBin bin(PackerSize{sheet.width - padding, sheet.height - padding});
        if (const auto rect = bin.insert(request)) {
            result.placements[index] = {static_cast<std::int32_t>(bins.size()), rect->x + padding, rect->y + padding};
            bins.push_back(std::move(bin));
        } else {
            ++result.unplaced;
            if (stopAtFailure) {
                break;
            }
        }
    }
    result.sheets.assign(bins.size(), sheet);
    return result;
}

// Starts from a roughly square sheet with the sprites' padded area and enlarges it until
// everything fits or both sides reach the maximum. The sheet is then cut down to the space really
// used.
[[nodiscard]] PackerResult packBestFit(const Order& order, const std::vector<PackerSize>& sizes,
                                       std::int32_t padding) {
    const std::int64_t p = padding;
    std::int64_t area = 0;
    std::int64_t mw = 1;
    std::int64_t mh = 1;
    for (const std::uint64_t index : order) {
        const std::int64_t w = sizes[index].width + p;
        const std::int64_t h = sizes[index].height + p;
        area += w * h;
        mw = std::max(mw, w);
        mh = std::max(mh, h);
    }
    // The floating-point root is only a first guess. The two loops correct it to the smallest side
    // whose square reaches the area: for 300, 17 gives 289, so 18 is used.
    std::int64_t side = static_cast<std::int64_t>(std::sqrt(static_cast<double>(area)));
    while (side > 0 && side * side >= area) {
        --side;
    }
    while (side * side < area) {
        ++side;
    }
    side = std::min<std::int64_t>(side, kMaximumSheetSide);
    // The widest and tallest requests set lower bounds, since no layout could do with less. The
    // extra padding is the far margin that packFixed takes off again.
    PackerSize sheet{static_cast<std::int32_t>(std::min<std::int64_t>(std::max(mw, side) + p, kMaximumSheetSide)),
                     static_cast<std::int32_t>(std::min<std::int64_t>(std::max(mh, side) + p, kMaximumSheetSide))};
    PackerResult result;
    while (true) {
        // Only the last attempt's result is kept: one that leaves a sprite
        // out is abandoned at that sprite, unless no side can grow further.
        const bool largest = sheet.width >= kMaximumSheetSide && sheet.height >= kMaximumSheetSide;
        result = packFixed(order, sizes, sheet, padding, false, !largest);
        if (result.unplaced == 0 || largest) {
            break;
        }
        // The shorter side grows, the width on a tie, which keeps the sheet near square; a side at
        // the maximum leaves the growth to the other. Each step adds about a sixteenth and at
        // least one pixel, so the loop ends: 100 becomes 107.
        const bool growWidth =
            (sheet.width < kMaximumSheetSide && sheet.width <= sheet.height) || sheet.height >= kMaximumSheetSide;
        std::int32_t& grown = growWidth ? sheet.width : sheet.height;
        grown = std::min(grown + std::max(1, (grown + 15) / 16), kMaximumSheetSide);
    }
    if (!result.sheets.empty()) {
        PackerSize extent{0, 0};
        for (const std::uint64_t index : order) {
            const PackerPlacement& placement = result.placements[index];
            // Only one sheet exists here, so placed sprites have index 0 and any other value marks
            // one that found no room. It must not count towards the extent.
            if (placement.sheet != 0) {
                continue;
            }
            extent.width = std::max(extent.width, placement.x + sizes[index].width + padding);
            extent.height = std::max(extent.height, placement.y + sizes[index].height + padding);
        }
        // Shrinking is possible because the extent still holds each placed sprite's far edge plus
        // its padding.
        result.sheets.front() = extent;
    }
    return result;
}

[[nodiscard]] PackerResult packPowerOfTwo(const Order& order, const std::vector<PackerSize>& sizes,
                                          std::int32_t padding) {
    // The bare areas without padding are a lower bound, so this test only skips sheets that
    // couldn't hold the sprites in any arrangement.
    std::int64_t area = 0;
    for (const std::uint64_t index : order) {
        area += std::int64_t{sizes[index].width} * sizes[index].height;
    }
    for (const PackerSize candidate : Detail::powerOfTwoCandidates()) {
        if (std::int64_t{candidate.width} * candidate.height < area) {
            continue;
        }
        PackerResult result = packFixed(order, sizes, candidate, padding, false, true);
        if (result.unplaced == 0) {
            return result;
        }
    }
    // No candidate held everything. The largest sheet is packed once more without stopping at the
    // first failure, so that whatever fits is placed and the rest is fully counted.
    return packFixed(order, sizes, {kMaximumSheetSide, kMaximumSheetSide}, padding, false);
}

[[nodiscard]] PackerResult packAutomatic(const Order& order, const std::vector<PackerSize>& sizes,
                                         const PackerOptions& options) {
    switch (options.sizing) {
    case kManual:
        // Only manual sizing may open further sheets, as its sheet can't grow to take more
        // sprites.
        return packFixed(order, sizes, options.size, options.padding, true);
    case kBestFit:
        return packBestFit(order, sizes, options.padding);
    case kPowerOfTwo:
        return packPowerOfTwo(order, sizes, options.padding);
    default: {
        PackerResult result = emptyResult(sizes.size());
        // An unknown sizing places nothing and reports every sprite it was given as unplaced.
        result.unplaced = order.size();
        return result;
    }
    }
}

[[nodiscard]] std::int64_t totalArea(const PackerResult& result) noexcept {
    std::int64_t area = 0;
    for (const PackerSize sheet : result.sheets) {
        area += std::int64_t{sheet.width} * sheet.height;
    }
    return area;
}

// Fewer unplaced sprites count first, then fewer sheets, then less total area. A full tie returns
// false, so the earlier trial stays.
[[nodiscard]] bool betterTrial(const PackerResult& trial, const PackerResult& kept) noexcept {
    if (trial.unplaced != kept.unplaced) {
        return trial.unplaced < kept.unplaced;
    }
    if (trial.sheets.size() != kept.sheets.size()) {
        return trial.sheets.size() < kept.sheets.size();
    }
    return totalArea(trial) < totalArea(kept);
}

// Columns and rows of cells of the given size on a sheet, each at least 0.
[[nodiscard]] std::pair<std::int64_t, std::int64_t> gridOf(PackerSize sheet, std::int64_t cellWidth,
                                                           std::int64_t cellHeight, std::int64_t padding) noexcept {
    // A cell already includes one padding, and the other is the margin taken off first: a
    // 100-pixel sheet with padding 2 and 18-pixel cells has 98 / 18 = 5 columns. Cell sides must
    // be at least 1, or this would divide by zero.
    const std::int64_t columns = std::max<std::int64_t>(0, (sheet.width - padding) / cellWidth);
    const std::int64_t rows = std::max<std::int64_t>(0, (sheet.height - padding) / cellHeight);
    return {columns, rows};
}

// All cells share one size, the largest width by the largest height, so each sprite fits any cell.
// The cells are filled row by row in index order; packing values other than increasing or
// decreasing keep the input order.
[[nodiscard]] PackerResult packGrid(const Order& candidates, const std::vector<PackerSize>& sizes,
                                    const PackerOptions& options) {
    Order order = candidates;
    if (options.packing == kIncreasingSize) {
        order = sortedBy(candidates, sizes, SortKey::Area, false);
    } else if (options.packing == kDecreasingSize) {
        order = sortedBy(candidates, sizes, SortKey::Area, true);
    }
    const std::int64_t p = options.padding;
    const auto n = static_cast<std::int64_t>(order.size());
    std::int64_t cellWidth = 1;
    std::int64_t cellHeight = 1;
    for (const std::uint64_t index : order) {
        cellWidth = std::max(cellWidth, sizes[index].width + p);
        cellHeight = std::max(cellHeight, sizes[index].height + p);
    }

    PackerSize sheet{};
    std::int64_t columns = 0;
    std::int64_t rows = 0;
    if (options.sizing == kManual) {
        sheet = options.size;
        std::tie(columns, rows) = gridOf(sheet, cellWidth, cellHeight, p);
    } else if (options.sizing == kPowerOfTwo) {
        // Stays in force when no candidate has enough cells; the sprites beyond its capacity then
        // end up unplaced.
        sheet = {kMaximumSheetSide, kMaximumSheetSide};
        for (const PackerSize candidate : Detail::powerOfTwoCandidates()) {
            const auto [c, r] = gridOf(candidate, cellWidth, cellHeight, p);
            if (c * r >= n) {
                sheet = candidate;
                break;
            }
        }
        std::tie(columns, rows) = gridOf(sheet, cellWidth, cellHeight, p);
    } else {
        // More columns than sprites would only add empty cells, so n caps the search.
        const std::int64_t columnLimit = std::min((kMaximumSheetSide - p) / cellWidth, n);
        const std::int64_t rowLimit = (kMaximumSheetSide - p) / cellHeight;
        std::int64_t bestHeld = -1;
        std::int64_t bestArea = 0;
        std::int64_t bestSquareness = 0;
        for (std::int64_t c = 1; c <= columnLimit; ++c) {
            // This is a division rounded up: 10 sprites in 4 columns need 13 / 4 = 3 rows.
            const std::int64_t r = std::min((n + c - 1) / c, rowLimit);
            // With n and c at least 1, this happens only when not even one row fits, and more
            // columns can't change that.
            if (r < 1) {
                break;
            }
            const std::int64_t width = p + c * cellWidth;
            const std::int64_t height = p + r * cellHeight;
            const std::int64_t held = std::min(n, c * r);
            const std::int64_t area = width * height;
            const std::int64_t squareness = std::abs(width - height);
            // Holding more sprites comes first, then the smaller area, then the squarer shape.
            // Four 10-pixel cells without padding cover 400 pixels as 1 x 4, 2 x 2 or 4 x 1, and 2
            // x 2 wins because its sides are equal.
            const bool better = bestHeld < 0 || held > bestHeld ||
                                (held == bestHeld && (area < bestArea || (area == bestArea && squareness < bestSquareness)));
            if (better) {
                bestHeld = held;
                bestArea = area;
                bestSquareness = squareness;
                columns = c;
                rows = r;
                sheet = {static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
            }
        }
    }

    PackerResult result = emptyResult(sizes.size());
    const std::int64_t perSheet = columns * rows;
    // Not even one cell fits. This must come before the loop, which divides by perSheet and by
    // columns.
    if (perSheet <= 0) {
        result.unplaced = order.size();
        return result;
    }
    std::int64_t highest = -1;
    for (std::int64_t k = 0; k < n; ++k) {
        // With 3 columns and 2 rows, k = 7 gives sheet 1 and slot 1, which is the second column of
        // the first row.
        const std::int64_t sheetIndex = k / perSheet;
        const std::int64_t slot = k % perSheet;
        if (sheetIndex > 0 && options.sizing != kManual) {
            ++result.unplaced;
            continue;
        }
        result.placements[order[static_cast<std::size_t>(k)]] = {
            static_cast<std::int32_t>(sheetIndex), static_cast<std::int32_t>((slot % columns) * cellWidth + p),
            static_cast<std::int32_t>((slot / columns) * cellHeight + p)};
        highest = std::max(highest, sheetIndex);
    }
    // Slots are filled in order, so the sheets up to the highest index are all in use.
    result.sheets.assign(static_cast<std::size_t>(highest + 1), sheet);
    return result;
}

} // namespace

namespace Detail {

// freeRects_ holds the free space as rectangles that may overlap one another, though none lies
// inside another. A size without area leaves the list empty, so every insert finds no room.
MaxRectsBin::MaxRectsBin(PackerSize size) {
    if (size.width > 0 && size.height > 0) {
        freeRects_.push_back({0, 0, size.width, size.height});
    }
}

// Takes the free rectangle that leaves the smallest gap on its tighter axis, then the smaller
// other gap, then the topmost and leftmost. For an 18 x 18 request, 20 x 60 leaves gaps of 2 and
// 42 and beats 30 x 25 with 12 and 7. The request goes in that rectangle's top left corner.
std::optional<Rect> MaxRectsBin::insert(PackerSize request) {
    const Rect* best = nullptr;
    std::int32_t bestShort = 0;
    std::int32_t bestLong = 0;
    for (const Rect& free : freeRects_) {
        if (free.width < request.width || free.height < request.height) {
            continue;
        }
        const std::int32_t leftoverX = free.width - request.width;
        const std::int32_t leftoverY = free.height - request.height;
        const std::int32_t shortFit = std::min(leftoverX, leftoverY);
        const std::int32_t longFit = std::max(leftoverX, leftoverY);
        const bool better =
            best == nullptr || shortFit < bestShort ||
            (shortFit == bestShort &&
             (longFit < bestLong || (longFit == bestLong && (free.y < best->y || (free.y == best->y && free.x < best->x)))));
        if (better) {
            best = &free;
            bestShort = shortFit;
            bestLong = longFit;
        }
    }
    if (best == nullptr) {
        return std::nullopt;
    }
    // Copies the position out, because best points into freeRects_, which is replaced at the end.
    const Rect placed{best->x, best->y, request.width, request.height};
    const std::int32_t placedRight = placed.x + placed.width;
    const std::int32_t placedBottom = placed.y + placed.height;

    // Split every free rectangle the placed one overlaps into the parts
    // around it; remember which entries are new, since only those can be
    // contained in another (the kept ones were pruned against each other
    // before, and every new part lies inside a rectangle that was kept).
    std::vector<Rect> next;
    std::vector<bool> isNew;
    next.reserve(freeRects_.size() + 8);
    isNew.reserve(freeRects_.size() + 8);
    for (const Rect& free : freeRects_) {
        const std::int32_t right = free.x + free.width;
        const std::int32_t bottom = free.y + free.height;
        // Rectangles that only share an edge don't overlap, so such a free rectangle is kept
        // whole.
        if (placed.x >= right || placedRight <= free.x || placed.y >= bottom || placedBottom <= free.y) {
            next.push_back(free);
            isNew.push_back(false);
            continue;
        }
        // Each part keeps the full height or width of the free rectangle, so parts overlap at the
        // corners. An 18 x 18 sprite in the corner of a 62 x 62 bin leaves 44 x 62 on the right
        // and 62 x 44 below. Cutting them apart would hide room for larger sprites.
        if (placed.x > free.x) {
            next.push_back({free.x, free.y, placed.x - free.x, free.height});
            isNew.push_back(true);
        }
        if (placedRight < right) {
            next.push_back({placedRight, free.y, right - placedRight, free.height});
            isNew.push_back(true);
        }
        if (placed.y > free.y) {
            next.push_back({free.x, free.y, free.width, placed.y - free.y});
            isNew.push_back(true);
        }
        if (placedBottom < bottom) {
            next.push_back({free.x, placedBottom, free.width, bottom - placedBottom});
            isNew.push_back(true);
        }
    }

    // Prune: drop a rectangle that another contains when that other one is
    // larger or comes earlier (of identical rectangles the first stays). The
    // edges are laid out side by side so the containment scans vectorise.
    const std::size_t count = next.size();
    // One block holds four runs of count values: left, top, right and bottom edges, in that order.
    std::vector<std::int32_t> edges(4 * count);
    std::int32_t* const left = edges.data();
    std::int32_t* const top = left + count;
    std::int32_t* const rightEdge = top + count;
    std::int32_t* const bottomEdge = rightEdge + count;
    for (std::size_t j = 0; j < count; ++j) {
        left[j] = next[j].x;
        top[j] = next[j].y;
        rightEdge[j] = next[j].x + next[j].width;
        bottomEdge[j] = next[j].y + next[j].height;
    }
    // Whether rectangle j of [from, to) contains rectangle i (strictly, when
    // `strict`: larger in some direction).
    const auto containedIn = [&](std::size_t i, std::size_t from, std::size_t to, bool strict) {
        const std::int32_t l = left[i];
        const std::int32_t t = top[i];
        const std::int32_t r = rightEdge[i];
        const std::int32_t b = bottomEdge[i];
        // Blocks of 16 without branches, with an exit between blocks.
        constexpr std::size_t kBlock = 16;
        std::size_t j = from;
        for (; j + kBlock <= to; j += kBlock) {
            int found = 0;
            for (std::size_t k = j; k < j + kBlock; ++k) {
                // Single & and | evaluate all comparisons without jumping, which && and || would
                // not promise.
                const int inside = (left[k] <= l) & (top[k] <= t) & (rightEdge[k] >= r) & (bottomEdge[k] >= b);
                const int larger = (left[k] < l) | (top[k] < t) | (rightEdge[k] > r) | (bottomEdge[k] > b);
                // In a strict scan an identical rectangle doesn't count as containing this one; in
                // a non-strict scan it does.
                found |= inside & (larger | static_cast<int>(!strict));
            }
            if (found != 0) {
                return true;
            }
        }
        int found = 0;
        for (; j < to; ++j) {
            const int inside = (left[j] <= l) & (top[j] <= t) & (rightEdge[j] >= r) & (bottomEdge[j] >= b);
            const int larger = (left[j] < l) | (top[j] < t) | (rightEdge[j] > r) | (bottomEdge[j] > b);
            found |= inside & (larger | static_cast<int>(!strict));
        }
        return found != 0;
    };
    std::vector<Rect> kept;
    kept.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Scanning earlier entries non-strictly and later ones strictly drops only the later of
        // two identical parts. Comparing against entries that are themselves dropped does no harm,
        // because whatever contains them contains this one too.
        const bool dropped = isNew[i] && (containedIn(i, 0, i, false) || containedIn(i, i + 1, count, true));
        if (!dropped) {
            kept.push_back(next[i]);
        }
    }
    freeRects_ = std::move(kept);
    return placed;
}

// Listed by growing area, because callers take the first size that works: 1 x 1, 2 x 1, 1 x 2, 2 x
// 2, 4 x 2 and so on. The loop ends right after the square of 16384, so no side goes beyond that.
std::vector<PackerSize> powerOfTwoCandidates() {
    std::vector<PackerSize> sizes;
    for (std::int32_t a = 1;; a *= 2) {
        sizes.push_back({a, a});
        if (a > 8192) {
            break;
        }
        sizes.push_back({2 * a, a});
        sizes.push_back({a, 2 * a});
    }
    return sizes;
}

} // namespace Detail

PackerResult packSprites(const std::vector<PackerSize>& sizes, const Data::BuildExportSpriteSheet& settings) {
    PackerOptions options{.sizing = static_cast<std::int32_t>(settings.sizing),
                          .alignment = static_cast<std::int32_t>(settings.alignment),
                          .packing = static_cast<std::int32_t>(settings.packing),
                          .size = {std::min(toPixels(settings.size[0]), kMaximumSheetSide),
                                   std::min(toPixels(settings.size[1]), kMaximumSheetSide)},
                          .padding = toPixels(settings.padding)};

    // Sizings that choose their own sheet are limited only by the maximum side.
    const PackerSize limit = options.sizing == kManual ? options.size : PackerSize{kMaximumSheetSide, kMaximumSheetSide};
    const std::int64_t p2 = 2 * std::int64_t{options.padding};
    Order candidates;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const PackerSize size = sizes[i];
        // A sprite needs padding on both sides, so a limit of 64 with padding 2 admits sides up to
        // 60. Those left out keep their default placement.
        if (size.width > 0 && size.height > 0 && size.width + p2 <= limit.width && size.height + p2 <= limit.height) {
            candidates.push_back(i);
        }
    }
    // The packers below can thus count on at least one sprite with a real area.
    if (candidates.empty()) {
        return emptyResult(sizes.size());
    }
    // The grid does its own sorting, so it gets the candidates in input order.
    if (options.alignment == kGrid) {
        return packGrid(candidates, sizes, options);
    }
    if (options.packing == kDecreasingSize) {
        return packAutomatic(sortedBy(candidates, sizes, SortKey::Area, true), sizes, options);
    }
    if (options.packing == kIncreasingSize) {
        return packAutomatic(sortedBy(candidates, sizes, SortKey::Area, false), sizes, options);
    }
    // Without a requested order, no single sort suits every set of sprites, so four descending
    // sorts are packed in full and the best result is kept.
    PackerResult kept;
    bool first = true;
    for (const SortKey key : {SortKey::Area, SortKey::Height, SortKey::Width, SortKey::LongerSide}) {
        PackerResult trial = packAutomatic(sortedBy(candidates, sizes, key, true), sizes, options);
        // The first trial is taken unseen: the empty starting result has no unplaced sprites and
        // no sheets, so it would beat every real one.
        if (first || betterTrial(trial, kept)) {
            kept = std::move(trial);
        }
        first = false;
    }
    return kept;
}

} // namespace TarvoCore::Action
