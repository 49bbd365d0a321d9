// The frame's document pass: the level of detail and the needed tiles as
// rules, and the pass itself on a live (not headless) canvas controller:
// the tiles it draws and reads back, what it keeps between frames, the
// pages it lists, the live cache of a page with moving layers, and a pass
// that throws.

#include "TarvoCore/graphics/canvas/DocumentPass.hpp"

#include "TarvoCore/foundation/Logging.hpp"
#include "TarvoCore/graphics/canvas/CanvasController.hpp"

#include "CanvasTestSupport.hpp"
#include "RedSquareDocument.hpp"
#include "TextureReadBack.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace Canvas = TarvoCore::Graphics::Canvas;
namespace Plan = TarvoCore::Graphics::Document::Plan;
namespace Renderer = TarvoCore::Graphics::Renderer;
namespace Data = TarvoCore::Data;
namespace Debug = TarvoCore::Foundation::Debug;
namespace Common = TarvoCore::Foundation::GPU::Common;
namespace Software = TarvoCore::Foundation::GPU::Software;
using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
using Controller = Canvas::CanvasController<Backend>;
using TarvoCore::Foundation::Hash::Key;
using TarvoCore::Foundation::Locator::IndexPath;
using TarvoCore::Foundation::Locator::IndexPathList;
using Vector2 = TarvoCore::Foundation::Math::Vector::vec<double, 2>;
using Vector3 = TarvoCore::Foundation::Math::Vector::vec<double, 3>;
using Color = TarvoCore::Foundation::Math::Vector::vec<double, 4>;
using Box = TarvoCore::Foundation::Geometry::AlignedBox<Vector2>;

// A document of the size with one red rectangle of `rect` (x, y, width,
// height) in a vector group of material A1.
[[nodiscard]] Data::Document redDocument(double width, double height, std::array<double, 4> rect) {
    // A copy of the shared fixture text, edited in place before it is parsed, so that everything
    // but the size and the transform stays as in the fixture.
    std::string text = TarvoTest::Graphics::kRedSquareDocument;
    const auto replace = [&](const std::string& from, const std::string& to) {
        // Swaps the first match only. If the fixture no longer contains the text, find gives npos
        // and replace throws std::out_of_range, so a changed fixture cannot slip through as an
        // unedited document.
        text.replace(text.find(from), from.size(), to);
    };
    std::ostringstream size, transform;
    size << "<size>" << width << ' ' << height << "</size>";
    // The rectangle's width and height become the scale and its corner the translation: {2, 2, 4,
    // 4} gives scale 4 4 and translate 2 2, the fixture's own values.
    transform << "<scale><x>" << rect[2] << "</x><y>" << rect[3] << "</y><z>1</z></scale><translate><x>" << rect[0]
              << "</x><y>" << rect[1] << "</y></translate>";
    replace("<size>8 8</size>", size.str());
    replace("<scale><x>4</x><y>4</y><z>1</z></scale><translate><x>2</x><y>2</y></translate>", transform.str());
    return TarvoTest::Graphics::documentFromText(text);
}

// The texel at (x, y) as a vector.
[[nodiscard]] Color texelAt(const Backend::Device& device, const Backend::Texture& texture, std::uint32_t x,
                            std::uint32_t y) {
    return TarvoTest::Graphics::texelAt<Color>(device, texture, x, y);
}

// ---- The rules ------------------------------------------------------------------------

