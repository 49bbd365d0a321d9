// Page tiles of the controller: damage at a level, growth by captures,
// captures in page units and the tile keys of an area; changes settled into
// the two tile caches; and thumbnails composed from the tile cache.

#include "TarvoCore/graphics/document/controller/PageTiles.hpp"

#include "graphics/document/controller/ControllerTestSupport.hpp"
#include "graphics/document/controller/FirstMaterialAllocator.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <future>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace {

using namespace ControllerTest;
namespace Plan = Document::Plan;
namespace D = Document::Detail;
namespace Attachments = Document::Attachments;
namespace Container = TarvoCore::Foundation::Image::Container;
namespace Colorimetry = TarvoCore::Foundation::Colorimetry;
using TarvoCore::Foundation::Math::double2;
using TarvoCore::Foundation::Math::int2;
using Node = Controller::Node;

// These checks run without a GPU or a controller. They fix the arithmetic that turns a changed
// page area into the tiles to drop: damage is scaled to a level, widened by captures that read
// from it, and cut into tile keys. Rounding goes outwards throughout, since an area one pixel
// short would leave stale pixels in a cached tile.
TEST(PageTileRules, TakesDamageToLevelsAndCapturesToPageUnits) {
    // One pixel is added on each side: 5 to 15 becomes 4 to 16, a width of 12.
    EXPECT_EQ(D::damageAtLevel({5, 5, 10, 10}, 1.0, 0), (Plan::TargetRect{4, 4, 12, 12}));
    // Level 1 halves the edges before the margin is added: 2.5 to 7.5 rounds out to 2 to 8, and
    // the margin makes it 1 to 9, a width of 8.
    EXPECT_EQ(D::damageAtLevel({5, 5, 10, 10}, 1.0, 1), (Plan::TargetRect{1, 1, 8, 8}));
    // Empty damage stays empty; the margin must not turn it into a strip two pixels wide.
    EXPECT_EQ(D::damageAtLevel({5, 5, 0, 10}, 1.0, 0), (Plan::TargetRect{}));
    // The scale multiplies first: -5 to 5 becomes -10 to 10, then -11 to 11 with the margin, a
    // width of 22.
    EXPECT_EQ(D::damageAtLevel({-5, 0, 10, 10}, 2.0, 0), (Plan::TargetRect{-11, -1, 22, 22}));

    // Going back to page units divides by the scale and adds no margin: 3 to 8 becomes 1.5 to 4
    // and rounds out to 1 to 4, a width of 3. The reach rounds up, so 3 and 1 become 2 and 1.
    const D::CaptureArea area = D::captureInPageUnits({{3, 3, 5, 5}, {3, 1}}, 2.0);
    EXPECT_EQ(area.rect, (Plan::TargetRect{1, 1, 3, 3}));
    EXPECT_EQ(area.reach, (int2{2, 1}));
    EXPECT_EQ(D::captureInPageUnits({{3, 3, 0, 5}, {3, 1}}, 2.0).rect, (Plan::TargetRect{}));

    struct Case {
        std::string name;
        Plan::TargetRect damage;
        std::vector<D::CaptureArea> captures;
        Plan::TargetRect expected;
    };
    // The far edge of the damage shows how the cases work. Within reach, it goes from 10 to 14, 18
    // and 22 in steps of the reach, and stops at the capture's end. Out of reach, 10 + 4 = 14
    // falls short of 15. Chained, the second capture brings the edge to 22, and 22 + 4 passes 24,
    // so the first joins and it ends at 34; a capture at 30 stays out. Growth never leaves the
    // capture, so a reach of 40 inside the damage adds nothing.
    const std::vector<Case> cases{
        {"no captures", {0, 0, 10, 10}, {}, {0, 0, 10, 10}},
        // Each pass reaches further into the capture until it holds it all.
        {"within reach", {0, 0, 10, 10}, {{{12, 0, 10, 10}, {4, 4}}}, {0, 0, 22, 10}},
        {"out of reach", {0, 0, 10, 10}, {{{15, 0, 10, 10}, {4, 4}}}, {0, 0, 10, 10}},
        {"inside the damage", {0, 0, 10, 10}, {{{2, 2, 4, 4}, {40, 40}}}, {0, 0, 10, 10}},
        // The first capture comes within reach only once the second grew it.
        {"chained", {0, 0, 10, 10}, {{{24, 0, 10, 10}, {4, 4}}, {{12, 0, 10, 10}, {4, 4}}}, {0, 0, 34, 10}},
        {"not chained", {0, 0, 10, 10}, {{{30, 0, 10, 10}, {4, 4}}, {{12, 0, 10, 10}, {4, 4}}}, {0, 0, 22, 10}},
        {"empty damage", {0, 0, 0, 10}, {{{1, 0, 10, 10}, {4, 4}}}, {0, 0, 0, 10}},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(D::grownByCaptures(test.damage, test.captures), test.expected) << test.name;
    }

    // Tiles are 256 wide and high. An edge at -4 lies in tile -1, not 0, so the division has to
    // round down rather than towards zero; the far edges fall in column 2 (512 to 767) and row 1
    // (256 to 511). That makes 4 x 3 keys, with the lowest corner first and the highest last.
    const std::vector<Plan::TileKey> keys = D::tileKeysOver(Hash::Key{7}, 3, {-4, -4}, {600, 300});
    ASSERT_EQ(keys.size(), 12u);   // columns -1 to 2, rows -1 to 1
    EXPECT_EQ(keys.front(), (Plan::TileKey{Hash::Key{7}, 3, {-1, -1}}));
    EXPECT_EQ(keys.back(), (Plan::TileKey{Hash::Key{7}, 3, {2, 1}}));
    // The far edge is exclusive: an area that ends at 256 does not touch tile 1.
    EXPECT_EQ(D::tileKeysOver(Hash::Key{7}, 0, {0, 0}, {256, 256}).size(), 1u);
    EXPECT_TRUE(D::tileKeysOver(Hash::Key{7}, 0, {0, 0}, {0, 256}).empty());
}

