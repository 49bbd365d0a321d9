// Random subpaths for the editing tests: well-formed ones of every element
// kind, open, closed with a gap or closed as a loop, with random picks; and
// malformed ones that break the model's invariants in every way a damaged
// file or a faulty caller could (sequences of different lengths, spans
// outside the points or running backwards, unknown letters, closes in the
// middle), which editing must refuse or repair without reading out of bounds.
// Also the check that an editor run over the picks of a random subpath leaves
// every result well-formed.
#pragma once

#include "TarvoCore/geometry/GeometrySegmentGroups.hpp"
#include "TarvoCore/geometry/GeometrySubpath.hpp"

#include "GeometryTestSupport.hpp"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace GeometryTest {

// Open (0), closed with a gap (1) or a loop whose last vertex is its first (2).
inline TarvoCore::Data::GeometrySubpath randomEditableSubpath(std::mt19937_64& rng, int closing) {
    using namespace TarvoCore::Data;
    std::uniform_real_distribution<double> coordinate(-50.0, 50.0);
    std::uniform_int_distribution<int> kind(0, 6);
    std::uniform_int_distribution<int> elements(1, 7);
    auto point = [&] { return GeometryPoint{coordinate(rng), coordinate(rng)}; };
    GeometrySubpath s;
    GeometryPoint const start[1] = {point()};
    (void)s.beginElement('M', start);
    int const n = elements(rng);
    for (int i = 0; i < n; ++i) {
        GeometryPoint const end = (closing == 2 && i + 1 == n) ? start[0] : point();
        switch (kind(rng)) {
        case 0: {
            GeometryPoint const p[1] = {end};
            (void)s.appendElement('L', p);
            break;
        }
        case 1: {
            GeometryPoint const p[2] = {point(), end};
            (void)s.appendElement('Q', p);
            break;
        }
        case 2: {
            GeometryPoint const p[3] = {point(), point(), end};
            (void)s.appendElement('C', p);
            break;
        }
        case 3: {
            GeometryPoint const p[2] = {point(), end};
            s.symmetricCurveTo(p);
            break;
        }
        case 4: {
            GeometryPoint const p[1] = {end};
            s.symmetricCurveTo(p);
            break;
        }
        case 5: {
            GeometryPoint const p[2] = {point(), end};
            s.asymmetricCurveTo(4.0, p);
            break;
        }
        default: {
            // A handle retracted onto its vertex.
            GeometryPoint const p[3] = {point(), end, end};
            (void)s.appendElement('C', p);
            break;
        }
        }
    }
    if (closing != 0) {
        s.closeSubpath(std::nullopt);
    }
    for (GeometryVertexAttribute& a : s.attributes) {
        if (a.isVertex() && rng() % 2 == 0) {
            a.flags |= GeometryVertexAttribute::selected;
        }
    }
    return s;
}

inline TarvoCore::Data::GeometrySubpath malformedSubpath(std::mt19937_64& rng) {
    using namespace TarvoCore::Data;
    std::uniform_int_distribution<int> size(0, 8);
    std::uniform_int_distribution<std::uint32_t> index(0, 10);
    std::uniform_real_distribution<double> coordinate(-5.0, 5.0);
    static constexpr char letters[] = "MLQTUCSRZXM";
    std::uniform_int_distribution<std::size_t> letter(0, sizeof letters - 2);
    GeometrySubpath s;
    int const points = size(rng);
    int const attributes = rng() % 4 == 0 ? size(rng) : points;
    int const elements = size(rng);
    int const commands = rng() % 4 == 0 ? size(rng) : elements;
    for (int i = 0; i < points; ++i) {
        s.vertices.push_back(GeometryPoint{coordinate(rng), coordinate(rng)});
    }
    for (int i = 0; i < attributes; ++i) {
        s.attributes.push_back(GeometryVertexAttribute{static_cast<std::uint8_t>(rng())});
    }
    for (int i = 0; i < elements; ++i) {
        s.segments.push_back(GeometrySegment{index(rng), index(rng)});
    }
    for (int i = 0; i < commands; ++i) {
        s.commands.push_back(letters[letter(rng)]);
    }
    return s;
}

// Every output of an edit is well-formed, and a loop edited as a whole stays
// closed.
inline void expectWellFormedEdit(TarvoCore::Data::GeometrySubpath const& original,
                                 TarvoCore::Data::Detail::GeometrySegmentEditor const& editor, char const* name) {
    using namespace TarvoCore::Data;
    GeometrySubpath s = original;
    std::vector<GeometrySubpath> const extra = Detail::subpathEditMultiple(
        s, Detail::matchSegmentGroupsIf(s, [](GeometryVertexAttribute a) { return a.isSelected(); }, true), editor);
    ASSERT_TRUE(s.isWellFormed()) << name << " on " << letters(original);
    for (GeometrySubpath const& e : extra) {
        ASSERT_TRUE(e.complete() && e.isWellFormed()) << name << " on " << letters(original);
    }
}

} // namespace GeometryTest
