// The batched analytic shape kernels: drawRectangleShapes,
// drawSuperellipseShapes and drawPolygramShapes draw the coverage of many
// shapes of one kind into one atlas, one thread group per 64 x 16 block.
//
// Bindings: buffer 0: the shape records of the kind, back to back (400, 240
// or 320 bytes each); buffer 1: the ShapeRasterGroup records, one per thread
// group; texture 2: the atlas. Thread group g draws the block of record g:
// raster pixel (x + tx, y + ty) for the threads inside the raster, written
// to atlas pixel placement + that pixel in channel 0 (the rest as 0, 0, 1).
// Raster pixels are the records' region pixels. Blocks or shapes that the
// buffers do not hold, and pixels outside the atlas, are left out; every
// block writes its own pixels, so results do not depend on the number of
// workers.

#include "TarvoCore/shader/KernelAccess.hpp"
#include "TarvoCore/shader/ShapeBatchRecords.hpp"
#include "TarvoCore/shader/ShapeCoverage.hpp"

#include <algorithm>
#include <concepts>
#include <cstring>
#include <optional>
#include <utility>

namespace TarvoCore::Shader {

namespace {

namespace Software = Foundation::GPU::Software;

// Rows narrower than this are evaluated pixel by pixel: the row analysis
// costs more than that many pixels.
constexpr std::int64_t narrowSpan = 8;

// The columns [first, end) of a block's rows whose pixels the shape covers
// whole, found from the block's sides: a box the shape covers covers every
// box inside it, so the covered columns that reach one side of the block
// are found by bisection. Empty when neither side is covered.
template <typename Shape>
[[nodiscard]] std::pair<std::int64_t, std::int64_t> coveredColumns(Shape const& shape, std::int64_t first,
                                                                   std::int64_t end, std::int64_t y0,
                                                                   std::int64_t y1) noexcept {
    if (end - first < 2) {
        return {first, first};
    }
    if (shape.covers(end - 1, y0, end, y1)) {
        // The smallest c with [c, end) covered.
        std::int64_t low = first + 1, high = end - 1;
        while (low < high) {
            std::int64_t const middle = low + (high - low) / 2;
            if (shape.covers(middle, y0, end, y1)) {
                high = middle;
            } else {
                low = middle + 1;
            }
        }
        return {low, end};
    }
    if (shape.covers(first, y0, first + 1, y1)) {
        // The largest c with [first, c) covered.
        std::int64_t low = first + 1, high = end - 1;
        while (low < high) {
            std::int64_t const middle = low + (high - low + 1) / 2;
            if (shape.covers(first, y0, middle, y1)) {
                low = middle;
            } else {
                high = middle - 1;
            }
        }
        return {first, low};
    }
    return {first, first};
}

// The coverage of the record a worker drew last, kept with the record's
// bytes: a shape's blocks are thread groups of their own, which a worker
// mostly takes one after another, and the coverage depends on the record
// alone, so its set-up is made once for them.
template <typename Record, typename Shape>
[[nodiscard]] Shape const& coverageOf(Record const& record) {
    struct Kept {
        Record record{};
        std::optional<Shape> shape;
    };
    thread_local Kept kept;
    if (!kept.shape || std::memcmp(static_cast<void const*>(&kept.record), static_cast<void const*>(&record),
                                   sizeof(Record)) != 0) {
        kept.shape.emplace(record);
        std::memcpy(static_cast<void*>(&kept.record), static_cast<void const*>(&record), sizeof(Record));
    }
    return *kept.shape;
}

template <typename Record, typename Shape>
void drawShapes(Software::ThreadgroupCall const& call) {
    std::span<ShapeRasterGroup const> const groups = recordSpan<ShapeRasterGroup>(call, 1);
    std::size_t const g = call.groupPosition.x;
    if (g >= groups.size() || !call.hasBuffer(0)) {
        return;
    }
    ShapeRasterGroup const& group = groups[g];
    std::span<std::byte const> const shapes = call.buffer(0);
    if (group.shape < 0 || (static_cast<std::size_t>(group.shape) + 1) * sizeof(Record) > shapes.size()) {
        return;
    }
    Record record{};
    std::memcpy(static_cast<void*>(&record), shapes.data() + static_cast<std::size_t>(group.shape) * sizeof(Record),
                sizeof(Record));
    Software::TextureView const target = call.textureView(2);
    if (!target) {
        return;
    }
    Shape const& shape = coverageOf<Record, Shape>(record);
    // The block's rows and columns inside the raster and the atlas.
    std::int64_t const x0 = group.x;
    std::int64_t const x1 = std::min<std::int64_t>(x0 + shapeBlockWidth, group.width);
    std::int64_t const y0 = group.y;
    std::int64_t const y1 = std::min<std::int64_t>(y0 + shapeBlockHeight, group.height);
    std::int64_t const first = std::max<std::int64_t>(x0, -std::int64_t{group.placementX});
    std::int64_t const end = std::min<std::int64_t>(x1, std::int64_t{target.width} - group.placementX);
    if (first >= end) {
        return;
    }
    CoverageRowWriter const write(target);
    float values[shapeBlockWidth];
    // A shape that tells which rows' coverage depends on the column alone
    // (the same on all of them) has those rows' spans made once: each of
    // the two spans a row may evaluate keeps the values of the last such
    // row, used again for the same columns.
    constexpr bool tellsPlainRows = requires(Shape const& s, std::int64_t y) {
        { s.plainRow(y) } -> std::same_as<bool>;
    };
    struct Kept {
        std::int64_t from = 0;
        std::int64_t to = 0;
        float values[shapeBlockWidth];
    };
    Kept kept[2];
    // A block the shape covers whole is 1 wherever its rows may be covered;
    // in others the columns covered on all its rows are, and the rest of
    // each row is evaluated.
    bool const covered = shape.covers(first, y0, end, y1);
    auto const [coveredFirst, coveredEnd] =
        covered ? std::pair{first, end} : coveredColumns(shape, first, end, y0, y1);
    // The columns a row may reach depend on the row only through whether
    // it lies within the frame's reach, which a row between two that do
    // does too (positions grow with the row): one answer for all the rows
    // when the first and the last are within it.
    std::pair<std::int64_t, std::int64_t> const firstReached = shape.frame.columns(y0);
    std::pair<std::int64_t, std::int64_t> const lastReached = shape.frame.columns(y1 - 1);
    bool const reachedAlike = firstReached.first < firstReached.second && firstReached == lastReached;
    for (std::int64_t y = y0; y < y1; ++y) {
        std::int64_t const ty = y + group.placementY;
        if (ty < 0 || ty >= std::int64_t{target.height}) {
            continue;
        }
        auto const [reachedFirst, reachedEnd] = reachedAlike ? firstReached : shape.frame.columns(y);
        std::int64_t const a = std::clamp(reachedFirst, first, end);
        std::int64_t const b = std::clamp(reachedEnd, a, end);
        std::int64_t const c0 = std::clamp(coveredFirst, a, b);
        std::int64_t const c1 = std::clamp(coveredEnd, c0, b);
        auto const column = [&](std::int64_t x) { return static_cast<std::uint32_t>(x + group.placementX); };
        auto const row = static_cast<std::uint32_t>(ty);
        bool plain = false;
        if constexpr (tellsPlainRows) {
            plain = shape.plainRow(y);
        }
        auto const evaluate = [&](std::int64_t from, std::int64_t to, Kept& held) {
            if (from >= to) {
                return;
            }
            auto const count = static_cast<std::uint32_t>(to - from);
            if (plain && held.from == from && held.to == to) {
                write(column(from), row, held.values, count);
                return;
            }
            float* const into = plain ? held.values : values;
            if (to - from < narrowSpan) {
                for (std::int64_t x = from; x < to; ++x) {
                    into[x - from] = shape.at(x, y);
                }
            } else {
                shape.row(y, from, to, into);
            }
            if (plain) {
                held.from = from;
                held.to = to;
            }
            write(column(from), row, into, count);
        };
        write.fill(column(first), row, 0.0f, static_cast<std::uint32_t>(a - first));
        evaluate(a, c0, kept[0]);
        write.fill(column(c0), row, 1.0f, static_cast<std::uint32_t>(c1 - c0));
        evaluate(c1, b, kept[1]);
        write.fill(column(b), row, 0.0f, static_cast<std::uint32_t>(end - b));
    }
}

void drawRectangleShapes(Software::ThreadgroupCall const& call) {
    drawShapes<RectangleShape, Coverage::RectangleCoverage>(call);
}

void drawSuperellipseShapes(Software::ThreadgroupCall const& call) {
    drawShapes<SuperellipseShape, Coverage::SuperellipseCoverage>(call);
}

void drawPolygramShapes(Software::ThreadgroupCall const& call) {
    drawShapes<PolygramShape, Coverage::PolygramCoverage>(call);
}

Software::ShaderRegistration const rectanglesRegistration("TarvoCore::Shader::drawRectangleShapes",
                                                          &drawRectangleShapes);
Software::ShaderRegistration const superellipsesRegistration("TarvoCore::Shader::drawSuperellipseShapes",
                                                             &drawSuperellipseShapes);
Software::ShaderRegistration const polygramsRegistration("TarvoCore::Shader::drawPolygramShapes",
                                                         &drawPolygramShapes);

} // namespace

} // namespace TarvoCore::Shader
