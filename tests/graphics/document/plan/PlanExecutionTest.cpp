/*
 * Runs render plans to the end on the software device and compares the pixels read back with
 * values worked out by hand. The reference image tests go from a page through render() to a
 * picture. The execution tests plan, call executeRenderPlan with a dispatcher of their own, and
 * also look at the recorded render jobs, the tile slots and the kept coverage textures. Recorded
 * jobs are inspected before the dispatcher goes to readBack or is committed.
 */
#include "TarvoCore/graphics/document/plan/PlanExecution.hpp"

#include "TarvoCore/graphics/document/plan/PlanEncoder.hpp"

#include "RenderTestSupport.hpp"

#include "TarvoCore/graphics/renderer/ComposeDraw.hpp"
#include "TarvoCore/gpu/software/Timeline.hpp"
#include "text/TestFonts.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace TarvoCore::Tests::Plan {
namespace {

// The tolerance holds for each channel on its own, alpha included, and a difference equal to it
// still passes.
[[nodiscard]] bool near(Pixel a, Pixel b, int tolerance) {
    for (std::size_t c = 0; c < 4; ++c) {
        if (std::abs(a[c] - b[c]) > tolerance) {
            return false;
        }
    }
    return true;
}

[[nodiscard]] std::string text(Pixel p) {
    return "(" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]) + ", " +
           std::to_string(p[3]) + ")";
}

// Every pixel of the picture against the expected one, within the tolerance.
template <typename Expected>
void expectPixels(Picture const& picture, Expected&& expected, int tolerance = 0) {
    // The loops follow the picture's own size, so the tests that assert a width first also fix how
    // many pixels are compared. A wrong pixel does not end the loop; each one is reported with its
    // position.
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            Pixel const want = expected(x, y);
            EXPECT_TRUE(near(picture.at(x, y), want, tolerance))
                << "pixel " << x << " " << y << ": " << text(picture.at(x, y)) << " for " << text(want);
        }
    }
}

[[nodiscard]] bool inside(int x, int y, int x0, int y0, int x1, int y1) {
    // The far edges are left out: bounds of 2 and 6 hold the four pixels 2, 3, 4 and 5.
    return x >= x0 && x < x1 && y >= y0 && y < y1;
}

// Pictures hold sRGB bytes with the colour not multiplied by alpha, so red at half opacity reads
// (255, 0, 0, 128) and not (128, 0, 0, 128).
Pixel const transparent{0, 0, 0, 0};
Pixel const red{255, 0, 0, 255};
Pixel const blue{0, 0, 255, 255};

class ReferenceImageTest : public RenderFixture {
protected:
    Data::Page page;
};

TEST_F(ReferenceImageTest, AnOpaqueRectangleKeepsItsSRGBRed) {
    // The numbers are the size, then the position: 4 x 4 at (2, 2) covers the pixels from 2 up to
    // 6.
    painted(page, "Box", solid(1, 0, 0, 1), Data::PageRectangleShape{}, 4, 4, 2, 2);
    Node root = build(page);
    Picture const picture = render(root, 8, 8);
    ASSERT_EQ(picture.width, 8);
    ASSERT_EQ(picture.height, 8);
    expectPixels(picture, [](int x, int y) { return inside(x, y, 2, 2, 6, 6) ? red : transparent; });
}

TEST_F(ReferenceImageTest, HalfRedOverOpaqueBlueMixesInLinearLight) {
    // The first layer of a list is the topmost.
    painted(page, "Red", solid(1, 0, 0, 0.5), Data::PageRectangleShape{}, 5, 5, 3, 3);
    painted(page, "Blue", solid(0, 0, 1, 1), Data::PageRectangleShape{}, 5, 5, 0, 0);
    Node root = build(page);
    Picture const picture = render(root, 8, 8);
    ASSERT_EQ(picture.width, 8);
    expectPixels(
        picture,
        [](int x, int y) {
            bool const below = inside(x, y, 0, 0, 5, 5);
            bool const above = inside(x, y, 3, 3, 8, 8);
            if (below && above) {
                // Half red over blue leaves 0.5 of each in linear light, and 0.5 encodes to 0.735
                // in sRGB, times 255 about 188. Mixing the encoded bytes would give 128. Alpha is
                // full, as the blue below is opaque.
                return Pixel{188, 0, 188, 255};
            }
            // Outside the overlap the red keeps its own opacity: 0.5 * 255 rounds to 128.
            return above ? Pixel{255, 0, 0, 128} : below ? blue : transparent;
        },
        1);
}

