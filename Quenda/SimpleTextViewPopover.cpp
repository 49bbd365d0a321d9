/*
 * Lays out a borderless text field inside a popover once, at construction, and reuses it for each
 * message. The controller's show() sets the text, measures it, sizes the popover and then opens
 * it, in that order.
 */
#include "Quenda/SimpleTextViewPopover.hpp"

#include "Quenda/ViewExtensions.hpp"
#include "Quenda/platform/MainThread.hpp"

namespace Quenda {

using namespace Platform;

// The field is made in the initialiser list because layOut() dereferences it.
SimpleTextViewPopover::SimpleTextViewPopover() : contentTextField(View::make<TextField>()) {
    requireMainThread("SimpleTextViewPopover.init");
    layOut();
}

std::shared_ptr<PopoverStyle> SimpleTextViewPopover::classStyle() {
    static const std::shared_ptr<PopoverStyle> style = std::make_shared<PopoverStyle>();
    return style;
}

void SimpleTextViewPopover::layOut() {
    const auto s = classStyle();
    // Without a name in the style, the popover's appearance is left as it was.
    if (const auto name = s->appearanceName())
        appearance = *name;
    animates = true;
    behavior = applicationDefined;
    TextField& field = *contentTextField;
    field.cell()->font = s->font();
    // The colour, background and focus ring are set through TextFieldCell, so a cell of another
    // type skips them.
    if (auto textCell = std::dynamic_pointer_cast<TextFieldCell>(field.cell())) {
        textCell->textColor = s->textColor();
        textCell->drawsBackground = false;
        textCell->focusRingType = TextFieldCell::focusRingNone;
    }
    field.setBordered(false);
    field.setBezeled(false);
    field.isEditable = false;
    field.isSelectable = false;
    auto content = View::make<View>();
    // Turned off so that the edge constraints below do not conflict with ones derived from the
    // autoresizing mask.
    content->translatesAutoresizingMaskIntoConstraints = false;
    content->addSubview(contentTextField);
    pinEdges(field, content, {12, 12, 12, 12});
    auto controller = std::make_shared<ViewController>();
    controller->setView(content);
    contentViewController = controller;
}

void SimpleTextViewPopover::show(const Rect& rect, const ViewRef& view, int edge) {
    // Kept as a weak reference, so the popover does not prolong the view's life.
    positioningView_ = view;
    Popover::show(rect, view, edge);
}

void SimpleTextViewPopover::close() {
    positioningView_.reset();
    Popover::close();
}

SimpleTextViewPopoverController::SimpleTextViewPopoverController()
    : popover(std::make_shared<SimpleTextViewPopover>()) {}

void SimpleTextViewPopoverController::show(const std::optional<std::string>& message, const ViewRef& view,
                                           int preferredEdge) {
    requireMainThread("SimpleTextViewPopoverController.show");
    popover->contentTextField->setStringValue(message.value_or(""));
    // Measured after the new string is set; earlier, it would give the size of the previous
    // message.
    const Size text = popover->contentTextField->intrinsicContentSize();
    const Size padding = SimpleTextViewPopover::classStyle()->padding();
    // Padding counts on both sides: text of 100 by 16 with padding 10 by 5 gives 120 by 26.
    popover->contentSize = {text.width + 2 * padding.width, text.height + 2 * padding.height};
    // Without a view the text and size are already updated, but nothing is opened.
    if (!view)
        return;
    popover->show(view->bounds(), view, preferredEdge);
}

} // namespace Quenda