// The tests ask for thumbnails through placedImageForPageLayersAt and judge the tile cache by
// three signs: the pixels, the number of jobs recorded and the tiles held afterwards. Others fill
// the caches and the change list by hand to look at one step alone. The controller carries its
// caches from one call to the next within a test, so the order of the calls is part of what is
// tested.
class PageTiles : public Wired {
protected:
    Backend::CommandQueue queue = context->device.makeCommandQueue({"Page Tiles", 16});

    void SetUp() override {
        drawGroupsWithFirstMaterial(controller, context, solvers);
        // A 512 x 256 page with a red 128 x 64 rectangle at (256, 128).
        Data::Document document;
        document.size = {512.0, 256.0};
        Data::MaterialColorGenerator colour;
        colour.color = Data::makeColor(1.0, 0.0, 0.0, 1.0);
        document.materialList.append().layerList.append().content = colour;
        Data::Page& page = document.pageList.append();
        page.name = "Cover";
        Data::PageLayer& group = page.layerList.append(layerOf(Data::PageVectorGroup{}, "Box", 1.0));
        Data::PageLayer rectangle = layerOf(Data::PageRectangleShape{}, "Shape", 1.0);
        // At 1/8 scale the rectangle covers columns 32 to 47 and rows 16 to 23 of the thumbnail,
        // which is why the tests look at (40, 20) for red.
        rectangle.transform.scale.x = Data::makeExpression(128.0);
        rectangle.transform.scale.y = Data::makeExpression(64.0);
        rectangle.transform.translate.x = Data::makeExpression(256.0);
        rectangle.transform.translate.y = Data::makeExpression(128.0);
        group.layerList.append(std::move(rectangle));
        controller.setDocument(std::move(document));
        controller.showPages(paths({{0}}));
    }

    // The completion fills the images and placements. It cannot know the job counts, so they stay
    // zero there and thumbnail() writes them once the answer is in.
    struct Answer {
        std::vector<Container::StorageVariant> images;
        std::vector<int2> placements;
        std::size_t renderJobs = 0;
        std::size_t blitJobs = 0;
    };

