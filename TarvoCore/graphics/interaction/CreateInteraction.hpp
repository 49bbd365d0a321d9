#pragma once
// The base of the eleven creation modes and the pen: it makes a new page
// layer where the pointer went down, sizes it while the pointer is dragged,
// moves it, steps its shape parameters, and then keeps it (end) or takes
// everything back (cancel). One creation is one recorded 'create'
// interaction of the interaction controller, which the canvas events begin,
// end and cancel around these operations.
//
//   mode.createShapeInteractionBegin(viewPoint, CreateShapeAs::NewGroup, "Rectangle", Data::PageRectangleShape{});
//   mode.transformInteractionScale(dragPoint, {});          // drag-to-size (CreateInteractionDrags.hpp)
//   mode.createInteractionModify(CreateModify::Increase);   // the mode's own step, when it has one
//   SelectionInfoResponse kept = mode.createInteractionEnd(); // status 1, the new layer selected
//   mode.createInteractionCancel();                          // or: the layer (and its group) removed
//
// The creation follows its layer by key, so client edits that move it do
// not confuse it; a client edit that removes it ends the creation with one
// sync problem ("Stopped a create interaction, because a client edit
// removed its layer.") and removes what the creation had added. A begin
// while another creation runs keeps the first layer: a cancel then removes
// both (each new group with its material) and brings back the selection of
// the first begin; an end keeps both.
//
// While a creation runs the selection's own transforms are switched off and
// the handle drags size or move the new layer (CreateInteractionDrags.hpp).
//
// Sections: records; the class (begins and building blocks, requests, the
// replaced transform operations); the shared content helpers.
//
// Failure contract: an operation that needs a controller whose link has
// gone throws std::bad_weak_ptr where it first locks it; what was already
// inserted stays. A kind missing from the settings' names throws
// std::out_of_range before anything is inserted. Everything runs on the
// canvas queue; only the snapping controller's indicator lock is taken.

#include "TarvoCore/data/Page.hpp"
#include "TarvoCore/graphics/interaction/InteractionResponses.hpp"
#include "TarvoCore/graphics/interaction/NavigationInteraction.hpp"
#include "TarvoCore/graphics/interaction/SelectionPaths.hpp"
#include "TarvoCore/graphics/interaction/SelectionStrategySearch.hpp"
#include "TarvoCore/math/Matrix.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace TarvoCore::Graphics::Interaction::Base {

namespace Detail {

// The holder paths of a selection, as Support::Detail::makeHolderPaths
// makes them. A selection of one path has no ancestors, repeats or order to
// settle, so that path stands for itself or for the group holding it; a
// creation usually begins with just its last layer selected.
template <typename Controller>
[[nodiscard]] Foundation::Locator::IndexPathList makeCreateHolderPaths(const Controller& controller,
                                                                       const Foundation::Locator::IndexPathList& paths) {
    using Foundation::Locator::IndexPath;
    using Foundation::Locator::IndexPathList;
    if (paths.size() != 1) {
        return paths.empty() ? IndexPathList{} : Support::Detail::makeHolderPaths(controller, paths);
    }
    const IndexPath& path = paths.front();
    if (path.size() >= 3) {
        IndexPath parentPath = Support::Detail::parentPathOf(path);
        const auto* node = nodeAt(controller, path);
        const auto* parent = nodeAt(controller, parentPath);
        if (node != nullptr && parent != nullptr && Support::Detail::isShapeOfHolder(*node, parent)) {
            return IndexPathList{std::move(parentPath)};
        }
    }
    return paths;
}

// The smallest extent of a box being dragged, 2^-10 on each axis.
inline constexpr double createMinimumExtent = 0x1p-10;
// The largest half extent of a centred drag and the largest extent of the
// others.
inline constexpr double createCentredLimit = 8192.0;
inline constexpr double createLimit = 16384.0;

// The compositing of a shape made as `as`: above-over for a new group and
// for adding, below-outside for subtracting, XOR for excluding; above-over
// for any other value.
[[nodiscard]] constexpr Enum::AlphaCompositing createAlpha(CreateShapeAs as) noexcept {
    switch (as) {
    case CreateShapeAs::Subtract:
        return Enum::AlphaCompositing::BelowOutside;
    case CreateShapeAs::Exclude:
        return Enum::AlphaCompositing::XOR;
    case CreateShapeAs::NewGroup:
    case CreateShapeAs::Add:
        break;
    }
    return Enum::AlphaCompositing::AboveOver;
}

} // namespace Detail

