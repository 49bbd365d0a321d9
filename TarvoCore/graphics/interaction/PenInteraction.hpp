#pragma once
// The pen mode: it owns the pen state machine while a pen interaction runs,
// keeps the path being drawn in step with the document when client edits
// move or remove layers, takes checkpoints of the drawing that the client
// can go back to, and decides which transform requests make sense while the
// pen draws.
//
//   Final::PenInteraction<Backend> pen;                    // linked by the interaction controller
//   pen.penInteractionBegin(viewPoint, PenCreateShapeAs::NewGroup);  // a new path layer, a press at the point
//   pen.penInteractionUpdate(viewPoint, PenAction::Up, PenMode::Freehand, {});  // {8, ...}: "M" placed
//   std::uint64_t id = pen.penInteractionCheckpoint();     // 1, then 2, ... for the life of the mode
//   pen.penInteractionRestore(id);                         // true: the drawing as it was
//   Support::SelectionInfoResponse kept = pen.penInteractionEnd();   // tidied and written
//
// The canvas events start and end the recorded 'pen' interaction around
// these requests. The paths live in the Bézier editor; the machine's hit
// radius is the pen radius setting (view units) in canvas units.
//
// A client edit that removes the layer being drawn, or the layer this
// interaction created, stops the drawing at the next request with one sync
// problem ("Stopped a pen interaction, because a client edit removed the
// path it was drawing."): the checkpoints go, and so does the layer the
// interaction added.
//
// Failure contract: requests that need a controller whose link has gone
// throw std::bad_weak_ptr where they first lock it; nothing else throws
// except for exhausted memory. Everything runs on the canvas queue.

#include "TarvoCore/graphics/interaction/CreateInteraction.hpp"
#include "TarvoCore/graphics/interaction/PenStateMachine.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace TarvoCore::Graphics::Interaction::Final {

template <typename Backend, typename DocumentController = DocumentControllerOf<Backend>>
class PenInteraction final : public Base::CreateInteraction<Backend, DocumentController> {
public:
    using CreateBase = Base::CreateInteraction<Backend, DocumentController>;
    using TransformBase = Base::TransformInteraction<Backend, DocumentController>;
    using SelectionBase = Base::SelectionInteraction<Backend, DocumentController>;
    using Machine = Support::PenStateMachine<Backend, DocumentController>;
    using Key = Foundation::Hash::Key;
    using IndexPath = Foundation::Locator::IndexPath;
    using IndexPathList = Foundation::Locator::IndexPathList;
    using Vector2 = Foundation::Math::Vector::vec<double, 2>;
    using Vector3 = Foundation::Math::Vector::vec<double, 3>;
    using Matrix4 = Foundation::Math::Matrix::matrix<double, 4, 4>;
    using PenAction = Support::PenAction;
    using PenMode = Support::PenMode;
    using PenFlags = Support::PenFlags;

    // A snapshot of the drawing: the machine's state, the pen's layer and
    // every edited path, keyed by its layer (or page).
    struct Checkpoint {
        Support::PenState state{};
        Key rememberedLayerKey{};
        std::vector<std::pair<Key, Data::GeometryPath>> paths{};
    };

    PenInteraction() = default;
    PenInteraction(const PenInteraction&) = default;
    PenInteraction& operator=(const PenInteraction&) = default;
    PenInteraction(PenInteraction&& other) noexcept
        : CreateBase(std::move(other)), machine(std::move(other.machine)), rememberedLayerKey(other.rememberedLayerKey),
          checkpoints(std::move(other.checkpoints)), checkpointCounter(other.checkpointCounter) {
        other.checkpoints.clear();
    }
    PenInteraction& operator=(PenInteraction&& other) noexcept {
        if (this != &other) {
            CreateBase::operator=(std::move(other));
            machine = std::move(other.machine);
            rememberedLayerKey = other.rememberedLayerKey;
            checkpoints = std::move(other.checkpoints);
            other.checkpoints.clear();
            checkpointCounter = other.checkpointCounter;
        }
        return *this;
    }
    ~PenInteraction() override = default;

    // ---- The pen requests --------------------------------------------------------

