/*
 * Turns clicks, hovers and drags into selection changes, either of whole layers or of the points
 * of the paths under edit. Which of the two applies follows from comparing the actionable paths
 * with the items held by the shared Bézier editor, so those items have to be synced after the
 * actionable paths change and before a question is asked. Point edits go through guards that touch
 * selection flags; a guard closes first, then control visibility is refreshed, then the frame is
 * rebuilt from the new flags. A marquee fixes its mode when it begins and keeps it until it ends.
 * The free functions above the class hold the rules on priority, codes and counts that its methods
 * share.
 */
#pragma once
// The selection strategy of the edit tool and the pen: it selects leaf
// layers like the shapes strategy and, once only path shapes are selected,
// hands them to the Bézier editor as one item each and selects their
// vertices, segments and subpaths. The frame then fits the selected
// vertices, and the hover and context answers name the editor's elements.
//
//   auto tracker = std::make_shared<SelectionTrackerBezier<Backend>>();
//   tracker->select(IndexPathList{{0, 2}});     // a path: the editor holds it
//   tracker->select(Point{20, 20}, false);      // a vertex there: OnSelectedVertex
//   tracker->marqueeBegin(Point{0, 0}, false);  // over paths only: a vertex marquee
//   tracker->marqueeSelect(Point{90, 90}, true);   // toggles the vertices it covers
//   tracker->hoverInfo(Point{50, 0}).code;      // 29 over a line segment
//
// Sections: the intercept rules (priority over the frame's handles, hover
// codes); the class (editor sync, actionable paths and searches, the frame,
// point selection and the per-intercept actions, hover and context, the
// marquees, what the view draws).
//
// Failure contract: operations that need the Bézier editor or the document
// controller lock their links and throw std::bad_weak_ptr when either is
// gone. Locators, subpaths and points that no longer resolve are skipped
// silently (a vertex marquee step skips a path missing from its snapshot);
// nothing is logged.

#include "TarvoCore/graphics/interaction/SelectionStrategySearch.hpp"

#include <algorithm>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace TarvoCore::Graphics::Interaction::Support::Detail {

// Whether a Bézier intercept takes priority over the handle under the same
// point: points always; segments and insides only over no handle or the
// frame.
[[nodiscard]] constexpr bool shouldPrioritisePathIntercept(SelectionHandle handle,
                                                           const BezierEditorIntercept& intercept) noexcept {
    // With a resize handle under the pointer, a vertex still wins, while a segment at the same
    // place loses and select answers with the handle's status instead.
    const bool point = std::holds_alternative<BezierEditorVertexIntercept>(intercept) ||
                       std::holds_alternative<BezierEditorControlIntercept>(intercept) ||
                       std::holds_alternative<BezierEditorEndpointIntercept>(intercept);
    return point || handle == SelectionHandle::None || handle == SelectionHandle::Frame;
}

// The same for a hover answer (kinds 0 to 2 points, 3 a segment).
[[nodiscard]] constexpr bool shouldPrioritisePathIntercept(SelectionHandle handle,
                                                           const BezierEditorHoverInfo& hover) noexcept {
    // Any kind above 2 is treated like a segment here, so it yields to each handle other than the
    // frame.
    return hover.kind <= 2 || handle == SelectionHandle::None || handle == SelectionHandle::Frame;
}

// The hover code of an intercept: 23 / 24 a selected / unselected vertex,
// 25 / 26 a control, 27 / 28 an end; 29, 30, 31 a segment of 2, 3, 4 points
// (0 for any other count); 0 an inside.
template <typename Editor>
[[nodiscard]] std::uint32_t toHoverIntercept(const Editor& editor, const BezierEditorIntercept& intercept) {
    // The answer depends on the editor's flags at the time of the call: the same vertex gives 24
    // before it is selected and 23 after.
    return std::visit(
        [&editor]<typename Intercept>(const Intercept& hit) -> std::uint32_t {
            if constexpr (std::is_same_v<Intercept, BezierEditorVertexIntercept>) {
                return editor.isSelectedAt(hit.locator) ? 23u : 24u;
            } else if constexpr (std::is_same_v<Intercept, BezierEditorControlIntercept>) {
                return editor.isSelectedAt(hit.locator) ? 25u : 26u;
            } else if constexpr (std::is_same_v<Intercept, BezierEditorEndpointIntercept>) {
                return editor.isSelectedAt(hit.locator) ? 27u : 28u;
            } else if constexpr (std::is_same_v<Intercept, BezierEditorSegmentIntercept>) {
                // A span of 2 points gives 27 + 2 = 29 and one of 4 gives 31. Without the range
                // test a span of 0 or 1 points would give 27 or 28, which are the codes of an end.
                const std::size_t count = editor.segmentSpanAt(hit.locator).size();
                return count >= 2 && count <= 4 ? static_cast<std::uint32_t>(27 + count) : 0u;
            } else {
                return 0u;
            }
        },
        intercept);
}

// The same for a hover answer.
template <typename Editor>
[[nodiscard]] std::uint32_t toHoverIntercept(const Editor& editor, const BezierEditorHoverInfo& hover) {
    // Built for each kind but used only for the point kinds; for kind 3 the same index counts
    // segments, so that case makes its own locator.
    const BezierEditorVertexLocator point{hover.path, {hover.subpath, Data::GeometryVertexIndex{hover.index}}};
    switch (hover.kind) {
    case 0: return toHoverIntercept(editor, BezierEditorIntercept{BezierEditorVertexIntercept{point}});
    case 1: return toHoverIntercept(editor, BezierEditorIntercept{BezierEditorControlIntercept{point}});
    case 2: return toHoverIntercept(editor, BezierEditorIntercept{BezierEditorEndpointIntercept{point}});
    case 3:
        return toHoverIntercept(editor, BezierEditorIntercept{BezierEditorSegmentIntercept{
                                            {hover.path, hover.subpath, Data::GeometrySegmentIndex{hover.index}}}});
    default: return 0;
    }
}

