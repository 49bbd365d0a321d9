// Page tiles of the document controller: the recorded changes of a page
// turned into tile invalidations grown by the page's captures, the captures
// of a page's last plan, the pages' tile lists, the moving layers, and whole
// pages composed from the page tile cache at a reduced level for thumbnails.

#include "TarvoCore/graphics/document/controller/PageTiles.hpp"

#include "TarvoCore/graphics/document/controller/DocumentController.hpp"
#include "TarvoCore/graphics/document/controller/InstancePool.hpp"
#include "TarvoCore/graphics/document/plan/PlanExecution.hpp"
#include "TarvoCore/graphics/document/plan/PlanFormats.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace TarvoCore::Graphics::Document {

namespace Detail {

namespace {

// Integer division cuts towards zero, which would put cells left of or above the origin into cell
// 0. With step 10, -1 gives quotient 0, and 0 > -1 lowers it to -1, while -10 stays at -1. The
// step must be positive.
[[nodiscard]] std::int64_t floorDivide(std::int64_t value, std::int64_t step) noexcept {
    const std::int64_t quotient = value / step;
    return quotient * step > value ? quotient - 1 : quotient;
}

} // namespace

// A cast of a double outside the int32 range is undefined, so both ends are caught first. The
// negated comparison also catches NaN, which becomes the minimum. Values between are cut towards
// zero.
std::int32_t saturatedToInt32(double value) noexcept {
    if (!(value > -2147483648.0)) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return value >= 2147483647.0 ? std::numeric_limits<std::int32_t>::max() : static_cast<std::int32_t>(value);
}

// Turns page units into pixels of a tile level, rounded outwards with one more pixel on each side.
// Damage from 10 to 15 at resolution 2 and level 2 has factor 0.5: the edges 5 and 7.5 become 5
// and 8, so the result starts at 4 with width 5. Empty damage must leave early, or the margin
// would make it two pixels wide.
Plan::TargetRect damageAtLevel(const Plan::TargetRect& damage, double resolutionScale, std::int32_t level) noexcept {
    if (damage.empty()) {
        return {};
    }
    const double c = std::ldexp(resolutionScale, -level);
    const double x0 = std::floor(damage.x * c);
    const double y0 = std::floor(damage.y * c);
    const double x1 = std::ceil((double(damage.x) + damage.width) * c);
    const double y1 = std::ceil((double(damage.y) + damage.height) * c);
    return {saturatedToInt32(x0 - 1.0), saturatedToInt32(y0 - 1.0), saturatedToInt32(x1 - x0 + 2.0),
            saturatedToInt32(y1 - y0 + 2.0)};
}

// Adds to the damage the parts of captures that lie within reach of it, because what a capture
// shows there depends on the damaged pixels. The passes repeat until one adds nothing, since a
// grown damage can touch a capture already passed over. That comes to an end: the damage only
// grows, and only by parts of the capture rectangles.
Plan::TargetRect grownByCaptures(Plan::TargetRect damage, const std::vector<CaptureArea>& captures) noexcept {
    for (bool changed = true; changed;) {
        changed = false;
        for (const CaptureArea& capture : captures) {
            const Plan::TargetRect& c = capture.rect;
            const std::int64_t px = capture.reach[0];
            const std::int64_t py = capture.reach[1];
            // The reach is taken as 64-bit, so the sums can't overflow int32. The size tests drop
            // a capture whose negative reach would shrink the damage to nothing.
            if (damage.empty() || damage.width + 2 * px <= 0 || damage.height + 2 * py <= 0 || c.empty()) {
                continue;
            }
            const std::int64_t left = std::max<std::int64_t>(damage.x - px, c.x);
            const std::int64_t right = std::min<std::int64_t>(std::int64_t{c.x} + c.width,
                                                              std::int64_t{damage.x} + damage.width + px);
            const std::int64_t top = std::max<std::int64_t>(damage.y - py, c.y);
            const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{c.y} + c.height,
                                                               std::int64_t{damage.y} + damage.height + py);
            if (right <= left || bottom <= top) {
                continue;
            }
            // With damage from 0 to 10, a capture from 5 to 105 and reach 4, the first pass adds 5
            // to 14. The next pass starts from 14 and reaches 18, and so on up to the capture's
            // edge at 105.
            const Plan::TargetRect inside{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                                          static_cast<std::int32_t>(right - left), static_cast<std::int32_t>(bottom - top)};
            // Without this test an overlap already covered would set changed again and the loop
            // would never end.
            if (damage.united(inside) == damage) {
                continue;
            }
            damage = damage.united(inside);
            changed = true;
        }
    }
    return damage;
}

