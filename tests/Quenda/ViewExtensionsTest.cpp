/*
 * Checks the free helper functions for views: pinning edges, searching the hierarchy, pixel width,
 * key view loops, first responder tests, snapshots and small factories. The tests build little
 * view trees, with a window where the backing scale or the focus matters, and compare the
 * resulting structure or pixels. Null, empty and windowless input is covered next to the normal
 * cases. The last test checks that a helper called off the main thread ends the process.
 */
#include "Quenda/ViewExtensions.hpp"

#include "Quenda/platform/Application.hpp"
#include "Quenda/platform/Window.hpp"

#include "TarvoCore/foundation/Async.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using namespace Quenda::Platform;

namespace {

// A view that paints its bounds red.
class RedView : public View {
public:
    using View::View;
    // Fills the whole bounds and ignores the dirty rectangle, so in a snapshot a pixel is red
    // exactly where this view covers it.
    void draw(const Rect&) override {
        GraphicsContext* context = GraphicsContext::current();
        context->setFillColor(makeColorRef(Color::sRGB(1, 0, 0)));
        context->fill(bounds(), CompositingOperation::sourceOver);
    }
};

ViewRef named(const std::string& id) {
    return Quenda::make<View>(Rect{}, id);
}

// A view without an identifier appears as a question mark, so it shows up in a failed comparison
// rather than vanishing.
std::vector<std::string> ids(const std::vector<ViewRef>& views) {
    std::vector<std::string> out;
    for (const auto& v : views)
        out.push_back(v->identifier.value_or("?"));
    return out;
}

} // namespace

TEST(ViewExtensions, PinEdgesMakesFourConstraintsWithTheInsetsSigns) {
    auto parent = View::make();
    auto child = View::make();
    pinEdges(*child, parent, {10, 20, 30, 40});
    EXPECT_FALSE(child->translatesAutoresizingMaskIntoConstraints);
    ASSERT_EQ(child->constraints().size(), 4u);
    struct Case {
        Anchor anchor;
        double constant;
    };
    // The insets are given as top 10, leading 20, bottom 30, trailing 40. Trailing and bottom
    // constants are negated, because a positive constant would push the child past the parent's
    // edge there. The order matters too, since the loop matches constraints by position.
    const Case expected[] = {{Anchor::leading, 20}, {Anchor::trailing, -40}, {Anchor::bottom, -30}, {Anchor::top, 10}};
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& c = *child->constraints()[i];
        EXPECT_EQ(c.firstAnchor, expected[i].anchor) << i;
        EXPECT_EQ(c.secondAnchor, expected[i].anchor) << i;
        EXPECT_EQ(c.constant, expected[i].constant) << i;
        EXPECT_EQ(c.relation, Relation::equal);
        EXPECT_TRUE(c.isActive);
        EXPECT_EQ(c.firstItem.lock(), child);
        EXPECT_EQ(c.secondItem.lock(), parent);
    }

    auto alone = View::make();
    // Without a parent nothing may change: no constraints are added and the autoresizing
    // translation stays on.
    pinEdges(*alone, nullptr, {1, 2, 3, 4});
    EXPECT_TRUE(alone->translatesAutoresizingMaskIntoConstraints);
    EXPECT_TRUE(alone->constraints().empty());
}

