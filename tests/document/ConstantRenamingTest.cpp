// Renaming references to constants: equations, colour names, braced texts and
// include overrides, as change records of copies.

#include "TarvoCore/document/ConstantRenaming.hpp"

#include "TarvoCore/document/DocumentAction.hpp"

#include <gtest/gtest.h>

namespace {

namespace Data = TarvoCore::Data;
namespace Detail = TarvoCore::Action::Detail;
namespace Hash = TarvoCore::Foundation::Hash;
namespace Support = TarvoCore::Graphics::Interaction::Support;
using Names = std::unordered_map<std::string, std::string>;

// Runs one equation through a renamer and returns its text. The renamer changes the expression in
// place through its call operator and adds up the references it renamed; count receives that sum
// unless it is null. std::get throws if the expression no longer holds an equation.
std::string renamedEquation(const Names& names, const char* equation, std::size_t* count = nullptr) {
    Detail::ConstantReferenceRenamer renamer(names);
    Data::ExpressionVariant expression = Data::makeEquation(equation);
    renamer(expression);
    if (count != nullptr) {
        *count = renamer.count();
    }
    return std::get<Data::ExpressionEquation>(expression).equation;
}

TEST(ConstantRenaming, RenamesNamesOfEquations) {
    struct Case {
        Names names;
        const char* equation;
        const char* renamed;
        std::size_t count;
    };
    // Names match whole and without regard to case, in the map as well as in the equation. In "2e3
    // + e" the first e belongs to the number and stays; in "2e" no exponent digits follow, so e is
    // a name and the result is "2E2". The dotted a.b is not a reference to a, a quoted 'width' is
    // left alone, and blanks are kept.
    const Case cases[] = {
        {{{"width", "size"}}, "Width * 2", "size * 2", 1},
        {{{"width", "size"}}, "w + 'width'", "w + 'width'", 0},
        {{{"e", "E2"}}, "2e3 + e", "2e3 + E2", 1},
        {{{"e", "E2"}}, "2e", "2E2", 1},
        {{{"a", "b"}}, "a.b + a", "a.b + b", 1},
        {{{"x", "y"}}, "  1  +  2  ", "  1  +  2  ", 0},
        {{}, "width", "width", 0},
        {{{"Width", "size"}}, "WIDTH*width+wIdTh", "size*size+size", 3},
    };
    for (const Case& c : cases) {
        std::size_t count = 0;
        EXPECT_EQ(renamedEquation(c.names, c.equation, &count), c.renamed) << c.equation;
        EXPECT_EQ(count, c.count) << c.equation;
    }
}

TEST(ConstantRenaming, RenamesBracedNamesInPlace) {
    struct Case {
        const char* text;
        const char* open;
        const char* close;
        const char* renamed;
    };
    // The marks are plain texts: with \{ and \} as marks, only the escaped pair is renamed and
    // {width} stays. In "{a{width}" the first brace finds no name of its own and does not hide the
    // one that starts later. Blanks inside the braces or a missing closing mark mean no match.
    const Case cases[] = {
        {"Size: {width}", "{", "}", "Size: {size}"},
        {"{a{width}", "{", "}", "{a{size}"},
        {"\\{width\\} {width}", "\\{", "\\}", "\\{size\\} {width}"},
        {"{ width }", "{", "}", "{ width }"},
        {"{width", "{", "}", "{width"},
        {"{loop}", "{", "}", "{{loop}}"},  // a new name with braces is not renamed again
    };
    for (const Case& c : cases) {
        Detail::ConstantReferenceRenamer renamer(Names{{"width", "size"}, {"loop", "{loop}"}});
        Data::CDATA text{std::string(c.text)};
        renamer.renameInBraces(text, c.open, c.close);
        EXPECT_EQ(text, c.renamed) << c.text;
    }
}

TEST(ConstantRenaming, CountsEveryReferenceOnce) {
    Data::Document document;
    Data::PageLayer& layer = document.pageList.append().layerList.append();
    layer.transform.scale.x = Data::makeEquation("Width + width * WIDTH");
    layer.layerList.append().content = Data::PageLineGuide{.color = Data::Name("wiDth")};
    // Three references in one equation plus the colour name of the child layer make 4: occurrences
    // are counted, not expressions, and nested layers are included.
    EXPECT_EQ(TarvoCore::Action::Document{}.countReferencesToConstant("width", document), 4u);
}

TEST(ConstantRenaming, GivesChangesOfRenamedCopiesInDocumentOrder) {
    Data::Document document;
    Data::Page& page = document.pageList.append();
    Data::PageLayer& group = page.layerList.append();
    group.compositing.opacity = Data::makeEquation("accent_level");
    Data::PageLayer& child = group.layerList.append();
    child.transform.translate.x = Data::makeEquation("Width / 2");
    Data::PageLayer& guide = group.layerList.append();
    guide.content = Data::PageLineGuide{.color = Data::Name("Accent")};
    Data::PageLayer& text = page.layerList.append();
    text.content = Data::PageTextShape{.padding = {.left = Data::makeEquation("width")},
                                       .mediaType = TarvoCore::Enum::MediaType::PNG,
                                       .text = Data::CDATA("{width}")};
    Data::PageTarvoInclude include;
    include.constantList.append(Data::ConstantValue{.name = "o", .source = Data::ConstantSource{.definition = "width*2"}});
    // The blanks around accent are part of the test: a colour definition is matched without them,
    // and the renamed definition below is "Brand" with no blanks left.
    include.constantList.append(Data::ConstantColor{.name = "c", .source = Data::ConstantSource{.definition = " accent "}});
    page.layerList.append().content = include;
    Data::MaterialLayer& material = document.materialList.append().layerList.append();
    material.content = Data::MaterialColorGenerator{.color = Data::Name("ACCENT")};
    const Data::Document original = document;

    // accent and accent_level are both in the map. Matching whole names keeps the first from
    // touching the second, which becomes level and not Brand_level.
    const auto result = TarvoCore::Action::Document{}.renameConstantReferences(
        {{"width", "size"}, {"accent", "Brand"}, {"accent_level", "level"}}, document);
    // The seven are accent_level, Width / 2, Accent, the padding's width, width*2, the include's
    // accent and ACCENT. The {width} of the text layer is not among them.
    EXPECT_EQ(result.count, 7u);
    // Changes are made per layer, not per reference: the include layer holds two references and
    // gives one change, so seven references make six changes.
    ASSERT_EQ(result.changes.size(), 6u);  // no page change: the page holds no reference itself
    const auto& first = std::get<Support::PageLayerChange>(result.changes[0]);
    // An index path leads from the page down through the layers: {0, 0} is the group on page 0,
    // and {0, 0, 0} below is the group's first child.
    EXPECT_EQ(first.index, (Data::IndexPath{0, 0}));
    EXPECT_EQ(first.key, group.key);
    EXPECT_EQ(first.action, Support::ChangeAction::Modify);
    EXPECT_EQ(first.parentKey, Hash::Key{});
    EXPECT_EQ(std::get<Data::ExpressionEquation>(first.layer->compositing.opacity).equation, "level");
    // The group's copy keeps its children as the document has them.
    EXPECT_EQ(std::get<Data::ExpressionEquation>(first.layer->layerList[0]->transform.translate.x).equation, "Width / 2");
    const auto& second = std::get<Support::PageLayerChange>(result.changes[1]);
    EXPECT_EQ(second.index, (Data::IndexPath{0, 0, 0}));
    EXPECT_EQ(std::get<Data::ExpressionEquation>(second.layer->transform.translate.x).equation, "size / 2");
    const auto& third = std::get<Support::PageLayerChange>(result.changes[2]);
    EXPECT_EQ(std::get<Data::Name>(std::get<Data::PageLineGuide>(third.layer->content).color), "Brand");
    const auto& textChange = std::get<Support::PageLayerChange>(result.changes[3]);
    const auto& shape = std::get<Data::PageTextShape>(textChange.layer->content);
    EXPECT_EQ(std::get<Data::ExpressionEquation>(shape.padding.left).equation, "size");
    EXPECT_EQ(shape.text, "{width}");  // another media type keeps its text
    const auto& includeChange = std::get<Support::PageLayerChange>(result.changes[4]);
    const auto& renamed = std::get<Data::PageTarvoInclude>(includeChange.layer->content).constantList;
    EXPECT_EQ(std::get<Data::ConstantValue>(*renamed[0]).source->definition, "size*2");
    EXPECT_EQ(std::get<Data::ConstantColor>(*renamed[1]).source->definition, "Brand");
    const auto& materialChange = std::get<Support::MaterialLayerChange>(result.changes[5]);
    // The same numbers as the group's path, but counted in the material list: the type of the
    // change tells which list is meant. Material changes follow those of the pages.
    EXPECT_EQ(materialChange.index, (Data::IndexPath{0, 0}));
    EXPECT_EQ(materialChange.key, material.key);
    // The document itself is untouched.
    EXPECT_EQ(std::get<Data::ExpressionEquation>(child.transform.translate.x).equation, "Width / 2");
}

TEST(ConstantRenaming, PageClippingGivesAPageChange) {
    Data::Document document;
    Data::Page& page = document.pageList.append();
    page.clipping.slicing.top = Data::makeEquation("Width");
    page.layerList.append().transform.scale.x = Data::makeEquation("width");
    const auto result = TarvoCore::Action::Document{}.renameConstantReferences({{"width", "size"}}, document);
    // The page has a reference of its own in its clipping, so it gives a change besides the one
    // for its layer, and the page's change comes first.
    ASSERT_EQ(result.changes.size(), 2u);
    const auto& change = std::get<Support::PageChange>(result.changes[0]);
    EXPECT_EQ(change.index, 0u);
    EXPECT_EQ(change.key, page.key);
    EXPECT_EQ(std::get<Data::ExpressionEquation>(change.page->clipping.slicing.top).equation, "size");
    // The page's copy has only the page's own expressions renamed: top says size while the layer
    // inside still says width. The layer's new name is carried by the second change, so both are
    // needed to rename everything.
    EXPECT_EQ(std::get<Data::ExpressionEquation>(change.page->layerList[0]->transform.scale.x).equation, "width");
    EXPECT_TRUE(std::holds_alternative<Support::PageLayerChange>(result.changes[1]));
}

} // namespace
