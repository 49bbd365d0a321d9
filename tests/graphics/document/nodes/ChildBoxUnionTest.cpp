// The kept union of a node's children's boxes: the rule that lets a change
// of one child follow without uniting every child again, and a node's box
// after edits of its children made by hand, compared with a fresh union.

#include "TarvoCore/graphics/document/nodes/ChildBoxUnion.hpp"

#include "graphics/document/nodes/NodeTestSupport.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace TarvoCore::Tests::Nodes;
using N::Detail::BoxCorners;
using Box = std::optional<BoxCorners>;

// Members lie at depths 0 to 1; unions reach from -1 to 2 unless a case's
// member holds a side.
[[nodiscard]] BoxCorners box(double x0, double y0, double x1, double y1, double z0 = 0.0, double z1 = 1.0) {
    return BoxCorners{{x0, y0, z0}, {x1, y1, z1}};
}
[[nodiscard]] BoxCorners deep(double x0, double y0, double x1, double y1) { return box(x0, y0, x1, y1, -1.0, 2.0); }

// Compares bytes because == takes 0.0 and -0.0 as equal and a NaN as different from itself. The
// kept union has to match a fresh one to the bit.
[[nodiscard]] bool sameBits(BoxCorners const& a, BoxCorners const& b) {
    return std::memcmp(&a, &b, sizeof(BoxCorners)) == 0;
}

// Each case hands changeMember a kept union and one member's box before and after. No box before
// means the member arrives, none after means it leaves. The cell either follows to the exact union
// or turns invalid, to be united again later.
TEST(ChildBoxUnion, AChangeFollowsOnlyWhenItGivesTheFreshUnion) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::string name;
        Box united; // nothing: no member gives a box
        Box from;
        Box to;
        Box expected; // nothing: the cell is dropped
    };
    // A holder is a member that lies on a side of the union. When it grows from x 0 to -3, the new
    // side is known at once. When it shrinks from 0 to 1, another member may lie anywhere between,
    // so the cell must be dropped. With zeros of different signs the result depends on the order
    // of uniting, which the cell does not know, and a NaN has no order at all.
    const std::vector<Case> cases{
        {"an inner member grows within", deep(0, 0, 10, 10), box(2, 2, 4, 4), box(1, 1, 6, 6), deep(0, 0, 10, 10)},
        {"an inner member grows beyond", deep(0, 0, 10, 10), box(2, 2, 4, 4), box(2, 2, 14, 4), deep(0, 0, 14, 10)},
        {"a holder grows", deep(0, 0, 10, 10), box(0, 2, 4, 4), box(-3, 2, 4, 4), deep(-3, 0, 10, 10)},
        {"a holder shrinks", deep(0, 0, 10, 10), box(0, 2, 4, 4), box(1, 2, 4, 4), std::nullopt},
        {"a holder keeps its side", deep(0, 0, 10, 10), box(0, 2, 4, 4), box(0, 3, 5, 5), deep(0, 0, 10, 10)},
        {"a holder of depth keeps it", box(0, 0, 10, 10), box(2, 2, 4, 4), box(3, 3, 5, 5), box(0, 0, 10, 10)},
        {"an inner member leaves", deep(0, 0, 10, 10), box(2, 2, 4, 4), std::nullopt, deep(0, 0, 10, 10)},
        {"a holder of depth leaves", box(0, 0, 10, 10), box(2, 2, 4, 4), std::nullopt, std::nullopt},
        {"a holder leaves", deep(0, 0, 10, 10), box(2, 2, 10, 4), std::nullopt, std::nullopt},
        {"a new member beyond", deep(0, 0, 10, 10), std::nullopt, box(-5, 5, 6, 20), deep(-5, 0, 10, 20)},
        {"the first member", std::nullopt, std::nullopt, box(1, 2, 3, 4), box(1, 2, 3, 4)},
        {"an empty group stays empty", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"a tie of zeros of other signs", deep(0, 0, 10, 10), std::nullopt, box(-0.0, 2, 4, 4), std::nullopt},
        {"a tie of equal zeros", deep(0, 0, 10, 10), std::nullopt, box(0.0, 2, 4, 4), deep(0, 0, 10, 10)},
        {"a NaN side", deep(0, 0, 10, 10), box(2, 2, 4, 4), box(nan, 2, 4, 4), std::nullopt},
        {"a NaN first member", std::nullopt, std::nullopt, box(1, nan, 3, 4), std::nullopt},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        N::Detail::ChildBoxCell cell;
        // The cell is filled as if a union had just been kept. When any is false the box in united
        // means nothing and is left at its default.
        cell.valid = true;
        cell.any = c.united.has_value();
        cell.united = c.united.value_or(BoxCorners{});
        N::Detail::changeMember(cell, c.from, c.to);
        // Told apart by its name, because an empty expected box means a dropped cell in the other
        // cases, while here the cell must stay valid and go on saying that no member gives a box.
        // Rename the case and this line together.
        if (c.name == "an empty group stays empty") {
            EXPECT_TRUE(cell.valid);
            EXPECT_FALSE(cell.any);
            continue;
        }
        EXPECT_EQ(cell.valid, c.expected.has_value());
        if (cell.valid && c.expected) {
            EXPECT_TRUE(sameBits(cell.united, *c.expected));
        }
    }
}

