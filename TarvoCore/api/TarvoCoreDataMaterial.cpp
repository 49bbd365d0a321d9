/*
 * Implements the object side of materials, their layers and their categories over shared data
 * records. Plain values such as names, flags and the output key are converted and stored directly
 * in the record; nested records go through member() and setMember(), which need the field pointer.
 * Lists are wrapped on reading and unwrapped on writing through the owner's cache(), with the
 * writing half in the header because those setters are templates. The two unwrap functions here
 * are what setLayers and setMaterials apply to the objects they are given.
 */
#include "TarvoCore/api/TarvoCoreDataMaterial.hpp"

namespace Data = TarvoCore::Data;

using Layer = TarvoCoreDataMaterialLayer;

// Material layers.

std::shared_ptr<Data::MaterialLayer> TarvoCoreDataUnwrapMaterialLayerListItem(const TarvoCoreObject* object)
{
    // The literal is separate from the function's real name, so a rename has to be made in both
    // places or the unwrap failure will name a function that no longer exists.
    return TarvoCoreUnwrapListItem<TarvoCoreDataMaterialLayer>(
        "std::decay_t<decltype(object.impl)> TarvoCoreDataUnwrapMaterialLayerListItem(id  _Nonnull __strong)", object);
}

// Starts from a complete default layer and replaces only its content, so the name, flags,
// transform, compositing and masking keep their defaults. If the object is refused, the exception
// leaves before the return and the new layer is dropped.
std::shared_ptr<Layer> Layer::initWithContent(const std::shared_ptr<TarvoCoreObject>& content)
{
    auto layer = init();
    // content() is a live view of the new layer's own record, so writing through it is enough and
    // no setContent call has to follow.
    layer->content()->setObject(content);
    return layer;
}

