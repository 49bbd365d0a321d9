// Materials that read distance fields drawn through a plan: the bands of
// edge layers around a path, measured from the boundary field that the
// surface's field batch computes from the path's coverage, the caps of an
// open path's stroke (its outline, end and close-end fields), the joins at
// sharp corners, and the analytic distances of rounded rectangles and
// superellipses.

#include "TarvoCore/graphics/document/plan/PlanEncoder.hpp"

#include "RenderTestSupport.hpp"

#include "TarvoCore/gpu/software/Timeline.hpp"

#include <algorithm>

namespace TarvoCore::Tests::Plan {
namespace {

class FieldRenderTest : public RenderFixture {
public:
    Data::Material& solidMaterial(double red, double green, double blue, double alpha) {
        return solid(red, green, blue, alpha);
    }

protected:
    Data::Page page;
};

// Expects the alpha of pixel (x, y): exactly `alpha`, or partly covered
// (strictly between 0 and 255) when `alpha` is -1; `what` names the case.
void expectAlpha(Picture const& picture, int x, int y, int alpha, int what) {
    int const got = picture.at(x, y)[3];
    if (alpha < 0) {
        EXPECT_GT(got, 0) << what << " at " << x << ", " << y;
        EXPECT_LT(got, 255) << what << " at " << x << ", " << y;
    } else {
        EXPECT_EQ(got, alpha) << what << " at " << x << ", " << y;
    }
}

TEST_F(FieldRenderTest, EdgeLayersOfAPathCoverTheirBands) {
    // A red layer masked with thickness 2 around the path square [4, 10)^2,
    // drawn on a 14 x 14 page. The rows give the opaque pixels; the band
    // corners of the outset and the stroke round off ('+': partly covered).
    struct Case {
        Enum::LayerMasking type;
        std::array<char const*, 14> rows;
    };
    Case const cases[] = {
        {Enum::LayerMasking::Outset,
         {"..............", "..............", "...+######+...", "..+########+..", "..##......##..", "..##......##..",
          "..##......##..", "..##......##..", "..##......##..", "..##......##..", "..+########+..", "...+######+...",
          "..............", ".............."}},
        {Enum::LayerMasking::Inset,
         {"..............", "..............", "..............", "..............", "....######....", "....######....",
          "....##..##....", "....##..##....", "....######....", "....######....", "..............", "..............",
          "..............", ".............."}},
        {Enum::LayerMasking::Stroke,
         {"..............", "..............", "..............", "...+######+...", "...########...", "...##....##...",
          "...##....##...", "...##....##...", "...##....##...", "...########...", "...+######+...", "..............",
          "..............", ".............."}},
        {Enum::LayerMasking::Fill,
         {"..............", "..............", "..............", "..............", "..............", "..............",
          "......##......", "......##......", "..............", "..............", "..............", "..............",
          "..............", ".............."}},
    };
    for (Case const& c : cases) {
        page = Data::Page{};
        materials.clear();
        Data::Material& material = solid(1.0, 0.0, 0.0, 1.0);
        Data::MaterialLayer& layer = *material.layerList.front();
        layer.masking.type = c.type;
        layer.masking.thickness = Data::makeExpression(2.0);
        Data::PagePathShape path;
        static_cast<void>(path.path.unserialise("M 0 0 L 1 0 1 1 0 1 Z"));
        painted(page, "Band", material, std::move(path), 6, 6, 4, 4);
        Node root = build(page);
        Picture const picture = render(root, 14, 14);
        ASSERT_EQ(picture.width, 14);
        for (int y = 0; y < 14; ++y) {
            for (int x = 0; x < 14; ++x) {
                char const want = c.rows[static_cast<std::size_t>(y)][x];
                expectAlpha(picture, x, y, want == '#' ? 255 : want == '.' ? 0 : -1, static_cast<int>(c.type));
                if (want == '#') {
                    EXPECT_EQ(picture.at(x, y)[0], 255) << static_cast<int>(c.type) << " at " << x << ", " << y;
                }
            }
        }
    }
}


// A red material whose one layer is masked by type, thickness, cap and join.
Data::Material& bandMaterial(FieldRenderTest& test, Enum::LayerMasking type, double thickness,
                             Enum::LayerStrokeCap cap = Enum::LayerStrokeCap::Round,
                             Enum::LayerStrokeJoin join = Enum::LayerStrokeJoin::Round);

TEST_F(FieldRenderTest, StrokeCapsShapeTheEndsOfAnOpenPath) {
    // A stroke 4 wide along the open path from (3, 7) to (13, 7) on a 16 x 14
    // page. The centre of pixel (1, 7) lies 1.5 beyond the start and 0.5 off
    // the line, that of (1, 5) 1.5 beyond and 1.5 off; (8, 5) is inside the
    // stroke away from the ends.
    struct Case {
        Enum::LayerStrokeCap cap;
        int alongLine;  // alpha at (1, 7): -1 partly covered
        int offLine;    // alpha at (1, 5)
    };
    Case const cases[] = {
        {Enum::LayerStrokeCap::Round, -1, -1},
        {Enum::LayerStrokeCap::Butt, 0, 0},
        {Enum::LayerStrokeCap::Square, 255, 255},
        {Enum::LayerStrokeCap::Triangle, -1, 0},
    };
    for (Case const& c : cases) {
        page = Data::Page{};
        materials.clear();
        Data::Material& material = bandMaterial(*this, Enum::LayerMasking::Stroke, 4.0, c.cap);
        Data::PagePathShape path;
        static_cast<void>(path.path.unserialise("M 0 0 L 1 0"));
        painted(page, "Line", material, std::move(path), 10, 1, 3, 7);
        Node root = build(page);
        Picture const picture = render(root, 16, 14);
        ASSERT_EQ(picture.width, 16);
        auto const expect = [&](int x, int y, int alpha) { expectAlpha(picture, x, y, alpha, static_cast<int>(c.cap)); };
        expect(1, 7, c.alongLine);
        expect(1, 5, c.offLine);
        expect(14, 7, c.alongLine); // the other end alike
        expect(8, 5, 255);
        expect(8, 8, 255);
        expect(8, 10, 0);
        // Beyond either end by more than any cap reaches.
        expect(0, 2, 0);
    }
}

TEST_F(FieldRenderTest, JoinsShapeTheBandsAtSharpCorners) {
    // An outset 3 wide around the path square [4, 10)^2. Pixel (1, 1) lies
    // (2.5, 2.5) off the corner: inside the mitre only; (2, 2), (1.5, 1.5)
    // off it, is inside the round join and on the bevel's edge.
    struct Case {
        Enum::LayerStrokeJoin join;
        int far;   // alpha at (1, 1)
        int near;  // alpha at (2, 2): -1 partly covered
    };
    Case const cases[] = {
        {Enum::LayerStrokeJoin::Round, 0, 255},
        {Enum::LayerStrokeJoin::Miter, 255, 255},
        {Enum::LayerStrokeJoin::Bevel, 0, -1},
    };
    for (Case const& c : cases) {
        page = Data::Page{};
        materials.clear();
        Data::Material& material =
            bandMaterial(*this, Enum::LayerMasking::Outset, 3.0, Enum::LayerStrokeCap::Round, c.join);
        Data::PagePathShape path;
        static_cast<void>(path.path.unserialise("M 0 0 L 1 0 1 1 0 1 Z"));
        painted(page, "Square", material, std::move(path), 6, 6, 4, 4);
        Node root = build(page);
        Picture const picture = render(root, 14, 14);
        ASSERT_EQ(picture.width, 14);
        for (auto const& [x, y] : {std::pair{1, 1}, std::pair{12, 1}, std::pair{1, 12}, std::pair{12, 12}}) {
            EXPECT_EQ(picture.at(x, y)[3], c.far) << static_cast<int>(c.join) << " at " << x << ", " << y;
        }
        expectAlpha(picture, 2, 2, c.near, static_cast<int>(c.join));
        // Along the edges every join gives the full band.
        EXPECT_EQ(picture.at(7, 2)[3], 255) << static_cast<int>(c.join);
        EXPECT_EQ(picture.at(2, 7)[3], 255) << static_cast<int>(c.join);
        EXPECT_EQ(picture.at(7, 0)[3], 0) << static_cast<int>(c.join);
    }
}

TEST_F(FieldRenderTest, AnalyticShapesMeasureTheirBandsToTheirCurves) {
    // Outsets 3 wide. The rectangle [3, 11)^2 has corner arcs of radius 3
    // centred at (6, 6) and its mirrors: (2, 2) lies 1.95 from the arc, (1, 1)
    // 3.36; the box's own corner would put both inside the band.
    {
        page = Data::Page{};
        materials.clear();
        Data::Material& material = bandMaterial(*this, Enum::LayerMasking::Outset, 2.0);
        Data::PageRectangleShape rectangle;
        for (Data::ExpressionVariant* radius : {&rectangle.topLeftRadius, &rectangle.topRightRadius,
                                                &rectangle.bottomLeftRadius, &rectangle.bottomRightRadius}) {
            *radius = Data::makeExpression(3.0);
        }
        painted(page, "Rounded", material, std::move(rectangle), 8, 8, 3, 3);
        Node root = build(page);
        Picture const picture = render(root, 14, 14);
        ASSERT_EQ(picture.width, 14);
        for (auto const& [x, y] : {std::pair{1, 1}, std::pair{12, 1}, std::pair{1, 12}, std::pair{12, 12}}) {
            EXPECT_EQ(picture.at(x, y)[3], 0) << x << ", " << y;
        }
        for (auto const& [x, y] : {std::pair{2, 2}, std::pair{11, 2}, std::pair{2, 11}, std::pair{11, 11}}) {
            expectAlpha(picture, x, y, -1, 0);
        }
        EXPECT_EQ(picture.at(7, 1)[3], 255);
        EXPECT_EQ(picture.at(7, 0)[3], 0);
    }
    // Superellipses of radius 4 about (8, 8): along the row and column of
    // pixels next to the axes the band reaches 3 pixels out. Of the circle
    // the outer pixels' centres lie 2.52 out and the inner ones are mostly
    // the shape's; the flatter curve of exponent 4 leaves both whole.
    for (double const exponent : {2.0, 4.0}) {
        page = Data::Page{};
        materials.clear();
        Data::Material& material = bandMaterial(*this, Enum::LayerMasking::Outset, 3.0);
        Data::PageSuperellipseShape superellipse;
        superellipse.exponent = Data::makeExpression(exponent);
        painted(page, "Round", material, std::move(superellipse), 8, 8, 4, 4);
        Node root = build(page);
        Picture const picture = render(root, 16, 16);
        ASSERT_EQ(picture.width, 16);
        std::string row;
        for (int x = 0; x < 16; ++x) {
            row += picture.at(x, 8)[3] == 255 ? '#' : picture.at(x, 8)[3] == 0 ? '.' : '+';
        }
        std::string const band = exponent == 2.0 ? ".+##+......+##+." : ".###........###.";
        EXPECT_EQ(row, band) << exponent;
        std::string column;
        for (int y = 0; y < 16; ++y) {
            column += picture.at(7, y)[3] == 255 ? '#' : picture.at(7, y)[3] == 0 ? '.' : '+';
        }
        EXPECT_EQ(column, band) << exponent;
        if (exponent == 2.0) {
            // (2, 2) is 4.49 from the circle, (3, 3) 3.07, (4, 4) 1.66.
            EXPECT_EQ(picture.at(2, 2)[3], 0);
            EXPECT_EQ(picture.at(4, 4)[3], 255);
        }
    }
}

TEST_F(FieldRenderTest, CapsJoinsAndCurvesDrawTheSameBytesForAnyWorkerCount) {
    // A mitred outset of a star and a butt-capped stroke of an open path.
    auto const once = [&](std::size_t workers) {
        Foundation::GPU::Software::setWorkerCount(workers);
        page = Data::Page{};
        materials.clear();
        Data::Material& outset =
            bandMaterial(*this, Enum::LayerMasking::Outset, 2.0, Enum::LayerStrokeCap::Round, Enum::LayerStrokeJoin::Miter);
        Data::Material& stroke = bandMaterial(*this, Enum::LayerMasking::Stroke, 3.0, Enum::LayerStrokeCap::Butt);
        painted(page, "Star", outset, Data::PageStarShape{}, 14, 12, 4, 4);
        Data::PagePathShape path;
        static_cast<void>(path.path.unserialise("M 0 0 L 1 0.5 0 1"));
        painted(page, "Open", stroke, std::move(path), 10, 10, 18, 6);
        Node root = build(page);
        return render(root, 32, 24).pixels;
    };
    auto const one = once(1);
    auto const sixteen = once(16);
    Foundation::GPU::Software::setWorkerCount(0);
    EXPECT_EQ(one, sixteen);
    EXPECT_TRUE(std::any_of(one.begin(), one.end(), [](Pixel const& p) { return p[3] == 255; }));
}

Data::Material& bandMaterial(FieldRenderTest& test, Enum::LayerMasking type, double thickness,
                             Enum::LayerStrokeCap cap, Enum::LayerStrokeJoin join) {
    Data::Material& material = test.solidMaterial(1.0, 0.0, 0.0, 1.0);
    Data::MaterialLayer& layer = *material.layerList.front();
    layer.masking.type = type;
    layer.masking.thickness = Data::makeExpression(thickness);
    layer.masking.cap = cap;
    layer.masking.join = join;
    return material;
}

} // namespace
} // namespace TarvoCore::Tests::Plan
