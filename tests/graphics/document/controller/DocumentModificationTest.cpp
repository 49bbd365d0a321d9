// Modification edits of the document controller, the model-matrix edits
// built on them, and the node configurations of colour and gradient queries.

#include "ControllerTestSupport.hpp"

#include "TarvoCore/graphics/document/controller/ModelMatrix.hpp"
#include "TarvoCore/graphics/document/nodes/AttachmentMaterial.hpp"
#include "TarvoCore/file/Serialiser.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace ControllerTest;
using Node = Controller::Node;
using Matrix = TarvoCore::Foundation::Math::double4x4;

// Matrices here act on row vectors: the offset sits in row 3, so a product a * b applies a first
// and b second. translation(10, -4) therefore moves a point by 10 in x and -4 in y when it stands
// on the right of a model matrix.
[[nodiscard]] Matrix translation(double x, double y) {
    Matrix m = Matrix::identity();
    m(3, 0) = x;
    m(3, 1) = y;
    return m;
}

// One received change message. The path is held by value because the slot gets it by reference,
// and the tests read it after the call that sent it has returned.
struct Signal {
    Hash::Key key{};
    IndexPath path{};
    Message::ChangeAction action{};
};

// Builds a small document in a wired controller and records the page and material layer signals it
// sends. Tests that count signals rely on setting and showing the document sending none, so a
// count of 1 belongs to the edit under test.
class ModificationFixture : public Wired {
protected:
    std::vector<Signal> pageSignals;
    std::vector<Signal> materialSignals;
    // Declared after the signal vectors, so it is destroyed before them: the scoped connections
    // detach the slots, which capture this, while the vectors they push into still exist.
    std::vector<boost::signals2::scoped_connection> connections;

    // Page 0: a group (two shapes), a path shape and a vector group of
    // material 0, whose layers are a colour and an image generator.
    void SetUp() override {
        connections.emplace_back(bus->pageLayerChanged.connect(
            [this](Hash::Key key, const IndexPath& path, Message::ChangeAction action) {
                pageSignals.push_back({key, path, action});
            }));
        connections.emplace_back(bus->materialLayerChanged.connect(
            [this](Hash::Key key, const IndexPath& path, Message::ChangeAction action) {
                materialSignals.push_back({key, path, action});
            }));
        Data::Document document;
        Data::Material& material = document.materialList.append();
        material.layerList.append().content = Data::MaterialColorGenerator{};
        // A fixed image key, so that a test can look up 41 in the index by image and see the
        // material leave it.
        material.layerList.append().content = Data::MaterialImageGenerator{.imageKey = Hash::Key{41}};
        Data::Page& page = document.pageList.append();
        Data::PageLayer& group = page.layerList.append(layerOf(Data::PageGroup{}, "group", 20.0));
        group.layerList.append(layerOf(Data::PageRectangleShape{}, "a", 20.0));
        // The one guide of the document, at {0, 0, 1}. The guide list starts with just this path,
        // which is what the checks on guidePageLayerPaths build on.
        group.layerList.append(layerOf(Data::PageLineGuide{}, "b", 20.0));
        page.layerList.append(layerOf(Data::PagePathShape{}, "path", 20.0));
        page.layerList.append(layerOf(Data::PageVectorGroup{.materialKey = material.key}, "painted", 20.0));
        // The references into document taken above must not be used after this move. Tests reach
        // the layers through controller.document instead.
        controller.setDocument(std::move(document));
        controller.showPages(paths({{0}}));
    }

    // The result is dereferenced unchecked, so the path must name an existing page layer. Writing
    // through the reference changes the document alone: no index entry, node or signal follows,
    // unlike an edit made through the controller.
    [[nodiscard]] Data::PageLayer& layerAt(const IndexPath& path) { return *controller.document.pageLayerAt(path); }
};

TEST_F(ModificationFixture, ReplacesALayerAndReindexesItUnderItsNewKey) {
    const Hash::Key oldKey = layerAt({0, 0}).key;
    const Hash::Key oldChild = layerAt({0, 0, 0}).key;
    Data::PageLayer replacement = layerOf(Data::PageGroup{}, "other group");
    replacement.layerList.append(layerOf(Data::PageStarShape{}));
    // The keys of the replacement are taken before it is moved into the controller, and those of
    // the old layer before the call drops it. Neither could be read from its source afterwards.
    const Hash::Key newKey = replacement.key;
    const Hash::Key newChild = replacement.layerList[0]->key;
    controller.modifyPageLayerAt({0, 0}, std::move(replacement));

    ASSERT_EQ(pageSignals.size(), 1u);
    // The signal carries the key the layer had before the edit, since that is the one a listener
    // may still hold. The path already leads to the new layer.
    EXPECT_EQ(pageSignals[0].key, oldKey);
    EXPECT_EQ(pageSignals[0].path, (IndexPath{0, 0}));
    EXPECT_EQ(pageSignals[0].action, Message::ChangeAction::Modified);
    const auto& entries = controller.dependencyIndex.pageLayers;
    // Replacing a layer has to index its whole subtree: the old group and its child leave, the new
    // group and its star enter, and the page's entry lists the new key among its children.
    EXPECT_FALSE(entries.contains(oldKey));
    EXPECT_FALSE(entries.contains(oldChild));
    EXPECT_TRUE(entries.contains(newKey));
    EXPECT_TRUE(entries.contains(newChild));
    EXPECT_EQ(entries.at(newKey).children, (Controller::KeySet{newChild}));
    EXPECT_TRUE(entries.at(controller.document.pageList[0]->key).children.contains(newKey));

    // The node follows the new layer; the guide it held has left the list.
    EXPECT_EQ(controller.pageTree.nodeAt({0, 0})->key(), newKey);
    // The old group had two children and the new one has a single star, so a count of 1 shows that
    // the node's children were rebuilt too.
    EXPECT_EQ(controller.pageTree.nodeAt({0, 0})->children.size(), 1u);
    EXPECT_TRUE(controller.guidePageLayerPaths.empty());
}

