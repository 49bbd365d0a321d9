// Material outlines of a vector group: for every visible generator layer of
// the group's material, the area that layer paints (the combined shapes of
// the group's children, an inset or outset band of them, a stroke along
// their edge, or a shifted copy) as a path in the group's own coordinates.
//
//   using namespace TarvoCore;
//   std::optional<Action::MaterialOutlines> m = Action::materialOutlinesAt(document, {0, 3});
//   for (const Action::MaterialOutline& o : m->outlines) { /* o.materialLayerKey, o.path */ }
//   m->fillsShapes   // some layer fills exactly the shapes: no item is made for it
//
// The children are taken from the last to the first: hidden children and
// those without an outline are left out; a child contributes with the fold
// mode of its alpha compositing (AboveOver unites, BelowInside intersects,
// BelowOutside subtracts, XOR excludes; others are left out unless nothing
// has contributed yet); the first contributor always unites. The fold works
// in page coordinates (the group's page matrix, top-level layer first).
// Masking: outset and inset bands by the thickness (shifted by the offset,
// and clipped to the shapes unless `overflow` is set or the offset is zero),
// strokes of the thickness along the edge (the straight edges that close
// open children are not stroked; open children get the layer's cap, the
// rest butt ends), and fills shrunk by the thickness and shifted. Joins
// follow the masking unless every contributor is a superellipse or text,
// which always get round joins.
//
// Failure contract: nothing is thrown for bad data; a path that leads to no
// vector group, a missing material or a singular (or not finite) page
// matrix give nothing; pieces moved by offsets that are not finite are
// left out;
// missing constants and bad equations evaluate to 0. Allocation failure
// passes through. No state is kept between calls.
#pragma once

#include "TarvoCore/data/Document.hpp"
#include "TarvoCore/foundation/HashKey.hpp"
#include "TarvoCore/foundation/IndexPath.hpp"
#include "TarvoCore/geometry/GeometryPath.hpp"
#include "TarvoCore/geometry/GeometrySubpath.hpp"
#include "TarvoCore/math/Matrix.hpp"
#include "TarvoCore/math/Subpath.hpp"

#include <optional>
#include <vector>

namespace TarvoCore::Action {

struct MaterialOutline {
    Foundation::Hash::Key materialLayerKey{};
    // In the vector group's inner coordinates, with a fresh key.
    Data::GeometryPath path{};
};

struct MaterialOutlines {
    // In the order of the material's layers; layers that paint nothing have none.
    std::vector<MaterialOutline> outlines{};
    // Some layer fills the shapes exactly (fill masking, no thickness, no offset).
    bool fillsShapes = false;
};

// The outlines of the vector group at the index path (page, layer, ...).
[[nodiscard]] std::optional<MaterialOutlines> materialOutlinesAt(const Data::Document& document,
                                                                 const Foundation::Locator::IndexPath& path);

// Every point of every subpath mapped by the matrix (row-vector form, plane part).
[[nodiscard]] Data::GeometryPath transformed(Data::GeometryPath path,
                                             const Foundation::Math::Matrix::matrix<double, 4, 4>& matrix);

// The path-engine copy of a document subpath: points, element ranges and
// letters; attributes dropped.
[[nodiscard]] Foundation::Path::Subpath subpathOf(const Data::GeometrySubpath& subpath);

// The union of two areas (non-zero rule); a copy of one when the other is empty.
[[nodiscard]] std::vector<Foundation::Path::Subpath> unite(const std::vector<Foundation::Path::Subpath>& a,
                                                           const std::vector<Foundation::Path::Subpath>& b);

// The first area minus the second (non-zero rule), always computed.
[[nodiscard]] std::vector<Foundation::Path::Subpath> subtract(const std::vector<Foundation::Path::Subpath>& a,
                                                              const std::vector<Foundation::Path::Subpath>& b);

} // namespace TarvoCore::Action