template <typename Backend, typename DocumentController = DocumentControllerOf<Backend>>
class CreateInteraction : public NavigationInteraction<Backend, DocumentController> {
public:
    using Key = Foundation::Hash::Key;
    using IndexPath = Foundation::Locator::IndexPath;
    using IndexPathList = Foundation::Locator::IndexPathList;
    using Vector2 = Foundation::Math::Vector::vec<double, 2>;
    using Vector3 = Foundation::Math::Vector::vec<double, 3>;
    using Matrix4 = Foundation::Math::Matrix::matrix<double, 4, 4>;
    using TransformBase = TransformInteraction<Backend, DocumentController>;
    // A mode's step of the layer being made; true when it changed the layer.
    using ModifyFunction = std::function<bool(CreateModify, Data::PageLayer&)>;

    // ---- Records ------------------------------------------------------------------

    // The creation in progress.
    struct Create {
        // The layer being made (for a shape in a new vector group: the shape).
        Key layerKey{};
        // Where it was last found: checked first, as edits before it move it
        // and would make the key index look through the whole document.
        IndexPath path{};
        // Where the creation began (snapped); moves with the translate drags
        // and with the scale drags of a translate-only creation.
        Vector2 anchor{};
        // The two corners of the box being dragged.
        Vector2 start{};
        Vector2 end{};
        // A scale drag moves the layer instead of sizing it (line guides).
        bool translateOnly = false;
        // A scale drag has given the box an extent of at least 2^-10.
        bool sized = false;
        ModifyFunction modify = [](CreateModify, Data::PageLayer&) { return false; };
    };

    // What a cancel must undo.
    struct Revert {
        Key addedLayerKey{};
        // The material of the added layer when it is a vector group.
        Key addedMaterialKey{};
        // Copies of existing layers the interaction changes (the pen's).
        std::vector<Data::PageLayer> savedLayers{};
        // The selected layers when the creation began.
        std::vector<Key> selectedKeys{};
        // What the records this one replaced had added, (layer, material)
        // in the order of their begins: a begin while a creation runs keeps
        // the first layer, which a cancel must remove too.
        std::vector<std::pair<Key, Key>> replacedAdditions{};
    };

    // ---- Begins for the final modes --------------------------------------------------

    // A guide layer at the place of the first selected holder (the top of
    // the first shown page without a selection), turned by the angle
    // (degrees); a line guide's drags move it.
    void createGuideInteractionBegin(const Vector3& location, std::string_view name, double angle,
                                     Data::PageLayerContentVariant&& content) {
        const bool translateOnly = std::holds_alternative<Data::PageLineGuide>(content);
        const IndexPath at = makeSiblingInsertionPathAt(holderPathsOfSelection());
        const IndexPath created = this->documentController.lock()->createPageLayerAt(
            at, name, makeLayerTransform(location, angle), Data::LayerCompositing{}, std::move(content));
        if (!created.empty()) {
            beginCreateInteraction(location, created, created, created, translateOnly);
        }
    }

    void createIncludeInteractionBegin(const Vector3& location, std::string_view name,
                                       Data::PageLayerContentVariant&& content) {
        const IndexPath at = makeSiblingInsertionPathAt(holderPathsOfSelection());
        const IndexPath created = this->documentController.lock()->createPageLayerAt(
            at, name, makeLayerTransform(location, 0.0), Data::LayerCompositing{}, std::move(content));
        if (!created.empty()) {
            beginCreateInteraction(location, created, created, created, false);
        }
    }

