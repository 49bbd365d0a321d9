#pragma once
// The owner of everything a canvas needs to be edited by pointer and
// keyboard: the current interaction mode, the Bézier editor, selection
// tracker, layer change tracker and gradient handles that all modes share,
// the recorded interaction whose changes form one change list, the hover
// highlight, and the ten bus subscriptions that keep them in step with the
// document.
//
//   auto interaction = std::make_shared<InteractionController<Backend>>();
//   interaction->setMessageController(bus);        // ... then the other links
//   interaction->setInteractionMode(InteractionMode::EditTool);
//   interaction->beginInteraction(RecordedInteraction::Transform);
//   ChangeList changes = interaction->endInteraction(RecordedInteraction::Transform);
//   if (auto* tool = InteractionController<Backend>::get_as<Final::EditToolInteraction<Backend>>(&interaction->interaction)) { ... }
//
// The canvas events and the frame loop work on the public members directly.
// The four view modes keep the selection through the inactive strategy; the
// pan, zoom, move-tool and eyedropper modes select through the groups
// strategy; the edit tool and the pen through the Bézier strategy; every
// other mode (edit text and the create modes) through the shapes strategy.
//
// Sections: records; the class (links, subscriptions, mode switch, recorded
// interactions, routing); the bus handlers.
//
// Failure contract: nothing throws to the client on ordinary input;
// interaction problems become warnings on the error log and syncProblemFound
// messages. The mode switch and the document-replaced handler need the
// snapping controller, recorded interactions the document controller and the
// HUD-scale handler the settings: a link missing there throws
// std::bad_weak_ptr (the canvas wires them all before its first event).

#include "TarvoCore/data/DocumentChange.hpp"
#include "TarvoCore/graphics/interaction/BezierEditor.hpp"
#include "TarvoCore/graphics/interaction/GradientHandles.hpp"
#include "TarvoCore/graphics/interaction/InteractionModes.hpp"
#include "TarvoCore/graphics/interaction/LayerChangeTracker.hpp"
#include "TarvoCore/graphics/interaction/SelectionTrackerBezier.hpp"
#include "TarvoCore/graphics/interaction/SelectionTrackerGroups.hpp"
#include "TarvoCore/graphics/interaction/SelectionTrackerInactive.hpp"
#include "TarvoCore/graphics/interaction/SelectionTrackerShapes.hpp"
#include "TarvoCore/graphics/interaction/SnappingController.hpp"
#include "TarvoCore/graphics/interaction/SyncProblem.hpp"

#include <boost/signals2/connection.hpp>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace TarvoCore::Graphics::Interaction {

enum class RecordedInteraction : std::uint32_t {
    Transform = 0,
    Create = 1,
    Pen = 2,
    TextEdit = 3,
    Gradient = 4,
};

// The word of a recorded interaction in the controller's messages.
[[nodiscard]] std::string_view recordedInteractionWord(RecordedInteraction kind) noexcept;

// Whether the mode selects whole top-level layers (pan, zoom, move tool,
// eyedropper).
[[nodiscard]] constexpr bool usesGroupsStrategy(InteractionMode mode) noexcept {
    return mode == InteractionMode::NavigationPan || mode == InteractionMode::NavigationZoom ||
           mode == InteractionMode::MoveTool || mode == InteractionMode::Eyedropper;
}

// Whether the mode is one of the four view modes, which change no selection.
[[nodiscard]] constexpr bool usesInactiveStrategy(InteractionMode mode) noexcept {
    return static_cast<std::uint32_t>(mode) <= static_cast<std::uint32_t>(InteractionMode::ViewStackedPages);
}

// The log entry of a request the current mode does not offer.
void logUnavailableAction(std::string_view action, InteractionMode mode);

// "A {kind} interaction began before the {running} interaction ended, so one
// change list reports both."
[[nodiscard]] std::string overlappingInteractionsWarning(RecordedInteraction kind, RecordedInteraction running);

// "Ended a {kind} interaction without reporting its changes, because {reason}."
[[nodiscard]] std::string abandonedInteractionWarning(RecordedInteraction kind, std::string_view reason);

// The warning of a mode value outside the enumeration.
[[nodiscard]] std::string unknownModeWarning(std::uint32_t value);

