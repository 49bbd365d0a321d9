// The outline: names, grouping by parent, entries to a depth, sections, the
// overview, the size fit with its retried depths, bounds on page layers, and
// documents nested deeper than any JSON reader takes.

#include "TarvoCLI/mcp/DocumentOutline.hpp"

#include "ReadingFixture.hpp"
#include "ToolFailure.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace TarvoCLI::MCP;
using namespace TarvoCLI::JSON;

// The order of the members matters: they are initialised from top to bottom, and each one is built
// from those above it. The outline comes last because it is made from the index and the encoder.
struct Outline : ::testing::Test {
    std::shared_ptr<TarvoCoreDataDocument> document = TarvoTest::readingDocument();
    std::shared_ptr<const NodeIndex> index = NodeIndex::init(document, TypeTable::shared());
    std::shared_ptr<DocumentEncoder> encoder = DocumentEncoder::init(TypeTable::shared());
    DocumentOutline outline{*index, *encoder};
};

TEST_F(Outline, ReadNameTakesTheNameOfAVariantsContent) {
    EXPECT_EQ(readName(*index->resolve("B2"), TypeTable::shared()), "Title");
    // An empty name is still a name: B5 gives an empty string, while an object of a class without
    // names gives nullopt. Callers have to tell the two apart.
    EXPECT_EQ(readName(*index->resolve("B5"), TypeTable::shared()), "");
    EXPECT_EQ(readName(*document->constants().front(), TypeTable::shared()), "margin");
    EXPECT_EQ(readName(*document, TypeTable::shared()), std::nullopt);  // a document has no name
}

TEST_F(Outline, ChildrenAreGroupedByParentInIndexOrder) {
    const ChildrenByParent& grouped = outline.grouped();
    const auto ids = [](const std::vector<const NodeIndex::Entry*>& entries) {
        std::vector<std::string> result;
        for (const NodeIndex::Entry* entry : entries) result.push_back(entry->id);
        return result;
    };
    // No parent means the top level of the document. The order is that of the index, with the
    // material and the build group ahead of the pages.
    EXPECT_EQ(ids(grouped.children(std::nullopt)), (std::vector<std::string>{"D1", "C1", "A1", "A2"}));
    EXPECT_EQ(ids(grouped.children("A1")), (std::vector<std::string>{"B1", "B4", "B5"}));
    EXPECT_EQ(ids(grouped.children("B1")), (std::vector<std::string>{"B2", "B3"}));
    // A node without children gives an empty list and does not throw, so a caller need not ask
    // first.
    EXPECT_TRUE(grouped.children("B2").empty());
}