TEST(DocumentPassRules, TheLevelOfDetailHalvesTheRasterDownToOneSixtyFourth) {
    struct Case {
        double resolution;
        double view;
        Canvas::Detail::DetailLevel expected;
    };
    // Expected values are the level and the raster scale, which is the resolution divided by 2 to
    // the level. The level is the number of whole halvings that fit in resolution over view: 4.0
    // over 0.5 is 8, so level 3 and scale 0.5. Halving ends at 1/64, so a resolution already there
    // stays at level 0 even for a tiny view.
    const Case cases[] = {
        {1.0, 0.3, {1, 0.5}},            // ratio 3.33
        {1.0 / 16.0, 0.001, {2, 1.0 / 64.0}},  // 5 levels would give 1/512
        {1.0, 1.0, {0, 1.0}},            // a ratio of 1 keeps the level
        {1.0, 4.0, {0, 1.0}},            // zoomed in: the resolution itself
        {2.0, 1.0, {1, 1.0}},
        {4.0, 0.5, {3, 0.5}},
        {1.0, 0.0, {6, 1.0 / 64.0}},     // 0 counts as 1e-9
        {1.0, -3.0, {6, 1.0 / 64.0}},
        {1.0 / 64.0, 0.001, {0, 1.0 / 64.0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Canvas::Detail::detailLevel(c.resolution, c.view), c.expected) << c.resolution << " " << c.view;
    }
}

TEST(DocumentPassRules, TheVisibleBoxNeedsTheTilesItMeetsWithinTheBounds) {
    const Key page{7};
    // Position and size, large enough that the cases using it are limited by their visible box
    // alone.
    const Plan::TargetRect wide{-4, -4, 4000, 4000};
    struct Case {
        const char* name;
        Canvas::Detail::DetailLevel detail;
        Box box;
        Plan::TargetRect bounds;
        std::vector<Plan::TileKey> expected;
    };
    // A tile covers 256 raster pixels a side and a box's far edge is exclusive, so 256 needs one
    // column and 256.25 two. The box is scaled to raster pixels first: 512 at scale 0.5 is 256,
    // again one tile. Bounds starting at -2 reach into tile -1, and a box of zero width needs
    // none.
    const std::vector<Case> cases{
        {"ending on a tile boundary", {0, 1.0}, {{{0.0, 0.0}}, {{256.0, 256.0}}}, wide, {{page, 0, {0, 0}}}},
        {"just past it", {0, 1.0}, {{{0.0, 0.0}}, {{256.25, 10.0}}}, wide, {{page, 0, {0, 0}}, {page, 0, {1, 0}}}},
        {"row by row", {0, 1.0}, {{{250.0, 250.0}}, {{300.0, 300.0}}}, wide,
         {{page, 0, {0, 0}}, {page, 0, {1, 0}}, {page, 0, {0, 1}}, {page, 0, {1, 1}}}},
        {"at the raster scale", {1, 0.5}, {{{0.0, 0.0}}, {{512.0, 100.0}}}, wide, {{page, 1, {0, 0}}}},
        {"cut to the bounds", {0, 1.0}, {{{-300.0, -300.0}}, {{10.0, 10.0}}}, {0, 0, 8, 8}, {{page, 0, {0, 0}}}},
        {"the bounds' reach", {0, 1.0}, {{{-300.0, -300.0}}, {{10.0, 10.0}}}, {-2, -2, 12, 12},
         {{page, 0, {-1, -1}}, {page, 0, {0, -1}}, {page, 0, {-1, 0}}, {page, 0, {0, 0}}}},
        {"out of view", {0, 1.0}, {{{5000.0, 5000.0}}, {{6000.0, 6000.0}}}, {0, 0, 8, 8}, {}},
        {"an empty box", {0, 1.0}, {{{4.0, 4.0}}, {{4.0, 6.0}}}, {0, 0, 8, 8}, {}},
    };
    for (const Case& c : cases) {
        // Compares whole vectors, so the row-by-row order counts as well as the set of tiles.
        EXPECT_EQ(Canvas::Detail::neededTiles(page, c.detail, c.box, c.bounds), c.expected) << c.name;
    }
    // A tile's texture has a border of one pixel on each side: column 2 starts at 512 - 1 = 511,
    // row -1 at -256 - 1 = -257, and the side is 256 + 2 = 258.
    EXPECT_EQ(Canvas::Detail::tileTextureRect({page, 0, {2, -1}}), (Plan::TargetRect{511, -257, 258, 258}));
}

// ---- The pass -------------------------------------------------------------------------

// A live canvas controller showing page 0 of the document in a view of the
// size, at the navigation's scale with the document point `at` in the
// view's top left corner.
struct DocumentPass : ::testing::Test {
    // Declared before the controller, which is built from it and, as members are destroyed in
    // reverse, goes away first.
    Backend::Device device = Backend::makeDevice();
    Controller controller{device, Renderer::sharedContext<Backend>(device, {})};

    // Sets the document before showing {0}, as that path names one of its pages, and ends with a
    // frame. Tests that count submissions or tiles therefore take their starting count after this
    // call.
    void show(Data::Document document, Vector2 viewSize) {
        controller.setDocument(std::move(document));
        controller.showPages({{0}});
        controller.setViewSize(viewSize);
        controller.draw();
    }
    void navigate(Vector3 at, double scale) {
        controller.messages->navigationChanged(at, Vector3{{scale, scale, 1.0}});
    }
    // A frame with a full draw request.
    void drawDocument() {
        // Passes the flag's present value, so a test's choice of forced or unforced drawing
        // survives while the call still asks for the full draw.
        controller.setForceRedraw(controller.forceRedraw());
        controller.draw();
    }
    // A running total over all frames, so tests compare differences between two readings.
    [[nodiscard]] std::uint64_t totalTilesRendered() const {
        return controller.frameStatistics().totalTilesRendered;
    }
    // Null when the page has no list, which differs from a list without tiles. Tests ask again
    // after a frame instead of keeping the pointer.
    [[nodiscard]] const auto* tiles() const { return controller.document->tilesForPageAt({0}); }
    // The colour the working profile stores for opaque sRGB red.
    [[nodiscard]] Color red() const {
        return controller.solver->colorSolver(Data::makeColor(1, 0, 0, 1)).components;
    }
};

void expectNear(const Color& actual, const Color& expected, const std::string& what) {
    for (std::size_t i = 0; i < 4; ++i) {
        // The tolerance leaves room for the rounding of stored texels against the solver's
        // doubles.
        EXPECT_NEAR(actual[i], expected[i], 2e-3) << what << " component " << i;
    }
}

TEST_F(DocumentPass, TheFixtureAtZoomOneGetsOneTileHoldingItsRed) {
    show(redDocument(8, 8, {2, 2, 4, 4}), {{64.0, 64.0}});
    navigate({{0.0, 0.0, 0.0}}, 1.0);
    const std::uint64_t submitted = controller.frameStatistics().documentSubmitted;
    drawDocument();
    EXPECT_EQ(controller.frameStatistics().documentSubmitted, submitted + 1);
    const auto* list = tiles();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->level, 0);
    EXPECT_EQ(list->rasterScale, 1.0);
    EXPECT_EQ(list->page, &controller.document->pageTree.roots.at(0));
    ASSERT_EQ(list->tiles.size(), 1u);
    const auto& tile = list->tiles[0];
    EXPECT_EQ(tile.origin, (TarvoCore::Foundation::Math::int2{0, 0}));
    // A tile keeps its full side of 256 although the page is only 8 by 8.
    EXPECT_EQ(tile.size, (TarvoCore::Foundation::Math::int2{256, 256}));
    const auto& held = controller.document->tileCache.tiles.at({controller.document->pageTree.roots[0].key(), 0, {0, 0}});
    // The held origin is the corner of the bordered texture area, so the interior starts one pixel
    // further in on both axes.
    EXPECT_EQ(tile.interior, (TarvoCore::Foundation::Math::int2{held.origin[0] + 1, held.origin[1] + 1}));
    const auto u = [](std::int32_t v) { return static_cast<std::uint32_t>(v); };
    // The rectangle spans 2 to 6 on both axes, so (3, 3) lies in the red and (0, 0) below lies
    // outside it, where the page is transparent.
    expectNear(texelAt(device, tile.texture, u(tile.interior[0] + 3), u(tile.interior[1] + 3)), red(), "(3, 3)");
    expectNear(texelAt(device, tile.texture, u(tile.interior[0]), u(tile.interior[1])), {0.0, 0.0, 0.0, 0.0}, "(0, 0)");
    const Canvas::FrameStatistics statistics = controller.frameStatistics();
    EXPECT_EQ(statistics.tilesNeeded, 1u);
    EXPECT_EQ(statistics.tilesHeld, 1u);
    EXPECT_EQ(statistics.heldTileBytes, controller.document->tileCache.tileBytes(controller.context->pixelFormats));
}

