/*
 * Checks the outline of a rounded rectangle and that fill and stroke reach whichever context is
 * current, carrying the path's line settings.
 */
#include "Quenda/platform/BezierPath.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using namespace Quenda::Platform;
using Path = TarvoCore::Foundation::Path::Point;

TEST(BezierPath, ARoundedRectangleStartsAfterItsTopLeftCorner) {
    const BezierPath path = BezierPath::roundedRect({{1, 1}, {98, 28}}, 3, 3);
    ASSERT_EQ(path.subpaths.size(), 1u);
    // The outline starts where the corner's curve meets the straight edge: x = 1 + 3 = 4, on the
    // edge at y = 1.
    EXPECT_EQ(path.subpaths[0].points.front(), (Path{4, 1}));
    EXPECT_EQ(path.subpaths[0].commands.back(), 'Z');
    EXPECT_EQ(path.lineWidth, 1);
}

TEST(BezierPath, FillAndStrokeGoToTheCurrentContext) {
    BezierPath path = BezierPath::roundedRect({{0, 0}, {10, 10}}, 2, 2);
    path.lineWidth = 3;
    path.lineCapStyle = LineCap::square;
    path.fill();  // no context: nothing
    RecordingContext context;
    {
        ContextScope scope(context);
        path.fill();
        path.stroke();
    }
    // Calls are recorded in order, the fill and then the stroke, and the line width and cap are
    // read from the second.
    ASSERT_EQ(context.calls().size(), 2u);
    EXPECT_EQ(context.calls()[0].kind, RecordingContext::Kind::fillPath);
    EXPECT_EQ(context.calls()[0].rect, (Rect{{0, 0}, {10, 10}}));
    EXPECT_EQ(context.calls()[1].lineWidth, 3);
    EXPECT_EQ(context.calls()[1].lineCap, LineCap::square);
}
