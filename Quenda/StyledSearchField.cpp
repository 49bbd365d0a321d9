/*
 * Paints and lays out a search field: the cell handles the bezel, text, placeholder and cancel
 * button, and the view handles setup, sizing and the focus ring. Drawing the cell paints the bezel
 * first and the interior over it. One text rectangle serves drawing, editing and selecting, so a
 * change to it moves all three. Two flags, raised only while the platform places the field editor,
 * keep that rectangle from being applied twice. The view accepts no cell of another type.
 */
#include "Quenda/StyledSearchField.hpp"

#include "Quenda/CellDrawing.hpp"
#include "Quenda/FatalError.hpp"
#include "Quenda/ImageOperations.hpp"
#include "Quenda/StyledButton.hpp"
#include "Quenda/Styles.hpp"
#include "Quenda/platform/MainThread.hpp"
#include "Quenda/platform/Window.hpp"

#include <algorithm>
#include <cmath>

namespace Quenda {

using namespace Platform;

// Calls made from a constructor reach this class's own versions even while a subclass is being
// built, so a subclass with another style has to apply it again itself.
StyledSearchFieldCell::StyledSearchFieldCell() {
    focusRingType = focusRingNone;
    applyStyle();
}

std::shared_ptr<SearchFieldCellStyle> StyledSearchFieldCell::classStyle() {
    static const std::shared_ptr<SearchFieldCellStyle> style = std::make_shared<SearchFieldCellStyle>();
    return style;
}

StyledControlState StyledSearchFieldCell::controlState() const {
    return cellControlState(*this);
}

ImageRef StyledSearchFieldCell::bezelImage() const {
    if (showsSearchIcon)
        return style()->bezelImageFor(controlState());
    // Without the icon the bezel is the plain text field's, while text colours still come from the
    // search style.
    return TextFieldCellStyle().bezelImageFor(controlState());
}

void StyledSearchFieldCell::applyStyle() {
    textColor = style()->textColorFor(controlState());
    // Calls the platform's version directly, because this class's override would set the text
    // colour a second time.
    SearchFieldCell::setBackgroundStyle(static_cast<int>(style()->backgroundStyle()));
    if (searchButtonCell)
        searchButtonCell->imagePosition = ButtonCell::imageOnly;
}

// A null colour means the state's own text colour. Alignment and line breaking are copied from the
// cell at the time of the call, so later changes to them don't reach a string already made.
AttributedString StyledSearchFieldCell::attributedTitle(const std::string& text, const ColorRef& color) const {
    return {text, style()->font(), color ? color : style()->textColorFor(controlState()), {alignment, lineBreakMode}};
}

void StyledSearchFieldCell::setPlaceholderString(std::optional<std::string> placeholder) {
    internalPlaceholderString = std::move(placeholder);
    if (internalPlaceholderString)
        setPlaceholderAttributedString(attributedTitle(*internalPlaceholderString, Styles::TextInput::placeholderTextColor()));
}

// The colour is set after the platform's call, so the style's choice wins over anything that call
// does to it.
void StyledSearchFieldCell::setBackgroundStyle(int value) {
    SearchFieldCell::setBackgroundStyle(value);
    textColor = style()->textColorFor(controlState());
}

// With the icon shown and a cancel button starting at 178, x is 18 and the width is 178 + 2 - 18 =
// 162, so the text ends at 180, 2 past the button's left edge. With an empty cancel rectangle the
// platform's width is kept.
Rect StyledSearchFieldCell::searchTextRect(const Rect& bounds) const {
    const Rect platform = SearchFieldCell::searchTextRect(bounds);
    const Rect cancel = cancelButtonRect(bounds);
    const double x = showsSearchIcon ? 18 : 4;
    double width = platform.size.width;
    if (cancel != Rect{})
        width = cancel.minX() + 2 - x;
    double y = platform.origin.y;
    if (verticallyCenter) {
        const double height = attributedStringValue().size().height;
        // Puts half the text's height above the middle: in a rectangle 22 high from y = 0, text 14
        // high starts at 11 - 7 = 4.
        y = Rect{{x, platform.origin.y}, {width, platform.size.height}}.midY() - height * 0.5;
        if (const auto view = controlView.lock(); view && view->isFlipped())
            y = std::abs(y);
    }
    return Rect{{x, y}, {width, platform.size.height}}.integral();
}

// While a flag is up, the frame handed to the platform has already been through searchTextRect, so
// it is returned as it is; otherwise it would be narrowed again.
Rect StyledSearchFieldCell::drawingRect(const Rect& bounds) const {
    if (isBeingEdited || isBeingSelected)
        return bounds;
    return isBezeled || isBordered ? searchTextRect(bounds) : bounds;
}

// The bezel is drawn at full opacity whatever the state; only the choice of image depends on it.
// The interior follows outside the upright block, so the text lands on top of the bezel.
void StyledSearchFieldCell::drawWithFrame(const Rect& frame, View& view) {
    requireMainThread("StyledSearchFieldCell.drawWithFrame");
    drawUpright(view, frame, [&](GraphicsContext&) {
        if (!(isBezeled || isBordered))
            return;
        if (const ImageRef bezel = bezelImage())
            tinted(bezel, SystemColors::controlText())->draw(frame, {}, CompositingOperation::sourceOver, 1, false, {});
    });
    drawInterior(frame, view);
}

void StyledSearchFieldCell::drawInterior(const Rect& frame, View& view) {
    requireMainThread("StyledSearchFieldCell.drawInterior");
    const std::string& text = stringValue;
    const auto* field = dynamic_cast<const TextField*>(&view);
    // An active field editor shows the text itself, so drawing it here as well would paint it
    // twice. The cancel button is outside this test and stays visible during editing.
    const bool editorActive = field && field->currentEditor();
    if (!isBeingEdited && !isBeingSelected && !editorActive) {
        std::optional<AttributedString> shown;
        if (!text.empty())
            shown = attributedTitle(text, nullptr);
        else if (internalPlaceholderString)
            shown = attributedTitle(*internalPlaceholderString, Styles::TextInput::placeholderTextColor());
        if (shown) {
            Rect r = searchTextRect(frame);
            // Only the origin moves, not the size: with the icon, text that would start at x = 18
            // is drawn from 20.
            if (isBezeled || isBordered)
                r.origin = r.origin + Point{2, 1};
            shown->draw(r);
        }
    }
    if (cancelButtonCell && !text.empty())
        cancelButtonCell->drawWithFrame(cancelButtonRect(frame), view);
}

// The flag covers just the platform call. After it, drawInterior relies on the field's current
// editor to know that editing goes on. The editor's background is cleared last, so that the bezel
// shows through whatever the call set.
void StyledSearchFieldCell::editWithFrame(const Rect& frame, View& view, FieldEditor& editor, const void* event) {
    const Rect r = searchTextRect(frame);
    isBeingEdited = true;
    SearchFieldCell::editWithFrame(r, view, editor, event);
    isBeingEdited = false;
    editor.drawsBackground = false;
    editor.backgroundColor = SystemColors::clear();
}

void StyledSearchFieldCell::selectWithFrame(const Rect& frame, View& view, FieldEditor& editor, std::size_t start,
                                            std::size_t length) {
    const Rect r = searchTextRect(frame);
    isBeingSelected = true;
    // The platform's selection places the editor as editing does, without
    // going through this cell's editing.
    SearchFieldCell::editWithFrame(r, view, editor, nullptr);
    (void)start;
    (void)length;
    isBeingSelected = false;
    editor.drawsBackground = false;
    editor.backgroundColor = SystemColors::clear();
}

// The platform's setup runs first, so that the style's colours replace its own. They are the
// style's general colours, not those of a control state.
FieldEditor& StyledSearchFieldCell::setUpFieldEditorAttributes(FieldEditor& editor) {
    FieldEditor& result = SearchFieldCell::setUpFieldEditorAttributes(editor);
    const auto s = style();
    editor.drawsBackground = false;
    editor.backgroundColor = SystemColors::clear();
    editor.textColor = s->textColor();
    editor.insertionPointColor = s->textColor();
    editor.selectedTextAttributes.foregroundColor = s->selectedTextColor();
    editor.selectedTextAttributes.backgroundColor = s->selectedBackgroundColor();
    return result;
}

StyledSearchField::StyledSearchField(Rect frame) : SearchField(frame, std::make_shared<StyledSearchFieldCell>()) {
    requireMainThread("StyledSearchField.init");
    // The two turns cancel out, so the field ends at the angle it had.
    rotateBy(-1);
    rotateBy(1);
}

// Needs the styled cell in place, since it is used here without a test.
void StyledSearchField::setUp(const std::optional<std::string>& placeholder, const FontRef& font, bool showsIcon) {
    const auto c = styledCell();
    c->font = font;
    setBezeled(true);
    c->bezelStyle = TextFieldCell::roundedBezel;
    c->controlSize = TextFieldCell::smallSize;
    c->alignment = NSTextAlignment::left;
    c->usesSingleLineMode = true;
    c->lineBreakMode = NSLineBreakMode::byTruncatingTail;
    c->focusRingType = TextFieldCell::focusRingNone;
    wantsLayer = true;
    setContinuous(true);
    c->sendsSearchStringImmediately = true;
    // Has to follow the alignment and line break mode, which attributedTitle copies into the
    // placeholder; set earlier, the placeholder would keep the old ones.
    c->setPlaceholderString(placeholder);
    c->showsSearchIcon = showsIcon;
    c->sendsActionOnEndEditing = true;
    c->truncatesLastVisibleLine = true;
    translatesAutoresizingMaskIntoConstraints = false;
    // In Auto Layout terms the low horizontal priorities let the field stretch and shrink before
    // its neighbours with higher ones, while 750 vertically holds it close to its own height.
    setContentHuggingPriority(50, Orientation::horizontal);
    setContentHuggingPriority(750, Orientation::vertical);
    setCompressionResistancePriority(50, Orientation::horizontal);
}

void StyledSearchField::setVerticallyCenter(bool centre) {
    verticallyCenter_ = centre;
    if (const auto c = styledCell())
        c->verticallyCenter = centre;
    needsDisplay = true;
}

// Null is let through, which is why other methods test styledCell() first; a cell of another type
// ends the program.
void StyledSearchField::setCell(std::shared_ptr<Cell> replacement) {
    if (replacement && !std::dynamic_pointer_cast<StyledSearchFieldCell>(replacement))
        fatalError("StyledSearchField needs a StyledSearchFieldCell");
    SearchField::setCell(std::move(replacement));
}

EdgeInsets StyledSearchField::alignmentRectInsets() const {
    if (styledCell())
        return StyledSearchFieldCell::classStyle()->alignmentRectInsets();
    return SearchField::alignmentRectInsets();
}

// Takes the larger of platform and bezel in each direction before removing the insets: 100 by 20
// against a 30 by 22 image, with insets of 2 at the sides and 1 above and below, gives 96 by 20.
Size StyledSearchField::intrinsicContentSize() const {
    requireMainThread("StyledSearchField.intrinsicContentSize");
    const Size platform = SearchField::intrinsicContentSize();
    const auto c = styledCell();
    const ImageRef bezel = isBezeled() && c ? c->bezelImage() : nullptr;
    if (!bezel)
        return platform;
    const EdgeInsets insets = alignmentRectInsets();
    return {std::max(platform.width, bezel->size().width) - insets.horizontal(),
            std::max(platform.height, bezel->size().height) - insets.vertical()};
}

void StyledSearchField::draw(const Rect& dirtyRect) {
    requireMainThread("StyledSearchField.draw");
    SearchField::draw(dirtyRect);
    // Comes after the platform's drawing, so the ring isn't painted over by the field.
    if (const auto c = styledCell())
        drawStyledFocusRing(*this, c->currentFocusRingColor());
}

} // namespace Quenda
