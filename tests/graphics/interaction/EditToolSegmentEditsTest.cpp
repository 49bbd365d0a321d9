// The edit tool's edits of whole segments and subpaths, run on the mode over
// the document controller's own node tree, with a stand-in for the Bézier
// strategy that edits the selected path shapes. Each path layer keeps the
// identity transform and the view maps view points straight onto the
// document, so points given here are the editor's points. The editor's hit
// radii are small so that short segments can be hit away from their ends.

#include "TarvoCore/graphics/interaction/EditToolSegmentEdits.hpp"

#include "TarvoCore/graphics/view/ViewController.hpp"

#include "graphics/interaction/HitTestSupport.hpp"
#include "graphics/interaction/PathSelectionStandIn.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace HitTest;
namespace Interaction = TarvoCore::Graphics::Interaction;
namespace Support = Interaction::Support;
namespace Settings = TarvoCore::Graphics::Settings;
namespace Enum = TarvoCore::Enum;
using Editor = Support::BezierEditor<Backend>;
using Tracker = TarvoTest::PathSelectionStandIn<Backend, Controller>;
using Mode = Interaction::Final::EditToolInteraction<Backend>;
using View = TarvoCore::Graphics::View::ViewController<Backend>;
using Vector3 = TarvoCore::Foundation::Math::Vector::vec<double, 3>;

// The argument is the path's text, not a name. The layers made here share the name "Edited", so
// the tests tell them apart by index path.
[[nodiscard]] Data::PageLayer pathNamed(std::string_view text) {
    Data::PagePathShape shape;
    shape.path.unserialise(text);
    Data::PageLayer made;
    made.name = "Edited";
    made.content = std::move(shape);
    return made;
}

// The tolerance is absolute and applies to each coordinate by itself. It absorbs rounding in
// values such as 40.0 / 3 and is far smaller than any gap between test points, so it cannot
// confuse two vertices.
[[nodiscard]] bool near(const Point& a, const Point& b) {
    return std::abs(a[0] - b[0]) < 1e-9 && std::abs(a[1] - b[1]) < 1e-9;
}

// Makes a view point on the plane z = 0. As the view maps straight onto the document, at(5, 0)
// means the editor's point (5, 0).
[[nodiscard]] Vector3 at(double x, double y) { return Vector3{{x, y, 0.0}}; }

// Casts a raw number to an action, so that case tables can hold plain numbers and a test can pass
// one that no handler takes, such as 7.
template <typename Action>
[[nodiscard]] Action value(std::uint32_t raw) {
    return static_cast<Action>(raw);
}

// Compares the stored points in order, control points included, so a move, a line and a cubic need
// five expected points. The size check is an ASSERT because the loop indexes both lists. It
// returns from this helper only, and the calling test carries on with its failure recorded.
void expectPoints(const Data::GeometrySubpath& subpath, const std::vector<Point>& expected) {
    ASSERT_EQ(subpath.vertices.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(near(subpath.vertices[i], expected[i]))
            << "point " << i << ": (" << subpath.vertices[i][0] << ", " << subpath.vertices[i][1] << ")";
    }
}

// Wires the mode to a document, settings, view, editor and tracker that the fixture owns. A test
// sets a page, selects points in the editor, runs one edit on the mode, then compares the editor's
// path with the one written to the layer.
class EditToolSegmentEditsTest : public Wired {
protected:
    void SetUp() override {
        controller.settingsController = settings;
        editor->setDocumentController(document);
        // A point within 0.5 of a segment hits it, unless it is close enough to a vertex to hit
        // that instead. A press at (5, 0.2) therefore hits the line from (0, 0) to (10, 0), while
        // one at (10, 0) hits the vertex.
        editor->pointRadius = 0.25;
        editor->segmentRadius = 0.5;
        tracker->documentController = document;
        tracker->bezierEditor = editor;
        mode.setDocumentController(document);
        mode.setSettingsController(settings);
        mode.setViewController(view);
        mode.setBezierEditor(editor);
        mode.setSelectionTracker(tracker);
    }

