#pragma once
// The edit tool's commands on the selected vertices of the paths the Bézier
// editor edits: convert their kind, split the paths at them, subdivide the
// segments that touch them, align them, and duplicate them as new subpaths
// or as new path layers.
//
//   mode.editSelectedVerticesConvert(Enum::GeometryVertexConvertAction::Symmetrical);
//   mode.editSelectedVerticesAlign(Enum::GeometryVertexAlignAction::Snap);
//   mode.editSelectedVerticesDuplicate(Enum::GeometryVertexDuplicateAction::Layers);
//
// Every command runs only while the selection holds nothing but path
// shapes. It edits each item's path through one guard, subpath by subpath,
// on the matched segment groups of the selected on-path vertices; then it
// shows the control points unless every vertex is selected, tidies the items
// with the edit tool's tidy options, writes them back and reshapes the
// selection frame. Values outside the convert and align tables act as their
// first case, a split value other than 0 cuts, and a subdivide value above 2
// changes nothing. Duplicate values other than 0 and 1 build the copies and
// drop them.
//
// Sections: the helpers (the selection box, the duplicate of a subpath, the
// new layers' transform); the vertex edit pass; the five commands.
//
// Failure contract: a controller link that is gone throws std::bad_weak_ptr;
// a missing "Path" create name throws std::out_of_range after the first
// write-back of a layer duplicate. Nothing else fails on ordinary input.

#include "TarvoCore/geometry/GeometryPathQueries.hpp"
#include "TarvoCore/geometry/GeometrySegmentGroups.hpp"
#include "TarvoCore/geometry/GeometrySegmentSubdivision.hpp"
#include "TarvoCore/geometry/GeometrySubpathTidying.hpp"
#include "TarvoCore/geometry/GeometryVertexAlignment.hpp"
#include "TarvoCore/geometry/GeometryVertexConversion.hpp"
#include "TarvoCore/graphics/interaction/InteractionModes.hpp"
#include "TarvoCore/graphics/interaction/SelectionPaths.hpp"
#include "TarvoCore/graphics/interaction/TransformCommands.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace TarvoCore::Graphics::Interaction::Support::VertexCommands {

using Box = BezierEditorItem::Box;
using Matrix4 = Foundation::Math::Matrix::matrix<double, 4, 4>;

// The copy of a subpath's selected on-path vertices, with the segments
// between neighbouring selected vertices and straight segments across the
// gaps between runs; the copy's vertices are selected and the source's are
// not. Nothing, and the source keeps its selection, when no vertex of it
// is selected or no copy remains. The source's closing gap is first made an
// explicit line.
[[nodiscard]] std::optional<Data::GeometrySubpath> duplicateSelectedVertices(Data::GeometrySubpath& source);

// A layer transform of constant values (angles in degrees) from a matrix.
[[nodiscard]] Data::LayerTransform layerTransformOf(const Matrix4& box);

// Above-over alpha, the default colour compositing, opacity 1, sharpness 0.
[[nodiscard]] Data::LayerCompositing defaultCompositing();

// Edits the subpath at the matched groups with the segment editor, the last
// piece taking its place (none: it stays), and gives every vertex back its
// selection.
void editKeepingSelection(Data::GeometrySubpath& subpath, Data::Detail::GeometrySegmentMatchResult&& match,
                          const Data::Detail::GeometrySegmentEditor& editor);

