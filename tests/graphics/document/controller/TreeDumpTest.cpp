// The text dumps of the document controller: items, item lists, constant
// lines, page-layer trees, node lines and trees, and both whole dumps.

#include "TarvoCore/graphics/document/controller/TreeDump.hpp"

#include "TarvoCore/data/VariantNames.hpp"
#include "graphics/document/controller/ControllerTestSupport.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace ControllerTest;
namespace D = Document::Detail;
namespace Colorimetry = TarvoCore::Foundation::Colorimetry;
namespace Enum = TarvoCore::Enum;
using Node = Controller::Node;

// The layer tree of the example: one private value constant, one material
// with a colour layer, and one page with a group (holding a rectangle) and
// a vector group of the material.
[[nodiscard]] Data::Document exampleDocument(bool withMaterial = true) {
    // With withMaterial false the vector group below still carries the material's key, so it then
    // refers to a material the document does not hold.
    Data::Document document;
    // The keys are fixed numbers because the dumps are compared as literal text. They print as
    // upper-case hexadecimal, so each can be found again in the expected lines.
    document.key = Hash::Key{0x6F1C0A2E9B3D4E51};
    document.size = {1920.0, 1080.0};
    // Only min is given as a limit; max and steps stay unset and so have no item in the dumped
    // line. Visibility has to be Private to show up, because Public prints nothing.
    document.constantList.append(Data::ConstantValue{
        .name = "width", .value = 640.0, .min = 0.0, .visibility = Enum::ConstantVisibility::Private});
    // Declared outside the branch because the vector group needs the key whether or not the
    // material is made.
    const Hash::Key materialKey{0x9A4E27C1D0B3F285};
    if (withMaterial) {
        Data::Material& material = document.materialList.append();
        material.key = materialKey;
        material.name = "Material";
        Data::MaterialLayer& colour = material.layerList.append();
        colour.key = Hash::Key{0x1C77E0F2A45B9D36};
        colour.name = "Color";
        colour.content = Data::MaterialColorGenerator{};
    }
    Data::Page& page = document.pageList.append();
    page.key = Hash::Key{0xB20F6E4C7A913D58};
    page.name = "Page";
    // The group is filled through this reference, and its last use comes before the next append to
    // page.layerList, so nothing here depends on the reference surviving a growing list.
    Data::PageLayer& group = page.layerList.append(layerOf(Data::PageGroup{}, "Group", 1.0));
    group.key = Hash::Key{0x4D1A9C3E5F7B2860};
    Data::PageLayer rectangle = layerOf(Data::PageRectangleShape{}, "Rectangle", 1.0);
    rectangle.key = Hash::Key{0x83E2B4D6F1A07C95};
    // The scale gives the rectangle its size. The node dumps expect it back as rasterSize:[400 300
    // 1], for the rectangle and for the group around it.
    rectangle.transform.scale.x = Data::makeExpression(400.0);
    rectangle.transform.scale.y = Data::makeExpression(300.0);
    // The rectangle is moved into the group, so its key and scale have to be set before this step.
    group.layerList.append(std::move(rectangle));
    // This layer has no children of its own. Its material key is the part that matters: it prints
    // as an extra item after the content, where a group without a key ends at content.
    Data::PageLayer& vector = page.layerList.append(layerOf(Data::PageVectorGroup{.materialKey = materialKey}, "Vector", 1.0));
    vector.key = Hash::Key{0x7F3D5B1E9A2C4068};
    return document;
}