    // A fresh machine and a press at the point: on an open end (or, with
    // `createAs` 4, on the edited paths) drawing continues; else a new path
    // layer is made as `createAs` says.
    void penInteractionBegin(const Vector3& location, PenCreateShapeAs createAs) {
        const Vector3 d = this->affineTransformViewToDocumentSpace(location);
        const Vector2 p{d[0], d[1]};
        machine.reset();
        machine.emplace(this->bezierEditor, penHitRadius());
        checkpoints.clear();

        const auto editor = this->bezierEditor.lock();
        const bool continuing =
            editor->canResumePath(p).has_value() || (static_cast<std::uint32_t>(createAs) == 4 && !editor->items.empty());
        if (continuing) {
            editor->deselectAll();
            this->selectionTracker.lock()->reshape();
            this->beginRevert(IndexPath{});
            const auto controller = this->documentController.lock();
            for (const IndexPath& path : editor->itemPaths) {
                if (const Data::PageLayer* layer = controller->document.pageLayerAt(path)) {
                    this->revert->savedLayers.push_back(*layer);
                }
            }
        } else {
            createPathLayer(location, createAs);
        }
        const Vector2 snapped =
            this->snappingController.lock()->snapAt(p, {}, this->selectionTracker.lock()->state.actionablePaths, {});
        (void)machine->execute(PenAction::Down, PenMode::Freehand, PenFlags{}, snapped);
        rememberPenLayer();
    }

    // One pointer step; the default feedback once the drawing is lost.
    [[nodiscard]] Support::PenFeedbackResponse penInteractionUpdate(const Vector3& location, PenAction action,
                                                                    PenMode mode, const PenFlags& flags) {
        if (!followPenLayer()) {
            return {};
        }
        const Vector2 q = this->snappingController.lock()->snapAt(this->documentPlanePoint(location), {}, {}, {});
        const Support::PenFeedbackResponse response = machine->execute(action, mode, flags, q);
        this->bezierEditor.lock()->syncIntoDocument();
        rememberPenLayer();
        return response;
    }

    // Keeps the drawing: the paths tidied and written; the selection when an
    // edited path is left.
    [[nodiscard]] Support::SelectionInfoResponse penInteractionEnd() {
        stopSnapping();
        if (!followPenLayer()) {
            return {};
        }
        machine.reset();
        checkpoints.clear();
        this->revert.reset();
        const auto editor = this->bezierEditor.lock();
        editor->tidyItems(Settings::SettingsController::Create::pathTidyOptions);
        editor->syncIntoDocument();
        this->selectionTracker.lock()->reshape();
        if (editor->items.empty()) {
            return {};
        }
        return this->selectionInfo();
    }

    // Takes the drawing back: what it added goes, the saved layers return.
    void penInteractionCancel() {
        stopSnapping();
        if (!machine) {
            return;
        }
        machine.reset();
        checkpoints.clear();
        rememberedLayerKey = Key{};
        this->revertChanges();
    }

    // The number of the new checkpoint, or 0 when nothing is drawn.
    [[nodiscard]] std::uint64_t penInteractionCheckpoint() {
        if (!followPenLayer()) {
            return 0;
        }
        Checkpoint checkpoint{machine->state, rememberedLayerKey, {}};
        const auto editor = this->bezierEditor.lock();
        for (std::size_t i = 0; i < editor->items.size(); ++i) {
            checkpoint.paths.emplace_back(keyAt(editor->itemPaths[i]), editor->items[i].path);
        }
        ++checkpointCounter;
        checkpoints.emplace(checkpointCounter, std::move(checkpoint));
        return checkpointCounter;
    }

    // Puts the drawing back as the checkpoint saw it; false (and nothing
    // changed) when it is unknown or one of its layers has no edited path
    // any longer.
    [[nodiscard]] bool penInteractionRestore(std::uint64_t number) {
        if (!followPenLayer()) {
            return false;
        }
        const auto found = checkpoints.find(number);
        if (found == checkpoints.end()) {
            return false;
        }
        const Checkpoint& checkpoint = found->second;
        const auto editor = this->bezierEditor.lock();
        const auto controller = this->documentController.lock();
        std::vector<IndexPath> places;
        places.reserve(checkpoint.paths.size());
        for (const auto& [key, path] : checkpoint.paths) {
            IndexPath place = pathOfKey(*controller, key);
            if (place.empty() || editor->itemAt(place) == nullptr) {
                return false;
            }
            places.push_back(std::move(place));
        }
        IndexPath layerPath;
        if (checkpoint.rememberedLayerKey != Key{}) {
            layerPath = pathOfKey(*controller, checkpoint.rememberedLayerKey);
            if (layerPath.empty()) {
                return false;
            }
        }
        for (std::size_t i = 0; i < places.size(); ++i) {
            Support::BezierEditorGuard<Data::GeometryPath> guard =
                editor->editPath(places[i], Support::BezierEditorScope::All);
            if (guard) {
                *guard = checkpoint.paths[i].second;
            }
        }
        machine->state = checkpoint.state;
        machine->lastAction = PenAction::Up;
        if (!layerPath.empty()) {
            machine->relocate(layerPath);
        }
        rememberedLayerKey = checkpoint.rememberedLayerKey;
        editor->syncIntoDocument();
        return true;
    }

    // ---- Following the layer ------------------------------------------------------

