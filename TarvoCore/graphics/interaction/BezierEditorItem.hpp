#pragma once
// One editable path of the Bézier editor: a path layer's geometry in canvas
// space with its point flags, its change state and three caches, and the
// guards through which modes change it.
//
//   BezierEditorItem item;                                   // clean, no subpaths
//   {
//       auto guard = item.editVertexAt({0, Data::GeometryVertexIndex{2}}, BezierEditorScope::Geometry);
//       if (guard) { *guard.value = moved; }
//   }                                                        // state becomes Modified
//
// A guard records what changed when it ends: geometry (scope bit 1) drops
// the hull and bounds caches and turns a clean item into a modified one;
// selection (bit 2) drops the selection counts. An emptied item stays
// emptied. The item's mutex guards the path and the caches while a guard
// ends, while the caches are filled and while the item is copied or moved
// (the source's mutex).
//
// Failure contract: nothing fails except for exhausted memory; locators out
// of range give empty guards.

#include "TarvoCore/geometry/GeometryIndex.hpp"
#include "TarvoCore/geometry/GeometryPath.hpp"
#include "TarvoCore/geometry/GeometryVertexLocator.hpp"
#include "TarvoCore/math/AlignedBox.hpp"

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <utility>

namespace TarvoCore::Graphics::Interaction::Support {

enum class BezierEditorScope : std::uint32_t {
    None = 0,
    Geometry = 1,
    Selection = 2,
    All = 3,
};

[[nodiscard]] constexpr bool hasScope(BezierEditorScope scope, BezierEditorScope bit) noexcept {
    return (static_cast<std::uint32_t>(scope) & static_cast<std::uint32_t>(bit)) != 0;
}

// A pointer to what is being edited and the function that records the
// change in the owning item; the destructor runs it once when both are set.
template <typename T>
struct BezierEditorGuard {
    T* value = nullptr;
    std::function<void()> release{};

    BezierEditorGuard() noexcept = default;
    BezierEditorGuard(T* edited, std::function<void()> releaser) noexcept
        : value(edited), release(std::move(releaser)) {}
    BezierEditorGuard(BezierEditorGuard&& other) noexcept
        : value(std::exchange(other.value, nullptr)), release(std::move(other.release)) {}
    BezierEditorGuard& operator=(BezierEditorGuard&& other) noexcept {
        if (this != &other) {
            finish();
            value = std::exchange(other.value, nullptr);
            release = std::move(other.release);
        }
        return *this;
    }
    BezierEditorGuard(const BezierEditorGuard&) = delete;
    BezierEditorGuard& operator=(const BezierEditorGuard&) = delete;
    ~BezierEditorGuard() { finish(); }

    [[nodiscard]] explicit operator bool() const noexcept { return value != nullptr; }
    [[nodiscard]] T& operator*() const noexcept { return *value; }
    [[nodiscard]] T* operator->() const noexcept { return value; }

private:
    void finish() noexcept {
        if (value != nullptr && release) {
            release();
        }
        value = nullptr;
    }
};

namespace Detail {

// Whether the subpath is closed and its last point repeats the first: their
// squared distance d lies below tolerance + d·2^-50.
[[nodiscard]] bool hasRepeatedEnd(const Data::GeometrySubpath& subpath, double tolerance) noexcept;

// Whether some segment entry spans three or four points: a curve, whose
// controls GeometrySubpath::showControls may change (it passes over every
// other entry).
[[nodiscard]] bool hasCurveEntry(const Data::GeometrySubpath& subpath) noexcept;

// Maps the points into `to` (of the same size) by (p - lo) / d, coordinate
// by coordinate: four lanes a step when `wide` is set (the processor must
// then run AVX2), two otherwise. Both give the same bits.
void mapPointsToUnit(std::span<const Data::GeometryPoint> from, std::span<Data::GeometryPoint> to,
                     const Data::GeometryPoint& lo, const Data::GeometryPoint& d, bool wide) noexcept;

} // namespace Detail

// The frame a path is written into its layer in: the lower corner of the
// curves' bounds and their extents, a zero extent left 0 (1 and 1 with the
// corner at the origin for a path without subpaths).
struct BezierEditorUnitFrame {
    Data::GeometryPoint lo{0.0, 0.0};
    double w = 1.0;
    double h = 1.0;
};

class BezierEditorItem {
public:
    using Box = Foundation::Geometry::AlignedBox<Foundation::Math::Vector::vec<double, 2>>;

    enum State : std::uint32_t {
        Clean = 0,    // matches the document
        Modified = 1, // must be written
        Emptied = 2,  // its layer must be deleted
    };

    BezierEditorItem() = default;
    BezierEditorItem(const BezierEditorItem& other);
    BezierEditorItem(BezierEditorItem&& other) noexcept;
    BezierEditorItem& operator=(const BezierEditorItem& other);
    BezierEditorItem& operator=(BezierEditorItem&& other) noexcept;
    ~BezierEditorItem() = default;

    [[nodiscard]] BezierEditorGuard<Data::GeometryPath> editPath(BezierEditorScope scope);
    [[nodiscard]] BezierEditorGuard<Data::GeometrySubpath> editSubpathAt(Data::GeometrySubpathLocator locator,
                                                                         BezierEditorScope scope);
    [[nodiscard]] BezierEditorGuard<Data::GeometryPoint> editVertexAt(Data::GeometryVertexLocator locator,
                                                                      BezierEditorScope scope);
    // Empty unless the point is in range and an endpoint.
    [[nodiscard]] BezierEditorGuard<Data::GeometryPoint> editEndpointAt(Data::GeometryVertexLocator locator,
                                                                        BezierEditorScope scope);

    // Records a change of the given scope, as a guard's end does.
    void recordChange(BezierEditorScope scope);

    // The tight bounds of the curves, computed and cached on first use;
    // empty for a path without subpaths.
    [[nodiscard]] std::optional<Box> bounds();
    // The bounds of every point a segment entry covers, controls included,
    // cached on first use; empty when no entry covers a point.
    [[nodiscard]] std::optional<Box> hullBox();
    // The selected and the unselected on-curve vertices, cached until the
    // next selection edit; the repeated last point of a closed subpath
    // whose ends coincide counts once.
    [[nodiscard]] std::pair<std::uint64_t, std::uint64_t> selectionCounts();

    // Copies the path (its key too) into `unit`, another path, in the frame
    // of the bounds, which are cached as `bounds` caches them: every point
    // moved by -lo and each axis of non-zero extent divided by it, a zero
    // extent only moving its axis. Lists of `unit` that hold at most twice
    // what they must are reused, so a path the document hands back after a
    // write is written again without allocating. Answers the frame.
    [[nodiscard]] BezierEditorUnitFrame writeUnitPathInto(Data::GeometryPath& unit);

    std::uint32_t state = Clean;
    Data::GeometryPath path{};
    mutable std::mutex mutex{};
    std::optional<Box> hullCache{};
    std::optional<Box> boundsCache{};
    std::optional<std::pair<std::uint64_t, std::uint64_t>> countsCache{};

private:
    template <typename T>
    [[nodiscard]] BezierEditorGuard<T> guard(T* value, BezierEditorScope scope);
};

namespace Detail {

// The tight bounds of the curves as BezierEditorItem::bounds finds them,
// empty for a path without subpaths: the passes over the entries and the
// points go four lanes a step when `wide` is set (the processor must then
// run AVX2), two otherwise. Both give the same bits.
[[nodiscard]] std::optional<BezierEditorItem::Box> curveBounds(const Data::GeometryPath& path, bool wide);

} // namespace Detail

} // namespace TarvoCore::Graphics::Interaction::Support