TEST(TreeDump, WritesTheLayerTreeOfTheExampleLineForLine) {
    // Each level adds one tab: the document has one, the list headings two, their entries three,
    // and every nested layer one more than its parent. A layer's index path starts with the index
    // of its page or material, so [0 0 0] is the first child of the first layer of page 0.
    EXPECT_EQ(D::layerTreeDump(exampleDocument()),
              "\tdocument:[key:6F1C0A2E9B3D4E51, size:[1920 1080]]\n"
              "\t\tconstantList:\n"
              "\t\t\tconstant:[index:0, name:\"width\", value:640, min:0, visibility:Private]\n"
              "\t\tmaterialList:\n"
              "\t\t\tmaterial:[indexPath:[0], key:9A4E27C1D0B3F285, name:\"Material\"]\n"
              "\t\t\t\tlayer:[indexPath:[0 0], key:1C77E0F2A45B9D36, name:\"Color\", content:MaterialColorGenerator]\n"
              "\t\tpageList:\n"
              "\t\t\tpage:[indexPath:[0], key:B20F6E4C7A913D58, name:\"Page\"]\n"
              "\t\t\t\tlayer:[indexPath:[0 0], key:4D1A9C3E5F7B2860, name:\"Group\", content:PageGroup]\n"
              "\t\t\t\t\tlayer:[indexPath:[0 0 0], key:83E2B4D6F1A07C95, name:\"Rectangle\", "
              "content:PageRectangleShape]\n"
              "\t\t\t\tlayer:[indexPath:[0 1], key:7F3D5B1E9A2C4068, name:\"Vector\", content:PageVectorGroup, "
              "materialKey:9A4E27C1D0B3F285]\n");
}

TEST(TreeDump, LeavesOutEmptyListsAndOptionalItems) {
    Data::Document empty;
    empty.key = Hash::Key{0xFF};
    // Two sizes that are not plain integers: numbers appear in a short form, 0.5 without trailing
    // zeros and 1e21 with an exponent and no plus sign.
    empty.size = {0.5, 1e21};
    EXPECT_EQ(D::layerTreeDump(empty), "\tdocument:[key:FF, size:[0.5 1e21]]\n");
    // The first item is written even when empty.
    empty.key = Hash::Key{};
    // One page is enough to bring the pageList heading back, while the two lists that are still
    // empty stay out.
    empty.pageList.append().key = Hash::Key{1};
    // The zero key gives an empty first item, and its separator stays, which is where "[, size"
    // comes from. An empty name is different from a zero key: it still prints, as name:"".
    EXPECT_EQ(D::layerTreeDump(empty), "\tdocument:[, size:[0.5 1e21]]\n"
                                       "\t\tpageList:\n"
                                       "\t\t\tpage:[indexPath:[0], key:1, name:\"\"]\n");

    // Later parts are dropped together with their separator when empty, but the first part is kept
    // as it is. So "" and "a" give ", a", while "x", "", "y", "" give "x, y".
    EXPECT_EQ(D::concat("", "a"), ", a");
    EXPECT_EQ(D::concat("x", "", "y", ""), "x, y");
    EXPECT_EQ(D::concat("x"), "x");
}

TEST(TreeDump, FormatsEveryKindOfItem) {
    // The rows hold finished text because the formatItem overloads take different argument types;
    // each call runs while the table is being built.
    struct Case {
        std::string item;
        std::string expected;
    };
    // The definition contains quotation marks to pin down that they are copied unescaped between
    // the outer ones.
    const Data::ConstantSource source{.definition = "a * \"2\""};
    // Three inputs give an empty string, which concat then leaves out of a line: a zero key,
    // Public visibility and an unset source. An empty index path does print, as []. Keys have no
    // leading zeros, so 255 is FF and 10 is A. The largest 64-bit index must keep all its digits,
    // which a detour through double would lose.
    const std::vector<Case> cases{
        {D::formatItem("key", Hash::Key{255}), "key:FF"},
        {D::formatItem("key", Hash::Key{1}), "key:1"},
        {D::formatItem("key", Hash::Key{}), ""},
        {D::formatItem("materialKey", Hash::Key{0xA100}), "materialKey:A100"},
        {D::formatItem("name", std::string_view("say \"hi\"\n\tthere")), "name:\"say \"hi\"\n\tthere\""},
        {D::formatItem("value", 1.0), "value:1"},
        {D::formatItem("value", 0.5), "value:0.5"},
        {D::formatItem("value", 1e21), "value:1e21"},
        {D::formatItem("value", 0.0000001), "value:1e-7"},
        {D::formatItem("index", std::uint64_t{18446744073709551615u}), "index:18446744073709551615"},
        {D::formatItem("size", TarvoCore::Foundation::Math::double2{1920.0, -0.25}), "size:[1920 -0.25]"},
        {D::formatItem("vector", TarvoCore::Foundation::Math::double3{1.0, 2.5, 3.0}), "vector:[1 2.5 3]"},
        {D::formatItem("indexPath", IndexPath{}), "indexPath:[]"},
        {D::formatItem("indexPath", IndexPath{3, 0, 12}), "indexPath:[3 0 12]"},
        {D::formatItem("visibility", Enum::ConstantVisibility::Public), ""},
        {D::formatItem("visibility", Enum::ConstantVisibility::Private), "visibility:Private"},
        {D::formatItem("source", std::optional<Data::ConstantSource>{}), ""},
        {D::formatItem("source", std::optional<Data::ConstantSource>{source}), "source:[definition:\"a * \"2\"\"]"},
        {D::formatItem("layer", typeid(Data::PageLayer)), "layer:PageLayer"},
        {D::formatItem("content", Data::PageLayerContentVariant{Data::PageVectorGroup{}}),
         "content:PageVectorGroup"},
        {D::formatItem("content", Data::PageLayerContentVariant{Data::PageVectorGroup{.materialKey = Hash::Key{10}}}),
         "content:PageVectorGroup, materialKey:A"},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(test.item, test.expected);
    }
}

