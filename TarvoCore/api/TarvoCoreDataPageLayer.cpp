/*
 * Builds page layers and gives live access to their attributes, content and children. The
 * factories make a fresh content record and pass it to initWithContent, which places it in a new
 * layer. Accessors then work on the wrapped element, with nested records going through member and
 * setMember and children through the wrapper's cache. Apart from these, a subtree search works on
 * the raw elements and tells whether a layer is, or contains, a given element.
 */
#include "TarvoCore/api/TarvoCoreDataPageLayer.hpp"

#include "TarvoCore/api/TarvoCoreConversions.hpp"

#include <vector>

std::shared_ptr<TarvoCore::Data::PageLayer> TarvoCoreDataUnwrapPageLayerListItem(const TarvoCoreObject* object)
{
    // The text given here is the name callers see when an item of another class turns up in a
    // layer list.
    return TarvoCoreUnwrapListItem<TarvoCoreDataPageLayer>(
        "std::decay_t<decltype(object.impl)> TarvoCoreDataUnwrapPageLayerListItem(id  _Nonnull __strong)", object);
}

// Compares addresses, not keys or values, so an equal copy of the element does not count. The
// layer itself belongs to its subtree: asking whether a layer holds itself gives true. The search
// keeps no record of visited layers, so it relies on the children forming no cycle, and the raw
// pointers need the tree to stay unchanged while it runs.
bool TarvoCoreDataPageLayerSubtreeHolds(const TarvoCore::Data::PageLayer& layer, const TarvoCore::Data::PageLayer* element)
{
    // Iterative, so that a deep tree cannot exhaust the stack.
    std::vector<const TarvoCore::Data::PageLayer*> pending{&layer};
    // With layer A holding B and C, and C holding D, a search for D takes A, pushes B and C, takes
    // C, pushes D, then finds D without looking at B. The order is last in, first out, which
    // affects only the time taken, not the answer.
    while (!pending.empty()) {
        const TarvoCore::Data::PageLayer* current = pending.back();
        pending.pop_back();
        // Tested before the children are pushed, which is how the starting layer can match and why
        // a hit ends the search early.
        if (current == element) {
            return true;
        }
        for (const auto& child : current->layerList) {
            // Empty entries in a child list are skipped, so no null pointer is ever dereferenced
            // above. It also means that a null element is never found and gives false.
            if (child.get() != nullptr) {
                pending.push_back(child.get());
            }
        }
    }
    return false;
}

std::shared_ptr<TarvoCoreDataPageLayer> TarvoCoreDataPageLayer::initWithContent(const std::shared_ptr<TarvoCoreObject>& content)
{
    // The order matters: the layer must exist first, since content() gives a live view into it and
    // setObject writes through that view. Nothing has to be stored back afterwards.
    auto layer = init();
    layer->content()->setObject(content);
    return layer;
}

std::shared_ptr<TarvoCoreDataPageLayer> TarvoCoreDataPageLayer::layerWithGroup()
{
    // A new content object is made on each call, so two layers from the same factory do not start
    // out with the same record.
    return initWithContent(TarvoCoreDataPageGroup::init());
}

std::shared_ptr<TarvoCoreDataPageLayer> TarvoCoreDataPageLayer::layerWithMaskGroup()
{
    return initWithContent(TarvoCoreDataPageMaskGroup::init());
}

std::shared_ptr<TarvoCoreDataPageLayer> TarvoCoreDataPageLayer::layerWithVectorGroup()
{
    return initWithContent(TarvoCoreDataPageVectorGroup::init());
}

std::shared_ptr<TarvoCoreDataPageLayer> TarvoCoreDataPageLayer::layerWithLineGuide()
{
    return initWithContent(TarvoCoreDataPageLineGuide::init());
}

std::shared_ptr<TarvoCoreDataPageLayer> TarvoCoreDataPageLayer::layerWithRectangleGuide()
{
    return initWithContent(TarvoCoreDataPageRectangleGuide::init());
}

std::shared_ptr<TarvoCoreDataPageLayer> TarvoCoreDataPageLayer::layerWithGridGuide()
{
    return initWithContent(TarvoCoreDataPageGridGuide::init());
}