// Holds a page, its node's hand-made children and those taken away, so that a step may edit the
// node's list directly while each layer a node points at stays alive.
class HandEdits : public NodeFixture {
public:
    // Open to the steps' lambdas.
    using NodeFixture::allocator;
    using NodeFixture::build;
    using NodeFixture::context;
    using NodeFixture::solvers;

    Data::Page page;
    // Layers of children made by hand; nodes point at them.
    std::deque<Data::PageLayer> spare;
    // Children moved out of the page's node, alive past the checks.
    std::deque<Node> aside;
    std::vector<N::NodeList<Node>> asideLists;

    // Five squares of 10 on a row from x = 0 to 40 and a group of two.
    [[nodiscard]] Node makePage() {
        // The node's children follow this order: the squares are 0 to 4 and the group is 5. The
        // steps count on it.
        for (int i = 0; i < 5; ++i) {
            page.layerList.append(makeLayer(Data::PageRectangleShape{}, 10.0, 10.0 * i, 0.0));
        }
        Data::PageLayer& group = page.layerList.append(makeLayer());
        addChild(group, makeLayer(Data::PageRectangleShape{}, 2.0, 20.0, 20.0));
        addChild(group, makeLayer(Data::PageRectangleShape{}, 2.0, 24.0, 30.0));
        return build(page);
    }

    // The node's box must be its children's united afresh, after uniting
    // from what was kept.
    static void expectFresh(Node& node) {
        // Brings the node's box up to date, from the kept union where that still holds. The loop
        // below then unites the children without it.
        node.initialiseRasterMatrix();
        Math::double4x4 const kept = node.rasterMatrix;
        bool united = false;
        Math::double3 lower{};
        Math::double3 upper{};
        for (Node const& child : node.children) {
            // An empty group has no box; its matrix would otherwise widen the union.
            if (child.isEmptyGroup()) {
                continue;
            }
            BoxCorners const corners = N::Detail::boxCorners(child.rasterMatrix);
            for (std::size_t axis = 0; axis < 3; ++axis) {
                // The first child sets both corners, since starting from the zeros above would
                // pull the origin into every box. On a tie std::min and std::max return their
                // first argument, so the earlier child's zero keeps its sign.
                lower[axis] = united ? std::min(lower[axis], corners.lower[axis]) : corners.lower[axis];
                upper[axis] = united ? std::max(upper[axis], corners.upper[axis]) : corners.upper[axis];
            }
            united = true;
        }
        ASSERT_TRUE(united);
        Math::double4x4 const fresh = N::Detail::boxMatrix(lower, upper);
        EXPECT_EQ(std::memcmp(&kept, &fresh, sizeof(fresh)), 0)
            << "kept x " << kept(3, 0) << " + " << kept(0, 0) << ", fresh x " << fresh(3, 0) << " + " << fresh(0, 0);
    }

    // A square's node moved to x and reshaped, as the tree reshapes one.
    void moveSquare(Node& node, Data::PageLayer& layer, double x, double scale = 10.0) {
        // The layer must be the one this node was built from, and it changes before the rebind,
        // which reads the new values from it.
        layer.transform.translate.x = Data::makeExpression(x);
        layer.transform.scale.x = Data::makeExpression(scale);
        node.rebindSubtree(*context, *solvers, allocator, layer, true, Math::double4x4::identity());
    }
};