    // One shown page holding the layers, all of them selected.
    void setPage(std::vector<Data::PageLayer> layers) {
        // Builds a whole new document on each call, which lets the table tests call this once per
        // case without carrying over the path that the previous case edited.
        Data::Document made;
        Data::Page& page = made.pageList.append();
        const std::size_t count = layers.size();
        for (Data::PageLayer& layer : layers) {
            page.layerList.append(std::move(layer));
        }
        controller.setDocument(std::move(made));
        controller.showPages(paths({{0}}));
        // The index path {0, i} means layer i of page 0. For two layers the selection is {0, 0}
        // and {0, 1}.
        std::vector<IndexPath> selected;
        for (std::size_t i = 0; i < count; ++i) {
            selected.push_back({0, i});
        }
        // Selecting comes last because these index paths refer to layers of the document set just
        // above.
        tracker->select(paths(std::move(selected)));
    }
    void setPath(std::string_view text) { setPage({pathNamed(text)}); }

    // Selects the points of the item at these positions.
    void selectPoints(const std::vector<Point>& positions, const IndexPath& path = {0, 0}) {
        // The Selection scope leaves the item's state Clean. Tests that expect a Clean item after
        // a refused edit call this first, so opening the path with the Geometry scope here could
        // break them.
        auto guard = editor->editPath(path, Support::BezierEditorScope::Selection);
        ASSERT_TRUE(guard);
        for (Data::GeometrySubpath& subpath : guard->subpaths) {
            for (std::size_t i = 0; i < subpath.vertices.size(); ++i) {
                for (const Point& position : positions) {
                    // Only real vertices match, so a control point lying at a wanted position is
                    // passed over. A position shared by several vertices selects each of them.
                    if (subpath.attributes[i].isVertex() && near(subpath.vertices[i], position)) {
                        // The flag is added with an or, which keeps the attribute's other flags
                        // and any selection made earlier.
                        subpath.attributes[i].flags |= Data::GeometryVertexAttribute::selected;
                    }
                }
            }
        }
    }

    // Refers to the path held by the editor's item, so take it after the edit being checked.
    // EXPECT_NE does not stop the test, so a missing item gives an empty path instead of a null
    // dereference.
    [[nodiscard]] const Data::GeometryPath& edited(const IndexPath& path = {0, 0}) {
        const Support::BezierEditorItem* item = editor->itemAt(path);
        EXPECT_NE(item, nullptr);
        static const Data::GeometryPath none;
        return item != nullptr ? item->path : none;
    }
    // Serialising writes the letter once for a run of lines: "M 0 0 L 10 0 L 20 0" reads back as
    // "M 0 0 L 10 0 20 0". Expected strings must use that shorter form.
    [[nodiscard]] std::string text(const IndexPath& path = {0, 0}) { return edited(path).serialise(); }
    // The path of the layer in the document, mapped by its node's matrix.
    [[nodiscard]] std::string written(const IndexPath& path = {0, 0}) {
        // Works on a copy of the layer's path and maps it by the node's matrix, so the result is
        // in the same coordinates as the editor's path and can be compared with text(). The layer
        // itself stays unchanged. The content must be a path shape, or std::get throws.
        const Data::PageLayer* layer = controller.document.pageLayerAt(path);
        const Node* node = Interaction::nodeAt(controller, path);
        if (layer == nullptr || node == nullptr) {
            return "(none)";
        }
        Data::GeometryPath mapped = std::get<Data::PagePathShape>(layer->content).path;
        for (Data::GeometrySubpath& subpath : mapped.subpaths) {
            subpath.transformAll(node->modelMatrix);
        }
        return mapped.serialise();
    }
    // Gives the positions in the order the subpath stores them, so the expected lists must follow
    // the path's order, not the order of selection.
    [[nodiscard]] static std::vector<Point> selectedVertices(const Data::GeometrySubpath& subpath) {
        std::vector<Point> result;
        for (std::size_t i = 0; i < subpath.vertices.size(); ++i) {
            if (subpath.attributes[i].isVertex() && subpath.attributes[i].isSelected()) {
                result.push_back(subpath.vertices[i]);
            }
        }
        return result;
    }
    [[nodiscard]] static std::size_t shownControls(const Data::GeometryPath& path) {
        std::size_t shown = 0;
        for (const Data::GeometrySubpath& subpath : path.subpaths) {
            for (const Data::GeometryVertexAttribute attribute : subpath.attributes) {
                shown += !attribute.isVertex() && attribute.isVisible() ? 1 : 0;
            }
        }
        return shown;
    }
    // A segment with fewer than two points draws nothing, so it is left out of the count.
    [[nodiscard]] static std::size_t drawnSegments(const Data::GeometrySubpath& subpath) {
        std::size_t drawn = 0;
        for (std::size_t k = 0; k < subpath.segmentCount(); ++k) {
            drawn += subpath.segments[k].size() >= 2 ? 1 : 0;
        }
        return drawn;
    }

