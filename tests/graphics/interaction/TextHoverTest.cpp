// The text hover over the document controller's own node tree: actionable
// text layers first, without visibility or lock tests; then the shown pages,
// where hidden, transparent and locked layers are passed over with
// everything below them. The edit-text and text creation modes share it.

#include "TarvoCore/graphics/interaction/TextHover.hpp"

#include "graphics/interaction/HitTestSupport.hpp"

#include <gtest/gtest.h>

namespace {

using namespace HitTest;
namespace Detail = TarvoCore::Graphics::Interaction::Support::Detail;
using Point3 = TarvoCore::Foundation::Math::Vector::vec<double, 3>;

[[nodiscard]] Data::PageLayer text(std::vector<Data::PageLayer> children = {}, bool hidden = false,
                                   bool locked = false) {
    return layer(Data::PageTextShape{.mediaType = TarvoCore::Enum::MediaType::UTF8, .text = Data::CDATA("Text")},
                 std::move(children), hidden, locked);
}

// Page 0: a text (0, 0) at (10, 10) 20 x 10; a locked text (0, 1) at
// (50, 10) 20 x 10; a text of opacity 0 (0, 2) at (10, 50) 20 x 10; a hidden
// text (0, 3) at (50, 50) 20 x 10; a rectangle (0, 4) at (80, 80) 10 x 10;
// a locked group (0, 5) holding a text (0, 5, 0) at (10, 80) 20 x 10.
class TextHoverTest : public HitFixture {
protected:
    void SetUp() override {
        setPage({text(), text({}, false, true), text(), text({}, true), layer(Data::PageRectangleShape{}),
                 layer(Data::PageGroup{}, {text()}, false, true)});
        place({0, 0}, 10, 10, 20, 10);
        place({0, 1}, 50, 10, 20, 10);
        place({0, 2}, 10, 50, 20, 10);
        node({0, 2}).compositing.opacity = 0.0f;
        place({0, 3}, 50, 50, 20, 10);
        place({0, 4}, 80, 80, 10, 10);
        place({0, 5}, 10, 80, 20, 10);
        place({0, 5, 0}, 10, 80, 20, 10);
    }
};

TEST_F(TextHoverTest, TextIsFoundUnderThePointOnTheShownPagesOrAmongTheActionableLayers) {
    const struct Case {
        const char* name;
        Point3 point;
        IndexPathList actionable;
        bool over;
    } cases[] = {
        {"inside a text", {20, 15, 0}, {}, true},
        {"on its right edge", {30, 15, 0}, {}, true},
        {"on its top left corner", {10, 10, 0}, {}, true},
        {"just right of it", {30.001, 15, 0}, {}, false},
        {"above its unit cube in depth", {20, 15, 1.5}, {}, false},
        {"a locked text", {60, 15, 0}, {}, false},
        {"a locked text among the actionable layers", {60, 15, 0}, paths({{0, 0}, {0, 1}}), true},
        {"a text of opacity 0", {20, 55, 0}, {}, false},
        {"a text of opacity 0 among the actionable layers", {20, 55, 0}, paths({{0, 2}}), true},
        {"a hidden text", {60, 55, 0}, {}, false},
        {"a hidden text among the actionable layers", {60, 55, 0}, paths({{0, 3}}), true},
        {"a rectangle", {85, 85, 0}, {}, false},
        {"a rectangle among the actionable layers", {85, 85, 0}, paths({{0, 4}}), false},
        {"a text inside a locked group", {20, 85, 0}, {}, false},
        {"that text among the actionable layers", {20, 85, 0}, paths({{0, 5, 0}}), true},
        {"an actionable path that names nothing", {60, 15, 0}, paths({{0, 9}, {3, 0}}), false},
        {"nothing", {200, 200, 0}, {}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Detail::isOverText(controller, c.actionable, c.point), c.over) << c.name;
    }
}

// The text creation mode's rule is the same test: over a locked text layer
// it answers nothing, over the same layer selected it answers text.
TEST_F(TextHoverTest, TheTextCreationModesRuleSkipsLockedTextUnlessItIsSelected) {
    EXPECT_FALSE(Detail::isOverText(controller, {}, Point3{60, 15, 0}));
    EXPECT_TRUE(Detail::isOverText(controller, paths({{0, 1}}), Point3{60, 15, 0}));
}

TEST_F(TextHoverTest, ATextWithChildrenIsHitInsideItsRasterBox) {
    setPage({text({layer(Data::PageRectangleShape{})})});
    Node& holder = node({0, 0});
    holder.modelMatrix = frame(10, 10, 20, 10);
    holder.rasterMatrix = frame(0, 0, 40, 40);
    holder.rasterMatrix(2, 2) = 2.0;
    place({0, 0, 0}, 0, 0, 40, 40);
    const struct Case {
        Point3 point;
        bool over;
    } cases[] = {
        {{35, 35, 0}, true},   // outside the unit square, inside the raster box
        {{40, 40, 2}, true},   // its far corner, depth included
        {{40, 40, 2.5}, false},
        {{-1, 5, 0}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Detail::isOverText(controller, {}, c.point), c.over)
            << c.point[0] << ", " << c.point[1] << ", " << c.point[2];
    }
}

} // namespace
