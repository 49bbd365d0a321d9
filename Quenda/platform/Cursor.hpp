#pragma once

// A mouse cursor: an image and the hot spot within it.

#include "Quenda/Geometry.hpp"
#include "Quenda/platform/Image.hpp"
#include "Quenda/platform/Object.hpp"

#include <memory>

namespace Quenda::Platform {

class Cursor : public Object {
public:
    Cursor(ImageRef image, Point hotSpot) : image(std::move(image)), hotSpot(hotSpot) {}

    // The arrow cursor, one shared object.
    [[nodiscard]] static const std::shared_ptr<Cursor>& arrow();

    ImageRef image;
    Point hotSpot;
};

using CursorRef = std::shared_ptr<Cursor>;

} // namespace Quenda::Platform
