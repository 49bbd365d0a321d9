#pragma once
// The interface-log lines of the layer queries, shared by the live canvas
// facade and the offscreen canvas: the method, the index paths when the
// query names layers by path, then the logged options, one per line.
//
//   Detail::logQuery(impl->logger, "imageForPageLayersAt", &paths, options);
//   Detail::logQuery(impl->logger, "imageForPageLayersWithKeys", nullptr, options);
//
// Nothing is formatted while logging is off. Fails only for exhausted memory.

#include "TarvoCore/action/InterfaceLogger.hpp"
#include "TarvoCore/graphics/canvas/events/ControllerTypes.hpp"

namespace TarvoCore::Action::Detail {

template <typename... Pairs>
void logWithPaths(const InterfaceLogger& logger, const char* method, const Foundation::Locator::IndexPathList* paths,
                  const Pairs&... pairs) {
    if (paths != nullptr) {
        logger.debug(method, "\n\tindexPaths=", *paths, pairs...);
    } else {
        logger.debug(method, pairs...);
    }
}

inline void logQuery(const InterfaceLogger& logger, const char* method,
                     const Foundation::Locator::IndexPathList* paths,
                     const Graphics::Canvas::Events::ColorForLayersOptions& options) {
    logWithPaths(logger, method, paths, "\n\toptions.forceOpaque=", options.forceOpaque, "\n\toptions.colorProfile=",
                 options.colorProfile);
}

inline void logQuery(const InterfaceLogger& logger, const char* method,
                     const Foundation::Locator::IndexPathList* paths,
                     const Graphics::Canvas::Events::GradientForMaterialLayersOptions& options) {
    logWithPaths(logger, method, paths, "\n\toptions.size=", options.size, "\n\toptions.forceOpaque=",
                 options.forceOpaque, "\n\toptions.colorProfile=", options.colorProfile, "\n\toptions.colorType=",
                 options.colorType, "\n\toptions.ditherFilter=", options.ditherFilter);
}

inline void logQuery(const InterfaceLogger& logger, const char* method,
                     const Foundation::Locator::IndexPathList* paths,
                     const Graphics::Canvas::Events::ImageForMaterialLayersOptions& options) {
    logWithPaths(logger, method, paths, "\n\toptions.size=", options.size, "\n\toptions.forceVisible=",
                 options.forceVisible, "\n\toptions.forceOpaque=", options.forceOpaque, "\n\toptions.colorProfile=",
                 options.colorProfile, "\n\toptions.colorType=", options.colorType, "\n\toptions.ditherFilter=",
                 options.ditherFilter);
}

inline void logQuery(const InterfaceLogger& logger, const char* method,
                     const Foundation::Locator::IndexPathList* paths,
                     const Graphics::Canvas::Events::ImageForPageLayersOptions& options) {
    logWithPaths(logger, method, paths, "\n\toptions.size=", options.size, "\n\toptions.imageFit=", options.imageFit,
                 "\n\toptions.cropToDocument=", options.cropToDocument, "\n\toptions.forceVisible=",
                 options.forceVisible, "\n\toptions.forceOpaque=", options.forceOpaque, "\n\toptions.colorProfile=",
                 options.colorProfile, "\n\toptions.colorType=", options.colorType, "\n\toptions.ditherFilter=",
                 options.ditherFilter);
}

} // namespace TarvoCore::Action::Detail