TEST(TreeDump, NamesEveryContentKindByItsClass) {
    // The names stand in the order of the variant's alternatives, because the loop below uses one
    // index for both. A kind inserted in the middle of the variant needs its name at the same
    // place here.
    const std::vector<std::string> materialKinds{
        "MaterialColorGenerator",    "MaterialGradientGenerator", "MaterialImageGenerator",
        "MaterialColorAdjustFilter", "MaterialColorMixerFilter",  "MaterialBlurFilter",
        "MaterialGradientMapFilter", "MaterialLambertModel",      "MaterialPhongModel"};
    const std::vector<std::string> pageKinds{
        "PageGroup",           "PageMaskGroup",      "PageVectorGroup",       "PageLineGuide",
        "PageRectangleGuide",  "PageGridGuide",      "PageTarvoInclude",      "PageImageInclude",
        "PageDistantLight",    "PagePointLight",     "PageIrradianceLight",   "PageRectangleShape",
        "PageSuperellipseShape", "PagePolygonShape", "PageStarShape",         "PageTextShape",
        "PagePathShape"};
    // Comparing the counts first makes a kind added to the variant without a name in the list stop
    // the test here, instead of passing unnoticed.
    ASSERT_EQ(std::variant_size_v<Data::MaterialLayerContentVariant>, materialKinds.size());
    ASSERT_EQ(std::variant_size_v<Data::PageLayerContentVariant>, pageKinds.size());
    for (std::size_t i = 0; i < materialKinds.size(); ++i) {
        Data::MaterialLayerContentVariant content;
        // Makes the alternative with the runtime index i, default-constructed. The assertion stops
        // the test if there is no such alternative, as the comparison after it would mean nothing.
        ASSERT_TRUE(Data::emplaceAlternative(content, i));
        EXPECT_EQ(D::formatItem("content", content), "content:" + materialKinds[i]);
    }
    for (std::size_t i = 0; i < pageKinds.size(); ++i) {
        Data::PageLayerContentVariant content;
        ASSERT_TRUE(Data::emplaceAlternative(content, i));
        // A default PageVectorGroup has a zero material key, so no materialKey item follows, and
        // the plain class name is the whole content for this kind too.
        EXPECT_EQ(D::formatItem("content", content), "content:" + pageKinds[i]);
    }
}

