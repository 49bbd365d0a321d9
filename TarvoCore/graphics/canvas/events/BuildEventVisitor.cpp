#include "TarvoCore/graphics/canvas/events/BuildEventVisitor.hpp"

namespace TarvoCore::Graphics::Canvas::Events {

FoundKeysAndPaths foundKeysAndPaths(const Keys& keys, const std::unordered_map<Key, IndexPath>& pathsByKey) {
    FoundKeysAndPaths found;
    for (const Key key : keys) {
        if (const auto path = pathsByKey.find(key); path != pathsByKey.end()) {
            found.keys.push_back(key);
            found.paths.push_back(path->second);
        }
    }
    return found;
}

ColorsCompletion keyedColors(Keys keys, KeyedColorsCompletion completion) {
    if (!completion) {
        return {};
    }
    return [keys = std::move(keys), completion = std::move(completion)](std::vector<Data::Color>&& colors) {
        completion(keys, std::move(colors));
    };
}

ImagesCompletion keyedImages(Keys keys, KeyedImagesCompletion completion) {
    if (!completion) {
        return {};
    }
    return [keys = std::move(keys), completion = std::move(completion)](
               const Foundation::Colorimetry::Profile& profile, std::vector<Image>&& images) {
        completion(keys, profile, std::move(images));
    };
}

// The frame's queries reach the document controller's read-backs, never the
// stand-ins' empty answers.
static_assert(Detail::controllerReadsLayerColorsAndImages<Document::DocumentController<Foundation::GPU::DefaultBackend>,
                                                          Renderer::Dispatcher<Foundation::GPU::DefaultBackend>>);
static_assert(Detail::controllerPlacesLayerImages<Document::DocumentController<Foundation::GPU::DefaultBackend>,
                                                  Renderer::Dispatcher<Foundation::GPU::DefaultBackend>>);

template class BuildEventVisitor<Foundation::GPU::DefaultBackend>;

} // namespace TarvoCore::Graphics::Canvas::Events
