/*
 * Adapts the platform's outline view by stepping in at a few of its hooks: moving to a superview,
 * making a view, and asking for a menu. Each hook lets the platform or the delegate do the main
 * work and adds the kit's colours, images or checks around it.
 */
#include "Quenda/StyledOutlineView.hpp"

#include "Quenda/NamedAssets.hpp"
#include "Quenda/platform/AnimationContext.hpp"
#include "Quenda/platform/MainThread.hpp"
#include "Quenda/platform/ScrollView.hpp"

namespace Quenda {

using namespace Platform;

namespace {
constexpr int disclosureButtonTag = 1000;
}

std::shared_ptr<OutlineViewStyle> StyledOutlineView::classStyle() {
    return std::make_shared<OutlineViewStyle>();
}

StyledControlState StyledOutlineView::controlState() const {
    return enabledHighlightedState(isEnabled(), isHighlighted());
}

void StyledOutlineView::viewWillMoveToSuperview(View* newSuperview) {
    requireMainThread("StyledOutlineView.viewWillMoveToSuperview");
    OutlineView::viewWillMoveToSuperview(newSuperview);
    // Each classStyle call builds a new style, so the colour is read once and shared by the view
    // and its scroll view.
    const ColorRef background = classStyle()->backgroundColor();
    backgroundColor = background;
    // The scroll view the view is moving into (its own when it leaves).
    std::shared_ptr<ScrollView> scroll;
    // The move has not happened yet, so the search starts from the new superview, not from this
    // view's present place.
    if (newSuperview) {
        if (auto* direct = dynamic_cast<ScrollView*>(newSuperview))
            scroll = std::static_pointer_cast<ScrollView>(direct->shared_from_this());
        else
            scroll = newSuperview->enclosingScrollView();
    } else {
        // On leaving, the view is still in its old place, so its own scroll view can be found.
        scroll = enclosingScrollView();
    }
    if (scroll)
        scroll->backgroundColor = background;
}

ViewRef StyledOutlineView::makeView(const std::string& identifier, const std::shared_ptr<Object>& owner) {
    requireMainThread("StyledOutlineView.makeView");
    ViewRef made = OutlineView::makeView(identifier, owner);
    if (identifier != disclosureButtonKey)
        return made;
    const auto button = std::dynamic_pointer_cast<Button>(made);
    if (!button)
        return made;
    // Showing state by contents lets the alternate image stand for the open row.
    if (const auto c = button->buttonCell())
        c->showsStateBy = ButtonCell::contentsCellMask;
    button->setImage(makeImage(ImageResources::organiserIconDisclose()));
    button->setAlternateImage(makeImage(ImageResources::organiserIconDiscloseOpen()));
    button->setTag(disclosureButtonTag);
    return made;
}

MenuRef StyledOutlineView::menuForEvent(const Event& event) {
    requireMainThread("StyledOutlineView.menuForEvent");
    const Point point = convert(event.locationInWindow, nullptr);
    const ObjectRef clicked = item(rowAt(point));
    if (!clicked)
        return nullptr;
    // A delegate need not adopt the menu interface; one that does not simply gives no menu.
    const auto delegating = std::dynamic_pointer_cast<StyledOutlineViewDelegate>(delegate());
    if (!delegating)
        return nullptr;
    return delegating->outlineView(*this, clicked);
}

void StyledOutlineView::expandItemWithoutAnimation(const ObjectRef& shown) {
    requireMainThread("StyledOutlineView.expandItemWithoutAnimation");
    // Returning before the group is opened keeps beginGrouping and endGrouping paired.
    if (isItemExpanded(shown) || !isExpandable(shown))
        return;
    AnimationContext::beginGrouping();
    // The zero duration is set inside the new group, so the surrounding animation settings are
    // kept.
    AnimationContext::current().duration = 0;
    expandItem(shown, false);
    AnimationContext::endGrouping();
}

} // namespace Quenda
