#pragma once

// The kit's table view. It paints itself and its scroll view with the table
// style's background at every move between superviews, makes its window
// key when the user clicks into it while the window is not key (a local
// monitor of mouse-down events, installed while the table is in a window),
// can keep key presses away from its own handling (they go to the
// superview), and can replace its columns' header cells by the kit's
// styled ones.
//
//   auto table = View::make<StyledTableView>(Rect{{0, 0}, {300, 200}});
//   scroll->setDocumentView(table);
//   table->restyleHeaders(grey, tint, Font::systemFont(10));
//
// The table's style is a new table style at every request.

#include "Quenda/BaseStyle.hpp"
#include "Quenda/TableViewStyle.hpp"
#include "Quenda/platform/Font.hpp"
#include "Quenda/platform/TableView.hpp"

#include <set>

namespace Quenda {

class StyledTableView : public Platform::TableView, public StyledControl<TableViewStyle> {
public:
    explicit StyledTableView(Rect frame = {}, std::shared_ptr<Platform::Cell> cell = std::make_shared<Platform::Cell>());
    // The monitor removed first.
    ~StyledTableView() override;

    [[nodiscard]] static std::shared_ptr<TableViewStyle> classStyle();
    [[nodiscard]] std::shared_ptr<TableViewStyle> style() const override { return classStyle(); }

    [[nodiscard]] virtual bool makeKeyOnClick() const { return makeKeyOnClick_; }
    virtual void setMakeKeyOnClick(bool flag) { makeKeyOnClick_ = flag; }
    [[nodiscard]] virtual bool allowKeyboardNavigation() const { return allowKeyboardNavigation_; }
    virtual void setAllowKeyboardNavigation(bool flag) { allowKeyboardNavigation_ = flag; }
    // Default, disabled, highlighted (also while disabled).
    [[nodiscard]] StyledControlState controlState() const override;
    // Each shown column's header cell becomes a styled one with its title
    // and image, the tint, and the title in the text colour and font.
    virtual void restyleHeaders(const ColorRef& textColor, const ColorRef& tintColor, const Platform::FontRef& font);
    virtual void removeMouseDownMonitor();
    // For a left click while the table's window is not key: when the
    // deepest view of the window's content at the click is the table or
    // lies in it, the window becomes key. The event goes on unchanged.
    virtual void handleMouseDown(const Platform::Event& event);
    // Every column index, 0 up to the count, excluded.
    [[nodiscard]] virtual std::set<std::ptrdiff_t> allColumnIndexes() const;

    // The token of the monitor installed while in a window; none outside.
    [[nodiscard]] const Platform::ObjectRef& mouseDownMonitor() const noexcept { return mouseDownMonitor_; }

    // The platform's, then the style's background on the table and on the
    // scroll view it is in at this moment.
    void viewWillMoveToSuperview(Platform::View* newSuperview) override;
    // The platform's, then the old monitor removed and, in a window, a new
    // one installed.
    void viewDidMoveToWindow() override;
    // The platform's handling with keyboard navigation; else the
    // superview's.
    void keyDown(const Platform::Event& event) override;

private:
    bool makeKeyOnClick_ = true;
    bool allowKeyboardNavigation_ = false;
    Platform::ObjectRef mouseDownMonitor_;
};

} // namespace Quenda