    // The controller is a member of the fixture's base, not a heap object, so the deleter does
    // nothing. With the default deleter the last pointer to go would delete a member.
    std::shared_ptr<Controller> document{&controller, [](Controller*) {}};
    std::shared_ptr<Settings::SettingsController> settings = std::make_shared<Settings::SettingsController>();
    std::shared_ptr<View> view = std::make_shared<View>();
    std::shared_ptr<Editor> editor = std::make_shared<Editor>();
    std::shared_ptr<Tracker> tracker = std::make_shared<Tracker>();
    // The mode keeps weak links, as the last test shows, so the shared pointers above must outlive
    // its use. Being declared last, it is also destroyed first.
    Mode mode;
};

// ---- Deleting the selected vertices ------------------------------------------

TEST_F(EditToolSegmentEditsTest, AfterADeletionEveryVertexIsSelectedAndTheControlsHidden) {
    // The cubic at the end gives the path two control points, without which the check for hidden
    // controls would prove nothing.
    setPath("M 0 0 L 10 0 L 20 0 C 20 10 30 10 30 0");
    selectPoints({{10, 0}});
    mode.editSelectedVerticesDelete(value<Enum::GeometryVertexDeleteAction>(1));  // flatten

    EXPECT_EQ(text(), "M 0 0 L 20 0 C 20 10 30 10 30 0");
    const Data::GeometrySubpath& subpath = edited().subpaths.at(0);
    // Only (10, 0) was selected before the deletion. The three vertices that remain are all
    // selected after it.
    EXPECT_EQ(selectedVertices(subpath), (std::vector<Point>{{0, 0}, {20, 0}, {30, 0}}));
    EXPECT_EQ(shownControls(edited()), 0u);
    EXPECT_EQ(written(), text());
}