TEST_F(DocumentPass, KeptTilesAreNotDrawnAgainButForcedOnesAreEveryPass) {
    show(redDocument(1000, 500, {0, 0, 1000, 500}), {{600.0, 300.0}});
    navigate({{0.0, 0.0, 0.0}}, 1.0);
    drawDocument();
    ASSERT_NE(tiles(), nullptr);
    EXPECT_EQ(tiles()->tiles.size(), 6u);   // 3 columns, 2 rows
    std::uint64_t total = totalTilesRendered();
    drawDocument();
    EXPECT_EQ(totalTilesRendered(), total) << "nothing changed";
    EXPECT_EQ(tiles()->tiles.size(), 6u);

    // Forcing makes each pass draw all 6 tiles again although the cache holds them, while the list
    // stays at 6 rather than growing.
    controller.setForceRedraw(true);
    for (int pass = 0; pass < 2; ++pass) {
        drawDocument();
        EXPECT_EQ(totalTilesRendered(), total + 6) << pass;
        total = totalTilesRendered();
        EXPECT_EQ(tiles()->tiles.size(), 6u);
    }
    controller.setForceRedraw(false);
    controller.draw();
    drawDocument();
    EXPECT_EQ(totalTilesRendered(), total);

    // A pan by a tile draws one new column.
    navigate({{256.0, 0.0, 0.0}}, 1.0);
    drawDocument();
    // The view now spans 256 to 856, columns 1 to 3. Columns 1 and 2 are kept, so only column 3 is
    // new, one tile in each of the 2 rows.
    EXPECT_EQ(totalTilesRendered(), total + 2);
}

