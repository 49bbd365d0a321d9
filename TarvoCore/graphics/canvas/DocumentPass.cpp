// The frame's document pass: the visible parts of the placed pages drawn
// into the tile caches, tile by tile, and the pages' tile lists the canvas
// pass composes.
//
// Sections: the rules (level of detail, needed tiles); the tiles a pass
// acquired; the pass; one page of the pass; instances.

#include "TarvoCore/graphics/canvas/DocumentPass.hpp"

#include "TarvoCore/foundation/Debug.hpp"
#include "TarvoCore/graphics/canvas/CanvasController.hpp"
#include "TarvoCore/graphics/document/controller/InstancePool.hpp"
#include "TarvoCore/graphics/document/plan/PlanExecution.hpp"
#include "TarvoCore/graphics/view/PagePlacements.hpp"
#include "TarvoCore/math/Transform.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <limits>
#include <unordered_map>
#include <utility>

namespace TarvoCore::Graphics::Canvas {

namespace Plan = Document::Plan;

// ---- The rules ----------------------------------------------------------------------

namespace Detail {

// Picks the power of two by which a zoomed-out page is rasterised more coarsely. With resolution
// scale 2 and view scale 0.3 the ratio is 6.67, its log2 is 2.74, so the level is 2 and the raster
// scale 0.5, provided the minimum allows it. Rounding down keeps the raster scale at or above the
// view scale, so tiles are shrunk and not enlarged. At a ratio of 1 or less the level stays 0 and
// the raster scale equals the resolution scale.
DetailLevel detailLevel(double resolutionScale, double viewScale) noexcept {
    // The lower limit on the view scale keeps a zero scale from dividing by zero.
    const double ratio = resolutionScale / std::max(minimumViewScale, viewScale);
    std::int32_t level = 0;
    if (ratio > 1.0) {
        const double steps = std::floor(std::log2(ratio));
        // The cap comes before the cast because converting a double too large for int32, or
        // infinite, is undefined.
        level = steps >= 1024.0 ? 1024 : static_cast<std::int32_t>(steps);
        // Steps back to finer levels while the raster scale would fall under the minimum. It ends
        // at level 0 at the latest, so a resolution scale that is itself below the minimum is
        // returned as it is.
        while (level >= 1 && std::ldexp(resolutionScale, -level) < minimumRasterScale) {
            --level;
        }
    }
    return {level, std::ldexp(resolutionScale, -level)};
}

// Turns a box in page units into the keys of the tiles over it, limited to the page's raster
// bounds. The result is empty if the box misses the page, which drawPage takes as nothing to draw.
std::vector<Plan::TileKey> neededTiles(Foundation::Hash::Key page, const DetailLevel& detail,
                                       const Foundation::Geometry::AlignedBox<Foundation::Math::Vector::vec<double, 2>>& box,
                                       const Plan::TargetRect& bounds) {
    const double s = detail.rasterScale;
    // Rounds outwards, so a partly covered pixel counts. At scale 0.5 a box from 10.2 to 20.1
    // becomes 5.1 to 10.05, thus pixels 5 up to 11, a size of 6. The values are held as int64
    // because the difference of two int32 extremes does not fit into int32.
    const std::int64_t x0 = Document::Detail::saturatedToInt32(std::floor(box.min[0] * s));
    const std::int64_t y0 = Document::Detail::saturatedToInt32(std::floor(box.min[1] * s));
    const std::int64_t x1 = Document::Detail::saturatedToInt32(std::ceil(box.max[0] * s));
    const std::int64_t y1 = Document::Detail::saturatedToInt32(std::ceil(box.max[1] * s));
    const auto clampSize = [](std::int64_t size) {
        // An inverted box gives a negative size, which becomes 0 and so an empty rectangle.
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(size, 0, std::numeric_limits<std::int32_t>::max()));
    };
    const Plan::TargetRect visible{static_cast<std::int32_t>(x0), static_cast<std::int32_t>(y0), clampSize(x1 - x0),
                                   clampSize(y1 - y0)};
    const Plan::TargetRect needed = visible.intersected(bounds);
    if (needed.empty()) {
        return {};
    }
    return Document::Detail::tileKeysOver(page, detail.level, needed.origin(), needed.size());
}

Plan::TargetRect tileTextureRect(const Plan::TileKey& key) noexcept {
    const auto edge = [](std::int32_t index) {
        // Computed in double so that a large tile index saturates instead of overflowing an int32
        // product. The -1 makes the texture start one pixel before the tile's own area: tile 0
        // starts at -1. The page's tile list skips that pixel again by adding 1 to the slot's
        // origin.
        return Document::Detail::saturatedToInt32(double(Plan::tileStep) * double(index) - 1.0);
    };
    return {edge(key.index[0]), edge(key.index[1]), Plan::tileEdge, Plan::tileEdge};
}

} // namespace Detail