template <typename Backend, typename DocumentController = DocumentControllerOf<Backend>>
class InteractionController {
public:
    using Links = ControllerLinks<Backend, DocumentController>;
    using Key = Foundation::Hash::Key;
    using IndexPath = Foundation::Locator::IndexPath;
    using Variant = ModeVariant<Backend, DocumentController>;
    using Editor = Support::BezierEditor<Backend, DocumentController>;
    using Tracker = Support::SelectionTracker<Backend, DocumentController>;
    using ChangeTracker = Support::LayerChangeTracker<Backend, DocumentController>;
    using Mode = Base::BaseInteraction<Backend, DocumentController>;

    InteractionController()
        : bezierEditor(std::make_shared<Editor>()),
          selectionTracker(std::make_shared<Support::SelectionTrackerInactive<Backend, DocumentController>>()),
          layerChangeTracker(std::make_shared<ChangeTracker>()) {
        selectionTracker->bezierEditor = bezierEditor;
        currentMode().setBezierEditor(bezierEditor);
        currentMode().setSelectionTracker(selectionTracker);
    }
    InteractionController(const InteractionController&) = delete;
    InteractionController& operator=(const InteractionController&) = delete;
    ~InteractionController() { unsubscribeMessageController(); }

    // Wiring: each link is stored and passed on to the current mode.
    void setContext(typename Links::Context link) {
        context = std::move(link);
        currentMode().setContext(context);
    }
    void setMessageController(typename Links::Messages link) {
        unsubscribeMessageController();
        messageController = std::move(link);
        subscribeMessageController();
        currentMode().setMessageController(messageController);
    }
    void setSettingsController(typename Links::Settings link) {
        settingsController = std::move(link);
        currentMode().setSettingsController(settingsController);
    }
    void setDocumentController(typename Links::Document link) {
        documentController = std::move(link);
        currentMode().setDocumentController(documentController);
        bezierEditor->setDocumentController(documentController);
        layerChangeTracker->setDocumentController(documentController);
        selectionTracker->documentController = documentController;
    }
    void setViewController(typename Links::View link) {
        viewController = std::move(link);
        currentMode().setViewController(viewController);
    }
    void setSolverController(typename Links::Solver link) {
        solverController = std::move(link);
        currentMode().setSolverController(solverController);
    }
    void setSnappingController(typename Links::Snapping link) {
        snappingController = std::move(link);
        currentMode().setSnappingController(snappingController);
    }

    void unsubscribeMessageController() noexcept {
        for (auto& connection : connections) {
            connection.disconnect();
        }
    }

    [[nodiscard]] InteractionMode interactionMode() const noexcept {
        return static_cast<InteractionMode>(interaction.index());
    }

    // Switches to the mode a client value names; a value outside the
    // enumeration changes nothing and logs one warning.
    void setInteractionMode(std::uint32_t value);
    void setInteractionMode(InteractionMode mode) { setInteractionMode(static_cast<std::uint32_t>(mode)); }

    // A fresh instance of the current mode's class with the nine links.
    void reset();

    void beginInteraction(RecordedInteraction kind);
    void cancelInteraction(RecordedInteraction kind);
    void abandonInteraction(std::string_view reason);
    // The change list of a recorded interaction of this kind, which ends;
    // an empty list (and the running one goes on) for another kind or none.
    [[nodiscard]] Support::ChangeList endInteraction(RecordedInteraction kind);
    // Runs one editing operation: inside a recording its changes join it and
    // the answer is empty; otherwise it gets a recording of its own.
    template <typename Operation>
    [[nodiscard]] Support::ChangeList runEditingOperation(Operation&& operation);

    // Rebuilds the gradient handles and announces a changed vertex
    // selection (defined in GradientHandleRefresh.hpp).
    void refreshGradientHandles();

    void reportSyncProblem(const std::string& text) const {
        Detail::reportSyncProblem(TARVO_DEBUG_WARNING, messageController, text);
    }

    // The current mode as an interface, or null when it does not offer it.
    template <typename Interface, typename ModeVariantType>
    [[nodiscard]] static auto get_as(ModeVariantType* variant)
        -> std::conditional_t<std::is_const_v<ModeVariantType>, const Interface*, Interface*> {
        using Result = std::conditional_t<std::is_const_v<ModeVariantType>, const Interface*, Interface*>;
        return std::visit(
            [](auto& mode) -> Result {
                if constexpr (std::is_base_of_v<Interface, std::remove_cvref_t<decltype(mode)>>) {
                    return &mode;
                } else {
                    return nullptr;
                }
            },
            *variant);
    }
    // Writes the not-available entry of the action for the current mode.
    template <typename ModeVariantType>
    static void log(ModeVariantType* variant, std::string_view action) {
        if (variant->valueless_by_exception()) {
            throw std::bad_variant_access();
        }
        logUnavailableAction(action, static_cast<InteractionMode>(variant->index()));
    }