TEST(TreeDump, WritesEachConstantKindOnItsLine) {
    Data::Color unprofiled;
    // A default profile has to print as Unspecified, so it is set explicitly here rather than left
    // to whatever a new Color starts with.
    unprofiled.profile = Colorimetry::Profile{};
    unprofiled.components = {0.25, 0.5, 0.75, 1.0};
    Data::Color srgb;
    srgb.profile = Colorimetry::Profile::sRGB();
    srgb.components = {1.0, 0.0, 0.0, 0.5};
    // The format is set to show that it leaves no trace: the expected line holds the profile name
    // and the four components and nothing else.
    srgb.format = "hex";
    struct Case {
        Data::ConstantVariant constant;
        std::string expected;
    };
    // Unset optional members are left out, but a zero that was set is printed, as steps:0 shows.
    // Booleans print as 1 and 0. The order is fixed: index, name, the value with its limits, then
    // visibility and source.
    const std::vector<Case> cases{
        {Data::ConstantUnit{.name = "u", .scale = 2.5}, "constant:[index:7, name:\"u\", scale:2.5]\n"},
        {Data::ConstantBool{.name = "b", .value = true}, "constant:[index:7, name:\"b\", value:1]\n"},
        {Data::ConstantBool{.name = "b", .value = false}, "constant:[index:7, name:\"b\", value:0]\n"},
        {Data::ConstantValue{.name = "v", .value = 3.0}, "constant:[index:7, name:\"v\", value:3]\n"},
        {Data::ConstantValue{.name = "v", .value = 3.0, .max = 9.0, .steps = 4u},
         "constant:[index:7, name:\"v\", value:3, max:9, steps:4]\n"},
        {Data::ConstantValue{.name = "v", .value = 0.0000001, .min = -1.0, .max = 1.0, .steps = 0u},
         "constant:[index:7, name:\"v\", value:1e-7, min:-1, max:1, steps:0]\n"},
        {Data::ConstantVector{.name = "p", .vector = {1.0, 0.5, -2.0}},
         "constant:[index:7, name:\"p\", vector:[1 0.5 -2]]\n"},
        {Data::ConstantColor{.name = "c", .color = unprofiled},
         "constant:[index:7, name:\"c\", color:[Unspecified, [0.25 0.5 0.75 1]]]\n"},
        {Data::ConstantColor{.name = "c", .color = srgb}, "constant:[index:7, name:\"c\", color:[sRGB, [1 0 0 0.5]]]\n"},
        {Data::ConstantColor{.name = "c", .color = Data::makeColor(0.0, 0.5, 1.0, 1.0)},
         "constant:[index:7, name:\"c\", color:[ExtendedSRGB, [0 0.5 1 1]]]\n"},
        {Data::ConstantString{.name = "s",
                              .string = "a \"b\"",
                              .visibility = Enum::ConstantVisibility::Private,
                              .source = Data::ConstantSource{.definition = "{t}"}},
         "constant:[index:7, name:\"s\", string:\"a \"b\"\", visibility:Private, source:[definition:\"{t}\"]]\n"},
    };
    for (const Case& test : cases) {
        // Depth 0 means no leading tabs, and the 7 is the index that every expected line repeats.
        EXPECT_EQ(D::formatItem(0, 7, "constant", test.constant), test.expected);
    }
    // Depth 2 puts two tabs in front. The scale was not set, so the printed 1 is the unit's
    // default.
    EXPECT_EQ(D::formatItem(2, 0, "constant", Data::ConstantVariant{Data::ConstantUnit{.name = "u"}}),
              "\t\tconstant:[index:0, name:\"u\", scale:1]\n");
}

TEST(TreeDump, WritesALayerTreeWithItsChildrenOneDeeper) {
    // The line break in the name goes into the dump as it is, so one layer can take up more than
    // one line of text.
    Data::PageLayer layer = layerOf(Data::PageGroup{}, "a\nb");
    layer.key = Hash::Key{0xC};
    Data::PageLayer& child = layer.layerList.append(layerOf(Data::PageVectorGroup{}, "v"));
    // A layer in the middle of the tree with a zero key: its key item disappears together with the
    // separator, because it is not the first item of the line.
    child.key = Hash::Key{};
    // Goes through child before the next append to layer.layerList, so the reference is not used
    // after that list has grown.
    child.layerList.append(layerOf(Data::PageRectangleShape{}, "r")).key = Hash::Key{0xD};
    layer.layerList.append(layerOf(Data::PageLineGuide{}, "g")).key = Hash::Key{0xE};
    // The starting path is the caller's and is extended by one index per level: 2 5, then 2 5 0
    // for the first child and 2 5 0 0 for its child. The walk is depth first, so the rectangle
    // comes before its parent's sibling at 2 5 1.
    EXPECT_EQ(D::formatTree(1, IndexPath{2, 5}, "layer", layer),
              "\tlayer:[indexPath:[2 5], key:C, name:\"a\nb\", content:PageGroup]\n"
              "\t\tlayer:[indexPath:[2 5 0], name:\"v\", content:PageVectorGroup]\n"
              "\t\t\tlayer:[indexPath:[2 5 0 0], key:D, name:\"r\", content:PageRectangleShape]\n"
              "\t\tlayer:[indexPath:[2 5 1], key:E, name:\"g\", content:PageLineGuide]\n");
}