TEST_F(ModificationFixture, ChangesNothingForPathsThatNameNoLayer) {
    const auto pages = controller.dependencyIndex.pageLayers.size();
    // In turn: no path, a page instead of a layer, a page that does not exist, a layer missing
    // from page 0, and a child missing from the group. Both overloads must ignore them.
    for (const IndexPath& path : std::vector<IndexPath>{{}, {0}, {3}, {0, 9}, {0, 0, 5}}) {
        controller.modifyPageLayerAt(path, layerOf(Data::PageGroup{}));
        // The function answers true, so if it were run on some node by mistake, the edit would
        // count as a change and send a signal.
        controller.modifyPageLayerAt(path, Controller::PageLayerFunction([](Data::PageLayer&) { return true; }));
    }
    // The material counterpart: no path, a material instead of a layer, a layer past the two that
    // exist, and a missing material.
    for (const IndexPath& path : std::vector<IndexPath>{{}, {0}, {0, 7}, {4, 0}}) {
        controller.modifyMaterialLayerAt(path, [](Data::MaterialLayer&) { return true; });
    }
    EXPECT_TRUE(pageSignals.empty());
    EXPECT_TRUE(materialSignals.empty());
    EXPECT_EQ(controller.dependencyIndex.pageLayers.size(), pages);
    EXPECT_EQ(controller.document.pageList[0]->layerList.size(), 3u);
}

TEST_F(ModificationFixture, AFunctionAnsweringFalseRecordsTheAreaButChangesNothingElse) {
    // Empties the records left by building the tree, so that the one counted below comes from the
    // refused edit.
    controller.pageTree.changes.clear();
    const Hash::Key key = layerAt({0, 1}).key;
    controller.modifyPageLayerAt({0, 1}, Controller::PageLayerFunction([](Data::PageLayer& layer) {
                                     // The write is not rolled back when the function answers
                                     // false: the layer now names material key 3 while its index
                                     // entry keeps the uses of the former path shape. A function
                                     // that answers false should therefore leave the layer alone
                                     // if index and document are to agree.
                                     layer.content = Data::PageVectorGroup{.materialKey = Hash::Key{3}};
                                     return false;
                                 }));
    EXPECT_TRUE(pageSignals.empty());
    EXPECT_EQ(controller.pageTree.changes.size(), 1u);
    EXPECT_TRUE(controller.dependencyIndex.pageLayers.at(key).uses.material == Hash::Key{});

    // Answering true reindexes and sends the key from before.
    controller.modifyPageLayerAt({0, 1}, Controller::PageLayerFunction([](Data::PageLayer& layer) {
                                     layer.name = "renamed";
                                     return true;
                                 }));
    ASSERT_EQ(pageSignals.size(), 1u);
    EXPECT_EQ(pageSignals[0].key, key);
}

// After every kind of modification, from moves that leave every use alone
// to edits of materials, constants, children and content kinds, the index
// and the deferred lists are what a fresh controller derives from the same
// document.
TEST_F(ModificationFixture, KeepsTheIndexAndDeferredListsCurrentThroughEveryKindOfModification) {
    const Hash::Key otherMaterial = Hash::MakeKey();
    // Wraps an edit in a function that answers true, so the controller treats it as a change. The
    // edit is captured by value, because the lambda passed in is a temporary of the call.
    const auto change = [this](const IndexPath& path, auto edit) {
        controller.modifyPageLayerAt(path, Controller::PageLayerFunction([edit](Data::PageLayer& layer) {
                                         edit(layer);
                                         return true;
                                     }));
    };
    // The functions run later, in list order, on the one document. A case thus starts from what
    // the cases before it left, and its expected paths depend on that order; inserting or moving a
    // case can change the lists expected further down.
    struct Case {
        const char* name;
        // Captures the fixture, so layerAt is evaluated when the case runs and not when the list
        // is built.
        std::function<void()> edit;
        // A check that the edit reached the index or the lists.
        std::function<bool()> reached;
    };
    const std::vector<Case> cases = {
        {"moved group", [&] { controller.setModelMatrixAt({0, 0}, translation(4, 9)); },
         [&] { return controller.pageTree.nodeAt({0, 0, 1})->modelMatrix(3, 1) == 9.0; }},
        {"moved in a batch", [&] { controller.deltaTransformAt(paths({{0, 0, 0}, {0, 2}}), translation(-2, 1)); },
         [&] { return controller.guidePageLayerPaths == paths({{0, 0, 1}}); }},
        {"another material",
         [&] {
             change({0, 2}, [otherMaterial](Data::PageLayer& layer) {
                 layer.content = Data::PageVectorGroup{.materialKey = otherMaterial};
             });
         },
         [&] {
             return Document::Detail::usersOf(controller.dependencyIndex.pageLayersByMaterial, otherMaterial)
                 .contains(layerAt({0, 2}).key);
         }},
        {"a constant named",
         [&] {
             // The constant is written as "Gap" but indexed as "gap", so the lookup must use the
             // lower-case form.
             change({0, 1}, [](Data::PageLayer& layer) { layer.transform.translate.x = Data::makeEquation("Gap"); });
         },
         [&] { return controller.dependencyIndex.pageLayersByConstant.contains("gap"); }},
        {"moved after naming a constant", [&] { controller.setModelMatrixAt({0, 1}, translation(1, 1)); },
         [&] { return !controller.dependencyIndex.pageLayersByConstant.contains("gap"); }},
        {"a shape turned into a guide",
         [&] { change({0, 0, 0}, [](Data::PageLayer& layer) { layer.content = Data::PageLineGuide{}; }); },
         [&] { return controller.guidePageLayerPaths == paths({{0, 0, 0}, {0, 0, 1}}); }},
        {"the guide turned back into a light",
         [&] { change({0, 0, 1}, [](Data::PageLayer& layer) { layer.content = Data::PageIrradianceLight{}; }); },
         [&] {
             // The guide list so far: {0, 0, 1} from the start, then {0, 0, 0} added by the shape
             // turned into a guide. Turning {0, 0, 1} into a light takes it out again and puts it
             // in the light list.
             return controller.guidePageLayerPaths == paths({{0, 0, 0}}) &&
                    controller.lightPageLayerPaths == paths({{0, 0, 1}});
         }},
        {"replaced under its key with a child more",
         [&] {
             // A copy of a layer keeps its key, so this replacement takes the route for an
             // unchanged key, where the children still have to be compared anew. The appended
             // guide is the third child, hence {0, 0, 2} in the expected list.
             Data::PageLayer copy = layerAt({0, 0});
             copy.layerList.append(layerOf(Data::PageLineGuide{}));
             controller.modifyPageLayerAt({0, 0}, std::move(copy));
         },
         [&] { return controller.guidePageLayerPaths == paths({{0, 0, 0}, {0, 0, 2}}); }},
        {"replaced under its key without children",
         [&] {
             Data::PageLayer copy = layerAt({0, 0});
             // With the children gone, the guide and light paths below the group must vanish from
             // the deferred lists, and the group's own index entry must stay with an empty child
             // set.
             copy.layerList.clear();
             controller.modifyPageLayerAt({0, 0}, std::move(copy));
         },
         [&] {
             return controller.guidePageLayerPaths.empty() && controller.lightPageLayerPaths.empty() &&
                    controller.dependencyIndex.pageLayers.at(layerAt({0, 0}).key).children.empty();
         }},
        {"replaced unchanged", [&] { controller.modifyPageLayerAt({0, 2}, Data::PageLayer(layerAt({0, 2}))); },
         [&] { return controller.pageTree.nodeAt({0, 2})->key() == layerAt({0, 2}).key; }},
    };
    for (const Case& c : cases) {
        c.edit();
        EXPECT_TRUE(c.reached()) << c.name;
        // The reference is built anew for every case from a copy of the edited document with the
        // same pages shown. Comparing inside the loop names the first case after which the
        // incrementally kept state drifts from a full derivation.
        Controller fresh;
        wire(fresh);
        fresh.setDocument(Data::Document(controller.document));
        fresh.showPages(controller.shownPagePaths);
        EXPECT_EQ(derivedState(controller), derivedState(fresh)) << c.name;
    }
}