std::shared_ptr<TarvoCoreDataPageLayer> TarvoCoreDataPageLayer::layerWithTarvoInclude()
{
    // The include starts with no path, so the layer names no document until the caller sets one
    // through its content.
    return initWithContent(TarvoCoreDataPageTarvoInclude::init());
}

std::shared_ptr<TarvoCoreDataPageLayer> TarvoCoreDataPageLayer::layerWithImageInclude()
{
    return initWithContent(TarvoCoreDataPageImageInclude::init());
}

std::shared_ptr<TarvoCoreDataPageLayer> TarvoCoreDataPageLayer::layerWithPointLight()
{
    return initWithContent(TarvoCoreDataPagePointLight::init());
}

std::shared_ptr<TarvoCoreDataPageLayer> TarvoCoreDataPageLayer::layerWithDistantLight()
{
    return initWithContent(TarvoCoreDataPageDistantLight::init());
}

std::shared_ptr<TarvoCoreDataPageLayer> TarvoCoreDataPageLayer::layerWithIrradianceLight()
{
    return initWithContent(TarvoCoreDataPageIrradianceLight::init());
}

std::shared_ptr<TarvoCoreDataPageLayer> TarvoCoreDataPageLayer::layerWithRectangleShape()
{
    return initWithContent(TarvoCoreDataPageRectangleShape::init());
}

std::shared_ptr<TarvoCoreDataPageLayer> TarvoCoreDataPageLayer::layerWithSuperellipseShape()
{
    return initWithContent(TarvoCoreDataPageSuperellipseShape::init());
}

std::shared_ptr<TarvoCoreDataPageLayer> TarvoCoreDataPageLayer::layerWithPolygonShape()
{
    return initWithContent(TarvoCoreDataPagePolygonShape::init());
}

std::shared_ptr<TarvoCoreDataPageLayer> TarvoCoreDataPageLayer::layerWithStarShape()
{
    return initWithContent(TarvoCoreDataPageStarShape::init());
}

std::shared_ptr<TarvoCoreDataPageLayer> TarvoCoreDataPageLayer::layerWithTextShape()
{
    return initWithContent(TarvoCoreDataPageTextShape::init());
}

std::shared_ptr<TarvoCoreDataPageLayer> TarvoCoreDataPageLayer::layerWithPathShape()
{
    // The shape starts with an empty path, to be filled in through the layer's content.
    return initWithContent(TarvoCoreDataPagePathShape::init());
}

TarvoCoreString TarvoCoreDataPageLayer::name() const
{
    return TarvoCoreToNSString(impl()->name);
}

void TarvoCoreDataPageLayer::setName(const TarvoCoreString& name)
{
    impl()->name = TarvoCoreToString(name);
}

bool TarvoCoreDataPageLayer::isHidden() const
{
    return impl()->hidden;
}

void TarvoCoreDataPageLayer::setHidden(bool hidden)
{
    // Changes this layer's own flag and leaves the children's flags as they are, so code that
    // needs the effective state has to look at the parents too.
    impl()->hidden = hidden;
}

bool TarvoCoreDataPageLayer::isLocked() const
{
    return impl()->locked;
}

void TarvoCoreDataPageLayer::setLocked(bool locked)
{
    // Only records the flag: the setters here do not consult it, so a locked layer can still be
    // changed through this class.
    impl()->locked = locked;
}

bool TarvoCoreDataPageLayer::isExpanded() const
{
    return impl()->expanded;
}

void TarvoCoreDataPageLayer::setExpanded(bool expanded)
{
    impl()->expanded = expanded;
}

std::shared_ptr<TarvoCoreDataLayerTransform> TarvoCoreDataPageLayer::transform()
{
    return member<TarvoCoreDataLayerTransform>(&TarvoCore::Data::PageLayer::transform);
}

void TarvoCoreDataPageLayer::setTransform(const std::shared_ptr<TarvoCoreDataLayerTransform>& transform)
{
    // An empty handle is refused by the frame with an error naming the member; there is no reset
    // to a default as there is for the content.
    setMember(&TarvoCore::Data::PageLayer::transform, transform, "transform");
}

