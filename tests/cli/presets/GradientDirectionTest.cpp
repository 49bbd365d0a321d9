/*
 * Checks how gradient lines, circles and affine matrices are written as the scale, rotation and
 * translation members of a transform object. Each test fills a JSON object through one of the
 * placement calls and compares its text after rounding, so that noise in the last digits does not
 * matter. The angle test looks at the line's end points directly instead.
 */
#include "TarvoCLI/presets/GradientDirection.hpp"

#include <gtest/gtest.h>

namespace {

using namespace TarvoCLI::Presets;
using TarvoCLI::JSON::JSONObject;

// The transform JSON with every number rounded to 12 decimals.
std::string rounded(const JSONObject& transform)
{
    JSONObject result;
    for (const JSONObject::Entry& group : transform.entries()) {
        JSONObject members;
        // Each group must be an object holding nothing but numbers, since both pointers are
        // followed unchecked. An empty group passes through as it is.
        for (const JSONObject::Entry& member : group.value.objectValue()->entries()) {
            const double value = std::round(*member.value.numberValue() * 1e12) / 1e12;
            // Negative zero equals 0 and is replaced by plain zero, so a sign left over from
            // rounding cannot show up in the text.
            members[member.key] = TarvoCLI::JSON::JSONValue(value == 0 ? 0.0 : value);
        }
        result[group.key] = TarvoCLI::JSON::JSONValue(std::move(members));
    }
    return TarvoCLI::JSON::JSONValue(std::move(result)).text(false);
}

TEST(GradientDirection, PointsOfAnAngle)
{
    struct Case {
        double angle;
        GradientDirection::Line expected;
    };
    // Angles are in degrees, and the line runs through the centre of the unit square. 0 goes from
    // left to right, and 90 goes from y = 0 to y = 1.
    const Case cases[] = {{0, {0, 0.5, 1, 0.5}}, {90, {0.5, 0, 0.5, 1}}, {180, {1, 0.5, 0, 0.5}}, {270, {0.5, 1, 0.5, 0}}};
    for (const Case& c : cases) {
        const GradientDirection::Line line = GradientDirection::points(c.angle);
        EXPECT_NEAR(line.startX, c.expected.startX, 1e-12) << c.angle;
        EXPECT_NEAR(line.startY, c.expected.startY, 1e-12) << c.angle;
        EXPECT_NEAR(line.endX, c.expected.endX, 1e-12) << c.angle;
        EXPECT_NEAR(line.endY, c.expected.endY, 1e-12) << c.angle;
    }
}

TEST(GradientDirection, Placements)
{
    JSONObject down;
    GradientDirection::applyLine({0.5, 0}, {0.5, 1}, down);
    EXPECT_EQ(rounded(down), R"({"scale":{"x":1,"y":1},"centerRotate":{"angle":90},"translate":{"x":0,"y":0}})");
    JSONObject diagonal;
    // The length is sqrt(2), which becomes the x scale. The scaled box has its centre at (0.7071,
    // 0.5), so moving it to the line's middle (0.5, 0.5) takes -0.2071 in x and 0 in y.
    GradientDirection::applyLine({0, 0}, {1, 1}, diagonal);
    EXPECT_EQ(rounded(diagonal),
              R"({"scale":{"x":1.414213562373,"y":1},"centerRotate":{"angle":45},"translate":{"x":-0.207106781187,"y":0}})");
    JSONObject circle;
    GradientDirection::applyRadial({0.5, 0.5}, 0.5, circle);
    EXPECT_EQ(rounded(circle), R"({"scale":{"x":1,"y":1},"translate":{"x":0,"y":0}})");
    JSONObject small;
    // The scale is the diameter, 2 * 0.25 = 0.5, and the translation is centre minus radius, 0.5 -
    // 0.25 = 0.25. No rotation is written for a circle.
    GradientDirection::applyRadial({0.5, 0.5}, 0.25, small);
    EXPECT_EQ(rounded(small), R"({"scale":{"x":0.5,"y":0.5},"translate":{"x":0.25,"y":0.25}})");
}

TEST(GradientDirection, AffineKeepsOtherMembersAndDropsAMirror)
{
    JSONObject transform;
    transform["other"] = TarvoCLI::JSON::JSONValue(JSONObject());
    // The member that was there before stays, in first place, and the new groups follow it.
    GradientDirection::applyAffine({2, 0, 0, 3, 1, 1}, transform);
    EXPECT_EQ(rounded(transform),
              R"({"other":{},"scale":{"x":2,"y":3},"centerShear":{"xy":0,"yx":0},"centerRotate":{"angle":0},"translate":{"x":1,"y":1}})");
    // Mirrored in y: flipped first, which gives the unmirrored box.
    JSONObject mirrored;
    // The matrix maps y to 1 - y. With y flipped beforehand it gives 1 - (1 - y) = y, so the
    // identity is written and no negative scale appears.
    GradientDirection::applyAffine({1, 0, 0, -1, 0, 1}, mirrored);
    EXPECT_EQ(rounded(mirrored),
              R"({"scale":{"x":1,"y":1},"centerShear":{"xy":0,"yx":0},"centerRotate":{"angle":0},"translate":{"x":0,"y":0}})");
}

} // namespace