TEST(ViewExtensions, SubviewSearchesGoDirectMatchesFirstAndAncestorsStartAbove) {
    auto a = named("A"), b = named("B"), c = named("C"), d = named("D");
    a->addSubview(b);
    a->addSubview(c);
    b->addSubview(d);
    // Direct children come before deeper views: D hangs below B, yet C is listed before it. A
    // depth-first walk would give B, D, C.
    EXPECT_EQ(ids(subviews(*a, [](const View&) { return true; })), (std::vector<std::string>{"B", "C", "D"}));
    const ViewPredicate cOrD = [](const View& v) { return v.identifier == "C" || v.identifier == "D"; };
    EXPECT_EQ(ids(subviews(*a, cOrD)), (std::vector<std::string>{"C", "D"}));
    EXPECT_EQ(firstSubview(*a, cOrD), c);
    EXPECT_EQ(firstSubview(*a, [](const View&) { return false; }), nullptr);

    // The search starts at the superview, so a view never finds itself; a root therefore yields
    // null even when the predicate accepts everything.
    EXPECT_EQ(ancestor(*a, [](const View&) { return true; }), nullptr);
    EXPECT_EQ(ancestor(*d, [](const View&) { return true; }), b);
    EXPECT_EQ(ancestor(*d, [](const View& v) { return v.identifier == "A"; }), a);
    EXPECT_EQ(ancestor<TextField>(*d), nullptr);
    auto field = std::make_shared<TextField>();
    auto inner = View::make();
    field->addSubview(inner);
    // The typed search also accepts derived classes: the TextField is found as a Control.
    EXPECT_EQ(ancestor<Control>(*inner), field);
}

TEST(ViewExtensions, PixelWidthFollowsTheWindowsBackingScale) {
    auto view = View::make();
    // Outside a window the scale counts as 1. In a window with scale 2, one pixel is 1 / 2 = 0.5
    // units wide.
    EXPECT_EQ(pixelWidth(*view), 1);
    auto window = Window::make({{0, 0}, {100, 100}});
    window->setBackingScaleFactor(2);
    window->setContentView(view);
    EXPECT_EQ(pixelWidth(*view), 0.5);
}

TEST(ViewExtensions, KeyViewLoops) {
    auto one = View::make();
    makeKeyViewLoop({one});
    // A single view forms a loop with itself; with several, the last points back to the first. The
    // links are weak, so a loop does not keep its views alive.
    EXPECT_EQ(one->nextKeyView.lock(), one);
    auto a = View::make(), b = View::make(), c = View::make();
    makeKeyViewLoop({a, b, c});
    EXPECT_EQ(a->nextKeyView.lock(), b);
    EXPECT_EQ(b->nextKeyView.lock(), c);
    EXPECT_EQ(c->nextKeyView.lock(), a);
    // An empty list must be accepted without touching a first or last element.
    makeKeyViewLoop({});
}

TEST(ViewExtensions, AnEditedFieldIsFirstResponderAndOthersAreNot) {
    auto window = Window::make({{0, 0}, {200, 100}});
    auto content = View::make();
    window->setContentView(content);
    auto field = std::make_shared<TextField>(Rect{{0, 0}, {80, 20}});
    auto other = std::make_shared<Button>(Rect{{0, 30}, {80, 20}});
    content->addSubview(field);
    content->addSubview(other);
    EXPECT_FALSE(isFirstResponder(*field));
    EXPECT_FALSE(isFirstResponder(*View::make()));

    ASSERT_TRUE(window->makeFirstResponder(field));
    ASSERT_TRUE(field->currentEditor());
    // During editing the window's first responder is the field's editor, so comparing the field
    // with it directly would fail. The helper has to see through that, while the button is the
    // first responder itself.
    EXPECT_EQ(window->firstResponder(), field->currentEditor());
    EXPECT_TRUE(isFirstResponder(*field));
    EXPECT_FALSE(isFirstResponder(*other));

    ASSERT_TRUE(window->makeFirstResponder(other));
    EXPECT_TRUE(isFirstResponder(*other));
    EXPECT_FALSE(isFirstResponder(*field));
    EXPECT_EQ(field->currentEditor(), nullptr);
}

