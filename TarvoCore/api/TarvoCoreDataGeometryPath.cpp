/*
 * Builds a path step by step and answers questions about its subpaths, vertices, segments and
 * commands. Queries by index go through subpathAt and give a zero or empty value when either index
 * is past the end. Drawing calls other than moveToPoint extend the last subpath, so a move has to
 * come first: on an empty path the line, curve and close calls do nothing. The whole path can also
 * be written out and read back as text.
 */
#include "TarvoCore/api/TarvoCoreDataGeometryPath.hpp"

#include "TarvoCore/api/TarvoCoreError.hpp"

#include <cstdint>

namespace Data = TarvoCore::Data;

namespace {

[[nodiscard]] Data::GeometryPoint toPoint(const TarvoCorePoint& point) noexcept
{
    return Data::GeometryPoint{point.x, point.y};
}

} // namespace

// The result points into the subpaths list itself. Use it at once and do not keep it across a call
// that can change the list, such as moveToPoint or setString.
const Data::GeometrySubpath* TarvoCoreDataGeometryPath::subpathAt(NSUInteger subpath) const
{
    const auto& subpaths = impl()->subpaths;
    return subpath < subpaths.size() ? &subpaths[subpath] : nullptr;
}

// Null on an empty path is what turns the drawing calls below into no-ops, so each of them tests
// the pointer before use.
Data::GeometrySubpath* TarvoCoreDataGeometryPath::lastSubpath()
{
    auto& subpaths = impl()->subpaths;
    return subpaths.empty() ? nullptr : &subpaths.back();
}

bool TarvoCoreDataGeometryPath::isEmpty() const
{
    // Only the number of subpaths counts: a path that holds nothing but a single move is not
    // empty.
    return impl()->subpaths.empty();
}

TarvoCoreString TarvoCoreDataGeometryPath::string() const
{
    // The text is made here: it is checked and handed out without a copy.
    std::string text = impl()->serialise();
    // Nil stands for text that is not valid UTF-8, so callers have to allow for it even though the
    // path exists.
    if (!Detail::isValidUTF8(text)) {
        return std::nullopt;
    }
    return text;
}

void TarvoCoreDataGeometryPath::setString(const TarvoCoreString& string)
{
    const auto element = impl();
    // Nil and the empty string both reach the parser as an empty view, so they have the same
    // effect.
    element->unserialise(string ? std::string_view(*string) : std::string_view());
}

NSUInteger TarvoCoreDataGeometryPath::subpathCount() const
{
    return impl()->subpaths.size();
}

NSUInteger TarvoCoreDataGeometryPath::vertexCountForSubpath(NSUInteger subpath) const
{
    const Data::GeometrySubpath* found = subpathAt(subpath);
    // A count of 0 can mean a subpath without vertices or no such subpath; subpathCount tells the
    // two apart.
    return found != nullptr ? found->vertices.size() : 0;
}

NSUInteger TarvoCoreDataGeometryPath::segmentCountForSubpath(NSUInteger subpath) const
{
    const Data::GeometrySubpath* found = subpathAt(subpath);
    return found != nullptr ? found->segmentCount() : 0;
}

TarvoCorePoint TarvoCoreDataGeometryPath::vertexAtIndex(NSUInteger index, NSUInteger subpath) const
{
    const Data::GeometrySubpath* found = subpathAt(subpath);
    // The fallback is a zero point, which looks just like a real vertex at the origin. Compare the
    // index with vertexCountForSubpath where that matters.
    if (found == nullptr || index >= found->vertices.size()) {
        return {};
    }
    const Data::GeometryPoint& vertex = found->vertices[index];
    return {vertex[0], vertex[1]};
}

TarvoCoreDataGeometrySegmentRange TarvoCoreDataGeometryPath::segmentAtIndex(NSUInteger index, NSUInteger subpath) const
{
    const Data::GeometrySubpath* found = subpathAt(subpath);
    if (found == nullptr || index >= found->segments.size()) {
        return {};
    }
    const Data::GeometrySegment& segment = found->segments[index];
    // The stored begin and end become a start and a length: begin 3 and end 6 give {3, 3}. The
    // subtraction is unsigned and relies on end not being below begin.
    const std::uint32_t count = segment.end - segment.begin;
    return {static_cast<NSInteger>(segment.begin), static_cast<NSInteger>(count)};
}

char TarvoCoreDataGeometryPath::commandAtIndex(NSUInteger index, NSUInteger subpath) const
{
    const Data::GeometrySubpath* found = subpathAt(subpath);
    if (found == nullptr || index >= found->commands.size()) {
        // This is the character with code 0, not the digit '0', so it cannot be mistaken for a
        // command letter such as 'M'.
        return 0;
    }
    return found->commands[index];
}