// Divides by the plan's scale, so that captures can be compared with damage whatever level they
// were planned at. Edges round outwards: at scale 2, x 3 with width 4 spans 1.5 to 3.5 and becomes
// x 1 with width 3. The reach is rounded up too, so padding 3 becomes 2. The scale must not be
// zero.
CaptureArea captureInPageUnits(const Plan::Capture& capture, double scale) noexcept {
    CaptureArea area;
    const Plan::TargetRect& r = capture.area;
    if (!r.empty()) {
        const double x = std::floor(r.x / scale);
        const double y = std::floor(r.y / scale);
        area.rect = {saturatedToInt32(x), saturatedToInt32(y),
                     saturatedToInt32(std::ceil((double(r.x) + r.width) / scale) - x),
                     saturatedToInt32(std::ceil((double(r.y) + r.height) / scale) - y)};
    }
    area.reach = {saturatedToInt32(std::ceil(capture.padding[0] / scale)),
                  saturatedToInt32(std::ceil(capture.padding[1] / scale))};
    return area;
}

// Lists the tiles that cover a pixel box, row by row. The last index comes from the last pixel
// inside, origin + size - 1, so a box ending on a cell edge doesn't take in the next cell. With a
// step of 100, origin -5 and width 10 cover pixels -5 to 4, hence columns -1 and 0. A size of zero
// or less gives no keys.
std::vector<Plan::TileKey> tileKeysOver(Foundation::Hash::Key page, std::int32_t level, Foundation::Math::int2 origin,
                                        Foundation::Math::int2 size) {
    std::vector<Plan::TileKey> keys;
    if (size[0] <= 0 || size[1] <= 0) {
        return keys;
    }
    const std::int64_t columns[2] = {floorDivide(origin[0], Plan::tileStep),
                                     floorDivide(std::int64_t{origin[0]} + size[0] - 1, Plan::tileStep)};
    const std::int64_t rows[2] = {floorDivide(origin[1], Plan::tileStep),
                                  floorDivide(std::int64_t{origin[1]} + size[1] - 1, Plan::tileStep)};
    keys.reserve(static_cast<std::size_t>((columns[1] - columns[0] + 1) * (rows[1] - rows[0] + 1)));
    for (std::int64_t j = rows[0]; j <= rows[1]; ++j) {
        for (std::int64_t i = columns[0]; i <= columns[1]; ++i) {
            keys.push_back({page, level, {static_cast<std::int32_t>(i), static_cast<std::int32_t>(j)}});
        }
    }
    return keys;
}

} // namespace Detail

