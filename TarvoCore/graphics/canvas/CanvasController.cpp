/*
 * Turns client calls into queued events and works the queue off one frame at a time. drawFrame
 * folds and merges the queue, splits it into updates, queries and at most one draw request,
 * applies the updates, answers the queries and then runs the document and canvas passes. The debug
 * and render switches skip the queue: they change the shared controllers at once and queue only a
 * redraw. Completions carried by events are wrapped before the first event runs, so that a failing
 * event can still be answered with defaults.
 */
#include "TarvoCore/graphics/canvas/CanvasController.hpp"

#include "TarvoCore/foundation/Debug.hpp"
#include "TarvoCore/foundation/Logging.hpp"
#include "TarvoCore/graphics/canvas/events/EventCategorising.hpp"
#include "TarvoCore/graphics/canvas/events/EventMerging.hpp"
#include "TarvoCore/graphics/canvas/events/BuildEventVisitor.hpp"
#include "TarvoCore/graphics/canvas/events/UpdateEventVisitor.hpp"
#include "TarvoCore/graphics/document/controller/InstancePool.hpp"
#include "TarvoCore/graphics/interaction/GradientHandleRefresh.hpp"
#include "TarvoCore/gpu/common/CaptureDescriptor.hpp"

#include <atomic>
#include <exception>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace TarvoCore::Graphics::Canvas {

namespace {

namespace Debug = Foundation::Debug;

// Makes a callback answer at most once and returns the closure that answers
// it with default values (empty lists, default responses) unless it already
// answered; an empty callback gives an empty closure.
template <typename Callback>
struct AnswerGuard;

// Matches std::function callbacks that return void. The primary template stays undefined, so an
// event whose completion has another type fails to compile in guardAnswer.
template <typename... Arguments>
struct AnswerGuard<std::function<void(Arguments...)>> {
    using Callback = std::function<void(Arguments...)>;

    // Replaces the callback in place with a wrapper and returns a second closure that answers with
    // defaults. Both share one flag and one copy of the original callback, so whichever runs first
    // wins. It has to run before the event reaches a visitor, or the visitor would take the
    // unwrapped callback.
    static std::function<void()> install(Callback& completion) {
        if (!completion) {
            return {};
        }
        // Copying a std::function copies its captures, so the flag is held by shared pointer. A
        // bool captured by value would let two copies of the wrapper answer twice.
        auto answered = std::make_shared<std::atomic<bool>>(false);
        auto inner = std::make_shared<Callback>(std::move(completion));
        completion = [inner, answered](Arguments... arguments) {
            // exchange returns the old value: the first caller reads false and goes on, a later
            // one reads true and does nothing. The flag is set before the call, so a callback that
            // throws still counts as answered.
            if (!answered->exchange(true)) {
                (*inner)(std::forward<Arguments>(arguments)...);
            }
        };
        // An empty answer needs a default value for each argument. Where one of the types has
        // none, the callback is still limited to one answer, but the returned closure is empty.
        if constexpr ((std::is_default_constructible_v<std::remove_cvref_t<Arguments>> && ...)) {
            return [inner, answered] {
                if (!answered->exchange(true)) {
                    // References and const are stripped so that the tuple owns its values: a
                    // callback taking a const reference to a vector gets a fresh empty one that
                    // lives until the call returns.
                    std::tuple<std::remove_cvref_t<Arguments>...> values{};
                    std::apply([&](auto&... value) { (*inner)(std::move(value)...); }, values);
                }
            };
        } else {
            return {};
        }
    }
};

// Works on the alternative the variant holds at the time of the call and changes its completion in
// place, so it needs the stored event itself, not a copy.
template <typename Variant>
std::function<void()> guardAnswer(Variant& event) {
    return std::visit(
        [](auto& alternative) -> std::function<void()> {
            // Settled at compile time for each alternative, so events without a completion member
            // compile too and simply yield an empty closure.
            if constexpr (requires { alternative.completion; }) {
                return AnswerGuard<std::remove_cvref_t<decltype(alternative.completion)>>::install(
                    alternative.completion);
            } else {
                return {};
            }
        },
        event);
}

// Answers with defaults; a callback that throws is logged.
void answerEmpty(const std::function<void()>& answer) noexcept {
    // The closure is empty for events without a completion, for completions that were empty and
    // for argument types without a default.
    if (!answer) {
        return;
    }
    // This also runs inside the destructor of OwedAnswers, possibly while another exception
    // unwinds. An exception leaving a noexcept function ends the program, so both handlers are
    // needed.
    try {
        answer();
    } catch (const std::exception& error) {
        Debug::Error(TARVO_DEBUG_WARNING, "A canvas callback threw while it was answered empty: ", error.what(),
                     '\n');
    } catch (...) {
        Debug::Error(TARVO_DEBUG_WARNING, "A canvas callback threw while it was answered empty.\n");
    }
}

// The answers a frame still owes, answered empty when the frame ends early.
struct OwedAnswers {
    // The closure at index i belongs to event i of its list; empty closures are stored as well to
    // keep the two in step.
    std::vector<std::function<void()>> answers;
    // Answers below this index are no longer owed. With five answers and settled at 3, the
    // destructor goes through indices 3 and 4.
    std::size_t settled = 0;

    // Moves forward only: a smaller count than before leaves the mark where it is.
    void settleUpTo(std::size_t count) noexcept { settled = std::max(settled, count); }
    ~OwedAnswers() {
        for (std::size_t i = settled; i < answers.size(); ++i) {
            answerEmpty(answers[i]);
        }
    }
};

} // namespace

