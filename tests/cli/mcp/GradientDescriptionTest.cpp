/*
 * Checks how JSON descriptions of gradients become document content, and the exact text of each
 * refusal. The tests go from the parts, a point and a stop, to the whole description, whose result
 * holds both the content and the kind of layer to paint. The parsers report bad input by throwing,
 * so small lambdas use toolFailure to turn either outcome into one string to compare.
 */
#include "TarvoCLI/mcp/GradientDescription.hpp"

#include <gtest/gtest.h>

#include <string>

#include "ToolFailure.hpp"

namespace {

using namespace TarvoCLI::MCP;
using TarvoCLI::JSON::JSONValue;

TEST(GradientDescription, PointsAndStops)
{
    // Gives "x,y" on success and the failure text otherwise. An empty failure means that
    // parsePoint returned, so result is read only then.
    const auto point = [](const char* text) {
        const auto value = JSONValue::fromText(text);
        std::optional<GradientPoint> result;
        const std::string failure = TarvoTest::toolFailure([&] { result = parsePoint(&*value, "to"); });
        return failure.empty() ? std::to_string(result->x) + "," + std::to_string(result->y) : failure;
    };
    EXPECT_EQ(point(R"({"y":2,"x":1})"), "1.000000,2.000000");
    EXPECT_EQ(point(R"({"x":1})"), "invalidArguments: to must be { x, y } with numbers");
    EXPECT_EQ(point(R"({"x":1,"y":"2"})"), "invalidArguments: to must be { x, y } with numbers");
    // A null pointer stands for a member that was not given, which is no failure: the result is
    // just empty.
    EXPECT_EQ(parsePoint(nullptr, "to"), std::nullopt);
    // The offset of a stop becomes the x of a vertex position: 0.25 gives {"x":0.25}. Members at
    // their default, such as y, are not written.
    EXPECT_EQ(JSONValue(parseGradientStop(0, *JSONValue::fromText(R"({"color":"#FFFFFFFF","offset":0.25})"), "")).text(false),
              R"({"position":{"x":0.25},"color":"#FFFFFFFF"})");
    // The message joins the prefix and the index: "gradient." and 3 give gradient.stops[3]. Here
    // the prefix brings its own dot, whereas parseGradient below takes the label without one.
    EXPECT_EQ(TarvoTest::toolFailure([] { static_cast<void>(parseGradientStop(3, JSONValue(1.0), "gradient.")); }),
              "invalidArguments: gradient.stops[3] must have offset (0 to 1) and color, and no other member");
}

TEST(GradientDescription, LabelledMessagesAndKinds)
{
    const auto parse = [](const char* text, const std::string& label) {
        GradientDescription description;
        const std::string failure = TarvoTest::toolFailure(
            [&] { description = parseGradient(*JSONValue::fromText(text)->objectValue(), label); });
        if (!failure.empty()) return failure;
        return std::string(description.kind == LayerKind::stroke ? "stroke " : "fill ") + JSONValue(description.content).text(false);
    };
    const std::string stops = R"("stops":[{"offset":0,"color":"#000000FF"},{"offset":1,"color":"#FFFFFFFF"}])";
    // The target is not part of the content: it comes back as the kind, which the lambda prints in
    // front. With an empty label, messages name the bare member, as in "target cannot be glow"
    // below.
    EXPECT_EQ(parse(("{" + stops + R"(,"type":"contour","target":"stroke","interpolation":"Nearest"})").c_str(), ""),
              R"(stroke {"type":"gradientGenerator","topology":"Contour","interpolation":"Nearest","tiling":{"x":"ClampToEdge","y":"ClampToEdge"},"contentTransform":{},"vertices":[{"position":{"x":0},"color":"#000000FF"},{"position":{"x":1},"color":"#FFFFFFFF"}]})");
    EXPECT_EQ(parse(("{" + stops + R"(,"type":"spiral"})").c_str(), "gradient"),
              "invalidArguments: gradient.type cannot be spiral. Allowed values: linear, radial, angular, contour");
    EXPECT_EQ(parse(("{" + stops + R"(,"target":"glow"})").c_str(), ""),
              "invalidArguments: target cannot be glow. Allowed values: fill, stroke");
    EXPECT_EQ(parse(("{" + stops + R"(,"interpolation":"Cubic"})").c_str(), "gradient"),
              "invalidArguments: gradient.interpolation cannot be Cubic. Allowed values: Nearest, Linear, Cosine, "
              "Hermite3, Hermite5, CatmullRom, Voronoi, Sibson, Shepard, Gaussian, Blobs");
    // One end of the from and to pair is enough to clash with angle, although to is absent here.
    EXPECT_EQ(parse(("{" + stops + R"(,"from":{"x":0,"y":0},"angle":3})").c_str(), "gradient"),
              "invalidArguments: Give gradient.angle, or gradient.from and gradient.to, not the two");
}

} // namespace
