/*
 * Adapts an image completion to the placed-image signature by ignoring the origins.
 */
#include "TarvoCore/graphics/canvas/events/ControllerTypes.hpp"

#include <utility>

namespace TarvoCore::Graphics::Canvas::Events {

PlacedImagesCompletion withoutOrigins(ImagesCompletion completion) {
    if (!completion) {
        // Stays empty so that a caller testing the callback still sees that nobody is listening.
        return {};
    }
    return [completion = std::move(completion)](const Foundation::Colorimetry::Profile& profile,
                                                std::vector<Image>&& images, std::vector<ImageOrigin>&&) {
        completion(profile, std::move(images));
    };
}

} // namespace TarvoCore::Graphics::Canvas::Events
