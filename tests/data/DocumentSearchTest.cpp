// The key search (which keys pages, layer trees and materials refer to) and
// the name search (which constant names they use).

#include "TarvoCore/data/DocumentSearch.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

namespace Data = TarvoCore::Data;
namespace Hash = TarvoCore::Foundation::Hash;
using TarvoCore::Action::Detail::KeySearchVisitor;
using TarvoCore::Action::Detail::NameSearchVisitor;
using Names = std::vector<std::string>;

// An unordered set has no defined order, so the names are sorted to compare equal to a literal
// list. Expected lists must be in byte order, where '_' comes before the lowercase letters.
Names sortedNames(const std::unordered_set<std::string>& names) {
    Names values(names.begin(), names.end());
    std::sort(values.begin(), values.end());
    return values;
}

// Turns keys into their plain numbers in ascending order, so that expectations can be written as
// literals and do not depend on the order of the set.
std::vector<std::uint64_t> sorted(const std::unordered_set<Hash::Key>& keys) {
    std::vector<std::uint64_t> values;
    for (Hash::Key key : keys) {
        values.push_back(key.value);
    }
    std::sort(values.begin(), values.end());
    return values;
}

// A page whose tree names build groups 0x10 and 0x11, material 0x20 and
// image 0x30, and holds references the search does not follow.
Data::Document referringDocument() {
    // Each reference has a distinct number, so a failing comparison shows which one was missed or
    // wrongly followed. The page key 0x40, the layer output 0x50 and the inputs 0x51 and 0x52 must
    // not appear in any result.
    Data::Document document;
    Data::Page& page = document.pageList.append();
    page.building.buildGroupKey = Hash::Key{0x10};
    Data::PageLayer& group = page.layerList.append();
    group.building.buildGroupKey = Hash::Key{0x11};
    Data::PageLayer& vector = group.layerList.append();
    vector.content = Data::PageVectorGroup{.materialKey = Hash::Key{0x20}};
    Data::PageLayer& light = vector.layerList.append();
    light.content = Data::PageIrradianceLight{.imageKey = Hash::Key{0x30}};
    group.layerList.append().content = Data::PageTarvoInclude{.pageKey = Hash::Key{0x40}};
    group.layerList.append().content = Data::PageVectorGroup{};  // key 0: no reference

    Data::Material& material = document.materialList.append();
    material.targetList.append().name = "target";
    Data::MaterialLayer& generator = material.layerList.append();
    generator.output = Hash::Key{0x50};
    generator.content = Data::MaterialImageGenerator{.imageKey = Hash::Key{0x31}};
    material.layerList.append().content = Data::MaterialBlurFilter{.input = Hash::Key{0x51}};
    material.layerList.append().content = Data::MaterialLambertModel{.inputDiffuse = Hash::Key{0x52}};
    return document;
}

TEST(DocumentSearch, FindsBuildGroupsMaterialsAndImagesOfPages) {
    const Data::Document document = referringDocument();
    KeySearchVisitor search;
    // The walk covers the page itself (0x10), its layer (0x11) and the nested layers (0x20, 0x30).
    // The vector group with key 0 leaves no trace, because find drops zero.
    EXPECT_EQ(sorted(search.find(document.pageList)), (std::vector<std::uint64_t>{0x10, 0x11, 0x20, 0x30}));
    // A second find starts afresh.
    EXPECT_EQ(sorted(search.find(document.materialList)), (std::vector<std::uint64_t>{0x31}));
    // An empty list must give an empty set, not the 0x31 that the call before it found.
    EXPECT_EQ(sorted(search.find(Data::Array<Data::Memory::ClonePtr<Data::Page>>{})), std::vector<std::uint64_t>{});
}

TEST(DocumentSearch, CallOperatorsAddWithoutEmptyingOrDroppingZero) {
    const Data::Document document = referringDocument();
    KeySearchVisitor search;
    // Starts below the group layer, so neither the page's 0x10 nor the group's own 0x11 is met.
    // Zero stays in the set here, unlike in a result of find.
    search(document.pageList[0]->layerList[0]->layerList);
    EXPECT_EQ(sorted(search.keys()), (std::vector<std::uint64_t>{0, 0x20, 0x30}));
    // Adds 0x31 to the keys already gathered, which shows that the call operators accumulate over
    // several calls.
    search(*document.materialList[0]);
    EXPECT_EQ(sorted(search.keys()), (std::vector<std::uint64_t>{0, 0x20, 0x30, 0x31}));
    // Constants, images and build groups refer to nothing.
    search(Data::ConstantVariant{});
    search(Data::ImageVariant{});
    search(Data::BuildGroup{});
    EXPECT_EQ(search.keys().size(), 4u);
}

