#pragma once

// The header views of the kit's tables. `StyledTableHeaderView` is the
// plain one. `ActionableTableHeaderView` adds an add-item button and an
// option (overflow) button at the right end, which stay at the right edge
// of the visible part of the header while the table scrolls sideways: the
// header watches its table's clip view and is laid out again after each of
// its frame or bounds changes, on a later pass of the main queue.
//
//   auto header = ActionableTableHeaderView::make(Rect{{0, 0}, {500, 20}});
//   table->setHeaderView(header);
//   header->addItemButton->setTarget(controller);
//   header->addItemButton->action = "addItem:";
//
// Make an actionable header through its `make`, which also sets up its
// buttons and the watch.

#include "Quenda/TableViewStyle.hpp"
#include "Quenda/platform/Cancellable.hpp"
#include "Quenda/platform/Control.hpp"
#include "Quenda/platform/TableHeaderView.hpp"

#include <concepts>
#include <memory>

namespace Quenda {

class StyledTableHeaderView : public Platform::TableHeaderView {
public:
    using TableHeaderView::TableHeaderView;

    // One table style made on first use; replaceable. Nothing in the kit
    // reads it.
    [[nodiscard]] static std::shared_ptr<TableViewStyle>& classStyle();
};

class ActionableTableHeaderView : public StyledTableHeaderView {
public:
    // The two buttons made; nothing added yet (see `make`).
    explicit ActionableTableHeaderView(Rect frame = {});

    // A new header of the class with the frame, its buttons set up.
    template <std::derived_from<ActionableTableHeaderView> V = ActionableTableHeaderView>
    [[nodiscard]] static std::shared_ptr<V> make(Rect frame = {}) {
        auto header = std::make_shared<V>(frame);
        header->setUpButtons();
        return header;
    }

    // "properties-table-add", left of the option button.
    const std::shared_ptr<Platform::Button> addItemButton;
    // "properties-tableheader-overflow", at the visible right edge.
    const std::shared_ptr<Platform::Button> optionButton;
    // The watch of the table's clip view.
    Platform::CancellableSet cancellables;

    // The platform's, then the table's clip view posts its bounds and frame
    // changes.
    void setTableView(const std::shared_ptr<Platform::TableView>& table) override;
    // The platform's, then the buttons' frames where they differ.
    void layout() override;

    virtual void hideAddItemButton();
    virtual void hideOptionButton();
    // Adds both buttons, sized to fit and holding their size at the
    // required priority, then watches the clip view.
    virtual void setUpButtons();
    // Ends the earlier watch and watches the frame and bounds changes of
    // the table's clip view.
    virtual void observeClipView();

    // Touching the option button on its left, vertically centred.
    [[nodiscard]] virtual Rect addItemButtonFrame() const;
    // 2 points in from the visible right edge, vertically centred.
    [[nodiscard]] virtual Rect optionButtonFrame() const;
    // How far left of the header's right end the clip view's visible part
    // ends (negative), else 0.
    [[nodiscard]] virtual double visibleTrailingOffset() const;
};

} // namespace Quenda