TEST_F(HandEdits, EditsOfTheChildrenLeaveAFreshUnion) {
    // The steps run in order on one node, each starting from what the last one left, so moving or
    // removing a step changes the indices and side holders of those after it. The lambdas capture
    // nothing, as a plain function pointer requires, and get the fixture and the node as
    // arguments.
    struct Step {
        std::string name;
        void (*edit)(HandEdits&, Node&);
    };
    const std::vector<Step> steps{
        {"a square moved beyond the right side",
         [](HandEdits& f, Node& n) { f.moveSquare(n.children[2], *f.page.layerList[2], 90.0); }},
        {"the square holding the right side moved back inside",
         [](HandEdits& f, Node& n) { f.moveSquare(n.children[2], *f.page.layerList[2], 15.0); }},
        {"the square holding the left side narrowed from its left",
         [](HandEdits& f, Node& n) { f.moveSquare(n.children[0], *f.page.layerList[0], 5.0, 5.0); }},
        {"a child appended without adopting it",
         [](HandEdits& f, Node& n) {
             // push_back on a deque leaves references to its elements valid, so nodes built from
             // earlier spare layers still point at live ones.
             f.spare.push_back(makeLayer(Data::PageRectangleShape{}, 10.0, -50.0, 0.0));
             n.children.push_back(f.build(f.spare.back()));
         }},
        {"the child holding the left side erased",
         [](HandEdits&, Node& n) { n.children.erase(n.children.end() - 1); }},
        {"two children swapped, then the one holding the right side narrowed",
         [](HandEdits& f, Node& n) {
             std::swap(n.children[0], n.children[4]);
             // Only the nodes were swapped, not the page's layers, so child 0 now belongs to layer
             // 4. Its right side goes from 50 to 42.
             f.moveSquare(n.children[0], *f.page.layerList[4], 40.0, 2.0);
         }},
        {"a child moved out and kept aside, an unadopted one put in its place",
         [](HandEdits& f, Node& n) {
             // The node lives on outside the list. The next step moves it to -400, and the page's
             // box must not follow a child that has left.
             f.aside.push_back(std::move(n.children[1]));
             f.spare.push_back(makeLayer(Data::PageRectangleShape{}, 10.0, 300.0, 0.0));
             n.children[1] = f.build(f.spare.back());
         }},
        {"the child kept aside reshaped",
         [](HandEdits& f, Node&) { f.moveSquare(f.aside.front(), *f.page.layerList[1], -400.0); }},
        {"an inserted child adopted, then a grouped square moved far down",
         [](HandEdits& f, Node& n) {
             f.spare.push_back(makeLayer(Data::PageRectangleShape{}, 10.0, 10.0, -70.0));
             n.children.insert(n.children.begin(), f.build(f.spare.back()));
             n.adoptChild(0);
             // The group was child 5 and the insertion at the front has made it 6, while in the
             // page's layers it is still 5.
             Node& group = n.children[6];
             Data::PageLayer& grouped = *f.page.layerList[5]->layerList[0];
             grouped.transform.translate.y = Data::makeExpression(500.0);
             group.children[0].rebindSubtree(*f.context, *f.solvers, f.allocator, grouped, true,
                                             group.modelMatrix);
             // The group's own box has to be renewed by hand, because expectFresh unites only the
             // top node and reads the group's raster matrix as it finds it.
             group.initialiseRasterMatrix();
         }},
        {"a child adopted twice, then the one holding the top moved down",
         [](HandEdits& f, Node& n) {
             n.adoptChild(0);
             // The layer of the child inserted in the step before, which at y -70 holds the top
             // side until it moves to 0.
             Data::PageLayer& top = f.spare.back();
             top.transform.translate.y = Data::makeExpression(0.0);
             n.children[0].rebindSubtree(*f.context, *f.solvers, f.allocator, top, true,
                                         Math::double4x4::identity());
         }},
        {"the children moved away together, as many and one more built in their place, that one adopted",
         [](HandEdits& f, Node& n) {
             // Counted before the move, which takes the children out. With the one inserted below
             // the new list has count + 1 children, all built from the same spare layer, and only
             // the first is adopted.
             std::size_t const count = n.children.size();
             f.asideLists.push_back(std::move(n.children));
             f.spare.push_back(makeLayer(Data::PageRectangleShape{}, 10.0, 600.0, 600.0));
             for (std::size_t i = 0; i < count; ++i) {
                 n.children.push_back(f.build(f.spare.back()));
             }
             n.children.insert(n.children.begin(), f.build(f.spare.back()));
             n.adoptChild(0);
         }},
    };
    Node node = makePage();
    // Checks the untouched page first, which also leaves a kept union for the first step to work
    // against.
    expectFresh(node);
    for (Step const& step : steps) {
        SCOPED_TRACE(step.name);
        step.edit(*this, node);
        expectFresh(node);
    }
}

} // namespace
