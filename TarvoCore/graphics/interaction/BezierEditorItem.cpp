#include "TarvoCore/graphics/interaction/BezierEditorItem.hpp"

#include "TarvoCore/geometry/GeometryPathQueries.hpp"
#include "TarvoCore/gpu/software/kernels/InstructionSet.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>
#include <type_traits>
#include <vector>

namespace TarvoCore::Graphics::Interaction::Support {

BezierEditorItem::BezierEditorItem(const BezierEditorItem& other) {
    std::scoped_lock lock(other.mutex);
    state = other.state;
    path = other.path;
    hullCache = other.hullCache;
    boundsCache = other.boundsCache;
    countsCache = other.countsCache;
}

BezierEditorItem::BezierEditorItem(BezierEditorItem&& other) noexcept {
    std::scoped_lock lock(other.mutex);
    // The source keeps a clean, empty path with a fresh key.
    std::swap(state, other.state);
    std::swap(path, other.path);
    hullCache = std::move(other.hullCache);
    boundsCache = std::move(other.boundsCache);
    countsCache = std::move(other.countsCache);
}

BezierEditorItem& BezierEditorItem::operator=(const BezierEditorItem& other) {
    if (this != &other) {
        std::scoped_lock lock(mutex, other.mutex);
        state = other.state;
        path = other.path;
        hullCache = other.hullCache;
        boundsCache = other.boundsCache;
        countsCache = other.countsCache;
    }
    return *this;
}

BezierEditorItem& BezierEditorItem::operator=(BezierEditorItem&& other) noexcept {
    if (this != &other) {
        std::scoped_lock lock(mutex, other.mutex);
        state = std::exchange(other.state, Clean);
        path = std::exchange(other.path, Data::GeometryPath{});
        hullCache = std::exchange(other.hullCache, std::nullopt);
        boundsCache = std::exchange(other.boundsCache, std::nullopt);
        countsCache = std::exchange(other.countsCache, std::nullopt);
    }
    return *this;
}

void BezierEditorItem::recordChange(BezierEditorScope scope) {
    std::scoped_lock lock(mutex);
    if (hasScope(scope, BezierEditorScope::Geometry)) {
        hullCache.reset();
        boundsCache.reset();
        if (state == Clean) {
            state = Modified;
        }
    }
    if (hasScope(scope, BezierEditorScope::Selection)) {
        countsCache.reset();
    }
}

template <typename T>
BezierEditorGuard<T> BezierEditorItem::guard(T* value, BezierEditorScope scope) {
    if (value == nullptr) {
        return {};
    }
    return BezierEditorGuard<T>(value, [this, scope] { recordChange(scope); });
}

BezierEditorGuard<Data::GeometryPath> BezierEditorItem::editPath(BezierEditorScope scope) {
    return guard(&path, scope);
}

BezierEditorGuard<Data::GeometrySubpath> BezierEditorItem::editSubpathAt(Data::GeometrySubpathLocator locator,
                                                                         BezierEditorScope scope) {
    return guard(locator.subpath < path.subpaths.size() ? &path.subpaths[locator.subpath] : nullptr, scope);
}

BezierEditorGuard<Data::GeometryPoint> BezierEditorItem::editVertexAt(Data::GeometryVertexLocator locator,
                                                                      BezierEditorScope scope) {
    if (locator.subpath >= path.subpaths.size()) {
        return {};
    }
    auto& points = path.subpaths[locator.subpath].vertices;
    const std::size_t index = locator.vertex.value();
    return guard(index < points.size() ? &points[index] : nullptr, scope);
}

BezierEditorGuard<Data::GeometryPoint> BezierEditorItem::editEndpointAt(Data::GeometryVertexLocator locator,
                                                                        BezierEditorScope scope) {
    if (locator.subpath >= path.subpaths.size()) {
        return {};
    }
    auto& subpath = path.subpaths[locator.subpath];
    const std::size_t index = locator.vertex.value();
    if (index >= subpath.vertices.size() || index >= subpath.attributes.size() ||
        !subpath.attributes[index].isEndpoint()) {
        return {};
    }
    return guard(&subpath.vertices[index], scope);
}

namespace {

// The box of the points taken in, empty while none is: it starts as
// (+inf, -inf), and each finite point is taken in with the comparisons of a
// box begun at the first point, so the first of equal extremes stays.
struct Extent {
    double minX = std::numeric_limits<double>::infinity();
    double minY = std::numeric_limits<double>::infinity();
    double maxX = -std::numeric_limits<double>::infinity();
    double maxY = -std::numeric_limits<double>::infinity();