TEST_F(ReferenceImageTest, ShapesOfOneGroupShareTheShapeAtlas) {
    // Two rectangles of one group: their coverage is drawn by compute into one
    // shape atlas and read back at their placements.
    Data::Material const& paint = solid(1, 0, 0, 1);
    Data::PageLayer& group = painted(page, "Pair", paint, Data::PageRectangleShape{}, 3, 2, 1, 1);
    // painted() returns the group around the shape, so this second shape becomes a sibling of the
    // first and takes the same paint.
    Data::PageLayer& second = addChild(group, makeLayer("Second", Data::PageRectangleShape{}, 1.0, 4, 5));
    second.transform.scale.x = Data::makeExpression(17.0);
    second.transform.scale.y = Data::makeExpression(2.0);
    Node root = build(page);
    P::RenderPlan<Backend> const probe = plan(root);
    // Makes sure that both shapes do go through rasters; the picture alone could not tell.
    ASSERT_EQ(probe.rasters.size(), 2u);
    Picture const picture = render(root, 24, 8);
    expectPixels(picture, [](int x, int y) {
        // The second shape is 17 x 2 at (4, 5), so it ends at 21 and 7.
        return inside(x, y, 1, 1, 4, 3) || inside(x, y, 4, 5, 21, 7) ? red : transparent;
    });
}

TEST_F(ReferenceImageTest, AnEvenOddPathLeavesItsInnerSquareOpen) {
    // Two squares of one path: the inner one cancels the outer one.
    Data::PagePathShape path;
    // Both squares run in the same direction, so a non-zero winding rule would fill the inner one;
    // only even-odd leaves it open. In a layer of 8 pixels, 0.25 and 0.75 fall on 2 and 6.
    path.path.unserialise("M 0 0 L 1 0 1 1 0 1 Z M 0.25 0.25 L 0.75 0.25 0.75 0.75 0.25 0.75 Z");
    painted(page, "Frame", solid(1, 0, 0, 1), path, 8, 8, 0, 0);
    Node root = build(page);
    // Flattening changes how the plan draws the layer, but must not change the picture.
    for (bool const flatten : {false, true}) {
        Picture const picture = render(root, 8, 8, P::RenderPlanOptions{.flattenLayers = flatten});
        expectPixels(picture, [](int x, int y) { return inside(x, y, 2, 2, 6, 6) ? transparent : red; });
    }
}

TEST_F(ReferenceImageTest, TextIsPaintedInsideItsLayerOnly) {
    TarvoTest::TestFonts::pin();
    Data::PageTextShape words;
    words.mediaType = Enum::MediaType::UTF8;
    words.text = Data::CDATA("Hello");
    painted(page, "Words", solid(1, 0, 0, 1), words, 60, 24, 4, 4);
    Node root = build(page);
    Picture const picture = render(root, 72, 32);
    ASSERT_EQ(picture.width, 72);
    int covered = 0;
    int strongest = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            Pixel const p = picture.at(x, y);
            if (p[3] == 0) {
                continue;
            }
            // The layer's box is 60 x 24 at (4, 4), so it ends at 64 and 28; a glyph pixel beyond
            // it fails.
            EXPECT_TRUE(inside(x, y, 4, 4, 64, 28)) << x << " " << y;
            // Red at every coverage the 8 bits can tell, the coverage in alpha only.
            if (p[3] >= 32) {
                EXPECT_TRUE(near(p, Pixel{255, 0, 0, p[3]}, 1)) << x << " " << y << " " << text(p);
            }
            ++covered;
            strongest = std::max(strongest, p[3]);
        }
    }
    // Loose bounds that do not depend on exact glyph shapes: enough pixels are touched, and at
    // least one is close to full coverage. They also keep an empty picture from passing.
    EXPECT_GT(covered, 60);
    EXPECT_GE(strongest, 200);
}

