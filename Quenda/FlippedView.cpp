/*
 * Shares one replaceable base style among the styled views, each of which reads its background
 * colour once, in its constructor, so making a view needs the main thread too.
 */
#include "Quenda/FlippedView.hpp"

#include "Quenda/platform/MainThread.hpp"

namespace Quenda {

namespace {

// Read and replaced on the main thread only, like every view.
std::shared_ptr<BaseStyle>& storedStyle() {
    // Made on the first call and not at program start, so it does not depend on the order of
    // static initialization.
    static std::shared_ptr<BaseStyle> style = std::make_shared<BaseStyle>();
    return style;
}

} // namespace

StyledFlippedView::StyledFlippedView(Rect frame) : View(frame) {
    wantsLayer = true;
    translatesAutoresizingMaskIntoConstraints = false;
    layer.backgroundColor = classStyle()->backgroundColor();
}

std::shared_ptr<BaseStyle> StyledFlippedView::classStyle() {
    Platform::requireMainThread("StyledFlippedView.style");
    return storedStyle();
}

// A null style is ignored, because the constructor dereferences whatever classStyle returns.
void StyledFlippedView::setClassStyle(std::shared_ptr<BaseStyle> style) {
    Platform::requireMainThread("StyledFlippedView.style");
    if (style)
        storedStyle() = std::move(style);
}

} // namespace Quenda
