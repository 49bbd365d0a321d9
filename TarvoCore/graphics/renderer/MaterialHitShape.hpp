#pragma once

// Where a material painted on a vector group can be hit: the whole group, or
// only inside a list of discs. The canvas's hit tests read it; the material
// attachment rebuilds it from the compiled layers at raster scale 1.
//
//   MaterialHitShape shape;          // whole, no discs
//   shape.discs.push_back({{10.0, 20.0}, 4.0});

#include "TarvoCore/math/Vector.hpp"

#include <vector>

namespace TarvoCore::Graphics::Renderer
{
    struct MaterialHitDisc
    {
        Foundation::Math::double2 centre{};
        double radius = 0.0;

        [[nodiscard]] friend bool operator==(const MaterialHitDisc&, const MaterialHitDisc&) noexcept = default;
    };

    struct MaterialHitShape
    {
        bool whole = true;
        std::vector<MaterialHitDisc> discs;

        [[nodiscard]] friend bool operator==(const MaterialHitShape&, const MaterialHitShape&) noexcept = default;
    };
} // namespace TarvoCore::Graphics::Renderer