TEST_F(ReferenceImageTest, OneAndSixteenWorkersDrawTheSameBytes) {
    Data::Material const& paint = solid(0.2, 0.6, 0.9, 0.8);
    // Fractional sizes and positions give partly covered edges, and the overlapping layers are
    // half transparent, so a difference in rounding or drawing order would show in the bytes.
    Data::PageLayer& group = painted(page, "Shapes", paint, Data::PageSuperellipseShape{}, 21.5, 13.25, 1.5, 2.25);
    Data::PageStarShape star;
    addChild(group, makeLayer("Star", star, 19.0, 20.5, 3.5));
    painted(page, "Cover", solid(1, 0.5, 0, 0.5), Data::PageRectangleShape{}, 30.3, 9.7, 3.2, 11.1);
    Node root = build(page);
    std::vector<Picture> pictures;
    for (std::size_t workers : {std::size_t{1}, std::size_t{16}}) {
        Foundation::GPU::Software::setWorkerCount(workers);
        pictures.push_back(render(root, 48, 32));
    }
    // Set back ahead of the assertions: a failed ASSERT returns at once and would leave the
    // sixteen workers to the tests that follow.
    Foundation::GPU::Software::setWorkerCount(0);
    ASSERT_EQ(pictures[0].pixels.size(), pictures[1].pixels.size());
    // No tolerance here: the division of the work must not change a single byte.
    EXPECT_TRUE(pictures[0].pixels == pictures[1].pixels);
    // Two empty pictures would be equal as well, so at least one pixel has to be drawn.
    bool drawn = false;
    for (Pixel const& pixel : pictures[0].pixels) {
        drawn = drawn || pixel[3] != 0;
    }
    EXPECT_TRUE(drawn);
}

TEST_F(ReferenceImageTest, AnImageIncludeFillsItsLayer) {
    // A 4 x 4 image (premultiplied, working space) in quadrants: white,
    // transparent, half white, white; drawn at its own size.
    using Texel = std::array<float, 4>;
    std::vector<Texel> texels;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            texels.push_back(y < 2 ? (x < 2 ? Texel{1, 1, 1, 1} : Texel{0, 0, 0, 0})
                                   : (x < 2 ? Texel{0.5f, 0.5f, 0.5f, 0.5f} : Texel{1, 1, 1, 1}));
        }
    }
    Foundation::GPU::Common::TextureDescriptor descriptor =
        P::Detail::textureDescriptor("Image", P::SurfaceKind::Color, {4, 4}, context->pixelFormats, false);
    // The texels above are four floats each, so the descriptor's colour format is replaced by RGBA
    // float to match their layout.
    descriptor.pixelFormat = {Foundation::Image::Channel::Type::Float, Foundation::Image::Channel::Format::RGBA,
                              Foundation::Image::Channel::Encoding::Normalised};
    // textureDescriptor asks for private storage, which the CPU cannot write; replaceRegion below
    // needs shared storage.
    descriptor.resourceOptions = Foundation::GPU::Common::ResourceOptions::SharedStorage;
    includedImage = context->device.makeTexture(descriptor);
    ASSERT_TRUE(includedImage);
    ASSERT_TRUE(includedImage.replaceRegion({{0, 0, 0}, {4, 4, 1}}, 0, 0, texels.data(), 0, 0));
    Data::PageImageInclude include;
    include.path = Foundation::Locator::URIFromFileSystemPath("/image.png");
    Data::PageLayer& layer = addChild(page, makeLayer("Image", include, 1.0, 2, 2));
    layer.transform.scale.x = Data::makeExpression(4.0);
    layer.transform.scale.y = Data::makeExpression(4.0);
    Node root = build(page);
    Picture const picture = render(root, 8, 8);
    expectPixels(picture, [](int x, int y) {
        if (!inside(x, y, 2, 2, 6, 6)) {
            return transparent;
        }
        bool const right = x >= 4;
        bool const lower = y >= 4;
        if (!lower) {
            return right ? transparent : Pixel{255, 255, 255, 255};
        }
        // The lower left quadrant is premultiplied 0.5 with alpha 0.5. Divided by its alpha it is
        // white again, so half opacity shows in the alpha byte only.
        return right ? Pixel{255, 255, 255, 255} : Pixel{255, 255, 255, 128};
    }, 1);
}