// The controllers are created unlinked and joined afterwards, because some of them refer to each
// other: the view is given the interaction controller and the interaction controller is given the
// view.
template <typename Backend>
CanvasController<Backend>::CanvasController(const typename Backend::Device& device, std::shared_ptr<Context> context)
    : context(std::move(context)),
      messages(std::make_shared<Message::MessageController>()),
      settings(std::make_shared<Settings::SettingsController>()),
      solver(std::make_shared<Solver::SolverController>()),
      document(std::make_shared<DocumentController>()),
      view(std::make_shared<ViewController>()),
      interaction(std::make_shared<InteractionController>()),
      snapping(std::make_shared<SnappingController>()),
      queue(device.makeCommandQueue({"TarvoCore::Graphics::CanvasController", 16})) {
    // The queue starts with a full draw request, so the first flush runs a frame even when the
    // client has asked for nothing yet.
    events.reserve(1);
    events.emplace_back(Events::DrawEvent{true, true, true, true});
    connectDependencies();
}

// Hands the controllers to each other in a fixed order. The solver and the document are set up
// before the view, snapping and interaction receive them, so the later steps work with links that
// are already filled in.
template <typename Backend>
void CanvasController<Backend>::connectDependencies() {
    // Solvers: the bus, and the profile the canvas renders into.
    solver->setMessageController(messages);
    // The context may be null; the solver then keeps the output profile it was built with.
    if (context) {
        solver->colorSolver.setOutputProfile(context->pixelFormats.profile);
    }
    // The document controller and its node trees.
    document->context = context;
    document->messageController = messages;
    document->solverController = solver;
    // The material and page trees hold links of their own to the context and the solver, beside
    // those of the document.
    for (auto* tree : {&document->materialTree, &document->pageTree}) {
        tree->context = context;
        tree->solverController = solver;
    }
    document->settingsController = settings;
    // Kept as the opposite of headless here and in setHeadless; whoever changes one has to change
    // the other.
    document->asyncIncludeImageLoads = !headless;
    // The view: every reshape sees the links given before it.
    view->context = context;
    view->reshape();
    view->unsubscribeMessageController();
    view->setMessageController(messages);
    view->documentController = document;
    view->reshape();
    view->interactionController = interaction;
    view->reshape();
    view->solverController = solver;
    view->reshape();
    view->snappingController = snapping;
    // Snapping: the metrics need the settings, the canvas the document.
    snapping->unsubscribeMessageController();
    snapping->setMessageController(messages);
    snapping->setSettingsController(settings);
    snapping->setDocumentController(document);
    // Interaction: each link is passed on to the current mode.
    interaction->setContext(context);
    interaction->unsubscribeMessageController();
    interaction->setMessageController(messages);
    interaction->setSettingsController(settings);
    interaction->setDocumentController(document);
    interaction->setViewController(view);
    interaction->setSolverController(solver);
    interaction->setSnappingController(snapping);
}

// A headless frame still applies updates and answers queries, but drawFrame drops its draw request
// instead of keeping it. Switching back requests no draw either, so the caller has to ask for one
// to see the canvas again.
template <typename Backend>
void CanvasController<Backend>::setHeadless(bool value) {
    headless = value;
    document->asyncIncludeImageLoads = !value;
}

// The canvas pass composes the document's page tiles, so dropping them calls for a full draw that
// makes them again, not just for a HUD draw.
template <typename Backend>
void CanvasController<Backend>::memoryPressure() {
    document->dropTiles();
    requestDraw(Draw::all);
}

// Without a context, this method and colorPixelFormat return a default-built value instead of
// failing.
template <typename Backend>
Foundation::Colorimetry::Profile CanvasController<Backend>::colorProfile() const {
    return context ? context->pixelFormats.profile : Foundation::Colorimetry::Profile{};
}

template <typename Backend>
Foundation::GPU::Common::PixelFormat CanvasController<Backend>::colorPixelFormat() const {
    return context ? context->pixelFormats.format(Renderer::PixelFormatSlot::ColorLayer)
                   : Foundation::GPU::Common::PixelFormat{};
}

template <typename Backend>
std::string CanvasController<Backend>::information() const {
    return Backend::information();
}

// Puts the clock's own measurements together with the latest values held for the assets, document
// and canvas work.
template <typename Backend>
FrameStatistics CanvasController<Backend>::frameStatistics() const noexcept {
    return clock.statistics(*assetsTime, *documentTime, *canvasTime);
}

template <typename Backend>
void CanvasController<Backend>::setDebugGPU(bool value) {
    debugGPU = value;
    // Read when answerQuery makes a command buffer, so the switch acts on buffers made after it;
    // those already made keep their options.
    commandBufferErrorOptions = value ? 1 : 0;
    requestDraw(Draw::all);
}

template <typename Backend>
void CanvasController<Backend>::setForceRedraw(bool value) {
    document->forceRedraw = value;
    requestDraw(Draw::all);
}

// Clears the stored surfaces first, so that none made under the old render options is left when
// the shown pages are reshaped. The option has to hold its new value before this is called.
template <typename Backend>
void CanvasController<Backend>::replan() {
    document->surfaceStore.entries.clear();
    document->pageTree.reshapeDrawableSubtrees(document->shownPagePaths);
}