namespace {

using Vector2 = Foundation::Math::Vector::vec<double, 2>;
using Box = Foundation::Geometry::AlignedBox<Vector2>;

// A placed page and the part of it the view shows, in page units.
struct PageTarget {
    // The pass skips an empty path and uses just the first index to find the page.
    Foundation::Locator::IndexPath pagePath{};
    // The bounding box of the viewport's corners in page units, so under a rotated view it covers
    // more than what is really seen.
    Box visible{};
};

// ---- The tiles a pass acquired --------------------------------------------------------

// The tiles a pass took from its caches; unless the pass reached its commit
// they were never drawn, and leave the caches again, and the page tile
// lists, which may name them or slots they took over, are emptied.
template <typename Backend>
struct AcquiredTiles {
    std::vector<std::pair<Plan::TileCache<Backend>*, Plan::TileKey>> tiles{};
    // Points at the document's published lists, not at those being built, since the latter are
    // local to the pass and vanish with it.
    std::unordered_map<Foundation::Hash::Key, Document::PageTiles<Backend>>* lists = nullptr;
    bool committed = false;

    AcquiredTiles() = default;
    // A copy would have its own `committed` flag and could, on destruction, evict tiles whose
    // drawing had been committed through the other object.
    AcquiredTiles(const AcquiredTiles&) = delete;
    AcquiredTiles& operator=(const AcquiredTiles&) = delete;
    ~AcquiredTiles() {
        if (committed) {
            return;
        }
        // The lists go first because their entries hold textures and slot origins that the loop
        // below gives back.
        if (lists != nullptr) {
            lists->clear();
        }
        for (auto& [cache, key] : tiles) {
            // Looked up by key, as the tile may be gone already: if a page is visited twice in a
            // forced redraw, the second visit drops the tiles of the first and acquires them
            // again, so the key is listed twice. The slot is released before the erase, which
            // destroys the tile that names it.
            if (const auto found = cache->tiles.find(key); found != cache->tiles.end()) {
                cache->releaseSlot(found->second);
                cache->tiles.erase(found);
            }
        }
    }
};

// Makes the level the page's current one in the cache.
template <typename Backend>
void setCurrentLevel(Plan::TileCache<Backend>& cache, Foundation::Hash::Key page, std::int32_t level) {
    // Each page has at most one entry, so a change of level overwrites the old one instead of
    // adding a second.
    const auto entry = std::find_if(cache.currentLevels.begin(), cache.currentLevels.end(),
                                    [page](const auto& current) { return current.first == page; });
    if (entry != cache.currentLevels.end()) {
        entry->second = level;
    } else {
        cache.currentLevels.emplace_back(page, level);
    }
}

// The union of the tiles' 258-pixel rectangles.
[[nodiscard]] Plan::TargetRect unionOfTiles(const std::vector<Plan::TileKey>& keys) noexcept {
    Plan::TargetRect target{};
    for (const Plan::TileKey& key : keys) {
        const Plan::TargetRect rect = Detail::tileTextureRect(key);
        // The first rectangle replaces the empty start, so the point 0,0 does not enter the union
        // by accident. The result is one rectangle: tiles 0 and 2 of a row also span tile 1. No
        // keys give an empty rectangle.
        target = target.empty() ? rect : target.united(rect);
    }
    return target;
}

// What one page of a pass needs of the pass.
template <typename Backend>
struct PassFrame {
    using DocumentController = Document::DocumentController<Backend>;