[[nodiscard]] int encodeSRGB(double linear) {
    // The sRGB transfer curve: linear near black, a power curve above. The clamp comes after it
    // and keeps rounding errors within the byte range. An input of 0.5 gives 188.
    double const v = linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
    return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
}

TEST_F(ReferenceImageTest, AnAxialGradientMixesItsEndsInLinearLight) {
    Data::Material& material = materials.emplace_back();
    Data::MaterialGradientGenerator gradient;
    gradient.topology = Enum::GeometryTopology::Axial;
    gradient.interpolation = Enum::ColorInterpolation::Linear;
    // Both ends lie at half the height, one on the left edge and one on the right, so the colour
    // changes along x only.
    for (auto const& [x, colour] : {std::pair{0.0, Data::makeColor(1, 0, 0, 1)}, std::pair{1.0, Data::makeColor(0, 0, 1, 1)}}) {
        Data::GeometryVertex& vertex = gradient.vertexList.append();
        vertex.position = Data::makeExpressionVector(x, 0.5, 0);
        vertex.color = colour;
    }
    material.layerList.append().content = gradient;
    // The shape is offset by (40, 10), so a gradient laid out in page pixels instead of the
    // shape's own space would show wrong colours.
    painted(page, "Ramp", material, Data::PageSuperellipseShape{}, 300, 200, 40, 10);
    Node root = build(page);
    // The gradient runs across the shape, wherever it lies; pixel centres at
    // t = (x + 0.5) / 300 along the axis.
    for (bool const flatten : {false, true}) {
        Picture const picture = render(root, 340, 210, P::RenderPlanOptions{.flattenLayers = flatten});
        // Samples along row 110, the middle of the shape, and keeps 20 pixels from both ends,
        // where the superellipse's edge could lower the coverage.
        for (int x = 20; x < 300; x += 20) {
            double const t = (x + 0.5) / 300.0;
            // The ends are mixed first and encoded afterwards. At x = 140, t is 140.5 / 300 =
            // 0.468, so red is the encoding of 0.532 and blue that of 0.468.
            EXPECT_TRUE(near(picture.at(x + 40, 110), Pixel{encodeSRGB(1.0 - t), 0, encodeSRGB(t), 255}, 1))
                << x << " " << text(picture.at(x + 40, 110));
        }
    }
}

