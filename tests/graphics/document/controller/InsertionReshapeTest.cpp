// The reshape an insertion makes along the new node's path: a node just
// built is not worked out again, so each insertion is checked against a
// twin controller that, after the same edit, reshapes the whole path once
// more as a reshape from scratch would. Any state the insertion's own
// reshape leaves out (textures of unshown nodes, content, the attachment's
// reshape) shows up as a difference between the twins. Material previews
// make their textures at their first drawing: after each edit the material
// nodes hold none yet, and once drawn they hold what nodes built for a shown
// page (whose textures are made at once) draw, size and bytes alike.

#include "ControllerTestSupport.hpp"

#include "TarvoCore/graphics/document/controller/TreeDump.hpp"
#include "TarvoCore/graphics/document/nodes/AttachmentMaterial.hpp"
#include "TarvoCore/graphics/document/nodes/NodeTextures.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace {

using namespace ControllerTest;
namespace Nodes = Document::Nodes;
namespace Settings = TarvoCore::Graphics::Settings;
using Node = Nodes::Node<Backend>;
using MaterialAttachment = Document::Attachments::AttachmentMaterial<Backend>;

// Bit for bit: a matrix of doubles has no padding.
template <typename T>
[[nodiscard]] bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// The node tree dump of the controller with its keys left out: the twins'
// documents were made apart, so their keys differ.
[[nodiscard]] std::string dumpWithoutKeys(const Controller& c) {
    static const std::regex keys("[Kk]ey:[0-9A-F]*");
    return std::regex_replace(Document::Detail::nodeTreeDump(c.document, c.materialTree, c.pageTree), keys, "key:");
}

// Every state of the two nodes and their subtrees that a reshape writes.
void expectSameNodes(const Node& a, const Node& b, const std::string& where) {
    SCOPED_TRACE(where);
    EXPECT_TRUE(sameBits(a.modelMatrix, b.modelMatrix));
    EXPECT_TRUE(sameBits(a.rasterMatrix, b.rasterMatrix));
    EXPECT_EQ(a.textureSize, b.textureSize);
    EXPECT_EQ(a.flags, b.flags);
    EXPECT_EQ(static_cast<bool>(a.scalarTexture), static_cast<bool>(b.scalarTexture));
    EXPECT_EQ(static_cast<bool>(a.colorTexture), static_cast<bool>(b.colorTexture));
    EXPECT_EQ(Nodes::Detail::texturesDeferred(a), Nodes::Detail::texturesDeferred(b));
    EXPECT_EQ(a.compositing.scalarTarget, b.compositing.scalarTarget);
    EXPECT_EQ(a.compositing.colorTarget, b.compositing.colorTarget);
    EXPECT_EQ(a.compositing.outputForm, b.compositing.outputForm);
    EXPECT_EQ(a.compositing.visible, b.compositing.visible);
    EXPECT_EQ(a.compositing.opacity, b.compositing.opacity);
    ASSERT_EQ(a.attachment != nullptr, b.attachment != nullptr);
    if (a.attachment) {
        EXPECT_EQ(a.attachment->needsRedraw(), b.attachment->needsRedraw());
        EXPECT_EQ(a.attachment->materialReach(), b.attachment->materialReach());
        const auto* ma = dynamic_cast<const MaterialAttachment*>(a.attachment.get());
        const auto* mb = dynamic_cast<const MaterialAttachment*>(b.attachment.get());
        ASSERT_EQ(ma != nullptr, mb != nullptr);
        if (ma != nullptr) {
            EXPECT_EQ(ma->compileCount(), mb->compileCount());
            EXPECT_EQ(ma->scales(), mb->scales());
        }
    }
    ASSERT_EQ(a.children.size(), b.children.size());
    for (std::size_t i = 0; i < a.children.size(); ++i) {
        expectSameNodes(a.children[i], b.children[i], where + " " + std::to_string(i));
    }
}

// The bytes of level 0 of a texture (room for four floats a texel).
[[nodiscard]] std::vector<std::byte> bytesOf(const Backend::Texture& texture) {
    const auto size = texture.size();
    std::vector<std::byte> bytes(static_cast<std::size_t>(size[0]) * static_cast<std::size_t>(size[1]) * 16);
    EXPECT_TRUE(texture.getBytes(
        bytes.data(), 0, 0,
        {{0, 0, 0}, {static_cast<std::uint32_t>(size[0]), static_cast<std::uint32_t>(size[1]), 1}}, 0, 0));
    return bytes;
}

// The size each material node (by key) was last drawn at.
using DrawnSizes = std::map<std::uint64_t, std::array<std::int32_t, 3>>;

