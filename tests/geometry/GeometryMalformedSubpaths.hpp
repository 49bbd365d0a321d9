// Subpaths that break the model's invariants in every way a damaged file or
// a faulty caller could: sequences of different lengths, spans outside the
// points or running backwards, unknown letters, closes in the middle.
// Editing must refuse or repair them without reading out of bounds.
#pragma once

#include "TarvoCore/geometry/GeometrySubpath.hpp"

#include <random>

namespace GeometryTest {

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

} // namespace GeometryTest