// The distance from (px, py) to the segment from a to b.
[[nodiscard]] double segmentDistance(double px, double py, std::array<double, 2> a, std::array<double, 2> b) {
    double const dx = b[0] - a[0];
    double const dy = b[1] - a[1];
    // t is the position of the nearest point along the segment; the clamp keeps it between the
    // ends, so beyond them the distance is to the end point. The points must differ, or the
    // division is 0 / 0.
    double const t = std::clamp(((px - a[0]) * dx + (py - a[1]) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(px - a[0] - t * dx, py - a[1] - t * dy);
}

TEST_F(ReferenceImageTest, AStrokedPathCoversItsBandWithRoundJoins) {
    // An L of corners (4, 4), (16, 4), (16, 10), (10, 10), (10, 16), (4, 16)
    // stroked 2 wide through its material's mask: a pixel whose centre lies
    // d from the outline is covered 1.5 - d (one pixel of anti-aliasing).
    // At a join the nearest point of the outline is the corner itself, so
    // the joins are round: the pixels diagonal to a corner are covered in
    // part, where a mitre would cover the outer ones fully.
    Data::Material& material = solid(1.0, 0.0, 0.0, 1.0);
    // The mask goes on the material's first layer, before painted() hands the material to the
    // page.
    Data::MaterialLayer& layer = *material.layerList.front();
    layer.masking.type = Enum::LayerMasking::Stroke;
    layer.masking.thickness = Data::makeExpression(2.0);
    Data::PagePathShape path;
    // The unit path times 12, moved by 4, gives the corners listed below: 0.5 becomes 10 and 1
    // becomes 16.
    path.path.unserialise("M 0 0 L 1 0 1 0.5 0.5 0.5 0.5 1 0 1 Z");
    painted(page, "Outline", material, std::move(path), 12, 12, 4, 4);
    Node root = build(page);
    std::array<std::array<double, 2>, 6> const corners{{{4, 4}, {16, 4}, {16, 10}, {10, 10}, {10, 16}, {4, 16}}};
    auto const distance = [&](int x, int y) {
        double d = 1.0e9;
        for (std::size_t i = 0; i < corners.size(); ++i) {
            // Measured from the pixel's centre; the modulo joins the last corner to the first and
            // so closes the outline.
            d = std::min(d, segmentDistance(x + 0.5, y + 0.5, corners[i], corners[(i + 1) % corners.size()]));
        }
        return d;
    };
    // The pixels whose nearest point of the outline is a corner, diagonally
    // next to it (d = 0.707): five outside the convex corners, one inside
    // the concave one.
    auto const atJoin = [&](int x, int y) { return std::abs(distance(x, y) - std::sqrt(0.5)) < 1.0e-9; };
    auto const expected = [&](int x, int y) {
        // A row whose centres lie 0.5 from an edge gets 1.5 - 0.5 = 1, full coverage, and the next
        // one at 1.5 gets 0. So a straight edge on whole pixels makes a band of exactly two rows.
        auto const alpha = static_cast<int>(std::lround(std::clamp(1.5 - distance(x, y), 0.0, 1.0) * 255.0));
        return alpha == 0 ? transparent : Pixel{255, 0, 0, alpha};
    };
    Picture const picture = render(root, 20, 20);
    ASSERT_EQ(picture.width, 20);
    int joins = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            Pixel const got = picture.at(x, y);
            // At the corners only partial coverage is asked for, not an exact value; everywhere
            // else the formula holds to within 1.
            if (atJoin(x, y)) {
                ++joins;
                EXPECT_EQ(got[0], 255) << x << " " << y;
                EXPECT_GT(got[3], 0) << x << " " << y;
                EXPECT_LT(got[3], 255) << x << " " << y;
            } else {
                EXPECT_TRUE(near(got, expected(x, y), 1))
                    << "pixel " << x << " " << y << ": " << text(got) << " for " << text(expected(x, y));
            }
        }
    }
    // One pixel for each of the six corners. This also shows that the looser check was used
    // nowhere else.
    EXPECT_EQ(joins, 6);
    // On an edge, inside the L away from it, and outside.
    EXPECT_EQ(picture.at(10, 4), red);
    EXPECT_EQ(picture.at(7, 7), transparent);
    EXPECT_EQ(picture.at(13, 13), transparent);
}

class ExecutionTest : public RenderFixture {
protected:
    Data::Page page;
    // Belongs to the fixture because the tile targets taken from it refer to textures in its
    // slots.
    P::TileCache<Backend> tileCache;

    // The targets of the tiles (i, j) of a page, from the tile cache.
    [[nodiscard]] std::vector<P::TileTarget<Backend>> tilesAt(std::vector<Math::int2> const& indices) {
        std::vector<P::TileTarget<Backend>> targets;
        for (Math::int2 index : indices) {
            // A tile that cannot be had is reported and left out of the list, which is why callers
            // assert the size before they index it.
            P::Tile<Backend>* tile = tileCache.acquire(*context, P::TileKey{page.key, 0, index}, {});
            EXPECT_TRUE(tile);
            if (tile) {
                targets.push_back(P::TileTarget<Backend>{
                    tile->texture, tile->origin,
                    P::TargetRect{P::tileStep * index[0] - 1, P::tileStep * index[1] - 1, P::tileEdge, P::tileEdge}});
            }
        }
        return targets;
    }

    // A tile slot read back as a surface of its own.
    [[nodiscard]] static Graphics::Document::LayerSurface<Backend> slotOf(P::TileTarget<Backend> const& tile, Node const& root) {
        // The slot's origin within its texture is taken off, so that its top left pixel lands on
        // (0, 0) of the picture.
        return {&root, tile.texture, P::subtractSaturated({}, tile.origin), 1.0};
    }

