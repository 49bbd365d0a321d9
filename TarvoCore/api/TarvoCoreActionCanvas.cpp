/*
 * Turns client calls on a canvas into calls on the core canvas: arguments are converted to core
 * types on the way in, and answers are converted back before a completion or a delegate callback
 * sees them. Each instance method goes through impl(), which the client object shares with the
 * core side. Methods with a completion test it before they ask the core for anything, then move it
 * into the converting callback. Delegate notifications take another path: setDelegate connects one
 * bridge per callback and keeps the handles in connections_, so that the next setDelegate can undo
 * them. The factory methods are built from init() and the public setters, and the order of those
 * setters matters.
 */
#include "TarvoCore/api/TarvoCoreActionCanvas.hpp"

#include "TarvoCore/api/TarvoCoreConversions.hpp"
#include "TarvoCore/api/TarvoCoreWrap.hpp"

#include <utility>

namespace Action = TarvoCore::Action;
namespace Colorimetry = TarvoCore::Foundation::Colorimetry;
namespace Events = TarvoCore::Graphics::Canvas::Events;
namespace Message = TarvoCore::Graphics::Message;
using Key = TarvoCore::Foundation::Hash::Key;
using TarvoCore::Foundation::GPU::Common::DeviceBackend;

namespace {

[[nodiscard]] TarvoCore::Graphics::View::Vector2 toVector(const TarvoCoreSize& size) noexcept
{
    return {size.width, size.height};
}

// The bridge of a callback over a list of keys: the keys as client keys.
template <typename Member>
[[nodiscard]] auto keysBridge(const TarvoCoreActionCanvas::Delegate& delegate, Member member)
{
    // The lambda holds a shared pointer to the delegate and looks the callback up at each
    // notification. A callback that is replaced on the delegate after connecting is therefore used
    // from the next notification on, and one that has been emptied is skipped instead of throwing
    // std::bad_function_call.
    return [delegate, member](const std::vector<Key>& keys) {
        const auto& callback = (*delegate).*member;
        if (callback) {
            callback(TarvoCoreToObjcKeyArray(keys));
        }
    };
}

} // namespace

// Gives one client object per measured area, in the same order; an empty list gives an empty
// array. An area with corners (10, 20) and (110, 70) becomes a box with origin (10, 20) and size
// 100 x 50.
TarvoCoreArray<TarvoCoreActionExportArea> TarvoCoreToExportAreas(const std::vector<Message::MeasuredExportArea>& areas)
{
    TarvoCoreArray<TarvoCoreActionExportArea> result;
    result.reserve(areas.size());
    for (const Message::MeasuredExportArea& area : areas) {
        auto object = TarvoCoreActionExportArea::init();
        object->setLayerKey(TarvoCoreDataKey::initWithImpl(area.layerKey));
        // The differences wrap in 32 bits, as the corners are stored.
        const auto width = static_cast<std::int32_t>(static_cast<std::uint32_t>(area.max[0]) -
                                                     static_cast<std::uint32_t>(area.min[0]));
        // The subtraction is done in unsigned integers because signed overflow is undefined in
        // C++. For example, corners at -2147483648 and 1 wrap to a height of -2147483647.
        const auto height = static_cast<std::int32_t>(static_cast<std::uint32_t>(area.max[1]) -
                                                      static_cast<std::uint32_t>(area.min[1]));
        object->setBox({{static_cast<double>(area.min[0]), static_cast<double>(area.min[1])},
                        {static_cast<double>(width), static_cast<double>(height)}});
        result.push_back(std::move(object));
    }
    return result;
}

// Reads x and y only and does not reorder the corners: minimum (16, 16) and maximum (48, 48) give
// (16, 16, 32, 32), while a maximum below the minimum would give a negative size.
TarvoCoreRect TarvoCoreToCGRect(const TarvoCore::Graphics::Interaction::Base::TransformBoundingBoxResponse& box) noexcept
{
    return {{box.minimum[0], box.minimum[1]}, {box.maximum[0] - box.minimum[0], box.maximum[1] - box.minimum[1]}};
}

// ---- Creation and copying ---------------------------------------------------------