    // A shape layer: into the one selected mask group whatever `as` says;
    // else, but for a new group, beside the first selected shape inside its
    // group; else in a new vector group (with a new material) at the place
    // of the first selected holder, the group selected and the shape sized.
    void createShapeInteractionBegin(const Vector3& location, CreateShapeAs as, std::string_view name,
                                     Data::PageLayerContentVariant&& content) {
        Data::LayerCompositing compositing;
        compositing.alpha = Detail::createAlpha(as);
        Data::LayerTransform transform = makeLayerTransform(location, 0.0);
        const IndexPathList holders = holderPathsOfSelection();
        // The selection's shapes matter only inside a mask group and when
        // adding to a group, so a new group does without them.
        std::optional<IndexPathList> shapes;
        const auto selectedShapes = [&]() -> const IndexPathList& {
            if (!shapes) {
                shapes = shapePathsOfSelection();
            }
            return *shapes;
        };
        const auto controller = this->documentController.lock();
        // Every begin below selects what it inserted, which replaces the
        // reshape the insertion's rebase would make of the old selection.
        const HeldReshapes held(this->selectionTracker.lock());

        if (holdsOneMaskGroup(holders)) {
            if (const IndexPath at = makeInsertionPathInMaskGroup(holders, selectedShapes()); !at.empty()) {
                const IndexPath created =
                    controller->createPageLayerAt(at, name, transform, compositing, std::move(content));
                if (!created.empty()) {
                    beginCreateInteraction(location, created, created, created, false);
                }
                return;
            }
        }
        if (as != CreateShapeAs::NewGroup) {
            if (const IndexPath at = makeSiblingInsertionPathInGroup(selectedShapes()); !at.empty()) {
                const IndexPath created = controller->createPageLayerAt(at, name, transform, compositing,
                                                                        Data::PageLayerContentVariant(content));
                if (!created.empty()) {
                    beginCreateInteraction(location, created, created, created, false);
                    return;
                }
            }
        }
        const IndexPath at = makeSiblingInsertionPathAt(holders);
        if (at.empty()) {
            return;
        }
        const IndexPath created = controller->createVectorGroupShapePageLayerAt(
            at, name, std::move(transform), std::move(compositing), std::move(content));
        if (created.size() < 3) {
            return;
        }
        const IndexPath group = Support::Detail::parentPathOf(created);
        beginCreateInteraction(location, group, group, created, false);
    }

    // ---- Building blocks (also the pen's) -------------------------------------------------

    // Begins a creation of the layer at `created`: the snapped point becomes
    // the anchor, the revert record remembers `revertPath`, and exactly
    // `selectPath` is selected.
    void beginCreateInteraction(const Vector3& location, const IndexPath& revertPath, const IndexPath& selectPath,
                                const IndexPath& created, bool translateOnly) {
        const Vector2 q = this->snappingController.lock()->snapAt(this->documentPlanePoint(location), {},
                                                                 IndexPathList{created}, {});
        beginRevert(revertPath);
        create = Create{.layerKey = keyAt(created),
                        .path = created,
                        .anchor = q,
                        .start = q,
                        .end = q,
                        .translateOnly = translateOnly,
                        .sized = false};
        this->selectionTracker.lock()->select(IndexPathList{selectPath});
    }

