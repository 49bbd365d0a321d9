#pragma once
// The edit tool's edits of whole segments and subpaths of the paths the
// Bézier editor edits: deleting the selected vertices, converting,
// splitting, subdividing, aligning and deleting the segment under a view
// point, joining the selected open ends, and changing the vertex selection
// of every subpath or of the one under a view point.
//
//   mode.editSelectedVerticesDelete(Enum::GeometryVertexDeleteAction{1});      // flatten
//   mode.editNearestSegmentSplit(Enum::GeometrySegmentSplitAction{1}, {x, y, 0}); // cut there
//   mode.editSelectedSubpathsJoin(Enum::GeometrySubpathJoinAction::Line);
//   mode.editNearestSubpathSelect(Enum::GeometrySubpathSelectAction::All, {x, y, 0});
//
// Every operation runs only while the selection holds nothing but path
// shapes. A view point is mapped into the document with z taken as 0. The
// edits end by refreshing the controls (not when nothing lies under the
// point), tidying the items with the edit tool's tidy options, writing
// them back and reshaping the selection frame; the two selection changes
// only refresh the controls and reshape. A delete action outside 0 to 3
// changes nothing; split and align values outside their tables change
// nothing but still tidy and write back.
//
// Sections: the join's working record; the path-level edits (defined in
// EditToolSegmentEdits.cpp); the shared steps; the nine operations.
//
// Failure contract: a controller link that is gone throws std::bad_weak_ptr
// where it is first locked. Nothing else fails on ordinary input.

#include "TarvoCore/geometry/GeometryEditing.hpp"
#include "TarvoCore/geometry/GeometryPath.hpp"
#include "TarvoCore/geometry/GeometrySubpathJoining.hpp"
#include "TarvoCore/geometry/GeometrySubpathTidying.hpp"
#include "TarvoCore/graphics/interaction/InteractionModes.hpp"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

namespace TarvoCore::Graphics::Interaction::Support::Detail {

// An open end of a selected subpath that a join may meet: the subpath, which
// end (false the first point, true the last) and where it lies.
struct JoinableEndpoint {
    BezierEditorSubpathLocator locator{};
    bool atEnd = false;
    Data::GeometryPoint position{};
};

} // namespace TarvoCore::Graphics::Interaction::Support::Detail

namespace TarvoCore::Graphics::Interaction::Support::SegmentEdits {

using Detail::JoinableEndpoint;

// Deletes the selected vertices of every subpath with the action's group
// handler (0 remove, 1 flatten, 2 merge, 3 refit); the pieces a deletion
// splits off are appended to the path, whose lone moves and empty subpaths
// are then removed. False, and nothing changed, for another action.
bool deleteSelectedVertices(Data::GeometryPath& path, Enum::GeometryVertexDeleteAction action);

// Segment k cut into 2, 3 or 4 pieces of equal arc length, the selection of
// its points kept on the pieces' ends.
void subdivideSegmentAt(Data::GeometrySubpath& subpath, Data::GeometrySegmentIndex k,
                        Enum::GeometrySegmentSubdivideAction action);

// The ends of segment k moved together: 0 to their midpoint, 1 to their
// mean x, 2 to their mean y, 3 each to whole units (halves away from zero).
// Other values, and a segment without points, change nothing.
void alignSegmentAt(Data::GeometrySubpath& subpath, Data::GeometrySegmentIndex k,
                    Enum::GeometrySegmentAlignAction action);

// Segment k of subpath s deleted; a piece cut off an open subpath is
// appended to the path.
void deleteSegmentAt(Data::GeometryPath& path, std::size_t s, Data::GeometrySegmentIndex k,
                     Enum::GeometrySegmentDeleteAction action);

// The parameter of segment k's point nearest to the point (0 for a segment
// of no usable span).
[[nodiscard]] double splitParameterAt(Data::GeometryPoints span, const Data::GeometryPoint& point);

// Segment k of subpath s split at parameter t: 0 adds a vertex there, 1 cuts
// the subpath open there (an open subpath into two subpaths meeting at the
// cut, the second appended to the path; a closed one into one subpath that
// starts and ends at the cut). Other values change nothing.
void splitSegmentAt(Data::GeometryPath& path, std::size_t s, Data::GeometrySegmentIndex k, double t,
                    Enum::GeometrySegmentSplitAction action);

// The index of the endpoint nearest to the point (squared distance, the
// first of equals); the list must not be empty.
[[nodiscard]] std::size_t nearestEndpointTo(const std::vector<JoinableEndpoint>& endpoints,
                                            const Data::GeometryPoint& point) noexcept;

// After e's subpath was joined at e with n's subpath at n: the entry of e's
// other end now names the joined subpath's first point, the entry of n's
// other end its last point, on e's subpath.
void followJoin(std::vector<JoinableEndpoint>& endpoints, const JoinableEndpoint& e, const JoinableEndpoint& n);

// The selected open ends of the subpaths, first point before last.
[[nodiscard]] std::vector<JoinableEndpoint> joinableEndpointsOf(const IndexPath& key, const Data::GeometryPath& path);

// Tidies the editor's items, writes them back and reshapes the selection
// frame.
template <typename Editor, typename Tracker>
void commit(Editor& editor, Tracker& tracker) {
    editor.tidyItems(Graphics::Settings::SettingsController::EditTool::pathTidyOptions);
    editor.syncIntoDocument();
    tracker.reshape();
}

} // namespace TarvoCore::Graphics::Interaction::Support::SegmentEdits

