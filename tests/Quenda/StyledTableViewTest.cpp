/*
 * Exercises the styled table through windows, the shared application's event dispatch and a
 * recording drawing context. Click tests send a mouse-down through the application and then read
 * whether the window has become key. Monitor tests compare the application's monitor count with a
 * baseline taken first, because that application object outlives each test. The other tests cover
 * arrow keys, the backgrounds painted when the table changes superview, and the header cells left
 * by restyleHeaders.
 */
#include "Quenda/StyledTableView.hpp"

#include "ControlTesting.hpp"
#include "StyleTesting.hpp"

#include "Quenda/StyledTableColumn.hpp"
#include "Quenda/StyledTableHeaderCell.hpp"
#include "Quenda/StyledTableHeaderView.hpp"
#include "Quenda/platform/Application.hpp"
#include "Quenda/platform/ScrollView.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using namespace Quenda::Platform;
using namespace Quenda::Testing;

namespace {

// A window (not key) whose content holds a 200 x 100 table at (10, 10) and
// nothing else.
struct TableWindow {
    // Must stay declared before held: members are initialised in declaration order, and held is
    // built from this pointer.
    std::shared_ptr<StyledTableView> table = View::make<StyledTableView>(Rect{{10, 10}, {200, 100}});
    // With both flags false the window starts out not key, which the click tests need in order to
    // see a change.
    HeldWindow held{table, false, false};

    // A left mouse-down at the window point, sent through the application.
    void click(Point location, const WindowRef& into = nullptr) const {
        Event e = mouseEvent(Event::leftMouseDown, location);
        // Without an explicit window the event belongs to the table's own one. Passing another
        // sends the same coordinates elsewhere.
        e.window = into ? into : held.window;
        Application::shared().sendEvent(e);
    }
    [[nodiscard]] bool isKey() const { return held.window->isKeyWindow(); }
};

// A view that keeps the key presses handed to it.
class KeyCatcher : public View {
public:
    using View::View;
    // Kept in order of arrival, so a test can check which key came and how many did.
    std::vector<std::u16string> keys;
    // Doesn't call the base class, so a press ends here instead of travelling further up.
    void keyDown(const Event& event) override { keys.push_back(event.characters); }
};

// Sets just the type and the characters, which is enough because the tests hand the event straight
// to keyDown rather than sending it through the application.
[[nodiscard]] Event arrow(char16_t key) {
    Event e;
    e.type = Event::keyDown;
    e.characters = std::u16string(1, key);
    return e;
}

} // namespace

TEST(StyledTableView, StartsReadyToMakeKeyWithoutKeyboardNavigation) {
    auto table = View::make<StyledTableView>(Rect{{0, 0}, {200, 100}});
    EXPECT_TRUE(table->makeKeyOnClick());
    EXPECT_FALSE(table->allowKeyboardNavigation());
    EXPECT_FALSE(table->mouseDownMonitor());
    // Two calls give different styles, unlike the text cells' classStyle(), which returns the same
    // object each time.
    EXPECT_NE(StyledTableView::classStyle(), StyledTableView::classStyle());
    EXPECT_EQ(table->controlState().rawValue, 1);
    for (int i = 0; i < 3; ++i)
        table->addTableColumn(std::make_shared<TableColumn>());
    EXPECT_EQ(table->allColumnIndexes(), (std::set<std::ptrdiff_t>{0, 1, 2}));
}

// The table covers x 10 to 210 and y 10 to 110, so (50, 50) hits it and (300, 250) misses. The
// miss has to come first: once the window is key, a later click that does nothing could not be
// told from one that does.
TEST(StyledTableView, AClickIntoTheTableMakesItsWindowKey) {
    TableWindow scene;
    ASSERT_FALSE(scene.isKey());
    // Outside the table, in the same window: nothing.
    scene.click({300, 250});
    EXPECT_FALSE(scene.isKey());
    scene.click({50, 50});
    EXPECT_TRUE(scene.isKey());
}

TEST(StyledTableView, WithMakeKeyOnClickOffNoClickMakesKey) {
    TableWindow scene;
    // Switched off after the table has entered its window, so the setting has to work on a table
    // already in place.
    scene.table->setMakeKeyOnClick(false);
    scene.click({50, 50});
    scene.click({300, 250});
    EXPECT_FALSE(scene.isKey());
}