    [[nodiscard]] Answer thumbnail(const IndexPathList& list, Document::ImageForPageLayersOptions options) {
        Renderer::Dispatcher<Backend> dispatcher(queue.makeCommandBuffer());
        auto promise = std::make_shared<std::promise<Answer>>();
        std::future<Answer> answer = promise->get_future();
        controller.placedImageForPageLayersAt(
            list, options,
            [promise](const Colorimetry::Profile&, std::vector<Container::StorageVariant>&& images,
                      std::vector<int2>&& placements) {
                promise->set_value({std::move(images), std::move(placements)});
            },
            dispatcher);
        std::size_t renders = 0;
        std::size_t blits = 0;
        // The jobs are counted after the query has recorded them and before the commit. The
        // dispatcher is new for each call, so the counts belong to this thumbnail alone; a job of
        // another kind adds to neither.
        for (const auto& job : dispatcher.parentNodes.jobs) {
            renders += std::holds_alternative<Renderer::RenderPass<Backend>::RenderJobs>(job) ? 1 : 0;
            blits += std::holds_alternative<Renderer::RenderPass<Backend>::BlitJobs>(job) ? 1 : 0;
        }
        const auto buffer = dispatcher.commandBuffer;
        dispatcher.commit();
        buffer.waitUntilCompleted();
        controller.restoreLayerQueries();
        if (answer.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            ADD_FAILURE() << "the thumbnail was never answered";
            return {};
        }
        Answer result = answer.get();
        result.renderJobs = renders;
        result.blitJobs = blits;
        return result;
    }

    // Colour may be off by a rounding error, while alpha must be exactly 1: a texel only partly
    // covered does not pass as red.
    [[nodiscard]] static bool red(const std::array<float, 4>& texel) {
        return std::abs(texel[0] - 1) < 1e-3f && std::abs(texel[1]) < 1e-3f && std::abs(texel[2]) < 1e-3f &&
               texel[3] == 1.0f;
    }

    [[nodiscard]] static std::array<float, 4> texelOf(const Container::StorageVariant& image, int x, int y) {
        const auto& rgba = std::get<Container::Storage<float, 4>>(image);
        const auto& pixel = rgba.data[static_cast<std::size_t>(x + y * rgba.size[0])];
        return {pixel[0], pixel[1], pixel[2], pixel[3]};
    }
};