    void add(double x, double y) noexcept {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    }
    // Takes in the other box's extremes (an empty other adds nothing).
    void join(const Extent& other) noexcept {
        minX = std::min(minX, other.minX);
        minY = std::min(minY, other.minY);
        maxX = std::max(maxX, other.maxX);
        maxY = std::max(maxY, other.maxY);
    }
    [[nodiscard]] bool touchesZero() const noexcept {
        return minX == 0.0 || minY == 0.0 || maxX == 0.0 || maxY == 0.0;
    }
    [[nodiscard]] std::optional<BezierEditorItem::Box> box() const {
        if (!(minX <= maxX)) {
            return std::nullopt;
        }
        return BezierEditorItem::Box{Data::GeometryPoint{minX, minY}, Data::GeometryPoint{maxX, maxY}};
    }
};

// x − x is 0 exactly when x is finite.
[[nodiscard]] bool isFinite(const Data::GeometryPoint& p) noexcept {
    return p[0] - p[0] == 0.0 && p[1] - p[1] == 0.0;
}

// The bounds of a path of moves and lines only, as bezierPathAABB finds
// them: each line's ends evaluated at 0 and 1, in segment order, segments
// with a coordinate that is not finite or a range outside the points
// skipped. Nothing for a path with a curve.
std::optional<std::optional<BezierEditorItem::Box>> straightBoundsInOrder(const Data::GeometryPath& path) {
    using Point = Data::GeometryPoint;
    Extent extent;
    for (const Data::GeometrySubpath& subpath : path.subpaths) {
        const std::size_t count = subpath.segmentCount();
        const Data::GeometrySegment* segments = subpath.segments.data();
        const Point* points = subpath.vertices.data();
        const std::size_t size = subpath.vertices.size();
        for (std::size_t k = 0; k < count; ++k) {
            const Data::GeometrySegment range = segments[k];
            if (range.end - range.begin > 2) {
                return std::nullopt;
            }
            if (range.end < range.begin || range.end > size || range.end == range.begin) {
                continue;
            }
            const Point& a = points[range.begin];
            if (range.end - range.begin == 1) {
                if (isFinite(a)) {
                    extent.add(a[0], a[1]);
                }
                continue;
            }
            const Point& b = points[range.begin + 1];
            if (!isFinite(a) || !isFinite(b)) {
                continue;
            }
            extent.add(a[0] * 1.0 + b[0] * 0.0, a[1] * 1.0 + b[1] * 0.0);
            extent.add(a[0] * 0.0 + b[0] * 1.0, a[1] * 0.0 + b[1] * 1.0);
        }
    }
    return extent.box();
}

// Lanes of two doubles, of their bits and of four 32-bit indices.
using Doubles = double __attribute__((vector_size(16)));
using Bits = std::uint64_t __attribute__((vector_size(16)));
using Indices = std::uint32_t __attribute__((vector_size(16)));

// Whether the subpath's entries are moves and lines (a curve sets
// `curve`) whose ranges lie in the points and together cover all of them:
// the first starts at 0, each starts within the one before it and after
// none of its own end, and one ends at the last point. Four entries a step
// and without branches, so that it runs as fast as the entries are read.
[[nodiscard]] bool coversWithStraightEntries(const Data::GeometrySubpath& subpath, bool& curve) noexcept {
    static_assert(sizeof(Data::GeometrySegment) == 2 * sizeof(std::uint32_t));
    const std::size_t count = subpath.segmentCount();
    const std::size_t size = subpath.vertices.size();
    const Data::GeometrySegment* segments = subpath.segments.data();
    const auto isCurve = [](const Data::GeometrySegment& r) { return r.end - r.begin > 2; };
    if (count == 0) {
        return size == 0;
    }
    if (size > std::numeric_limits<std::uint32_t>::max() || segments[0].begin != 0) {
        curve |= std::any_of(segments, segments + count, isCurve);
        return false;
    }
    const auto points = static_cast<std::uint32_t>(size);
    // Entry 0 starts at 0; each later step reads the end before it from
    // memory, so that no step waits on the one before.
    Indices bad{segments[0].end > points ? 1u : 0u, 0, 0, 0};
    Indices curves{isCurve(segments[0]) ? 1u : 0u, 0, 0, 0};
    Indices reached{segments[0].end == points ? 1u : 0u, 0, 0, 0};
    std::size_t k = 1;
    for (; k + 4 <= count; k += 4) {
        Indices earlier;
        Indices low;
        Indices high;
        std::memcpy(&earlier, segments + k - 1, sizeof(earlier));
        std::memcpy(&low, segments + k, sizeof(low));
        std::memcpy(&high, segments + k + 2, sizeof(high));
        const Indices begins = __builtin_shuffle(low, high, Indices{0, 2, 4, 6});
        const Indices ends = __builtin_shuffle(low, high, Indices{1, 3, 5, 7});
        const Indices before = __builtin_shuffle(ends, earlier, Indices{5, 0, 1, 2});
        curves |= (Indices)(ends - begins > 2u);
        bad |= (Indices)(begins > before) | (Indices)(begins > ends) | (Indices)(ends > points);
        reached |= (Indices)(ends == points);
    }
    for (; k < count; ++k) {
        const Data::GeometrySegment r = segments[k];
        curves[0] |= static_cast<std::uint32_t>(isCurve(r));
        bad[0] |= static_cast<std::uint32_t>(r.begin > segments[k - 1].end) |
                  static_cast<std::uint32_t>(r.begin > r.end) | static_cast<std::uint32_t>(r.end > points);
        reached[0] |= static_cast<std::uint32_t>(r.end == points);
    }
    curve |= (curves[0] | curves[1] | curves[2] | curves[3]) != 0;
    return (bad[0] | bad[1] | bad[2] | bad[3]) == 0 && (reached[0] | reached[1] | reached[2] | reached[3]) != 0;
}

// The extremes of the points into the extent (in no set order) and whether
// every coordinate is finite: x − x is +0, all bits clear, exactly then.
[[nodiscard]] bool addPoints(std::span<const Data::GeometryPoint> points, Extent& extent) noexcept {
    static_assert(sizeof(Doubles) == sizeof(Data::GeometryPoint));
    // Two sets of lanes over alternate points, so that no step waits on the
    // one before; joined at the end.
    Doubles lo[2] = {{extent.minX, extent.minY}, {extent.minX, extent.minY}};
    Doubles hi[2] = {{extent.maxX, extent.maxY}, {extent.maxX, extent.maxY}};
    Bits infinite[2] = {{}, {}};
    const auto add = [&](const Data::GeometryPoint& point, int lane) {
        Doubles p;
        std::memcpy(&p, &point, sizeof(p));
        lo[lane] = p < lo[lane] ? p : lo[lane];
        hi[lane] = hi[lane] < p ? p : hi[lane];
        infinite[lane] |= (Bits)(p - p);
    };
    std::size_t j = 0;
    for (; j + 2 <= points.size(); j += 2) {
        add(points[j], 0);
        add(points[j + 1], 1);
    }
    if (j < points.size()) {
        add(points[j], 0);
    }
    const Doubles low = lo[1] < lo[0] ? lo[1] : lo[0];
    const Doubles high = hi[0] < hi[1] ? hi[1] : hi[0];
    const Bits any = infinite[0] | infinite[1];
    extent.minX = low[0];
    extent.minY = low[1];
    extent.maxX = high[0];
    extent.maxY = high[1];
    return (any[0] | any[1]) == 0;
}

// The extremes and finiteness of the points as addPoints finds them, two
// points (four lanes) a step in two sets of lanes.
__attribute__((target("avx2"))) bool addPointsWide(std::span<const Data::GeometryPoint> points,
                                                   Extent& extent) noexcept {
    using Wide = double __attribute__((vector_size(32)));
    using WideBits = std::uint64_t __attribute__((vector_size(32)));
    Wide lo[2];
    Wide hi[2];
    lo[0] = lo[1] = Wide{extent.minX, extent.minY, extent.minX, extent.minY};
    hi[0] = hi[1] = Wide{extent.maxX, extent.maxY, extent.maxX, extent.maxY};
    WideBits infinite[2] = {{}, {}};
    const auto add = [&](const Data::GeometryPoint* pair, int set) {
        Wide p;
        std::memcpy(&p, pair, sizeof(p));
        lo[set] = p < lo[set] ? p : lo[set];
        hi[set] = hi[set] < p ? p : hi[set];
        infinite[set] |= (WideBits)(p - p);
    };
    const Data::GeometryPoint* data = points.data();
    std::size_t j = 0;
    for (; j + 4 <= points.size(); j += 4) {
        add(data + j, 0);
        add(data + j + 2, 1);
    }
    if (j + 2 <= points.size()) {
        add(data + j, 0);
        j += 2;
    }
    const Wide low = lo[1] < lo[0] ? lo[1] : lo[0];
    const Wide high = hi[0] < hi[1] ? hi[1] : hi[0];
    const WideBits any = infinite[0] | infinite[1];
    extent.minX = std::min(low[0], low[2]);
    extent.minY = std::min(low[1], low[3]);
    extent.maxX = std::max(high[0], high[2]);
    extent.maxY = std::max(high[1], high[3]);
    bool finite = (any[0] | any[1] | any[2] | any[3]) == 0;
    if (j < points.size()) {
        finite &= addPoints(points.subspan(j), extent);
    }
    return finite;
}

// Whether the entries, as (begin, end) lanes of 32 bits at `a` (two an
// entry, `count` lanes in all, at least two), are moves and lines whose
// ranges lie in the `points` and cover them, all indices below 2^31: what
// coversWithStraightEntries answers without finding a curve. A false answer
// says nothing. Lane t and the one before it differ by end - begin at an
// end (t odd: at most 2 taken unsigned, so no curve and no reversed range)
// and by begin - the end before at a begin (t even: at most 0); an end
// lies at or below `points`, one at it. Lanes of the width of `Lanes` a
// step; signed comparisons hold while no lane has its top bit set.
template <typename Lanes, typename UnsignedLanes>
[[gnu::always_inline]] inline bool isStraightCoverIn(const unsigned char* a, std::size_t count,
                                                     std::uint32_t points) noexcept {
    constexpr std::size_t lane = sizeof(std::uint32_t);
    const auto at = [a](std::size_t t) {
        std::uint32_t value;
        std::memcpy(&value, a + t * lane, lane);
        return value;
    };
    constexpr std::size_t width = sizeof(Lanes) / sizeof(std::int32_t);
    constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t highest = std::numeric_limits<std::int32_t>::max();
    const auto last = static_cast<std::int32_t>(points);
    // Steps start at odd lanes: even positions in a step are ends.
    Lanes endBias;
    Lanes differenceLimit;
    Lanes pointLimit;
    Lanes lastPoint;
    for (std::size_t j = 0; j < width; ++j) {
        const bool end = j % 2 == 0;
        endBias[j] = end ? lowest : 0;
        differenceLimit[j] = end ? lowest + 2 : 0;
        pointLimit[j] = end ? last : highest;
        lastPoint[j] = end ? last : -1;
    }
    Lanes failed{};
    Lanes reached{};
    Lanes top{};
    std::size_t t = 1;
    for (; t + width <= count; t += width) {
        Lanes current;
        Lanes before;
        std::memcpy(&current, a + t * lane, sizeof(current));
        std::memcpy(&before, a + (t - 1) * lane, sizeof(before));
        const Lanes difference = (Lanes)((UnsignedLanes)current - (UnsignedLanes)before) ^ endBias;
        failed |= (Lanes)(difference > differenceLimit) | (Lanes)(current > pointLimit);
        reached |= (Lanes)(current == lastPoint);
        top |= current;
    }
    std::uint32_t fail = 0;
    std::uint32_t hit = 0;
    std::uint32_t high = 0;
    for (std::size_t j = 0; j < width; ++j) {
        fail |= static_cast<std::uint32_t>(failed[j]);
        hit |= static_cast<std::uint32_t>(reached[j]);
        high |= static_cast<std::uint32_t>(top[j]);
    }
    for (; t < count; ++t) {
        const std::uint32_t value = at(t);
        const std::uint32_t before = at(t - 1);
        high |= value;
        if (t % 2 == 1) {
            fail |= static_cast<std::uint32_t>(value - before > 2u) | static_cast<std::uint32_t>(value > points);
            hit |= static_cast<std::uint32_t>(value == points);
        } else {
            fail |= static_cast<std::uint32_t>(value > before);
        }
    }
    return at(0) == 0 && fail == 0 && hit != 0 && (high >> 31) == 0;
}

bool isStraightCoverNarrow(const unsigned char* a, std::size_t count, std::uint32_t points) noexcept {
    using Lanes = std::int32_t __attribute__((vector_size(16)));
    return isStraightCoverIn<Lanes, Indices>(a, count, points);
}

__attribute__((target("avx2"))) bool isStraightCoverWide(const unsigned char* a, std::size_t count,
                                                         std::uint32_t points) noexcept {
    using Lanes = std::int32_t __attribute__((vector_size(32)));
    using UnsignedLanes = std::uint32_t __attribute__((vector_size(32)));
    return isStraightCoverIn<Lanes, UnsignedLanes>(a, count, points);
}

// The subpath's entries are moves and lines that cover its points (checked
// as isStraightCoverIn checks them); a false answer says nothing.
[[nodiscard]] bool isStraightCover(const Data::GeometrySubpath& subpath, bool wide) noexcept {
    static_assert(sizeof(Data::GeometrySegment) == 2 * sizeof(std::uint32_t));
    const std::size_t count = subpath.segmentCount();
    const std::size_t size = subpath.vertices.size();
    if (count == 0 || size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        return false;
    }
    const auto* a = reinterpret_cast<const unsigned char*>(subpath.segments.data());
    const auto points = static_cast<std::uint32_t>(size);
    return wide ? isStraightCoverWide(a, 2 * count, points) : isStraightCoverNarrow(a, 2 * count, points);
}

// What the entries of every subpath show: whether one is a curve, and
// whether each subpath's are moves and lines that cover its points.
struct EntryShape {
    bool curve = false;
    bool covered = true;
    bool wide = false; // the processor runs AVX2