TEST_F(ModificationFixture, RefusesToChangeBuiltNodesWithoutAContext) {
    const Hash::Key key = layerAt({0, 0}).key;
    // Drops the context owner, so that locking the weak reference to it fails with
    // std::bad_weak_ptr. The checks that follow require the failure to come before the document,
    // the index or a listener has been touched.
    context.reset();
    EXPECT_THROW(controller.modifyPageLayerAt({0, 0}, layerOf(Data::PageStarShape{})), std::bad_weak_ptr);
    EXPECT_EQ(layerAt({0, 0}).key, key);
    EXPECT_TRUE(controller.dependencyIndex.pageLayers.contains(key));
    EXPECT_THROW(controller.setModelMatrixAt({0, 0}, translation(1, 2)), std::bad_weak_ptr);
    EXPECT_TRUE(pageSignals.empty());
}

TEST_F(ModificationFixture, MovesAMaterialBetweenImagesAndRebuildsTheLayersPaintedWithIt) {
    const Hash::Key materialKey = controller.document.materialList[0]->key;
    // The painted vector group holds its material through an attachment on the node. Both casts
    // verify its kind, before and after the edit, and the pointers are then compared to show that
    // it was built again.
    auto* before = controller.pageTree.nodeAt({0, 2})->attachment.get();
    ASSERT_NE(dynamic_cast<Document::Attachments::AttachmentMaterial<Backend>*>(before), nullptr);
    const Hash::Key layerKey = controller.document.materialList[0]->layerList[1]->key;

    // The path names layer 1 of material 0, the image generator; std::get would throw for the
    // colour generator at layer 0.
    controller.modifyMaterialLayerAt({0, 1}, [](Data::MaterialLayer& layer) {
        std::get<Data::MaterialImageGenerator>(layer.content).imageKey = Hash::Key{42};
        return true;
    });
    const auto& byImage = controller.dependencyIndex.materialsByImage;
    // Two outcomes are accepted for the old image: its entry is gone, or it remains without this
    // material. The new image must have an entry that holds it.
    EXPECT_FALSE(byImage.contains(Hash::Key{41}) && byImage.at(Hash::Key{41}).contains(materialKey));
    ASSERT_TRUE(byImage.contains(Hash::Key{42}));
    EXPECT_TRUE(byImage.at(Hash::Key{42}).contains(materialKey));
    auto* after = controller.pageTree.nodeAt({0, 2})->attachment.get();
    EXPECT_NE(dynamic_cast<Document::Attachments::AttachmentMaterial<Backend>*>(after), nullptr);
    EXPECT_NE(after, before);
    ASSERT_EQ(materialSignals.size(), 1u);
    // The key in the signal is the material layer's, not that of the material that contains it.
    EXPECT_EQ(materialSignals[0].key, layerKey);
    EXPECT_EQ(materialSignals[0].path, (IndexPath{0, 1}));

    // A function answering false sends nothing.
    controller.modifyMaterialLayerAt({0, 0}, [](Data::MaterialLayer&) { return false; });
    EXPECT_EQ(materialSignals.size(), 1u);
}