    typename Links::Context context{};
    typename Links::Messages messageController{};
    typename Links::Settings settingsController{};
    typename Links::Document documentController{};
    typename Links::View viewController{};
    typename Links::Solver solverController{};
    typename Links::Snapping snappingController{};
    std::array<boost::signals2::connection, 10> connections{};
    std::shared_ptr<Editor> bezierEditor;
    std::shared_ptr<Tracker> selectionTracker;
    std::vector<Key> announcedSelectionKeys{};
    std::shared_ptr<ChangeTracker> layerChangeTracker;
    Variant interaction{};
    Support::GradientHandles gradientHandles{};
    std::vector<Key> announcedVertexKeys{};
    std::optional<IndexPath> hoverHighlightPath{};
    bool isHoverHighlightOn = false;
    std::optional<RecordedInteraction> recordedInteraction{};

private:
    [[nodiscard]] Mode& currentMode() {
        return *get_as<Mode>(&interaction);
    }
    // Gives the current mode the seven controller links, the tracker and
    // the editor.
    void linkMode();
    void clearHoverHighlight() noexcept {
        hoverHighlightPath.reset();
        isHoverHighlightOn = false;
    }
    void subscribeMessageController();
    void rebase(const IndexPath& path, Message::ChangeAction action);
};

template <typename Backend, typename DocumentController>
void InteractionController<Backend, DocumentController>::linkMode() {
    Mode& mode = currentMode();
    mode.setContext(context);
    mode.setMessageController(messageController);
    mode.setSettingsController(settingsController);
    mode.setDocumentController(documentController);
    mode.setViewController(viewController);
    mode.setSolverController(solverController);
    mode.setSnappingController(snappingController);
    mode.setSelectionTracker(selectionTracker);
    mode.setBezierEditor(bezierEditor);
}

template <typename Backend, typename DocumentController>
void InteractionController<Backend, DocumentController>::setInteractionMode(std::uint32_t value) {
    const std::optional<InteractionMode> mode = interactionModeOf(value);
    if (!mode) {
        Foundation::Debug::Error(TARVO_DEBUG_WARNING, unknownModeWarning(value));
        return;
    }
    if (*mode == interactionMode()) {
        return;
    }
    abandonInteraction("the interaction mode changed");
    clearHoverHighlight();
    gradientHandles.hosts.clear();

    // Build the new mode in place of the old one.
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        ((I == value ? static_cast<void>(interaction.template emplace<I>()) : static_cast<void>(0)), ...);
    }(std::make_index_sequence<std::variant_size_v<Variant>>{});

    bezierEditor->selectOnSync = *mode == InteractionMode::EditTool || *mode == InteractionMode::Pen;
    std::shared_ptr<Tracker> moved;
    if (usesInactiveStrategy(*mode)) {
        moved = selectionTracker->template moveAs<Support::SelectionTrackerInactive<Backend, DocumentController>>();
    } else if (usesGroupsStrategy(*mode)) {
        moved = selectionTracker->template moveAs<Support::SelectionTrackerGroups<Backend, DocumentController>>();
    } else if (*mode == InteractionMode::EditTool || *mode == InteractionMode::Pen) {
        moved = selectionTracker->template moveAs<Support::SelectionTrackerBezier<Backend, DocumentController>>();
    } else {
        moved = selectionTracker->template moveAs<Support::SelectionTrackerShapes<Backend, DocumentController>>();
    }
    selectionTracker = std::move(moved);
    selectionTracker->showsHoverSprite = *mode == InteractionMode::EditTool;
    if (!selectionTracker->showsHoverSprite) {
        selectionTracker->state.hoverSprite.reset();
    }
    snappingController.lock()->resetIndicators(true);
    linkMode();
}

template <typename Backend, typename DocumentController>
void InteractionController<Backend, DocumentController>::reset() {
    std::visit([](auto& mode) { mode = std::remove_cvref_t<decltype(mode)>{}; }, interaction);
    linkMode();
}

template <typename Backend, typename DocumentController>
void InteractionController<Backend, DocumentController>::beginInteraction(RecordedInteraction kind) {
    if (!recordedInteraction) {
        layerChangeTracker->begin();
    } else {
        reportSyncProblem(overlappingInteractionsWarning(kind, *recordedInteraction));
    }
    recordedInteraction = kind;
}

template <typename Backend, typename DocumentController>
void InteractionController<Backend, DocumentController>::cancelInteraction(RecordedInteraction kind) {
    if (recordedInteraction != kind) {
        return;
    }
    recordedInteraction.reset();
    documentController.lock()->clearMovingPageLayers();
    layerChangeTracker->discard();
}

