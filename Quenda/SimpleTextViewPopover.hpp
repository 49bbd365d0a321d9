#pragma once

// A popover that shows a short read-only text in the kit's popover style,
// and the controller that shows it next to a view, sized to the text. The
// validating text fields show their messages through it.
//
//   SimpleTextViewPopoverController controller;
//   controller.show("Not a number", field, Platform::Popover::maxYEdge);
//   controller.popover->close();

#include "Quenda/SegmentedCellStyle.hpp"
#include "Quenda/StyledControlState.hpp"
#include "Quenda/platform/Control.hpp"
#include "Quenda/platform/Popover.hpp"

#include <memory>
#include <optional>
#include <string>

namespace Quenda {

class SimpleTextViewPopover : public Platform::Popover, public StyledControl<PopoverStyle> {
public:
    // The text field made, then laid out in the shared popover style.
    SimpleTextViewPopover();

    // The one popover style, made on first use.
    [[nodiscard]] static std::shared_ptr<PopoverStyle> classStyle();
    [[nodiscard]] std::shared_ptr<PopoverStyle> style() const override { return classStyle(); }
    [[nodiscard]] StyledControlState controlState() const override { return controlState_; }

    // The field that shows the message.
    const std::shared_ptr<Platform::TextField> contentTextField;
    // The view the popover was last shown against; none after a close.
    [[nodiscard]] Platform::ViewRef currentPositioningView() const { return positioningView_.lock(); }

    void show(const Rect& rect, const Platform::ViewRef& view, int edge) override;
    void close() override;

private:
    void layOut();
    std::weak_ptr<Platform::View> positioningView_;
    StyledControlState controlState_ = StyledControlState::default_;
};

class SimpleTextViewPopoverController : public Platform::Object {
public:
    SimpleTextViewPopoverController();

    const std::shared_ptr<SimpleTextViewPopover> popover;

    // The message (none: empty) into the popover, sized to it with the
    // style's padding on each side, shown at the edge of the view's bounds.
    void show(const std::optional<std::string>& message, const Platform::ViewRef& view, int preferredEdge);
};

} // namespace Quenda