    void add(const Data::GeometrySubpath& subpath) noexcept {
        if (!isStraightCover(subpath, wide)) {
            covered &= coversWithStraightEntries(subpath, curve);
        }
    }
};

// The bounds of a path whose entries have the shape given, as
// bezierPathAABB finds them, faster where it can be shown to agree. A
// line's ends evaluated at 0 and 1 equal its two points but for the sign of
// a zero, and the extremes of values taken in any order are the same
// numbers; a non-zero extreme then has one bit pattern. So when every
// subpath's entries are moves and lines whose ranges lie in the points and
// together cover all of them, and every point is finite, the box is the
// extremes of all points, found in one pass over them. A zero extreme, or
// any other path of moves and lines, takes the ordered pass; a path with a
// curve the general one.
std::optional<BezierEditorItem::Box> boundsOf(const Data::GeometryPath& path, EntryShape shape) {
    const auto inOrder = [&path] {
        std::optional<std::optional<BezierEditorItem::Box>> straight = straightBoundsInOrder(path);
        return straight ? *straight : Utility::bezierPathAABB(path);
    };
    if (shape.curve) {
        return Utility::bezierPathAABB(path);
    }
    if (!shape.covered) {
        return inOrder();
    }
    Extent extent;
    bool finite = true;
    for (const Data::GeometrySubpath& subpath : path.subpaths) {
        finite &= shape.wide ? addPointsWide(subpath.vertices, extent) : addPoints(subpath.vertices, extent);
    }
    if (!finite || extent.touchesZero()) {
        return inOrder();
    }
    return extent.box();
}

// Makes the list `size` long, keeping its storage unless that holds more
// than twice what is needed (the list goes on into a document layer).
template <typename T>
void fitList(std::vector<T>& list, std::size_t size) {
    if (list.capacity() / 2 > size) {
        std::vector<T>().swap(list);
    }
    list.resize(size);
}

// Copies a list of plain values as one block into a fitted list (a
// vector's own copy goes element by element for values with member
// initialisers).
template <typename T>
void copyList(std::vector<T>& to, const std::vector<T>& from) {
    static_assert(std::is_trivially_copyable_v<T>);
    fitList(to, from.size());
    if (!from.empty()) {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(T));
    }
}

// (p - lo) / d for each point, two lanes a step.
void mapToUnitNarrow(const Data::GeometryPoint* from, Data::GeometryPoint* to, std::size_t count,
                     const Data::GeometryPoint& lo, const Data::GeometryPoint& d) noexcept {
    static_assert(sizeof(Doubles) == sizeof(Data::GeometryPoint));
    const Doubles low{lo[0], lo[1]};
    const Doubles divisor{d[0], d[1]};
    for (std::size_t j = 0; j < count; ++j) {
        Doubles p;
        std::memcpy(&p, from + j, sizeof(p));
        p = (p - low) / divisor;
        std::memcpy(static_cast<void*>(to + j), &p, sizeof(p));
    }
}

// The same, two points (four lanes) a step: the divider takes four lanes
// in about the time it takes two.
__attribute__((target("avx2"))) void mapToUnitWide(const Data::GeometryPoint* from, Data::GeometryPoint* to,
                                                   std::size_t count, const Data::GeometryPoint& lo,
                                                   const Data::GeometryPoint& d) noexcept {
    using Wide = double __attribute__((vector_size(32)));
    static_assert(sizeof(Wide) == 2 * sizeof(Data::GeometryPoint));
    const Wide low{lo[0], lo[1], lo[0], lo[1]};
    const Wide divisor{d[0], d[1], d[0], d[1]};
    std::size_t j = 0;
    for (; j + 2 <= count; j += 2) {
        Wide p;
        std::memcpy(&p, from + j, sizeof(p));
        p = (p - low) / divisor;
        std::memcpy(static_cast<void*>(to + j), &p, sizeof(p));
    }
    if (j < count) {
        const Doubles narrowLow{lo[0], lo[1]};
        const Doubles narrowDivisor{d[0], d[1]};
        Doubles p;
        std::memcpy(&p, from + j, sizeof(p));
        p = (p - narrowLow) / narrowDivisor;
        std::memcpy(static_cast<void*>(to + j), &p, sizeof(p));
    }
}

// The vertices among the attribute bytes and the selected ones among them.
// Sixteen bytes a step, counted in byte lanes that are emptied into the
// totals before they can overflow; a vertex adds its selected bit to the
// second count.
std::pair<std::uint64_t, std::uint64_t> countVertices(const Data::GeometryVertexAttribute* attributes,
                                                      std::size_t size) noexcept {
    using Bytes = std::uint8_t __attribute__((vector_size(16)));
    static_assert(sizeof(Data::GeometryVertexAttribute) == 1);
    constexpr std::size_t lanes = sizeof(Bytes);
    constexpr std::size_t stepsPerEmptying = 255;
    std::uint64_t vertices = 0;
    std::uint64_t selected = 0;
    std::size_t i = 0;
    while (i + lanes <= size) {
        Bytes vertexLanes{};
        Bytes selectedLanes{};
        for (std::size_t step = 0; step < stepsPerEmptying && i + lanes <= size; ++step, i += lanes) {
            Bytes flags;
            std::memcpy(&flags, attributes + i, sizeof(flags));
            const Bytes vertex = (flags >> 2) & 1;
            vertexLanes += vertex;
            selectedLanes += vertex & (flags >> 1);
        }
        for (std::size_t lane = 0; lane < lanes; ++lane) {
            vertices += vertexLanes[lane];
            selected += selectedLanes[lane];
        }
    }
    for (; i < size; ++i) {
        const unsigned flags = attributes[i].flags;
        const unsigned vertex = (flags >> 2) & 1u;
        vertices += vertex;
        selected += vertex & (flags >> 1);
    }
    return {vertices, selected};
}

} // namespace

