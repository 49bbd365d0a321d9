// Subpaths: runs of points with one command letter per drawing step, the
// non-owning views the path operations read them through, and the affine map
// that moves them.
//
//   namespace Path = TarvoCore::Foundation::Path;
//   Path::Subpath s;
//   s.moveTo({0, 0});
//   s.lineTo({10, 0});
//   Path::Point const controls[] = {{10, 5}, {5, 10}, {0, 10}};
//   s.curveTo(controls, 0);             // "C": start is the previous last point
//   s.close();                          // "Z" with the empty range {n, n}
//   Path::SubpathView v = Path::viewOf(s);
//   std::uint32_t next = Path::nextSegment(v, 1); // 2
//
// Letters: "M" move, "L" line, "Q" quadratic, "C" cubic, "Z" close, and the
// joint letters "S" (mirrored cubic), "T" (mirrored quadratic), "R" (smooth
// cubic), "U" (smooth quadratic). The geometry of a command is given by the
// points of its range alone: 2 points a line, 3 a quadratic, 4 a cubic, 5 or
// more a line from the first to the last point.
//
// Invariants kept by the building operations: `segments` and `commands` have
// the same length and every range lies inside `points`. Views over other
// storage (document geometry) may break them; the path operations check the
// ranges they read and skip commands whose range does not fit.
#pragma once

#include "TarvoCore/math/Vector.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace TarvoCore::Foundation::Path {

using Point = Math::Vector::vec<double, 2>;

// The run of points [begin, end) that one command uses.
struct PointRange {
    std::uint32_t begin = 0;
    std::uint32_t end = 0;

    [[nodiscard]] constexpr std::uint32_t size() const noexcept { return end >= begin ? end - begin : 0; }
    [[nodiscard]] friend constexpr bool operator==(PointRange, PointRange) noexcept = default;
};

// "No such command" answer of nextSegment.
inline constexpr std::uint32_t noSegment = 0xFFFFFFFFu;

// One subpath; owns its data and copies member by member.
struct Subpath {
    std::vector<Point> points;
    std::vector<PointRange> segments;
    std::string commands;

    // Appends the point, the range {n − 1, n} and "M".
    void moveTo(Point const& point);
    // Appends a line to the point; a subpath without points first moves to (0, 0).
    void lineTo(Point const& point);
    // Appends the given control and end points (the start is the previous last
    // point) with the letter; letter 0 chooses "L" for 1 point, "Q" for 2 and
    // "C" for any other count. A subpath without points first moves to (0, 0).
    void curveTo(std::span<Point const> points, char letter);
    // Appends the empty range {n, n} and "Z".
    void close();

    [[nodiscard]] friend bool operator==(Subpath const&, Subpath const&) = default;
};

// A read-only view of one subpath's three arrays; trivially copyable.
struct SubpathView {
    std::span<Point const> points;
    std::span<PointRange const> segments;
    std::span<char const> commands;

    // Number of commands that have both a range and a letter.
    [[nodiscard]] std::size_t commandCount() const noexcept {
        return segments.size() < commands.size() ? segments.size() : commands.size();
    }
    // True when the command exists and its range lies inside the points.
    [[nodiscard]] bool validCommand(std::size_t index) const noexcept {
        if (index >= commandCount()) {
            return false;
        }
        PointRange const r = segments[index];
        return r.begin <= r.end && r.end <= points.size();
    }
};

[[nodiscard]] SubpathView viewOf(Subpath const& subpath) noexcept;

// (x, y) ↦ (a·x + c·y + tx, b·x + d·y + ty).
struct Affine {
    double a = 1.0;
    double b = 0.0;
    double c = 0.0;
    double d = 1.0;
    double tx = 0.0;
    double ty = 0.0;

    [[nodiscard]] Point apply(Point const& p) const noexcept {
        return Point{a * p[0] + c * p[1] + tx, b * p[0] + d * p[1] + ty};
    }
};

// A copy of the subpaths with every point mapped; ranges and letters unchanged.
[[nodiscard]] std::vector<Subpath> transformed(std::vector<Subpath> const& subpaths, Affine const& affine);

// The next drawing command (a range of at least 2 points) after `command`:
// first the later commands up to a "Z"; on a closed view (last letter "Z")
// then from command 0, skipping "Z", unless that is `command` itself;
// otherwise noSegment.
[[nodiscard]] std::uint32_t nextSegment(SubpathView const& view, std::uint32_t command) noexcept;

} // namespace TarvoCore::Foundation::Path