    // A new revert record: the current selection, and the layer at the path
    // (and its material, for a vector group) as what a cancel removes. An
    // engaged record is replaced, but its selection, saved layers and
    // additions carry over, so that a cancel still undoes the whole run.
    void beginRevert(const IndexPath& revertPath) {
        Revert next;
        if (revert) {
            next.selectedKeys = std::move(revert->selectedKeys);
            next.savedLayers = std::move(revert->savedLayers);
            next.replacedAdditions = std::move(revert->replacedAdditions);
            next.replacedAdditions.emplace_back(revert->addedLayerKey, revert->addedMaterialKey);
        } else {
            next.selectedKeys = this->selectionTracker.lock()->state.selectedKeys;
        }
        if (!revertPath.empty()) {
            const auto controller = this->documentController.lock();
            if (const Data::PageLayer* layer = controller->document.pageLayerAt(revertPath)) {
                next.addedLayerKey = layer->key;
                if (const auto* group = std::get_if<Data::PageVectorGroup>(&layer->content)) {
                    next.addedMaterialKey = group->materialKey;
                }
            }
        }
        revert = std::move(next);
    }

    // The path of the layer being made; empty without a creation, and empty
    // when a client edit removed it (reported once; the creation ends and
    // what it added goes).
    [[nodiscard]] IndexPath createPath() {
        const IndexPath* path = currentCreatePath();
        return path != nullptr ? *path : IndexPath{};
    }

    // The same as the creation's own record of the path, which stays until
    // the creation changes; null where createPath answers empty.
    [[nodiscard]] const IndexPath* currentCreatePath() {
        if (!create) {
            return nullptr;
        }
        {
            const auto controller = this->documentController.lock();
            const Data::PageLayer* last = controller->document.pageLayerAt(create->path);
            if (create->path.size() >= 2 && last != nullptr && last->key == create->layerKey) {
                return &create->path;
            }
            IndexPath path = controller->keyIndex.pagePathOf(controller->document, create->layerKey);
            if (path.size() >= 2) {
                create->path = std::move(path);
                return &create->path;
            }
        }
        this->reportSyncProblem("Stopped a create interaction, because a client edit removed its layer.");
        create.reset();
        removeAddedLayer();
        revert.reset();
        return nullptr;
    }

    // Deletes the layers the revert record added, the latest first, and
    // prunes the materials of the new vector groups.
    void removeAddedLayer() {
        if (!revert) {
            return;
        }
        removeAddition(revert->addedLayerKey, revert->addedMaterialKey);
        for (auto addition = revert->replacedAdditions.rbegin(); addition != revert->replacedAdditions.rend();
             ++addition) {
            removeAddition(addition->first, addition->second);
        }
    }

    // Removes what was added, puts the saved layers back and selects the
    // layers selected at the begin.
    void revertChanges() {
        if (!revert) {
            return;
        }
        removeAddedLayer();
        const auto controller = this->documentController.lock();
        for (const Data::PageLayer& saved : revert->savedLayers) {
            const IndexPath path = controller->keyIndex.pagePathOf(controller->document, saved.key);
            if (path.size() >= 2) {
                controller->modifyPageLayerAt(path, Data::PageLayer(saved));
            }
        }
        this->selectionTracker.lock()->select(revert->selectedKeys);
        revert.reset();
    }

    // The place of the first holder, which moves one down; the top of a
    // selected page; without holders the top of the first shown page.
    [[nodiscard]] IndexPath makeSiblingInsertionPathAt(const IndexPathList& holders) const {
        if (holders.empty()) {
            return this->documentController.lock()->pageLayerInsertionPath();
        }
        const IndexPath& first = holders.front();
        if (first.size() == 1) {
            return IndexPath{first.front(), 0};
        }
        return first;
    }

    // The place of the first shape when its parent is a group of some kind;
    // else empty.
    [[nodiscard]] IndexPath makeSiblingInsertionPathInGroup(const IndexPathList& shapes) const {
        if (shapes.empty() || shapes.front().size() < 2) {
            return {};
        }
        const IndexPath& first = shapes.front();
        const auto controller = this->documentController.lock();
        const auto* parent = nodeAt(*controller, Support::Detail::parentPathOf(first));
        return parent != nullptr && parent->isGroup() ? first : IndexPath{};
    }