std::optional<BezierEditorItem::Box> BezierEditorItem::bounds() {
    std::scoped_lock lock(mutex);
    if (!boundsCache) {
        boundsCache = Detail::curveBounds(path, Foundation::GPU::Software::Kernels::hasAVX2());
    }
    return boundsCache;
}

std::optional<BezierEditorItem::Box> BezierEditorItem::hullBox() {
    std::scoped_lock lock(mutex);
    if (hullCache) {
        return hullCache;
    }
    std::optional<Box> box;
    for (const Data::GeometrySubpath& subpath : path.subpaths) {
        const std::size_t count = subpath.segmentCount();
        for (std::size_t k = 0; k < count; ++k) {
            const Data::GeometrySegment& segment = subpath.segments[k];
            const std::size_t end = std::min<std::size_t>(segment.end, subpath.vertices.size());
            for (std::size_t i = segment.begin; i < end; ++i) {
                const Data::GeometryPoint& p = subpath.vertices[i];
                if (!box) {
                    box = Box{p, p};
                    continue;
                }
                box->min = Data::GeometryPoint{std::min(box->min[0], p[0]), std::min(box->min[1], p[1])};
                box->max = Data::GeometryPoint{std::max(box->max[0], p[0]), std::max(box->max[1], p[1])};
            }
        }
    }
    hullCache = box;
    return box;
}

