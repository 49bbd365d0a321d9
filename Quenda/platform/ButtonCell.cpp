/*
 * Measures, lays out and draws a button's image and title. shownImage, showsImage and showsTitle
 * settle what is visible from the state, the masks and the image position, and the rectangles,
 * cellSize and drawing build on their answers. drawWithFrame paints the bezel first so that the
 * interior lies over it.
 */
#include "Quenda/platform/ButtonCell.hpp"

#include "Quenda/platform/GraphicsContext.hpp"

#include <algorithm>
#include <cmath>

namespace Quenda::Platform {

namespace {

// Used by both titleRect and cellSize, which must agree or a title in a frame of cellSize would be
// cut.
constexpr double imageTitleGap = 2;

[[nodiscard]] FontRef fontOrSystem(const FontRef& font) {
    if (font)
        return font;
    // Made on the first call without a font and shared by later ones.
    static const FontRef system = Font::systemFont(0);
    return system;
}

[[nodiscard]] bool isLeading(int position) {
    return position == ButtonCell::imageLeft || position == ButtonCell::imageLeading;
}

[[nodiscard]] bool isTrailing(int position) {
    return position == ButtonCell::imageRight || position == ButtonCell::imageTrailing;
}

} // namespace

// Both masks are overwritten on each call, so values set by hand must come after it.
void ButtonCell::setButtonType(int type) {
    buttonType_ = type;
    switch (type) {
    case pushOnPushOff:
        highlightsBy = pushInCellMask | changeGrayCellMask;
        showsStateBy = changeBackgroundCellMask;
        break;
    case toggle:
        highlightsBy = pushInCellMask | contentsCellMask;
        showsStateBy = contentsCellMask;
        break;
    case switchButton:
    case radio:
        highlightsBy = contentsCellMask;
        showsStateBy = contentsCellMask;
        break;
    case momentaryChange:
        highlightsBy = contentsCellMask;
        showsStateBy = noCellMask;
        break;
    // Any type not listed above lands here and does not show its state, though buttonType_ keeps
    // the number given.
    default:
        highlightsBy = pushInCellMask | changeGrayCellMask;
        showsStateBy = noCellMask;
        break;
    }
}

AttributedString ButtonCell::attributedTitle() const {
    return {displayedTitle(), fontOrSystem(font), SystemColors::controlText(),
            {NSTextAlignment::center, NSLineBreakMode::byTruncatingTail}};
}

ImageRef ButtonCell::shownImage() const {
    // A radio button at state 1 swaps its image, since its mask has the contents bit; a
    // pushOnPushOff button shows its state by the background and keeps the normal image. States
    // other than 1 keep it too.
    if (state == 1 && alternateImage && (showsStateBy & contentsCellMask) != 0)
        return alternateImage;
    return image;
}

bool ButtonCell::showsImage() const {
    return imagePosition != noImage && shownImage() != nullptr;
}

bool ButtonCell::showsTitle() const {
    return imagePosition != imageOnly && !displayedTitle().empty();
}

Rect ButtonCell::imageRect(const Rect& bounds) const {
    const Rect r = bounds.standardized();
    const ImageRef shown = shownImage();
    const Size s = shown && imagePosition != noImage ? shown->size() : Size{};
    double x = r.minX() + (r.width() - s.width) * 0.5;
    double y = r.minY() + (r.height() - s.height) * 0.5;
    // Without a title the position has nothing to be relative to, so the image stays centred.
    // Below means minY, as y grows upwards here.
    if (showsTitle()) {
        if (isLeading(imagePosition))
            x = r.minX();
        else if (isTrailing(imagePosition))
            x = r.maxX() - s.width;
        else if (imagePosition == imageBelow)
            y = r.minY();
        else if (imagePosition == imageAbove)
            y = r.maxY() - s.height;
    }
    return {{x, y}, s};
}

Rect ButtonCell::titleRect(const Rect& bounds) const {
    const Rect r = bounds.standardized();
    if (!showsImage())
        return r;
    const Size s = shownImage()->size();
    // In bounds 100 wide, a leading image 16 wide puts the title at 18 with a width of 82. The max
    // keeps the width from going negative when the bounds are narrower than image and gap.
    if (isLeading(imagePosition))
        return {{r.minX() + s.width + imageTitleGap, r.minY()}, {std::max(0.0, r.width() - s.width - imageTitleGap), r.height()}};
    if (isTrailing(imagePosition))
        return {r.origin, {std::max(0.0, r.width() - s.width - imageTitleGap), r.height()}};
    return r;
}

Size ButtonCell::cellSize() const {
    Size title = showsTitle() ? attributedTitle().size() : Size{};
    // Rounded up so that a frame of this size is never a fraction narrower than the text, which
    // would bring in the ellipsis.
    title = {std::ceil(title.width), std::ceil(title.height)};
    const Size image = showsImage() ? shownImage()->size() : Size{};
    Size content = title;
    if (imagePosition == imageOnly)
        content = image;
    else if (image.hasArea() && title.hasArea()) {
        if (isLeading(imagePosition) || isTrailing(imagePosition))
            content = {image.width + imageTitleGap + title.width, std::max(image.height, title.height)};
        else if (imagePosition == imageAbove || imagePosition == imageBelow)
            content = {std::max(image.width, title.width), image.height + imageTitleGap + title.height};
        else
            content = {std::max(image.width, title.width), std::max(image.height, title.height)};
    } else if (image.hasArea())
        content = image;
    // For example, a leading 16 by 16 image with a 41 by 15 title makes 59 by 16, and a border
    // brings that to 71 by 22.
    if (isBordered || isBezeled)
        content = {content.width + 12, content.height + 6};
    return content;
}

void ButtonCell::drawWithFrame(const Rect& frame, View& view) {
    if (isBordered || isBezeled)
        drawBezel(frame, view);
    drawInterior(frame, view);
}

// A bordered cell drawn by this body looks like a plain one; only its cellSize differs.
void ButtonCell::drawBezel(const Rect&, View&) {}

void ButtonCell::drawInterior(const Rect& frame, View& view) {
    if (showsImage())
        drawImage(shownImage(), imageRect(frame), view);
    if (showsTitle())
        (void)drawTitle(attributedTitle(), titleRect(frame), view);
}

void ButtonCell::drawImage(const ImageRef& shown, const Rect& frame, View&) {
    if (shown)
        shown->draw(frame, {}, CompositingOperation::sourceOver, isEnabled ? 1 : 0.5, true, {});
}

Rect ButtonCell::drawTitle(const AttributedString& text, const Rect& frame, View&) {
    const Rect f = frame.standardized();
    const Size size = text.size();
    // Limited to the frame before centring: text 120 wide in a frame of 80 starts at the left
    // edge, not 20 before it.
    const double width = std::min(size.width, f.width());
    double x = f.minX() + (f.width() - width) * 0.5;
    if (text.paragraphStyle.alignment == NSTextAlignment::left)
        x = f.minX();
    else if (text.paragraphStyle.alignment == NSTextAlignment::right)
        x = f.maxX() - width;
    // The height is not limited, so text taller than the frame sticks out evenly above and below.
    const Rect drawn{{x, f.minY() + (f.height() - size.height) * 0.5}, {width, size.height}};
    // draw aligns once more, but the rectangle is no wider than the text, which leaves no room for
    // a second shift.
    text.draw(drawn);
    return drawn;
}

} // namespace Quenda::Platform
