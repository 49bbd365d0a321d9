#include "Quenda/platform/View.hpp"

#include "Quenda/platform/Window.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using namespace Quenda::Platform;

namespace {

class FlippedView : public View {
public:
    using View::View;
    [[nodiscard]] bool isFlipped() const override { return true; }
};

} // namespace

TEST(View, SubviewsKeepOrderAndMoveBetweenSuperviews) {
    auto a = View::make(), b = View::make(), child = View::make();
    a->addSubview(child);
    a->addSubview(View::make());
    EXPECT_EQ(a->subviews().front(), child);
    b->addSubview(child);
    EXPECT_EQ(a->subviews().size(), 1u);
    EXPECT_EQ(child->superview(), b);
    EXPECT_TRUE(child->isDescendant(b.get()));
    EXPECT_FALSE(child->isDescendant(a.get()));
    a->addSubview(a);  // never its own subview
    EXPECT_EQ(a->subviews().size(), 1u);
}

TEST(View, WindowsReachTheWholeTreeAndTheResponderChainGoesUp) {
    auto window = Window::make({{0, 0}, {50, 50}});
    auto content = View::make(), inner = View::make();
    content->addSubview(inner);
    window->setContentView(content);
    EXPECT_EQ(inner->window(), window);
    EXPECT_EQ(content->frame(), (Rect{{0, 0}, {50, 50}}));
    EXPECT_EQ(inner->nextResponder(), content);
    EXPECT_EQ(content->nextResponder(), window);
    inner->removeFromSuperview();
    EXPECT_EQ(inner->window(), nullptr);
}

TEST(View, ConversionsFollowFramesBoundsAndFlipping) {
    auto root = View::make(Rect{{0, 0}, {100, 100}});
    auto child = View::make(Rect{{10, 20}, {30, 40}});
    auto flipped = std::make_shared<FlippedView>(Rect{{5, 5}, {10, 10}});
    root->addSubview(child);
    child->addSubview(flipped);
    EXPECT_EQ(root->convert(Point{1, 2}, child.get()), (Point{11, 22}));
    EXPECT_EQ(child->convert(Point{11, 22}, root.get()), (Point{1, 2}));
    EXPECT_EQ(child->convertTo(Point{1, 2}, root.get()), (Point{11, 22}));
    // y grows down in the flipped view: its top left is (5, 15) in the child.
    EXPECT_EQ(child->convert(Point{0, 0}, flipped.get()), (Point{5, 15}));
    EXPECT_EQ(root->convert(Rect{{0, 0}, {10, 10}}, flipped.get()), (Rect{{15, 25}, {10, 10}}));
    EXPECT_EQ(flipped->convertTo(Rect{{0, 0}, {10, 10}}, root.get()), (Rect{{15, 25}, {10, 10}}));
    child->setBounds({{10, 0}, {30, 40}});
    EXPECT_EQ(root->convert(Point{10, 0}, child.get()), (Point{10, 20}));
}

TEST(View, DefaultsOfWhatTheKitReads) {
    const View view;
    EXPECT_TRUE(view.translatesAutoresizingMaskIntoConstraints);
    EXPECT_FALSE(view.isFlipped());
    EXPECT_EQ(view.alphaValue, 1);
    EXPECT_EQ(view.contentHuggingPriority(Orientation::horizontal), 250);
    EXPECT_EQ(view.compressionResistancePriority(Orientation::vertical), 750);
    EXPECT_EQ(view.intrinsicContentSize(), (Size{-1, -1}));
}

TEST(View, FittingSizeTakesTheIntrinsicSizeWhereThereIsOne) {
    class Sized : public Quenda::Platform::View {
    public:
        using View::View;
        [[nodiscard]] Quenda::Size intrinsicContentSize() const override { return {40, -1}; }
    };
    EXPECT_EQ(Quenda::Platform::View::make<Sized>(Quenda::Rect{{0, 0}, {5, 5}})->fittingSize(), (Quenda::Size{40, 0}));
    EXPECT_EQ(Quenda::Platform::View::make(Quenda::Rect{{0, 0}, {5, 5}})->fittingSize(), (Quenda::Size{0, 0}));
}
