/*
 * Draws a text field cell in the colours and font of its style, and lets the field that owns the
 * cell answer layout questions from the same geometry. Drawing runs from drawWithFrame
 * (background, ring) to drawInterior, which places the text with titleRect and builds it with
 * attributedText. When the platform takes over for editing, the cell raises isBeingEdited or
 * isBeingSelected around the platform call, and both drawingRect and drawInterior change behaviour
 * while a flag is up. The field keeps no selected flag of its own and reaches its cell through
 * styledCell(), which is null for a cell of another class.
 */
#include "Quenda/StyledTextField.hpp"

#include "Quenda/CellDrawing.hpp"
#include "Quenda/FatalError.hpp"
#include "Quenda/FocusAndSelection.hpp"
#include "Quenda/ImageOperations.hpp"
#include "Quenda/Styles.hpp"
#include "Quenda/platform/GraphicsContext.hpp"
#include "Quenda/platform/MainThread.hpp"
#include "Quenda/platform/Window.hpp"

#include <algorithm>

namespace Quenda {

using namespace Platform;

// A virtual call inside a constructor stops at the class under construction, so applyStyle() here
// reads this class's style even when a subclass object is being made.
StyledTextFieldCell::StyledTextFieldCell() {
    focusRingType = focusRingNone;
    applyStyle();
}

std::shared_ptr<TextFieldCellStyle> StyledTextFieldCell::classStyle() {
    static const std::shared_ptr<TextFieldCellStyle> style = std::make_shared<TextFieldCellStyle>();
    return style;
}

StyledControlState StyledTextFieldCell::controlState() const {
    return cellControlState(*this);
}

// The colours copied here are a snapshot of the control state at the time of the call. Text drawn
// through attributedText with no colour looks the state up afresh, so it does not depend on this
// copy.
void StyledTextFieldCell::applyStyle() {
    const auto s = style();
    font = s->font();
    textColor = s->textColorFor(controlState());
    backgroundColor = s->backgroundColorFor(controlState());
    // The qualified call skips this class's override, which would only look up the text colour
    // again.
    TextFieldCell::setBackgroundStyle(static_cast<int>(s->backgroundStyle()));
}

// The base call comes first so that the control state is read with the new background style
// already handed over.
void StyledTextFieldCell::setBackgroundStyle(int value) {
    TextFieldCell::setBackgroundStyle(value);
    textColor = style()->textColorFor(controlState());
}

AttributedString StyledTextFieldCell::attributedText(const std::string& text, const ColorRef& color) const {
    // Tightening for truncation stays off: the kit's paragraph styles never
    // tighten.
    return {text, font ? font : style()->font(), color ? color : style()->textColorFor(controlState()),
            {alignment, lineBreakMode}};
}

// During editing and selection the rect given to the platform has already been through titleRect,
// so the padding must not be taken off again.
Rect StyledTextFieldCell::drawingRect(const Rect& bounds) const {
    if (isBeingEdited || isBeingSelected || !(isBezeled || isBordered))
        return bounds;
    return insetRect(bounds, style()->padding());
}

// Centring changes only the vertical origin and the height. A title rect at y 3 with height 16 and
// text 12 high becomes y 5, height 12. Text taller than the rect gets a negative offset and
// overhangs equally above and below: height 10 and text 14 move y by -2.
Rect StyledTextFieldCell::titleRect(const Rect& bounds) const {
    Rect title = TextFieldCell::titleRect(bounds);
    if (!verticallyCenter)
        return title;
    const double height = attributedStringValue().size().height;
    title.origin.y += (title.size.height - height) * 0.5;
    title.size.height = height;
    return title;
}

void StyledTextFieldCell::drawWithFrame(const Rect& frame, View& view) {
    requireMainThread("StyledTextFieldCell.drawWithFrame");
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    if (drawsBackground) {
        drawUpright(view, frame, [&](GraphicsContext& upright) {
            // A field with neither bezel nor border never asks for the image and so falls through
            // to the plain background colour.
            const ImageRef bezel = isBezeled || isBordered ? currentBezelImage() : nullptr;
            if (bezel) {
                upright.setFillColor(SystemColors::clear());
                upright.fill({{frame.origin.x - 2, frame.origin.y}, {frame.size.width + 4, frame.size.height}},
                             CompositingOperation::sourceOver);
                tinted(bezel, SystemColors::controlText())->draw(frame, {}, CompositingOperation::sourceOver, 1, false, {});
            } else if (backgroundColor) {
                upright.setFillColor(backgroundColor);
                upright.fill(frame, CompositingOperation::sourceOver);
            }
        });
    }
    // The ring is considered only when the view is a Control, and only if the mask has an area; in
    // any other view this step is skipped.
    if (dynamic_cast<Control*>(&view)) {
        const Rect mask = focusRingMaskBounds(frame, view);
        if (mask.hasArea()) {
            const ColorRef ring = currentFocusRingColor();
            // Two points come off each side, so a 100 by 22 mask gives a 96 by 18 ring rect.
            const Rect r{{mask.origin.x + 2, mask.origin.y + 2}, {mask.size.width - 4, mask.size.height - 4}};
            // The faded second colour is derived only from a ring colour that exists; with none,
            // both arguments are null.
            drawFocusRing(r, ring, ring ? withAlpha(ring, 0.3) : nullptr);
        }
    }
    // Drawn last, so the text lies over the background and the ring.
    drawInterior(frame, view);
}

void StyledTextFieldCell::drawInterior(const Rect& frame, View& view) {
    requireMainThread("StyledTextFieldCell.drawInterior");
    // The flags cover the moment the editor is being placed; the currentEditor() check below
    // covers the time it stays active after they drop. Without both, the cell's text would be
    // drawn along with the editor's.
    if (isBeingEdited || isBeingSelected)
        return;
    if (const auto* field = dynamic_cast<const TextField*>(&view); field && field->currentEditor())
        return;
    AttributedString shown;
    if (!stringValue.empty()) {
        // The null colour makes attributedText use the text colour of the current state.
        shown = attributedText(stringValue, nullptr);
    } else if (const auto placeholder = placeholderString()) {
        // The kit's placeholder colour, whatever the style says.
        shown = attributedText(*placeholder, Styles::TextInput::placeholderTextColor());
    } else {
        return;
    }
    Rect r = titleRect(frame);
    if (isBezeled || isBordered) {
        r.origin.x += 2;
    } else {
        // Without a bezel or border the text moves left by one device pixel: 0.5 point at scale 2,
        // 1 point at scale 1. A missing window or a scale that is not positive counts as 1, which
        // keeps the division valid.
        const WindowRef w = view.window();
        const double scale = w ? w->backingScaleFactor() : 1;
        r.origin.x -= 1 / (scale > 0 ? scale : 1);
    }
    shown.draw(r);
}

void StyledTextFieldCell::editWithFrame(const Rect& frame, View& view, FieldEditor& editor, const void* event) {
    // Computed before the flag goes up, because drawingRect returns the bounds without padding
    // once it is set.
    const Rect r = titleRect(frame);
    isBeingEdited = true;
    TextFieldCell::editWithFrame(r, view, editor, event);
    isBeingEdited = false;
}

void StyledTextFieldCell::selectWithFrame(const Rect& frame, View& view, FieldEditor& editor, std::size_t start,
                                          std::size_t length) {
    // As in editWithFrame, the rect is taken while both the padding and the centring still apply.
    const Rect r = titleRect(frame);
    isBeingSelected = true;
    // The platform's selection places the editor as its editing does, not
    // through this cell's editing (which would centre a second time).
    TextFieldCell::editWithFrame(r, view, editor, nullptr);
    (void)start;
    (void)length;
    isBeingSelected = false;
}

// The platform sets the editor up first, then the style's values replace its own. These colours do
// not vary with the control state, unlike those the cell draws with.
FieldEditor& StyledTextFieldCell::setUpFieldEditorAttributes(FieldEditor& editor) {
    FieldEditor& result = TextFieldCell::setUpFieldEditorAttributes(editor);
    const auto s = style();
    editor.font = s->font();
    // A transparent editor leaves the bezel or background drawn by the cell visible behind the
    // text being edited.
    editor.drawsBackground = false;
    editor.backgroundColor = s->textBackgroundColor();
    editor.textColor = s->textColor();
    editor.insertionPointColor = s->textColor();
    editor.selectedTextAttributes.foregroundColor = s->selectedTextColor();
    editor.selectedTextAttributes.backgroundColor = s->selectedBackgroundColor();
    return result;
}

StyledTextField::StyledTextField(Rect frame, std::shared_ptr<Cell> cell)
    : FirstResponderAwareTextField(frame, std::move(cell)) {
    requireMainThread("StyledTextField.init");
    rotateBy(-1);
    rotateBy(1);
}

// The cell is checked before anything is stored, so a field with the wrong cell stops with neither
// copy changed.
void StyledTextField::setVerticallyCenter(bool centre) {
    const auto c = styledCell();
    if (!c)
        fatalError(cellMismatchMessage());
    verticallyCenter_ = centre;
    c->verticallyCenter = centre;
    needsDisplay = true;
}

bool StyledTextField::isSelected() const {
    const auto c = styledCell();
    return c && c->isSelected();
}

// Without a styled cell the value is dropped, and isSelected() goes on answering false.
void StyledTextField::setSelected(bool selected) {
    if (const auto c = styledCell())
        c->setSelected(selected);
}

// acceptsCell is virtual, so a subclass narrows the choice: StyledTextLabel refuses a plain
// StyledTextFieldCell. A null replacement passes the check and goes on to the base class.
void StyledTextField::setCell(std::shared_ptr<Cell> replacement) {
    if (replacement && !acceptsCell(*replacement))
        fatalError(cellMismatchMessage());
    FirstResponderAwareTextField::setCell(std::move(replacement));
}

EdgeInsets StyledTextField::alignmentRectInsets() const {
    if (isBezeled() || isBordered())
        return {verticalInset, 2, verticalInset, 2};
    return FirstResponderAwareTextField::alignmentRectInsets();
}

// The lower edge of the cell's title rect stands in for the baseline: maxY in a flipped view, minY
// otherwise. Vertical centring therefore moves the result. Without a styled cell the answer is 0.
double StyledTextField::firstBaselineOffsetFromTop() const {
    const auto c = styledCell();
    if (!c)
        return 0;
    const Rect b = bounds();
    const Rect t = c->titleRect(b);
    const EdgeInsets i = alignmentRectInsets();
    return isFlipped() ? b.minY() + t.maxY() - i.top : b.maxY() - t.minY() + i.top;
}

double StyledTextField::lastBaselineOffsetFromBottom() const {
    const auto c = styledCell();
    if (!c)
        return 0;
    const Rect b = bounds();
    const Rect t = c->titleRect(b);
    const EdgeInsets i = alignmentRectInsets();
    return isFlipped() ? b.maxY() - t.maxY() + i.bottom : b.minY() + t.minY() - i.bottom;
}

// Width and height are compared separately: a platform size of 40 by 17 and an image of 9 by 22
// give 40 by 22.
Size StyledTextField::intrinsicContentSize() const {
    const Size platform = FirstResponderAwareTextField::intrinsicContentSize();
    const auto c = styledCell();
    if (!c || !(isBezeled() || isBordered()))
        return platform;
    const ImageRef bezel = c->currentBezelImage();
    if (!bezel)
        return platform;
    const Size image = bezel->size();
    return {std::max(platform.width, image.width), std::max(platform.height, image.height)};
}

} // namespace Quenda
