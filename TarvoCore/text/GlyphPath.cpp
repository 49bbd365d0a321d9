/*
 * Grows subpaths one path element at a time, into either plain subpaths or a document geometry
 * path. Both overloads share one flow: a move opens a subpath at the back of the container, and
 * later elements change only that last one, so elements must arrive in drawing order. The geometry
 * version keeps vertices, attributes, segments and commands in step itself.
 */
#include "TarvoCore/text/GlyphPath.hpp"

#include "TarvoCore/geometry/GeometryPath.hpp"

namespace TarvoCore::Foundation::Text {

namespace {

std::size_t pointCount(PathElement::Kind kind) noexcept {
    switch (kind) {
    case PathElement::Kind::move:
    case PathElement::Kind::line: return 1;
    case PathElement::Kind::quad: return 2;
    case PathElement::Kind::cubic: return 3;
    case PathElement::Kind::close: return 0;
    }
    return 0;
}

} // namespace

void appendPathElement(std::vector<Path::Subpath>& subpaths, PathElement const& element) {
    if (element.kind == PathElement::Kind::move) {
        subpaths.emplace_back().moveTo(element.points[0]);
        return;
    }
    if (subpaths.empty()) {
        return;
    }
    Path::Subpath& last = subpaths.back();
    switch (element.kind) {
    case PathElement::Kind::line: last.lineTo(element.points[0]); break;
    case PathElement::Kind::quad: last.curveTo(std::span<Path::Point const>(element.points.data(), 2), 'Q'); break;
    case PathElement::Kind::cubic: last.curveTo(std::span<Path::Point const>(element.points.data(), 3), 'C'); break;
    case PathElement::Kind::close: last.close(); break;
    case PathElement::Kind::move: break;
    }
}

void appendPathElement(Data::GeometryPath& path, PathElement const& element) {
    using Attribute = Data::GeometryVertexAttribute;
    constexpr std::uint8_t endVertex = Attribute::visible | Attribute::vertex | Attribute::endpoint;
    auto const clearEndpoint = [](Attribute& a) { a.flags = static_cast<std::uint8_t>(a.flags & ~Attribute::endpoint); };
    if (element.kind == PathElement::Kind::move) {
        Data::GeometrySubpath s;
        s.vertices.push_back(element.points[0]);
        s.attributes.push_back(Attribute{endVertex});
        // Segments are half-open vertex ranges, so a move covers its one point as 0 to 1.
        s.segments.push_back(Data::GeometrySegment{0, 1});
        s.commands.push_back('M');
        path.subpaths.push_back(std::move(s));
        return;
    }
    if (path.subpaths.empty()) {
        return;
    }
    Data::GeometrySubpath& s = path.subpaths.back();
    auto const p = static_cast<std::uint32_t>(s.vertices.size());
    if (element.kind == PathElement::Kind::close) {
        // A close adds no vertex, hence the empty range at the current end.
        s.segments.push_back(Data::GeometrySegment{p, p});
        s.commands.push_back('Z');
        if (!s.attributes.empty()) {
            // A closed outline has no ends, so its first and last vertices lose the endpoint flag.
            clearEndpoint(s.attributes.front());
            clearEndpoint(s.attributes.back());
        }
        return;
    }
    if (p == 0 || s.closed()) {
        return; // a drawing element after a close needs a new move
    }
    std::size_t const n = pointCount(element.kind);
    // The range starts at the previous end point, which the segment shares: a quad after a lone
    // move has p = 1 and n = 2 and covers 0 to 3.
    s.segments.push_back(Data::GeometrySegment{p - 1, p + static_cast<std::uint32_t>(n)});
    s.commands.push_back(element.kind == PathElement::Kind::line ? 'L' : element.kind == PathElement::Kind::quad ? 'Q' : 'C');
    // The old end becomes an inner vertex. A single vertex is the subpath's start, which stays an
    // endpoint.
    if (s.attributes.size() >= 2) {
        clearEndpoint(s.attributes.back());
    }
    for (std::size_t i = 0; i < n; ++i) {
        s.vertices.push_back(element.points[i]);
        s.attributes.push_back(Attribute{i + 1 == n ? endVertex : std::uint8_t{0}});
    }
}

} // namespace TarvoCore::Foundation::Text
