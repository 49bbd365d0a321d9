/*
 * Defines the accessors the header declares, each holding its result in a function-local static,
 * so a resource, colour or image is built by the first call that asks for it. A ready-made value
 * is reached from a member function through its resource accessor to makeColor or makeImage, which
 * ask the shared catalogue by name. The shared colour objects go one step further and wrap the
 * value QDColors already keeps. Because nothing here is built at start-up, static initialisers in
 * other source files can call these accessors without depending on this file's initialisation
 * order.
 */
#include "Quenda/NamedAssets.hpp"

#include "Quenda/AssetCatalog.hpp"

namespace Quenda {

namespace ColorResources {
// Repeated calls return the same object, so a resource's address can stand for its asset. The name
// views a string literal, which outlives the resource.
#define QUENDA_DEFINE_RESOURCE(id, text)            \
    const ColorResource& id() {                     \
        static const ColorResource resource{text};  \
        return resource;                            \
    }
QUENDA_COLOR_ASSETS(QUENDA_DEFINE_RESOURCE)
#undef QUENDA_DEFINE_RESOURCE

std::span<const ColorResource* const> all() {
// Going through the accessor builds a resource that has not been used yet, and the array then
// points at the very object the accessor returns: all()[13] equals &error().
#define QUENDA_LIST_RESOURCE(id, text) &id(),
    static const ColorResource* const resources[] = {QUENDA_COLOR_ASSETS(QUENDA_LIST_RESOURCE)};
#undef QUENDA_LIST_RESOURCE
    // The array is static, so the span stays valid after the call.
    return resources;
}
} // namespace ColorResources

namespace ImageResources {
// The macro name is shared with the colour section but the return type differs, hence the #undef
// after each use.
#define QUENDA_DEFINE_RESOURCE(id, text)            \
    const ImageResource& id() {                     \
        static const ImageResource resource{text};  \
        return resource;                            \
    }
QUENDA_IMAGE_ASSETS(QUENDA_DEFINE_RESOURCE)
#undef QUENDA_DEFINE_RESOURCE

std::span<const ImageResource* const> all() {
#define QUENDA_LIST_RESOURCE(id, text) &id(),
    static const ImageResource* const resources[] = {QUENDA_IMAGE_ASSETS(QUENDA_LIST_RESOURCE)};
#undef QUENDA_LIST_RESOURCE
    return resources;
}
} // namespace ImageResources

Color makeColor(const ColorResource& resource) {
    // Nothing is kept here: each call asks the catalogue again. The caching is done by the statics
    // in the QDColors members.
    return AssetCatalog::shared().color(resource.name);
}

ColorRef makeColorRef(const ColorResource& resource) {
    // The inner argument is a Color, so this picks the overload for colours and does not recurse.
    return makeColorRef(makeColor(resource));
}

Platform::ImageRef makeImage(const ImageResource& resource) {
    return AssetCatalog::shared().image(resource.name);
}

// One use defines a pair of functions, the value and the shared object. The scope argument carries
// its own trailing colons, so that it can also be left empty.
#define QUENDA_COLOR_VALUE(scope, member, resource)                        \
    const Color& QDColors::scope member() {                                \
        static const Color value = makeColor(ColorResources::resource());  \
        return value;                                                      \
    }                                                                      \
    const ColorRef& QDColorsAK::scope member() {                           \
        static const ColorRef value = makeColorRef(QDColors::scope member()); \
        return value;                                                      \
    }
// With these arguments the macro defines QDColors::Background::normal() and
// QDColorsAK::Background::normal(); the grey lines pass an empty scope and define direct members
// such as QDColors::grey20().
QUENDA_COLOR_VALUE(Background::, normal, backgroundNormal)
QUENDA_COLOR_VALUE(Background::, darker, backgroundDarker)
QUENDA_COLOR_VALUE(Background::, darkest, backgroundDarkest)
QUENDA_COLOR_VALUE(Tarvo::, aqua, tarvoAqua)
QUENDA_COLOR_VALUE(Tarvo::, green, tarvoGreen)
QUENDA_COLOR_VALUE(Tarvo::, blue, tarvoBlue)
QUENDA_COLOR_VALUE(Tarvo::, darkPurple, tarvoDarkPurple)
QUENDA_COLOR_VALUE(Tarvo::, lightBlue, tarvoLightBlue)
QUENDA_COLOR_VALUE(Tarvo::, orange, tarvoOrange)
QUENDA_COLOR_VALUE(Tarvo::, purple, tarvoPurple)
QUENDA_COLOR_VALUE(Tarvo::, red, tarvoRed)
QUENDA_COLOR_VALUE(Tarvo::, yellow, tarvoYellow)
QUENDA_COLOR_VALUE(, grey20, grey20)
QUENDA_COLOR_VALUE(, grey30, grey30)
QUENDA_COLOR_VALUE(, grey40, grey40)
QUENDA_COLOR_VALUE(, grey50, grey50)
QUENDA_COLOR_VALUE(, grey60, grey60)
QUENDA_COLOR_VALUE(, grey70, grey70)
QUENDA_COLOR_VALUE(, grey85, grey85)
QUENDA_COLOR_VALUE(, grey100, grey100)
#undef QUENDA_COLOR_VALUE

#define QUENDA_IMAGE_VALUE(member, resource)                                     \
    const Platform::Image& QDImages::member() {                                  \
        static const Platform::ImageRef value = makeImage(ImageResources::resource()); \
        return *value;                                                           \
    }
QUENDA_QDIMAGES_MEMBERS(QUENDA_IMAGE_VALUE)
#undef QUENDA_IMAGE_VALUE

#define QUENDA_IMAGE_OBJECT(member, resource)                                    \
    const Platform::ImageRef& QDImagesAK::member() {                             \
        static const Platform::ImageRef value = makeImage(ImageResources::resource()); \
        return value;                                                            \
    }
QUENDA_QDIMAGES_MEMBERS(QUENDA_IMAGE_OBJECT)
QUENDA_QDIMAGESAK_EXTRA_MEMBERS(QUENDA_IMAGE_OBJECT)
#undef QUENDA_IMAGE_OBJECT

} // namespace Quenda
