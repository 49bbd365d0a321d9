/*
 * Turns client handles into core geometry, runs a boolean or outline operation on it and wraps the
 * answer in new client objects. Path operations gather their operands in Inputs and pass them to
 * the boolean engine with one shared set of options; layer operations first reduce each layer to
 * its transformed outline and then go the same way. Empty handles are checked ahead of the try
 * blocks, so that exception reaches the caller, while a standard exception inside a block is
 * logged and becomes an empty or null answer. No state is kept between calls.
 */
#include "TarvoCore/api/TarvoCoreActionPath.hpp"

#include "TarvoCore/api/TarvoCoreWrap.hpp"
#include "TarvoCore/foundation/Logging.hpp"
#include "TarvoCore/geometry/outline/LayerConversion.hpp"
#include "TarvoCore/geometry/outline/LayerOutline.hpp"
#include "TarvoCore/geometry/outline/MaterialOutline.hpp"
#include "TarvoCore/math/Boolean.hpp"

#include <exception>
#include <optional>
#include <utility>

namespace Action = TarvoCore::Action;
namespace Boolean = TarvoCore::Foundation::Path::Boolean;
namespace Data = TarvoCore::Data;
namespace Debug = TarvoCore::Foundation::Debug;
namespace Path = TarvoCore::Foundation::Path;

namespace {

// Tag 1, automatic tolerance (2^-20 of the inputs' extent), spare exponent 16.
const Boolean::Options kBooleanOptions{1, 0.0, 20, 16};

// The operands of one operation: shares of the paths and even-odd views of
// them, alive together until the operation ends.
struct Inputs {
    // Entry i of operands views entry i of paths. Dropping a path while its operand is still in
    // use would leave the view without its data.
    std::vector<std::shared_ptr<const Data::GeometryPath>> paths;
    std::vector<Boolean::Operand> operands;

    // The view is taken before the share is moved, because path is null afterwards. It refers to
    // the path object and not to the handle, so neither the move nor a growing vector disturbs it.
    void add(std::shared_ptr<const Data::GeometryPath> path)
    {
        operands.push_back(Boolean::Operand{Action::pathInputOf(*path), Path::FillRule::EvenOdd});
        paths.push_back(std::move(path));
    }
};

// Takes a share of each core path, in array order. A handle without a core object throws here,
// which is why callers run this inside their try block.
[[nodiscard]] Inputs inputsOf(const TarvoCoreArray<TarvoCoreDataGeometryPath>& paths)
{
    Inputs inputs;
    inputs.paths.reserve(paths.size());
    inputs.operands.reserve(paths.size());
    for (const auto& path : paths) {
        inputs.add(path->impl());
    }
    return inputs;
}

// Total over all numbers: 0 and unknown values such as 7 both land in the default and unite.
[[nodiscard]] Boolean::Mode modeOf(NSUInteger value) noexcept
{
    switch (value) {
    case 1:
        return Boolean::Mode::Intersect;
    case 2:
        return Boolean::Mode::Subtract;
    case 3:
        return Boolean::Mode::Exclude;
    default:
        return Boolean::Mode::Unite;
    }
}

// The mode of a layer after the base, or none for a compositing left out.
[[nodiscard]] std::optional<Boolean::Mode> modeOf(TarvoCore::Enum::AlphaCompositing alpha) noexcept
{
    using enum TarvoCore::Enum::AlphaCompositing;
    // Unlike the numeric overload, an unlisted value does not fall back to Unite; the empty answer
    // lets combineLayers skip the layer.
    switch (alpha) {
    case AboveOver:
        return Boolean::Mode::Unite;
    case BelowInside:
        return Boolean::Mode::Intersect;
    case BelowOutside:
        return Boolean::Mode::Subtract;
    case XOR:
        return Boolean::Mode::Exclude;
    default:
        return std::nullopt;
    }
}

[[nodiscard]] std::shared_ptr<TarvoCoreDataGeometryPath> wrapSubpaths(const std::vector<Path::Subpath>& subpaths)
{
    return TarvoCoreWrapValue<TarvoCoreDataGeometryPath>(Action::geometryPathOf(subpaths));
}

template <typename T>
void requireEach(const TarvoCoreArray<T>& objects, std::string_view name)
{
    // Only the throw matters, so the returned reference is discarded. An empty array passes.
    for (const auto& object : objects) {
        (void)TarvoCoreRequired(object, name);
    }
}

} // namespace

// The two texts are joined without a separator, so what has to bring its own, as in "Combine paths
// failed: ".
void Detail::logPathFailure(const char* what, const char* message)
{
    Debug::Error(TARVO_DEBUG_ERROR, what, message, '\n');
}

// Both arguments are moved from, so the caller must not read them afterwards. Only the path of the
// new shape is set; its other members keep their defaults.
std::shared_ptr<TarvoCoreActionPathConversion> Detail::wrapPathConversion(Data::GeometryPath&& path,
                                                                           Data::LayerTransform&& transform)
{
    Data::PagePathShape shape;
    shape.path = std::move(path);
    return TarvoCoreActionPathConversion::initWithPathShape(
        TarvoCoreWrapValue<TarvoCoreDataPagePathShape>(std::move(shape)),
        TarvoCoreWrapValue<TarvoCoreDataLayerTransform>(std::move(transform)));
}

