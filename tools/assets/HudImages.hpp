#pragma once

// The heads-up display images of the canvas, drawn procedurally at twice the
// display scale as straight RGBA8: discs, rings, squares, arrows and marks.
// Images of one texture array share one size. Nothing here fails but by
// allocation.

#include <cstdint>
#include <string>
#include <vector>

namespace TarvoTools::Assets {

struct HudImage {
    std::string fileName; // under Assets/Images/
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // width x height x 4, rows top first
};

// All 27 images, in the order of the renderer's asset entries.
[[nodiscard]] std::vector<HudImage> makeHudImages();

} // namespace TarvoTools::Assets