TEST_F(Outline, EntriesExpandTheirListsToTheDepth) {
    struct Case {
        const char* id;
        DocumentOutline::Depth depth;
        const char* json;
    };
    // A depth of 0 or less replaces the child list by layersCount, and each further level opens
    // one more list. For A1 at depth 1 the page lists its layers, but B1 has no depth left and
    // shows a count of 2. Without a depth B1 is opened as well. A page with no layers, such as A2,
    // gets neither a list nor a count.
    const Case cases[] = {
        {"B1", 0, R"({"type":"group","id":"B1","name":"Logo","layersCount":2,"indexPath":[0,0]})"},
        {"B1", -3, R"({"type":"group","id":"B1","name":"Logo","layersCount":2,"indexPath":[0,0]})"},
        {"B1", 1,
         R"({"type":"group","id":"B1","name":"Logo","indexPath":[0,0],"layers":[)"
         R"({"type":"textShape","id":"B2","name":"Title","indexPath":[0,0,0]},)"
         R"({"type":"rectangleShape","id":"B3","name":"MainLogo","indexPath":[0,0,1]}]})"},
        {"A1", 1,
         R"({"type":"page","id":"A1","name":"Board","indexPath":[0],"layers":[)"
         R"({"type":"group","id":"B1","name":"Logo","layersCount":2,"indexPath":[0,0]},)"
         R"({"type":"vectorGroup","id":"B4","name":"logotype","buildGroupKey":"C1","materialKey":"D1",)"
         R"("materialName":"Red","buildGroupName":"Icons","indexPath":[0,1]},)"
         R"({"type":"rectangleShape","id":"B5","name":"","indexPath":[0,2]}]})"},
        {"A1", std::nullopt,
         R"({"type":"page","id":"A1","name":"Board","indexPath":[0],"layers":[)"
         R"({"type":"group","id":"B1","name":"Logo","indexPath":[0,0],"layers":[)"
         R"({"type":"textShape","id":"B2","name":"Title","indexPath":[0,0,0]},)"
         R"({"type":"rectangleShape","id":"B3","name":"MainLogo","indexPath":[0,0,1]}]},)"
         R"({"type":"vectorGroup","id":"B4","name":"logotype","buildGroupKey":"C1","materialKey":"D1",)"
         R"("materialName":"Red","buildGroupName":"Icons","indexPath":[0,1]},)"
         R"({"type":"rectangleShape","id":"B5","name":"","indexPath":[0,2]}]})"},
        {"A2", std::nullopt, R"({"type":"page","id":"A2","name":"Empty","indexPath":[1]})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(outline.outlineNode(c.id, c.depth).text(false), c.json) << c.id << " " << c.depth.value_or(99);
    }
    // The levels tell how many nested lists were opened, and isCut whether children stayed hidden.
    // A1 at depth 1 opens one list and hides the layers of B1, which gives 1 and true. B1 at depth
    // 5 has just one level to open, which gives 1 and false. B2 has no children, so even depth 0
    // cuts nothing.
    struct ShapeCase {
        const char* id;
        DocumentOutline::Depth depth;
        std::int64_t levels;
        bool isCut;
    };
    const ShapeCase shapes[] = {
        {"A1", std::nullopt, 2, false}, {"A1", 1, 1, true}, {"A1", 2, 2, false},
        {"A1", 0, 0, true},             {"B2", 0, 0, false}, {"B1", 5, 1, false},
    };
    for (const ShapeCase& c : shapes) {
        // The shape stays on the outline between builds, so each case starts from a fresh one.
        outline.resetShape();
        (void)outline.outlineNode(c.id, c.depth);
        EXPECT_EQ(outline.shape().levels, c.levels) << c.id << " " << c.depth.value_or(99);
        EXPECT_EQ(outline.shape().isCut, c.isCut) << c.id << " " << c.depth.value_or(99);
    }
    EXPECT_EQ(TarvoTest::toolFailure([&] { (void)outline.outlineNode("Document", 0); }),
              "unknownNode: No node has the id Document. Use get_outline or find_nodes to get ids");
}

TEST_F(Outline, AMaterialWithoutANameGivesNoMaterialName) {
    // The name is changed before the new index is made. In the result the materialName member is
    // gone, while materialKey still links the layer to its material.
    document->materials().front()->setName("");
    const auto renamed = NodeIndex::init(document, TypeTable::shared());
    DocumentOutline again(*renamed, *encoder);
    EXPECT_EQ(again.outlineNode("B4", 0).text(false),
              R"({"type":"vectorGroup","id":"B4","name":"logotype","buildGroupKey":"C1","materialKey":"D1",)"
              R"("buildGroupName":"Icons","indexPath":[0,1]})");
}

TEST_F(Outline, SectionsAndTheOverview) {
    // The size comes first whichever sections are asked for. An empty section stays in the answer
    // as an empty list, so a reader can tell it from one that was not requested.
    EXPECT_EQ(JSONValue(outline.outlineSections({"constants", "images"}, std::nullopt)).text(false),
              R"({"size":{"width":64,"height":32},"constants":[{"type":"valueConstant","name":"margin","value":8}],)"
              R"("images":[]})");
    EXPECT_EQ(JSONValue(outline.outlineSections({"materials", "buildGroups"}, 0)).text(false),
              R"({"size":{"width":64,"height":32},"materials":[{"type":"material","id":"D1","name":"Red",)"
              R"("indexPath":[0]}],"buildGroups":[{"type":"buildGroup","id":"C1","name":"Icons","indexPath":[0]}]})");
    // Pages are listed as at depth 0, the other lists are given as counts. Here a count of zero is
    // written, as for the images, whereas the page A2 simply lacks layersCount.
    EXPECT_EQ(JSONValue(outline.documentOverview()).text(false),
              R"({"size":{"width":64,"height":32},"pages":[{"type":"page","id":"A1","name":"Board","layersCount":3,)"
              R"("indexPath":[0]},{"type":"page","id":"A2","name":"Empty","indexPath":[1]}],"materialsCount":1,)"
              R"("constantsCount":1,"imagesCount":0,"buildGroupsCount":1})");
}

// An outline whose text is the given number of bytes at each depth, of a
// tree whose depth always hides children.
struct SizedOutlines {
    // Must give at least 8, since the build subtracts the 8 bytes around the text from an unsigned
    // number and a smaller size would wrap to a huge length.
    std::function<std::size_t(DocumentOutline::Depth)> bytes;
    std::vector<std::int64_t> built;  // the depths asked for, 99 for none
    // As a default, a deep tree that was cut. It gives the fit no reason to skip a depth, so the
    // plain cases see each retry.
    DocumentOutline::Shape shape{100, true};
    std::vector<bool> budgets;  // whether each build had a budget
    bool stopsAtBudget = false;

    OutlineBuild operator()(DocumentOutline::Depth depth, std::optional<std::size_t> budget)
    {
        built.push_back(depth.value_or(99));
        budgets.push_back(budget.has_value());
        // A build either has no budget or has the full size limit. The fit does not hand out a
        // smaller one.
        EXPECT_TRUE(!budget || *budget == 65'536U);
        JSONObject object;
        // {"p":"..."} is 8 bytes around the text.
        object["p"] = JSONValue(std::string(bytes(depth) - 8, 'x'));
        // This local hides the vector of the same name, so the depth has to be recorded above this
        // line.
        DocumentOutline::Shape built = shape;
        built.isOverBudget = stopsAtBudget && budget && bytes(depth) > *budget;
        return {std::move(object), built};
    }
};

TEST(OutlineFit, RetriesAtSmallerDepthsUntilTheTextFits) {
    constexpr std::size_t limit = 65'536;
    struct Case {
        DocumentOutline::Depth depth;
        std::function<std::size_t(DocumentOutline::Depth)> bytes;
        std::vector<std::int64_t> built;
        const char* tail;  // the members after "p"
        // How the first build looked: a tree of two levels below its top
        // entries, shown whole, is the same at every depth from 2 up.
        DocumentOutline::Shape shape{100, true};
        bool stopsAtBudget = false;
    };
    // The first retry is at most 7, one below the requested depth, and one below the levels of a
    // first build that hid nothing. A depth of 5 with shape {3, false} therefore goes on at 2, as
    // depths 4 and 3 would repeat the same text. With {5, true} children were hidden, nothing is
    // known about the levels below, and 4 comes next.
    const Case cases[] = {
        // Exactly at the limit: kept whole.
        {std::nullopt, [](auto) { return limit; }, {99}, ""},
        // One byte more: retried from 7 until depth 5 fits.
        {std::nullopt, [](auto depth) { return depth && *depth <= 5 ? limit : limit + 1; }, {99, 7, 6, 5},
         R"(,"truncated":true,"depth":5)"},
        // A requested depth starts one below itself.
        {3, [](auto depth) { return depth && *depth <= 1 ? 100 : limit + 1; }, {3, 2, 1},
         R"(,"truncated":true,"depth":1)"},
        {20, [](auto depth) { return depth && *depth <= 7 ? 100 : limit + 1; }, {20, 7},
         R"(,"truncated":true,"depth":7)"},
        // Still too long at depth 1: depth 0 is taken unmeasured.
        {std::nullopt, [](auto) { return limit + 1; }, {99, 7, 6, 5, 4, 3, 2, 1, 0}, R"(,"truncated":true,"depth":0)"},
        // A requested depth of 0 or less: once more below it, answered as depth 0.
        {0, [](auto) { return limit + 1; }, {0, -1}, R"(,"truncated":true,"depth":0)"},
        {-4, [](auto) { return limit + 1; }, {-4, -5}, R"(,"truncated":true,"depth":0)"},
        {std::nullopt, [](auto depth) { return depth && *depth <= 1 ? limit : limit + 1; }, {99, 1},
         R"(,"truncated":true,"depth":1)", {2, false}},
        {std::nullopt, [](auto) { return limit + 1; }, {99, 1, 0}, R"(,"truncated":true,"depth":0)", {2, false}},
        {std::nullopt, [](auto) { return limit + 1; }, {99, 0}, R"(,"truncated":true,"depth":0)", {0, false}},
        {5, [](auto) { return limit + 1; }, {5, 4, 3, 2, 1, 0}, R"(,"truncated":true,"depth":0)", {5, true}},
        {5, [](auto) { return limit + 1; }, {5, 2, 1, 0}, R"(,"truncated":true,"depth":0)", {3, false}},
        // A first build that stopped at its budget shows too little to skip by.
        {std::nullopt, [](auto depth) { return depth && *depth <= 5 ? limit : limit + 1; }, {99, 7, 6, 5},
         R"(,"truncated":true,"depth":5)", {2, false}, true},
    };
    for (const Case& c : cases) {
        SizedOutlines build{c.bytes, {}, c.shape, {}, c.stopsAtBudget};
        // Passed by reference, because a copy of the build would keep the recorded depths to
        // itself and the checks below would read an empty vector.
        const JSONObject fitted = fitOutline(std::ref(build), c.depth);
        EXPECT_EQ(build.built, c.built) << c.depth.value_or(99);
        const std::string text = JSONValue(fitted).text(false);
        // The text begins with {"p":" so index 6 is the first x, and the next quote closes the
        // string. What follows it, less the final brace, are the members that the fit added. For
        // an outline kept whole that is nothing.
        const std::size_t quoteEnd = text.find("\"", 6);
        EXPECT_EQ(text.substr(quoteEnd + 1, text.size() - quoteEnd - 2), c.tail) << c.depth.value_or(99);
    }
    // Every build may stop at the budget but the last one below depth 1.
    SizedOutlines build{[](auto) { return limit + 1; }, {}, {100, true}};
    (void)fitOutline(std::ref(build), 2);
    // Depth 0 is the last resort and is taken whatever its length, so its build gets no budget. If
    // it stopped early there would be no outline to answer with.
    EXPECT_EQ(build.built, (std::vector<std::int64_t>{2, 1, 0}));
    EXPECT_EQ(build.budgets, (std::vector<bool>{true, true, false}));
}

TEST_F(Outline, ABuildStopsOnceItsTextMustExceedTheBudget) {
    // B1 at depth 1 is 209 bytes: three entries of at least 55, 62 and 70
    // bytes (their members without commas), and what joins them.
    EXPECT_EQ(outline.outlineNode("B1", 1).text(false).size(), 209U);
    // One below 55 + 62 + 70 = 187, the least the three entries can take. The build gives up and
    // returns null in place of half an entry.
    outline.resetShape(186);
    EXPECT_TRUE(outline.outlineNode("B1", 1).isNull());
    EXPECT_TRUE(outline.shape().isOverBudget);
    // At 187 the lower bound is not exceeded, so the build runs to its end although the text has
    // 209 bytes. Staying within the budget does not prove that the text fits, which still has to
    // be measured.
    outline.resetShape(187);
    EXPECT_EQ(outline.outlineNode("B1", 1).text(false).size(), 209U);
    EXPECT_FALSE(outline.shape().isOverBudget);
    // A budget spans the entries of all sections.
    outline.resetShape(300);
    const JSONObject sections = outline.outlineSections({"pages", "materials"}, std::nullopt);
    EXPECT_TRUE(outline.shape().isOverBudget);
    // The pages alone use up the 300 bytes, so the section after them is left out of the object.
    EXPECT_EQ(sections.value("materials"), nullptr);
}

TEST_F(Outline, BoundsGoOnPageLayerEntriesAfterTheirMembers) {
    std::vector<std::string> asked;
    // Notes the key of each layer it is asked about and answers with a fixed box, so a test can
    // check both which layers were asked for and where the box was placed.
    const PageLayerBounds bounds = [&](TarvoCoreObject& layer) {
        asked.push_back(keyText(&layer));
        JSONObject box;
        box["x"] = JSONValue(1);
        box["y"] = JSONValue(2);
        box["width"] = JSONValue(3);
        box["height"] = JSONValue(4);
        return box;
    };
    const JSONValue withBounds = addBounds(outline.outlineNode("B1", 1), *index, bounds);
    EXPECT_EQ(withBounds.text(false),
              R"({"type":"group","id":"B1","name":"Logo","indexPath":[0,0],"layers":[)"
              R"({"type":"textShape","id":"B2","name":"Title","indexPath":[0,0,0],)"
              R"("bounds":{"x":1,"y":2,"width":3,"height":4}},)"
              R"({"type":"rectangleShape","id":"B3","name":"MainLogo","indexPath":[0,0,1],)"
              R"("bounds":{"x":1,"y":2,"width":3,"height":4}}],"bounds":{"x":1,"y":2,"width":3,"height":4}})");
    // Children are asked before their parent, and the box of B1 stands behind its finished layers
    // list.
    EXPECT_EQ(asked, (std::vector<std::string>{"B2", "B3", "B1"}));
    // Pages, materials and ids no node has get none.
    asked.clear();
    // B5 is the id of a page layer, but here it is a plain string in an array. An entry is
    // recognised by its id member, so the string stays untouched.
    const auto page = JSONValue::fromText(R"({"id":"A1","materials":[{"id":"D1"},{"id":"ZZ"}],"n":[1,"B5"]})");
    EXPECT_EQ(addBounds(*page, *index, bounds).text(false), R"({"id":"A1","materials":[{"id":"D1"},{"id":"ZZ"}],"n":[1,"B5"]})");
    EXPECT_TRUE(asked.empty());
}

TEST(OutlineNesting, ADocumentDeeperThanTheJSONReaderTakesIsOutlined) {
    constexpr int levels = 1'200;
    auto document = TarvoCoreDataDocument::init();
    std::shared_ptr<TarvoCoreDataPageLayer> inner;
    // Builds the chain from the inside out. The first round makes the innermost layer with the key
    // 0x10000 + 1200, and each later round wraps what exists so far. In the first round there is
    // nothing to wrap yet.
    for (int level = levels; level >= 1; --level) {
        auto layer = TarvoTest::readingLayer(0x10000 + level, "", TarvoCoreDataPageLayerContentVariant::contentWithGroup());
        if (inner) layer->setLayers(TarvoCoreArray<TarvoCoreDataPageLayer>{inner});
        inner = layer;
    }
    auto page = TarvoTest::keyedObject<TarvoCoreDataPage>(0xA1);
    page->setLayers(TarvoCoreArray<TarvoCoreDataPageLayer>{inner});
    inner.reset();
    document->setPages(TarvoCoreArray<TarvoCoreDataPage>{page});
    const auto index = NodeIndex::init(document, TypeTable::shared());
    const auto encoder = DocumentEncoder::init(TypeTable::shared());
    DocumentOutline outline(*index, *encoder);

    JSONValue entry = outline.outlineNode("A1", std::nullopt);
    int depth = 0;
    const JSONValue* at = &entry;
    // Walks down in a loop, one list per step, until a layer has no layers member. Each list holds
    // one entry, so the first is the only way down, and the count of steps is the count of levels.
    while (const JSONValue* layers = at->objectValue()->value("layers")) {
        at = &layers->arrayValue()->front();
        ++depth;
    }
    EXPECT_EQ(depth, levels);
    EXPECT_EQ(*at->objectValue()->value("id")->stringValue(), "104B0");  // the innermost, 0x10000 + 1200

    // The encoder refuses nesting past its limit instead of overflowing.
    EncodeOptions whole;
    // These options set no depth, so the encoder would have to follow 1200 levels and stops with
    // an error at its limit of 256.
    EXPECT_THROW((void)encoder->encode(*page, whole), EncodeError);
    try {
        (void)encoder->encode(*page, whole);
    } catch (const EncodeError& error) {
        EXPECT_EQ(error.description(), "The nodes nest deeper than 256 levels");
    }
    // Within the limit the whole chain encodes.
    EncodeOptions shallow;
    // Below the limit of 256, so the encoder reaches the cut first. The layer at the cut shows the
    // count of its one child instead of the child.
    shallow.depth = 200;
    const JSONValue cut = encoder->encode(*page, shallow);
    EXPECT_NE(cut.text(false).find("\"layersCount\":1"), std::string::npos);
}

} // namespace
