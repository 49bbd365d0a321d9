// The editable Bézier path of a path layer, and its text form.
//
//   Data::GeometryPath path;                 // a fresh key, no subpaths
//   path.subpaths.push_back(subpath);
//   std::string text = path.serialise();     // "M 0 0 L 10 0 10 10 Z"
//   path.unserialise("M 0 0 L 5 5 Z");       // subpaths replaced, key kept
//   path.selectAt({0, Data::GeometryVertexIndex{1}});
//   Path::PathInput in = Data::pathInput(path);  // views in place; keep `path` alive
//
// The text form writes every segment of every subpath in order: its letter
// and a blank when it differs from the previous segment's (the letter before
// the first counts as "Z"), then its numbers, each followed by a blank, the
// final blank removed: for "M" its point; for "L", "Q", "C" its points after
// the first; for "S", "T" its points after the first two; for "U", "R" the
// distance between its first two points, then its points after the first two;
// nothing for "Z"; a move after another move writes only its new point.
// Numbers use the shortest round-trip text.
//
// Reading (GeometryPathUnserialiser.cpp) builds every element with the
// element operations, so linked controls are recomputed rather than read. It
// never fails: text before the first "M" and what cannot be read is skipped,
// incomplete groups are dropped. Memory and time are linear in the text.
//
// Segments a file may have broken (a range outside the vertices, an unknown
// letter, a move-to without a point, a joint letter without its two points)
// are left out of the text; invalidSegmentCount() reports how many there are.
#pragma once

#include "TarvoCore/foundation/HashKey.hpp"
#include "TarvoCore/geometry/GeometrySubpath.hpp"
#include "TarvoCore/geometry/GeometryVertexLocator.hpp"
#include "TarvoCore/math/PathInput.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace TarvoCore::Data {

struct GeometryPath {
    Foundation::Hash::Key key = Foundation::Hash::MakeKey();
    std::vector<GeometrySubpath> subpaths;

    // A fresh key and no subpaths.
    GeometryPath() = default;
    // A fresh key and a copy of the subpath.
    explicit GeometryPath(GeometrySubpath const& subpath) : subpaths{subpath} {}

    // Replaces every subpath with those the text describes; the key stays.
    void unserialise(std::string_view text);
    // Selects the point (whatever its kind); on a closed subpath whose ends
    // are one for selection, its twin end too. Out of range: nothing.
    void selectAt(GeometryVertexLocator const& locator) noexcept;

    // The path's text form; changes nothing.
    [[nodiscard]] std::string serialise() const;
    // The segments serialise() leaves out, over all subpaths.
    [[nodiscard]] std::uint64_t invalidSegmentCount() const noexcept;

    [[nodiscard]] friend bool operator==(GeometryPath const&, GeometryPath const&) = default;
};

// A path input that views the path's subpaths in place (storage stays null):
// the caller keeps the path alive and unchanged while the input is in use.
[[nodiscard]] Foundation::Path::PathInput pathInput(GeometryPath const& path);

} // namespace TarvoCore::Data
