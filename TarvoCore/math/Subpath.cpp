/*
 * Builds subpaths as parallel lists, with one point range and one letter per command, and finds
 * the segment that follows a given one. A drawing command's range begins at the point before it,
 * so neighbouring ranges share a point; a move covers one point and a close none, which is how the
 * search tells them apart.
 */
#include "TarvoCore/math/Subpath.hpp"

namespace TarvoCore::Foundation::Path {

namespace {

// Point counts are kept below 2^32 by the 32-bit ranges; a subpath that would
// outgrow them is a programming error of its builder.
std::uint32_t count32(std::size_t n) noexcept {
    return static_cast<std::uint32_t>(n);
}

} // namespace

void Subpath::moveTo(Point const& point) {
    points.push_back(point);
    std::uint32_t const n = count32(points.size());
    segments.push_back(PointRange{n - 1, n});
    commands.push_back('M');
}

void Subpath::lineTo(Point const& point) {
    if (points.empty()) {
        moveTo(Point{0.0, 0.0});
    }
    // Steps back to the current point: a move to A, then lines to B and C, store the ranges [0,
    // 1), [0, 2) and [1, 3).
    std::uint32_t const start = count32(points.size()) - 1;
    points.push_back(point);
    segments.push_back(PointRange{start, count32(points.size())});
    commands.push_back('L');
}

// The given points must not lie in this subpath's own list, since the insertion may reallocate it.
void Subpath::curveTo(std::span<Point const> given, char letter) {
    if (points.empty()) {
        moveTo(Point{0.0, 0.0});
    }
    std::uint32_t const start = count32(points.size()) - 1;
    points.insert(points.end(), given.begin(), given.end());
    segments.push_back(PointRange{start, count32(points.size())});
    if (letter == 0) {
        letter = given.size() == 1 ? 'L' : given.size() == 2 ? 'Q' : 'C';
    }
    commands.push_back(letter);
}

void Subpath::close() {
    std::uint32_t const n = count32(points.size());
    segments.push_back(PointRange{n, n});
    commands.push_back('Z');
}

SubpathView viewOf(Subpath const& subpath) noexcept {
    return SubpathView{subpath.points, subpath.segments, subpath.commands};
}

std::vector<Subpath> transformed(std::vector<Subpath> const& subpaths, Affine const& affine) {
    std::vector<Subpath> result = subpaths;
    for (Subpath& s : result) {
        for (Point& p : s.points) {
            p = affine.apply(p);
        }
    }
    return result;
}

// Searches forward up to the next close, then wraps to the first drawing command if the view ends
// in 'Z'. For M L L Z, command 2 yields 1; for M L Z, command 1 meets only itself and yields
// noSegment.
std::uint32_t nextSegment(SubpathView const& view, std::uint32_t command) noexcept {
    std::size_t const count = view.commandCount();
    if (count == 0) {
        return noSegment;
    }
    auto drawing = [&](std::size_t i) { return view.segments[i].size() >= 2; };
    for (std::size_t i = std::size_t{command} + 1; i < count; ++i) {
        if (view.commands[i] == 'Z') {
            break;
        }
        if (drawing(i)) {
            return static_cast<std::uint32_t>(i);
        }
    }
    if (view.commands.back() == 'Z') {
        for (std::size_t i = 0; i < count; ++i) {
            if (view.commands[i] == 'Z') {
                continue;
            }
            if (drawing(i)) {
                return i == command ? noSegment : static_cast<std::uint32_t>(i);
            }
        }
    }
    return noSegment;
}

} // namespace TarvoCore::Foundation::Path