    // Remembers the layer of the machine's path and offers its vertex axes
    // to snapping.
    void rememberPenLayer() {
        const std::optional<IndexPath> path = machine ? machine->locatorPath() : std::nullopt;
        rememberedLayerKey = path ? keyAt(*path) : Key{};
        this->snappingController.lock()->setVertexAxesPath(path);
    }

    // Brings the machine's path up to date with the document, or stops the
    // drawing when its layer (or the layer it created) is gone.
    [[nodiscard]] bool followPenLayer() {
        if (!machine) {
            return false;
        }
        const std::optional<IndexPath> path = machine->locatorPath();
        IndexPath newPath;
        bool lost = false;
        {
            const auto controller = this->documentController.lock();
            const Data::Document& document = controller->document;
            if (this->revert && this->revert->addedLayerKey != Key{} &&
                controller->keyIndex.pagePathOf(document, this->revert->addedLayerKey).empty()) {
                lost = true;
            }
            if (path) {
                newPath = controller->keyIndex.pagePathOf(document, rememberedLayerKey);
                if (newPath.empty() || this->bezierEditor.lock()->itemAt(newPath) == nullptr) {
                    lost = true;
                }
            }
        }
        if (lost) {
            this->reportSyncProblem("Stopped a pen interaction, because a client edit removed the path it was drawing.");
            machine.reset();
            this->snappingController.lock()->setVertexAxesPath(std::nullopt);
            checkpoints.clear();
            this->removeAddedLayer();
            this->revert.reset();
            return false;
        }
        if (path && newPath != *path) {
            machine->relocate(newPath);
        }
        return true;
    }

    // ---- Hover, navigation and the transform requests ---------------------------------

    // Refreshes the snapping indicators while idle; nothing to show.
    [[nodiscard]] Base::HoverInfoResponse hoverInfo(const Vector3& location) override {
        if (!machine) {
            static_cast<void>(this->snappingController.lock()->snapAt(this->documentPlanePoint(location), {}, {}, {}));
        }
        return {};
    }

    void navigationChanged(const Vector3& origin, const Vector3& zoom) override {
        SelectionBase::navigationChanged(origin, zoom);
        if (machine) {
            machine->hitRadius = std::abs(penHitRadius());
        }
    }
    void hudScaleChanged(double scale) override {
        SelectionBase::hudScaleChanged(scale);
        if (machine) {
            machine->hitRadius = std::abs(penHitRadius());
        }
    }

    void transformInteractionBegin(const Vector3&, const Base::TransformFlags&) override {}
    Base::TransformScaleResponse transformInteractionScale(const Vector3&, const Base::TransformFlags&) override {
        return {};
    }
    Base::TransformShearResponse transformInteractionShear(const Vector3&, const Base::TransformFlags&) override {
        return {};
    }
    Base::TransformRotateResponse transformInteractionRotate(const Vector3&, const Base::TransformFlags&) override {
        return {};
    }
    // Moves the whole drawing with the pointer, by the snapped pointer minus
    // the point being moved.
    Base::TransformTranslateResponse transformInteractionTranslate(const Vector3& location,
                                                                   const Base::TransformFlags&) override {
        const Vector3 d = this->affineTransformViewToDocumentSpace(location);
        Vector3 p{d[0], d[1], d[2]};
        if (followPenLayer()) {
            if (const Vector2* node = machine->interactedNode()) {
                const Vector2 n = *node;
                p = this->snappingController.lock()->snapAt(p, this->selectionTracker.lock()->state.actionablePaths);
                const Matrix4 move =
                    Foundation::Math::Matrix::translation(Vector3{p[0] - n[0], p[1] - n[1], 0.0});
                const auto editor = this->bezierEditor.lock();
                editor->transformAll(move);
                machine->transformAll(move);
                if (machine->constraint.arcCircle) {
                    Vector2& centre = machine->constraint.arcCircle->centre;
                    centre = Data::geometryTransformPoint(centre, move);
                }
                editor->syncIntoDocument();
            }
        }
        return Base::TransformTranslateResponse{0, p, Vector3{}};
    }
    void transformInteractionEnd(const Base::TransformFlags&) override {}
    void transformNudge(const Vector3&) override {}
    void transformNudgeDuplicate(const Vector3&) override {}

