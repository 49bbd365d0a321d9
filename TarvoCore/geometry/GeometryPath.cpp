#include "TarvoCore/geometry/GeometryPath.hpp"

#include "TarvoCore/foundation/StringConversion.hpp"

#include <cmath>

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
                appendNumber(text, std::hypot(p[1][0] - p[0][0], p[1][1] - p[0][1]));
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