// The point lies inside the table's frame, so comparing coordinates alone would accept this click.
// The event's window has to be compared too, and neither window may become key.
TEST(StyledTableView, AClickOfAnotherWindowIsIgnored) {
    TableWindow scene;
    auto other = Window::make({{0, 0}, {400, 300}});
    other->setContentView(View::make<View>(Rect{{0, 0}, {400, 300}}));
    // Where this table would be, but in the other window.
    scene.click({50, 50}, other);
    EXPECT_FALSE(scene.isKey());
    EXPECT_FALSE(other->isKeyWindow());
}

TEST(StyledTableView, TheMonitorLivesWhileTheTableIsInAWindow) {
    auto& application = Application::shared();
    // Counts are compared with this baseline rather than with zero, as the shared application may
    // already hold other monitors.
    const std::size_t before = application.monitorCount();
    auto table = View::make<StyledTableView>(Rect{{0, 0}, {200, 100}});
    HeldWindow first(table, false, false);
    EXPECT_EQ(application.monitorCount(), before + 1);
    // A copy, taken before the move, since the table's own token is replaced by it.
    const ObjectRef token = table->mouseDownMonitor();
    ASSERT_TRUE(token);
    // Into another window: still one monitor, a new one.
    HeldWindow second(table, false, false);
    // Keeping the first monitor would also give this count, so the token comparison that follows
    // is what proves the replacement.
    EXPECT_EQ(application.monitorCount(), before + 1);
    EXPECT_NE(table->mouseDownMonitor(), token);
    // Out of any window: none.
    table->removeFromSuperview();
    EXPECT_EQ(application.monitorCount(), before);
    EXPECT_FALSE(table->mouseDownMonitor());
}

TEST(StyledTableView, ADestroyedTableInAWindowLeavesNoMonitor) {
    auto& application = Application::shared();
    const std::size_t before = application.monitorCount();
    {
        auto window = Window::make({{0, 0}, {400, 300}});
        auto content = View::make<View>(Rect{{0, 0}, {400, 300}});
        window->setContentView(content);
        // No local variable keeps the table, so it dies with the view tree at the end of the
        // block. It is never removed from its superview, so its monitor has to go by way of
        // destruction.
        content->addSubview(View::make<StyledTableView>(Rect{{0, 0}, {200, 100}}));
        EXPECT_EQ(application.monitorCount(), before + 1);
    }
    // The window, its content and the table went together, the table
    // still in its window.
    EXPECT_EQ(application.monitorCount(), before);
}

TEST(StyledTableView, ArrowsGoToTheSuperviewUnlessNavigationIsAllowed) {
    auto catcher = View::make<KeyCatcher>(Rect{{0, 0}, {300, 200}});
    auto table = View::make<StyledTableView>(Rect{{0, 0}, {200, 100}});
    catcher->addSubview(table);
    table->setNumberOfRows(3);
    // With row 0 selected, a handled down arrow would move to row 1, so a selection still at 0
    // shows that the table left the press alone.
    table->selectRowIndexes({0}, false);
    table->keyDown(arrow(TableView::downArrow));
    EXPECT_EQ(table->selectedRow(), 0);
    EXPECT_EQ(table->handledKeyDowns(), 0);
    EXPECT_EQ(catcher->keys, (std::vector<std::u16string>{std::u16string(1, TableView::downArrow)}));
    table->setAllowKeyboardNavigation(true);
    table->keyDown(arrow(TableView::downArrow));
    // Now the table takes the press itself: the selection goes from 0 to 1 and the catcher still
    // has just the first key.
    EXPECT_EQ(table->selectedRow(), 1);
    EXPECT_EQ(catcher->keys.size(), 1u);
    // Without a superview and navigation, a press is dropped.
    table->removeFromSuperview();
    table->setAllowKeyboardNavigation(false);
    // Row 1 is selected, so a handled up arrow would select row 0. The call also has to cope with
    // there being no superview to pass the press to.
    table->keyDown(arrow(TableView::upArrow));
    EXPECT_EQ(table->selectedRow(), 1);
}