std::shared_ptr<TarvoCoreActionCanvas> TarvoCoreActionCanvas::init()
{
    return initWithImpl(std::make_shared<Action::Canvas>());
}

std::shared_ptr<TarvoCoreActionCanvas> TarvoCoreActionCanvas::initWithViewSize(const TarvoCoreSize& viewSize,
                                                                               double hudScale,
                                                                               const Delegate& delegate)
{
    // The delegate comes last here, so it is not told of anything the canvas sends before its
    // bridges are connected.
    auto canvas = init();
    canvas->setViewSize(viewSize);
    canvas->setHudScale(hudScale);
    canvas->setDelegate(delegate);
    return canvas;
}

std::shared_ptr<TarvoCoreActionCanvas>
TarvoCoreActionCanvas::initWithDocument(const std::shared_ptr<TarvoCoreDataDocument>& document,
                                        const TarvoCoreURL& documentURL, const TarvoCoreSize& viewSize,
                                        double hudScale, const Delegate& delegate)
{
    (void)TarvoCoreRequired(document, "document");
    // The document has been tested by now, so a null one throws before a canvas is created or a
    // delegate connected, although setDocument tests it again.
    auto canvas = init();
    // Connecting the delegate ahead of the document lets it receive the notifications that the
    // document itself causes, such as bad layers or changed includes. The URL is likewise queued
    // before the document, so the canvas handles it first.
    canvas->setDelegate(delegate);
    canvas->setDocumentURL(documentURL);
    canvas->setDocument(document);
    canvas->setViewSize(viewSize);
    canvas->setHudScale(hudScale);
    return canvas;
}

std::shared_ptr<TarvoCoreActionCanvas> TarvoCoreActionCanvas::canvasWithViewSize(const TarvoCoreSize& viewSize,
                                                                                 double hudScale,
                                                                                 const Delegate& delegate)
{
    return initWithViewSize(viewSize, hudScale, delegate);
}

std::shared_ptr<TarvoCoreActionCanvas>
TarvoCoreActionCanvas::canvasWithDocument(const std::shared_ptr<TarvoCoreDataDocument>& document,
                                          const TarvoCoreURL& documentURL, const TarvoCoreSize& viewSize,
                                          double hudScale, const Delegate& delegate)
{
    return initWithDocument(document, documentURL, viewSize, hudScale, delegate);
}

// Copies the facade that impl() points to, not the client object, so cachedDelegate_ and
// connections_ start out empty in the result. Setting a delegate on the copy leaves the bridges of
// this object connected.
std::shared_ptr<TarvoCoreActionCanvas> TarvoCoreActionCanvas::copy() const
{
    return initWithImpl(std::make_shared<ImplType>(*impl()));
}

// ---- Colour spaces ------------------------------------------------------------------

TarvoCoreColorSpace TarvoCoreActionCanvas::canvasColorSpace()
{
    return TarvoCoreToCGColorSpace(Colorimetry::Profile::ExtendedACEScg_D65());
}

// The facade is fetched before the completion is tested, so an object without one reports that
// error even when the completion is missing too. The other methods with a completion keep the same
// order. The lambda converts the core answer to the type that the completion takes.
void TarvoCoreActionCanvas::colorSpaceWithCompletion(ColorSpaceCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    TarvoCoreAwaitWithCompletion(
        canvas->colorProfile(), [](const Colorimetry::Profile& profile) { return TarvoCoreToCGColorSpace(profile); },
        std::move(completion));
}

// ---- Delegate ---------------------------------------------------------------------------

TarvoCoreActionCanvas::Delegate TarvoCoreActionCanvas::delegate() const
{
    // The member is a weak pointer, so the result has to be tested for null; while the caller
    // holds it, the delegate stays alive.
    return cachedDelegate_.lock();
}