    // The render jobs of the dispatcher that draw into the texture.
    [[nodiscard]] static std::vector<std::uint32_t> loadActionsOn(Renderer::Dispatcher<Backend> const& jobs,
                                                                  Backend::Texture const& texture) {
        // Collects the load actions in the order of the recorded jobs: 2 clears the texture on
        // load, 1 keeps its contents. Jobs of other kinds are passed over. An empty result means
        // that no render pass has the texture as a colour attachment.
        std::vector<std::uint32_t> actions;
        for (auto const& job : jobs.parentNodes.jobs) {
            if (auto const* render = std::get_if<Renderer::RenderPass<Backend>::RenderJobs>(&job)) {
                for (auto const& attachment : render->descriptor.colorAttachments) {
                    if (attachment.texture == texture) {
                        actions.push_back(attachment.loadAction);
                    }
                }
            }
        }
        return actions;
    }
};

TEST(ShapeGroupTest, BlocksOfSixtyFourBySixteenCoverTheRaster) {
    std::vector<Shader::ShapeRasterGroup> groups;
    // A raster 65 wide needs a second block for its last column, while 16 rows just fit one.
    P::Detail::appendShapeGroups(groups, 3, {40, 50}, {65, 16});
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].x, 0);
    EXPECT_EQ(groups[1].x, 64);
    for (auto const& group : groups) {
        EXPECT_EQ(group.shape, 3);
        EXPECT_EQ(group.y, 0);
        // Each block carries the placement and size of the whole raster, not its own part of it;
        // its x and y tell where in the raster it starts.
        EXPECT_EQ((std::array{group.placementX, group.placementY, group.width, group.height}),
                  (std::array{40, 50, 65, 16}));
    }
    groups.clear();
    P::Detail::appendShapeGroups(groups, 0, {}, {129, 17});
    // 129 columns take three blocks and 17 rows take two: 3 * 2 = 6. The last one starts at (128,
    // 16).
    EXPECT_EQ(groups.size(), 6u);
    EXPECT_EQ(groups.back().x, 128);
    EXPECT_EQ(groups.back().y, 16);
    P::Detail::appendShapeGroups(groups, 0, {}, {64, 16});
    // The function adds to the list and does not clear it: the exact fit of 64 x 16 brings one
    // more block, 6 + 1.
    EXPECT_EQ(groups.size(), 7u);
    P::Detail::appendShapeGroups(groups, 0, {}, {0, 17});
    // A raster with no width adds nothing, whatever its height.
    EXPECT_EQ(groups.size(), 7u);
}

TEST_F(ExecutionTest, AWholeSurfaceIsClearedOnLoadAndAKeptOneRedrawnInPartGetsOneClearingDraw) {
    painted(page, "Glass", solid(1, 0, 0, 0.5), Data::PageRectangleShape{}, 8, 8, 0, 0);
    Node root = build(page);
    P::RenderPlanOptions options;
    P::RenderPlan<Backend> first = plan(root, options);
    ASSERT_NE(first.root, P::none);
    Renderer::Dispatcher<Backend> jobs = dispatcher();
    P::executeRenderPlan(*context, *solvers, first, options, jobs, transients, rasters);
    Backend::Texture const texture = first.surfaces[first.root].texture;
    // A single pass draws the surface, and it clears on load; no separate clearing draw is needed
    // when the whole surface is redrawn.
    EXPECT_EQ(loadActionsOn(jobs, texture), (std::vector<std::uint32_t>{2}));
    Picture const whole = readBack({rootOf(first, root)}, 8, 8, jobs).front();
    expectPixels(whole, [](int, int) { return Pixel{255, 0, 0, 128}; }, 1);

    // The kept page surface redrawn in its middle: loaded, the area cleared
    // once and drawn again, so the half-transparent red does not build up.
    P::RenderPlan<Backend> second = plan(root, options);
    ASSERT_NE(second.root, P::none);
    // The area is narrowed by hand to the middle 4 x 4 pixels, which makes this a partial redraw
    // of the kept surface.
    second.surfaces[second.root].area = P::TargetRect{2, 2, 4, 4};
    // The second plan must hold the texture drawn by the first; with a new one, the pixels around
    // the area would be lost.
    ASSERT_TRUE(second.surfaces[second.root].texture == texture);
    ASSERT_FALSE(second.surfaces[second.root].transient);
    Renderer::Dispatcher<Backend> again = dispatcher();
    P::executeRenderPlan(*context, *solvers, second, options, again, transients, rasters);
    // Clearing on load would wipe the pixels outside the area as well, so the pass loads them and
    // a draw clears the middle.
    EXPECT_EQ(loadActionsOn(again, texture), (std::vector<std::uint32_t>{1}));
    Picture const part = readBack({rootOf(second, root)}, 8, 8, again).front();
    // Without that clearing the middle would hold half red over half red, an alpha of 0.5 + 0.5 *
    // 0.5 = 0.75, or 191 instead of 128.
    expectPixels(part, [](int, int) { return Pixel{255, 0, 0, 128}; }, 1);
}