// The vertex selection class of a count of selected and unselected
// vertices: 0 none selected, 1 one, 2 several with some unselected, 3
// several and no other.
[[nodiscard]] constexpr int vertexSelectionClass(std::pair<std::uint64_t, std::uint64_t> counts) noexcept {
    // The tests run in this order so that a lone selected vertex is class 1 even when it is the
    // only one: {1, 0} gives 1, {2, 3} gives 2, {4, 0} gives 3.
    if (counts.first == 0) {
        return 0;
    }
    if (counts.first == 1) {
        return 1;
    }
    return counts.second > 0 ? 2 : 3;
}

// The selected and unselected vertices of one subpath, a repeated last
// point counted once.
[[nodiscard]] inline std::pair<std::uint64_t, std::uint64_t> subpathSelectionCounts(const Data::GeometrySubpath& subpath) {
    std::pair<std::uint64_t, std::uint64_t> counts{0, 0};
    std::size_t size = subpath.attributes.size();
    // A closed square stored as five points, the last repeating the first, with that corner
    // selected counts as {1, 3} and not {2, 3}. The tolerance is much tighter than the one in
    // setSelectedWithTwin, so ends that are merely close count as two vertices.
    if (size > 0 && hasRepeatedEnd(subpath, 0x1p-16)) {
        --size;
    }
    for (std::size_t i = 0; i < size; ++i) {
        const Data::GeometryVertexAttribute a = subpath.attributes[i];
        // Control points are left out of both counts, so a curve does not weigh more than a line.
        if (a.isVertex()) {
            // The conditional yields the counter itself, not its value, so the increment lands in
            // the chosen half of the pair.
            ++(a.isSelected() ? counts.first : counts.second);
        }
    }
    return counts;
}

// Sets or clears the selection of the point; on a closed subpath whose ends
// lie within √(1/8), the twin end follows.
inline void setSelectedWithTwin(Data::GeometrySubpath& subpath, std::size_t index, bool selected) noexcept {
    // Only the selected bit changes; the other bits of the flags, which tell what sort of point it
    // is, stay as they were.
    const auto set = [&subpath, selected](std::size_t i) {
        auto& flags = subpath.attributes[i].flags;
        flags = selected ? static_cast<std::uint8_t>(flags | Data::GeometryVertexAttribute::selected)
                         : static_cast<std::uint8_t>(flags & ~Data::GeometryVertexAttribute::selected);
    };
    // The shorter of the two arrays sets the limit, so an index that passes is valid in both; any
    // other index leaves the subpath untouched.
    const std::size_t size = std::min(subpath.attributes.size(), subpath.vertices.size());
    if (index >= size) {
        return;
    }
    set(index);
    // The twin receives the same value and is not flipped by itself, so the two stored ends cannot
    // drift apart. In a closed subpath of five points, index 0 also sets 4, index 4 also sets 0,
    // and index 2 sets only itself.
    if (size > 1 && hasRepeatedEnd(subpath, 0.125)) {
        if (index == 0) {
            set(size - 1);
        } else if (index == size - 1) {
            set(0);
        }
    }
}

} // namespace TarvoCore::Graphics::Interaction::Support::Detail

namespace TarvoCore::Graphics::Interaction::Support {

// Adds no fields of its own: the state, the marquee and the links to editor and controller are the
// base's, and the overrides here only read and change them.
template <typename Backend, typename DocumentController = DocumentControllerOf<Backend>>
class SelectionTrackerBezier final : public SelectionTracker<Backend, DocumentController> {
public:
    using Tracker = SelectionTracker<Backend, DocumentController>;
    using typename Tracker::Box;
    using typename Tracker::Editor;
    using typename Tracker::Marquee;
    using typename Tracker::Matrix4;
    using typename Tracker::Point;

    SelectionTrackerBezier() = default;
    SelectionTrackerBezier(const SelectionTrackerBezier&) = default;

    // Since no field is added here, what a clone holds is settled by the base's copy constructor.
    [[nodiscard]] std::unique_ptr<Tracker> clone() const override {
        return std::make_unique<SelectionTrackerBezier>(*this);
    }

    // ---- The editor's items ------------------------------------------------

