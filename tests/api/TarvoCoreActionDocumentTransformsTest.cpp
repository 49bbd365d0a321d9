// Flattening, snapping and moving layers onto a grid through the client
// document action.

#include "TarvoCore/api/TarvoCoreActionDocument.hpp"

#include "TarvoCore/document/FlattenTransforms.hpp"
#include "TarvoCore/document/SnapToGrid.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace {

namespace Data = TarvoCore::Data;
namespace Hash = TarvoCore::Foundation::Hash;
using IndexPath = TarvoCore::Foundation::Locator::IndexPath;

// The non-finite numbers feed the cases where a grid step or a layer's box cannot be used.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// std::get throws std::bad_variant_access when the component holds an equation, so reading through
// this helper also checks that the component is a plain number.
[[nodiscard]] double valueOf(const Data::ExpressionVariant& expression)
{
    return std::get<Data::ExpressionValue>(expression).value;
}

// The wrapper is built around the same core document, so tests set up and inspect layers through
// core while the action works through document. Members initialise in declaration order, so core
// has to stay ahead of document.
struct Fixture {
    std::shared_ptr<Data::Document> core = std::make_shared<Data::Document>();
    std::shared_ptr<TarvoCoreDataDocument> document = TarvoCoreDataDocument::initWithImpl(core);
    std::shared_ptr<TarvoCoreActionDocument> action = TarvoCoreActionDocument::init();
};

using Layers = Data::Array<Data::Memory::ClonePtr<Data::PageLayer>>;

// A leaf whose unit box is scaled to (sx, sy) and placed at (tx, ty).
Data::PageLayer& addLeaf(Layers& layers, double sx, double sy, double tx, double ty)
{
    // Callers keep the returned reference while they append further layers. That relies on the
    // list holding its layers through pointers, so that growth moves the pointers and not the
    // layers.
    Data::PageLayer& layer = layers.append();
    layer.transform.scale.x = Data::makeExpression(sx);
    layer.transform.scale.y = Data::makeExpression(sy);
    layer.transform.translate.x = Data::makeExpression(tx);
    layer.transform.translate.y = Data::makeExpression(ty);
    return layer;
}

// The unit box starts at its local origin, so for a top-level leaf the minimum corner equals the
// translation, whatever the scale. With step 10, 13 / 10 = 1.3 rounds to 1 and gives 10, while 27
// / 10 = 2.7 rounds to 3 and gives 30. With step 4, 6 / 4 = 1.5 rounds to 2 and gives 8.
TEST(TarvoCoreActionDocument, MoveToGridPutsTheMinimumCornerOnTheGrid) {
    struct Case {
        double tx, ty;
        TarvoCoreSize grid;
        double ex, ey;
    };
    const Case cases[] = {
        {13, 27, {10, 10}, 10, 30},
        {6, 0, {4, 4}, 8, 0},           // halves away from zero
        {-6, 0, {4, 4}, -8, 0},
        {13, 27, {10, 0}, 10, 27},      // only x
        {13, 27, {0, 10}, 13, 30},      // only y
        {13, 27, {kNaN, 10}, 13, 30},   // a step that is not finite leaves its axis
        {13, 27, {10, kInfinity}, 10, 27},
        {12.0000003, 3, {3, 3}, 12, 3},      // 12.0000003 - 0 snaps x to 12 exactly
        {12.001, 7, {1e-300, 7}, 12.001, 7}, // step nearly 0: x stays
    };
    for (const Case& c : cases) {
        Fixture f;
        Data::PageLayer& layer = addLeaf(f.core->pageList.append().layerList, 5, 5, c.tx, c.ty);
        // An index path starts with the page, followed by one index for each layer level, so {0,
        // 0} is the first layer of the first page.
        f.action->moveToGridInDocument(f.document, IndexPath{0, 0}, c.grid);
        // The comparison is exact on purpose: a result such as 11.9999999997, left over from
        // adding an offset to the old translation, has to fail.
        EXPECT_EQ(valueOf(layer.transform.translate.x), c.ex) << c.tx << ", " << c.ty;
        EXPECT_EQ(valueOf(layer.transform.translate.y), c.ey) << c.tx << ", " << c.ty;
        EXPECT_EQ(valueOf(layer.transform.scale.x), 5.0);
    }
}

