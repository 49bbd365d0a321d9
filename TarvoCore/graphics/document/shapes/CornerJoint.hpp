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

#include <vector>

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

// Appends the joint at `point` with unit directions when both vectors have
// a length and the joint is a corner; otherwise nothing.
inline void appendCornerJoint(std::vector<CornerJoint>& out, Foundation::Path::Point const& point,
                              Foundation::Path::Point const& incoming, Foundation::Path::Point const& outgoing) {
    namespace Vector = Foundation::Math::Vector;
    double const li = Vector::length(incoming);
    double const lo = Vector::length(outgoing);
    if (!(li > 0.0) || !(lo > 0.0) || !isCornerJoint(incoming, outgoing)) {
        return;
    }
    out.push_back(CornerJoint{point, incoming / li, outgoing / lo});
}

} // namespace TarvoCore::Graphics::Document::Nodes