TEST_F(EditToolSegmentEditsTest, DeletingRemovesTheSelectedVerticesByTheActionsHandler) {
    const struct Case {
        const char* name;
        std::string_view path;
        // The positions to select before the edit. In the first case, removing (20, 0) also takes
        // the segments on both sides of it, which leaves the pieces (0, 0) to (10, 0) and (30, 0)
        // to (40, 0).
        std::vector<Point> selected;
        // 0 removes, 1 flattens and 2 merges. Merging the two cubics at (10, 0) keeps the first
        // one's leading control (0, 10) and the second one's trailing control (20, -10), and drops
        // the two controls next to the deleted vertex.
        std::uint32_t action;
        // Compared as text with both the editor's path and the document's, so the order of
        // subpaths and the shared letter for runs of lines both matter.
        std::string expected;
    } cases[] = {
        // The last piece takes the subpath's place, the one before it follows.
        {"remove cuts an inner vertex out", "M 0 0 L 10 0 L 20 0 L 30 0 L 40 0", {{20, 0}}, 0,
         "M 30 0 L 40 0 M 0 0 L 10 0"},
        {"the pieces split off go after every subpath, in order",
         "M 0 0 L 10 0 L 20 0 L 30 0 L 40 0 M 0 50 L 10 50 L 20 50 L 30 50 L 40 50", {{20, 0}, {20, 50}}, 0,
         "M 30 0 L 40 0 M 30 50 L 40 50 M 0 0 L 10 0 M 0 50 L 10 50"},
        {"remove at the first vertex drops its segment only", "M 0 0 L 10 0 L 20 0", {{0, 0}}, 0, "M 10 0 L 20 0"},
        {"flatten at the last vertex drops its segment", "M 0 0 L 10 0 L 20 0", {{20, 0}}, 1, "M 0 0 L 10 0"},
        {"merge keeps the outer handles", "M 0 0 C 0 10 10 10 10 0 C 10 -10 20 -10 20 0", {{10, 0}}, 2,
         "M 0 0 C 0 10 20 -10 20 0"},
        // The loop keeps the group around its first vertex: a line joins
        // that vertex's neighbours.
        {"on a loop the group at its start is kept", "M 0 0 L 10 0 L 10 10 L 0 10 Z", {{0, 0}}, 1,
         "M 0 10 L 10 0 10 10 0 10 Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setPath(c.path);
        selectPoints(c.selected);
        mode.editSelectedVerticesDelete(value<Enum::GeometryVertexDeleteAction>(c.action));
        EXPECT_EQ(text(), c.expected);
        EXPECT_EQ(written(), c.expected);
    }
}

TEST_F(EditToolSegmentEditsTest, ADeleteActionOutsideTheTableChangesNothing) {
    setPath("M 0 0 L 10 0 L 20 0");
    selectPoints({{10, 0}});
    const std::string before = written();
    // A deletion that took effect would drop (10, 0) and select the remaining vertices. Here the
    // vertex, its selection and the Clean state must all stay as they were.
    mode.editSelectedVerticesDelete(value<Enum::GeometryVertexDeleteAction>(7));
    EXPECT_EQ(text(), "M 0 0 L 10 0 20 0");
    EXPECT_EQ(selectedVertices(edited().subpaths.at(0)), (std::vector<Point>{{10, 0}}));
    EXPECT_EQ(editor->itemAt({0, 0})->state, Support::BezierEditorItem::Clean);
    EXPECT_EQ(written(), before);
}

// ---- The segment under the point -----------------------------------------------

TEST_F(EditToolSegmentEditsTest, AlignMovesTheSegmentsEnds) {
    const struct Case {
        const char* name;
        std::string_view path;
        // Must hit the segment away from its ends. In the cubic case the curve's middle, at t =
        // 0.5, is (2, 1.5). The given point (2.125, 1.125) lies about 0.4 from it, inside the
        // segment radius of 0.5.
        Vector3 location;
        // The coordinates for action 3 tell rounding rules apart. 0.5 becomes 1, where rounding to
        // even would give 0, and -1.5 becomes -2, where rounding halves up would give -1. 2.49 and
        // 3.5 become 2 and 4.
        std::uint32_t action;
        // Lists the controls too. With action 1 the ends (0, 0) and (4, 3) both take x = (0 + 4) /
        // 2 = 2 and keep their own y, while (1, 1) and (3, 2) stay.
        std::vector<Point> expected;
    } cases[] = {
        {"3 rounds halves away from zero", "M 0.5 -1.5 L 2.49 3.5", at(1.495, 1.0), 3, {{1, -2}, {2, 4}}},
        {"1 gives both ends their mean x, the controls stay", "M 0 0 C 1 1 3 2 4 3", at(2.125, 1.125), 1,
         {{2, 0}, {1, 1}, {3, 2}, {2, 3}}},
        {"2 gives both ends their mean y", "M 0 0 L 4 3", at(2, 1.5), 2, {{0, 1.5}, {4, 1.5}}},
        {"0 puts both ends on their midpoint", "M 0 0 L 4 3", at(2, 1.5), 0, {{2, 1.5}, {2, 1.5}}},
        {"4 changes nothing", "M 0 0 L 4 3", at(2, 1.5), 4, {{0, 0}, {4, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setPath(c.path);
        mode.editNearestSegmentAlign(value<Enum::GeometrySegmentAlignAction>(c.action), c.location);
        expectPoints(edited().subpaths.at(0), c.expected);
    }
}

TEST_F(EditToolSegmentEditsTest, ConvertAndSubdivideChangeOnlyTheSegmentUnderThePoint) {
    setPath("M 0 0 L 10 0 L 20 0");
    mode.editNearestSegmentConvert(Enum::GeometrySegmentConvertAction::Cubic, at(15, 0));
    // The point (15, 0) lies on the second line, so the first must still be an 'L'.
    EXPECT_EQ(edited().subpaths.at(0).commands, (std::vector<char>{'M', 'L', 'C'}));
    // A line's exact cubic form has its controls at its thirds.
    expectPoints(edited().subpaths.at(0), {{0, 0}, {10, 0}, {40.0 / 3, 0}, {50.0 / 3, 0}, {20, 0}});

    setPath("M 0 0 L 10 0 L 20 0");
    // Selects one end of the segment about to be divided, to show that dividing neither loses that
    // selection nor spreads it.
    selectPoints({{10, 0}});
    mode.editNearestSegmentSubdivide(Enum::GeometrySegmentSubdivideAction::Quadrisect, at(5, 0));
    expectPoints(edited().subpaths.at(0), {{0, 0}, {2.5, 0}, {5, 0}, {7.5, 0}, {10, 0}, {20, 0}});
    // The new points at 2.5, 5 and 7.5 come in unselected.
    EXPECT_EQ(selectedVertices(edited().subpaths.at(0)), (std::vector<Point>{{10, 0}}));
    EXPECT_EQ(written(), text());
}

TEST_F(EditToolSegmentEditsTest, SplittingAddsAVertexAtTheNearestPointAndKeepsTheEndsSelection) {
    setPath("M 0 0 L 10 0 L 20 0");
    selectPoints({{10, 0}});
    // The point lies 0.2 off the line, so the hit succeeds, but the new vertex goes to the nearest
    // point on the line, (5, 0), and not to the point given.
    mode.editNearestSegmentSplit(value<Enum::GeometrySegmentSplitAction>(0), at(5, 0.2));
    const Data::GeometrySubpath& subpath = edited().subpaths.at(0);
    expectPoints(subpath, {{0, 0}, {5, 0}, {10, 0}, {20, 0}});
    EXPECT_EQ(selectedVertices(subpath), (std::vector<Point>{{10, 0}}));
    EXPECT_EQ(written(), text());

    // (15, 0) does lie on the segment from (10, 0) to (20, 0), so it is the action 2 that adds
    // nothing here, not a missed hit.
    mode.editNearestSegmentSplit(value<Enum::GeometrySegmentSplitAction>(2), at(15, 0));
    expectPoints(edited().subpaths.at(0), {{0, 0}, {5, 0}, {10, 0}, {20, 0}});
}

TEST_F(EditToolSegmentEditsTest, CuttingOpensTheSubpathAtTheCut) {
    const struct Case {
        const char* name;
        std::string_view path;
        Vector3 location;
        // The cut point ends one piece and starts the next, so it is listed twice. The closed
        // square stays one subpath that starts and ends at (10, 5).
        std::vector<std::vector<Point>> expected;  // the subpaths' points
    } cases[] = {
        {"a closed subpath opens there with one segment more", "M 0 0 L 10 0 L 10 10 L 0 10 Z", at(10, 5),
         {{{10, 5}, {10, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 5}}}},
        {"an inner cut appends the second piece", "M 0 0 L 10 0 L 20 0 L 30 0", at(15, 0),
         {{{0, 0}, {10, 0}, {15, 0}}, {{15, 0}, {20, 0}, {30, 0}}}},
        {"a cut at the last segment gives two pieces meeting at the cut", "M 0 0 L 10 0 L 20 0", at(15, 0),
         {{{0, 0}, {10, 0}, {15, 0}}, {{15, 0}, {20, 0}}}},
        {"a cut at the first segment keeps its start", "M 0 0 L 10 0 L 20 0", at(5, 0),
         {{{0, 0}, {5, 0}}, {{5, 0}, {10, 0}, {20, 0}}}},
        {"a cut of a lone segment gives its two halves", "M 0 0 L 10 0", at(4, 0),
         {{{0, 0}, {4, 0}}, {{4, 0}, {10, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setPath(c.path);
        mode.editNearestSegmentSplit(value<Enum::GeometrySegmentSplitAction>(1), c.location);
        const Data::GeometryPath& path = edited();
        // The count must match before the loop indexes the subpaths. A mismatch ends the whole
        // test, so later cases do not run.
        ASSERT_EQ(path.subpaths.size(), c.expected.size()) << path.serialise();
        for (std::size_t s = 0; s < c.expected.size(); ++s) {
            EXPECT_FALSE(path.subpaths[s].closed());
            expectPoints(path.subpaths[s], c.expected[s]);
        }
        EXPECT_EQ(written(), text());
    }
    // The closed square had four segments, the closing one counted.
    setPath("M 0 0 L 10 0 L 10 10 L 0 10 Z");
    mode.editNearestSegmentSplit(value<Enum::GeometrySegmentSplitAction>(1), at(10, 5));
    // The cut divides the side from (10, 0) to (10, 10) in two and leaves the other three sides
    // whole, hence 3 + 2 = 5.
    EXPECT_EQ(drawnSegments(edited().subpaths.at(0)), 5u);
}

TEST_F(EditToolSegmentEditsTest, DeletingASegmentCutsAnOpenSubpathInTwo) {
    setPath("M 0 0 L 10 0 L 20 0 L 30 0");
    mode.editNearestSegmentDelete(Enum::GeometrySegmentDeleteAction::Remove, at(15, 0));
    // The piece before the deleted segment stays first and the one after it follows. Deleting a
    // vertex orders the pieces the other way, with the last one in front.
    EXPECT_EQ(text(), "M 0 0 L 10 0 M 20 0 L 30 0");
    EXPECT_EQ(written(), text());
}

TEST_F(EditToolSegmentEditsTest, NothingUnderThePointChangesNoPathButStillTidiesAndWritesBack) {
    setPath("M 0 0 L 10 0 L 20 0");
    {
        // A lone move the edit tool's tidy removes.
        auto guard = editor->editPath({0, 0}, Support::BezierEditorScope::Geometry);
        Data::GeometrySubpath lone;
        const Point start[1] = {Point{50, 50}};
        (void)lone.beginElement('M', start);
        // This goes into the editor's path alone, so the document's layer never holds the lone
        // move. The block then ends the guard's life before any edit runs.
        guard->subpaths.push_back(std::move(lone));
    }
    // The points at y = 30 are far outside the segment radius. The align at (10, 0) hits a vertex,
    // which does not count as a segment. Had it hit one, action 0 would have put both ends on
    // their midpoint.
    const std::vector<std::function<void()>> edits = {
        [&] { mode.editNearestSegmentConvert(Enum::GeometrySegmentConvertAction::Cubic, at(5, 30)); },
        [&] { mode.editNearestSegmentSplit(value<Enum::GeometrySegmentSplitAction>(1), at(5, 30)); },
        [&] { mode.editNearestSegmentSubdivide(Enum::GeometrySegmentSubdivideAction::Bisect, at(5, 30)); },
        [&] { mode.editNearestSegmentAlign(value<Enum::GeometrySegmentAlignAction>(0), at(10, 0)); },  // a vertex
        [&] { mode.editNearestSegmentDelete(Enum::GeometrySegmentDeleteAction::Remove, at(5, 30)); },
    };
    // The first edit already tidies the lone move away. The later ones start from the tidied path
    // and must leave it as it is.
    for (const auto& edit : edits) {
        edit();
        EXPECT_EQ(text(), "M 0 0 L 10 0 20 0");
        EXPECT_EQ(written(), "M 0 0 L 10 0 20 0");
    }
}

// ---- Joining the selected ends ------------------------------------------------

TEST_F(EditToolSegmentEditsTest, OneSelectedEndJoinsNothing) {
    setPath("M 0 0 L 10 0 M 11 0 L 20 0");
    // The end at (11, 0) is only 1 away but is not selected, so nearness alone must not join the
    // two subpaths.
    selectPoints({{10, 0}});
    mode.editSelectedSubpathsJoin(Enum::GeometrySubpathJoinAction::Line);
    EXPECT_EQ(text(), "M 0 0 L 10 0 M 11 0 L 20 0");
    EXPECT_EQ(written(), text());
}

TEST_F(EditToolSegmentEditsTest, BothEndsOfOneSubpathCloseItWithTheJoinsEndFill) {
    setPath("M 0 0 L 10 0 L 10 10");
    selectPoints({{0, 0}, {10, 10}});
    mode.editSelectedSubpathsJoin(Enum::GeometrySubpathJoinAction::Line);
    ASSERT_EQ(edited().subpaths.size(), 1u);
    EXPECT_TRUE(edited().subpaths[0].closed());
    // The join adds a line from (10, 10) back to the start, so (0, 0) is stored a second time as
    // the last point.
    expectPoints(edited().subpaths[0], {{0, 0}, {10, 0}, {10, 10}, {0, 0}});
    EXPECT_EQ(written(), text());
}

TEST_F(EditToolSegmentEditsTest, FourEndsJoinLastToNearestAndALaterJoinMeetsThePointItsEntryNames) {
    // The ends in the order they are found: (0, 0) and (10, 0) of the first
    // subpath, (100, 0) of the second, (12, 0) of the third. (12, 0) joins
    // its nearest, (10, 0): the third subpath turns round and the first
    // follows it, so the joined subpath runs from (50, 0) to (0, 0). Then
    // (100, 0) joins the remaining entry, which now names that last point.
    setPath("M 0 0 L 10 0 M 100 0 L 110 0 M 12 0 L 50 0");
    selectPoints({{0, 0}, {10, 0}, {100, 0}, {12, 0}});
    mode.editSelectedSubpathsJoin(Enum::GeometrySubpathJoinAction::Line);
    const Data::GeometryPath& path = edited();
    ASSERT_EQ(path.subpaths.size(), 1u) << path.serialise();
    // The first join is 2 long, from (12, 0) to (10, 0). The second is 100 long, from (100, 0) to
    // (0, 0). The end at (50, 0) is nearer to (100, 0) but was not selected, so it stays a free
    // end. A line join keeps both of the points it connects, so all six remain.
    expectPoints(path.subpaths[0], {{110, 0}, {100, 0}, {0, 0}, {10, 0}, {12, 0}, {50, 0}});
    EXPECT_EQ(written(), text());
}

TEST_F(EditToolSegmentEditsTest, TwoPairsOfEndsMakeTwoJoins) {
    setPath("M 0 0 L 10 0 M 11 0 L 20 0 M 0 50 L 10 50 M 11 50 L 20 50");
    // Each end's nearest partner is 1 away and the other pair is 50 away, so the pairing is plain.
    selectPoints({{10, 0}, {11, 0}, {10, 50}, {11, 50}});
    mode.editSelectedSubpathsJoin(Enum::GeometrySubpathJoinAction::Move);
    const Data::GeometryPath& path = edited();
    ASSERT_EQ(path.subpaths.size(), 2u) << path.serialise();
    // A move join makes the two ends one point: 2 + 2 - 1 = 3 vertices. A line join would have
    // kept four.
    EXPECT_EQ(path.subpaths[0].vertices.size(), 3u);
    EXPECT_EQ(path.subpaths[1].vertices.size(), 3u);
}

// ---- Selection changes --------------------------------------------------------

TEST_F(EditToolSegmentEditsTest, TheSelectEditsChangeOnlyTheEditorsSelection) {
    setPath("M 0 0 L 10 0 L 20 0 M 0 20 L 10 20");
    const std::string before = written();
    mode.editNearestSubpathSelect(Enum::GeometrySubpathSelectAction::All, at(5, 20));
    EXPECT_TRUE(selectedVertices(edited().subpaths.at(0)).empty());
    EXPECT_EQ(selectedVertices(edited().subpaths.at(1)), (std::vector<Point>{{0, 20}, {10, 20}}));

    // Inverting works on each vertex by itself. The first subpath had none selected and gets all
    // three, while the second loses both.
    mode.editAllSubpathsSelect(Enum::GeometrySubpathSelectAction::Invert);
    EXPECT_EQ(selectedVertices(edited().subpaths.at(0)), (std::vector<Point>{{0, 0}, {10, 0}, {20, 0}}));
    EXPECT_TRUE(selectedVertices(edited().subpaths.at(1)).empty());

    mode.editNearestSubpathSelect(Enum::GeometrySubpathSelectAction::All, at(5, 40));  // nothing there
    // The second subpath is the nearest to (5, 40) but 20 away from it. It was left unselected by
    // the inversion, so a hit that ignored the radius would show here.
    EXPECT_TRUE(selectedVertices(edited().subpaths.at(1)).empty());
    EXPECT_EQ(editor->itemAt({0, 0})->state, Support::BezierEditorItem::Clean);
    EXPECT_EQ(written(), before);
}

// ---- Misuse ----------------------------------------------------------------------

TEST_F(EditToolSegmentEditsTest, ASelectionWithMoreThanPathShapesStopsEveryEdit) {
    setPage({pathNamed("M 0 0 L 10 0 L 20 0"), layerOf(Data::PageTextShape{}, "Text", 20.0)});
    editor->setItem({0, 0}, [] {
        Support::BezierEditorItem item;
        item.path.unserialise("M 0 0 L 10 0 L 20 0");
        return item;
    }());  // what a Bézier strategy would still hold
    // Gives the edits something to act on: two selected vertices to delete, which are also the two
    // ends a join would close into a loop. The point (5, 0) used below lies on the first line.
    selectPoints({{0, 0}, {20, 0}});

    mode.editSelectedVerticesDelete(value<Enum::GeometryVertexDeleteAction>(0));
    mode.editNearestSegmentConvert(Enum::GeometrySegmentConvertAction::Cubic, at(5, 0));
    mode.editNearestSegmentSplit(value<Enum::GeometrySegmentSplitAction>(1), at(5, 0));
    mode.editNearestSegmentSubdivide(Enum::GeometrySegmentSubdivideAction::Bisect, at(5, 0));
    mode.editNearestSegmentAlign(value<Enum::GeometrySegmentAlignAction>(0), at(5, 0));
    mode.editNearestSegmentDelete(Enum::GeometrySegmentDeleteAction::Remove, at(5, 0));
    mode.editSelectedSubpathsJoin(Enum::GeometrySubpathJoinAction::Line);
    mode.editAllSubpathsSelect(Enum::GeometrySubpathSelectAction::All);
    mode.editNearestSubpathSelect(Enum::GeometrySubpathSelectAction::All, at(5, 0));

    EXPECT_EQ(text(), "M 0 0 L 10 0 20 0");
    // Selecting all would have added (10, 0), so its absence shows that the selection edits were
    // stopped along with those of the geometry.
    EXPECT_EQ(selectedVertices(edited().subpaths.at(0)), (std::vector<Point>{{0, 0}, {20, 0}}));
    EXPECT_EQ(editor->itemAt({0, 0})->state, Support::BezierEditorItem::Clean);
}

TEST_F(EditToolSegmentEditsTest, AGoneControllerThrowsBadWeakPtr) {
    setPath("M 0 0 L 10 0 L 20 0");
    // An empty link behaves like one whose owner has gone: locking it throws. A split needs the
    // view to map its point.
    mode.setViewController({});
    EXPECT_THROW(mode.editNearestSegmentSplit(value<Enum::GeometrySegmentSplitAction>(0), at(5, 0)),
                 std::bad_weak_ptr);
    // The view is put back first, so the second throw can come only from the settings link.
    mode.setViewController(view);
    mode.setSettingsController({});
    EXPECT_THROW(mode.editSelectedSubpathsJoin(Enum::GeometrySubpathJoinAction::Line), std::bad_weak_ptr);
    // Both calls threw before changing the path.
    EXPECT_EQ(text(), "M 0 0 L 10 0 20 0");
}

} // namespace