void TarvoCoreActionCanvas::setDelegate(const Delegate& delegate)
{
    // Stored before any connecting, so delegate() already returns the new delegate if a connect
    // request throws partway. This reference is weak, but the bridges below capture the shared
    // pointer itself.
    cachedDelegate_ = delegate;
    // The old bridges go first, or setting a delegate twice would deliver each notification twice.
    // Disconnecting a handle that was never set does nothing, so the first call and skipped slots
    // need no special case.
    for (auto& connection : connections_) {
        connection.get().disconnect();
    }
    if (!delegate) {
        return;
    }
    using D = TarvoCoreActionCanvasDelegate;
    const D& d = *delegate;
    // Bridge n stores its handle in connections_[n - 1]; optional bridges
    // of callbacks the delegate does not offer are skipped.
    if (d.badMaterialLayersWithKeys) {
        // An optional callback is tested here, at connecting time. One that is filled in later
        // stays silent until setDelegate is called again.
        connections_[0].set(impl()->connectBadMaterialLayersFound(keysBridge(delegate, &D::badMaterialLayersWithKeys)));
    }
    if (d.badPageLayersWithKeys) {
        connections_[1].set(impl()->connectBadPageLayersFound(keysBridge(delegate, &D::badPageLayersWithKeys)));
    }
    if (d.syncProblemFound) {
        // This bridge calls the callback without testing it again, so the callback must stay set
        // while the bridge is connected. The same holds for the expression override and export
        // area bridges.
        connections_[2].set(impl()->connectSyncProblemFound(
            [delegate](const std::string& text) { delegate->syncProblemFound(TarvoCoreToNSString(text)); }));
    }
    // Connected without a test because the callback is required; the bridge checks it at each
    // notification, so one that is filled in later still works.
    connections_[3].set(impl()->connectIncludesChanged(keysBridge(delegate, &D::includesChangedForLayerKeys)));
    if (d.expressionOverridesChanged) {
        connections_[4].set(impl()->connectExpressionOverridesChanged(
            [delegate](const Message::MessageController::ExpressionOverrides& overrides) {
                delegate->expressionOverridesChanged(TarvoCoreToExpressionOverrides(overrides, {}));
            }));
    }
    // Has its own lambda instead of keysBridge because the callback also takes the reason, which
    // is passed on as its plain integer value.
    connections_[5].set(impl()->connectSelectionChanged(
        [delegate](const std::vector<Key>& keys, Message::SelectionChangeReason reason) {
            if (delegate->selectionDidChangeWithKeys) {
                delegate->selectionDidChangeWithKeys(TarvoCoreToObjcKeyArray(keys), static_cast<NSUInteger>(reason));
            }
        }));
    if (d.exportAreasDidChange) {
        connections_[6].set(impl()->connectExportAreasChanged(
            [delegate](const std::vector<Message::MeasuredExportArea>& areas) {
                delegate->exportAreasDidChange(TarvoCoreToExportAreas(areas));
            }));
    }
    if (d.gradientSelectionDidChangeWithKeys) {
        connections_[7].set(
            impl()->connectGradientSelectionChanged(keysBridge(delegate, &D::gradientSelectionDidChangeWithKeys)));
    }
    connections_[8].set(impl()->connectCanvasUpdated([delegate](DeviceBackend backend, std::uint64_t texture) {
        if (!delegate->updatedCanvas) {
            return;
        }
        // The callback runs in every case and also serves as a plain sign that the canvas was
        // updated. Only a nonzero handle from the software backend is passed on: handle 7 arrives
        // as 7 there, while handle 0, or 7 from another backend, arrives as nil.
        delegate->updatedCanvas(backend == DeviceBackend::Software && texture != 0 ? TarvoCoreTexture(texture)
                                                                                 : TarvoCoreTexture());
    }));
}

// ---- Logging --------------------------------------------------------------------------------

bool TarvoCoreActionCanvas::logEvents() const
{
    return impl()->logEvents();
}

void TarvoCoreActionCanvas::setLogEvents(bool logEvents)
{
    impl()->setLogEvents(logEvents);
}

// ---- Document ---------------------------------------------------------------------------------

void TarvoCoreActionCanvas::setDocument(const std::shared_ptr<TarvoCoreDataDocument>& document)
{
    const auto canvas = impl();
    // A missing facade is reported ahead of a null document, and both throw before the canvas is
    // touched.
    const auto element = TarvoCoreRequired(document, "document")->impl();
    canvas->setDocument(*element);
}