void TarvoCoreDataGeometryPath::moveToPoint(const TarvoCorePoint& point)
{
    const auto element = impl();
    const Data::GeometryPoint points[1] = {toPoint(point)};
    auto& subpaths = element->subpaths;
    // A move right after a move stays in the same subpath, so repeated moves do not pile up
    // subpaths. Move, line, move gives two, because the last command is then no longer 'M'.
    if (!subpaths.empty() && !subpaths.back().commands.empty() && subpaths.back().commands.back() == 'M') {
        (void)subpaths.back().appendElement('M', points);
        return;
    }
    // The new subpath is added before its first element is written, and from here on it is the one
    // that the other drawing calls extend.
    subpaths.emplace_back();
    (void)subpaths.back().beginElement('M', points);
}

void TarvoCoreDataGeometryPath::lineToPoint(const TarvoCorePoint& point)
{
    if (Data::GeometrySubpath* last = lastSubpath()) {
        const Data::GeometryPoint points[1] = {toPoint(point)};
        (void)last->appendElement('L', points);
    }
}

void TarvoCoreDataGeometryPath::curveToPoint(const TarvoCorePoint& point, const TarvoCorePoint& controlPoint)
{
    if (Data::GeometrySubpath* last = lastSubpath()) {
        // The caller gives the end point first, but the element stores the control point first:
        // curveToPoint({10, 0}, {5, 8}) passes {5, 8}, then {10, 0}.
        const Data::GeometryPoint points[2] = {toPoint(controlPoint), toPoint(point)};
        (void)last->appendElement('Q', points);
    }
}

void TarvoCoreDataGeometryPath::curveToPoint(const TarvoCorePoint& point, const TarvoCorePoint& controlPoint2,
                                             const TarvoCorePoint& controlPoint1)
{
    if (Data::GeometrySubpath* last = lastSubpath()) {
        // The order is fully reversed from the parameters, where controlPoint2 comes before
        // controlPoint1. All three have the same type, so a mix-up would compile and bend the
        // curve the wrong way.
        const Data::GeometryPoint points[3] = {toPoint(controlPoint1), toPoint(controlPoint2), toPoint(point)};
        (void)last->appendElement('C', points);
    }
}

void TarvoCoreDataGeometryPath::symmetricCurveToPoint(const TarvoCorePoint& point)
{
    if (Data::GeometrySubpath* last = lastSubpath()) {
        // One point here and two in the overload below: the number of points is all that sets the
        // two calls to symmetricCurveTo apart.
        const Data::GeometryPoint points[1] = {toPoint(point)};
        last->symmetricCurveTo(points);
    }
}

void TarvoCoreDataGeometryPath::symmetricCurveToPoint(const TarvoCorePoint& point, const TarvoCorePoint& controlPoint)
{
    if (Data::GeometrySubpath* last = lastSubpath()) {
        const Data::GeometryPoint points[2] = {toPoint(controlPoint), toPoint(point)};
        last->symmetricCurveTo(points);
    }
}

void TarvoCoreDataGeometryPath::asymmetricCurveToPoint(const TarvoCorePoint& point, double controlLength)
{
    if (Data::GeometrySubpath* last = lastSubpath()) {
        const Data::GeometryPoint points[1] = {toPoint(point)};
        last->asymmetricCurveTo(controlLength, points);
    }
}

void TarvoCoreDataGeometryPath::asymmetricCurveToPoint(const TarvoCorePoint& point, const TarvoCorePoint& controlPoint,
                                                       double controlLength)
{
    if (Data::GeometrySubpath* last = lastSubpath()) {
        // As with the other curves, the control point goes before the end point; controlLength
        // travels beside the points and not among them.
        const Data::GeometryPoint points[2] = {toPoint(controlPoint), toPoint(point)};
        last->asymmetricCurveTo(controlLength, points);
    }
}

void TarvoCoreDataGeometryPath::closePath()
{
    if (Data::GeometrySubpath* last = lastSubpath()) {
        // Only the last subpath is closed; earlier ones stay as they are.
        last->closeSubpath(std::nullopt);
    }
}

const TarvoCorePropertyTable& TarvoCoreDataGeometryPath::properties()
{
    using C = TarvoCoreDataGeometryPath;
    // The first entry has a getter alone, so it can be read by name but not set; the second goes
    // both ways.
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>({
        TarvoCoreProperty::make<&C::isEmpty>("empty"),
        TarvoCoreProperty::make<&C::string, &C::setString>("string"),
    });
    return table;
}
