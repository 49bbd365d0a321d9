/*
 * Checks the path operations: combining and dividing paths or layers, outlining and converting a
 * layer, fitting a layer around a path, and finding what a vector group's material paints. Inputs
 * are short path texts or small documents, and results are judged by area, box, subpath count or
 * covering indices, not by exact path text. Three kinds of outcome are kept apart: null handles
 * throw, inputs that merely have no outline give an empty result silently, and failures inside an
 * operation are logged and give its empty result.
 */
#include "TarvoCore/api/TarvoCoreActionPath.hpp"

#include "TarvoCoreActionPathTestSupport.hpp"
#include "TarvoCoreDataTestSupport.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace TarvoTest::Api;
using IndexPath = TarvoCore::Foundation::Locator::IndexPath;

// Each square has area 100 and they share the 5 x 5 corner from 5 to 10, area 25. That gives the
// areas used below: union 175, overlap 25, first minus second 75, and both without the overlap
// 150.
const char* const kSquareA = "M 0 0 L 10 0 L 10 10 L 0 10 Z";
const char* const kSquareB = "M 5 5 L 15 5 L 15 15 L 5 15 Z";

// A circle of four cubics about (50, 50), counter-clockwise or clockwise (y up).
[[nodiscard]] std::string circle(double r, bool clockwise)
{
    // The usual factor, 4/3 * (sqrt(2) - 1), for drawing a quarter circle with one cubic: control
    // points lie k away from the arc's ends along the tangents. For a radius of 40, k is about
    // 22.09.
    const double k = 0.5522847498 * r;
    const double c = 50.0;
    std::ostringstream out;
    // Both branches start at (50 + r, 50) and draw the same four arcs. The first goes by way of
    // (50, 50 + r), the second by way of (50, 50 - r), so only the direction differs.
    if (!clockwise) {
        out << "M " << c + r << ' ' << c << " C " << c + r << ' ' << c + k << ' ' << c + k << ' ' << c + r << ' ' << c
            << ' ' << c + r << " C " << c - k << ' ' << c + r << ' ' << c - r << ' ' << c + k << ' ' << c - r << ' '
            << c << " C " << c - r << ' ' << c - k << ' ' << c - k << ' ' << c - r << ' ' << c << ' ' << c - r
            << " C " << c + k << ' ' << c - r << ' ' << c + r << ' ' << c - k << ' ' << c + r << ' ' << c << " Z";
    } else {
        out << "M " << c + r << ' ' << c << " C " << c + r << ' ' << c - k << ' ' << c + k << ' ' << c - r << ' ' << c
            << ' ' << c - r << " C " << c - k << ' ' << c - r << ' ' << c - r << ' ' << c - k << ' ' << c - r << ' '
            << c << " C " << c - r << ' ' << c + k << ' ' << c - k << ' ' << c + r << ' ' << c << ' ' << c + r
            << " C " << c + k << ' ' << c + r << ' ' << c + r << ' ' << c + k << ' ' << c + r << ' ' << c << " Z";
    }
    return out.str();
}

// The covers of the regions, sorted.
[[nodiscard]] std::vector<TarvoCoreIndexSet> coversOf(const TarvoCoreArray<TarvoCoreActionPathRegion>& regions)
{
    std::vector<TarvoCoreIndexSet> covers;
    for (const auto& region : regions) {
        covers.push_back(region->covers());
    }
    // The tests state which regions there are and not their order, so the covers are sorted before
    // comparing. Equal entries are kept: two regions covered by the same path count twice.
    std::sort(covers.begin(), covers.end());
    return covers;
}

TEST(TarvoCoreActionPath, CombiningNoPathsGivesAnEmptyPathWithoutLogging)
{
    ErrorLogCapture log;
    const auto combined = TarvoCoreActionPath::combinePaths({}, {});
    // Without input the answer is still a path object, so callers need no null check.
    ASSERT_NE(combined, nullptr);
    EXPECT_TRUE(combined->isEmpty());
    EXPECT_TRUE(TarvoCoreActionPath::dividePaths({}).empty());
    EXPECT_EQ(log.text(), "");
}