    // The references are valid only during drawDocumentPass, whose locals they mostly name; the
    // context is held by shared pointer. The pass fills this struct by position, so the order of
    // the fields matters.
    DocumentController& document;
    std::shared_ptr<Renderer::Context<Backend>> context;
    Solver::SolverController& solvers;
    Renderer::Dispatcher<Backend>& dispatcher;
    AcquiredTiles<Backend>& acquired;
    std::uint64_t tileBytes = 0;
    std::uint64_t minimumBudget = 0;
    // The lists under construction; the pass moves them into the document once all pages are done.
    std::unordered_map<Foundation::Hash::Key, Document::PageTiles<Backend>>& lists;
};

// ---- One page of the pass ---------------------------------------------------------------

template <typename Backend>
void drawPage(PassFrame<Backend>& frame, Document::Nodes::Node<Backend>& page, const Box& visible, double viewScale) {
    auto& document = frame.document;
    auto& mainCache = document.tileCache;
    auto& liveCache = document.liveTileCache;
    auto& counters = document.frameCounters;
    const Foundation::Hash::Key key = page.key();
    const bool forceRedraw = document.forceRedraw;

    // Level of detail, then the changes.
    const Detail::DetailLevel detail = Detail::detailLevel(document.resolutionScale, viewScale);
    // Comes before the page is measured and the change count is read, so both describe the settled
    // page. It has a result of its own and must run even when a redraw is forced.
    const bool settled = document.settleChanges(page);
    const bool changed = settled || forceRedraw || Detail::nodeAsksToBeDrawn(page);

    // The raster record.
    Document::PageRaster& record = document.pageRasters[key];
    const std::uint64_t revision = document.pageTree.changeCount;
    // The change count belongs to the whole tree, so a change on one page also makes the others
    // measure again.
    if (changed || !record.valid || record.revision != revision || record.rasterScale != detail.rasterScale) {
        const Document::Nodes::RasterRect raster = page.rasterAt(detail.rasterScale);
        const Foundation::Math::int2 reach = page.reachAt(detail.rasterScale);
        // Widens the raster by the reach on all sides: a raster at 0,0 of 100 by 50 with a reach
        // of 4 gets its origin at -4,-4 and a size of 108 by 58. The saturating forms keep extreme
        // values from wrapping.
        const Foundation::Math::int2 origin = Plan::subtractSaturated(raster.origin, reach);
        const Foundation::Math::int2 size = Plan::addSaturated(raster.size, Plan::addSaturated(reach, reach));
        record = {revision, detail.rasterScale, true, Plan::TargetRect::of(origin, size), reach};
    }

    // The needed tiles, the budget and the missing tiles.
    const std::vector<Plan::TileKey> needed = Detail::neededTiles(key, detail, visible, record.bounds);
    // Room for the needed tiles and one more, or the pass's minimum if that is larger; 12 needed
    // tiles ask for at least 13. The budget is set anew for each page, so the needed tiles of the
    // current one fit.
    const std::uint64_t budget = std::max<std::uint64_t>((needed.size() + 1) * frame.tileBytes, frame.minimumBudget);
    mainCache.budget = budget;
    setCurrentLevel(mainCache, key, detail.level);
    // Drops the page's tiles at all levels, not just the current one, so that the search below
    // finds each needed tile missing and draws it.
    if (forceRedraw) {
        for (auto it = mainCache.tiles.begin(); it != mainCache.tiles.end();) {
            if (it->first.key == key) {
                mainCache.releaseSlot(it->second);
                it = mainCache.tiles.erase(it);
            } else {
                ++it;
            }
        }
    }
    std::vector<Plan::TileKey> missing;
    for (const Plan::TileKey& tile : needed) {
        if (const auto found = mainCache.tiles.find(tile); found != mainCache.tiles.end()) {
            found->second.lastUse = ++mainCache.clock;
        } else {
            missing.push_back(tile);
        }
    }

    // A changed page is planned even if no tile is missing; the target is then an empty rectangle
    // and no tile is acquired.
    if (changed || !missing.empty()) {
        Plan::RenderPlanOptions options = document.renderOptions;
        options.scale = detail.rasterScale;
        options.redrawAttachments = forceRedraw;
        options.rootMargin = record.reach;
        options.clearRedraws = true;
        options.cut = Plan::PlanCut::None;
        // Makes the next visit measure the page again. The bounds and the reach stay readable, as
        // they have been used above already.
        record.valid = false;

        // The live cache serves only pages with moving layers that have not been found unfit for
        // the split. A forced redraw bypasses it, so nothing kept there is reused.
        bool usesLive = document.movingPageKeys.contains(key) && !document.livePassPageKeys.contains(key) && !forceRedraw;
        // The page without its moving layers, from the live cache first.
        if (usesLive && !missing.empty()) {
            liveCache.budget = budget;
            setCurrentLevel(liveCache, key, detail.level);
            std::vector<Plan::TileKey> lacking;
            for (const Plan::TileKey& tile : missing) {
                if (const auto found = liveCache.tiles.find(tile); found != liveCache.tiles.end()) {
                    found->second.lastUse = ++liveCache.clock;
                } else {
                    lacking.push_back(tile);
                }
            }
            // Tiles already in the live cache are reused as they are, so while layers move, the
            // part beneath is drawn just for tiles that newly come into view.
            if (!lacking.empty()) {
                Plan::RenderPlanOptions below = options;
                below.cut = Plan::PlanCut::Below;
                below.target = unionOfTiles(lacking);
                // This plan runs before the main one for the same page. Clearing the redraws here
                // would take them away before the main plan, which does clear them, was made.
                below.clearRedraws = false;
                Plan::RenderPlan<Backend> plan =
                    document.planPageTiles(frame.context, page, below, document.surfaceStore, frame.dispatcher, false);
                // The planner may return another cut than the one asked for. The page is then
                // remembered as unfit, and this and later visits draw it whole while its key stays
                // in that set.
                if (plan.cut == Plan::PlanCut::Below && plan.root < plan.surfaces.size()) {
                    std::vector<Plan::TileTarget<Backend>> targets;
                    for (const Plan::TileKey& tile : lacking) {
                        // A tile without a slot is left out; the main plan then finds no base for
                        // it. Each acquired tile is noted at once, so that an exception further on
                        // still gives it back.
                        if (Plan::Tile<Backend>* slot = liveCache.acquire(*frame.context, tile, needed)) {
                            frame.acquired.tiles.emplace_back(&liveCache, tile);
                            targets.push_back(Document::Detail::tileTargetOf(*slot, tile));
                        }
                    }
                    Plan::executeRenderPlan(*frame.context, frame.solvers, plan, below, frame.dispatcher,
                                            document.transientAllocator, document.rasterCache, &targets,
                                            &document.maskStore);
                    counters.render.masksMade += plan.masksMade;
                    counters.render.masksReused += plan.masksReused;
                    counters.render.tilesRendered += targets.size();
                } else {
                    document.livePassPageKeys.insert(key);
                    usesLive = false;
                }
            }
        }

        // The main plan, over the moving layers alone while the live cache
        // holds the rest.
        options.cut = usesLive ? Plan::PlanCut::Above : Plan::PlanCut::None;
        options.target = unionOfTiles(missing);
        Plan::RenderPlan<Backend> plan =
            document.planPageTiles(frame.context, page, options, document.surfaceStore, frame.dispatcher, true);
        document.rememberCaptures(key, plan);
        // The second chance to refuse the split: if the plan did not take the cut, it is drawn
        // without bases, and the page is not split on later visits either.
        if (usesLive && plan.cut != Plan::PlanCut::Above) {
            document.livePassPageKeys.insert(key);
            usesLive = false;
        }
        // A root beyond the surfaces means there is nothing to draw. No slot is taken then, and
        // missing tiles stay out of the page's list.
        if (plan.root < plan.surfaces.size()) {
            std::vector<Plan::TileTarget<Backend>> targets;
            std::vector<Plan::TileTarget<Backend>> bases;
            for (const Plan::TileKey& tile : missing) {
                Plan::Tile<Backend>* slot = mainCache.acquire(*frame.context, tile, needed);
                if (slot == nullptr) {
                    continue;
                }
                frame.acquired.tiles.emplace_back(&mainCache, tile);
                targets.push_back(Document::Detail::tileTargetOf(*slot, tile));
                // Targets and bases are matched by index, so each target gets a base: an empty one
                // where the live cache has no such tile. Skipping it would pair the following
                // targets with the wrong bases.
                if (usesLive) {
                    if (const auto found = liveCache.tiles.find(tile); found != liveCache.tiles.end()) {
                        found->second.lastUse = ++liveCache.clock;
                        bases.push_back(Document::Detail::tileTargetOf(found->second, tile));
                    } else {
                        bases.emplace_back();
                    }
                }
            }
            Plan::executeRenderPlan(*frame.context, frame.solvers, plan, options, frame.dispatcher,
                                    document.transientAllocator, document.rasterCache, &targets, &document.maskStore,
                                    usesLive ? &bases : nullptr);
            counters.render.masksMade += plan.masksMade;
            counters.render.masksReused += plan.masksReused;
            counters.render.tilesRendered += targets.size();
        }
    }

    // The page's tile list: every needed tile the main cache holds.
    Document::PageTiles<Backend> list{&page, detail.level, detail.rasterScale, {}};
    list.tiles.reserve(needed.size());
    for (const Plan::TileKey& tile : needed) {
        const auto found = mainCache.tiles.find(tile);
        if (found == mainCache.tiles.end()) {
            continue;
        }
        found->second.lastUse = ++mainCache.clock;
        const Foundation::Math::int2 slot = found->second.origin;
        // Position in the page's raster, size, texture and place in the texture. Tile index 2,-1
        // lies at 2 * tileStep, -tileStep; the added 1 steps over the border pixel at the slot's
        // start.
        list.tiles.push_back({Foundation::Math::int2{Plan::tileStep * tile.index[0], Plan::tileStep * tile.index[1]},
                              Foundation::Math::int2{Plan::tileStep, Plan::tileStep}, found->second.texture,
                              Foundation::Math::int2{slot[0] + 1, slot[1] + 1}});
    }
    frame.lists.insert_or_assign(key, std::move(list));
    // Runs after the needed tiles got their newest use ticks, and is told the page, level and
    // needed keys it is working for.
    mainCache.enforceBudget(key, detail.level, needed);
    if (document.movingPageKeys.contains(key)) {
        liveCache.enforceBudget(key, detail.level, needed);
    }
    // Level and scale are overwritten, so the statistics show those of the last page drawn, while
    // the needed tiles add up over all pages.
    counters.pages.detailLevel = detail.level;
    counters.pages.rasterScale = detail.rasterScale;
    counters.pages.tilesNeeded += needed.size();
}

// The larger of the view matrix's two plane scales.
[[nodiscard]] double viewScaleOf(const Foundation::Math::Matrix::matrix<double, 4, 4>& viewMatrix) noexcept {
    // The absolute value handles mirrored views. The larger scale leads to the finer level: with
    // scales 0.5 and 0.25 and resolution scale 1, 0.5 gives level 1, where 0.25 would give level 2
    // and blur the larger axis.
    const auto scale = Foundation::Math::Matrix::recoverScale(Foundation::Math::Matrix::linearPart(viewMatrix));
    return std::max(std::abs(scale[0]), std::abs(scale[1]));
}

} // namespace