TEST_F(ModificationFixture, SetsModelMatricesAndPathsThroughTheNodes) {
    controller.setModelMatrixAt({0, 2}, translation(5, 7));
    // The layer sits directly on the page, so the wanted offset appears unchanged both in the
    // node's matrix and in the layer's evaluated translation: 5 and 7 in the matrix, 5 as
    // translate.x. The 1.0 at (0, 0) shows that no scale crept in.
    const Matrix& model = controller.pageTree.nodeAt({0, 2})->modelMatrix;
    EXPECT_DOUBLE_EQ(model(3, 0), 5.0);
    EXPECT_DOUBLE_EQ(model(3, 1), 7.0);
    EXPECT_DOUBLE_EQ(model(0, 0), 1.0);
    EXPECT_DOUBLE_EQ(solvers->expressionSolver(layerAt({0, 2}).transform.translate.x), 5.0);

    // Only path shapes take a geometry.
    Data::GeometryPath geometry;
    const Hash::Key geometryKey = geometry.key;
    // The matrix edit above has sent a signal, which must not count towards the next two calls.
    pageSignals.clear();
    // Layer {0, 2} is a vector group, so the call is refused without a signal. It gets a copy, as
    // geometry is still needed for the call that succeeds.
    controller.setBezierPathAndModelMatrixAt({0, 2}, Data::GeometryPath(geometry), translation(0, 0));
    EXPECT_TRUE(pageSignals.empty());
    const Hash::Key formerKey = std::get<Data::PagePathShape>(layerAt({0, 1}).content).path.key;
    // The controller exchanges the geometry with the one in the layer, which is why geometry is
    // read after std::move here and formerKey is taken beforehand. Path and matrix change in a
    // single edit, so one signal is expected for both.
    controller.setBezierPathAndModelMatrixAt({0, 1}, std::move(geometry), translation(3, 4));
    EXPECT_EQ(std::get<Data::PagePathShape>(layerAt({0, 1}).content).path.key, geometryKey);
    EXPECT_EQ(geometry.key, formerKey); // the former path comes back for its lists to be reused
    EXPECT_DOUBLE_EQ(controller.pageTree.nodeAt({0, 1})->modelMatrix(3, 1), 4.0);
    EXPECT_EQ(pageSignals.size(), 1u);
}

TEST_F(ModificationFixture, AppliesDeltasInOneBatch) {
    // Copied by value, since the matrix in the node is what the delta overwrites.
    const Matrix before = controller.pageTree.nodeAt({0, 0, 0})->modelMatrix;
    // An identity delta is no change: it sends nothing for either path, and the batch depth is
    // back at zero.
    controller.deltaTransformAt(paths({{0, 0, 0}, {0, 2}}), Matrix::identity());
    EXPECT_TRUE(pageSignals.empty());
    EXPECT_EQ(controller.pageTree.batchDepth, 0u);

    // The missing path {0, 9} is skipped without stopping the batch, so three paths give two
    // signals. The depth and the pending paths must both be empty afterwards, or later reshapes
    // would be held back.
    controller.deltaTransformAt(paths({{0, 0, 0}, {0, 2}, {0, 9}}), translation(10, -4));
    EXPECT_EQ(controller.pageTree.batchDepth, 0u);
    EXPECT_TRUE(controller.pageTree.batchedPaths.empty());
    EXPECT_EQ(pageSignals.size(), 2u);
    const Matrix& moved = controller.pageTree.nodeAt({0, 0, 0})->modelMatrix;
    EXPECT_DOUBLE_EQ(moved(3, 0), before(3, 0) + 10.0);
    EXPECT_DOUBLE_EQ(moved(3, 1), before(3, 1) - 4.0);
    // The group's box follows its moved child.
    const auto box = controller.pageTree.nodeAt({0, 0})->rasterAt(1.0);
    // The shape was built with 20.0 and moved by 10, which accounts for a box reaching at least 20
    // + 10 = 30. The check is a lower bound, so a larger box also passes.
    EXPECT_EQ(box.origin[0], 0);
    EXPECT_GE(box.size[0], 30);
}

TEST_F(ModificationFixture, AModelMatrixIsWrittenRelativeToAParentThatIsNotTheIdentity) {
    // The wanted matrix: scale 3, at (10, 6). Under an identity parent
    // (exact or within the tolerance) it is the layer's own transform; under
    // a parent of scale 2 the layer keeps scale 1.5 at (5, 3).
    Matrix wanted = translation(10, 6);
    wanted(0, 0) = 3.0;
    wanted(1, 1) = 3.0;
    Matrix nearIdentity = Matrix::identity();
    // An offset of 2^-60 is far below anything visible but not zero, so an exact comparison with
    // the identity would fail. It tests that the tolerance is used.
    nearIdentity(0, 1) = 0x1p-60;
    Matrix doubled = Matrix::identity();
    doubled(0, 0) = 2.0;
    doubled(1, 1) = 2.0;
    struct Case {
        Matrix parent;
        double scale;
        double x;
        double y;
    };
    // The model matrix is the layer's own transform times the parent's. Under the doubled parent,
    // 1.5 * 2 gives the scale 3, and (5, 3) * 2 gives (10, 6). These numbers are exact in binary,
    // so the checks below compare without a tolerance.
    for (const Case& c : {Case{Matrix::identity(), 3.0, 10.0, 6.0}, Case{nearIdentity, 3.0, 10.0, 6.0},
                          Case{doubled, 1.5, 5.0, 3.0}}) {
        Node* parent = controller.pageTree.nodeAt({0, 0});
        Node* node = controller.pageTree.nodeAt({0, 0, 0});
        // Written straight into the node; the group's transform in the document stays as it was.
        // This isolates how setModelMatrix uses the parent's matrix, and the next pass overwrites
        // it.
        parent->modelMatrix = c.parent;
        // In the second pass the node already has the wanted matrix from the first, and the call
        // must still answer true.
        ASSERT_TRUE(Document::Detail::setModelMatrix(*solvers, parent, *node, wanted));
        const Data::LayerTransform& transform = layerAt({0, 0, 0}).transform;
        EXPECT_EQ(solvers->expressionSolver(transform.scale.x), c.scale);
        EXPECT_EQ(solvers->expressionSolver(transform.translate.x), c.x);
        EXPECT_EQ(solvers->expressionSolver(transform.translate.y), c.y);
        // Selects the two passes with an identity parent. There the node must hold the wanted
        // matrix itself, bit patterns of zero aside; a product with the nearly identical parent
        // could leave a residue of about 3 * 2^-60 at (0, 1).
        if (c.scale == 3.0) {
            EXPECT_EQ(node->modelMatrix, wanted);
        }
    }
}

