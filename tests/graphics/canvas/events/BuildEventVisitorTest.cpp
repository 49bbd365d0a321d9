// The layer-query visitor: each query reaches the document controller's
// read-back with its paths, by-key queries with the paths of the keys found
// in request order and answers that name those keys first.

#include "TarvoCore/graphics/canvas/events/BuildEventVisitor.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace TarvoCore::Graphics::Canvas::Events;
namespace Data = TarvoCore::Data;
using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
using Profile = TarvoCore::Foundation::Colorimetry::Profile;

// A stand-in for the document controller's key lookups.
struct KeyedController {
    Data::Document document{};
    mutable Data::DocumentKeyIndex keyIndex{};
};

// Two materials of two layers, two pages of one layer.
[[nodiscard]] Data::Document keyedDocument() {
    Data::Document document;
    for (int i = 0; i < 2; ++i) {
        Data::Material& material = document.materialList.append();
        material.layerList.append();
        material.layerList.append();
        document.pageList.append().layerList.append();
    }
    return document;
}

TEST(BuildEventVisitor, FindsThePathsOfKeysInRequestOrderAndDropsMissingKeys) {
    auto controller = std::make_shared<KeyedController>();
    controller->document = keyedDocument();
    const Data::Document& d = controller->document;
    TarvoCore::Graphics::Renderer::Dispatcher<Backend> dispatcher;
    BuildEventVisitor<Backend, KeyedController> visitor(controller, dispatcher);

    const Key a = d.materialList[1]->layerList[0]->key;
    const Key b = d.materialList[0]->key;
    const Key missing{0x51};
    const FoundKeysAndPaths materials = visitor.materialLayersOfKeys({a, missing, b, a});
    EXPECT_EQ(materials.keys, (Keys{a, b, a}));
    EXPECT_EQ(materials.paths, (IndexPathList{{1, 0}, {0}, {1, 0}}));

    const Key page = d.pageList[1]->key;
    const Key layer = d.pageList[0]->layerList[0]->key;
    const FoundKeysAndPaths pages = visitor.pageLayersOfKeys({layer, page, b});
    EXPECT_EQ(pages.keys, (Keys{layer, page}));
    EXPECT_EQ(pages.paths, (IndexPathList{{0, 0}, {1}}));
    EXPECT_TRUE(visitor.pageLayersOfKeys({missing}).keys.empty());
}

TEST(BuildEventVisitor, KeyedAnswersNameTheFoundKeysFirst) {
    std::vector<std::string> calls;
    ColorsCompletion colors = keyedColors({Key{1}, Key{2}}, [&](const Keys& keys, std::vector<Data::Color>&& list) {
        calls.push_back("colors " + std::to_string(keys.size()) + " " + std::to_string(list.size()));
    });
    colors(std::vector<Data::Color>(2));
    ImagesCompletion images = keyedImages({Key{3}}, [&](const Keys& keys, const Profile&, std::vector<Image>&& list) {
        calls.push_back("images " + std::to_string(keys.front().value) + " " + std::to_string(list.size()));
    });
    withoutOrigins(images)(Profile{}, std::vector<Image>(1), std::vector<ImageOrigin>(1));
    EXPECT_EQ(calls, (std::vector<std::string>{"colors 2 2", "images 3 1"}));
    EXPECT_FALSE(keyedColors({}, {}));
    EXPECT_FALSE(withoutOrigins({}));
}

// Queries whose read-back the controller does not offer yet still answer,
// once, with empty lists (by-key queries with the keys found).
TEST(BuildEventVisitor, EveryQueryAnswersOnce) {
    auto controller = std::make_shared<KeyedController>();
    controller->document = keyedDocument();
    const Key material = controller->document.materialList[0]->key;
    TarvoCore::Graphics::Renderer::Dispatcher<Backend> dispatcher;
    BuildEventVisitor<Backend, KeyedController> visitor(controller, dispatcher);
    int answers = 0;
    std::vector<QueryEvent> queries;
    queries.emplace_back(ColorForMaterialLayersEvent{{{0, 0}}, {}, [&](std::vector<Data::Color>&&) { ++answers; }});
    queries.emplace_back(GradientForMaterialLayersEvent{{{0, 0}}, {}, [&](const Profile&, std::vector<Image>&&) { ++answers; }});
    queries.emplace_back(ImageForMaterialLayersEvent{{{0, 0}}, {}, [&](const Profile&, std::vector<Image>&&) { ++answers; }});
    queries.emplace_back(ColorForPageLayersEvent{{{0, 0}}, {}, [&](std::vector<Data::Color>&&) { ++answers; }});
    queries.emplace_back(ImageForPageLayersEvent{
        {{0, 0}}, {}, [&](const Profile&, std::vector<Image>&&, std::vector<ImageOrigin>&&) { ++answers; }});
    queries.emplace_back(ColorForMaterialLayersByKeyEvent{{material, Key{9}}, {}, [&](const Keys& keys, std::vector<Data::Color>&&) {
                                                              EXPECT_EQ(keys, Keys{material});
                                                              ++answers;
                                                          }});
    const auto keyed = [&](const Keys&, const Profile&, std::vector<Image>&& images) {
        EXPECT_TRUE(images.empty());
        ++answers;
    };
    queries.emplace_back(GradientForMaterialLayersByKeyEvent{{material}, {}, keyed});
    queries.emplace_back(ImageForMaterialLayersByKeyEvent{{material}, {}, keyed});
    queries.emplace_back(ImageForPageLayersByKeyEvent{{Key{9}}, {}, keyed});
    for (QueryEvent& query : queries) {
        std::visit(visitor, query);
    }
    EXPECT_EQ(answers, 9);
}

} // namespace