TEST_F(ExecutionTest, TilesTakeTheRootAndBaseTilesOnlyWhenTheyMatch) {
    // 300 pixels wide, so that the box reaches from the first tile into the second.
    painted(page, "Box", solid(1, 0, 0, 1), Data::PageRectangleShape{}, 300, 4, 0, 0);
    Node root = build(page);
    std::vector<P::TileTarget<Backend>> const tiles = tilesAt({{0, 0}, {1, 0}});
    ASSERT_EQ(tiles.size(), 2u);
    // Base tiles: slots of a second cache filled with blue.
    P::TileCache<Backend> baseCache;
    std::vector<P::TileTarget<Backend>> base;
    for (P::TileTarget<Backend> const& tile : tiles) {
        // The rect's origin serves here just as a key that differs between the two tiles, so that
        // each gets a slot of its own.
        P::Tile<Backend>* slot = baseCache.acquire(*context, P::TileKey{page.key, 1, tile.rect.origin()}, {});
        ASSERT_TRUE(slot);
        base.push_back(P::TileTarget<Backend>{slot->texture, slot->origin, tile.rect});
    }
    {
        Renderer::Dispatcher<Backend> fill = dispatcher();
        for (P::TileTarget<Backend> const& tile : base) {
            auto descriptor = Renderer::makeComposeRenderPassDescriptor<Backend>(tile.texture, true);
            descriptor.colorAttachments[0].clearColor = {0.0, 0.0, 1.0, 1.0};
            // The pass holds no draws; its clear alone fills the texture with blue.
            static_cast<void>(fill.parentNodes.renderJobInserter(std::move(descriptor)));
        }
        fill.commit();
        // The base tiles have to be filled before the plans below read them.
        fill.commandBuffer.waitUntilCompleted();
    }

    struct Case {
        bool above;
        std::size_t baseCount;
        bool copied;
    };
    // The base is copied only for a plan cut Above that has one base tile for each target tile.
    // The second case is one tile short and the third has no cut; both must leave the background
    // transparent.
    for (Case const c : {Case{true, 2, true}, Case{true, 1, false}, Case{false, 2, false}}) {
        P::RenderPlanOptions options;
        // Covers both tiles with their borders, from pixel -1 on.
        options.target = P::TargetRect{-1, -1, 2 * P::tileStep + 2, P::tileEdge};
        P::RenderPlan<Backend> result = plan(root, options);
        ASSERT_NE(result.root, P::none);
        // The cut is set by hand on the finished plan; the planned contents are the same in the
        // three cases.
        result.cut = c.above ? P::PlanCut::Above : P::PlanCut::None;
        std::vector<P::TileTarget<Backend>> const baseTiles(base.begin(), base.begin() + c.baseCount);
        Renderer::Dispatcher<Backend> jobs = dispatcher();
        P::executeRenderPlan(*context, *solvers, result, options, jobs, transients, rasters, &tiles,
                             static_cast<P::MaskStore<Backend>*>(nullptr),
                             &baseTiles);
        // The tile slots are used again from case to case, so the transparent background of the
        // later cases also shows that the blue of the first is gone.
        std::vector<Picture> const slots = readBack({slotOf(tiles[0], root), slotOf(tiles[1], root)}, P::tileEdge, 8, jobs);
        Pixel const background = c.copied ? blue : transparent;
        // Tile (0, 0) starts at page pixel (-1, -1); the box spans x 0 to 300, y 0 to 4.
        expectPixels(slots[0], [&](int x, int y) { return inside(x, y, 1, 1, 258, 5) ? red : background; });
        // The second tile starts at page pixel 255, one before its step, so the box that ends at
        // 300 reaches 300 - 255 = 45 in it. The rows 0 to 4 move down by the one pixel of border,
        // to 1 to 5.
        expectPixels(slots[1], [&](int x, int y) { return inside(x, y, 0, 1, 300 - 255, 5) ? red : background; });
    }
}