void TarvoCoreActionCanvas::setDocumentURL(const TarvoCoreURL& url)
{
    impl()->setDocumentURI(TarvoCoreToURI(url));
}

void TarvoCoreActionCanvas::showPagesAt(const std::vector<IndexPath>& indexPaths)
{
    const auto canvas = impl();
    canvas->showPages(TarvoCoreToIndexPathList(indexPaths));
}

// ---- Includes ----------------------------------------------------------------------------------

void TarvoCoreActionCanvas::includeInfoForLayerKey(const std::shared_ptr<TarvoCoreDataKey>& key,
                                                   IncludeInfoCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    // Here the completion is moved into the callback, so the test for a missing one has to come
    // earlier. A null key is replaced by a default key instead of being refused.
    canvas->includeInfo(key ? key->impl() : Key{}, [completion = std::move(completion)](const Events::IncludeInfo& info) {
        completion(TarvoCoreToIncludeInfo(info));
    });
}

void TarvoCoreActionCanvas::checkIncludeURL(const TarvoCoreURL& url, const std::shared_ptr<TarvoCoreDataKey>& key,
                                            IncludeInfoCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    canvas->checkInclude(TarvoCoreToURI(url), key ? key->impl() : Key{},
                         [completion = std::move(completion)](const Events::IncludeInfo& info) {
                             completion(TarvoCoreToIncludeInfo(info));
                         });
}

void TarvoCoreActionCanvas::includeIssuesWithCompletion(IncludeIssuesCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    // The issues are converted inside the callback because the core list is only lent to it by
    // reference. With no issues the completion still runs and receives an empty array.
    canvas->includeIssues([completion = std::move(completion)](const std::vector<Events::IncludeIssue>& issues) {
        TarvoCoreArray<TarvoCoreActionIncludeIssue> converted;
        converted.reserve(issues.size());
        for (const Events::IncludeIssue& issue : issues) {
            converted.push_back(TarvoCoreToIncludeIssue(issue));
        }
        completion(std::move(converted));
    });
}

void TarvoCoreActionCanvas::reloadIncludedResources()
{
    impl()->reloadIncludedResources();
}

// ---- Interaction mode, selection and transforms ---------------------------------------------

void TarvoCoreActionCanvas::setInteractionMode(NSUInteger interactionMode)
{
    const auto canvas = impl();
    // The inner cast drops the upper bits before the value becomes a mode, so 4294967302 (2^32 +
    // 6) acts as mode 6. No range test is made here.
    canvas->setInteractionMode(
        static_cast<TarvoCore::Graphics::Interaction::InteractionMode>(static_cast<std::uint32_t>(interactionMode)));
}

void TarvoCoreActionCanvas::selectKeys(const TarvoCoreArray<TarvoCoreDataKey>& keys)
{
    const auto canvas = impl();
    canvas->select(TarvoCoreToKeyList(keys));
}

void TarvoCoreActionCanvas::transformBoundingBoxForSelectionWithCompletion(RectCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    canvas->transformBoundingBoxForSelection(
        [completion = std::move(completion)](const Events::TransformBoundingBoxResponse& box) {
            completion(TarvoCoreToCGRect(box));
        });
}

// ---- View geometry --------------------------------------------------------------------------------

void TarvoCoreActionCanvas::setViewSize(const TarvoCoreSize& viewSize)
{
    impl()->setViewSize(toVector(viewSize));
}

void TarvoCoreActionCanvas::viewSizeWithCompletion(SizeCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    TarvoCoreAwaitWithCompletion(
        canvas->viewSize(), [](const TarvoCore::Graphics::View::Vector2& size) { return TarvoCoreToCGSize(size); },
        std::move(completion));
}

void TarvoCoreActionCanvas::setHudScale(double hudScale)
{
    impl()->setHudScale(hudScale);
}

void TarvoCoreActionCanvas::hudScaleWithCompletion(DoubleCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    // The scale is already a double, so the converter that the helper expects returns it
    // unchanged.
    TarvoCoreAwaitWithCompletion(canvas->hudScale(), [](double scale) { return scale; }, std::move(completion));
}