TEST_F(ModificationFixture, RepairsSingularScales) {
    struct Case {
        std::array<double, 3> scale;
        std::array<double, 3> expected;
        bool changed;
    };
    const TarvoCore::Foundation::Math::double3 minimum{0.001, 0.001, 0.001};
    for (const Case& c : {Case{{-0.00001, 1.0, 1.0}, {0.001, 1.0, 1.0}, true},
                          Case{{2.0, -0.0005, 0.0}, {2.0, 0.001, 0.001}, true},
                          Case{{-3.0, 0.001, 1.0}, {-3.0, 0.001, 1.0}, false}}) {
        Data::TransformScale& scale = layerAt({0, 2}).transform.scale;
        scale = {.x = Data::makeExpression(c.scale[0]),
                 .y = Data::makeExpression(c.scale[1]),
                 .z = Data::makeExpression(c.scale[2])};
        // Read after the assignment, which replaces the whole scale and its key with it. A repair
        // that writes must give the scale a new key, and one that finds nothing to repair must
        // keep this one and send no signal.
        const Hash::Key key = scale.key;
        pageSignals.clear();
        controller.fixSingularTransformAt({0, 2}, minimum);
        const Data::TransformScale& fixed = layerAt({0, 2}).transform.scale;
        EXPECT_EQ(solvers->expressionSolver(fixed.x), c.expected[0]);
        EXPECT_EQ(solvers->expressionSolver(fixed.y), c.expected[1]);
        EXPECT_EQ(solvers->expressionSolver(fixed.z), c.expected[2]);
        EXPECT_EQ(fixed.key != key, c.changed);
        EXPECT_EQ(pageSignals.size(), c.changed ? 1u : 0u);
    }
    // The last scale needed no repair, yet the call still throws: the solvers are required to
    // evaluate the components before that can be known.
    solvers.reset();
    EXPECT_THROW(controller.fixSingularTransformAt({0, 2}, minimum), std::bad_weak_ptr);
}

TEST_F(ModificationFixture, ConfiguresColourQueriesAndUndoesThem) {
    Data::MaterialLayer& first = *controller.document.materialList[0]->layerList[0];
    first.hidden = true;
    first.compositing.opacity = Data::makeExpression(0.25);
    // The layer was changed directly in the document, so the nodes of material 0 are brought up to
    // date by hand before the query is configured.
    controller.materialTree.reshapeDrawableSubtrees(paths({{0}}));

    struct Case {
        bool forceOpaque;
        std::size_t items;
    };
    // Showing the hidden layer takes one undo item; forcing it opaque adds a second for the
    // opacity, raised from 0.25 to 1. The second pass starts from what the first undo restored, so
    // an incomplete undo would show up there as well.
    for (const Case& c : {Case{false, 1}, Case{true, 2}}) {
        auto undo = controller.configureNodesAt(controller.materialTree, paths({{0, 0}}),
                                                Document::ColorForLayersOptions{.forceOpaque = c.forceOpaque});
        ASSERT_EQ(undo.size(), c.items);
        EXPECT_FALSE(first.hidden);
        EXPECT_EQ(solvers->expressionSolver(first.compositing.opacity), c.forceOpaque ? 1.0 : 0.25);
        (void)Document::undo(undo, controller.materialTree);
        EXPECT_TRUE(first.hidden);
        EXPECT_EQ(solvers->expressionSolver(first.compositing.opacity), 0.25);
    }
}

TEST_F(ModificationFixture, ConfiguresGradientQueriesAndUndoesThem) {
    Data::Material& material = *controller.document.materialList[0];
    // The settings below are chosen to differ from what a gradient query needs, so that each one
    // tests a reset and its undo: hidden, BelowOver, an offset of 3 on the layer, Stroke masking
    // and an offset of 9 inside the generator.
    Data::MaterialLayer& gradient = material.layerList.append();
    Data::MaterialGradientGenerator generator;
    generator.transform.translate.x = Data::makeExpression(9.0);
    gradient.content = std::move(generator);
    gradient.hidden = true;
    gradient.compositing.alpha = TarvoCore::Enum::AlphaCompositing::BelowOver;
    gradient.transform.translate.y = Data::makeExpression(3.0);
    gradient.masking.type = TarvoCore::Enum::LayerMasking::Stroke;
    // The layer was appended after the document was set, so the material nodes have to be inserted
    // again for it to have one.
    controller.materialTree.insertNodes(controller.document.materialList, Matrix::identity());

    // The path names the material, not a layer. The configuration then picks among its layers: the
    // gradient is shown and neutralised, while the colour and image layers are hidden.
    auto undo = controller.configureNodesAt(controller.materialTree, paths({{0}}),
                                            Document::GradientForMaterialLayersOptions{.forceOpaque = false});
    const auto& colour = *material.layerList[0];
    auto& configured = *material.layerList[2];
    EXPECT_FALSE(configured.hidden);
    EXPECT_TRUE(colour.hidden);
    EXPECT_TRUE(material.layerList[1]->hidden);
    EXPECT_EQ(configured.compositing.alpha, TarvoCore::Enum::AlphaCompositing::AboveOver);
    EXPECT_EQ(configured.masking.type, TarvoCore::Enum::LayerMasking::Fill);
    EXPECT_EQ(solvers->expressionSolver(configured.transform.translate.y), 0.0);
    const auto& configuredGenerator = std::get<Data::MaterialGradientGenerator>(configured.content);
    EXPECT_EQ(solvers->expressionSolver(configuredGenerator.transform.translate.x), 0.0);

    (void)Document::undo(undo, controller.materialTree);
    // Undo has to bring back both directions of the visibility change: the gradient hidden again,
    // the other two shown again, together with the former compositing, masking and offsets.
    EXPECT_TRUE(configured.hidden);
    EXPECT_FALSE(colour.hidden);
    EXPECT_FALSE(material.layerList[1]->hidden);
    EXPECT_EQ(configured.compositing.alpha, TarvoCore::Enum::AlphaCompositing::BelowOver);
    EXPECT_EQ(configured.masking.type, TarvoCore::Enum::LayerMasking::Stroke);
    EXPECT_EQ(solvers->expressionSolver(configured.transform.translate.y), 3.0);
    EXPECT_EQ(solvers->expressionSolver(configuredGenerator.transform.translate.x), 9.0);
}

