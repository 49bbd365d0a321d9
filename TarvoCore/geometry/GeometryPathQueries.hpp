// Read-only questions about document geometry paths: the exact bounding box,
// a transformed copy of a subpath, vertex searches, ray crossings (the
// even-odd inside test) and whether the outline touches a box.
//
//   namespace Utility = TarvoCore::Graphics::Utility;
//   std::optional<Geometry::AlignedBox<double2>> box = Utility::bezierPathAABB(path);
//   auto hits = Utility::bezierVertexSearchAll(path, [](auto const& a, double2 const&) { return a.isSelected(); });
//   bool inside = (Σ Utility::Detail::bezierSubpathCrossings(s, p) over subpaths) % 2 == 1;
//   bool touches = Utility::isBezierOutlineTouchingBox(path, modelMatrix, marquee, filled);
//
// Segments whose range lies outside their subpath's vertices (documents come
// from files) are skipped by every query, and the bounding box also skips
// segments with a non-finite coordinate; GeometryPath::invalidSegmentCount()
// counts the former. All functions are pure and throw only for allocation
// failure.
#pragma once

#include "TarvoCore/geometry/GeometryPath.hpp"
#include "TarvoCore/geometry/GeometryVertexLocator.hpp"
#include "TarvoCore/math/AlignedBox.hpp"
#include "TarvoCore/math/Matrix.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace TarvoCore::Graphics::Utility {

using GeometryBox = Foundation::Geometry::AlignedBox<Foundation::Math::Vector::vec<double, 2>>;
using VertexPredicate =
    std::function<bool(Data::GeometryVertexAttribute const&, Foundation::Math::Vector::vec<double, 2> const&)>;

// The union of the tight boxes of all segments of 1 to 4 points; nothing when
// no segment contributes.
[[nodiscard]] std::optional<GeometryBox> bezierPathAABB(Data::GeometryPath const& path);

// A copy with every vertex mapped by (x, y, 0, 1)·M (no division by w);
// attributes, segments and commands unchanged.
[[nodiscard]] Data::GeometrySubpath bezierSubpathTransform(Data::GeometrySubpath const& subpath,
                                                          Foundation::Math::Matrix::matrix<double, 4, 4> const& m);

// Every vertex (that has an attribute) the predicate accepts, in path order;
// an empty predicate gives nothing and is never called.
[[nodiscard]] std::vector<Data::GeometryVertexLocator> bezierVertexSearchAll(Data::GeometryPath const& path,
                                                                            VertexPredicate const& predicate);

namespace Detail {

// Crossings of the ray from the point towards +x with the subpath's segments
// and with the line from its first to its last vertex.
[[nodiscard]] std::uint64_t bezierSubpathCrossings(Data::GeometrySubpath const& subpath,
                                                   Foundation::Math::Vector::vec<double, 2> const& point);

} // namespace Detail

// Whether any segment of the transformed path, or a closing line (of closed
// subpaths, or of every subpath with closeOpenSubpaths), touches the box.
[[nodiscard]] bool isBezierOutlineTouchingBox(Data::GeometryPath const& path,
                                              Foundation::Math::Matrix::matrix<double, 4, 4> const& m,
                                              GeometryBox const& box, bool closeOpenSubpaths);

} // namespace TarvoCore::Graphics::Utility
