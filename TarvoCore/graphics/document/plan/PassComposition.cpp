// The compose operations of the emission: each builds one pass with its
// rectangle, sources and compositing values and drafts it into a surface.

#include "TarvoCore/graphics/document/plan/PlanEmission.hpp"
#include "TarvoCore/graphics/document/plan/PlanMaterial.hpp"
#include "TarvoCore/math/Matrix.hpp"

#include <cmath>
#include <cstring>
#include <numbers>

namespace TarvoCore::Graphics::Document::Plan::Detail {

namespace {

// The four shape kinds that analyticShapeOf lets through; a shape of another kind is handled by
// its coverage alone.
constexpr std::size_t rectangleKind = Nodes::kindIndex<Data::PageRectangleShape>;
constexpr std::size_t superellipseKind = Nodes::kindIndex<Data::PageSuperellipseShape>;
constexpr std::size_t polygonKind = Nodes::kindIndex<Data::PagePolygonShape>;
constexpr std::size_t starKind = Nodes::kindIndex<Data::PageStarShape>;

// The two open ends of a subpath's points (last, then first) in the target's
// pixels, each with its outward direction (from the nearest distinct point)
// as the entry's plan data. Nothing for fewer than one point.
void appendMaterialEnds(Foundation::Math::double2 const* points, std::size_t count,
                        Foundation::Math::double4x4 const& local, std::vector<Shader::MaterialEnd>& out) {
    // A count of 0 would make count - 1 wrap round to a huge index below.
    if (count == 0 || !points) {
        return;
    }
    // Walks inwards from the chosen end, down from the last point or up from the first. With k
    // below count, both at - k and at + k stay inside the array.
    auto const end = [&](std::size_t at, bool last) {
        auto const p = Foundation::Math::Matrix::transformPoint(points[at], local);
        Shader::Float2 direction{};
        for (std::size_t k = 1; k < count; ++k) {
            auto const q = Foundation::Math::Matrix::transformPoint(points[last ? at - k : at + k], local);
            double const dx = p[0] - q[0];
            double const dy = p[1] - q[1];
            double const length = std::hypot(dx, dy);
            // Skips points that coincide with the end, and lengths that are not finite. With an
            // identity matrix and the points (0, 0), (3, 4), (3, 4), the last end passes over its
            // duplicate and takes (3, 4) / 5, which is (0.6, 0.8). If no point qualifies, the
            // direction stays zero.
            if (length > 1e-9 && std::isfinite(length)) {
                direction = {static_cast<float>(dx / length), static_cast<float>(dy / length)};
                break;
            }
        }
        Shader::MaterialEnd entry;
        entry.point = {static_cast<float>(p[0]), static_cast<float>(p[1])};
        std::memcpy(entry.planData, &direction, sizeof direction);
        out.push_back(entry);
    };
    // Last before first, the same order as the fields of the PathEnd built in composeMaterial.
    end(count - 1, true);
    end(0, false);
}

// Whether a material's strokes follow the drawn outlines of the shapes: all
// of them paths, one with an open subpath (the coverage's boundary would
// close it).
template <typename Backend>
[[nodiscard]] bool strokesOpenPaths(std::vector<Nodes::Node<Backend>*> const& shapes) {
    bool open = false;
    for (Nodes::Node<Backend> const* shape : shapes) {
        // A null shape counts as not being a path, so it makes the whole answer false. An empty
        // list gives false as well, since nothing sets open.
        auto const* path = shape ? std::get_if<Nodes::kindIndex<Data::PagePathShape>>(&shape->content) : nullptr;
        if (!path) {
            return false;
        }
        for (auto const& subpath : path->subpaths) {
            open = open || (!subpath.closed && subpath.vertices.count > 0);
        }
    }
    return open;
}

// The angular extent of an analytic shape kind in degrees; none for others.
template <typename Backend>
[[nodiscard]] std::optional<double> extentOf(Nodes::Node<Backend> const& node) {
    // The kind is chosen by its members, not by a list: content with both a startAngle and an
    // endAngle has an extent, and the rest gives nothing.
    return std::visit(
        []<typename C>(C const& c) -> std::optional<double> {
            if constexpr (requires { c.startAngle; c.endAngle; }) {
                return c.endAngle - c.startAngle;
            } else {
                return std::nullopt;
            }
        },
        node.content);
}

// A full turn: the extent in radians reaches 2π; an extent below 360 in
// magnitude is first reduced into [0, 360) and so never does.
[[nodiscard]] bool fullTurn(double extent) noexcept {
    // For example, -90 becomes 270, about 4.71 radians, and is no full turn; 360 skips this branch
    // and reaches 2π.
    if (std::fabs(extent) < 360.0) {
        extent = std::fmod(extent, 360.0);
        if (extent < 0.0) {
            extent += 360.0;
        }
    }
    return extent * std::numbers::pi / 180.0 >= 2.0 * std::numbers::pi;
}

} // namespace

// The common exit of the compose methods: it drops passes that would change nothing in the target
// and queues the others in the target's drafts, in call order. The caller's pass is left as it
// was; only the queued copy gets the narrowed rectangle.
template <typename Backend>
void Emission<Backend>::draft(Index target, Pass<Backend> const& pass, CoverageNeed const& need) {
    if (target == none || pass.rect.empty()) {
        return;
    }
    TargetRect rect = pass.rect;
    // The clip applies only to the surface it was set for. It is moved by the negated surface
    // origin, because pass rectangles are in the target's own pixels.
    if (current && current->hasClip && current->surface == target) {
        rect = rect.intersected(current->clip.moved(subtractSaturated(int2{}, plan.surfaces[target].origin)));
        if (rect.empty()) {
            return;
        }
    }
    // A pass that touches nothing of the target's area is dropped, and an empty area drops every
    // pass.
    if (areas[target].empty() || !areas[target].intersects(rect)) {
        return;
    }
    // The second value marks a pass as covering its target. Asking unboundedAlpha again here
    // catches callers such as composeShape, which never set coversTarget themselves.
    Draft<Backend> made{pass, pass.coversTarget || unboundedAlpha(pass.alpha), need};
    made.pass.rect = rect;
    drafts[target].push_back(std::move(made));
}

// Adds one shape to a coverage surface. Only the shape's alpha mode, opacity and sharpness take
// part; its colour mode is not read.
template <typename Backend>
void Emission<Backend>::composeShape(Node& shape, Index coverageSurface) {
    Surface<Backend> const& target = plan.surfaces[coverageSurface];
    TargetRect const& rect = info(&shape).rect;
    Pass<Backend> pass;
    pass.kind = PassKind::Shape;
    // The offset places the shape in the surface's pixels: a shape rectangle starting at (120, 40)
    // in a surface with origin (100, 30) gets (20, 10).
    pass.source = Source<Backend>{SourceKind::Shape, &shape, none, none,
                                  subtractSaturated(rect.origin(), target.origin)};
    pass.alpha = alphaOf(shape);
    // An unbounded alpha mode has to run over the whole surface; the others need only the shape's
    // rectangle, cut to the surface.
    pass.rect = unboundedAlpha(pass.alpha) ? wholeOf(coverageSurface)
                                           : TargetRect::of(pass.source.offset, rect.size()).clippedTo(target.size);
    pass.color = 0;
    pass.legacy = false;
    pass.modern = false;
    pass.opacity = shape.compositing.opacity;
    pass.sharpness = shape.compositing.sharpness;
    draft(coverageSurface, pass, CoverageNeed{});
}

// Composites a ready source into the target with the node's compositing values. With plain set,
// fixed values replace the node's alpha, colour, opacity and sharpness, so that those can be
// applied elsewhere without counting twice.
template <typename Backend>
void Emission<Backend>::composeColor(Node& node, Source<Backend> const& primary, Source<Backend> const& second,
                                     Index target, bool plain, bool dropSharpness) {
    if (target == none) {
        return;
    }
    Surface<Backend> const& surface = plan.surfaces[target];
    auto const& c = node.compositing;
    Pass<Backend> pass;
    pass.kind = PassKind::Compose;
    pass.alpha = plain ? 3u : alphaOf(node);
    pass.color = plain ? 0u : static_cast<std::uint32_t>(c.color);
    pass.legacy = plain ? false : c.legacy;
    // Follows the node even when plain is set, unlike legacy above, so a plain pass of a legacy
    // node has both flags false.
    pass.modern = !c.legacy;
    // A surface source is as large as that surface, which may differ from the node's rectangle.
    // Any other source falls back on the node's rectangle, moved into the target's pixels.
    TargetRect const sourceRect =
        primary.kind == SourceKind::Surface && primary.surface != none
            ? TargetRect::of(primary.offset, plan.surfaces[primary.surface].size)
            : info(&node).rect.moved(subtractSaturated(int2{}, surface.origin));
    pass.rect = unboundedAlpha(pass.alpha) ? wholeOf(target) : sourceRect.clippedTo(surface.size);
    pass.opacity = plain ? 1.0f : c.opacity;
    // dropSharpness leaves out the sharpness alone, while the node's alpha, colour and opacity
    // still apply.
    pass.sharpness = plain || dropSharpness ? 0.0f : c.sharpness;
    pass.source = primary;
    pass.coverage = second;
    draft(target, pass, CoverageNeed{});
}

// Masks what is already in the group's own surface by the coverage of its shapes. A group without
// an own surface, or without any shape, is left unmasked.
template <typename Backend>
void Emission<Backend>::clipContent(Node& group, Info const& record) {
    if (record.surface == none) {
        return;
    }
    Surface<Backend> const& own = plan.surfaces[record.surface];
    Pass<Backend> pass;
    pass.kind = PassKind::Mask;
    if (record.shapeSurface != none) {
        pass.source = Source<Backend>{SourceKind::Surface, nullptr, record.shapeSurface, none,
                                      subtractSaturated(plan.surfaces[record.shapeSurface].origin, own.origin)};
        // The shape surface is taken at full strength, whereas the single shape below is read
        // directly and so has to bring its own opacity.
        pass.coverageOpacity = 1.0f;
    } else if (!record.shapes.empty()) {
        Node* shape = record.shapes.front();
        pass.source = Source<Backend>{SourceKind::Shape, shape, none, none,
                                      subtractSaturated(info(shape).rect.origin(), own.origin)};
        pass.coverageOpacity = shape->compositing.opacity;
    } else {
        return;
    }
    // The mask runs over the whole surface, not just the shape's rectangle, because content
    // outside the shape has to be masked too.
    pass.rect = wholeOf(record.surface);
    pass.alpha = 5;
    pass.color = 0;
    pass.legacy = false;
    pass.modern = !group.compositing.legacy;
    pass.opacity = 1.0f;
    pass.sharpness = 0.0f;
    pass.coverageSharpness = 0.0f;
    draft(record.surface, pass, CoverageNeed{});
}

// Picks the coverage for the group's material and passes it on to composeMaterial. It returns
// nothing when there is no shape, no target or no material step to draw, so the caller can tell
// that no pass was made.
template <typename Backend>
std::optional<TargetRect> Emission<Backend>::drawMaterial(Node& group, Info const& record, Index target, bool intoOwn,
                                                          Index contentSurface) {
    if (record.shapes.empty() || target == none) {
        return std::nullopt;
    }
    PlanMaterial<Backend> const material = planMaterialOf(group, options.scale);
    if (!material.exists() || material.steps == 0) {
        return std::nullopt;
    }
    Surface<Backend> const& surface = plan.surfaces[target];
    Source<Backend> coverage;
    float opacity = 1.0f;
    float sharpness = 0.0f;
    // Without a shape surface the first shape is the coverage, along with its opacity and
    // sharpness. A shape surface keeps the neutral 1 and 0 set above.
    if (record.shapeSurface == none) {
        Node* shape = record.shapes.front();
        coverage = Source<Backend>{SourceKind::Shape, shape, none, none,
                                   subtractSaturated(info(shape).rect.origin(), surface.origin)};
        opacity = shape->compositing.opacity;
        sharpness = shape->compositing.sharpness;
    } else {
        coverage = Source<Backend>{SourceKind::Surface, nullptr, record.shapeSurface, none,
                                   subtractSaturated(plan.surfaces[record.shapeSurface].origin, surface.origin)};
    }
    Node* analytic = analyticShapeOf(record.shapes);
    return composeMaterial(group, record, coverage, opacity, sharpness, analytic, target, intoOwn, contentSurface);
}

// Builds the one pass that draws a node's material, or a plain compose over the coverage when the
// node has none. With intoOwn set the pass goes in with neutral alpha, colour and opacity, though
// the node's sharpness is kept. The returned rectangle is in the target's pixels.
template <typename Backend>
TargetRect Emission<Backend>::composeMaterial(Node& node, Info const& record, Source<Backend> const& coverage,
                                              float coverageOpacity, float coverageSharpness, Node* analytic,
                                              Index target, bool intoOwn, Index contentSurface) {
    Surface<Backend> const& surface = plan.surfaces[target];
    auto const& c = node.compositing;
    Pass<Backend> pass;
    pass.alpha = intoOwn ? 3u : alphaOf(node);
    pass.color = intoOwn ? 0u : static_cast<std::uint32_t>(c.color);
    pass.legacy = intoOwn ? false : c.legacy;
    pass.modern = !c.legacy;
    pass.opacity = intoOwn ? 1.0f : c.opacity;
    pass.sharpness = c.sharpness;
    pass.coverageOpacity = coverageOpacity;
    pass.coverageSharpness = coverageSharpness;

    PlanMaterial<Backend> const material = planMaterialOf(node, options.scale);
    // An unbounded material widens the pass to the whole target only when it is not drawn into the
    // node's own surface.
    pass.coversTarget = unboundedAlpha(pass.alpha) || (!intoOwn && material.unbounded);
    // Grown first by the material's spread, then moved into the surface's pixels and clipped last,
    // since the growth can reach past the surface's edge.
    pass.rect = pass.coversTarget ? wholeOf(target)
                                  : record.rect.grown(material.spread)
                                        .moved(subtractSaturated(int2{}, surface.origin))
                                        .clippedTo(surface.size);
    if (material.exists()) {
        pass.kind = PassKind::AnalyticMaterial;
        pass.source = Source<Backend>{SourceKind::AnalyticShape, &node, none, none,
                                      subtractSaturated(record.rect.origin(), surface.origin)};
    } else {
        pass.kind = PassKind::Compose;
    }
    pass.coverage = coverage;
    pass.targetOrigin = surface.origin;
    bool const shapesAndContents = !record.shapes.empty() && !record.contents.empty();
    if (contentSurface != none && shapesAndContents) {
        pass.content = Source<Backend>{SourceKind::Surface, nullptr, contentSurface, none,
                                       subtractSaturated(plan.surfaces[contentSurface].origin, surface.origin)};
    }
    // Drawing into the own surface sets this flag even when no separate content surface is given,
    // as long as the group has both shapes and contents.
    pass.materialFlags[1] = shapesAndContents && (contentSurface != none || intoOwn);

    if (analytic) {
        TargetRect const& shapeRect = info(analytic).rect;
        // The parameters are taken relative to the shape's own rectangle, with the same matrix
        // that analyticShapeOf checked; the auxiliary source's offset then places them in the
        // target. The vector is shared and const because draft copies the pass.
        pass.shapeData = std::make_shared<std::vector<std::byte> const>(analytic->analyticShapeParameters(
            analytic->localMatrixAt(options.scale, shapeRect.origin()), options.scale));
        pass.auxiliary = Source<Backend>{SourceKind::Shape, analytic, none, none,
                                         subtractSaturated(shapeRect.origin(), surface.origin)};
    }
    if (material.exists()) {
        Renderer::MaterialResources<Backend> const& resources = *material.resources;
        if (material.pathEnds) {
            // Each open subpath's last and first point, and both as the caps'
            // ends with their directions.
            auto ends = std::make_shared<std::vector<PathEnd>>();
            auto entries = std::make_shared<std::vector<Shader::MaterialEnd>>();
            for (Node* shape : record.shapes) {
                auto const* path = std::get_if<Nodes::kindIndex<Data::PagePathShape>>(&shape->content);
                if (!path) {
                    continue;
                }
                // Taken at the surface's origin, so the ends come out in the target's pixels and
                // need no offset, unlike the analytic shape data above.
                Foundation::Math::double4x4 const local = shape->localMatrixAt(options.scale, surface.origin);
                for (auto const& subpath : path->subpaths) {
                    // Also guards the index count - 1 below, which would wrap for an empty
                    // subpath.
                    if (subpath.closed || subpath.vertices.count == 0 || !subpath.vertices.contents) {
                        continue;
                    }
                    auto const last = Foundation::Math::Matrix::transformPoint(
                        subpath.vertices.contents[subpath.vertices.count - 1], local);
                    auto const first = Foundation::Math::Matrix::transformPoint(subpath.vertices.contents[0], local);
                    ends->push_back(PathEnd{static_cast<float>(last[0]), static_cast<float>(last[1]),
                                            static_cast<float>(first[0]), static_cast<float>(first[1])});
                    // Adds two entries for each PathEnd pushed above, so three open subpaths give
                    // 3 path ends and 6 material ends, in matching order. A subpath of one point
                    // gives the same point twice, with a zero direction.
                    appendMaterialEnds(subpath.vertices.contents, subpath.vertices.count, local, *entries);
                }
            }
            pass.pathEnds = std::move(ends);
            pass.materialEnds = std::move(entries);
        }
        // A contour takes precedence over the stroke case below. If neither applies, materialMode
        // and values keep their defaults.
        if (resources.usesContour != 0) {
            pass.materialMode = material.pathEnds ? 2u : 1u;
            // The group's order is the document order: `shapes` lists the topmost first.
            pass.values.assign(record.shapes.rbegin(), record.shapes.rend());
        } else if (resources.hasStroke != 0 && strokesOpenPaths(record.shapes)) {
            // Strokes of open paths follow the drawn outlines, without closing lines.
            pass.materialMode = 1u;
            pass.values.assign(record.shapes.rbegin(), record.shapes.rend());
        }
        // The distance field is flagged only when no contour is used, so the two are never both
        // asked for.
        pass.materialFlags[0] = resources.usesDistanceField != 0 && resources.usesContour == 0;
        // Corners are gathered from all the shapes into one list, in the target's pixels like the
        // path ends.
        if (resources.hasJoins != 0) {
            auto corners = std::make_shared<std::vector<Shader::MaterialCorner>>();
            for (Node* shape : record.shapes) {
                shape->appendOutlineCorners(shape->localMatrixAt(options.scale, surface.origin), options.scale,
                                            *corners);
            }
            pass.materialCorners = std::move(corners);
        }
    }

    CoverageNeed need;
    need.padding = material.coveragePadding();
    need.wholeSource = material.readsWholeCoverage();
    // Capture padding is asked for only when the pass is plain: drawn into the own surface, or by
    // a plain node without sharpness. A group drawn into its own surface with both shapes and
    // contents is excluded. Even then the material must list captures, and must read the canvas
    // unless the options force a capture.
    bool const plainly = intoOwn || (plainNode(node) && c.sharpness <= 0.0f);
    bool const withContents = intoOwn && record.hasShapesAndContents;
    if (plainly && !withContents && material.listsCaptures && (material.readsCanvas || options.forceCanvasCapture)) {
        need.capturePadding = material.capturePadding;
    }
    draft(target, pass, need);
    // This is the rectangle before draft narrowed it to the clip, and it is returned even if draft
    // dropped the pass.
    return pass.rect;
}

// Returns the single shape whose outline can be described by parameters instead of by its
// coverage, or null. Each test rules out one obstacle: several shapes, another alpha mode, another
// kind, a partial turn, or a skewed or collapsed matrix.
template <typename Backend>
auto Emission<Backend>::analyticShapeOf(std::vector<Node*> const& shapes) -> Node* {
    // The size is tested first, so front() is never called on an empty list.
    if (shapes.size() != 1 || shapes.front()->compositing.alpha != Enum::AlphaCompositing::AboveOver) {
        return nullptr;
    }
    Node* shape = shapes.front();
    std::size_t const kind = shape->kind();
    if (kind != rectangleKind && kind != superellipseKind && kind != polygonKind && kind != starKind) {
        return nullptr;
    }
    std::optional<double> const extent = extentOf(*shape);
    if (!extent || !fullTurn(*extent)) {
        return nullptr;
    }
    // The images of the two unit axes (rows 0 and 1 in our row-vector
    // layout) must be non-zero and perpendicular.
    Foundation::Math::double4x4 const local =
        shape->localMatrixAt(options.scale, info(shape).rect.origin());
    double a2 = 0.0;
    double b2 = 0.0;
    double dot = 0.0;
    for (std::size_t k = 0; k < 3; ++k) {
        a2 += local(0, k) * local(0, k);
        b2 += local(1, k) * local(1, k);
        dot += local(0, k) * local(1, k);
    }
    double const a = std::sqrt(a2);
    double const b = std::sqrt(b2);
    // The tolerance scales with both lengths, so it limits the cosine of the angle to 1e-4 at any
    // zoom. Rows (2, 0, 0) and (0, 3, 0) pass with a dot of 0; (1, 0, 0) and (0.1, 1, 0) fail with
    // 0.1. Written as negations, the tests reject NaN too.
    if (!(a > 0.0) || !(b > 0.0) || !(std::fabs(dot) <= 1e-4 * a * b)) {
        return nullptr;
    }
    return shape;
}

// Turns the rectangle a pass writes into the part of a source it reads, in the source's pixels.
// Without padded, the need is ignored altogether.
template <typename Backend>
TargetRect Emission<Backend>::readOf(bool padded, CoverageNeed const& need, Source<Backend> const& source,
                                     TargetRect const& passRect, int2 sourceSize) {
    if (padded && need.wholeSource) {
        return TargetRect{0, 0, sourceSize[0], sourceSize[1]};
    }
    TargetRect rect = padded ? passRect.grown(need.padding) : passRect;
    // Subtracting the offset changes from target to source pixels: a pass corner at (10, 10) with
    // the source at (4, 6) reads from (6, 4). Clipping comes last because the padding may reach
    // beyond the source.
    return rect.moved(subtractSaturated(int2{}, source.offset)).clippedTo(sourceSize);
}

// Searches the node and then its descendants depth first, stopping at the first one flagged as
// moving. It only reads the tree, and its recursion goes as deep as the tree does.
template <typename Backend>
bool Emission<Backend>::applyCut(Node const& node) {
    if (node.has(Nodes::NodeFlag::moving)) {
        return true;
    }
    for (Node const& child : node.children) {
        if (applyCut(child)) {
            return true;
        }
    }
    return false;
}

using DefaultBackend = Foundation::GPU::DefaultBackend;
// The bodies of these templates are in a source file, so other files can link only to what is
// instantiated here. A method added above, or a changed signature, needs its line here to match.
template void Emission<DefaultBackend>::draft(Index, Pass<DefaultBackend> const&, CoverageNeed const&);
template void Emission<DefaultBackend>::composeShape(Node&, Index);
template void Emission<DefaultBackend>::composeColor(Node&, Source<DefaultBackend> const&,
                                                     Source<DefaultBackend> const&, Index, bool, bool);
template void Emission<DefaultBackend>::clipContent(Node&, Info const&);
template std::optional<TargetRect> Emission<DefaultBackend>::drawMaterial(Node&, Info const&, Index, bool, Index);
template TargetRect Emission<DefaultBackend>::composeMaterial(Node&, Info const&, Source<DefaultBackend> const&,
                                                              float, float, Node*, Index, bool, Index);
template Emission<DefaultBackend>::Node* Emission<DefaultBackend>::analyticShapeOf(std::vector<Node*> const&);
template TargetRect Emission<DefaultBackend>::readOf(bool, CoverageNeed const&, Source<DefaultBackend> const&,
                                                     TargetRect const&, int2);
template bool Emission<DefaultBackend>::applyCut(Node const&);

} // namespace TarvoCore::Graphics::Document::Plan::Detail