// ---- One walk down for a node edit ------------------------------------------

// The node edits walk the path once for the records, the edit and the
// rebinding. The plain path, as the edits were written first: the node and
// its parent looked up by path, the tree's own modifyNode (which walks the
// path again) and the parent key the controller looks up by path.
void plainModifyPageLayerAt(Controller& c, const IndexPath& path, const Controller::NodeFunction& function) {
    Node* node = path.empty() ? nullptr : c.pageTree.nodeAt(path);
    // A layer directly on a page, such as {0, 2}, gets the page's node {0} as parent. A path of
    // one index has no parent and passes null, which an edit function must be ready for.
    Node* parent = path.size() >= 2 ? c.pageTree.nodeAt(IndexPath(path.begin(), path.end() - 1)) : nullptr;
    // A node that holds no page layer yields null, as the node of a page does. Such a path ends
    // here like a missing one, before a change is recorded.
    Data::PageLayer* layer = node == nullptr ? nullptr : node->layer<Data::PageLayer>();
    if (layer == nullptr) {
        return;
    }
    // Kept from before the edit, since the function may give the layer a new key. It decides
    // between refreshing and replacing the index entry and is the key that the message carries.
    const Hash::Key key = layer->key;
    // Recorded before the function runs, while the node still describes the former area. As a
    // result a refused edit leaves a record too.
    c.pageTree.recordChange(c.pageTree.sequenceAt(path));
    if (!function(parent, *node)) {
        return;
    }
    c.pageTree.modifyNode(*layer, path, c.isOnShownPage(path));
    // With the same key the existing entry is refreshed in place. With a new one the old entry has
    // to be removed by the old key, which can no longer be read from the layer.
    if (layer->key == key) {
        c.dependencyIndex.refreshPageLayer(*layer, c.pageParentKeyAt(path));
    } else {
        c.dependencyIndex.removePageLayerEntry(key);
        c.dependencyIndex.addPageLayer(*layer, c.pageParentKeyAt(path));
    }
    c.modifyDeferredPageLayerPaths(path);
    // The locked pointer is used unchecked, so the message controller must be alive. It comes
    // last, so a listener finds tree, index and deferred lists already updated.
    c.messageController.lock()->pageLayerChanged(key, path, Message::ChangeAction::Modified);
}

// A matrix as the bits of its elements.
[[nodiscard]] std::string bitsOf(const Matrix& m) {
    std::string text;
    for (double e : m.elements) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &e, sizeof bits);
        text += " " + std::to_string(bits);
    }
    return text;
}

// Holds two controllers with equal documents: one is edited through the controller's own methods,
// the twin through plainModifyPageLayerAt. A test makes the same edits on both and compares what
// observed returns.
class OneWalkFixture : public Wired {
protected:
    std::shared_ptr<Message::MessageController> twinBus = std::make_shared<Message::MessageController>();
    Controller twin;
    // Index 0 belongs to controller and index 1 to twin, the same numbering as the side passed to
    // observed.
    std::vector<std::string> signals[2];
    std::vector<boost::signals2::scoped_connection> connections;

    // Page 0 (shown): a scaled, moved group holding a group of a rectangle
    // and a star, a path shape, and a vector group of material 0 holding a
    // rectangle; page 1 (not shown): a rectangle. The twin gets a copy.
    // Again for a fresh start.
    void SetUp() override {
        // The tests call SetUp again for every case. Without dropping the old connections first,
        // the slots would pile up on the two buses and record a signal several times.
        connections.clear();
        signals[0].clear();
        signals[1].clear();
        wire(twin);
        // Assigned after wire, so that the twin reports on a bus of its own and its signals are
        // not mixed with those of controller.
        twin.messageController = twinBus;
        int side = 0;
        for (auto* messages : {bus.get(), twinBus.get()}) {
            connections.emplace_back(messages->pageLayerChanged.connect(
                [this, side](Hash::Key key, const IndexPath& path, Message::ChangeAction action) {
                    std::string text = Hash::SerialiseKey(key) + " " + std::to_string(static_cast<int>(action));
                    for (std::size_t i : path) {
                        text += " " + std::to_string(i);
                    }
                    signals[side].push_back(text);
                }));
            ++side;
        }
        Data::Document document;
        Data::Material& material = document.materialList.append();
        material.layerList.append().content = Data::MaterialColorGenerator{};
        Data::Page& page = document.pageList.append();
        // Scale 2 and the offset of 7 keep the nested layers away from an identity parent, so an
        // edit handed the wrong parent matrix gives a different result.
        Data::PageLayer& outer = page.layerList.append(layerOf(Data::PageGroup{}, "outer", 2.0));
        outer.transform.translate.x = Data::makeExpression(7.0);
        Data::PageLayer& inner = outer.layerList.append(layerOf(Data::PageGroup{}, "inner", 1.0));
        inner.layerList.append(layerOf(Data::PageRectangleShape{}, "rectangle", 10.0));
        inner.layerList.append(layerOf(Data::PageStarShape{}, "star", 6.0));
        page.layerList.append(layerOf(Data::PagePathShape{}, "path", 20.0));
        Data::PageLayer& painted =
            page.layerList.append(layerOf(Data::PageVectorGroup{.materialKey = material.key}, "painted", 1.0));
        painted.layerList.append(layerOf(Data::PageRectangleShape{}, "painted rectangle", 12.0));
        document.pageList.append().layerList.append(layerOf(Data::PageRectangleShape{}, "unshown", 8.0));
        // The copy keeps the keys, so changes and signals of the two sides can be compared by key.
        // It is made before document is moved away.
        twin.setDocument(Data::Document(document));
        twin.showPages(paths({{0}}));
        controller.setDocument(std::move(document));
        controller.showPages(paths({{0}}));
    }

