#include "TarvoCore/geometry/GeometryPath.hpp"

#include "TarvoCore/foundation/StringConversion.hpp"
#include "TarvoCore/geometry/GeometryTolerance.hpp"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>

namespace TarvoCore::Data {

namespace {

using Point = Foundation::Math::Vector::vec<double, 2>;

// The first point of a segment whose numbers are written, or -1 when the
// segment cannot be written (see the header).
int firstWrittenPoint(char letter, std::size_t count) noexcept {
    switch (letter) {
    case 'M':
        // After another move the span also holds the previous point.
        return count >= 2 ? 1 : count >= 1 ? 0 : -1;
    case 'L':
    case 'Q':
    case 'C':
        return 1;
    case 'S':
    case 'T':
    case 'U':
    case 'R':
        return count >= 2 ? 2 : -1;
    case 'Z':
        return 0;
    default:
        return -1;
    }
}

bool writable(GeometrySubpath const& s, std::size_t i) noexcept {
    if (!s.validSegment(i)) {
        return false;
    }
    return firstWrittenPoint(s.commands[i], s.segments[i].size()) >= 0;
}

void appendNumber(std::string& text, double value) {
    text += Foundation::String::toString(value);
    text += ' ';
}

// How reading places the tangent control of an asymmetric element from its
// length: end + length·unit, computed as GeometrySubpath::reflectLastControl
// does; without a direction the control is the end whatever the length.
struct TangentRule {
    Point end{0.0, 0.0};
    Point unit{0.0, 0.0};
    bool directed = false;