std::shared_ptr<TarvoCoreDataLayerCompositing> TarvoCoreDataPageLayer::compositing()
{
    return member<TarvoCoreDataLayerCompositing>(&TarvoCore::Data::PageLayer::compositing);
}

void TarvoCoreDataPageLayer::setCompositing(const std::shared_ptr<TarvoCoreDataLayerCompositing>& compositing)
{
    setMember(&TarvoCore::Data::PageLayer::compositing, compositing, "compositing");
}

std::shared_ptr<TarvoCoreDataLayerBuilding> TarvoCoreDataPageLayer::building()
{
    return member<TarvoCoreDataLayerBuilding>(&TarvoCore::Data::PageLayer::building);
}

void TarvoCoreDataPageLayer::setBuilding(const std::shared_ptr<TarvoCoreDataLayerBuilding>& building)
{
    setMember(&TarvoCore::Data::PageLayer::building, building, "building");
}

std::shared_ptr<TarvoCoreDataLayerClipping> TarvoCoreDataPageLayer::clipping()
{
    return member<TarvoCoreDataLayerClipping>(&TarvoCore::Data::PageLayer::clipping);
}

void TarvoCoreDataPageLayer::setClipping(const std::shared_ptr<TarvoCoreDataLayerClipping>& clipping)
{
    setMember(&TarvoCore::Data::PageLayer::clipping, clipping, "clipping");
}

std::shared_ptr<TarvoCoreDataPageLayerContentVariant> TarvoCoreDataPageLayer::content()
{
    return member<TarvoCoreDataPageLayerContentVariant>(&TarvoCore::Data::PageLayer::content);
}

void TarvoCoreDataPageLayer::setContent(const std::shared_ptr<TarvoCoreDataPageLayerContentVariant>& content)
{
    const auto element = impl();
    // Null is a valid argument here and means a plain group. It has to be handled before
    // setMember, which refuses an empty handle.
    if (!content) {
        // A default PageGroup is a new record with its own key, so setting null twice leaves a
        // different key each time. The layer's child list is separate from its content and
        // survives the change.
        element->content = TarvoCore::Data::PageGroup{};
        return;
    }
    setMember(&TarvoCore::Data::PageLayer::content, content, "content");
}

TarvoCoreArray<TarvoCoreDataPageLayer> TarvoCoreDataPageLayer::layers()
{
    const auto element = impl();
    // The array is the caller's own, but its wrappers refer to the same children: renaming one
    // changes the tree, while removing one from the array does not.
    return TarvoCoreShallowCopyAndWrapElementsWithCache<TarvoCoreDataPageLayer>(cache(), element->layerList);
}

const TarvoCorePropertyTable& TarvoCoreDataPageLayer::properties()
{
    using C = TarvoCoreDataPageLayer;
    // The flags are published as "hidden", "locked" and "expanded", without the "is" of their
    // getters, so lookups by name must use the short form. The layers entry takes plain objects
    // and relies on the unwrap function to reject those that are not page layers.
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>({
        TarvoCoreProperty::make<&C::name, &C::setName>("name"),
        TarvoCoreProperty::make<&C::isHidden, &C::setHidden>("hidden"),
        TarvoCoreProperty::make<&C::isLocked, &C::setLocked>("locked"),
        TarvoCoreProperty::make<&C::isExpanded, &C::setExpanded>("expanded"),
        TarvoCoreProperty::make<&C::transform, &C::setTransform>("transform"),
        TarvoCoreProperty::make<&C::compositing, &C::setCompositing>("compositing"),
        TarvoCoreProperty::make<&C::building, &C::setBuilding>("building"),
        TarvoCoreProperty::make<&C::clipping, &C::setClipping>("clipping"),
        TarvoCoreProperty::make<&C::content, &C::setContent>("content"),
        TarvoCoreProperty::make<&C::layers, &C::template setLayers<TarvoCoreObject>>("layers"),
    });
    return table;
}
