/*
 * Forwards canvas calls from the caller's thread to the controller, which works on the canvas's
 * serial queue. A method here usually writes a log line, then passes a `Controller` member pointer
 * and its arguments to `CanvasImpl::call`, either through `command`, which drops the future, or
 * directly when the caller wants the result. Since the queue is serial, a query posted after a
 * setter from the same thread sees that setter's effect. `connect` differs in having its result
 * before it returns. The methods can be const because they change only what `impl` points to,
 * which copies of a `Canvas` share.
 */
#include "TarvoCore/action/Canvas.hpp"

#include "TarvoCore/action/CanvasLogLines.hpp"
#include "TarvoCore/foundation/ThreadPool.hpp"

#include <cstdint>
#include <string>
#include <type_traits>

namespace TarvoCore::Action {

namespace Events = Graphics::Canvas::Events;

// Queued tasks hold `impl` too, so its count cannot tell when the last facade goes; `ownership` is
// copied only with the facade and can. The render loop starts last, so a throw while `ownership`
// is made leaves no loop running.
Canvas::Canvas() {
    Graphics::Renderer::PixelFormatOptions options;
    options.colorSurfaceType = Foundation::Image::Channel::Type::UInt16;
    impl = std::make_shared<CanvasImpl>(Backend::makeDevice(), "Canvas", "TarvoCore::Action::Canvas", options);
    ownership = std::make_shared<CanvasOwnership>(impl, "~Canvas");
    impl->startRenderLoop(impl);
}

// ---- Event logging ---------------------------------------------------------------

bool Canvas::logEvents() const {
    impl->logger.debug("logEvents");
    return impl->logger.enabled.load();
}

void Canvas::setLogEvents(bool value) const {
    // Both switchings are logged: on after switching, off before.
    if (value) {
        // With `value` true and logging off, `enabled` becomes true here, the line below is
        // written, and the last assignment changes nothing. With `value` false this is skipped,
        // the line still goes out under the old setting, and the last assignment then silences the
        // logger.
        impl->logger.enabled = true;
    }
    impl->logger.debug("setLogEvents", " logEvents=", value);
    impl->logger.enabled = value;
}

// ---- Commands -----------------------------------------------------------------------

void Canvas::setDocument(const Data::Document& document) const {
    impl->logger.debug("setDocument", " document=", document);
    // The explicit copy is a temporary, which `command` forwards as an rvalue; `document` itself
    // is a const lvalue, which an rvalue parameter cannot bind. The copying happens on the
    // caller's thread before posting, so a large document costs its time here. The insert and
    // modify commands below do the same.
    command(&Controller::setDocument, Data::Document(document));
}

void Canvas::setDocumentURI(const Foundation::Locator::URI& uri) const {
    impl->logger.debug("setDocumentURI", " uri=", uri);
    command(&Controller::setDocumentURI, Foundation::Locator::URI(uri));
}

void Canvas::setDocumentSize(const Vector2& size) const {
    impl->logger.debug("setDocumentSize", " size=", size);
    command(&Controller::setDocumentSize, Events::Vector2(size));
}

void Canvas::setConstants(const Events::ConstantArray& constants) const {
    // The arguments of `debug` are evaluated before it is entered, so without this test the key
    // would be serialised and the strings joined on every call, even with logging off.
    if (impl->logger.enabled) {
        impl->logger.debug("setConstants", " constants=", "[key:" + Foundation::Hash::SerialiseKey(constants.key) +
                                                              ", size:" + std::to_string(constants.size()) + "]");
    }
    command(&Controller::setConstants, Events::ConstantArray(constants));
}

void Canvas::insertPageAt(const IndexPath& indexPath, const Data::Page& page) const {
    impl->logger.debug("insertPageAt", " indexPath=", indexPath, " page=", page);
    command(&Controller::insertPageAt, indexPath, Data::Page(page));
}

void Canvas::insertPageLayerInto(Key key, std::uint64_t index, const Data::PageLayer& layer) const {
    // The line gives the index and the layer but not `key`, so the log alone does not tell where
    // the layer was to go. `insertMaterialLayerInto` logs the same way.
    impl->logger.debug("insertPageLayerInto", " index=", index, " layer=", layer);
    command(&Controller::insertPageLayerInto, key, index, Data::PageLayer(layer));
}

void Canvas::insertMaterialAt(const IndexPath& indexPath, const Data::Material& material) const {
    impl->logger.debug("insertMaterialAt", " indexPath=", indexPath, " material=", material);
    command(&Controller::insertMaterialAt, indexPath, Data::Material(material));
}

void Canvas::insertMaterialLayerInto(Key key, std::uint64_t index, const Data::MaterialLayer& layer) const {
    impl->logger.debug("insertMaterialLayerInto", " index=", index, " layer=", layer);
    command(&Controller::insertMaterialLayerInto, key, index, Data::MaterialLayer(layer));
}

void Canvas::insertImageAt(std::uint64_t index, const Data::ImageVariant& image) const {
    impl->logger.debug("insertImageAt", " index=", index, " image=", image);
    command(&Controller::insertImageAt, index, Data::ImageVariant(image));
}

void Canvas::modifyPage(const Data::Page& page) const {
    impl->logger.debug("modifyPage", " page=", page);
    command(&Controller::modifyPage, Data::Page(page));
}

void Canvas::modifyPageLayer(const Data::PageLayer& layer) const {
    impl->logger.debug("modifyPageLayer", " layer=", layer);
    command(&Controller::modifyPageLayer, Data::PageLayer(layer));
}

void Canvas::modifyMaterial(const Data::Material& material) const {
    impl->logger.debug("modifyMaterial", " material=", material);
    command(&Controller::modifyMaterial, Data::Material(material));
}

void Canvas::modifyMaterialLayer(const Data::MaterialLayer& layer) const {
    impl->logger.debug("modifyMaterialLayer", " layer=", layer);
    command(&Controller::modifyMaterialLayer, Data::MaterialLayer(layer));
}

void Canvas::modifyImage(const Data::ImageVariant& image) const {
    impl->logger.debug("modifyImage", " image=", image);
    command(&Controller::modifyImage, Data::ImageVariant(image));
}

void Canvas::showPages(const IndexPathList& indexPaths) const {
    impl->logger.debug("showPages", " indexPaths=", indexPaths);
    command(&Controller::showPages, indexPaths);
}

// The logged name and the member called come from one list entry, so they cannot differ. The
// controller's member must not be overloaded, since its type is deduced from its address; the key
// selections further down instead name the signature in a cast, which picks one overload.
#define TARVO_DEFINE(name)                    \
    void Canvas::name() const {               \
        impl->logger.debug(#name);            \
        command(&Controller::name);           \
    }
// The list is expanded in the class to declare and here to define, so a new entry gets both.
// `TARVO_DEFINE` is undefined after use because the next block gives it other parameters. In the
// setters' block the third column is both parameter name and log label: `setDebugGPU` logs "
// debugGPU=" and the value.
TARVO_CANVAS_PLAIN_COMMANDS(TARVO_DEFINE)
#undef TARVO_DEFINE

#define TARVO_DEFINE(name)                                   \
    void Canvas::name(const std::vector<Key>& keys) const {  \
        impl->logger.debug(#name);                           \
        command(&Controller::name, keys);                    \
    }
TARVO_CANVAS_KEY_DELETIONS(TARVO_DEFINE)
#undef TARVO_DEFINE

#define TARVO_DEFINE(type, name, logged)                         \
    void Canvas::name(type logged) const {                       \
        impl->logger.debug(#name, " " #logged "=", logged);      \
        command(&Controller::name, logged);                      \
    }
TARVO_CANVAS_SETTERS(TARVO_DEFINE)
#undef TARVO_DEFINE

namespace {

// The creation defaults' lines: the lists and the shape defaults with their
// values, the create names by the call's name alone.
void logRecord(const InterfaceLogger& logger, const char* name, const std::vector<Data::Color>& colors) {
    logger.debug(name, " materialColors=", colors);
}
void logRecord(const InterfaceLogger& logger, const char* name, const std::vector<Data::CDATA>& texts) {
    logger.debug(name, " attributedStrings=", texts);
}
void logRecord(const InterfaceLogger& logger, const char* name,
               const Graphics::Settings::SettingsController::Create::NameMap&) {
    logger.debug(name);
}
void logRecord(const InterfaceLogger& logger, const char* name, const Graphics::Settings::CreateShapeDefaults& defaults) {
    // Only these three fields are logged; another field of the defaults appears in the log only
    // once it is named here as well.
    logger.debug(name, " defaults.rectangleCornerRadius=", defaults.rectangleCornerRadius,
                 " defaults.polygonPoints=", defaults.polygonPoints, " defaults.starPoints=", defaults.starPoints);
}

} // namespace

// The type of `value` picks the `logRecord` overload, so one macro serves all the parameter types
// in the list. A new type there needs its own overload, declared above this point.
#define TARVO_DEFINE(param, name)                \
    void Canvas::name(param value) const {       \
        logRecord(impl->logger, #name, value);   \
        command(&Controller::name, value);       \
    }
TARVO_CANVAS_RECORD_SETTERS(TARVO_DEFINE)
#undef TARVO_DEFINE

#define TARVO_DEFINE(name)                                                \
    void Canvas::name(const std::vector<Key>& keys) const {               \
        impl->logger.debug(#name, " keys.size()=", keys.size());          \
        command(static_cast<void (Controller::*)(const std::vector<Key>&)>(&Controller::name), keys); \
    }
TARVO_CANVAS_KEY_SELECTIONS(TARVO_DEFINE)
#undef TARVO_DEFINE

void Canvas::showSelectionHandles(bool showCornerHandles, bool showEdgeHandles, bool showShearHandles,
                                  bool showRotateHandles, double opacity) const {
    impl->logger.debug("showSelectionHandles", " showCornerHandles=", showCornerHandles,
                       " showEdgeHandles=", showEdgeHandles, " showShearHandles=", showShearHandles,
                       " showRotateHandles=", showRotateHandles, " opacity=", opacity);
    // The four flags are neighbouring bools, so two swapped here would still compile. Keep the
    // order corner, edge, shear, rotate.
    command(&Controller::showSelectionHandles, showCornerHandles, showEdgeHandles, showShearHandles,
            showRotateHandles, opacity);
}

void Canvas::reloadIncludedResource(const Foundation::Locator::URI& uri) const {
    impl->logger.debug("reloadIncludedResource", " uri=", uri);
    command(&Controller::reloadIncludedResource, uri);
}

// ---- Callback calls -------------------------------------------------------------------

void Canvas::document(const Events::Completion<Data::Document>& completion) const {
    impl->logger.debug("document");
    // The facade's `document` maps to a member with another name, `requestDocument`. The
    // completion travels as an ordinary argument and is how the caller gets the answer.
    command(&Controller::requestDocument, completion);
}

void Canvas::includeInfo(Key key, const Events::Completion<Events::IncludeInfo>& completion) const {
    impl->logger.debug("includeInfo");
    command(&Controller::includeInfo, key, completion);
}

void Canvas::checkInclude(const Foundation::Locator::URI& uri, Key key,
                          const Events::Completion<Events::IncludeInfo>& completion) const {
    impl->logger.debug("checkInclude", " uri=", uri);
    command(&Controller::checkInclude, uri, key, completion);
}

void Canvas::includeIssues(const Events::Completion<std::vector<Events::IncludeIssue>>& completion) const {
    impl->logger.debug("includeIssues");
    command(&Controller::includeIssues, completion);
}

void Canvas::includedURIs(const Events::Completion<std::vector<Foundation::Locator::URI>>& completion) const {
    impl->logger.debug("includedURIs");
    command(&Controller::includedURIs, completion);
}

void Canvas::expressionOverrides(const Events::Completion<Events::ExpressionOverrides>& completion) const {
    impl->logger.debug("expressionOverrides");
    command(&Controller::expressionOverrides, completion);
}

void Canvas::transformBoundingBoxForSelection(
    const Events::Completion<Events::TransformBoundingBoxResponse>& completion) const {
    impl->logger.debug("transformBoundingBoxForSelection");
    command(&Controller::transformBoundingBoxForSelection, completion);
}

void Canvas::imageForPageLayersAt(const IndexPathList& indexPaths, const Events::ImageForPageLayersOptions& options,
                                  const Events::ImagesCompletion& completion) const {
    // `logQuery` takes the index paths by pointer; the queries below that choose layers by key
    // pass null and do not hand it their keys, so those stay out of the log.
    Detail::logQuery(impl->logger, "imageForPageLayersAt", &indexPaths, options);
    command(&Controller::imageForPageLayersAt, indexPaths, options, completion);
}

void Canvas::colorForMaterialLayersWithKeys(const std::vector<Key>& keys, const Events::ColorForLayersOptions& options,
                                            const Events::KeyedColorsCompletion& completion) const {
    Detail::logQuery(impl->logger, "colorForMaterialLayersWithKeys", nullptr, options);
    command(&Controller::colorForMaterialLayersWithKeys, keys, options, completion);
}

void Canvas::gradientForMaterialLayersWithKeys(const std::vector<Key>& keys,
                                               const Events::GradientForMaterialLayersOptions& options,
                                               const Events::KeyedImagesCompletion& completion) const {
    Detail::logQuery(impl->logger, "gradientForMaterialLayersWithKeys", nullptr, options);
    command(&Controller::gradientForMaterialLayersWithKeys, keys, options, completion);
}

void Canvas::imageForMaterialLayersWithKeys(const std::vector<Key>& keys,
                                            const Events::ImageForMaterialLayersOptions& options,
                                            const Events::KeyedImagesCompletion& completion) const {
    Detail::logQuery(impl->logger, "imageForMaterialLayersWithKeys", nullptr, options);
    command(&Controller::imageForMaterialLayersWithKeys, keys, options, completion);
}

void Canvas::imageForPageLayersWithKeys(const std::vector<Key>& keys, const Events::ImageForPageLayersOptions& options,
                                        const Events::KeyedImagesCompletion& completion) const {
    Detail::logQuery(impl->logger, "imageForPageLayersWithKeys", nullptr, options);
    command(&Controller::imageForPageLayersWithKeys, keys, options, completion);
}

void Canvas::imageForPageTilesAt(const IndexPath& indexPath, std::int32_t level,
                                 const Events::ImagesCompletion& completion) const {
    impl->logger.debug("imageForPageTilesAt", " indexPath=", indexPath, " level=", level);
    // A tile request becomes an `imageForPageLayersAt` call with `tileLevel` set and a list of one
    // path. For `level` 2 the options carry tile level 2, and fields not set below keep their
    // defaults.
    Events::ImageForPageLayersOptions options;
    options.imageFit = Enum::ImageFit::Fill;
    options.cropToDocument = true;
    options.tileLevel = level;
    options.colorType = Enum::ColorType::Float;
    IndexPathList paths;
    paths.push_back(indexPath);
    command(&Controller::imageForPageLayersAt, paths, options, completion);
}

// ---- Value queries ----------------------------------------------------------------------

#define TARVO_DEFINE(type, name, member)                     \
    std::future<type> Canvas::name() const {                 \
        impl->logger.debug(#name);                           \
        return CanvasImpl::call(impl, &Controller::member);  \
    }
// The third column exists because some names differ: `debugGPU` calls `debugGPUEnabled`. There is
// no check for the canvas queue as in `connect`, so a task running on that queue must not wait for
// the returned future: the answering task cannot start until the current one ends.
TARVO_CANVAS_VALUE_QUERIES(TARVO_DEFINE)
#undef TARVO_DEFINE

// ---- Settings ----------------------------------------------------------------------------

namespace {

// A setting as its setter logs it: the 32-bit codes (enumerations, the
// active inspector) by their signed value, so a code of 2^32 - 1 reads -1;
// everything else as it is.
template <typename T>
[[nodiscard]] decltype(auto) loggedSetting(const T& value) noexcept {
    // The size test keeps out enumerations of other widths, since the 32-bit cast below would cut
    // an 8-byte one. The type test keeps out other 4-byte values such as a `float`, which would
    // lose its fraction. With `if constexpr` the two branches may also return different types.
    if constexpr (sizeof(T) == 4 && (std::is_enum_v<T> || std::is_same_v<T, std::uint32_t>)) {
        // Going through the unsigned type keeps the bits: 5 stays 5, and 4294967294 becomes -2.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    } else {
        // `decltype(auto)` makes this a const reference, so a large setting is not copied by this
        // function. It is valid only as long as the argument, which outlives the `debug` call in
        // the setters.
        return (value);
    }
}

} // namespace

// Inside the setter `name` is the parameter and hides the query of that name. The trailing `...`
// takes further columns of the lists, unused here. `loggedSetting` affects the log only; the
// controller is passed `name` itself.
#define TARVO_DEFINE(type, param, name, setter, ...)                         \
    std::future<type> Canvas::name() const {                                 \
        impl->logger.debug(#name);                                           \
        return CanvasImpl::call(impl, &Controller::name);                    \
    }                                                                        \
    void Canvas::setter(param name) const {                                  \
        impl->logger.debug(#setter, " " #name "=", loggedSetting(name));     \
        command(&Controller::setter, name);                                  \
    }
TARVO_CANVAS_DRAWN_SETTINGS(TARVO_DEFINE)
TARVO_CANVAS_SNAPPING_SWITCHES(TARVO_DEFINE)
TARVO_CANVAS_SPECIAL_SETTINGS(TARVO_DEFINE)
#undef TARVO_DEFINE

// ---- Connection requests -------------------------------------------------------------------

template <typename Member, typename Slot>
boost::signals2::connection Canvas::connect(const char* name, Member member, const Slot& slot) const {
    // The connection exists before this returns, so a signal raised by a command the caller posts
    // afterwards finds the slot connected.
    boost::signals2::connection connection;
    if (impl->queue.isCurrent()) {
        // Nothing else runs on the queue now: waiting would wait for itself.
        connection = (impl->controller.*member)(slot);
    } else {
        // The wait lasts until the tasks queued earlier have run, so the caller must not hold a
        // lock that one of them needs.
        std::future<boost::signals2::connection> made = CanvasImpl::call(impl, member, slot);
        // An exception from the member comes out here, and then no log line is written.
        connection = Foundation::Concurrency::await(made);
    }
    // Logged after the work, unlike the commands, since the line reports the outcome.
    impl->logger.debug(name, " connection.connected()=", connection.connected());
    // Dropping a `boost::signals2::connection` does not disconnect the slot. The caller must
    // disconnect it, or hold it in a `scoped_connection`, before anything the slot refers to goes
    // away.
    return connection;
}

// `connect` is a template whose body is in this file, so the methods that instantiate it are
// defined here too.
#define TARVO_DEFINE(name, callback)                                                  \
    boost::signals2::connection Canvas::name(const callback& slot) const {            \
        return connect(#name, &Controller::name, slot);                               \
    }
TARVO_CANVAS_CONNECTIONS(TARVO_DEFINE)
#undef TARVO_DEFINE

} // namespace TarvoCore::Action