// Takes the page's recorded changes out of the tree and invalidates its tiles by them. The normal
// cache answers to every change, the live cache only to those not marked as moving, so dragging a
// layer leaves the live tiles standing. Returns whether there were changes to take, even if their
// rectangles were empty.
template <typename Backend>
bool DocumentController<Backend>::settleChanges(const Node& page) {
    const Hash::Key key = page.key();
    auto& changes = pageTree.changes;
    // Gathers this page's changes at the end and keeps the order of the others, which stay in the
    // list for their own pages.
    const auto mine = std::stable_partition(changes.begin(), changes.end(),
                                            [key](const Nodes::NodeChange& change) { return change.key != key; });
    if (mine == changes.end()) {
        return false;
    }
    const std::vector<Nodes::NodeChange> settled(std::make_move_iterator(mine), std::make_move_iterator(changes.end()));
    changes.erase(mine, changes.end());

    Plan::TargetRect all{};
    Plan::TargetRect still{};
    bool wholeSeen = false;
    bool wholeStill = false;
    // An empty rectangle is passed over instead of united, so that its position can't stretch the
    // damage.
    const auto unite = [](const Plan::TargetRect& a, const Plan::TargetRect& b) {
        return a.empty() ? b : b.empty() ? a : a.united(b);
    };
    for (const Nodes::NodeChange& change : settled) {
        // Such a change affects the whole page, so its rectangle is not read.
        if (change.extendsToParent) {
            wholeSeen = true;
            wholeStill = wholeStill || !change.moving;
            continue;
        }
        const Plan::TargetRect rect = Plan::TargetRect::of(change.origin, change.size);
        all = unite(all, rect);
        if (!change.moving) {
            still = unite(still, rect);
        }
    }
    const auto dropPage = [key](Plan::TileCache<Backend>& cache) {
        for (auto it = cache.tiles.begin(); it != cache.tiles.end();) {
            if (it->first.key == key) {
                // The slot must be given back before the erase destroys the tile that names it.
                cache.releaseSlot(it->second);
                it = cache.tiles.erase(it);
            } else {
                ++it;
            }
        }
    };
    std::vector<Detail::CaptureArea> captures;
    // These come from the page's last plan and are in page units, like the damage. A page with no
    // entry yet has its damage used ungrown.
    if (const auto found = pageCaptures.find(key); found != pageCaptures.end()) {
        for (const PageCapture& capture : found->second) {
            captures.push_back({{capture.x, capture.y, capture.width, capture.height}, {capture.reachX, capture.reachY}});
        }
    }
    const double resolution = resolutionScale;
    const auto invalidate = [&](Plan::TileCache<Backend>& cache, const Plan::TargetRect& damage) {
        const Plan::TargetRect grown = Detail::grownByCaptures(damage, captures);
        // Growth is done once in page units; the cache then asks for the rectangle at each level
        // it needs.
        cache.invalidate(key, [grown, resolution](std::int32_t level) {
            return Detail::damageAtLevel(grown, resolution, level);
        });
    };
    // Dropping the whole page already covers any rectangles collected beside it.
    if (wholeSeen) {
        dropPage(tileCache);
    } else if (!all.empty()) {
        invalidate(tileCache, all);
    }
    if (wholeStill) {
        dropPage(liveTileCache);
    } else if (!still.empty()) {
        invalidate(liveTileCache, still);
    }
    return true;
}

// Replaces the page's list with the captures of this plan, for the next settleChanges to grow its
// damage by. Dividing by plan.scale makes the entries independent of the level drawn.
template <typename Backend>
void DocumentController<Backend>::rememberCaptures(Hash::Key page, const Plan::RenderPlan<Backend>& plan) {
    std::vector<PageCapture>& captures = pageCaptures[page];
    captures.clear();
    captures.reserve(plan.captures.size());
    for (const Plan::Capture& capture : plan.captures) {
        const Detail::CaptureArea area = Detail::captureInPageUnits(capture, plan.scale);
        captures.push_back({area.rect.x, area.rect.y, area.rect.width, area.rect.height, area.reach[0], area.reach[1]});
    }
}

// Any path into the page will do, as only its first index is read. The pointer leads into
// pageTiles, so it must not be used after forgetPageTiles has erased the page.
template <typename Backend>
auto DocumentController<Backend>::tilesForPageAt(const IndexPath& path) const -> const PageTiles<Backend>* {
    if (path.empty() || path[0] >= pageTree.roots.size()) {
        return nullptr;
    }
    const auto found = pageTiles.find(pageTree.roots[path[0]].key());
    return found == pageTiles.end() ? nullptr : &found->second;
}

