#pragma once
// The client class of path operations: boolean combination and division of
// paths, the outline and path conversion of a page layer, a path layer
// fitted around a path, combination and division of layers by their
// outlines, the material outlines of a vector group and the offset of a
// layer. Static functions only; the class has no instances and no state.
//
//   auto cut = TarvoCoreActionPath::combinePaths({square, hole}, {0, 2});       // square minus hole
//   auto regions = TarvoCoreActionPath::dividePaths({a, b});    // covers {0}, {1}, {0, 1}
//   auto outline = TarvoCoreActionPath::outlineOfLayer(layer, document, 1);     // with its transform
//   auto grown = TarvoCoreActionPath::offsetOfLayerAtIndexPath(IndexPath{0, 2}, 4.0, document);
//
// Modes of combinePaths, per path (the first path's mode has no effect; a
// missing or other number unites): 0 union, 1 intersection, 2 subtraction,
// 3 exclusive or. Every path is read under the even-odd rule, through views
// of the paths themselves (nothing is copied), and every answer is a new
// object that owns its value. combineLayers takes its modes from the
// layers' alpha compositing: AboveOver unites, BelowInside intersects,
// BelowOutside subtracts, XOR excludes, others are left out; the first
// layer with an outline is the base whatever its compositing.
//
// Failure contract: a standard exception of an operation is caught and
// logged to the error log ("Combine paths failed: " and its message, and
// likewise "Divide paths failed: ", "Layer outline failed: ", "Layer
// conversion failed: ", "Combine layers failed: ", "Material outlines
// failed: ", "Layer offset failed: "); the operation then answers an empty
// path, an empty array or null. A missing outline, conversion, fitted layer
// or material outline is no failure and logs nothing; an object without a
// core object ("Implementation pointer was null.") is a failure like any
// other. Empty layer, document or path handles (in arrays too) throw
// std::invalid_argument before anything runs; pathLayerFittingPath catches
// nothing. Runs on the caller's thread; reads the given objects while it
// runs.

#include "TarvoCore/api/TarvoCoreActionPathResults.hpp"
#include "TarvoCore/api/TarvoCoreConversions.hpp"
#include "TarvoCore/api/TarvoCoreDataDocument.hpp"
#include "TarvoCore/api/TarvoCoreDataGeometryPath.hpp"
#include "TarvoCore/api/TarvoCoreDataPageLayer.hpp"
#include "TarvoCore/api/TarvoCoreObject.hpp"

#include <memory>
#include <vector>

class TarvoCoreActionPath final {
public:
    TarvoCoreActionPath() = delete;

    [[nodiscard]] static std::shared_ptr<TarvoCoreDataGeometryPath>
    combinePaths(const TarvoCoreArray<TarvoCoreDataGeometryPath>& paths, const std::vector<NSUInteger>& operations);
    [[nodiscard]] static TarvoCoreArray<TarvoCoreActionPathRegion>
    dividePaths(const TarvoCoreArray<TarvoCoreDataGeometryPath>& paths);

    // Space 1: with the layer's own transform; anything else: its unit frame.
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataGeometryPath>
    outlineOfLayer(const std::shared_ptr<TarvoCoreDataPageLayer>& layer,
                   const std::shared_ptr<TarvoCoreDataDocument>& document, NSUInteger space);
    [[nodiscard]] static std::shared_ptr<TarvoCoreActionPathConversion>
    conversionOfLayer(const std::shared_ptr<TarvoCoreDataPageLayer>& layer,
                      const std::shared_ptr<TarvoCoreDataDocument>& document);
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataPageLayer>
    pathLayerFittingPath(const std::shared_ptr<TarvoCoreDataGeometryPath>& path);

    [[nodiscard]] static std::shared_ptr<TarvoCoreDataGeometryPath>
    combineLayers(const TarvoCoreArray<TarvoCoreDataPageLayer>& layers,
                  const std::shared_ptr<TarvoCoreDataDocument>& document);
    // The covers count the layers that have an outline, in order.
    [[nodiscard]] static TarvoCoreArray<TarvoCoreActionPathRegion>
    divideLayers(const TarvoCoreArray<TarvoCoreDataPageLayer>& layers,
                 const std::shared_ptr<TarvoCoreDataDocument>& document);

    [[nodiscard]] static std::shared_ptr<TarvoCoreActionPathMaterialOutlines>
    materialOutlinesOfVectorGroupAtIndexPath(const TarvoCoreIndexPath& indexPath,
                                             const std::shared_ptr<TarvoCoreDataDocument>& document);

    // The layer's outline grown (distance above 0) or shrunk by the distance
    // in page units, as a path for the layer's own frame; open subpaths
    // become round-capped strokes twice the distance wide when it is
    // positive, and stay as they are otherwise. Distance 0 answers the
    // layer's conversion; a distance that is not finite answers null after
    // logging "Layer offset failed: the distance is not a finite number".
    [[nodiscard]] static std::shared_ptr<TarvoCoreActionPathConversion>
    offsetOfLayerAtIndexPath(const TarvoCoreIndexPath& indexPath, double distance,
                             const std::shared_ptr<TarvoCoreDataDocument>& document);
};

namespace Detail {

// Writes "<what><message>" to the error log.
void logPathFailure(const char* what, const char* message);

// The client conversion of a core one: a new path shape under a fresh key
// holding the path, and a new layer transform.
[[nodiscard]] std::shared_ptr<TarvoCoreActionPathConversion>
wrapPathConversion(TarvoCore::Data::GeometryPath&& path, TarvoCore::Data::LayerTransform&& transform);

} // namespace Detail