// Until its first drawing at its current size a material node holds no
// texture, only the size it will make them at; after one it holds them.
void expectTexturesWaiting(const Node& node, const DrawnSizes& drawn, const std::string& where) {
    SCOPED_TRACE(where);
    // A material no edit has reshaped yet (one the document came with) has
    // no size and makes no texture, drawn or not.
    const bool sized = node.textureSize[0] > 0;
    const auto found = drawn.find(node.key().value);
    const bool waiting = sized && (found == drawn.end() || found->second != node.textureSize);
    EXPECT_EQ(Nodes::Detail::texturesDeferred(node), waiting);
    EXPECT_EQ(static_cast<bool>(node.colorTexture), sized && !waiting);
    EXPECT_FALSE(node.scalarTexture);
    for (const Node& child : node.children) {
        expectTexturesWaiting(child, drawn, where + " child");
    }
}

void noteDrawn(const Node& node, DrawnSizes& drawn) {
    drawn[node.key().value] = node.textureSize;
    for (const Node& child : node.children) {
        noteDrawn(child, drawn);
    }
}

// A drawn material node against one built for a shown page and drawn alike.
void expectSameDrawing(const Node& drawn, const Node& eager, const std::string& where) {
    SCOPED_TRACE(where);
    if (drawn.textureSize[0] == 0) {
        EXPECT_FALSE(drawn.colorTexture);
        return;
    }
    EXPECT_EQ(drawn.textureSize, eager.textureSize);
    ASSERT_TRUE(eager.colorTexture);
    ASSERT_TRUE(drawn.colorTexture);
    EXPECT_EQ(drawn.colorTexture.size(), eager.colorTexture.size());
    EXPECT_EQ(drawn.colorTexture.label(), eager.colorTexture.label());
    EXPECT_EQ(bytesOf(drawn.colorTexture), bytesOf(eager.colorTexture));
    ASSERT_EQ(drawn.children.size(), eager.children.size());
    for (std::size_t i = 0; i < drawn.children.size(); ++i) {
        expectSameDrawing(drawn.children[i], eager.children[i], where + " child " + std::to_string(i));
    }
}

// A page of a rotated group holding a vector group of the first material,
// and a second page; material 0 has one colour layer.
[[nodiscard]] Data::Document twinDocument() {
    Data::Document document;
    Data::Material& material = document.materialList.append();
    material.layerList.append().content = Data::MaterialColorGenerator{};
    for (int p = 0; p < 2; ++p) {
        Data::Page& page = document.pageList.append();
        Data::PageLayer& group = page.layerList.append(layerOf(Data::PageGroup{}, "turned", 3.0));
        group.transform.centerRotate.angle = Data::makeExpression(0.4);
        group.transform.translate.x = Data::makeExpression(11.5);
        group.layerList.append(layerOf(Data::PageVectorGroup{.materialKey = material.key}, "vector", 2.0));
    }
    return document;
}

// One edit, made alike on both controllers.
struct Edit {
    const char* name;
    std::function<void(Controller&)> apply;
    // Where the twin reshapes again: the page and material paths touched.
    std::vector<IndexPath> pagePaths;
    std::vector<IndexPath> materialPaths;
};

class InsertionReshapeTest : public Wired {
protected:
    Controller twin;
    std::shared_ptr<Settings::SettingsController> settings = std::make_shared<Settings::SettingsController>();
    DrawnSizes drawnSizes;

    void SetUp() override {
        wire(twin);
        for (Controller* c : {&controller, &twin}) {
            c->settingsController = settings;
            c->setDocument(twinDocument());
            c->showPages(paths({{0}}));
        }
    }

    // The edit on both, the twin's paths reshaped again from scratch (its
    // counts kept, as the extra reshape is not part of the edit), and the
    // twins compared.
    void check(const Edit& edit) {
        SCOPED_TRACE(edit.name);
        edit.apply(controller);
        edit.apply(twin);
        for (const IndexPath& path : edit.pagePaths) {
            const auto count = twin.pageTree.changeCount;
            twin.pageTree.reshapeAlongPath(path);
            twin.pageTree.changeCount = count;
        }
        for (const IndexPath& path : edit.materialPaths) {
            const auto count = twin.materialTree.changeCount;
            twin.materialTree.reshapeAlongPath(path);
            twin.materialTree.changeCount = count;
        }
        EXPECT_EQ(controller.pageTree.changeCount, twin.pageTree.changeCount);
        EXPECT_EQ(controller.materialTree.changeCount, twin.materialTree.changeCount);
        EXPECT_EQ(controller.pageTree.changes.size(), twin.pageTree.changes.size());
        ASSERT_EQ(controller.pageTree.roots.size(), twin.pageTree.roots.size());
        for (std::size_t i = 0; i < controller.pageTree.roots.size(); ++i) {
            expectSameNodes(controller.pageTree.roots[i], twin.pageTree.roots[i], "page " + std::to_string(i));
        }
        ASSERT_EQ(controller.materialTree.roots.size(), twin.materialTree.roots.size());
        for (std::size_t i = 0; i < controller.materialTree.roots.size(); ++i) {
            expectSameNodes(controller.materialTree.roots[i], twin.materialTree.roots[i],
                            "material " + std::to_string(i));
        }
        EXPECT_EQ(dumpWithoutKeys(controller), dumpWithoutKeys(twin));
        checkMaterialDrawings();
    }

