/*
 * Adds window activation on click, optional keyboard handling and header restyling to the
 * platform's table. Entering a window installs an application-wide mouse monitor, whose handler
 * decides by hit testing whether a click belongs to this table; leaving the window or destroying
 * the table removes it. The monitor's token is the only record of the installation, so it is reset
 * whenever the monitor is removed during the table's life.
 */
#include "Quenda/StyledTableView.hpp"

#include "Quenda/Selectable.hpp"
#include "Quenda/StyledTableHeaderCell.hpp"
#include "Quenda/platform/Application.hpp"
#include "Quenda/platform/MainThread.hpp"
#include "Quenda/platform/ScrollView.hpp"
#include "Quenda/platform/Window.hpp"

namespace Quenda {

using namespace Platform;

StyledTableView::StyledTableView(Rect frame, std::shared_ptr<Cell> cell) : TableView(frame, std::move(cell)) {
    requireMainThread("StyledTableView.init");
}

StyledTableView::~StyledTableView() {
    if (mouseDownMonitor_)
        Application::shared().removeMonitor(mouseDownMonitor_);
}

std::shared_ptr<TableViewStyle> StyledTableView::classStyle() {
    return std::make_shared<TableViewStyle>();
}

StyledControlState StyledTableView::controlState() const {
    return enabledHighlightedState(isEnabled(), isHighlighted());
}

void StyledTableView::viewWillMoveToSuperview(View* newSuperview) {
    requireMainThread("StyledTableView.viewWillMoveToSuperview");
    TableView::viewWillMoveToSuperview(newSuperview);
    backgroundColor = TableViewStyle().backgroundColor();
    // The scroll view the table is in now: the one it is about to leave.
    if (const auto scroll = enclosingScrollView()) {
        scroll->drawsBackground = true;
        scroll->backgroundColor = backgroundColor;
    }
}

void StyledTableView::viewDidMoveToWindow() {
    requireMainThread("StyledTableView.viewDidMoveToWindow");
    TableView::viewDidMoveToWindow();
    // Comes before the window test, so that leaving a window ends with no monitor and moving
    // straight to another window does not leave two.
    removeMouseDownMonitor();
    if (!window())
        return;
    // Held weakly, because a strong reference in the monitor would keep the table alive and its
    // destructor, which removes the monitor, would never run.
    const std::weak_ptr<StyledTableView> table = std::static_pointer_cast<StyledTableView>(shared_from_this());
    mouseDownMonitor_ = Application::shared().addLocalMonitor(
        Event::maskOf(Event::leftMouseDown), [table](const Event& event) -> std::optional<Event> {
            if (const auto self = table.lock())
                self->handleMouseDown(event);
            // Returning the event lets normal dispatch continue; an empty optional would swallow
            // the click.
            return event;
        });
}

void StyledTableView::removeMouseDownMonitor() {
    if (!mouseDownMonitor_)
        return;
    Application::shared().removeMonitor(mouseDownMonitor_);
    mouseDownMonitor_.reset();
}

void StyledTableView::handleMouseDown(const Event& event) {
    requireMainThread("StyledTableView.handleMouseDown");
    if (!makeKeyOnClick())
        return;
    const WindowRef w = window();
    // The monitor also sees clicks in the application's other windows, and a window that is
    // already key needs nothing.
    if (!w || event.window.lock() != w || w->isKeyWindow())
        return;
    const ViewRef content = w->contentView();
    if (!content)
        return;
    // hitTest takes a point in the coordinates of the receiver's superview, so the window point is
    // converted to those first.
    Point p = event.locationInWindow;
    if (const ViewRef parent = content->superview())
        p = parent->convert(p, nullptr);
    const ViewRef hit = content->hitTest(p);
    // A view lying over the table is hit in its stead, so a click on it does not count.
    if (hit && hit->isDescendant(this))
        w->makeKeyWindow();
}

void StyledTableView::keyDown(const Event& event) {
    if (allowKeyboardNavigation()) {
        TableView::keyDown(event);
        return;
    }
    // This is the default path, as navigation starts out off. Without a superview the key press is
    // dropped.
    if (const ViewRef parent = superview())
        parent->keyDown(event);
}

void StyledTableView::restyleHeaders(const ColorRef& textColor, const ColorRef& tintColor, const FontRef& font) {
    requireMainThread("StyledTableView.restyleHeaders");
    // A copy: a column may be replaced meanwhile.
    const auto columns = tableColumns();
    for (const auto& column : columns) {
        if (column->isHidden)
            continue;
        const auto old = column->headerCell();
        // Title and image are taken over before the old cell is replaced; a column without a cell
        // gets an empty title and no image.
        std::string title = old ? old->stringValue : std::string();
        ImageRef image = old ? old->image : nullptr;
        auto cell = std::make_shared<StyledTableHeaderCell>(title, std::move(image));
        cell->drawsBackground = true;
        cell->backgroundColor = SystemColors::clear();
        cell->setBackgroundStyle(static_cast<int>(BackgroundStyle::raised));
        cell->setTintColor(tintColor);
        cell->textColor = textColor;
        // The header cell draws its attributed title, so colour and font have to be set in it to
        // show.
        cell->setAttributedStringValue({title, font, textColor, ParagraphStyle::defaultStyle()});
        column->setHeaderCell(cell);
    }
}

// Hidden columns are included, unlike in restyleHeaders. Three columns give {0, 1, 2}, no columns
// an empty set.
std::set<std::ptrdiff_t> StyledTableView::allColumnIndexes() const {
    std::set<std::ptrdiff_t> indexes;
    for (std::ptrdiff_t i = 0; i < numberOfColumns(); ++i)
        indexes.insert(i);
    return indexes;
}

} // namespace Quenda