// ---- The pass -------------------------------------------------------------------------------

template <typename Backend>
void CanvasController<Backend>::drawDocumentPass() {
    startCapture(documentCapture);
    // Ends the capture on each way out, exceptions included. Being declared before the dispatcher,
    // it is destroyed after it.
    struct EndingCapture {
        CanvasController& controller;
        ~EndingCapture() { controller.endCapture(controller.documentCapture); }
    } ending{*this};
    Renderer::Dispatcher<Backend> dispatcher(
        queue.makeCommandBuffer({"Draw Document", false, commandBufferErrorOptions}));
    DocumentController& doc = *document;

    // The placed pages and what of them the view shows.
    std::vector<PageTarget> targets;
    double viewScale = 1.0;
    const auto viewDocument = view->documentController.tryLock();
    const auto viewInteraction = view->interactionController.tryLock();
    // If either controller is gone there are no targets; the pass still runs to its end and
    // publishes empty lists.
    if (viewDocument && viewInteraction) {
        viewScale = viewScaleOf(view->viewMatrix);
        const Vector2 origin{{view->viewport.origin[0], view->viewport.origin[1]}};
        const Vector2 end{{origin[0] + view->viewport.size[0], origin[1] + view->viewport.size[1]}};
        for (const View::Detail::PagePlacement& placement :
             View::Detail::makePlacements(*view, *viewDocument, *viewInteraction)) {
            // The chain leads from the page through its placement to the view; its inverse takes
            // the viewport's corners back into page units.
            const auto toPage =
                Foundation::Math::Matrix::inverse(Foundation::Math::Matrix::then(placement.transform, view->viewMatrix));
            Box box = Foundation::Geometry::emptyBox<Vector2>();
            // All four corners are needed because the view may be rotated: a 100 by 100 viewport
            // turned by 45 degrees spans about 141 units each way, which two opposite corners
            // alone would not show.
            for (const Vector2& corner : {origin, Vector2{{end[0], origin[1]}}, end, Vector2{{origin[0], end[1]}}}) {
                box = Foundation::Geometry::extend(box, Foundation::Math::Matrix::transformPoint(corner, toPage));
            }
            targets.push_back({placement.pagePath, box});
        }
    }

    // The statistics block starts afresh.
    doc.frameCounters.render = {};
    doc.frameCounters.pages = {};
    doc.frameCounters.pages.resolutionScale = doc.resolutionScale;

    std::unordered_map<Key, Document::PageTiles<Backend>> lists;
    AcquiredTiles<Backend> acquired;
    acquired.lists = &doc.pageTiles;
    const std::shared_ptr<Context> renderContext = doc.context.tryLock();
    const std::shared_ptr<Solver::SolverController> solvers = doc.solverController.tryLock();
    std::uint64_t tileBytes = 0;
    // Without the context or the solvers no page is drawn and `tileBytes` stays 0, which also
    // makes the held bytes below 0.
    if (renderContext && solvers) {
        // Recorded into the same dispatcher ahead of the pages, so the uploads precede the drawing
        // that may use them.
        doc.flushImageUploads(dispatcher);
        if (doc.instancePool) {
            ++doc.instancePool->frame;
            doc.instancePool->rendersThisFrame = 0;
        }
        tileBytes = doc.tileCache.tileBytes(renderContext->pixelFormats);
        // Filled in the order of PassFrame's fields; the minimum budget is an eighth of the
        // device's recommended working set.
        PassFrame<Backend> frame{doc,      renderContext, *solvers, dispatcher,
                                 acquired, tileBytes,     renderContext->device.recommendedMaxWorkingSetSize() / 8,
                                 lists};
        for (const PageTarget& target : targets) {
            if (target.pagePath.empty()) {
                continue;
            }
            // Looks the page up again by its first index, since the placement gives only a path;
            // an index without a page is skipped.
            Document::Nodes::Node<Backend>* page = doc.pageTree.nodeAt(Foundation::Locator::IndexPath{target.pagePath[0]});
            if (page == nullptr) {
                continue;
            }
            drawPage(frame, *page, target.visible, viewScale);
            if (hooks.documentPassDrewPage) {
                hooks.documentPassDrewPage();
            }
        }
    }
    // The old lists stay in place until here. From here to the commit the published lists name
    // tiles not yet drawn, which is why `acquired` clears this map if the commit is not reached.
    doc.pageTiles = std::move(lists);

    // The caches end their frame.
    if (renderContext && doc.instancePool) {
        doc.instancePool->endFrame(
            Document::Detail::includeMemoryBudget(renderContext->device.recommendedMaxWorkingSetSize()));
        doc.frameCounters.render.instancePoolStatistics = doc.instancePool->statistics().words();
    }
    // The frame is ended before the figures are read, so they include this pass.
    doc.transientAllocator.endFrame();
    const Renderer::TransientStatistics& figures = doc.transientAllocator.statistics();
    doc.frameCounters.render.transientHeapBytes = figures.heapBytes;
    doc.frameCounters.render.transientPeakBytes = figures.peakBytes;
    doc.frameCounters.render.transientDeclaredBytes = figures.declaredBytes;
    doc.frameCounters.pages.tilesHeld = doc.tileCache.tiles.size();
    doc.frameCounters.pages.heldTileBytes = doc.tileCache.tiles.size() * tileBytes;
    // Called once the counters are complete; filling them later would leave values out of what it
    // takes.
    takeStatistics();

    recordGPUTime(documentTime, dispatcher);
    // Read right before the commit, so the planning and encoding above do not count from this
    // start.
    frameCostStart = steadySeconds();
    dispatcher.commit();
    // Set only after the commit has returned, so an exception thrown by it still rolls the tiles
    // back.
    acquired.committed = true;
}

// Also brings in the file-local templates such as drawPage for this backend, so they need no
// instantiation of their own.
template void CanvasController<Foundation::GPU::DefaultBackend>::drawDocumentPass();

} // namespace TarvoCore::Graphics::Canvas
