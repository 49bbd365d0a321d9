/*
 * Checks how a layer's outline is grown or shrunk by a distance given in page units. The operation
 * answers a path shape and a transform, not a layer, so most tests pass that pair through
 * placedOutline and compare boxes, areas or vertices in the frame of the layer's container.
 * Distance zero must match the plain conversion. Paths that name no outlined layer give null
 * silently, a distance that is not finite gives null with one logged error, and a null document
 * throws.
 */
#include "TarvoCore/api/TarvoCoreActionPath.hpp"

#include "TarvoCoreActionPathTestSupport.hpp"
#include "TarvoCoreDataTestSupport.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace {

using namespace TarvoTest::Api;
using IndexPath = TarvoCore::Foundation::Locator::IndexPath;

// The layer the conversion describes, outlined in its container's frame.
[[nodiscard]] std::shared_ptr<TarvoCoreDataGeometryPath>
placedOutline(const std::shared_ptr<TarvoCoreActionPathConversion>& conversion,
              const std::shared_ptr<TarvoCoreDataDocument>& document)
{
    // The shape's path is in unit coordinates and means little without the transform, so the two
    // are put together in a new layer and outlined with frame 1, which applies the transform. The
    // conversion is dereferenced here, so it must not be null.
    auto layer = TarvoCoreDataPageLayer::initWithContent(conversion->pathShape());
    layer->setTransform(conversion->transform());
    return TarvoCoreActionPath::outlineOfLayer(layer, document, 1);
}

// A path layer drawing the unit-frame path over a 10 x 10 square at the origin.
[[nodiscard]] std::string pathLayer(const std::string& path)
{
    // The scale turns unit coordinates into tenfold ones: "M 0 0.5 L 1 0.5" becomes a line from
    // (0, 5) to (10, 5). There is no translation, so the expected boxes can be read straight from
    // the path text.
    return R"(<layer><transform><scale><x>10</x><y>10</y><z>1</z></scale></transform>
        <content xsi:type="Data.PagePathShape"><path>)" +
           path + "</path></content></layer>";
}

TEST(TarvoCoreActionPathOffset, DistanceZeroIsTheLayersConversion)
{
    const auto document = documentWithLayers(rectangleLayer(20, 30, 10, 5));
    const auto layer = document->pages()[0]->layers()[0];
    const auto offset = TarvoCoreActionPath::offsetOfLayerAtIndexPath(IndexPath{0, 0}, 0.0, document);
    const auto conversion = TarvoCoreActionPath::conversionOfLayer(layer, document);
    ASSERT_NE(offset, nullptr);
    ASSERT_NE(conversion, nullptr);
    // The unit path and the placed outline are compared separately, so that two differences which
    // cancel out, one in the path and one in the transform, would be noticed. The keys must
    // differ, as each call makes a new shape.
    EXPECT_EQ(offset->pathShape()->path()->string(), conversion->pathShape()->path()->string());
    EXPECT_EQ(placedOutline(offset, document)->string(), placedOutline(conversion, document)->string());
    EXPECT_NE(keyOf(offset->pathShape()), keyOf(conversion->pathShape()));
}

TEST(TarvoCoreActionPathOffset, GrowsByPageUnitsInsideAScaledGroup)
{
    // The group doubles its contents, so the 10 x 10 rectangle measures 20 x 20 on the page. A
    // distance of 1 on the page is 1 / 2 = 0.5 in the group, where the outline is read: 0 - 0.5 to
    // 10 + 0.5.
    const auto document = documentWithLayers(R"(<layer><transform><scale><x>2</x><y>2</y><z>1</z></scale></transform>
        <content xsi:type="Data.PageGroup"/><layerList>)" +
                                             rectangleLayer(0, 0, 10, 10) + "</layerList></layer>");
    const auto grown = TarvoCoreActionPath::offsetOfLayerAtIndexPath(IndexPath{0, 0, 0}, 1.0, document);
    ASSERT_NE(grown, nullptr);
    // One page unit is half a unit of the group.
    const auto outline = placedOutline(grown, document);
    ASSERT_NE(outline, nullptr);
    expectBox(*outline, {-0.5, -0.5, 10.5, 10.5});
    // Shrinking takes the same from every side.
    const auto shrunk = TarvoCoreActionPath::offsetOfLayerAtIndexPath(IndexPath{0, 0, 0}, -1.0, document);
    ASSERT_NE(shrunk, nullptr);
    const auto inner = placedOutline(shrunk, document);
    expectBox(*inner, {0.5, 0.5, 9.5, 9.5});
    // 9 x 9 is left after 0.5 is taken from each side. The area shows that the result is a full
    // square and not merely a shape with the same box.
    EXPECT_NEAR(polygonArea(*inner), 81.0, 1e-6);
}

