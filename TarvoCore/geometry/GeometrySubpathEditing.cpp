// Element editing of GeometrySubpath: begin, append, insert, replace, copy,
// delete, convert and close.
#include "TarvoCore/geometry/GeometrySubpath.hpp"

#include "TarvoCore/geometry/BezierSpanUtilities.hpp"
#include "TarvoCore/geometry/GeometryTolerance.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

namespace TarvoCore::Data {

namespace {

using Flags = GeometryVertexAttribute;
// Given to the first point and to the last point of an open subpath as elements are added. Points
// between an element's ends get default attributes instead.
constexpr std::uint8_t endVertexFlags = Flags::visible | Flags::vertex | Flags::endpoint; // 13

// Point indices are 32-bit: a subpath never grows past them.
bool fitsIndices(std::size_t points, std::size_t added) noexcept {
    // The first test also protects the subtraction: with points above the limit, limit - points
    // would wrap round to a huge value.
    std::size_t const limit = std::numeric_limits<std::uint32_t>::max();
    return points <= limit && added <= limit - points;
}

// An index past the end is ignored. Callers rely on this when they pass size() - 1, which on an
// empty vector wraps to the largest std::size_t.
void setFlag(std::vector<GeometryVertexAttribute>& a, std::size_t i, std::uint8_t flag) noexcept {
    if (i < a.size()) {
        a[i].flags = static_cast<std::uint8_t>(a[i].flags | flag);
    }
}

void clearFlag(std::vector<GeometryVertexAttribute>& a, std::size_t i, std::uint8_t flag) noexcept {
    if (i < a.size()) {
        a[i].flags = static_cast<std::uint8_t>(a[i].flags & ~flag);
    }
}

// The four vectors are emptied together because attributes run parallel to vertices and commands
// run parallel to segments.
void clearAll(GeometrySubpath& s) noexcept {
    s.attributes.clear();
    s.vertices.clear();
    s.segments.clear();
    s.commands.clear();
}

// Parallel sequences and spans inside the points: what the linear edits need
// before they shift indices.
bool consistent(GeometrySubpath const& s) noexcept {
    // The lengths are compared first, so that the edits can use one index for a segment and its
    // letter, and one for a point and its attribute.
    if (s.attributes.size() != s.vertices.size() || s.segments.size() != s.commands.size()) {
        return false;
    }
    for (std::size_t k = 0; k < s.segments.size(); ++k) {
        if (!s.validSegment(k)) {
            return false;
        }
    }
    return true;
}

// S and T are the cubic and quadratic whose first control comes from reflectLastControl without a
// length. R and U are the pair that takes a length.
bool isSymmetricLetter(char c) noexcept { return c == 'S' || c == 'T'; }
bool isAsymmetricLetter(char c) noexcept { return c == 'R' || c == 'U'; }

// The point count and letter convertAt gives an element of letter c; a
// count of 0 for an unknown action.
std::pair<std::size_t, char> convertedForm(char c, Enum::GeometrySegmentConvertAction action) noexcept {
    // The count includes the start point shared with the element before. A smooth letter stays in
    // its family: 'S' to Quadratic gives {3, 'T'} and 'U' to Cubic gives {4, 'R'}. Going to Line
    // loses the family, so a later conversion from 'L' gives 'Q' or 'C'.
    switch (action) {
    case Enum::GeometrySegmentConvertAction::Line:
        return {2, 'L'};
    case Enum::GeometrySegmentConvertAction::Quadratic:
        return {3, isSymmetricLetter(c) ? 'T' : isAsymmetricLetter(c) ? 'U' : 'Q'};
    case Enum::GeometrySegmentConvertAction::Cubic:
        return {4, isSymmetricLetter(c) ? 'S' : isAsymmetricLetter(c) ? 'R' : 'C'};
    default:
        return {0, 'L'};
    }
}

// A leading one-point move, then elements each starting at the previous
// one's last point with at least one point of their own, and at most one
// close, last, with none: every element owns the points after its first.
bool laidOutInOrder(GeometrySubpath const& s) noexcept {
    if (!s.complete() || !consistent(s) || s.commands[0] != 'M' || s.segments[0].begin != 0 ||
        s.segments[0].end != 1) {
        return false;
    }
    std::size_t const points = s.vertices.size();
    // One past the last point claimed so far. For M [0,1), L [0,2), C [1,5) it goes 1, 2, 5, and
    // each begin is one less than the value before it.
    std::size_t end = 1;
    for (std::size_t k = 1; k < s.commands.size(); ++k) {
        GeometrySegment const span = s.segments[k];
        if (s.commands[k] == 'Z') {
            // Both forms of a close are accepted. With 4 points closeSubpath writes [4,4), while
            // appendElement with no points writes [3,4).
            bool const none = span.end == points && (span.begin == points || span.begin + 1 == points);
            if (k + 1 != s.commands.size() || !none) {
                return false;
            }
            continue;
        }
        if (span.begin + 1 != end || span.size() < 2) {
            return false;
        }
        end = span.end;
    }
    // Points after the last element would belong to no element, so they make the layout unfit too.
    return end == points;
}

} // namespace

// Undoes the effect of a close on letters, spans and flags. The points stay, and so does a control
// that closeSubpath recomputed.
void Detail::reopenSubpath(GeometrySubpath& s) {
    if (!s.closed()) {
        return;
    }
    while (!s.commands.empty() && s.commands.back() == 'Z') {
        s.commands.pop_back();
    }
    // The spans of the dropped closes go as well, which keeps segments and commands the same
    // length for the next append.
    if (s.segments.size() > s.commands.size()) {
        s.segments.resize(s.commands.size());
    }
    // Closing took the endpoint flag from both ends, so an open subpath needs it back on both.
    // With a single point the two calls hit the same vertex.
    if (!s.attributes.empty()) {
        setFlag(s.attributes, 0, Flags::endpoint);
        setFlag(s.attributes, s.attributes.size() - 1, Flags::endpoint);
    }
}

// The letter is ignored and the element is stored as 'M' over all the points, [0, n). The points
// must not view this subpath's own vertices, because those are cleared before the points are read.
// Empty input is refused before anything is cleared.
std::optional<GeometrySegmentIndex> GeometrySubpath::beginElement(char, GeometryPoints points) {
    if (points.empty() || !fitsIndices(0, points.size())) {
        return std::nullopt;
    }
    // A complete subpath starts over; a partial one counts as empty.
    clearAll(*this);
    std::size_t const n = points.size();
    vertices.assign(points.begin(), points.end());
    attributes.assign(n, GeometryVertexAttribute{});
    attributes.front().flags = endVertexFlags;
    attributes.back().flags = endVertexFlags;
    segments.push_back(GeometrySegment{0, static_cast<std::uint32_t>(n)});
    commands.push_back('M');
    return GeometrySegmentIndex{0};
}

// The points leave out the start, which is the current last point. On an empty subpath the first
// point becomes the move and is also appended, so the element keeps its full count: 'C' with a, b,
// c gives M a and then a span over a, a, b, c. A single point there yields just the move, and the
// letter is dropped.
std::optional<GeometrySegmentIndex> GeometrySubpath::appendElement(char letter, GeometryPoints points) {
    // Nothing may follow a close, so any close is removed first. This happens before the checks
    // below, so a refused append still leaves the subpath open.
    Detail::reopenSubpath(*this);
    std::size_t const n = points.size();
    if (!complete() && n > 0) {
        std::optional<GeometrySegmentIndex> const begun = beginElement('M', points.first(1));
        if (!begun || n == 1) {
            return begun;
        }
    }
    if (!complete() || segments.size() != commands.size()) {
        return std::nullopt;
    }
    std::size_t const p = vertices.size();
    if (!fitsIndices(p, n)) {
        return std::nullopt;
    }
    // The span starts on the existing last point. With p = 4 and n = 3 it is [3,7), the four
    // points of a cubic, of which three are new.
    segments.push_back(GeometrySegment{static_cast<std::uint32_t>(p - 1), static_cast<std::uint32_t>(p + n)});
    vertices.insert(vertices.end(), points.begin(), points.end());
    if (n > 0) {
        // With a single point, that point is the start of the subpath and must keep its endpoint
        // flag. Otherwise the old last point becomes interior.
        if (attributes.size() >= 2) {
            clearFlag(attributes, attributes.size() - 1, Flags::endpoint);
        }
        // Controls get default attributes, and just the last new point becomes a visible end
        // vertex.
        attributes.resize(attributes.size() + n, GeometryVertexAttribute{});
        attributes.back().flags = endVertexFlags;
    }
    commands.push_back(letter);
    if (letter == 'Z') {
        // A closing element appended like any other (as copies do) still closes.
        clearFlag(attributes, 0, Flags::endpoint);
        clearFlag(attributes, attributes.size() - 1, Flags::endpoint);
    }
    return GeometrySegmentIndex{commands.size() - 1};
}

// The caller leaves out the first control, which reflectLastControl supplies. Two points make a
// cubic 'S' and one makes a quadratic 'T', counting the shared start point. Any other number of
// points does nothing.
void GeometrySubpath::symmetricCurveTo(GeometryPoints p) {
    if (p.size() == 2) {
        GeometryPoint const pts[3] = {reflectLastControl(p[0]), p[0], p[1]};
        (void)appendElement('S', pts);
    } else if (p.size() == 1) {
        GeometryPoint const pts[2] = {reflectLastControl(p[0]), p[0]};
        (void)appendElement('T', pts);
    }
}

// Works like symmetricCurveTo, but hands the length to reflectLastControl and stores 'R' or 'U'.
void GeometrySubpath::asymmetricCurveTo(double length, GeometryPoints p) {
    if (p.size() == 2) {
        GeometryPoint const pts[3] = {reflectLastControl(length, p[0]), p[0], p[1]};
        (void)appendElement('R', pts);
    } else if (p.size() == 1) {
        GeometryPoint const pts[2] = {reflectLastControl(length, p[0]), p[0]};
        (void)appendElement('U', pts);
    }
}

// Adds a close that owns no points and takes the endpoint flag off both ends. If the ends
// coincide, the first drawn curve may also get a new first control, so that it continues smoothly
// from the last one across the joint. An already closed subpath is left as it is.
void GeometrySubpath::closeSubpath(std::optional<double> length) {
    if (closed() || !complete() || segments.size() != commands.size()) {
        return;
    }
    std::size_t const p = vertices.size();
    // Nothing is added to the points. The test just makes sure that p itself fits the 32-bit span
    // written below.
    if (!fitsIndices(p, 0)) {
        return;
    }
    segments.push_back(GeometrySegment{static_cast<std::uint32_t>(p), static_cast<std::uint32_t>(p)});
    commands.push_back('Z');
    clearFlag(attributes, 0, Flags::endpoint);
    clearFlag(attributes, attributes.size() - 1, Flags::endpoint);
    if (!endsCoincide()) {
        return;
    }
    // The element leaving the closing vertex follows the last control.
    std::optional<GeometrySegmentIndex> const k = firstSegmentIndexIf(2);
    if (!k) {
        return;
    }
    // Slot 0 of the span is the point the curve leaves, so slot 1 is its first control. 'S' and
    // 'T' are updated in every case, 'R' and 'U' only if a length was given, and other letters
    // keep their control.
    char const c = commands[k->value()];
    std::span<GeometryPoint> const span = segmentSpanAt(*k);
    GeometryPoint const first = vertices.front();
    if (isSymmetricLetter(c)) {
        span[1] = reflectLastControl(first);
    } else if (isAsymmetricLetter(c) && length) {
        span[1] = reflectLastControl(*length, first);
    }
}

// Bridges the gap of a closed subpath whose first and last points differ, either by moving points
// or by adding an element before the close. Open subpaths and those whose ends already meet are
// left alone.
void GeometrySubpath::fillEndLine(Enum::GeometrySubpathJoinAction action) {
    if (!closed() || endsCoincide()) {
        return;
    }
    std::optional<GeometrySegmentIndex> const firstElement = firstSegmentIndexIf(1);
    std::optional<GeometrySegmentIndex> const lastElement = lastSegmentIndexIf(1);
    if (!firstElement || !lastElement) {
        return;
    }
    // The ends are found through the first and last elements that have points, since a close may
    // have an empty span whose end - 1 is not its own point.
    std::size_t const si = segments[firstElement->value()].begin;
    std::size_t const ei = segments[lastElement->value()].end - 1;
    GeometryPoint const s = vertices[si];
    GeometryPoint const e = vertices[ei];
    using Join = Enum::GeometrySubpathJoinAction;
    switch (action) {
    case Join::Move:
        vertices[ei] = s;
        break;
    // Both ends go to the midpoint: (0,0) and (4,2) both become (2,1).
    case Join::Average: {
        GeometryPoint const mid{(s[0] + e[0]) * 0.5, (s[1] + e[1]) * 0.5};
        vertices[si] = mid;
        vertices[ei] = mid;
        break;
    }
    case Join::Line:
    case Join::Quadratic:
    case Join::Cubic: {
        // The new line goes right after the last drawn element, which puts it in front of the
        // close. The subpath therefore stays closed, and insertElementAt gives the new last point
        // no endpoint flag.
        std::optional<GeometrySegmentIndex> const lastDrawing = lastSegmentIndexIf(2);
        if (!lastDrawing) {
            break;
        }
        GeometryPoint const to[1] = {s};
        std::optional<GeometrySegmentIndex> const line = insertElementAt(*lastDrawing + 1, 'L', to);
        // The conversion replaces the line in place, so the index from the insertion is still
        // right for it.
        if (line && action != Join::Line) {
            convertAt(*line, action == Join::Quadratic ? Enum::GeometrySegmentConvertAction::Quadratic
                                                       : Enum::GeometrySegmentConvertAction::Cubic);
        }
        break;
    }
    }
    if (!attributes.empty()) {
        // The first and last vertices now stand for one joint, so the last takes over whether the
        // first is visible and selected. Its other flags are kept.
        std::uint8_t const shared = attributes.front().flags & (Flags::visible | Flags::selected);
        std::uint8_t& last = attributes.back().flags;
        last = static_cast<std::uint8_t>((last & ~(Flags::visible | Flags::selected)) | shared);
    }
}

// The new element starts at the last point of the element before it, and the element after it then
// starts at the new last point. In M [0,1), L [0,2), L [1,3), inserting one point at index 2 gives
// the new element [1,3) and moves the old one to [2,4). On an empty subpath the index is not used,
// and the result is that of appendElement.
std::optional<GeometrySegmentIndex> GeometrySubpath::insertElementAt(GeometrySegmentIndex index, char letter,
                                                                     GeometryPoints points) {
    std::size_t const k = index.value();
    std::size_t const n = points.size();
    if (!complete()) {
        if (n == 0) {
            return std::nullopt;
        }
        std::optional<GeometrySegmentIndex> const begun = beginElement('M', points.first(1));
        if (!begun || n == 1) {
            return begun;
        }
        return appendElement(letter, points);
    }
    // The leading move stays first; nothing goes after a closing element.
    std::size_t const count = commands.size();
    if (k == 0 || k > count || !consistent(*this) || (k == count && closed())) {
        return std::nullopt;
    }
    std::size_t const p = vertices.size();
    if (!fitsIndices(p, n)) {
        return std::nullopt;
    }
    std::size_t start = p - 1;
    if (k < count) {
        GeometrySegment const before = segments[k - 1];
        // A span without points has no last point to start from, and end - 1 could wrap at zero.
        if (before.size() == 0) {
            return std::nullopt;
        }
        start = before.end - 1;
    }
    std::size_t const at = start + 1;
    // Taken before the insertion changes the size. It is also true for an insertion just before a
    // close, which is why closed() is tested separately when the flags are chosen.
    bool const atEnd = at == attributes.size();
    vertices.insert(vertices.begin() + static_cast<std::ptrdiff_t>(at), points.begin(), points.end());
    if (n > 0) {
        if (atEnd && at >= 2) {
            // The old end vertex stops being the end (the first vertex keeps it).
            clearFlag(attributes, at - 1, Flags::endpoint);
        }
        attributes.insert(attributes.begin() + static_cast<std::ptrdiff_t>(at), n, GeometryVertexAttribute{});
        std::uint8_t flags = Flags::visible | Flags::vertex;
        if (atEnd && !closed()) {
            flags = static_cast<std::uint8_t>(flags | Flags::endpoint);
        }
        attributes[at + n - 1].flags = flags;
    }
    // Done before the new segment is put in, while j still counts the old elements. The shift also
    // applies to a close, so [p,p) becomes [p+n,p+n).
    for (std::size_t j = k; j < count; ++j) {
        segments[j].begin += static_cast<std::uint32_t>(n);
        segments[j].end += static_cast<std::uint32_t>(n);
    }
    segments.insert(segments.begin() + static_cast<std::ptrdiff_t>(k),
                    GeometrySegment{static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(start + 1 + n)});
    commands.insert(commands.begin() + static_cast<std::ptrdiff_t>(k), letter);
    return index;
}

// Builds a new front and appends the old elements to it. The old start point is dropped, because
// appended elements begin at the front's last point: M p, L q with L over a, b put before it
// becomes M a, L b, L q. With no points, a complete subpath passes through the empty front
// unchanged.
void GeometrySubpath::prependElement(char letter, GeometryPoints points) {
    GeometrySubpath front;
    if (!points.empty()) {
        (void)front.beginElement('M', points.first(1));
    }
    if (points.size() > 1) {
        // With one point the old first element simply continues from it.
        (void)front.appendElement(letter, points.subspan(1));
    }
    front.appendElements(std::move(*this));
    *this = std::move(front);
}

// Elements are added one by one without their first points, so the first of them starts at this
// subpath's last point, wherever other began. Attributes are made anew by appendElement and a
// selection in other is not carried over, except when this subpath is empty and takes other whole.
// A close at the end of other closes the result.
void GeometrySubpath::appendElements(GeometrySubpath&& other) {
    if (!other.complete() || &other == this) {
        return;
    }
    Detail::reopenSubpath(*this);
    if (!complete()) {
        *this = std::move(other);
        clearAll(other);
        return;
    }
    std::size_t const n = other.segmentCount();
    // The leading move is skipped, as its point is replaced by the end of this subpath. The test
    // is needed because deleteElementAt can leave a subpath that begins with a drawn element.
    std::size_t const from = other.commands[0] == 'M' ? 1 : 0;
    for (std::size_t k = from; k < n; ++k) {
        GeometryPoints const span = other.segmentSpanAt(GeometrySegmentIndex{k});
        if (!other.validSegment(k)) {
            continue;
        }
        (void)appendElement(other.commands[k], span.empty() ? span : span.subspan(1));
    }
    // An emptied other tells the caller that its elements were taken. The early return for an
    // incomplete other or for self-append leaves it untouched.
    clearAll(other);
}

// The range is half-open and its end is cut to the element count. The copy opens with a move to
// the first point of element a, so range [2,4) of M, L, C, L gives M, C, L. Attributes are new,
// not copied. An empty or invalid range gives an empty subpath.
GeometrySubpath GeometrySubpath::copyElementsAt(GeometrySegmentRange range) const {
    GeometrySubpath copy;
    std::size_t const a = range.first.value();
    std::size_t const count = segmentCount();
    std::size_t const b = range.last.value() < count ? range.last.value() : count;
    if (!(a < b) || !validSegment(a) || segments[a].size() == 0) {
        return copy;
    }
    GeometryPoint const start[1] = {vertices[segments[a].begin]};
    (void)copy.beginElement('M', start);
    // The move made above already stands for a leading 'M', so copying it again would add a second
    // one.
    std::size_t const from = (a == 0 && commands[0] == 'M') ? 1 : a;
    for (std::size_t k = from; k < b; ++k) {
        if (!validSegment(k)) {
            continue;
        }
        GeometryPoints const span = segmentSpanAt(GeometrySegmentIndex{k});
        (void)copy.appendElement(commands[k], span.empty() ? span : span.subspan(1));
    }
    return copy;
}

// Deletes and inserts at the same index. Replacing the leading move is refused while other
// elements remain, because insertElementAt rejects index 0. The points may view this subpath's own
// vertices, since just the copy changes while they are read.
std::optional<GeometrySegmentIndex> GeometrySubpath::replaceElementAt(GeometrySegmentIndex index, char letter,
                                                                      GeometryPoints points) {
    // Work on a copy so that a refused insertion loses nothing.
    GeometrySubpath edited = *this;
    std::optional<GeometrySegmentIndex> const at = edited.deleteElementAt(index);
    if (!at) {
        return std::nullopt;
    }
    std::optional<GeometrySegmentIndex> const inserted = edited.insertElementAt(*at, letter, points);
    if (!inserted) {
        return std::nullopt;
    }
    *this = std::move(edited);
    return inserted;
}

// An element gives up the points after its first, and the next element then starts where the
// deleted one did. Deleting L [0,2) from M [0,1), L [0,2), C [1,5) removes point 1 and turns the
// curve into [0,4). On success the index comes back, now naming the element that followed, if
// there is one.
std::optional<GeometrySegmentIndex> GeometrySubpath::deleteElementAt(GeometrySegmentIndex index) {
    std::size_t const k = index.value();
    if (!complete() || !consistent(*this) || k >= commands.size()) {
        return std::nullopt;
    }
    GeometrySegment const span = segments[k];
    if (k == 0 && commands[0] == 'M') {
        // The move's point stays for the next element; a move over several
        // points gives up all but its last so the spans still meet.
        std::size_t const shift = span.size() > 0 ? span.size() - 1 : 0;
        vertices.erase(vertices.begin() + span.begin, vertices.begin() + span.begin + shift);
        attributes.erase(attributes.begin() + span.begin, attributes.begin() + span.begin + shift);
        for (std::size_t j = 1; j < segments.size(); ++j) {
            segments[j].begin -= static_cast<std::uint32_t>(shift);
            segments[j].end -= static_cast<std::uint32_t>(shift);
        }
    } else {
        // A close has a span of size 0 or 1 and so gives up no points.
        std::size_t const shift = span.size() > 1 ? span.size() - 1 : 0;
        if (shift > 0) {
            vertices.erase(vertices.begin() + span.begin + 1, vertices.begin() + span.end);
            attributes.erase(attributes.begin() + span.begin + 1, attributes.begin() + span.end);
        }
        for (std::size_t j = k + 1; j < segments.size(); ++j) {
            segments[j].begin -= static_cast<std::uint32_t>(shift);
            segments[j].end -= static_cast<std::uint32_t>(shift);
        }
    }
    segments.erase(segments.begin() + static_cast<std::ptrdiff_t>(k));
    commands.erase(commands.begin() + static_cast<std::ptrdiff_t>(k));
    if (commands.empty() || (commands.size() == 1 && commands[0] == 'Z')) {
        // Nothing drawable is left (a lone close included): empty, not half-empty.
        clearAll(*this);
        return index;
    }
    if (!closed()) {
        // The ends of an open subpath (a new last vertex, or a removed close).
        setFlag(attributes, 0, Flags::endpoint);
        setFlag(attributes, attributes.size() - 1, Flags::endpoint);
    }
    return index;
}

void GeometrySubpath::deleteElementsAt(std::span<std::size_t const> indices) {
    if (indices.empty()) {
        return;
    }
    // One pass gives what the single deletions give, last to first, on a
    // consistent subpath whose indices ascend and whose only closing element
    // (if any) is last; anything else takes the single deletions.
    bool direct = complete() && consistent(*this) && indices.back() < commands.size();
    // Strictly ascending order rules out duplicates, and together with the check of the last index
    // it puts every index in range.
    for (std::size_t i = 1; direct && i < indices.size(); ++i) {
        direct = indices[i - 1] < indices[i];
    }
    for (std::size_t k = 0; direct && k + 1 < commands.size(); ++k) {
        direct = commands[k] != 'Z';
    }
    if (!direct) {
        // Going from the last index down keeps the smaller indices valid when they ascend.
        for (std::size_t i = indices.size(); i-- > 0;) {
            (void)deleteElementAt(GeometrySegmentIndex{indices[i]});
        }
        return;
    }
    // Each deleted element gives up its own points (a leading move all but
    // its last), and every later element moves down by as many.
    std::vector<char> gone(vertices.size(), 0);
    std::size_t next = 0;
    std::uint32_t shift = 0;
    std::size_t kept = 0;
    // Deletes and compacts in one sweep, with next walking the sorted indices. kept does not pass
    // k, so no unread entry is overwritten. With M [0,1), L [0,2), C [1,5), L [4,6) and indices 1
    // and 2, shift grows to 1 and then 4, and the last line becomes [0,2) over the old points 0
    // and 5.
    for (std::size_t k = 0; k < commands.size(); ++k) {
        GeometrySegment span = segments[k];
        if (next < indices.size() && indices[next] == k) {
            ++next;
            std::size_t const size = span.size();
            std::size_t first = span.begin + 1;
            std::size_t count = size > 1 ? size - 1 : 0;
            if (k == 0 && commands[0] == 'M') {
                first = span.begin;
                count = size > 0 ? size - 1 : 0;
            }
            std::fill_n(gone.begin() + static_cast<std::ptrdiff_t>(first), count, char{1});
            shift += static_cast<std::uint32_t>(count);
            continue;
        }
        span.begin -= shift;
        span.end -= shift;
        segments[kept] = span;
        commands[kept] = commands[k];
        ++kept;
    }
    segments.resize(kept);
    commands.resize(kept);
    std::size_t left = 0;
    // Points and attributes are packed by the same test, so they stay parallel and in order.
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        if (gone[i] == 0) {
            vertices[left] = vertices[i];
            attributes[left] = attributes[i];
            ++left;
        }
    }
    vertices.resize(left);
    attributes.resize(left);
    if (commands.empty() || (commands.size() == 1 && commands[0] == 'Z')) {
        clearAll(*this);
        return;
    }
    if (!closed()) {
        setFlag(attributes, 0, Flags::endpoint);
        setFlag(attributes, attributes.size() - 1, Flags::endpoint);
    }
}

