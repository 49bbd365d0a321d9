// Selection of GeometrySubpath vertices: select and deselect, the selection
// actions, control visibility, and remembering selections by position.
#include "TarvoCore/geometry/GeometrySubpath.hpp"

#include <boost/container_hash/hash.hpp>

#include <bit>
#include <cstdint>

namespace TarvoCore::Data {

namespace {

using Flags = GeometryVertexAttribute;

// Controls are left out here, so a control whose selected bit is set is not stored as a selection.
bool selectedVertex(GeometryVertexAttribute a) noexcept { return a.isVertex() && a.isSelected(); }

// Only the selected bit changes; the vertex, visible and other bits in the same byte survive. The
// cast is needed because the bitwise operators widen the byte to int.
void setSelected(GeometryVertexAttribute& a, bool on) noexcept {
    a.flags = on ? static_cast<std::uint8_t>(a.flags | Flags::selected)
                 : static_cast<std::uint8_t>(a.flags & ~Flags::selected);
}

void setVisible(GeometryVertexAttribute& a, bool on) noexcept {
    a.flags = on ? static_cast<std::uint8_t>(a.flags | Flags::visible)
                 : static_cast<std::uint8_t>(a.flags & ~Flags::visible);
}

// Both bits are needed: a selected vertex that is not visible does not bring out its controls.
bool shown(GeometryVertexAttribute a) noexcept { return a.isVisible() && a.isSelected(); }

// The key of a position: x and y (signed zeros folded by adding 0) combined.
std::size_t positionKey(GeometryPoint const& p) noexcept {
    // The key comes from the exact bits of the coordinates, with no tolerance, so a vertex is
    // found again only while its position is unchanged. The combining depends on order, which
    // keeps (1, 2) and (2, 1) apart as a rule.
    std::size_t seed = 0;
    boost::hash_combine(seed, std::bit_cast<std::uint64_t>(p[0] + 0.0));
    boost::hash_combine(seed, std::bit_cast<std::uint64_t>(p[1] + 0.0));
    return seed;
}

} // namespace

void GeometrySubpath::selectAll() noexcept {
    for (GeometryVertexAttribute& a : attributes) {
        if (a.isVertex()) {
            setSelected(a, true);
        }
    }
}

void GeometrySubpath::deselectAll() noexcept {
    for (GeometryVertexAttribute& a : attributes) {
        if (a.isVertex()) {
            setSelected(a, false);
        }
    }
}

// Works in two passes: the old states are read into s, the new ones computed into t and only then
// written back, so that each vertex sees its neighbours as they were before the action. Controls
// take no part; j counts vertices and v maps it to the point index.
void GeometrySubpath::modifySelection(Enum::GeometrySubpathSelectAction action) {
    std::vector<std::size_t> v;
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        if (attributes[i].isVertex()) {
            v.push_back(i);
        }
    }
    bool droppedLast = false;
    std::size_t dropped = 0;
    // When both ends count as one vertex for selection, the last is taken out of the ring.
    // Otherwise Next, Previous and Alternate would count that place twice.
    if (v.size() >= 2 && endsJoinedForSelection()) {
        dropped = v.back();
        v.pop_back();
        droppedLast = true;
    }
    std::size_t const n = v.size();
    // With fewer than two distinct vertices every action does nothing, All and None included.
    if (n < 2) {
        return;
    }
    bool const isClosed = closed();
    std::vector<bool> s(n);
    for (std::size_t j = 0; j < n; ++j) {
        s[j] = attributes[v[j]].isSelected();
    }
    auto previous = [&](std::size_t j) { return j == 0 ? n - 1 : j - 1; };
    auto next = [&](std::size_t j) { return j + 1 == n ? 0 : j + 1; };
    std::vector<bool> t(n);
    using Action = Enum::GeometrySubpathSelectAction;
    for (std::size_t j = 0; j < n; ++j) {
        bool const hasPrevious = isClosed || j > 0;
        bool const hasNext = isClosed || j + 1 < n;
        switch (action) {
        case Action::All:
            t[j] = true;
            break;
        case Action::None:
            t[j] = false;
            break;
        case Action::Invert:
            t[j] = !s[j];
            break;
        case Action::Next:
            // Next and Previous wrap round on open subpaths too: with three vertices and only
            // vertex 2 selected, Next selects only vertex 0.
            t[j] = s[previous(j)];
            break;
        case Action::Previous:
            t[j] = s[next(j)];
            break;
        case Action::Grow:
            // An open end has no neighbour beyond it, so Grow does not wrap there: of five
            // vertices with 2 selected, it selects 1, 2 and 3.
            t[j] = s[j] || (hasPrevious && s[previous(j)]) || (hasNext && s[next(j)]);
            break;
        case Action::Shrink:
            // A missing neighbour counts as selected, so open ends are not eaten away: of five
            // open vertices with 0, 1 and 2 selected, 0 and 1 stay.
            t[j] = s[j] && (!hasPrevious || s[previous(j)]) && (!hasNext || s[next(j)]);
            break;
        case Action::Alternate:
            t[j] = j % 2 == 0;
            break;
        case Action::Ends:
            // A closed subpath has no ends, so this action deselects all its vertices.
            t[j] = !isClosed && (j == 0 || j + 1 == n);
            break;
        default:
            // Leaves before the write pass, so an unknown action keeps the selection as it was.
            return;
        }
    }
    for (std::size_t j = 0; j < n; ++j) {
        setSelected(attributes[v[j]], t[j]);
    }
    // The vertex taken out above copies the first one, which keeps the joined ends in the same
    // state.
    if (droppedLast) {
        setSelected(attributes[dropped], attributes[v[0]].isSelected());
    }
}