TEST(DocumentSearch, UnitesKeySets) {
    using TarvoCore::Foundation::Hash::operator+;
    const std::unordered_set<Hash::Key> a{Hash::Key{1}, Hash::Key{2}};
    const std::unordered_set<Hash::Key> b{Hash::Key{2}, Hash::Key{3}};
    // The shared key 2 appears once in the union, and the sizes checked next show that neither
    // operand was changed.
    EXPECT_EQ(sorted(a + b), (std::vector<std::uint64_t>{1, 2, 3}));
    EXPECT_EQ(a.size(), 2u);
    EXPECT_EQ(b.size(), 2u);
}

TEST(DocumentSearch, SelectsTheImagesThatTheDocumentUses) {
    Data::Document document = referringDocument();
    for (std::uint64_t key : {0x30, 0x31, 0x32}) {
        document.imageList.append(Data::ImageTexture{.key = Hash::Key{key}});
    }
    // Since find starts afresh, the pages and the materials each get a visitor, and + joins the
    // results. Image 0x30 comes from a page and 0x31 from a material, while 0x32 is referred to by
    // neither and is left out. Keys of build groups and materials in the joined set match no image
    // and have no effect.
    KeySearchVisitor pages;
    KeySearchVisitor materials;
    const auto used = pages.find(document.pageList) + materials.find(document.materialList);
    const auto kept = TarvoCore::Action::Detail::selectArrayItems(document.imageList, used);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(Data::keyOf(*kept[0]).value, 0x30u);
    EXPECT_EQ(Data::keyOf(*kept[1]).value, 0x31u);
}