TEST(TarvoCoreActionPath, CombinesTwoOverlappingSquaresByTheSecondMode)
{
    // The mode at position i says how path i joins the result so far, so the first entry has
    // nothing to act on. For {7, 2} the 7 is passed over and the 2 subtracts the second square:
    // 100 - 25 = 75. A missing second mode unites, and so does one of 4 or more.
    const struct {
        std::vector<NSUInteger> operations;
        double area;
    } cases[] = {
        {{}, 175.0},      // no operations: union
        {{0}, 175.0},     // running out: union
        {{0, 0}, 175.0},  // union
        {{0, 4}, 175.0},  // 4 and above unite
        {{9, 99}, 175.0}, // the first mode has no effect
        {{0, 2}, 75.0},   // the first square minus the overlap
        {{7, 2}, 75.0},
        {{0, 1}, 25.0},   // the overlap
        {{3, 1}, 25.0},
        {{0, 3}, 150.0},  // both without the overlap
        {{0, 2, 1}, 75.0}, // operations beyond the paths are ignored
    };
    for (const auto& c : cases) {
        const auto combined = TarvoCoreActionPath::combinePaths({pathOf(kSquareA), pathOf(kSquareB)}, c.operations);
        ASSERT_NE(combined, nullptr);
        EXPECT_NEAR(polygonArea(*combined), c.area, 1e-9) << c.operations.size();
    }
}

TEST(TarvoCoreActionPath, CombiningOnePathNormalisesItUnderTheEvenOddRule)
{
    // A square drawn twice over itself covers nothing under even-odd.
    const auto doubled = TarvoCoreActionPath::combinePaths({pathOf(std::string(kSquareA) + " " + kSquareA)}, {});
    EXPECT_TRUE(doubled->isEmpty());
    const auto single = TarvoCoreActionPath::combinePaths({pathOf(kSquareA)}, {});
    // An ordinary square keeps its area and box, so the empty result above comes from the doubled
    // outline and not from combining a single path.
    EXPECT_NEAR(polygonArea(*single), 100.0, 1e-9);
    expectBox(*single, {0, 0, 10, 10});
}

TEST(TarvoCoreActionPath, DividesPathsIntoTheRegionsTheyCover)
{
    // A region's covers are the positions of the input paths that lie over it. The figure eight
    // gives two triangles, both under path 0. Two circles in one path give only the ring: the
    // inner disc lies inside two loops, an even count, and so is not filled, whichever way the
    // circles run.
    const struct {
        const char* name;
        std::vector<std::string> paths;
        std::vector<TarvoCoreIndexSet> covers;
    } cases[] = {
        {"one square", {kSquareA}, {{0}}},
        {"two overlapping squares", {kSquareA, kSquareB}, {{0}, {0, 1}, {1}}},
        {"a square inside a square", {"M 0 0 L 20 0 L 20 20 L 0 20 Z", "M 5 5 L 15 5 L 15 15 L 5 15 Z"}, {{0}, {0, 1}}},
        {"a figure eight", {"M 0 0 L 10 10 L 10 0 L 0 10 Z"}, {{0}, {0}}},
        {"nested circles running the same way", {circle(40, false) + " " + circle(20, false)}, {{0}}},
        {"nested circles running opposite ways", {circle(40, false) + " " + circle(20, true)}, {{0}}},
    };
    for (const auto& c : cases) {
        TarvoCoreArray<TarvoCoreDataGeometryPath> paths;
        for (const std::string& text : c.paths) {
            paths.push_back(pathOf(text));
        }
        const auto regions = TarvoCoreActionPath::dividePaths(paths);
        EXPECT_EQ(coversOf(regions), c.covers) << c.name;
    }
}

