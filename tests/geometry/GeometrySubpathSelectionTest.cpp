/*
 * Checks how the selection of a subpath's vertices changes through actions, through picking one
 * point, and through saving and restoring by position. The tests build a subpath, mark vertices by
 * index, run an operation and compare the selected indices in ascending order. Indices count
 * control points too, so vertex numbers can skip. When the last vertex of a closed subpath lies on
 * the first, the two act as one vertex and end up with the same state, whichever of them was
 * picked.
 */
#include "TarvoCore/geometry/GeometrySubpath.hpp"

#include "TarvoCore/geometry/GeometryPath.hpp"

#include "GeometryTestSupport.hpp"

#include <gtest/gtest.h>

namespace {

using namespace TarvoCore;
using namespace GeometryTest;
using Select = Enum::GeometrySubpathSelectAction;
using Data::GeometryVertexIndex;
using Data::GeometryVertexRange;

// A polyline through (0, 0), (1, 0), ... (n − 1, 0), closed when asked.
Data::GeometrySubpath polyline(std::size_t n, bool close) {
    // The move already supplies vertex 0, so the loop starts at 1; n of 0 and n of 1 both give
    // that single vertex.
    Data::GeometrySubpath s = build({0, 0}, {});
    for (std::size_t i = 1; i < n; ++i) {
        (void)s.appendElement('L', pts({{double(i), 0}}));
    }
    // Closing adds no vertex. With n = 4 the last one stays at (3, 0), well away from (0, 0), so
    // indices 0 to 3 remain four separate vertices.
    if (close) {
        s.closeSubpath(std::nullopt);
    }
    return s;
}

TEST(GeometrySubpathSelection, Actions) {
    struct Case {
        char const* name;
        std::size_t vertices;
        bool closed;
        std::vector<std::size_t> before;
        Select action;
        std::vector<std::size_t> after;
    };
    // Next and Previous wrap even on an open subpath, but Grow and Shrink see neighbours across
    // the ends only when it is closed: growing {0} adds 3 there. Shrink keeps a vertex whose
    // existing neighbours are all selected, so a full open selection survives, while {1, 2} of
    // five loses 1 because of 0 and 2 because of 3. Ends on a closed subpath clears the selection,
    // as it has no ends.
    Case const cases[] = {
        {"next wraps", 4, false, {3}, Select::Next, {0}},
        {"previous wraps", 4, false, {0}, Select::Previous, {3}},
        {"grow open", 4, false, {0}, Select::Grow, {0, 1}},
        {"grow closed", 4, true, {0}, Select::Grow, {0, 1, 3}},
        {"shrink all open", 4, false, {0, 1, 2, 3}, Select::Shrink, {0, 1, 2, 3}},
        {"shrink inner open", 5, false, {1, 2}, Select::Shrink, {}},
        {"shrink all closed", 4, true, {0, 1, 2, 3}, Select::Shrink, {0, 1, 2, 3}},
        {"shrink end closed", 4, true, {0, 1}, Select::Shrink, {}},
        {"ends open", 4, false, {1}, Select::Ends, {0, 3}},
        {"ends closed", 4, true, {0, 1}, Select::Ends, {}},
        {"invert", 4, false, {1}, Select::Invert, {0, 2, 3}},
        {"alternate", 5, false, {}, Select::Alternate, {0, 2, 4}},
        {"all", 3, false, {}, Select::All, {0, 1, 2}},
        {"none", 3, true, {0, 2}, Select::None, {}},
    };
    for (Case const& c : cases) {
        Data::GeometrySubpath s = polyline(c.vertices, c.closed);
        // Each call adds to the selection, so a list such as {0, 1, 2, 3} builds up index by
        // index.
        for (std::size_t i : c.before) {
            select(s, {i});
        }
        s.modifySelection(c.action);
        EXPECT_EQ(selected(s), c.after) << c.name;
    }
}

TEST(GeometrySubpathSelection, ActionsLeaveControlsAndLoneVerticesAlone) {
    Data::GeometrySubpath s = build({0, 0}, {{'C', pts({{0, 1}, {1, 1}, {1, 0}})}});
    s.modifySelection(Select::All);
    // The cubic's controls hold indices 1 and 2 and its end vertex is 3, so All yields just 0 and
    // 3.
    EXPECT_EQ(selected(s), (std::vector<std::size_t>{0, 3}));
    Data::GeometrySubpath single = build({0, 0}, {});
    // A lone move has a vertex but no element drawn from it, and even All leaves it unselected.
    single.modifySelection(Select::All);
    EXPECT_TRUE(selected(single).empty());
}

TEST(GeometrySubpathSelection, TheDoubledVertexOfALoopFollowsTheFirst) {
    // Five vertices, the last on the first: four for the selection.
    Data::GeometrySubpath s = build({0, 0}, {{'L', pts({{10, 0}})}, {'L', pts({{10, 10}})}, {'L', pts({{0, 10}})},
                                             {'L', pts({{0.1, 0}})}},
                                    true);
    s.modifySelection(Select::All);
    EXPECT_EQ(selected(s), (std::vector<std::size_t>{0, 1, 2, 3, 4}));
    // Without this, Next would shift a full selection onto itself and the step below would show
    // nothing.
    s.deselectAll();
    select(s, {3});
    s.modifySelection(Select::Next); // 3 → 0 (wraps over four), and 4 follows 0
    EXPECT_EQ(selected(s), (std::vector<std::size_t>{0, 4}));
}

TEST(GeometrySubpathSelection, SelectingAPointOfAPath) {
    Data::GeometryPath path(build({0, 0}, {{'L', pts({{10, 0}})}, {'L', pts({{0.2, 0.2}})}}, true));
    // Vertex 2 closes the subpath near vertex 0, so picking either one selects both; vertex 1 has
    // no such partner.
    path.selectAt({0, GeometryVertexIndex{2}});
    EXPECT_EQ(selected(path.subpaths[0]), (std::vector<std::size_t>{0, 2}));
    path.subpaths[0].deselectAll();
    path.selectAt({0, GeometryVertexIndex{0}});
    EXPECT_EQ(selected(path.subpaths[0]), (std::vector<std::size_t>{0, 2}));
    path.subpaths[0].deselectAll();
    path.selectAt({0, GeometryVertexIndex{1}});
    EXPECT_EQ(selected(path.subpaths[0]), (std::vector<std::size_t>{1}));
    // Neither index exists: the vertices run from 0 to 2 and the path has one subpath. Both calls
    // leave the earlier pick of vertex 1 as it was.
    path.selectAt({0, GeometryVertexIndex{3}});
    path.selectAt({1, GeometryVertexIndex{0}});
    EXPECT_EQ(selected(path.subpaths[0]), (std::vector<std::size_t>{1}));
}

TEST(GeometrySubpathSelection, ShowingControls) {
    Data::GeometrySubpath s = build({0, 0}, {{'C', pts({{0, 1}, {1, 1}, {1, 0}})}, {'Q', pts({{2, 1}, {3, 0}})}});
    select(s, {3});
    s.showControls();
    // Vertex 3 ends the cubic and starts the quadratic.
    std::vector<bool> visible;
    for (auto a : s.attributes) {
        visible.push_back(a.isVisible());
    }
    // Control 2 enters vertex 3 and control 4 leaves it, so both show. Control 1 belongs to the
    // unselected vertex 0 and stays hidden.
    EXPECT_EQ(visible, (std::vector<bool>{true, false, true, true, true, true}));
    s.deselectAll();
    s.showControls();
    visible.clear();
    for (auto a : s.attributes) {
        visible.push_back(a.isVisible());
    }
    // Visibility follows the present selection and does not accumulate: controls 2 and 4 are
    // hidden again, while vertices show regardless.
    EXPECT_EQ(visible, (std::vector<bool>{true, false, false, true, false, true}));
}

TEST(GeometrySubpathSelection, StoringAndRestoringByPosition) {
    Data::GeometrySubpath s = polyline(5, false);
    select(s, {1, 3});
    // The range ends one past the last index, so 0 to 5 covers all five vertices; the state gets
    // one entry for each selected position.
    auto const state = s.storeSelectionState({GeometryVertexIndex{0}, GeometryVertexIndex{5}});
    EXPECT_EQ(state.size(), 2u);
    // The same positions at other indices (a point put in front).
    Data::GeometrySubpath moved = s;
    // The new start at (-1, 0) pushes the old vertices up by one: (1, 0) goes from index 1 to 2
    // and (3, 0) from 3 to 4.
    moved.prependElement('L', pts({{-1, 0}, {0, 0}}));
    moved.restoreSelectionState(state);
    EXPECT_EQ(selected(moved), (std::vector<std::size_t>{2, 4}));
    // A range restores only inside it; nothing is cleared.
    Data::GeometrySubpath part = polyline(5, false);
    select(part, {0});
    // The state also holds (1, 0), but vertex 1 lies before the range and stays unselected. Vertex
    // 3 is restored, and vertex 0 keeps its earlier selection.
    part.restoreSelectionState({GeometryVertexIndex{2}, GeometryVertexIndex{5}}, state);
    EXPECT_EQ(selected(part), (std::vector<std::size_t>{0, 3}));
    // Signed zeros share a key.
    Data::GeometrySubpath z = build({-0.0, 0.0}, {{'L', pts({{1, 1}})}});
    select(z, {0});
    Data::GeometrySubpath plain = build({0.0, -0.0}, {{'L', pts({{1, 1}})}});
    // A range end of 9 on two vertices is accepted. The two zeros compare equal but differ in
    // their bits, so a key made from raw bits would miss here.
    plain.restoreSelectionState(z.storeSelectionState({GeometryVertexIndex{0}, GeometryVertexIndex{9}}));
    EXPECT_EQ(selected(plain), (std::vector<std::size_t>{0}));
}

TEST(GeometrySubpathSelection, VerticesAtOnePositionShareOneKey) {
    Data::GeometrySubpath s = build({0, 0}, {{'L', pts({{1, 0}})}, {'L', pts({{0, 0}})}, {'L', pts({{2, 0}})}});
    select(s, {0, 2});
    auto const state = s.storeSelectionState({GeometryVertexIndex{0}, GeometryVertexIndex{4}});
    EXPECT_EQ(state.size(), 1u);
    s.deselectAll();
    s.restoreSelectionState(state);
    // The one key is spent on the first vertex at (0, 0), so vertex 2 does not come back: a round
    // trip can return fewer vertices than were selected.
    EXPECT_EQ(selected(s), (std::vector<std::size_t>{0}));
}

TEST(GeometrySubpathSelection, RestoringJoinsTheEndsOfALoop) {
    Data::GeometrySubpath s = build({0, 0}, {{'L', pts({{10, 0}})}, {'L', pts({{0.2, 0}})}}, true);
    Data::GeometrySubpath source = s;
    select(source, {2});
    s.restoreSelectionState(source.storeSelectionState({GeometryVertexIndex{0}, GeometryVertexIndex{3}}));
    // The ends lie 0.2 apart and so have different positions, yet vertex 0 is selected along with
    // 2.
    EXPECT_EQ(selected(s), (std::vector<std::size_t>{0, 2}));
}

} // namespace
