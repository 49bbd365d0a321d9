// The update visitor's gradient handle events (26 to 29): selecting a
// vertex at a point, and the drag of a vertex, a ring, or the origin or end
// of the gradient's own transform. The visitor works on the interaction
// controller's gradient handles itself; the drag begins a recorded
// 'gradient' interaction, every step writes the values made from the
// drag's start values (not cumulatively) into the material layer and
// rebuilds the handles, and the end answers the recording's change list.
// A step without a drag, or without the document or solver controller,
// answers the empty response.

#include "TarvoCore/graphics/canvas/events/UpdateEventVisitor.hpp"

#include "TarvoCore/graphics/canvas/events/GradientHover.hpp"
#include "TarvoCore/graphics/interaction/GradientHandleEdits.hpp"
#include "TarvoCore/graphics/interaction/GradientHandleRefresh.hpp"
#include "TarvoCore/graphics/view/ViewController.hpp"

#include <algorithm>

namespace TarvoCore::Graphics::Canvas::Events {

namespace {

namespace Support = Interaction::Support;
using Support::GradientHandleKind;
using Support::GradientHandles;
using Point = Foundation::Math::double2;

// The selection becomes exactly the key unless it holds it already.
void selectAlone(GradientHandles& handles, Foundation::Hash::Key key) {
    // A key that is already selected leaves the whole list as it is: grabbing a while {a, b} is
    // selected keeps both, so the drag that follows moves them together, while grabbing c replaces
    // the list with {c}.
    if (std::find(handles.selectedVertexKeys.begin(), handles.selectedVertexKeys.end(), key) ==
        handles.selectedVertexKeys.end()) {
        handles.selectedVertexKeys = {key};
    }
}

} // namespace

// Changes only the handles' key list; it opens no recording and writes nothing to the document.
// The status keeps its default unless a vertex or a ring is hit: 10 after a key was added or
// selected, 1 after a toggle removed one.
template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::applyGradientEvent(GradientSelectEvent& event) {
    GradientHandles& handles = interactionController->gradientHandles;
    GradientSelectionResponse response;
    // Without hosts the view is not looked up at all, and the caller gets the default response
    // with no keys.
    if (!handles.hosts.empty()) {
        const Point point = Detail::gradientPointOf(*interactionController, event.location);
        if (const std::optional<GradientHandles::Hit> hit = handles.hoverAt(point)) {
            auto& keys = handles.selectedVertexKeys;
            const bool selected = std::find(keys.begin(), keys.end(), hit->vertexKey) != keys.end();
            // Only a vertex can be toggled. A ring hit with modifySelection set takes the next
            // branch and selects its vertex, and a hit on the origin or the end matches neither
            // branch, so it leaves selection and status alone.
            if (hit->kind == GradientHandleKind::Vertex && event.modifySelection) {
                if (selected) {
                    std::erase(keys, hit->vertexKey);
                    response.status = 1;
                } else {
                    keys.push_back(hit->vertexKey);
                    response.status = 10;
                }
            } else if (hit->kind == GradientHandleKind::Vertex || hit->kind == GradientHandleKind::Ring) {
                selectAlone(handles, hit->vertexKey);
                response.status = 10;
            }
        }
        // Read after the edit, so the caller sees the resulting selection: toggling a in {a, b}
        // answers {b}. A miss does not clear the selection but reports it unchanged.
        response.keys = handles.selectedVertexKeys;
    }
    if (event.completion) {
        event.completion(response);
    }
}

// Prepares the drag that the translate steps read. The event has no answer, so a begin that finds
// nothing to grab shows only in the steps, which then answer the empty response.
template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::applyGradientEvent(GradientInteractionBeginEvent& event) {
    InteractionController& interaction = *interactionController;
    GradientHandles& handles = interaction.gradientHandles;
    const auto controller = interaction.documentController.tryLock();
    const auto solvers = interaction.solverController.tryLock();
    if (!controller || !solvers || handles.hosts.empty()) {
        return;
    }
    // The recording opens before the hit test, so a begin that misses still leaves one open; the
    // end event closes it whether or not a drag exists.
    interaction.beginInteraction(Interaction::RecordedInteraction::Gradient);
    const Point point = Detail::gradientPointOf(interaction, event.location);
    // Cleared before the first early return below, so that a begin which grabs nothing cannot
    // leave the steps working on an earlier drag.
    handles.drag.reset();
    const std::optional<GradientHandles::Hit> hit = handles.hoverAt(point);
    if (!hit) {
        return;
    }
    const Support::GradientHost& host = handles.hosts[hit->hostIndex];
    GradientHandles::Drag drag;
    drag.hit = *hit;
    // The grab point is kept in the host's gradient space, the same space in which the translate
    // step hands its current point to the ring and vertex edits.
    drag.grab = Foundation::Math::Matrix::transformPoint(point, host.canvasToGradient);
    // The canvas distance from the pointer to the handle's centre, which keeps the handle from
    // jumping to the pointer. A pointer at (10, 10) on a handle at (12, 9) gives (2, -1), so
    // moving to (20, 10) aims the handle at (22, 9). A ring has no single point to hold on to and
    // gets zero.
    drag.offset = hit->kind == GradientHandleKind::Ring ? Point{} : hit->position - point;
    // Yields null for a key that is not among this host's vertices, so selected keys from another
    // host are skipped when the start values are collected.
    const auto vertexOf = [&](Foundation::Hash::Key key) -> const Support::GradientHostVertex* {
        const auto found = std::find_if(host.vertices.begin(), host.vertices.end(),
                                        [&](const Support::GradientHostVertex& v) { return v.key == key; });
        return found != host.vertices.end() ? &*found : nullptr;
    };
    switch (hit->kind) {
    case GradientHandleKind::Vertex:
        // The selection has to be settled first, because the loop below collects start values for
        // exactly the keys it then holds.
        selectAlone(handles, hit->vertexKey);
        for (const Foundation::Hash::Key key : handles.selectedVertexKeys) {
            if (const auto* vertex = vertexOf(key)) {
                drag.startValues.emplace_back(key, vertex->value);
            }
        }
        break;
    case GradientHandleKind::Ring:
        selectAlone(handles, hit->vertexKey);
        for (const Foundation::Hash::Key key : handles.selectedVertexKeys) {
            // Selected vertices without a ring take no part in a ring drag; only the others record
            // their starting radius.
            if (const auto* vertex = vertexOf(key); vertex != nullptr && vertex->hasRing) {
                drag.startRings.emplace_back(key, vertex->ringRadius);
            }
        }
        break;
    case GradientHandleKind::Origin:
    case GradientHandleKind::End: {
        const Data::MaterialLayer* layer = controller->document.materialLayerAt(host.materialLayerPath);
        const auto* gradient =
            layer != nullptr ? std::get_if<Data::MaterialGradientGenerator>(&layer->content) : nullptr;
        // Moving the origin or the end rewrites the layer's transform, which needs the map into
        // the parent's space, a path of two indices and a gradient as the layer's content. If one
        // is missing no drag is stored, though the recording stays open.
        if (!host.canvasToParent || host.materialLayerPath.size() != 2 || gradient == nullptr) {
            return;
        }
        // The layer's transform goes through the expression solver once, here; the steps use this
        // solved value and do not evaluate it again.
        drag.startTransform = solvers->expressionSolver(gradient->transform);
        // The pivot is the point the handle moves against. On an axial gradient it is the opposite
        // end: the origin pivots on the rim point and the end on the start point. On the other
        // topologies both pivot on the centre, which for the origin is also the handle itself.
        const bool axial = gradient->topology == Enum::GeometryTopology::Axial;
        if (hit->kind == GradientHandleKind::Origin) {
            drag.handleUnit = axial ? Support::Detail::axialStart : Support::Detail::radialCentre;
            drag.pivotUnit = axial ? Support::Detail::radialRim : Support::Detail::radialCentre;
        } else {
            drag.handleUnit = Support::Detail::radialRim;
            drag.pivotUnit = axial ? Support::Detail::axialStart : Support::Detail::radialCentre;
        }
        // Pivot and centre are fixed in parent space at the start, the space into which each step
        // maps the handle's new position.
        drag.pivotParent = Foundation::Math::Matrix::transformPoint(drag.pivotUnit, host.gradientTransform);
        drag.centreParent = Foundation::Math::Matrix::transformPoint(Support::Detail::radialCentre, host.gradientTransform);
        break;
    }
    }
    // Stored last, so a drag that is present has the fields its handle kind needs already filled
    // in.
    handles.drag = std::move(drag);
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::applyGradientEvent(GradientInteractionTranslateEvent& event) {
    InteractionController& interaction = *interactionController;
    GradientHandles& handles = interaction.gradientHandles;
    const auto controller = interaction.documentController.tryLock();
    const auto solvers = interaction.solverController.tryLock();
    // Also the path taken after a begin that missed: the caller is answered, and neither the layer
    // nor the handles are touched.
    if (!controller || !solvers || !handles.drag) {
        Detail::answerDefault(event.completion);
        return;
    }
    const GradientHandles::Drag& drag = *handles.drag;
    Point point = Detail::gradientPointOf(interaction, event.location);
    // The handle's own position is snapped, not the pointer, and the correction is added back to
    // the pointer. With x at 10, an offset of 2 and a snap from 12 to 15, point becomes 13, and 13
    // + 2 lands on 15. Rings follow the pointer unsnapped.
    if (drag.hit.kind != GradientHandleKind::Ring) {
        const Point target = point + drag.offset;
        const Point snapped = interaction.snappingController.lock()->snapAt(target, {}, {}, {});
        point = point + (snapped - target);
    }
    // The index was taken at the begin and the handles are rebuilt after every step, so it is
    // checked against the current host list before use.
    if (drag.hit.hostIndex < handles.hosts.size()) {
        const Support::GradientHost& host = handles.hosts[drag.hit.hostIndex];
        const Point q = Foundation::Math::Matrix::transformPoint(point, host.canvasToGradient);
        switch (drag.hit.kind) {
        case GradientHandleKind::Ring:
            // When no radii come back, nothing is written in this step.
            if (const std::optional<Support::GradientRadii> radii = Support::Detail::movedRings(host, drag, q)) {
                Support::writeRings(*controller, host, *radii);
            }
            break;
        case GradientHandleKind::Vertex:
            Support::writeValues(*controller, host, Support::Detail::movedValues(host, drag, q));
            break;
        case GradientHandleKind::Origin:
        case GradientHandleKind::End:
            if (host.canvasToParent) {
                // Adding the offset turns the pointer back into the handle's snapped position,
                // which is then mapped into the parent's space to match the stored pivot.
                const Point h = Foundation::Math::Matrix::transformPoint(point + drag.offset, *host.canvasToParent);
                Support::writeTransform(*controller, host, Support::Detail::movedTransform(host, drag, h));
            }
            break;
        }
    }
    // Runs after the write so that the handles show the new values. The references drag and host
    // may no longer be valid past this call, which is why the lines below look both up again.
    interaction.refreshGradientHandles();
    GradientTranslateResponse response;
    if (handles.drag && handles.drag->hit.hostIndex < handles.hosts.size()) {
        const Foundation::Locator::IndexPath& path = handles.hosts[handles.drag->hit.hostIndex].materialLayerPath;
        if (path.size() == 2) {
            if (const Data::MaterialLayer* layer = controller->document.materialLayerAt(path)) {
                // The answer carries the layer as it stands after this step's write; it stays
                // empty when the path does not have two indices or leads to no layer.
                response.layer = *layer;
            }
        }
    }
    if (event.completion) {
        event.completion(response);
    }
}

// Drops the drag and the snapping indicators before the recording is closed. It does not ask
// whether a drag existed, so a begin that missed is ended the same way.
template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::applyGradientEvent(GradientInteractionEndEvent& event) {
    InteractionController& interaction = *interactionController;
    interaction.gradientHandles.drag.reset();
    interaction.snappingController.lock()->resetIndicators(false);
    const ChangeList changes = interaction.endInteraction(Interaction::RecordedInteraction::Gradient);
    if (event.completion) {
        event.completion(changes);
    }
}

using DefaultVisitor = UpdateEventVisitor<Foundation::GPU::DefaultBackend>;
// The member templates are defined in this source file, so other translation units can link only
// against the instantiations listed here; a new gradient event needs its own line.
template void DefaultVisitor::applyGradientEvent(GradientSelectEvent&);
template void DefaultVisitor::applyGradientEvent(GradientInteractionBeginEvent&);
template void DefaultVisitor::applyGradientEvent(GradientInteractionTranslateEvent&);
template void DefaultVisitor::applyGradientEvent(GradientInteractionEndEvent&);

} // namespace TarvoCore::Graphics::Canvas::Events
