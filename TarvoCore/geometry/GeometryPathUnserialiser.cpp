/*
 * Rebuilds a path from its text in two layers: a number reader that consumes characters from the
 * front of a view, and a state that turns letters and their numbers into element operations on the
 * newest subpath. unserialise() cuts the text at element letters and hands each piece to the
 * state, which repeats the element until the piece is used up. A failed number read empties the
 * piece, which is what ends those loops on unreadable text.
 */
#include "TarvoCore/geometry/GeometryPathUnserialiser.hpp"

#include "TarvoCore/geometry/GeometryPath.hpp"

#include <double-conversion/double-conversion.h>

#include <climits>
#include <cmath>
#include <optional>

namespace TarvoCore::Data {

namespace Detail {

namespace {

using double_conversion::StringToDoubleConverter;

// Trailing junk is allowed so that a number may be followed by more text: "10-5" yields 10 and
// leaves "-5". Text that is no number yields NaN, which readNumber() takes as failure.
StringToDoubleConverter const& numberReader() noexcept {
    static StringToDoubleConverter const converter(
        StringToDoubleConverter::ALLOW_TRAILING_JUNK | StringToDoubleConverter::ALLOW_LEADING_SPACES |
            StringToDoubleConverter::ALLOW_TRAILING_SPACES | StringToDoubleConverter::ALLOW_SPACES_AFTER_SIGN |
            StringToDoubleConverter::ALLOW_CASE_INSENSITIVITY,
        0.0, std::nan(""), "inf", "nan");
    return converter;
}

bool isSeparator(char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ','; }

bool isWhite(char c) noexcept {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view skipSeparators(std::string_view t) noexcept {
    std::size_t i = 0;
    while (i < t.size() && isSeparator(t[i])) {
        ++i;
    }
    return t.substr(i);
}

// One number from the front; false for none or NaN.
bool readNumber(std::string_view& t, double& value) noexcept {
    if (t.empty()) {
        return false;
    }
    int const length = t.size() > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(t.size());
    int processed = 0;
    double const v = numberReader().StringToDouble(t.data(), length, &processed);
    if (processed <= 0 || std::isnan(v)) {
        return false;
    }
    value = v;
    t = t.substr(static_cast<std::size_t>(processed));
    return true;
}

} // namespace

bool GeometryPathUnserialiser::usedUp(std::string_view text) noexcept {
    for (char c : text) {
        if (!isWhite(c)) {
            return false;
        }
    }
    return true;
}

// On failure the value is 0 and the text is emptied, so a caller's loop over it stops.
bool GeometryPathUnserialiser::parseNumber(std::string_view& text, double& value) noexcept {
    value = 0.0;
    if (!readNumber(text, value)) {
        value = 0.0;
        text = {};
        return false;
    }
    text = skipSeparators(text);
    return true;
}

// Coordinates that cannot be read stay 0 and the rest of the text is given up: "5" gives the point
// 5 0 and an empty view.
std::string_view GeometryPathUnserialiser::parse(std::string_view text, GeometryPoint& point) noexcept {
    point = GeometryPoint{0.0, 0.0};
    double x = 0.0;
    if (!readNumber(text, x)) {
        return {};
    }
    point[0] = x;
    text = skipSeparators(text);
    if (text.empty()) {
        return {};
    }
    double y = 0.0;
    if (!readNumber(text, y)) {
        return {};
    }
    point[1] = y;
    return skipSeparators(text);
}

} // namespace Detail

namespace {

using Reader = Detail::GeometryPathUnserialiser;

// The letters are matched in upper case only; none of them occurs in number text such as "1e5" or
// "inf", so a number is never split.
bool isElementLetter(char c) noexcept {
    switch (c) {
    case 'M':
    case 'L':
    case 'Q':
    case 'T':
    case 'U':
    case 'C':
    case 'S':
    case 'R':
    case 'Z':
        return true;
    default:
        return false;
    }
}

// Points read per element, fewer than its control points where the first control follows from the
// element before: "S" reads 2, "C" reads 3.
std::size_t groupSize(char letter) noexcept {
    switch (letter) {
    case 'Q':
    case 'S':
    case 'R':
        return 2;
    case 'C':
        return 3;
    default:
        return 1;
    }
}

// The state of one reading: the subpath being read, how many elements it has
// had since it began or was last closed, and the handle length that rebuilds
// a leading asymmetric curve when it closes.
struct ReadState {
    GeometryPath& path;
    std::size_t count = 0;
    std::optional<double> closeLength;

