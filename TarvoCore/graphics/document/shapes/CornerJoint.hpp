// A corner of a shape's outline where material corner effects apply: the
// corner point and the unit directions of the outline into and out of it.
//
//   namespace Nodes = TarvoCore::Graphics::Document::Nodes;
//   if (Nodes::isCornerJoint(incoming, outgoing)) { joints.push_back({p, unit(incoming), unit(outgoing)}); }
//
// A joint counts as a corner unless it is nearly straight: with incoming a
// and outgoing c (both non-zero), a·c > 0 and (a×c)² ≤ 3e-4·|a|²·|c|² is
// straight. Pure; never throws.
#pragma once

#include "TarvoCore/math/Subpath.hpp"
#include "TarvoCore/math/Vector.hpp"

namespace TarvoCore::Graphics::Document::Nodes {

struct CornerJoint {
    Foundation::Path::Point point{};
    Foundation::Path::Point incoming{};
    Foundation::Path::Point outgoing{};

    [[nodiscard]] friend bool operator==(CornerJoint const&, CornerJoint const&) = default;
};

[[nodiscard]] inline bool isCornerJoint(Foundation::Path::Point const& a, Foundation::Path::Point const& c) noexcept {
    namespace Vector = Foundation::Math::Vector;
    double const cross = Vector::cross(a, c);
    return !(Vector::dot(a, c) > 0.0 && cross * cross <= 3e-4 * Vector::dot(a, a) * Vector::dot(c, c));
}

} // namespace TarvoCore::Graphics::Document::Nodes