template <typename Backend>
void CanvasController<Backend>::setFlattenLayers(bool value) {
    // exchange stores the new value and returns the old one, so setting the same value again skips
    // the replan and only asks for a draw. The two setters that follow use the same pattern.
    if (std::exchange(document->renderOptions.flattenLayers, value) != value) {
        replan();
    }
    requestDraw(Draw::all);
}

template <typename Backend>
void CanvasController<Backend>::setForceCanvasCapture(bool value) {
    if (std::exchange(document->renderOptions.forceCanvasCapture, value) != value) {
        replan();
    }
    requestDraw(Draw::all);
}

template <typename Backend>
void CanvasController<Backend>::setForceDistanceTransform(bool value) {
    if (std::exchange(document->renderOptions.forceDistanceTransform, value) != value) {
        replan();
    }
    requestDraw(Draw::all);
}

// Caching is the opposite of the pool's drawInPlace. With no instance pool the answer is true.
template <typename Backend>
bool CanvasController<Backend>::cacheInstances() const noexcept {
    return !(document->instancePool && document->instancePool->drawInPlace);
}

template <typename Backend>
void CanvasController<Backend>::setCacheInstances(bool value) {
    // The stored flag is the inverse of the argument: turning caching off passes false and
    // exchanges drawInPlace from false to true. Without a pool nothing is stored and only the draw
    // is requested.
    if (document->instancePool && std::exchange(document->instancePool->drawInPlace, !value) != !value) {
        // Surfaces, tiles and included resources may all hold content made under the other
        // setting, so the three are renewed together, and only on a real change.
        document->surfaceStore.entries.clear();
        document->dropTiles();
        document->reloadIncludedResources();
    }
    requestDraw(Draw::all);
}

// ---- Creation defaults and angle steps --------------------------------------------

template <typename Backend>
std::vector<Data::Color> CanvasController<Backend>::defaultMaterialColors() const {
    // lock gives null once its target is gone, and the result is used untested. The accessors of
    // this section therefore rely on the `settings` member, which keeps alive the controller that
    // connectDependencies handed to the interaction controller.
    return interaction->settingsController.lock()->create.defaultMaterialColors;
}
template <typename Backend>
void CanvasController<Backend>::setDefaultMaterialColors(const std::vector<Data::Color>& colors) {
    // Takes effect at once and asks for no draw, unlike document edits, which wait in the queue
    // for a frame. The other setters of this section do the same.
    interaction->settingsController.lock()->create.defaultMaterialColors = colors;
}
template <typename Backend>
void CanvasController<Backend>::setDefaultColorFormat(const std::string& format) {
    interaction->settingsController.lock()->create.defaultColorFormat = format;
}
template <typename Backend>
std::vector<Data::CDATA> CanvasController<Backend>::defaultAttributedStrings() const {
    return interaction->settingsController.lock()->create.defaultAttributedStrings;
}
template <typename Backend>
void CanvasController<Backend>::setDefaultAttributedStrings(const std::vector<Data::CDATA>& strings) {
    interaction->settingsController.lock()->create.defaultAttributedStrings = strings;
}
template <typename Backend>
void CanvasController<Backend>::setCreateNames(const Settings::SettingsController::Create::NameMap& names) {
    // Merges by kind: a given name replaces the old one, kinds that are not mentioned keep theirs,
    // and an empty map changes nothing.
    for (const auto& [kind, name] : names) {
        interaction->settingsController.lock()->create.createNames.insert_or_assign(kind, name);
    }
}
template <typename Backend>
void CanvasController<Backend>::setCreateShapeDefaults(const Settings::CreateShapeDefaults& defaults) {
    interaction->settingsController.lock()->create.createShapeDefaults = defaults;
}
template <typename Backend>
double CanvasController<Backend>::transformShearAngleStep() const {
    return interaction->settingsController.lock()->transformShearAngleStep;
}
template <typename Backend>
void CanvasController<Backend>::setTransformShearAngleStep(double step) {
    interaction->settingsController.lock()->transformShearAngleStep = step;
}
template <typename Backend>
double CanvasController<Backend>::transformRotateAngleStep() const {
    return interaction->settingsController.lock()->transformRotateAngleStep;
}
template <typename Backend>
void CanvasController<Backend>::setTransformRotateAngleStep(double step) {
    interaction->settingsController.lock()->transformRotateAngleStep = step;
}

// ---- Captures -----------------------------------------------------------------

namespace {

// Ties the scope to the queue that the command buffers come from. Nothing is captured until
// startCapture begins the scope.
template <typename Backend>
typename Backend::CaptureScope makeScope(const typename Backend::CommandQueue& queue, const char* label) {
    typename Backend::CaptureScope scope = Backend::CaptureManager::shared().makeCaptureScope(queue);
    scope.setLabel(label);
    return scope;
}

} // namespace

// Arms a capture rather than starting one. The scope waits in assetsCapture until drawFrame meets
// a frame with layer queries, and endCapture clears it once that capture has run. A second call
// before then replaces the waiting scope.
template <typename Backend>
void CanvasController<Backend>::captureDrawAssetsWorkload() {
    assetsCapture = makeScope<Backend>(queue, "Draw Assets Capture Scope");
}
template <typename Backend>
void CanvasController<Backend>::captureDrawDocumentWorkload() {
    documentCapture = makeScope<Backend>(queue, "Draw Document Capture Scope");
}
template <typename Backend>
void CanvasController<Backend>::captureDrawCanvasWorkload() {
    canvasCapture = makeScope<Backend>(queue, "Draw Canvas Capture Scope");
}