TEST(TarvoCoreActionDocument, MoveToGridRoundsTheNewTranslation) {
    // Inside a parent moved by p, a child at 13 has its corner at 13 + p,
    // which goes to 10: the child's new translation is 10 - p.
    struct Case {
        double p;
        double expected;
        double tolerance;
    };
    // For the first case the corner lies at 13 - 2.0000003 = 10.9999997 and snaps to 10, so the
    // child needs 10 + 2.0000003 = 12.0000003, which rounding turns into 12. The second needs
    // 12.001, a difference from 12 that is too large to be rounded away.
    const Case cases[] = {
        {-2.0000003, 12.0, 0.0},      // 12.0000003 is written 12
        {-2.001, 12.001, 1e-12},      // 12.001 stays
    };
    for (const Case& c : cases) {
        Fixture f;
        Data::PageLayer& parent = f.core->pageList.append().layerList.append();
        parent.transform.translate.x = Data::makeExpression(c.p);
        Data::PageLayer& child = addLeaf(parent.layerList, 1, 1, 13, 0);
        f.action->moveToGridInDocument(f.document, IndexPath{0, 0, 0}, {10, 10});
        // A zero tolerance selects the exact comparison, which proves the rounding. The other
        // branch allows for floating-point error but still rules out 12.
        if (c.tolerance == 0.0) {
            EXPECT_EQ(valueOf(child.transform.translate.x), c.expected) << c.p;
        } else {
            EXPECT_NEAR(valueOf(child.transform.translate.x), c.expected, c.tolerance) << c.p;
            EXPECT_NE(valueOf(child.transform.translate.x), 12.0);
        }
        // The offset is made up in the child alone; moving the parent would shift its other
        // children too.
        EXPECT_EQ(valueOf(parent.transform.translate.x), c.p);
    }
}

TEST(TarvoCoreActionDocument, MoveToGridWritesOnlyTheTranslation) {
    Fixture f;
    Data::PageLayer& layer = addLeaf(f.core->pageList.append().layerList, 5, 5, 13, 27);
    // The equation evaluates to the same 5 it replaces, so the box is unchanged and any loss of
    // the equation can be seen.
    layer.transform.scale.x = Data::makeEquation("2 + 3");
    // Keys act as change markers here: a part that is written gets a new key, and a part left
    // alone keeps its old one. Both are read before the action so they can be compared afterwards.
    const Hash::Key scaleKey = layer.transform.scale.key;
    const Hash::Key translateKey = layer.transform.translate.key;
    f.action->moveToGridInDocument(f.document, IndexPath{0, 0}, {10, 10});
    EXPECT_EQ(layer.transform.scale.key, scaleKey);
    EXPECT_TRUE(std::holds_alternative<Data::ExpressionEquation>(layer.transform.scale.x));
    EXPECT_NE(layer.transform.translate.key, translateKey);
    EXPECT_EQ(valueOf(layer.transform.translate.x), 10.0);
    EXPECT_EQ(valueOf(layer.transform.translate.z), 0.0);
}

TEST(TarvoCoreActionDocument, MoveToGridLeavesALayerOnTheGridAlone) {
    Fixture f;
    Data::PageLayer& layer = addLeaf(f.core->pageList.append().layerList, 5, 5, 10, 30);
    // The equation gives 10, which is already on the grid. Writing the unchanged position back
    // would replace it with the plain number 10 and lose what the user typed.
    layer.transform.translate.x = Data::makeEquation("5 * 2");
    // This is a copy by value, since a reference would show the state after the action and the key
    // comparison would pass whatever happened.
    const Data::TransformTranslate before = layer.transform.translate;
    f.action->moveToGridInDocument(f.document, IndexPath{0, 0}, {10, 10});
    EXPECT_EQ(layer.transform.translate.key, before.key);
    EXPECT_TRUE(std::holds_alternative<Data::ExpressionEquation>(layer.transform.translate.x));
}

