/*
 * Works out the area that each visible generator layer of a vector group's material paints, as a
 * document path per painting layer. materialOutlinesAt finds the group and its material,
 * multiplies the matrices down to the group, and has groupShapes fold the children into one region
 * in page coordinates. paintedArea then derives each layer's area from that shared, unchanging
 * region and the layer's masking, and the inverse matrix takes it back into the group's own space.
 * Thickness and offset therefore count in page units. A plain fill sets a flag instead of adding
 * an outline.
 */
#include "TarvoCore/geometry/outline/MaterialOutline.hpp"

#include "TarvoCore/data/ExpressionSolver.hpp"
#include "TarvoCore/geometry/outline/LayerOutline.hpp"
#include "TarvoCore/math/Boolean.hpp"
#include "TarvoCore/math/RegionOffset.hpp"
#include "TarvoCore/math/Resolution.hpp"
#include "TarvoCore/math/Stroke.hpp"
#include "TarvoCore/math/StrokeStyle.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>
#include <variant>

namespace TarvoCore::Action {

namespace Path = Foundation::Path;
namespace Boolean = Foundation::Path::Boolean;
namespace Offset = Foundation::Offset;
namespace Math = Foundation::Math;
namespace Matrix = Foundation::Math::Matrix;
using Matrix4 = Matrix::matrix<double, 4, 4>;
using Subpaths = std::vector<Path::Subpath>;

namespace {

// The area operands of these outlines read the non-zero rule.
[[nodiscard]] Boolean::Operand areaOperand(Subpaths subpaths) {
    return Boolean::Operand{Path::PathInput(std::move(subpaths)), Path::FillRule::NonZero};
}

// An empty answer marks a compositing that cannot join a fold; groupShapes accepts such a child as
// the base of the fold and skips it anywhere later.
[[nodiscard]] std::optional<Boolean::Mode> foldModeOf(Enum::AlphaCompositing alpha) noexcept {
    switch (alpha) {
    case Enum::AlphaCompositing::AboveOver:
        return Boolean::Mode::Unite;
    case Enum::AlphaCompositing::BelowInside:
        return Boolean::Mode::Intersect;
    case Enum::AlphaCompositing::BelowOutside:
        return Boolean::Mode::Subtract;
    case Enum::AlphaCompositing::XOR:
        return Boolean::Mode::Exclude;
    default:
        return std::nullopt;
    }
}

// The chosen join counts only when some child can have corners; a group of superellipses and text
// is joined round whatever the setting.
[[nodiscard]] Offset::Join joinOf(Enum::LayerStrokeJoin join, bool corners) noexcept {
    if (!corners) {
        return Offset::Join::Round;
    }
    switch (join) {
    case Enum::LayerStrokeJoin::Miter:
        return Offset::Join::Miter;
    case Enum::LayerStrokeJoin::Bevel:
        return Offset::Join::Bevel;
    default:
        return Offset::Join::Round;
    }
}

[[nodiscard]] Offset::Cap capOf(Enum::LayerStrokeCap cap) noexcept {
    switch (cap) {
    case Enum::LayerStrokeCap::Butt:
        return Offset::Cap::Butt;
    case Enum::LayerStrokeCap::Square:
        return Offset::Cap::Square;
    case Enum::LayerStrokeCap::Triangle:
        return Offset::Cap::Triangle;
    default:
        return Offset::Cap::Round;
    }
}

[[nodiscard]] bool isGenerator(const Data::MaterialLayerContentVariant& content) noexcept {
    return std::holds_alternative<Data::MaterialColorGenerator>(content) ||
           std::holds_alternative<Data::MaterialGradientGenerator>(content) ||
           std::holds_alternative<Data::MaterialImageGenerator>(content);
}

// What the children of a vector group contribute, in page coordinates.
struct GroupShapes {
    Subpaths region;
    // The straight closing edges the fold adds to open children: end, start.
    std::vector<std::pair<Path::Point, Path::Point>> closingEdges;
    Subpaths openSubpaths;
    // Set when the fold takes exactly one child and that is a path layer with AboveOver; a stroke
    // then follows the path itself instead of the edge of the region.
    std::optional<Subpaths> singlePathStroke;
    bool corners = false;
};

// Projects p onto the line and clamps the position to the segment, so a point beyond an end
// measures to that end: with a = (0, 0), b = (4, 0) and p = (7, 4), u = 28 / 16 is clamped to 1
// and the distance is 5. When a equals b, u is 0, which avoids a division by zero.
[[nodiscard]] double distanceToSegment(Path::Point const& p, Path::Point const& a, Path::Point const& b) noexcept {
    Path::Point const d = b - a;
    double const dd = Math::Vector::dot(d, d);
    double u = dd > 0.0 ? Math::Vector::dot(p - a, d) / dd : 0.0;
    u = std::clamp(u, 0.0, 1.0);
    return Math::Vector::length(p - (a + u * d));
}

// The region with the straight edges that close open children removed, so
// that a stroke along it leaves them out.
[[nodiscard]] Subpaths openedRegion(GroupShapes const& shapes) {
    if (shapes.openSubpaths.empty()) {
        return shapes.region;
    }
    Path::Box const box = Path::bounds(shapes.region);
    double const extent = std::max({1.0, std::fabs(box.min[0]), std::fabs(box.min[1]), std::fabs(box.max[0]),
                                    std::fabs(box.max[1])});
    // The tolerance grows with the largest coordinate, because floating-point rounding does too:
    // coordinates up to 2000 give 2e-4. The floor of 1 keeps it from shrinking to nothing near the
    // origin.
    double const tol = 1e-7 * extent;
    auto isClosingEdge = [&](Path::Edge const& e) {
        if (e.curve.degree != 1) {
            return false;
        }
        for (auto const& [end, start] : shapes.closingEdges) {
            // Both ends near the segment mean the whole straight edge is near it. Testing this
            // rather than equal end points also finds the pieces of a closing edge that the fold
            // has split.
            if (distanceToSegment(e.curve.start(), end, start) <= tol &&
                distanceToSegment(e.curve.end(), end, start) <= tol) {
                return true;
            }
        }
        return false;
    };
    std::vector<Path::Contour> result;
    for (Path::Contour const& contour : Path::contoursOf(shapes.region)) {
        std::size_t const n = contour.edges.size();
        std::size_t first = n;
        for (std::size_t i = 0; i < n; ++i) {
            if (isClosingEdge(contour.edges[i])) {
                first = i;
                break;
            }
        }
        if (first == n) {
            result.push_back(contour);
            continue;
        }
        Path::Contour run;
        // The walk starts just after a closing edge and ends on it, so a run that passes the
        // contour's first index stays in one piece: of five edges with edge 2 closing, it visits
        // 3, 4, 0, 1, 2 and gives one run of four.
        for (std::size_t k = 1; k <= n; ++k) {
            Path::Edge const& e = contour.edges[(first + k) % n];
            if (isClosingEdge(e)) {
                if (!run.edges.empty()) {
                    result.push_back(std::move(run));
                    run = Path::Contour{};
                }
                continue;
            }
            run.edges.push_back(e);
        }
        if (!run.edges.empty()) {
            result.push_back(std::move(run));
        }
    }
    return Path::restore(result, std::span<Path::PathInput const>{});
}

[[nodiscard]] Subpaths shifted(Subpaths const& subpaths, double ox, double oy) {
    return Path::transformed(subpaths, Path::Affine{.tx = ox, .ty = oy});
}

[[nodiscard]] Subpaths offsetRegion(Subpaths const& region, double distance, Offset::Join join) {
    return std::move(Offset::offset(areaOperand(region), distance, join, Offset::Options{}).subpaths);
}

[[nodiscard]] Subpaths stroked(Subpaths const& input, Offset::StrokeStyle const& style) {
    Path::PathInput const in(input);
    return std::move(Offset::outlineStroke(in, style, Offset::Options{}).subpaths);
}

// The painted area of one material layer; nothing when it paints nothing.
[[nodiscard]] std::optional<Subpaths> paintedArea(const Data::LayerMasking& masking, GroupShapes const& shapes,
                                                  ExpressionSolver& solver, bool& fillsShapes) {
    // Negative thickness becomes 0, and so does NaN, because std::max returns its first argument
    // when the comparison is false; the argument order matters.
    double const t = std::max(0.0, solver(masking.thickness));
    Math::double3 const offset = solver(masking.offset);
    double const ox = offset[0];
    double const oy = offset[1];
    bool const noOffset = ox == 0.0 && oy == 0.0;
    // When free, the painted shape is moved as a whole. Otherwise, with an offset and no overflow,
    // the moved shape is cut against the region where it stands, so even a thickness of 0 can
    // leave something to paint.
    bool const free = masking.overflow || noOffset;
    Offset::Join const join = joinOf(masking.join, shapes.corners);
    Subpaths const& region = shapes.region;
    switch (masking.type) {
    case Enum::LayerMasking::Outset:
        if (!free) {
            Subpaths const grown = t == 0.0 ? region : offsetRegion(region, t, join);
            return subtract(shifted(grown, ox, oy), region);
        }
        if (t == 0.0) {
            return std::nullopt;
        }
        return shifted(Offset::outset(areaOperand(region), t, join, Offset::Options{}).subpaths, ox, oy);
    case Enum::LayerMasking::Inset:
        if (!free) {
            // The shrunk region is a hole that moves: for a square from 0 to 10, t = 1 and an
            // offset of (2, 0), the hole spans x = 3 to 11, so the left band is 3 wide and the
            // right one vanishes.
            Subpaths const shrunk = t == 0.0 ? region : offsetRegion(region, -t, join);
            return subtract(region, shifted(shrunk, ox, oy));
        }
        if (t == 0.0) {
            return std::nullopt;
        }
        return shifted(Offset::inset(areaOperand(region), t, join, Offset::Options{}).subpaths, ox, oy);
    case Enum::LayerMasking::Stroke: {
        if (t == 0.0) {
            return std::nullopt;
        }
        Offset::StrokeStyle style;
        style.width = t;
        style.cap = capOf(masking.cap);
        style.join = join;
        style.miterLimit = 10.0;
        style.dashAlignment = 0;
        style.cornerAngle = 30.0;
        Subpaths area;
        if (shapes.singlePathStroke) {
            area = stroked(*shapes.singlePathStroke, style);
        } else {
            // Runs along the region end where a closing edge was taken out. They get butt ends
            // here, and the open children are stroked once more with the chosen cap, so caps
            // appear at their own ends.
            Offset::StrokeStyle butt = style;
            butt.cap = Offset::Cap::Butt;
            area = stroked(openedRegion(shapes), butt);
            if (!shapes.openSubpaths.empty()) {
                area = unite(area, stroked(shapes.openSubpaths, style));
            }
        }
        return shifted(area, ox, oy);
    }
    case Enum::LayerMasking::Fill: {
        // An unshrunk, unmoved fill covers the shapes themselves, so it reports through the flag
        // and adds no outline. The flag is set but not cleared here, since the caller shares it
        // between all material layers.
        if (t == 0.0 && noOffset) {
            fillsShapes = true;
            return std::nullopt;
        }
        Subpaths const shrunk = t == 0.0 ? region : offsetRegion(region, -t, Offset::Join::Round);
        if (free) {
            return shifted(shrunk, ox, oy);
        }
        return std::move(Boolean::apply(areaOperand(shifted(shrunk, ox, oy)), areaOperand(region),
                                        Boolean::Operation::Intersect, Boolean::Options{})
                             .subpaths);
    }
    }
    return std::nullopt;
}

// Takes the children of the group, last first, into page coordinates.
[[nodiscard]] GroupShapes groupShapes(const Data::Document& document, const Data::PageLayer& group,
                                      Matrix4 const& page) {
    // Owns the placed outline because the fold's operands merely view it; taken must not change
    // once the layers below have been built from it.
    struct Contribution {
        Data::GeometryPath outline;
        Boolean::Mode mode;
        const Data::PageLayer* child;
    };
    std::vector<Contribution> taken;
    GroupShapes shapes;
    // The test sees i before the decrement, so the body runs from size - 1 down to 0 and not at
    // all for an empty group.
    for (std::size_t i = group.layerList.size(); i-- > 0;) {
        const Data::PageLayer& child = *group.layerList[i];
        if (child.hidden) {
            continue;
        }
        std::optional<Boolean::Mode> mode = foldModeOf(child.compositing.alpha);
        if (!mode && !taken.empty()) {
            continue;
        }
        std::optional<Data::GeometryPath> outline = outlineOfLayer(child, document, OutlineSpace::Transformed);
        if (!outline) {
            continue;
        }
        Data::GeometryPath placed = transformed(std::move(*outline), page);
        if (!std::holds_alternative<Data::PageSuperellipseShape>(child.content) &&
            !std::holds_alternative<Data::PageTextShape>(child.content)) {
            shapes.corners = true;
        }
        for (const Data::GeometrySubpath& s : placed.subpaths) {
            if (s.complete() && s.commands.back() != 'Z') {
                shapes.openSubpaths.push_back(subpathOf(s));
                // Reading an open subpath as an area joins its last point to its first by a
                // straight line; openedRegion looks for that line later.
                shapes.closingEdges.emplace_back(s.vertices.back(), s.vertices.front());
            }
        }
        // The base is united whatever its own compositing. Otherwise mode can be read, since a
        // child without one gets past the test above only while nothing is taken.
        taken.push_back(Contribution{std::move(placed), taken.empty() ? Boolean::Mode::Unite : *mode, &child});
    }
    if (taken.size() == 1 && std::holds_alternative<Data::PagePathShape>(taken.front().child->content) &&
        taken.front().child->compositing.alpha == Enum::AlphaCompositing::AboveOver) {
        Subpaths input;
        for (const Data::GeometrySubpath& s : taken.front().outline.subpaths) {
            if (s.complete()) {
                input.push_back(subpathOf(s));
            }
        }
        shapes.singlePathStroke = std::move(input);
    }
    std::vector<Boolean::Layer> layers;
    layers.reserve(taken.size());
    for (Contribution const& c : taken) {
        // The children's own outlines are read even-odd, as drawn.
        layers.push_back(Boolean::Layer{Boolean::Operand{pathInputOf(c.outline), Path::FillRule::EvenOdd}, c.mode});
    }
    if (!layers.empty()) {
        shapes.region = std::move(Boolean::fold(layers, Boolean::Options{}).subpaths);
    }
    return shapes;
}

} // namespace

Data::GeometryPath transformed(Data::GeometryPath path, const Matrix4& matrix) {
    for (Data::GeometrySubpath& s : path.subpaths) {
        s.transformAll(matrix);
    }
    return path;
}

Path::Subpath subpathOf(const Data::GeometrySubpath& subpath) {
    Path::Subpath s;
    s.points = subpath.vertices;
    s.segments = subpath.segments;
    s.commands.assign(subpath.commands.begin(), subpath.commands.end());
    return s;
}

Subpaths unite(const Subpaths& a, const Subpaths& b) {
    if (a.empty()) {
        // An empty operand skips the engine, so the other comes back exactly as it was.
        return b;
    }
    if (b.empty()) {
        return a;
    }
    return std::move(
        Boolean::apply(areaOperand(a), areaOperand(b), Boolean::Operation::Unite, Boolean::Options{}).subpaths);
}

Subpaths subtract(const Subpaths& a, const Subpaths& b) {
    return std::move(
        Boolean::apply(areaOperand(a), areaOperand(b), Boolean::Operation::Subtract, Boolean::Options{}).subpaths);
}

// Returns nothing when the path leads to no vector group, the material key is unknown or the
// combined matrix is refused; an engaged result may still hold no outlines.
std::optional<MaterialOutlines> materialOutlinesAt(const Data::Document& document,
                                                   const Foundation::Locator::IndexPath& path) {
    Data::PageLayerSequence const sequence = document.pageLayerSequenceAt(path);
    if (sequence.page == nullptr || sequence.layers.empty()) {
        return std::nullopt;
    }
    const Data::PageLayer& group = *sequence.layers.back();
    const auto* vectorGroup = std::get_if<Data::PageVectorGroup>(&group.content);
    if (vectorGroup == nullptr) {
        return std::nullopt;
    }
    const Data::Material* material = nullptr;
    for (const auto& m : document.materialList) {
        if (m->key == vectorGroup->materialKey) {
            material = &*m;
            break;
        }
    }
    if (material == nullptr) {
        return std::nullopt;
    }
    ExpressionSolver solver;
    solver.setConstants(document.constantList, document.size);
    // G = M₁·M₂·…·M_group with the group's own matrix applied first.
    Matrix4 page = Matrix4::identity();
    for (const Data::PageLayer* layer : sequence.layers) {
        // Each step applies the deeper matrix first: with a parent that scales by 2 and a group
        // that moves by 5, x = 1 goes to 6 and then to 12.
        page = Matrix::then(layerMatrixOf(layer->transform, solver), page);
    }
    double const determinant = page(0, 0) * page(1, 1) - page(1, 0) * page(0, 1);
    // Written as a negated comparison so that NaN is turned away as well; the second test catches
    // infinity. Scales of 1e-7 on both axes give 1e-14 and are refused before the inverse is
    // taken.
    if (!(std::fabs(determinant) > 1e-12) || !std::isfinite(determinant)) {
        return std::nullopt;
    }
    Matrix4 const inverse = Matrix::affineInverse(page);
    GroupShapes const shapes = groupShapes(document, group, page);
    MaterialOutlines result;
    for (const auto& item : material->layerList) {
        const Data::MaterialLayer& layer = *item;
        if (layer.hidden || !isGenerator(layer.content)) {
            continue;
        }
        std::optional<Subpaths> area = paintedArea(layer.masking, shapes, solver, result.fillsShapes);
        if (area) {
            // A shift by numbers that are not finite leaves nothing drawable.
            std::erase_if(*area, [](const Path::Subpath& s) {
                return !std::all_of(s.points.begin(), s.points.end(), [](const Path::Point& p) {
                    return std::isfinite(p[0]) && std::isfinite(p[1]);
                });
            });
        }
        if (!area || area->empty()) {
            continue;
        }
        // Layers that paint nothing leave no entry, so outlines are matched to material layers by
        // key, not by position.
        result.outlines.push_back(MaterialOutline{layer.key, transformed(geometryPathOf(*area), inverse)});
    }
    return result;
}

} // namespace TarvoCore::Action