template <typename Backend>
void CanvasController<Backend>::startCapture(CaptureScope& scope) {
    // An empty scope means that no capture was armed, which is the usual case, so callers need no
    // test of their own.
    if (!scope) {
        return;
    }
    Foundation::GPU::Common::CaptureDescriptor<Backend> descriptor{scope, 0, std::nullopt};
    // A refusal is logged by the manager ("Failed to start capturing a GPU
    // workload: "); the pass is drawn without capture.
    (void)Backend::CaptureManager::shared().startCapture(descriptor);
    // Begun after startCapture, so that the capture is already set up when the scope opens.
    scope.beginScope();
}

template <typename Backend>
void CanvasController<Backend>::endCapture(CaptureScope& scope) {
    if (!scope) {
        return;
    }
    const auto manager = Backend::CaptureManager::shared();
    // Asks the manager because a start may have been refused. After a running capture the scope is
    // ended before the capture stops, then cleared so that one request captures once. If nothing
    // is capturing, the scope stays armed and the next pass tries again.
    if (manager.isCapturing()) {
        scope.endScope();
        (void)manager.stopCapture();
        scope = CaptureScope{};
    }
}

// ---- Client notifications -------------------------------------------------------

template <typename Backend>
boost::signals2::connection CanvasController<Backend>::connectBadMaterialLayersFound(const KeysCallback& callback) {
    // A boost::signals2::connection does not disconnect when it is destroyed, so the client has to
    // keep the returned value and call disconnect to end the subscription. This goes for the other
    // connect methods too.
    return messages->badMaterialLayersFound.connect(callback);
}
template <typename Backend>
boost::signals2::connection CanvasController<Backend>::connectBadPageLayersFound(const KeysCallback& callback) {
    return messages->badPageLayersFound.connect(callback);
}
template <typename Backend>
boost::signals2::connection
CanvasController<Backend>::connectSyncProblemFound(const std::function<void(const std::string&)>& callback) {
    return messages->syncProblemFound.connect(callback);
}
template <typename Backend>
boost::signals2::connection CanvasController<Backend>::connectIncludesChanged(const KeysCallback& callback) {
    return messages->includesChanged.connect(callback);
}
template <typename Backend>
boost::signals2::connection CanvasController<Backend>::connectExpressionOverridesChanged(
    const std::function<void(const Message::MessageController::ExpressionOverrides&)>& callback) {
    return messages->expressionOverridesChanged.connect(callback);
}
template <typename Backend>
boost::signals2::connection CanvasController<Backend>::connectSelectionChanged(
    const std::function<void(const std::vector<Key>&, Message::SelectionChangeReason)>& callback) {
    return messages->selectionChanged.connect(callback);
}
template <typename Backend>
boost::signals2::connection CanvasController<Backend>::connectExportAreasChanged(
    const std::function<void(const std::vector<Message::MeasuredExportArea>&)>& callback) {
    return messages->exportAreasChanged.connect(callback);
}
template <typename Backend>
boost::signals2::connection CanvasController<Backend>::connectGradientSelectionChanged(const KeysCallback& callback) {
    return messages->gradientSelectionChanged.connect(callback);
}
template <typename Backend>
boost::signals2::connection CanvasController<Backend>::connectCanvasUpdated(
    const std::function<void(Foundation::GPU::Common::DeviceBackend, std::uint64_t)>& callback) {
    boost::signals2::connection connection = messages->canvasUpdated.connect(callback);
    // Beyond subscribing, this queues a full draw, so that a new listener has a frame coming even
    // when nothing else changes.
    requestDraw(Draw::all);
    return connection;
}

// ---- Requests -----------------------------------------------------------------

template <typename Backend>
void CanvasController<Backend>::requestDraw(Draw draw) {
    // The levels nest: interactiveHud sets one of the four flags, hud two and all four. Nothing is
    // drawn here; several requests may pile up in the queue until drawFrame folds them.
    switch (draw) {
    case Draw::none:
        return;
    case Draw::interactiveHud:
        events.emplace_back(Events::DrawEvent{false, false, false, true});
        return;
    case Draw::hud:
        events.emplace_back(Events::DrawEvent{false, false, true, true});
        return;
    case Draw::all:
        events.emplace_back(Events::DrawEvent{true, true, true, true});
        return;
    }
}

// Common path of the client requests: the event goes into the queue first and its draw request
// after it. Nothing runs until a frame takes the queue, so errors in an event show up there and
// not at the caller.
template <typename Backend>
template <typename Event>
void CanvasController<Backend>::request(Event&& event, Draw draw) {
    // in_place_type names the alternative by the event's exact type, which leaves no room for a
    // conversion to another alternative of the variant. Forwarding lets a temporary event be moved
    // in.
    events.emplace_back(std::in_place_type<std::remove_cvref_t<Event>>, std::forward<Event>(event));
    requestDraw(draw);
}

