#pragma once

// A display: its frame, the part windows may use, and its backing scale.

#include "Quenda/Geometry.hpp"
#include "Quenda/platform/Object.hpp"

#include <memory>

namespace Quenda::Platform {

class Screen : public Object {
public:
    explicit Screen(Rect frame = {{0, 0}, {1440, 900}}, double backingScaleFactor = 1)
        : frame(frame), visibleFrame(frame), backingScaleFactor(backingScaleFactor) {}

    Rect frame;
    Rect visibleFrame;
    double backingScaleFactor = 1;
};

using ScreenRef = std::shared_ptr<Screen>;

} // namespace Quenda::Platform