    void transformSnap(const Vector2& gridSize, std::uint64_t precision) override {
        if (idle()) {
            TransformBase::transformSnap(gridSize, precision);
        }
    }
    void transformFlip(Base::TransformDirection direction, Base::TransformOrigin origin, bool applyForEach) override {
        if (idle()) {
            TransformBase::transformFlip(direction, origin, applyForEach);
        }
    }
    void transformRotate(Base::TransformRotation rotation, Base::TransformOrigin origin, bool applyForEach) override {
        if (idle()) {
            TransformBase::transformRotate(rotation, origin, applyForEach);
        }
    }
    void transformAlign(Base::TransformAlignment alignment, Base::TransformOrigin origin) override {
        if (idle()) {
            TransformBase::transformAlign(alignment, origin);
        }
    }
    void transformDistribute(Base::TransformDirection direction, Base::TransformOrigin origin) override {
        if (idle()) {
            TransformBase::transformDistribute(direction, origin);
        }
    }
    void transformDistributeGaps(Base::TransformDirection direction) override {
        if (idle()) {
            TransformBase::transformDistributeGaps(direction);
        }
    }
    void transformSelection(const typename TransformBase::AffineParameters& parameters, Base::TransformOrigin origin,
                            bool applyAbsolute, bool applyForEach) override {
        if (idle()) {
            TransformBase::transformSelection(parameters, origin, applyAbsolute, applyForEach);
        }
    }
    void transformSelectionUpdate(const typename TransformBase::AffineParameters& parameters,
                                  Base::TransformOrigin origin, bool applyAbsolute, bool applyForEach) override {
        if (idle()) {
            TransformBase::transformSelectionUpdate(parameters, origin, applyAbsolute, applyForEach);
        }
    }

    // The pen radius setting in canvas units.
    [[nodiscard]] double penHitRadius() const {
        const Settings::HudMetric radius = this->settingsController.lock()->create.penRadius;
        return radius.length * radius.factor * View::viewToDocumentScale(*this->viewController.lock());
    }

    std::optional<Machine> machine{};
    Key rememberedLayerKey{};
    std::map<std::uint64_t, Checkpoint> checkpoints{};
    std::uint64_t checkpointCounter = 0;

private:
    [[nodiscard]] bool idle() const noexcept { return !machine && !this->create; }

    // Drops the snap indicators and the vertex axes of the drawn path.
    void stopSnapping() {
        const auto snapping = this->snappingController.lock();
        snapping->resetIndicators(false);
        snapping->setVertexAxesPath(std::nullopt);
    }

    // The key of the page (one index) or page layer at the path; 0 for none.
    [[nodiscard]] Key keyAt(const IndexPath& path) const {
        const auto controller = this->documentController.lock();
        const Data::Document& document = controller->document;
        if (path.size() == 1) {
            return path.front() < document.pageList.size() && document.pageList[path.front()]
                       ? document.pageList[path.front()]->key
                       : Key{};
        }
        const Data::PageLayer* layer = document.pageLayerAt(path);
        return layer != nullptr ? layer->key : Key{};
    }

    [[nodiscard]] static IndexPath pathOfKey(DocumentController& controller, Key key) {
        return controller.keyIndex.pagePathOf(controller.document, key);
    }

    // A new path layer for the drawing, placed as a new shape is, and
    // selected (a new vector group holding it, when one is made).
    void createPathLayer(const Vector3& location, PenCreateShapeAs createAs) {
        const std::uint32_t as = static_cast<std::uint32_t>(createAs);
        Data::LayerCompositing compositing;
        compositing.alpha = as == 3   ? Enum::AlphaCompositing::XOR
                            : as == 2 ? Enum::AlphaCompositing::BelowOutside
                                      : Enum::AlphaCompositing::AboveOver;
        compositing.opacity = Data::makeExpression(1.0);
        compositing.sharpness = Data::makeExpression(0.0);
        const std::string name = this->createName(Settings::CreateName::Path);
        const Data::LayerTransform transform = this->makeLayerTransform(location, 0.0);
        const IndexPathList holders = this->holderPathsOfSelection();
        const IndexPathList shapes = this->shapePathsOfSelection();
        const auto controller = this->documentController.lock();
        const auto tracker = this->selectionTracker.lock();
        const auto begin = [&](const IndexPath& path) {
            this->beginRevert(path);
            tracker->select(IndexPathList{path});
        };

        if (const IndexPath at = this->makeInsertionPathInMaskGroup(holders, shapes); !at.empty()) {
            const IndexPath created = controller->createPageLayerAt(at, name, transform, compositing, Data::PagePathShape{});
            if (!created.empty()) {
                begin(created);
            }
            return;
        }
        if (as == 1 || as == 2 || as == 3) {
            if (const IndexPath at = this->makeSiblingInsertionPathInGroup(shapes); !at.empty()) {
                const IndexPath created =
                    controller->createPageLayerAt(at, name, transform, compositing, Data::PagePathShape{});
                if (!created.empty()) {
                    begin(created);
                    return;
                }
            }
        }
        const IndexPath at = this->makeSiblingInsertionPathAt(holders);
        if (at.empty()) {
            return;
        }
        const IndexPath created =
            controller->createVectorGroupShapePageLayerAt(at, name, transform, compositing, Data::PagePathShape{});
        if (created.size() < 3) {
            return;
        }
        begin(Support::Detail::parentPathOf(created));
    }
};

} // namespace TarvoCore::Graphics::Interaction::Final