// The requests of the document, its edits, the layer queries, the includes
// and the interaction mode: (name, event, draw request).
template <typename Backend>
void CanvasController<Backend>::requestDocument(const Events::Completion<Data::Document>& completion) {
    // Queries pass Draw::none: they answer through their completion and do not change the canvas.
    // A frame holding only queries draws nothing unless its update stage finds a reason to.
    request(Events::DocumentEvent{completion}, Draw::none);
}
template <typename Backend>
void CanvasController<Backend>::showPages(const IndexPathList& indexPaths) {
    request(Events::ShowPagesEvent{indexPaths}, Draw::all);
}
template <typename Backend>
void CanvasController<Backend>::setConstants(Events::ConstantArray&& constants) {
    request(Events::SetConstantsEvent{std::move(constants)}, Draw::all);
}
template <typename Backend>
void CanvasController<Backend>::setDocument(Data::Document&& newDocument) {
    // The edit takes hold when a frame applies it. Updates run before queries, so a query queued
    // earlier but taken by the same frame already sees the new document.
    request(Events::SetDocumentEvent{std::move(newDocument)}, Draw::all);
}
template <typename Backend>
void CanvasController<Backend>::setDocumentURI(Foundation::Locator::URI&& uri) {
    request(Events::SetDocumentURIEvent{std::move(uri)}, Draw::all);
}
template <typename Backend>
void CanvasController<Backend>::setDocumentSize(Events::Vector2&& size) {
    request(Events::SetDocumentSizeEvent{std::move(size)}, Draw::all);
}
template <typename Backend>
void CanvasController<Backend>::deleteDocument() {
    request(Events::DeleteDocumentEvent{}, Draw::all);
}
template <typename Backend>
void CanvasController<Backend>::insertImageAt(std::uint64_t index, Data::ImageVariant&& imageVariant) {
    // The insert events take the content first and its place after it, the reverse of the
    // parameter order here.
    request(Events::InsertImageEvent{std::move(imageVariant), index}, Draw::all);
}
template <typename Backend>
void CanvasController<Backend>::insertMaterialAt(const Foundation::Locator::IndexPath& indexPath,
                                                 Data::Material&& material) {
    request(Events::InsertMaterialEvent{std::move(material), indexPath}, Draw::all);
}
template <typename Backend>
void CanvasController<Backend>::insertPageAt(const Foundation::Locator::IndexPath& indexPath, Data::Page&& page) {
    request(Events::InsertPageEvent{std::move(page), indexPath}, Draw::all);
}
template <typename Backend>
void CanvasController<Backend>::insertMaterialLayerInto(Key key, std::uint64_t index, Data::MaterialLayer&& layer) {
    request(Events::InsertMaterialLayerIntoMaterialEvent{std::move(layer), key, index}, Draw::all);
}
template <typename Backend>
void CanvasController<Backend>::insertPageLayerInto(Key key, std::uint64_t index, Data::PageLayer&& layer) {
    request(Events::InsertPageLayerIntoParentEvent{std::move(layer), key, index}, Draw::all);
}
template <typename Backend>
void CanvasController<Backend>::modifyImage(Data::ImageVariant&& imageVariant) {
    request(Events::ModifyImageByKeyEvent{std::move(imageVariant)}, Draw::all);
}
template <typename Backend>
void CanvasController<Backend>::modifyMaterial(Data::Material&& material) {
    request(Events::ModifyMaterialByKeyEvent{std::move(material)}, Draw::all);
}
template <typename Backend>
void CanvasController<Backend>::modifyMaterialLayer(Data::MaterialLayer&& layer) {
    request(Events::ModifyMaterialLayerByKeyEvent{std::move(layer)}, Draw::all);
}
template <typename Backend>
void CanvasController<Backend>::modifyPage(Data::Page&& page) {
    request(Events::ModifyPageByKeyEvent{std::move(page)}, Draw::all);
}
template <typename Backend>
void CanvasController<Backend>::modifyPageLayer(Data::PageLayer&& layer) {
    request(Events::ModifyPageLayerByKeyEvent{std::move(layer)}, Draw::all);
}
template <typename Backend>
void CanvasController<Backend>::deleteImagesWithKeys(const std::vector<Key>& keys) {
    request(Events::DeleteImagesByKeyEvent{keys}, Draw::all);
}
template <typename Backend>
void CanvasController<Backend>::deleteMaterialsWithKeys(const std::vector<Key>& keys) {
    request(Events::DeleteMaterialsByKeyEvent{keys}, Draw::all);
}
template <typename Backend>
void CanvasController<Backend>::deleteMaterialLayersWithKeys(const std::vector<Key>& keys) {
    request(Events::DeleteMaterialLayersByKeyEvent{keys}, Draw::all);
}
template <typename Backend>
void CanvasController<Backend>::deletePagesWithKeys(const std::vector<Key>& keys) {
    request(Events::DeletePagesByKeyEvent{keys}, Draw::all);
}
template <typename Backend>
void CanvasController<Backend>::deletePageLayersWithKeys(const std::vector<Key>& keys) {
    request(Events::DeletePageLayersByKeyEvent{keys}, Draw::all);
}
template <typename Backend>
void CanvasController<Backend>::colorForMaterialLayersAt(const IndexPathList& indexPaths,
                                                         const Events::ColorForLayersOptions& options,
                                                         const Events::ColorsCompletion& completion) {
    // The completion is called from a later frame at the earliest, not from here. If the query
    // throws before answering, the completion gets default values, where its argument types have
    // them.
    request(Events::ColorForMaterialLayersEvent{indexPaths, options, completion}, Draw::none);
}
template <typename Backend>
void CanvasController<Backend>::gradientForMaterialLayersAt(const IndexPathList& indexPaths,
                                                            const Events::GradientForMaterialLayersOptions& options,
                                                            const Events::ImagesCompletion& completion) {
    request(Events::GradientForMaterialLayersEvent{indexPaths, options, completion}, Draw::none);
}
template <typename Backend>
void CanvasController<Backend>::imageForMaterialLayersAt(const IndexPathList& indexPaths,
                                                         const Events::ImageForMaterialLayersOptions& options,
                                                         const Events::ImagesCompletion& completion) {
    request(Events::ImageForMaterialLayersEvent{indexPaths, options, completion}, Draw::none);
}
template <typename Backend>
void CanvasController<Backend>::colorForPageLayersAt(const IndexPathList& indexPaths,
                                                     const Events::ColorForLayersOptions& options,
                                                     const Events::ColorsCompletion& completion) {
    request(Events::ColorForPageLayersEvent{indexPaths, options, completion}, Draw::none);
}
template <typename Backend>
void CanvasController<Backend>::imageForPageLayersAt(const IndexPathList& indexPaths,
                                                     const Events::ImageForPageLayersOptions& options,
                                                     const Events::ImagesCompletion& completion) {
    // Shares one event type with placedImageForPageLayersAt; withoutOrigins adapts the callback
    // for plain images to the one that event holds.
    request(Events::ImageForPageLayersEvent{indexPaths, options, Events::withoutOrigins(completion)}, Draw::none);
}
template <typename Backend>
void CanvasController<Backend>::placedImageForPageLayersAt(const IndexPathList& indexPaths,
                                                           const Events::ImageForPageLayersOptions& options,
                                                           const Events::PlacedImagesCompletion& completion) {
    request(Events::ImageForPageLayersEvent{indexPaths, options, completion}, Draw::none);
}
template <typename Backend>
void CanvasController<Backend>::colorForMaterialLayersWithKeys(const std::vector<Key>& keys,
                                                               const Events::ColorForLayersOptions& options,
                                                               const Events::KeyedColorsCompletion& completion) {
    request(Events::ColorForMaterialLayersByKeyEvent{keys, options, completion}, Draw::none);
}
template <typename Backend>
void CanvasController<Backend>::gradientForMaterialLayersWithKeys(
    const std::vector<Key>& keys, const Events::GradientForMaterialLayersOptions& options,
    const Events::KeyedImagesCompletion& completion) {
    request(Events::GradientForMaterialLayersByKeyEvent{keys, options, completion}, Draw::none);
}
template <typename Backend>
void CanvasController<Backend>::imageForMaterialLayersWithKeys(const std::vector<Key>& keys,
                                                               const Events::ImageForMaterialLayersOptions& options,
                                                               const Events::KeyedImagesCompletion& completion) {
    request(Events::ImageForMaterialLayersByKeyEvent{keys, options, completion}, Draw::none);
}
template <typename Backend>
void CanvasController<Backend>::imageForPageLayersWithKeys(const std::vector<Key>& keys,
                                                           const Events::ImageForPageLayersOptions& options,
                                                           const Events::KeyedImagesCompletion& completion) {
    request(Events::ImageForPageLayersByKeyEvent{keys, options, completion}, Draw::none);
}
template <typename Backend>
void CanvasController<Backend>::showSelectionHandles(bool showCornerHandles, bool showEdgeHandles,
                                                     bool showShearHandles, bool showRotateHandles, double opacity) {
    request(Events::ShowSelectionHandlesEvent{showCornerHandles, showEdgeHandles, showShearHandles, showRotateHandles,
                                              opacity},
            Draw::hud);
}
template <typename Backend>
void CanvasController<Backend>::select(const std::vector<Key>& keys) {
    // Selection requests ask for the HUD level, not for a full draw. A changed selection is made
    // known by publishSelection, after the frame has applied its updates.
    request(Events::SelectEvent{keys}, Draw::hud);
}
template <typename Backend>
void CanvasController<Backend>::deselect() {
    request(Events::DeselectEvent{}, Draw::hud);
}
template <typename Backend>
void CanvasController<Backend>::setSelectedMaterialLayerKeys(const std::vector<Key>& keys) {
    request(Events::SetSelectedMaterialLayerKeysEvent{keys}, Draw::hud);
}
template <typename Backend>
void CanvasController<Backend>::setSelectedGradientVertexKeys(const std::vector<Key>& keys) {
    request(Events::SetSelectedGradientVertexKeysEvent{keys}, Draw::hud);
}
template <typename Backend>
void CanvasController<Backend>::includeInfo(Key key, const Events::Completion<Events::IncludeInfo>& completion) {
    request(Events::IncludeInfoEvent{key, completion}, Draw::none);
}
template <typename Backend>
void CanvasController<Backend>::checkInclude(const Foundation::Locator::URI& uri, Key key,
                                             const Events::Completion<Events::IncludeInfo>& completion) {
    request(Events::CheckIncludeEvent{uri, key, completion}, Draw::none);
}
template <typename Backend>
void CanvasController<Backend>::includeIssues(const Events::Completion<std::vector<Events::IncludeIssue>>& completion) {
    request(Events::IncludeIssuesEvent{completion}, Draw::none);
}
template <typename Backend>
void CanvasController<Backend>::includedURIs(
    const Events::Completion<std::vector<Foundation::Locator::URI>>& completion) {
    request(Events::IncludedURIsEvent{completion}, Draw::none);
}
template <typename Backend>
void CanvasController<Backend>::expressionOverrides(const Events::Completion<Events::ExpressionOverrides>& completion) {
    request(Events::ExpressionOverridesEvent{completion}, Draw::none);
}
template <typename Backend>
void CanvasController<Backend>::reloadIncludedResource(const Foundation::Locator::URI& uri) {
    request(Events::ReloadIncludedResourceEvent{uri}, Draw::all);
}
template <typename Backend>
void CanvasController<Backend>::reloadIncludedResources() {
    request(Events::ReloadIncludedResourcesEvent{}, Draw::all);
}
template <typename Backend>
void CanvasController<Backend>::setInteractionMode(Interaction::InteractionMode mode) {
    request(Events::InteractionModeEvent{mode}, Draw::all);
}
template <typename Backend>
Interaction::InteractionMode CanvasController<Backend>::interactionMode() const {
    // Reads the mode in force now: one that setInteractionMode has queued shows up only after a
    // frame has applied it.
    return interaction->interactionMode();
}
template <typename Backend>
void CanvasController<Backend>::transformBoundingBoxForSelection(
    const Events::Completion<Events::TransformBoundingBoxResponse>& completion) {
    request(Events::TransformBoundingBoxForSelectionEvent{completion}, Draw::none);
}