TEST(ViewExtensions, ARedViewSnapshotsRedAtItsBoundsSize) {
    auto red = std::make_shared<RedView>(Rect{{5, 7}, {3, 2}});
    const ImageRef image = snapshotImage(*red);
    ASSERT_TRUE(image);
    // The snapshot takes its size from the bounds; the frame origin of (5, 7) must not shift or
    // crop the drawing.
    EXPECT_EQ(image->size(), (Size{3, 2}));
    ASSERT_EQ(image->representations().size(), 1u);
    const auto bitmap = std::dynamic_pointer_cast<const BitmapRepresentation>(image->representations()[0])->bitmap();
    ASSERT_EQ(bitmap->width(), 3);
    ASSERT_EQ(bitmap->height(), 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(bitmap->pixel(x, y), (BitmapImage::RGBA{1, 0, 0, 1})) << x << "," << y;

    const auto imageView = snapshotImageView(*red);
    ASSERT_TRUE(imageView);
    EXPECT_EQ(imageView->frame(), red->frame());
    EXPECT_EQ(imageView->image()->size(), (Size{3, 2}));
    // A view without an area gives null rather than an empty image.
    EXPECT_EQ(snapshotImage(*View::make()), nullptr);
    EXPECT_EQ(snapshotImageView(*View::make()), nullptr);
}

TEST(ViewExtensions, SnapshotsDrawSubviewsAtTheWindowsScale) {
    auto window = Window::make({{0, 0}, {4, 4}});
    window->setBackingScaleFactor(2);
    auto content = View::make();
    window->setContentView(content);
    content->addSubview(std::make_shared<RedView>(Rect{{2, 0}, {2, 4}}));
    const ImageRef image = snapshotImage(*content);
    const auto bitmap = std::dynamic_pointer_cast<const BitmapRepresentation>(image->representations()[0])->bitmap();
    ASSERT_EQ(bitmap->width(), 8);
    // At scale 2, the 4 units of content become 8 pixels. The red view starts at x = 2, which is
    // pixel 2 * 2 = 4, so pixel 3 is still fully transparent, and row 7 is the last one.
    EXPECT_EQ(bitmap->pixel(3, 0)[3], 0.0f);
    EXPECT_EQ(bitmap->pixel(4, 7), (BitmapImage::RGBA{1, 0, 0, 1}));
}

TEST(ViewExtensions, MakersSeparatorSpacerRemovalAndNudge) {
    const auto made = Quenda::make<Button>(Rect{{1, 2}, {3, 4}}, "ok");
    EXPECT_EQ(made->frame(), (Rect{{1, 2}, {3, 4}}));
    EXPECT_EQ(made->identifier, "ok");
    EXPECT_FALSE(makeForAutoLayout<Slider>()->translatesAutoresizingMaskIntoConstraints);
    auto plain = View::make();
    // The same pointer comes back, so the call can wrap an expression while it changes the view in
    // place.
    EXPECT_EQ(forAutoLayout(plain), plain);
    EXPECT_FALSE(plain->translatesAutoresizingMaskIntoConstraints);

    const auto separator = makeSeparator();
    EXPECT_EQ(separator->frame(), (Rect{{0, 0}, {50, 1}}));
    EXPECT_EQ(separator->boxType, Box::separator);
    const auto spacer = makeSpacer();
    EXPECT_EQ(spacer->frame(), Rect{});
    // Low priorities in both directions let the spacer stretch or shrink before views with higher
    // ones.
    for (Orientation o : {Orientation::horizontal, Orientation::vertical}) {
        EXPECT_EQ(spacer->contentHuggingPriority(o), 50);
        EXPECT_EQ(spacer->compressionResistancePriority(o), 50);
    }

    auto parent = View::make();
    auto a = View::make(), b = View::make();
    parent->addSubview(a);
    parent->addSubview(b);
    removeAllSubviews(*parent);
    EXPECT_TRUE(parent->subviews().empty());
    EXPECT_EQ(a->superview(), nullptr);

    parent->needsDisplay = false;
    nudgeRotation(*parent);
    // The rotation ends where it began; the lasting effect checked is the redraw request.
    EXPECT_EQ(parent->boundsRotation(), 0);
    EXPECT_TRUE(parent->needsDisplay);
}

TEST(ViewExtensionsDeathTest, AnEntryPointOffTheMainThreadStopsWithItsText) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto view = View::make();
    // The call has to happen inside the death statement, and get waits for it to run. The anchors
    // at both ends of the pattern demand that this message is the entire error output.
    EXPECT_DEATH(TarvoCore::Foundation::Concurrency::Async([&] { (void)pixelWidth(*view); }).get(),
                 "^View.pixelWidth must run on the main thread\n$");
}