// KIND is pasted into both the factory's name and the content class's name, so the two must match.
// BlurFilter, for example, defines layerWithBlurFilter(), which passes
// TarvoCoreDataMaterialBlurFilter::init() to initWithContent.
#define TARVO_CORE_LAYER_KIND(KIND)                                                                                    \
    std::shared_ptr<Layer> Layer::layerWith##KIND()                                                                    \
    {                                                                                                                  \
        return initWithContent(TarvoCoreDataMaterial##KIND::init());                                                   \
    }

// A further kind needs a declaration in the class as well as a line here, since a static member
// can't be defined without one.
TARVO_CORE_LAYER_KIND(ColorGenerator)
TARVO_CORE_LAYER_KIND(GradientGenerator)
TARVO_CORE_LAYER_KIND(ImageGenerator)
TARVO_CORE_LAYER_KIND(ColorAdjustFilter)
TARVO_CORE_LAYER_KIND(ColorMixerFilter)
TARVO_CORE_LAYER_KIND(BlurFilter)
TARVO_CORE_LAYER_KIND(GradientMapFilter)
TARVO_CORE_LAYER_KIND(LambertModel)
TARVO_CORE_LAYER_KIND(PhongModel)

#undef TARVO_CORE_LAYER_KIND

TarvoCoreString Layer::name() const
{
    return TarvoCoreToNSString(impl()->name);
}

void Layer::setName(const TarvoCoreString& name)
{
    impl()->name = TarvoCoreToString(name);
}

bool Layer::isHidden() const
{
    return impl()->hidden;
}

void Layer::setHidden(bool hidden)
{
    impl()->hidden = hidden;
}

bool Layer::transformWithLayer() const
{
    return impl()->transformWithLayer;
}

void Layer::setTransformWithLayer(bool transformWithLayer)
{
    impl()->transformWithLayer = transformWithLayer;
}

std::shared_ptr<TarvoCoreDataKey> Layer::output() const
{
    return TarvoCoreReferenceKey(impl()->output);
}

void Layer::setOutput(const std::shared_ptr<TarvoCoreDataKey>& output)
{
    // Keeps the key's value, not the handle. Null goes in as 0 and output() turns that 0 back into
    // null, so a key whose value is 0 can't be told from no output.
    impl()->output = TarvoCoreKeyValue(output);
}

std::shared_ptr<TarvoCoreDataLayerTransform> Layer::transform()
{
    return member<TarvoCoreDataLayerTransform>(&Data::MaterialLayer::transform);
}

void Layer::setTransform(const std::shared_ptr<TarvoCoreDataLayerTransform>& transform)
{
    setMember(&Data::MaterialLayer::transform, transform, "transform");
}

std::shared_ptr<TarvoCoreDataLayerCompositing> Layer::compositing()
{
    return member<TarvoCoreDataLayerCompositing>(&Data::MaterialLayer::compositing);
}

void Layer::setCompositing(const std::shared_ptr<TarvoCoreDataLayerCompositing>& compositing)
{
    setMember(&Data::MaterialLayer::compositing, compositing, "compositing");
}

std::shared_ptr<TarvoCoreDataLayerMasking> Layer::masking()
{
    return member<TarvoCoreDataLayerMasking>(&Data::MaterialLayer::masking);
}

void Layer::setMasking(const std::shared_ptr<TarvoCoreDataLayerMasking>& masking)
{
    setMember(&Data::MaterialLayer::masking, masking, "masking");
}

std::shared_ptr<TarvoCoreDataMaterialLayerContentVariant> Layer::content()
{
    return member<TarvoCoreDataMaterialLayerContentVariant>(&Data::MaterialLayer::content);
}

void Layer::setContent(const std::shared_ptr<TarvoCoreDataMaterialLayerContentVariant>& content)
{
    // Null has to be caught before setMember, which would refuse the empty handle with an
    // exception. The other nested members of a layer have no such branch, so for them null is an
    // error and not a reset.
    if (!content) {
        impl()->content = Data::MaterialLayerContentVariant{};
        return;
    }
    setMember(&Data::MaterialLayer::content, content, "content");
}

const TarvoCorePropertyTable& Layer::properties()
{
    using C = Layer;
    // Row names follow the property and not the getter: isHidden is listed as hidden. A new
    // accessor pair stays out of the table until it gets a row here.
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>({
        TarvoCoreProperty::make<&C::name, &C::setName>("name"),
        TarvoCoreProperty::make<&C::isHidden, &C::setHidden>("hidden"),
        TarvoCoreProperty::make<&C::transformWithLayer, &C::setTransformWithLayer>("transformWithLayer"),
        TarvoCoreProperty::make<&C::output, &C::setOutput>("output"),
        TarvoCoreProperty::make<&C::transform, &C::setTransform>("transform"),
        TarvoCoreProperty::make<&C::compositing, &C::setCompositing>("compositing"),
        TarvoCoreProperty::make<&C::masking, &C::setMasking>("masking"),
        TarvoCoreProperty::make<&C::content, &C::setContent>("content"),
    });
    return table;
}

// Materials.

std::shared_ptr<Data::Material> TarvoCoreDataUnwrapMaterialListItem(const TarvoCoreObject* object)
{
    // Passed by address from setMaterials and applied to the given objects, which is how a
    // category's list rejects anything that isn't a material.
    return TarvoCoreUnwrapListItem<TarvoCoreDataMaterial>(
        "std::decay_t<decltype(object.impl)> TarvoCoreDataUnwrapMaterialListItem(id  _Nonnull __strong)", object);
}

TarvoCoreString TarvoCoreDataMaterial::name() const
{
    return TarvoCoreToNSString(impl()->name);
}

void TarvoCoreDataMaterial::setName(const TarvoCoreString& name)
{
    impl()->name = TarvoCoreToString(name);
}

bool TarvoCoreDataMaterial::isShared() const
{
    return impl()->shared;
}

void TarvoCoreDataMaterial::setShared(bool shared)
{
    impl()->shared = shared;
}

TarvoCoreArray<TarvoCoreDataLayerTarget> TarvoCoreDataMaterial::targets()
{
    const auto element = impl();
    // The targets are wrapped around the elements in targetList and not around copies, so an edit
    // made through a returned target reaches this material. To add, remove or reorder targets,
    // pass a list to setTargets, which is what writes targetList.
    return TarvoCoreShallowCopyAndWrapElementsWithCache<TarvoCoreDataLayerTarget>(cache(), element->targetList);
}

TarvoCoreArray<TarvoCoreDataMaterialLayer> TarvoCoreDataMaterial::layers()
{
    const auto element = impl();
    return TarvoCoreShallowCopyAndWrapElementsWithCache<TarvoCoreDataMaterialLayer>(cache(), element->layerList);
}

const TarvoCorePropertyTable& TarvoCoreDataMaterial::properties()
{
    using C = TarvoCoreDataMaterial;
    // The list setters are templates on the array's element type, and a member pointer needs one
    // concrete instance. The TarvoCoreObject one takes an array of mixed classes and leaves it to
    // the unwrap functions to check the elements.
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>({
        TarvoCoreProperty::make<&C::name, &C::setName>("name"),
        TarvoCoreProperty::make<&C::isShared, &C::setShared>("shared"),
        TarvoCoreProperty::make<&C::targets, &C::template setTargets<TarvoCoreObject>>("targets"),
        TarvoCoreProperty::make<&C::layers, &C::template setLayers<TarvoCoreObject>>("layers"),
    });
    return table;
}

// Categories.

TarvoCoreString TarvoCoreDataMaterialCategory::name() const
{
    return TarvoCoreToNSString(impl()->name);
}

void TarvoCoreDataMaterialCategory::setName(const TarvoCoreString& name)
{
    impl()->name = TarvoCoreToString(name);
}

TarvoCoreArray<TarvoCoreDataMaterial> TarvoCoreDataMaterialCategory::materials()
{
    const auto element = impl();
    // Uses the category's own cache(), the same one setMaterials passes when it writes, so reading
    // and writing the list work with one set of wrappers.
    return TarvoCoreShallowCopyAndWrapElementsWithCache<TarvoCoreDataMaterial>(cache(), element->materialList);
}

const TarvoCorePropertyTable& TarvoCoreDataMaterialCategory::properties()
{
    using C = TarvoCoreDataMaterialCategory;
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>({
        TarvoCoreProperty::make<&C::name, &C::setName>("name"),
        TarvoCoreProperty::make<&C::materials, &C::template setMaterials<TarvoCoreObject>>("materials"),
    });
    return table;
}