// The grid lies in page space but the child's translation is in its parent's space, turned by 90
// degrees. A page-space offset therefore has to be converted back through the parent before it is
// added to the child.
TEST(TarvoCoreActionDocument, MoveToGridInsideARotatedParent) {
    Fixture f;
    Data::PageLayer& parent = f.core->pageList.append().layerList.append();
    parent.transform.centerRotate.angle = Data::makeExpression(90.0);
    Data::PageLayer& child = addLeaf(parent.layerList, 4, 4, 3, 1);
    // Page-space minimum corner of the child before the move.
    const auto solverCorner = [&] {
        // A fresh solver is made for each call, with the document's constants and size, so the
        // corner after the move is worked out from the transforms as they are then.
        TarvoCore::Action::ExpressionSolver solver;
        solver.setConstants(f.core->constantList, f.core->size);
        const auto chain = TarvoCore::Action::Detail::layerChainAt(*f.core, IndexPath{0, 0, 0}, solver);
        TarvoCore::Action::Detail::LeafBounds leaves{solver};
        // The last layer of the chain is the child; the ancestors carry the parent's rotation into
        // the measured bounds.
        leaves(*chain.layers.back(), chain.ancestors);
        return leaves.bounds->min;
    };
    const auto before = solverCorner();
    f.action->moveToGridInDocument(f.document, IndexPath{0, 0, 0}, {10, 10});
    const auto after = solverCorner();
    // The expected corner comes from the measured one, so the test does not depend on where the
    // rotation puts the child. The tolerance absorbs the error of rotating there and back.
    EXPECT_NEAR(after[0], std::round(before[0] / 10) * 10, 1e-9);
    EXPECT_NEAR(after[1], std::round(before[1] / 10) * 10, 1e-9);
    // This guards against an empty pass: had the child started on the grid, the checks above would
    // hold without any move.
    EXPECT_NE(valueOf(child.transform.translate.x), 3.0);
    // The parent keeps its own transform.
    EXPECT_EQ(valueOf(parent.transform.centerRotate.angle), 90.0);
    EXPECT_EQ(valueOf(parent.transform.translate.x), 0.0);
}

TEST(TarvoCoreActionDocument, MoveToGridPathsThatNameNoLayerChangeNothing) {
    // In turn: a page without a layer index, a page that does not exist, a layer index past the
    // end, and an empty path.
    for (const IndexPath& path : {IndexPath{0}, IndexPath{3, 0}, IndexPath{0, 9}, IndexPath{}}) {
        Fixture f;
        Data::PageLayer& layer = addLeaf(f.core->pageList.append().layerList, 5, 5, 13, 27);
        const Hash::Key key = layer.transform.translate.key;
        f.action->moveToGridInDocument(f.document, path, {10, 10});
        // Here the path is good but both steps are zero, so neither axis has a grid to move to.
        f.action->moveToGridInDocument(f.document, IndexPath{0, 0}, {0, 0});
        EXPECT_EQ(layer.transform.translate.key, key);
    }
    // A leaf whose box is not finite stays.
    Fixture f;
    Data::PageLayer& layer = addLeaf(f.core->pageList.append().layerList, 5, 5, kInfinity, 27);
    const Hash::Key key = layer.transform.translate.key;
    f.action->moveToGridInDocument(f.document, IndexPath{0, 0}, {10, 10});
    EXPECT_EQ(layer.transform.translate.key, key);
}