// The vertex edit pass: for each item, through one guard of the scope, each
// subpath's closing gap made explicit and its matched groups edited by
// `edit(subpath, groups)` (the unmatched stretches included); then
// `finish(path)`. Control visibility, tidy,
// write-back and reshape follow. `open` false skips the items (and the
// control visibility).
template <typename Editor, typename Tracker, typename SubpathEdit, typename PathFinish>
void runVertexEditPass(Editor& editor, Tracker& tracker, BezierEditorScope scope, bool open, SubpathEdit&& edit,
                       PathFinish&& finish) {
    if (open) {
        for (BezierEditorItem& item : editor.items) {
            BezierEditorGuard<Data::GeometryPath> guard = item.editPath(scope);
            for (Data::GeometrySubpath& subpath : guard->subpaths) {
                subpath.fillEndLine(Enum::GeometrySubpathJoinAction::Line);
                edit(subpath, Data::Detail::matchSegmentGroupsIf(subpath, &Support::Detail::isSelectedVertex, true));
            }
            finish(*guard);
        }
        editor.refreshControlVisibility();
    }
    editor.tidyItems(Graphics::Settings::SettingsController::EditTool::pathTidyOptions);
    editor.syncIntoDocument();
    tracker.reshape();
}

} // namespace TarvoCore::Graphics::Interaction::Support::VertexCommands