std::pair<std::uint64_t, std::uint64_t> BezierEditorItem::selectionCounts() {
    std::scoped_lock lock(mutex);
    if (countsCache) {
        return *countsCache;
    }
    std::pair<std::uint64_t, std::uint64_t> counts{0, 0};
    for (const Data::GeometrySubpath& subpath : path.subpaths) {
        std::size_t size = subpath.attributes.size();
        if (subpath.closed() && size > 0 && Detail::hasRepeatedEnd(subpath, 0x1p-16)) {
            --size;
        }
        const auto [vertices, selected] = countVertices(subpath.attributes.data(), size);
        counts.first += selected;
        counts.second += vertices - selected;
    }
    countsCache = counts;
    return counts;
}

BezierEditorUnitFrame BezierEditorItem::writeUnitPathInto(Data::GeometryPath& unit) {
    std::scoped_lock lock(mutex);
    unit.key = path.key;
    fitList(unit.subpaths, path.subpaths.size());
    // The entries are checked for the bounds right after they are copied,
    // while they are still in the cache.
    const bool wide = Foundation::GPU::Software::Kernels::hasAVX2();
    EntryShape shape;
    shape.wide = wide;
    for (std::size_t i = 0; i < path.subpaths.size(); ++i) {
        const Data::GeometrySubpath& from = path.subpaths[i];
        Data::GeometrySubpath& to = unit.subpaths[i];
        copyList(to.attributes, from.attributes);
        copyList(to.segments, from.segments);
        copyList(to.commands, from.commands);
        if (!boundsCache) {
            shape.add(from);
        }
    }
    if (!boundsCache && !path.subpaths.empty()) {
        boundsCache = boundsOf(path, shape);
    }
    BezierEditorUnitFrame frame;
    if (boundsCache) {
        const Box& box = *boundsCache;
        frame.lo = Data::GeometryPoint{std::min(box.min[0], box.max[0]), std::min(box.min[1], box.max[1])};
        frame.w = std::abs(box.max[0] - box.min[0]);
        frame.h = std::abs(box.max[1] - box.min[1]);
    }
    // Dividing by 1 leaves the moved value as it is, so one division
    // serves a zero extent too.
    const Data::GeometryPoint divisor{frame.w != 0.0 ? frame.w : 1.0, frame.h != 0.0 ? frame.h : 1.0};
    for (std::size_t i = 0; i < path.subpaths.size(); ++i) {
        const std::vector<Data::GeometryPoint>& from = path.subpaths[i].vertices;
        std::vector<Data::GeometryPoint>& to = unit.subpaths[i].vertices;
        fitList(to, from.size());
        Detail::mapPointsToUnit(from, to, frame.lo, divisor, wide);
    }
    return frame;
}