TEST(TarvoCoreActionDocument, SnapToGridTakesPathsInOrder) {
    Fixture f;
    Layers& layers = f.core->pageList.append().layerList;
    Data::PageLayer& first = addLeaf(layers, 33, 47, 12, 18);
    Data::PageLayer& second = addLeaf(layers, 33, 47, 12, 18);
    // The same path appears twice, so the second pass meets a layer whose edges already lie on the
    // grid and must leave the result as it is.
    const std::vector<IndexPath> paths{{0, 1}, {0, 1}};
    f.action->snapToGridInDocument(f.document, paths, {10, 10});
    // Both edges snap, and the scale is the distance between them. In x, 12 goes to 10 and 12 + 33
    // = 45 goes to 50, giving 40; rounding the width 33 by itself would give 30.
    EXPECT_EQ(valueOf(second.transform.scale.x), 40.0);
    EXPECT_EQ(valueOf(second.transform.translate.y), 20.0);
    EXPECT_EQ(valueOf(first.transform.scale.x), 33.0);
    // Without a path the call covers the whole document. The zero y step leaves the height at 47.
    f.action->snapToGridInDocument(f.document, {10, 0});
    EXPECT_EQ(valueOf(first.transform.scale.x), 40.0);
    EXPECT_EQ(valueOf(first.transform.scale.y), 47.0);
    f.action->snapToGridInDocument(f.document, IndexPath{0, 0}, {10, 10}, 20);
    // The y edges 18 and 18 + 47 = 65 go to 20 and 70, hence 50.
    EXPECT_EQ(valueOf(first.transform.scale.y), 50.0);
}

TEST(TarvoCoreActionDocument, FlattenVisitsEveryPage) {
    Fixture f;
    f.action->flattenTransformsInDocument(f.document);   // no pages: nothing
    // These pointers are used after later pages have been appended, so the layers must keep their
    // addresses while the page list grows.
    std::vector<Data::PageLayer*> children;
    for (int i = 0; i < 3; ++i) {
        Data::PageLayer& group = f.core->pageList.append().layerList.append();
        group.transform.translate.x = Data::makeExpression(10.0 * (i + 1));
        children.push_back(&addLeaf(group.layerList, 2, 2, 1, 0));
    }
    f.action->flattenTransformsInDocument(f.document);
    for (int i = 0; i < 3; ++i) {
        // Each group's offset is folded into its leaf: 10 + 1 = 11, 20 + 1 = 21 and 30 + 1 = 31.
        // Different offsets show that no page is skipped or handled with another page's transform.
        EXPECT_EQ(valueOf(children[i]->transform.translate.x), 10.0 * (i + 1) + 1) << i;
    }
}

TEST(TarvoCoreActionDocument, FlattenPassesThePrecision) {
    // A group that moves a leaf by 0.0001: with precision 10 the leaf's new
    // translation 1.0001 rounds to 1 (and is written only when it differs).
    struct Case {
        NSUInteger precision;
        double expected;
    };
    for (const Case c : {Case{20, 1.0001}, Case{10, 1.0}}) {
        Fixture f;
        Data::PageLayer& group = f.core->pageList.append().layerList.append();
        group.transform.translate.x = Data::makeExpression(0.0001);
        Data::PageLayer& leaf = addLeaf(group.layerList, 2, 2, 1, 0);
        // This overload takes one path, which names the group itself.
        f.action->flattenTransformsInDocument(f.document, IndexPath{0, 0}, c.precision);
        EXPECT_NEAR(valueOf(leaf.transform.translate.x), c.expected, 1e-12) << c.precision;
        // Flattening changes the document, so the overload for a list of paths starts from a
        // second, untouched one.
        Fixture g;
        Data::PageLayer& other = g.core->pageList.append().layerList.append();
        other.transform.translate.x = Data::makeExpression(0.0001);
        Data::PageLayer& inner = addLeaf(other.layerList, 2, 2, 1, 0);
        // A path with a single index names the page, and flattening it reaches the group inside.
        const std::vector<IndexPath> paths{{0}};
        g.action->flattenTransformsInDocument(g.document, paths, c.precision);
        EXPECT_NEAR(valueOf(inner.transform.translate.x), c.expected, 1e-12) << c.precision;
    }
}

TEST(TarvoCoreActionDocument, TransformsRequireADocument) {
    const auto action = TarvoCoreActionDocument::init();
    // An empty pointer has to be reported as an invalid argument by each of the three actions,
    // before any layer is looked up.
    const std::shared_ptr<TarvoCoreDataDocument> none;
    EXPECT_THROW(action->flattenTransformsInDocument(none), std::invalid_argument);
    EXPECT_THROW(action->snapToGridInDocument(none, {1, 1}), std::invalid_argument);
    EXPECT_THROW(action->moveToGridInDocument(none, IndexPath{0, 0}, {1, 1}), std::invalid_argument);
}

} // namespace
