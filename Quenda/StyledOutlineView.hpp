#pragma once

// The kit's outline view: it paints itself and its scroll view with the
// outline style's background, shows the kit's disclosure images, asks its
// delegate for a context menu per item, and expands items without
// animation.
//
//   auto outline = std::make_shared<StyledOutlineView>(Rect{{0, 0}, {200, 100}});
//   outline->setDelegate(menus);             // a StyledOutlineViewDelegate
//   outline->expandItemWithoutAnimation(folder);

#include "Quenda/Selectable.hpp"
#include "Quenda/TableViewStyle.hpp"
#include "Quenda/platform/Menu.hpp"
#include "Quenda/platform/OutlineView.hpp"

namespace Quenda {

class StyledOutlineView;

// What a delegate adopts to give context menus.
class StyledOutlineViewDelegate {
public:
    virtual ~StyledOutlineViewDelegate() = default;
    // The context menu of the item, or none.
    [[nodiscard]] virtual Platform::MenuRef outlineView(StyledOutlineView& outlineView,
                                                        const Platform::ObjectRef& menuForItem) = 0;
};

class StyledOutlineView : public Platform::OutlineView, public StyledControl<OutlineViewStyle> {
public:
    using OutlineView::OutlineView;

    // A new outline style at every request.
    [[nodiscard]] static std::shared_ptr<OutlineViewStyle> classStyle();
    [[nodiscard]] std::shared_ptr<OutlineViewStyle> style() const override { return classStyle(); }
    // Default, disabled, highlighted (also while disabled).
    [[nodiscard]] StyledControlState controlState() const override;

    // Both this view and its scroll view (the one it moves into, else the
    // one it leaves) take the style's background, at every move.
    void viewWillMoveToSuperview(Platform::View* newSuperview) override;
    // Disclosure buttons show the kit's images by their contents, tag 1000.
    [[nodiscard]] Platform::ViewRef makeView(const std::string& identifier,
                                             const std::shared_ptr<Platform::Object>& owner) override;
    // The delegate's menu for the item under the event; none without an
    // item or a delegate that gives menus.
    [[nodiscard]] Platform::MenuRef menuForEvent(const Platform::Event& event) override;
    [[nodiscard]] Rect frameOfOutlineCell(std::ptrdiff_t row) const override { return OutlineView::frameOfOutlineCell(row); }
    // Expands a collapsed expandable item in a grouping of duration 0,
    // without its children.
    void expandItemWithoutAnimation(const Platform::ObjectRef& item);
};

} // namespace Quenda