    // Every material's preview drawn on both twins, the controller's against
    // nodes of the same materials built for a shown page.
    void checkMaterialDrawings() {
        Controller::Tree& tree = controller.materialTree;
        Locator::IndexPathList all;
        for (std::size_t i = 0; i < tree.roots.size(); ++i) {
            expectTexturesWaiting(tree.roots[i], drawnSizes, "material " + std::to_string(i));
            all.push_back(IndexPath{i});
        }
        std::vector<Node> eager;
        eager.reserve(tree.roots.size());
        for (auto& material : controller.document.materialList) {
            eager.emplace_back(*context, *solvers, tree.attachmentAllocator, *material, true,
                               TarvoCore::Foundation::Math::double4x4::identity());
        }
        const auto queue = context->device.makeCommandQueue({"Previews", 4});
        Renderer::Dispatcher<Backend> dispatcher(queue.makeCommandBuffer());
        for (Controller* c : {&controller, &twin}) {
            c->materialTree.draw(all, true, dispatcher, {}, {});
        }
        const std::function<void(Node&)> drawEager = [&](Node& node) {
            for (Node& child : node.children) {
                drawEager(child);
            }
            node.draw(*context, *solvers, true, dispatcher, {}, {});
        };
        for (Node& node : eager) {
            drawEager(node);
        }
        const auto buffer = dispatcher.commandBuffer;
        dispatcher.commit();
        buffer.waitUntilCompleted();
        ASSERT_EQ(eager.size(), tree.roots.size());
        for (std::size_t i = 0; i < eager.size(); ++i) {
            expectSameDrawing(tree.roots[i], eager[i], "drawn material " + std::to_string(i));
            noteDrawn(tree.roots[i], drawnSizes);
        }
    }
};

[[nodiscard]] Data::LayerTransform placed(double x, double y, double w, double h) {
    Data::LayerTransform transform;
    transform.translate.x = Data::makeExpression(x);
    transform.translate.y = Data::makeExpression(y);
    transform.scale.x = Data::makeExpression(w);
    transform.scale.y = Data::makeExpression(h);
    return transform;
}

TEST_F(InsertionReshapeTest, InsertionsMatchAFullReshapeOfTheirPaths) {
    const std::vector<Edit> edits = {
        {"a shape in a new group and material on the shown page",
         [](Controller& c) {
             c.createVectorGroupShapePageLayerAt({0, 0}, "made", placed(4.0, 5.0, 20.0, 10.0), {},
                                                 Data::PageRectangleShape{});
         },
         {{0, 0, 0}},
         {{1, 0}}},
        {"the same on the unshown page",
         [](Controller& c) {
             c.createVectorGroupShapePageLayerAt({1, 1}, "hidden", placed(-3.0, 2.0, 7.0, 9.0), {},
                                                 Data::PageSuperellipseShape{});
         },
         {{1, 1, 0}},
         {{2, 0}}},
        {"a group with its shape at once, inside the turned group",
         [](Controller& c) {
             Data::PageLayer group = layerOf(Data::PageVectorGroup{.materialKey = c.document.materialList[0]->key});
             group.layerList.append(layerOf(Data::PageStarShape{}, "star", 6.0));
             c.insertPageLayerAt({0, 1, 1}, std::move(group));
         },
         {{0, 1, 1, 0}},
         {}},
        {"a shape into the existing vector group of the unshown page",
         [](Controller& c) { c.insertPageLayerAt({1, 0, 0, 0}, layerOf(Data::PageRectangleShape{}, "inner", 4.0)); },
         {{1, 0, 0, 0}},
         {}},
        {"an empty vector group alone on the unshown page",
         [](Controller& c) {
             c.insertPageLayerAt({1, 2}, layerOf(Data::PageVectorGroup{.materialKey = c.document.materialList[0]->key},
                                                 "empty", 5.0));
         },
         {{1, 2}},
         {}},
        {"a second colour layer under the first material",
         [](Controller& c) {
             Data::MaterialLayer layer;
             layer.content = Data::MaterialColorGenerator{};
             layer.transform.scale.x = Data::makeExpression(2.0);
             c.insertMaterialLayerAt({0, 1}, std::move(layer));
         },
         {},
         {{0, 1}}},
        {"an image include beside the turned group",
         [](Controller& c) { c.insertPageLayerAt({0, 1}, layerOf(Data::PageImageInclude{}, "picture", 12.0)); },
         {{0, 1}},
         {}},
    };
    for (const Edit& edit : edits) {
        check(edit);
    }
}

} // namespace