    // Whether there is one holder and it is a mask group.
    [[nodiscard]] bool holdsOneMaskGroup(const IndexPathList& holders) const {
        if (holders.size() != 1 || holders.front().empty()) {
            return false;
        }
        const auto controller = this->documentController.lock();
        const auto* node = nodeAt(*controller, holders.front());
        const Data::PageLayer* layer = node != nullptr ? node->template layer<Data::PageLayer>() : nullptr;
        return layer != nullptr && std::holds_alternative<Data::PageMaskGroup>(layer->content);
    }

    // Inside the one holder when it is a mask group and every shape is its
    // direct child: the first shape's place, or the mask group's top.
    [[nodiscard]] IndexPath makeInsertionPathInMaskGroup(const IndexPathList& holders,
                                                         const IndexPathList& shapes) const {
        if (!holdsOneMaskGroup(holders)) {
            return {};
        }
        IndexPath mask = holders.front();
        for (const IndexPath& shape : shapes) {
            if (Support::Detail::parentPathOf(shape) != mask) {
                return {};
            }
        }
        if (!shapes.empty()) {
            return shapes.front();
        }
        mask.push_back(0);
        return mask;
    }

    // The default transform moved to the snapped document point and turned
    // by the angle (degrees), every value plain with a new key.
    [[nodiscard]] Data::LayerTransform makeLayerTransform(const Vector3& location, double angle) const {
        Data::LayerTransform transform;
        const Vector3 d = View::viewToDocumentPoint(*this->viewController.lock(), location);
        const Vector3 s = this->snappingController.lock()->snapAt(d, IndexPathList{});
        transform.translate = Data::TransformTranslate{
            .x = Data::makeExpression(s[0]), .y = Data::makeExpression(s[1]), .z = Data::makeExpression(s[2])};
        transform.centerRotate.angle = Data::makeExpression(angle);
        return transform;
    }

    // ---- Requests of the canvas --------------------------------------------------------

    // The mode's step of the layer being made; nothing without a creation.
    void createInteractionModify(CreateModify kind) {
        if (!create) {
            return;
        }
        const IndexPath path = createPath();
        if (path.empty()) {
            return;
        }
        const ModifyFunction modify = create->modify;
        this->documentController.lock()->modifyPageLayerAt(
            path, std::function<bool(Data::PageLayer&)>([&](Data::PageLayer& layer) { return modify(kind, layer); }));
    }

    // Keeps the new layer: 100 x 100 when it was not dragged (a line guide
    // keeps its scale), locked when it is a guide; answers the selection
    // with status 1, or the empty answer without a creation.
    [[nodiscard]] Support::SelectionInfoResponse createInteractionEnd() {
        clearSnappingFeedback();
        if (!create) {
            return {};
        }
        const IndexPath path = createPath();
        if (path.empty()) {
            return {};
        }
        const bool unsized = !create->sized && !create->translateOnly;
        const bool guide = isGuideAt(path);
        if (unsized || guide) {
            this->documentController.lock()->modifyPageLayerAt(
                path, std::function<bool(Data::PageLayer&)>([&](Data::PageLayer& layer) {
                    if (unsized) {
                        layer.transform.scale.x = Data::makeExpression(100.0);
                        layer.transform.scale.y = Data::makeExpression(100.0);
                        layer.transform.scale.z = Data::makeExpression(1.0);
                    }
                    if (guide) {
                        layer.locked = true;
                    }
                    return true;
                }));
        }
        this->selectionTracker.lock()->reshape();
        Support::SelectionInfoResponse response = this->selectionInfo();
        response.status = Support::SelectionStatus::Changed;
        create.reset();
        revert.reset();
        return response;
    }

    // Takes the creation back; the event then cancels the recording.
    void createInteractionCancel() {
        clearSnappingFeedback();
        if (create) {
            create.reset();
            revertChanges();
        }
    }

