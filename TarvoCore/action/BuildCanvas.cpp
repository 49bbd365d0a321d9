#include "TarvoCore/action/BuildCanvas.hpp"

#include <stdexcept>
#include <string>

namespace TarvoCore::Action {

std::shared_ptr<BuildCanvas> makeOffscreenBuildCanvas() {
    // The headless offscreen canvas is not part of the library yet: until it
    // is, a build that has something to render reports this one failure.
    throw std::runtime_error(std::string(kRenderingUnavailableMessage));
}

} // namespace TarvoCore::Action
