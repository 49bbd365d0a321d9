/*
 * Turns start and end angles into a start and sweep in radians, sorts the sweep into full, empty,
 * convex or reflex, and cuts outlines by intersecting them with a wedge polygon. The full and
 * empty cases are settled before a wedge is built.
 */
#include "TarvoCore/graphics/document/shapes/NodePie.hpp"

#include "TarvoCore/math/Boolean.hpp"

#include <cmath>
#include <numbers>
#include <utility>

namespace TarvoCore::Graphics::Document::Nodes {

namespace Path = Foundation::Path;
namespace Boolean = Foundation::Path::Boolean;

namespace {

constexpr double twoPi = 2.0 * std::numbers::pi;

[[nodiscard]] double radians(double degrees) noexcept {
    return degrees * std::numbers::pi / 180.0;
}

} // namespace

double pieSweepDegrees(double startDegrees, double endDegrees) noexcept {
    double const d = endDegrees - startDegrees;
    // Tested before fmod, which would turn a whole turn into 0 and so into an empty pie. Below
    // that, 350 to 10 gives -340, raised to 20.
    if (std::fabs(d) >= 360.0) {
        return 360.0;
    }
    double sweep = std::fmod(d, 360.0);
    if (sweep < 0.0) {
        sweep += 360.0;
    }
    return sweep;
}

NodePie nodePieFromAngles(double startDegrees, double endDegrees, double offsetDegrees) noexcept {
    return NodePie{radians(startDegrees + offsetDegrees), radians(pieSweepDegrees(startDegrees, endDegrees))};
}

ShapePieKind shapePieKind(NodePie const& pie) noexcept {
    if (pie.sweep >= twoPi) {
        return ShapePieKind::Full;
    }
    // Written as a negation so that a NaN sweep also counts as empty.
    if (!(pie.sweep > 0.0)) {
        return ShapePieKind::Empty;
    }
    return pie.sweep <= std::numbers::pi ? ShapePieKind::Convex : ShapePieKind::Reflex;
}

Path::Subpath pieWedge(NodePie const& pie) {
    Path::Subpath wedge;
    wedge.moveTo(Path::Point{0.0, 0.0});
    // A sweep of 3π/2 gives 6 chords and 7 arc points. Each chord spans at most π/4 for sweeps up
    // to 2π, so it stays at least 4 cos(π/8), about 3.69, from the origin; outlines within that
    // distance are cut by the straight sides alone.
    double const chords = std::ceil(pie.sweep / (std::numbers::pi / 4.0));
    int const n = chords > 1.0 ? static_cast<int>(std::fmin(chords, 8.0)) : 1;
    for (int i = 0; i <= n; ++i) {
        double const t = pie.start + static_cast<double>(i) * pie.sweep / static_cast<double>(n);
        wedge.lineTo(Path::Point{4.0 * std::cos(t), 4.0 * std::sin(t)});
    }
    wedge.close();
    return wedge;
}

std::vector<Path::Subpath> outlineInPie(std::vector<Path::Subpath> subpaths, NodePie const& pie) {
    if (pie.sweep >= twoPi) {
        return subpaths;
    }
    if (!(pie.sweep > 0.0) || subpaths.empty()) {
        return {};
    }
    std::vector<Path::Subpath> wedge{pieWedge(pie)};
    Boolean::Operand const shape{Path::PathInput(std::move(subpaths)), Path::FillRule::EvenOdd};
    Boolean::Operand const sector{Path::PathInput(std::move(wedge)), Path::FillRule::EvenOdd};
    return std::move(Boolean::apply(shape, sector, Boolean::Operation::Intersect, Boolean::Options{}).subpaths);
}

} // namespace TarvoCore::Graphics::Document::Nodes