// Changes the degree of one element and keeps its index. The selection is stored first because a
// replacement creates new attributes. If the element has fewer than two points, or the action is
// unknown, nothing happens.
void GeometrySubpath::convertAt(GeometrySegmentIndex index, Enum::GeometrySegmentConvertAction action) {
    std::size_t const k = index.value();
    if (k >= segmentCount() || !validSegment(k) || segments[k].size() < 2) {
        return;
    }
    GeometrySegment const before = segments[k];
    GeometrySelectionState const selection =
        storeSelectionState(GeometryVertexRange{GeometryVertexIndex{before.begin}, GeometryVertexIndex{before.end}});
    auto const [target, letter] = convertedForm(commands[k], action);
    if (target == 0) {
        return;
    }
    if (before.size() == target) {
        commands[k] = letter;
    } else {
        // The result is a separate vector, so the replacement can change the vertices while
        // reading from it. Its first point is left out below, being the end of the element before.
        std::vector<GeometryPoint> const points = Detail::bezierSpanReduceOrElevate(segmentSpanAt(index), target);
        if (points.size() != target) {
            return;
        }
        (void)replaceElementAt(index, letter, GeometryPoints(points).subspan(1));
    }
    // Read again because the span's length may have changed. If the replacement was refused, this
    // is still the old span.
    GeometrySegment const after = segments[k];
    restoreSelectionState(GeometryVertexRange{GeometryVertexIndex{after.begin}, GeometryVertexIndex{after.end}},
                          selection);
}