TEST(DocumentSearch, ReadsTheNamesOfEquationTexts) {
    struct Case {
        const char* equation;
        Names names;
    };
    // Names are gathered in folded form, so Width and WIDTH become one entry. Function names such
    // as sin and max count as names too. Bytes outside ASCII end a name, which is why z stands
    // apart from the call before it, and the E of 2.5E-3 belongs to the number.
    const Case cases[] = {
        {"2*'w' + h.x", {"h.x"}},
        {"1e5+e", {"e"}},
        {"3e+", {"e"}},
        {"2.5E-3 * Width + WIDTH", {"width"}},
        {"a.b.c + _x1 - y.", {"_x1", "a.b.c", "y"}},
        {"sin(pi / 2) 'open", {"pi", "sin"}},
        {"max(a,b)\xC3\xA9z", {"a", "b", "max", "z"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        NameSearchVisitor search;
        search.addEquationNames(c.equation);
        EXPECT_EQ(sortedNames(search.names()), c.names) << c.equation;
    }
}

TEST(DocumentSearch, ReadsThePlaceholdersOfTexts) {
    struct Case {
        const char* text;
        Names names;
    };
    // Placeholder names lose their blanks and are folded, so {First Name} gives firstname. The
    // third text holds real backslashes, which are dropped as well and leave t. A name with
    // nothing left, as in { }, is not added, and an opening without a closing brace adds nothing.
    const Case cases[] = {
        {"Hello {First Name}!", {"firstname"}},
        {"{a{b}", {"a{b", "b"}},
        {"{ }{\\t\\}{x", {"t"}},
        {"no braces", {}},
    };
    for (const Case& c : cases) {
        NameSearchVisitor search;
        search.addPlaceholders(c.text);
        EXPECT_EQ(sortedNames(search.names()), c.names) << c.text;
    }
}

TEST(DocumentSearch, FindsTheNamesThatPagesAndMaterialsUse) {
    Data::Document document;
    Data::Page& page = document.pageList.append();
    page.clipping.padding.left = Data::makeEquation("Pad");
    Data::PageLayer& layer = page.layerList.append();
    // A layer's name is a label and not an expression, so it must be missing from the result.
    layer.name = "ignored";
    layer.transform.scale.x = Data::makeEquation("Size * 2");
    layer.compositing.opacity = Data::makeEquation("fade");
    Data::PageTextShape text;
    text.padding.top = Data::makeEquation("inset");
    text.text = Data::CDATA("Hi {User Name}");
    layer.layerList.append().content = text;
    layer.layerList.append().content = Data::PageLineGuide{.color = Data::Name("Guide")};
    Data::PageTarvoInclude include;
    // How a definition is read depends on the kind of constant: the equation after := gives k, the
    // color definition gives accent once trimmed and folded, and the string gives the placeholder
    // t. The value without a source has no definition to read.
    include.constantList.append(Data::ConstantValue{.name = "a", .source = Data::ConstantSource{.definition = " := k + 1"}});
    include.constantList.append(Data::ConstantColor{.name = "c", .source = Data::ConstantSource{.definition = " Accent \n"}});
    include.constantList.append(Data::ConstantString{.name = "s", .source = Data::ConstantSource{.definition = "{T}"}});
    include.constantList.append(Data::ConstantValue{.name = "none"});
    layer.layerList.append().content = include;
    // The material adds stroke from its masking, shift from the gradient's transform and stop from
    // the color of a gradient vertex, so the search has to reach into lists inside the content.
    Data::MaterialLayer& material = document.materialList.append().layerList.append();
    material.masking.thickness = Data::makeEquation("stroke");
    Data::MaterialGradientGenerator gradient;
    gradient.transform.translate.x = Data::makeEquation("shift");
    gradient.vertexList.append().color = Data::Name("Stop");
    material.content = gradient;
    // Constants are not searched: a name only another constant uses is not found.
    document.constantList.append(Data::ConstantValue{.name = "k", .source = Data::ConstantSource{.definition = "other"}});

    NameSearchVisitor search;
    // The k comes from the definition inside the include, not from the document's constant of that
    // name, whose own definition "other" is absent from the result.
    EXPECT_EQ(sortedNames(search.find(document.pageList, document.materialList, document.imageList)),
              (Names{"accent", "fade", "guide", "inset", "k", "pad", "shift", "size", "stop", "stroke", "t", "username"}));
}

TEST(DocumentSearch, SelectsConstantsByFoldedName) {
    Data::Array<Data::Memory::ClonePtr<Data::ConstantVariant>> constants;
    constants.append(Data::ConstantValue{.name = "Size"});
    constants.append(Data::ConstantValue{.name = "Other"});
    constants.append(Data::ConstantString{.name = "TITLE"});
    // The wanted names are given in folded form and each constant's name is folded to match: Size
    // is found as size and TITLE as title. The kept items stay in their original order.
    const auto kept = TarvoCore::Action::Detail::selectArrayItems(constants, {"size", "title"});
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(Data::nameOf(*kept[0]), "Size");
    EXPECT_EQ(Data::nameOf(*kept[1]), "TITLE");
    // The selection is a list in its own right, so it has a key different from that of the list it
    // was taken from.
    EXPECT_NE(kept.key, constants.key);
}

TEST(DocumentSearch, SingleElementsAddTheNamesOfTheirExpressionsOnly) {
    // One visitor serves all the calls below and keeps adding to its set, so the single comparison
    // at the end also proves that the calls meant to add nothing did so.
    NameSearchVisitor search;
    Data::PageLayer layer;
    layer.name = "NamedLayer";
    layer.building.fileName = "file";
    layer.transform.centerRotate.angle = Data::makeEquation("Spin");
    layer.clipping.slicing.bottom = Data::makeEquation("cut");
    search(layer);
    Data::MaterialLayer material;
    material.name = "MaterialName";
    material.masking.offset.z = Data::makeEquation("depth");
    search(material);
    search(Data::makeEquation("Alone"));
    search(Data::ColorVariant{Data::Name("Tint")});
    // A color given by components names no constant, unlike the Tint before it, so it adds
    // nothing.
    search(Data::ColorVariant{Data::makeColor(1, 0, 0, 1)});
    // Constants (their definitions too), images and build options add nothing.
    search(Data::ConstantVariant{Data::ConstantValue{.name = "c", .source = Data::ConstantSource{.definition = "q"}}});
    search(Data::ImageVariant{});
    search(Data::BuildExportVariant{});
    search(Data::BuildFormatVariant{});
    EXPECT_EQ(sortedNames(search.names()), (Names{"alone", "cut", "depth", "spin", "tint"}));
}

TEST(DocumentSearch, KeySearchWalksListsOfCategories) {
    Data::Array<Data::Memory::ClonePtr<Data::MaterialCategory>> categories;
    // The image key sits three lists deep, from category to material to layer, so finding it shows
    // that the walk passes through each level.
    categories.append().materialList.append().layerList.append().content =
        Data::MaterialImageGenerator{.imageKey = Hash::Key{0x77}};
    KeySearchVisitor search;
    search(categories);
    EXPECT_EQ(sorted(search.keys()), (std::vector<std::uint64_t>{0x77}));
}

TEST(DocumentSearch, SelectsBuildGroupsByKey) {
    Data::Array<Data::Memory::ClonePtr<Data::BuildGroup>> groups;
    const Hash::Key kept = groups.append().key;
    groups.append();
    const auto selected = TarvoCore::Action::Detail::selectArrayItems(groups, {kept});
    // Both groups are default-made and differ only by key, so a size of 1 shows that the second
    // did not match. The selected group still carries the key it was chosen by.
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0]->key, kept);
}

} // namespace