TEST(TarvoCoreActionPath, ASquareInsideASquareLeavesAHoleInTheOuterRegion)
{
    const auto regions = TarvoCoreActionPath::dividePaths(
        {pathOf("M 0 0 L 20 0 L 20 20 L 0 20 Z"), pathOf("M 5 5 L 15 5 L 15 15 L 5 15 Z")});
    ASSERT_EQ(regions.size(), 2u);
    for (const auto& region : regions) {
        const auto path = region->path();
        // The regions are told apart by their covers, as their order is not relied on. The outer
        // one is 20 x 20 less the 10 x 10 hole, so 300, with one subpath for the edge and one for
        // the hole. The inner one is 100.
        if (region->covers() == TarvoCoreIndexSet{0}) {
            EXPECT_EQ(path->subpathCount(), 2u);
            EXPECT_NEAR(polygonArea(*path), 300.0, 1e-9);
        } else {
            EXPECT_EQ(path->subpathCount(), 1u);
            EXPECT_NEAR(polygonArea(*path), 100.0, 1e-9);
        }
    }
}

TEST(TarvoCoreActionPath, NestedCirclesMakeOneRing)
{
    // Under a winding rule, circles that run the same way would fill the middle too. Both
    // directions must give one region with two subpaths, and the box is 50 - 40 to 50 + 40.
    for (const bool clockwise : {false, true}) {
        const auto regions = TarvoCoreActionPath::dividePaths({pathOf(circle(40, false) + " " + circle(20, clockwise))});
        ASSERT_EQ(regions.size(), 1u);
        EXPECT_EQ(regions[0]->path()->subpathCount(), 2u);
        expectBox(*regions[0]->path(), {10, 10, 90, 90});
    }
}

TEST(TarvoCoreActionPath, OutlinesALayerInItsUnitFrameOrWithItsTransform)
{
    const auto document = documentWithLayers(rectangleLayer(20, 30, 10, 5));
    const auto layer = document->pages()[0]->layers()[0];
    // The last argument picks the frame: 0 gives the unit square, 1 applies the layer's transform,
    // and 2 is treated like 0. Placed at (20, 30) with size 10 x 5, the rectangle ends at (30,
    // 35).
    const auto unit = TarvoCoreActionPath::outlineOfLayer(layer, document, 0);
    const auto placed = TarvoCoreActionPath::outlineOfLayer(layer, document, 1);
    const auto other = TarvoCoreActionPath::outlineOfLayer(layer, document, 2);
    ASSERT_NE(unit, nullptr);
    ASSERT_NE(placed, nullptr);
    ASSERT_NE(other, nullptr);
    expectBox(*unit, {0, 0, 1, 1});
    expectBox(*placed, {20, 30, 30, 35});
    EXPECT_EQ(other->string(), unit->string());
}

TEST(TarvoCoreActionPath, ALayerWithoutAnOutlineGivesNothingWithoutLogging)
{
    ErrorLogCapture log;
    const auto document = documentWithLayers(R"(<layer><content xsi:type="Data.PageGroup"/></layer>)");
    const auto group = document->pages()[0]->layers()[0];
    // A plain group has nothing to outline, which is an ordinary answer and not a failure: null,
    // and nothing in the log. The same goes for paths to a page, to a layer that does not exist,
    // and for no path.
    EXPECT_EQ(TarvoCoreActionPath::outlineOfLayer(group, document, 1), nullptr);
    EXPECT_EQ(TarvoCoreActionPath::conversionOfLayer(group, document), nullptr);
    EXPECT_EQ(TarvoCoreActionPath::materialOutlinesOfVectorGroupAtIndexPath(IndexPath{0, 0}, document), nullptr);
    EXPECT_EQ(TarvoCoreActionPath::materialOutlinesOfVectorGroupAtIndexPath(IndexPath{0}, document), nullptr);
    EXPECT_EQ(TarvoCoreActionPath::materialOutlinesOfVectorGroupAtIndexPath(IndexPath{0, 7}, document), nullptr);
    EXPECT_EQ(TarvoCoreActionPath::materialOutlinesOfVectorGroupAtIndexPath(std::nullopt, document), nullptr);
    EXPECT_EQ(log.text(), "");
}