TEST_F(DocumentPass, APageOutOfViewHasAnEmptyListAndAnUnshownPageNone) {
    show(redDocument(1000, 500, {0, 0, 1000, 500}), {{600.0, 300.0}});
    navigate({{0.0, 0.0, 0.0}}, 1.0);
    drawDocument();
    ASSERT_NE(tiles(), nullptr);
    const std::size_t held = controller.document->tileCache.tiles.size();
    EXPECT_EQ(held, 6u);

    // Far beyond the 1000 by 500 page, so no tile is needed, yet the page is still shown and keeps
    // its list. The 6 held tiles stay in the cache.
    navigate({{5000.0, 5000.0, 0.0}}, 1.0);
    drawDocument();
    ASSERT_NE(tiles(), nullptr);
    EXPECT_TRUE(tiles()->tiles.empty());
    EXPECT_EQ(controller.document->tileCache.tiles.size(), held);
    EXPECT_EQ(controller.frameStatistics().tilesNeeded, 0u);

    controller.showPages({});
    controller.draw();
    // With no page shown there is no list at all, unlike the empty one above.
    EXPECT_EQ(tiles(), nullptr);
    EXPECT_TRUE(controller.document->pageTiles.empty());

    // A placed page without a node is passed over.
    controller.document->shownPagePaths = IndexPathList{IndexPath{9}};
    drawDocument();
    EXPECT_TRUE(controller.document->pageTiles.empty());
    EXPECT_EQ(controller.frameStatistics().tilesNeeded, 0u);
}

TEST_F(DocumentPass, TheViewScaleChoosesTheLevel) {
    show(redDocument(1000, 500, {0, 0, 1000, 500}), {{600.0, 300.0}});
    // 1 over 0.3 is 3.33, which fits one halving. The view shows 2000 by 1000 document units, the
    // whole page, so the 500 by 250 raster takes 2 columns and 1 row.
    navigate({{0.0, 0.0, 0.0}}, 0.3);
    drawDocument();
    Canvas::FrameStatistics statistics = controller.frameStatistics();
    EXPECT_EQ(statistics.detailLevel, 1);
    EXPECT_EQ(statistics.rasterScale, 0.5);
    EXPECT_EQ(statistics.resolutionScale, 1.0);
    ASSERT_NE(tiles(), nullptr);
    EXPECT_EQ(tiles()->level, 1);
    EXPECT_EQ(tiles()->tiles.size(), 2u);   // 500 x 250 raster pixels

    controller.setResolutionScale(1.0 / 16.0);
    navigate({{0.0, 0.0, 0.0}}, 0.001);
    drawDocument();
    // The statistics are a copy taken at the call, so they must be fetched again after the new
    // frame. Here 1/16 over 0.001 is 62.5, but only two halvings are left before 1/64.
    statistics = controller.frameStatistics();
    EXPECT_EQ(statistics.detailLevel, 2);
    EXPECT_EQ(statistics.rasterScale, 1.0 / 64.0);
    EXPECT_EQ(statistics.resolutionScale, 1.0 / 16.0);
}