void GeometrySubpath::showControls() noexcept {
    std::size_t const count = segmentCount();
    for (std::size_t k = 0; k < count; ++k) {
        if (!validSegment(k)) {
            continue;
        }
        std::size_t const b = segments[k].begin;
        std::size_t const e = segments[k].end;
        if (e > attributes.size()) {
            continue;
        }
        // In a cubic each control follows the end it belongs to. A quadratic has one control for
        // both ends, so either end is enough to show it. Elements of other sizes are passed over.
        if (e - b == 4) {
            setVisible(attributes[b + 1], shown(attributes[b]));
            setVisible(attributes[b + 2], shown(attributes[b + 3]));
        } else if (e - b == 3) {
            setVisible(attributes[b + 1], shown(attributes[b]) || shown(attributes[b + 2]));
        }
    }
}

GeometrySelectionState GeometrySubpath::storeSelectionState(GeometryVertexRange range) const {
    GeometrySelectionState state;
    std::size_t const n = attributes.size() < vertices.size() ? attributes.size() : vertices.size();
    // The range excludes its last index and is cut to the shorter of the two arrays, so an
    // oversized range is harmless.
    std::size_t const last = range.last.value() < n ? range.last.value() : n;
    for (std::size_t i = range.first.value(); i < last; ++i) {
        if (selectedVertex(attributes[i])) {
            state.insert(positionKey(vertices[i]));
        }
    }
    return state;
}

void GeometrySubpath::restoreSelectionState(GeometryVertexRange range, GeometrySelectionState const& state) {
    // Restoring only adds selection: vertices without a match keep their state, and an empty state
    // does not deselect anything.
    if (state.empty()) {
        return;
    }
    // Matches are used up in a copy, so the caller's state can be restored again. One stored entry
    // selects at most one vertex, the first in the range at that position.
    GeometrySelectionState left = state;
    std::size_t const n = attributes.size() < vertices.size() ? attributes.size() : vertices.size();
    std::size_t const last = range.last.value() < n ? range.last.value() : n;
    for (std::size_t i = range.first.value(); i < last && !left.empty(); ++i) {
        if (!attributes[i].isVertex()) {
            continue;
        }
        auto const found = left.find(positionKey(vertices[i]));
        if (found != left.end()) {
            setSelected(attributes[i], true);
            left.erase(found);
        }
    }
}

void GeometrySubpath::restoreSelectionState(GeometrySelectionState const& state) {
    restoreSelectionState(GeometryVertexRange{GeometryVertexIndex{0}, GeometryVertexIndex{vertices.size()}}, state);
    // Joined ends may differ slightly in position, or share one entry that the first end uses up,
    // so a match can reach just one of them. Selecting either therefore selects both; the range
    // form does not do this.
    if (endsJoinedForSelection() && !attributes.empty()) {
        bool const either = attributes.front().isSelected() || attributes.back().isSelected();
        if (either) {
            setSelected(attributes.front(), true);
            setSelected(attributes.back(), true);
        }
    }
}

} // namespace TarvoCore::Data
