#pragma once
// The few document-controller operations the events reach through one
// adapter each, so that an operation the controller does not offer yet
// answers its stand-in result (empty lists, nothing reloaded): the test
// stand-ins of the controller offer only some of them. The document
// controller offers every read-back (see the flags below).
//
//   std::vector<IncludeIssue> issues = Detail::includeIssuesOf(controller);
//   Detail::placedImagesOf(controller, paths, options, completion, dispatcher);
//
// Failure contract: whatever the controller's operation throws.

#include "TarvoCore/graphics/canvas/events/ControllerTypes.hpp"
#include "TarvoCore/foundation/IndexPath.hpp"

#include <utility>
#include <vector>

namespace TarvoCore::Graphics::Canvas::Events::Detail {

// Whether the controller builds the colour and image read-backs of material
// layers and the colours of page layers. The document controller does: the
// visitor's translation unit asserts it, so a change of one of their
// signatures fails the build rather than leaving the canvas answering the
// stand-ins' empty lists.
template <typename Controller, typename Dispatcher>
inline constexpr bool controllerReadsLayerColorsAndImages =
    requires(Controller& controller, const Foundation::Locator::IndexPathList& paths, Dispatcher& dispatcher) {
        controller.colorForMaterialLayersAt(paths, ColorForLayersOptions{}, ColorsCompletion{}, dispatcher);
        controller.colorForPageLayersAt(paths, ColorForLayersOptions{}, ColorsCompletion{}, dispatcher);
        controller.gradientForMaterialLayersAt(paths, GradientForMaterialLayersOptions{}, ImagesCompletion{},
                                               dispatcher);
        controller.imageForMaterialLayersAt(paths, ImageForMaterialLayersOptions{}, ImagesCompletion{}, dispatcher);
    };

// Whether the controller builds the placed-image read-back of page layers.
template <typename Controller, typename Dispatcher>
inline constexpr bool controllerPlacesLayerImages =
    requires(Controller& controller, const Foundation::Locator::IndexPathList& paths, Dispatcher& dispatcher) {
        controller.placedImageForPageLayersAt(paths, ImageForPageLayersOptions{}, PlacedImagesCompletion{},
                                              dispatcher);
    };

// The controller's include issues, or none while it cannot list them.
template <typename Controller>
[[nodiscard]] std::vector<IncludeIssue> includeIssuesOf(Controller& controller) {
    if constexpr (requires { controller.includeIssues(); }) {
        return controller.includeIssues();
    } else {
        return {};
    }
}

// Loads every included resource of the controller again, when it can.
template <typename Controller>
void reloadIncludedResourcesOf(Controller& controller) {
    if constexpr (requires { controller.reloadIncludedResources(); }) {
        controller.reloadIncludedResources();
    }
}

// The controller's placed-image read-back of the paths; while it has none,
// the completion receives no images at once.
template <typename Controller, typename Dispatcher>
void placedImagesOf(Controller& controller, const Foundation::Locator::IndexPathList& paths,
                    const ImageForPageLayersOptions& options, const PlacedImagesCompletion& completion,
                    Dispatcher& dispatcher) {
    if constexpr (requires { controller.placedImageForPageLayersAt(paths, options, completion, dispatcher); }) {
        controller.placedImageForPageLayersAt(paths, options, completion, dispatcher);
    } else if (completion) {
        completion(Foundation::Colorimetry::Profile{}, std::vector<Image>{}, std::vector<ImageOrigin>{});
    }
}

// The controller's colour read-back of material or page layers; while it
// has none, the completion receives no colours at once.
template <typename Controller, typename Dispatcher>
void colorsOfMaterialLayers(Controller& controller, const Foundation::Locator::IndexPathList& paths,
                            const ColorForLayersOptions& options, const ColorsCompletion& completion,
                            Dispatcher& dispatcher) {
    if constexpr (requires { controller.colorForMaterialLayersAt(paths, options, completion, dispatcher); }) {
        controller.colorForMaterialLayersAt(paths, options, completion, dispatcher);
    } else if (completion) {
        completion(std::vector<Data::Color>{});
    }
}

template <typename Controller, typename Dispatcher>
void colorsOfPageLayers(Controller& controller, const Foundation::Locator::IndexPathList& paths,
                        const ColorForLayersOptions& options, const ColorsCompletion& completion,
                        Dispatcher& dispatcher) {
    if constexpr (requires { controller.colorForPageLayersAt(paths, options, completion, dispatcher); }) {
        controller.colorForPageLayersAt(paths, options, completion, dispatcher);
    } else if (completion) {
        completion(std::vector<Data::Color>{});
    }
}

// The gradient and preview images of material layers; while the
// controller has none, the completion receives no images at once.
template <typename Controller, typename Dispatcher>
void gradientsOfMaterialLayers(Controller& controller, const Foundation::Locator::IndexPathList& paths,
                               const GradientForMaterialLayersOptions& options, const ImagesCompletion& completion,
                               Dispatcher& dispatcher) {
    if constexpr (requires { controller.gradientForMaterialLayersAt(paths, options, completion, dispatcher); }) {
        controller.gradientForMaterialLayersAt(paths, options, completion, dispatcher);
    } else if (completion) {
        completion(Foundation::Colorimetry::Profile{}, std::vector<Image>{});
    }
}

template <typename Controller, typename Dispatcher>
void imagesOfMaterialLayers(Controller& controller, const Foundation::Locator::IndexPathList& paths,
                            const ImageForMaterialLayersOptions& options, const ImagesCompletion& completion,
                            Dispatcher& dispatcher) {
    if constexpr (requires { controller.imageForMaterialLayersAt(paths, options, completion, dispatcher); }) {
        controller.imageForMaterialLayersAt(paths, options, completion, dispatcher);
    } else if (completion) {
        completion(Foundation::Colorimetry::Profile{}, std::vector<Image>{});
    }
}

} // namespace TarvoCore::Graphics::Canvas::Events::Detail