    // Everything the edits leave behind: the derived state, every page
    // node's matrices and flags, every page layer's evaluated transform, the
    // tree's change records and counter, and the signals.
    [[nodiscard]] std::vector<std::string> observed(Controller& c, int side) {
        std::vector<std::string> lines = derivedState(c);
        // The predicate accepts every node, so pages are included. They hold no page layer and
        // contribute just their matrices and flags.
        const auto all = c.findNodesAt(c.pageTree, [](const auto&) { return Controller::FindResult{true}; });
        for (const IndexPath& path : all) {
            const Node& node = *c.pageTree.nodeAt(path);
            std::string text = "matrices" + bitsOf(node.modelMatrix) + " |" + bitsOf(node.rasterMatrix) + " flags " +
                               std::to_string(node.flags);
            if (const Data::PageLayer* layer = node.layer<Data::PageLayer>()) {
                const Data::LayerTransform& t = layer->transform;
                for (const auto* e : {&t.scale.x, &t.scale.y, &t.translate.x, &t.translate.y, &t.centerRotate.angle,
                                      &t.centerShear.xy}) {
                    // These values are printed with six decimals, which is coarser than the matrix
                    // bits above. Exact agreement of the documents is left to the comparison of
                    // their saved data.
                    text += " " + std::to_string(solvers->expressionSolver(*e));
                }
            }
            lines.push_back(std::move(text));
        }
        // The records are listed in the order they were made, so the two sides must agree in their
        // sequence and not merely in their set.
        for (const auto& change : c.pageTree.changes) {
            lines.push_back("change " + Hash::SerialiseKey(change.key) + " " + std::to_string(change.origin[0]) + " " +
                            std::to_string(change.origin[1]) + " " + std::to_string(change.size[0]) + " " +
                            std::to_string(change.size[1]) + " " + std::to_string(change.extendsToParent) +
                            std::to_string(change.moving));
        }
        lines.push_back("count " + std::to_string(c.pageTree.changeCount) + " batched " +
                        std::to_string(c.pageTree.batchedPaths.size()));
        lines.insert(lines.end(), signals[side].begin(), signals[side].end());
        return lines;
    }
};

TEST_F(OneWalkFixture, NodeEditsAgreeWithThePlainPathOverSequencesOfEdits) {
    // An edit of the layer at a path through its node, made alike on both
    // sides: a move that depends on the parent node it is given (as the
    // model-matrix edits do), a change of kind (the node is rebuilt), a new
    // key, a refusal.
    enum class Kind { Move, Scale, Rebuild, Rekey, Refuse };
    struct Edit {
        IndexPath path;
        Kind kind;
    };
    struct Case {
        const char* name;
        std::vector<Edit> edits;
    };
    const std::vector<Case> cases = {
        {"drag steps of one deep shape",
         {{{0, 0, 0, 0}, Kind::Scale}, {{0, 0, 0, 0}, Kind::Scale}, {{0, 0, 0, 0}, Kind::Move}}},
        {"every depth and a root-level path",
         {{{0, 0}, Kind::Move}, {{0, 0, 0}, Kind::Scale}, {{0, 0, 0, 1}, Kind::Move}, {{0}, Kind::Move}}},
        {"a painted shape, a shape rebuilt, then moved",
         {{{0, 2, 0}, Kind::Scale}, {{0, 1}, Kind::Rebuild}, {{0, 1}, Kind::Move}, {{0, 0, 0, 1}, Kind::Rebuild}}},
        {"new keys, refusals, unshown and missing paths",
         {{{0, 0, 0}, Kind::Rekey},
          {{0, 0, 0, 0}, Kind::Refuse},
          {{1, 0}, Kind::Scale},
          {{0, 0, 9}, Kind::Move},
          {{}, Kind::Move},
          {{0, 0, 0, 0}, Kind::Move}}},
    };
    for (const Case& c : cases) {
        // Resets both sides, so that a case does not depend on the edits of the one before.
        SetUp();
        std::uint64_t step = 0;
        for (const Edit& edit : c.edits) {
            ++step;
            // The same values and keys on both sides, so the documents agree
            // bit for bit.
            const auto function = [&edit, step](Node* parent, Node& node) {
                // Dereferenced unchecked below: both sides must call the function just for nodes
                // that hold a page layer, also when the path is {0}, empty or missing.
                Data::PageLayer* layer = node.layer<Data::PageLayer>();
                const double v = static_cast<double>(step);
                switch (edit.kind) {
                case Kind::Move:
                    // The value mixes in the parent's x offset and its number of children, so a
                    // wrong parent is noticed. Step 3 on {0, 0, 0, 0} writes 3 + 2 + the inner
                    // group's x; without a parent it would be the step minus 1. The key comes from
                    // the step, as generated keys would differ between the sides.
                    layer->transform.translate.x = Data::ExpressionValue{
                        .key = Hash::Key{100 + step},
                        .value = v + (parent != nullptr ? parent->modelMatrix(3, 0) +
                                                              static_cast<double>(parent->children.size())
                                                        : -1.0)};
                    return true;
                case Kind::Scale:
                    // Step 2 writes the scales 8 and 6 under the keys 202 and 302. The bases 100
                    // to 400 keep the kinds apart as long as a case has fewer than 100 steps.
                    layer->transform.scale.x = Data::ExpressionValue{.key = Hash::Key{200 + step}, .value = 4.0 * v};
                    layer->transform.scale.y = Data::ExpressionValue{.key = Hash::Key{300 + step}, .value = 3.0 * v};
                    return true;
                case Kind::Rebuild:
                    layer->content = Data::PageSuperellipseShape{};
                    return true;
                case Kind::Rekey:
                    layer->key = Hash::Key{400 + step};
                    return true;
                case Kind::Refuse:
                    // The name is written although the edit is refused, so both sides must leave
                    // it in the document, and neither may send a signal or reindex.
                    layer->name = "refused";
                    return false;
                }
                return false;
            };
            {
                // The braces end the batch before anything is compared, so the deferred reshapes
                // are done and observed counts the paths that remain.
                Document::Nodes::ReshapeBatch<Backend> batch(controller.pageTree);
                controller.modifyPageLayerAt(edit.path, Controller::NodeFunction(function));
            }
            {
                Document::Nodes::ReshapeBatch<Backend> batch(twin.pageTree);
                plainModifyPageLayerAt(twin, edit.path, Controller::NodeFunction(function));
            }
            // Asserted after every step, since a later edit builds on the earlier ones and a first
            // difference would spread.
            ASSERT_EQ(observed(controller, 0), observed(twin, 1)) << c.name << ", edit " << step;
            const auto saved = [](const Controller& c) {
                return TarvoCore::Action::File::Tarvo::Serialiser::SaveData(std::cref(c.document), {});
            };
            ASSERT_EQ(saved(controller), saved(twin)) << c.name << ", edit " << step;
        }
    }
}