// ---- Frames -------------------------------------------------------------------

template <typename Backend>
void CanvasController<Backend>::flush() {
    // An unpaced frame is not put off by the pacing test. An empty queue runs no frame, so the
    // hook and the clock stay untouched. If frames are held, the draw request goes back and the
    // queue is not empty afterwards.
    if (!events.empty()) {
        drawFrame(false);
    }
}

template <typename Backend>
void CanvasController<Backend>::applyUpdate(Events::UpdateEvent& update) {
    // The hook is given the event itself, just before it is applied. An exception from the hook
    // counts as a failure of this event: drawFrame logs it and skips the event.
    if (hooks.applyingUpdate) {
        hooks.applyingUpdate(update);
    }
    // A new visitor for each update, so that nothing it keeps itself carries over from one that
    // threw.
    Events::UpdateEventVisitor<Backend> visitor(document, interaction);
    Events::applyUpdate(visitor, update);
}

template <typename Backend>
void CanvasController<Backend>::takeStatistics() noexcept {
    clock.takeSnapshot(document->frameCounters);
}

// Runs on each way out of answerQuery, also when the visitor throws, so that the next query starts
// from restored layers. An exception must not leave a destructor, so a failure is logged here.
template <typename Backend>
CanvasController<Backend>::RestoringLayerQueries::~RestoringLayerQueries() {
    try {
        document.restoreLayerQueries();
    } catch (const std::exception& error) {
        Debug::Error(TARVO_DEBUG_WARNING, "Could not restore the layers of a layer query: ", error.what(), '\n');
    }
}