    // ---- The replaced transform operations (CreateInteractionDrags.hpp) ---------------

    [[nodiscard]] HoverInfoResponse hoverInfo(const Vector3& location) override;
    void transformInteractionBegin(const Vector3&, const TransformFlags&) override {}
    TransformScaleResponse transformInteractionScale(const Vector3& location, const TransformFlags& flags) override;
    TransformShearResponse transformInteractionShear(const Vector3&, const TransformFlags&) override { return {}; }
    TransformRotateResponse transformInteractionRotate(const Vector3&, const TransformFlags&) override { return {}; }
    TransformTranslateResponse transformInteractionTranslate(const Vector3& location,
                                                             const TransformFlags& flags) override;
    void transformInteractionEnd(const TransformFlags&) override { clearSnappingFeedback(); }
    void transformSnap(const Vector2& gridSize, std::uint64_t precision) override {
        if (!create) {
            TransformBase::transformSnap(gridSize, precision);
        }
    }
    void transformNudge(const Vector3&) override {}
    void transformNudgeDuplicate(const Vector3&) override {}
    void transformFlip(TransformDirection direction, TransformOrigin origin, bool applyForEach) override {
        if (!create) {
            TransformBase::transformFlip(direction, origin, applyForEach);
        }
    }
    void transformRotate(TransformRotation rotation, TransformOrigin origin, bool applyForEach) override {
        if (!create) {
            TransformBase::transformRotate(rotation, origin, applyForEach);
        }
    }
    void transformAlign(TransformAlignment alignment, TransformOrigin origin) override {
        if (!create) {
            TransformBase::transformAlign(alignment, origin);
        }
    }
    void transformDistribute(TransformDirection direction, TransformOrigin origin) override {
        if (!create) {
            TransformBase::transformDistribute(direction, origin);
        }
    }
    void transformDistributeGaps(TransformDirection direction) override {
        if (!create) {
            TransformBase::transformDistributeGaps(direction);
        }
    }
    void transformSelection(const typename TransformBase::AffineParameters& parameters, TransformOrigin origin,
                            bool applyAbsolute, bool applyForEach) override {
        if (!create) {
            TransformBase::transformSelection(parameters, origin, applyAbsolute, applyForEach);
        }
    }
    void transformSelectionUpdate(const typename TransformBase::AffineParameters& parameters, TransformOrigin origin,
                                  bool applyAbsolute, bool applyForEach) override {
        if (!create) {
            TransformBase::transformSelectionUpdate(parameters, origin, applyAbsolute, applyForEach);
        }
    }

    std::optional<Create> create{};
    std::optional<Revert> revert{};

protected:
    // ---- Content helpers of the final modes ---------------------------------------------

    // The settings' name of a kind of layer (std::out_of_range when missing).
    [[nodiscard]] std::string createName(Settings::CreateName kind) const {
        return this->settingsController.lock()->create.createNames.at(kind);
    }

    // The view's guide colour in the settings' colour format.
    [[nodiscard]] Data::Color guideColor() const {
        Data::Color color = this->viewController.lock()->guideColor;
        color.format = this->settingsController.lock()->create.defaultColorFormat;
        return color;
    }

    // The selection's holder and shape paths.
    [[nodiscard]] IndexPathList holderPathsOfSelection() const {
        const auto controller = this->documentController.lock();
        return Detail::makeCreateHolderPaths(*controller, this->selectionTracker.lock()->state.selectedPaths);
    }
    [[nodiscard]] IndexPathList shapePathsOfSelection() const {
        const auto controller = this->documentController.lock();
        const IndexPathList& selected = this->selectionTracker.lock()->state.selectedPaths;
        if constexpr (Support::Detail::SearchesRenderNodes<DocumentController>) {
            return Support::Detail::makeShapePathsOfSelection(*controller, selected);
        } else {
            // A stand-in without node searches: the selected paths that resolve.
            return selected.filter([&](const IndexPath& path) { return nodeAt(*controller, path) != nullptr; });
        }
    }

