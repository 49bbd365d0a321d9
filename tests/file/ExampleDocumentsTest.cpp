// The example documents of the source tree: each is valid against the
// schema, loads without a word in the error log and is written in the
// writer's own form, so loading and saving it again (indented) gives the
// same bytes, apart from the version, which loading sets to the core
// version. The showcase uses every kind of the model.

#include "FileTestSupport.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <variant>
#include "TestPaths.hpp"

namespace {

using namespace TarvoTest::File;
namespace Enum = TarvoCore::Enum;

std::string readExample(const std::string& name) {
    // Binary mode keeps the line ends as stored, which the byte comparison needs. A file that
    // cannot be opened reads as an empty string, so callers meet a missing example as empty text.
    std::ifstream file(std::string(TARVO_SOURCE_DIR) + "/examples/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The text with the version the file states replaced by the core version.
std::string withCoreVersion(std::string text) {
    // The match is on the whole element, and only its first occurrence is replaced.
    const std::string fileVersion = "<version>1.0.0</version>";
    const std::size_t at = text.find(fileVersion);
    if (at == std::string::npos) {
        // This text can never equal a saved file, so the caller's comparison fails and its message
        // names the cause.
        return "(no version 1.0.0)";
    }
    const auto v = Data::coreVersion();
    // A core version of 2, 3, 4 would give "<version>2.3.4</version>"; the rest of the text is
    // untouched.
    text.replace(at, fileVersion.size(),
                 "<version>" + std::to_string(v[0]) + "." + std::to_string(v[1]) + "." + std::to_string(v[2]) +
                     "</version>");
    return text;
}

TEST(ExampleDocuments, AreValidLoadQuietlyAndResaveByteForByte) {
    // Each example runs through the same steps: schema check, load, resave, compare. An ASSERT
    // that fails leaves the whole test, so the examples after it are not tried.
    for (const char* name : {"Poster.tarvo", "Showcase.tarvo", "Badge.tarvo", "Snippet.tarvo", "Icons.tarvo"}) {
        SCOPED_TRACE(name);
        const std::string original = readExample(name);
        ASSERT_FALSE(original.empty());
        EXPECT_EQ(schemaErrors(original), "");
        // The capture has to exist before the load, and a fresh one per example keeps the messages
        // of one file out of the check of the next.
        ErrorLogCapture log;
        auto loaded = loadText(original);
        ASSERT_TRUE(loaded) << loaded.error();
        EXPECT_EQ(log.text(), "");
        Data::SerialiserOptions indented;
        indented.indentXML = true;
        // The loaded value is a variant, and visiting it picks the saveText overload for the root
        // it holds. A new root type would need its own overload for this to compile.
        const std::string saved = std::visit([&](const auto& root) { return saveText(root, indented); }, *loaded);
        EXPECT_EQ(saved, withCoreVersion(original));
        std::visit([](const auto& root) { EXPECT_EQ(root.version, Data::coreVersion()); }, *loaded);
    }
}

TEST(ExampleDocuments, PosterHoldsItsPageAndMaterial) {
    auto loaded = loadText(readExample("Poster.tarvo"));
    ASSERT_TRUE(loaded) << loaded.error();
    // std::get throws when the variant holds another root, so the kind is asserted first and the
    // test ends with a plain failure.
    ASSERT_TRUE(std::holds_alternative<Data::Document>(*loaded));
    const Data::Document& document = std::get<Data::Document>(*loaded);
    // Asserted rather than expected, because the next line indexes the first page.
    ASSERT_EQ(document.pageList.size(), 1u);
    EXPECT_EQ(document.pageList[0]->layerList.size(), 3u);
    EXPECT_EQ(document.materialList.size(), 1u);
}

// The variant indices a list's contents use.
template <typename List, typename Pick>
void collect(const List& list, std::set<std::size_t>& kinds, Pick pick) {
    for (const auto& item : list) {
        // The set drops repeats, so its size is the number of distinct alternatives met: indices
        // 0, 2, 2 count as two kinds. The pick has to return a variant.
        kinds.insert(pick(*item).index());
    }
}

void collectPageLayers(const Data::Array<TarvoCore::Foundation::Memory::ClonePtr<Data::PageLayer>>& layers,
                       std::set<std::size_t>& kinds, std::set<Enum::LayerClipping>& clipping) {
    for (const auto& layer : layers) {
        kinds.insert(layer->content.index());
        clipping.insert(layer->clipping.type);
        // Layers nest to any depth. The same two sets are handed down, so a kind that occurs only
        // in a nested layer still counts.
        collectPageLayers(layer->layerList, kinds, clipping);
    }
}

TEST(ExampleDocuments, ShowcaseUsesEveryKind) {
    auto loaded = loadText(readExample("Showcase.tarvo"));
    ASSERT_TRUE(loaded) << loaded.error();
    ASSERT_TRUE(std::holds_alternative<Data::Document>(*loaded));
    const Data::Document& document = std::get<Data::Document>(*loaded);

    std::set<std::size_t> constants;
    // The stated return type makes the lambda hand back a reference; with a plain auto return each
    // variant would be copied just to read its index.
    collect(document.constantList, constants, [](const auto& c) -> const auto& { return c; });
    // Equal sizes mean that every alternative occurs at least once. An alternative added to the
    // variant makes this fail until the showcase has an example of it; the other size checks below
    // work the same way.
    EXPECT_EQ(constants.size(), std::variant_size_v<Data::ConstantVariant>);

    std::set<std::size_t> images;
    collect(document.imageList, images, [](const auto& i) -> const auto& { return i; });
    EXPECT_EQ(images.size(), std::variant_size_v<Data::ImageVariant>);

    std::set<std::size_t> materialKinds;
    for (const auto& material : document.materialList) {
        // One set gathers the layers of all materials, so the kinds may be spread over several of
        // them.
        collect(material->layerList, materialKinds, [](const auto& l) -> const auto& { return l.content; });
    }
    EXPECT_EQ(materialKinds.size(), std::variant_size_v<Data::MaterialLayerContentVariant>);

    std::set<std::size_t> exports;
    std::set<std::size_t> formats;
    for (const auto& group : document.buildGroupList) {
        // Export and format kinds are counted apart: each has to occur somewhere, but not in every
        // combination with the other.
        collect(group->taskList, exports, [](const auto& t) -> const auto& { return t.exportOptions; });
        collect(group->taskList, formats, [](const auto& t) -> const auto& { return t.formatOptions; });
    }
    EXPECT_EQ(exports.size(), std::variant_size_v<Data::BuildExportVariant>);
    EXPECT_EQ(formats.size(), std::variant_size_v<Data::BuildFormatVariant>);

    std::set<std::size_t> pageKinds;
    std::set<Enum::LayerClipping> clipping;
    for (const auto& page : document.pageList) {
        collectPageLayers(page->layerList, pageKinds, clipping);
    }
    EXPECT_EQ(pageKinds.size(), std::variant_size_v<Data::PageLayerContentVariant>);
    // Unlike the kinds, clipping is not checked for completeness; only this one value is required.
    EXPECT_TRUE(clipping.contains(Enum::LayerClipping::NinePart));
}

} // namespace

namespace {

TEST(ExampleDocuments, IconsHoldsItsBoardIconsAndTasks) {
    auto loaded = loadText(readExample("Icons.tarvo"));
    ASSERT_TRUE(loaded) << loaded.error();
    ASSERT_TRUE(std::holds_alternative<Data::Document>(*loaded));
    const Data::Document& document = std::get<Data::Document>(*loaded);
    EXPECT_EQ(document.size[0], 128.0);
    EXPECT_EQ(document.size[1], 64.0);
    // The lists are checked by position from here on, so reordering materials, groups, tasks or
    // layers in the example breaks the test even if the content stays the same.
    ASSERT_EQ(document.materialList.size(), 2u);
    EXPECT_EQ(document.materialList[0]->name, "Red");
    EXPECT_EQ(document.materialList[1]->name, "Blue");
    ASSERT_EQ(document.buildGroupList.size(), 2u);
    const Data::BuildGroup& pages = *document.buildGroupList[0];
    const Data::BuildGroup& icons = *document.buildGroupList[1];
    EXPECT_EQ(pages.name, "Pages");
    ASSERT_EQ(icons.taskList.size(), 2u);
    EXPECT_EQ(icons.taskList[0]->path.string(), "icons/");
    // The first task has to hold image export options and the second, below, sprite sheet options;
    // std::get throws on another alternative, which also fails the test.
    const auto& outputs = std::get<Data::BuildExportImage>(icons.taskList[0]->exportOptions).outputList;
    ASSERT_EQ(outputs.size(), 2u);
    // The second output is the double-size one: scale 2 goes with the suffix "@2x".
    EXPECT_EQ(outputs[1]->scale, 2.0);
    EXPECT_EQ(outputs[1]->suffix, "@2x");
    const auto& sheet = std::get<Data::BuildExportSpriteSheet>(icons.taskList[1]->exportOptions);
    EXPECT_EQ(sheet.sizing, Enum::BuildExportSpriteSheetSizing::BestFit);
    EXPECT_EQ(sheet.padding, 2.0);
    EXPECT_EQ(sheet.listing, Enum::BuildExportSpriteSheetListing::JSON);
    // Every task of both groups has to write PNG with the same color settings, whatever its export
    // kind.
    for (const auto* group : {&pages, &icons}) {
        for (const auto& task : group->taskList) {
            const auto& png = std::get<Data::BuildFormatPNG>(task->formatOptions);
            EXPECT_EQ(png.colorType, Enum::ColorType::UInt8);
            EXPECT_EQ(png.colorFormat, Enum::ColorFormat::RGBA);
            EXPECT_EQ(png.ditherFilter, Enum::ColorDither::Unspecified);
        }
    }
    const Data::Page& board = *document.pageList[0];
    EXPECT_EQ(board.name, "Board");
    // Groups are referred to by key, not by position. The page names the first group, while its
    // layers, below, name the second.
    EXPECT_EQ(board.building.buildGroupKey, pages.key);
    ASSERT_EQ(board.layerList.size(), 2u);
    EXPECT_EQ(board.layerList[0]->name, "Square");
    EXPECT_EQ(board.layerList[1]->name, "Dot");
    for (const auto& layer : board.layerList) {
        EXPECT_EQ(layer->building.buildGroupKey, icons.key);
    }
}

} // namespace