TEST_F(ExecutionTest, PathsOfManySegmentsDrawThroughAStoredCoverage) {
    Data::PagePathShape path;
    std::string text = "M 0 0";
    // A zigzag between the left and right edge that descends by 1 / 65537 with each line. The loop
    // writes 65537 lines, one more than the 65536 that the assertion below asks the path to
    // exceed.
    for (int i = 0; i <= 65536; ++i) {
        text += i % 2 == 0 ? " L 1 " : " L 0 ";
        text += std::to_string((i + 1) / 65537.0);
    }
    text += " Z";
    static_cast<void>(path.path.unserialise(text));
    painted(page, "Dense", solid(1, 0, 0, 1), path, 20, 10, 0, 0);
    Node root = build(page);
    ASSERT_GT(root.children[0].children[0].rasterSegmentCount(), 65536u);
    // Four sizes kept already: the fifth empties the map first.
    for (int i = 1; i <= 4; ++i) {
        // The textures are empty, as only the number of entries matters. The sizes 1 x 1 to 4 x 4
        // differ from the size of the raster, so none of them can serve it.
        rasters.storedCoverage.emplace(P::sizeKey({i, i}), Backend::Texture{});
    }
    P::RenderPlanOptions options;
    P::RenderPlan<Backend> result = plan(root, options);
    ASSERT_EQ(result.rasters.size(), 1u);
    Renderer::Dispatcher<Backend> jobs = dispatcher();
    P::executeRenderPlan(*context, *solvers, result, options, jobs, transients, rasters);
    // One entry and not five: the four old sizes went before the new one was stored.
    ASSERT_EQ(rasters.storedCoverage.size(), 1u);
    auto const& [key, texture] = *rasters.storedCoverage.begin();
    EXPECT_EQ(key, P::sizeKey(result.rasters[0].area.size()));
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture.label(), "Path Coverage (stored)");
    // The coverage of this path went to the stored texture, so the other coverage list is left
    // unused.
    EXPECT_TRUE(rasters.coverage.empty());
    // No picture is read back here, so the test commits the jobs and ends the transients' frame
    // itself.
    jobs.commit();
    transients.endFrame();
}

TEST_F(ExecutionTest, ARootWithoutAreaDrawsNoTile) {
    painted(page, "Box", solid(1, 0, 0, 1), Data::PageRectangleShape{}, 4, 4, 0, 0);
    Node root = build(page);
    P::RenderPlanOptions options;
    // Far from the 4 x 4 box at the page's origin, so nothing of the page falls into the target.
    options.target = P::TargetRect{5000, 5000, P::tileEdge, P::tileEdge};
    P::RenderPlan<Backend> result = plan(root, options);
    std::vector<P::TileTarget<Backend>> const tiles = tilesAt({{19, 19}});
    ASSERT_EQ(tiles.size(), 1u);
    Renderer::Dispatcher<Backend> jobs = dispatcher();
    // The plan may have no root at all, or a root without area; both are accepted, and the second
    // is executed as well.
    if (result.root != P::none) {
        EXPECT_FALSE(result.surfaces[result.root].hasArea);
        P::executeRenderPlan(*context, *solvers, result, options, jobs, transients, rasters, &tiles);
    }
    // Not even a clearing pass may touch the tile, so its texture appears in no render job.
    EXPECT_TRUE(loadActionsOn(jobs, tiles[0].texture).empty());
    jobs.commit();
    transients.endFrame();
}

} // namespace
} // namespace TarvoCore::Tests::Plan