namespace Detail {

std::optional<BezierEditorItem::Box> curveBounds(const Data::GeometryPath& path, bool wide) {
    if (path.subpaths.empty()) {
        return std::nullopt;
    }
    EntryShape shape;
    shape.wide = wide;
    for (const Data::GeometrySubpath& subpath : path.subpaths) {
        shape.add(subpath);
    }
    return boundsOf(path, shape);
}

bool hasRepeatedEnd(const Data::GeometrySubpath& subpath, double tolerance) noexcept {
    if (!subpath.closed() || subpath.vertices.empty()) {
        return false;
    }
    const Data::GeometryPoint& a = subpath.vertices.front();
    const Data::GeometryPoint& b = subpath.vertices.back();
    const double dx = a[0] - b[0];
    const double dy = a[1] - b[1];
    const double d = dx * dx + dy * dy;
    return d < tolerance + d * 0x1p-50;
}

// Four entries a step: a lane holds (begin, end), end − begin − 3 is 0 or
// 1 for a curve, and the begin lanes are masked out.
bool hasCurveEntry(const Data::GeometrySubpath& subpath) noexcept {
    static_assert(sizeof(Data::GeometrySegment) == 2 * sizeof(std::uint32_t));
    const Data::GeometrySegment* segments = subpath.segments.data();
    const std::size_t count = subpath.segments.size();
    Indices found{};
    std::size_t k = 0;
    for (; k + 4 <= count; k += 4) {
        Indices low;
        Indices high;
        std::memcpy(&low, segments + k, sizeof(low));
        std::memcpy(&high, segments + k + 2, sizeof(high));
        const Indices begins = __builtin_shuffle(low, high, Indices{0, 2, 4, 6});
        const Indices ends = __builtin_shuffle(low, high, Indices{1, 3, 5, 7});
        found |= (Indices)(ends - begins - 3u <= 1u);
    }
    bool curve = (found[0] | found[1] | found[2] | found[3]) != 0;
    for (; k < count; ++k) {
        curve |= static_cast<std::uint32_t>(segments[k].end - segments[k].begin - 3u) <= 1u;
    }
    return curve;
}

void mapPointsToUnit(std::span<const Data::GeometryPoint> from, std::span<Data::GeometryPoint> to,
                     const Data::GeometryPoint& lo, const Data::GeometryPoint& d, bool wide) noexcept {
    const std::size_t count = std::min(from.size(), to.size());
    if (wide) {
        mapToUnitWide(from.data(), to.data(), count, lo, d);
    } else {
        mapToUnitNarrow(from.data(), to.data(), count, lo, d);
    }
}

} // namespace Detail

} // namespace TarvoCore::Graphics::Interaction::Support
