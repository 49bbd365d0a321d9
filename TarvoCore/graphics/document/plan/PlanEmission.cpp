/*
 * Fills a plan whose surfaces are already laid out with the passes that draw them. A walk over the
 * node tree opens each node before its children and closes it after them, collecting draft passes
 * per surface and the area each surface has to provide. The drafts of the root's surface may then
 * be cut at a node, after which reads are followed back to transient surfaces and rasters and the
 * drafts are clipped into final passes. drafts, needs and areas run parallel to plan.surfaces, so
 * that vector must keep its size and order throughout.
 */
#include "TarvoCore/graphics/document/plan/PlanEmission.hpp"

#include "TarvoCore/graphics/document/nodes/AttachmentTarvoInclude.hpp"
#include "TarvoCore/graphics/document/plan/PlanMaterial.hpp"

#include <algorithm>

namespace TarvoCore::Graphics::Document::Plan::Detail {

template <typename Backend>
Emission<Backend>::Emission(RenderPlanOptions const& options, RenderPlan<Backend>& plan, Analysis<Backend>& analysis,
                            Node& root)
    : options(options), plan(plan), analysis(analysis), root(root) {}

// The result is in the surface's own coordinates, which start at 0 0. The index must not be none.
template <typename Backend>
TargetRect Emission<Backend>::wholeOf(Index surface) const {
    int2 const size = plan.surfaces[surface].size;
    return TargetRect{0, 0, size[0], size[1]};
}

// areas holds rectangles relative to their surface; adding the origin makes those of different
// surfaces comparable. An area at 5 5 on a surface with origin 10 20 lies at 15 25 in the plan.
template <typename Backend>
TargetRect Emission<Backend>::areaInPlan(Index surface) const {
    return areas[surface].moved(plan.surfaces[surface].origin);
}

// Translates the area needed on one surface into the coordinates of another. With from at origin
// 10 10 needing 0 0 20 20, and own at origin 15 15 with size 30 30, the overlap in the plan is 15
// 15 15 15 and the result 0 0 15 15. An unbounded request skips the clipping and may reach outside
// own. Without a source surface nothing is needed.
template <typename Backend>
TargetRect Emission<Backend>::areaFrom(Index from, Index own, bool unbounded) const {
    if (from == none) {
        return {};
    }
    Surface<Backend> const& target = plan.surfaces[own];
    TargetRect area = areaInPlan(from);
    if (!unbounded) {
        area = area.intersected(TargetRect::of(target.origin, target.size));
    }
    // The origin is negated by a saturated subtraction from zero, because a plain minus would
    // overflow for the lowest integer.
    return area.moved(subtractSaturated(int2{}, target.origin));
}

// The order is fixed. Cutting comes before settleAreas so that dropped drafts request nothing,
// makePasses needs the settled areas, collectRasters works on the clipped passes, and
// clearEmptySources recognises unread sources by the raster indexes that collectRasters left at
// none.
template <typename Backend>
void Emission<Backend>::run() {
    prepare();
    traverse();
    cut();
    settleAreas();
    makePasses();
    collectRasters();
    clearEmptySources();
}

// Seeds the walk with the area of the root's surface; the other areas start empty and are derived
// from it on the way down.
template <typename Backend>
void Emission<Backend>::prepare() {
    std::size_t const count = plan.surfaces.size();
    drafts.assign(count, {});
    needs.assign(count, {});
    areas.assign(count, TargetRect{});
    Index const own = info(&root).surface;
    if (own != none) {
        Surface<Backend>& surface = plan.surfaces[own];
        TargetRect const whole = wholeOf(own);
        // The target is given in plan coordinates, so it is moved into the surface and clipped to
        // it. Without a target the whole surface is drawn.
        surface.area = options.target
                           ? options.target->moved(subtractSaturated(int2{}, surface.origin)).intersected(whole)
                           : whole;
        surface.hasArea = !surface.area.empty();
        int2 margin{};
        // Captures read pixels around the area, so the margin takes the largest padding among
        // them.
        for (Capture const& capture : plan.captures) {
            margin = maximum(margin, capture.padding);
        }
        surface.readMargin = margin;
        // The needed area includes the margin, while surface.area stays without it. An empty area
        // is kept empty, because growing it would request pixels nobody shows.
        areas[own] = surface.area.empty() ? TargetRect{} : surface.area.grown(margin).intersected(whole);
    }
}

// Walks depth first with an explicit stack, so a deep tree does not use up the call stack. A node
// is opened when pushed and closed when its children are done.
template <typename Backend>
void Emission<Backend>::traverse() {
    std::vector<Frame> stack;
    stack.push_back(Frame{&root, none, true, false, 0, {}, false});
    open(stack.back());
    while (!stack.empty()) {
        Frame& top = stack.back();
        Info& record = info(top.node);
        if (!top.skip && top.next < record.children.size()) {
            Node* child = record.children[top.next];
            ++top.next;
            // Frame.surface is the surface a node draws into: that of the nearest ancestor owning
            // one. For the root it is none, so code that uses it has to check.
            Frame frame{child, record.surface != none ? record.surface : top.surface, false, false, 0, {}, false};
            // A clip carries over to a child that draws into the same surface as its parent. Below
            // the root it is handed down even though the surface differs.
            if (top.hasClip && (frame.surface == top.surface || top.root)) {
                frame.clip = top.clip;
                frame.hasClip = true;
            }
            // The push may reallocate the stack and leave top dangling, so top.next was advanced
            // beforehand and top is not used afterwards.
            stack.push_back(frame);
            open(stack.back());
            continue;
        }
        // A skipped node is not closed, so it adds no pass on the way up either.
        if (!top.skip) {
            close(top);
        }
        stack.pop_back();
    }
    // current points into the local stack, which is about to be destroyed.
    current = nullptr;
}

// Settles the areas a node's own surfaces need before its children are opened, since the children
// are culled against those areas. It also draws what has to lie beneath or before the children's
// output.
template <typename Backend>
void Emission<Backend>::open(Frame& frame) {
    current = &frame;
    Node& node = *frame.node;
    Info& record = info(&node);
    if (record.role == NodeRole::None) {
        frame.skip = true;
        return;
    }
    // Content bounds of an include shown in place narrow the clip already inherited instead of
    // replacing it.
    if (node.attachment && node.attachment->inPlaceRoot()) {
        if (auto* include = node.attachment->instanceInclude()) {
            if (std::optional<Nodes::RasterRect> const bounds = include->contentBoundsAt(options.scale)) {
                TargetRect const level = TargetRect::of(bounds->origin, bounds->size);
                frame.clip = frame.hasClip ? frame.clip.intersected(level) : level;
                frame.hasClip = true;
            }
        }
    }
    // Culls a node, with its whole subtree, if its rectangle plus spread misses the needed area of
    // its target surface. With origin 0 0, no spread and an area of 0 0 50 50, a node at 100 0 is
    // dropped. Unbounded nodes are exempt because they can change pixels outside their rectangle.
    if (!frame.root && frame.surface != none && !record.unbounded) {
        Surface<Backend> const& surface = plan.surfaces[frame.surface];
        TargetRect const reach =
            record.rect.grown(record.spread).moved(subtractSaturated(int2{}, surface.origin)).intersected(areas[frame.surface]);
        if (reach.empty()) {
            frame.skip = true;
            frame.next = record.children.size();
            return;
        }
    }
    // Nodes are recorded after the culling test, so a culled node does not appear in plan.redrawn.
    if (options.clearRedraws) {
        plan.redrawn.push_back(&node);
    }
    // The parent's area is already known here because parents open first. The root is left out, as
    // prepare has set its area.
    if (record.surface != none && !frame.root) {
        areas[record.surface] = areaFrom(frame.surface, record.surface, unboundedAlpha(alphaOf(node)));
    }
    switch (record.role) {
    case NodeRole::ImageInclude:
    case NodeRole::IncludeInstance: {
        SourceKind const kind = record.role == NodeRole::ImageInclude ? SourceKind::NodeTexture : SourceKind::NodeRaster;
        // A root include fills its own surface from 0 0, as there is no parent surface to draw
        // into.
        if (frame.root) {
            composeColor(node, Source<Backend>{kind, &node, none, none, int2{}}, Source<Backend>{}, record.surface,
                         true, false);
        } else if (frame.surface != none) {
            // Offsets are relative to the target surface: a node at 30 40 on a surface with origin
            // 10 10 gets 20 30.
            int2 const offset = subtractSaturated(record.rect.origin(), plan.surfaces[frame.surface].origin);
            composeColor(node, Source<Backend>{kind, &node, none, none, offset}, Source<Backend>{}, frame.surface,
                         false, false);
        }
        break;
    }
    case NodeRole::MaskGroup:
        if (options.clearRedraws) {
            plan.redrawn.insert(plan.redrawn.end(), record.shapes.begin(), record.shapes.end());
        }
        if (record.shapeSurface != none) {
            if (!frame.root) {
                areas[record.shapeSurface] =
                    areaFrom(frame.surface, record.shapeSurface, unboundedAlpha(alphaOf(node)));
            }
            // The shapes are gathered on their own surface now, but the mask itself is applied in
            // close, once the children it affects have been drawn.
            for (Node* shape : record.shapes) {
                composeShape(*shape, record.shapeSurface);
            }
        }
        break;
    case NodeRole::VectorGroup: {
        if (options.clearRedraws) {
            plan.redrawn.insert(plan.redrawn.end(), record.shapes.begin(), record.shapes.end());
        }
        if (node.attachment) {
            // A dirty attachment is one that changed and would actually show: hidden, skipped,
            // almost transparent, failed or pending ones are left out unless redrawAttachments
            // forces the draw.
            bool const dirty = node.has(Nodes::NodeFlag::changed) && node.compositing.visible &&
                               (node.flags & Nodes::skippedFlags) == 0 &&
                               !Nodes::negligibleOpacity(node.compositing.opacity) && !node.attachment->error() &&
                               !node.attachment->pending();
            if (options.redrawAttachments || dirty) {
                plan.attachmentDraws.push_back(&node);
            }
        }
        if (record.shapeSurface != none) {
            PlanMaterial<Backend> const material = planMaterialOf(node, options.scale);
            Surface<Backend> const& shapes = plan.surfaces[record.shapeSurface];
            TargetRect area;
            // Such a material may look at any part of the coverage, so limiting the shape surface
            // to the visible part would alter its result.
            if (material.readsWholeCoverage()) {
                area = wholeOf(record.shapeSurface);
            } else {
                // The material lands on the group's own surface if there is one, otherwise on the
                // parent's, and the area needed there limits how much coverage is worth drawing.
                Index const drawn = record.surface != none ? record.surface : frame.surface;
                TargetRect const drawnArea = drawn != none ? areaInPlan(drawn) : TargetRect{};
                bool const unbounded = unboundedAlpha(alphaOf(node)) || material.unbounded;
                TargetRect const reach = unbounded ? drawnArea : record.rect.grown(material.spread).intersected(drawnArea);
                // The padding is added after the limit to the drawn area, since the material also
                // samples coverage next to the pixels it writes. Cutting it off would show at the
                // edge of the redrawn region.
                area = reach.moved(subtractSaturated(int2{}, shapes.origin))
                           .grown(material.coveragePadding())
                           .intersected(wholeOf(record.shapeSurface));
            }
            areas[record.shapeSurface] = area;
            for (Node* shape : record.shapes) {
                composeShape(*shape, record.shapeSurface);
            }
        }
        break;
    }
    case NodeRole::Layered:
    case NodeRole::Flattened:
    case NodeRole::None:
        break;
    }
}

// Raises the margin to the largest capture padding among the surface's drafts. It begins with the
// present margin, so the root's value from prepare is not lowered: 2 2 with drafts needing 4 0 and
// 1 3 becomes 4 3. Drafts added later are not seen, hence the calls from the closing steps.
template <typename Backend>
void Emission<Backend>::growReadMargin(Index surface) {
    if (surface == none) {
        return;
    }
    int2 margin = plan.surfaces[surface].readMargin;
    for (Draft<Backend> const& draft : drafts[surface]) {
        margin = maximum(margin, draft.need.capturePadding);
    }
    plan.surfaces[surface].readMargin = margin;
}

// Runs after the children have drawn, so a node's own surface holds its content and can be handed
// on to the parent's surface.
template <typename Backend>
void Emission<Backend>::close(Frame& frame) {
    current = &frame;
    Node& node = *frame.node;
    Info& record = info(&node);
    switch (record.role) {
    case NodeRole::MaskGroup: {
        std::uint32_t const alpha = alphaOf(node);
        // Alpha values 2 and 9 add no mask pass. The root has no parent surface to mask, and a
        // group without a shape surface has nothing to mask with.
        if (frame.root || alpha == 2 || alpha == 9 || record.shapeSurface == none || frame.surface == none) {
            break;
        }
        Surface<Backend> const& shapes = plan.surfaces[record.shapeSurface];
        Surface<Backend> const& target = plan.surfaces[frame.surface];
        Pass<Backend> pass;
        pass.kind = PassKind::Mask;
        pass.source = Source<Backend>{SourceKind::Surface, nullptr, record.shapeSurface, none,
                                      subtractSaturated(shapes.origin, target.origin)};
        // An unbounded alpha also changes pixels where the mask is empty, so the pass must span
        // the whole target; otherwise the part covered by the shape surface is enough.
        pass.rect = unboundedAlpha(alpha)
                        ? wholeOf(frame.surface)
                        : TargetRect::of(pass.source.offset, shapes.size).clippedTo(target.size);
        pass.alpha = alpha;
        pass.color = 0;
        pass.legacy = false;
        pass.modern = !node.compositing.legacy;
        pass.opacity = node.compositing.opacity;
        pass.sharpness = node.compositing.sharpness;
        draft(frame.surface, pass, CoverageNeed{});
        break;
    }
    case NodeRole::VectorGroup:
        closeVectorGroup(frame, node, record);
        break;
    case NodeRole::Layered:
        // This must come before the group is composed upward but after its children, whose drafts
        // determine the margin.
        growReadMargin(record.surface);
        if (!frame.root && record.surface != none && frame.surface != none) {
            Surface<Backend> const& own = plan.surfaces[record.surface];
            Source<Backend> const source{SourceKind::Surface, nullptr, record.surface, none,
                                         subtractSaturated(own.origin, plan.surfaces[frame.surface].origin)};
            composeColor(node, source, Source<Backend>{}, frame.surface, false, false);
        }
        break;
    default:
        break;
    }
}

// Takes one of three routes. Without its own surface, the material is drawn straight into the
// parent's. With shapes, contents and a material that has steps, the own surface becomes the
// content the material reads while drawing into the parent's. Otherwise the material is drawn into
// the own surface, which is then composed into the parent's. A root group cannot take the second
// route, having no parent surface.
template <typename Backend>
void Emission<Backend>::closeVectorGroup(Frame& frame, Node& node, Info& record) {
    if (record.surface == none) {
        if (frame.surface != none) {
            drawMaterial(node, record, frame.surface, false, none);
        }
        return;
    }
    PlanMaterial<Backend> const material = planMaterialOf(node, options.scale);
    if (record.hasShapesAndContents && !frame.root && material.exists() && material.steps != 0 &&
        frame.surface != none) {
        growReadMargin(record.surface);
        drawMaterial(node, record, frame.surface, false, record.surface);
        return;
    }
    std::optional<TargetRect> const covered = drawMaterial(node, record, record.surface, true, none);
    if (record.hasShapesAndContents) {
        TargetRect const whole = wholeOf(record.surface);
        // covered is where the material handled the content, if it reports such a rectangle.
        // Content drawn outside it by the children still has to be removed.
        TargetRect const inside = covered ? covered->intersected(whole) : TargetRect{};
        if (!inside.empty()) {
            auto clear = [&](TargetRect const& strip) {
                // Where the covered rectangle touches an edge, the strip on that side is empty and
                // needs no pass.
                if (strip.empty()) {
                    return;
                }
                Pass<Backend> pass;
                pass.kind = PassKind::Compose;
                pass.rect = strip;
                pass.alpha = 0;
                pass.color = 0;
                pass.legacy = false;
                pass.modern = false;
                draft(record.surface, pass, CoverageNeed{});
            };
            std::int32_t const bottom = inside.y + inside.height;
            std::int32_t const right = inside.x + inside.width;
            // Four strips that do not overlap surround the covered rectangle: above and below at
            // full width, left and right at its height. For a surface of 100 by 80 and a covered
            // 10 20 30 40 they are 0 0 100 20, 0 60 100 20, 0 20 10 40 and 40 20 60 40.
            clear(TargetRect{0, 0, whole.width, inside.y});
            clear(TargetRect{0, bottom, whole.width, whole.height - bottom});
            clear(TargetRect{0, inside.y, inside.x, inside.height});
            clear(TargetRect{right, inside.y, whole.width - right, inside.height});
        } else {
            clipContent(node, record);
        }
    }
    growReadMargin(record.surface);
    if (!frame.root && frame.surface != none) {
        Surface<Backend> const& own = plan.surfaces[record.surface];
        Source<Backend> const source{SourceKind::Surface, nullptr, record.surface, none,
                                     subtractSaturated(own.origin, plan.surfaces[frame.surface].origin)};
        composeColor(node, source, Source<Backend>{}, frame.surface, false, covered.has_value());
    }
}

// Splits the root surface's drafts at the first one that applyCut selects. If C is the first such
// draft in A B C D, Below keeps A B and Above keeps C D. plan.cut changes only when drafts were
// really cut off at that point, so callers must read it rather than assume their request was met.
template <typename Backend>
void Emission<Backend>::cut() {
    Index const own = info(&root).surface;
    if (options.cut == PlanCut::None || own == none) {
        return;
    }
    auto& list = drafts[own];
    // A pass that reads a surface is attributed to the node owning that surface. The coverage is
    // consulted only if the source leads to no node.
    auto touches = [&](Pass<Backend> const& pass) {
        Node const* node = pass.source.node;
        if (pass.source.kind == SourceKind::Surface && pass.source.surface != none) {
            node = plan.surfaces[pass.source.surface].node;
        }
        if (node == nullptr) {
            node = pass.coverage.node;
            if (node == nullptr && pass.coverage.kind == SourceKind::Surface && pass.coverage.surface != none) {
                node = plan.surfaces[pass.coverage.surface].node;
            }
        }
        return node != nullptr && applyCut(*node);
    };
    auto const found = std::ranges::find_if(list, [&](Draft<Backend> const& d) { return touches(d.pass); });
    if (found == list.end()) {
        return;
    }
    if (options.cut == PlanCut::Below) {
        list.erase(found, list.end());
        plan.cut = PlanCut::Below;
        return;
    }
    // Drafts from the cut onward must not depend on what lies beneath them. A material that reads
    // the canvas, a forced capture, or a second material flag without content leaves the list
    // whole and plan.cut untouched.
    for (auto it = found; it != list.end(); ++it) {
        Pass<Backend> const& pass = it->pass;
        if (pass.kind != PassKind::AnalyticMaterial) {
            continue;
        }
        bool readsCanvas = false;
        if (pass.source.node) {
            readsCanvas = planMaterialOf(*pass.source.node, options.scale).readsCanvas;
        }
        if (readsCanvas || options.forceCanvasCapture ||
            (pass.materialFlags[1] && pass.content.kind == SourceKind::None)) {
            return;
        }
    }
    list.erase(list.begin(), found);
    plan.cut = PlanCut::Above;
}

// Works out how much of each transient surface is read. Going from the last index to the first
// relies on readers standing before the surfaces they read, so that read[k] is complete when k is
// reached.
template <typename Backend>
void Emission<Backend>::settleAreas() {
    std::size_t const count = plan.surfaces.size();
    std::vector<TargetRect> read(count);
    for (std::size_t k = count; k-- > 0;) {
        Surface<Backend>& surface = plan.surfaces[k];
        // A transient surface is as large as its readers require; if none read it, it has no area
        // and gets no passes. Other surfaces keep the area they had.
        if (surface.transient) {
            surface.area = read[k];
            surface.hasArea = !read[k].empty();
        }
        surface.rebuildMipmaps = surface.mipmapped;
        if (!surface.hasArea) {
            continue;
        }
        ++plan.areaSurfaces;
        plan.areaPixels += surface.area.pixels();
        // Passes that touch only the margin still matter, because captures read there.
        TargetRect const readable = surface.area.grown(surface.readMargin).clippedTo(surface.size);
        for (Draft<Backend> const& draft : drafts[k]) {
            if (!draft.pass.rect.intersects(readable)) {
                continue;
            }
            TargetRect const passRect = draft.pass.rect.intersected(readable);
            auto visit = [&](Source<Backend> const& source, bool padded) {
                // Only transient surfaces gather requests. Several readers are merged into one
                // enclosing rectangle, which can include pixels that none of them asked for.
                if (source.kind != SourceKind::Surface || source.surface == none ||
                    !plan.surfaces[source.surface].transient) {
                    return;
                }
                TargetRect const region =
                    readOf(padded, draft.need, source, passRect, plan.surfaces[source.surface].size);
                read[source.surface] = read[source.surface].united(region);
            };
            visit(draft.pass.source, false);
            // Coverage is read with padding by analytic materials only; the other reads follow the
            // pass rectangle without it.
            visit(draft.pass.coverage, draft.pass.kind == PassKind::AnalyticMaterial);
            visit(draft.pass.content, false);
        }
    }
}

// Turns drafts into final passes in their original order, dropping those outside the readable
// area. A draft of 0 0 50 50 with a readable area of 40 40 20 20 becomes 40 40 10 10.
template <typename Backend>
void Emission<Backend>::makePasses() {
    for (std::size_t k = 0; k < plan.surfaces.size(); ++k) {
        Surface<Backend>& surface = plan.surfaces[k];
        if (!surface.hasArea) {
            continue;
        }
        TargetRect const readable = surface.area.grown(surface.readMargin).clippedTo(surface.size);
        surface.passes.reserve(drafts[k].size());
        needs[k].reserve(drafts[k].size());
        for (Draft<Backend>& draft : drafts[k]) {
            TargetRect const rect = draft.pass.rect.intersected(readable);
            if (rect.empty()) {
                continue;
            }
            Pass<Backend> pass = draft.pass;
            pass.rect = rect;
            surface.passes.push_back(std::move(pass));
            // Pushed in step with the pass, so needs[k][i] belongs to surface.passes[i] even
            // though some drafts were dropped. collectRasters depends on this.
            needs[k].push_back(draft.need);
        }
    }
}

// Makes one raster per node, however many passes read it, with an area enclosing all the regions
// visited here.
template <typename Backend>
void Emission<Backend>::collectRasters() {
    std::unordered_map<Node const*, Index> byNode;
    for (std::size_t k = 0; k < plan.surfaces.size(); ++k) {
        Surface<Backend>& surface = plan.surfaces[k];
        if (!surface.hasArea) {
            continue;
        }
        for (std::size_t i = 0; i < surface.passes.size(); ++i) {
            Pass<Backend>& pass = surface.passes[i];
            auto visit = [&](Source<Backend>& source, bool padded) {
                if ((source.kind != SourceKind::Shape && source.kind != SourceKind::NodeRaster) || !source.node) {
                    return;
                }
                TargetRect const& nodeRect = info(source.node).rect;
                // readOf works relative to the node's rectangle; adding its origin puts regions
                // from different passes into plan coordinates, where they can be united.
                TargetRect const region =
                    readOf(padded, needs[k][i], source, pass.rect, nodeRect.size()).moved(nodeRect.origin());
                // Leaving early keeps source.raster at none, which emptySource later takes as the
                // sign that nothing is read.
                if (region.empty()) {
                    return;
                }
                // The size before the push is the index of the new raster, so the first node gets
                // 0. If the node is known, the argument is ignored and its earlier index is found.
                auto [found, made] = byNode.try_emplace(source.node, plan.rasters.size());
                if (made) {
                    Raster<Backend> raster;
                    raster.kind = source.kind == SourceKind::Shape ? 0 : 1;
                    raster.node = source.node;
                    raster.area = region;
                    plan.rasters.push_back(std::move(raster));
                } else {
                    plan.rasters[found->second].area = plan.rasters[found->second].area.united(region);
                }
                source.raster = found->second;
            };
            visit(pass.source, false);
            visit(pass.coverage, pass.kind == PassKind::AnalyticMaterial);
        }
    }
    // This waits until all regions are united, since a later one can still move an area's origin.
    // An area at 35 42 for a node at 30 40 gives a read origin of 5 2.
    for (Raster<Backend>& raster : plan.rasters) {
        raster.readOrigin = subtractSaturated(raster.area.origin(), info(raster.node).rect.origin());
    }
}

// Tells whether a source supplies no pixels in this plan. A surface that is not transient never
// counts as empty, even without an area, and neither does a source of kind None.
template <typename Backend>
bool Emission<Backend>::emptySource(Source<Backend> const& source) const {
    if ((source.kind == SourceKind::Shape || source.kind == SourceKind::NodeRaster) && source.node) {
        return source.raster == none;
    }
    if (source.kind == SourceKind::Surface && source.surface != none) {
        Surface<Backend> const& surface = plan.surfaces[source.surface];
        return surface.transient && !surface.hasArea;
    }
    return false;
}

// A pass with an empty source may still have to erase its target, so the cases below are replaced
// by plain clears; the remaining passes stay as they are.
template <typename Backend>
void Emission<Backend>::clearEmptySources() {
    for (Surface<Backend>& surface : plan.surfaces) {
        if (!surface.hasArea) {
            continue;
        }
        for (Pass<Backend>& pass : surface.passes) {
            bool clear = false;
            if (pass.kind == PassKind::Mask && pass.alpha == 5 && emptySource(pass.source)) {
                clear = true;
            } else if (pass.kind == PassKind::AnalyticMaterial && pass.materialFlags[1] &&
                       pass.content.kind == SourceKind::None && emptySource(pass.coverage)) {
                // Below this, only Color surfaces with an unbounded alpha are considered, where a
                // missing source still affects the pixels under the pass.
                clear = true;
            } else if (surface.kind == SurfaceKind::Color && unboundedAlpha(pass.alpha)) {
                if ((pass.kind == PassKind::Compose || pass.kind == PassKind::Mask) && emptySource(pass.source)) {
                    clear = true;
                } else if (pass.kind == PassKind::AnalyticMaterial && emptySource(pass.coverage)) {
                    // An unbounded material paints beyond its coverage, so empty coverage does not
                    // mean empty output and its pass is kept.
                    Node const* node = pass.source.node;
                    bool unboundedMaterial = false;
                    if (node && node->attachment) {
                        PlanMaterial<Backend> const material = planMaterialOf(*node, options.scale);
                        unboundedMaterial = material.exists() && material.unbounded;
                    }
                    clear = !unboundedMaterial;
                }
            }
            if (clear) {
                // Starting from a fresh pass drops the sources and material settings. The
                // rectangle is kept, so exactly the same pixels are cleared, and the number of
                // passes does not change.
                Pass<Backend> cleared;
                cleared.kind = PassKind::Compose;
                cleared.rect = pass.rect;
                cleared.alpha = 0;
                cleared.color = 0;
                cleared.legacy = false;
                cleared.modern = false;
                pass = std::move(cleared);
            }
        }
    }
}

// The member templates are defined in this source file, so each further backend needs an
// instantiation of its own here.
template class Emission<Foundation::GPU::DefaultBackend>;

} // namespace TarvoCore::Graphics::Document::Plan::Detail