std::shared_ptr<TarvoCoreDataGeometryPath>
TarvoCoreActionPath::combinePaths(const TarvoCoreArray<TarvoCoreDataGeometryPath>& paths,
                                  const std::vector<NSUInteger>& operations)
{
    requireEach(paths, "path");
    try {
        const Inputs inputs = inputsOf(paths);
        std::vector<Boolean::Layer> layers;
        layers.reserve(inputs.operands.size());
        // Operations pair with paths by position. Three paths with {0, 2} get Unite, Subtract,
        // Unite; surplus operations are never read.
        for (std::size_t i = 0; i < inputs.operands.size(); ++i) {
            const Boolean::Mode mode = i < operations.size() ? modeOf(operations[i]) : Boolean::Mode::Unite;
            layers.push_back(Boolean::Layer{inputs.operands[i], mode});
        }
        return wrapSubpaths(Boolean::fold(layers, kBooleanOptions).subpaths);
    } catch (const std::exception& failure) {
        Detail::logPathFailure("Combine paths failed: ", failure.what());
        return TarvoCoreDataGeometryPath::init();
    }
}

TarvoCoreArray<TarvoCoreActionPathRegion>
TarvoCoreActionPath::dividePaths(const TarvoCoreArray<TarvoCoreDataGeometryPath>& paths)
{
    requireEach(paths, "path");
    // Declared outside the try block so that the normal and the failing exit return the same
    // array.
    TarvoCoreArray<TarvoCoreActionPathRegion> result;
    try {
        const Inputs inputs = inputsOf(paths);
        // The arrangement's faces, then each face's contours normalised and
        // restored onto the input curves, in face order.
        Boolean::DivideResult division = Boolean::divide(inputs.operands, kBooleanOptions);
        result.reserve(division.regions.size());
        for (Boolean::Region& region : division.regions) {
            TarvoCoreIndexSet covers;
            // Turns one flag per input into the set of covering inputs: true, false, true becomes
            // {0, 2}. The indices rise, so the end is always the right insertion hint.
            for (std::size_t i = 0; i < region.covers.size(); ++i) {
                if (region.covers[i]) {
                    covers.emplace_hint(covers.end(), i);
                }
            }
            result.push_back(TarvoCoreActionPathRegion::initWithPath(wrapSubpaths(region.subpaths), std::move(covers)));
        }
    } catch (const std::exception& failure) {
        Detail::logPathFailure("Divide paths failed: ", failure.what());
        // Regions wrapped before the failure are dropped, so the caller gets the whole division or
        // nothing.
        result.clear();
    }
    return result;
}

std::shared_ptr<TarvoCoreDataGeometryPath>
TarvoCoreActionPath::outlineOfLayer(const std::shared_ptr<TarvoCoreDataPageLayer>& layer,
                                    const std::shared_ptr<TarvoCoreDataDocument>& document, NSUInteger space)
{
    (void)TarvoCoreRequired(layer, "layer");
    (void)TarvoCoreRequired(document, "document");
    try {
        // The local shares keep both core objects alive while the outline is computed from
        // references to them.
        const auto layerElement = layer->impl();
        const auto documentElement = document->impl();
        const Action::OutlineSpace outlineSpace = space == 1 ? Action::OutlineSpace::Transformed : Action::OutlineSpace::Unit;
        std::optional<Data::GeometryPath> outline = Action::outlineOfLayer(*layerElement, *documentElement, outlineSpace);
        if (!outline) {
            return nullptr;
        }
        return TarvoCoreWrapValue<TarvoCoreDataGeometryPath>(std::move(*outline));
    } catch (const std::exception& failure) {
        Detail::logPathFailure("Layer outline failed: ", failure.what());
        return nullptr;
    }
}

std::shared_ptr<TarvoCoreActionPathConversion>
TarvoCoreActionPath::conversionOfLayer(const std::shared_ptr<TarvoCoreDataPageLayer>& layer,
                                       const std::shared_ptr<TarvoCoreDataDocument>& document)
{
    (void)TarvoCoreRequired(layer, "layer");
    (void)TarvoCoreRequired(document, "document");
    try {
        const auto layerElement = layer->impl();
        const auto documentElement = document->impl();
        std::optional<Action::PathConversion> conversion = Action::conversionOfLayer(*layerElement, *documentElement);
        if (!conversion) {
            return nullptr;
        }
        // Only the path is taken from the core's path shape; the shape's own key is not carried
        // over, since the wrapper builds a new shape.
        return Detail::wrapPathConversion(std::move(conversion->pathShape.path), std::move(conversion->transform));
    } catch (const std::exception& failure) {
        Detail::logPathFailure("Layer conversion failed: ", failure.what());
        return nullptr;
    }
}