// Gives these tests a suite name of their own; the controller they use comes from the shared test
// support.
class NodeTreeDump : public Wired {};

TEST_F(NodeTreeDump, WritesTheNodeLinesOfTheExample) {
    // A page's raster box is the union of its layers' boxes.
    Data::Document document = exampleDocument(false);
    // The cover goes into the vector group, which had no children. With 1920 x 1080 it is larger
    // than the 400 x 300 rectangle in the other group, so the page takes the size of the cover
    // while the first group keeps that of its rectangle.
    document.pageList[0]->layerList[1]->layerList.append(layerOf(Data::PageRectangleShape{}, "Cover", 1.0));
    Data::PageLayer& cover = *document.pageList[0]->layerList[1]->layerList[0];
    cover.transform.scale.x = Data::makeExpression(1920.0);
    cover.transform.scale.y = Data::makeExpression(1080.0);
    // The scales have to be set before this call, since the document is moved into the controller
    // and the cover reference belongs to the local one. The nodes can be taken from pageTree only
    // afterwards.
    controller.setDocument(std::move(document));
    Node& page = controller.pageTree.roots.at(0);
    Node& group = page.children.at(0);
    // The flags are written by hand here, so that the expected text does not depend on what
    // building the tree leaves in them. The value is 0x61, of which bit 0 alone has a printed
    // name.
    page.flags = 0x01 | 0x20 | 0x40;  // bits above 4 are not printed
    group.flags = 0;
    // Writes the line of this one node and not those of its children, although the page has two.
    // For a page node, layer and content both give the class Page.
    EXPECT_EQ(D::formatItem(IndexPath{0}, "node", page),
              "node:[indexPath:[0], key:B20F6E4C7A913D58, name:\"Page\", rasterSize:[1920 1080 1], "
              "flags:[needsRedraw], layer:Page, content:Page]\n");
    // With no flag set the whole flags item is missing, rather than printed as an empty list.
    EXPECT_EQ(D::formatItem(IndexPath{0, 0}, "node", group),
              "node:[indexPath:[0 0], key:4D1A9C3E5F7B2860, name:\"Group\", rasterSize:[400 300 1], "
              "layer:PageLayer, content:PageGroup]\n");

    struct Case {
        std::uint8_t flags;
        std::string item;
    };
    // The names follow the order of the bits from the lowest up: 0x05 is 1 + 4, needsRedraw and
    // pending, and 0x12 is 2 + 16, badTexture and deferred. 0xE0 has just the three bits without a
    // name, so it counts as no flags at all.
    const std::vector<Case> cases{
        {0x05, "flags:[needsRedraw, pending]"},
        {0x1F, "flags:[needsRedraw, badTexture, pending, unimplemented, deferred]"},
        {0x12, "flags:[badTexture, deferred]"},
        {0x08, "flags:[unimplemented]"},
        {0xE0, ""},
    };
    Node& rectangle = group.children.at(0);
    for (const Case& test : cases) {
        rectangle.flags = test.flags;
        // The path is printed as passed in and not worked out from the node, so an empty one gives
        // indexPath:[] even for this nested rectangle.
        const std::string body = D::formatItem(IndexPath{}, "node", rectangle);
        const std::string head = "node:[indexPath:[], key:83E2B4D6F1A07C95, name:\"Rectangle\", rasterSize:[400 300 1]";
        const std::string tail = "layer:PageLayer, content:PageRectangleShape]\n";
        // An empty flags item must take its separator with it, so the comma is added only along
        // with the item. The cast makes a failure show the flags as a number, because a
        // std::uint8_t would be streamed as a character.
        EXPECT_EQ(body, head + ", " + (test.item.empty() ? "" : test.item + ", ") + tail) << int(test.flags);
    }
}