TEST(TarvoCoreActionPathOffset, AnOpenLineBecomesACapsuleForAPositiveDistanceOnly)
{
    const auto document = documentWithLayers(pathLayer("M 0 0.5 L 1 0.5"));
    const auto capsule = TarvoCoreActionPath::offsetOfLayerAtIndexPath(IndexPath{0, 0}, 1.0, document);
    ASSERT_NE(capsule, nullptr);
    const auto outline = placedOutline(capsule, document);
    ASSERT_NE(outline, nullptr);
    ASSERT_EQ(outline->subpathCount(), 1u);
    const NSUInteger segments = outline->segmentCountForSubpath(0);
    // The count is unsigned, so with no segments the segments - 1 below would wrap around.
    ASSERT_GT(segments, 0u);
    EXPECT_EQ(outline->commandAtIndex(segments - 1, 0), 'Z');
    // The line runs from (0, 5) to (10, 5). A distance of 1 adds 1 above and below, giving 4 to 6,
    // and the caps reach 1 past the ends, giving -1 to 11.
    expectBox(*outline, {-1, 4, 11, 6});

    const auto kept = TarvoCoreActionPath::offsetOfLayerAtIndexPath(IndexPath{0, 0}, -1.0, document);
    ASSERT_NE(kept, nullptr);
    const auto line = placedOutline(kept, document);
    ASSERT_EQ(line->subpathCount(), 1u);
    // An open line has no inside to shrink, so it comes back with its two ends where they were.
    ASSERT_EQ(line->vertexCountForSubpath(0), 2u);
    EXPECT_NEAR(line->vertexAtIndex(0, 0).x, 0.0, 1e-9);
    EXPECT_NEAR(line->vertexAtIndex(0, 0).y, 5.0, 1e-9);
    EXPECT_NEAR(line->vertexAtIndex(1, 0).x, 10.0, 1e-9);
    EXPECT_NEAR(line->vertexAtIndex(1, 0).y, 5.0, 1e-9);
}

TEST(TarvoCoreActionPathOffset, AClosedShapeBesideAnOpenLineShrinksWhileTheLineStays)
{
    const auto document = documentWithLayers(pathLayer("M 0 0 L 1 0 L 1 1 L 0 1 Z M 0 0.5 L 1 0.5"));
    const auto shrunk = TarvoCoreActionPath::offsetOfLayerAtIndexPath(IndexPath{0, 0}, -1.0, document);
    ASSERT_NE(shrunk, nullptr);
    const auto outline = placedOutline(shrunk, document);
    ASSERT_EQ(outline->subpathCount(), 2u);
    // The shrunk square comes first, the line after it.
    EXPECT_EQ(outline->vertexCountForSubpath(1), 2u);
    // The square alone would shrink to 1 to 9 on both axes. The untouched line at height 5 still
    // runs from 0 to 10, so the joint box is full width but only 1 to 9 high.
    expectBox(*outline, {0, 1, 10, 9});
}

TEST(TarvoCoreActionPathOffset, ALayerFlattenedOnOneAxisTakesTheContainersFrame)
{
    // The width is 0, which puts a zero on the x scale. Such a transform has no inverse, so an
    // outline in page units could not be brought back into the unit frame.
    const auto document = documentWithLayers(rectangleLayer(3, 4, 0, 10));
    const auto offset = TarvoCoreActionPath::offsetOfLayerAtIndexPath(IndexPath{0, 0}, 2.0, document);
    ASSERT_NE(offset, nullptr);
    // Nothing to grow: an empty path under the layer's own transform.
    EXPECT_TRUE(offset->pathShape()->path()->isEmpty());
    EXPECT_EQ(literal(offset->transform()->scale()->x()), 0.0);
    EXPECT_EQ(literal(offset->transform()->scale()->y()), 10.0);
    EXPECT_EQ(literal(offset->transform()->translate()->x()), 3.0);
}

TEST(TarvoCoreActionPathOffset, PathsThatNameNoLayerGiveNothingWithoutLogging)
{
    ErrorLogCapture log;
    const auto document = documentWithLayers(rectangleLayer(0, 0, 10, 10) +
                                             R"(<layer><content xsi:type="Data.PageGroup"/></layer>)");
    // In turn: a path that stops at the page, a layer index past the end, a page that does not
    // exist, and no path at all.
    EXPECT_EQ(TarvoCoreActionPath::offsetOfLayerAtIndexPath(IndexPath{0}, 1.0, document), nullptr);
    EXPECT_EQ(TarvoCoreActionPath::offsetOfLayerAtIndexPath(IndexPath{0, 5}, 1.0, document), nullptr);
    EXPECT_EQ(TarvoCoreActionPath::offsetOfLayerAtIndexPath(IndexPath{3, 0}, 1.0, document), nullptr);
    EXPECT_EQ(TarvoCoreActionPath::offsetOfLayerAtIndexPath(std::nullopt, 1.0, document), nullptr);
    // A group has no outline.
    EXPECT_EQ(TarvoCoreActionPath::offsetOfLayerAtIndexPath(IndexPath{0, 1}, 1.0, document), nullptr);
    EXPECT_EQ(log.text(), "");
    // A missing document is a caller's mistake and throws, unlike a path that leads nowhere.
    EXPECT_THROW((void)TarvoCoreActionPath::offsetOfLayerAtIndexPath(IndexPath{0, 0}, 1.0, nullptr),
                 std::invalid_argument);
}

TEST(TarvoCoreActionPathOffset, ADistanceThatIsNotFiniteGivesNothingAndOneLine)
{
    const auto document = documentWithLayers(rectangleLayer(0, 0, 10, 10));
    for (const double distance : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity()}) {
        // Made inside the loop so that each distance is counted on its own.
        ErrorLogCapture log;
        EXPECT_EQ(TarvoCoreActionPath::offsetOfLayerAtIndexPath(IndexPath{0, 0}, distance, document), nullptr);
        const std::string text = log.text();
        EXPECT_EQ(occurrences(text, "Layer offset failed: the distance is not a finite number"), 1u) << text;
        // Together with the check above, this shows that the one expected message is the only
        // error written.
        EXPECT_EQ(occurrences(text, "error: "), 1u) << text;
    }
}

} // namespace