// Marks the layers at the paths, with everything below them, as moving. Keys are added to those of
// earlier calls, and a call that brings no new key changes nothing, so repeating it during a drag
// keeps the live tiles.
template <typename Backend>
void DocumentController<Backend>::setMovingPageLayersAt(const IndexPathList& paths) {
    bool added = false;
    for (Hash::Key key : pageLayerKeysAt(paths)) {
        // The insert stands on the left of the || so that it runs for every key, even once added
        // is true.
        added = movingLayerKeys.insert(key).second || added;
    }
    if (!added) {
        return;
    }
    for (const IndexPath& path : paths) {
        Node* node = pageTree.nodeAt(path);
        if (node == nullptr || path.empty() || path[0] >= pageTree.roots.size()) {
            continue;
        }
        // An explicit stack reaches all descendants; the order of the visits doesn't matter for
        // setting a flag.
        std::vector<Node*> stack{node};
        while (!stack.empty()) {
            Node* current = stack.back();
            stack.pop_back();
            current->set(Nodes::NodeFlag::moving);
            for (Node& child : current->children) {
                stack.push_back(&child);
            }
        }
        movingPageKeys.insert(pageTree.roots[path[0]].key());
    }
    // The set of moving layers has grown, so live tiles made for the earlier set no longer fit, on
    // whichever page they are.
    liveTileCache.clear();
    livePassPageKeys.clear();
}

template <typename Backend>
void DocumentController<Backend>::forgetPageTiles(Hash::Key page) {
    pageTiles.erase(page);
    pageRasters.erase(page);
}

// Prepares the instances the page needs and then builds its plan; the pool goes first so that the
// plan finds them ready. Only the building is timed. The time is added on each call, while
// surfaces and passes are added only when counted is set.
template <typename Backend>
Plan::RenderPlan<Backend> DocumentController<Backend>::planPageTiles(const std::shared_ptr<Context>& renderContext,
                                                                     Node& page, const Plan::RenderPlanOptions& options,
                                                                     Plan::SurfaceStore<Backend>& store,
                                                                     Renderer::Dispatcher<Backend>& dispatcher,
                                                                     bool counted) {
    if (instancePool) {
        const RenderEnvironment<Backend> environment{renderContext, &dispatcher, &transientAllocator, options};
        instancePool->prepare(page, options.scale, options.target, environment);
    }
    const auto start = std::chrono::steady_clock::now();
    Plan::RenderPlan<Backend> plan = Plan::buildRenderPlan(*renderContext, page, options, store);
    frameCounters.render.planSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (counted) {
        frameCounters.render.planSurfaces += plan.surfaces.size();
        for (const auto& surface : plan.surfaces) {
            frameCounters.render.planPasses += surface.passes.size();
        }
    }
    return plan;
}