// A thumbnail of 64 x 32 asks for s = 1/8: level 3, the page drawn into its
// tiles at 1/8 and copied out of them, the same pixels as the page drawn on
// its own; a second thumbnail only copies, and an edit draws its tiles again.
TEST_F(PageTiles, ComposesThumbnailsFromTheTileCache) {
    Document::ImageForPageLayersOptions options{.size = double2{64, 32},
                                                .imageFit = TarvoCore::Enum::ImageFit::Contain,
                                                .cropToDocument = true,
                                                .fromTiles = true,
                                                .colorProfile = Colorimetry::Profile::sRGB()};
    // The same request without tiles gives the reference picture, so the comparisons do not depend
    // on the tile cache being right.
    Document::ImageForPageLayersOptions drawn = options;
    drawn.fromTiles = false;
    const auto sameImages = [](const Container::StorageVariant& a, const Container::StorageVariant& b) {
        // The sizes are compared first, so memcmp cannot read past the shorter image.
        return a.bytesPerPlane() == b.bytesPerPlane() && std::memcmp(a.pointer(), b.pointer(), a.bytesPerPlane()) == 0;
    };
    // The path names the rectangle; the whole page is composed.
    const Answer first = thumbnail(paths({{0, 0, 0}, {4}}), options);
    ASSERT_EQ(first.images.size(), 2u);
    EXPECT_EQ(first.placements, (std::vector<int2>(2, int2{0, 0})));
    const auto& image = std::get<Container::Storage<float, 4>>(first.images[0]);
    ASSERT_EQ(image.size[0], 64);
    ASSERT_EQ(image.size[1], 32);
    EXPECT_TRUE(red(texelOf(first.images[0], 40, 20)));
    // (10, 10) lies outside the rectangle, where the page is empty and must stay transparent.
    EXPECT_EQ(texelOf(first.images[0], 10, 10)[3], 0.0f);
    EXPECT_TRUE(sameImages(first.images[0], thumbnail(paths({{0}}), drawn).images[0]));
    // A path without a page gives a blank of the requested size.
    EXPECT_EQ((std::get<Container::Storage<float, 4>>(first.images[1]).size[0]), 64);
    EXPECT_GT(first.renderJobs, 0u);
    // One blit job serves the whole request, although two images were asked for.
    EXPECT_EQ(first.blitJobs, 1u);

    const Hash::Key page = controller.document.pageList[0]->key;
    // Without this check the loop below would pass on an empty cache.
    ASSERT_FALSE(controller.tileCache.tiles.empty());
    for (const auto& [key, tile] : controller.tileCache.tiles) {
        // The path named a rectangle, but the tiles are filed under the page's key, so a request
        // for another layer of the page can use them too.
        EXPECT_EQ(key.key, page);
        EXPECT_EQ(key.level, 3);
    }
    EXPECT_EQ(controller.tileCache.currentLevels, (std::vector<std::pair<Hash::Key, std::int32_t>>{{page, 3}}));

    const std::size_t tiles = controller.tileCache.tiles.size();
    const Answer again = thumbnail(paths({{0}}), options);
    // No render job means that the tiles were found and taken as they are; the unchanged tile
    // count below rules out tiles added on the side.
    EXPECT_EQ(again.renderJobs, 0u);
    EXPECT_EQ(again.blitJobs, 1u);
    EXPECT_EQ(controller.tileCache.tiles.size(), tiles);
    ASSERT_EQ(again.images.size(), 1u);
    EXPECT_TRUE(sameImages(again.images[0], first.images[0]));

    // An edit of the page is settled into its tiles.
    controller.modifyPageLayerAt(IndexPath{0, 0, 0}, Controller::PageLayerFunction([](Data::PageLayer& layer) {
                                     // The rectangle moves to the left edge and now covers columns
                                     // 0 to 15 of the thumbnail, so (8, 20) must turn red.
                                     layer.transform.translate.x = Data::makeExpression(0.0);
                                     return true;
                                 }));
    const Answer edited = thumbnail(paths({{0}}), options);
    EXPECT_GT(edited.renderJobs, 0u);
    EXPECT_TRUE(red(texelOf(edited.images[0], 8, 20)));
    // Comparing the whole image also shows that the rectangle has gone from its old place, which
    // the single texel above does not tell.
    EXPECT_TRUE(sameImages(edited.images[0], thumbnail(paths({{0}}), drawn).images[0]));

    // A given level is used as it is and does not become the page's level.
    options.tileLevel = 2;
    const Answer level = thumbnail(paths({{0}}), options);
    // The level 3 tiles are up to date but of no use for level 2, so the page is drawn once more.
    EXPECT_GT(level.renderJobs, 0u);
    EXPECT_EQ(controller.tileCache.currentLevels, (std::vector<std::pair<Hash::Key, std::int32_t>>{{page, 3}}));
    EXPECT_TRUE(controller.tileCache.tiles.contains({page, 2, {0, 0}}));
}

// Hiding a layer and showing it again, through its node or by replacing it,
// are page changes: the tiles under it are drawn again, without it and then
// with it.
TEST_F(PageTiles, RedrawsTheTilesOfALayerHiddenOrShownAgain) {
    const Document::ImageForPageLayersOptions options{.size = double2{64, 32},
                                                      .imageFit = TarvoCore::Enum::ImageFit::Contain,
                                                      .cropToDocument = true,
                                                      .fromTiles = true,
                                                      .colorProfile = Colorimetry::Profile::sRGB()};
    // This first thumbnail fills the cache with the visible layer. Otherwise the first hidden
    // round would draw fresh tiles and prove nothing about stale ones.
    ASSERT_TRUE(red(texelOf(thumbnail(paths({{0}}), options).images.at(0), 40, 20)));
    for (const bool replace : {false, true}) {
        // Hiding comes first because the layer starts out visible: each round then flips the state
        // the last one left, and none is a change without effect.
        for (const bool hidden : {true, false}) {
            if (replace) {
                // The copy carries the group's children along, so putting it back changes the
                // hidden flag and nothing else in the data.
                Data::PageLayer layer = *controller.document.pageList[0]->layerList[0];
                layer.hidden = hidden;
                controller.modifyPageLayerAt(IndexPath{0, 0}, std::move(layer));
            } else {
                controller.modifyPageLayerAt(IndexPath{0, 0},
                                             Controller::PageLayerFunction([hidden](Data::PageLayer& layer) {
                                                 layer.hidden = hidden;
                                                 return true;
                                             }));
            }
            const Answer shown = thumbnail(paths({{0}}), options);
            ASSERT_EQ(shown.images.size(), 1u);
            EXPECT_EQ(red(texelOf(shown.images[0], 40, 20)), !hidden) << "replaced " << replace << ", hidden " << hidden;
        }
    }
}