    // Drops the remembered snap and the snap indicators.
    void clearSnappingFeedback() { this->snappingController.lock()->resetIndicators(false); }

private:
    // Holds the selection's insertion reshapes for its length (see
    // SelectionTracker::holdReshapes); the end pays one still owed.
    class HeldReshapes {
    public:
        explicit HeldReshapes(std::shared_ptr<Support::SelectionTracker<Backend, DocumentController>> tracker) noexcept
            : tracker_(std::move(tracker)) {
            tracker_->holdReshapes();
        }
        HeldReshapes(const HeldReshapes&) = delete;
        HeldReshapes& operator=(const HeldReshapes&) = delete;
        ~HeldReshapes() {
            // The caller keeps the document controller locked across the
            // hold, so the owed reshape can only fail for memory.
            try {
                tracker_->releaseReshapes();
            } catch (...) {
            }
        }

    private:
        std::shared_ptr<Support::SelectionTracker<Backend, DocumentController>> tracker_;
    };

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

    // Whether the layer at the path is a guide.
    [[nodiscard]] bool isGuideAt(const IndexPath& path) const {
        const auto controller = this->documentController.lock();
        const auto* node = nodeAt(*controller, path);
        const Data::PageLayer* layer = node != nullptr ? node->template layer<Data::PageLayer>() : nullptr;
        return layer != nullptr && (std::holds_alternative<Data::PageLineGuide>(layer->content) ||
                                    std::holds_alternative<Data::PageRectangleGuide>(layer->content) ||
                                    std::holds_alternative<Data::PageGridGuide>(layer->content));
    }

    void removeAddition(Key layerKey, Key materialKey) {
        const auto controller = this->documentController.lock();
        if (layerKey != Key{}) {
            const IndexPath path = controller->keyIndex.pagePathOf(controller->document, layerKey);
            if (path.size() >= 2) {
                controller->deletePageLayersAt(IndexPathList{path});
            }
        }
        if (materialKey != Key{}) {
            const IndexPath path = controller->keyIndex.materialPathOf(controller->document, materialKey);
            if (path.size() == 1) {
                controller->pruneMaterialLayersAt(IndexPathList{path});
            }
        }
    }

    // Applies a step's delta to the layer being made (the one path in the
    // list); the frame follows.
    void applyCreateDelta(const IndexPathList& paths, const Matrix4& delta);

    // The list of the one path a step hands to the snap and the edit: its
    // storage is kept between steps and taken for a step's length, so that a
    // step made from inside another's handlers fills a list of its own.
    class HeldStepPaths {
    public:
        explicit HeldStepPaths(IndexPathList& kept) noexcept : kept_(kept), paths(std::exchange(kept, IndexPathList{})) {}
        HeldStepPaths(const HeldStepPaths&) = delete;
        HeldStepPaths& operator=(const HeldStepPaths&) = delete;
        ~HeldStepPaths() {
            if (kept_.capacity() == 0) {
                kept_ = std::move(paths);
            }
        }

    private:
        IndexPathList& kept_;

    public:
        IndexPathList paths;
    };

    // The list of the one path of `create` for a step (`paths` of the held
    // storage); false, the list untouched, where createPath answers empty.
    [[nodiscard]] bool fillStepPaths(IndexPathList& paths) {
        const IndexPath* path = currentCreatePath();
        if (path == nullptr) {
            return false;
        }
        // Written over the last step's path, in its storage.
        paths.resize(1);
        paths.front() = *path;
        return true;
    }

    IndexPathList stepPaths_{};
};

} // namespace TarvoCore::Graphics::Interaction::Base

// The drag-to-size and translate steps and the hover answer.
#include "TarvoCore/graphics/interaction/CreateInteractionDrags.hpp"