// An edit whose function makes edits of its own through the controller (as
// a handler may) agrees with the plain path: each level keeps its own nodes,
// whatever the nested edits walk, for shallower, deeper, sibling and
// missing paths and a nested edit of the very layer being edited.
TEST_F(OneWalkFixture, NestedNodeEditsAgreeWithThePlainPath) {
    struct Case {
        const char* name;
        IndexPath outer;
        std::vector<IndexPath> nested;
    };
    const std::vector<Case> cases = {
        {"a shallower and a deeper layer inside a deep edit", {0, 0, 0, 1}, {{0, 1}, {0, 2, 0}}},
        {"a deeper layer inside a shallow edit", {0, 1}, {{0, 0, 0, 0}, {0, 0, 0, 1}}},
        {"a missing path and a sibling", {0, 2, 0}, {{0, 7, 3}, {0, 0, 0}}},
        {"the layer itself", {0, 0, 0, 0}, {{0, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        SetUp();
        // Source of the keys written by edit. It is captured by reference and set back to 500 for
        // each side, so both draw 501, 502 and so on in the same order.
        std::uint64_t key = 500;
        // The same values and keys on both sides.
        const auto edit = [&key](Node& node, double value) {
            Data::PageLayer* layer = node.layer<Data::PageLayer>();
            layer->transform.scale.x = Data::ExpressionValue{.key = Hash::Key{++key}, .value = value};
            layer->transform.translate.y = Data::ExpressionValue{.key = Hash::Key{++key}, .value = -value};
            return true;
        };
        for (int side = 0; side < 2; ++side) {
            Controller& target = side == 0 ? controller : twin;
            key = 500;
            // Sends outer and nested edits down the same route: through the controller for side 0,
            // through the plain function for side 1.
            const auto modify = [&](const IndexPath& path, const Controller::NodeFunction& function) {
                if (side == 0) {
                    target.modifyPageLayerAt(path, function);
                } else {
                    plainModifyPageLayerAt(target, path, function);
                }
            };
            modify(c.outer, Controller::NodeFunction([&](Node*, Node& node) {
                       double value = 3.0;
                       // In the first case {0, 1} gets the value 3 with keys 501 and 502, {0, 2,
                       // 0} gets 4 with 503 and 504, and the outer layer 11 with 505 and 506. A
                       // missing path does not run its function, so it uses up neither a value nor
                       // a key.
                       for (const IndexPath& path : c.nested) {
                           modify(path, Controller::NodeFunction([&](Node*, Node& inner) { return edit(inner, value++); }));
                       }
                       // Uses the node received before the nested edits ran, so walking other
                       // paths must not redirect or invalidate it. When the nested path is the
                       // layer itself, this write comes later and 11 replaces 3.
                       return edit(node, 11.0);
                   }));
        }
        ASSERT_EQ(observed(controller, 0), observed(twin, 1)) << c.name;
        const auto saved = [](const Controller& c) {
            return TarvoCore::Action::File::Tarvo::Serialiser::SaveData(std::cref(c.document), {});
        };
        ASSERT_EQ(saved(controller), saved(twin)) << c.name;
    }
}

// The model-matrix edits agree with the plain path too, keys aside (each
// side's written values take keys of their own).
TEST_F(OneWalkFixture, DeltaStepsAgreeWithThePlainPath) {
    // The steps run on the same documents without a reset, so a delta applies to what the earlier
    // ones produced, including the uneven scale of 2.5 and 0.5 in the second.
    const std::vector<std::pair<IndexPathList, Matrix>> steps = {
        {paths({{0, 0, 0, 0}}), translation(3, -2)},
        {paths({{0, 0, 0, 0}}), [] {
             Matrix m = translation(1, 1);
             m(0, 0) = 2.5;
             m(1, 1) = 0.5;
             return m;
         }()},
        {paths({{0, 0, 0, 0}, {0, 0, 0, 1}, {0, 2, 0}}), translation(-4, 6)},
        {paths({{0, 1}, {0, 0}}), translation(0.25, 0)},
    };
    for (const auto& [targets, delta] : steps) {
        controller.deltaTransformAt(targets, delta);
        // deltaTransformAt batches its own edits, so the twin needs a batch around the whole loop
        // for the change counter and the records to match.
        Document::Nodes::ReshapeBatch<Backend> batch(twin.pageTree);
        for (const IndexPath& path : targets) {
            plainModifyPageLayerAt(twin, path, Controller::NodeFunction([&](Node* parent, Node& node) {
                                       // The delta stands on the right and so applies after the
                                       // node's present matrix, in the space that matrix maps to.
                                       // setModelMatrix then expresses the product relative to the
                                       // parent.
                                       return Document::Detail::setModelMatrix(*solvers, parent, node,
                                                                               node.modelMatrix * delta);
                                   }));
        }
        // Ended by hand, since the batch would otherwise last to the end of the loop body and the
        // comparison would see reshapes still pending.
        batch.end();
        ASSERT_EQ(observed(controller, 0), observed(twin, 1)) << "after " << targets.size() << " paths";
    }
}

} // namespace