TEST(TarvoCoreActionPath, ConvertsALayerIntoAPathShapeThatDrawsTheSame)
{
    const auto document = documentWithLayers(rectangleLayer(20, 30, 10, 5));
    const auto layer = document->pages()[0]->layers()[0];
    const auto conversion = TarvoCoreActionPath::conversionOfLayer(layer, document);
    ASSERT_NE(conversion, nullptr);
    ASSERT_NE(conversion->pathShape(), nullptr);
    ASSERT_NE(conversion->transform(), nullptr);
    // The converted shape must not reuse the layer's key, since both can stand in one document.
    EXPECT_NE(keyOf(conversion->pathShape()), keyOf(layer));
    // Puts the shape and the transform back into a layer. Only together do they draw the original
    // rectangle.
    auto converted = TarvoCoreDataPageLayer::initWithContent(conversion->pathShape());
    converted->setTransform(conversion->transform());
    const auto outline = TarvoCoreActionPath::outlineOfLayer(converted, document, 1);
    ASSERT_NE(outline, nullptr);
    expectBox(*outline, {20, 30, 30, 35});
    // Each call makes a new shape under a fresh key.
    const auto again = TarvoCoreActionPath::conversionOfLayer(layer, document);
    EXPECT_NE(keyOf(again->pathShape()), keyOf(conversion->pathShape()));
}

TEST(TarvoCoreActionPath, FitsAPathLayerAroundAPath)
{
    // The triangle's box runs from (5, 5) to (15, 25). The layer carries that box in its
    // transform, while its own path is scaled to fill the unit square, which is why the two frames
    // are checked separately.
    const auto layer = TarvoCoreActionPath::pathLayerFittingPath(pathOf("M 5 5 L 15 5 L 15 25 Z"));
    ASSERT_NE(layer, nullptr);
    const auto document = documentWithLayers("");
    const auto outline = TarvoCoreActionPath::outlineOfLayer(layer, document, 1);
    ASSERT_NE(outline, nullptr);
    expectBox(*outline, {5, 5, 15, 25});
    const auto unit = TarvoCoreActionPath::outlineOfLayer(layer, document, 0);
    expectBox(*unit, {0, 0, 1, 1});
    // An empty path has no box to fit a layer around.
    EXPECT_EQ(TarvoCoreActionPath::pathLayerFittingPath(TarvoCoreDataGeometryPath::init()), nullptr);
}

TEST(TarvoCoreActionPath, CombinesLayersByTheirAlphaCompositing)
{
    const std::string group = R"(<layer><content xsi:type="Data.PageGroup"/></layer>)";
    // Each layer's compositing mode decides how its outline joins those before it, except for the
    // first outline, whose mode is ignored. So a leading BelowInside rectangle still unites with
    // the next one, giving 175, and after a group without an outline a BelowOver rectangle becomes
    // the base and keeps its 100, although in second place it would add nothing.
    const struct {
        const char* name;
        std::string layers;
        double area;
    } cases[] = {
        {"over unites", rectangleLayer(0, 0, 10, 10) + rectangleLayer(5, 5, 10, 10, "AboveOver"), 175.0},
        {"below inside intersects", rectangleLayer(0, 0, 10, 10) + rectangleLayer(5, 5, 10, 10, "BelowInside"), 25.0},
        {"below outside subtracts", rectangleLayer(0, 0, 10, 10) + rectangleLayer(5, 5, 10, 10, "BelowOutside"), 75.0},
        {"xor excludes", rectangleLayer(0, 0, 10, 10) + rectangleLayer(5, 5, 10, 10, "XOR"), 150.0},
        {"below over is left out", rectangleLayer(0, 0, 10, 10) + rectangleLayer(5, 5, 10, 10, "BelowOver"), 100.0},
        {"the first outline is the base", group + rectangleLayer(5, 5, 10, 10, "BelowOver"), 100.0},
        {"a base that intersects", rectangleLayer(5, 5, 10, 10, "BelowInside") + rectangleLayer(0, 0, 10, 10), 175.0},
    };
    for (const auto& c : cases) {
        const auto document = documentWithLayers(c.layers);
        const auto combined = TarvoCoreActionPath::combineLayers(document->pages()[0]->layers(), document);
        ASSERT_NE(combined, nullptr) << c.name;
        EXPECT_NEAR(polygonArea(*combined), c.area, 1e-9) << c.name;
    }
    const auto document = documentWithLayers("");
    // No layers give an empty path and not null, as with no paths.
    EXPECT_TRUE(TarvoCoreActionPath::combineLayers({}, document)->isEmpty());
}