TEST(StyledTableView, MovesPaintTheTableAndTheScrollViewItLeaves) {
    const Color background = valueOf(TableViewStyle().backgroundColor());
    auto scroll = View::make<ScrollView>(Rect{{0, 0}, {200, 100}});
    // A marker colour: as long as the scroll view holds this very object, nothing has painted it.
    const auto own = makeColorRef(Color::sRGB(1, 0, 0));
    scroll->backgroundColor = own;
    scroll->drawsBackground = false;
    auto table = View::make<StyledTableView>(Rect{{0, 0}, {200, 300}});
    scroll->setDocumentView(table);
    EXPECT_EQ(valueOf(table->backgroundColor), background);
    // Not yet its scroll view when the move is told.
    EXPECT_EQ(scroll->backgroundColor, own);
    EXPECT_FALSE(scroll->drawsBackground);
    // Overwrites what the first move painted. Otherwise the check after the removal would pass
    // even if the second move painted nothing.
    table->backgroundColor = own;
    table->removeFromSuperview();
    EXPECT_EQ(valueOf(table->backgroundColor), background);
    EXPECT_EQ(valueOf(scroll->backgroundColor), background);
    EXPECT_TRUE(scroll->drawsBackground);
}

TEST(StyledTableView, RestyleHeadersSkipsHiddenColumns) {
    auto table = View::make<StyledTableView>(Rect{{0, 0}, {300, 100}});
    auto named = std::make_shared<TableColumn>("name");
    named->headerCell()->stringValue = "Name";
    auto hidden = std::make_shared<TableColumn>("hidden");
    hidden->isHidden = true;
    // Taken before restyling, so that the later comparison shows the hidden column still has the
    // same cell object, not merely a similar one.
    const auto hiddenCell = hidden->headerCell();
    auto eye = Image::make({12, 12});
    auto pictured = std::make_shared<StyledTableColumn>("eye");
    pictured->setImage(eye);
    for (const auto& column : std::vector<TableColumnRef>{named, hidden, pictured})
        table->addTableColumn(column);

    const auto text = makeColorRef(Color::sRGB(0.9, 0.9, 0.9));
    const auto tint = makeColorRef(Color::sRGB(0.1, 0.1, 0.1));
    const auto font = Font::systemFont(11);
    table->restyleHeaders(text, tint, font);

    EXPECT_EQ(hidden->headerCell(), hiddenCell);
    // The title and image expected after restyling: the plain column keeps its title and has no
    // image, the pictured one has its image and an empty title.
    struct Case {
        TableColumnRef column;
        std::string title;
        ImageRef image;
    };
    for (const Case& c : {Case{named, "Name", nullptr}, Case{pictured, "", eye}}) {
        // Names the column in the message when a check inside the loop fails.
        SCOPED_TRACE(c.column->identifier);
        // The first column is a plain TableColumn, so a successful cast shows that restyling gave
        // it a styled cell.
        const auto cell = std::dynamic_pointer_cast<StyledTableHeaderCell>(c.column->headerCell());
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->stringValue, c.title);
        EXPECT_EQ(cell->image, c.image);
        EXPECT_TRUE(cell->drawsBackground);
        EXPECT_EQ(cell->backgroundColor, SystemColors::clear());
        EXPECT_EQ(cell->backgroundStyle(), 2);
        EXPECT_EQ(cell->tintColor(), tint);
        EXPECT_EQ(cell->textColor, text);
        const AttributedString shown = cell->attributedStringValue();
        EXPECT_EQ(shown.string, c.title);
        EXPECT_EQ(shown.foregroundColor, text);
        EXPECT_EQ(shown.font, font);
    }
}

TEST(StyledTableView, AStyledColumnsImageShowsWhenTheHeaderNextDraws) {
    auto table = View::make<StyledTableView>(Rect{{0, 0}, {300, 100}});
    auto header = View::make<StyledTableHeaderView>(Rect{{0, 0}, {300, 20}});
    table->setHeaderView(header);
    auto column = std::make_shared<StyledTableColumn>("eye");
    table->addTableColumn(column);
    // Restyled while the column has no image yet, so the image set below has to reach the header
    // without a second restyle. The null tint is accepted.
    table->restyleHeaders(SystemColors::white(), nullptr, Font::systemFont(10));
    auto eye = Image::make({10, 10});
    eye->lockFocus([](GraphicsContext&) {});
    column->setImage(eye);
    auto images = callsOf(record(*header), RecordingContext::Kind::drawBitmap);
    ASSERT_EQ(images.size(), 1u);
    // Centred in the column's 100 x 20 strip.
    EXPECT_EQ(images[0].rect.size, (Size{10, 10}));
    column->setImage(nullptr);
    EXPECT_TRUE(callsOf(record(*header), RecordingContext::Kind::drawBitmap).empty());
}
