// Materials that read distance fields drawn through a plan: the bands of
// edge layers around a path, measured from the boundary field that the
// surface's field batch computes from the path's coverage.

#include "TarvoCore/graphics/document/plan/PlanEncoder.hpp"

#include "RenderTestSupport.hpp"

namespace TarvoCore::Tests::Plan {
namespace {

class FieldRenderTest : public RenderFixture {
protected:
    Data::Page page;
};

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
                Pixel const got = picture.at(x, y);
                if (want == '#') {
                    EXPECT_EQ(got[3], 255) << static_cast<int>(c.type) << " at " << x << ", " << y;
                    EXPECT_EQ(got[0], 255) << static_cast<int>(c.type) << " at " << x << ", " << y;
                } else if (want == '.') {
                    EXPECT_EQ(got[3], 0) << static_cast<int>(c.type) << " at " << x << ", " << y;
                } else {
                    EXPECT_GT(got[3], 0) << static_cast<int>(c.type) << " at " << x << ", " << y;
                    EXPECT_LT(got[3], 255) << static_cast<int>(c.type) << " at " << x << ", " << y;
                }
            }
        }
    }
}

} // namespace
} // namespace TarvoCore::Tests::Plan