TEST(TarvoCoreActionPath, DividingLayersCountsOnlyThoseWithAnOutline)
{
    const auto document = documentWithLayers(R"(<layer><content xsi:type="Data.PageGroup"/></layer>)" +
                                             rectangleLayer(0, 0, 10, 10) + rectangleLayer(5, 5, 10, 10));
    const auto regions = TarvoCoreActionPath::divideLayers(document->pages()[0]->layers(), document);
    // The group comes first in the list but takes no number, so the rectangles are 0 and 1 and not
    // 1 and 2. Callers cannot use these indices directly as positions in the layer list.
    EXPECT_EQ(coversOf(regions), (std::vector<TarvoCoreIndexSet>{{0}, {0, 1}, {1}}));
}

TEST(TarvoCoreActionPath, AnswersTheMaterialOutlinesOfAVectorGroup)
{
    // The group below names this material by its id, A1, so the two texts have to be changed
    // together.
    const std::string material = R"(<materialList><material id="A1"><name>Red</name><layerList><layer id="A2">
        <content xsi:type="Data.MaterialColorGenerator">
          <color xsi:type="Data.Color"><components>1 0 0 1</components></color>
        </content></layer></layerList></material></materialList>)";
    const std::string group = R"(<layer id="C2"><content xsi:type="Data.PageVectorGroup"><materialKey>A1</materialKey></content>
        <layerList>)" + rectangleLayer(2, 2, 4, 4) +
                              R"(</layerList></layer>)";
    const auto document = documentWithLayers(group, material);
    const auto outlines = TarvoCoreActionPath::materialOutlinesOfVectorGroupAtIndexPath(IndexPath{0, 0}, document);
    ASSERT_NE(outlines, nullptr);
    // A plain fill paints exactly the shapes: no outline is made for it.
    EXPECT_TRUE(outlines->fillsShapes());
    EXPECT_TRUE(outlines->outlines().empty());
    // The rectangle inside is not a vector group.
    EXPECT_EQ(TarvoCoreActionPath::materialOutlinesOfVectorGroupAtIndexPath(IndexPath{0, 0, 0}, document), nullptr);
}

TEST(TarvoCoreActionPath, RefusesEmptyHandles)
{
    const auto document = documentWithLayers(rectangleLayer(0, 0, 10, 10));
    const auto layer = document->pages()[0]->layers()[0];
    // Each call has a single null among otherwise valid arguments, so the exception can only come
    // from that one. A null inside a list counts as much as a null argument.
    EXPECT_THROW((void)TarvoCoreActionPath::combinePaths({nullptr}, {}), std::invalid_argument);
    EXPECT_THROW((void)TarvoCoreActionPath::dividePaths({pathOf(kSquareA), nullptr}), std::invalid_argument);
    EXPECT_THROW((void)TarvoCoreActionPath::outlineOfLayer(nullptr, document, 0), std::invalid_argument);
    EXPECT_THROW((void)TarvoCoreActionPath::outlineOfLayer(layer, nullptr, 0), std::invalid_argument);
    EXPECT_THROW((void)TarvoCoreActionPath::conversionOfLayer(layer, nullptr), std::invalid_argument);
    EXPECT_THROW((void)TarvoCoreActionPath::pathLayerFittingPath(nullptr), std::invalid_argument);
    EXPECT_THROW((void)TarvoCoreActionPath::combineLayers({layer, nullptr}, document), std::invalid_argument);
    EXPECT_THROW((void)TarvoCoreActionPath::divideLayers({layer}, nullptr), std::invalid_argument);
    EXPECT_THROW((void)TarvoCoreActionPath::materialOutlinesOfVectorGroupAtIndexPath(IndexPath{0, 0}, nullptr),
                 std::invalid_argument);
}