    GeometrySubpath* current() noexcept { return path.subpaths.empty() ? nullptr : &path.subpaths.back(); }

    void moves(std::string_view args) {
        while (!Reader::usedUp(args)) {
            GeometryPoint p;
            args = Reader::parse(args, p);
            GeometryPoint const pts[1] = {p};
            // Fetched anew each round, because emplace_back() may move the subpaths. A move right
            // after a move stays in the same subpath, so "M 0 0 5 5" gives one subpath with a
            // count of 2.
            GeometrySubpath* s = current();
            if (s && !s->commands.empty() && s->commands.back() == 'M') {
                (void)s->appendElement('M', pts);
            } else {
                path.subpaths.emplace_back();
                count = 0;
                closeLength.reset();
                (void)path.subpaths.back().beginElement('M', pts);
            }
            ++count;
        }
    }

    // Reads up to `needed` points; true when all were attempted.
    static bool group(std::string_view& args, std::size_t needed, GeometryPoint (&pts)[3]) noexcept {
        for (std::size_t k = 0; k < needed; ++k) {
            if (Reader::usedUp(args)) {
                return false;
            }
            args = Reader::parse(args, pts[k]);
        }
        return true;
    }

    void elements(char letter, std::string_view args) {
        std::size_t const needed = groupSize(letter);
        bool const asymmetric = letter == 'U' || letter == 'R';
        while (!Reader::usedUp(args)) {
            double length = 0.0;
            if (asymmetric) {
                if (!Reader::parseNumber(args, length)) {
                    return;
                }
                // The move itself counts as 1, so this catches an asymmetric element right after a
                // single move. Its length is kept until another subpath begins, since the
                // direction of its control comes from the loop's last element, known only at
                // closing.
                if (count <= 1 && !closeLength && current()) {
                    closeLength = length;
                }
            }
            GeometryPoint pts[3];
            if (!group(args, needed, pts)) {
                return;
            }
            GeometryPoints const points(pts, needed);
            // Null when "M" had no numbers, as in "M L 5 5"; the numbers are still consumed but
            // build nothing.
            if (GeometrySubpath* s = current()) {
                switch (letter) {
                case 'L':
                case 'Q':
                case 'C':
                    (void)s->appendElement(letter, points);
                    break;
                case 'T':
                case 'S':
                    s->symmetricCurveTo(points);
                    break;
                // Only "U" and "R" arrive here, as unserialise() handles "M" and "Z" itself.
                default:
                    s->asymmetricCurveTo(length, points);
                    break;
                }
            }
            ++count;
        }
    }

    void close() {
        if (GeometrySubpath* s = current()) {
            s->closeSubpath(closeLength);
        }
        count = 0;
    }
};

} // namespace

void GeometryPath::unserialise(std::string_view text) {
    subpaths.clear();
    std::size_t const start = text.find('M');
    if (start == std::string_view::npos) {
        return;
    }
    text = text.substr(start);
    ReadState state{*this, 0, std::nullopt};
    std::size_t i = 0;
    while (i < text.size()) {
        char const letter = text[i];
        std::size_t j = i + 1;
        // Anything up to the next element letter belongs to this one: "M 0 0 L 10 0 10 10 Z" is
        // cut into a move, a piece of two lines and a close.
        while (j < text.size() && !isElementLetter(text[j])) {
            ++j;
        }
        std::string_view const args = text.substr(i + 1, j - i - 1);
        if (letter == 'M') {
            state.moves(args);
        } else if (letter == 'Z') {
            state.close();
        } else {
            state.elements(letter, args);
        }
        i = j;
    }
}

} // namespace TarvoCore::Data
