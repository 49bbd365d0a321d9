// The editable Bézier path of a path layer, and its text form.
//
//   Data::GeometryPath path;                 // a fresh key, no subpaths
//   path.subpaths.push_back(subpath);
//   std::string text = path.serialise();     // "M 0 0 L 10 0 10 10 Z"
//   Path::PathInput in = Data::pathInput(path);  // views in place; keep `path` alive
//
// The text form writes every segment of every subpath in order: its letter
// and a blank when it differs from the previous segment's (the letter before
// the first counts as "Z"), then its numbers, each followed by a blank, the
// final blank removed: for "M" its point; for "L", "Q", "C" its points after
// the first; for "S", "T" its points after the first two; for "U", "R" the
// distance between its first two points, then its points after the first two;
// nothing for "Z". Numbers use the shortest round-trip text.
//
// Segments a file may have broken (a range outside the vertices, an unknown
// letter, a move-to without a point, a joint letter without its two points)
// are left out of the text; invalidSegmentCount() reports how many there are.
#pragma once

#include "TarvoCore/foundation/HashKey.hpp"
#include "TarvoCore/geometry/GeometrySubpath.hpp"
#include "TarvoCore/math/PathInput.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace TarvoCore::Data {

struct GeometryPath {
    Foundation::Hash::Key key = Foundation::Hash::MakeKey();
    std::vector<GeometrySubpath> subpaths;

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