template <typename Backend, typename DocumentController>
void InteractionController<Backend, DocumentController>::abandonInteraction(std::string_view reason) {
    if (!recordedInteraction) {
        return;
    }
    reportSyncProblem(abandonedInteractionWarning(*recordedInteraction, reason));
    recordedInteraction.reset();
    documentController.lock()->clearMovingPageLayers();
    layerChangeTracker->discard();
}

template <typename Backend, typename DocumentController>
Support::ChangeList InteractionController<Backend, DocumentController>::endInteraction(RecordedInteraction kind) {
    if (recordedInteraction != kind) {
        return {};
    }
    recordedInteraction.reset();
    return layerChangeTracker->end();
}

template <typename Backend, typename DocumentController>
template <typename Operation>
Support::ChangeList InteractionController<Backend, DocumentController>::runEditingOperation(Operation&& operation) {
    if (recordedInteraction) {
        operation();
        return {};
    }
    layerChangeTracker->begin();
    operation();
    return layerChangeTracker->end();
}

template <typename Backend, typename DocumentController>
void InteractionController<Backend, DocumentController>::rebase(const IndexPath& path, Message::ChangeAction action) {
    using Message::ChangeAction;
    switch (action) {
    case ChangeAction::Insert:
        if (!bezierEditor->syncing) {
            bezierEditor->rebaseForInsertAt(path);
        }
        selectionTracker->rebaseForInsertAt(path);
        return;
    case ChangeAction::Modify:
        if (!bezierEditor->syncing) {
            bezierEditor->rebaseForModifyAt(path);
        }
        selectionTracker->rebaseForModifyAt(path);
        return;
    case ChangeAction::Delete:
        if (!bezierEditor->syncing) {
            bezierEditor->rebaseForDeleteAt(path);
        }
        selectionTracker->rebaseForDeleteAt(path);
        return;
    }
}

template <typename Backend, typename DocumentController>
void InteractionController<Backend, DocumentController>::subscribeMessageController() {
    const auto bus = messageController.tryLock();
    if (!bus) {
        return;
    }
    using Message::ChangeAction;
    using Matrix4 = Message::MessageController::Matrix4;
    connections[0] = bus->shownPagesChanged.connect([this](const Foundation::Locator::IndexPathList&) {
        clearHoverHighlight();
        selectionTracker->deselect();
    });
    connections[1] = bus->imageChanged.connect([this](Key key, std::uint64_t index, ChangeAction action) {
        layerChangeTracker->recordImageChange(key, index, action);
        currentMode().imageChanged(key, index, action);
    });
    connections[2] = bus->materialChanged.connect([this](Key key, std::uint64_t index, ChangeAction action) {
        layerChangeTracker->recordMaterialChange(key, index, action);
        currentMode().materialChanged(key, index, action);
    });
    connections[3] = bus->materialLayerChanged.connect([this](Key key, const IndexPath& path, ChangeAction action) {
        layerChangeTracker->recordMaterialLayerChange(key, path, action);
        currentMode().materialLayerChanged(key, path, action);
    });
    connections[4] = bus->pageChanged.connect([this](Key key, std::uint64_t index, ChangeAction action) {
        rebase(IndexPath{index}, action);
        layerChangeTracker->recordPageChange(key, index, action);
        currentMode().pageChanged(key, index, action);
    });
    connections[5] = bus->pageLayerChanged.connect([this](Key key, const IndexPath& path, ChangeAction action) {
        hoverHighlightPath.reset();
        rebase(path, action);
        layerChangeTracker->recordPageLayerChange(key, path, action);
        currentMode().pageLayerChanged(key, path, action);
    });
    connections[6] = bus->documentChanged.connect([this](const Data::Document& document) {
        clearHoverHighlight();
        if (recordedInteraction) {
            abandonInteraction("the document was replaced");
            snappingController.lock()->resetIndicators(true);
            reset();
        }
        currentMode().documentChanged(document);
    });
    connections[7] = bus->transformChanged.connect([this](const Matrix4& m) { currentMode().transformChanged(m); });
    connections[8] =
        bus->deltaTransformChanged.connect([this](const Matrix4& m) { currentMode().deltaTransformChanged(m); });
    connections[9] = bus->hudScaleChanged.connect([this](double scale) {
        settingsController.lock()->applyHudScale(scale);
        currentMode().hudScaleChanged(scale);
    });
}

} // namespace TarvoCore::Graphics::Interaction
