// One subpath of a document geometry path: vertex flags and positions, one
// vertex range and one command letter per segment.
//
//   Data::GeometrySubpath s;
//   s.vertices = {{0, 0}, {10, 0}};
//   s.attributes.assign(2, Data::GeometryVertexAttribute{...});
//   s.segments = {{0, 1}, {0, 2}};
//   s.commands = {'M', 'L'};
//   Path::SubpathView v = s.view();      // read in place by the path engine
//
// A segment's control points are vertices [begin, end): one for a move-to,
// two for a line, three for a quadratic, four for a cubic, none for a close;
// a drawing segment starts at the previous segment's last point. Letters:
// "M", "L", "Q", "T", "U", "C", "S", "R", "Z"; the subpath is closed when its
// last command is "Z".
//
// Documents come from files, so nothing here trusts the ranges: every reader
// checks a segment with validSegment() and skips (and counts) the bad ones.
#pragma once

#include "TarvoCore/geometry/GeometryVertexAttribute.hpp"
#include "TarvoCore/math/Subpath.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <cstdint>
#include <vector>

namespace TarvoCore::Data {

// The vertex range [begin, end) of one segment (32-bit unsigned indices).
using GeometrySegment = Foundation::Path::PointRange;

struct GeometrySubpath {
    std::vector<GeometryVertexAttribute> attributes;
    std::vector<Foundation::Math::Vector::vec<double, 2>> vertices;
    std::vector<GeometrySegment> segments;
    std::vector<char> commands;

    // Segments that have both a range and a letter.
    [[nodiscard]] std::size_t segmentCount() const noexcept {
        return segments.size() < commands.size() ? segments.size() : commands.size();
    }
    // True when the segment exists and its range lies inside the vertices.
    [[nodiscard]] bool validSegment(std::size_t index) const noexcept {
        return view().validCommand(index);
    }
    // Segments whose range lies outside the vertices, plus segments without a
    // letter or letters without a segment.
    [[nodiscard]] std::uint64_t invalidSegmentCount() const noexcept;
    [[nodiscard]] bool closed() const noexcept { return !commands.empty() && commands.back() == 'Z'; }

    // A view of the vertices, ranges and letters in place (for the path engine).
    [[nodiscard]] Foundation::Path::SubpathView view() const noexcept {
        return Foundation::Path::SubpathView{vertices, segments, commands};
    }

    [[nodiscard]] friend bool operator==(GeometrySubpath const&, GeometrySubpath const&) = default;
};

} // namespace TarvoCore::Data