TEST_F(DocumentPass, APageWithMovingLayersKeepsItsStillLayersInTheLiveCache) {
    show(redDocument(8, 8, {2, 2, 4, 4}), {{64.0, 64.0}});
    navigate({{0.0, 0.0, 0.0}}, 1.0);
    controller.document->setMovingPageLayersAt({{0, 0}});
    // Drops the tiles drawn by the earlier frame, so the next pass cannot reuse them and has to
    // draw the page with its moving layer.
    controller.document->tileCache.clear();
    drawDocument();
    const auto* list = tiles();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->tiles.size(), 1u);
    const auto& tile = list->tiles[0];
    const auto u = [](std::int32_t v) { return static_cast<std::uint32_t>(v); };
    expectNear(texelAt(device, tile.texture, u(tile.interior[0] + 3), u(tile.interior[1] + 3)), red(), "(3, 3)");
    // Either the still layers went into the live cache, or the page was
    // taken off it; never both.
    const Key page = controller.document->pageTree.roots[0].key();
    EXPECT_NE(controller.document->liveTileCache.tiles.empty(), !controller.document->livePassPageKeys.contains(page));
}

TEST_F(DocumentPass, APassThatThrowsCommitsNothingAndDropsTheTilesItTook) {
    show(redDocument(1000, 500, {0, 0, 1000, 500}), {{600.0, 300.0}});
    navigate({{0.0, 0.0, 0.0}}, 1.0);
    // Empties the cache so that the failing pass must take new tiles. With the old ones held, the
    // check for an empty cache afterwards would not show what the pass did.
    controller.document->tileCache.clear();
    controller.hooks.documentPassDrewPage = [] { throw std::runtime_error("page trouble"); };
    const std::uint64_t submitted = controller.frameStatistics().documentSubmitted;
    const std::uint64_t frames = controller.frameNumber();
    std::ostringstream log;
    Debug::Error.redirect(&log).get();
    drawDocument();
    Debug::Error.barrier().get();
    // The stream is a local, so the redirection has to end before it goes out of scope.
    Debug::Error.redirect(nullptr).get();
    EXPECT_NE(log.str().find("Dropped a document pass, because it threw: page trouble"), std::string::npos);
    EXPECT_EQ(controller.frameStatistics().documentSubmitted, submitted);
    EXPECT_TRUE(controller.document->tileCache.tiles.empty());
    EXPECT_TRUE(controller.document->pageTiles.empty());
    // The frame itself still counts: a throwing document pass loses its own work, not the frame
    // around it.
    EXPECT_EQ(controller.frameNumber(), frames + 1);

    // Without the throwing hook, the next pass submits once and draws all 6 tiles, which shows
    // that the failure left nothing behind that blocks drawing.
    controller.hooks.documentPassDrewPage = {};
    drawDocument();
    EXPECT_EQ(controller.frameStatistics().documentSubmitted, submitted + 1);
    EXPECT_EQ(controller.document->tileCache.tiles.size(), 6u);
}

TEST_F(DocumentPass, AHeadlessOrHeldCanvasDrawsNoDocument) {
    show(redDocument(8, 8, {2, 2, 4, 4}), {{64.0, 64.0}});
    // Read after show has drawn its frame, so only the two frames below could raise it.
    const std::uint64_t submitted = controller.frameStatistics().documentSubmitted;
    controller.setHoldsFrames(true);
    drawDocument();
    // Released before the canvas goes headless, so that each state is tried alone. The single
    // check at the end covers both.
    controller.setHoldsFrames(false);
    controller.setHeadless(true);
    drawDocument();
    EXPECT_EQ(controller.frameStatistics().documentSubmitted, submitted);
}

} // namespace