// Objects without a core object fail inside the operations: each logs its
// text with the failure's message and answers its empty result.
TEST(TarvoCoreActionPath, AFailingOperationLogsItsTextAndAnswersItsEmptyResult)
{
    const auto document = documentWithLayers(rectangleLayer(0, 0, 10, 10));
    // These handles are not null, so they pass the argument checks that throw. What they wrap is
    // null, so the failure happens only once the operation is at work.
    const auto hollowPath = TarvoCoreDataGeometryPath::initWithImpl(nullptr);
    const auto hollowLayer = TarvoCoreDataPageLayer::initWithImpl(nullptr);
    const auto hollowDocument = TarvoCoreDataDocument::initWithImpl(nullptr);
    const std::string reason = "Implementation pointer was null.";
    ErrorLogCapture log;

    const auto combined = TarvoCoreActionPath::combinePaths({pathOf(kSquareA), hollowPath}, {});
    ASSERT_NE(combined, nullptr);
    EXPECT_TRUE(combined->isEmpty());
    EXPECT_TRUE(TarvoCoreActionPath::dividePaths({pathOf(kSquareA), hollowPath}).empty());
    EXPECT_EQ(TarvoCoreActionPath::outlineOfLayer(hollowLayer, document, 1), nullptr);
    EXPECT_EQ(TarvoCoreActionPath::conversionOfLayer(hollowLayer, document), nullptr);
    const auto layers = document->pages()[0]->layers();
    // One failing layer spoils the whole combination, and the empty path is the answer even though
    // the first layer is sound. Division, further down, goes on without the failing layer.
    const auto combinedLayers = TarvoCoreActionPath::combineLayers({layers[0], hollowLayer}, document);
    ASSERT_NE(combinedLayers, nullptr);
    EXPECT_TRUE(combinedLayers->isEmpty());
    EXPECT_EQ(TarvoCoreActionPath::materialOutlinesOfVectorGroupAtIndexPath(IndexPath{0, 0}, hollowDocument), nullptr);
    EXPECT_EQ(TarvoCoreActionPath::offsetOfLayerAtIndexPath(IndexPath{0, 0}, 1.0, hollowDocument), nullptr);
    // A layer whose outline fails is logged and left out of the division.
    const auto regions = TarvoCoreActionPath::divideLayers({hollowLayer, layers[0]}, document);
    ASSERT_EQ(regions.size(), 1u);
    // The failing layer was first in the list but takes no index, so the remaining one is counted
    // as 0.
    EXPECT_EQ(regions[0]->covers(), (TarvoCoreIndexSet{0}));

    const std::string text = log.text();
    for (const char* what : {"Combine paths failed: ", "Divide paths failed: ", "Layer conversion failed: ",
                             "Combine layers failed: ", "Material outlines failed: ", "Layer offset failed: "}) {
        // Each operation reports its failure once and under its own text, so a nested step must
        // not log the same failure again.
        EXPECT_EQ(occurrences(text, what + reason), 1u) << what << "\n" << text;
    }
    // Two entries: one from the direct outline call and one from the division, which reports the
    // layer it leaves out with the same text.
    EXPECT_EQ(occurrences(text, std::string("Layer outline failed: ") + reason), 2u) << text;
}

} // namespace