    // One item per actionable path when every one names a path shape, none
    // otherwise: items of dropped paths go, the others are re-read, new
    // ones are read from their nodes; then the controls are refreshed.
    void syncBezierEditor() override {
        // The controller is reached through the editor's own link here, whereas the searches below
        // use the tracker's.
        const auto editor = this->bezierEditor.lock();
        const auto controller = editor->documentController.lock();
        using NodePointer = decltype(nodeAt(*controller, IndexPath{}));
        std::vector<std::pair<IndexPath, NodePointer>> nodes;
        for (const IndexPath& path : this->state.actionablePaths) {
            const NodePointer node = nodeAt(*controller, path);
            // One path that is not a path shape empties the whole list, so the editor ends with no
            // items. With a path and another shape actionable, isOnlyBezierShapesSelected then
            // compares 2 with 0 and answers false.
            if (node == nullptr || Detail::pathShapeOf(*node) == nullptr) {
                nodes.clear();
                break;
            }
            nodes.emplace_back(path, node);
        }
        // The order is needed twice: it brings equal paths together for std::unique, and it lets
        // the binary search below work. A path named twice still makes one item.
        std::sort(nodes.begin(), nodes.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        nodes.erase(std::unique(nodes.begin(), nodes.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
                    nodes.end());

        // Keep the items of mapped paths, in order.
        std::size_t kept = 0;
        // Compacts in place, with `kept` as the write position. For items A, B, C with B dropped,
        // A stays, C moves from 2 to 1, and `kept` ends at 2.
        for (std::size_t i = 0; i < editor->items.size(); ++i) {
            const auto found = std::lower_bound(nodes.begin(), nodes.end(), editor->itemPaths[i],
                                                [](const auto& entry, const IndexPath& key) { return entry.first < key; });
            // The binary search only gives the place where the path would go, so the key itself
            // has to be compared before the item counts as mapped.
            if (found == nodes.end() || found->first != editor->itemPaths[i]) {
                continue;
            }
            // Skips moving an element onto itself, which could leave a container in it emptied.
            if (kept != i) {
                editor->itemPaths[kept] = std::move(editor->itemPaths[i]);
                editor->items[kept] = std::move(editor->items[i]);
            }
            ++kept;
        }
        // Both arrays are cut to the same length because the item at i belongs to the path at i
        // throughout the class.
        editor->itemPaths.resize(kept);
        editor->items.erase(editor->items.begin() + static_cast<std::ptrdiff_t>(kept), editor->items.end());

        // An item that survived is synced from its node rather than built anew; only a path
        // without an item goes on to the part below.
        for (const auto& [path, node] : nodes) {
            if (BezierEditorItem* item = editor->itemAt(path)) {
                Detail::syncItem(*node, editor->selectOnSync, *item);
                continue;
            }
            BezierEditorItem made;
            made.path = Detail::pathShapeOf(*node)->path;
            for (Data::GeometrySubpath& subpath : made.path.subpaths) {
                // The item holds its points after the node's model matrix, the form in which they
                // are compared with pointer positions and marquee boxes.
                subpath.transformAll(node->modelMatrix);
                // With selectOnSync a new item starts with all its points selected, and this is
                // the state that narrowSelectionToSubpathAt later cuts down to one subpath.
                if (editor->selectOnSync) {
                    subpath.selectAll();
                } else {
                    subpath.deselectAll();
                }
            }
            editor->setItem(path, std::move(made));
        }
        // Runs last, once each item has its final points and flags.
        editor->refreshControlVisibility();
    }

    // True when every actionable path is a path shape under edit.
    [[nodiscard]] bool isOnlyBezierShapesSelected() const override {
        // Without this test an empty selection would compare 0 with 0 and pass for paths under
        // edit.
        if (this->state.actionablePaths.empty()) {
            return false;
        }
        // Comparing counts is enough because syncBezierEditor makes an item either for each
        // actionable path or for none. The answer is therefore only as fresh as the last sync.
        return this->state.actionablePaths.size() == this->bezierEditor.lock()->items.size();
    }

    // ---- Actionable paths and searches (as the shapes strategy) ------------

    [[nodiscard]] IndexPathList deriveActionablePaths() const override {
        const auto controller = this->documentController.lock();
        return Detail::selectableShapePaths(*controller, this->state.selectedPaths);
    }

    [[nodiscard]] IndexPathList togglePaths(const IndexPathList& current, const IndexPathList& toggled) const override {
        // The branch not taken is not instantiated, so a controller type without node search still
        // compiles and uses the base's toggle.
        if constexpr (Detail::SearchesRenderNodes<DocumentController>) {
            const auto controller = this->documentController.lock();
            return Detail::toggleIndexPaths(*controller, current, toggled, true);
        } else {
            return Tracker::togglePaths(current, toggled);
        }
    }

    // The reach of the search follows the two distances in the state, so a change to them also
    // changes what a click selects.
    [[nodiscard]] IndexPathList findIndexPaths(const Point& point) const override {
        const auto controller = this->documentController.lock();
        return Detail::findShapesAt(*controller, point, this->state.guideHitDistance, this->state.hitTolerance);
    }
    // Takes no tolerance, unlike the point search: the box alone decides.
    [[nodiscard]] IndexPathList findIndexPaths(const Box& box) const override {
        const auto controller = this->documentController.lock();
        return Detail::findShapesIn(*controller, box);
    }

    // ---- The frame -----------------------------------------------------------

    // While vertices are edited (a vertex marquee, or paths only without a
    // marquee) the frame spans the editor's selection box; without a
    // selected vertex there is no frame. Otherwise the layers' frame.
    void reshape() override {
        // A running marquee decides first. A layer marquee that comes to cover only paths thus
        // keeps the layers' frame during the drag and does not switch to vertices halfway.
        const bool vertices = this->marquee ? this->marquee->hasEditorSnapshot : isOnlyBezierShapesSelected();
        if (!vertices) {
            Tracker::reshape();
            return;
        }
        SelectionGeometry& geometry = this->state.geometry;
        // The vertex frame is measured from points alone, so a reach left by a layers' frame is
        // dropped.
        this->state.strokeReach = 0.0;
        const auto editor = this->bezierEditor.lock();
        // The first total is the number of selected vertices. With none the box is not asked for,
        // and an editor that has no box to give leads to the same result.
        const std::optional<BezierEditorItem::Box> box =
            editor->selectionTotals().first > 0 ? editor->selectionBoundingBox() : std::nullopt;
        if (!box) {
            // Both sets of zones have to go, or the handles of the previous frame would remain
            // under the pointer.
            geometry.handleZones.clear();
            geometry.hoverZones.clear();
            geometry.constraint = SelectionConstraint::None;
            return;
        }
        // The matrix takes the unit square to the box, with the size on the diagonal and the
        // corner in row 3. A box from (10, 20) to (60, 50) gives 50 and 30 on the diagonal and 10
        // and 20 as the corner. The absolute values and minima make the order of the corners
        // irrelevant.
        Matrix4 frame = Matrix4::identity();
        frame(0, 0) = std::abs(box->max[0] - box->min[0]);
        frame(1, 1) = std::abs(box->max[1] - box->min[1]);
        frame(3, 0) = std::min(box->min[0], box->max[0]);
        frame(3, 1) = std::min(box->min[1], box->max[1]);
        const auto controller = this->documentController.lock();
        // The constraint is still worked out from the actionable layers, though the box is that of
        // the vertices; if it is Locked, visibleHandleZones gives nothing to draw.
        geometry.constraint = Detail::makeSelectionConstraint(*controller, this->state.actionablePaths);
        geometry.reshape(frame);
    }

    // ---- Point selection -------------------------------------------------------

    SelectionInfoResponse select(const Point& point, bool modifySelection) override {
        // Asks for insides as well as points and segments, so a click inside a path under edit
        // counts as a hit. Narrowing asks without the insides, as it needs to know whether
        // something finer lies there.
        static constexpr BezierEditorInterceptOptions everything{
            .vertex = true, .control = true, .endpoint = true, .segment = true, .path = true};
        auto& state = this->state;
        // A modifying click does not look at the handles. The editor's element comes first, so
        // over paths under edit layers are toggled only where the editor reports nothing.
        if (modifySelection) {
            if (isOnlyBezierShapesSelected()) {
                const std::optional<BezierEditorIntercept> hit = this->bezierEditor.lock()->interceptAt(point, everything);
                if (hit) {
                    if (std::optional<SelectionInfoResponse> answer = select(*hit, true)) {
                        reshape();
                        return std::move(*answer);
                    }
                }
            }
            IndexPathList hits = findIndexPaths(point);
            if (hits.empty()) {
                return this->response(SelectionStatus::Unchanged);
            }
            // Narrowing has to follow setup, since it works on the editor's items for the new
            // selection.
            SelectionInfoResponse answer = this->setup(togglePaths(state.selectedPaths, hits));
            narrowSelectionToSubpathAt(point, hits);
            return answer;
        }

        if (!state.actionablePaths.empty()) {
            // A point that misses the handles but lies on the selection's stroke gets a second try
            // against the box, so the stroke counts as part of the selection.
            SelectionHandle handle = state.geometry.contactAt(point).handle;
            if (handle == SelectionHandle::None && this->isOnSelectionStroke(point)) {
                handle = state.geometry.boxContactAt(point).handle;
            }
            // The frame is kept apart from the other handles because a click within it may still
            // be meant for a layer or a vertex there.
            const bool isHandle = Detail::isSelectionHandle(handle) && handle != SelectionHandle::Frame;
            if (isOnlyBezierShapesSelected()) {
                const std::optional<BezierEditorIntercept> hit = this->bezierEditor.lock()->interceptAt(point, everything);
                if (hit && Detail::shouldPrioritisePathIntercept(handle, *hit)) {
                    if (std::optional<SelectionInfoResponse> answer = select(*hit, false)) {
                        reshape();
                        return std::move(*answer);
                    }
                }
                // Reached when the editor had no hit or its hit lost to the handle. With the frame
                // or no handle, the click goes on to the layer search below.
                if (isHandle) {
                    return this->response(Detail::statusOfHandle(handle));
                }
            } else if (handle == SelectionHandle::Frame) {
                IndexPathList hits = findIndexPaths(point);
                // An empty list passes this test, so a click on a blank spot within the frame
                // keeps the selection. A hit also passes through its direct parent: with {1}
                // selected, {1, 0} passes but {1, 0, 2} does not, as its parent is {1, 0}.
                const bool onSelection = std::all_of(hits.begin(), hits.end(), [&](const IndexPath& hit) {
                    const IndexPath parent = Detail::parentPathOf(hit);
                    return std::find(state.selectedPaths.begin(), state.selectedPaths.end(), hit) !=
                               state.selectedPaths.end() ||
                           std::find(state.selectedPaths.begin(), state.selectedPaths.end(), parent) !=
                               state.selectedPaths.end();
                });
                if (onSelection) {
                    return this->response(SelectionStatus::OnFrame);
                }
                // Setup is given a copy because the list of hits is needed again for narrowing.
                SelectionInfoResponse answer = this->setup(IndexPathList(hits));
                narrowSelectionToSubpathAt(point, hits);
                return answer;
            } else if (isHandle) {
                return this->response(Detail::statusOfHandle(handle));
            }
        }

        IndexPathList hits = findIndexPaths(point);
        if (!state.actionablePaths.empty()) {
            // Clicking exactly what is already selected skips setup, so vertex selections in the
            // editor survive. The lists have to match in full: one extra hit makes it a new
            // selection.
            if (hits == state.selectedPaths) {
                return this->response(SelectionStatus::Unchanged);
            }
            // A click on nothing drops selected layers, but over paths under edit it clears only
            // their vertices. The paths stay selected however often this is repeated, which is why
            // the status is Unchanged.
            if (hits.empty()) {
                if (!isOnlyBezierShapesSelected()) {
                    this->deselect();
                    return this->response(SelectionStatus::Changed);
                }
                this->bezierEditor.lock()->deselectAll();
                reshape();
                return this->response(SelectionStatus::Unchanged);
            }
        }
        // With nothing actionable beforehand, the hits go to setup as found, even when there are
        // none.
        SelectionInfoResponse answer = this->setup(IndexPathList(hits));
        narrowSelectionToSubpathAt(point, hits);
        return answer;
    }

    // Selects the vertex alone, or with `modifySelection` flips it (with a
    // repeated end's twin). Answers OnSelectedVertex when it ends selected.
    std::optional<SelectionInfoResponse> select(const BezierEditorVertexIntercept& intercept, bool modifySelection) {
        const auto editor = this->bezierEditor.lock();
        const BezierEditorVertexLocator& locator = intercept.locator;
        if (modifySelection) {
            bool vertex = false;
            // The guard lives inside this block, so it is closed before the visibility refresh and
            // before the final question to the editor.
            if (BezierEditorItem* item = editor->itemAt(locator.path)) {
                BezierEditorGuard<Data::GeometryPath> guard = item->editPath(BezierEditorScope::Selection);
                const std::size_t index = locator.vertex.vertex.value();
                if (locator.vertex.subpath < guard->subpaths.size()) {
                    Data::GeometrySubpath& subpath = guard->subpaths[locator.vertex.subpath];
                    if (index < subpath.attributes.size() && index < subpath.vertices.size()) {
                        // The new value is read from the point itself and given to both ends, so a
                        // closed subpath's repeated corner flips as one.
                        Detail::setSelectedWithTwin(subpath, index, !subpath.attributes[index].isSelected());
                        vertex = subpath.attributes[index].isVertex();
                    }
                }
            }
            // Refreshed only when the flipped point is a vertex; a locator that no longer resolves
            // leaves everything as it was.
            if (vertex) {
                editor->refreshControlVisibility();
            }
        } else {
            editor->selectAt(locator);
        }
        // The editor is asked again after the edit, so flipping a selected vertex off answers
        // Unchanged even though its flag did change.
        return this->response(editor->isSelectedAt(locator) ? SelectionStatus::OnSelectedVertex
                                                            : SelectionStatus::Unchanged);
    }

    // Makes a click inside a closed subpath select just the innermost
    // subpath there, in the paths found under the point (the edit tool and
    // the pen only, and not over a point or a segment).
    void narrowSelectionToSubpathAt(const Point& point, const IndexPathList& paths) {
        if (!isOnlyBezierShapesSelected()) {
            return;
        }
        const auto editor = this->bezierEditor.lock();
        // Without selectOnSync new items start deselected, and there is no full selection to cut
        // down. A point or segment under the click also stops the narrowing.
        if (!editor->selectOnSync ||
            editor->interceptAt(point, {.vertex = true, .control = true, .endpoint = true, .segment = true})) {
            return;
        }
        // The subpaths are gathered before any flag is edited, so the edits below cannot disturb
        // the walk over the items.
        std::vector<BezierEditorSubpathLocator> noted;
        for (std::size_t i = 0; i < editor->items.size(); ++i) {
            BezierEditorItem& item = editor->items[i];
            const std::optional<BezierEditorItem::Box> bounds = item.bounds();
            // The box test is a cheap way to drop distant items before the exact search for the
            // innermost subpath; an item without bounds has nothing to find.
            if (!bounds || !Detail::isInGrownBox(*bounds, editor->segmentRadius, point)) {
                continue;
            }
            if (const std::optional<std::size_t> subpath = Detail::innermostSubpathAt(item.path, point)) {
                noted.push_back({editor->itemPaths[i], Data::GeometrySubpathLocator{*subpath}});
            }
        }
        bool acted = false;
        for (const BezierEditorSubpathLocator& locator : noted) {
            // Only paths hit by this click are narrowed; other selected paths keep their vertex
            // selection.
            if (std::find(paths.begin(), paths.end(), locator.path) == paths.end()) {
                continue;
            }
            {
                // The inner block closes this guard before the refresh and before a second guard
                // is opened on a subpath of the same path.
                BezierEditorGuard<Data::GeometryPath> guard = editor->editPath(locator.path, BezierEditorScope::Selection);
                if (!guard) {
                    continue;
                }
                // The whole path is cleared so that one subpath can remain. For a ring, a click in
                // the hole leaves the inner outline selected and the outer one not.
                for (Data::GeometrySubpath& subpath : guard->subpaths) {
                    subpath.deselectAll();
                }
            }
            editor->refreshControlVisibility();
            if (BezierEditorGuard<Data::GeometrySubpath> guard = editor->editSubpathAt(locator, BezierEditorScope::Selection)) {
                guard->selectAll();
            }
            acted = true;
        }
        if (acted) {
            // The frame comes after the loop because it spans the selected vertices of all items,
            // not just those of the last one narrowed.
            editor->refreshControlVisibility();
            reshape();
        }
    }

    // ---- Hover and context -------------------------------------------------------

    [[nodiscard]] Base::HoverInfoResponse hoverInfo(const Point& point) override {
        // Dropped at the start, so that moving off a segment does not leave the previous sprite
        // for visibleHoverSprite to return.
        this->state.hoverSprite.reset();
        const auto [handle, angle] = this->hoverAt(point);
        if (isOnlyBezierShapesSelected()) {
            const auto editor = this->bezierEditor.lock();
            if (const std::optional<BezierEditorHoverInfo> hover = editor->hoverAt(point)) {
                this->state.hoverSprite.reset();
                // When the element yields to a handle, no sprite is set and the handle's own code
                // and angle are returned at the end.
                if (Detail::shouldPrioritisePathIntercept(handle, *hover)) {
                    if (this->showsHoverSprite && hover->sprite) {
                        this->state.hoverSprite = HoverSprite{hover->sprite->first, hover->sprite->second};
                    }
                    return {.code = static_cast<std::int32_t>(Detail::toHoverIntercept(*editor, *hover)), .value = 0.0};
                }
            }
            // Reached with the frame only if the editor reported no element there, since every
            // element has priority over the frame. The answer is then the default one.
            if (handle == SelectionHandle::Frame) {
                return {};
            }
        }
        const std::int32_t code = Detail::isSelectionHandle(handle) ? static_cast<std::int32_t>(handle) : 0;
        return {.code = code, .value = angle};
    }

    // The element or handle under the point, the keys of the layers there,
    // and which path edits can act on the current state at that point.
    [[nodiscard]] SelectionContextInfoResponse contextInfo(const Point& point) const override {
        SelectionContextInfoResponse response;
        const SelectionHandle handle = this->hoverAt(point);
        const auto editor = this->bezierEditor.lock();
        // Insides are not asked for, so a point in the middle of a closed subpath gives no hit and
        // the handle decides the kind.
        const std::optional<BezierEditorIntercept> hit =
            editor->interceptAt(point, {.vertex = true, .control = true, .endpoint = true, .segment = true});
        if (isOnlyBezierShapesSelected()) {
            const auto n = static_cast<std::uint32_t>(handle);
            // Here a hit beats any handle, even a segment over a corner, whereas select and
            // hoverInfo let that handle win. Without a hit only handle numbers 2 to 21 are passed
            // on.
            response.kind = hit ? static_cast<std::int32_t>(Detail::toHoverIntercept(*editor, *hit))
                                : (n >= 2 && n <= 21 ? static_cast<std::int32_t>(n) : 0);
        } else {
            response.kind = Detail::isSelectionHandle(handle) ? static_cast<std::int32_t>(handle) : 0;
        }
        {
            // The block keeps the controller locked just for the search of layers, not for the
            // editor work that follows.
            const auto controller = this->documentController.lock();
            response.keys = this->keysAt(
                Detail::findLayersUnder(*controller, point, this->state.guideHitDistance, this->state.hitTolerance));
        }

        // One class drives all the flags on selected vertices below: with 3 of 8 selected it is 2,
        // with all 8 selected it is 3.
        const int c = Detail::vertexSelectionClass(editor->selectionTotals());
        bool segmentHit = false;
        // A segment under the point is not enough: the flags on the nearest segment also need a
        // sprite position found along its span.
        if (const auto* segment = hit ? std::get_if<BezierEditorSegmentIntercept>(&*hit) : nullptr) {
            segmentHit = Utility::bezierSpanHoverSprite(editor->segmentSpanAt(segment->locator), point,
                                                        editor->segmentSplitCount)
                             .has_value();
        }
        bool joinable = false;
        for (const BezierEditorItem& item : editor->items) {
            for (const Data::GeometrySubpath& subpath : item.path.subpaths) {
                // Taking the first or last entry of an empty array is undefined, so such subpaths
                // are passed over.
                if (subpath.attributes.empty()) {
                    continue;
                }
                // One selected end in any item is enough to offer joining.
                joinable = joinable || Detail::isSelectedEndpoint(subpath.attributes.front()) ||
                           Detail::isSelectedEndpoint(subpath.attributes.back());
            }
        }
        std::optional<int> nearest;
        if (const std::optional<BezierEditorSubpathLocator> subpath = Detail::nearestSubpathAt(*editor, point)) {
            if (const Data::GeometrySubpath* found = editor->subpathAt(*subpath)) {
                // The class covers the nearest subpath alone. A closed square with all corners
                // selected counts {4, 0} and gives 3, so selecting it is offered but adjusting its
                // selection is not.
                nearest = Detail::vertexSelectionClass(Detail::subpathSelectionCounts(*found));
            }
        }

        response.convertSelectedVertices = c != 0;
        response.splitSelectedVertices = c != 0;
        response.subdivideSelectedVertices = c != 0;
        response.alignSelectedVertices = c != 0;
        response.deleteSelectedVertices = c != 0;
        response.duplicateSelectedVertices = c >= 2;
        response.convertNearestSegment = segmentHit;
        response.splitNearestSegment = segmentHit;
        response.subdivideNearestSegment = segmentHit;
        response.alignNearestSegment = segmentHit;
        response.deleteNearestSegment = segmentHit;
        response.joinSelectedSubpaths = joinable;
        response.selectAllSubpaths = !editor->items.empty();
        // Adjusting needs a selection that may still change: it is off with nothing selected, and
        // off in class 3, where no vertex is left unselected.
        response.adjustAllSubpathsSelection = c == 1 || c == 2;
        response.selectNearestSubpath = nearest.has_value();
        response.adjustNearestSubpathSelection = nearest && (*nearest == 1 || *nearest == 2);
        return response;
    }

    // ---- Marquees ------------------------------------------------------------------

    // Over paths only the marquee selects vertices and keeps a copy of the
    // editor's items to go back to.
    void marqueeBegin(const Point& point, bool) override {
        // Comes first because it creates the marquee into which the copies below are written.
        this->beginMarquee(point);
        if (!isOnlyBezierShapesSelected()) {
            return;
        }
        const auto editor = this->bezierEditor.lock();
        // Kept in the same order as the copied items. The binary search in marqueeSelect relies on
        // the editor holding its paths sorted.
        this->marquee->editorPaths = IndexPathList(editor->itemPaths.begin(), editor->itemPaths.end());
        // Copied by value, so the flags from the start of the drag outlast the edits each step
        // makes to the live items.
        this->marquee->editorItems = editor->items;
        this->marquee->hasEditorSnapshot = true;
    }

    SelectionInfoResponse marqueeSelect(const Point& point, bool modifySelection) override {
        if (!this->marquee) {
            return this->response(SelectionStatus::Unchanged);
        }
        Marquee& marquee = *this->marquee;
        marquee.current = point;
        // Each step measures from the fixed origin to the current point, so a step depends on
        // where the pointer is now and not on the way it came.
        const Box box = Detail::spannedBox(marquee.origin, point);
        if (!marquee.hasEditorSnapshot) {
            SelectionInfoResponse answer = this->updateMarquee(findIndexPaths(box), modifySelection);
            reshape();
            return answer;
        }

        const auto editor = this->bezierEditor.lock();
        // Going back to the starting flags first makes each step independent of the last. A vertex
        // selected at the start turns off while the box covers it and comes back on when the box
        // shrinks away from it.
        if (modifySelection) {
            restoreSnapshot(*editor, marquee);
        } else {
            editor->deselectAll();
        }
        for (const BezierEditorVertexLocator& locator : editor->vertexInterceptAll(box)) {
            BezierEditorItem* item = editor->itemAt(locator.path);
            if (item == nullptr) {
                continue;
            }
            // The live flags were all cleared above, so selecting the covered vertices is the
            // whole result.
            if (!modifySelection) {
                BezierEditorGuard<Data::GeometryPath> guard = item->editPath(BezierEditorScope::Selection);
                guard->selectAt(locator.vertex);
                continue;
            }
            // A path a client edit moved since the marquee began is not in
            // the snapshot: it takes no part in the toggle.
            const auto snapshot = std::lower_bound(marquee.editorPaths.begin(), marquee.editorPaths.end(), locator.path);
            // The search gives an insertion place when the path is missing, hence the comparison
            // of the path itself.
            if (snapshot == marquee.editorPaths.end() || *snapshot != locator.path) {
                continue;
            }
            const BezierEditorItem& before =
                marquee.editorItems[static_cast<std::size_t>(snapshot - marquee.editorPaths.begin())];
            const std::size_t index = locator.vertex.vertex.value();
            // A point outside the snapshot's arrays counts as unselected at the start, so covering
            // it selects it.
            const bool wasSelected = locator.vertex.subpath < before.path.subpaths.size() &&
                                     index < before.path.subpaths[locator.vertex.subpath].attributes.size() &&
                                     before.path.subpaths[locator.vertex.subpath].attributes[index].isSelected();
            BezierEditorGuard<Data::GeometryPath> guard = item->editPath(BezierEditorScope::Selection);
            // The start flag decides, not the live one. If both stored ends of a closed subpath
            // are covered, the first visit clears both and the second clears them again; flipping
            // the live flag would turn them back on.
            if (wasSelected) {
                Detail::setSelectedWithTwin(guard->subpaths[locator.vertex.subpath], index, false);
            } else {
                guard->selectAt(locator.vertex);
            }
        }
        // Done once after the loop, when each guard is closed and all the flags are final.
        editor->refreshControlVisibility();
        reshape();
        return this->response(SelectionStatus::Unchanged);
    }

    SelectionInfoResponse marqueeEnd() override {
        if (!this->marquee) {
            return this->response(SelectionStatus::Unchanged);
        }
        // The last step has already put the vertex flags and the frame in place, so only the
        // snapshot has to go.
        if (this->marquee->hasEditorSnapshot) {
            this->marquee.reset();
            return this->response(SelectionStatus::Unchanged);
        }
        // The frame is rebuilt after the marquee has ended, because reshape chooses its mode by
        // whether one is running.
        SelectionInfoResponse answer = this->endMarquee();
        reshape();
        return answer;
    }

    // ---- What the view draws -------------------------------------------------------

    [[nodiscard]] const SelectionGeometry* visibleHandleZones() const override {
        // The pointer leads into the tracker's own state, so the next reshape changes what it
        // shows. With vertices under edit and none selected, it is returned with empty zones.
        return this->state.geometry.constraint == SelectionConstraint::Locked ? nullptr : &this->state.geometry;
    }
    // The edited paths while vertices are edited; none during a layer marquee.
    [[nodiscard]] std::vector<std::reference_wrapper<const Data::GeometryPath>> visibleBezierPaths() const override {
        // The same choice of mode as in reshape, so the drawn paths and the frame agree.
        const bool vertices = this->marquee ? this->marquee->hasEditorSnapshot : isOnlyBezierShapesSelected();
        std::vector<std::reference_wrapper<const Data::GeometryPath>> paths;
        if (!vertices) {
            return paths;
        }
        const auto editor = this->bezierEditor.lock();
        paths.reserve(editor->items.size());
        // These are references into the editor's items, not copies. They hold only until items are
        // added, removed or moved, as syncBezierEditor does, so they should be used at once.
        for (const BezierEditorItem& item : editor->items) {
            paths.emplace_back(item.path);
        }
        return paths;
    }
    [[nodiscard]] const HoverSprite* visibleHoverSprite() const override {
        return this->state.hoverSprite ? &*this->state.hoverSprite : nullptr;
    }
    [[nodiscard]] const Marquee* visibleMarqueeRect() const override {
        return this->marquee ? &*this->marquee : nullptr;
    }

    using Tracker::select;

private:
    // The per-intercept actions: a vertex or an end selects (or flips) that
    // vertex, a control changes nothing, a segment selects (or flips) its
    // two end vertices, an inside selects (or flips) its subpath's vertices.
    std::optional<SelectionInfoResponse> select(const BezierEditorIntercept& intercept, bool modifySelection) {
        // Each branch returns a value, so the callers' test of the optional always passes and
        // their fallback is reached only without a hit.
        if (const auto* vertex = std::get_if<BezierEditorVertexIntercept>(&intercept)) {
            return select(*vertex, modifySelection);
        }
        if (const auto* endpoint = std::get_if<BezierEditorEndpointIntercept>(&intercept)) {
            // An end is handled as the vertex at the same locator, so flipping it also moves a
            // twin end.
            return select(BezierEditorVertexIntercept{endpoint->locator}, modifySelection);
        }
        if (std::holds_alternative<BezierEditorControlIntercept>(intercept)) {
            return this->response(SelectionStatus::OnControlPoint);
        }
        const auto editor = this->bezierEditor.lock();
        if (const auto* segment = std::get_if<BezierEditorSegmentIntercept>(&intercept)) {
            // The guard is opened and closed inside the helper, which leaves the refresh to run on
            // finished flags.
            selectSegment(*editor, segment->locator, modifySelection);
            editor->refreshControlVisibility();
            return this->response(SelectionStatus::OnSegment);
        }
        // The other four alternatives have returned by now. A new alternative in the variant would
        // have to be handled above this line, or std::get would throw.
        const BezierEditorSubpathLocator& locator = std::get<BezierEditorPathIntercept>(intercept).locator;
        if (BezierEditorGuard<Data::GeometrySubpath> guard = editor->editSubpathAt(locator, BezierEditorScope::Selection)) {
            if (modifySelection) {
                for (Data::GeometryVertexAttribute& a : guard->attributes) {
                    if (a.isVertex()) {
                        // Each vertex flips on its own: on, off, on becomes off, on, off. Both
                        // stored ends are visited here, so the twin helper is not used; it would
                        // flip a repeated corner twice and leave it unchanged.
                        a.flags ^= Data::GeometryVertexAttribute::selected;
                    }
                }
            } else {
                // Clearing has to come first, as it would otherwise wipe the subpath selected on
                // the next line.
                editor->deselectAll();
                guard->selectAll();
            }
        }
        editor->refreshControlVisibility();
        return this->response(SelectionStatus::Unchanged);
    }

    // Sets (or flips) the selection of the segment's first and last point,
    // the editor deselected first without `modifySelection`.
    static void selectSegment(Editor& editor, const BezierEditorSegmentLocator& locator, bool modifySelection) {
        BezierEditorItem* item = editor.itemAt(locator.path);
        // A missing item returns before the deselection, so the current selection stays.
        if (item == nullptr) {
            return;
        }
        if (!modifySelection) {
            editor.deselectAll();
        }
        BezierEditorGuard<Data::GeometryPath> guard = item->editPath(BezierEditorScope::Selection);
        if (locator.subpath >= guard->subpaths.size()) {
            return;
        }
        Data::GeometrySubpath& subpath = guard->subpaths[locator.subpath];
        const std::size_t k = locator.segment.value();
        // By this point a plain click has already cleared the editor, so a segment that does not
        // resolve leaves nothing selected.
        if (k >= subpath.segmentCount() || !subpath.validSegment(k)) {
            return;
        }
        // The range is half open. For a cubic segment from 3 to 7 the points 3 and 6 change, and
        // the controls 4 and 5 keep their flags.
        const std::size_t first = subpath.segments[k].begin;
        const std::size_t end = subpath.segments[k].end;
        if (end <= first || end > subpath.attributes.size()) {
            return;
        }
        const auto change = [&](std::size_t index) {
            Detail::setSelectedWithTwin(subpath, index, modifySelection ? !subpath.attributes[index].isSelected() : true);
        };
        change(first);
        // With a single point in the range, a second call would flip it straight back.
        if (end - 1 != first) {
            change(end - 1);
        }
    }

    // Puts back, position by position, the point flags the items had when
    // the marquee began.
    static void restoreSnapshot(Editor& editor, const Marquee& marquee) {
        // Items are matched by position, not by path, and the shorter list sets the limit; extra
        // live items keep the flags they have.
        const std::size_t count = std::min(editor.items.size(), marquee.editorItems.size());
        for (std::size_t i = 0; i < count; ++i) {
            const Data::GeometryPath& before = marquee.editorItems[i].path;
            BezierEditorGuard<Data::GeometryPath> guard = editor.items[i].editPath(BezierEditorScope::Selection);
            const std::size_t subpaths = std::min(guard->subpaths.size(), before.subpaths.size());
            for (std::size_t s = 0; s < subpaths; ++s) {
                auto& live = guard->subpaths[s].attributes;
                const auto& saved = before.subpaths[s].attributes;
                // Whole attributes are copied, not just the selected bit. The live array keeps its
                // length, and points beyond the saved ones are left alone.
                std::copy_n(saved.begin(), std::min(live.size(), saved.size()), live.begin());
            }
        }
    }
};

} // namespace TarvoCore::Graphics::Interaction::Support