// Gives each query a command buffer of its own, labelled with its place in the frame: the first is
// "Draw Assets 0". If the visitor throws, the commit at the end is not reached and drawFrame
// answers the query with defaults.
template <typename Backend>
void CanvasController<Backend>::answerQuery(Events::QueryEvent& query, std::size_t number) {
    Renderer::Dispatcher<Backend> dispatcher(
        queue.makeCommandBuffer({"Draw Assets " + std::to_string(number), false, commandBufferErrorOptions}));
    // Declared after the dispatcher and so destroyed before it: the layers are restored after the
    // commit, while the dispatcher still exists.
    const RestoringLayerQueries restoring{*document};
    // Cleared so that the snapshot taken below counts the rendering of this query alone.
    document->frameCounters.render = {};
    Events::BuildEventVisitor<Backend> visitor(document, dispatcher);
    std::visit(visitor, query);
    takeStatistics();
    // Set up before the commit, as the GPU time can only be known once the committed work has run.
    recordGPUTime(assetsTime, dispatcher);
    dispatcher.commit();
}

// The order of the stages matters: updates come first so that queries and passes see the edited
// document, and the document pass comes before the canvas pass that composes its tiles. Each event
// and each pass has its own try block, so a std::exception from one does not stop the rest. flush
// passes false for `paced`; a paced frame may put its drawing off.
template <typename Backend>
void CanvasController<Backend>::drawFrame(bool paced) {
    if (hooks.frameStarted) {
        hooks.frameStarted();
    }
    clock.beginFrame();
    Events::foldDrawEvents(events);
    // The queue is taken over before anything runs, because hooks and callbacks may make new
    // requests. Those land in the emptied queue and wait for the next frame instead of changing
    // the lists being walked.
    std::vector<Events::Event> taken = std::move(events);
    events.clear();
    std::vector<Events::Event> merged = Events::mergeEvents(std::move(taken));
    // From here on updates and queries are separate lists: each is walked in its own order, but
    // their order relative to each other is gone.
    Events::Detail::CategoriseEventVisitor parts = Events::categoriseEvents(std::move(merged));
    clock.stage(FrameClock::merge);

    // Every callback the frame took is answered, empty if need be, before
    // the frame ends.
    OwedAnswers updateAnswers;
    // Locals are destroyed in reverse order, so when a frame ends early the owed queries are
    // answered before the owed updates.
    OwedAnswers queryAnswers;
    updateAnswers.answers.reserve(parts.updates.size());
    // The wrapping is finished before the first update is applied, so an early end also reaches
    // events that were never started.
    for (auto& update : parts.updates) {
        updateAnswers.answers.push_back(guardAnswer(update));
    }
    queryAnswers.answers.reserve(parts.queries.size());
    for (auto& query : parts.queries) {
        queryAnswers.answers.push_back(guardAnswer(query));
    }

    for (std::size_t i = 0; i < parts.updates.size(); ++i) {
        try {
            applyUpdate(parts.updates[i]);
        } catch (const std::exception& error) {
            Debug::Error(TARVO_DEBUG_WARNING, "Skipped a canvas event, because it threw: ", error.what(), '\n');
            // If the update had already answered before it threw, the shared flag turns this into
            // a no-op, so the client does not hear twice.
            answerEmpty(updateAnswers.answers[i]);
        }
        // Reached on success and after a caught failure alike. Returning normally counts as
        // settled even if the callback has not been called yet; from then on the answer is up to
        // whoever holds the wrapper.
        updateAnswers.settleUpTo(i + 1);
    }
    // The drawing still to be done in this frame, empty when nothing asked for any. The steps up
    // to the passes may create it, widen it or take it away.
    std::optional<Events::DrawEvent> pending = parts.draw;
    const auto requestFull = [&pending] {
        if (!pending) {
            pending = Events::DrawEvent{true, true, true, true};
        }
    };
    // Takes in include images before the queries and passes read the document; a true result leads
    // to a draw even when no client asked for one.
    if (document->settleIncludeImageLoads()) {
        requestFull();
    }
    // Evaluates again only when flagged or when the signature differs from the stored one. The
    // signature is not worked out when the flag already decides.
    if (document->overridesPending || document->expressionOverridesSignature() != document->overridesSignature) {
        if (document->evaluateExpressionOverrides()) {
            requestFull();
        }
    }
    // Statuses, gradient handles and the selection follow the loads and overrides, so that they
    // are worked out from the state those steps leave behind.
    document->refreshIncludeStatuses();
    interaction->refreshGradientHandles();
    publishSelection();
    // The argument tells whether the frame had updates, counting those that were skipped because
    // they threw.
    if (publishExportAreas(!parts.updates.empty())) {
        requestFull();
    }
    // Compares with the state handled last, so the request is made once per change and not in each
    // frame. It is added to a pending draw, or becomes a HUD draw of its own.
    if (interaction->isHoverHighlightOn != hoverHighlightShown) {
        hoverHighlightShown = interaction->isHoverHighlightOn;
        if (pending) {
            pending->drawHud = true;
        } else {
            pending = Events::DrawEvent{false, false, true, true};
        }
    }
    clock.stage(FrameClock::update);
    clock.resetPlanSeconds();

    // One capture spans all the queries of the frame, although each has its own command buffer.
    if (!parts.queries.empty()) {
        startCapture(assetsCapture);
    }
    for (std::size_t i = 0; i < parts.queries.size(); ++i) {
        try {
            answerQuery(parts.queries[i], i);
        } catch (const std::exception& error) {
            Debug::Error(TARVO_DEBUG_WARNING, "Answered a layer query with nothing, because it threw: ",
                         error.what(), '\n');
            answerEmpty(queryAnswers.answers[i]);
        }
        queryAnswers.settleUpTo(i + 1);
    }
    if (!parts.queries.empty()) {
        endCapture(assetsCapture);
    }
    clock.stage(FrameClock::query);

    // Headless drops the request, holdsFrames puts it back, and a paced frame may put it back if
    // it comes too soon. An unpaced frame skips only the last test. Updates and queries have run
    // by now, so just the drawing waits.
    if (pending) {
        if (headless) {
            pending.reset();
        } else if (holdsFrames) {
            // Put back rather than dropped: the next frame folds it with the requests that arrived
            // in the meantime. It has to be copied into the queue before the reset empties it.
            events.emplace_back(*pending);
            pending.reset();
        } else if (paced) {
            const double now = steadySeconds();
            if (shouldDeferPacedFrame(*canvasTime, *frameCost, now, lastPacedDraw)) {
                events.emplace_back(*pending);
                pending.reset();
            } else {
                // Moves only when the draw goes ahead, so putting a frame off does not push the
                // next one back. After a draw at 1.000 s and a deferral at 1.005 s, a call at
                // 1.010 s is still compared with 1.000 s.
                lastPacedDraw = now;
            }
        }
    }
    // Skipped when the request does not include the document; the canvas pass then composes the
    // tiles that are already there. The same happens after a document pass that threw.
    if (pending && pending->drawDocument) {
        try {
            drawDocumentPass();
        } catch (const std::exception& error) {
            Debug::Error(TARVO_DEBUG_WARNING, "Dropped a document pass, because it threw: ", error.what(), '\n');
        }
    }
    // Marked whether or not the pass ran, as with the other stages, so a frame that gets this far
    // marks the same stages in the same order.
    clock.stage(FrameClock::document);
    // The canvas pass composes the page tiles of `document->pageTiles` into
    // the view's targets while a draw request is still pending.
    if (pending) {
        try {
            drawCanvasPass(*pending);
        } catch (const std::exception& error) {
            Debug::Error(TARVO_DEBUG_WARNING, "Dropped a canvas pass, because it threw: ", error.what(), '\n');
        }
    }
    clock.stage(FrameClock::canvas);
    clock.endFrame();
}

// The method bodies are in a source file, so other sources can link only against what is
// instantiated here. A further backend needs its own line.
template class CanvasController<Foundation::GPU::DefaultBackend>;

} // namespace TarvoCore::Graphics::Canvas
