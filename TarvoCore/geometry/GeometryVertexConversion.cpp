#include "TarvoCore/geometry/GeometryVertexConversion.hpp"

#include "TarvoCore/geometry/GeometryTolerance.hpp"

#include <cmath>
#include <utility>

namespace TarvoCore::Data {

namespace {

using Convert = Enum::GeometrySegmentConvertAction;
using Ends = Detail::GeometrySegmentGroupEnds;
using Divisions = Detail::GeometrySubpathDivisions;

bool isCurveLetter(char c) noexcept { return c == 'Q' || c == 'T' || c == 'U' || c == 'C' || c == 'S' || c == 'R'; }
bool isCubicLetter(char c) noexcept { return c == 'C' || c == 'S' || c == 'R'; }

GeometryPoint add(GeometryPoint const& a, GeometryPoint const& b) noexcept {
    return GeometryPoint{a[0] + b[0], a[1] + b[1]};
}
GeometryPoint sub(GeometryPoint const& a, GeometryPoint const& b) noexcept {
    return GeometryPoint{a[0] - b[0], a[1] - b[1]};
}
GeometryPoint scale(GeometryPoint const& a, double f) noexcept { return GeometryPoint{a[0] * f, a[1] * f}; }

// A handle of squared length h is degenerate when h < 2^-52 + 2^-50·h.
bool degenerate(GeometryPoint const& h) noexcept { return geometryNearZero(h[0] * h[0] + h[1] * h[1]); }

// A drawing element: at least two points and not a move or a close.
bool drawing(GeometrySubpath const& s, std::size_t k) noexcept {
    return k < s.segmentCount() && s.validSegment(k) && s.segments[k].size() >= 2 && s.commands[k] != 'M' &&
           s.commands[k] != 'Z';
}

Divisions one(GeometrySubpath&& piece) {
    Divisions d;
    d.push_back(Detail::GeometrySubpathDivision{true, std::move(piece)});
    return d;
}

// One third of the way from the element's start to its end (from the end to
// its start for the last handle).
void fixFirstHandle(std::span<GeometryPoint> p) noexcept {
    if (p.size() >= 3 && degenerate(sub(p[1], p[0]))) {
        p[1] = add(p[0], scale(sub(p.back(), p[0]), 1.0 / 3.0));
    }
}
void fixLastHandle(std::span<GeometryPoint> p) noexcept {
    if (p.size() >= 3 && degenerate(sub(p[p.size() - 2], p.back()))) {
        p[p.size() - 2] = add(p.back(), scale(sub(p[0], p.back()), 1.0 / 3.0));
    }
}

// A cubic with both controls on their vertices in place of a line.
void makeRetractedCubic(GeometrySubpath& s, std::size_t k) {
    s.convertAt(GeometrySegmentIndex{k}, Convert::Cubic);
    std::span<GeometryPoint> const p = s.segmentSpanAt(GeometrySegmentIndex{k});
    if (p.size() == 4) {
        p[1] = p[0];
        p[2] = p[3];
    }
}

// The last element with at least two points (not a move) ending at v, and
// the first starting at v.
std::optional<std::size_t> incomingAt(GeometrySubpath const& s, std::size_t v) noexcept {
    for (std::size_t k = s.segmentCount(); k-- > 0;) {
        if (drawing(s, k) && s.segments[k].end - 1 == v) {
            return k;
        }
    }
    return std::nullopt;
}
std::optional<std::size_t> outgoingAt(GeometrySubpath const& s, std::size_t v) noexcept {
    for (std::size_t k = 0; k < s.segmentCount(); ++k) {
        if (drawing(s, k) && s.segments[k].begin == v) {
            return k;
        }
    }
    return std::nullopt;
}

GeometrySegmentRange rangeOf(std::size_t first, std::size_t last) noexcept {
    return GeometrySegmentRange{GeometrySegmentIndex{first}, GeometrySegmentIndex{last}};
}

} // namespace

void convertAt(GeometrySubpath& subpath, GeometryVertexIndex v, Enum::GeometryVertexConvertAction action) {
    if (!subpath.complete() || v.value() >= subpath.vertices.size()) {
        return;
    }
    GeometrySubpath s = subpath;
    s.fillEndLine(Enum::GeometrySubpathJoinAction::Line);
    std::size_t const i = v.value();
    std::size_t const last = s.vertices.size() - 1;
    bool const loop = s.isLoop();
    std::optional<std::size_t> in = incomingAt(s, i);
    std::optional<std::size_t> out = outgoingAt(s, i);
    std::vector<GeometrySegmentRange> matched;
    bool wrapped = false;
    if (loop && (i == 0 || i == last)) {
        std::optional<GeometrySegmentIndex> const l = s.lastSegmentIndexIf(2);
        std::optional<GeometrySegmentIndex> const f = s.firstSegmentIndexIf(2);
        in = l ? std::optional<std::size_t>(l->value()) : std::nullopt;
        out = f ? std::optional<std::size_t>(f->value()) : std::nullopt;
        if (in && out && *out < *in) {
            matched = {rangeOf(0, *out + 1), rangeOf(*in, *in + 1)};
            wrapped = true;
        }
    }
    if (!wrapped) {
        if (in && out && *in <= *out) {
            matched = {rangeOf(*in, *out + 1)};
        } else if (in && out) {
            matched = {rangeOf(*out, *out + 1), rangeOf(*in, *in + 1)};
        } else if (in) {
            matched = {rangeOf(*in, *in + 1)};
        } else if (out) {
            matched = {rangeOf(*out, *out + 1)};
        } else {
            return;
        }
    }
    std::bitset<2> flags;
    flags[0] = i == 0 || loop;
    flags[1] = i == last || loop;
    Detail::GeometrySegmentMatchResult match =
        Detail::makeMatchResult(s, matched, Detail::invertSegmentRanges(s, matched), flags);
    Detail::subpathEditSingle(s, std::move(match), Detail::makeConvertEditor(action));
    subpath = std::move(s);
}

namespace Detail {

GeometrySubpathDivisions convertToCorner(GeometrySubpath&& piece, GeometrySegmentGroupEnds const& ends) {
    std::optional<GeometryDrawingEnds> const d = drawingEndsOf(piece);
    if (d) {
        for (std::size_t k = d->first; k <= d->last; ++k) {
            if (!drawing(piece, k)) {
                continue;
            }
            bool const firstOpen = k == d->first && !ends.firstPicked();
            bool const lastOpen = k == d->last && !ends.lastPicked();
            if (firstOpen || lastOpen) {
                std::span<GeometryPoint> const p = piece.segmentSpanAt(GeometrySegmentIndex{k});
                if (p.size() == 4) {
                    if (!firstOpen) {
                        p[1] = p[0];
                    }
                    if (!lastOpen) {
                        p[2] = p[3];
                    }
                }
            } else {
                piece.convertAt(GeometrySegmentIndex{k}, Convert::Line);
            }
        }
    }
    return one(std::move(piece));
}

GeometrySubpathDivisions convertToDisconnected(GeometrySubpath&& piece, GeometrySegmentGroupEnds const& ends) {
    std::optional<GeometryDrawingEnds> const d = drawingEndsOf(piece);
    if (!d || (d->first == d->last && ends.endFlags == 0)) {
        return one(std::move(piece));
    }
    for (std::size_t k = d->first; k <= d->last; ++k) {
        if (!drawing(piece, k)) {
            continue;
        }
        bool const firstOpen = k == d->first && !ends.firstPicked();
        bool const lastOpen = k == d->last && !ends.lastPicked();
        GeometrySegmentIndex const at{k};
        if (!isCurveLetter(piece.commands[k])) {
            piece.convertAt(at, Convert::Cubic);
            std::span<GeometryPoint> const p = piece.segmentSpanAt(at);
            if (p.size() == 4) {
                if (firstOpen) {
                    p[1] = p[0];
                }
                if (lastOpen) {
                    p[2] = p[3];
                }
            }
            continue;
        }
        std::span<GeometryPoint> const p = piece.segmentSpanAt(at);
        if (!firstOpen) {
            piece.commands[k] = isCubicLetter(piece.commands[k]) ? 'C' : 'Q';
            fixFirstHandle(p);
        }
        if (!lastOpen) {
            fixLastHandle(p);
        }
    }
    return one(std::move(piece));
}

void linkHandles(GeometrySubpath& s, GeometrySegmentIndex in, GeometrySegmentIndex out, bool symmetric) {
    std::span<GeometryPoint> const a = s.segmentSpanAt(in);
    std::span<GeometryPoint> const b = s.segmentSpanAt(out);
    if (a.size() < 3 || b.size() < 3) {
        return;
    }
    GeometryPoint const v = a.back();
    GeometryPoint c = sub(a[a.size() - 2], v);
    GeometryPoint d = sub(b[1], v);
    bool cDegenerate = degenerate(c);
    bool dDegenerate = degenerate(d);
    if (cDegenerate && dDegenerate) {
        c = scale(sub(a[0], v), 1.0 / 3.0);
        d = scale(sub(b.back(), v), 1.0 / 3.0);
        cDegenerate = degenerate(c);
        dDegenerate = degenerate(d);
    }
    if (cDegenerate) {
        c = scale(d, -1.0);
    } else if (dDegenerate) {
        d = scale(c, -1.0);
    } else {
        double lc = std::hypot(c[0], c[1]);
        double ld = std::hypot(d[0], d[1]);
        GeometryPoint const w = sub(scale(d, 1.0 / ld), scale(c, 1.0 / lc));
        GeometryPoint u{0.0, 0.0};
        if (!degenerate(w)) {
            u = scale(w, 1.0 / std::hypot(w[0], w[1]));
        }
        if (symmetric) {
            lc = ld = lc > ld ? lc : ld;
        }
        c = scale(u, -lc);
        d = scale(u, ld);
    }
    a[a.size() - 2] = add(v, c);
    b[1] = add(v, d);
}

GeometrySubpathDivisions convertToLinked(GeometrySubpath&& piece, bool symmetric,
                                         GeometrySegmentGroupEnds const& ends) {
    std::optional<GeometryDrawingEnds> const d = drawingEndsOf(piece);
    if (!d || (d->first == d->last && ends.endFlags == 0) || !drawing(piece, d->first) || !drawing(piece, d->last)) {
        return one(std::move(piece));
    }
    std::size_t const f = d->first;
    std::size_t const l = d->last;
    if (!isCurveLetter(piece.commands[f])) {
        makeRetractedCubic(piece, f);
    }
    if (ends.isWholeLoop) {
        if (!isCurveLetter(piece.commands[l])) {
            makeRetractedCubic(piece, l);
        }
        if (isCubicLetter(piece.commands[f])) {
            linkHandles(piece, GeometrySegmentIndex{l}, GeometrySegmentIndex{f}, symmetric);
            piece.commands[f] = symmetric ? 'S' : 'R';
        }
    } else if (ends.firstPicked() && isCurveLetter(piece.commands[f])) {
        fixFirstHandle(piece.segmentSpanAt(GeometrySegmentIndex{f}));
    }
    for (std::size_t k = f; k < l; ++k) {
        if (!drawing(piece, k) || !drawing(piece, k + 1)) {
            continue; // no link across a move
        }
        if (!isCurveLetter(piece.commands[k + 1])) {
            makeRetractedCubic(piece, k + 1);
        }
        linkHandles(piece, GeometrySegmentIndex{k}, GeometrySegmentIndex{k + 1}, symmetric);
        bool const cubic = piece.segments[k + 1].size() == 4;
        piece.commands[k + 1] = cubic ? (symmetric ? 'S' : 'R') : (symmetric ? 'T' : 'U');
    }
    if (ends.lastPicked() && !ends.isWholeLoop && isCurveLetter(piece.commands[l])) {
        fixLastHandle(piece.segmentSpanAt(GeometrySegmentIndex{l}));
    }
    return one(std::move(piece));
}

GeometrySubpathDivisions convertToSymmetrical(GeometrySubpath&& piece, GeometrySegmentGroupEnds const& ends) {
    return convertToLinked(std::move(piece), true, ends);
}

GeometrySubpathDivisions convertToAsymmetrical(GeometrySubpath&& piece, GeometrySegmentGroupEnds const& ends) {
    return convertToLinked(std::move(piece), false, ends);
}

GeometrySegmentEditor makeConvertEditor(Enum::GeometryVertexConvertAction action) {
    using Action = Enum::GeometryVertexConvertAction;
    switch (action) {
    case Action::Disconnected: return &convertToDisconnected;
    case Action::Symmetrical: return &convertToSymmetrical;
    case Action::Asymmetrical: return &convertToAsymmetrical;
    case Action::Corner:
    default: return &convertToCorner;
    }
}

GeometrySubpathDivisions splitAndAdd(GeometrySubpath&& piece, GeometrySegmentGroupEnds const& ends) {
    std::optional<GeometryDrawingEnds> const d = drawingEndsOf(piece);
    if (!d) {
        return {};
    }
    std::size_t const lowest = ends.isWholeLoop ? d->first : d->first + 1;
    for (std::size_t k = d->last + 1; k-- > lowest;) {
        if (!drawing(piece, k)) {
            continue;
        }
        GeometryPoint const start[1] = {piece.vertices[piece.segments[k].begin]};
        (void)piece.insertElementAt(GeometrySegmentIndex{k}, 'L', start);
    }
    return one(std::move(piece));
}

GeometrySubpathDivisions splitAndCut(GeometrySubpath&& piece, GeometrySegmentGroupEnds const& ends) {
    std::optional<GeometryDrawingEnds> const d = drawingEndsOf(piece);
    GeometrySubpathDivisions divisions;
    if (!d) {
        return divisions;
    }
    for (std::size_t k = d->first; k <= d->last; ++k) {
        if (!drawing(piece, k)) {
            continue;
        }
        GeometryPoints const p = piece.segmentSpanAt(GeometrySegmentIndex{k});
        GeometrySubpath line;
        GeometryPoint const from[1] = {p.front()};
        GeometryPoint const to[1] = {p.back()};
        (void)line.beginElement('M', from);
        (void)line.appendElement('L', to);
        bool const joins = divisions.empty() && !ends.isWholeLoop;
        divisions.push_back(GeometrySubpathDivision{joins, std::move(line)});
    }
    return divisions;
}

} // namespace Detail

} // namespace TarvoCore::Data