// Draws each path's page through the tile cache and copies the tiles into one image per path.
// Results keep the index of their path. An entry stays blank if there is no page, and holds only
// the node if the page covers no tiles, is larger than a texture may be or gets no texture.
template <typename Backend>
auto DocumentController<Backend>::drawPageTileSurfaces(const IndexPathList& paths, std::int32_t level,
                                                       bool levelChosen, Renderer::Dispatcher<Backend>& dispatcher)
    -> Surfaces {
    Surfaces surfaces(paths.size());
    const std::shared_ptr<Context> renderContext = context.tryLock();
    const std::shared_ptr<Solver::SolverController> solvers = solverController.tryLock();
    if (!renderContext || !solvers) {
        return surfaces;
    }
    beginLayerDrawing(dispatcher);
    // Each level halves the scale: resolution 2 at level 3 draws at 0.25.
    const double scale = std::ldexp(resolutionScale, -std::max(level, 0));
    Plan::RenderPlanOptions options = renderOptions;
    options.scale = scale;
    options.redrawAttachments = false;
    options.clearRedraws = false;
    const std::uint64_t tileSize = tileCache.tileBytes(renderContext->pixelFormats);
    const std::uint64_t limit = renderContext->device.limits().maximumTexture2DSize;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (paths[i].empty()) {
            continue;
        }
        Node* page = pageTree.nodeAt(IndexPath{paths[i][0]});
        if (page == nullptr) {
            continue;
        }
        surfaces[i].node = page;
        const Hash::Key key = page->key();
        const Nodes::RasterRect raster = page->rasterAt(scale);
        const Foundation::Math::int2 reach = page->reachAt(scale);
        // The box is widened by the reach on both sides: origin 0, size 100 and reach 8 give
        // origin -8 and size 116.
        const Foundation::Math::int2 origin = Plan::subtractSaturated(raster.origin, reach);
        const Foundation::Math::int2 size =
            Plan::addSaturated(raster.size, Plan::addSaturated(reach, reach));
        const std::vector<Plan::TileKey> keys = Detail::tileKeysOver(key, level, origin, size);
        if (keys.empty()) {
            continue;
        }
        // Raised, never lowered, to hold all tiles of this page and one more; with a smaller
        // budget a large page could not be kept whole until the copy below.
        tileCache.budget = std::max(tileCache.budget, (keys.size() + 1) * tileSize);
        if (levelChosen) {
            const auto entry = std::find_if(tileCache.currentLevels.begin(), tileCache.currentLevels.end(),
                                            [key](const auto& current) { return current.first == key; });
            if (entry != tileCache.currentLevels.end()) {
                entry->second = level;
            } else {
                tileCache.currentLevels.emplace_back(key, level);
            }
        }
        (void)settleChanges(*page);

        // The changes have to be settled before this search, or outdated tiles would be found and
        // taken as kept.
        std::vector<Plan::TileKey> missing;
        Plan::TargetRect target{};
        for (const Plan::TileKey& tile : keys) {
            if (const auto found = tileCache.tiles.find(tile); found != tileCache.tiles.end()) {
                found->second.lastUse = ++tileCache.clock;
                continue;
            }
            missing.push_back(tile);
            // A tile is drawn with a border, so its area starts one pixel before its cell. The
            // target becomes the box around all missing tiles and may span kept ones, which are
            // not drawn again.
            const Plan::TargetRect area{Plan::tileStep * tile.index[0] - 1, Plan::tileStep * tile.index[1] - 1,
                                        Plan::tileEdge, Plan::tileEdge};
            target = target.empty() ? area : target.united(area);
        }
        // Pages whose tiles are all kept only copy them.
        if (!missing.empty()) {
            Plan::RenderPlanOptions pageOptions = options;
            pageOptions.target = target;
            Plan::SurfaceStore<Backend> store;
            store.entries.max_load_factor(1.0f);
            Plan::RenderPlan<Backend> plan = planPageTiles(renderContext, *page, pageOptions, store, dispatcher, true);
            rememberCaptures(key, plan);
            // Slots are acquired only once there is a root surface to draw, so that no tile enters
            // the cache without content.
            if (plan.root < plan.surfaces.size()) {
                std::vector<Plan::TileTarget<Backend>> targets;
                for (const Plan::TileKey& tile : missing) {
                    if (Plan::Tile<Backend>* slot = tileCache.acquire(*renderContext, tile, keys); slot != nullptr) {
                        targets.push_back(Detail::tileTargetOf(*slot, tile));
                    }
                }
                Plan::executeRenderPlan(*renderContext, *solvers, plan, pageOptions, dispatcher, transientAllocator,
                                        rasterCache, &targets, &maskStore);
                frameCounters.render.masksMade += plan.masksMade;
                frameCounters.render.masksReused += plan.masksReused;
            }
        }

        // Checked after the drawing, so the tiles of an oversized page are in the cache even
        // though no single image can hold them.
        if (std::uint64_t(size[0]) > limit || std::uint64_t(size[1]) > limit) {
            continue;
        }
        Foundation::GPU::Common::TextureDescriptor d;
        d.label = page->name() + " Tiles";
        d.textureType = Foundation::GPU::Common::TextureType::TwoDimensional;
        d.pixelFormat = Plan::Detail::colorFormat(renderContext->pixelFormats);
        d.size = {size[0], size[1], 1};
        d.arrayLength = 1;
        d.mipmapLevelCount = 1;
        d.sampleCount = 1;
        d.resourceOptions = Foundation::GPU::Common::ResourceOptions::PrivateStorage;
        d.usage = {Foundation::GPU::Common::TextureUsage::ShaderRead};
        Texture image = renderContext->device.makeTexture(d);
        if (!image) {
            continue;
        }
        struct Copy {
            Texture source;
            Foundation::Math::int2 from;
            Foundation::Math::int2 size;
            Foundation::Math::int2 to;
        };
        std::vector<Copy> copies;
        for (const Plan::TileKey& tile : keys) {
            const auto found = tileCache.tiles.find(tile);
            if (found == tileCache.tiles.end()) {
                continue;
            }
            found->second.lastUse = ++tileCache.clock;
            // The cell without its border, clipped to the page's box, so that neighbouring tiles
            // meet without overlapping.
            const std::int64_t cell[2] = {std::int64_t{Plan::tileStep} * tile.index[0],
                                          std::int64_t{Plan::tileStep} * tile.index[1]};
            const std::int64_t lo[2] = {std::max<std::int64_t>(cell[0], origin[0]), std::max<std::int64_t>(cell[1], origin[1])};
            const std::int64_t hi[2] = {std::min<std::int64_t>(cell[0] + Plan::tileStep, std::int64_t{origin[0]} + size[0]),
                                        std::min<std::int64_t>(cell[1] + Plan::tileStep, std::int64_t{origin[1]} + size[1])};
            if (hi[0] <= lo[0] || hi[1] <= lo[1]) {
                continue;
            }
            const Foundation::Math::int2 slot = found->second.origin;
            // The added 1 steps over the border inside the slot. With step 100, page origin -8,
            // size 116 and slot x 200, tile 0 is read from 201, 100 wide, and written at 8; tile
            // -1 fills the 8 pixels before it.
            copies.push_back({found->second.texture,
                              {static_cast<std::int32_t>(lo[0] - cell[0] + slot[0] + 1),
                               static_cast<std::int32_t>(lo[1] - cell[1] + slot[1] + 1)},
                              {static_cast<std::int32_t>(hi[0] - lo[0]), static_cast<std::int32_t>(hi[1] - lo[1])},
                              {static_cast<std::int32_t>(lo[0] - origin[0]), static_cast<std::int32_t>(lo[1] - origin[1])}});
        }
        if (!copies.empty()) {
            // The closure owns the copy list and its texture handles, so it doesn't depend on
            // locals of this loop when it runs.
            dispatcher.parentNodes.addBlit(
                [image, copies = std::move(copies)](typename Backend::BlitCommandEncoder const& encoder) {
                    using UInt3 = Foundation::GPU::Software::UInt3;
                    const auto u = [](std::int32_t value) { return static_cast<std::uint32_t>(value); };
                    for (const Copy& copy : copies) {
                        encoder.copyTexture(copy.source, UInt3{u(copy.from[0]), u(copy.from[1]), 0},
                                            UInt3{u(copy.size[0]), u(copy.size[1]), 1}, 0, 0, image,
                                            UInt3{u(copy.to[0]), u(copy.to[1]), 0}, 0, 0);
                    }
                });
        }
        // The origin is in pixels at this scale and includes the reach, so it is the place of the
        // image's corner, not of the page's.
        surfaces[i] = {page, image, origin, scale};
    }
    transientAllocator.endFrame();
    return surfaces;
}

using DefaultController = DocumentController<Foundation::GPU::DefaultBackend>;
// These bodies are not in a header, so a further backend would need its own instantiations here.
template bool DefaultController::settleChanges(const Node&);
template const PageTiles<Foundation::GPU::DefaultBackend>* DefaultController::tilesForPageAt(const IndexPath&) const;
template void DefaultController::setMovingPageLayersAt(const IndexPathList&);
template void DefaultController::forgetPageTiles(Hash::Key);
template Plan::RenderPlan<Foundation::GPU::DefaultBackend>
DefaultController::planPageTiles(const std::shared_ptr<Context>&, Node&, const Plan::RenderPlanOptions&,
                                 Plan::SurfaceStore<Foundation::GPU::DefaultBackend>&,
                                 Renderer::Dispatcher<Foundation::GPU::DefaultBackend>&, bool);
template void DefaultController::rememberCaptures(Hash::Key, const Plan::RenderPlan<Foundation::GPU::DefaultBackend>&);
template DefaultController::Surfaces
DefaultController::drawPageTileSurfaces(const IndexPathList&, std::int32_t, bool,
                                        Renderer::Dispatcher<Foundation::GPU::DefaultBackend>&);

} // namespace TarvoCore::Graphics::Document