TEST_F(PageTiles, SettlesOnlyThePagesOwnChanges) {
    const Hash::Key page = controller.document.pageList[0]->key;
    const Node* node = controller.pageTree.nodeAt(IndexPath{0});
    ASSERT_NE(node, nullptr);
    // SetUp may have left changes behind; with the list empty there is nothing to settle and the
    // answer is false.
    controller.pageTree.changes.clear();
    EXPECT_FALSE(controller.settleChanges(*node));

    // Both caches get tiles 0 and 1 of the page's first row, so that a dropped tile can be told
    // from a kept one.
    for (Plan::TileCache<Backend>* cache : {&controller.tileCache, &controller.liveTileCache}) {
        ASSERT_NE(cache->acquire(*context, {page, 0, {0, 0}}, {}), nullptr);
        ASSERT_NE(cache->acquire(*context, {page, 0, {1, 0}}, {}), nullptr);
    }
    const Hash::Key other{12345};
    // The page's own change lies at x = 300 to 304, inside tile 1 (256 to 511) even with a pixel
    // of margin. The full cache therefore loses tile (1, 0) and keeps (0, 0). The changes of the
    // other key stand on both sides of it, to show that taking it out keeps their order.
    controller.pageTree.changes = {
        {other, {0, 0}, {10, 10}, false, false},
        {page, {300, 10}, {4, 4}, false, true},   // moving: the full cache only
        {other, {5, 5}, {1, 1}, false, false},
    };
    EXPECT_TRUE(controller.settleChanges(*node));
    EXPECT_EQ(controller.pageTree.changes.size(), 2u);
    EXPECT_EQ(controller.pageTree.changes[0].size, (int2{10, 10}));
    EXPECT_EQ(controller.pageTree.changes[1].size, (int2{1, 1}));
    EXPECT_EQ(controller.tileCache.tiles.size(), 1u);
    EXPECT_TRUE(controller.tileCache.tiles.contains({page, 0, {0, 0}}));
    // The live cache keeps both tiles because the change was marked as moving.
    EXPECT_EQ(controller.liveTileCache.tiles.size(), 2u);

    // A change of the whole page drops every tile of both.
    controller.pageTree.changes = {{page, {}, {}, true, false}};
    EXPECT_TRUE(controller.settleChanges(*node));
    EXPECT_TRUE(controller.tileCache.tiles.empty());
    EXPECT_TRUE(controller.liveTileCache.tiles.empty());
}

} // namespace

