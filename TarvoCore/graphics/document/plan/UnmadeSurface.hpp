// A surface a render plan needed and could not make: larger than the
// device's two-dimensional texture limit on a side, or refused by the
// device. The node is left out of the drawing, so what was drawn is not the
// whole of the layer.
//
//   if (surface.unmade) report(surface.unmade->nodeName, surface.unmade->size, surface.unmade->limit);
#pragma once

#include "TarvoCore/math/Vector.hpp"

#include <cstdint>
#include <string>

namespace TarvoCore::Graphics::Document::Plan {

struct UnmadeSurface {
    // The name of the node whose surface it was.
    std::string nodeName{};
    // The size asked for, in pixels.
    Foundation::Math::int2 size{};
    // The device's largest side, in pixels.
    std::int64_t limit = 0;
    // Within the limit, but the device could not allocate it.
    bool allocationFailed = false;
};

} // namespace TarvoCore::Graphics::Document::Plan