    [[nodiscard]] Point control(double length) const noexcept {
        return Point{end[0] + unit[0] * length, end[1] + unit[1] * length};
    }
    [[nodiscard]] bool places(double length, Point const& at) const noexcept {
        Point const c = control(length);
        return c[0] == at[0] && c[1] == at[1];
    }
};

// The rule from the last two points of the element the reflection follows
// (`before` the control, `end` its end).
TangentRule tangentRule(Point const& before, Point const& end) noexcept {
    TangentRule rule;
    rule.end = end;
    double const dx = end[0] - before[0];
    double const dy = end[1] - before[1];
    double const l = std::hypot(dx, dy);
    if (!geometryNearZero(l)) {
        rule.unit = Point{dx / l, dy / l};
        rule.directed = true;
    }
    return rule;
}

// An asymmetric element that reading builds first in its subpath (right
// after a single move): its length is the one the closing remembers.
bool leadsSubpath(GeometrySubpath const& s, std::size_t i) noexcept {
    return i == 1 && s.validSegment(0) && s.commands[0] == 'M' && s.segments[0].size() == 1;
}

// The rule reading applies to the control of element i ("U" or "R"). A
// leading element is placed by the closing of a loop, from the loop's last
// element; any other from the element before it, as that element stood when
// it was read (the control of a leading "U" was still its start then).
TangentRule readingRule(GeometrySubpath const& s, std::size_t i) noexcept {
    Point const start = s.vertices[s.segments[i].begin];
    std::optional<std::size_t> basis;
    if (leadsSubpath(s, i)) {
        if (!s.isLoop()) {
            return TangentRule{start};
        }
        if (std::optional<GeometrySegmentIndex> const k = s.lastSegmentIndexIf(1)) {
            basis = k->value();
        }
    } else {
        for (std::size_t j = i; j-- > 0;) {
            if (s.validSegment(j) && s.segments[j].size() >= 1) {
                basis = j;
                break;
            }
        }
    }
    if (!basis) {
        return TangentRule{start};
    }
    GeometrySegment const range = s.segments[*basis];
    Point const* const p = s.vertices.data() + range.begin;
    std::size_t const n = range.size();
    if (n <= 2) {
        return TangentRule{p[n - 1]};
    }
    bool const unplacedLeader = leadsSubpath(s, *basis) && s.commands[*basis] == 'U';
    return tangentRule(unplacedLeader ? p[0] : p[n - 2], p[n - 1]);
}

double fromBits(std::uint64_t bits) noexcept { return std::bit_cast<double>(bits); }

// The length to write for an asymmetric element: among the lengths that make
// reading put the control exactly where it is, the one of shortest text, so
// that saving what was read writes the same text again. When no length puts
// it there (or the control does not depend on the length) the distance of
// the control from the start, as measured.
double writtenLength(GeometrySubpath const& s, std::size_t i) noexcept {
    Point const* const p = s.vertices.data() + s.segments[i].begin;
    double const measured = std::hypot(p[1][0] - p[0][0], p[1][1] - p[0][1]);
    TangentRule const rule = readingRule(s, i);
    if (!rule.directed || !std::isfinite(measured)) {
        return measured;
    }
    // Rounding makes the measured length miss by a few units in the last
    // place at most; look for one that places the control.
    std::optional<std::uint64_t> inside;
    std::uint64_t const m = std::bit_cast<std::uint64_t>(measured);
    for (std::uint64_t step = 0; step <= 8 && !inside; ++step) {
        for (std::uint64_t const b : {m + step, m - step}) {
            if (b <= m + 8 && b <= 0x7FEFFFFFFFFFFFFFull && rule.places(fromBits(b), p[1])) {
                inside = b;
                break;
            }
        }
    }
    if (!inside) {
        return measured;
    }
    // The lengths that place the control form one interval (each coordinate
    // grows monotonically with the length): find its ends by bisection over
    // the ordered bit patterns of positive doubles.
    std::uint64_t lo = 0, hi = *inside;
    while (lo < hi) {
        std::uint64_t const mid = lo + (hi - lo) / 2;
        if (rule.places(fromBits(mid), p[1])) {
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    double const lowest = fromBits(lo);
    lo = *inside;
    hi = 0x7FEFFFFFFFFFFFFFull;
    while (lo < hi) {
        std::uint64_t const mid = hi - (hi - lo) / 2;
        if (rule.places(fromBits(mid), p[1])) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    double const highest = fromBits(hi);
    // The decimal of fewest digits nearest the middle lies inside whenever
    // any decimal of that many digits does.
    double const middle = lowest + (highest - lowest) / 2;
    for (int digits = 1; digits <= 17; ++digits) {
        char buffer[32];
        std::to_chars_result const written =
            std::to_chars(buffer, buffer + sizeof buffer, middle, std::chars_format::scientific, digits - 1);
        double candidate = 0.0;
        if (written.ec == std::errc{} && std::from_chars(buffer, written.ptr, candidate).ec == std::errc{} &&
            rule.places(candidate, p[1])) {
            return candidate;
        }
    }
    return fromBits(*inside);
}

} // namespace

std::uint64_t GeometrySubpath::invalidSegmentCount() const noexcept {
    std::uint64_t count = segments.size() > commands.size() ? segments.size() - commands.size()
                                                            : commands.size() - segments.size();
    for (std::size_t i = 0; i < segmentCount(); ++i) {
        if (!validSegment(i)) {
            ++count;
        }
    }
    return count;
}

std::string GeometryPath::serialise() const {
    std::string text;
    char previous = 'Z';
    for (GeometrySubpath const& s : subpaths) {
        for (std::size_t i = 0; i < s.segmentCount(); ++i) {
            if (!writable(s, i)) {
                // An element of another letter writes nothing but still
                // counts as the previous letter.
                if (s.validSegment(i) && firstWrittenPoint(s.commands[i], 0) < 0 &&
                    firstWrittenPoint(s.commands[i], 4) < 0) {
                    previous = s.commands[i];
                }
                continue;
            }
            char const letter = s.commands[i];
            GeometrySegment const range = s.segments[i];
            if (letter != previous) {
                text += letter;
                text += ' ';
                previous = letter;
            }
            if (letter == 'Z') {
                continue;
            }
            std::size_t const count = range.size();
            std::size_t const first = static_cast<std::size_t>(firstWrittenPoint(letter, count));
            Point const* const p = s.vertices.data() + range.begin;
            if (letter == 'U' || letter == 'R') {
                appendNumber(text, writtenLength(s, i));
            }
            for (std::size_t k = first; k < count; ++k) {
                appendNumber(text, p[k][0]);
                appendNumber(text, p[k][1]);
            }
        }
    }
    if (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

std::uint64_t GeometryPath::invalidSegmentCount() const noexcept {
    std::uint64_t count = 0;
    for (GeometrySubpath const& s : subpaths) {
        std::size_t const n = s.segmentCount();
        count += s.segments.size() - n + (s.commands.size() - n);
        for (std::size_t i = 0; i < n; ++i) {
            if (!writable(s, i)) {
                ++count;
            }
        }
    }
    return count;
}

void GeometryPath::selectAt(GeometryVertexLocator const& locator) noexcept {
    if (locator.subpath >= subpaths.size()) {
        return;
    }
    GeometrySubpath& s = subpaths[locator.subpath];
    std::size_t const i = locator.vertex.value();
    std::size_t const n = s.attributes.size() < s.vertices.size() ? s.attributes.size() : s.vertices.size();
    if (i >= n) {
        return;
    }
    auto select = [&s](std::size_t j) {
        s.attributes[j].flags = static_cast<std::uint8_t>(s.attributes[j].flags | GeometryVertexAttribute::selected);
    };
    select(i);
    if (s.endsJoinedForSelection()) {
        if (i == n - 1) {
            select(0);
        } else if (i == 0) {
            select(n - 1);
        }
    }
}

Foundation::Path::PathInput pathInput(GeometryPath const& path) {
    Foundation::Path::PathInput input;
    input.views.reserve(path.subpaths.size());
    for (GeometrySubpath const& s : path.subpaths) {
        input.views.push_back(s.view());
    }
    return input;
}

} // namespace TarvoCore::Data