void GeometrySubpath::convertElementsAt(
    std::span<std::pair<std::size_t, Enum::GeometrySegmentConvertAction> const> conversions) {
    if (conversions.empty()) {
        return;
    }
    // One pass gives what convertAt gives, last to first, when the elements
    // own their points in order and no conversion raises a degree: each new
    // element then fits in the old one's slots. Anything else converts one
    // element at a time.
    bool direct = laidOutInOrder(*this) && conversions.back().first < commands.size();
    // Requires strictly ascending indices. A one-point move or a close also fails the size test
    // for a known action, since even a line needs two points, and so sends the whole batch down
    // the slower route.
    for (std::size_t i = 0; direct && i < conversions.size(); ++i) {
        std::size_t const k = conversions[i].first;
        direct = (i == 0 || conversions[i - 1].first < k) &&
                 convertedForm(commands[k], conversions[i].second).first <= segments[k].size();
    }
    if (!direct) {
        for (std::size_t i = conversions.size(); i-- > 0;) {
            convertAt(GeometrySegmentIndex{conversions[i].first}, conversions[i].second);
        }
        return;
    }
    // Element k over the slots [b, e) keeps b and its end slot e − 1 and
    // gives up the slots it no longer needs just before e − 1; every later
    // element's first point stays where it was.
    std::vector<char> gone(vertices.size(), 0);
    bool const isClosed = closed();
    std::size_t const points = vertices.size();
    bool any = false;
    // The spans keep their original slots throughout this loop and are renumbered at the end, so b
    // and e stay valid for the elements still to come. For a cubic over [1,5) made a line, the new
    // end is written to slot 2, copied to slot 4, and slots 2 and 3 are marked as gone.
    for (std::size_t i = conversions.size(); i-- > 0;) {
        std::size_t const k = conversions[i].first;
        GeometrySegment const span = segments[k];
        auto const [target, letter] = convertedForm(commands[k], conversions[i].second);
        if (span.size() < 2 || target == 0) {
            continue;
        }
        GeometryVertexRange const range{GeometryVertexIndex{span.begin}, GeometryVertexIndex{span.end}};
        GeometrySelectionState const selection = storeSelectionState(range);
        if (span.size() == target) {
            commands[k] = letter;
            restoreSelectionState(range, selection);
            continue;
        }
        std::vector<GeometryPoint> const lowered = Detail::bezierSpanReduceOrElevate(segmentSpanAt(GeometrySegmentIndex{k}), target);
        if (lowered.size() != target) {
            continue;
        }
        any = true;
        // What deleting the element and inserting its new form do to the flags.
        std::size_t const b = span.begin;
        std::size_t const e = span.end;
        bool const atEnd = e == points;
        // Follows the order of a deletion and an insertion: after the deletion the last vertex
        // would be b if the element was at the end, and then the insertion takes the flag from b
        // again unless b is the first vertex.
        if (!isClosed) {
            setFlag(attributes, 0, Flags::endpoint);
            setFlag(attributes, atEnd ? b : points - 1, Flags::endpoint);
        }
        if (atEnd && b >= 1) {
            clearFlag(attributes, b, Flags::endpoint);
        }
        for (std::size_t j = 1; j < target; ++j) {
            vertices[b + j] = lowered[j];
            attributes[b + j] = GeometryVertexAttribute{};
        }
        std::uint8_t flags = Flags::visible | Flags::vertex;
        if (atEnd && !isClosed) {
            flags = static_cast<std::uint8_t>(flags | Flags::endpoint);
        }
        // The new form lies in adjacent slots for the moment, because restoreSelectionState works
        // on one continuous range. The end point moves to e - 1 afterwards, with its restored
        // flags.
        attributes[b + target - 1].flags = flags;
        commands[k] = letter;
        restoreSelectionState(GeometryVertexRange{GeometryVertexIndex{b}, GeometryVertexIndex{b + target}}, selection);
        // The end point back to its own slot.
        vertices[e - 1] = vertices[b + target - 1];
        attributes[e - 1] = attributes[b + target - 1];
        std::fill(gone.begin() + static_cast<std::ptrdiff_t>(b + target - 1),
                  gone.begin() + static_cast<std::ptrdiff_t>(e - 1), char{1});
    }
    // Conversions that kept the point count have already changed their letters in place, so there
    // is nothing to pack.
    if (!any) {
        return;
    }
    // Every index moves down by the slots given up before it.
    std::vector<std::uint32_t> shift(points + 1, 0);
    std::size_t left = 0;
    for (std::size_t i = 0; i < points; ++i) {
        shift[i] = static_cast<std::uint32_t>(i - left);
        if (gone[i] == 0) {
            vertices[left] = vertices[i];
            attributes[left] = attributes[i];
            ++left;
        }
    }
    shift[points] = static_cast<std::uint32_t>(points - left);
    // In the example of the cubic over [1,5), shift is 0 at 1 and 2 at 4 and 5. The line becomes
    // [1,3), and a next element at [4,6) becomes [2,4), still sharing its start point.
    for (GeometrySegment& span : segments) {
        span.begin -= shift[span.begin];
        span.end -= shift[span.end];
    }
    vertices.resize(left);
    attributes.resize(left);
}

} // namespace TarvoCore::Data