namespace TarvoCore::Graphics::Interaction::Final {

namespace SegmentEditsDetail {

// The view point's x and y mapped by the view-to-document matrix (z taken
// as 0).
template <typename Mode>
[[nodiscard]] Data::GeometryPoint documentPointOf(const Mode& mode,
                                                  const Foundation::Math::Vector::vec<double, 3>& location) {
    return View::viewToDocumentPoint(*mode.viewController.lock(), Data::GeometryPoint{location[0], location[1]});
}

// The frame of the four edits of the segment under a view point: the edit
// runs on the located subpath of the item's path under a guard of the
// scope; the controls are refreshed unless no segment lies there; the
// items are committed in every case.
template <typename Mode, typename Edit>
void editNearestSegment(Mode& mode, const Foundation::Math::Vector::vec<double, 3>& location,
                        Support::BezierEditorScope scope, Edit&& edit) {
    const auto tracker = mode.selectionTracker.lock();
    if (!tracker->isOnlyBezierShapesSelected()) {
        return;
    }
    const Data::GeometryPoint point = documentPointOf(mode, location);
    const auto editor = mode.bezierEditor.lock();
    const auto settings = mode.settingsController.lock();
    if (const std::optional<Support::BezierEditorSegmentLocator> locator =
            Support::Detail::nearestSegmentAt(*editor, point)) {
        if (Support::BezierEditorItem* item = editor->itemAt(locator->path)) {
            Support::BezierEditorGuard<Data::GeometryPath> guard = item->editPath(scope);
            if (locator->subpath < guard->subpaths.size()) {
                edit(*guard, *locator);
            }
        }
        editor->refreshControlVisibility();
    }
    Support::SegmentEdits::commit(*editor, *tracker);
}

} // namespace SegmentEditsDetail

template <typename Backend, typename DocumentController>
void EditToolInteraction<Backend, DocumentController>::editSelectedVerticesDelete(
    Enum::GeometryVertexDeleteAction action) {
    if (static_cast<std::uint32_t>(action) > 3) {
        return; // no handler of that number
    }
    const auto tracker = this->selectionTracker.lock();
    if (!tracker->isOnlyBezierShapesSelected()) {
        return;
    }
    const auto editor = this->bezierEditor.lock();
    const auto settings = this->settingsController.lock();
    for (Support::BezierEditorItem& item : editor->items) {
        Support::BezierEditorGuard<Data::GeometryPath> guard = item.editPath(Support::BezierEditorScope::All);
        (void)Support::SegmentEdits::deleteSelectedVertices(*guard, action);
    }
    editor->refreshControlVisibility();
    editor->selectAll();
    Support::SegmentEdits::commit(*editor, *tracker);
}

template <typename Backend, typename DocumentController>
void EditToolInteraction<Backend, DocumentController>::editNearestSegmentConvert(
    Enum::GeometrySegmentConvertAction action, const Foundation::Math::Vector::vec<double, 3>& location) {
    SegmentEditsDetail::editNearestSegment(
        *this, location, Support::BezierEditorScope::Geometry,
        [action](Data::GeometryPath& path, const Support::BezierEditorSegmentLocator& at) {
            path.subpaths[at.subpath].convertAt(at.segment, action);
        });
}

template <typename Backend, typename DocumentController>
void EditToolInteraction<Backend, DocumentController>::editNearestSegmentSplit(
    Enum::GeometrySegmentSplitAction action, const Foundation::Math::Vector::vec<double, 3>& location) {
    const auto tracker = this->selectionTracker.lock();
    if (!tracker->isOnlyBezierShapesSelected()) {
        return;
    }
    const Data::GeometryPoint point = SegmentEditsDetail::documentPointOf(*this, location);
    const auto editor = this->bezierEditor.lock();
    const auto settings = this->settingsController.lock();
    if (const std::optional<Support::BezierEditorSegmentLocator> locator =
            Support::Detail::nearestSegmentAt(*editor, point)) {
        const double t = Support::SegmentEdits::splitParameterAt(editor->segmentSpanAt(*locator), point);
        if (Support::BezierEditorItem* item = editor->itemAt(locator->path)) {
            Support::BezierEditorGuard<Data::GeometryPath> guard = item->editPath(Support::BezierEditorScope::All);
            if (locator->subpath < guard->subpaths.size()) {
                Support::SegmentEdits::splitSegmentAt(*guard, locator->subpath, locator->segment, t, action);
            }
        }
        editor->refreshControlVisibility();
    }
    Support::SegmentEdits::commit(*editor, *tracker);
}

template <typename Backend, typename DocumentController>
void EditToolInteraction<Backend, DocumentController>::editNearestSegmentSubdivide(
    Enum::GeometrySegmentSubdivideAction action, const Foundation::Math::Vector::vec<double, 3>& location) {
    SegmentEditsDetail::editNearestSegment(
        *this, location, Support::BezierEditorScope::All,
        [action](Data::GeometryPath& path, const Support::BezierEditorSegmentLocator& at) {
            Support::SegmentEdits::subdivideSegmentAt(path.subpaths[at.subpath], at.segment, action);
        });
}

template <typename Backend, typename DocumentController>
void EditToolInteraction<Backend, DocumentController>::editNearestSegmentAlign(
    Enum::GeometrySegmentAlignAction action, const Foundation::Math::Vector::vec<double, 3>& location) {
    SegmentEditsDetail::editNearestSegment(
        *this, location, Support::BezierEditorScope::Geometry,
        [action](Data::GeometryPath& path, const Support::BezierEditorSegmentLocator& at) {
            Support::SegmentEdits::alignSegmentAt(path.subpaths[at.subpath], at.segment, action);
        });
}

template <typename Backend, typename DocumentController>
void EditToolInteraction<Backend, DocumentController>::editNearestSegmentDelete(
    Enum::GeometrySegmentDeleteAction action, const Foundation::Math::Vector::vec<double, 3>& location) {
    SegmentEditsDetail::editNearestSegment(
        *this, location, Support::BezierEditorScope::All,
        [action](Data::GeometryPath& path, const Support::BezierEditorSegmentLocator& at) {
            Support::SegmentEdits::deleteSegmentAt(path, at.subpath, at.segment, action);
        });
}

template <typename Backend, typename DocumentController>
void EditToolInteraction<Backend, DocumentController>::editSelectedSubpathsJoin(
    Enum::GeometrySubpathJoinAction action) {
    using Support::BezierEditorScope;
    using Support::Detail::JoinableEndpoint;
    const auto tracker = this->selectionTracker.lock();
    if (!tracker->isOnlyBezierShapesSelected()) {
        return;
    }
    const auto editor = this->bezierEditor.lock();
    const auto settings = this->settingsController.lock();

    std::vector<JoinableEndpoint> endpoints;
    for (std::size_t i = 0; i < editor->items.size(); ++i) {
        std::vector<JoinableEndpoint> found =
            Support::SegmentEdits::joinableEndpointsOf(editor->itemPaths[i], editor->items[i].path);
        std::move(found.begin(), found.end(), std::back_inserter(endpoints));
    }

    // The last end joins the end nearest to it, until fewer than two are left.
    while (!endpoints.empty()) {
        const JoinableEndpoint e = std::move(endpoints.back());
        endpoints.pop_back();
        if (endpoints.empty()) {
            break;
        }
        const std::size_t nearest = Support::SegmentEdits::nearestEndpointTo(endpoints, e.position);
        const JoinableEndpoint n = std::move(endpoints[nearest]);
        endpoints.erase(endpoints.begin() + static_cast<std::ptrdiff_t>(nearest));
        if (n.locator != e.locator) {
            Support::BezierEditorGuard<Data::GeometrySubpath> first =
                editor->editSubpathAt(e.locator, BezierEditorScope::All);
            Support::BezierEditorGuard<Data::GeometrySubpath> second =
                editor->editSubpathAt(n.locator, BezierEditorScope::All);
            if (!first || !second) {
                break;
            }
            const Data::GeometryVertexIndex j{e.atEnd ? first->vertices.size() - 1 : 0};
            const Data::GeometryVertexIndex k{n.atEnd ? second->vertices.size() - 1 : 0};
            Data::joinWith(*first, j, std::move(*second), k, action);
            // The emptied subpath stays in its list until the tidy below.
            Support::SegmentEdits::followJoin(endpoints, e, n);
        } else {
            Support::BezierEditorGuard<Data::GeometrySubpath> both =
                editor->editSubpathAt(e.locator, BezierEditorScope::All);
            if (!both) {
                break;
            }
            both->closeSubpath(std::nullopt);
            both->fillEndLine(action);
        }
    }

    // Only the emptied subpaths go.
    for (Support::BezierEditorItem& item : editor->items) {
        bool changed = false;
        {
            Support::BezierEditorGuard<Data::GeometryPath> guard = item.editPath(BezierEditorScope::None);
            changed = Data::tidy(*guard, Data::GeometryTidyOptions{});
        }
        if (changed) {
            item.recordChange(BezierEditorScope::All);
        }
    }
    editor->refreshControlVisibility();
    Support::SegmentEdits::commit(*editor, *tracker);
}

template <typename Backend, typename DocumentController>
void EditToolInteraction<Backend, DocumentController>::editAllSubpathsSelect(Enum::GeometrySubpathSelectAction action) {
    const auto tracker = this->selectionTracker.lock();
    if (!tracker->isOnlyBezierShapesSelected()) {
        return;
    }
    const auto editor = this->bezierEditor.lock();
    for (Support::BezierEditorItem& item : editor->items) {
        Support::BezierEditorGuard<Data::GeometryPath> guard = item.editPath(Support::BezierEditorScope::Selection);
        for (Data::GeometrySubpath& subpath : guard->subpaths) {
            subpath.modifySelection(action);
        }
    }
    editor->refreshControlVisibility();
    tracker->reshape();
}

template <typename Backend, typename DocumentController>
void EditToolInteraction<Backend, DocumentController>::editNearestSubpathSelect(
    Enum::GeometrySubpathSelectAction action, const Foundation::Math::Vector::vec<double, 3>& location) {
    const auto tracker = this->selectionTracker.lock();
    if (!tracker->isOnlyBezierShapesSelected()) {
        return;
    }
    const Data::GeometryPoint point = SegmentEditsDetail::documentPointOf(*this, location);
    const auto editor = this->bezierEditor.lock();
    if (const std::optional<Support::BezierEditorSubpathLocator> locator =
            Support::Detail::nearestSubpathAt(*editor, point)) {
        if (Support::BezierEditorItem* item = editor->itemAt(locator->path)) {
            Support::BezierEditorGuard<Data::GeometryPath> guard =
                item->editPath(Support::BezierEditorScope::Selection);
            if (locator->subpath.subpath < guard->subpaths.size()) {
                guard->subpaths[locator->subpath.subpath].modifySelection(action);
            }
        }
        editor->refreshControlVisibility();
    }
    tracker->reshape();
}

} // namespace TarvoCore::Graphics::Interaction::Final
