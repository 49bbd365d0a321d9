// Path elements of glyph outlines and the appender that turns them into
// subpaths.
//
//   namespace Text = TarvoCore::Foundation::Text;
//   std::vector<Path::Subpath> subpaths;
//   Text::appendPathElement(subpaths, {Text::PathElement::Kind::move, {{{0, 0}}}});
//   Text::appendPathElement(subpaths, {Text::PathElement::Kind::line, {{{10, 0}}}});
//   Text::appendPathElement(subpaths, {Text::PathElement::Kind::close, {}});
//
// A move starts a new empty subpath at its point; a line, a quadratic curve
// (2 points: control, end) or a cubic curve (3 points) is added to the last
// subpath with lineTo or curveTo; a close closes the last subpath. Elements
// before the first move are passed over. The same appender writes into a
// document geometry path, whose new end vertices are visible vertices and
// end points and whose control points carry no flags. Never throws for any
// element sequence (memory exhaustion aside).
#pragma once

#include "TarvoCore/math/Subpath.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace TarvoCore::Data {
struct GeometryPath;
}

namespace TarvoCore::Foundation::Text {

struct PathElement {
    enum class Kind : std::uint8_t { move, line, quad, cubic, close };

    Kind kind = Kind::close;
    // move, line: points[0]; quad: control, end; cubic: two controls, end.
    std::array<Path::Point, 3> points{};

    [[nodiscard]] friend bool operator==(PathElement const&, PathElement const&) = default;
};

void appendPathElement(std::vector<Path::Subpath>& subpaths, PathElement const& element);
void appendPathElement(Data::GeometryPath& path, PathElement const& element);

} // namespace TarvoCore::Foundation::Text