std::shared_ptr<TarvoCoreDataPageLayer>
TarvoCoreActionPath::pathLayerFittingPath(const std::shared_ptr<TarvoCoreDataGeometryPath>& path)
{
    // A deep copy, because the fitting consumes its argument and the caller's path must stay
    // unchanged.
    Data::GeometryPath copy = *TarvoCoreRequired(path, "path")->impl();
    std::optional<Data::PageLayer> layer = Action::pathLayerFitting(std::move(copy));
    if (!layer) {
        return nullptr;
    }
    return TarvoCoreDataPageLayer::initWithImpl(std::make_shared<Data::PageLayer>(std::move(*layer)));
}

std::shared_ptr<TarvoCoreDataGeometryPath>
TarvoCoreActionPath::combineLayers(const TarvoCoreArray<TarvoCoreDataPageLayer>& layers,
                                   const std::shared_ptr<TarvoCoreDataDocument>& document)
{
    requireEach(layers, "layer");
    (void)TarvoCoreRequired(document, "document");
    try {
        const auto documentElement = document->impl();
        Inputs inputs;
        // Runs parallel to inputs.operands: both grow only at the end of an iteration, so a
        // skipped layer leaves them aligned.
        std::vector<Boolean::Mode> modes;
        for (const auto& layer : layers) {
            const auto element = layer->impl();
            Boolean::Mode mode = Boolean::Mode::Unite;
            // Tests for collected operands, not for the loop index. If layer 0 has no outline and
            // layer 1 is XOR, layer 1 becomes the base with Unite, and its compositing is never
            // looked at.
            if (!inputs.operands.empty()) {
                // Decided before the outline is computed, so a layer that is left out costs no
                // outline work.
                const std::optional<Boolean::Mode> chosen = modeOf(element->compositing.alpha);
                if (!chosen) {
                    continue;
                }
                mode = *chosen;
            }
            std::optional<Data::GeometryPath> outline =
                Action::outlineOfLayer(*element, *documentElement, Action::OutlineSpace::Transformed);
            if (!outline) {
                continue;
            }
            // The outline is local to this iteration; moving it into a shared object lets the
            // operand's view last until the fold.
            inputs.add(std::make_shared<const Data::GeometryPath>(std::move(*outline)));
            modes.push_back(mode);
        }
        std::vector<Boolean::Layer> folded;
        folded.reserve(modes.size());
        for (std::size_t i = 0; i < modes.size(); ++i) {
            folded.push_back(Boolean::Layer{inputs.operands[i], modes[i]});
        }
        return wrapSubpaths(Boolean::fold(folded, kBooleanOptions).subpaths);
    } catch (const std::exception& failure) {
        Detail::logPathFailure("Combine layers failed: ", failure.what());
        return TarvoCoreDataGeometryPath::init();
    }
}

TarvoCoreArray<TarvoCoreActionPathRegion>
TarvoCoreActionPath::divideLayers(const TarvoCoreArray<TarvoCoreDataPageLayer>& layers,
                                  const std::shared_ptr<TarvoCoreDataDocument>& document)
{
    requireEach(layers, "layer");
    (void)TarvoCoreRequired(document, "document");
    TarvoCoreArray<TarvoCoreDataGeometryPath> outlines;
    outlines.reserve(layers.size());
    for (const auto& layer : layers) {
        // A layer whose outline fails is logged by outlineOfLayer and then skipped like one
        // without an outline, whereas in combineLayers such a failure empties the whole answer.
        if (auto outline = outlineOfLayer(layer, document, 1)) {
            outlines.push_back(std::move(outline));
        }
    }
    // Covers index the outlines array, not layers. With three layers of which the middle one has
    // no outline, cover 1 means layers[2].
    return dividePaths(outlines);
}

std::shared_ptr<TarvoCoreActionPathMaterialOutlines>
TarvoCoreActionPath::materialOutlinesOfVectorGroupAtIndexPath(const TarvoCoreIndexPath& indexPath,
                                                              const std::shared_ptr<TarvoCoreDataDocument>& document)
{
    (void)TarvoCoreRequired(document, "document");
    try {
        // Held for the whole block, as the lookup works on a reference to the document.
        const auto documentElement = document->impl();
        std::optional<Action::MaterialOutlines> found =
            Action::materialOutlinesAt(*documentElement, TarvoCoreToIndexPath(indexPath));
        if (!found) {
            return nullptr;
        }
        TarvoCoreArray<TarvoCoreActionPathMaterialOutline> outlines;
        outlines.reserve(found->outlines.size());
        // Bound as non-const because each path is moved out of found, which is local and not read
        // for paths again. The order of the core's outlines is kept.
        for (Action::MaterialOutline& outline : found->outlines) {
            outlines.push_back(TarvoCoreActionPathMaterialOutline::initWithMaterialLayerKey(
                TarvoCoreDataKey::initWithImpl(outline.materialLayerKey),
                TarvoCoreWrapValue<TarvoCoreDataGeometryPath>(std::move(outline.path))));
        }
        return TarvoCoreActionPathMaterialOutlines::initWithOutlines(std::move(outlines), found->fillsShapes);
    } catch (const std::exception& failure) {
        Detail::logPathFailure("Material outlines failed: ", failure.what());
        return nullptr;
    }
}