namespace {

// The tile list of the page at a path's first index; nothing for the empty
// path, a path past the last page or a page the frame loop listed nothing for.
TEST_F(PageTiles, FindsTheTileListOfThePageAtAPathsFirstIndex) {
    const Hash::Key page = controller.document.pageList[0]->key;
    // The page exists but has no list yet, and asking for it must give null rather than create an
    // empty entry.
    EXPECT_EQ(controller.tilesForPageAt({0}), nullptr);
    controller.pageTiles[page].level = 2;
    // Key 99 belongs to no page of the document: no path may find it, and it must survive when the
    // real page is forgotten.
    controller.pageTiles[Hash::Key{99}].level = 5;
    // The cases compare addresses, so the query has to return the stored entry and not a copy.
    const Document::PageTiles<Backend>* listed = &controller.pageTiles.at(page);

    struct Case {
        IndexPath path;
        const Document::PageTiles<Backend>* expected;
    };
    // Indices after the first are not looked at: {0, 0, 7} finds page 0 although no such layer
    // exists.
    const std::vector<Case> cases{
        {{}, nullptr}, {{0}, listed}, {{0, 0, 7}, listed}, {{1}, nullptr}, {{1, 0}, nullptr},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(controller.tilesForPageAt(test.path), test.expected) << test.path.size();
    }

    controller.pageRasters[page].valid = true;
    controller.pageRasters[Hash::Key{99}].valid = true;
    // Forgetting a page takes its entry out of both maps at once and leaves the entries of other
    // keys alone.
    controller.forgetPageTiles(page);
    EXPECT_EQ(controller.tilesForPageAt({0}), nullptr);
    EXPECT_FALSE(controller.pageRasters.contains(page));
    EXPECT_TRUE(controller.pageTiles.contains(Hash::Key{99}));
    EXPECT_TRUE(controller.pageRasters.contains(Hash::Key{99}));
}

// Moving layers mark their subtrees and pages and empty the live tile cache
// once; layers that already move change nothing, so the still background
// stays cached.
TEST_F(PageTiles, MarksMovingLayersAndKeepsTheLiveTilesOfLayersAlreadyMoving) {
    Node& page = controller.pageTree.roots.at(0);
    Node& box = page.children.at(0);
    Node& shape = box.children.at(0);
    const Hash::Key pageKey = page.key();
    // Puts one tile and one page key where the controller keeps its live state, so that the test
    // can see whether a call has emptied them.
    const auto holdLiveTile = [&] {
        controller.liveTileCache.tiles.emplace(Plan::TileKey{pageKey, 0, {0, 0}}, Plan::Tile<Backend>{});
        controller.livePassPageKeys.insert(pageKey);
    };
    const auto moving = [](const Node& node) { return node.has(Document::Nodes::NodeFlag::moving); };

    holdLiveTile();
    // The last two paths name no layer. They must neither fail the call nor add a key.
    controller.setMovingPageLayersAt(paths({{0, 0}, {0, 4}, {3, 0}}));
    EXPECT_TRUE(moving(box));
    EXPECT_TRUE(moving(shape));
    // The page is not flagged itself; its key goes into movingPageKeys instead.
    EXPECT_FALSE(moving(page));
    // The shape is flagged through its parent but not listed: the key set holds the layers that
    // were named, not their subtrees.
    EXPECT_EQ(controller.movingLayerKeys, Controller::KeySet{box.key()});
    EXPECT_EQ(controller.movingPageKeys, Controller::KeySet{pageKey});
    EXPECT_TRUE(controller.liveTileCache.tiles.empty());
    EXPECT_TRUE(controller.livePassPageKeys.empty());

    // The call above emptied the live state, so it is filled again before checking that the next
    // calls leave it alone.
    holdLiveTile();
    for (const IndexPathList& again : {paths({{0, 0}}), paths({{0, 9}}), paths({})}) {
        controller.setMovingPageLayersAt(again);
        EXPECT_EQ(controller.liveTileCache.tiles.size(), 1u);
        EXPECT_EQ(controller.livePassPageKeys.size(), 1u);
    }
    // A new key among old ones starts the live tiles afresh.
    controller.setMovingPageLayersAt(paths({{0, 0}, {0, 0, 0}}));
    // The shape was already flagged through the box, but its key is new to the set, and that is
    // enough to empty the live tiles.
    EXPECT_EQ(controller.movingLayerKeys, (Controller::KeySet{box.key(), shape.key()}));
    EXPECT_TRUE(controller.liveTileCache.tiles.empty());

    controller.clearMovingPageLayers();
    EXPECT_FALSE(moving(box));
    EXPECT_FALSE(moving(shape));
    EXPECT_TRUE(controller.movingLayerKeys.empty());
    EXPECT_TRUE(controller.movingPageKeys.empty());
}

} // namespace