TEST_F(NodeTreeDump, WritesBothTreesUnderTheDocumentLine) {
    Data::Document document = exampleDocument();
    document.constantList.clear();
    // Removes the vector group, the second layer. The page's box is then that of the remaining
    // group, 400 x 300.
    document.pageList[0]->layerList.erase(document.pageList[0]->layerList.begin() + 1);
    controller.setDocument(std::move(document));
    // Three nested loops reach every node, as the deepest path is page, group, rectangle. The
    // material tree ends one level earlier, so the innermost loop does nothing there and the
    // rectangle alone becomes pending.
    for (Controller::Tree* tree : {&controller.materialTree, &controller.pageTree}) {
        for (Node& root : tree->roots) {
            root.flags = 0;
            for (Node& child : root.children) {
                child.flags = 0;
                for (Node& grandchild : child.children) {
                    grandchild.flags = 0x04;
                }
            }
        }
    }
    // The material tree comes before the page tree, and each heading sits one tab deeper than the
    // document line. The material and its colour layer have no extent of their own in this example
    // and show a raster size of 1 x 1 x 1.
    EXPECT_EQ(D::nodeTreeDump(controller.document, controller.materialTree, controller.pageTree),
              "\tdocument:[key:6F1C0A2E9B3D4E51, size:[1920 1080]]\n"
              "\t\tmaterialTree:\n"
              "\t\t\tnode:[indexPath:[0], key:9A4E27C1D0B3F285, name:\"Material\", rasterSize:[1 1 1], layer:Material, "
              "content:Material]\n"
              "\t\t\t\tnode:[indexPath:[0 0], key:1C77E0F2A45B9D36, name:\"Color\", rasterSize:[1 1 1], "
              "layer:MaterialLayer, content:MaterialColorGenerator]\n"
              "\t\tpageTree:\n"
              "\t\t\tnode:[indexPath:[0], key:B20F6E4C7A913D58, name:\"Page\", rasterSize:[400 300 1], layer:Page, "
              "content:Page]\n"
              "\t\t\t\tnode:[indexPath:[0 0], key:4D1A9C3E5F7B2860, name:\"Group\", rasterSize:[400 300 1], "
              "layer:PageLayer, content:PageGroup]\n"
              "\t\t\t\t\tnode:[indexPath:[0 0 0], key:83E2B4D6F1A07C95, name:\"Rectangle\", rasterSize:[400 300 1], "
              "flags:[pending], layer:PageLayer, content:PageRectangleShape]\n");
}

TEST_F(NodeTreeDump, LeavesOutEmptyTrees) {
    Data::Document document;
    document.key = Hash::Key{0xAB};
    document.size = {10.0, 20.0};
    controller.setDocument(std::move(document));
    EXPECT_EQ(D::nodeTreeDump(controller.document, controller.materialTree, controller.pageTree),
              "\tdocument:[key:AB, size:[10 20]]\n");
    // An empty tree gives no text at all, not even its heading, which is why the dump above ends
    // after the document line.
    EXPECT_EQ(D::formatTree(2, "pageTree", controller.pageTree), "");

    Data::Document pages;
    // The key and size equal those of the document before. The controller must still take over the
    // two new pages and not treat the equal key as nothing to do.
    pages.key = Hash::Key{0xAB};
    pages.size = {10.0, 20.0};
    pages.pageList.append().key = Hash::Key{0x10};
    pages.pageList.append().key = Hash::Key{0x11};
    controller.setDocument(std::move(pages));
    for (Node& root : controller.pageTree.roots) {
        root.flags = 0;
    }
    // At depth 0 the heading has no tab and its nodes have one. Roots are numbered in page order,
    // and a page without layers has the raster size 1 x 1 x 1.
    EXPECT_EQ(D::formatTree(0, "pageTree", controller.pageTree),
              "pageTree:\n"
              "\tnode:[indexPath:[0], key:10, name:\"\", rasterSize:[1 1 1], layer:Page, content:Page]\n"
              "\tnode:[indexPath:[1], key:11, name:\"\", rasterSize:[1 1 1], layer:Page, content:Page]\n");
}

} // namespace