namespace TarvoCore::Graphics::Interaction::Final {

template <typename Backend, typename DocumentController>
void EditToolInteraction<Backend, DocumentController>::editSelectedVerticesConvert(
    Enum::GeometryVertexConvertAction action) {
    namespace Commands = Support::VertexCommands;
    const auto tracker = this->selectionTracker.lock();
    if (!tracker->isOnlyBezierShapesSelected()) {
        return;
    }
    const auto editor = this->bezierEditor.lock();
    const auto settings = this->settingsController.lock();
    const Data::Detail::GeometrySegmentEditor converter = Data::Detail::makeConvertEditor(action);
    Commands::runVertexEditPass(
        *editor, *tracker, Support::BezierEditorScope::Geometry, true,
        [&](Data::GeometrySubpath& subpath, Data::Detail::GeometrySegmentMatchResult&& match) {
            Data::Detail::subpathEditSingle(subpath, std::move(match), converter);
        },
        [](Data::GeometryPath&) {});
}

template <typename Backend, typename DocumentController>
void EditToolInteraction<Backend, DocumentController>::editSelectedVerticesSplit(
    Enum::GeometryVertexSplitAction action) {
    namespace Commands = Support::VertexCommands;
    const auto tracker = this->selectionTracker.lock();
    if (!tracker->isOnlyBezierShapesSelected()) {
        return;
    }
    const auto editor = this->bezierEditor.lock();
    const auto settings = this->settingsController.lock();
    const Data::Detail::GeometrySegmentEditor splitter =
        action == Enum::GeometryVertexSplitAction::Add ? Data::Detail::GeometrySegmentEditor(&Data::Detail::splitAndAdd)
                                                       : Data::Detail::GeometrySegmentEditor(&Data::Detail::splitAndCut);
    std::vector<Data::GeometrySubpath> split;
    Commands::runVertexEditPass(
        *editor, *tracker, Support::BezierEditorScope::All, true,
        [&](Data::GeometrySubpath& subpath, Data::Detail::GeometrySegmentMatchResult&& match) {
            std::vector<Data::GeometrySubpath> others = Data::Detail::subpathEditMultiple(subpath, std::move(match), splitter);
            std::move(others.begin(), others.end(), std::back_inserter(split));
        },
        [&](Data::GeometryPath& path) {
            std::move(split.begin(), split.end(), std::back_inserter(path.subpaths));
            split.clear();
            (void)Data::tidy(path, Data::GeometryTidyOptions{false, false, false, true});
        });
}

template <typename Backend, typename DocumentController>
void EditToolInteraction<Backend, DocumentController>::editSelectedVerticesSubdivide(
    Enum::GeometryVertexSubdivideAction action) {
    namespace Commands = Support::VertexCommands;
    using Subdivide = Enum::GeometryVertexSubdivideAction;
    Data::Detail::GeometrySegmentEditor divider;
    switch (action) {
    case Subdivide::Bisect:
        divider = &Data::Detail::subdivideAndBisect;
        break;
    case Subdivide::Trisect:
        divider = &Data::Detail::subdivideAndTrisect;
        break;
    case Subdivide::Quadrisect:
        divider = &Data::Detail::subdivideAndQuadrisect;
        break;
    default:
        return; // no subdivision of that many pieces
    }
    const auto tracker = this->selectionTracker.lock();
    if (!tracker->isOnlyBezierShapesSelected()) {
        return;
    }
    const auto editor = this->bezierEditor.lock();
    const auto settings = this->settingsController.lock();
    Commands::runVertexEditPass(
        *editor, *tracker, Support::BezierEditorScope::All, true,
        [&](Data::GeometrySubpath& subpath, Data::Detail::GeometrySegmentMatchResult&& match) {
            Commands::editKeepingSelection(subpath, std::move(match), divider);
        },
        [](Data::GeometryPath&) {});
}

template <typename Backend, typename DocumentController>
void EditToolInteraction<Backend, DocumentController>::editSelectedVerticesAlign(
    Enum::GeometryVertexAlignAction action) {
    namespace Commands = Support::VertexCommands;
    const auto tracker = this->selectionTracker.lock();
    if (!tracker->isOnlyBezierShapesSelected()) {
        return;
    }
    const auto editor = this->bezierEditor.lock();
    const auto settings = this->settingsController.lock();
    const std::optional<Commands::Box> box = editor->selectionBoundingBox();
    const Data::GeometryPoint centre =
        box ? Data::GeometryPoint{(box->min[0] + box->max[0]) * 0.5, (box->min[1] + box->max[1]) * 0.5}
            : Data::GeometryPoint{0.0, 0.0};
    const Data::Detail::GeometrySegmentEditor aligner = Data::Detail::makeAlignEditor(centre, action);
    Commands::runVertexEditPass(
        *editor, *tracker, Support::BezierEditorScope::Geometry, box.has_value(),
        [&](Data::GeometrySubpath& subpath, Data::Detail::GeometrySegmentMatchResult&& match) {
            Commands::editKeepingSelection(subpath, std::move(match), aligner);
        },
        [](Data::GeometryPath&) {});
}

template <typename Backend, typename DocumentController>
void EditToolInteraction<Backend, DocumentController>::editSelectedVerticesDuplicate(
    Enum::GeometryVertexDuplicateAction action) {
    namespace Commands = Support::VertexCommands;
    using Duplicate = Enum::GeometryVertexDuplicateAction;
    using IndexPath = Foundation::Locator::IndexPath;
    using IndexPathList = Foundation::Locator::IndexPathList;
    const auto tracker = this->selectionTracker.lock();
    if (!tracker->isOnlyBezierShapesSelected()) {
        return;
    }
    const auto editor = this->bezierEditor.lock();
    const auto settings = this->settingsController.lock();

    // The copies, as further subpaths or as the records of new layers.
    std::vector<Support::BezierEditorDuplicate> records;
    for (std::size_t i = 0; i < editor->items.size(); ++i) {
        Support::BezierEditorGuard<Data::GeometryPath> guard =
            editor->items[i].editPath(Support::BezierEditorScope::All);
        std::vector<Data::GeometrySubpath> copies;
        for (Data::GeometrySubpath& subpath : guard->subpaths) {
            if (std::optional<Data::GeometrySubpath> copy = Commands::duplicateSelectedVertices(subpath)) {
                copies.push_back(std::move(*copy));
            }
        }
        if (action == Duplicate::Subpaths) {
            std::move(copies.begin(), copies.end(), std::back_inserter(guard->subpaths));
        } else if (action == Duplicate::Layers) {
            // Tidied as the copies in place are: a lone vertex's copy, a
            // lone start point, makes no layer.
            for (const Data::GeometrySubpath& copy : copies) {
                Data::GeometryPath geometry(copy);
                (void)Data::tidy(geometry, Graphics::Settings::SettingsController::EditTool::pathTidyOptions);
                if (!geometry.subpaths.empty()) {
                    records.push_back({editor->itemPaths[i], std::move(geometry)});
                }
            }
        }
    }
    editor->refreshControlVisibility();
    editor->tidyItems(Graphics::Settings::SettingsController::EditTool::pathTidyOptions);
    editor->syncIntoDocument();

    if (!records.empty()) {
        std::erase_if(records, [](const Support::BezierEditorDuplicate& record) {
            return !Utility::bezierPathAABB(record.geometry);
        });
        const auto controller = this->documentController.lock();
        // Each copy draws with its own copy of the material of the vector
        // group that holds the edited path (or is the edited layer).
        std::vector<Foundation::Hash::Key> materials;
        for (const Support::BezierEditorDuplicate& record : records) {
            Foundation::Hash::Key material{};
            for (const IndexPath& at : {record.path, Support::Detail::parentPathOf(record.path)}) {
                const Data::PageLayer* layer = at.size() >= 2 ? controller->document.pageLayerAt(at) : nullptr;
                const auto* group = layer != nullptr ? std::get_if<Data::PageVectorGroup>(&layer->content) : nullptr;
                if (group != nullptr) {
                    material = controller->duplicateMaterialForKey(group->materialKey);
                    break;
                }
            }
            materials.push_back(material);
        }

        IndexPath insertion;
        const IndexPathList holders = Support::Detail::makeHolderPaths(*controller, tracker->state.selectedPaths);
        if (!holders.empty()) {
            insertion = holders.front().size() == 1 ? IndexPath{holders.front().front(), 0} : holders.front();
        } else if (!controller->shownPagePaths.empty() && !controller->shownPagePaths.front().empty()) {
            insertion = IndexPath{controller->shownPagePaths.front().front(), 0};
        }
        const std::string name = settings->create.createNames.at(Graphics::Settings::CreateName::Path);

        IndexPathList made;
        for (std::size_t i = 0; i < records.size(); ++i) {
            const std::optional<Utility::GeometryBox> bounds = Utility::bezierPathAABB(records[i].geometry);
            if (!bounds) {
                continue;
            }
            const Commands::Matrix4 box = Base::Detail::resetBoxMatrix(bounds->min, bounds->max - bounds->min);
            const Commands::Matrix4 inverse = Foundation::Math::Matrix::affineInverse(box);
            Data::PagePathShape shape;
            shape.path = std::move(records[i].geometry);
            for (Data::GeometrySubpath& subpath : shape.path.subpaths) {
                for (Data::GeometryPoint& point : subpath.vertices) {
                    point = Data::geometryTransformPoint(point, inverse);
                }
            }
            Data::LayerTransform transform = Commands::layerTransformOf(box);
            Data::LayerCompositing compositing = Commands::defaultCompositing();
            IndexPath inserted =
                materials[i] != Foundation::Hash::Key{}
                    ? controller->createVectorGroupShapePageLayerAt(insertion, name, std::move(transform),
                                                                    std::move(compositing), materials[i],
                                                                    Data::PageLayerContentVariant(std::move(shape)))
                    : controller->createVectorGroupShapePageLayerAt(insertion, name, std::move(transform),
                                                                    std::move(compositing),
                                                                    Data::PageLayerContentVariant(std::move(shape)));
            if (inserted.empty()) {
                continue;
            }
            // The shapes made so far move with their groups, which are
            // siblings of the new group.
            made = Utility::adjustPathsForInsertion(Support::Detail::parentPathOf(inserted), made);
            made.push_back(std::move(inserted));
        }

        if (!made.empty()) {
            tracker->select(made.sort());
            editor->deselectAll();
            for (const IndexPath& path : made) {
                Support::BezierEditorGuard<Data::GeometryPath> guard =
                    editor->editPath(path, Support::BezierEditorScope::Selection);
                if (!guard) {
                    continue;
                }
                for (Data::GeometrySubpath& subpath : guard->subpaths) {
                    subpath.selectAll();
                }
            }
            editor->refreshControlVisibility();
            editor->tidyItems(Graphics::Settings::SettingsController::EditTool::pathTidyOptions);
            editor->syncIntoDocument();
        }
    }
    tracker->reshape();
}

} // namespace TarvoCore::Graphics::Interaction::Final
